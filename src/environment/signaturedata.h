// The assessment of one verified signature: a single verdict, the signing key found in the key cache,
// the user ID of that key that best stands for the expected sender, and the creation time. Every
// verification text is built from this record, so the verdict rules here decide what the user reads.
//
// assessSignature() looks the signer up in the key cache and must run on the thread that owns it
// (the GUI thread); a lookup before the cache's first listing has ended waits for it.
#pragma once

#include <gpgme++/key.h>
#include <gpgme++/verificationresult.h>

#include <QDateTime>
#include <QString>

namespace Tamber
{
// The numbers are fixed; the texts treat any value above GeneralError like GeneralError.
enum SignatureStatus {
    NoSignature = 0,        // the signature is null; nothing was assessed
    CertificateMissing = 1, // the signing certificate is not available
    Valid = 2,              // fully valid
    NotTrusted = 3,         // good, but the certificate's validity is not established
    SignatureExpired = 4,
    CertificateExpired = 5,
    CertificateRevoked = 6,
    NotTrustworthy = 7,     // the engine marks it red for another reason than a mismatch
    BadSignature = 8,       // data and signature do not match
    GeneralError = 9,       // any other outcome
};

// A plain value record. Copies share the engine's data behind the GPGME handles.
struct SignatureData {
    SignatureStatus status = NoSignature;
    GpgME::Signature signature;
    // The signer as the key cache finds it; null when it finds none.
    GpgME::Key key;
    // The user ID of key whose address is the sender's, else its first one; null without a key.
    GpgME::UserID userID;
    // Invalid when the signature carries no creation time.
    QDateTime creationTime;
};

// Invalid for a creation time of 0; otherwise the low 32 bits of the engine's value read as unsigned
// seconds since the epoch.
QDateTime signatureCreationTime(const GpgME::Signature &signature);

// sender is the plain address (no angle brackets) that the host expects the signer to have; it may
// be empty. Never fails: every signature yields a record.
SignatureData assessSignature(const GpgME::Signature &signature, const QString &sender);
}
