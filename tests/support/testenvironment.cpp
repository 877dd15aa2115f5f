#include "testenvironment.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

namespace
{
std::unique_ptr<QTemporaryDir> &rootDir()
{
    static std::unique_ptr<QTemporaryDir> dir;
    return dir;
}

QString makeFolder(const QString &name)
{
    const QString path = Tamber::Tests::temporaryRoot() + QLatin1Char('/') + name;
    QDir().mkpath(path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

void setEnv(const char *name, const QString &value)
{
    qputenv(name, QFile::encodeName(value));
}

void killAgents()
{
    if (!rootDir()) {
        return;
    }
    QProcess::execute(QStringLiteral("gpgconf"), {QStringLiteral("--kill"), QStringLiteral("all")});
}
}

namespace Tamber::Tests
{
void setUpEnvironment(GnuPGHome home)
{
    // Short path: gpg-agent's socket must stay below the length limit of a socket address.
    rootDir() = std::make_unique<QTemporaryDir>(QStringLiteral("/tmp/tmb-XXXXXX"));
    if (!rootDir()->isValid()) {
        qFatal("cannot create the temporary folder of the test");
    }
    setEnv("HOME", makeFolder(QStringLiteral("home")));
    setEnv("XDG_CONFIG_HOME", makeFolder(QStringLiteral("config")));
    setEnv("XDG_CONFIG_DIRS", makeFolder(QStringLiteral("sysconfig")));
    setEnv("XDG_DATA_HOME", makeFolder(QStringLiteral("data")));
    setEnv("XDG_STATE_HOME", makeFolder(QStringLiteral("state")));
    setEnv("XDG_CACHE_HOME", makeFolder(QStringLiteral("cache")));
    setEnv("XDG_RUNTIME_DIR", makeFolder(QStringLiteral("run")));
    setEnv("GNUPGHOME", makeFolder(QStringLiteral("g")));
    std::atexit(killAgents);
    Q_UNUSED(home)
}

void tearDownEnvironment()
{
    killAgents();
    rootDir().reset();
}

QString temporaryRoot()
{
    return rootDir() ? rootDir()->path() : QString();
}

QString gnupgHome()
{
    return temporaryRoot() + QStringLiteral("/g");
}

QString fixturesDirectory()
{
    return QFile::decodeName(qgetenv("TAMBER_FIXTURES_DIR"));
}

int runGnuPG(const QString &program, const QStringList &arguments, const QByteArray &input,
             QByteArray *standardOutput, QByteArray *standardError)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted()) {
        return -1;
    }
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(120000);
    if (standardOutput) {
        *standardOutput = process.readAllStandardOutput();
    }
    if (standardError) {
        *standardError = process.readAllStandardError();
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}
}
