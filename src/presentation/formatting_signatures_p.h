// Pieces that the texts of single signatures and of signed messages and data share.
//
// Everything that comes from outside (names in user IDs, which whoever made the key chose, and the
// fingerprints a signature claims) is HTML-escaped here before it reaches rich text, so that the
// texts built from these pieces never need to escape again.
#pragma once

#include <gpgme++/key.h>
#include <gpgme++/verificationresult.h>

#include <QDateTime>
#include <QString>

namespace Tamber::Formatting::Detail
{
// What the summary bits say, the most telling one first: "Good signature" for the valid or green
// bit, then revocation, expiry of the certificate, a missing certificate, expiry of the signature,
// the CRL, policy and system-error bits, and "Bad signature" for the red bit; empty for none. The
// missing certificate is tested before the expired signature, out of bit order. Plain text.
QString shortSummaryText(GpgME::Signature::Summary summary);

// "<br/>" and whether the signature complies with the compliance mode; empty unless the installed
// GnuPG is compliant and the summary has the valid or the green bit.
QString complianceSentence(const GpgME::Signature &signature);

// In the default locale's short date-time format; empty for an invalid time.
QString dateTimeText(const QDateTime &time);

// <a href="key:FPR">label</a> with the key's primary fingerprint; label goes in as plain text.
QString keyLink(const GpgME::Key &key, const QString &label);

// <a href='certificate:FPR'>pretty FPR</a> (single quotes) or <a href="certificate:FPR">pretty
// FPR</a> (double quotes), from a signature's fingerprint taken as Latin-1; a null or empty
// fingerprint leaves both parts empty.
enum class LinkQuotes { Single, Double };
QString certificateLink(const char *fingerprint, LinkQuotes quotes);

// The signature carries a non-empty fingerprint.
bool hasFingerprint(const GpgME::Signature &signature);

// prettyNameAndEMail() of the user ID, or of the key's first user ID when the given one is null.
// Plain text: escape it (or pass it to keyLink) before it goes into rich text.
QString signerName(const GpgME::Key &key, const GpgME::UserID &userId);

// "Unknown certificate", what the signer links say for a null key.
QString unknownCertificateText();

// The signer as a key link labelled "name (key ID)", the key ID being that of the key's first
// subkey; "Unknown certificate" (no link) for a null key.
QString signerLinkWithKeyID(const GpgME::Key &key, const GpgME::UserID &userId);

// What prettySignature() says of a valid signature, by the validity of the signer's user ID; the
// "undefined" sentence for undefined and any value it does not know.
QString userIDValiditySentence(GpgME::UserID::Validity validity);
}
