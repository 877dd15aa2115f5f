// Signatures made with gpg and gpgsm in the test's GnuPG homes and verified through GPGME, for the
// signature tests. All signatures are made at the same faked time, so that their dates read the same
// in every run; keys made here are dated before it.
//
// verifyTuned() verifies a real signature and then changes fields of the engine's result before the
// binding copies it: the way to reach combinations of summary, status and validity that the GnuPG
// here never reports together, starting from a result it did report.
#pragma once

#include "testenvironment.h"

#include <gpgme++/context.h>
#include <gpgme++/data.h>
#include <gpgme++/error.h>
#include <gpgme++/global.h>
#include <gpgme++/verificationresult.h>
#include <gpgme.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QtTest>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

namespace SigningSupport
{
// 2024-03-01 12:00:00 UTC: every signature is made then.
inline constexpr char signingTime[] = "20240301T120000!";
inline constexpr qint64 signingTimeSeconds = 1709294400;
// Keys made here are made a month earlier; their primary user ID is chosen a day later (a new
// self-signature must be younger than the old one).
inline constexpr char keyTime[] = "20240201T000000!";
inline constexpr char primaryUserIdTime[] = "20240202T000000!";

inline QStringList batchArguments(const QString &homeDirectory)
{
    QStringList arguments;
    if (!homeDirectory.isEmpty()) {
        arguments << QStringLiteral("--homedir") << homeDirectory;
    }
    arguments << QStringLiteral("--batch") << QStringLiteral("--no-tty") << QStringLiteral("--pinentry-mode")
              << QStringLiteral("loopback") << QStringLiteral("--passphrase") << QString();
    return arguments;
}

// Runs gpg; the test fails (and out is left alone) when it does not end with 0.
inline bool gpg(const QString &homeDirectory, const QStringList &arguments, const QByteArray &input = QByteArray(),
                QByteArray *out = nullptr)
{
    QByteArray output;
    QByteArray errors;
    const int code = Tamber::Tests::runGnuPG(QStringLiteral("gpg"), batchArguments(homeDirectory) + arguments, input,
                                             &output, &errors);
    if (code != 0) {
        qWarning("gpg %s failed (%d): %s", qPrintable(arguments.join(QLatin1Char(' '))), code, errors.constData());
        return false;
    }
    if (out) {
        *out = output;
    }
    return true;
}

// A new ed25519 signing key dated keyTime, with the user IDs in this order; its fingerprint, or empty
// on failure.
inline QByteArray makeKey(const QString &homeDirectory, const QStringList &userIds)
{
    const QString faked = QString::fromLatin1(keyTime);
    if (userIds.isEmpty()
        || !gpg(homeDirectory,
                {QStringLiteral("--faked-system-time"), faked, QStringLiteral("--quick-gen-key"), userIds.first(),
                 QStringLiteral("ed25519"), QStringLiteral("sign"), QStringLiteral("never")})) {
        return QByteArray();
    }
    QByteArray listing;
    if (!gpg(homeDirectory,
             {QStringLiteral("--with-colons"), QStringLiteral("--list-keys"), QStringLiteral("=") + userIds.first()},
             QByteArray(), &listing)) {
        return QByteArray();
    }
    QByteArray fingerprint;
    for (const QByteArray &line : listing.split('\n')) {
        if (line.startsWith("fpr:")) {
            fingerprint = line.split(':').value(9);
            break;
        }
    }
    for (qsizetype index = 1; index < userIds.size() && !fingerprint.isEmpty(); ++index) {
        if (!gpg(homeDirectory,
                 {QStringLiteral("--faked-system-time"), faked, QStringLiteral("--quick-add-uid"),
                  QString::fromLatin1(fingerprint), userIds.at(index)})) {
            return QByteArray();
        }
    }
    // Self-signatures made at the same time leave gpg's choice of the primary user ID open.
    if (userIds.size() > 1 && !fingerprint.isEmpty()
        && !gpg(homeDirectory,
                {QStringLiteral("--faked-system-time"), QString::fromLatin1(primaryUserIdTime),
                 QStringLiteral("--quick-set-primary-uid"),
                 QString::fromLatin1(fingerprint), userIds.first()})) {
        return QByteArray();
    }
    return fingerprint;
}

// An armored detached signature of data by the key, made at signingTime; empty on failure.
inline QByteArray signDetached(const QString &homeDirectory, const QByteArray &fingerprint, const QByteArray &data,
                               const QStringList &extraArguments = {})
{
    QByteArray signature;
    gpg(homeDirectory,
        QStringList{QStringLiteral("--faked-system-time"), QString::fromLatin1(signingTime), QStringLiteral("--local-user"),
                    QString::fromLatin1(fingerprint), QStringLiteral("--armor")}
            + extraArguments + QStringList{QStringLiteral("--detach-sign")},
        data, &signature);
    return signature;
}

// One attempt of signDetachedSmime(). gpgsm reads the data from a file, so that its input can carry
// the passphrase, and takes the faked time in seconds.
inline QByteArray signDetachedSmimeOnce(const QByteArray &fingerprint, const QByteArray &passphrase, const QByteArray &data)
{
    const QDir root(Tamber::Tests::temporaryRoot());
    const QString dataFile = root.filePath(QStringLiteral("smime-data"));
    const QString signatureFile = root.filePath(QStringLiteral("smime-data.sig"));
    QFile file(dataFile);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size()) {
        return QByteArray();
    }
    file.close();
    QByteArray errors;
    const int code = Tamber::Tests::runGnuPG(
        QStringLiteral("gpgsm"),
        {QStringLiteral("--batch"), QStringLiteral("--faked-system-time"), QString::number(signingTimeSeconds),
         QStringLiteral("--pinentry-mode"), QStringLiteral("loopback"), QStringLiteral("--passphrase-fd"),
         QStringLiteral("0"), QStringLiteral("--local-user"), QString::fromLatin1(fingerprint), QStringLiteral("--output"),
         signatureFile, QStringLiteral("--detach-sign"), dataFile},
        passphrase + '\n', nullptr, &errors);
    if (code != 0) {
        qWarning("gpgsm --detach-sign failed (%d): %s", code, errors.constData());
        return QByteArray();
    }
    QFile signature(signatureFile);
    return signature.open(QIODevice::ReadOnly) ? signature.readAll() : QByteArray();
}

// The revocation certificate that gpg stored when it made the key, imported: the key is revoked.
inline bool revoke(const QString &homeDirectory, const QByteArray &fingerprint)
{
    QFile file(QDir(homeDirectory).filePath(QStringLiteral("openpgp-revocs.d/%1.rev").arg(QLatin1String(fingerprint))));
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("no revocation certificate for %s", fingerprint.constData());
        return false;
    }
    // gpg stores it with a colon before the armor line, so that it is not imported by mistake.
    QByteArray certificate = file.readAll();
    certificate.replace(":-----BEGIN PGP PUBLIC KEY BLOCK-----", "-----BEGIN PGP PUBLIC KEY BLOCK-----");
    return gpg(homeDirectory, {QStringLiteral("--import")}, certificate);
}

// The public key from one home imported into another.
inline bool copyPublicKey(const QString &from, const QString &to, const QByteArray &fingerprint)
{
    QByteArray key;
    return gpg(from, {QStringLiteral("--armor"), QStringLiteral("--export"), QString::fromLatin1(fingerprint)},
               QByteArray(), &key)
        && !key.isEmpty() && gpg(to, {QStringLiteral("--import")}, key);
}

// The first signature of verifying a detached signature over data in GNUPGHOME.
inline GpgME::Signature verify(GpgME::Protocol protocol, const QByteArray &signature, const QByteArray &data)
{
    const std::unique_ptr<GpgME::Context> context = GpgME::Context::create(protocol);
    if (!context) {
        return GpgME::Signature();
    }
    const GpgME::Data signatureData(signature.constData(), static_cast<size_t>(signature.size()));
    const GpgME::Data signedData(data.constData(), static_cast<size_t>(data.size()));
    const GpgME::VerificationResult result = context->verifyDetachedSignature(signatureData, signedData);
    return result.numSignatures() ? result.signature(0) : GpgME::Signature();
}

// A detached S/MIME signature of data by the certificate, whose key is protected by passphrase, dated
// signingTimeSeconds; empty on failure. gpgsm cannot freeze its faked clock, so a signature dated past
// the faked second (a slow run) is made again.
inline QByteArray signDetachedSmime(const QByteArray &fingerprint, const QByteArray &passphrase, const QByteArray &data)
{
    QByteArray signature;
    for (int attempt = 0; attempt < 5; ++attempt) {
        signature = signDetachedSmimeOnce(fingerprint, passphrase, data);
        if (signature.isEmpty() || verify(GpgME::CMS, signature, data).creationTime() == signingTimeSeconds) {
            break;
        }
    }
    return signature;
}

// Replaces the fingerprint of an engine signature record; null removes it. The engine frees it.
inline void setFingerprint(gpgme_signature_t signature, const char *fingerprint)
{
    std::free(signature->fpr);
    signature->fpr = fingerprint ? strdup(fingerprint) : nullptr;
}

// As verify(), with tune applied to the engine's first signature record before the binding copies it.
inline GpgME::Signature verifyTuned(GpgME::Protocol protocol, const QByteArray &signature, const QByteArray &data,
                                    const std::function<void(gpgme_signature_t)> &tune)
{
    gpgme_ctx_t context = nullptr;
    if (gpgme_new(&context) != 0) {
        return GpgME::Signature();
    }
    gpgme_set_protocol(context, protocol == GpgME::CMS ? GPGME_PROTOCOL_CMS : GPGME_PROTOCOL_OpenPGP);
    gpgme_data_t signatureData = nullptr;
    gpgme_data_t signedData = nullptr;
    gpgme_data_new_from_mem(&signatureData, signature.constData(), static_cast<size_t>(signature.size()), 1);
    gpgme_data_new_from_mem(&signedData, data.constData(), static_cast<size_t>(data.size()), 1);
    const gpgme_error_t error = gpgme_op_verify(context, signatureData, signedData, nullptr);
    gpgme_verify_result_t result = gpgme_op_verify_result(context);
    GpgME::Signature tuned;
    if (result && result->signatures) {
        tune(result->signatures);
        tuned = GpgME::VerificationResult(context, GpgME::Error(error)).signature(0);
    }
    gpgme_data_release(signatureData);
    gpgme_data_release(signedData);
    gpgme_release(context);
    return tuned;
}
}
