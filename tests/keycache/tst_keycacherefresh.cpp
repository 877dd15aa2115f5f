// The key cache's refresh cycle on a real GnuPG home: reloads, follow-ups, cancelation, missing
// engines, remarks, the timer, suspensions, watchers and the wait of a finder for the first listing.
// Every test function works on a new cache of its own.
#include "keycachetesthelpers.h"
#include "testenvironment.h"

#include <environment/gnupg.h>
#include <keycache/filesystemwatcher.h>
#include <keycache/keycache.h>
#include <keycache/keycacheautorefreshsuspension.h>

#include <qgpgme/backendtesting.h>

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <climits>
#include <memory>

using Tamber::FileSystemWatcher;
using Tamber::KeyCache;
using namespace KeyCacheTests;
namespace Fixtures = Tamber::Tests::Fixtures;

namespace
{
// Tests use this mask two ways: a masked mode of 0 means neither flag was requested, and a masked
// mode equal to the mask means both were. One flag alone fails either comparison.
constexpr unsigned int modeSignaturesAndNotations = GpgME::Signatures | GpgME::SignatureNotations;

// Finds the timer by type and object name, so renaming the timer in the cache makes this return
// null. The timer is a child of the cache, and the pointer is valid only while that cache lives.
QTimer *refreshTimer(const KeyCache &cache)
{
    return cache.findChild<QTimer *>(QStringLiteral("autoRefreshTimer"));
}

// Builds a watcher from the program's own whitelists, so the tests react to the same files and
// folders as the program. The short delay keeps a change from being reported long after a test
// stops waiting for it.
std::shared_ptr<FileSystemWatcher> homeWatcher()
{
    auto watcher = std::make_shared<FileSystemWatcher>();
    watcher->whitelistFiles(Tamber::gnupgFileWhitelist());
    watcher->addPaths(Tamber::gnupgFolderWhitelist());
    watcher->setDelay(100);
    return watcher;
}

// Exports the key, then deletes it from the keyring; the export brings it back.
QByteArray exportAndDelete(const GpgME::Key &key)
{
    // The two gpg calls are joined by a short circuit: the deletion runs only after the export has
    // returned 0, so a key is not deleted without a successful export. A failure of either call
    // gives an empty array, which the callers check before they go on.
    QByteArray exported;
    if (Tamber::Tests::runGnuPG(QStringLiteral("gpg"), {"--armor", "--export", key.primaryFingerprint()}, {}, &exported) != 0
        || Tamber::Tests::runGnuPG(QStringLiteral("gpg"), {"--batch", "--yes", "--delete-keys", key.primaryFingerprint()}) != 0) {
        return QByteArray();
    }
    return exported;
}

// Blocks until gpg has ended and is true only for exit code 0. Inside a job handler this means
// that the keyring has already changed when the next statement asks for a reload.
bool import(const QByteArray &data)
{
    return Tamber::Tests::runGnuPG(QStringLiteral("gpg"), {"--batch", "--import"}, data) == 0;
}
}

// Qt Test calls init() and cleanup() around each test function and, for data-driven ones, around
// each row. A finder called on a cache that is not initialized starts or joins a refresh and spins
// a nested event loop until it ends. Many tests rely on this: signals, timers and job handlers run
// while a call such as keys() has not returned yet.
class KeyCacheRefreshTest : public QObject
{
    Q_OBJECT

private:
    // The only lasting strong reference to the cache. A test that kept a copy beyond its end would
    // make cleanup() fail and would hand its used cache to the next test, because the singleton is
    // weak.
    std::shared_ptr<KeyCache> cache;
    // Counted once, before the first test function. Tests that delete a key must therefore import
    // it again, or the comparisons in later tests no longer hold.
    std::size_t keyCount = 0;

private Q_SLOTS:
    void initTestCase()
    {
        keyCount = allListedKeys().size();
        // Without a lower bound, an empty GnuPG home would let the later count comparisons pass
        // with 0 equal to 0.
        QVERIFY(keyCount >= 15);
    }

    void init()
    {
        // cleanup() has dropped the previous cache, so this call has to create one. The check on
        // the next line would expose an initialized cache that survived.
        cache = KeyCache::mutableInstance();
        QVERIFY(!cache->initialized());
    }

    void cleanup()
    {
        // The weak pointer has to be taken before the reset, since afterwards nothing is left to
        // observe. It proves that no refresh, watcher or suspension still holds the cache.
        const std::weak_ptr<KeyCache> gone = cache;
        cache.reset();
        QVERIFY(gone.expired());
        // The disabled backends and the hook are global to the process, not part of the cache.
        // They are restored here because cleanup() also runs after a test function that returned
        // early from a failed check.
        QGpgME::Tests::setBackendDisabled(GpgME::OpenPGP, false);
        QGpgME::Tests::setBackendDisabled(GpgME::CMS, false);
        QGpgME::Tests::setJobStartedHook({});
    }

    void completedRefresh()
    {
        JobRecorder jobs;
        QStringList events;
        connect(cache.get(), &KeyCache::keysMayHaveChanged, this, [&]() {
            // Recording the flag as text together with the signal's name lets one list comparison
            // check the order of the signals and the state seen in each.
            events << QStringLiteral("changed, initialized: %1").arg(cache->initialized());
        });
        connect(cache.get(), &KeyCache::keyListingDone, this, [&](const GpgME::KeyListResult &result) {
            events << QStringLiteral("done, initialized: %1, error: %2").arg(cache->initialized()).arg(result.error().code());
        });
        QSignalSpy done(cache.get(), &KeyCache::keyListingDone);
        // The protocol is not heeded: both are listed.
        cache->reload(GpgME::CMS);
        QVERIFY(events.isEmpty()); // the listings begin from the event loop
        QVERIFY(done.wait(listingTimeout));
        // The handlers capture local variables by reference, so they are removed before those
        // variables go out of scope.
        cache->disconnect(this);
        // The order is part of the contract: the new keys are announced while the cache still
        // counts as uninitialized, and the flag is set before keyListingDone is emitted.
        QCOMPARE(events, QStringList({"changed, initialized: 0", "done, initialized: 1, error: 0"}));
        QCOMPARE(cache->keys().size(), keyCount);
        // One refresh starts two jobs, OpenPGP first and then CMS. Other tests count on this when
        // they index the recorded jobs or expect 4 of them for two refreshes.
        QCOMPARE(jobs.started.size(), std::size_t(2));
        QCOMPARE(jobs.started[0].protocol, GpgME::OpenPGP);
        QCOMPARE(jobs.started[1].protocol, GpgME::CMS);
        for (const JobRecorder::Started &job : jobs.started) {
            // The first listing skips the trust-database check and has no signatures.
            QCOMPARE(job.options, int(QGpgME::ListAllKeysJob::DisableAutomaticTrustDatabaseCheck));
            QCOMPARE(job.keyListMode & modeSignaturesAndNotations, 0u);
        }
    }

    // One refresh runs at a time; explicit reloads meanwhile give one follow-up listing.
    void reloadsWhileRunningGiveOneFollowUp_data()
    {
        QTest::addColumn<int>("extraReloads");
        QTest::newRow("one") << 1;
        QTest::newRow("three") << 3;
    }

    void reloadsWhileRunningGiveOneFollowUp()
    {
        QFETCH(int, extraReloads);
        JobRecorder jobs;
        QSignalSpy done(cache.get(), &KeyCache::keyListingDone);
        cache->reload();
        for (int i = 0; i < extraReloads; ++i) {
            // Alternates the two entry points, so that both are shown to merge into the same
            // follow-up. With three extra requests the calls are reload, startKeyListing, reload.
            if (i % 2) {
                cache->startKeyListing();
            } else {
                cache->reload(GpgME::OpenPGP);
            }
        }
        QVERIFY(waitForCount(done, 2));
        // A wait reports only signals that arrive while it lasts. The silence here shows that no
        // third refresh follows, and the count below also covers signals that came earlier.
        QVERIFY(!done.wait(quietPeriod));
        QCOMPARE(done.count(), 2);
        // Two refreshes of two jobs each, in both rows. If each of three extra requests ran by
        // itself, there would be 8. Index 2 is thus the OpenPGP job of the follow-up.
        QCOMPARE(jobs.started.size(), std::size_t(4));
        // The follow-up comes after the cache is initialised, so it checks the trust database.
        QCOMPARE(jobs.started[2].options, 0);
    }

    // The host imports a key while the hourly refresh runs, and asks for a reload.
    void importDuringRefreshIsListed()
    {
        const GpgME::Key rita = openPGPKey(allListedKeys(), Fixtures::OpenPGP::rita);
        const QByteArray exported = exportAndDelete(rita);
        QVERIFY(!exported.isEmpty());
        QSignalSpy done(cache.get(), &KeyCache::keyListingDone);
        cache->reload();
        QVERIFY(done.wait(listingTimeout));
        // Shows that the key is really absent from the cache, so that finding it at the end can
        // only come from the later listings.
        QVERIFY(cache->findByFingerprint(rita.primaryFingerprint()).isNull());

        bool imported = false;
        // Installed after the first refresh has ended, so the handler acts in the second one. The
        // import happens when that listing has already begun, and only the follow-up is sure to
        // see the new key.
        JobRecorder importer([&]() {
            imported = import(exported);
            cache->reload();
        });
        cache->reload();
        // The three signals are the initial refresh, the one during which the import happens, and
        // the follow-up requested by the handler.
        QVERIFY(waitForCount(done, 3));
        QVERIFY(imported);
        QVERIFY(!cache->findByFingerprint(rita.primaryFingerprint()).isNull());
    }

    // The nested wait of a finder and the timer are content with the running refresh.
    void automaticRequestsQueueNothing()
    {
        QSignalSpy done(cache.get(), &KeyCache::keyListingDone);
        cache->reload();
        // Emits the timer's signal by name through the meta-object system, which stands in for the
        // interval running out.
        QVERIFY(QMetaObject::invokeMethod(refreshTimer(*cache), "timeout"));
        QCOMPARE(cache->keys().size(), keyCount);
        // keys() returned only after the running refresh had ended, so the spy already holds one
        // signal. Another one would mean that the timer or the finder had queued a follow-up.
        QVERIFY(!done.wait(quietPeriod));
        QCOMPARE(done.count(), 1);
    }

    void cancelKeyListing_data()
    {
        QTest::addColumn<bool>("whileListing");
        QTest::newRow("before the listings start") << false;
        QTest::newRow("while listing") << true;
    }

    void cancelKeyListing()
    {
        QFETCH(bool, whileListing);
        const auto watcher = homeWatcher();
        cache->addFileSystemWatcher(watcher);
        QVERIFY(watcher->isEnabled());
        QSignalSpy done(cache.get(), &KeyCache::keyListingDone);
        bool canceled = false;
        JobRecorder canceler;
        if (whileListing) {
            // Runs inside the notification that a job has started, so cancelation has to work
            // while the cache is still busy starting its listings.
            canceler.atFirstStart = [&]() {
                cache->cancelKeyListing();
                canceled = true;
            };
        }
        cache->reload();
        // The watcher is switched off by reload() itself, before the event loop has started any
        // listing.
        QVERIFY(!watcher->isEnabled());
        if (whileListing) {
            QTRY_VERIFY_WITH_TIMEOUT(canceled, listingTimeout);
        } else {
            cache->cancelKeyListing();
        }
        // A canceled refresh emits no keyListingDone. It also leaves the cache uninitialized and
        // the watcher off, and only a refresh that completes switches the watcher on again.
        QVERIFY(!done.wait(quietPeriod * 2));
        QVERIFY(!cache->initialized());
        QVERIFY(!watcher->isEnabled());

        // A later refresh completes and switches the watcher on again.
        cache->reload();
        QVERIFY(done.wait(listingTimeout));
        QVERIFY(cache->initialized());
        QVERIFY(watcher->isEnabled());
        QCOMPARE(cache->keys().size(), keyCount);
    }

    void cancelDropsTheFollowUp()
    {
        QSignalSpy done(cache.get(), &KeyCache::keyListingDone);
        cache->reload();
        // This second call is remembered as a follow-up. If cancelKeyListing() ended only the
        // running refresh, the follow-up would still run and emit keyListingDone.
        cache->reload();
        cache->cancelKeyListing();
        QVERIFY(!done.wait(quietPeriod * 2));
    }

    void replaceRunningRefresh()
    {
        QSignalSpy done(cache.get(), &KeyCache::keyListingDone);
        // The handler asks for the replacement while the first refresh is starting its jobs.
        // ReloadCancelRunning makes the difference to a plain reload(), which would let the first
        // refresh finish and then add a second one.
        JobRecorder jobs([&]() {
            cache->reload(GpgME::OpenPGP, KeyCache::ReloadCancelRunning);
        });
        cache->reload();
        QVERIFY(done.wait(listingTimeout));
        QVERIFY(!done.wait(quietPeriod));
        QCOMPARE(done.count(), 1);
        // Two jobs of the replaced refresh and two of the new one. Only the new refresh reports
        // its end, hence four jobs but a single signal.
        QCOMPARE(jobs.started.size(), std::size_t(4));
        QCOMPARE(cache->keys().size(), keyCount);
    }

    // As a host's queued connection or a script would call it.
    void reloadQueuedByName()
    {
        QSignalSpy done(cache.get(), &KeyCache::keyListingDone);
        // Arguments are matched by the text of their type names, so the names in Q_ARG must agree
        // with the ones in the slot's declaration. A queued call also copies its arguments, for
        // which Qt must know both types as metatypes. The call is delivered when the wait below
        // runs the event loop.
        QVERIFY(QMetaObject::invokeMethod(cache.get(), "reload", Qt::QueuedConnection, Q_ARG(GpgME::Protocol, GpgME::OpenPGP),
                                          Q_ARG(Tamber::KeyCache::ReloadOption, KeyCache::ReloadCancelRunning)));
        QVERIFY(done.wait(listingTimeout));
        QCOMPARE(cache->keys().size(), keyCount);
    }

    void missingEngines_data()
    {
        QTest::addColumn<bool>("openPGP");
        QTest::addColumn<bool>("smime");
        QTest::newRow("none") << false << false;
        QTest::newRow("OpenPGP only") << true << false;
        QTest::newRow("S/MIME only") << false << true;
    }

    void missingEngines()
    {
        QFETCH(bool, openPGP);
        QFETCH(bool, smime);
        QGpgME::Tests::setBackendDisabled(GpgME::OpenPGP, !openPGP);
        QGpgME::Tests::setBackendDisabled(GpgME::CMS, !smime);
        QSignalSpy done(cache.get(), &KeyCache::keyListingDone);
        cache->reload();
        QVERIFY(done.wait(listingTimeout));
        // Even a refresh without any engine counts as completed. Finders called afterwards
        // therefore return at once instead of waiting for a listing that cannot come.
        QVERIFY(cache->initialized());
        const GpgME::KeyListResult result = done.first().first().value<GpgME::KeyListResult>();
        if (!openPGP && !smime) {
            // This compares the whole encoded value, which includes the error source, and not just
            // the code. One working engine is enough for a result without an error.
            QCOMPARE(result.error().encodedError(), 124u);
        } else {
            QCOMPARE(result.error().code(), 0);
        }
        std::size_t expected = 0;
        for (const GpgME::Key &key : allListedKeys()) {
            // Each key counts if the engine for its own protocol is on. In the row "OpenPGP only"
            // an OpenPGP key takes the value of openPGP and adds 1, while a certificate takes the
            // value of smime and adds 0.
            expected += (key.protocol() == GpgME::OpenPGP ? openPGP : smime) ? 1 : 0;
        }
        QCOMPARE(cache->keys().size(), expected);
    }

    // With no engine the cache's keys stay as they were.
    void noEngineKeepsTheKeys()
    {
        QSignalSpy done(cache.get(), &KeyCache::keyListingDone);
        cache->reload();
        QVERIFY(done.wait(listingTimeout));
        QGpgME::Tests::setBackendDisabled(GpgME::OpenPGP, true);
        QGpgME::Tests::setBackendDisabled(GpgME::CMS, true);
        cache->reload();
        QVERIFY(done.wait(listingTimeout));
        // The spy holds both refreshes by now, so the result of the second one is the last entry,
        // not the first.
        QCOMPARE(done.last().first().value<GpgME::KeyListResult>().error().encodedError(), 124u);
        QCOMPARE(cache->keys().size(), keyCount);
    }

    void remarksBeforeTheFirstListing()
    {
        JobRecorder jobs;
        QSignalSpy done(cache.get(), &KeyCache::keyListingDone);
        cache->enableRemarks(true);
        QVERIFY(cache->remarksEnabled());
        cache->reload();
        // Remarks do not slow down the first listing: it runs without signatures, and a second
        // refresh fetches them. The recorded jobs 0 and 1 belong to the first refresh, 2 and 3 to
        // the second.
        QVERIFY(waitForCount(done, 2));
        QVERIFY(!done.wait(quietPeriod));
        QCOMPARE(jobs.started.size(), std::size_t(4));
        QCOMPARE(jobs.started[0].keyListMode & modeSignaturesAndNotations, 0u);
        QCOMPARE(jobs.started[2].protocol, GpgME::OpenPGP);
        QCOMPARE(jobs.started[2].keyListMode & modeSignaturesAndNotations, modeSignaturesAndNotations);
        QCOMPARE(jobs.started[2].options, 0);
        // Signatures are requested for OpenPGP only; the CMS job of the second refresh still goes
        // without them.
        QCOMPARE(jobs.started[3].keyListMode & modeSignaturesAndNotations, 0u);
        // The second listing has the certifications.
        const std::vector<GpgME::Key> rita = cache->findByEMailAddress("rita@example.com");
        QCOMPARE(rita.size(), std::size_t(1));
        QVERIFY(rita.front().userID(0).numSignatures() > 0);
    }

    void remarksSwitchedOnLater()
    {
        QSignalSpy done(cache.get(), &KeyCache::keyListingDone);
        cache->reload();
        QVERIFY(done.wait(listingTimeout));
        // While a later refresh runs: nothing more.
        cache->reload();
        cache->enableRemarks(true);
        QVERIFY(done.wait(listingTimeout));
        QVERIFY(!done.wait(quietPeriod));
        // One signal from the first refresh and one from the refresh during which remarks were
        // switched on. Switching them off below adds none, and the two calls after that add one,
        // which makes 3.
        QCOMPARE(done.count(), 2);
        cache->enableRemarks(false);
        QVERIFY(!done.wait(quietPeriod));
        // Switched on while nothing runs: one reload, however often.
        cache->enableRemarks(true);
        cache->enableRemarks(true);
        QVERIFY(done.wait(listingTimeout));
        QVERIFY(!done.wait(quietPeriod));
        QCOMPARE(done.count(), 3);
    }

    void refreshInterval_data()
    {
        QTest::addColumn<int>("hours");
        QTest::addColumn<int>("stored");
        QTest::newRow("zero") << 0 << 0;
        QTest::newRow("one") << 1 << 1;
        QTest::newRow("a day") << 24 << 24;
        // The timer holds its interval in milliseconds as an int. 596 hours are 2145600000 ms and
        // fit below the limit of 2147483647, whereas 597 hours would be 2149200000 ms and
        // overflow. Larger values are therefore lowered to 596 and negative ones raised to 0.
        QTest::newRow("largest") << 596 << 596;
        QTest::newRow("too many") << 597 << 596;
        QTest::newRow("far too many") << INT_MAX << 596;
        QTest::newRow("negative") << -3 << 0;
        QTest::newRow("most negative") << INT_MIN << 0;
    }

    void refreshInterval()
    {
        QFETCH(int, hours);
        QFETCH(int, stored);
        QTimer *timer = refreshTimer(*cache);
        QVERIFY(timer);
        QCOMPARE(cache->refreshInterval(), 1);
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), 3600 * 1000);
        cache->setRefreshInterval(hours);
        QCOMPARE(cache->refreshInterval(), stored);
        QCOMPARE(timer->interval(), stored * 3600 * 1000);
        // An interval of 0 has to mean a stopped timer, because an active QTimer with interval 0
        // would fire on every pass of the event loop.
        QCOMPARE(timer->isActive(), stored > 0);
        // A reload sets the timer again from the interval; a stopped timer stays stopped.
        QSignalSpy done(cache.get(), &KeyCache::keyListingDone);
        cache->reload();
        QCOMPARE(timer->isActive(), stored > 0);
        QVERIFY(done.wait(listingTimeout));
    }

    void timerStartsARefresh()
    {
        QSignalSpy done(cache.get(), &KeyCache::keyListingDone);
        QVERIFY(QMetaObject::invokeMethod(refreshTimer(*cache), "timeout"));
        QVERIFY(done.wait(listingTimeout));
        QVERIFY(cache->initialized());
    }

    void suspension()
    {
        const auto watcher = homeWatcher();
        cache->addFileSystemWatcher(watcher);
        // Differs from the default of 1, so the check at the end can tell a restored interval from
        // one that was merely reset.
        cache->setRefreshInterval(5);
        QSignalSpy done(cache.get(), &KeyCache::keyListingDone);
        cache->reload();
        JobRecorder jobs;
        {
            // It cancels the running refresh.
            const auto first = KeyCache::suspendAutoRefresh();
            // Both calls return the same shared object, so the suspension lasts until the last of
            // its holders lets go.
            auto second = KeyCache::suspendAutoRefresh();
            QCOMPARE(first.get(), second.get());
            QCOMPARE(cache->refreshInterval(), 0);
            QVERIFY(!refreshTimer(*cache)->isActive());
            QVERIFY(!watcher->isEnabled());
            QVERIFY(!done.wait(quietPeriod));

            // Explicit reloads still work, and their end switches the watchers on.
            cache->reload();
            QVERIFY(done.wait(listingTimeout));
            QVERIFY(watcher->isEnabled());
            QCOMPARE(cache->refreshInterval(), 0);
            // The explicit reload has just switched the watcher on. It is turned off again so that
            // the last checks can show that the end of the suspension enables it.
            cache->enableFileSystemWatcher(false);

            // Releases one of two holders. Since first still refers to the suspension, neither the
            // interval nor the watcher may come back yet.
            second.reset();
            QCOMPARE(cache->refreshInterval(), 0);
            QVERIFY(!watcher->isEnabled());
            // Forgets the jobs of the explicit reload. What is recorded from here on could only
            // come from the end of the suspension, which must not start a refresh.
            jobs.started.clear();
        }
        QCOMPARE(cache->refreshInterval(), 5);
        QVERIFY(refreshTimer(*cache)->isActive());
        QVERIFY(watcher->isEnabled());
        QVERIFY(!done.wait(quietPeriod));
        QVERIFY(jobs.started.empty());
    }

    void suspensionOutlivesTheCache()
    {
        auto suspension = KeyCache::suspendAutoRefresh();
        const std::weak_ptr<KeyCache> old = cache;
        // The suspension does not keep the cache alive. It is then released while no cache exists,
        // and this must neither fail nor affect the cache created next, which starts with the
        // default interval.
        cache.reset();
        QVERIFY(old.expired());
        suspension.reset();
        cache = KeyCache::mutableInstance();
        QCOMPARE(cache->refreshInterval(), 1);
    }

    void watcherAddedWhileRefreshing()
    {
        QSignalSpy done(cache.get(), &KeyCache::keyListingDone);
        cache->reload();
        const auto watcher = homeWatcher();
        cache->addFileSystemWatcher(watcher);
        // A null watcher is accepted and ignored, also while a refresh runs.
        cache->addFileSystemWatcher(nullptr);
        // Adding a watcher during a refresh switches it off at once; the end of the refresh
        // switches it on like one that was added earlier.
        QVERIFY(!watcher->isEnabled());
        QVERIFY(done.wait(listingTimeout));
        QVERIFY(watcher->isEnabled());
        cache->enableFileSystemWatcher(false);
        QVERIFY(!watcher->isEnabled());
    }

    void watcherSeesAnImport()
    {
        const GpgME::Key rita = openPGPKey(allListedKeys(), Fixtures::OpenPGP::rita);
        const QByteArray exported = exportAndDelete(rita);
        QVERIFY(!exported.isEmpty());
        QSignalSpy done(cache.get(), &KeyCache::keyListingDone);
        cache->reload();
        QVERIFY(done.wait(listingTimeout));
        QVERIFY(cache->findByFingerprint(rita.primaryFingerprint()).isNull());

        // Added only after the refresh that noticed the deletion, so the import is the change to
        // react to. The test keeps no reference to the watcher, so it relies on the cache to keep
        // it alive.
        cache->addFileSystemWatcher(homeWatcher());
        QVERIFY(import(exported));
        // No reload is requested here. The check is repeated while the event loop runs, until a
        // refresh set off by the watcher has brought the key back.
        QTRY_VERIFY_WITH_TIMEOUT(!cache->findByFingerprint(rita.primaryFingerprint()).isNull(), listingTimeout);
    }

    // A handler of the first change signal looks keys up: the keys are there, and nothing waits
    // for the end of the refresh, which can only come after the handler.
    void lookupInsideTheFirstChangeSignal()
    {
        const std::string own = fingerprintOf(openPGPKey(allListedKeys(), Fixtures::OpenPGP::own));
        QString found;
        // Starts as true, so the test also fails if the handler is never called.
        bool initializedInHandler = true;
        connect(cache.get(), &KeyCache::keysMayHaveChanged, this, [&]() {
            initializedInHandler = cache->initialized();
            found = QString::fromLatin1(cache->findByFingerprint(own).primaryFingerprint());
            // Appends the number of keys to the fingerprint, so one comparison covers both
            // lookups. With 15 keys the string is the fingerprint followed by "15".
            found += QString::number(cache->keys().size());
        });
        // Should the lookup wait after all, a second refresh ends that wait, and the test fails.
        bool rescued = false;
        QTimer rescue;
        rescue.setSingleShot(true);
        connect(&rescue, &QTimer::timeout, this, [&]() {
            rescued = true;
            cache->reload(GpgME::OpenPGP, KeyCache::ReloadCancelRunning);
        });
        QSignalSpy done(cache.get(), &KeyCache::keyListingDone);
        cache->reload();
        rescue.start(listingTimeout);
        // Waits twice as long as the rescue timer, which leaves time for the refresh started by
        // the rescue. A blocked lookup then ends in a failed check and not in a hang.
        QVERIFY(done.wait(listingTimeout * 2));
        cache->disconnect(this);
        QVERIFY(!rescued);
        QVERIFY(!initializedInHandler);
        QCOMPARE(found, QString::fromStdString(own) + QString::number(keyCount));
        QVERIFY(cache->initialized());
    }

    // A finder that waits for the first listing returns when that refresh is canceled and no
    // other one runs.
    void waitEndsWhenTheRefreshIsCanceled_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("whileListing");
        QTest::newRow("cancelKeyListing before listing") << "cancel" << false;
        QTest::newRow("cancelKeyListing while listing") << "cancel" << true;
        QTest::newRow("suspension before listing") << "suspend" << false;
        QTest::newRow("suspension while listing") << "suspend" << true;
    }

    void waitEndsWhenTheRefreshIsCanceled()
    {
        QFETCH(QString, how);
        QFETCH(bool, whileListing);
        // Declared outside the handler because the suspension ends with its last holder. A
        // variable local to the handler would lift it as soon as the handler returned.
        std::shared_ptr<Tamber::KeyCacheAutoRefreshSuspension> suspension;
        const auto cancel = [&]() {
            if (how == QLatin1String("cancel")) {
                cache->cancelKeyListing();
            } else {
                suspension = KeyCache::suspendAutoRefresh();
            }
        };
        JobRecorder canceler;
        if (whileListing) {
            canceler.atFirstStart = cancel;
        } else {
            // No refresh has been requested yet. The zero timer fires in the nested loop of keys()
            // below, when that call has requested the refresh and is waiting for it.
            QTimer::singleShot(0, this, cancel);
        }
        bool rescued = false;
        QTimer rescue;
        rescue.setSingleShot(true);
        connect(&rescue, &QTimer::timeout, this, [&]() {
            rescued = true;
            cache->reload();
        });
        rescue.start(listingTimeout);
        // This call both starts the refresh and waits for it. It has to return with no keys after
        // the cancelation, and the rescue timer would release it if it did not.
        const std::size_t found = cache->keys().size();
        QVERIFY(!rescued);
        QCOMPARE(found, std::size_t(0));
        QVERIFY(!cache->initialized());

        // The next lookup waits again, and this time the listing completes.
        suspension.reset();
        // Makes sure that the listing started by the next lookup is not canceled as well. The
        // suspension has been released just before for the same purpose.
        canceler.atFirstStart = {};
        QCOMPARE(cache->keys().size(), keyCount);
        QVERIFY(!rescued);
    }

    // Replacing the awaited refresh keeps the finder waiting until the new one has completed.
    void waitOutlastsAReplacedRefresh()
    {
        JobRecorder replacer([&]() {
            cache->reload(GpgME::OpenPGP, KeyCache::ReloadCancelRunning);
        });
        // The finder's own refresh is canceled and replaced while it waits. Returning at the
        // cancelation would give 0 keys, so the full count shows that the wait went on until the
        // replacement was done.
        QCOMPARE(cache->keys().size(), keyCount);
        QVERIFY(cache->initialized());
        // Two jobs from the refresh that the finder started and two from its replacement; more
        // would mean that a follow-up was queued too.
        QCOMPARE(replacer.started.size(), std::size_t(4));
    }
};

TAMBER_TEST_MAIN_WITH_KEYS(KeyCacheRefreshTest)
#include "tst_keycacherefresh.moc"
