/*
 * Builds a keyring with gpg in a ".partial" folder and renames that folder to its final name once
 * a marker file is in it, so a later call needs to check only the marker. The gpg and gpgconf runs
 * get their home through the child's GNUPGHOME alone; the key listing works inside this process,
 * so the caller must set GNUPGHOME here before it.
 */
#include "benchkeyring.h"

#include <gpgme++/context.h>
#include <gpgme++/keylistresult.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTextStream>

#include <memory>

namespace TamberBench
{
namespace
{
// Keys 3, 10, 17 and so on are sign-only and keys 5, 15, 25 expired; the two patterns overlap,
// first at key 45 (45 % 7 = 3, 45 % 10 = 5).
QByteArray parameterFile(int count)
{
    QByteArray parameters = "%no-protection\n%no-ask-passphrase\n";
    for (int i = 0; i < count; ++i) {
        const bool signOnly = i % 7 == 3;
        const bool expired = i % 10 == 5;
        parameters += "Key-Type: eddsa\nKey-Curve: ed25519\nKey-Usage: sign\n";
        if (!signOnly) {
            parameters += "Subkey-Type: ecdh\nSubkey-Curve: cv25519\nSubkey-Usage: encrypt\n";
        }
        parameters += "Name-Real: Bench Key " + QByteArray::number(i) + "\n";
        parameters += "Name-Email: bench" + QByteArray::number(i) + "@example.net\n";
        parameters += "Creation-Date: 20240101T000000\n";
        parameters += expired ? "Expire-Date: 1y\n" : "Expire-Date: 0\n";
        // Ends one key's block, so that a single gpg run makes all the keys.
        parameters += "%commit\n";
    }
    return parameters;
}

bool run(const QString &program, const QStringList &arguments, const QString &home, QString *error)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("GNUPGHOME"), home);
    process.setProcessEnvironment(environment);
    // Puts gpg's stderr into the output that the error text quotes, cut to its last 2000 bytes.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // Key generation of thousands of keys takes minutes: no time limit.
    if (!process.waitForStarted() || !process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        *error = program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(process.readAll().right(2000));
        return false;
    }
    return true;
}

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}
}

QString cachedKeyring(int count, QString *error)
{
    // TAMBER_BENCH_CACHE lets several build folders share one set of generated keyrings.
    const QString cache = qEnvironmentVariable("TAMBER_BENCH_CACHE", QStringLiteral(TAMBER_BENCH_CACHE_DIR));
    const QString home = cache + QStringLiteral("/keyring-%1").arg(count);
    // Only a finished home is ever renamed to its final name.
    if (QFile::exists(home + QStringLiteral("/complete"))) {
        return home;
    }
    const QString partial = home + QStringLiteral(".partial");
    // gpg adds to a keyring it finds, so leftovers would give more than count keys.
    QDir(partial).removeRecursively();
    if (!QDir().mkpath(partial) || !QFile::setPermissions(partial, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        *error = QStringLiteral("cannot make ") + partial;
        return QString();
    }
    const QString parameters = partial + QStringLiteral("/keys.params");
    if (!writeFile(parameters, parameterFile(count))) {
        *error = QStringLiteral("cannot write ") + parameters;
        return QString();
    }
    QTextStream(stderr) << "generating " << count << " keys in " << home << " (once; this takes a while)\n";
    const bool generated = run(QStringLiteral("gpg"), {QStringLiteral("--batch"), QStringLiteral("--quiet"), QStringLiteral("--gen-key"), parameters},
                               partial, error);
    // Done after a failed generation too, and before the rename, so that no agent keeps serving
    // the partial path.
    stopAgents(partial);
    if (!generated || !writeFile(partial + QStringLiteral("/complete"), QByteArray::number(count) + "\n")) {
        // A failed run has left its own message, which is kept; an empty one means the marker
        // could not be written. This needs error to be empty on entry.
        if (error->isEmpty()) {
            *error = QStringLiteral("cannot finish ") + partial;
        }
        return QString();
    }
    // A home without the marker may still stand here, and the rename fails when its target exists.
    QDir(home).removeRecursively();
    if (!QDir().rename(partial, home)) {
        *error = QStringLiteral("cannot rename ") + partial;
        return QString();
    }
    return home;
}

bool listKeys(GpgME::Protocol protocol, unsigned int mode, std::vector<GpgME::Key> &keys, QString *error)
{
    const std::unique_ptr<GpgME::Context> context(GpgME::Context::createForProtocol(protocol));
    if (!context) {
        *error = QStringLiteral("no engine for protocol %1").arg(int(protocol));
        return false;
    }
    context->setKeyListMode(mode);
    GpgME::Error result = context->startKeyListing(static_cast<const char *>(nullptr), false);
    // A failed start skips the loop. Otherwise nextKey reports the end of the list as GPG_ERR_EOF,
    // so that code alone means success below; keys read before another error stay in the vector.
    while (result.code() == 0) {
        GpgME::Key key = context->nextKey(result);
        if (result.code() == 0) {
            keys.push_back(key);
        }
    }
    context->endKeyListing();
    if (result.code() != GPG_ERR_EOF) {
        *error = QString::fromLocal8Bit(result.asString());
        return false;
    }
    return true;
}

void stopAgents(const QString &home)
{
    QString ignored;
    run(QStringLiteral("gpgconf"), {QStringLiteral("--kill"), QStringLiteral("all")}, home, &ignored);
}
}
