// QGpgME::KeyListJob on the fixture home: which keys the patterns and the secret-only switch give,
// that every key comes before the single result, that the job deletes itself, and that a cancel
// or a deletion at any moment ends it cleanly.
#include "keylisting.h"
#include "testenvironment.h"

#include <qgpgme/keylistjob.h>
#include <qgpgme/protocol.h>

#include <gpgme++/keylistresult.h>

#include <gpg-error.h>

#include <QPointer>
#include <QSet>
#include <QTest>

using namespace Tamber;
namespace Fx = Tamber::Tests::Fixtures;

namespace
{
// In milliseconds. The QTRY macros return as soon as their condition holds, so a passing test does
// not wait this long; only a listing that never ends costs the full 30 seconds.
constexpr int listingTimeout = 30000;

// Filled by the handlers that record() connects. They hold a bare pointer to it, so a report has
// to stay alive for as long as its job can still emit.
struct Report {
    QStringList fingerprints;
    std::vector<GpgME::Key> keys;
    int results = 0;
    // Stays 0 while the order holds. The handler only counts, and the test function compares the
    // number later, where a mismatch ends the test itself.
    int keysAfterResult = 0;
    GpgME::KeyListResult result;
};

// Any protocol but CMS gives an OpenPGP job. The two fixed arguments ask for a local listing
// without signatures. The result is null when the backend is missing, so callers check it before
// use.
QGpgME::KeyListJob *newJob(GpgME::Protocol protocol, bool validate = false)
{
    const QGpgME::Protocol *const backend = protocol == GpgME::CMS ? QGpgME::smime() : QGpgME::openpgp();
    return backend ? backend->keyListJob(false, false, validate) : nullptr;
}

// Call this before start(), so that no signal is missed. The job is also the context object of
// both connections, which therefore end together with it.
void record(QGpgME::KeyListJob *job, Report *report)
{
    QObject::connect(job, &QGpgME::KeyListJob::nextKey, job, [report](const GpgME::Key &key) {
        if (report->results > 0) {
            ++report->keysAfterResult;
        }
        report->keys.push_back(key);
        report->fingerprints.push_back(QString::fromLatin1(key.primaryFingerprint()));
    });
    QObject::connect(job, &QGpgME::KeyListJob::result, job, [report](const GpgME::KeyListResult &result) {
        ++report->results;
        report->result = result;
    });
}

// Takes the list by value, so the caller's own list keeps its order. Sorting both sides of a
// comparison makes it independent of the order in which the backend lists keys.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// The ten keys that an OpenPGP listing without a pattern must give. patterns() compares the
// fingerprints and secondStartIsRefused() the number, so a key added to the fixture home has to be
// added here too.
QStringList allOpenPGPFingerprints()
{
    return {QLatin1String(Fx::OpenPGP::own.fingerprint),   QLatin1String(Fx::OpenPGP::both.fingerprint),
            QLatin1String(Fx::OpenPGP::rita.fingerprint),  QLatin1String(Fx::OpenPGP::nina.fingerprint),
            QLatin1String(Fx::OpenPGP::bruno.fingerprint), QLatin1String(Fx::OpenPGP::eve.fingerprint),
            QLatin1String(Fx::OpenPGP::rob.fingerprint),   QLatin1String(Fx::OpenPGP::sam.fingerprint),
            QLatin1String(Fx::OpenPGP::mia.fingerprint),   QLatin1String(Fx::OpenPGP::zoe.fingerprint)};
}
}

class KeyListJobTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // When a check fails here, Qt Test skips the test functions, so a missing backend shows up
    // once and not as a row of null jobs.
    void initTestCase()
    {
        QVERIFY(QGpgME::openpgp());
        QVERIFY(QGpgME::smime());
    }

    void patterns_data()
    {
        QTest::addColumn<int>("protocol");
        QTest::addColumn<QStringList>("patterns");
        QTest::addColumn<bool>("secretOnly");
        QTest::addColumn<QStringList>("expected");
        const QString rita = QLatin1String(Fx::OpenPGP::rita.fingerprint);
        const QString nina = QLatin1String(Fx::OpenPGP::nina.fingerprint);
        QTest::newRow("one fingerprint") << int(GpgME::OpenPGP) << QStringList{rita} << false << QStringList{rita};
        QTest::newRow("two fingerprints") << int(GpgME::OpenPGP) << QStringList{rita, nina} << false << QStringList{rita, nina};
        // A null string and one of two spaces stand before the real pattern. Getting Rita's key
        // alone shows that neither of them widens the listing to the whole key ring.
        QTest::newRow("blank patterns dropped") << int(GpgME::OpenPGP) << QStringList{QString(), QStringLiteral("  "), rita}
                                                << false << QStringList{rita};
        QTest::newRow("no pattern lists all") << int(GpgME::OpenPGP) << QStringList() << false << allOpenPGPFingerprints();
        QTest::newRow("secret only")
            << int(GpgME::OpenPGP) << QStringList() << true
            << QStringList{QLatin1String(Fx::OpenPGP::own.fingerprint), QLatin1String(Fx::OpenPGP::both.fingerprint),
                           QLatin1String(Fx::OpenPGP::eve.fingerprint), QLatin1String(Fx::OpenPGP::sam.fingerprint)};
        // Rita's key has no secret part, so pattern and switch together leave nothing. patterns()
        // still expects error code 0: an empty listing is a success, here as in the "no match"
        // row.
        QTest::newRow("secret only, public pattern") << int(GpgME::OpenPGP) << QStringList{rita} << true << QStringList();
        QTest::newRow("user-ID part") << int(GpgME::OpenPGP) << QStringList{QStringLiteral("mia@work.example.com")} << false
                                      << QStringList{QLatin1String(Fx::OpenPGP::mia.fingerprint)};
        QTest::newRow("no match") << int(GpgME::OpenPGP) << QStringList{QStringLiteral("nobody@nowhere.invalid")} << false
                                  << QStringList();
        QTest::newRow("S/MIME fingerprint") << int(GpgME::CMS) << QStringList{QLatin1String(Fx::CMS::carla.fingerprint)}
                                            << false << QStringList{QLatin1String(Fx::CMS::carla.fingerprint)};
    }
    void patterns()
    {
        QFETCH(int, protocol);
        QFETCH(QStringList, patterns);
        QFETCH(bool, secretOnly);
        QFETCH(QStringList, expected);

        QGpgME::KeyListJob *const job = newJob(GpgME::Protocol(protocol));
        QVERIFY(job);
        Report report;
        record(job, &report);
        // Becomes null when the job is destroyed, which lets the test observe the deletion without
        // touching a pointer that may dangle.
        QPointer<QGpgME::KeyListJob> watched(job);
        // start() only reports whether the job could begin. Keys and result arrive through the
        // event loop, which the waiting macro below keeps running.
        QCOMPARE(job->start(patterns, secretOnly).code(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(report.results, 1, listingTimeout);
        QCOMPARE(report.result.error().code(), 0);
        QCOMPARE(sorted(report.fingerprints), sorted(expected));
        QCOMPARE(report.keysAfterResult, 0);
        // It deletes itself, and reports only once.
        QTRY_VERIFY_WITH_TIMEOUT(watched.isNull(), listingTimeout);
        // Compared a second time because a repeated result between the first one and the deletion
        // would have raised the count to 2.
        QCOMPARE(report.results, 1);
    }

    // The secret flag comes with the public listing; the validation mode is the caller's choice.
    void keyListModes_data()
    {
        QTest::addColumn<bool>("validate");
        QTest::newRow("plain") << false;
        QTest::newRow("validating") << true;
    }
    void keyListModes()
    {
        QFETCH(bool, validate);
        QGpgME::KeyListJob *const job = newJob(GpgME::OpenPGP, validate);
        QVERIFY(job);
        Report report;
        record(job, &report);
        QCOMPARE(job->start({QLatin1String(Fx::OpenPGP::own.fingerprint), QLatin1String(Fx::OpenPGP::rita.fingerprint)})
                     .code(),
                 0);
        QTRY_COMPARE_WITH_TIMEOUT(report.results, 1, listingTimeout);
        QCOMPARE(report.keys.size(), std::size_t(2));
        for (const GpgME::Key &key : report.keys) {
            QCOMPARE(bool(key.keyListMode() & GpgME::Validate), validate);
            // Both sides are booleans: for the owner's key the string comparison gives 0, so true
            // is expected, and for Rita's key it gives false.
            QCOMPARE(key.hasSecret(), qstrcmp(key.primaryFingerprint(), Fx::OpenPGP::own.fingerprint) == 0);
        }
    }

    void secondStartIsRefused()
    {
        QGpgME::KeyListJob *const job = newJob(GpgME::OpenPGP);
        QVERIFY(job);
        Report report;
        record(job, &report);
        QCOMPARE(job->start({}).code(), 0);
        // The refusal must not disturb the listing already under way, so the test goes on to wait
        // for its one result with the full number of keys.
        QCOMPARE(job->start({}).code(), GPG_ERR_CONFLICT);
        QTRY_COMPARE_WITH_TIMEOUT(report.results, 1, listingTimeout);
        QCOMPARE(report.fingerprints.size(), allOpenPGPFingerprints().size());
    }

    // Canceled at once or after the first key: one canceled result, no key after the cancel.
    void cancel_data()
    {
        QTest::addColumn<bool>("afterFirstKey");
        QTest::newRow("right after start") << false;
        QTest::newRow("after the first key") << true;
    }
    void cancel()
    {
        QFETCH(bool, afterFirstKey);
        QGpgME::KeyListJob *const job = newJob(GpgME::OpenPGP);
        QVERIFY(job);
        Report report;
        int keysAfterCancel = 0;
        bool canceled = false;
        // Connected before record(), and Qt calls handlers in the order of connection, so the
        // cancel happens before the report stores that key. The first key finds canceled still
        // false and is not counted; a second one would raise keysAfterCancel to 1.
        QObject::connect(job, &QGpgME::KeyListJob::nextKey, job, [&, job](const GpgME::Key &) {
            if (canceled) {
                ++keysAfterCancel;
            } else if (afterFirstKey) {
                canceled = true;
                job->slotCancel();
                // Cancelling twice must be harmless: the test still expects exactly one result.
                job->slotCancel();
            }
        });
        record(job, &report);
        QPointer<QGpgME::KeyListJob> watched(job);
        QCOMPARE(job->start({}).code(), 0);
        if (!afterFirstKey) {
            canceled = true;
            // Control has not gone back to the event loop since start(), so this cancel comes
            // before a queued key or result can be delivered.
            job->slotCancel();
        }
        QTRY_COMPARE_WITH_TIMEOUT(report.results, 1, listingTimeout);
        QCOMPARE(report.result.error().code(), GPG_ERR_CANCELED);
        QCOMPARE(keysAfterCancel, 0);
        QTRY_VERIFY_WITH_TIMEOUT(watched.isNull(), listingTimeout);
        QCOMPARE(report.results, 1);
    }

    void deletedWhileRunning()
    {
        QGpgME::KeyListJob *const job = newJob(GpgME::CMS);
        QVERIFY(job);
        QCOMPARE(job->start({}).code(), 0);
        // Deletes the job in the middle of its listing. There is nothing to compare afterwards;
        // the test passes if the event loop runs on without a crash.
        delete job;
        // Nothing posted for it may arrive later.
        QTest::qWait(200);
    }

    void handlerDeletesTheJob()
    {
        QGpgME::KeyListJob *const job = newJob(GpgME::OpenPGP);
        QVERIFY(job);
        int keys = 0;
        int results = 0;
        // Deletes the sender from inside its own signal, so the handler must not use the job after
        // that. The job goes on living in none of the test's variables, and the counters are
        // locals of the test.
        QObject::connect(job, &QGpgME::KeyListJob::nextKey, [&keys, job](const GpgME::Key &) {
            if (++keys == 1) {
                delete job;
            }
        });
        QObject::connect(job, &QGpgME::KeyListJob::result, [&results]() {
            ++results;
        });
        QCOMPARE(job->start({}).code(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(keys, 1, listingTimeout);
        // Leaves time for further events. The key ring holds ten keys, so a job that kept going
        // would raise the key count or deliver a result here.
        QTest::qWait(300);
        QCOMPARE(keys, 1);
        QCOMPARE(results, 0);
    }
};

TAMBER_TEST_MAIN_WITH_KEYS(KeyListJobTest)
#include "tst_keylistjob.moc"
