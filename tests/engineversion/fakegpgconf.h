// Points GPGME's gpgconf engine at fake-gpgconf.sh, with the version in TAMBER_FAKE_GPGCONF_VERSION.
// install() must come before the process's first GPGME call that looks at gpgconf; since engine
// versions are kept for the life of a process, each simulated version is a test run of its own.
#pragma once

#include "testenvironment.h"

#include <gpgme.h>

#include <QDir>
#include <QFile>
#include <QStringList>

namespace FakeGpgconf
{
inline QString stateFolder()
{
    return Tamber::Tests::temporaryRoot() + QStringLiteral("/fake-gpgconf");
}

inline QString programPath()
{
    return stateFolder() + QStringLiteral("/gpgconf");
}

inline QByteArray version()
{
    return qgetenv("TAMBER_FAKE_GPGCONF_VERSION");
}

// gpgme runs "--version" anew whenever the engine is set.
inline bool pointGpgmeAtFake()
{
    return gpgme_set_engine_info(GPGME_PROTOCOL_GPGCONF, QFile::encodeName(programPath()).constData(), nullptr) == 0;
}

inline bool install()
{
    const QString script = QFile::decodeName(qgetenv("TAMBER_FAKE_GPGCONF_SCRIPT"));
    if (script.isEmpty() || !QDir().mkpath(stateFolder()) || !QFile::copy(script, programPath())
        || !QFile::setPermissions(programPath(), QFile::ReadOwner | QFile::ExeOwner)) {
        return false;
    }
    qputenv("TAMBER_FAKE_GPGCONF_STATE", QFile::encodeName(stateFolder()));
    gpgme_check_version(nullptr);
    return pointGpgmeAtFake();
}

inline bool setVersion(const QByteArray &version)
{
    qputenv("TAMBER_FAKE_GPGCONF_VERSION", version);
    return pointGpgmeAtFake();
}

// How "--show-versions" answers: lf, crlf, no-version, fail, crash, hang; anything else runs the
// real gpgconf.
inline bool setShowVersionsMode(const QByteArray &mode)
{
    QFile file(stateFolder() + QStringLiteral("/mode"));
    return file.open(QIODevice::WriteOnly) && file.write(mode) == mode.size();
}

// The argument lines of every run so far.
inline QStringList calls()
{
    QFile file(stateFolder() + QStringLiteral("/calls"));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}
}
