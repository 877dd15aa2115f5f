// The display texts in German through a small test catalogue of the library's domain: each text is
// looked up under its own context (trailing blanks included), plurals follow the catalogue's rules,
// translators may reorder the values, and translated words are escaped where the tool tips escape.
#include "presentation/formatting.h"

#include "keycache/keycache.h"
#include "keycache/keygroup.h"

#include "fixturekeys.h"
#include "formattingtesthelpers.h"
#include "testenvironment.h"

#include <qgpgme/metatypes.h>

#include <QApplication>
#include <QLocale>
#include <QTest>

#include <memory>

using namespace Tamber;
using namespace FormattingTests;
namespace Fixtures = Tamber::Tests::Fixtures;

namespace
{
// A key ID has 16 hex digits and a fingerprint 40, the lengths of a version 4 OpenPGP key. Ids of
// one repeated letter can't be mistaken for a fixture key's in a failure message.
constexpr char keyIdA[] = "AAAAAAAAAAAAAAAA";
constexpr char fingerprintA[] = "0123456789ABCDEF0123456789ABCDEFAAAAAAAA";
// Issuer of the hand-built certifications that do not name the fixtures' own key.
constexpr char keyIdB[] = "BBBBBBBBBBBBBBBB";
}

// Qt Test runs the private slots in the order they are declared, after initTestCase(). Each slot
// builds or fetches its own keys, so only the default locale and the cache are shared. Comparisons
// are exact: a changed blank, case or word order fails.
class FormattingTranslationsTest : public QObject
{
    Q_OBJECT
    std::shared_ptr<const KeyCache> mCache;

private Q_SLOTS:
    // If a check fails here, Qt Test skips the remaining slots, so a missing catalogue shows up
    // once and not as a failure in each of them.
    void initTestCase()
    {
        // Date formats follow this default wherever a default-constructed QLocale is used. Without
        // it the machine's own locale could decide how dates such as "01.03.24" come out.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // The catalogue is in force: a text that is surely in it comes back German.
        QCOMPARE(Formatting::type(KeyGroup()), QStringLiteral("Gruppe"));
        // Holding the shared pointer as a member keeps the cache alive between the slots.
        mCache = KeyCache::instance();
    }

    void wordsUnderTheirContexts()
    {
        QCOMPARE(Formatting::displayName(GpgME::CMS), QStringLiteral("S/MIME (X.509)"));
        QCOMPARE(Formatting::displayName(GpgME::UnknownProtocol), QStringLiteral("Unbekannt"));
        QCOMPARE(Formatting::displayName(GpgME::OpenPGP), QStringLiteral("OpenPGP"));
        // Lower case here, upper case for the unknown protocol above: two separate texts.
        QCOMPARE(Formatting::ownerTrustShort(GpgME::Key::Unknown), QStringLiteral("unbekannt"));
        QCOMPARE(Formatting::origin(1), QStringLiteral("Schlüsselserver"));
        QCOMPARE(Formatting::origin(4), QStringLiteral("WKD"));

        HandBuiltKey built;
        gpgme_subkey_t subkey = built.addSubkey(keyIdA, fingerprintA);
        QCOMPARE(Formatting::validityShort(built.key().subkey(0)), QStringLiteral("in Ordnung"));
        // This changes the underlying gpgme structure, so the key is fetched again below to read
        // the new flag.
        subkey->revoked = 1;
        // The expected word stays English although the catalogue is in force.
        QCOMPARE(Formatting::validityShort(built.key().subkey(0)), QStringLiteral("revoked"));
    }

    void algorithmNames()
    {
        QCOMPARE(Formatting::prettyAlgorithmName("ed25519"), QStringLiteral("ECC (Ed25519-Signatur)"));
        // Two spellings of the algorithm lead to one display text.
        QCOMPARE(Formatting::prettyAlgorithmName("ietf27"), QStringLiteral("ECC (Ed25519-Signatur)"));
        // Catalogued under "@info " with its trailing blank; the entry under "@info" is another one.
        QCOMPARE(Formatting::prettyAlgorithmName("mlk768"), QStringLiteral("ML-KEM 768 (Kurve25519)"));
        QCOMPARE(Formatting::prettyAlgorithmName("rsa2048"), QStringLiteral("RSA 2048"));
    }

    void dates()
    {
        // The accessible form spells out the month, while the short form has two-digit fields: 1
        // March 2024 becomes "01.03.24".
        QCOMPARE(Formatting::accessibleDate(QDate(2024, 3, 1)), QStringLiteral("1. März 2024"));
        QCOMPARE(Formatting::dateString(QDate(2024, 3, 1)), QStringLiteral("01.03.24"));

        // The extern mode marks the key as listed from a remote source, and no expiration is set.
        // The key overload then says the date is not known, while the subkey overload reports no
        // limit. Both get a null QString and still return a translated text.
        HandBuiltKey remote(GPGME_PROTOCOL_OpenPGP, GPGME_KEYLIST_MODE_EXTERN);
        remote.addSubkey(keyIdA, fingerprintA);
        QCOMPARE(Formatting::expirationDateString(remote.key(), QString()), QStringLiteral("nicht bekannt"));
        QCOMPARE(Formatting::accessibleExpirationDate(remote.key().subkey(0), QString()), QStringLiteral("unbegrenzt"));
    }

    void summaryLinesAndReorderedValues()
    {
        const GpgME::Key rita = Tests::fixtureKey(Fixtures::OpenPGP::rita);
        QCOMPARE(Formatting::summaryLine(rita), QStringLiteral("Rita Rsa <rita@example.com> (beglaubigt, OpenPGP, erstellt: 15.01.24)"));
        // The key's line reads "erstellt:" and the user ID's "erstellt am", so the two must not
        // share one entry.
        QCOMPARE(Formatting::summaryLine(rita.userID(0)),
                 QStringLiteral("Rita Rsa <rita@example.com> (gültig, OpenPGP, erstellt am 15.01.24)"));
        // The key ID, in groups of four digits, comes before the name and address.
        QCOMPARE(Formatting::formatForComboBox(rita), QStringLiteral("403A 9F52 C749 626D: Rita Rsa <rita@example.com>"));
    }

    void plurals()
    {
        HandBuiltKey built;
        addUsualSubkeys(built, keyIdA, fingerprintA);
        gpgme_user_id_t first = addUserId(built, "Ann", "Ann", nullptr, nullptr, GPGME_VALIDITY_UNKNOWN);
        addUserId(built, "Ann B", "Ann B", nullptr, nullptr, GPGME_VALIDITY_FULL);
        // One of the two user IDs lacks full validity, which selects the singular form; that form
        // spells out "Eine" and shows no number.
        QCOMPARE(Formatting::toolTip(built.key(), Formatting::ShowValidity), QStringLiteral("Eine Benutzerkennung ist nicht beglaubigt."));
        // gpgme chains user IDs in a list, so next is the second one. Lowering it from full to
        // unknown raises the count from 1 to 2 and selects the plural form.
        first->next->validity = GPGME_VALIDITY_UNKNOWN;
        QCOMPARE(Formatting::toolTip(built.key(), Formatting::ShowValidity),
                 QStringLiteral("2 Benutzerkennungen sind nicht beglaubigt."));

        const GpgME::Key rita = Tests::fixtureKey(Fixtures::OpenPGP::rita);
        // "Schlüssel" is the same in singular and plural, so only "ein" against "2" tells which
        // form was chosen.
        QCOMPARE(Formatting::summaryLine(KeyGroup(QStringLiteral("id"), QStringLiteral("Freunde"), {rita}, KeyGroup::Tags)),
                 QStringLiteral("Freunde (ein Schlüssel, alle beglaubigt, Schlagwort)"));
        QCOMPARE(Formatting::summaryLine(KeyGroup(QStringLiteral("id"), QStringLiteral("Freunde"), {rita, Tests::fixtureKey(Fixtures::OpenPGP::nina)},
                                                  KeyGroup::Tags)),
                 QStringLiteral("Freunde (2 Schlüssel, alle beglaubigt, Schlagwort)"));
    }

    void toolTipLabelsAndValues()
    {
        const GpgME::Key carla = Tests::fixtureKey(Fixtures::CMS::carla);
        // Blanks of the translated label become no-break spaces; those of the value stay.
        QString label = QStringLiteral("Nummer des Zertifikats");
        // The label has two blanks and both are replaced. The two kinds of blank look alike in
        // print, so a mismatch is hard to see in a failure message.
        label.replace(QLatin1Char(' '), QChar(0x00A0));
        QCOMPARE(Formatting::toolTip(carla, Formatting::ShowSerialNumber | Formatting::ShowStorage),
                 QStringLiteral("<table border=\"0\"><tr><th>") + label
                     + QStringLiteral(":</th><td>1003</td></tr><tr><th>Gespeichert:</th><td>auf diesem Rechner</td></tr></table>"));
    }

    // A translated word that holds mark-up characters is escaped like any other value.
    void translatedRedTextIsEscaped()
    {
        // The font tag is the tool tip's own mark-up and stays as it is; only the ampersand inside
        // the word becomes an entity, and just once.
        QCOMPARE(Formatting::toolTip(Tests::fixtureKey(Fixtures::OpenPGP::rob), Formatting::ShowValidity),
                 QStringLiteral("<font color=\"red\">Widerrufen &amp; gesperrt</font>"));
    }

    void groupTexts()
    {
        const KeyGroup empty(QStringLiteral("id"), QStringLiteral("Leer"), {}, KeyGroup::ApplicationConfig);
        // The tool tip and the validity text make the same statement from different entries;
        // "(Kurzinfo)" shows which one was used.
        QCOMPARE(Formatting::toolTip(empty, Formatting::ShowValidity), QStringLiteral("Diese Gruppe enthält keine Schlüssel (Kurzinfo)."));
        QCOMPARE(Formatting::validity(empty), QStringLiteral("Diese Gruppe enthält keine Schlüssel."));
        // With no key in it, the group still gets the text for all certified.
        QCOMPARE(Formatting::complianceStringShort(empty), QStringLiteral("alle beglaubigt"));
    }

    void certificationTexts()
    {
        HandBuiltKey built;
        addUsualSubkeys(built, keyIdA, fingerprintA);
        gpgme_user_id_t uid = addUserId(built, "Ann", "Ann", nullptr);
        // Class 0x18 is a subkey binding, not a certification of a user ID. The text falls back to
        // the class number in decimal: 0x18 is 24.
        built.addSignature(uid, keyIdB, 1706000000, 0x18);
        gpgme_key_sig_t bad = built.addSignature(uid, keyIdB, 1706000000, 0x13);
        bad->status = gpgme_err_make(GPG_ERR_SOURCE_GPGME, GPG_ERR_BAD_SIGNATURE);
        // The issuer is one of the fixture keys, yet the status says that the public key is
        // missing.
        gpgme_key_sig_t knownSigner = built.addSignature(uid, Fixtures::OpenPGP::own.keyId, 1706000000, 0x13);
        knownSigner->status = gpgme_err_make(GPG_ERR_SOURCE_GPGME, GPG_ERR_NO_PUBKEY);
        gpgme_key_sig_t trust = built.addSignature(uid, keyIdB, 1706000000, 0x13);
        // Depth 1 makes the signer's subject a trusted introducer, and 120 is the OpenPGP amount
        // for complete trust, hence "voll" in the text.
        trust->trust_depth = 1;
        trust->trust_value = 120;
        // The scope is a regular expression, from which the text shows just the domain,
        // "example.org". The cast is needed because the gpgme field is not const; the literal
        // behind it must be neither written nor freed.
        trust->trust_scope = const_cast<char *>("<[^>]+[@.]example\\.org>$");

        const GpgME::UserID userId = built.key().userID(0);
        // Signature indexes follow the order of the addSignature() calls above, so a new one
        // belongs at the end.
        QCOMPARE(Formatting::validityShort(userId.signature(0)), QStringLiteral("Klasse 24"));
        QCOMPARE(Formatting::validityShort(userId.signature(1)), QStringLiteral("gefälscht"));
        // Fixed, in every language.
        QCOMPARE(Formatting::validityShort(userId.signature(2)), QStringLiteral("unknown"));
        QCOMPARE(Formatting::trustSignature(userId.signature(3)),
                 QStringLiteral("Beglaubigt diesen Schlüssel als voll vertrauenswürdigen Vermittler für „example.org“."));
    }

    void complianceTexts()
    {
        HandBuiltKey notCached;
        addUsualSubkeys(notCached, keyIdA, fingerprintA);
        // Nothing refers to this object by name; it has to be a named local so that it lives until
        // the slot ends. An unnamed temporary would be gone before the comparison.
        const CompliantMode mode;
        QCOMPARE(Formatting::complianceStringForKey(notCached.key()), QStringLiteral("ungewiss"));
    }
};

// The Q_OBJECT class is defined in a source file, so its moc output has to be included after the
// definition.
TAMBER_TEST_MAIN_WITH_KEYS(FormattingTranslationsTest)
#include "tst_formattingtranslations.moc"
