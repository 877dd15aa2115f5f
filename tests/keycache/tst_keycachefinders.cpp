// The key cache's finders on the keys and certificates of a real GnuPG home.
#include "keycachetesthelpers.h"
#include "testenvironment.h"

#include <keycache/keycache.h>

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

using Tamber::KeyCache;
using namespace KeyCacheTests;
namespace Fixtures = Tamber::Tests::Fixtures;


// Compares the cache's answers with a separate listing of the same GnuPG home. The order of the
// tests matters: the first finder call has to meet a cache that is not yet initialised, and the
// cyclic certificates come last because they add to the home and to the cache. The tests in
// between only read, so they share one filled cache and nothing is reset between them.
class KeyCacheFindersTest : public QObject
{
    Q_OBJECT

private:
    // Const, since nearly all tests just look things up. cyclicChain() casts this away for its one
    // insertion.
    std::shared_ptr<const KeyCache> cache;
    // Gathered without the cache, so it can serve as the measure for it. It is not updated when
    // cyclicChain() imports more certificates.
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
        // A floor on the size of the home. A listing that silently came back short would otherwise
        // lower both sides of later comparisons alike.
        QVERIFY(listed.size() >= 15);
        for (const Fixtures::OpenPGPKey *fixture : Fixtures::OpenPGP::all) {
            // A missing fixture must stop the run here. Its null key has no fingerprint, which
            // turns into an empty string, and that is just what the tables below use for "nothing
            // found", so some rows would pass without testing anything.
            QVERIFY2(!pgp(*fixture).isNull(), fixture->name);
        }
        for (const Fixtures::Certificate *fixture : Fixtures::CMS::all) {
            QVERIFY2(!cms(*fixture).isNull(), fixture->name);
        }
        cache = KeyCache::instance();
        // Getting the instance does not fill it. The next test depends on this state, so no finder
        // may be called before it.
        QVERIFY(!cache->initialized());
    }

    // The first finder waits for the first listing; it sees every key of both protocols.
    void keysWaitForTheFirstListing()
    {
        // The call returns after the first listing has finished, and the flag checked next must
        // already be set. No event loop is run by the test itself.
        const std::vector<GpgME::Key> &keys = cache->keys();
        QVERIFY(cache->initialized());
        QCOMPARE(keys.size(), listed.size());
        // The order by fingerprint is checked on its own because it shows in other results too:
        // secretKeys() and findSubjects() are compared with sorted lists without sorting what the
        // cache returned.
        QVERIFY(std::is_sorted(keys.begin(), keys.end(), [](const GpgME::Key &lhs, const GpgME::Key &rhs) {
            return std::strcmp(lhs.primaryFingerprint(), rhs.primaryFingerprint()) < 0;
        }));
        QVERIFY(!cache->pgpOnly());
    }

    void secretKeys()
    {
        QStringList expected;
        for (const GpgME::Key &key : listed) {
            if (key.hasSecret()) {
                expected << QString::fromLatin1(key.primaryFingerprint());
            }
        }
        expected.sort();
        QCOMPARE(fingerprints(cache->secretKeys()), expected);
        // Makes sure that the expected list has a secret key of each protocol. If the listing had
        // failed to mark secret keys, two empty lists would compare as equal.
        QVERIFY(expected.contains(QString::fromLatin1(pgp(Fixtures::OpenPGP::own).primaryFingerprint())));
        QVERIFY(expected.contains(QString::fromLatin1(cms(Fixtures::CMS::both).primaryFingerprint())));
    }

    void findByFingerprint_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("expected");
        const QString own = QString::fromLatin1(pgp(Fixtures::OpenPGP::own).primaryFingerprint());
        const QString root = QString::fromLatin1(cms(Fixtures::CMS::root).primaryFingerprint());
        QTest::newRow("OpenPGP key") << own << own;
        QTest::newRow("certificate") << root << root;
        // The comparison is exact. Fingerprints are listed in capitals, and the cache does not
        // convert the query, so callers have to pass them in that form.
        QTest::newRow("lower case misses") << own.toLower() << QString();
        QTest::newRow("key ID misses") << QString::fromLatin1(pgp(Fixtures::OpenPGP::own).keyID()) << QString();
        QTest::newRow("fingerprint of a subkey misses")
            << QString::fromLatin1(encryptionSubkey(pgp(Fixtures::OpenPGP::own)).fingerprint()) << QString();
        // 39 of 40 digits, to show that a search in a sorted list does not accept the neighbour it
        // lands on without comparing the whole string.
        QTest::newRow("prefix misses") << own.left(39) << QString();
        QTest::newRow("empty") << QString() << QString();
    }

    void findByFingerprint()
    {
        QFETCH(QString, query);
        QFETCH(QString, expected);
        const std::string fingerprint = query.toStdString();
        const GpgME::Key &key = cache->findByFingerprint(fingerprint);
        // A miss returns a null key, whose fingerprint is a null pointer. That converts to an
        // empty QString and so matches the empty expectation in the table.
        QCOMPARE(QString::fromLatin1(key.primaryFingerprint()), expected);
        // Compares addresses and not values: both overloads must return a reference to the same
        // object. This includes a miss, where the null key referred to has to outlive the call as
        // well.
        QCOMPARE(&cache->findByFingerprint(fingerprint.c_str()), &key);
    }

    void findByFingerprintNullPointer()
    {
        // The cast selects the overload for C strings. It has to check for null itself, as a
        // std::string may not be built from a null pointer.
        QVERIFY(cache->findByFingerprint(static_cast<const char *>(nullptr)).isNull());
    }

    void findByFingerprintVectorKeepsOrderAndRepeats()
    {
        const std::string rita = fingerprintOf(pgp(Fixtures::OpenPGP::rita));
        const std::string own = fingerprintOf(pgp(Fixtures::OpenPGP::own));
        const std::string unknown = "0000000000000000000000000000000000000000";
        // Besides hiding the message, this makes the test fail if the message does not appear, so
        // it checks that the unknown fingerprint is reported.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("Ignoring unknown key")));
        // The debug output of this category has to be on for the expected message to be issued at
        // all. The rules are reset right after the call so that later tests stay quiet.
        QLoggingCategory::setFilterRules(QStringLiteral("org.orvo.mox.dezivuzod.debug=true"));
        // Four names give three keys: the unknown one is left out without a gap, and rita appears
        // twice because she is named twice. Callers therefore cannot match results to names by
        // position.
        const std::vector<GpgME::Key> found = cache->findByFingerprint(std::vector<std::string>{rita, unknown, own, rita});
        QLoggingCategory::setFilterRules(QString());
        QCOMPARE(fingerprints(found),
                 QStringList({QString::fromStdString(rita), QString::fromStdString(own), QString::fromStdString(rita)}));
    }

    void findByKeyIDOrFingerprint_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("expected");
        const GpgME::Key rita = pgp(Fixtures::OpenPGP::rita);
        const QString fingerprint = QString::fromLatin1(rita.primaryFingerprint());
        const QString keyId = QString::fromLatin1(rita.keyID());
        QTest::newRow("fingerprint") << fingerprint << fingerprint;
        QTest::newRow("16-digit key ID") << keyId << fingerprint;
        // The last 8 of the 16 digits are not enough. Short key IDs are not unique, and the finder
        // treats them like any other unknown name.
        QTest::newRow("8-digit key ID misses") << keyId.right(8) << QString();
        QTest::newRow("lower-case key ID misses") << keyId.toLower() << QString();
        // Only the primary key's ID is looked up here. For the ID of another subkey there is
        // findSubkeyByKeyID().
        QTest::newRow("subkey's key ID misses") << QString::fromLatin1(encryptionSubkey(rita).keyID()) << QString();
        QTest::newRow("empty") << QString() << QString();
    }

    void findByKeyIDOrFingerprint()
    {
        QFETCH(QString, query);
        QFETCH(QString, expected);
        const std::string id = query.toStdString();
        QCOMPARE(QString::fromLatin1(cache->findByKeyIDOrFingerprint(id).primaryFingerprint()), expected);
        QCOMPARE(QString::fromLatin1(cache->findByKeyIDOrFingerprint(id.c_str()).primaryFingerprint()), expected);
    }

    void findByKeyIDOrFingerprintVector()
    {
        const GpgME::Key rita = pgp(Fixtures::OpenPGP::rita);
        const GpgME::Key own = pgp(Fixtures::OpenPGP::own);
        const GpgME::Key root = cms(Fixtures::CMS::root);
        // The same key named by fingerprint and by key ID, unknown and empty names, and an
        // S/MIME certificate by its key ID.
        const std::vector<GpgME::Key> found = cache->findByKeyIDOrFingerprint(std::vector<std::string>{
            fingerprintOf(rita), std::string(), "DEADBEEFDEADBEEF", rita.keyID(), own.keyID(), root.keyID(), fingerprintOf(own)});
        QStringList expected{QString::fromLatin1(rita.primaryFingerprint()), QString::fromLatin1(own.primaryFingerprint()),
                             QString::fromLatin1(root.primaryFingerprint())};
        expected.sort();
        QCOMPARE(fingerprints(found), expected);
        // An empty name must not match a key, for instance by being taken as a prefix of every ID.
        QVERIFY(cache->findByKeyIDOrFingerprint(std::vector<std::string>{std::string(), std::string()}).empty());
        QVERIFY(cache->findByKeyIDOrFingerprint(std::vector<std::string>{}).empty());
    }

    void findByEMailAddress_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QStringList>("expected");
        const QString mia = QString::fromLatin1(pgp(Fixtures::OpenPGP::mia).primaryFingerprint());
        const QString carla = QString::fromLatin1(cms(Fixtures::CMS::carla).primaryFingerprint());
        // Two keys share this address, one of each protocol. Which fingerprint is smaller depends
        // on the generated keys, so the expected list is sorted here and the result in the test.
        QStringList both{QString::fromLatin1(pgp(Fixtures::OpenPGP::both).primaryFingerprint()),
                         QString::fromLatin1(cms(Fixtures::CMS::both).primaryFingerprint())};
        both.sort();
        QTest::newRow("exact") << QStringLiteral("mia@example.com") << QStringList{mia};
        QTest::newRow("capitals find lower case") << QStringLiteral("MIA@Example.COM") << QStringList{mia};
        QTest::newRow("second user ID") << QStringLiteral("mia@work.example.com") << QStringList{mia};
        // The index also covers user IDs that are revoked, so a hit does not mean that the address
        // is still valid for the key. Callers have to look at the user ID themselves.
        QTest::newRow("revoked user ID") << QStringLiteral("mia.old@example.com") << QStringList{mia};
        QTest::newRow("certificate") << QStringLiteral("carla@example.com") << QStringList{carla};
        QTest::newRow("both protocols") << QStringLiteral("Both@Example.com") << both;
        // The query is compared as it is, apart from the case of letters. Whoever has an address
        // in brackets must strip them first.
        QTest::newRow("angle brackets are not part of the address") << QStringLiteral("<carla@example.com>") << QStringList();
        QTest::newRow("prefix misses") << QStringLiteral("mia@example.co") << QStringList();
        QTest::newRow("unknown") << QStringLiteral("nobody@example.com") << QStringList();
        QTest::newRow("empty") << QString() << QStringList();
    }

    void findByEMailAddress()
    {
        QFETCH(QString, address);
        QFETCH(QStringList, expected);
        const std::string email = address.toStdString();
        QStringList found = fingerprints(cache->findByEMailAddress(email));
        // With several hits the order follows the order of insertion, which the listing decides
        // here. Sorting makes the row for both protocols independent of it.
        found.sort();
        QCOMPARE(found, expected);
        QCOMPARE(cache->findByEMailAddress(email.c_str()).size(), std::size_t(expected.size()));
    }

    void findByEMailAddressNullPointer()
    {
        // A null pointer is treated as an address that nobody has, and gives an empty result.
        QVERIFY(cache->findByEMailAddress(static_cast<const char *>(nullptr)).empty());
    }

    void findSubkeyByKeyGrip_data()
    {
        QTest::addColumn<QString>("grip");
        QTest::addColumn<GpgME::Protocol>("protocol");
        QTest::addColumn<QString>("expected");
        const GpgME::Subkey openPGP = encryptionSubkey(pgp(Fixtures::OpenPGP::own));
        // The certificate's key is its first subkey, so index 0 is the one to take. For the
        // OpenPGP key the encryption subkey is used, which shows that grips of other subkeys than
        // the primary are indexed.
        const GpgME::Subkey smime = cms(Fixtures::CMS::carla).subkey(0);
        const QString openPGPGrip = QString::fromLatin1(openPGP.keyGrip());
        const QString smimeGrip = QString::fromLatin1(smime.keyGrip());
        // UnknownProtocol means no restriction. With a definite protocol a known grip still misses
        // if its key belongs to the other one.
        QTest::newRow("OpenPGP grip, any protocol") << openPGPGrip << GpgME::UnknownProtocol << QString::fromLatin1(openPGP.fingerprint());
        QTest::newRow("OpenPGP grip, OpenPGP") << openPGPGrip << GpgME::OpenPGP << QString::fromLatin1(openPGP.fingerprint());
        QTest::newRow("OpenPGP grip, S/MIME misses") << openPGPGrip << GpgME::CMS << QString();
        QTest::newRow("S/MIME grip, S/MIME") << smimeGrip << GpgME::CMS << QString::fromLatin1(smime.fingerprint());
        QTest::newRow("S/MIME grip, OpenPGP misses") << smimeGrip << GpgME::OpenPGP << QString();
        QTest::newRow("lower case misses") << openPGPGrip.toLower() << GpgME::UnknownProtocol << QString();
        QTest::newRow("unknown") << QStringLiteral("0123456789ABCDEF0123456789ABCDEF01234567") << GpgME::UnknownProtocol << QString();
    }

    void findSubkeyByKeyGrip()
    {
        QFETCH(QString, grip);
        QFETCH(GpgME::Protocol, protocol);
        QFETCH(QString, expected);
        const std::string keyGrip = grip.toStdString();
        QCOMPARE(QString::fromLatin1(cache->findSubkeyByKeyGrip(keyGrip, protocol).fingerprint()), expected);
        QCOMPARE(QString::fromLatin1(cache->findSubkeyByKeyGrip(keyGrip.c_str(), protocol).fingerprint()), expected);
        // The finder for several subkeys has to apply the same protocol filter as the one for a
        // single subkey: one hit where the other found something, none where it found nothing.
        const std::vector<GpgME::Subkey> all = cache->findSubkeysByKeyGrip(keyGrip, protocol);
        QCOMPARE(all.size(), std::size_t(expected.isEmpty() ? 0 : 1));
        if (!all.empty()) {
            QCOMPARE(QString::fromLatin1(all.front().fingerprint()), expected);
        }
    }

    void findSubkeyByFingerprintAndKeyID()
    {
        const GpgME::Subkey subkey = encryptionSubkey(pgp(Fixtures::OpenPGP::nina));
        const GpgME::Subkey &byFingerprint = cache->findSubkeyByFingerprint(subkey.fingerprint());
        QCOMPARE(QString::fromLatin1(byFingerprint.fingerprint()), QString::fromLatin1(subkey.fingerprint()));
        // The subkey found must lead back to its whole key, since callers often need the key after
        // a search by subkey.
        QCOMPARE(QString::fromLatin1(byFingerprint.parent().primaryFingerprint()),
                 QString::fromLatin1(pgp(Fixtures::OpenPGP::nina).primaryFingerprint()));
        QCOMPARE(QString::fromLatin1(cache->findSubkeyByKeyID(subkey.keyID()).fingerprint()),
                 QString::fromLatin1(subkey.fingerprint()));
        QVERIFY(cache->findSubkeyByFingerprint(QString::fromLatin1(subkey.fingerprint()).toLower().toStdString()).isNull());
        // Skipping 8 of the 16 digits leaves the short form of the key ID, which is not accepted
        // here either.
        QVERIFY(cache->findSubkeyByKeyID(std::string(subkey.keyID() + 8)).isNull());
        QVERIFY(cache->findSubkeyByKeyID(std::string()).isNull());
    }

    void findSubkeysByKeyID()
    {
        const GpgME::Key mia = pgp(Fixtures::OpenPGP::mia);
        const GpgME::Key carla = cms(Fixtures::CMS::carla);
        const std::string miaPrimary = mia.subkey(0).keyID();
        const std::string miaEncryption = encryptionSubkey(mia).keyID();
        const std::string carlaId = carla.subkey(0).keyID();
        const std::vector<GpgME::Subkey> found =
            cache->findSubkeysByKeyID({carlaId, miaEncryption, std::string(), "0000000000000000", miaPrimary, carlaId});
        QStringList ids;
        for (const GpgME::Subkey &subkey : found) {
            ids << QString::fromLatin1(subkey.keyID());
        }
        // In key-ID order; each subkey at most once, however often its ID is named.
        QStringList expected{QString::fromStdString(carlaId), QString::fromStdString(miaEncryption),
                             QString::fromStdString(miaPrimary)};
        std::sort(expected.begin(), expected.end());
        QCOMPARE(ids, expected);
    }

    void findIssuers_data()
    {
        QTest::addColumn<QString>("start");
        // The flags travel through the table as a plain int, and the test turns them back with
        // fromInt().
        QTest::addColumn<int>("options");
        QTest::addColumn<QStringList>("expected");
        const QString root = QString::fromLatin1(cms(Fixtures::CMS::root).primaryFingerprint());
        const QString intermediate = QString::fromLatin1(cms(Fixtures::CMS::intermediate).primaryFingerprint());
        const QString both = QString::fromLatin1(cms(Fixtures::CMS::both).primaryFingerprint());
        const QString rita = QString::fromLatin1(pgp(Fixtures::OpenPGP::rita).primaryFingerprint());
        // The chain runs from both to intermediate to root. DirectOnly stops after the first step,
        // while FollowChain goes on and lists the nearest issuer first.
        QTest::newRow("direct") << both << int(KeyCache::DirectOnly) << QStringList{intermediate};
        QTest::newRow("chain") << both << int(KeyCache::FollowChain) << QStringList{intermediate, root};
        QTest::newRow("chain with start") << both << int(KeyCache::FollowChain | KeyCache::IncludeStartKey)
                                          << QStringList{both, intermediate, root};
        QTest::newRow("root with start") << root << int(KeyCache::FollowChain | KeyCache::IncludeStartKey) << QStringList{root};
        // The root has issued itself, but it does not count as its own issuer. The walk ends
        // there, and the result is empty unless the start key was asked for.
        QTest::newRow("root") << root << int(KeyCache::FollowChain) << QStringList();
        // An OpenPGP key has no issuer certificate to go to. IncludeStartKey still puts the key
        // itself into the result, so an element in the list does not prove that an issuer was
        // found.
        QTest::newRow("no chain ID, with start") << rita << int(KeyCache::IncludeStartKey) << QStringList{rita};
        QTest::newRow("no chain ID") << rita << int(KeyCache::FollowChain) << QStringList();
    }

    void findIssuers()
    {
        QFETCH(QString, start);
        QFETCH(int, options);
        QFETCH(QStringList, expected);
        const GpgME::Key key = cache->findByFingerprint(start.toStdString());
        QVERIFY(!key.isNull());
        // Compared without sorting, because the order from the start key up to the root is part of
        // the result.
        QCOMPARE(fingerprints(cache->findIssuers(key, KeyCache::Options::fromInt(options))), expected);
    }

    void findSubjects_data()
    {
        QTest::addColumn<QStringList>("starts");
        QTest::addColumn<int>("options");
        QTest::addColumn<QStringList>("expected");
        const QString root = QString::fromLatin1(cms(Fixtures::CMS::root).primaryFingerprint());
        const QString intermediate = QString::fromLatin1(cms(Fixtures::CMS::intermediate).primaryFingerprint());
        QStringList people{QString::fromLatin1(cms(Fixtures::CMS::both).primaryFingerprint()),
                           QString::fromLatin1(cms(Fixtures::CMS::carla).primaryFingerprint()),
                           QString::fromLatin1(cms(Fixtures::CMS::ed).primaryFingerprint())};
        people.sort();
        // Everybody below the root: the three end certificates and the intermediate one. Sorted
        // again after joining, as findSubjects() returns fingerprint order and not levels of the
        // tree.
        QStringList everyone = people + QStringList{intermediate};
        everyone.sort();
        // The root's own certificate names the root as issuer too, but it must not show up among
        // its subjects.
        QTest::newRow("root, direct") << QStringList{root} << int(KeyCache::DirectOnly) << QStringList{intermediate};
        QTest::newRow("root, chain") << QStringList{root} << int(KeyCache::FollowChain) << everyone;
        QTest::newRow("intermediate") << QStringList{intermediate} << int(KeyCache::DirectOnly) << people;
        // The intermediate certificate is a start key and also a subject of the root, so it
        // belongs in the result. Start keys are not left out merely for being start keys.
        QTest::newRow("both issuers, direct") << QStringList{intermediate, root} << int(KeyCache::DirectOnly) << everyone;
        QTest::newRow("leaf") << QStringList{people.first()} << int(KeyCache::FollowChain) << QStringList();
        QTest::newRow("OpenPGP key")
            << QStringList{QString::fromLatin1(pgp(Fixtures::OpenPGP::own).primaryFingerprint())} << int(KeyCache::FollowChain)
            << QStringList();
    }

    void findSubjects()
    {
        QFETCH(QStringList, starts);
        QFETCH(int, options);
        QFETCH(QStringList, expected);
        std::vector<GpgME::Key> keys;
        for (const QString &start : starts) {
            keys.push_back(cache->findByFingerprint(start.toStdString()));
            QVERIFY(!keys.back().isNull());
        }
        const KeyCache::Options flags = KeyCache::Options::fromInt(options);
        QCOMPARE(fingerprints(cache->findSubjects(keys, flags)), expected);
        // With one start key the overload for a single key must agree with the vector form.
        if (keys.size() == 1) {
            QCOMPARE(fingerprints(cache->findSubjects(keys.front(), flags)), expected);
        }
    }

    void findSubjectsOfNothing()
    {
        QVERIFY(cache->findSubjects(GpgME::Key(), KeyCache::FollowChain).empty());
        QVERIFY(cache->findSubjects(std::vector<GpgME::Key>(), KeyCache::FollowChain).empty());
        // A null start key is not put into the result even with IncludeStartKey, so callers never
        // get a list that holds just a null key.
        QVERIFY(cache->findIssuers(GpgME::Key(), KeyCache::IncludeStartKey).empty());
    }

    // Two certificates that issued each other: A by B, B by A.
    void cyclicChain()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const auto run = [&folder](const QStringList &arguments) {
            QProcess openssl;
            openssl.setWorkingDirectory(folder.path());
            openssl.start(QStringLiteral("openssl"), arguments);
            // False also covers a program that could not be started, one that crashed and one that
            // took longer than a minute, so each QVERIFY around a call catches all of these.
            return openssl.waitForFinished(60000) && openssl.exitStatus() == QProcess::NormalExit && openssl.exitCode() == 0;
        };
        // The cycle is built in steps. B first signs itself, which gives A something to be issued
        // by. Then a new certificate for B is made from the same key and name and signed by A. As
        // key and name are unchanged, A's signature fits the new B as well, and the self-signed
        // b0.pem is not imported.
        QVERIFY(run({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "b.key", "-subj", "/CN=Cycle B", "-days", "3650", "-out", "b0.pem"}));
        QVERIFY(run({"req", "-new", "-newkey", "rsa:2048", "-nodes", "-keyout", "a.key", "-subj", "/CN=Cycle A", "-out", "a.csr"}));
        QVERIFY(run({"x509", "-req", "-in", "a.csr", "-CA", "b0.pem", "-CAkey", "b.key", "-set_serial", "11", "-days", "3650", "-out", "a.pem"}));
        QVERIFY(run({"req", "-new", "-key", "b.key", "-subj", "/CN=Cycle B", "-out", "b.csr"}));
        QVERIFY(run({"x509", "-req", "-in", "b.csr", "-CA", "a.pem", "-CAkey", "a.key", "-set_serial", "12", "-days", "3650", "-out", "b.pem"}));
        // gpgsm imports both, but fails the run because neither chain ends in a root.
        QVERIFY(Tamber::Tests::runGnuPG(QStringLiteral("gpgsm"), {"--batch", "--import", folder.filePath("a.pem"), folder.filePath("b.pem")}) >= 0);

        const std::vector<GpgME::Key> certificates = Tamber::Tests::listKeys(GpgME::CMS);
        const GpgME::Key a = listedKey(certificates, GpgME::CMS, "CN=Cycle A");
        const GpgME::Key b = listedKey(certificates, GpgME::CMS, "CN=Cycle B");
        QVERIFY(!a.isNull() && !b.isNull());
        // Checks that gpgsm really linked the two to each other. Without this, a failed import or
        // a different chain would make the tests below fail for a reason hard to see.
        QCOMPARE(QString::fromLatin1(a.chainID()), QString::fromLatin1(b.primaryFingerprint()));
        QCOMPARE(QString::fromLatin1(b.chainID()), QString::fromLatin1(a.primaryFingerprint()));
        // The cache was filled before the import and does not know these two yet. Inserting them
        // directly avoids waiting for another listing.
        std::const_pointer_cast<KeyCache>(cache)->insert(std::vector<GpgME::Key>{a, b});

        const QString fa = QString::fromLatin1(a.primaryFingerprint());
        const QString fb = QString::fromLatin1(b.primaryFingerprint());
        // From A the walk goes to B, to A and to B again. It ends when it meets a certificate
        // already in the result, and that repeated one is still appended. A itself was not in the
        // result at the start, so it appears once as an issuer.
        QCOMPARE(fingerprints(cache->findIssuers(a, KeyCache::FollowChain)), QStringList({fb, fa, fb}));
        // With the start key in the result from the beginning, the repetition is noticed one step
        // earlier, at A, and the list ends with A.
        QCOMPARE(fingerprints(cache->findIssuers(a, KeyCache::FollowChain | KeyCache::IncludeStartKey)),
                 QStringList({fa, fb, fa}));
        QStringList pair{fa, fb};
        pair.sort();
        // Going down, the result has each certificate once. A is in it although it is the start
        // key, because B issued it. Without a check for those already seen, this search would not
        // end.
        QCOMPARE(fingerprints(cache->findSubjects(a, KeyCache::FollowChain)), pair);
        QCOMPARE(fingerprints(cache->findSubjects(a, KeyCache::DirectOnly)), QStringList{fb});
    }
};

TAMBER_TEST_MAIN_WITH_KEYS(KeyCacheFindersTest)
#include "tst_keycachefinders.moc"
