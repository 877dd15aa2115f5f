/*
 * Pins down the number from 0 to 4 that trustLevel() gives for a key or a user ID. Keys come from
 * the fixture keyring, listed with or without signatures, or from structures filled in by hand;
 * both run through data rows that end in the expected level. Full validity depends on more than
 * the key: it counts 4 when the certification by own is listed and own is in the shared KeyCache,
 * otherwise 3. The cache test puts the cache's content back, because the next test reads the same
 * instance.
 */
#include "keylisting.h"
#include "testenvironment.h"

#include "environment/trustlevel.h"
#include "keycache/keycache.h"

#include <gpgme.h>

#include <QtTest>

#include <list>
#include <memory>

using namespace Tamber;
namespace Fixtures = Tamber::Tests::Fixtures::OpenPGP;

namespace
{
// A key put together by hand from GPGME's structures, for validities that no fixture key has
// (marginal, TOFU histories). The structures live as long as the object; the GpgME values made from
// it must not outlive it.
class HandMadeKey
{
public:
    // One user ID per entry: its validity and, when tofuValidity is not negative, TOFU data.
    struct UserIdData {
        gpgme_validity_t validity;
        int tofuValidity;
    };

    explicit HandMadeKey(const std::vector<UserIdData> &userIds)
    {
        // Points at the link to fill next: first the key's uids, then the next field of the user
        // ID just added. This keeps the given order without a special case for the first entry,
        // and an empty list leaves uids null.
        gpgme_user_id_t *next = &mKey.uids;
        for (const UserIdData &data : userIds) {
            _gpgme_user_id &uid = mUserIds.emplace_back();
            uid.validity = data.validity;
            // Without TOFU data uid.tofu stays null, which differs from a TOFU validity of 0:
            // marginal gives level 2 in the first case and level 0 in the second.
            if (data.tofuValidity >= 0) {
                _gpgme_tofu_info &tofu = mTofu.emplace_back();
                tofu.validity = static_cast<unsigned int>(data.tofuValidity);
                uid.tofu = &tofu;
            }
            *next = &uid;
            next = &uid.next;
        }
    }
    // A copy would take over pointers into the lists of the source object. Declaring this also
    // suppresses the implicit move.
    HandMadeKey(const HandMadeKey &) = delete;
    HandMadeKey &operator=(const HandMadeKey &) = delete;

    GpgME::Key key()
    {
        // The deleter does nothing because the structure is a member of this object; the usual
        // release through gpgme would try to free memory it did not allocate.
        return GpgME::Key(GpgME::shared_gpgme_key_t(&mKey, [](gpgme_key_t) {}));
    }

private:
    _gpgme_key mKey{};
    std::list<_gpgme_user_id> mUserIds; // a list keeps the addresses stable
    std::list<_gpgme_tofu_info> mTofu;
};

using UserIdList = std::vector<HandMadeKey::UserIdData>;

constexpr int noTofu = -1;
// gpgme's own numbers of the TOFU validity, which GpgME::TofuInfo::validity() translates.
constexpr int rawTofuConflict = 0;
constexpr int rawTofuNoHistory = 1;
constexpr int rawTofuLittleHistory = 2;
constexpr int rawTofuBasicHistory = 3;
constexpr int rawTofuLargeHistory = 4;
constexpr int rawTofuUnknown = 7;
}

Q_DECLARE_METATYPE(UserIdList)

class TrustLevelTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void fixtureKeys_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<unsigned int>("modes");
        QTest::addColumn<int>("level");
        QTest::newRow("own: ultimate") << "own" << unsigned(GpgME::Signatures) << 4;
        QTest::newRow("rita: full, certified by own") << "rita" << unsigned(GpgME::Signatures) << 4;
        QTest::newRow("nina: full, certified locally by own") << "nina" << unsigned(GpgME::Signatures) << 4;
        // Same key as two rows above, but listed without signatures: the certification by own is
        // not visible, so the level drops from 4 to 3.
        QTest::newRow("rita without listed certifications") << "rita" << 0u << 3;
        QTest::newRow("bruno: unknown") << "bruno" << unsigned(GpgME::Signatures) << 0;
        QTest::newRow("eve: expired") << "eve" << unsigned(GpgME::Signatures) << 0;
        QTest::newRow("rob: revoked") << "rob" << unsigned(GpgME::Signatures) << 0;
        QTest::newRow("mia: several unknown user IDs") << "mia" << unsigned(GpgME::Signatures) << 0;
    }
    void fixtureKeys()
    {
        QFETCH(QString, name);
        QFETCH(unsigned int, modes);
        QFETCH(int, level);
        const Tests::Fixtures::OpenPGPKey *fixtures[] = {&Fixtures::own, &Fixtures::rita, &Fixtures::nina, &Fixtures::bruno,
                                                         &Fixtures::eve, &Fixtures::rob, &Fixtures::mia};
        const auto fixture = std::find_if(std::begin(fixtures), std::end(fixtures), [&name](const Tests::Fixtures::OpenPGPKey *key) {
            return name == QLatin1String(key->name);
        });
        // Guards the dereference below: a name in the data that is absent from the array ends the
        // test here.
        QVERIFY(fixture != std::end(fixtures));
        const GpgME::Key key = Tests::fixtureKey(**fixture, modes);
        QVERIFY(!key.isNull());
        QCOMPARE(int(trustLevel(key)), level);
        QCOMPARE(int(trustLevel(key.userID(0))), level);
    }

    void fullValidityNeedsTheSignerInTheCache()
    {
        const GpgME::Key rita = Tests::fixtureKey(Fixtures::rita, GpgME::Signatures);
        QCOMPARE(int(trustLevel(rita)), 4);

        const std::shared_ptr<KeyCache> cache = KeyCache::mutableInstance();
        const std::vector<GpgME::Key> allKeys = cache->keys();
        std::vector<GpgME::Key> withoutOwn;
        std::copy_if(allKeys.begin(), allKeys.end(), std::back_inserter(withoutOwn), [](const GpgME::Key &key) {
            return qstrcmp(key.primaryFingerprint(), Fixtures::own.fingerprint) != 0;
        });
        // Makes sure the filter dropped exactly one key, or the 3 below would prove nothing.
        QCOMPARE(withoutOwn.size() + 1, allKeys.size());
        cache->refresh(withoutOwn);
        // Still the same rita object: only the cache changed, so the signer has to be looked up
        // afresh and not remembered from the first call.
        QCOMPARE(int(trustLevel(rita)), 3);
        cache->refresh(allKeys);
        QCOMPARE(int(trustLevel(rita)), 4);
    }

    void cacheStaysAliveOnceFullValidityWasJudged()
    {
        QCOMPARE(int(trustLevel(Tests::fixtureKey(Fixtures::rita, GpgME::Signatures))), 4);
        // The shared pointer returned by instance() is gone at the end of this statement, so the
        // check below passes only when something else still holds the cache.
        const std::weak_ptr<const KeyCache> cache = KeyCache::instance();
        QVERIFY(!cache.expired());
        QVERIFY(cache.lock()->initialized());
    }

    void handMadeKeys_data()
    {
        QTest::addColumn<UserIdList>("userIds");
        QTest::addColumn<int>("level");
        using D = HandMadeKey::UserIdData;
        QTest::newRow("no user IDs") << UserIdList{} << 0;
        QTest::newRow("marginal without TOFU") << UserIdList{D{GPGME_VALIDITY_MARGINAL, noTofu}} << 2;
        // With TOFU data present, marginal validity is graded by its history: little gives 1,
        // basic and large give 2, and unknown, conflict or no history give 0.
        QTest::newRow("marginal, TOFU unknown") << UserIdList{D{GPGME_VALIDITY_MARGINAL, rawTofuUnknown}} << 0;
        QTest::newRow("marginal, TOFU conflict") << UserIdList{D{GPGME_VALIDITY_MARGINAL, rawTofuConflict}} << 0;
        QTest::newRow("marginal, TOFU no history") << UserIdList{D{GPGME_VALIDITY_MARGINAL, rawTofuNoHistory}} << 0;
        QTest::newRow("marginal, TOFU little history") << UserIdList{D{GPGME_VALIDITY_MARGINAL, rawTofuLittleHistory}} << 1;
        QTest::newRow("marginal, TOFU basic history") << UserIdList{D{GPGME_VALIDITY_MARGINAL, rawTofuBasicHistory}} << 2;
        QTest::newRow("marginal, TOFU large history") << UserIdList{D{GPGME_VALIDITY_MARGINAL, rawTofuLargeHistory}} << 2;
        QTest::newRow("full without certifications") << UserIdList{D{GPGME_VALIDITY_FULL, noTofu}} << 3;
        QTest::newRow("ultimate") << UserIdList{D{GPGME_VALIDITY_ULTIMATE, noTofu}} << 4;
        QTest::newRow("never") << UserIdList{D{GPGME_VALIDITY_NEVER, noTofu}} << 0;
        QTest::newRow("undefined") << UserIdList{D{GPGME_VALIDITY_UNDEFINED, noTofu}} << 0;
        // Beyond gpgme's own enumerators, so the mapping has to fall back to 0.
        QTest::newRow("unknown validity number") << UserIdList{D{static_cast<gpgme_validity_t>(7), noTofu}} << 0;
        // One by one these give 0, 2, 3 and 0; the highest counts, and the trailing never does not
        // pull it down.
        QTest::newRow("highest of several") << UserIdList{D{GPGME_VALIDITY_UNKNOWN, noTofu}, D{GPGME_VALIDITY_MARGINAL, noTofu},
                                                          D{GPGME_VALIDITY_FULL, noTofu}, D{GPGME_VALIDITY_NEVER, noTofu}}
                                             << 3;
        QTest::newRow("ultimate after lower ones") << UserIdList{D{GPGME_VALIDITY_MARGINAL, rawTofuLittleHistory},
                                                                D{GPGME_VALIDITY_ULTIMATE, noTofu}}
                                                   << 4;
    }
    void handMadeKeys()
    {
        QFETCH(UserIdList, userIds);
        QFETCH(int, level);
        // Declared before key, so it is destroyed after it and the structures outlast the GpgME
        // value.
        HandMadeKey handMade(userIds);
        const GpgME::Key key = handMade.key();
        QCOMPARE(int(trustLevel(key)), level);
    }

    void nullValues()
    {
        QCOMPARE(int(trustLevel(GpgME::Key())), 0);
        QCOMPARE(int(trustLevel(GpgME::UserID())), 0);
    }
};

TAMBER_TEST_MAIN_WITH_KEYS(TrustLevelTest)
#include "tst_trustlevel.moc"
