// Launching and restarting gpg-agent and dirmngr, with GPGME's gpgconf engine pointed at
// fake-gpgconf-daemons.sh: it notes every launch and kill run and succeeds, fails, crashes or takes
// its time as the test asks. The launches followed through signals run on threads of their own with
// an event loop, so that each case starts from a fresh per-thread launch state; the rate limit runs
// on a clock that the test sets.
#include "../assuan/agentstop.h"
#include "environment/assuan.h"
#include "environment/gnupg.h"
#include "environment/gnupgdaemons.h"
#include "environment/gnupgdaemons_p.h"
#include "launchtesthelpers.h"
#include "testenvironment.h"

#include <qgpgme/cryptoconfig.h>

#include <gpgme.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QProcess>

#include <atomic>

using namespace Tamber;

namespace
{
constexpr int runTimeoutMs = 10000;

namespace Fake
{
QString stateFolder()
{
    return Tests::temporaryRoot() + QStringLiteral("/fake-gpgconf-daemons");
}

QString programPath()
{
    return stateFolder() + QStringLiteral("/gpgconf");
}

// Before the first look at gpgconf's path, which the library keeps for the process.
bool install()
{
    const QString script = QFile::decodeName(qgetenv("TAMBER_FAKE_GPGCONF_DAEMONS_SCRIPT"));
    if (script.isEmpty() || !QDir().mkpath(stateFolder()) || !QFile::copy(script, programPath())
        || !QFile::setPermissions(programPath(), QFile::ReadOwner | QFile::ExeOwner)) {
        return false;
    }
    qputenv("TAMBER_DAEMONLAUNCH_STATE", QFile::encodeName(stateFolder()));
    return gpgme_set_engine_info(GPGME_PROTOCOL_GPGCONF, QFile::encodeName(programPath()).constData(), nullptr) == 0;
}

bool setExecutable(bool executable)
{
    return QFile::setPermissions(programPath(), executable ? QFile::ReadOwner | QFile::ExeOwner : QFile::ReadOwner);
}

bool setMode(const QByteArray &mode)
{
    QFile file(stateFolder() + QStringLiteral("/mode"));
    return file.open(QIODevice::WriteOnly) && file.write(mode) == mode.size();
}

QString callsFile()
{
    return stateFolder() + QStringLiteral("/calls");
}

bool forgetCalls()
{
    return !QFile::exists(callsFile()) || QFile::remove(callsFile());
}

QStringList calls()
{
    QFile file(callsFile());
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

int agentLaunches()
{
    return static_cast<int>(calls().count(QStringLiteral("--launch gpg-agent")));
}
}

std::atomic<qint64> fakeMillis{0};

GnuPGDaemons::Clock::time_point fakeNow()
{
    return GnuPGDaemons::Clock::time_point(std::chrono::milliseconds(fakeMillis.load()));
}

void advanceClock(qint64 milliseconds)
{
    fakeMillis += milliseconds;
}

bool writeOptionFile(const char *name, const QByteArray &content)
{
    QFile file(QDir(Tests::gnupgHome()).filePath(QString::fromLatin1(name)));
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

bool writeDirmngrOptions(bool gpgDisabled, bool gpgsmDisabled)
{
    const QByteArray disabled("disable-dirmngr\n");
    if (!writeOptionFile("gpg.conf", gpgDisabled ? disabled : QByteArray())
        || !writeOptionFile("gpgsm.conf", gpgsmDisabled ? disabled : QByteArray())) {
        return false;
    }
    QGpgME::CryptoConfig *config = QGpgME::cryptoConfig();
    if (!config) {
        return false;
    }
    config->clear();
    return true;
}

const QString startedProcessLine = QStringLiteral("Starting gpgconf (QProcess(");
const QString givingUpLine = QStringLiteral("launchGpgAgentWithEventLoop : Launching gpg-agent failed 6 times in a row. Giving up.");
}

class DaemonLaunchTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(Fake::install());
        QCOMPARE(gpgConfPath(), Fake::programPath());
        GnuPGDaemons::setLaunchClock(&fakeNow);
    }

    void init()
    {
        QVERIFY(Fake::setExecutable(true));
        QVERIFY(Fake::setMode("ok"));
        QVERIFY(Fake::forgetCalls());
        advanceClock(60000);
    }

    void cleanupTestCase()
    {
        GnuPGDaemons::setLaunchClock(nullptr);
    }

    // Nothing would ever run the handlers of a followed process here, so gpgconf runs detached:
    // neither one launch at a time nor the rate limit nor the failure count applies.
    void detachedWithoutEventLoop()
    {
        QCOMPARE(QThread::currentThread()->loopLevel(), 0);
        QVERIFY(Fake::setMode("fail"));
        ConcurrentLogCapture log;
        launchGpgAgent(SkipAgentCheck);
        launchGpgAgent(SkipAgentCheck);
        QCOMPARE(log.count(QStringLiteral("Starting ") + Fake::programPath() + QStringLiteral(" --launch gpg-agent ...")), 2);
        QCOMPARE(log.count(QStringLiteral("gpgconf was started successfully")), 2);
        QTRY_COMPARE_WITH_TIMEOUT(Fake::agentLaunches(), 2, runTimeoutMs);
        QVERIFY(!GnuPGDaemons::gpgAgentLaunchProcess());
        QCOMPARE(GnuPGDaemons::gpgAgentLaunchFailureCount(), 0);
    }

    void secondCallWhileLaunchIsInFlight()
    {
        ConcurrentLogCapture log;
        EventLoopThread thread;
        thread.run([]() {
            launchGpgAgent(SkipAgentCheck);
            launchGpgAgent(SkipAgentCheck);
        });
        QCOMPARE(log.count(QStringLiteral("launchGpgAgentWithEventLoop : gpg-agent is already being launched")), 1);
        QCOMPARE(log.count(startedProcessLine), 1);
        QTRY_VERIFY_WITH_TIMEOUT(!thread.launchInFlight(), runTimeoutMs);
        QCOMPARE(Fake::agentLaunches(), 1);
        QVERIFY(log.contains(QStringLiteral(") with arguments --launch gpg-agent ...")));
        QVERIFY(log.contains(QStringLiteral(") was started successfully")));
        QVERIFY(log.contains(QStringLiteral(") exited (exit code: 0)")));
        QCOMPARE(thread.failureCount(), 0);
    }

    // At most one attempt a second, measured from the last attempt. The first attempt of a thread is
    // never held back, even at the clock's very start.
    void rateLimit()
    {
        fakeMillis = 0;
        ConcurrentLogCapture log;
        EventLoopThread thread;
        thread.launch();
        QTRY_VERIFY_WITH_TIMEOUT(!thread.launchInFlight(), runTimeoutMs);
        QCOMPARE(log.count(startedProcessLine), 1);

        advanceClock(999);
        thread.launch();
        QVERIFY(!thread.launchInFlight());
        QCOMPARE(log.count(startedProcessLine), 1);

        advanceClock(1);
        thread.launch();
        QCOMPARE(log.count(startedProcessLine), 2);
        QTRY_VERIFY_WITH_TIMEOUT(!thread.launchInFlight(), runTimeoutMs);
        QCOMPARE(Fake::agentLaunches(), 2);
    }

    void launchOutcome_data()
    {
        QTest::addColumn<QByteArray>("mode");
        QTest::addColumn<int>("failures");
        QTest::addColumn<QStringList>("logLines");
        QTest::newRow("exit code 0") << QByteArray("ok") << 0 << QStringList{QStringLiteral(") exited (exit code: 0)")};
        QTest::newRow("exit code 1") << QByteArray("fail") << 1
                                     << QStringList{QStringLiteral(") exited (exit code: 1)"),
                                                    QStringLiteral(") stderr: gpgconf: no gpg-agent today"),
                                                    QStringLiteral(") stderr: gpgconf: second line")};
        // A crash reports an error and a finish, and both count.
        QTest::newRow("crash") << QByteArray("crash") << 2
                               << QStringList{QStringLiteral("Error while running gpgconf (QProcess("), QStringLiteral("): Crashed"),
                                              QStringLiteral(") crashed (exit code: ")};
    }
    void launchOutcome()
    {
        QFETCH(QByteArray, mode);
        QFETCH(int, failures);
        QFETCH(QStringList, logLines);
        QVERIFY(Fake::setMode(mode));
        ConcurrentLogCapture log;
        EventLoopThread thread;
        thread.launch();
        QTRY_VERIFY_WITH_TIMEOUT(!thread.launchInFlight(), runTimeoutMs);
        QCOMPARE(thread.failureCount(), failures);
        for (const QString &line : logLines) {
            QVERIFY2(log.contains(line), qPrintable(line + QStringLiteral(" missing in:\n") + log.lines().join(QLatin1Char('\n'))));
        }
        QCOMPARE(Fake::agentLaunches(), 1);
    }

    // A gpgconf that cannot be started fails inside start(); the thread must be free for the next
    // attempt all the same.
    void failedStartFreesTheThread()
    {
        QVERIFY(Fake::setExecutable(false));
        ConcurrentLogCapture log;
        EventLoopThread thread;
        thread.launch();
        QTRY_VERIFY_WITH_TIMEOUT(!thread.launchInFlight(), runTimeoutMs);
        QCOMPARE(thread.failureCount(), 1);
        QVERIFY(log.contains(QStringLiteral("): FailedToStart")));

        QVERIFY(Fake::setExecutable(true));
        advanceClock(1000);
        thread.launch();
        QTRY_VERIFY_WITH_TIMEOUT(!thread.launchInFlight(), runTimeoutMs);
        QCOMPARE(Fake::agentLaunches(), 1);
        QCOMPARE(thread.failureCount(), 0);
        QVERIFY(!log.contains(QStringLiteral("gpg-agent is already being launched")));
    }

    // Six failures in a row and the thread gives up for good, saying so at most once a second;
    // another thread has launch state of its own.
    void giveUpAfterSixFailuresPerThread()
    {
        QVERIFY(Fake::setMode("fail"));
        ConcurrentLogCapture log;
        EventLoopThread thread;
        for (int attempt = 1; attempt <= 6; ++attempt) {
            advanceClock(1000);
            thread.launch();
            QTRY_VERIFY_WITH_TIMEOUT(!thread.launchInFlight(), runTimeoutMs);
            QCOMPARE(thread.failureCount(), attempt);
        }
        QCOMPARE(Fake::agentLaunches(), 6);
        QVERIFY(!log.contains(givingUpLine));

        advanceClock(1000);
        thread.launch();
        QCOMPARE(log.count(givingUpLine), 1);
        QVERIFY(!thread.launchInFlight());
        advanceClock(500);
        thread.launch();
        QCOMPARE(log.count(givingUpLine), 1);
        advanceClock(500);
        thread.launch();
        QCOMPARE(log.count(givingUpLine), 2);
        QCOMPARE(log.count(startedProcessLine), 6);

        QVERIFY(Fake::setMode("ok"));
        EventLoopThread otherThread;
        QCOMPARE(otherThread.failureCount(), 0);
        otherThread.launch();
        QTRY_VERIFY_WITH_TIMEOUT(!otherThread.launchInFlight(), runTimeoutMs);
        QCOMPARE(Fake::agentLaunches(), 7);
        QCOMPARE(otherThread.failureCount(), 0);
        QCOMPARE(thread.failureCount(), 6);
    }

    void successResetsFailureCount()
    {
        ConcurrentLogCapture log;
        EventLoopThread thread;
        const auto launchUntilDone = [&thread]() {
            advanceClock(1000);
            thread.launch();
            QTRY_VERIFY_WITH_TIMEOUT(!thread.launchInFlight(), runTimeoutMs);
        };
        QVERIFY(Fake::setMode("fail"));
        for (int attempt = 0; attempt < 5; ++attempt) {
            launchUntilDone();
        }
        QCOMPARE(thread.failureCount(), 5);
        QVERIFY(Fake::setMode("ok"));
        launchUntilDone();
        QCOMPARE(thread.failureCount(), 0);
        // Counted afresh: five more failures still leave room for a sixth attempt.
        QVERIFY(Fake::setMode("fail"));
        for (int attempt = 0; attempt < 6; ++attempt) {
            launchUntilDone();
        }
        QCOMPARE(Fake::agentLaunches(), 12);
        QCOMPARE(thread.failureCount(), 6);
        QVERIFY(!log.contains(givingUpLine));
    }

    // A run that reported an error is no longer in flight, so a newer launch may start while the
    // old process still winds down; the old one's end must not free the thread of the newer one.
    void endOfOlderRunLeavesNewerLaunchAlone()
    {
        QVERIFY(Fake::setMode("slow"));
        ConcurrentLogCapture log;
        EventLoopThread thread;
        QPointer<QProcess> older;
        QProcess *newer = nullptr;
        thread.run([&older, &newer]() {
            launchGpgAgent(SkipAgentCheck);
            older = GnuPGDaemons::gpgAgentLaunchProcess();
            if (!older) {
                return;
            }
            // Killed before its script got going, the older run would leave no note of its call.
            const QDeadlineTimer deadline(runTimeoutMs);
            while (Fake::agentLaunches() < 1 && !deadline.hasExpired()) {
                QThread::msleep(10);
            }
            // A read error, say, reports an error without ending the run.
            Q_EMIT older->errorOccurred(QProcess::ReadError);
            if (GnuPGDaemons::gpgAgentLaunchProcess()) {
                return;
            }
            advanceClock(1000);
            launchGpgAgent(SkipAgentCheck);
            newer = GnuPGDaemons::gpgAgentLaunchProcess();
        });
        QVERIFY(newer);
        // The error handler deleted the older process later, which ends its run.
        QTRY_VERIFY_WITH_TIMEOUT(thread.get<bool>([&older]() {
            return older.isNull();
        }),
                                 runTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(log.count(QStringLiteral(") crashed (exit code: ")) + log.count(QStringLiteral(") exited (exit code: ")) == 1,
                                 runTimeoutMs);
        QCOMPARE(thread.launchProcess(), newer);
        // The reported error, then the error and the end of the killed run.
        QCOMPARE(thread.failureCount(), 3);
        thread.launch();
        QCOMPARE(log.count(QStringLiteral("gpg-agent is already being launched")), 1);

        QTRY_VERIFY_WITH_TIMEOUT(!thread.launchInFlight(), runTimeoutMs);
        QCOMPARE(thread.failureCount(), 0);
        QCOMPARE(Fake::agentLaunches(), 2);
    }

    void checkAgentFirst_data()
    {
        QTest::addColumn<bool>("agentRunning");
        QTest::newRow("agent runs") << true;
        QTest::newRow("no agent") << false;
    }
    void checkAgentFirst()
    {
        QFETCH(bool, agentRunning);
        // The real gpgconf, found on the search path. The stopped agent must be gone before it is
        // asked again: see agentstop.h.
        if (agentRunning) {
            QCOMPARE(Tests::runGnuPG(QStringLiteral("gpgconf"), {QStringLiteral("--launch"), QStringLiteral("gpg-agent")}), 0);
        } else {
            QVERIFY(AgentStop::stopAgentAndWait());
        }
        QTRY_COMPARE_WITH_TIMEOUT(Assuan::agentIsRunning(), agentRunning, runTimeoutMs);
        ConcurrentLogCapture log;
        EventLoopThread thread;
        thread.launch(CheckAgentFirst);
        QTRY_VERIFY_WITH_TIMEOUT(!thread.launchInFlight(), runTimeoutMs);
        QCOMPARE(log.contains(QStringLiteral("launchGpgAgent : gpg-agent is already running")), agentRunning);
        QCOMPARE(Fake::agentLaunches(), agentRunning ? 0 : 1);
    }

    void restartKillsOnceThenLaunches()
    {
        ConcurrentLogCapture log;
        EventLoopThread thread;
        thread.run([]() {
            restartGpgAgent();
            restartGpgAgent();
        });
        QCOMPARE(log.count(QStringLiteral("restartGpgAgent : gpg-agent is already being restarted")), 1);
        QTRY_COMPARE_WITH_TIMEOUT(Fake::calls(), (QStringList{QStringLiteral("--kill all"), QStringLiteral("--launch gpg-agent")}), runTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(!thread.launchInFlight(), runTimeoutMs);
        // The restart's agent launch was followed on the thread, not detached.
        QVERIFY(!log.contains(QStringLiteral("gpgconf was started successfully")));
        QCOMPARE(log.count(startedProcessLine), 2);

        // Once its process is gone, the next restart runs.
        advanceClock(1000);
        thread.run(&restartGpgAgent);
        QTRY_COMPARE_WITH_TIMEOUT(Fake::calls().size(), 4, runTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(!thread.launchInFlight(), runTimeoutMs);
        QCOMPARE(log.count(QStringLiteral("gpg-agent is already being restarted")), 1);
    }

    void restartDoesNotCountItsOwnFailure()
    {
        QVERIFY(Fake::setMode("fail"));
        ConcurrentLogCapture log;
        EventLoopThread thread;
        thread.run(&restartGpgAgent);
        QTRY_COMPARE_WITH_TIMEOUT(Fake::calls().size(), 2, runTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(!thread.launchInFlight(), runTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(log.count(QStringLiteral(") exited (exit code: 1)")), 2, runTimeoutMs);
        QCOMPARE(thread.failureCount(), 1);
    }

    void dirmngr_data()
    {
        QTest::addColumn<bool>("gpgDisabled");
        QTest::addColumn<bool>("gpgsmDisabled");
        QTest::newRow("neither") << false << false;
        QTest::newRow("gpg only") << true << false;
        QTest::newRow("gpgsm only") << false << true;
        QTest::newRow("both") << true << true;
    }
    void dirmngr()
    {
        QFETCH(bool, gpgDisabled);
        QFETCH(bool, gpgsmDisabled);
        QVERIFY(writeDirmngrOptions(gpgDisabled, gpgsmDisabled));
        QCOMPARE(isDirmngrDisabled(GpgME::OpenPGP), gpgDisabled);
        QCOMPARE(isDirmngrDisabled(GpgME::CMS), gpgsmDisabled);
        const bool bothDisabled = gpgDisabled && gpgsmDisabled;
        QCOMPARE(isDirmngrDisabled(GpgME::UnknownProtocol), bothDisabled);

        ConcurrentLogCapture log;
        launchDirmngr();
        const QString startLine = QStringLiteral("Starting ") + Fake::programPath() + QStringLiteral(" --launch dirmngr ...");
        QCOMPARE(log.contains(startLine), !bothDisabled);
        if (!bothDisabled) {
            QTRY_COMPARE_WITH_TIMEOUT(Fake::calls(), QStringList{QStringLiteral("--launch dirmngr")}, runTimeoutMs);
        }
    }
};

TAMBER_TEST_MAIN(DaemonLaunchTest)
#include "tst_daemonlaunch.moc"
