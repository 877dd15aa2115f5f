// Status icons (through a small icon theme of the test folder that lacks "data-question"), the short
// words for protocols, types, trust and validity, key links and combo-box texts, key origins and
// trust signatures.
#include "presentation/formatting_icons.h"
#include "presentation/formatting_keytexts.h"
#include "presentation/formatting_trustsignatures.h"

#include "keycache/keycache.h"
#include "keycache/keygroup.h"

#include "fixturekeys.h"
#include "formattingtesthelpers.h"
#include "testenvironment.h"

#include <qgpgme/metatypes.h>

#include <QApplication>
#include <QIcon>
#include <QTest>

#include <memory>

using namespace Tamber;
using namespace FormattingTests;
namespace Fixtures = Tamber::Tests::Fixtures;

namespace
{
// The fingerprint ends in 89ABCDEFAAAAAAAA, not in this ID. The combo-box texts expect sixteen
// times A, which proves that they show the key ID and not the end of the fingerprint.
constexpr char keyIdA[] = "AAAAAAAAAAAAAAAA";
constexpr char fingerprintA[] = "0123456789ABCDEF0123456789ABCDEFAAAAAAAA";
// Used as the signer of hand-built certifications. The cache has no such key, which the "no public
// key" row depends on.
constexpr char keyIdB[] = "BBBBBBBBBBBBBBBB";
constexpr char fingerprintB[] = "0123456789ABCDEF0123456789ABCDEFBBBBBBBB";

// Compares icons by theme name, not by pixels. A null icon becomes an empty string, so an empty
// expectation in a table means "no icon at all".
QString iconName(const QIcon &icon)
{
    return icon.isNull() ? QString() : icon.name();
}

// The ID, the name and the source are the same for each group, so differences between results can
// come only from the member keys.
KeyGroup groupOf(const std::vector<GpgME::Key> &keys)
{
    return KeyGroup(QStringLiteral("group-id"), QStringLiteral("Group"), keys, KeyGroup::ApplicationConfig);
}

// A certification of the given status (a GPGME error code, 0 for none) and class.
struct CertificationState {
    // The bare error code; the test combines it with an error source before storing it in the
    // record.
    gpg_err_code_t status;
    // The OpenPGP signature type: 0x10 to 0x13 are certifications of a user ID, 0x30 revokes one.
    unsigned int certClass;
    // The record's own flag, independent of the status: a certification can be marked invalid
    // while its status is 0.
    bool invalid;
    // Not owned. It points to a constant or to fixture data, which must outlive the table row.
    const char *signerKeyId;
};
}

// Lets the struct be a column type and be read with QFETCH. The macro has to stand outside the
// anonymous namespace and before the first use of the type.
Q_DECLARE_METATYPE(CertificationState)

class FormattingIconsTest : public QObject
{
    Q_OBJECT
    std::shared_ptr<const KeyCache> mCache;

private Q_SLOTS:
    void initTestCase()
    {
        // Replaces the default search paths, so icons of the desktop's own themes cannot influence
        // the results.
        QIcon::setThemeSearchPaths({QFINDTESTDATA("icons")});
        // Without fallback paths, no loose icon from elsewhere can stand in for the missing
        // "data-question", which would spoil the test of the question icon.
        QIcon::setFallbackSearchPaths({});
        QIcon::setThemeName(QStringLiteral("tambertest"));
        // Fails early if the test folder was not found or the theme did not load, instead of
        // letting the icon comparisons fail one by one with empty names.
        QVERIFY(QIcon::hasThemeIcon(QStringLiteral("data-error")));
        mCache = KeyCache::instance();
        // The lookup must succeed before the tests run, because the texts for unknown signers
        // depend on what the cache holds.
        QVERIFY(!mCache->findByFingerprint(Fixtures::OpenPGP::own.fingerprint).isNull());
    }

    void namedIcons()
    {
        QCOMPARE(iconName(Formatting::errorIcon()), QStringLiteral("data-error"));
        QCOMPARE(iconName(Formatting::successIcon()), QStringLiteral("data-success"));
        QCOMPARE(iconName(Formatting::infoIcon()), QStringLiteral("data-information"));
        QCOMPARE(iconName(Formatting::unavailableIcon()), QStringLiteral("emblem-unavailable"));
        QCOMPARE(iconName(Formatting::warningIcon()), QStringLiteral("data-warning"));
        // The theme has no "data-question".
        QCOMPARE(iconName(Formatting::questionIcon()), QStringLiteral("dialog-question"));
    }

    void userIdIcons_data()
    {
        QTest::addColumn<GpgME::Key>("key");
        // KeyUsage flags as a plain int; 0 asks for no particular usage, so only the state of the
        // key counts.
        QTest::addColumn<int>("usage");
        QTest::addColumn<QString>("icon");

        using namespace Fixtures;
        const GpgME::Key rita = Tests::fixtureKey(OpenPGP::rita);
        // Listed with secret keys because the signing rows need to know of one. rita is listed
        // without, which is why she fails for signing.
        const GpgME::Key sam = Tests::fixtureKey(OpenPGP::sam, GpgME::WithSecret);
        QTest::newRow("full validity") << rita << 0 << QStringLiteral("data-success");
        QTest::newRow("ultimate validity") << sam << 0 << QStringLiteral("data-success");
        QTest::newRow("unknown validity") << Tests::fixtureKey(OpenPGP::bruno) << 0 << QStringLiteral("data-information");
        // An expired key is an error, unlike an expired certification, which gets the information
        // icon in certifications_data().
        QTest::newRow("expired") << Tests::fixtureKey(OpenPGP::eve) << 0 << QStringLiteral("data-error");
        QTest::newRow("revoked") << Tests::fixtureKey(OpenPGP::rob) << 0 << QStringLiteral("data-error");
        // The same key gets the success icon two rows further down for signing: a missing
        // capability outweighs even ultimate validity.
        QTest::newRow("for encryption, no encryption subkey") << sam << int(KeyUsage::Encrypt) << QStringLiteral("data-error");
        QTest::newRow("for signing, no secret key") << rita << int(KeyUsage::Sign) << QStringLiteral("data-error");
        QTest::newRow("for signing, secret key") << sam << int(KeyUsage::Sign) << QStringLiteral("data-success");
        QTest::newRow("for encryption") << rita << int(KeyUsage::Encrypt) << QStringLiteral("data-success");
        QTest::newRow("S/MIME, full validity") << Tests::fixtureKey(CMS::carla) << 0 << QStringLiteral("data-success");
        QTest::newRow("S/MIME, expired") << Tests::fixtureKey(CMS::ed) << 0 << QStringLiteral("data-error");
    }
    void userIdIcons()
    {
        QFETCH(GpgME::Key, key);
        QFETCH(int, usage);
        QFETCH(QString, icon);
        // The braces matter: with round parentheses this line could be parsed as the declaration
        // of a function that takes a parameter named usage.
        const Formatting::IconProvider provider{KeyUsage::Flags(usage)};
        QCOMPARE(iconName(provider.icon(key)), icon);
        // The icon of a key has to match that of its first user ID.
        QCOMPARE(iconName(provider.icon(key.userID(0))), icon);
    }

    void validityIconRule_data()
    {
        QTest::addColumn<int>("validity");
        QTest::addColumn<QString>("icon");
        // The six levels fall into three groups: unknown and undefined inform, never is an error,
        // and everything from marginal upwards is a success.
        QTest::newRow("unknown") << int(GPGME_VALIDITY_UNKNOWN) << QStringLiteral("data-information");
        QTest::newRow("undefined") << int(GPGME_VALIDITY_UNDEFINED) << QStringLiteral("data-information");
        QTest::newRow("never") << int(GPGME_VALIDITY_NEVER) << QStringLiteral("data-error");
        QTest::newRow("marginal") << int(GPGME_VALIDITY_MARGINAL) << QStringLiteral("data-success");
        QTest::newRow("full") << int(GPGME_VALIDITY_FULL) << QStringLiteral("data-success");
        QTest::newRow("ultimate") << int(GPGME_VALIDITY_ULTIMATE) << QStringLiteral("data-success");
    }
    void validityIconRule()
    {
        QFETCH(int, validity);
        QFETCH(QString, icon);
        HandBuiltKey built;
        addUsualSubkeys(built, keyIdA, fingerprintA);
        // The key is neither expired nor revoked, so the validity passed here is the only thing
        // that differs between rows.
        addUserId(built, "Ann <ann@example.org>", "Ann", "ann@example.org", nullptr, gpgme_validity_t(validity));
        QCOMPARE(iconName(Formatting::IconProvider().icon(built.key())), icon);
        // iconForUid() has no provider and no usage, and must agree with a provider made without
        // usage.
        QCOMPARE(iconName(Formatting::iconForUid(built.key().userID(0))), icon);
    }

    // In the compliance mode a valid user ID of a key that is not compliant gets the information
    // icon; one of a compliant key the success icon, unless GnuPG itself is not compliant. GnuPG marks
    // rita's RSA subkeys as de-vs compliant, not the ed25519 ones of the owner's key.
    void complianceChangesTheIcon()
    {
        const GpgME::Key compliant = Tests::fixtureKey(Fixtures::OpenPGP::rita);
        const GpgME::Key notCompliant = Tests::fixtureKey(Fixtures::OpenPGP::own);
        // The starting point: outside the compliance mode this key counts as a success. The last
        // line of the test repeats the check, to show that the mode ended with its scope.
        QCOMPARE(iconName(Formatting::IconProvider().icon(notCompliant)), QStringLiteral("data-success"));
        {
            // The object is never mentioned again, but its lifetime is what keeps the mode on.
            // Without a name it would be destroyed at the end of this statement.
            const CompliantMode mode;
            QCOMPARE(iconName(Formatting::IconProvider().icon(notCompliant)), QStringLiteral("data-information"));
            QCOMPARE(iconName(Formatting::iconForUid(notCompliant.userID(0))), QStringLiteral("data-information"));
            QCOMPARE(iconName(Formatting::IconProvider().icon(compliant)), QStringLiteral("data-success"));
            QCOMPARE(iconName(Formatting::iconForUid(compliant.userID(0))), QStringLiteral("data-success"));
            QCOMPARE(iconName(Formatting::validityIcon(groupOf({compliant}))), QStringLiteral("data-success"));
            // One member that is not compliant is enough to lower the whole group from success to
            // information.
            QCOMPARE(iconName(Formatting::validityIcon(groupOf({compliant, notCompliant}))),
                     QStringLiteral("data-information"));
        }
        {
            // Only the value reported for GnuPG changes, from 1 to 0. rita's key, a success in the
            // block above, now gets the information icon, alone and in a group.
            const NonCompliantMode mode;
            QCOMPARE(iconName(Formatting::IconProvider().icon(compliant)), QStringLiteral("data-information"));
            QCOMPARE(iconName(Formatting::validityIcon(groupOf({compliant}))), QStringLiteral("data-information"));
        }
        QCOMPARE(iconName(Formatting::IconProvider().icon(notCompliant)), QStringLiteral("data-success"));
    }

    void revokedUserIdOfValidKey()
    {
        const GpgME::Key mia = Tests::fixtureKey(Fixtures::OpenPGP::mia, GpgME::Signatures);
        // The third user ID. The index depends on the order in the listing, so the next line makes
        // sure that it is the revoked one.
        const GpgME::UserID revoked = mia.userID(2);
        QVERIFY(revoked.isRevoked());
        // A revoked user ID is an error by either route, with or without a provider.
        QCOMPARE(iconName(Formatting::iconForUid(revoked)), QStringLiteral("data-error"));
        QCOMPARE(iconName(Formatting::IconProvider().icon(revoked)), QStringLiteral("data-error"));
    }

    void groupIcons_data()
    {
        QTest::addColumn<std::vector<GpgME::Key>>("keys");
        QTest::addColumn<int>("usage");
        QTest::addColumn<QString>("icon");

        using namespace Fixtures;
        const GpgME::Key rita = Tests::fixtureKey(OpenPGP::rita);
        const GpgME::Key nina = Tests::fixtureKey(OpenPGP::nina);
        const GpgME::Key sam = Tests::fixtureKey(OpenPGP::sam, GpgME::WithSecret);
        // There is no member to judge, so the group counts as unknown and not as valid.
        QTest::newRow("empty group: unknown validity") << std::vector<GpgME::Key>() << 0 << QStringLiteral("data-information");
        QTest::newRow("all valid") << std::vector<GpgME::Key>{rita, nina} << 0 << QStringLiteral("data-success");
        // The weakest member decides: rita alone would give the success icon, and bruno's unknown
        // validity lowers it to information.
        QTest::newRow("one of unknown validity")
            << std::vector<GpgME::Key>{rita, Tests::fixtureKey(OpenPGP::bruno)} << 0 << QStringLiteral("data-information");
        // rita also lacks a secret key for signing here; eve's expiration is an error on its own,
        // whatever the usage.
        QTest::newRow("one expired, whatever the usage")
            << std::vector<GpgME::Key>{rita, Tests::fixtureKey(OpenPGP::eve)} << int(KeyUsage::Sign) << QStringLiteral("data-error");
        // rita can encrypt, sam has no encryption subkey. For signing it is the other way round:
        // sam has the secret key and rita was listed without one. The last row has the same pair
        // and no usage and succeeds, so the errors come from the usage alone.
        QTest::newRow("for encryption, one cannot encrypt")
            << std::vector<GpgME::Key>{rita, sam} << int(KeyUsage::Encrypt) << QStringLiteral("data-error");
        QTest::newRow("for signing, one cannot sign")
            << std::vector<GpgME::Key>{rita, sam} << int(KeyUsage::Sign) << QStringLiteral("data-error");
        QTest::newRow("without usage") << std::vector<GpgME::Key>{rita, sam} << 0 << QStringLiteral("data-success");
    }
    void groupIcons()
    {
        QFETCH(std::vector<GpgME::Key>, keys);
        QFETCH(int, usage);
        QFETCH(QString, icon);
        const KeyGroup group = groupOf(keys);
        QCOMPARE(iconName(Formatting::IconProvider(KeyUsage::Flags(usage)).icon(group)), icon);
        // validityIcon() is not told a usage, so it is comparable only in rows without one. For
        // rita and sam with signing it would give success where the provider gives an error.
        if (usage == 0) {
            QCOMPARE(iconName(Formatting::validityIcon(group)), icon);
        }
    }

    void certifications_data()
    {
        QTest::addColumn<CertificationState>("state");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("text");

        QTest::newRow("certification 0x10") << CertificationState{GPG_ERR_NO_ERROR, 0x10, false, keyIdB}
                                            << QStringLiteral("data-success") << QStringLiteral("valid");
        QTest::newRow("certification 0x13") << CertificationState{GPG_ERR_NO_ERROR, 0x13, false, keyIdB}
                                            << QStringLiteral("data-success") << QStringLiteral("valid");
        // The status is 0 here as well; the class alone turns "valid" into "revoked".
        QTest::newRow("revocation") << CertificationState{GPG_ERR_NO_ERROR, 0x30, false, keyIdB}
                                    << QStringLiteral("data-error") << QStringLiteral("revoked");
        // A class that is neither a certification nor a revocation gets no icon and is named by
        // its decimal number: 0x18 is 24.
        QTest::newRow("other class") << CertificationState{GPG_ERR_NO_ERROR, 0x18, false, keyIdB} << QString()
                                     << QStringLiteral("class 24");
        // Status and class are those of the valid 0x13 row, so the flag alone makes the
        // difference.
        QTest::newRow("marked invalid") << CertificationState{GPG_ERR_NO_ERROR, 0x13, true, keyIdB}
                                        << QStringLiteral("data-error") << QStringLiteral("invalid");
        // An expired signature and an expired signing key share an icon and differ only in their
        // text.
        QTest::newRow("signature expired") << CertificationState{GPG_ERR_SIG_EXPIRED, 0x13, false, keyIdB}
                                           << QStringLiteral("data-information") << QStringLiteral("expired");
        QTest::newRow("key expired") << CertificationState{GPG_ERR_KEY_EXPIRED, 0x13, false, keyIdB}
                                     << QStringLiteral("data-information") << QStringLiteral("certificate expired");
        QTest::newRow("bad") << CertificationState{GPG_ERR_BAD_SIGNATURE, 0x13, false, keyIdB}
                             << QStringLiteral("data-error") << QStringLiteral("bad");
        // An error without a word of its own is reported as "invalid", like a certification that
        // is flagged so.
        QTest::newRow("general error") << CertificationState{GPG_ERR_GENERAL, 0x13, false, keyIdB}
                                       << QStringLiteral("data-error") << QStringLiteral("invalid");
        QTest::newRow("signer unknown to the cache") << CertificationState{GPG_ERR_NO_PUBKEY, 0x13, false, keyIdB}
                                                     << QStringLiteral("dialog-question") << QStringLiteral("no public key");
        // The icon follows the status alone and is the same in each of the four rows with a
        // missing public key. Only the text depends on what the cache knows about the signer.
        QTest::newRow("signer revoked") << CertificationState{GPG_ERR_NO_PUBKEY, 0x13, false, Fixtures::OpenPGP::rob.keyId}
                                        << QStringLiteral("dialog-question") << QStringLiteral("key revoked");
        QTest::newRow("signer expired") << CertificationState{GPG_ERR_NO_PUBKEY, 0x13, false, Fixtures::OpenPGP::eve.keyId}
                                        << QStringLiteral("dialog-question") << QStringLiteral("key expired");
        // The cache has a sound key where the engine found none: a state without a word of its own.
        QTest::newRow("signer fine") << CertificationState{GPG_ERR_NO_PUBKEY, 0x13, false, Fixtures::OpenPGP::own.keyId}
                                     << QStringLiteral("dialog-question") << QStringLiteral("unknown");
    }
    void certifications()
    {
        QFETCH(CertificationState, state);
        QFETCH(QString, icon);
        QFETCH(QString, text);
        HandBuiltKey built;
        addUsualSubkeys(built, keyIdA, fingerprintA);
        gpgme_user_id_t uid = addUserId(built, "Ann <ann@example.org>", "Ann", "ann@example.org");
        gpgme_key_sig_t sig = built.addSignature(uid, state.signerKeyId, 1706000000, state.certClass);
        // The record stores a full GPGME error, code and source together. For code 0 the result is
        // plain 0, so the rows without an error really have none.
        sig->status = gpgme_err_make(GPG_ERR_SOURCE_GPGME, state.status);
        sig->invalid = state.invalid;
        // Taken after all fields are set, so the certification shows the complete state of the
        // row.
        const GpgME::UserID::Signature certification = built.key().userID(0).signature(0);
        QCOMPARE(iconName(Formatting::validityIcon(certification)), icon);
        QCOMPARE(Formatting::validityShort(certification), text);
    }

    void protocolNamesAndTypes()
    {
        QCOMPARE(Formatting::displayName(GpgME::OpenPGP), QStringLiteral("OpenPGP"));
        QCOMPARE(Formatting::displayName(GpgME::CMS), QStringLiteral("S/MIME"));
        QCOMPARE(Formatting::displayName(GpgME::UnknownProtocol), QStringLiteral("Unknown"));
        QCOMPARE(Formatting::type(Tests::fixtureKey(Fixtures::CMS::root)), QStringLiteral("S/MIME"));
        // For a key the type is its protocol, for a subkey its algorithm.
        QCOMPARE(Formatting::type(Tests::fixtureKey(Fixtures::OpenPGP::rita).subkey(0)), QStringLiteral("RSA"));
        // Index 1 is the first subkey after the primary key.
        QCOMPARE(Formatting::type(Tests::fixtureKey(Fixtures::OpenPGP::nina).subkey(1)), QStringLiteral("ECDH"));
        QCOMPARE(Formatting::type(KeyGroup()), QStringLiteral("Group"));
        // A null subkey has no algorithm to name and must give an empty text.
        QVERIFY(Formatting::type(GpgME::Subkey()).isEmpty());
    }

    void trustWords_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0 << QStringLiteral("unknown");
        QTest::newRow("1") << 1 << QStringLiteral("undefined");
        QTest::newRow("2") << 2 << QStringLiteral("untrusted");
        QTest::newRow("3") << 3 << QStringLiteral("marginal");
        QTest::newRow("4") << 4 << QStringLiteral("full");
        QTest::newRow("5") << 5 << QStringLiteral("ultimate");
        // Numbers just outside the range 0 to 5 must give a null text instead of the word of a
        // neighbour.
        QTest::newRow("6") << 6 << QString();
        QTest::newRow("-1") << -1 << QString();
    }
    void trustWords()
    {
        QFETCH(int, value);
        QFETCH(QString, text);
        const QString ownerTrust = Formatting::ownerTrustShort(GpgME::Key::OwnerTrust(value));
        QCOMPARE(ownerTrust, text);
        // Needed beside the comparison above, because QCOMPARE treats a null and an empty QString
        // as equal.
        QCOMPARE(ownerTrust.isNull(), text.isNull());
        // Owner trust and user ID validity share their numbers and words, for example 2 and
        // "untrusted". The second function is tried only for numbers that are validity levels.
        if (value >= 0 && value <= 5) {
            HandBuiltKey built;
            addUsualSubkeys(built, keyIdA, fingerprintA);
            addUserId(built, "Ann", "Ann", nullptr, nullptr, gpgme_validity_t(value));
            QCOMPARE(Formatting::validityShort(built.key().userID(0)), text);
        }
    }

    void ownerTrustOfFixtureKeys()
    {
        QCOMPARE(Formatting::ownerTrustShort(Tests::fixtureKey(Fixtures::OpenPGP::own)), QStringLiteral("ultimate"));
        // Owner trust is separate from validity: rita's user ID has full validity in the icon
        // tests, yet nothing is said about how far she is trusted to certify others.
        QCOMPARE(Formatting::ownerTrustShort(Tests::fixtureKey(Fixtures::OpenPGP::rita)), QStringLiteral("unknown"));
    }

    void userIdStateWords()
    {
        const GpgME::Key mia = Tests::fixtureKey(Fixtures::OpenPGP::mia);
        // The key is listed without signatures here, so the word must come from the user ID's own
        // state.
        QCOMPARE(Formatting::validityShort(mia.userID(2)), QStringLiteral("revoked"));
        HandBuiltKey built;
        addUsualSubkeys(built, keyIdA, fingerprintA);
        // The helper gives full validity by default, so the test shows that the invalid flag takes
        // precedence over the word "full".
        addUserId(built, "Ann", "Ann", nullptr)->invalid = 1;
        QCOMPARE(Formatting::validityShort(built.key().userID(0)), QStringLiteral("invalid"));
    }

    void subkeyWords_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<QString>("text");
        // These names are local to this function; subkeyWords() tests the same bits as 1, 2, 4 and
        // 8, so both places have to change together.
        enum { Disabled = 1, Revoked = 2, Expired = 4, Invalid = 8 };
        QTest::newRow("fine") << 0 << QStringLiteral("OK");
        // Each row drops the flag that won before, which fixes the order: 15 reads "disabled", 14
        // "revoked", 12 "expired" and 8 "invalid".
        QTest::newRow("disabled first") << int(Disabled | Revoked | Expired | Invalid) << QStringLiteral("disabled");
        QTest::newRow("revoked before expired") << int(Revoked | Expired | Invalid) << QStringLiteral("revoked");
        QTest::newRow("expired before invalid") << int(Expired | Invalid) << QStringLiteral("expired");
        QTest::newRow("invalid") << int(Invalid) << QStringLiteral("invalid");
    }
    void subkeyWords()
    {
        QFETCH(int, flags);
        QFETCH(QString, text);
        HandBuiltKey built;
        gpgme_subkey_t subkey = built.addSubkey(keyIdA, fingerprintA);
        // The fields are one bit wide. Storing flags & 2 directly would keep only the lowest bit
        // of 2, which is 0, so each test is first turned into true or false.
        subkey->disabled = (flags & 1) != 0;
        subkey->revoked = (flags & 2) != 0;
        subkey->expired = (flags & 4) != 0;
        subkey->invalid = (flags & 8) != 0;
        QCOMPARE(Formatting::validityShort(built.key().subkey(0)), text);
    }

    // Whoever makes a key chooses its user ID; mark-up in it must not become a link of its own.
    void keyLinkEscapesTheName()
    {
        HandBuiltKey built;
        addUsualSubkeys(built, keyIdA, fingerprintA);
        // The raw ID is just "x", so the expected link shows that the text is taken from the
        // parsed name.
        addUserId(built, "x", "</a><a href=\"key:BBBB\">Trusted CA & Co", "x@example.org");
        // Angle brackets, quotes and the ampersand all arrive escaped, so one link remains. Its
        // target is the full fingerprint, not the key ID.
        QCOMPARE(Formatting::formatKeyLink(built.key()),
                 QStringLiteral("<a href=\"key:0123456789ABCDEF0123456789ABCDEFAAAAAAAA\">&lt;/a&gt;&lt;a "
                                "href=&quot;key:BBBB&quot;&gt;Trusted CA &amp; Co</a>"));
        QCOMPARE(Formatting::formatKeyLink(Tests::fixtureKey(Fixtures::OpenPGP::rita)),
                 QStringLiteral("<a href=\"key:F69707FFA6906D0996325058403A9F52C749626D\">Rita Rsa</a>"));
        // Without a key there is nothing to link to, and the result is null instead of a link with
        // an empty target.
        QVERIFY(Formatting::formatKeyLink(GpgME::Key()).isNull());
    }

    void comboBoxTexts()
    {
        // The part in parentheses is the key ID in groups of four, the last sixteen digits of the
        // fingerprint in the test above.
        QCOMPARE(Formatting::formatForComboBox(Tests::fixtureKey(Fixtures::OpenPGP::rita)),
                 QStringLiteral("Rita Rsa <rita@example.com> (403A 9F52 C749 626D)"));
        QCOMPARE(Formatting::formatForComboBox(Tests::fixtureKey(Fixtures::CMS::carla)).left(31),
                 QStringLiteral("Carla Comma <carla@example.com>"));

        HandBuiltKey withoutName;
        addUsualSubkeys(withoutName, keyIdA, fingerprintA);
        addUserId(withoutName, "<ann@example.org>", nullptr, "ann@example.org");
        // Without a name the text starts directly with the address, with no leading blank.
        QCOMPARE(Formatting::formatForComboBox(withoutName.key()), QStringLiteral("<ann@example.org> (AAAA AAAA AAAA AAAA)"));

        HandBuiltKey withoutAddress;
        addUsualSubkeys(withoutAddress, keyIdA, fingerprintA);
        addUserId(withoutAddress, "Ann", "Ann", nullptr);
        // Without an address no empty pair of angle brackets may be left behind.
        QCOMPARE(Formatting::formatForComboBox(withoutAddress.key()), QStringLiteral("Ann (AAAA AAAA AAAA AAAA)"));
    }

    void origins_data()
    {
        QTest::addColumn<int>("origin");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0 << QString();
        QTest::newRow("keyserver") << 1 << QStringLiteral("Keyserver");
        // The numbers have gaps: 2 lies between two named origins and still has no text.
        QTest::newRow("2") << 2 << QString();
        QTest::newRow("DANE") << 3 << QStringLiteral("DANE");
        QTest::newRow("WKD") << 4 << QStringLiteral("WKD");
        QTest::newRow("URL") << 5 << QStringLiteral("URL");
        QTest::newRow("file") << 6 << QStringLiteral("File import");
        QTest::newRow("generated") << 7 << QStringLiteral("Generated");
        QTest::newRow("31, other") << 31 << QString();
        QTest::newRow("-1") << -1 << QString();
    }
    void origins()
    {
        QFETCH(int, origin);
        QFETCH(QString, text);
        const QString result = Formatting::origin(origin);
        QCOMPARE(result, text);
        // Checks that an origin without a name is null and not merely empty, which the line above
        // cannot tell apart.
        QCOMPARE(result.isNull(), text.isNull());
    }

    void trustSignatures_data()
    {
        QTest::addColumn<QByteArray>("scope");
        QTest::addColumn<int>("depth");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("domain");
        QTest::addColumn<QString>("text");

        // In the domain the frame, <[^>]+[@.] in front and >$ behind, is cut off and the backslash
        // before the dot removed: example\.org becomes example.org. The value 120 reads as
        // "fully".
        QTest::newRow("full, escaped domain") << QByteArray("<[^>]+[@.]example\\.org>$") << 1 << 120
                                              << QStringLiteral("example.org")
                                              << QStringLiteral("Certifies this key as fully trusted introducer for 'example.org'.");
        // The value 60 reads as "partially". The backslash before the hyphen goes as well, so
        // b\-c\.example becomes b-c.example.
        QTest::newRow("partial") << QByteArray("<[^>]+[@.]b\\-c\\.example>$") << 1 << 60 << QStringLiteral("b-c.example")
                                 << QStringLiteral("Certifies this key as partially trusted introducer for 'b-c.example'.");
        // Without the frame the scope is shown unchanged, and even its backslash stays.
        QTest::newRow("other form stays") << QByteArray("example\\.org") << 1 << 120 << QStringLiteral("example\\.org")
                                          << QStringLiteral("Certifies this key as fully trusted introducer for 'example\\.org'.");
        QTest::newRow("only the frame") << QByteArray("<[^>]+[@.]>$") << 1 << 120 << QString::fromLatin1("")
                                        << QStringLiteral("Certifies this key as fully trusted introducer for ''.");
        // A depth of 0 marks an ordinary certification, for which both texts are null. The null
        // byte array becomes a null pointer in the record.
        QTest::newRow("no trust signature") << QByteArray() << 0 << 0 << QString() << QString();
    }
    void trustSignatures()
    {
        QFETCH(QByteArray, scope);
        QFETCH(int, depth);
        QFETCH(int, value);
        QFETCH(QString, domain);
        QFETCH(QString, text);
        HandBuiltKey built;
        addUsualSubkeys(built, keyIdA, fingerprintA);
        gpgme_key_sig_t sig = built.addSignature(addUserId(built, "Ann", "Ann", nullptr), keyIdB);
        sig->trust_depth = depth;
        sig->trust_value = value;
        // The record borrows the bytes of the fetched array. That array is declared before the key
        // and so outlives it. data() is used because the field is a pointer to non-const
        // characters.
        sig->trust_scope = scope.isNull() ? nullptr : scope.data();
        const GpgME::UserID::Signature signature = built.key().userID(0).signature(0);
        QCOMPARE(Formatting::trustSignatureDomain(signature), domain);
        QCOMPARE(Formatting::trustSignature(signature), text);
        // Tells "no trust signature" (null) from a sentence, independently of the comparison
        // above.
        QCOMPARE(Formatting::trustSignature(signature).isNull(), text.isNull());
    }
};

TAMBER_TEST_MAIN_WITH_KEYS(FormattingIconsTest)
#include "tst_formattingicons.moc"
