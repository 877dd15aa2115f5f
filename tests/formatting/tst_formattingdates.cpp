// Dates of keys, subkeys and certifications in the short and the accessible forms, with the texts
// for what never expires and for keys whose expiration a listing cannot tell. Runs in UTC with an
// English (United States) default locale.
#include "presentation/formatting_dates.h"

#include "keycache/keycache.h"

#include "fixturekeys.h"
#include "handbuiltkey.h"
#include "keylisting.h"
#include "testenvironment.h"

#include <gpgme++/global.h>
#include <gpgme++/key.h>
#include <qgpgme/metatypes.h>

#include <QApplication>
#include <QLocale>
#include <QTest>

#include <memory>

using namespace Tamber;
namespace Fixtures = Tamber::Tests::Fixtures;

namespace
{
// This ID is not the tail of the fingerprint below, whose last sixteen digits are
// 89ABCDEFAAAAAAAA, so a text that derived one from the other would show different digits.
constexpr char keyIdA[] = "AAAAAAAAAAAAAAAA";
constexpr char fingerprintA[] = "0123456789ABCDEF0123456789ABCDEFAAAAAAAA";

// Noon is twelve hours from either midnight, so a small time zone offset would not move this to
// another calendar day.
constexpr time_t firstOfMarch2024 = 1709294400; // 2024-03-01 12:00 UTC

// Walks the certifications in listing order and returns the first whose signer key ID matches
// exactly, letter case included. The user ID must come from a listing that asked for signatures,
// otherwise there is nothing to walk. qstrcmp also accepts a null signer ID.
GpgME::UserID::Signature certificationBy(const GpgME::UserID &userId, const char *signerKeyId)
{
    for (const GpgME::UserID::Signature &signature : userId.signatures()) {
        if (qstrcmp(signature.signerKeyID(), signerKeyId) == 0) {
            return signature;
        }
    }
    // A null signature stands for "not found", so a caller has to check isNull() before relying on
    // the result.
    return GpgME::UserID::Signature();
}
}

class FormattingDatesTest : public QObject
{
    Q_OBJECT
    std::shared_ptr<const KeyCache> mCache;

private Q_SLOTS:
    void initTestCase()
    {
        // Expected texts such as "3/1/24" and "March 1, 2024" are in this locale's formats, so it
        // has to be set before the first date is formatted.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // Kept for the whole run, so that every "is it in the cache?" question asks the same,
        // listed cache.
        mCache = KeyCache::instance();
        // A cache that has not listed yet could not return this key, so finding it shows that the
        // listing is in before a test depends on it.
        QVERIFY(!mCache->findByFingerprint(Fixtures::OpenPGP::own.fingerprint).isNull());
    }

    void timeStamps_data()
    {
        // The type of a column must be the one its QFETCH names. The values travel as qlonglong
        // and become time_t only at the call.
        QTest::addColumn<qlonglong>("timeStamp");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("shortText");
        QTest::addColumn<QString>("accessibleText");

        QTest::newRow("first of March") << qlonglong(firstOfMarch2024) << QDate(2024, 3, 1) << QStringLiteral("3/1/24")
                                        << QStringLiteral("March 1, 2024");
        // Zero means that no date is recorded, so it must give an empty text and not January 1,
        // 1970.
        QTest::newRow("no date") << 0LL << QDate() << QString() << QString();
        // GPGME's mark of an unreadable date; read as unsigned it would be a day in 2106.
        QTest::newRow("invalid date") << -1LL << QDate() << QString() << QString();
        // The value is 4294967296 + 1709294400 = 6004261696. Expecting the plain March date shows
        // that only the low 32 bits count.
        QTest::newRow("low 32 bits") << qlonglong((1LL << 32) + firstOfMarch2024) << QDate(2024, 3, 1)
                                     << QStringLiteral("3/1/24") << QStringLiteral("March 1, 2024");
        // 4102444800 lies above 2147483647 but below 4294967296. Read as a signed 32-bit number it
        // would be negative and land before 1970. It is exactly midnight UTC, so a zone west of it
        // would show December 31, 2099.
        QTest::newRow("beyond 2038 as unsigned") << 4102444800LL << QDate(2100, 1, 1) << QStringLiteral("1/1/00")
                                                 << QStringLiteral("January 1, 2100");
    }
    void timeStamps()
    {
        QFETCH(qlonglong, timeStamp);
        QFETCH(QString, shortText);
        QFETCH(QString, accessibleText);
        // QCOMPARE treats a null and an empty QString as equal, so the rows without a date accept
        // either.
        QCOMPARE(Formatting::dateString(time_t(timeStamp)), shortText);
        QCOMPARE(Formatting::accessibleDate(time_t(timeStamp)), accessibleText);
    }

    void dates()
    {
        // These overloads take a calendar day, so neither the 32-bit rule nor a time zone plays a
        // part. An invalid QDate must give an empty text.
        QCOMPARE(Formatting::dateString(QDate(2024, 12, 24)), QStringLiteral("12/24/24"));
        QVERIFY(Formatting::dateString(QDate()).isEmpty());
        QCOMPARE(Formatting::accessibleDate(QDate(2024, 12, 24)), QStringLiteral("December 24, 2024"));
        QVERIFY(Formatting::accessibleDate(QDate()).isEmpty());
    }

    void creationOfFixtureKeys()
    {
        const GpgME::Key rita = Tests::fixtureKey(Fixtures::OpenPGP::rita);
        QCOMPARE(Formatting::creationDate(rita), QDate(2024, 1, 15));
        // Subkey 0 is the primary key, so its creation date has to agree with that of the key
        // itself.
        QCOMPARE(Formatting::creationDate(rita.subkey(0)), QDate(2024, 1, 15));
        QCOMPARE(Formatting::creationDateString(rita), QStringLiteral("1/15/24"));
        QCOMPARE(Formatting::accessibleCreationDate(rita), QStringLiteral("January 15, 2024"));
        QCOMPARE(Formatting::accessibleCreationDate(rita.subkey(0)), QStringLiteral("January 15, 2024"));
    }

    void expirationOfFixtureKeys_data()
    {
        QTest::addColumn<GpgME::Key>("key");
        QTest::addColumn<QString>("noExpiration");
        QTest::addColumn<QString>("shortText");
        QTest::addColumn<QString>("accessibleText");
        QTest::addColumn<QDate>("date");

        const GpgME::Key rita = Tests::fixtureKey(Fixtures::OpenPGP::rita);
        const GpgME::Key own = Tests::fixtureKey(Fixtures::OpenPGP::own);
        QTest::newRow("expiring key") << rita << QStringLiteral("never") << QStringLiteral("1/1/36")
                                      << QStringLiteral("January 1, 2036") << QDate(2036, 1, 1);
        // With an empty replacement text the short form stays empty, while the accessible form
        // still needs something to read out and says "unlimited". In the next row the caller's own
        // "never" is used by both forms.
        QTest::newRow("cached key that never expires, empty text")
            << own << QString() << QString() << QStringLiteral("unlimited") << QDate();
        QTest::newRow("cached key that never expires, own text")
            << own << QStringLiteral("never") << QStringLiteral("never") << QStringLiteral("never") << QDate();
    }
    void expirationOfFixtureKeys()
    {
        QFETCH(GpgME::Key, key);
        QFETCH(QString, noExpiration);
        QFETCH(QString, shortText);
        QFETCH(QString, accessibleText);
        QFETCH(QDate, date);
        QCOMPARE(Formatting::expirationDateString(key, noExpiration), shortText);
        QCOMPARE(Formatting::accessibleExpirationDate(key, noExpiration), accessibleText);
        QCOMPARE(Formatting::expirationDate(key), date);
        // For keys the cache holds, the primary subkey gives the same texts as the key.
        // remoteKeys() shows where the two part.
        QCOMPARE(Formatting::expirationDateString(key.subkey(0), noExpiration), shortText);
        QCOMPARE(Formatting::accessibleExpirationDate(key.subkey(0), noExpiration), accessibleText);
    }

    // A listing from outside, or a key the cache does not hold, reports 0 for "never" and for "not
    // known" alike; its subkey, asked directly, still says "never".
    void remoteKeys_data()
    {
        // The mode is a set of flags, so it travels as an int and is cast back to the GPGME type
        // when the key is built.
        QTest::addColumn<int>("listMode");
        QTest::newRow("external listing") << int(GPGME_KEYLIST_MODE_EXTERN);
        // These are ordinary local flags; what makes the expiration unknown here is that the cache
        // has no key with this fingerprint.
        QTest::newRow("local key missing from the cache") << int(GPGME_KEYLIST_MODE_LOCAL | GPGME_KEYLIST_MODE_VALIDATE);
    }
    void remoteKeys()
    {
        QFETCH(int, listMode);
        HandBuiltKey built(GPGME_PROTOCOL_OpenPGP, gpgme_keylist_mode_t(listMode));
        // Only the creation time is set. The expiration has to remain 0 for the subkey lines below
        // to read "never" and "unlimited".
        built.addSubkey(keyIdA, fingerprintA)->timestamp = firstOfMarch2024;
        built.addUserId("Ann <ann@example.org>");
        const GpgME::Key key = built.key();
        // The caller's "never" must not get through here: "unknown" replaces it in the short and
        // in the accessible form.
        QCOMPARE(Formatting::expirationDateString(key, QStringLiteral("never")), QStringLiteral("unknown"));
        QCOMPARE(Formatting::accessibleExpirationDate(key, QStringLiteral("never")), QStringLiteral("unknown"));
        QCOMPARE(Formatting::expirationDateString(key.subkey(0), QStringLiteral("never")), QStringLiteral("never"));
        QCOMPARE(Formatting::accessibleExpirationDate(key.subkey(0), QString()), QStringLiteral("unlimited"));
    }

    // Outside listings with an expiration date show it.
    void remoteKeyWithExpiration()
    {
        HandBuiltKey built(GPGME_PROTOCOL_OpenPGP, GPGME_KEYLIST_MODE_EXTERN);
        gpgme_subkey_t subkey = built.addSubkey(keyIdA, fingerprintA);
        // One day earlier, February 29, 2024, so that the key is created before it expires.
        subkey->timestamp = firstOfMarch2024 - 86400;
        subkey->expires = firstOfMarch2024;
        // A recorded expiration date is shown even for an external listing; "unknown" is only for
        // the ambiguous 0.
        QCOMPARE(Formatting::expirationDateString(built.key(), QStringLiteral("never")), QStringLiteral("3/1/24"));
        QCOMPARE(Formatting::accessibleExpirationDate(built.key(), QString()), QStringLiteral("March 1, 2024"));
    }

    // An external listing of a key the cache holds is still remote: only exactly the external mode
    // says so, other bits beside it do not.
    void listModeDecides()
    {
        // The identifiers are those of a cached key that never expires, so a lookup would succeed.
        // The mode alone leads to "unknown".
        HandBuiltKey externalOnly(GPGME_PROTOCOL_OpenPGP, GPGME_KEYLIST_MODE_EXTERN);
        externalOnly.addSubkey(Fixtures::OpenPGP::own.keyId, Fixtures::OpenPGP::own.fingerprint);
        QCOMPARE(Formatting::expirationDateString(externalOnly.key(), QString()), QStringLiteral("unknown"));

        // Same identifiers as above, with one more mode bit. The listing no longer counts as
        // remote, the key is known to the cache, and the caller's "never" appears.
        HandBuiltKey mixed(GPGME_PROTOCOL_OpenPGP, gpgme_keylist_mode_t(GPGME_KEYLIST_MODE_EXTERN | GPGME_KEYLIST_MODE_LOCAL));
        mixed.addSubkey(Fixtures::OpenPGP::own.keyId, Fixtures::OpenPGP::own.fingerprint);
        QCOMPARE(Formatting::expirationDateString(mixed.key(), QStringLiteral("never")), QStringLiteral("never"));
    }

    void missingAndInvalidTimeStamps()
    {
        HandBuiltKey built;
        gpgme_subkey_t subkey = built.addSubkey(keyIdA, fingerprintA);
        // Two different marks are tried at once: 0 for a missing creation date and -1 for an
        // unreadable expiration date.
        subkey->timestamp = 0;
        subkey->expires = -1;
        const GpgME::Key key = built.key();
        QVERIFY(Formatting::creationDateString(key).isEmpty());
        QVERIFY(!Formatting::creationDate(key).isValid());
        QVERIFY(Formatting::accessibleCreationDate(key).isEmpty());
        QVERIFY(!Formatting::expirationDate(key.subkey(0)).isValid());
        // An expiration of -1 is not "never": the text is empty although a replacement was passed.
        // The subkey is asked because the key, being absent from the cache, would bring in the
        // "unknown" rule.
        QVERIFY(Formatting::expirationDateString(key.subkey(0), QStringLiteral("never")).isEmpty());
    }

    void certifications()
    {
        // Certifications are listed only on request; without this mode the search below would find
        // none.
        const GpgME::Key rita = Tests::fixtureKey(Fixtures::OpenPGP::rita, GpgME::Signatures);
        const GpgME::UserID::Signature byOwner = certificationBy(rita.userID(0), Fixtures::OpenPGP::own.keyId);
        QVERIFY(!byOwner.isNull());
        QVERIFY(byOwner.neverExpires());
        QCOMPARE(Formatting::expirationDateString(byOwner, QStringLiteral("never")), QStringLiteral("never"));
        // Certifications follow the rule for keys: an empty replacement leaves the short text
        // empty, and the accessible one says "unlimited".
        QVERIFY(Formatting::expirationDateString(byOwner, QString()).isEmpty());
        QCOMPARE(Formatting::accessibleExpirationDate(byOwner, QString()), QStringLiteral("unlimited"));
        QVERIFY(!Formatting::expirationDate(byOwner).isValid());
        // The fixtures were certified in 2024.
        QCOMPARE(Formatting::creationDate(byOwner).year(), 2024);
        // The exact day is left open; only the year above and the presence of a text are checked.
        QVERIFY(!Formatting::creationDateString(byOwner).isEmpty());

        // A null certification, such as certificationBy() returns when it finds nothing, must give
        // an empty text.
        QVERIFY(Formatting::creationDateString(GpgME::UserID::Signature()).isEmpty());
    }
};

TAMBER_TEST_MAIN_WITH_KEYS(FormattingDatesTest)
#include "tst_formattingdates.moc"
