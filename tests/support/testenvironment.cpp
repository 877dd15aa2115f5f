#include "testenvironment.h"

#include <gpgme++/global.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdlib>
#include <memory>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace
{
constexpr int importTimeoutMs = 120000;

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

// Runs a program found in PATH with the process's environment and waits for it. Plain POSIX
// rather than QProcess: this also runs from atexit, when Qt may already be half torn down.
void runAndWait(const char *const argv[])
{
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, const_cast<char *const *>(argv), environ) != 0) {
        return;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

// Stops the agents of GNUPGHOME ("$2") and of every other GnuPG home that a test made inside its
// temporary folder ("$1"): gpg-agent makes "private-keys-v1.d" in each home it serves.
constexpr char killAgentsScript[] =
    "find \"$1\" -type d -name private-keys-v1.d -exec sh -c 'GNUPGHOME=\"${1%/*}\" gpgconf --kill all' sh {} \\;\n"
    "GNUPGHOME=\"$2\" gpgconf --kill all\n";

QByteArray &rootPath()
{
    static QByteArray path;
    return path;
}

QByteArray &homePath()
{
    static QByteArray path;
    return path;
}

void killAgents()
{
    if (!rootDir()) {
        return;
    }
    const char *const argv[] = {"/bin/sh", "-c", killAgentsScript, "sh", rootPath().constData(), homePath().constData(), nullptr};
    runAndWait(argv);
}

// atexit and tearDownEnvironment do not run when a test crashes, calls qFatal or is killed by
// ctest's time-out; gpg-agent would then live on (it detaches from the test) and the folder would
// stay. So a small shell, detached from the test's process tree, waits on a pipe that only the
// test holds open; when the test is gone, however it ended, it stops the agents and removes the
// folder. After a normal end the folder is already gone and it just exits.
void startJanitor()
{
    static const QByteArray script = QByteArray("read -r _\n"
                                                "case \"$1\" in /tmp/tmb-*) ;; *) exit 0 ;; esac\n"
                                                "[ -d \"$1\" ] || exit 0\n")
        + killAgentsScript + "rm -rf -- \"$1\"\n";
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        qWarning("cannot watch the test process: its agents may survive a crash");
        return;
    }
    const pid_t child = fork();
    if (child == 0) {
        // Fork once more so that the janitor is re-parented away from the test's process tree
        // (ctest kills that whole tree on a time-out).
        if (fork() == 0) {
            setsid();
            dup2(fds[0], STDIN_FILENO);
            const int devNull = open("/dev/null", O_WRONLY);
            dup2(devNull, STDOUT_FILENO);
            dup2(devNull, STDERR_FILENO);
            // Hold none of ctest's pipes open, or it would wait for the janitor's end too.
            for (int fd = STDERR_FILENO + 1; fd < 1024; ++fd) {
                close(fd);
            }
            execl("/bin/sh", "sh", "-c", script.constData(), "sh", rootPath().constData(), homePath().constData(),
                  static_cast<char *>(nullptr));
        }
        _exit(0);
    }
    close(fds[0]);
    if (child > 0) {
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }
    // fds[1] stays open, unseen by any program the test starts (close-on-exec), until the test ends.
}

void importFixtures()
{
    const QString fixtures = Tamber::Tests::fixturesDirectory();
    if (fixtures.isEmpty()) {
        qFatal("TAMBER_FIXTURES_DIR is not set: run this test through ctest");
    }
    const QString script = fixtures + QStringLiteral("/import-fixtures");
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(script, {Tamber::Tests::gnupgHome()});
    const bool finished = process.waitForStarted() && process.waitForFinished(importTimeoutMs);
    if (!finished) {
        process.kill();
        process.waitForFinished();
    }
    if (!finished || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qFatal("cannot import the GnuPG fixtures with %s into %s (%s):\n%s", qPrintable(script),
               qPrintable(Tamber::Tests::gnupgHome()), qPrintable(process.errorString()),
               process.readAll().constData());
    }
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
    rootPath() = QFile::encodeName(temporaryRoot());
    homePath() = QFile::encodeName(gnupgHome());
    startJanitor();
    std::atexit(killAgents);
    if (home == GnuPGHome::WithFixtures) {
        importFixtures();
    }
    // GPGME refuses to create contexts until its version check has run; GNUPGHOME is final now.
    GpgME::initializeLibrary();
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
    const bool finished = process.waitForFinished(120000);
    if (!finished) {
        process.kill();
        process.waitForFinished();
    }
    if (standardOutput) {
        *standardOutput = process.readAllStandardOutput();
    }
    if (standardError) {
        *standardError = process.readAllStandardError();
    }
    return finished && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}
}
