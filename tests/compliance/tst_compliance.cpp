// The compliance mode "de-vs" through faked gpg options (the GnuPG here cannot be compliant itself),
// with hand-built key records where a key needs a chosen set of GnuPG's de-vs marks, and the
// fixture keys of the test home.
#include "environment/compliance.h"

#include "environment/fakecryptoconfigintvalue.h"
#include "environment/fakecryptoconfigstringvalue.h"
#include "fixturekeys.h"
#include "handbuiltkey.h"
#include "keylisting.h"
#include "librarylogcapture.h"
#include "testenvironment.h"

#include <zf/zfcolorscheme.h>

#include <gpgme++/global.h>
#include <gpgme++/key.h>
#include <qgpgme/metatypes.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

using namespace Tamber;
using Strings = std::vector<std::string>;

Q_DECLARE_METATYPE(Strings)

namespace
{
// The mode is on while the object lives.
class ActiveMode
{
public:
    // The mode ends when the member is destroyed, so tests keep the object in a named variable; an
    // unnamed temporary would switch the mode off again at the end of its statement.
    ActiveMode()
        : mCompliance("gpg", "compliance", QStringLiteral("de-vs"))
    {
    }

private:
    Tests::FakeCryptoConfigStringValue mCompliance;
};

// Fakes the number that GnuPG reports for its de-vs compliance. The caller has to hold the
// returned pointer for as long as the value is needed, since dropping it destroys the fake.
std::unique_ptr<Tests::FakeCryptoConfigIntValue> complianceValue(int value)
{
    return std::make_unique<Tests::FakeCryptoConfigIntValue>("gpg", "compliance_de_vs", value);
}

// These lists are compared element by element, so their order is part of what the tests expect,
// not just their content.
const Strings openPGPAlgorithms = {"brainpoolP256r1", "brainpoolP384r1", "brainpoolP512r1", "curve25519",
                                   "curve448",        "nistp256",        "nistp384",        "nistp521",
                                   "rsa2048",         "rsa3072",         "rsa4096"};
const Strings cmsAlgorithms = {"rsa2048", "rsa3072", "rsa4096"};

constexpr char keyIdA[] = "AAAAAAAAAAAAAAAA";
constexpr char fingerprintA[] = "0123456789ABCDEF0123456789ABCDEFAAAAAAAA";

// A subkey description: de-vs mark, expired, revoked, and the capabilities as "c", "s", "e", "a".
struct SubkeyState {
    bool deVs;
    bool expired;
    bool revoked;
    // One letter per capability in any order; "cs" can certify and sign. The pointer refers to a
    // string literal, so copies of the struct in test tables stay valid.
    const char *capabilities;
};
}

// Needed to put a QList<SubkeyState> in a test column. The macro specializes a Qt template and
// therefore has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(SubkeyState)

namespace
{
// Appends one subkey to the record. The first one added becomes the primary key with the fixed key
// ID and fingerprint; later ones share another key ID and get no fingerprint, so the order of
// calls matters.
void addSubkey(HandBuiltKey &built, const SubkeyState &state)
{
    // Has to be asked before the new subkey is added, since afterwards the list is no longer
    // empty.
    const bool primary = !built.record()->subkeys;
    gpgme_subkey_t subkey = built.addSubkey(primary ? keyIdA : "BBBBBBBBBBBBBBBB", primary ? fingerprintA : nullptr);
    subkey->is_de_vs = state.deVs;
    subkey->expired = state.expired;
    subkey->revoked = state.revoked;
    const QByteArray capabilities(state.capabilities);
    // The letters are looked up independently: "sa" sets signing and authentication and leaves the
    // other two at 0.
    subkey->can_certify = capabilities.contains('c');
    subkey->can_sign = capabilities.contains('s');
    subkey->can_encrypt = capabilities.contains('e');
    subkey->can_authenticate = capabilities.contains('a');
}

// A key that is compliant in every respect unless the test changes something.
void buildCompliantKey(HandBuiltKey &built)
{
    // The order is relied on elsewhere: the encryption subkey is the one reached by subkeys->next.
    addSubkey(built, {true, false, false, "cs"});
    addSubkey(built, {true, false, false, "e"});
    // Two user IDs let a test spoil one of them and see the effect on the key and on the other
    // user ID separately. Full and ultimate validity are both enough for compliance, while
    // marginal is not.
    built.addUserId("Vera Vs <vera@example.com>", GPGME_VALIDITY_FULL);
    built.addUserId("Vera Vs <vera@work.example.com>", GPGME_VALIDITY_ULTIMATE);
}

// A theme with the two icons that the decoration uses, so that the icon set on a button can be told
// by its name (without a theme, QIcon::fromTheme() gives a null icon with no name).
bool installIconTheme()
{
    QDir root(Tests::temporaryRoot());
    if (!root.mkpath(QStringLiteral("icons/tamber-test/16x16"))) {
        return false;
    }
    QFile index(root.filePath(QStringLiteral("icons/tamber-test/index.theme")));
    // The file is written only if it could be opened, because the second condition is not
    // evaluated after a failure of the first.
    if (!index.open(QIODevice::WriteOnly)
        || index.write("[Icon Theme]\nName=tamber-test\nDirectories=16x16\n\n[16x16]\nSize=16\n") < 0) {
        return false;
    }
    // Flushes the index to disk before the icon loader reads it.
    index.close();
    // The picture itself is irrelevant, since the tests look at the icon's name; only the size has
    // to fit the 16x16 directory declared in the index.
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::darkGreen);
    for (const char *name : {"security-high", "security-medium"}) {
        if (!image.save(root.filePath(QStringLiteral("icons/tamber-test/16x16/%1.png").arg(QLatin1String(name))))) {
            return false;
        }
    }
    QIcon::setThemeSearchPaths({root.filePath(QStringLiteral("icons"))});
    QIcon::setThemeName(QStringLiteral("tamber-test"));
    // A non-null icon shows that the theme was really found. Otherwise the later checks of icon
    // names would fail for a reason that has nothing to do with the decoration.
    return !QIcon::fromTheme(QStringLiteral("security-high")).isNull();
}

// Compares icon and background with what the colour scheme gives for the role, separately for the
// three colour groups, as a palette may differ between them. A failing QCOMPARE here leaves only
// this helper: the test is marked as failed, but its caller carries on.
void verifyDecoration(const QPushButton &button, const char *iconName, ZfColorScheme::BackgroundRole role)
{
    QCOMPARE(button.icon().name(), QString::fromLatin1(iconName));
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        QCOMPARE(button.palette().color(group, button.backgroundRole()),
                 ZfColorScheme(group, ZfColorScheme::Button).background(role).color());
    }
}
}

class ComplianceTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // If this fails, Qt Test runs none of the test functions, so they can rely on the theme
        // being there.
        QVERIFY(installIconTheme());
    }

    // Runs first: the compliant lists are filled at their first use in the mode, and must not have
    // been filled outside it.
    void inactiveModeAcceptsEverything()
    {
        Tests::DeVSCompliance::forceUsageOfCompliance(true);
        // 2001 would mean compliant and beta if the mode were on; here it must have no effect at
        // all.
        const auto beta = complianceValue(2001);
        QVERIFY(!DeVSCompliance::isActive());
        QVERIFY(!DeVSCompliance::isCompliant());
        QVERIFY(!DeVSCompliance::isBetaCompliance());
        QVERIFY(!gnupgUsesDeVsCompliance());
        QVERIFY(!gnupgIsDeVsCompliant());
        // Outside the mode the name is not examined: even an empty one passes, which the active
        // mode refuses.
        QVERIFY(DeVSCompliance::algorithmIsCompliant("ed25519"));
        QVERIFY(DeVSCompliance::algorithmIsCompliant(""));
        const GpgME::Key eve = Tests::fixtureKey(Tests::Fixtures::OpenPGP::eve);
        QVERIFY(DeVSCompliance::allSubkeysAreCompliant(eve));
        QVERIFY(DeVSCompliance::keyIsCompliant(eve));
        // Null objects pass as well while the mode is off; in the active mode a null key is
        // refused.
        QVERIFY(DeVSCompliance::keyIsCompliant(GpgME::Key()));
        QVERIFY(DeVSCompliance::userIDIsCompliant(GpgME::UserID()));
        // Compares addresses, not contents: outside the mode the function hands out a reference to
        // the available list itself, so a copy would fail here.
        QCOMPARE(&DeVSCompliance::compliantAlgorithms(GpgME::OpenPGP), &availableAlgorithms(GpgME::OpenPGP));
        QCOMPARE(&DeVSCompliance::compliantAlgorithms(GpgME::CMS), &availableAlgorithms(GpgME::CMS));
        QVERIFY(DeVSCompliance::compliantAlgorithms(GpgME::UnknownProtocol).empty());
        // isNull() is stricter than isEmpty(): an empty but non-null string would fail.
        QVERIFY(DeVSCompliance::name().isNull());
        QVERIFY(DeVSCompliance::name(true).isNull());
        QVERIFY(DeVSCompliance::name(false).isNull());
        // The other tests run in the same process, so the switch set at the start is put back.
        Tests::DeVSCompliance::forceUsageOfCompliance(false);
    }

    void algorithmLists()
    {
        QCOMPARE(availableAlgorithms(GpgME::OpenPGP), openPGPAlgorithms);
        QCOMPARE(availableAlgorithms(GpgME::CMS), cmsAlgorithms);
        QVERIFY(availableAlgorithms(GpgME::UnknownProtocol).empty());
        // This list is in order of preference, unlike the alphabetical list of available
        // algorithms, and the comparison checks that order.
        QCOMPARE(preferredAlgorithms(), (Strings{"curve25519", "brainpoolP256r1", "rsa3072", "rsa2048"}));
        QCOMPARE(ignoredAlgorithms(), Strings{"secp256k1"});
    }

    void activeModeFollowsTheOptionExactly_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("active");
        QTest::newRow("de-vs") << QStringLiteral("de-vs") << true;
        // The option's value has to match in full: a different case or a trailing blank already
        // means that the mode is off.
        QTest::newRow("upper case") << QStringLiteral("DE-VS") << false;
        QTest::newRow("with blank") << QStringLiteral("de-vs ") << false;
        QTest::newRow("gnupg") << QStringLiteral("gnupg") << false;
        QTest::newRow("empty") << QString() << false;
    }
    void activeModeFollowsTheOptionExactly()
    {
        QFETCH(QString, value);
        QFETCH(bool, active);
        const Tests::FakeCryptoConfigStringValue compliance("gpg", "compliance", value);
        QCOMPARE(DeVSCompliance::isActive(), active);
        QCOMPARE(gnupgUsesDeVsCompliance(), active);
        // Read straight from GnuPG, which has no compliance option set here.
        QVERIFY(!gpgComplianceP("de-vs"));
        // A null mode name must be answered with false.
        QVERIFY(!gpgComplianceP(nullptr));
    }

    // gpgconf here is 2.2.40, beyond the versions that are compliant without saying so.
    void compliantAndBeta_data()
    {
        QTest::addColumn<bool>("active");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("compliant");
        QTest::addColumn<bool>("beta");
        QTest::newRow("0") << true << 0 << false << false;
        QTest::newRow("1") << true << 1 << true << false;
        // 2000 and 2001 sit on either side of the limit: values from 1 to 2000 are plainly
        // compliant, and anything above 2000 is compliant and beta.
        QTest::newRow("2000") << true << 2000 << true << false;
        QTest::newRow("2001") << true << 2001 << true << true;
        // The same numbers without the mode, to show that the reported value alone never makes
        // GnuPG count as compliant.
        QTest::newRow("inactive, 1") << false << 1 << false << false;
        QTest::newRow("inactive, 2001") << false << 2001 << false << false;
    }
    void compliantAndBeta()
    {
        QFETCH(bool, active);
        QFETCH(int, value);
        QFETCH(bool, compliant);
        QFETCH(bool, beta);
        // Rows without the mode get a null pointer, so no option is faked for them. For the others
        // the mode lasts until the end of the function and covers the checks below.
        const std::unique_ptr<ActiveMode> mode(active ? new ActiveMode : nullptr);
        const auto fake = complianceValue(value);
        QCOMPARE(DeVSCompliance::isCompliant(), compliant);
        QCOMPARE(gnupgIsDeVsCompliant(), compliant);
        QCOMPARE(DeVSCompliance::isBetaCompliance(), beta);
    }

    void missingComplianceValueIsNotCompliant()
    {
        // Only the option is faked here, not the compliance_de_vs number, so the mode is on
        // without GnuPG confirming it.
        const ActiveMode mode;
        // GnuPG outside its own de-vs builds reports 0 or nothing.
        QVERIFY(!DeVSCompliance::isCompliant());
        QVERIFY(!DeVSCompliance::isBetaCompliance());
    }

    void algorithmsInActiveMode_data()
    {
        QTest::addColumn<QByteArray>("algorithm");
        QTest::addColumn<bool>("compliant");
        // The last two names are accepted although compliantAlgorithms() does not return them:
        // that list is limited to the available algorithms, while this check is not.
        for (const char *name : {"brainpoolP256r1", "brainpoolP384r1", "brainpoolP512r1", "rsa3072", "rsa4096", "ky768_bp256", "ky1024_bp384"}) {
            QTest::newRow(name) << QByteArray(name) << true;
        }
        // "RSA3072" and "rsa30" show that the whole name has to match, including its case; neither
        // a prefix nor another spelling will do.
        for (const char *name : {"rsa2048", "curve25519", "ed25519", "nistp256", "RSA3072", "rsa30"}) {
            QTest::newRow(name) << QByteArray(name) << false;
        }
        QTest::newRow("empty") << QByteArray() << false;
    }
    void algorithmsInActiveMode()
    {
        QFETCH(QByteArray, algorithm);
        QFETCH(bool, compliant);
        const ActiveMode mode;
        // The view does not own its characters; it stays valid because the fetched byte array
        // lives until the end of the function. The size is passed explicitly, so the empty row
        // gives a view of length 0.
        QCOMPARE(DeVSCompliance::algorithmIsCompliant(std::string_view(algorithm.constData(), size_t(algorithm.size()))), compliant);
    }

    void compliantAlgorithmLists()
    {
        {
            const ActiveMode mode;
            // This is the available list without curve25519, curve448, the NIST curves and
            // rsa2048, with the remaining order kept.
            QCOMPARE(DeVSCompliance::compliantAlgorithms(GpgME::OpenPGP),
                     (Strings{"brainpoolP256r1", "brainpoolP384r1", "brainpoolP512r1", "rsa3072", "rsa4096"}));
            QCOMPARE(DeVSCompliance::compliantAlgorithms(GpgME::CMS), (Strings{"rsa3072", "rsa4096"}));
            QVERIFY(DeVSCompliance::compliantAlgorithms(GpgME::UnknownProtocol).empty());
            // The preferred list is filtered in the same way: curve25519 and rsa2048 drop out,
            // which leaves brainpoolP256r1 ahead of rsa3072.
            QCOMPARE(DeVSCompliance::preferredCompliantAlgorithms(), (Strings{"brainpoolP256r1", "rsa3072"}));
        }
        // Outside the mode the available lists apply; the preferred compliant list stays as first made.
        QCOMPARE(DeVSCompliance::compliantAlgorithms(GpgME::OpenPGP), openPGPAlgorithms);
        QCOMPARE(DeVSCompliance::preferredCompliantAlgorithms(), (Strings{"brainpoolP256r1", "rsa3072"}));
    }

    void allSubkeysAreCompliant_data()
    {
        QTest::addColumn<QList<SubkeyState>>("subkeys");
        QTest::addColumn<bool>("compliant");
        QTest::addColumn<bool>("logsNoUsableSubkey");

        // The values of a subkey are mark, expired, revoked and capabilities. The two booleans
        // after the list are the expected verdict and whether a message about missing usable
        // subkeys is logged.
        QTest::newRow("all marked") << QList<SubkeyState>{{true, false, false, "cs"}, {true, false, false, "e"}} << true << false;
        // A single usable subkey without the mark is enough to refuse the key, whatever the others
        // have.
        QTest::newRow("one usable without mark") << QList<SubkeyState>{{true, false, false, "cs"}, {false, false, false, "e"}} << false << false;
        QTest::newRow("unmarked expired and revoked ignored")
            << QList<SubkeyState>{{true, false, false, "cs"}, {false, true, false, "e"}, {false, false, true, "e"}} << true << false;
        QTest::newRow("unmarked authentication subkey ignored")
            << QList<SubkeyState>{{true, false, false, "cs"}, {false, false, false, "a"}} << true << false;
        // It counts as usable, so the key has a usable subkey, and is then ignored.
        QTest::newRow("only usable subkey authentication-only")
            << QList<SubkeyState>{{false, true, false, "cs"}, {false, false, false, "a"}} << true << false;
        // Only subkeys that can do nothing but authenticate are exempt. This one can sign too, so
        // its missing mark counts.
        QTest::newRow("authentication and signing without mark")
            << QList<SubkeyState>{{true, false, false, "c"}, {false, false, false, "sa"}} << false << false;
        // Both subkeys carry the mark, but neither is usable, and a key without a usable subkey is
        // refused.
        QTest::newRow("only expired and revoked")
            << QList<SubkeyState>{{true, true, false, "cs"}, {true, false, true, "e"}} << false << true;
        // An empty list is treated like a list of unusable subkeys, and not as a key in which
        // nothing is wrong.
        QTest::newRow("no subkeys") << QList<SubkeyState>{} << false << true;
    }
    void allSubkeysAreCompliant()
    {
        QFETCH(QList<SubkeyState>, subkeys);
        QFETCH(bool, compliant);
        QFETCH(bool, logsNoUsableSubkey);

        HandBuiltKey built;
        for (const SubkeyState &state : subkeys) {
            addSubkey(built, state);
        }
        const ActiveMode mode;
        // The capture has to exist before the call below, or the message would be missed.
        const LibraryLogCapture log;
        QCOMPARE(DeVSCompliance::allSubkeysAreCompliant(built.key()), compliant);
        // The key follows in its debug form.
        QCOMPARE(log.contains(QStringLiteral("allSubkeysAreCompliant No usable subkeys found for key GpgME::Key(")), logsNoUsableSubkey);
    }

    void keyAndUserIdCompliance_data()
    {
        QTest::addColumn<int>("change");
        QTest::addColumn<bool>("keyCompliant");
        QTest::addColumn<bool>("firstUserIdCompliant");

        // The number selects the change made in the switch; 0 matches no case and leaves the key
        // as built. The verdicts for the key and for its first user ID are separate columns
        // because some changes affect only one of them.
        QTest::newRow("compliant") << 0 << true << true;
        QTest::newRow("listed without validation") << 1 << false << false;
        QTest::newRow("second user ID marginal") << 2 << false << true;
        QTest::newRow("first user ID revoked") << 3 << true << false;
        QTest::newRow("subkey without mark") << 4 << false << false;
        QTest::newRow("first user ID marginal") << 5 << false << false;
    }
    void keyAndUserIdCompliance()
    {
        QFETCH(int, change);
        QFETCH(bool, keyCompliant);
        QFETCH(bool, firstUserIdCompliant);

        HandBuiltKey built;
        buildCompliantKey(built);
        gpgme_user_id_t first = built.record()->uids;
        switch (change) {
        case 1:
            // The assignment leaves the local mode alone, without the validation flag. The user
            // IDs still say full and ultimate, but that is not accepted from a listing that did
            // not validate.
            built.record()->keylist_mode = GPGME_KEYLIST_MODE_LOCAL;
            break;
        case 2:
            // The key needs sufficient validity on every user ID that is not revoked, so it fails,
            // while the first user ID is judged by its own validity and passes.
            first->next->validity = GPGME_VALIDITY_MARGINAL;
            break;
        case 3:
            // Revoked user IDs play no part in the key's validity.
            first->revoked = 1;
            break;
        case 4:
            // Takes the mark from the encryption subkey. This refuses the user ID too, because a
            // user ID can only be compliant if the subkeys of its key are.
            built.record()->subkeys->next->is_de_vs = 0;
            break;
        case 5:
            first->validity = GPGME_VALIDITY_MARGINAL;
            break;
        default:
            break;
        }
        const GpgME::Key key = built.key();
        {
            const ActiveMode mode;
            QCOMPARE(DeVSCompliance::keyIsCompliant(key), keyCompliant);
            QCOMPARE(DeVSCompliance::userIDIsCompliant(key.userID(0)), firstUserIdCompliant);
        }
        // The mode has ended with the block above, so the very same key passes again, whichever
        // change was made to it.
        QVERIFY(DeVSCompliance::keyIsCompliant(key));
        QVERIFY(DeVSCompliance::userIDIsCompliant(key.userID(0)));
    }

    // GnuPG marks the subkeys of algorithms it deems compliant in every listing; the rest of the
    // decision is the validity of the user IDs.
    void fixtureKeys_data()
    {
        QTest::addColumn<GpgME::Key>("key");
        QTest::addColumn<bool>("subkeysCompliant");
        QTest::addColumn<bool>("keyCompliant");

        using namespace Tests::Fixtures;
        // Accepted although algorithmIsCompliant() refuses the name "rsa2048" in this mode: for
        // keys the mark set by GnuPG decides, not the name of the algorithm.
        QTest::newRow("rita, rsa2048, full") << Tests::fixtureKey(OpenPGP::rita) << true << true;
        // The marks are there, but unknown validity is not enough, so the subkeys pass and the key
        // does not.
        QTest::newRow("bruno, brainpool, unknown validity") << Tests::fixtureKey(OpenPGP::bruno) << true << false;
        QTest::newRow("nina, nistp256, full") << Tests::fixtureKey(OpenPGP::nina) << false << false;
        // The reverse case: even ultimate validity does not make up for missing marks.
        QTest::newRow("own, ed25519, ultimate") << Tests::fixtureKey(OpenPGP::own) << false << false;
        // A null key has no usable subkey and so fails on both counts.
        QTest::newRow("null key") << GpgME::Key() << false << false;
    }
    void fixtureKeys()
    {
        QFETCH(GpgME::Key, key);
        QFETCH(bool, subkeysCompliant);
        QFETCH(bool, keyCompliant);
        const ActiveMode mode;
        QCOMPARE(DeVSCompliance::allSubkeysAreCompliant(key), subkeysCompliant);
        QCOMPARE(DeVSCompliance::keyIsCompliant(key), keyCompliant);
        // One column serves both verdicts because for these keys the key and its first user ID
        // agree; keyAndUserIdCompliance() covers keys where they differ.
        QCOMPARE(DeVSCompliance::userIDIsCompliant(key.userID(0)), keyCompliant);
    }

    void names_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("compliantName");
        QTest::addColumn<QString>("currentName");

        const QString compliant = QStringLiteral("VS-NfD compliant");
        // With 0 the name for the compliant state can still be asked for; only the current name
        // changes to the negative one.
        QTest::newRow("not compliant") << 0 << compliant << QStringLiteral("Not VS-NfD compliant");
        QTest::newRow("compliant") << 1 << compliant << compliant;
        QTest::newRow("2000") << 2000 << compliant << compliant;
        // 2500 lies above the limit of 2000, so the beta suffix appears in both names.
        QTest::newRow("beta") << 2500 << QStringLiteral("VS-NfD compliant (beta)") << QStringLiteral("VS-NfD compliant (beta)");
    }
    void names()
    {
        QFETCH(int, value);
        QFETCH(QString, compliantName);
        QFETCH(QString, currentName);
        const ActiveMode mode;
        const auto fake = complianceValue(value);
        // Passing true or false asks for the name of that state, whatever GnuPG reports; without
        // an argument the current state decides. The negative name never gets the beta suffix,
        // while the positive one does.
        QCOMPARE(DeVSCompliance::name(true), compliantName);
        QCOMPARE(DeVSCompliance::name(false), QStringLiteral("Not VS-NfD compliant"));
        QCOMPARE(DeVSCompliance::name(), currentName);
    }

    void decorate()
    {
        // Both overloads have to accept a null button.
        DeVSCompliance::decorate(nullptr, true);
        DeVSCompliance::decorate(nullptr);

        QPushButton button;
        DeVSCompliance::decorate(&button, true);
        verifyDecoration(button, "security-high", ZfColorScheme::PositiveBackground);
        // Uses the same button again, so the icon and colours of the first decoration have to be
        // replaced, not just set once.
        DeVSCompliance::decorate(&button, false);
        verifyDecoration(button, "security-medium", ZfColorScheme::NegativeBackground);
        // If the scheme gave both roles the same background, the palette checks could not tell the
        // two decorations apart.
        QVERIFY(ZfColorScheme(QPalette::Active, ZfColorScheme::Button).background(ZfColorScheme::PositiveBackground)
                != ZfColorScheme(QPalette::Active, ZfColorScheme::Button).background(ZfColorScheme::NegativeBackground));

        // Outside the mode a button is shown as not compliant.
        DeVSCompliance::decorate(&button, true);
        // The preceding call made the button positive, so the negative look checked next can only
        // come from this call, which works out the state by itself.
        DeVSCompliance::decorate(&button);
        verifyDecoration(button, "security-medium", ZfColorScheme::NegativeBackground);
        {
            const ActiveMode mode;
            // Both conditions are needed: the mode from the line above and a reported value that
            // is not 0.
            const auto compliant = complianceValue(1);
            DeVSCompliance::decorate(&button);
            verifyDecoration(button, "security-high", ZfColorScheme::PositiveBackground);
        }
    }
};

TAMBER_TEST_MAIN_WITH_KEYS(ComplianceTest)

#include "tst_compliance.moc"
