// Launches when GPGME knows no gpgconf: the program path is empty, so every start fails at once,
// from inside QProcess::start(). The thread must stay free for later attempts, and a restart must
// not block the next one.
#include "environment/gnupg.h"
#include "launchtesthelpers.h"
#include "testenvironment.h"

#include <gpgme.h>

#include <QApplication>

using namespace Tamber;

namespace
{
constexpr int runTimeoutMs = 10000;

std::atomic<qint64> fakeMillis{0};

GnuPGDaemons::Clock::time_point fakeNow()
{
    return GnuPGDaemons::Clock::time_point(std::chrono::milliseconds(fakeMillis.load()));
}

const QString startedProcessLine = QStringLiteral("Starting gpgconf (QProcess(");
}

class NoGpgconfLaunchTest : public QObject
{
    Q_OBJECT
public:
    NoGpgconfLaunchTest()
    {
        gpgme_set_global_flag("disable-gpgconf", "1");
        gpgme_check_version(nullptr);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QCOMPARE(gpgConfPath(), QString());
        GnuPGDaemons::setLaunchClock(&fakeNow);
    }

    void cleanupTestCase()
    {
        GnuPGDaemons::setLaunchClock(nullptr);
    }

    void detachedStartFails()
    {
        ConcurrentLogCapture log;
        launchGpgAgent(SkipAgentCheck);
        QVERIFY(log.contains(QStringLiteral("gpgconf failed to start")));
    }

    void failedStartFreesTheThread()
    {
        ConcurrentLogCapture log;
        EventLoopThread thread;
        thread.launch();
        QVERIFY(!thread.launchInFlight());
        QCOMPARE(thread.failureCount(), 1);
        QVERIFY(log.contains(QStringLiteral("): FailedToStart")));

        fakeMillis += 1000;
        thread.launch();
        QVERIFY(!thread.launchInFlight());
        QCOMPARE(log.count(startedProcessLine), 2);
        QCOMPARE(thread.failureCount(), 2);
        QVERIFY(!log.contains(QStringLiteral("gpg-agent is already being launched")));
    }

    void failedRestartStillLaunchesAndLetsTheNextRestartRun()
    {
        ConcurrentLogCapture log;
        EventLoopThread thread;
        thread.run(&restartGpgAgent);
        QCOMPARE(log.count(QStringLiteral(") with arguments --kill all ...")), 1);
        QCOMPARE(log.count(QStringLiteral(") with arguments --launch gpg-agent ...")), 1);
        // The failed process is deleted on the thread's next pass; then a restart runs again (asked
        // until it does, so maybe more than once).
        QTRY_VERIFY_WITH_TIMEOUT(thread.get<bool>([&log]() {
            restartGpgAgent();
            return log.count(QStringLiteral(") with arguments --kill all ...")) >= 2;
        }),
                                 runTimeoutMs);
        // The restart's own failures are not counted; its later agent launches fell within the
        // second after the first.
        QCOMPARE(thread.failureCount(), 1);
    }
};

TAMBER_TEST_MAIN(NoGpgconfLaunchTest)
#include "tst_daemonlaunch_nogpgconf.moc"
