// The life of the key cache: the weak singleton, finders called on a cache that nobody else holds,
// holders that let go while a refresh runs or while the cache emits, and the end of the process
// while a refresh runs (in child processes of this program).
#include "keycachetesthelpers.h"
#include "testenvironment.h"

#include <keycache/keycache.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <cstring>
#include <memory>

using Tamber::KeyCache;
using namespace KeyCacheTests;
namespace Fixtures = Tamber::Tests::Fixtures;

namespace
{
constexpr char childOption[] = "--exit-during-refresh";

// How the child holds the cache when it ends.
enum class ChildHolder {
    Local, // a holder in main(), gone before the application object
    Static, // a holder that outlives the application object, as a process-wide reference does
};

std::shared_ptr<KeyCache> &staticHolder()
{
    static std::shared_ptr<KeyCache> holder;
    return holder;
}

// Starts a refresh and returns as soon as its listings run.
int runChild(int argc, char *argv[], ChildHolder holderKind)
{
    QApplication app(argc, argv);
    std::shared_ptr<KeyCache> localHolder = KeyCache::mutableInstance();
    if (holderKind == ChildHolder::Static) {
        staticHolder() = localHolder;
    }
    bool started = false;
    QGpgME::Tests::setJobStartedHook([&started](QGpgME::Job *) {
        started = true;
    });
    localHolder->reload();
    QDeadlineTimer deadline(listingTimeout);
    while (!started && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    }
    QGpgME::Tests::setJobStartedHook({});
    if (!started) {
        return 3;
    }
    if (localHolder->initialized()) {
        qInfo("the listings ended before the program did");
    }
    return 0;
}
}

class KeyCacheLifetimeTest : public QObject
{
    Q_OBJECT

private:
    std::vector<GpgME::Key> listed;

    GpgME::Key pgp(const Fixtures::OpenPGPKey &fixture) const
    {
        return openPGPKey(listed, fixture);
    }
    GpgME::Key cms(const Fixtures::Certificate &fixture) const
    {
        return certificate(listed, fixture);
    }

private Q_SLOTS:
    void initTestCase()
    {
        listed = allListedKeys();
        QVERIFY(!pgp(Fixtures::OpenPGP::own).isNull());
    }

    void newEmptyCacheAfterTheLastHolder()
    {
        std::weak_ptr<const KeyCache> old;
        {
            const std::shared_ptr<KeyCache> cache = KeyCache::mutableInstance();
            old = cache;
            QCOMPARE(KeyCache::instance().get(), cache.get());
            cache->insert(listed);
            QVERIFY(!cache->pgpOnly());
        }
        QVERIFY(old.expired());
        const std::shared_ptr<const KeyCache> fresh = KeyCache::instance();
        QVERIFY(!fresh->initialized());
        QVERIFY(fresh->pgpOnly());
        QCOMPARE(fresh->refreshInterval(), 1);
    }

    // Each call makes a new cache whose only holder is the temporary pointer; the first lookup of
    // each waits for the listing. The answers are copied before the cache goes.
    void findersWithNoOtherHolder()
    {
        const GpgME::Key own = pgp(Fixtures::OpenPGP::own);
        const GpgME::Key both = cms(Fixtures::CMS::both);
        const GpgME::Key root = cms(Fixtures::CMS::root);

        const GpgME::Key found = KeyCache::instance()->findByFingerprint(own.primaryFingerprint());
        QCOMPARE(fingerprintOf(found), fingerprintOf(own));
        QVERIFY(!KeyCache::instance()->initialized());

        QCOMPARE(fingerprints(KeyCache::instance()->findIssuers(both, KeyCache::FollowChain | KeyCache::IncludeStartKey)),
                 fingerprints({both, cms(Fixtures::CMS::intermediate), root}));
        QCOMPARE(KeyCache::instance()->findSubjects(root, KeyCache::FollowChain).size(), std::size_t(4));
        QCOMPARE(fingerprints(KeyCache::instance()->findByKeyIDOrFingerprint(std::vector<std::string>{own.keyID()})),
                 fingerprints({own}));
        QCOMPARE(KeyCache::instance()->findByEMailAddress("both@example.com").size(), std::size_t(2));
        QCOMPARE(KeyCache::instance()->findSubkeysByKeyGrip(encryptionSubkey(own).keyGrip()).size(), std::size_t(1));
        const GpgME::Subkey subkey = KeyCache::instance()->findSubkeyByKeyGrip(encryptionSubkey(own).keyGrip());
        QCOMPARE(QString::fromLatin1(subkey.fingerprint()), QString::fromLatin1(encryptionSubkey(own).fingerprint()));
        QCOMPARE(KeyCache::instance()->secretKeys().empty(), false);
        QCOMPARE(KeyCache::instance()->keys().size(), listed.size());
        QVERIFY(!KeyCache::instance()->initialized());
    }

    // The holder lets go while a finder waits in its nested loop: the finder still gets its answer.
    void lastHolderLetsGoDuringTheWait()
    {
        std::shared_ptr<const KeyCache> holder = KeyCache::instance();
        const std::weak_ptr<const KeyCache> watched = holder;
        const KeyCache *cache = holder.get();
        QTimer::singleShot(0, [&holder]() {
            holder.reset();
        });
        const std::vector<GpgME::Key> found = cache->findByEMailAddress(std::string("rita@example.com"));
        QVERIFY(!holder);
        QVERIFY(watched.expired());
        QCOMPARE(fingerprints(found), fingerprints({pgp(Fixtures::OpenPGP::rita)}));
    }

    void releaseDuringARefresh_data()
    {
        QTest::addColumn<bool>("whileListing");
        QTest::newRow("before the listings start") << false;
        QTest::newRow("while listing") << true;
    }

    void releaseDuringARefresh()
    {
        QFETCH(bool, whileListing);
        std::shared_ptr<KeyCache> cache = KeyCache::mutableInstance();
        const std::weak_ptr<KeyCache> watched = cache;
        bool released = false;
        JobRecorder jobs;
        QSignalSpy done(cache.get(), &KeyCache::keyListingDone);
        if (whileListing) {
            jobs.atFirstStart = [&]() {
                cache.reset();
                released = true;
            };
            cache->reload();
            QTRY_VERIFY_WITH_TIMEOUT(released, listingTimeout);
        } else {
            cache->reload();
            cache.reset();
        }
        QVERIFY(watched.expired());
        // Whatever the canceled listings still report goes nowhere.
        QTest::qWait(quietPeriod);
        QCOMPARE(done.count(), 0);

        const std::shared_ptr<KeyCache> next = KeyCache::mutableInstance();
        QVERIFY(!next->initialized());
        QCOMPARE(next->keys().size(), listed.size());
    }

    // A handler lets go of the last holder while the cache emits.
    void releaseInsideTheSignals_data()
    {
        QTest::addColumn<bool>("inChangeSignal");
        QTest::newRow("keysMayHaveChanged of a refresh") << true;
        QTest::newRow("keyListingDone") << false;
    }

    void releaseInsideTheSignals()
    {
        QFETCH(bool, inChangeSignal);
        std::shared_ptr<KeyCache> cache = KeyCache::mutableInstance();
        const std::weak_ptr<KeyCache> watched = cache;
        bool released = false;
        const auto release = [&]() {
            cache.reset();
            released = true;
        };
        if (inChangeSignal) {
            connect(cache.get(), &KeyCache::keysMayHaveChanged, this, release);
        } else {
            connect(cache.get(), &KeyCache::keyListingDone, this, release);
        }
        cache->reload();
        QTRY_VERIFY_WITH_TIMEOUT(released, listingTimeout);
        QVERIFY(watched.expired());
        QTest::qWait(quietPeriod);
    }

    void releaseInsideInsert()
    {
        std::shared_ptr<KeyCache> cache = KeyCache::mutableInstance();
        const std::weak_ptr<KeyCache> watched = cache;
        connect(cache.get(), &KeyCache::keysMayHaveChanged, this, [&cache]() {
            cache.reset();
        });
        KeyCache *raw = cache.get();
        raw->insert(listed);
        QVERIFY(watched.expired());
    }

    // The process ends while a refresh runs: the refresh is canceled and its listing threads end
    // before the cache and the libraries go.
    void exitDuringARefresh_data()
    {
        QTest::addColumn<QString>("holder");
        QTest::newRow("holder in main") << "local";
        QTest::newRow("holder beyond the application") << "static";
    }

    void exitDuringARefresh()
    {
        QFETCH(QString, holder);
        QProcess child;
        child.setProcessChannelMode(QProcess::SeparateChannels);
        // Under the sanitizer build, what the ending refresh leaves behind counts as well: the
        // child's exit is otherwise free of leaks.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        const QString sanitizerOptions = environment.value(QStringLiteral("ASAN_OPTIONS"));
        environment.insert(QStringLiteral("ASAN_OPTIONS"),
                           sanitizerOptions.isEmpty() ? QStringLiteral("detect_leaks=1") : sanitizerOptions + QStringLiteral(":detect_leaks=1"));
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(childOption), holder});
        QVERIFY(child.waitForFinished(listingTimeout * 2));
        const QByteArray errors = child.readAllStandardError();
        QVERIFY2(child.exitStatus() == QProcess::NormalExit, errors.constData());
        QVERIFY2(child.exitCode() == 0, errors.constData());
        QVERIFY2(!errors.contains("QThread"), errors.constData());
        QVERIFY2(!errors.contains("ERROR"), errors.constData());
    }
};

int main(int argc, char *argv[])
{
    if (argc == 3 && std::strcmp(argv[1], childOption) == 0) {
        // The parent's environment (its GnuPG home) is inherited.
        const ChildHolder holder = std::strcmp(argv[2], "static") == 0 ? ChildHolder::Static : ChildHolder::Local;
        int childArgc = 1;
        return runChild(childArgc, argv, holder);
    }
    Tamber::Tests::setUpEnvironment(Tamber::Tests::GnuPGHome::WithFixtures);
    int result = 0;
    {
        QApplication app(argc, argv);
        KeyCacheLifetimeTest test;
        QTEST_SET_MAIN_SOURCE_PATH
        result = QTest::qExec(&test, argc, argv);
    }
    Tamber::Tests::tearDownEnvironment();
    return result;
}

#include "tst_keycachelifetime.moc"
