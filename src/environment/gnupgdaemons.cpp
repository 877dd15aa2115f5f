#include "environment/gnupgdaemons.h"

#include "environment/assuan.h"
#include "environment/cryptoconfigvalues.h"
#include "environment/gnupg.h"
#include "environment/gnupgdaemons_p.h"
#include "environment/librarylog.h"

#include <QMetaEnum>
#include <QPointer>
#include <QProcess>
#include <QThread>

#include <atomic>

namespace Tamber
{
namespace
{
using namespace std::chrono_literals;
using GnuPGDaemons::Clock;

static_assert(Clock::is_steady, "the launch rate limit needs a clock that never steps back");

constexpr int maxFailedLaunches = 6;
constexpr std::chrono::milliseconds minLaunchInterval = 1000ms;

// One set per thread: the asynchronous launch process signals on the thread that started it, and
// only that thread's handlers touch its state. Trivially destructible on purpose, so that a handler
// that somehow runs while its thread winds down never meets a destroyed object.
struct LaunchState {
    QProcess *process = nullptr;
    // Kept apart from the time: "no attempt yet" must not be mistaken for an attempt at the clock's
    // epoch, which the steady clock may well be close to.
    bool attempted = false;
    Clock::time_point lastAttempt;
    int failures = 0;
};
thread_local LaunchState launchState;

std::atomic<GnuPGDaemons::ClockFunction> launchClock{nullptr};

Clock::time_point launchClockNow()
{
    const GnuPGDaemons::ClockFunction clock = launchClock.load();
    return clock ? clock() : Clock::now();
}

// The restart is meant for the GUI thread; the guarded pointer turns null once the process object
// is deleted after its last handler.
QPointer<QProcess> &restartProcess()
{
    static QPointer<QProcess> process;
    return process;
}

const QStringList &launchAgentArguments()
{
    static const QStringList arguments{QStringLiteral("--launch"), QStringLiteral("gpg-agent")};
    return arguments;
}

QString joined(const QStringList &arguments)
{
    return arguments.join(QLatin1Char(' '));
}

// For a thread without event loop: a followed process would never report back, so gpgconf runs on
// its own and outlives the caller.
void runGpgConfDetached(const QStringList &arguments)
{
    const QString program = gpgConfPath();
    qCDebug(TAMBER_LOG).noquote() << "Starting" << program << joined(arguments) << "...";
    if (QProcess::startDetached(program, arguments, QString())) {
        qCDebug(TAMBER_LOG) << "gpgconf was started successfully";
    } else {
        qCDebug(TAMBER_LOG) << "gpgconf failed to start";
    }
}

void logStandardError(QProcess *process)
{
    const QString text = QString::fromLocal8Bit(process->readAllStandardError()).trimmed();
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        qCDebug(TAMBER_LOG).nospace().noquote() << "gpgconf (" << process << ") stderr: " << line;
    }
}

void logProcessError(QProcess *process, QProcess::ProcessError error)
{
    qCDebug(TAMBER_LOG).nospace() << "Error while running gpgconf (" << process
                                  << "): " << QMetaEnum::fromType<QProcess::ProcessError>().valueToKey(error);
}

void logProcessEnd(QProcess *process, int exitCode, QProcess::ExitStatus exitStatus)
{
    if (exitStatus == QProcess::NormalExit) {
        qCDebug(TAMBER_LOG).nospace() << "gpgconf (" << process << ") exited (exit code: " << exitCode << ")";
    } else {
        qCDebug(TAMBER_LOG).nospace() << "gpgconf (" << process << ") crashed (exit code: " << exitCode << ")";
    }
}

// The handlers that launch and restart processes share.
void connectOutputHandlers(QProcess *process)
{
    QObject::connect(process, &QProcess::started, process, [process]() {
        qCDebug(TAMBER_LOG).nospace() << "gpgconf (" << process << ") was started successfully";
    });
    QObject::connect(process, &QProcess::readyReadStandardError, process, [process]() {
        logStandardError(process);
    });
    QObject::connect(process, &QProcess::readyReadStandardOutput, process, [process]() {
        process->readAllStandardOutput();
    });
}

QProcess *createGpgConfProcess(const QStringList &arguments)
{
    auto *process = new QProcess;
    process->setProgram(gpgConfPath());
    process->setArguments(arguments);
    connectOutputHandlers(process);
    return process;
}

void logProcessStart(QProcess *process)
{
    qCDebug(TAMBER_LOG).nospace().noquote() << "Starting gpgconf (" << process << ") with arguments " << joined(process->arguments())
                                            << " ...";
}

// An error and a finish both end a run (a crash reports both); whichever comes first frees the
// thread for the next launch. A handler must leave a newer launch alone.
void releaseLaunchInFlight(QProcess *process)
{
    if (launchState.process == process) {
        launchState.process = nullptr;
    }
}

void followLaunchProcess(QProcess *process)
{
    QObject::connect(process, &QProcess::errorOccurred, process, [process](QProcess::ProcessError error) {
        logProcessError(process, error);
        process->deleteLater();
        ++launchState.failures;
        releaseLaunchInFlight(process);
    });
    QObject::connect(process, &QProcess::finished, process, [process](int exitCode, QProcess::ExitStatus exitStatus) {
        logProcessEnd(process, exitCode, exitStatus);
        if (exitStatus == QProcess::NormalExit && exitCode == 0) {
            launchState.failures = 0;
        } else {
            ++launchState.failures;
        }
        releaseLaunchInFlight(process);
        process->deleteLater();
    });
}

void launchGpgAgentWithEventLoop()
{
    if (launchState.process) {
        qCDebug(TAMBER_LOG) << "launchGpgAgentWithEventLoop" << ": gpg-agent is already being launched";
        return;
    }
    const Clock::time_point now = launchClockNow();
    if (launchState.attempted && now - launchState.lastAttempt < minLaunchInterval) {
        return;
    }
    launchState.attempted = true;
    launchState.lastAttempt = now;
    if (launchState.failures >= maxFailedLaunches) {
        qCWarning(TAMBER_LOG) << "launchGpgAgentWithEventLoop" << ": Launching gpg-agent failed" << launchState.failures
                              << "times in a row. Giving up.";
        return;
    }
    QProcess *process = createGpgConfProcess(launchAgentArguments());
    followLaunchProcess(process);
    logProcessStart(process);
    // In flight before the start: a start that fails at once reports (and clears it) from inside
    // start(); stored afterwards, the pointer would dangle and block this thread's launches for good.
    launchState.process = process;
    process->start(QIODevice::ReadWrite);
}

void followRestartProcess(QProcess *process)
{
    QObject::connect(process, &QProcess::errorOccurred, process, [process](QProcess::ProcessError error) {
        logProcessError(process, error);
        process->deleteLater();
        launchGpgAgent(SkipAgentCheck);
    });
    QObject::connect(process, &QProcess::finished, process, [process](int exitCode, QProcess::ExitStatus exitStatus) {
        logProcessEnd(process, exitCode, exitStatus);
        launchGpgAgent(SkipAgentCheck);
        process->deleteLater();
    });
}
}

namespace GnuPGDaemons
{
void setLaunchClock(ClockFunction clock)
{
    launchClock.store(clock);
}

QProcess *gpgAgentLaunchProcess()
{
    return launchState.process;
}

int gpgAgentLaunchFailureCount()
{
    return launchState.failures;
}
}

void launchGpgAgent(LaunchGpgAgentOptions options)
{
    if (options == CheckAgentFirst && Assuan::agentIsRunning()) {
        qCDebug(TAMBER_LOG) << "launchGpgAgent" << ": gpg-agent is already running";
        return;
    }
    if (QThread::currentThread()->loopLevel() <= 0) {
        runGpgConfDetached(launchAgentArguments());
        return;
    }
    launchGpgAgentWithEventLoop();
}

void restartGpgAgent()
{
    if (restartProcess()) {
        qCDebug(TAMBER_LOG) << "restartGpgAgent" << ": gpg-agent is already being restarted";
        return;
    }
    QProcess *process = createGpgConfProcess({QStringLiteral("--kill"), QStringLiteral("all")});
    followRestartProcess(process);
    logProcessStart(process);
    restartProcess() = process;
    process->start(QIODevice::ReadWrite);
}

void launchDirmngr()
{
    if (isDirmngrDisabled(GpgME::UnknownProtocol)) {
        return;
    }
    runGpgConfDetached({QStringLiteral("--launch"), QStringLiteral("dirmngr")});
}

bool isDirmngrDisabled(GpgME::Protocol protocol)
{
    switch (protocol) {
    case GpgME::OpenPGP:
        return getCryptoConfigBoolValue("gpg", "disable-dirmngr");
    case GpgME::CMS:
        return getCryptoConfigBoolValue("gpgsm", "disable-dirmngr");
    default:
        return getCryptoConfigBoolValue("gpg", "disable-dirmngr") && getCryptoConfigBoolValue("gpgsm", "disable-dirmngr");
    }
}
}
