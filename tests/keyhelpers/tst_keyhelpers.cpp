// Key capability, validity and certification helpers on the fixture keys of the test home, and on
// hand-built key records for what GnuPG cannot produce here (missing key IDs, fingerprints and
// user-ID texts, chosen self-signature histories).
#include "environment/keyhelpers.h"

#include "fixturekeys.h"
#include "handbuiltkey.h"
#include "keylisting.h"
#include "testenvironment.h"

#include <gpgme++/global.h>
#include <gpgme++/key.h>
#include <qgpgme/metatypes.h>

#include <QApplication>
#include <QTest>

#include <cstring>

using namespace Tamber;
namespace Fixtures = Tamber::Tests::Fixtures;

Q_DECLARE_METATYPE(GpgME::UserID)

namespace
{
constexpr unsigned int fullListing = GpgME::Signatures | GpgME::WithSecret;

GpgME::Key listed(const Fixtures::OpenPGPKey &key)
{
    return Tests::fixtureKey(key, fullListing);
}

GpgME::UserID userIdWithText(const GpgME::Key &key, const char *text)
{
    for (const GpgME::UserID &userId : key.userIDs()) {
        if (qstrcmp(userId.id(), text) == 0) {
            return userId;
        }
    }
    return GpgME::UserID();
}

GpgME::UserID::Signature certificationBy(const GpgME::UserID &userId, const char *signerKeyId)
{
    for (const GpgME::UserID::Signature &signature : userId.signatures()) {
        if (qstrcmp(signature.signerKeyID(), signerKeyId) == 0) {
            return signature;
        }
    }
    return GpgME::UserID::Signature();
}

constexpr char keyIdA[] = "AAAAAAAAAAAAAAAA";
constexpr char keyIdB[] = "BBBBBBBBBBBBBBBB";
constexpr char fingerprintA[] = "0123456789ABCDEF0123456789ABCDEFAAAAAAAA";
constexpr char fingerprintALower[] = "0123456789abcdef0123456789abcdefaaaaaaaa";
}

class KeyHelpersTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        for (const Fixtures::OpenPGPKey *key : Fixtures::OpenPGP::all) {
            QVERIFY2(!listed(*key).isNull(), key->name);
        }
        for (const Fixtures::Certificate *certificate : Fixtures::CMS::all) {
            QVERIFY2(!Tests::fixtureKey(*certificate, GpgME::WithSecret).isNull(), certificate->name);
        }
    }

    void capabilities_data()
    {
        QTest::addColumn<GpgME::Key>("key");
        QTest::addColumn<bool>("hasCertify");
        QTest::addColumn<bool>("hasSign");
        QTest::addColumn<bool>("hasEncrypt");
        QTest::addColumn<bool>("forEncryption");
        QTest::addColumn<bool>("forSigning");
        QTest::addColumn<bool>("createsCertifications");
        QTest::addColumn<bool>("secretKeyOperations");
        QTest::addColumn<bool>("secretInKeyRing");
        QTest::addColumn<bool>("certifiable");
        QTest::addColumn<int>("usage");

        using namespace Fixtures;
        //                                                 cert   sign   enc    forEnc forSig creates secret inRing certif usage
        QTest::newRow("own, secret") << listed(OpenPGP::own) << true << true << true << true << true << true << true << true << true << 0x07;
        QTest::newRow("rita, public only") << listed(OpenPGP::rita) << true << true << true << true << false << false << false << false << true << 0x07;
        // Capabilities stay listed for an expired or revoked key, none of them usable; GPGME keeps the
        // primary key's own ones at key level. Eve's secret key is still there.
        QTest::newRow("eve, expired") << listed(OpenPGP::eve) << true << true << true << false << false << true << true << true << false << 0x03;
        QTest::newRow("rob, revoked") << listed(OpenPGP::rob) << true << true << true << false << false << false << false << false << false << 0x03;
        QTest::newRow("sam, sign-only") << listed(OpenPGP::sam) << true << true << false << false << true << true << true << true << true << 0x03;
        QTest::newRow("S/MIME root") << Tests::fixtureKey(CMS::root, GpgME::WithSecret) << true << false << false << false << false << false << false << false << false << 0x01;
        QTest::newRow("S/MIME both, secret") << Tests::fixtureKey(CMS::both, GpgME::WithSecret) << false << true << true << true << true << false << true << true << false << 0x06;
        QTest::newRow("null key") << GpgME::Key() << false << false << false << false << false << false << false << false << false << 0x00;
    }
    void capabilities()
    {
        QFETCH(GpgME::Key, key);
        QFETCH(bool, hasCertify);
        QFETCH(bool, hasSign);
        QFETCH(bool, hasEncrypt);
        QFETCH(bool, forEncryption);
        QFETCH(bool, forSigning);
        QFETCH(bool, createsCertifications);
        QFETCH(bool, secretKeyOperations);
        QFETCH(bool, secretInKeyRing);
        QFETCH(bool, certifiable);
        QFETCH(int, usage);

        QCOMPARE(keyHasCertify(key), hasCertify);
        QCOMPARE(keyHasSign(key), hasSign);
        QCOMPARE(keyHasEncrypt(key), hasEncrypt);
        QVERIFY(!keyHasAuthenticate(key));
        QCOMPARE(canBeUsedForEncryption(key), forEncryption);
        QCOMPARE(canBeUsedForSigning(key), forSigning);
        QCOMPARE(canCreateCertifications(key), createsCertifications);
        QCOMPARE(canBeUsedForSecretKeyOperations(key), secretKeyOperations);
        QCOMPARE(isSecretKeyStoredInKeyRing(key), secretInKeyRing);
        QCOMPARE(canBeCertified(key), certifiable);
        QCOMPARE(int(keyUsage(key).value()), usage);
    }

    // Without the secret-key listing mode GPGME does not say which secret keys exist.
    void secretKeyNeedsSecretListing()
    {
        const GpgME::Key own = Tests::fixtureKey(Fixtures::OpenPGP::own);
        QVERIFY(!canBeUsedForSigning(own));
        QVERIFY(!canCreateCertifications(own));
        QVERIFY(canBeUsedForEncryption(own));
    }

    // Flags that GnuPG here never sets on these keys: a card key, an authentication subkey, a bad
    // subkey beside a good one.
    void capabilitiesOfSubkeys()
    {
        HandBuiltKey built;
        gpgme_subkey_t primary = built.addSubkey(keyIdA, fingerprintA);
        primary->can_certify = primary->can_sign = primary->secret = primary->is_cardkey = 1;
        gpgme_subkey_t expiredEncryption = built.addSubkey(keyIdB, nullptr);
        expiredEncryption->can_encrypt = expiredEncryption->expired = 1;
        gpgme_subkey_t authentication = built.addSubkey("CCCCCCCCCCCCCCCC", nullptr);
        authentication->can_authenticate = 1;
        built.record()->can_certify = built.record()->can_sign = built.record()->can_authenticate = 1;
        {
            const GpgME::Key key = built.key();
            QVERIFY(keyHasAuthenticate(key));
            QVERIFY(keyHasEncrypt(key));
            QVERIFY(!canBeUsedForEncryption(key));
            QVERIFY(canBeUsedForSigning(key));
            QVERIFY(canBeUsedForSecretKeyOperations(key));
            QVERIFY(!isSecretKeyStoredInKeyRing(key));
            QCOMPARE(keyUsage(key).value(), KeyUsage::Certify | KeyUsage::Sign | KeyUsage::Authenticate);
            QCOMPARE(keyUsage(key.subkey(1)).value(), KeyUsage::Flags(KeyUsage::Encrypt));
            QCOMPARE(keyUsage(key.subkey(2)).value(), KeyUsage::Flags(KeyUsage::Authenticate));
            QVERIFY(keyUsage(GpgME::Subkey()).isEmpty());
            // A signing subkey without its secret part does not make the key usable for signing.
            primary->secret = 0;
            QVERIFY(!canBeUsedForSigning(key));
            QVERIFY(!canBeUsedForSecretKeyOperations(key));
        }
    }

    void canBeCertifiedNeedsAValidUserId()
    {
        HandBuiltKey built;
        built.addSubkey(keyIdA, fingerprintA);
        QVERIFY(!canBeCertified(built.key()));
        gpgme_user_id_t revoked = built.addUserId("Revoked <revoked@example.com>");
        revoked->revoked = 1;
        QVERIFY(!canBeCertified(built.key()));
        built.addUserId("Valid <valid@example.com>");
        QVERIFY(canBeCertified(built.key()));
    }

    void validityOfUserIds_data()
    {
        QTest::addColumn<GpgME::Key>("key");
        QTest::addColumn<int>("minimal");
        QTest::addColumn<int>("maximal");
        QTest::addColumn<bool>("allFull");

        QTest::newRow("own, ultimate") << listed(Fixtures::OpenPGP::own) << 5 << 5 << true;
        QTest::newRow("rita, full") << listed(Fixtures::OpenPGP::rita) << 4 << 4 << true;
        QTest::newRow("bruno, unknown") << listed(Fixtures::OpenPGP::bruno) << 0 << 0 << false;
        QTest::newRow("S/MIME root") << Tests::fixtureKey(Fixtures::CMS::root) << 5 << 5 << true;
        QTest::newRow("null key") << GpgME::Key() << 0 << 0 << false;
    }
    void validityOfUserIds()
    {
        QFETCH(GpgME::Key, key);
        QFETCH(int, minimal);
        QFETCH(int, maximal);
        QFETCH(bool, allFull);
        QCOMPARE(minimalValidityOfNotRevokedUserIDs(key), minimal);
        QCOMPARE(maximalValidityOfUserIDs(key), maximal);
        QCOMPARE(allUserIDsHaveFullValidity(key), allFull);
    }

    void validityOfHandBuiltUserIds_data()
    {
        QTest::addColumn<QList<int>>("validities");
        QTest::addColumn<QList<bool>>("revoked");
        QTest::addColumn<int>("minimal");
        QTest::addColumn<int>("maximal");
        QTest::addColumn<bool>("allFull");

        QTest::newRow("no user ID") << QList<int>() << QList<bool>() << 0 << 0 << false;
        QTest::newRow("only user ID revoked") << QList<int>{4} << QList<bool>{true} << 0 << 4 << false;
        QTest::newRow("revoked ultimate among others") << QList<int>{4, 3, 5} << QList<bool>{false, false, true} << 3 << 5 << false;
        QTest::newRow("revoked marginal ignored") << QList<int>{5, 4, 3} << QList<bool>{false, false, true} << 4 << 5 << true;
        QTest::newRow("never") << QList<int>{2} << QList<bool>{false} << 2 << 2 << false;
    }
    void validityOfHandBuiltUserIds()
    {
        QFETCH(QList<int>, validities);
        QFETCH(QList<bool>, revoked);
        QFETCH(int, minimal);
        QFETCH(int, maximal);
        QFETCH(bool, allFull);

        HandBuiltKey built;
        built.addSubkey(keyIdA, fingerprintA);
        for (int i = 0; i < validities.size(); ++i) {
            gpgme_user_id_t userId = built.addUserId("User <user@example.com>", gpgme_validity_t(validities.at(i)));
            userId->revoked = revoked.at(i);
        }
        QCOMPARE(minimalValidityOfNotRevokedUserIDs(built.key()), minimal);
        QCOMPARE(maximalValidityOfUserIDs(built.key()), maximal);
        QCOMPARE(allUserIDsHaveFullValidity(built.key()), allFull);
    }

    void selfSignatures()
    {
        const GpgME::Key rita = listed(Fixtures::OpenPGP::rita);
        const GpgME::UserID userId = rita.userID(0);
        QVERIFY(userId.numSignatures() >= 2);
        QVERIFY(isSelfSignature(certificationBy(userId, Fixtures::OpenPGP::rita.keyId)));
        QVERIFY(!certificationBy(userId, Fixtures::OpenPGP::own.keyId).isNull());
        QVERIFY(!isSelfSignature(certificationBy(userId, Fixtures::OpenPGP::own.keyId)));
        QVERIFY(!isSelfSignature(GpgME::UserID::Signature()));
    }

    void revokedOrExpiredUserIds_data()
    {
        QTest::addColumn<GpgME::UserID>("userId");
        QTest::addColumn<bool>("revokedOrExpired");
        QTest::addColumn<bool>("expired");
        QTest::addColumn<bool>("revocable");

        const GpgME::Key mia = listed(Fixtures::OpenPGP::mia);
        QTest::newRow("mia, primary") << userIdWithText(mia, Fixtures::OpenPGP::mia.userIds[0]) << false << false << true;
        // Revoked by a revocation self-signature newer than the certification.
        QTest::newRow("mia, revoked user ID") << userIdWithText(mia, Fixtures::OpenPGP::mia.userIds[2]) << true << false << true;
        QTest::newRow("eve, expired key") << listed(Fixtures::OpenPGP::eve).userID(0) << true << true << true;
        // The only valid user ID of the key stays.
        QTest::newRow("own, only user ID") << listed(Fixtures::OpenPGP::own).userID(0) << false << false << false;
        QTest::newRow("S/MIME certificate") << Tests::fixtureKey(Fixtures::CMS::carla).userID(0) << false << false << false;
        QTest::newRow("null user ID") << GpgME::UserID() << false << false << false;
    }
    void revokedOrExpiredUserIds()
    {
        QFETCH(GpgME::UserID, userId);
        QFETCH(bool, revokedOrExpired);
        QFETCH(bool, expired);
        QFETCH(bool, revocable);
        QCOMPARE(isRevokedOrExpired(userId), revokedOrExpired);
        QCOMPARE(isExpired(userId), expired);
        QCOMPARE(canRevokeUserID(userId), revocable);
    }

    // The newest self-signature decides; certifications by other keys play no part.
    void newestSelfSignatureDecides_data()
    {
        QTest::addColumn<bool>("withKeyId");
        QTest::addColumn<bool>("revokedOrExpired");
        QTest::addColumn<bool>("expired");
        QTest::addColumn<int>("history"); // which history below

        for (const bool withKeyId : {true, false}) {
            const QByteArray suffix = withKeyId ? "" : ", no key IDs";
            QTest::newRow("revocation after certification" + suffix) << withKeyId << true << false << 0;
            QTest::newRow("certification after revocation" + suffix) << withKeyId << false << false << 1;
            QTest::newRow("newest self-signature expired" + suffix) << withKeyId << true << true << 2;
            QTest::newRow("revocation made at the same time" + suffix) << withKeyId << true << false << 3;
            QTest::newRow("no self-signature" + suffix) << withKeyId << false << false << 4;
        }
    }
    void newestSelfSignatureDecides()
    {
        QFETCH(bool, withKeyId);
        QFETCH(bool, revokedOrExpired);
        QFETCH(bool, expired);
        QFETCH(int, history);

        HandBuiltKey built;
        const char *self = withKeyId ? keyIdA : nullptr;
        built.addSubkey(self, withKeyId ? fingerprintA : nullptr);
        gpgme_user_id_t userId = built.addUserId("User <user@example.com>");
        // Listed out of time order on purpose, with a newer certification by another key.
        switch (history) {
        case 0:
            built.addSignature(userId, self, 300, 0x30);
            built.addSignature(userId, self, 100, 0x13);
            break;
        case 1:
            built.addSignature(userId, self, 300, 0x13);
            built.addSignature(userId, self, 200, 0x30);
            break;
        case 2:
            built.addSignature(userId, self, 100, 0x13);
            built.addSignature(userId, self, 300, 0x13)->expired = 1;
            break;
        case 3:
            built.addSignature(userId, self, 300, 0x30);
            built.addSignature(userId, self, 300, 0x13);
            break;
        default:
            break;
        }
        built.addSignature(userId, keyIdB, 900, 0x30)->expired = 1;
        built.addUserId("Other <other@example.com>");

        const GpgME::UserID uid = built.key().userID(0);
        QCOMPARE(isRevokedOrExpired(uid), revokedOrExpired);
        QCOMPARE(isExpired(uid), expired);
        // The other user ID stays valid, so this one may always be revoked.
        QVERIFY(canRevokeUserID(uid));
    }

    void userIdBelongsToKey()
    {
        const GpgME::Key rita = listed(Fixtures::OpenPGP::rita);
        const GpgME::Key own = listed(Fixtures::OpenPGP::own);
        QVERIFY(userIDBelongsToKey(rita.userID(0), rita));
        QVERIFY(!userIDBelongsToKey(rita.userID(0), own));

        HandBuiltKey lowerCase;
        lowerCase.addSubkey(keyIdA, fingerprintALower);
        lowerCase.addUserId("User <user@example.com>");
        HandBuiltKey upperCase;
        upperCase.addSubkey(keyIdA, fingerprintA);
        QVERIFY(userIDBelongsToKey(lowerCase.key().userID(0), upperCase.key()));

        HandBuiltKey withoutFingerprint;
        withoutFingerprint.addUserId("User <user@example.com>");
        QVERIFY(!userIDBelongsToKey(withoutFingerprint.key().userID(0), upperCase.key()));
        QVERIFY(!userIDBelongsToKey(lowerCase.key().userID(0), withoutFingerprint.key()));
        QVERIFY(userIDBelongsToKey(withoutFingerprint.key().userID(0), GpgME::Key()));
    }

    void userIdsAreEqual()
    {
        const GpgME::Key mia = listed(Fixtures::OpenPGP::mia);
        const GpgME::Key miaAgain = listed(Fixtures::OpenPGP::mia);
        QVERIFY(userIDsAreEqual(mia.userID(1), miaAgain.userID(1)));
        QVERIFY(!userIDsAreEqual(mia.userID(0), miaAgain.userID(1)));
        QVERIFY(!userIDsAreEqual(mia.userID(0), listed(Fixtures::OpenPGP::rita).userID(0)));
    }

    void handBuiltUserIdsAreEqual_data()
    {
        QTest::addColumn<QByteArray>("fingerprint1");
        QTest::addColumn<QByteArray>("fingerprint2");
        QTest::addColumn<QByteArray>("text1");
        QTest::addColumn<QByteArray>("text2");
        QTest::addColumn<int>("created1");
        QTest::addColumn<int>("created2");
        QTest::addColumn<bool>("equal");

        const QByteArray fpr(fingerprintA);
        const QByteArray uid("User <user@example.com>");
        const QByteArray null;
        QTest::newRow("same") << fpr << fpr << uid << uid << 100 << 100 << true;
        QTest::newRow("fingerprints differ in case") << fpr << QByteArray(fingerprintALower) << uid << uid << 100 << 100 << false;
        QTest::newRow("texts differ") << fpr << fpr << uid << QByteArray("User <other@example.com>") << 100 << 100 << false;
        QTest::newRow("self-signature times differ") << fpr << fpr << uid << uid << 100 << 200 << false;
        QTest::newRow("no self-signatures") << fpr << fpr << uid << uid << 0 << 0 << true;
        QTest::newRow("both texts null") << fpr << fpr << null << null << 100 << 100 << true;
        QTest::newRow("one text null") << fpr << fpr << null << QByteArray("") << 100 << 100 << false;
        QTest::newRow("both fingerprints null") << null << null << uid << uid << 100 << 100 << true;
        QTest::newRow("one fingerprint null") << null << fpr << uid << uid << 100 << 100 << false;
    }
    void handBuiltUserIdsAreEqual()
    {
        QFETCH(QByteArray, fingerprint1);
        QFETCH(QByteArray, fingerprint2);
        QFETCH(QByteArray, text1);
        QFETCH(QByteArray, text2);
        QFETCH(int, created1);
        QFETCH(int, created2);
        QFETCH(bool, equal);

        const auto build = [](HandBuiltKey &built, const QByteArray &fingerprint, const QByteArray &text, int created) {
            built.addSubkey(keyIdA, fingerprint.isNull() ? nullptr : fingerprint.constData());
            gpgme_user_id_t userId = built.addUserId(text.isNull() ? nullptr : text.constData());
            // A certification by another key comes first; only self-signatures count.
            built.addSignature(userId, keyIdB, 50);
            if (created) {
                built.addSignature(userId, keyIdA, created);
                built.addSignature(userId, keyIdA, created + 1000);
            }
        };
        HandBuiltKey first;
        build(first, fingerprint1, text1, created1);
        HandBuiltKey second;
        build(second, fingerprint2, text2, created2);
        QCOMPARE(userIDsAreEqual(first.key().userID(0), second.key().userID(0)), equal);
        QCOMPARE(userIDsAreEqual(second.key().userID(0), first.key().userID(0)), equal);
    }

    // Records without key IDs: a certification without signer ID counts as self-signature of a key
    // without key ID, and none of the comparisons may trip over the missing texts.
    void missingKeyIds()
    {
        HandBuiltKey built;
        gpgme_user_id_t userId = built.addUserId(nullptr);
        built.addSignature(userId, nullptr, 200, 0x13);
        built.addSignature(userId, nullptr, 100, 0x13);
        built.addSignature(userId, keyIdB, 300, 0x13);
        const GpgME::UserID uid = built.key().userID(0);
        QVERIFY(isSelfSignature(uid.signature(0)));
        QVERIFY(!isSelfSignature(uid.signature(2)));
        QVERIFY(!isRevokedOrExpired(uid));
        QVERIFY(!canRevokeUserID(uid));
        QVERIFY(userIDsAreEqual(uid, uid));
    }
};

TAMBER_TEST_MAIN_WITH_KEYS(KeyHelpersTest)

#include "tst_keyhelpers.moc"
