// Key generation, signing and encryption with the real gpg, in the test's GnuPG home or in a side
// home beside it, for the tests that look the results up in the key cache.
#pragma once

#include "testenvironment.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

namespace GnuPGActions
{
// A GnuPG home other than GNUPGHOME, for keys that the test's home must not hold secretly (or at
// all). Empty for the test's own home.
struct Home {
    QString path;

    QStringList arguments() const
    {
        return path.isEmpty() ? QStringList() : QStringList{QStringLiteral("--homedir"), path};
    }
};

inline Home makeSideHome(const QString &name)
{
    const QString path = Tamber::Tests::temporaryRoot() + QLatin1Char('/') + name;
    QDir().mkpath(path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile agentConf(path + QStringLiteral("/gpg-agent.conf"));
    if (agentConf.open(QIODevice::WriteOnly)) {
        agentConf.write("allow-loopback-pinentry\n");
    }
    return Home{path};
}

struct Result {
    int exitCode = -1;
    QByteArray output;
    QByteArray errors;

    bool ok() const
    {
        return exitCode == 0;
    }
};

// gpg in batch mode without passphrases; a non-empty fakedTime ("20240201T000000") makes the
// keys and signatures carry that time.
inline Result gpg(const Home &home, const QStringList &arguments, const QByteArray &input = QByteArray(),
                  const QString &fakedTime = QString())
{
    QStringList all = home.arguments();
    all << QStringLiteral("--batch") << QStringLiteral("--no-tty") << QStringLiteral("--pinentry-mode")
        << QStringLiteral("loopback") << QStringLiteral("--passphrase") << QString() << QStringLiteral("--status-fd")
        << QStringLiteral("2");
    if (!fakedTime.isEmpty()) {
        all << QStringLiteral("--faked-system-time") << fakedTime + QLatin1Char('!');
    }
    all << arguments;
    Result result;
    result.exitCode = Tamber::Tests::runGnuPG(QStringLiteral("gpg"), all, input, &result.output, &result.errors);
    return result;
}

// The fingerprint of the KEY_CREATED status line, or an empty text.
inline QString createdFingerprint(const Result &result)
{
    const QList<QByteArray> lines = result.errors.split('\n');
    for (const QByteArray &line : lines) {
        if (line.startsWith("[GNUPG:] KEY_CREATED ")) {
            const QList<QByteArray> fields = line.trimmed().split(' ');
            return fields.size() >= 4 ? QString::fromLatin1(fields.at(3)) : QString();
        }
    }
    return QString();
}

// A new key; usage as gpg's --quick-gen-key takes it ("sign", "cert", "default"), expiry "never" or
// an ISO date. Returns its fingerprint, empty on failure.
inline QString createKey(const Home &home, const QString &userId, const QString &algorithm, const QString &usage,
                         const QString &expiry, const QString &fakedTime)
{
    return createdFingerprint(gpg(home, {QStringLiteral("--quick-gen-key"), userId, algorithm, usage, expiry}, {}, fakedTime));
}

// A new subkey of the key; returns the subkey's fingerprint, empty on failure.
inline QString addSubkey(const Home &home, const QString &fingerprint, const QString &algorithm, const QString &usage,
                         const QString &expiry, const QString &fakedTime)
{
    return createdFingerprint(gpg(home, {QStringLiteral("--quick-add-key"), fingerprint, algorithm, usage, expiry}, {}, fakedTime));
}

// Copies the public key from one home into the test's own.
inline bool importPublicKey(const Home &from, const QString &fingerprint)
{
    const Result exported = gpg(from, {QStringLiteral("--export"), fingerprint});
    return exported.ok() && !exported.output.isEmpty() && gpg(Home(), {QStringLiteral("--import")}, exported.output).ok();
}

inline QByteArray detachedSignature(const Home &home, const QString &signer, const QByteArray &data)
{
    const Result result = gpg(home, {QStringLiteral("--detach-sign"), QStringLiteral("--local-user"), signer}, data);
    return result.ok() ? result.output : QByteArray();
}

// Encrypted to the given key specifications ("FPR!" names one subkey exactly).
inline QByteArray encrypted(const QStringList &recipients, const QByteArray &data)
{
    QStringList arguments{QStringLiteral("--encrypt"), QStringLiteral("--trust-model"), QStringLiteral("always")};
    for (const QString &recipient : recipients) {
        arguments << QStringLiteral("--recipient") << recipient;
    }
    const Result result = gpg(Home(), arguments, data);
    return result.ok() ? result.output : QByteArray();
}
}
