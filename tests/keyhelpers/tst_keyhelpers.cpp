// Key capability, validity and certification helpers on the fixture keys of the test home, and on
// hand-built key records for what GnuPG cannot produce here (missing key IDs, fingerprints and
// user-ID texts, chosen self-signature histories).
#include "environment/keyhelpers.h"

#include "keycache/keycache.h"

#include "fixturekeys.h"
#include "handbuiltkey.h"
#include "librarylogcapture.h"
#include "keylisting.h"
#include "testenvironment.h"

#include <gpgme++/global.h>
#include <gpgme++/key.h>
#include <qgpgme/metatypes.h>

#include <QApplication>
#include <QTest>

#include <cstring>
#include <iterator>
#include <memory>
#include <set>
#include <vector>

using namespace Tamber;
namespace Fixtures = Tamber::Tests::Fixtures;

// Checks key helpers on fixture keys as GnuPG lists them, on records filled in by hand and on null
// values. Data functions supply the input and expected results, and the function of the same name
// runs once per row. Helpers see just what a listing contains: certifications need
// GpgME::Signatures and secret keys GpgME::WithSecret, so some rows leave these modes out on
// purpose. From cacheIsListed on, tests also rely on the shared key cache; two of them change its
// content and restore it before they check their results, because a failed check leaves the
// function at once.
Q_DECLARE_METATYPE(GpgME::UserID)
Q_DECLARE_METATYPE(GpgME::UserID::Signature)
Q_DECLARE_METATYPE(Tamber::CertificationRevocability)

namespace
{
// Signatures brings the certifications of the user IDs into the listing, WithSecret the marks for
// existing secret keys. Without them the helpers see neither.
constexpr unsigned int fullListing = GpgME::Signatures | GpgME::WithSecret;

// The usual way to a fixture key in these tests. Where a test needs a listing without
// certifications or secret-key marks, it calls Tests::fixtureKey without a mode instead.
GpgME::Key listed(const Fixtures::OpenPGPKey &key)
{
    return Tests::fixtureKey(key, fullListing);
}

// Finds a user ID by its exact text, so a test does not depend on the order in which GnuPG lists
// them. qstrcmp copes with null, so a user ID without text is simply no match. If nothing fits,
// the result is a null UserID, which the helpers accept too and which can hide a typing error.
GpgME::UserID userIdWithText(const GpgME::Key &key, const char *text)
{
    for (const GpgME::UserID &userId : key.userIDs()) {
        if (qstrcmp(userId.id(), text) == 0) {
            return userId;
        }
    }
    return GpgME::UserID();
}

// Returns the first certification with this signer and passes over later ones. A key listed
// without GpgME::Signatures has no certifications, so the result is null then, just as for an
// unknown signer.
GpgME::UserID::Signature certificationBy(const GpgME::UserID &userId, const char *signerKeyId)
{
    for (const GpgME::UserID::Signature &signature : userId.signatures()) {
        if (qstrcmp(signature.signerKeyID(), signerKeyId) == 0) {
            return signature;
        }
    }
    return GpgME::UserID::Signature();
}

// Every key and certificate of the home, as the key cache lists them.
std::vector<GpgME::Key> allFixtureKeys()
{
    std::vector<GpgME::Key> keys = Tests::listKeys(GpgME::OpenPGP, fullListing);
    // The certificates are listed without GpgME::Signatures, since certifications of user IDs
    // belong to OpenPGP. The combined list has to be complete, as certificationKeyOfTheUser
    // refills the cache from it.
    const std::vector<GpgME::Key> certificates = Tests::listKeys(GpgME::CMS, GpgME::WithSecret);
    keys.insert(keys.end(), certificates.begin(), certificates.end());
    return keys;
}

// The certification of the user ID that was not made with the user ID's own key.
GpgME::UserID::Signature certificationByAnotherKey(const GpgME::UserID &userId)
{
    // Used where the signer is missing from the home, so that its key ID need not be known
    // beforehand. Again the first match is returned, and null if there are self-signatures only.
    for (const GpgME::UserID::Signature &signature : userId.signatures()) {
        if (qstrcmp(signature.signerKeyID(), userId.parent().keyID()) != 0) {
            return signature;
        }
    }
    return GpgME::UserID::Signature();
}

// Packs a code the way GPGME stores it in a record, together with its source. GPG_ERR_NO_ERROR
// gives plain 0, the status of a good signature.
gpgme_error_t statusError(gpgme_err_code_t code)
{
    return gpgme_err_make(GPG_ERR_SOURCE_GPGME, code);
}

// The tests count on these values not being in the key cache: keyIdB plays the signer that cannot
// be found, and fingerprintA the key that is not cached.
constexpr char keyIdA[] = "AAAAAAAAAAAAAAAA";
constexpr char keyIdB[] = "BBBBBBBBBBBBBBBB";
constexpr char fingerprintA[] = "0123456789ABCDEF0123456789ABCDEFAAAAAAAA";
// The same digits as fingerprintA in lower case. userIDBelongsToKey takes the two as the same key,
// userIDsAreEqual does not.
constexpr char fingerprintALower[] = "0123456789abcdef0123456789abcdefaaaaaaaa";
}

class KeyHelpersTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Looks up each fixture before anything else runs. A missing one is named in the failure
    // message and stops the run, instead of turning up later as a wrong result of some helper.
    void initTestCase()
    {
        for (const Fixtures::OpenPGPKey *key : Fixtures::OpenPGP::all) {
            QVERIFY2(!listed(*key).isNull(), key->name);
        }
        for (const Fixtures::Certificate *certificate : Fixtures::CMS::all) {
            QVERIFY2(!Tests::fixtureKey(*certificate, GpgME::WithSecret).isNull(), certificate->name);
        }
    }

    // One column for each helper. The "has" columns tell what the key is made for, the others what
    // can be done with it now, and so the two differ for expired, revoked and public keys.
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
        // The flags of keyUsage as a number. The rows show how they add up: certify alone is 0x01,
        // certify and sign 0x03, sign and encrypt 0x06, all three 0x07.
        QTest::addColumn<int>("usage");

        using namespace Fixtures;
        //                                                 cert   sign   enc    forEnc forSig creates secret inRing certif usage
        QTest::newRow("own, secret") << listed(OpenPGP::own) << true << true << true << true << true << true << true << true << true << 0x07;
        // With a public key one can encrypt to its owner and certify it; whatever needs the secret
        // part is false.
        QTest::newRow("rita, public only") << listed(OpenPGP::rita) << true << true << true << true << false << false << false << false << true << 0x07;
        // Capabilities stay listed for an expired or revoked key, none of them usable; GPGME keeps the
        // primary key's own ones at key level. Eve's secret key is still there.
        QTest::newRow("eve, expired") << listed(OpenPGP::eve) << true << true << true << false << false << true << true << true << false << 0x03;
        // Revoked like eve is expired, but without a secret key, so the columns for secret-key
        // operations are false too.
        QTest::newRow("rob, revoked") << listed(OpenPGP::rob) << true << true << true << false << false << false << false << false << false << 0x03;
        // No encryption subkey, so neither encryption column is true, while signing and certifying
        // work.
        QTest::newRow("sam, sign-only") << listed(OpenPGP::sam) << true << true << false << false << true << true << true << true << true << 0x03;
        // The root certificate may certify as a certificate authority, yet the user can neither
        // certify it nor create certifications with it: both belong to OpenPGP here.
        QTest::newRow("S/MIME root") << Tests::fixtureKey(CMS::root, GpgME::WithSecret) << true << false << false << false << false << false << false << false << false << 0x01;
        // Has its secret key and so can sign and decrypt, but still creates no certifications. Its
        // usage is 0x02 + 0x04 = 0x06.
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
        // Not a column, because the answer is the same for each row. The opposite case is built by
        // hand in capabilitiesOfSubkeys.
        QVERIFY(!keyHasAuthenticate(key));
        QCOMPARE(canBeUsedForEncryption(key), forEncryption);
        QCOMPARE(canBeUsedForSigning(key), forSigning);
        QCOMPARE(canCreateCertifications(key), createsCertifications);
        QCOMPARE(canBeUsedForSecretKeyOperations(key), secretKeyOperations);
        QCOMPARE(isSecretKeyStoredInKeyRing(key), secretInKeyRing);
        QCOMPARE(canBeCertified(key), certifiable);
        // Converted because QCOMPARE needs the same type on both sides and the column holds int.
        QCOMPARE(int(keyUsage(key).value()), usage);
    }

    // Without the secret-key listing mode GPGME does not say which secret keys exist.
    void secretKeyNeedsSecretListing()
    {
        // The same key that can sign and certify in the first row of capabilities, this time
        // listed without a mode.
        const GpgME::Key own = Tests::fixtureKey(Fixtures::OpenPGP::own);
        QVERIFY(!canBeUsedForSigning(own));
        QVERIFY(!canCreateCertifications(own));
        // Encryption needs the public key alone, so the missing secret-key marks do not matter.
        QVERIFY(canBeUsedForEncryption(own));
    }

    // Flags that GnuPG here never sets on these keys: a card key, an authentication subkey, a bad
    // subkey beside a good one.
    void capabilitiesOfSubkeys()
    {
        HandBuiltKey built;
        gpgme_subkey_t primary = built.addSubkey(keyIdA, fingerprintA);
        // The primary key certifies and signs with a secret key on a card: usable for secret-key
        // operations, but not stored in the key ring.
        primary->can_certify = primary->can_sign = primary->secret = primary->is_cardkey = 1;
        gpgme_subkey_t expiredEncryption = built.addSubkey(keyIdB, nullptr);
        // Expired, so the key has an encryption capability that cannot be used: keyHasEncrypt is
        // true below and canBeUsedForEncryption false.
        expiredEncryption->can_encrypt = expiredEncryption->expired = 1;
        gpgme_subkey_t authentication = built.addSubkey("CCCCCCCCCCCCCCCC", nullptr);
        authentication->can_authenticate = 1;
        // The flags at key level are separate fields, and filling in a subkey does not touch them.
        // Encryption is left out here, which is why the usage of the key lacks it although a
        // subkey has it.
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
            // For a subkey the usage comes from its own flags, and its expiry does not take the
            // flag away.
            QCOMPARE(keyUsage(key.subkey(1)).value(), KeyUsage::Flags(KeyUsage::Encrypt));
            QCOMPARE(keyUsage(key.subkey(2)).value(), KeyUsage::Flags(KeyUsage::Authenticate));
            QVERIFY(keyUsage(GpgME::Subkey()).isEmpty());
            // A signing subkey without its secret part does not make the key usable for signing.
            primary->secret = 0;
            // The GpgME::Key shares the record instead of copying it, so the change made to the
            // subkey is visible through the existing value.
            QVERIFY(!canBeUsedForSigning(key));
            QVERIFY(!canBeUsedForSecretKeyOperations(key));
        }
    }

    // Adds to one record step by step: no user ID, then a revoked one, then a valid one beside it.
    // The last step shows that one valid user ID is enough, even with a revoked one listed before
    // it.
    void canBeCertifiedNeedsAValidUserId()
    {
        HandBuiltKey built;
        built.addSubkey(keyIdA, fingerprintA);
        // key() is called anew for each check and the value goes at the end of the statement, so
        // no reference is left when the record is freed.
        QVERIFY(!canBeCertified(built.key()));
        gpgme_user_id_t revoked = built.addUserId("Revoked <revoked@example.com>");
        revoked->revoked = 1;
        QVERIFY(!canBeCertified(built.key()));
        built.addUserId("Valid <valid@example.com>");
        QVERIFY(canBeCertified(built.key()));
    }

    // The numbers are GPGME's validity levels: 0 unknown, 2 never, 3 marginal, 4 full, 5 ultimate.
    // Full validity means at least 4.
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
        // Without any user ID both limits are 0, and full validity is denied rather than granted
        // for an empty list.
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
        // validities and revoked belong together by index and need the same length, since the test
        // walks both with one counter.
        QTest::addColumn<QList<int>>("validities");
        QTest::addColumn<QList<bool>>("revoked");
        QTest::addColumn<int>("minimal");
        QTest::addColumn<int>("maximal");
        QTest::addColumn<bool>("allFull");

        QTest::newRow("no user ID") << QList<int>() << QList<bool>() << 0 << 0 << false;
        // The minimum skips revoked user IDs and finds nothing, which gives 0. The maximum counts
        // them and gives 4. Full validity needs at least one user ID that is not revoked.
        QTest::newRow("only user ID revoked") << QList<int>{4} << QList<bool>{true} << 0 << 4 << false;
        // The minimum looks at 4 and 3 and gives 3; the maximum also sees the revoked 5. The
        // marginal user ID is not revoked, so full validity fails.
        QTest::newRow("revoked ultimate among others") << QList<int>{4, 3, 5} << QList<bool>{false, false, true} << 3 << 5 << false;
        // The revoked 3 drops out, which leaves 5 and 4: the minimum is 4 and full validity holds.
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
            // The user IDs have the same text but are separate entries, so the helpers have to
            // judge them one by one.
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
        // Rita's user ID needs at least her own signature and the one by own; the checks below use
        // both.
        QVERIFY(userId.numSignatures() >= 2);
        QVERIFY(isSelfSignature(certificationBy(userId, Fixtures::OpenPGP::rita.keyId)));
        // Checked first, because a null certification would also be no self-signature and the next
        // line would then pass without having tested anything.
        QVERIFY(!certificationBy(userId, Fixtures::OpenPGP::own.keyId).isNull());
        QVERIFY(!isSelfSignature(certificationBy(userId, Fixtures::OpenPGP::own.keyId)));
        QVERIFY(!isSelfSignature(GpgME::UserID::Signature()));
    }

    void revokedOrExpiredUserIds_data()
    {
        // A user ID can be a column because of the Q_DECLARE_METATYPE lines at the top.
        QTest::addColumn<GpgME::UserID>("userId");
        QTest::addColumn<bool>("revokedOrExpired");
        QTest::addColumn<bool>("expired");
        QTest::addColumn<bool>("revocable");

        const GpgME::Key mia = listed(Fixtures::OpenPGP::mia);
        // Picked by text, as the position of a user ID in the listing may differ from the one in
        // the fixture table.
        QTest::newRow("mia, primary") << userIdWithText(mia, Fixtures::OpenPGP::mia.userIds[0]) << false << false << true;
        // Revoked by a revocation self-signature newer than the certification.
        QTest::newRow("mia, revoked user ID") << userIdWithText(mia, Fixtures::OpenPGP::mia.userIds[2]) << true << false << true;
        // The user ID counts as expired together with its key, and it may still be revoked.
        QTest::newRow("eve, expired key") << listed(Fixtures::OpenPGP::eve).userID(0) << true << true << true;
        // The only valid user ID of the key stays.
        QTest::newRow("own, only user ID") << listed(Fixtures::OpenPGP::own).userID(0) << false << false << false;
        // S/MIME certificates have no self-signatures that could be looked at, and their user IDs
        // cannot be revoked.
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

        // Runs the five histories twice, with and without key IDs. In the second round both the
        // key ID and the signer ID are null, which has to count as a self-signature just the same,
        // so the expected values do not change.
        for (const bool withKeyId : {true, false}) {
            const QByteArray suffix = withKeyId ? "" : ", no key IDs";
            QTest::newRow("revocation after certification" + suffix) << withKeyId << true << false << 0;
            QTest::newRow("certification after revocation" + suffix) << withKeyId << false << false << 1;
            QTest::newRow("newest self-signature expired" + suffix) << withKeyId << true << true << 2;
            // Both signatures carry the time 300, so time cannot decide; the revocation is
            // expected to win.
            QTest::newRow("revocation made at the same time" + suffix) << withKeyId << true << false << 3;
            // Without a self-signature the user ID counts as neither revoked nor expired, whatever
            // other keys have signed.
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
        // Serves as key ID and as signer ID alike, so that the self-signatures match the key in
        // both rounds.
        const char *self = withKeyId ? keyIdA : nullptr;
        built.addSubkey(self, withKeyId ? fingerprintA : nullptr);
        gpgme_user_id_t userId = built.addUserId("User <user@example.com>");
        // Listed out of time order on purpose, with a newer certification by another key.
        switch (history) {
        // Revocation at 300, certification at 100: the newest is the revocation, so the user ID is
        // revoked but not expired. Taking the last one listed would give the opposite.
        case 0:
            built.addSignature(userId, self, 300, 0x30);
            built.addSignature(userId, self, 100, 0x13);
            break;
        // The certification at 300 is newer than the revocation at 200, which makes the user ID
        // valid again.
        case 1:
            built.addSignature(userId, self, 300, 0x13);
            built.addSignature(userId, self, 200, 0x30);
            break;
        // The expiry flag is set on the newer signature, which addSignature returns. The one at
        // 100 would still be good but no longer counts.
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
        // Newer than the self-signatures, a revocation and expired as well. If signatures by other
        // keys counted, each history would come out as expired, including the one without
        // self-signatures.
        built.addSignature(userId, keyIdB, 900, 0x30)->expired = 1;
        built.addUserId("Other <other@example.com>");

        // The user ID keeps the record referenced after the temporary key is gone. It is declared
        // after the HandBuiltKey and so is destroyed before it, as that class requires.
        const GpgME::UserID uid = built.key().userID(0);
        QCOMPARE(isRevokedOrExpired(uid), revokedOrExpired);
        QCOMPARE(isExpired(uid), expired);
        // The other user ID stays valid, so this one may always be revoked.
        QVERIFY(canRevokeUserID(uid));
    }

    // Membership is decided by the fingerprint of the user ID's parent key, without regard to
    // letter case. The hand-built records cover that and the missing fingerprints.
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
        // A missing fingerprint does not match an existing one, on whichever side it is missing.
        QVERIFY(!userIDBelongsToKey(withoutFingerprint.key().userID(0), upperCase.key()));
        QVERIFY(!userIDBelongsToKey(lowerCase.key().userID(0), withoutFingerprint.key()));
        // Missing on both sides counts as equal, so this user ID "belongs" to a null key. Callers
        // that may have a null key need to know this.
        QVERIFY(userIDBelongsToKey(withoutFingerprint.key().userID(0), GpgME::Key()));
    }

    void userIdsAreEqual()
    {
        const GpgME::Key mia = listed(Fixtures::OpenPGP::mia);
        // Fetched a second time, so that the comparison works on two values and not on one object
        // with itself.
        const GpgME::Key miaAgain = listed(Fixtures::OpenPGP::mia);
        QVERIFY(userIDsAreEqual(mia.userID(1), miaAgain.userID(1)));
        QVERIFY(!userIDsAreEqual(mia.userID(0), miaAgain.userID(1)));
        // Both are the first user ID of their key, so the position alone must not make them equal.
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
        // A default-constructed QByteArray is null, while QByteArray("") is empty but not null.
        // The build function turns the first into a null pointer and the second into an empty
        // text, and the row "one text null" depends on that.
        const QByteArray null;
        QTest::newRow("same") << fpr << fpr << uid << uid << 100 << 100 << true;
        // Fingerprints are compared exactly here, unlike in userIDBelongsToKey.
        QTest::newRow("fingerprints differ in case") << fpr << QByteArray(fingerprintALower) << uid << uid << 100 << 100 << false;
        QTest::newRow("texts differ") << fpr << fpr << uid << QByteArray("User <other@example.com>") << 100 << 100 << false;
        QTest::newRow("self-signature times differ") << fpr << fpr << uid << uid << 100 << 200 << false;
        // 0 stands for no self-signatures at all; two user IDs that both lack them are still
        // equal.
        QTest::newRow("no self-signatures") << fpr << fpr << uid << uid << 0 << 0 << true;
        QTest::newRow("both texts null") << fpr << fpr << null << null << 100 << 100 << true;
        QTest::newRow("one text null") << fpr << fpr << null << QByteArray("") << 100 << 100 << false;
        // Missing on both sides is equal, missing on one side is not; the texts follow the same
        // rule.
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

        // Fills a record passed by reference, since HandBuiltKey cannot be copied and frees the
        // record itself.
        const auto build = [](HandBuiltKey &built, const QByteArray &fingerprint, const QByteArray &text, int created) {
            built.addSubkey(keyIdA, fingerprint.isNull() ? nullptr : fingerprint.constData());
            gpgme_user_id_t userId = built.addUserId(text.isNull() ? nullptr : text.constData());
            // A certification by another key comes first; only self-signatures count.
            built.addSignature(userId, keyIdB, 50);
            if (created) {
                // Makes two self-signatures, 1000 apart. For 100 against 200 these are 100 and
                // 1100 against 200 and 1200, so the keys differ in the oldest as well as in the
                // newest one.
                built.addSignature(userId, keyIdA, created);
                built.addSignature(userId, keyIdA, created + 1000);
            }
        };
        HandBuiltKey first;
        build(first, fingerprint1, text1, created1);
        HandBuiltKey second;
        build(second, fingerprint2, text2, created2);
        QCOMPARE(userIDsAreEqual(first.key().userID(0), second.key().userID(0)), equal);
        // Compared the other way round as well: the order of the arguments must not matter, above
        // all when a value is missing on one side.
        QCOMPARE(userIDsAreEqual(second.key().userID(0), first.key().userID(0)), equal);
    }

    // Records without key IDs: a certification without signer ID counts as self-signature of a key
    // without key ID, and none of the comparisons may trip over the missing texts.
    void missingKeyIds()
    {
        HandBuiltKey built;
        // No subkey was added, so the key has neither ID nor fingerprint, and the user ID has no
        // text either.
        gpgme_user_id_t userId = built.addUserId(nullptr);
        // Two self-signatures without signer ID, the newer one first, so the search for the newest
        // has to compare entries whose texts are null.
        built.addSignature(userId, nullptr, 200, 0x13);
        built.addSignature(userId, nullptr, 100, 0x13);
        built.addSignature(userId, keyIdB, 300, 0x13);
        const GpgME::UserID uid = built.key().userID(0);
        QVERIFY(isSelfSignature(uid.signature(0)));
        QVERIFY(!isSelfSignature(uid.signature(2)));
        QVERIFY(!isRevokedOrExpired(uid));
        // It is the only user ID of the key, and the last valid one cannot be revoked.
        QVERIFY(!canRevokeUserID(uid));
        // Compared with itself: null fingerprint and null text on both sides count as equal.
        QVERIFY(userIDsAreEqual(uid, uid));
    }
    // The cache lists the home once; the tests below change its content only for a moment.
    void cacheIsListed()
    {
        // The share taken here keeps the cache alive for the tests below, which is why this
        // function has to stay ahead of them.
        mCache = KeyCache::instance();
        // A lower limit, since the cache holds the S/MIME certificates besides the OpenPGP keys.
        QVERIFY(mCache->keys().size() >= std::size(Fixtures::OpenPGP::all));
        QVERIFY(mCache->initialized());
    }

    void certificationRevocability_data()
    {
        QTest::addColumn<GpgME::UserID::Signature>("certification");
        QTest::addColumn<CertificationRevocability>("revocability");

        using namespace Fixtures;
        const GpgME::UserID rita = listed(OpenPGP::rita).userID(0);
        QTest::newRow("rita, certified by own") << certificationBy(rita, OpenPGP::own.keyId) << RevokeAllowed;
        QTest::newRow("nina, certified locally by own") << certificationBy(listed(OpenPGP::nina).userID(0), OpenPGP::own.keyId) << RevokeAllowed;
        // Rita is in the cache, but the user has no secret key for her, which gives the same
        // answer as an unknown signer.
        QTest::newRow("rita's self-signature, no secret key") << certificationBy(rita, OpenPGP::rita.keyId) << RevokeSignerNotOwned;
        const GpgME::UserID own = listed(OpenPGP::own).userID(0);
        // Own's secret key is there, yet a self-signature is refused with a reason of its own: it
        // is not treated as a certification of somebody's user ID.
        QTest::newRow("own's self-signature") << certificationBy(own, OpenPGP::own.keyId) << RevokeSelfCertification;
        // The signer's key is not in the home, so the certification is found by not being bruno's
        // own.
        QTest::newRow("bruno, signer not in the cache") << certificationByAnotherKey(listed(OpenPGP::bruno).userID(0)) << RevokeSignerNotOwned;
        QTest::newRow("null certification") << GpgME::UserID::Signature() << RevokeSignerNotOwned;
    }
    void certificationRevocability()
    {
        QFETCH(GpgME::UserID::Signature, certification);
        QFETCH(CertificationRevocability, revocability);
        // The result is the reason itself and not just yes or no, so a row also fails if the right
        // refusal comes for the wrong reason.
        QCOMPARE(userCanRevokeCertification(certification), revocability);
    }

    // Certifications in states that the fixtures do not have, made with the user's key.
    void handBuiltCertificationRevocability_data()
    {
        // Rows with several flags show the order of the checks: the signer first, then whether it
        // is a revocation, then expiry, then invalidity.
        QTest::addColumn<QByteArray>("signer");
        QTest::addColumn<bool>("revocation");
        QTest::addColumn<bool>("expired");
        QTest::addColumn<bool>("invalid");
        QTest::addColumn<CertificationRevocability>("revocability");

        const QByteArray own(Fixtures::OpenPGP::own.keyId);
        QTest::newRow("valid") << own << false << false << false << RevokeAllowed;
        QTest::newRow("revocation") << own << true << false << false << RevokeAlreadyRevocation;
        QTest::newRow("expired") << own << false << true << false << RevokeCertificationExpired;
        QTest::newRow("invalid") << own << false << false << true << RevokeCertificationInvalid;
        // All three flags are set, and being a revocation comes first.
        QTest::newRow("expired revocation") << own << true << true << true << RevokeAlreadyRevocation;
        // Expiry is reported before invalidity.
        QTest::newRow("expired and invalid") << own << false << true << true << RevokeCertificationExpired;
        // The signer decides first.
        QTest::newRow("expired, signer not in the cache") << QByteArray(keyIdB) << false << true << false << RevokeSignerNotOwned;
        QTest::newRow("expired, signer without secret key") << QByteArray(Fixtures::OpenPGP::rita.keyId) << false << true << false
                                                            << RevokeSignerNotOwned;
        // The signer may also be given by its whole fingerprint, and it is still found in the
        // cache.
        QTest::newRow("by fingerprint") << QByteArray(Fixtures::OpenPGP::own.fingerprint) << false << false << false << RevokeAllowed;
    }
    void handBuiltCertificationRevocability()
    {
        QFETCH(QByteArray, signer);
        QFETCH(bool, revocation);
        QFETCH(bool, expired);
        QFETCH(bool, invalid);
        QFETCH(CertificationRevocability, revocability);

        HandBuiltKey built;
        built.addSubkey(keyIdA, fingerprintA);
        gpgme_user_id_t userId = built.addUserId("User <user@example.com>");
        // Class 0x30 is a revocation, for which addSignature also sets the revoked flag; 0x10 is a
        // generic certification. The certified key itself is not in the cache: only its signer is
        // looked up there.
        gpgme_key_sig_t certification = built.addSignature(userId, signer.constData(), 100, revocation ? 0x30 : 0x10);
        certification->expired = expired;
        certification->invalid = invalid;
        QCOMPARE(userCanRevokeCertification(built.key().userID(0).signature(0)), revocability);
    }

    // Secret keys in the cache that cannot make certifications.
    void signerCannotCertify_data()
    {
        QTest::addColumn<bool>("primaryCanCertify");
        QTest::addColumn<bool>("primarySecret");
        QTest::addColumn<CertificationRevocability>("revocability");
        QTest::newRow("can certify") << true << true << RevokeAllowed;
        // The secret key is there, but the primary key is not allowed to certify.
        QTest::newRow("no certification capability") << false << true << RevokeSignerCannotCertify;
        // As with a primary key kept offline: a subkey still has its secret part, but certifying
        // takes the primary key.
        QTest::newRow("primary secret key missing") << true << false << RevokeSignerCannotCertify;
    }
    void signerCannotCertify()
    {
        QFETCH(bool, primaryCanCertify);
        QFETCH(bool, primarySecret);
        QFETCH(CertificationRevocability, revocability);

        // A signer that no fixture provides. It is in the cache just for the length of the query
        // below.
        constexpr char signerKeyId[] = "CCCCCCCCCCCCCCCC";
        HandBuiltKey signer;
        gpgme_subkey_t primary = signer.addSubkey(signerKeyId, "0123456789ABCDEF0123456789ABCDEFCCCCCCCC");
        primary->can_certify = primaryCanCertify;
        primary->can_sign = 1;
        primary->secret = primarySecret;
        gpgme_subkey_t encryption = signer.addSubkey("DDDDDDDDDDDDDDDD", "0123456789ABCDEF0123456789ABCDEFDDDDDDDD");
        // This subkey has its secret part in each row, and so the key as a whole counts as a
        // secret key. The answer therefore has to come from the primary key and not from the
        // key-level flag.
        encryption->can_encrypt = encryption->secret = 1;
        signer.record()->secret = 1;
        signer.addUserId("Signer <signer@example.com>");

        HandBuiltKey certified;
        certified.addSubkey(keyIdA, fingerprintA);
        certifyNewUserId(certified, signerKeyId);
        // From here the cache holds references on the signer's record, so the key has to be
        // removed again before the HandBuiltKey goes; otherwise its destructor reports the record
        // and leaks it.
        KeyCache::mutableInstance()->insert(signer.key());
        // Kept in a variable and compared after the removal. A failing QCOMPARE would leave the
        // function with the key still in the cache.
        const CertificationRevocability result = userCanRevokeCertification(certified.key().userID(0).signature(0));
        KeyCache::mutableInstance()->remove(signer.key(), KeyCache::SilentChange);
        QCOMPARE(result, revocability);
    }

    void userCanRevokeSomeCertification_data()
    {
        QTest::addColumn<GpgME::UserID>("userId");
        QTest::addColumn<bool>("revocable");
        // Whether the helper has to complain that the user ID comes without signatures. A plain
        // false would look the same as "nothing to revoke".
        QTest::addColumn<bool>("warns");

        using namespace Fixtures;
        QTest::newRow("rita, certified by own") << listed(OpenPGP::rita).userID(0) << true << false;
        // The user's own self-signature does not count as a certification to revoke.
        QTest::newRow("own, self-signature only") << listed(OpenPGP::own).userID(0) << false << false;
        QTest::newRow("bruno, signer missing") << listed(OpenPGP::bruno).userID(0) << false << false;
        // Same user ID as in the first row, listed without certifications: the result turns to
        // false, and the warning is what tells the two cases apart.
        QTest::newRow("listed without certifications") << Tests::fixtureKey(OpenPGP::rita).userID(0) << false << true;
        QTest::newRow("null user ID") << GpgME::UserID() << false << true;
    }
    void userCanRevokeSomeCertification()
    {
        QFETCH(GpgME::UserID, userId);
        QFETCH(bool, revocable);
        QFETCH(bool, warns);
        // Has to exist before the call, as it can collect just what is logged during its lifetime.
        const LibraryLogCapture log;
        QCOMPARE(userCanRevokeCertifications(userId), revocable);
        QCOMPARE(log.contains(QStringLiteral("userCanRevokeCertifications - Error: Signatures of user ID")), warns);
        // A null user ID has no text, so there is nothing to look for in the message and a null
        // pointer is not converted.
        if (warns && userId.id()) {
            QVERIFY(log.contains(QString::fromUtf8(userId.id())));
        }
    }

    void certifiedByUser_data()
    {
        QTest::addColumn<GpgME::UserID>("userId");
        QTest::addColumn<bool>("certified");
        // The expected part of the log message. Empty means that the helper must not log anything
        // under its name.
        QTest::addColumn<QString>("warning");

        using namespace Fixtures;
        const QString none;
        QTest::newRow("rita, exportable certification by own") << listed(OpenPGP::rita).userID(0) << true << none;
        // A local certification does not count here, although certificationRevocability shows that
        // it can be revoked.
        QTest::newRow("nina, local certification by own") << listed(OpenPGP::nina).userID(0) << false << none;
        QTest::newRow("bruno, signer missing") << listed(OpenPGP::bruno).userID(0) << false << none;
        // A self-signature counts only if its key is ultimately trusted, which separates this row
        // from the one for own.
        QTest::newRow("mia, self-signed, not trusted") << listed(OpenPGP::mia).userID(0) << false << none;
        // The user's own key is ultimately trusted, and so is its self-signature.
        QTest::newRow("own, self-signature") << listed(OpenPGP::own).userID(0) << true << none;
        QTest::newRow("S/MIME certificate") << Tests::fixtureKey(CMS::carla).userID(0) << false
                                            << QStringLiteral("userIDIsCertifiedByUser not called with OpenPGP key");
        // Rita is certified by own, as the first row shows, but this listing does not contain it;
        // the helper answers false and logs an error.
        QTest::newRow("listed without certifications") << Tests::fixtureKey(OpenPGP::rita).userID(0) << false
                                                       << QStringLiteral("userIDIsCertifiedByUser - Error: Signatures of user ID");
    }
    void certifiedByUser()
    {
        QFETCH(GpgME::UserID, userId);
        QFETCH(bool, certified);
        QFETCH(QString, warning);
        const LibraryLogCapture log;
        QCOMPARE(userIDIsCertifiedByUser(userId), certified);
        if (warning.isEmpty()) {
            QVERIFY(!log.contains(QStringLiteral("userIDIsCertifiedByUser")));
        } else {
            // Prints the captured lines on failure, so that the message actually logged can be
            // seen.
            QVERIFY2(log.contains(warning), qPrintable(log.lines().join(QLatin1Char('\n'))));
        }
    }

    // Which certifications by the ultimately trusted key count.
    void certifiedByUserCertificationKinds_data()
    {
        // The first three rows are certifications that count. Each later row changes one property,
        // so a failure points at the condition concerned.
        QTest::addColumn<unsigned int>("sigClass");
        QTest::addColumn<bool>("exportable");
        QTest::addColumn<bool>("expired");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("certified");

        QTest::newRow("generic, 0x10") << 0x10U << true << false << int(GPG_ERR_NO_ERROR) << true;
        QTest::newRow("positive, 0x13") << 0x13U << true << false << int(GPG_ERR_NO_ERROR) << true;
        QTest::newRow("casual, 0x12") << 0x12U << true << false << int(GPG_ERR_NO_ERROR) << true;
        // OpenPGP uses 0x10 to 0x13 for certifications of user IDs. 0x18 lies outside that range
        // even though the same key made the signature.
        QTest::newRow("subkey binding, 0x18") << 0x18U << true << false << int(GPG_ERR_NO_ERROR) << false;
        QTest::newRow("revocation, 0x30") << 0x30U << true << false << int(GPG_ERR_NO_ERROR) << false;
        // Equal to the first row except for the exportable flag, which alone makes the
        // certification not count.
        QTest::newRow("local") << 0x10U << false << false << int(GPG_ERR_NO_ERROR) << false;
        QTest::newRow("expired") << 0x10U << true << true << int(GPG_ERR_NO_ERROR) << false;
        // Neither expired nor revoked, but the check of the signature failed, so its status has to
        // be looked at as well.
        QTest::newRow("bad signature") << 0x10U << true << false << int(GPG_ERR_BAD_SIGNATURE) << false;
    }
    void certifiedByUserCertificationKinds()
    {
        QFETCH(unsigned int, sigClass);
        QFETCH(bool, exportable);
        QFETCH(bool, expired);
        QFETCH(int, status);
        QFETCH(bool, certified);

        HandBuiltKey built;
        built.addSubkey(keyIdA, fingerprintA);
        gpgme_user_id_t userId = built.addUserId("User <user@example.com>");
        gpgme_key_sig_t certification = built.addSignature(userId, Fixtures::OpenPGP::own.keyId, 100, sigClass);
        // Overwrites the 1 that addSignature sets by default.
        certification->exportable = exportable;
        certification->expired = expired;
        // Carried through the data table as int, then turned back into a code and packed as GPGME
        // does it.
        certification->status = statusError(gpgme_err_code_t(status));
        QCOMPARE(userIDIsCertifiedByUser(built.key().userID(0)), certified);
    }

    void remoteKeys_data()
    {
        // The record is described by its fingerprint and by the listing mode it claims to come
        // from; these two decide whether a key counts as remote.
        QTest::addColumn<QByteArray>("fingerprint");
        QTest::addColumn<unsigned int>("mode");
        QTest::addColumn<bool>("remote");

        const QByteArray cached(Fixtures::OpenPGP::rita.fingerprint);
        QTest::newRow("cached, listed locally") << cached << unsigned(GpgME::Local | GpgME::Validate) << false;
        // Remote although the cache has the key: a purely external listing settles it without
        // regard to the cache.
        QTest::newRow("cached, listed externally only") << cached << unsigned(GpgME::Extern) << true;
        // With another mode beside Extern the cache decides again, so the mode is compared as a
        // whole and not by testing one bit.
        QTest::newRow("cached, external with other modes") << cached << unsigned(GpgME::Extern | GpgME::Signatures) << false;
        QTest::newRow("cached, located") << cached << unsigned(GpgME::Locate) << false;
        QTest::newRow("not cached") << QByteArray(fingerprintA) << unsigned(GpgME::Local) << true;
        // The cache compares fingerprints exactly.
        QTest::newRow("cached, in lower case") << cached.toLower() << unsigned(GpgME::Local) << true;
        // Without a fingerprint the key cannot be found in the cache, and so it counts as remote.
        QTest::newRow("no fingerprint") << QByteArray() << unsigned(GpgME::Local) << true;
    }
    void remoteKeys()
    {
        QFETCH(QByteArray, fingerprint);
        QFETCH(unsigned int, mode);
        QFETCH(bool, remote);

        HandBuiltKey built(GPGME_PROTOCOL_OpenPGP, gpgme_keylist_mode_t(mode));
        // A null array becomes a null pointer, so the record really has no fingerprint instead of
        // an empty one.
        built.addSubkey(keyIdA, fingerprint.isNull() ? nullptr : fingerprint.constData());
        QCOMPARE(isRemoteKey(built.key()), remote);
    }

    void remoteKeysOfListings()
    {
        QVERIFY(!isRemoteKey(listed(Fixtures::OpenPGP::rita)));
        QVERIFY(!isRemoteKey(Tests::fixtureKey(Fixtures::CMS::root)));
        // A null key has no fingerprint either and gives the same answer as the hand-built record
        // without one.
        QVERIFY(isRemoteKey(GpgME::Key()));
    }

    void certificationKeyOfTheUser()
    {
        QVERIFY(userHasCertificationKey());
        // Listed before the cache is changed, so the full content is at hand to put back.
        const std::vector<GpgME::Key> all = allFixtureKeys();
        // Only an S/MIME secret key and a public key: nothing to certify with.
        KeyCache::mutableInstance()->refresh({listed(Fixtures::OpenPGP::rita), Tests::fixtureKey(Fixtures::CMS::both, GpgME::WithSecret)});
        // The results are collected in variables until the cache is refilled. A QVERIFY between
        // two refreshes could leave the function early, and the tests after it would run on a
        // cut-down cache.
        const bool withoutOpenPGPSecretKey = userHasCertificationKey();
        // Own is not among the two keys just set, so a key of the user's own home counts as remote
        // for the moment.
        const bool remoteWhenNotCached = isRemoteKey(listed(Fixtures::OpenPGP::own));
        KeyCache::mutableInstance()->refresh({listed(Fixtures::OpenPGP::sam)});
        const bool withSignOnlyKey = userHasCertificationKey();
        // An empty cache is a state of its own: no certification key, and even rita, a key of the
        // home, is remote.
        KeyCache::mutableInstance()->refresh({});
        const bool emptyCache = userHasCertificationKey();
        const bool remoteInEmptyCache = isRemoteKey(listed(Fixtures::OpenPGP::rita));
        // Has to come before the checks below, for the sake of the tests that follow.
        KeyCache::mutableInstance()->refresh(all);

        QVERIFY(!withoutOpenPGPSecretKey);
        QVERIFY(remoteWhenNotCached);
        // Sam's key cannot encrypt, but it can certify.
        QVERIFY(withSignOnlyKey);
        QVERIFY(!emptyCache);
        QVERIFY(remoteInEmptyCache);
        // Also shows that the refill has brought the user's key back.
        QVERIFY(userHasCertificationKey());
    }

    void missingSigners()
    {
        const GpgME::Key bruno = listed(Fixtures::OpenPGP::bruno);
        const GpgME::UserID::Signature unknown = certificationByAnotherKey(bruno.userID(0));
        // Makes sure the fixture has the state this test needs: GnuPG could not check the
        // certification because the signer's key is missing.
        QCOMPARE(unknown.status(), GpgME::UserID::Signature::NoPublicKey);
        const std::set<QString> expected{QString::fromLatin1(unknown.signerKeyID())};

        // Over the whole home, bruno's signer is the only one missing; signers in the cache are
        // not reported.
        QCOMPARE(getMissingSignerKeyIds(allFixtureKeys()), expected);
        // The same key twice gives the ID once, since the result is a set.
        QCOMPARE(getMissingSignerKeyIds(std::vector<GpgME::Key>{bruno, bruno}), expected);
        QCOMPARE(getMissingSignerKeyIds(bruno.userIDs()), expected);
        QVERIFY(getMissingSignerKeyIds(listed(Fixtures::OpenPGP::rita).userIDs()).empty());
        // Without certifications in the listing there is nothing to report.
        QVERIFY(getMissingSignerKeyIds(std::vector<GpgME::Key>{Tests::fixtureKey(Fixtures::OpenPGP::bruno)}).empty());
        // No keys give an empty set.
        QVERIFY(getMissingSignerKeyIds(std::vector<GpgME::Key>{}).empty());
    }

    void missingSignersOfHandBuiltKeys()
    {
        HandBuiltKey built;
        built.addSubkey(keyIdA, fingerprintA);
        gpgme_user_id_t first = built.addUserId("First <first@example.com>");
        gpgme_user_id_t second = built.addUserId("Second <second@example.com>");
        gpgme_user_id_t revoked = built.addUserId("Revoked <revoked@example.com>");
        revoked->revoked = 1;
        // Captures the record by reference and overwrites the status that addSignature leaves at
        // 0. The time and the class are the same throughout, so the rows below differ just in user
        // ID, signer and status.
        const auto certify = [&built](gpgme_user_id_t userId, const char *signer, gpgme_err_code_t status) {
            built.addSignature(userId, signer, 100, 0x10)->status = statusError(status);
        };
        // Missing twice, on two user IDs: listed once.
        certify(first, keyIdB, GPG_ERR_NO_PUBKEY);
        certify(second, keyIdB, GPG_ERR_NO_PUBKEY);
        // Another status, a key the cache has, no signer ID at all, a revoked user ID: not listed.
        certify(first, "CCCCCCCCCCCCCCCC", GPG_ERR_SIG_EXPIRED);
        // The status says that the key is missing, but own is in the cache. The cache has the last
        // word, so the ID is not listed.
        certify(second, Fixtures::OpenPGP::own.keyId, GPG_ERR_NO_PUBKEY);
        certify(second, nullptr, GPG_ERR_NO_PUBKEY);
        // An empty signer ID is left out like a null one; otherwise an empty string would appear
        // in the result.
        certify(second, "", GPG_ERR_NO_PUBKEY);
        certify(revoked, "DDDDDDDDDDDDDDDD", GPG_ERR_NO_PUBKEY);
        // On the first user ID and added last, after entries that are passed over, so skipping one
        // must not end the search.
        certify(first, "0000000000000001", GPG_ERR_NO_PUBKEY);

        const std::set<QString> expected{QStringLiteral("0000000000000001"), QString::fromLatin1(keyIdB)};
        QCOMPARE(getMissingSignerKeyIds(built.key().userIDs()), expected);
        QCOMPARE(getMissingSignerKeyIds(std::vector<GpgME::Key>{built.key()}), expected);
        // Expiry is looked at when whole keys are passed: the expired key is left out. The call
        // with its user IDs, checked last, still reports both signers.
        built.record()->expired = 1;
        QVERIFY(getMissingSignerKeyIds(std::vector<GpgME::Key>{built.key()}).empty());
        QCOMPARE(getMissingSignerKeyIds(built.key().userIDs()), expected);
    }

    void cleanupTestCase()
    {
        // Gives up the share taken in cacheIsListed after the last test, before the test object
        // itself is destroyed.
        mCache.reset();
    }

private:
    // A user ID certified by the signer.
    static void certifyNewUserId(HandBuiltKey &key, const char *signer)
    {
        // A generic certification without expiry, so that in signerCannotCertify the signer's
        // abilities alone decide the result.
        key.addSignature(key.addUserId("Certified <certified@example.com>"), signer, 100, 0x10);
    }

    // Empty until cacheIsListed runs. It gives read access only; tests that change the content go
    // through KeyCache::mutableInstance().
    std::shared_ptr<const KeyCache> mCache;
};

// As the class with Q_OBJECT is defined in this .cpp file, the code that moc generates for it is
// included below.
TAMBER_TEST_MAIN_WITH_KEYS(KeyHelpersTest)

#include "tst_keyhelpers.moc"
