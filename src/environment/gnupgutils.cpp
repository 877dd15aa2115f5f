/*
 * Runs gpgv on detached signatures, reads gpg-agent's secret key files and converts GnuPG's output
 * and error codes. A signature check needs a readable file, a gpgv program and a readable
 * signature, in that order, before the arguments are built and the process is run. A key file is
 * opened only after its keygrip has passed a format check and a home folder is known. Failures
 * come back as a plain false or an empty list, so the reason shows at most in the log.
 */
#include "environment/gnupgutils.h"

#include "environment/gnupg.h"
#include "environment/librarylog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace Tamber
{
namespace
{
QStringList gpgvArguments(const QString &file, const QString &signatureFile, const QString &keyring)
{
    QStringList arguments;
    if (!keyring.isEmpty()) {
        arguments << QStringLiteral("--keyring") << keyring;
    }
    // gpgv takes the signature first and the signed file after it. For data.tar with data.tar.sig
    // the list ends in "--", the full path of data.tar.sig and the full path of data.tar.
    arguments << QStringLiteral("--") << QFileInfo(signatureFile).absoluteFilePath() << QFileInfo(file).absoluteFilePath();
    return arguments;
}

bool runGpgv(const QString &gpgv, const QStringList &arguments)
{
    qCDebug(TAMBER_LOG).nospace() << "Starting gpgv (" << gpgv << ") with arguments "
                                  << arguments.join(QLatin1Char(' ')) << " ...";
    QProcess process;
    process.start(gpgv, arguments);
    // The wait has no time limit. Its result is only logged; the verdict is taken from the process
    // below.
    if (!process.waitForFinished(-1)) {
        qCDebug(TAMBER_LOG) << "Failed to execute gpgv" << process.errorString();
    }
    // A process that never started still has the initial exit status NormalExit and exit code 0,
    // so without the FailedToStart test a gpgv that did not run would count as a confirmed
    // signature.
    const bool verified = process.error() != QProcess::FailedToStart && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
    if (!verified) {
        qCDebug(TAMBER_LOG) << "Failed to verify file";
        qCDebug(TAMBER_LOG) << "gpgv stdout:" << QString::fromUtf8(process.readAllStandardOutput());
        qCDebug(TAMBER_LOG) << "gpgv stderr:" << QString::fromUtf8(process.readAllStandardError());
    }
    return verified;
}

// A keygrip is the 20-byte hash of a public key in hex. Anything else could name a file outside
// the private-keys folder ("../x"), so only a real keygrip is ever turned into a path.
bool isKeyGrip(const QString &text)
{
    // The pattern is anchored at both ends: 40 hex digits match, while 41 digits or 40 digits
    // followed by ".key" do not.
    static const QRegularExpression keyGripPattern(QRegularExpression::anchoredPattern(QStringLiteral("[0-9A-Fa-f]{40}")));
    return keyGripPattern.match(text).hasMatch();
}
}

bool gpgvVerify(const QString &file, const QString &signatureFile, const QString &keyring, const QList<QString> &searchFolders)
{
    if (!QFileInfo(file).isReadable()) {
        return false;
    }
    qCDebug(TAMBER_LOG) << "Verifying" << file;

    const QString gpgv = QStandardPaths::findExecutable(QStringLiteral("gpgv"), searchFolders);
    if (gpgv.isEmpty()) {
        qCDebug(TAMBER_LOG) << "Could not find gpgv";
        return false;
    }

    const QString signature = signatureFile.isEmpty() ? file + QStringLiteral(".sig") : signatureFile;
    if (!QFileInfo(signature).isReadable()) {
        qCDebug(TAMBER_LOG) << "No signature found at" << QFileInfo(signature).absoluteFilePath();
        return false;
    }
    return runGpgv(gpgv, gpgvArguments(file, signature, keyring));
}

std::vector<QByteArray> readSecretKeyFile(const QString &keyGrip)
{
    if (!isKeyGrip(keyGrip)) {
        qCDebug(TAMBER_LOG) << "readSecretKeyFile" << "Not a keygrip:" << keyGrip;
        return {};
    }
    const QString folder = gnupgPrivateKeysDirectory();
    if (folder.isEmpty()) {
        qCDebug(TAMBER_LOG) << "readSecretKeyFile" << "No GnuPG home folder";
        return {};
    }

    // The lines are never logged: for a key without passphrase they hold the secret key in the clear.
    QFile file(QDir(folder).filePath(QStringLiteral("%1.key").arg(keyGrip)));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qCDebug(TAMBER_LOG) << "Cannot open the private key file" << file.fileName() << "for reading";
        return {};
    }
    std::vector<QByteArray> lines;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine();
        if (line.isEmpty()) { // a read error: atEnd() would never come
            break;
        }
        lines.push_back(line);
    }
    if (lines.empty()) {
        qCDebug(TAMBER_LOG) << "The private key file" << file.fileName() << "is empty";
    }
    return lines;
}

QString stringFromGpgOutput(const QByteArray &ba)
{
    return QString::fromLocal8Bit(ba);
}

gpg_error_t makeGnuPGError(int code)
{
    // The mask drops a source that the code may carry in its upper bits: 0x07000009 becomes 9.
    return gpg_err_make(GPG_ERR_SOURCE_UNKNOWN, static_cast<gpg_err_code_t>(code & GPG_ERR_CODE_MASK));
}
}
