// Insertion, removal and the change signal of the key cache, and the smart-card notes it reads
// from gpg-agent's secret key files. The cache is made initialised by a refresh that cannot list
// anything, so that only the test's own insertions fill it.
#include "keycachetesthelpers.h"
#include "testenvironment.h"

#include <keycache/cardkeylocation_p.h>
#include <keycache/keycache.h>

#include <qgpgme/backendtesting.h>

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <iterator>
#include <memory>

using Tamber::CardKeyLocation;
using Tamber::KeyCache;
using namespace KeyCacheTests;
namespace Fixtures = Tamber::Tests::Fixtures;

namespace
{
// Only names the path and does not check that the file exists. The name is the key grip followed
// by ".key", so each subkey has a file of its own, and a test can note a card on one subkey
// without touching the primary one.
QString secretKeyFile(const GpgME::Subkey &subkey)
{
    return QDir(Tamber::Tests::gnupgHome()).filePath(QStringLiteral("private-keys-v1.d/%1.key").arg(QString::fromLatin1(subkey.keyGrip())));
}

bool appendLines(const QString &path, const QByteArray &lines)
{
    QFile file(path);
    // exists() has to come first, because opening in Append mode creates a missing file. With a
    // wrong grip the test would then write its notes into a stray new file instead of failing
    // here. A short write also counts as a failure.
    return file.exists() && file.open(QIODevice::Append) && file.write(lines) == lines.size();
}

QStringList describe(const std::vector<CardKeyLocation> &locations)
{
    QStringList list;
    for (const CardKeyLocation &location : locations) {
        // The display serial number comes last and may be empty, which leaves a closing bar:
        // "SERIAL3|OPENPGP.3|" is a note without one. The order of the locations is kept, so
        // comparisons also check the order in which the cache returns them.
        list << location.cardSerialNumber + QLatin1Char('|') + location.cardKeyReference + QLatin1Char('|')
                + location.cardDisplaySerialNumber;
    }
    return list;
}
}

// All tests work on one shared cache and one GnuPG home, and Qt Test runs them in the order of
// declaration. The cache is emptied between tests, but some state stays: pgpOnly() does not turn
// true again, the card notes survive clear(), and the user ID, subkey and "Token" lines that tests
// add remain in the home. A new test should not assume a fresh key ring, and its place in the
// class matters.
class KeyCacheChangesTest : public QObject
{
    Q_OBJECT

private:
    std::shared_ptr<KeyCache> cache;
    // Taken once in initTestCase() and not updated afterwards. Tests insert from it, and
    // changedKeyLeavesNoOldEntries() needs it as the older state of a key that has since grown in
    // the key ring.
    std::vector<GpgME::Key> listed;

    // Looks in the snapshot, not in the cache, so a key can be fetched here whether or not it is
    // cached. A fixture that was not listed gives a null key.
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
        // With both backends disabled the cache's own refresh finds no keys. The test helpers can
        // still list: insertAgainReplaces() and addressesOutliveTheInsertedValues() fetch fresh
        // values while this is in force.
        QGpgME::Tests::setBackendDisabled(GpgME::OpenPGP, true);
        QGpgME::Tests::setBackendDisabled(GpgME::CMS, true);
        cache = KeyCache::mutableInstance();
        // The spy must exist before reload() is called. wait() counts only a signal that arrives
        // while it is waiting, so the test also relies on the listing finishing from the event
        // loop and not inside reload().
        QSignalSpy done(cache.get(), &KeyCache::keyListingDone);
        cache->reload();
        QVERIFY(done.wait(listingTimeout));
        QVERIFY(cache->initialized());
        // Both conditions matter to the rest of the class: an initialised cache does not make a
        // finder wait for a first listing, and an empty one makes the sizes compared later depend
        // on the tests' insertions alone.
        QVERIFY(cache->keys().empty());
    }

    void cleanupTestCase()
    {
        // Gives up this object's share of the cache while the backends are still disabled, and
        // only then switches them on again for whatever follows.
        cache.reset();
        QGpgME::Tests::setBackendDisabled(GpgME::OpenPGP, false);
        QGpgME::Tests::setBackendDisabled(GpgME::CMS, false);
    }

    // Qt Test calls this after every test function and, for a function with a data table, after
    // every row. Each row therefore starts without keys, which the size checks count on.
    void cleanup()
    {
        cache->clear();
    }

    // First, while nothing of S/MIME has ever been inserted.
    void pgpOnlyStaysFalseOnceCertificatesCame()
    {
        // This holds only while no certificate has been inserted into this cache, so the function
        // has to stay ahead of every test that inserts the whole listing.
        QVERIFY(cache->pgpOnly());
        cache->insert(std::vector<GpgME::Key>{pgp(Fixtures::OpenPGP::own), pgp(Fixtures::OpenPGP::rita)});
        QVERIFY(cache->pgpOnly());
        const GpgME::Key root = cms(Fixtures::CMS::root);
        cache->insert(root);
        QVERIFY(!cache->pgpOnly());
        // Taking out the certificate and then emptying the cache leaves nothing of S/MIME in it,
        // yet the answer must stay false: it tells whether certificates have ever come, not
        // whether some are there now.
        cache->remove(root, KeyCache::AnnounceChange);
        cache->clear();
        QVERIFY(!cache->pgpOnly());
    }

    void insertAnnouncesOnce_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("empty vector") << 0;
        QTest::newRow("one key") << 1;
        // -1 stands for the whole listing, whatever its length. The other rows give the number of
        // keys to take from its start.
        QTest::newRow("every key") << -1;
    }

    void insertAnnouncesOnce()
    {
        QFETCH(int, count);
        // A count of 0 makes both iterators equal, so the vector is empty. Even then insert() is
        // expected to signal once, and for the whole listing it also signals once, not once for
        // each key.
        const std::vector<GpgME::Key> keys(listed.begin(), count < 0 ? listed.end() : listed.begin() + count);
        QSignalSpy changed(cache.get(), &KeyCache::keysMayHaveChanged);
        cache->insert(keys);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(cache->keys().size(), keys.size());
    }

    void insertSingleKeyAnnounces()
    {
        QSignalSpy changed(cache.get(), &KeyCache::keysMayHaveChanged);
        cache->insert(pgp(Fixtures::OpenPGP::nina));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(fingerprints(cache->keys()), QStringList{QString::fromLatin1(pgp(Fixtures::OpenPGP::nina).primaryFingerprint())});
    }

    void insertNullKeyIndexesNothing()
    {
        QSignalSpy changed(cache.get(), &KeyCache::keysMayHaveChanged);
        // The signal comes although nothing was stored. Removal differs here: taking out a single
        // null key is silent, as the table of removeAnnounces() shows.
        cache->insert(GpgME::Key());
        QCOMPARE(changed.count(), 1);
        QVERIFY(cache->keys().empty());
    }

    void insertAgainReplaces()
    {
        const GpgME::Key mia = pgp(Fixtures::OpenPGP::mia);
        cache->insert(listed);
        // Listing again yields a separate value with the same fingerprint, so the cache has to
        // recognise the key by its fingerprint and not by object identity.
        const GpgME::Key relisted =
            Tamber::Tests::findKey(Tamber::Tests::listKeys(GpgME::OpenPGP, GpgME::WithSecret), mia.primaryFingerprint());
        cache->insert(relisted);
        // One batch names the same key three times, on top of the two insertions before it. If
        // entries were added without taking out the old ones, the address and key-grip lookups
        // below would return several hits instead of one.
        cache->insert(std::vector<GpgME::Key>{relisted, mia, relisted});
        QCOMPARE(cache->keys().size(), listed.size());
        QCOMPARE(cache->findByEMailAddress("mia@work.example.com").size(), std::size_t(1));
        QCOMPARE(cache->findSubkeysByKeyGrip(encryptionSubkey(mia).keyGrip()).size(), std::size_t(1));
        // Of several values of one key, the last one given counts.
        QCOMPARE(cache->findByFingerprint(mia.primaryFingerprint()).userID(0).id(), relisted.userID(0).id());
    }

    // Among keys that share an address, the one inserted later comes first.
    void laterInsertionsComeFirst()
    {
        const GpgME::Key openPGP = pgp(Fixtures::OpenPGP::both);
        const GpgME::Key smime = cms(Fixtures::CMS::both);
        cache->insert(openPGP);
        cache->insert(smime);
        QCOMPARE(fingerprints(cache->findByEMailAddress(Fixtures::bothProtocolsEmail)), fingerprints({smime, openPGP}));
        // Inserting a key that is already cached moves it to the front: the order goes from smime,
        // openPGP to openPGP, smime. An implementation that overwrote the entry in place would
        // keep the old order and fail.
        cache->insert(openPGP);
        QCOMPARE(fingerprints(cache->findByEMailAddress(Fixtures::bothProtocolsEmail)), fingerprints({openPGP, smime}));
    }

    void removeAnnounces_data()
    {
        QTest::addColumn<QStringList>("removed"); // fixture addresses, "null" for a null key
        QTest::addColumn<bool>("announce");
        QTest::addColumn<int>("signals");
        QTest::addColumn<int>("removedCount");
        // ed's certificate is never inserted here.
        QTest::newRow("cached key") << QStringList{"rita@example.com"} << true << 1 << 1;
        QTest::newRow("cached key, silently") << QStringList{"rita@example.com"} << false << 0 << 1;
        // A key that is not in the cache still causes the signal, so the signal says that
        // something may have changed and not that something did.
        QTest::newRow("uncached key") << QStringList{"ed@example.com"} << true << 1 << 0;
        // A single name goes to the overload for one key, which ignores a null key without a
        // signal. Three null keys go to the vector overload, which is silent for an empty vector
        // but does signal for these.
        QTest::newRow("null key") << QStringList{"null"} << true << 0 << 0;
        QTest::newRow("empty vector") << QStringList() << true << 0 << 0;
        // Three keys are named but two are removed, since ed is not cached. The batch still gives
        // one signal.
        QTest::newRow("three keys") << QStringList{"rita@example.com", "nina@example.com", "ed@example.com"} << true << 1 << 2;
        QTest::newRow("three null keys") << QStringList{"null", "null", "null"} << true << 1 << 0;
        QTest::newRow("one key twice") << QStringList{"rita@example.com", "rita@example.com"} << true << 1 << 1;
    }

    void removeAnnounces()
    {
        QFETCH(QStringList, removed);
        QFETCH(bool, announce);
        QFETCH(int, signals);
        QFETCH(int, removedCount);
        const GpgME::Key ed = cms(Fixtures::CMS::ed);
        std::vector<GpgME::Key> inserted;
        // Everything but ed's certificate goes in. That leaves a real, non-null key which the
        // cache does not know, as the rows with ed need.
        std::copy_if(listed.begin(), listed.end(), std::back_inserter(inserted), [&ed](const GpgME::Key &key) {
            return fingerprintOf(key) != fingerprintOf(ed);
        });
        cache->insert(inserted);
        std::vector<GpgME::Key> keys;
        for (const QString &name : removed) {
            if (name == QLatin1String("null")) {
                keys.emplace_back();
            } else if (name == QLatin1String("ed@example.com")) {
                keys.push_back(ed);
            } else {
                // The temporary byte array lives until the end of the whole statement, so the
                // pointer into it stays valid during the call.
                keys.push_back(listedKey(listed, GpgME::OpenPGP, name.toUtf8().constData()));
            }
        }
        // Created only after the insertion, whose own signal would otherwise be counted along with
        // that of the removal.
        QSignalSpy changed(cache.get(), &KeyCache::keysMayHaveChanged);
        const KeyCache::Notifications notifications = announce ? KeyCache::AnnounceChange : KeyCache::SilentChange;
        // The number of names picks the overload: exactly one uses the version for a single key,
        // none or several use the vector version. This is why the "null key" and "three null keys"
        // rows can expect different signal counts.
        if (keys.size() == 1) {
            cache->remove(keys.front(), notifications);
        } else {
            cache->remove(keys, notifications);
        }
        QCOMPARE(changed.count(), signals);
        QCOMPARE(cache->keys().size(), inserted.size() - std::size_t(removedCount));
        // Compares two truth values: the address must find nothing exactly when its key was among
        // the removed ones. A row that removes only rita thereby also checks that nina is still
        // found.
        QCOMPARE(cache->findByEMailAddress("rita@example.com").empty(), removed.contains(QLatin1String("rita@example.com")));
        QCOMPARE(cache->findByEMailAddress("nina@example.com").empty(), removed.contains(QLatin1String("nina@example.com")));
    }

    void clearSaysNothing()
    {
        cache->insert(listed);
        QSignalSpy changed(cache.get(), &KeyCache::keysMayHaveChanged);
        cache->clear();
        QCOMPARE(changed.count(), 0);
        // clear() must not throw the cache back to its state before the first listing, or the
        // finders called next would wait for a listing again.
        QVERIFY(cache->initialized());
        QVERIFY(cache->keys().empty());
        QVERIFY(cache->findByEMailAddress("mia@example.com").empty());
        QVERIFY(cache->findSubkeyByKeyGrip(encryptionSubkey(pgp(Fixtures::OpenPGP::mia)).keyGrip()).isNull());
    }

    void refreshReplacesEverything()
    {
        cache->insert(listed);
        QSignalSpy changed(cache.get(), &KeyCache::keysMayHaveChanged);
        const GpgME::Key sam = pgp(Fixtures::OpenPGP::sam);
        // One call drops the old content and takes in the new, and is to be announced as one
        // change. Two signals would show listeners an empty cache in between.
        cache->refresh({sam});
        QCOMPARE(changed.count(), 1);
        QCOMPARE(fingerprints(cache->keys()), fingerprints({sam}));
        QVERIFY(cache->findByEMailAddress("mia@example.com").empty());
        QCOMPARE(cache->findByEMailAddress("SAM@example.com").size(), std::size_t(1));
    }

    // The addresses refer to the keys' own text; they must stay valid when every other copy of the
    // keys is gone (the sanitizer build checks the reads).
    void addressesOutliveTheInsertedValues()
    {
        {
            // The inner block ends the life of this vector before the lookups. These values come
            // from a listing of their own and are not shared with the class's snapshot, so
            // afterwards the cache alone keeps them alive.
            const std::vector<GpgME::Key> fresh = allListedKeys();
            cache->insert(fresh);
        }
        QCOMPARE(cache->findByEMailAddress("CARLA@example.com").size(), std::size_t(1));
        QCOMPARE(cache->findByEMailAddress("ed@EXAMPLE.com").size(), std::size_t(1));
        QCOMPARE(cache->findByEMailAddress("mia.old@example.com").size(), std::size_t(1));
        // An address entry left behind here would refer to text of a key that is already freed,
        // and the next lookup would read it.
        cache->clear();
        QVERIFY(cache->findByEMailAddress("carla@example.com").empty());
    }

    // A value without a user ID or subkey that the cached version had: the old entries must go,
    // whether the key is inserted again or removed through the new value.
    void changedKeyLeavesNoOldEntries_data()
    {
        QTest::addColumn<bool>("reinsert");
        QTest::newRow("insert the older value") << true;
        QTest::newRow("remove through the older value") << false;
    }

    void changedKeyLeavesNoOldEntries()
    {
        QFETCH(bool, reinsert);
        // The function runs once for each row, but the key ring may be changed only once. A second
        // pass would add another subkey, and the comparison with the old count plus one would no
        // longer hold. Static variables carry both values over to the second row.
        static GpgME::Key before;
        static GpgME::Key after;
        static std::string addedSubkey;
        if (before.isNull()) {
            // This value comes from the listing made at the start, so it keeps lacking the user ID
            // and the subkey that are added to the key ring next.
            before = pgp(Fixtures::OpenPGP::own);
            const QString fingerprint = QString::fromLatin1(before.primaryFingerprint());
            QCOMPARE(Tamber::Tests::runGnuPG(QStringLiteral("gpg"), {"--batch", "--quick-add-uid", fingerprint, "Otto Extra <extra@example.net>"}), 0);
            // Loopback mode with an empty passphrase lets gpg finish without opening a pinentry,
            // which nobody could answer in a test run. The last argument, 0, asks for a subkey
            // that does not expire.
            QCOMPARE(Tamber::Tests::runGnuPG(QStringLiteral("gpg"), {"--batch", "--pinentry-mode", "loopback", "--passphrase", "",
                                                                     "--quick-add-key", fingerprint, "ed25519", "sign", "0"}),
                     0);
            after = Tamber::Tests::findKey(Tamber::Tests::listKeys(GpgME::OpenPGP, GpgME::WithSecret), before.primaryFingerprint());
            QCOMPARE(after.numUserIDs(), before.numUserIDs() + 1);
            QCOMPARE(after.numSubkeys(), before.numSubkeys() + 1);
            // The new subkey is the last one of the relisted key.
            addedSubkey = after.subkey(after.numSubkeys() - 1).fingerprint();
        }

        cache->insert(after);
        QCOMPARE(cache->findByEMailAddress("extra@example.net").size(), std::size_t(1));
        QVERIFY(!cache->findSubkeyByFingerprint(addedSubkey).isNull());

        if (reinsert) {
            // The older value does not mention the extra user ID or the new subkey. The cache
            // therefore has to clear its indexes by what it holds for this fingerprint, and not by
            // what the passed value contains.
            cache->insert(before);
            QCOMPARE(cache->keys().size(), std::size_t(1));
            QCOMPARE(cache->findByEMailAddress("owner@example.net").size(), std::size_t(1));
        } else {
            // The same demand on removal: going through the user IDs of the argument alone would
            // leave the extra address behind, pointing to a key that is gone.
            cache->remove(before, KeyCache::AnnounceChange);
            QVERIFY(cache->keys().empty());
            QVERIFY(cache->findByEMailAddress("owner@example.net").empty());
        }
        QVERIFY(cache->findByEMailAddress("extra@example.net").empty());
        QVERIFY(cache->findSubkeyByFingerprint(addedSubkey).isNull());
        // The fingerprint has 40 digits and the key ID is its last 16, so skipping 24 digits gives
        // the key ID.
        QVERIFY(cache->findSubkeyByKeyID(addedSubkey.substr(24)).isNull());
        QVERIFY(cache->findSubkeysByKeyGrip(after.subkey(after.numSubkeys() - 1).keyGrip()).empty());
    }

    void parseTokenLine_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("parsed");
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("display");
        // The field names count the word "Token:" as the first field. Serial number and key
        // reference follow, the fourth field is passed over, and the fifth is the display serial
        // number. The line end must not become part of the last value.
        QTest::newRow("five fields") << QByteArray("Token: D2760001240103040006123456780000 OPENPGP.2 - 12345678\n") << true
                                     << "D2760001240103040006123456780000" << "OPENPGP.2" << "12345678";
        QTest::newRow("three fields") << QByteArray("Token: SERIAL OPENPGP.1\n") << true << "SERIAL" << "OPENPGP.1" << "";
        QTest::newRow("four fields") << QByteArray("Token: SERIAL OPENPGP.3 -\n") << true << "SERIAL" << "OPENPGP.3" << "";
        // A plus sign and %20 both turn into a blank. %E4 becomes the single Latin-1 character,
        // which is not valid UTF-8 on its own, so decoding the bytes as UTF-8 would fail this row.
        QTest::newRow("plus and escaped blank") << QByteArray("Token: S KEY.1 - My+Card%20No%E4\n") << true << "S"
                                                << "KEY.1" << QString::fromUtf8("My Card No\xC3\xA4");
        // Two blanks in a row enclose an empty field. If the splitting skipped it, REF would move
        // into the serial number and the line would have too few fields to be accepted.
        QTest::newRow("empty fields are kept") << QByteArray("Token:  REF\n") << true << "" << "REF" << "";
        QTest::newRow("two fields") << QByteArray("Token: SERIAL\n") << false << "" << "" << "";
        QTest::newRow("no token line") << QByteArray("Key: (private-key (ecc))\n") << false << "" << "" << "";
        QTest::newRow("lower case") << QByteArray("token: S KEY.1\n") << false << "" << "" << "";
    }

    void parseTokenLine()
    {
        QFETCH(QByteArray, line);
        QFETCH(bool, parsed);
        QFETCH(QString, serial);
        QFETCH(QString, reference);
        QFETCH(QString, display);
        CardKeyLocation location;
        QCOMPARE(Tamber::_detail::parseTokenLine(line, location), parsed);
        // For a rejected line only the return value is checked. What the location holds then is
        // left open, so callers should not use it.
        if (parsed) {
            QCOMPARE(location.cardSerialNumber, serial);
            QCOMPARE(location.cardKeyReference, reference);
            QCOMPARE(location.cardDisplaySerialNumber, display);
        }
    }

    // The notes come from the key files as gpg-agent keeps them; a single insertion or removal
    // changes only those of its own keys, a refresh starts afresh.
    void cardNotes()
    {
        const GpgME::Key own = pgp(Fixtures::OpenPGP::own);
        const GpgME::Key both = pgp(Fixtures::OpenPGP::both);
        const GpgME::Subkey ownSubkey = encryptionSubkey(own);
        const GpgME::Subkey bothSubkey = encryptionSubkey(both);
        // Key files exist for subkeys with a secret part, so a public-only fixture would make the
        // appending below fail for a less obvious reason.
        QVERIFY(ownSubkey.isSecret() && bothSubkey.isSecret());
        // Three lines go into one file: the first is complete and has a plus sign to be decoded,
        // the second has too few fields and must be skipped, the third lacks a display serial
        // number. Two notes remain, in the order of the file.
        QVERIFY(appendLines(secretKeyFile(ownSubkey),
                            "Token: SERIAL1 OPENPGP.2 - 1234+5678\nToken: SERIAL2\nToken: SERIAL3 OPENPGP.3\n"));
        QVERIFY(appendLines(secretKeyFile(bothSubkey), "Token: SERIAL9 OPENPGP.2 - 9999\n"));
        const QStringList ownCards{"SERIAL1|OPENPGP.2|1234 5678", "SERIAL3|OPENPGP.3|"};
        const QStringList bothCards{"SERIAL9|OPENPGP.2|9999"};

        cache->insert(own);
        QCOMPARE(describe(cache->cardsForSubkey(ownSubkey)), ownCards);
        // The primary subkey belongs to the same key but has a key file of its own, without notes.
        // Notes must be kept by subkey and not by key.
        QVERIFY(cache->cardsForSubkey(own.subkey(0)).empty());
        QVERIFY(cache->cardsForSubkey(encryptionSubkey(pgp(Fixtures::OpenPGP::rita))).empty());
        QVERIFY(cache->cardsForSubkey(GpgME::Subkey()).empty());

        cache->insert(both);
        QCOMPARE(describe(cache->cardsForSubkey(bothSubkey)), bothCards);
        QCOMPARE(describe(cache->cardsForSubkey(ownSubkey)), ownCards);

        // An empty batch names no key, so it must not be taken as a reason to drop or reread the
        // notes that are there.
        cache->insert(std::vector<GpgME::Key>());
        QCOMPARE(describe(cache->cardsForSubkey(ownSubkey)), ownCards);

        // Notes are read at insertion: a file changed later shows with the next insertion.
        QVERIFY(appendLines(secretKeyFile(ownSubkey), "Token: SERIAL4 OPENPGP.1\n"));
        QCOMPARE(describe(cache->cardsForSubkey(ownSubkey)), ownCards);
        cache->insert(own);
        // The whole file is read again and its notes replace the old ones. If they were appended
        // instead, SERIAL1 and SERIAL3 would show up twice.
        QCOMPARE(describe(cache->cardsForSubkey(ownSubkey)), ownCards + QStringList{"SERIAL4|OPENPGP.1|"});

        cache->remove(own, KeyCache::AnnounceChange);
        QVERIFY(cache->cardsForSubkey(ownSubkey).empty());
        QCOMPARE(describe(cache->cardsForSubkey(bothSubkey)), bothCards);

        cache->insert(own);
        // Unlike an insertion, the refresh drops the notes of keys it was not given, so own loses
        // its notes although its file still has them.
        cache->refresh({both});
        QVERIFY(cache->cardsForSubkey(ownSubkey).empty());
        QCOMPARE(describe(cache->cardsForSubkey(bothSubkey)), bothCards);

        // clear() leaves the notes alone.
        cache->clear();
        QCOMPARE(describe(cache->cardsForSubkey(bothSubkey)), bothCards);
    }

    // The key files hold the secret keys (in the clear for a key without passphrase): with every
    // debug line of the library on, none of their lines but the "Token" ones may show anywhere.
    void secretKeyFilesAreNeverLogged()
    {
        const GpgME::Key own = pgp(Fixtures::OpenPGP::own);
        const GpgME::Subkey subkey = encryptionSubkey(own);
        const QString path = secretKeyFile(subkey);
        QVERIFY(appendLines(path, "Token: LOGSERIAL OPENPGP.2 - 4711\n"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArrayList secretParts;
        for (const QByteArray &line : file.readAll().split('\n')) {
            const QByteArray trimmed = line.trimmed();
            if (!trimmed.isEmpty() && !trimmed.startsWith("Token")) {
                // Besides the whole line, up to twelve characters from its middle are looked for,
                // so that a message which quotes only part of a line is caught too. A line of 64
                // characters gives characters 32 to 43, counted from 0.
                secretParts << trimmed << trimmed.mid(trimmed.size() / 2, 12);
            }
        }
        file.close();
        // Without any parts to look for, the loop at the end would pass whatever was logged.
        QVERIFY(!secretParts.isEmpty());
        // The primary subkey's file is away for a moment, so that the reader has something to say.
        const QString primaryPath = secretKeyFile(own.subkey(0));
        QVERIFY(QFile::rename(primaryPath, primaryPath + QStringLiteral(".away")));

        // A plain function pointer is needed as message handler, so the lambda cannot capture
        // anything. A static variable can be used in it without a capture.
        static QStringList messages;
        messages.clear();
        QLoggingCategory::setFilterRules(QStringLiteral("org.orvo.mox.*=true"));
        const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) {
            messages << text;
        });
        // Notes are read on both ways into the cache, by a single insertion and by a refresh, so
        // both run while the messages are collected.
        cache->insert(own);
        cache->refresh({own});
        // Handler and filter rules are restored before any check follows. A failing check returns
        // from the function at once, and would otherwise leave the handler installed for the
        // remaining output.
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(QString());
        QVERIFY(QFile::rename(primaryPath + QStringLiteral(".away"), primaryPath));

        // The file still carries the lines that cardNotes() appended, hence the filter. One match
        // is expected, although the file was read twice.
        QCOMPARE(describe(cache->cardsForSubkey(subkey)).filter(QStringLiteral("LOGSERIAL")),
                 QStringList{QStringLiteral("LOGSERIAL|OPENPGP.2|4711")});
        // Proves that the library's messages really reached the handler. If logging had been off,
        // the list would be empty and the search for secrets would pass without having looked at
        // anything.
        QVERIFY2(!messages.filter(QStringLiteral("Cannot open")).isEmpty(), qPrintable(messages.join(QLatin1Char('\n'))));
        for (const QString &message : std::as_const(messages)) {
            // The key's s-expression, "(private-key (ecc ..." or "(protected-private-key (rsa ...".
            QVERIFY2(!message.contains(QLatin1String("private-key (")), qPrintable(message));
            for (const QByteArray &part : std::as_const(secretParts)) {
                QVERIFY2(!message.contains(QString::fromLatin1(part)), qPrintable(message));
            }
        }
    }
};

// The class with Q_OBJECT is defined in this source file and not in a header, so the moc output
// has to be included after it.
TAMBER_TEST_MAIN_WITH_KEYS(KeyCacheChangesTest)
#include "tst_keycachechanges.moc"
