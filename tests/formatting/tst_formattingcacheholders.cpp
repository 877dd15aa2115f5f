// The texts that ask the key cache, called while nobody else holds it: each call makes a fresh cache,
// waits for its listing and must keep it alive for as long as it reads the key it got back. A text
// that let go of the cache too early would read a key of a destroyed cache, which the sanitizer
// build reports. The test itself never keeps the cache.
#include "presentation/formatting_compliance.h"
#include "presentation/formatting_dates.h"
#include "presentation/formatting_keytexts.h"

#include "keycache/keycache.h"

#include "fixturekeys.h"
#include "formattingtesthelpers.h"
#include "testenvironment.h"

#include <qgpgme/metatypes.h>

#include <QApplication>
#include <QTest>

using namespace Tamber;
using namespace FormattingTests;
namespace Fixtures = Tamber::Tests::Fixtures;

namespace
{
constexpr char keyIdA[] = "AAAAAAAAAAAAAAAA";
constexpr char fingerprintA[] = "0123456789ABCDEF0123456789ABCDEFAAAAAAAA";
constexpr char unknownKeyId[] = "0123456701234567";

// A fresh cache has not listed yet: proof that the call before kept no reference of its own.
bool noCacheIsHeld()
{
    return !KeyCache::instance()->initialized();
}
}

class FormattingCacheHoldersTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        QVERIFY(noCacheIsHeld());
    }

    void cleanup()
    {
        QVERIFY(noCacheIsHeld());
    }

    // The engine found no key of the signer; the cache is asked about it.
    void signerOfCertification_data()
    {
        QTest::addColumn<QByteArray>("signerKeyId");
        QTest::addColumn<QString>("text");
        QTest::newRow("revoked signer") << QByteArray(Fixtures::OpenPGP::rob.keyId) << QStringLiteral("key revoked");
        QTest::newRow("expired signer") << QByteArray(Fixtures::OpenPGP::eve.keyId) << QStringLiteral("key expired");
        QTest::newRow("sound signer") << QByteArray(Fixtures::OpenPGP::own.keyId) << QStringLiteral("unknown");
        QTest::newRow("signer by fingerprint") << QByteArray(Fixtures::OpenPGP::rob.fingerprint) << QStringLiteral("key revoked");
        QTest::newRow("signer the cache lacks") << QByteArray(unknownKeyId) << QStringLiteral("no public key");
    }
    void signerOfCertification()
    {
        QFETCH(QByteArray, signerKeyId);
        QFETCH(QString, text);
        HandBuiltKey built;
        addUsualSubkeys(built, keyIdA, fingerprintA);
        gpgme_user_id_t uid = addUserId(built, "Ann <ann@example.org>", "Ann", "ann@example.org");
        gpgme_key_sig_t sig = built.addSignature(uid, signerKeyId.constData(), 1706000000, 0x13);
        sig->status = gpgme_err_make(GPG_ERR_SOURCE_GPGME, GPG_ERR_NO_PUBKEY);
        QCOMPARE(Formatting::validityShort(built.key().userID(0).signature(0)), text);
    }

    // Only a key that the cache holds reads "never" rather than "unknown".
    void expirationOfCachedKey()
    {
        const GpgME::Key own = Tests::fixtureKey(Fixtures::OpenPGP::own);
        QCOMPARE(Formatting::expirationDateString(own, QStringLiteral("never")), QStringLiteral("never"));
        QVERIFY(noCacheIsHeld());
        QCOMPARE(Formatting::accessibleExpirationDate(own, QString()), QStringLiteral("unlimited"));
    }

    void complianceOfCachedKey()
    {
        const GpgME::Key rita = Tests::fixtureKey(Fixtures::OpenPGP::rita);
        const CompliantMode mode;
        QCOMPARE(Formatting::complianceStringForKey(rita), QStringLiteral("VS-NfD compliant"));
        QVERIFY(noCacheIsHeld());
        QCOMPARE(Formatting::complianceStringForUserID(rita.userID(0)), QStringLiteral("VS-NfD compliant"));
    }
};

TAMBER_TEST_MAIN_WITH_KEYS(FormattingCacheHoldersTest)
#include "tst_formattingcacheholders.moc"
