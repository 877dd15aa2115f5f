// Tool tips, summary lines, state words and validity sentences of keys, user IDs and key groups,
// the compliance texts, and the debug output of keys. Runs in UTC with a German default locale, so
// that date-time texts carry no AM/PM marks; run once more with TAMBER_HIGH_CONTRAST_MODE=1.
#include "presentation/formatting_compliance.h"
#include "presentation/formatting_summaries.h"
#include "presentation/formatting_tooltips.h"
#include "presentation/keydebug.h"

#include "environment/systeminfo.h"
#include "keycache/keycache.h"
#include "keycache/keygroup.h"

#include "fixturekeys.h"
#include "formattingtesthelpers.h"
#include "testenvironment.h"

#include <qgpgme/metatypes.h>
#include <zf/zfcolorschememanager.h>

#include <QApplication>
#include <QLocale>
#include <QTest>

#include <memory>
#include <vector>

using namespace Tamber;
using namespace FormattingTests;
namespace Fixtures = Tamber::Tests::Fixtures;

namespace
{
// Two sets of IDs, so that one test can build two records that are not taken for the same key.
constexpr char keyIdA[] = "AAAAAAAAAAAAAAAA";
constexpr char fingerprintA[] = "0123456789ABCDEF0123456789ABCDEFAAAAAAAA";
constexpr char keyIdB[] = "BBBBBBBBBBBBBBBB";
constexpr char fingerprintB[] = "0123456789ABCDEF0123456789ABCDEFBBBBBBBB";

const QString nbsp = QString(QChar(0x00A0));

// Builds one expected table row. Blanks in the label become no-break spaces and a colon is added,
// so callers write "Valid from" plainly. The value goes in unchanged, so callers must already have
// escaped it.
QString row(const QString &label, const QString &value)
{
    QString unbreakable = label;
    unbreakable.replace(QLatin1Char(' '), nbsp);
    return QStringLiteral("<tr><th>") + unbreakable + QStringLiteral(":</th><td>") + value + QStringLiteral("</td></tr>");
}

// With an empty string this is the table without rows, which a tool tip contains when the flags
// ask for a table but no row applies to the key.
QString table(const QString &rows)
{
    return QStringLiteral("<table border=\"0\">") + rows + QStringLiteral("</table>");
}

// All groups share one ID, and their name defaults to "Team", so the expected texts differ only in
// what the keys and the source bring in.
KeyGroup groupOf(const std::vector<GpgME::Key> &keys, KeyGroup::Source source = KeyGroup::ApplicationConfig,
                 const QString &name = QStringLiteral("Team"))
{
    return KeyGroup(QStringLiteral("group-id"), name, keys, source);
}

QString redText(const QString &text)
{
    return QStringLiteral("<font color=\"red\">") + text + QStringLiteral("</font>");
}

// Expected text for the bad states in either run of the test. It asks SystemInfo instead of
// hard-coding one form, so the same rows pass with and without high contrast;
// emphasisFollowsHighContrast() checks the literal forms.
QString emphasizedText(const QString &text)
{
    return SystemInfo::isHighContrastColorSchemeInUse() ? QStringLiteral("<strong>") + text + QStringLiteral("</strong>")
                                                        : redText(text);
}

// Many distinct, fully valid keys that can encrypt, all named "Member <m@example.org>".
class Members
{
public:
    explicit Members(int count)
    {
        // A count of 0 is allowed and leaves both vectors empty, which gives the empty group of
        // groupSummaryLines().
        for (int index = 0; index < count; ++index) {
            // Each builder lives on the heap, so its address does not change when the vector
            // grows.
            auto built = std::make_unique<HandBuiltKey>();
            // The index is padded to 8 digits. Index 7 gives the key ID 0000000000000007 with 16
            // digits and a fingerprint of 32 + 8 = 40 digits, so every member is distinct.
            const QByteArray suffix = QByteArray::number(index).rightJustified(8, '0');
            addUsualSubkeys(*built, QByteArray("00000000" + suffix).constData(),
                            QByteArray("0123456789ABCDEF0123456789ABCDEF" + suffix).constData());
            addUserId(*built, "Member <m@example.org>", "Member", "m@example.org");
            // The key is taken before the builder's pointer is moved into mBuilt on the next line,
            // since built is null after the move.
            mKeys.push_back(built->key());
            mBuilt.push_back(std::move(built));
        }
    }
    ~Members()
    {
        // The keys go before the builders they came from. The order of the members gives the same
        // result, as mKeys is declared last and destroyed first; clearing here keeps it so if the
        // members are ever reordered.
        mKeys.clear();
    }
    const std::vector<GpgME::Key> &keys() const
    {
        return mKeys;
    }

private:
    // Holds the builders for as long as the keys are in use. Because of the unique pointers a
    // Members object cannot be copied, so no second set of keys can refer to them.
    std::vector<std::unique_ptr<HandBuiltKey>> mBuilt;
    std::vector<GpgME::Key> mKeys;
};

// One line of a group's key list, identical for every member because name, address and creation
// date are the same. The break is a real tag, while the brackets around the address are escaped.
// The date is the short German form of 23 January 2024.
const QString memberLine = QStringLiteral("<br>Member &lt;m@example.org&gt; (certified, OpenPGP, created: 23.01.24)");
}

// Checks the texts against literal expectations, with fixture keys for real listings and
// hand-built records for single flags. The key cache is held for the life of the object, and the
// locale is set once in initTestCase(). Changes of mode or colour scheme inside a test end with
// that test.
class FormattingToolTipsTest : public QObject
{
    Q_OBJECT
    std::shared_ptr<const KeyCache> mCache;

private Q_SLOTS:
    void initTestCase()
    {
        // The expected dates, such as 15.01.24 and 15.01.24 10:00, are German short formats. The
        // default has to be set before the first text is made.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // Kept in a member so that the cache is not released between tests. The compliance texts
        // depend on it: complianceNames() shows that a key outside the cache is "unknown".
        mCache = KeyCache::instance();
        // Looks up one known key, so an empty cache fails here instead of in the compliance tests.
        QVERIFY(!mCache->findByFingerprint(Fixtures::OpenPGP::rita.fingerprint).isNull());
    }

    void summaryLines()
    {
        const GpgME::Key rita = Tests::fixtureKey(Fixtures::OpenPGP::rita);
        // A summary line is plain text, so the address keeps its literal brackets; the tool tips
        // escape the same line. Dates come without a time.
        QCOMPARE(Formatting::summaryLine(rita), QStringLiteral("Rita Rsa <rita@example.com> (certified, OpenPGP, created: 15.01.24)"));
        QCOMPARE(Formatting::summaryLine(rita.userID(0)),
                 QStringLiteral("Rita Rsa <rita@example.com> (certified, OpenPGP, created: 15.01.24)"));
        QCOMPARE(Formatting::summaryLine(Tests::fixtureKey(Fixtures::CMS::carla)),
                 QStringLiteral("Carla Comma <carla@example.com> (certified, S/MIME, created: 01.02.24)"));
        // The state word changes with the key: a revoked key says "revoked" in the place where the
        // others say "certified".
        QCOMPARE(Formatting::summaryLine(Tests::fixtureKey(Fixtures::OpenPGP::rob)),
                 QStringLiteral("Rob Revoked <rob@example.com> (revoked, OpenPGP, created: 22.01.24)"));
    }

    void nameAndEmail()
    {
        const GpgME::Key mia = Tests::fixtureKey(Fixtures::OpenPGP::mia);
        // The key form uses the first user ID. The next check asks for the third one and must not
        // get the first one's name.
        QCOMPARE(Formatting::nameAndEmailForSummaryLine(mia), QStringLiteral("Mia Multi <mia@example.com>"));
        QCOMPARE(Formatting::nameAndEmailForSummaryLine(mia.userID(2)), QStringLiteral("Mia M. <mia.old@example.com>"));
        QCOMPARE(Formatting::nameAndEmailForSummaryLine(Tests::fixtureKey(Fixtures::CMS::root)),
                 QStringLiteral("Tamber Test Root CA"));

        HandBuiltKey built;
        addUsualSubkeys(built, keyIdA, fingerprintA);
        // This user ID has only a comment, which does not count as a name or an address, so its
        // own text is empty. The key form must skip it and take the second one.
        addUserId(built, "(nothing)", nullptr, nullptr, "nothing");
        addUserId(built, "<later@example.org>", nullptr, "later@example.org");
        QVERIFY(Formatting::nameAndEmailForSummaryLine(built.key().userID(0)).isEmpty());
        QCOMPARE(Formatting::nameAndEmailForSummaryLine(built.key().userID(1)), QStringLiteral("later@example.org"));
        QCOMPARE(Formatting::nameAndEmailForSummaryLine(built.key()), QStringLiteral("later@example.org"));
    }

    // Groups from the application or from GnuPG get no note on their origin; tags and unknown
    // sources do. The counts 0, 1, 2 and 3 check the choice between "key" and "keys".
    void groupSummaryLines_data()
    {
        QTest::addColumn<int>("source");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("expected");
        QTest::newRow("application, one") << int(KeyGroup::ApplicationConfig) << 1 << QStringLiteral("Team (1 key, all certified)");
        QTest::newRow("gnupg, two") << int(KeyGroup::GnuPGConfig) << 2 << QStringLiteral("Team (2 keys, all certified)");
        QTest::newRow("tag, one") << int(KeyGroup::Tags) << 1 << QStringLiteral("Team (1 key, all certified, tag)");
        QTest::newRow("tag, three") << int(KeyGroup::Tags) << 3 << QStringLiteral("Team (3 keys, all certified, tag)");
        QTest::newRow("unknown, one") << int(KeyGroup::UnknownSource) << 1
                                      << QStringLiteral("Team (1 key, all certified, unknown origin)");
        // No key means none that is not certified, so an empty group counts as all certified. Zero
        // takes the plural.
        QTest::newRow("unknown, empty") << int(KeyGroup::UnknownSource) << 0
                                        << QStringLiteral("Team (0 keys, all certified, unknown origin)");
    }
    void groupSummaryLines()
    {
        QFETCH(int, source);
        QFETCH(int, count);
        QFETCH(QString, expected);
        // The members object is a named variable so that its builders outlive the group made from
        // its keys.
        const Members members(count);
        QCOMPARE(Formatting::summaryLine(groupOf(members.keys(), KeyGroup::Source(source))), expected);
    }

    void keyStateWords_data()
    {
        QTest::addColumn<GpgME::Key>("key");
        QTest::addColumn<QString>("keyWord");
        QTest::addColumn<QString>("userIdWord");
        using namespace Fixtures;
        QTest::newRow("full") << Tests::fixtureKey(OpenPGP::rita) << QStringLiteral("certified") << QStringLiteral("certified");
        QTest::newRow("unknown") << Tests::fixtureKey(OpenPGP::bruno) << QStringLiteral("not certified")
                                 << QStringLiteral("not certified");
        QTest::newRow("expired") << Tests::fixtureKey(OpenPGP::eve) << QStringLiteral("expired") << QStringLiteral("expired");
        QTest::newRow("revoked") << Tests::fixtureKey(OpenPGP::rob) << QStringLiteral("revoked") << QStringLiteral("revoked");
        // Mia's third user ID is revoked, but the key as a whole is not, so the word is "not
        // certified" rather than "revoked".
        QTest::newRow("several user IDs") << Tests::fixtureKey(OpenPGP::mia) << QStringLiteral("not certified")
                                          << QStringLiteral("not certified");
        QTest::newRow("S/MIME expired") << Tests::fixtureKey(CMS::ed) << QStringLiteral("expired") << QStringLiteral("expired");
    }
    void keyStateWords()
    {
        QFETCH(GpgME::Key, key);
        QFETCH(QString, keyWord);
        QFETCH(QString, userIdWord);
        QCOMPARE(Formatting::complianceStringShort(key), keyWord);
        QCOMPARE(Formatting::complianceStringShort(key.userID(0)), userIdWord);
    }

    // The user-ID form looks at "certified" before the bad states, the key form after them.
    void stateWordOrder()
    {
        HandBuiltKey built;
        addUsualSubkeys(built, keyIdA, fingerprintA);
        // Without a validity argument the user ID counts as certified. Both it and the key are
        // marked revoked, so the two forms are asked about the same facts and give different
        // words.
        addUserId(built, "Ann", "Ann", nullptr)->revoked = 1;
        built.record()->revoked = 1;
        QCOMPARE(Formatting::complianceStringShort(built.key().userID(0)), QStringLiteral("certified"));
        QCOMPARE(Formatting::complianceStringShort(built.key()), QStringLiteral("revoked"));

        HandBuiltKey disabled;
        addUsualSubkeys(disabled, keyIdA, fingerprintA);
        // The unknown validity is needed here: with a certified user ID the user-ID form would
        // stop at "certified" and not get to the disabled flag, which is set on the key and not on
        // the user ID.
        addUserId(disabled, "Ann", "Ann", nullptr, nullptr, GPGME_VALIDITY_UNKNOWN);
        disabled.record()->disabled = 1;
        QCOMPARE(Formatting::complianceStringShort(disabled.key().userID(0)), QStringLiteral("disabled"));
        QCOMPARE(Formatting::complianceStringShort(disabled.key()), QStringLiteral("disabled"));

        HandBuiltKey invalid;
        addUsualSubkeys(invalid, keyIdA, fingerprintA);
        // The flag is set on the user ID this time, again with unknown validity so that
        // "certified" does not come first.
        addUserId(invalid, "Ann", "Ann", nullptr, nullptr, GPGME_VALIDITY_UNKNOWN)->invalid = 1;
        QCOMPARE(Formatting::complianceStringShort(invalid.key().userID(0)), QStringLiteral("invalid"));
    }

    void notChecked()
    {
        // The listing mode says that validity was not computed. The user ID is set up as certified
        // all the same, which shows that the mode is looked at before the stored validity.
        HandBuiltKey built(GPGME_PROTOCOL_OpenPGP, GPGME_KEYLIST_MODE_LOCAL);
        addUsualSubkeys(built, keyIdA, fingerprintA);
        addUserId(built, "Ann", "Ann", nullptr);
        QCOMPARE(Formatting::complianceStringShort(built.key()), QStringLiteral("not checked"));
        QCOMPARE(Formatting::complianceStringShort(built.key().userID(0)), QStringLiteral("not checked"));
    }

    void compliantStateWords()
    {
        const GpgME::Key compliant = Tests::fixtureKey(Fixtures::OpenPGP::rita);
        const GpgME::Key notCompliant = Tests::fixtureKey(Fixtures::OpenPGP::own);
        // Switches compliance mode on for the rest of the function, until the object is destroyed.
        // A test that also needs the texts without it has to ask for them before this line.
        const CompliantMode mode;
        QCOMPARE(Formatting::complianceStringShort(compliant), QStringLiteral("\u2605 VS-NfD compliant"));
        QCOMPARE(Formatting::complianceStringShort(compliant.userID(0)), QStringLiteral("\u2605 VS-NfD compliant"));
        // A key that is not compliant gets its ordinary state word here, not a remark that it
        // fails the rules; complianceStringForKey() is the one that says so.
        QCOMPARE(Formatting::complianceStringShort(notCompliant), QStringLiteral("certified"));
    }

    void groupStateWords()
    {
        using namespace Fixtures;
        QCOMPARE(Formatting::complianceStringShort(groupOf({})), QStringLiteral("all certified"));
        // The group mixes OpenPGP and S/MIME keys, which are judged together.
        QCOMPARE(Formatting::complianceStringShort(groupOf({Tests::fixtureKey(OpenPGP::rita), Tests::fixtureKey(CMS::carla)})),
                 QStringLiteral("all certified"));
        QCOMPARE(Formatting::complianceStringShort(groupOf({Tests::fixtureKey(OpenPGP::rita), Tests::fixtureKey(OpenPGP::bruno)})),
                 QStringLiteral("not all certified"));
    }

    // The numbers are GPGME's validity values from 0 for unknown to 5 for ultimate. 0 and 1 share
    // a sentence; the other four have one each.
    void userIdValiditySentences_data()
    {
        QTest::addColumn<int>("validity");
        QTest::addColumn<QString>("sentence");
        const QString noIndication = QStringLiteral("There is no indication that this certificate belongs to this recipient.");
        QTest::newRow("unknown") << 0 << noIndication;
        QTest::newRow("undefined") << 1 << noIndication;
        QTest::newRow("never") << 2 << QStringLiteral("This certificate should not be used.");
        QTest::newRow("marginal") << 3
                                  << QStringLiteral("The trust model indicates marginally that the certificate belongs to this recipient.");
        QTest::newRow("full") << 4 << QStringLiteral("The certificate belongs to this recipient.");
        QTest::newRow("ultimate") << 5 << QStringLiteral("The certificate is marked as your own.");
    }
    void userIdValiditySentences()
    {
        QFETCH(int, validity);
        QFETCH(QString, sentence);
        HandBuiltKey built;
        addUsualSubkeys(built, keyIdA, fingerprintA);
        // The cast turns the table's int into the C enum, which QTest would otherwise need a
        // column type for.
        addUserId(built, "Ann", "Ann", nullptr, nullptr, gpgme_validity_t(validity));
        QCOMPARE(Formatting::validity(built.key().userID(0)), sentence);
    }

    void groupValiditySentences()
    {
        using namespace Fixtures;
        const GpgME::Key rita = Tests::fixtureKey(OpenPGP::rita);
        // A null group gives a null text; an existing group without keys gets a sentence of its
        // own.
        QVERIFY(Formatting::validity(KeyGroup()).isNull());
        QCOMPARE(Formatting::validity(groupOf({})), QStringLiteral("This group does not contain any keys."));
        QCOMPARE(Formatting::validity(groupOf({rita, Tests::fixtureKey(CMS::carla)})), QStringLiteral("All keys are certified."));
        QCOMPARE(Formatting::validity(groupOf({rita, Tests::fixtureKey(OpenPGP::bruno)})),
                 QStringLiteral("Some keys are not certified."));
        // One expired key decides for the whole group, even though the other one is certified.
        QCOMPARE(Formatting::validity(groupOf({rita, Tests::fixtureKey(OpenPGP::eve)})),
                 QStringLiteral("Some keys are revoked, expired, disabled, or invalid."));

        // A listing without validation, combined with a validated key. One such key is enough for
        // the group to say that nothing can be checked.
        HandBuiltKey unvalidated(GPGME_PROTOCOL_CMS, GPGME_KEYLIST_MODE_LOCAL);
        addUsualSubkeys(unvalidated, keyIdB, fingerprintB);
        addUserId(unvalidated, "CN=Ann", nullptr, nullptr);
        QCOMPARE(Formatting::validity(groupOf({rita, unvalidated.key()})),
                 QStringLiteral("The validity of the keys cannot be checked at the moment."));
    }

    void complianceMode()
    {
        QVERIFY(Formatting::complianceMode().isEmpty());
        {
            // The block limits the first faked value, so it is gone before the second one is set
            // up below. "gnupg" is GnuPG's ordinary mode and is reported as none, hence the null
            // text.
            const Tests::FakeCryptoConfigStringValue mode("gpg", "compliance", QStringLiteral("gnupg"));
            QVERIFY(Formatting::complianceMode().isNull());
        }
        const Tests::FakeCryptoConfigStringValue mode("gpg", "compliance", QStringLiteral("de-vs"));
        QCOMPARE(Formatting::complianceMode(), QStringLiteral("de-vs"));
    }

    void complianceNames()
    {
        const GpgME::Key compliant = Tests::fixtureKey(Fixtures::OpenPGP::rita);
        const GpgME::Key notCompliant = Tests::fixtureKey(Fixtures::OpenPGP::own);
        // Outside compliance mode there is nothing to say, even about a key that would comply.
        QVERIFY(Formatting::complianceStringForKey(compliant).isNull());
        QVERIFY(Formatting::complianceStringForUserID(compliant.userID(0)).isNull());

        // Built by hand and so absent from the key cache. In compliance mode its state is
        // "unknown", not "Not VS-NfD compliant".
        HandBuiltKey notCached;
        addUsualSubkeys(notCached, keyIdA, fingerprintA);
        addUserId(notCached, "Ann", "Ann", nullptr);

        const CompliantMode mode;
        QCOMPARE(Formatting::complianceStringForKey(compliant), QStringLiteral("VS-NfD compliant"));
        QCOMPARE(Formatting::complianceStringForUserID(compliant.userID(0)), QStringLiteral("VS-NfD compliant"));
        // The state of the key is spelled out here, in contrast to complianceStringShort(), which
        // returns "certified" for the same key.
        QCOMPARE(Formatting::complianceStringForKey(notCompliant), QStringLiteral("Not VS-NfD compliant"));
        QCOMPARE(Formatting::complianceStringForKey(notCached.key()), QStringLiteral("unknown"));
        QCOMPARE(Formatting::complianceStringForUserID(notCached.key().userID(0)), QStringLiteral("unknown"));
    }

    void noToolTip()
    {
        const GpgME::Key rita = Tests::fixtureKey(Fixtures::OpenPGP::rita);
        // Without flags a key has no tool tip at all, whereas a group still lists its keys, as
        // groupToolTips() shows.
        QVERIFY(Formatting::toolTip(rita, 0).isNull());
        QVERIFY(Formatting::toolTip(GpgME::Key(), Formatting::ShowValidity).isNull());
        QVERIFY(Formatting::toolTip(GpgME::UserID(), Formatting::ShowKeyId).isNull());
    }

    void validityTexts_data()
    {
        QTest::addColumn<GpgME::Key>("key");
        QTest::addColumn<QString>("text");
        using namespace Fixtures;
        QTest::newRow("certified") << Tests::fixtureKey(OpenPGP::rita) << QStringLiteral("All User IDs are certified.");
        // Expired and revoked keys are named by that state, in emphasis, and their user IDs are
        // not counted.
        QTest::newRow("revoked") << Tests::fixtureKey(OpenPGP::rob) << emphasizedText(QStringLiteral("Revoked"));
        QTest::newRow("expired") << Tests::fixtureKey(OpenPGP::eve) << emphasizedText(QStringLiteral("Expired"));
        QTest::newRow("one user ID, not certified") << Tests::fixtureKey(OpenPGP::bruno)
                                                    << QStringLiteral("One User ID is not certified.");
        // All three user IDs count, including the revoked one: 3, although alsoKnownAs() lists
        // only two of them.
        QTest::newRow("three user IDs, not certified") << Tests::fixtureKey(OpenPGP::mia)
                                                       << QStringLiteral("3 User IDs are not certified.");
        QTest::newRow("S/MIME expired") << Tests::fixtureKey(CMS::ed) << emphasizedText(QStringLiteral("Expired"));
        QTest::newRow("S/MIME root") << Tests::fixtureKey(CMS::root) << QStringLiteral("All User IDs are certified.");
    }
    void validityTexts()
    {
        QFETCH(GpgME::Key, key);
        QFETCH(QString, text);
        // Exactly ShowValidity: no table.
        QCOMPARE(Formatting::toolTip(key, Formatting::ShowValidity), text);
        // Any other bit adds the table, even one that selects no row for the key.
        QCOMPARE(Formatting::toolTip(key, Formatting::ShowValidity | Formatting::ShowSubject), text + table(QString()));
    }

    void countsOfUncertifiedUserIds_data()
    {
        // How many of the three user IDs get a validity below full. The sentence has separate
        // forms for none, one and several.
        QTest::addColumn<int>("below");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << 0 << QStringLiteral("All User IDs are certified.");
        QTest::newRow("one of three") << 1 << QStringLiteral("One User ID is not certified.");
        QTest::newRow("two of three") << 2 << QStringLiteral("2 User IDs are not certified.");
    }
    void countsOfUncertifiedUserIds()
    {
        QFETCH(int, below);
        QFETCH(QString, text);
        HandBuiltKey built;
        addUsualSubkeys(built, keyIdA, fingerprintA);
        for (int index = 0; index < 3; ++index) {
            // The first "below" user IDs are marginal and the rest ultimate. For 1 only index 0 is
            // marginal, so marginal counts as not certified and ultimate as certified.
            addUserId(built, "Ann", "Ann", nullptr, nullptr, index < below ? GPGME_VALIDITY_MARGINAL : GPGME_VALIDITY_ULTIMATE);
        }
        QCOMPARE(Formatting::toolTip(built.key(), Formatting::ShowValidity), text);
    }

    void userIdValidityTexts()
    {
        const GpgME::Key rita = Tests::fixtureKey(Fixtures::OpenPGP::rita);
        QCOMPARE(Formatting::toolTip(rita.userID(0), Formatting::ShowValidity), QStringLiteral("User ID is certified."));
        QCOMPARE(Formatting::toolTip(Tests::fixtureKey(Fixtures::OpenPGP::bruno).userID(0), Formatting::ShowValidity),
                 QStringLiteral("User ID is not certified."));
        const GpgME::Key mia = Tests::fixtureKey(Fixtures::OpenPGP::mia);
        // Asked for by itself, the revoked user ID shows its own state, though the key's text
        // merely counts it among those not certified.
        QCOMPARE(Formatting::toolTip(mia.userID(2), Formatting::ShowValidity), emphasizedText(QStringLiteral("Revoked")));

        // From here on the compliance text follows the validity text after a line break, for user
        // IDs and keys alike. The checks above had to run without it.
        const CompliantMode mode;
        QCOMPARE(Formatting::toolTip(rita.userID(0), Formatting::ShowValidity),
                 QStringLiteral("User ID is certified.<br>VS-NfD compliant"));
        QCOMPARE(Formatting::toolTip(rita, Formatting::ShowValidity), QStringLiteral("All User IDs are certified.<br>VS-NfD compliant"));
    }

    // S/MIME listings without validation cannot tell anything, not even revocation; OpenPGP ones
    // still show the key's own flags first.
    void listingsWithoutValidation()
    {
        HandBuiltKey certificate(GPGME_PROTOCOL_CMS, GPGME_KEYLIST_MODE_LOCAL);
        addUsualSubkeys(certificate, keyIdA, fingerprintA);
        addUserId(certificate, "CN=Ann", nullptr, nullptr);
        // The flag is set to show that it is not used: without validation an S/MIME certificate
        // gives the general sentence even when marked as revoked.
        certificate.record()->revoked = 1;
        QCOMPARE(Formatting::toolTip(certificate.key(), Formatting::ShowValidity),
                 QStringLiteral("The validity cannot be checked at the moment."));

        HandBuiltKey revoked(GPGME_PROTOCOL_OpenPGP, GPGME_KEYLIST_MODE_LOCAL);
        addUsualSubkeys(revoked, keyIdB, fingerprintB);
        addUserId(revoked, "Ann", "Ann", nullptr);
        revoked.record()->revoked = 1;
        QCOMPARE(Formatting::toolTip(revoked.key(), Formatting::ShowValidity), emphasizedText(QStringLiteral("Revoked")));
        // The same record is changed step by step, and a key is taken from it anew for each check.
        // Revoked is cleared first so that disabled is the only flag left.
        revoked.record()->revoked = 0;
        revoked.record()->disabled = 1;
        // "Disabled" comes as plain text, without the emphasis that revoked and expired get.
        QCOMPARE(Formatting::toolTip(revoked.key(), Formatting::ShowValidity), QStringLiteral("Disabled"));
        revoked.record()->disabled = 0;
        // With both flags clear the missing validation decides again, although the user ID itself
        // is set up as certified.
        QCOMPARE(Formatting::toolTip(revoked.key(), Formatting::ShowValidity),
                 QStringLiteral("The validity cannot be checked at the moment."));
    }

    // Colour means nothing on a high-contrast display: emphasis by weight instead, unless the user
    // chose a colour scheme of the framework.
    void emphasisFollowsHighContrast()
    {
        const GpgME::Key rob = Tests::fixtureKey(Fixtures::OpenPGP::rob);
        const QString text = Formatting::toolTip(rob, Formatting::ShowValidity);
        // In the ordinary run only the red form can be checked, and the test ends there. The
        // second half needs the run with high contrast switched on.
        if (!SystemInfo::isHighContrastModeActive()) {
            QCOMPARE(text, redText(QStringLiteral("Revoked")));
            return;
        }
        QCOMPARE(text, QStringLiteral("<strong>Revoked</strong>"));
        // An active colour scheme chosen in the framework turns the red text back on, even in
        // high-contrast mode.
        ZfColorSchemeManager::instance()->setActiveSchemeId(QStringLiteral("Chosen"));
        QCOMPARE(Formatting::toolTip(rob, Formatting::ShowValidity), redText(QStringLiteral("Revoked")));
        // The manager is shared by the whole process, so the choice is taken back; otherwise later
        // texts would still follow it.
        ZfColorSchemeManager::instance()->setActiveSchemeId(QString());
    }

    void rowsOfAnOpenPGPKey_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<QString>("rows");
        // Ten groups of four digits with a double blank in the middle, the same form that
        // prettyID() gives.
        const QString fingerprint = QStringLiteral("F697 07FF A690 6D09 9632  5058 403A 9F52 C749 626D");
        QTest::newRow("key ID") << int(Formatting::ShowKeyId) << row(QStringLiteral("Key ID"), QStringLiteral("403A9F52C749626D"));
        // Serial number and issuer do not exist for OpenPGP, so both flags together leave the
        // table empty.
        QTest::newRow("S/MIME rows on an OpenPGP key") << int(Formatting::ShowSerialNumber | Formatting::ShowIssuer) << QString();
        QTest::newRow("user ID") << int(Formatting::ShowUserIds)
                                 << row(QStringLiteral("User ID"), QStringLiteral("Rita Rsa &lt;rita@example.com&gt;"));
        // One flag yields two rows. Unlike the summary lines, these dates include the time, which
        // is why the test has to run in a fixed time zone.
        QTest::newRow("validity period") << int(Formatting::ShowValidityPeriod)
                                         << row(QStringLiteral("Valid from"), QStringLiteral("15.01.24 10:00"))
                + row(QStringLiteral("Valid until"), QStringLiteral("01.01.36 12:00"));
        QTest::newRow("type") << int(Formatting::ShowKeyType) << row(QStringLiteral("Type"), QStringLiteral("2048-bit RSA"));
        QTest::newRow("usage") << int(Formatting::ShowUsage)
                               << row(QStringLiteral("Usage"), QStringLiteral("Signing, Encryption, Certifying User IDs"));
        QTest::newRow("fingerprint") << int(Formatting::ShowFingerprint) << row(QStringLiteral("Fingerprint"), fingerprint);
        QTest::newRow("trust") << int(Formatting::ShowTrust) << row(QStringLiteral("Certification trust"), QStringLiteral("unknown"));
        QTest::newRow("storage") << int(Formatting::ShowStorage) << row(QStringLiteral("Stored"), QStringLiteral("on this computer"));
        // The rows come in their fixed order, whatever the order of the bits.
        QTest::newRow("all") << 0xfff
                             << row(QStringLiteral("User ID"), QStringLiteral("Rita Rsa &lt;rita@example.com&gt;"))
                + row(QStringLiteral("Valid from"), QStringLiteral("15.01.24 10:00"))
                + row(QStringLiteral("Valid until"), QStringLiteral("01.01.36 12:00"))
                + row(QStringLiteral("Type"), QStringLiteral("2048-bit RSA"))
                + row(QStringLiteral("Usage"), QStringLiteral("Signing, Encryption, Certifying User IDs"))
                + row(QStringLiteral("Key ID"), QStringLiteral("403A9F52C749626D")) + row(QStringLiteral("Fingerprint"), fingerprint)
                + row(QStringLiteral("Certification trust"), QStringLiteral("unknown"))
                + row(QStringLiteral("Stored"), QStringLiteral("on this computer"));
    }
    void rowsOfAnOpenPGPKey()
    {
        QFETCH(int, flags);
        QFETCH(QString, rows);
        const GpgME::Key rita = Tests::fixtureKey(Fixtures::OpenPGP::rita);
        // Only the row for 0xfff has the ShowValidity bit. The sentence comes before the table,
        // not inside it, so it is added here and kept out of the expected rows.
        const QString validity = (flags & Formatting::ShowValidity) ? QStringLiteral("All User IDs are certified.") : QString();
        QCOMPARE(Formatting::toolTip(rita, flags), validity + table(rows));
    }

    void labelsDoNotWrap()
    {
        // Compares with the finished mark-up instead of using row(). The helper makes the same
        // replacement as the code under test, so this check states the wanted result
        // independently.
        const QString text = Formatting::toolTip(Tests::fixtureKey(Fixtures::CMS::carla), Formatting::ShowSerialNumber);
        QVERIFY2(text.contains(QStringLiteral("<th>Serial") + nbsp + QStringLiteral("number:</th>")), qPrintable(text));
    }

    void rowsOfACertificate()
    {
        const GpgME::Key carla = Tests::fixtureKey(Fixtures::CMS::carla);
        // Four flags, but the trust flag adds no row for this certificate. The a.k.a. row comes
        // with ShowUserIds, for the second user ID.
        const int flags = Formatting::ShowSerialNumber | Formatting::ShowIssuer | Formatting::ShowUserIds | Formatting::ShowTrust;
        // The subject's "&" and the issuer's name are escaped; an end-entity certificate has no trust row.
        QCOMPARE(Formatting::toolTip(carla, flags),
                 table(row(QStringLiteral("Serial number"), QStringLiteral("1003"))
                       + row(QStringLiteral("Issuer"), QStringLiteral("CN=Tamber Test Intermediate CA,O=Tamber Tests,C=DE"))
                       + row(QStringLiteral("Subject"),
                             QStringLiteral("CN=Carla Comma,EMAIL=carla@example.com,OU=R\\+D,O=Smith\\, Jones &amp; Partners,C=DE"))
                       + row(QStringLiteral("a.k.a."), QStringLiteral("carla@example.com"))));
        // For a single user ID the label stays "Subject" even when it is the certificate's bare
        // address, and there is no a.k.a. row.
        QCOMPARE(Formatting::toolTip(carla.userID(1), Formatting::ShowUserIds),
                 table(row(QStringLiteral("Subject"), QStringLiteral("carla@example.com"))));
    }

    void trustOfCertificates()
    {
        using namespace Fixtures;
        QCOMPARE(Formatting::toolTip(Tests::fixtureKey(CMS::root), Formatting::ShowTrust),
                 table(row(QStringLiteral("Trusted issuer?"), QStringLiteral("Yes"))));
        // The trust row is meant for root certificates; an intermediate one gets none, so the
        // table is empty.
        QCOMPARE(Formatting::toolTip(Tests::fixtureKey(CMS::intermediate), Formatting::ShowTrust), table(QString()));
        HandBuiltKey untrustedRoot(GPGME_PROTOCOL_CMS);
        addUsualSubkeys(untrustedRoot, keyIdA, fingerprintA);
        addUserId(untrustedRoot, "CN=Root", nullptr, nullptr);
        // GpgME takes a certificate for a root when its chain ID equals its own fingerprint. This
        // makes the record a root without marking it as trusted, hence the answer "No".
        untrustedRoot.record()->chain_id = const_cast<char *>(fingerprintA);
        QCOMPARE(Formatting::toolTip(untrustedRoot.key(), Formatting::ShowTrust),
                 table(row(QStringLiteral("Trusted issuer?"), QStringLiteral("No"))));
    }

    // Whoever makes a key chooses its names and comments: mark-up in them stays text in every row,
    // and non-ASCII addresses come through whole.
    void markupInUserIdsIsEscaped()
    {
        HandBuiltKey built;
        addUsualSubkeys(built, keyIdA, fingerprintA);
        // Covers every character to be escaped: quotes, angle brackets and "&" in the name, and a
        // complete element in the comment. The address has non-ASCII letters, and its literal is
        // split so that "c" does not become part of the hex escape.
        addUserId(built, "x", "Ann \"<b>\" & Co", "j\xc3\xb6rg@b\xc3\xbc" "cher.example", "<i>work</i>");
        // A link in the name of a second user ID checks the a.k.a. row, which could otherwise
        // become clickable text chosen by whoever made the key.
        addUserId(built, "y", "<a href=\"key:BBBB\">Trusted CA</a>", "ca@example.org");
        QCOMPARE(Formatting::toolTip(built.key(), Formatting::ShowUserIds),
                 table(row(QStringLiteral("User ID"),
                           QStringLiteral("Ann &quot;&lt;b&gt;&quot; &amp; Co (&lt;i&gt;work&lt;/i&gt;) &lt;j\u00f6rg@b\u00fccher.example&gt;"))
                       + row(QStringLiteral("a.k.a."),
                             QStringLiteral("&lt;a href=&quot;key:BBBB&quot;&gt;Trusted CA&lt;/a&gt; &lt;ca@example.org&gt;"))));
        // The group's list shows summary lines, and these are escaped too. Only the paragraph and
        // line-break tags of the tool tip itself remain as mark-up.
        QCOMPARE(Formatting::toolTip(groupOf({built.key()}), 0),
                 QStringLiteral("<p>\nKeys:\n<br>Ann &quot;&lt;b&gt;&quot; &amp; Co (&lt;i&gt;work&lt;/i&gt;) "
                                "&lt;j\u00f6rg@b\u00fccher.example&gt; (certified, OpenPGP, created: 23.01.24)\n</p>"));
    }

    void alsoKnownAs()
    {
        // Has three user IDs: the first gives the main row, the second the a.k.a. row, and the
        // third is revoked.
        const GpgME::Key mia = Tests::fixtureKey(Fixtures::OpenPGP::mia);
        // The revoked third user ID is left out.
        QCOMPARE(Formatting::toolTip(mia, Formatting::ShowUserIds),
                 table(row(QStringLiteral("User ID"), QStringLiteral("Mia Multi &lt;mia@example.com&gt;"))
                       + row(QStringLiteral("a.k.a."), QStringLiteral("Mia Multi &lt;mia@work.example.com&gt;"))));
        // For a given user ID only that one, whatever its state.
        QCOMPARE(Formatting::toolTip(mia.userID(2), Formatting::ShowUserIds),
                 table(row(QStringLiteral("User ID"), QStringLiteral("Mia M. &lt;mia.old@example.com&gt;"))));
    }

    void secretKeyAndUsage()
    {
        // The listing mode matters: the words about an available secret key depend on secret keys
        // having been asked for. The key can sign and certify but not encrypt, so the usage row
        // names two uses only.
        const GpgME::Key sam = Tests::fixtureKey(Fixtures::OpenPGP::sam, GpgME::WithSecret);
        QCOMPARE(Formatting::toolTip(sam, Formatting::ShowKeyType | Formatting::ShowUsage | Formatting::ShowTrust),
                 table(row(QStringLiteral("Type"), QStringLiteral("255-bit EdDSA (secret key available)"))
                       + row(QStringLiteral("Usage"), QStringLiteral("Signing, Certifying User IDs"))
                       + row(QStringLiteral("Certification trust"), QStringLiteral("ultimate"))));
    }

    // No date is no date in a tool tip either: neither an empty one printed as the epoch nor -1 as 2106.
    void missingDates()
    {
        HandBuiltKey built;
        // The last argument is the creation time, and 0 means that there is none. The "Valid from"
        // row stays, with an empty value. No expiry was set either, which means that the key does
        // not expire, so "Valid until" is missing.
        addUsualSubkeys(built, keyIdA, fingerprintA, 0);
        addUserId(built, "Ann", "Ann", nullptr);
        QCOMPARE(Formatting::toolTip(built.key(), Formatting::ShowValidityPeriod),
                 table(row(QStringLiteral("Valid from"), QString())));
        // GPGME uses -1 for an invalid time. An expiry of -1 is not the same as none: the "Valid
        // until" row appears, but without a date.
        built.record()->subkeys->timestamp = -1;
        built.record()->subkeys->expires = -1;
        QCOMPARE(Formatting::toolTip(built.key(), Formatting::ShowValidityPeriod),
                 table(row(QStringLiteral("Valid from"), QString()) + row(QStringLiteral("Valid until"), QString())));
    }

    void cardStorage()
    {
        HandBuiltKey built;
        addUsualSubkeys(built, keyIdA, fingerprintA);
        addUserId(built, "Ann", "Ann", nullptr);
        // Storage is read from the subkey, so the flag and the card number are set there and not
        // on the key. Without them a key counts as stored on this computer, as the row for
        // ShowStorage shows.
        built.record()->subkeys->is_cardkey = 1;
        built.record()->subkeys->card_number = const_cast<char *>("D2760001240103040006123456780000");
        QCOMPARE(Formatting::toolTip(built.key(), Formatting::ShowStorage),
                 table(row(QStringLiteral("Stored"), QStringLiteral("on SmartCard with serial no. D2760001240103040006123456780000"))));
    }

    void groupToolTips()
    {
        QVERIFY(Formatting::toolTip(KeyGroup(), Formatting::ShowValidity).isNull());
        // A group without keys gives the bare sentence, with no paragraph and no list.
        QCOMPARE(Formatting::toolTip(groupOf({}), Formatting::ShowValidity), QStringLiteral("This group does not contain any keys."));

        // Declared before the group so that it is destroyed after it.
        const Members members(2);
        const KeyGroup group = groupOf(members.keys());
        QCOMPARE(Formatting::toolTip(group, Formatting::ShowValidity), QStringLiteral("All keys are certified."));
        // Any bit besides ShowValidity brings in the key list, and validity and list then each get
        // a paragraph. ShowKeyId adds no key IDs: the lines are the same as without it.
        QCOMPARE(Formatting::toolTip(group, Formatting::ShowValidity | Formatting::ShowKeyId),
                 QStringLiteral("<p>\nAll keys are certified.\n</p>\n<p>\nKeys:\n") + memberLine + QLatin1Char('\n') + memberLine
                     + QStringLiteral("\n</p>"));
        // Without flags the list is still there and only the validity paragraph is missing.
        QCOMPARE(Formatting::toolTip(group, 0), QStringLiteral("<p>\nKeys:\n") + memberLine + QLatin1Char('\n') + memberLine
                                                    + QStringLiteral("\n</p>"));
    }

    void groupWithKeyThatCannotEncrypt()
    {
        // Sam's key has no encryption subkey, and a single one of that kind is enough for the
        // warning.
        const std::vector<GpgME::Key> keys{Tests::fixtureKey(Fixtures::OpenPGP::rita), Tests::fixtureKey(Fixtures::OpenPGP::sam)};
        const QString warning = QStringLiteral(
            "Some of the certificates in this group cannot be used for encryption. Using this group can lead to unexpected results.");
        // The warning replaces everything else, so the sentence on validity and the list of keys
        // are both missing, whatever the flags.
        QCOMPARE(Formatting::toolTip(groupOf(keys), Formatting::ShowValidity), warning);
        QCOMPARE(Formatting::toolTip(groupOf(keys), 0), warning);
    }

    // Up to 20 keys are listed in full. Above that there are 19 lines and one that counts the
    // rest, so the list keeps to 20 lines and the count starts at 2: 21 - 19 = 2. "and 1 more"
    // cannot occur.
    void longGroups_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("listed");
        QTest::addColumn<QString>("more");
        QTest::newRow("20: all listed") << 20 << 20 << QString();
        QTest::newRow("21: 19 and 2 more") << 21 << 19 << QStringLiteral("<br>and 2 more keys");
        QTest::newRow("22: 19 and 3 more") << 22 << 19 << QStringLiteral("<br>and 3 more keys");
    }
    void longGroups()
    {
        QFETCH(int, count);
        QFETCH(int, listed);
        QFETCH(QString, more);
        const Members members(count);
        // The tool tip is put together from lines joined by a newline, so the expected text is
        // collected in the same way: opening tag, heading, keys, an optional count and closing
        // tag.
        QStringList expected{QStringLiteral("<p>"), QStringLiteral("Keys:")};
        for (int index = 0; index < listed; ++index) {
            expected << memberLine;
        }
        // An empty text must not be added, since joining it would leave an extra newline in the
        // expected result.
        if (!more.isEmpty()) {
            expected << more;
        }
        expected << QStringLiteral("</p>");
        QCOMPARE(Formatting::toolTip(groupOf(members.keys()), 0), expected.join(QLatin1Char('\n')));
    }

    void debugOutput()
    {
        QString text;
        // The QDebug object is a temporary, so everything is in the string once the statement
        // ends. The blanks after the key and after "next" are those QDebug adds by default.
        QDebug(&text) << Tests::fixtureKey(Fixtures::OpenPGP::rita) << "next";
        QCOMPARE(text, QStringLiteral("GpgME::Key(\"Rita Rsa <rita@example.com> (certified, OpenPGP, created: 15.01.24)\", "
                                      "fpr: F69707FFA6906D0996325058403A9F52C749626D) next "));

        text.clear();
        // The key's operator must leave the stream as it found it: with nospace() there is no
        // blank between the key and "next".
        QDebug(&text).nospace() << GpgME::Key() << "next";
        QCOMPARE(text, QStringLiteral("GpgME::Key(null)next"));

        HandBuiltKey withoutFingerprint;
        // Without a fingerprint the output falls back to the key ID and labels it "id" instead of
        // "fpr".
        addUsualSubkeys(withoutFingerprint, keyIdA, nullptr);
        // The summary line is printed as a quoted string, so quotes inside the name appear with a
        // backslash and the end of the text stays clear.
        addUserId(withoutFingerprint, "Ann \"the\" <ann@example.org>", "Ann \"the\"", "ann@example.org");
        text.clear();
        QDebug(&text) << withoutFingerprint.key();
        QCOMPARE(text, QStringLiteral("GpgME::Key(\"Ann \\\"the\\\" <ann@example.org> (certified, OpenPGP, created: 23.01.24)\", "
                                      "id: AAAAAAAAAAAAAAAA) "));
    }
};

TAMBER_TEST_MAIN_WITH_KEYS(FormattingToolTipsTest)
#include "tst_formattingtooltips.moc"
