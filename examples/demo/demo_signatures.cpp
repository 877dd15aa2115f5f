/*
 * Signs a short text with the sample owner's key, verifies the signature against that text and an
 * altered one, and prints the library's wording for both outcomes. The section finds the secret
 * key, makes an armored detached signature and hands it to a helper that verifies in a context of
 * its own. A missing engine, a missing key or a failed signing ends the section with a message. At
 * the end the public key is exported and imported again for the import text.
 */
#include "demosections.h"

#include <environment/signaturedata.h>
#include <presentation/formatting_import.h>
#include <presentation/formatting_signatures.h>
#include <presentation/formatting_verification.h>

#include <gpgme++/context.h>
#include <gpgme++/data.h>
#include <gpgme++/importresult.h>
#include <gpgme++/key.h>
#include <gpgme++/signingresult.h>
#include <gpgme++/verificationresult.h>

#include <memory>

namespace
{
// The owner's key of the sample keys; its secret key has no passphrase.
constexpr char ownFingerprint[] = "A244C897CED41597772727E59D06CDE58F6FB7EF";
constexpr char ownAddress[] = "owner@example.net";

QString fromData(GpgME::Data &data)
{
    data.seek(0, SEEK_SET);
    return QString::fromStdString(data.toString());
}

void showVerification(const char *title, const QByteArray &signature, const QByteArray &text, QTextStream &out)
{
    const std::unique_ptr<GpgME::Context> context(GpgME::Context::createForProtocol(GpgME::OpenPGP));
    // The false means that the data object does not copy the bytes, so the caller's byte arrays
    // must stay alive and unchanged until the verification is over.
    GpgME::Data signatureData(signature.constData(), size_t(signature.size()), false);
    GpgME::Data textData(text.constData(), size_t(text.size()), false);
    const GpgME::VerificationResult result = context->verifyDetachedSignature(signatureData, textData);
    out << "-- " << title << "\n";
    for (const GpgME::Signature &sig : result.signatures()) {
        // Assessed once for each signature; the texts below draw on this one result and so agree
        // with each other. A result without signatures prints just the title.
        const Tamber::SignatureData data = Tamber::assessSignature(sig, QLatin1String(ownAddress));
        out << "summary: " << Tamber::Formatting::summaryToString(sig.summary()) << "\n";
        out << "one line: " << Tamber::Formatting::signatureToString(sig, data.key) << "\n";
        out << "message: " << Tamber::Formatting::prettyMessageSignature(data) << "\n";
        out << "data: " << Tamber::Formatting::prettyDataSignature(data) << "\n";
        for (const QString &paragraph : Tamber::Formatting::explanationsForMessageSignature(data.status)) {
            out << "why: " << paragraph << "\n";
        }
        const QString guidance = Tamber::Formatting::guidanceForMessageSignature(data.status, GpgME::OpenPGP);
        if (!guidance.isEmpty()) {
            out << "next: " << guidance << "\n";
        }
    }
}
}

static DemoSectionRegistration registration(65, QStringLiteral("Signing, verification and import texts"), [](QTextStream &out) {
    const std::unique_ptr<GpgME::Context> context(GpgME::Context::createForProtocol(GpgME::OpenPGP));
    if (!context) {
        out << "no OpenPGP engine\n";
        return;
    }
    GpgME::Error error;
    // The true asks for the secret key, so a key with only its public part here does not count as
    // found.
    const GpgME::Key own = context->key(ownFingerprint, error, true);
    if (own.isNull()) {
        out << "no secret key to sign with: " << Tamber::Formatting::errorAsString(error) << "\n";
        return;
    }
    out << "signing with " << QString::fromUtf8(own.userID(0).id()) << "\n";
    for (const GpgME::Subkey &subkey : own.subkeys()) {
        out << "  subkey " << subkey.keyID() << ": " << Tamber::Formatting::usageString(subkey) << "\n";
    }

    const QByteArray text = "Meet me at the station at noon.\n";
    // Armor makes the signature plain ASCII. A binary one would not survive the way through
    // QString in fromData(), and its lines could not be counted.
    context->setArmor(true);
    // Must come before sign(): without a signing key in the context, the engine would pick its
    // default key.
    context->addSigningKey(own);
    GpgME::Data plain(text.constData(), size_t(text.size()), false);
    GpgME::Data signature;
    const GpgME::SigningResult signing = context->sign(plain, signature, GpgME::Detached);
    if (signing.error().code() != 0) {
        out << "signing failed: " << Tamber::Formatting::errorAsString(signing.error()) << "\n";
        return;
    }
    const QByteArray armored = fromData(signature).toUtf8();
    out << armored.count('\n') << " lines of armored signature\n";

    showVerification("the text as signed", armored, text, out);
    // The replacement works on a copy, so the signed text stays as it was. The copy reads "Meet me
    // at the station at midnight." and lives until the call returns, as the uncopied data in the
    // helper requires.
    showVerification("the text altered", armored, QByteArray(text).replace("noon", "midnight"), out);

    // The key goes back in unchanged: the import text says so.
    GpgME::Data exported;
    context->exportPublicKeys(ownFingerprint, exported);
    // The export leaves the position at the end of the data; without going back to the start the
    // import would find nothing to read.
    exported.seek(0, SEEK_SET);
    const GpgME::ImportResult imported = context->importKeys(exported);
    for (const GpgME::Import &import : imported.imports()) {
        out << "-- import of " << import.fingerprint() << "\n"
            << Tamber::Formatting::importMetaData(import, {QStringLiteral("the demo's own export")}) << "\n";
    }
});
