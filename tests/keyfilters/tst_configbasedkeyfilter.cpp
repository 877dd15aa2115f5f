// ZfConfigBasedKeyFilter: one "Key Filter #<n>" group of a real "libcorvanerc" in the test's
// configuration folder, read into a filter: attributes, criteria, level tests, specificity and
// match contexts with their warnings.
#include "presentation/zfconfigbasedkeyfilter.h"

#include "keyfilterconfigfiles.h"
#include "testenvironment.h"

#include <zf/zfconfiggroup.h>
#include <zf/zfsharedconfig.h>

#include <QApplication>
#include <QRegularExpression>
#include <QTest>

#include <map>

using namespace Tamber;

using TriState = DefaultKeyFilter::TriState;
using LevelState = DefaultKeyFilter::LevelState;
using Getter = TriState (DefaultKeyFilter::*)() const;

// Makes the enums known to QMetaType, on which the columns of test data are built. The macro
// specialises a Qt template and so has to stand at global scope, outside the unnamed namespace
// below.
Q_DECLARE_METATYPE(TriState)
Q_DECLARE_METATYPE(LevelState)

namespace
{
// Used for the header that is written and for the group that is read, and expected again as the
// name and ID of a filter that states neither.
constexpr char groupName[] = "Key Filter #1";

// The filter of the group "Key Filter #1" in a user file with these entries.
std::unique_ptr<ZfConfigBasedKeyFilter> filterFromEntries(const QByteArray &entries)
{
    // Each call truncates the user file, so it holds this one group and nothing from an earlier
    // call. A failed write gives a null pointer, which the callers catch with QVERIFY(filter)
    // before they use it.
    if (!KeyFilterConfigFiles::writeUser(QByteArray("[") + groupName + "]\n" + entries)) {
        return nullptr;
    }
    // The file is opened again on each call; readOnce depends on the second call seeing the new
    // content.
    const ZfSharedConfig::Ptr config = ZfSharedConfig::openConfig(QStringLiteral("libcorvanerc"));
    return std::make_unique<ZfConfigBasedKeyFilter>(ZfConfigGroup(config, groupName));
}

// Pairs each yes-or-no entry of the file with the getter that reports it. The table feeds both the
// rows of eachTriStateEntry and the comparison in allCriteria, so an entry added here is tested
// for its own effect and for leaving the others alone.
const std::map<QByteArray, Getter> &triStateGetters()
{
    static const std::map<QByteArray, Getter> getters = {
        {"is-revoked", &DefaultKeyFilter::revoked},
        {"is-expired", &DefaultKeyFilter::expired},
        {"is-invalid", &DefaultKeyFilter::invalid},
        {"is-disabled", &DefaultKeyFilter::disabled},
        {"is-root-certificate", &DefaultKeyFilter::root},
        {"can-encrypt", &DefaultKeyFilter::canEncrypt},
        {"can-sign", &DefaultKeyFilter::canSign},
        {"can-certify", &DefaultKeyFilter::canCertify},
        {"can-authenticate", &DefaultKeyFilter::canAuthenticate},
        {"has-encrypt", &DefaultKeyFilter::hasEncrypt},
        {"has-sign", &DefaultKeyFilter::hasSign},
        {"has-certify", &DefaultKeyFilter::hasCertify},
        {"has-authenticate", &DefaultKeyFilter::hasAuthenticate},
        {"is-qualified", &DefaultKeyFilter::qualified},
        {"is-cardkey", &DefaultKeyFilter::cardKey},
        {"has-secret-key", &DefaultKeyFilter::hasSecret},
        {"is-openpgp-key", &DefaultKeyFilter::isOpenPGP},
        {"was-validated", &DefaultKeyFilter::wasValidated},
        {"is-de-vs", &DefaultKeyFilter::isDeVS},
    };
    return getters;
}

// Every criterion of the filter, the two without configuration entries included.
std::map<QByteArray, TriState> allCriteria(const DefaultKeyFilter &filter)
{
    std::map<QByteArray, TriState> states;
    for (const auto &[entry, getter] : triStateGetters()) {
        states[entry] = (filter.*getter)();
    }
    // These two keys are labels of the test and not entries of the file. No row of
    // eachTriStateEntry equals them, so they are expected to stay at DoesNotMatter throughout.
    states["bad"] = filter.isBad();
    states["valid-if-smime"] = filter.validIfSMIME();
    return states;
}
}

class ConfigBasedKeyFilterTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // Nothing may be left from the test before: missingGroup writes no file and needs the
        // group to be absent.
        KeyFilterConfigFiles::removeAll();
        // Warnings of the filter are part of what is tested: each expected one is announced.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("ZfConfigBasedKeyFilter")));
    }

    void groupWithoutFilterEntries()
    {
        // The unrelated entry makes the group exist in the file, unlike in missingGroup, while
        // giving the filter nothing to read.
        const auto filter = filterFromEntries("comment=nothing a filter reads\n");
        QVERIFY(filter);
        // Without "Name" and "id" both values fall back to the name of the group.
        QCOMPARE(filter->name(), QString::fromLatin1(groupName));
        QCOMPARE(filter->id(), QString::fromLatin1(groupName));
        QVERIFY(filter->description().isEmpty());
        QVERIFY(filter->icon().isEmpty());
        QVERIFY(!filter->fgColor().isValid());
        QVERIFY(!filter->bgColor().isValid());
        QVERIFY(!filter->bold() && !filter->italic() && !filter->strikeOut());
        QCOMPARE(filter->specificity(), 0u);
        QCOMPARE(filter->availableMatchContexts(), KeyFilter::MatchContexts(KeyFilter::AnyMatchContext));
        // The loop shares one check, so the criterion is passed as the message; a failure would
        // otherwise not tell which one had been set.
        for (const auto &[criterion, state] : allCriteria(*filter)) {
            QVERIFY2(state == DefaultKeyFilter::DoesNotMatter, criterion.constData());
        }
        QCOMPARE(filter->ownerTrust(), DefaultKeyFilter::LevelDoesNotMatter);
        QCOMPARE(filter->validity(), DefaultKeyFilter::LevelDoesNotMatter);
        // With no criterion set there is nothing to reject a key, so even a null key matches.
        QVERIFY(filter->matches(GpgME::Key(), KeyFilter::Filtering));
    }

    void missingGroup()
    {
        // No file exists at this point. The group is asked for all the same, and the filter takes
        // its name from it and counts no criteria.
        const ZfSharedConfig::Ptr config = ZfSharedConfig::openConfig(QStringLiteral("libcorvanerc"));
        const ZfConfigBasedKeyFilter filter(ZfConfigGroup(config, "Key Filter #7"));
        QCOMPARE(filter.name(), QStringLiteral("Key Filter #7"));
        QCOMPARE(filter.specificity(), 0u);
    }

    void displayAttributes()
    {
        // The two colours use the two notations a file may hold, a decimal triple and a
        // hexadecimal value. "font-bold=false" is written out and must read the same as a missing
        // entry.
        const auto filter = filterFromEntries("foreground-color=255,0,0\n"
                                              "background-color=#00ff00\n"
                                              "Name=Expiring soon\n"
                                              "Description=Keys that expire within a month\n"
                                              "icon=appointment-soon\n"
                                              "id=expiring\n"
                                              "font-italic=true\n"
                                              "font-bold=false\n"
                                              "font-strikeout=true\n");
        QVERIFY(filter);
        QCOMPARE(filter->fgColor(), QColor(255, 0, 0));
        QCOMPARE(filter->bgColor(), QColor(0, 255, 0));
        QCOMPARE(filter->name(), QStringLiteral("Expiring soon"));
        QCOMPARE(filter->description(), QStringLiteral("Keys that expire within a month"));
        QCOMPARE(filter->icon(), QStringLiteral("appointment-soon"));
        QCOMPARE(filter->id(), QStringLiteral("expiring"));
        QVERIFY(filter->italic());
        QVERIFY(!filter->bold());
        QVERIFY(filter->strikeOut());
        // Display attributes are no criteria.
        QCOMPARE(filter->specificity(), 0u);
    }

    void eachTriStateEntry_data()
    {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<bool>("value");
        // Two rows per entry, tagged for example "is-revoked=true" and "is-revoked=false".
        for (const auto &entry : triStateGetters()) {
            QTest::addRow("%s=true", entry.first.constData()) << entry.first << true;
            QTest::addRow("%s=false", entry.first.constData()) << entry.first << false;
        }
    }
    // Exactly the named criterion changes, and it counts once.
    void eachTriStateEntry()
    {
        QFETCH(QByteArray, entry);
        QFETCH(bool, value);
        // The row "can-sign" with false writes the single line "can-sign=false".
        const auto filter = filterFromEntries(entry + "=" + (value ? "true" : "false") + "\n");
        QVERIFY(filter);
        // All criteria are compared, not just the named one, so an entry that is read into the
        // wrong criterion fails twice: the named one stays unset and another one changes.
        for (const auto &[criterion, state] : allCriteria(*filter)) {
            const TriState expected = criterion == entry ? (value ? DefaultKeyFilter::Set : DefaultKeyFilter::NotSet)
                                                         : DefaultKeyFilter::DoesNotMatter;
            QVERIFY2(state == expected, criterion.constData());
        }
        QCOMPARE(filter->specificity(), 1u);
    }

    void falseCountsAsMuchAsTrue()
    {
        // An entry counts by being present: one false and one true entry give 2.
        const auto filter = filterFromEntries("is-revoked=false\ncan-sign=true\n");
        QVERIFY(filter);
        QCOMPARE(filter->revoked(), DefaultKeyFilter::NotSet);
        QCOMPARE(filter->canSign(), DefaultKeyFilter::Set);
        QCOMPARE(filter->specificity(), 2u);
    }

    void levels_data()
    {
        QTest::addColumn<QByteArray>("entries");
        QTest::addColumn<LevelState>("ownerTrust");
        // Levels are plain numbers in these rows: 0 unknown, 1 undefined, 2 never, 3 marginal, 4
        // full, 5 ultimate.
        QTest::addColumn<int>("ownerTrustLevel");
        QTest::addColumn<LevelState>("validity");
        QTest::addColumn<int>("validityLevel");
        QTest::addColumn<unsigned int>("specificity");
        // Goes with reference level 0, which a filter keeps when the file has no entry for that
        // level test.
        const LevelState none = DefaultKeyFilter::LevelDoesNotMatter;
        // Level words are read without regard to case: "Marginal" gives level 3 here, and
        // "ULTIMATE" gives 5 further down.
        QTest::newRow("at least Marginal, capitalised")
            << QByteArray("is-at-least-validity=Marginal\n") << none << 0 << DefaultKeyFilter::IsAtLeast << 3 << 1u;
        // A filter holds one validity test. Here "is-validity" wins although it comes second in
        // the file, the bound "never" is dropped, and the pair counts once.
        QTest::newRow("is-validity wins over is-at-most-validity")
            << QByteArray("is-at-most-validity=never\nis-validity=full\n") << none << 0 << DefaultKeyFilter::Is << 4 << 1u;
        // A word that is no level does not cancel the test. The filter then asks for owner trust
        // equal to level 0, and the entry still counts.
        QTest::newRow("unknown word is level Unknown")
            << QByteArray("is-ownertrust=trusted\n") << DefaultKeyFilter::Is << 0 << none << 0 << 1u;
        QTest::newRow("empty value is level Unknown")
            << QByteArray("is-not-ownertrust=\n") << DefaultKeyFilter::IsNot << 0 << none << 0 << 1u;
        // Owner trust and validity are separate tests, so one entry for each gives a specificity
        // of 2.
        QTest::newRow("every level word")
            << QByteArray("is-at-most-ownertrust=ULTIMATE\nis-not-validity=undefined\n") << DefaultKeyFilter::IsAtMost << 5
            << DefaultKeyFilter::IsNot << 1 << 2u;
        QTest::newRow("with a criterion")
            << QByteArray("is-at-least-ownertrust=full\nhas-secret-key=true\n") << DefaultKeyFilter::IsAtLeast << 4 << none << 0
            << 2u;
    }
    void levels()
    {
        QFETCH(QByteArray, entries);
        QFETCH(LevelState, ownerTrust);
        QFETCH(int, ownerTrustLevel);
        QFETCH(LevelState, validity);
        QFETCH(int, validityLevel);
        QFETCH(unsigned int, specificity);
        const auto filter = filterFromEntries(entries);
        QVERIFY(filter);
        QCOMPARE(filter->ownerTrust(), ownerTrust);
        // The reference levels are enums of two different GpgME classes; as int they can be
        // compared with the number in the row.
        QCOMPARE(int(filter->ownerTrustReferenceLevel()), ownerTrustLevel);
        QCOMPARE(filter->validity(), validity);
        QCOMPARE(int(filter->validityReferenceLevel()), validityLevel);
        QCOMPARE(filter->specificity(), specificity);
    }

    void statedSpecificity_data()
    {
        QTest::addColumn<QByteArray>("entries");
        QTest::addColumn<unsigned int>("specificity");
        // The three criteria would count 3; the stated 10 takes the place of that count and is not
        // added to it.
        QTest::newRow("replaces the count") << QByteArray("is-revoked=true\ncan-sign=true\nhas-secret-key=false\nspecificity=10\n") << 10u;
        // A stated 0 is a real value and does not mean "not stated": the count of 2 is still
        // replaced.
        QTest::newRow("can be lower than the count") << QByteArray("is-revoked=true\ncan-sign=true\nspecificity=0\n") << 0u;
        // The value is kept as an unsigned number, so -1 becomes 4294967295, the largest one of 32
        // bits. Such a filter outranks the others instead of coming last.
        QTest::newRow("negative wraps round") << QByteArray("specificity=-1\n") << 4294967295u;
        // An unreadable number does not bring the count of 1 back.
        QTest::newRow("unparsable is 0") << QByteArray("is-revoked=true\nspecificity=high\n") << 0u;
    }
    void statedSpecificity()
    {
        QFETCH(QByteArray, entries);
        QFETCH(unsigned int, specificity);
        const auto filter = filterFromEntries(entries);
        QVERIFY(filter);
        QCOMPARE(filter->specificity(), specificity);
    }

    void matchContexts_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<KeyFilter::MatchContexts>("contexts");
        QTest::addColumn<QStringList>("warnings");
        // The column holds the flags type, and a value streamed into a row must have exactly the
        // type of its column. A bare enumerator would not fit, hence these constants.
        const KeyFilter::MatchContexts appearance(KeyFilter::Appearance);
        const KeyFilter::MatchContexts filtering(KeyFilter::Filtering);
        const KeyFilter::MatchContexts any(KeyFilter::AnyMatchContext);
        // The full text is compared, so a change to the wording of the warning has to be made here
        // too.
        const QString empty = QStringLiteral("ZfConfigBasedKeyFilter: match context in group 'Key Filter #1' evaluates to "
                                             "NoMatchContext, replaced by AnyMatchContext");
        QTest::newRow("appearance") << QByteArray("appearance") << appearance << QStringList();
        QTest::newRow("filtering") << QByteArray("filtering") << filtering << QStringList();
        QTest::newRow("capitals and semicolon") << QByteArray("Appearance; Filtering") << any << QStringList();
        QTest::newRow("comma") << QByteArray("appearance,filtering") << any << QStringList();
        QTest::newRow("blank") << QByteArray("appearance filtering") << any << QStringList();
        // Words act from left to right: "any" sets both contexts, then "!filtering" takes one away
        // and leaves appearance.
        QTest::newRow("any without filtering") << QByteArray("any !filtering") << appearance << QStringList();
        QTest::newRow("removal before addition") << QByteArray("!appearance filtering") << filtering << QStringList();
        // Reading starts from no context at all. Taking appearance away from nothing leaves
        // nothing, so the filter warns and applies in any context.
        QTest::newRow("removal alone") << QByteArray("!appearance") << any << QStringList{empty};
        QTest::newRow("unknown word")
            << QByteArray("colours") << any
            << QStringList{QStringLiteral("ZfConfigBasedKeyFilter: found unknown match context 'colours' in group 'Key Filter #1'"),
                           empty};
        // The word is reported with both of its marks. Filtering remains as a context, so the
        // second warning of the row above does not come.
        QTest::newRow("unknown word beside a known one")
            << QByteArray("filtering, !!any") << filtering
            << QStringList{QStringLiteral("ZfConfigBasedKeyFilter: found unknown match context '!!any' in group 'Key Filter #1'")};
        QTest::newRow("separators only") << QByteArray(" ;, ") << any << QStringList{empty};
    }
    void matchContexts()
    {
        QFETCH(QByteArray, value);
        QFETCH(KeyFilter::MatchContexts, contexts);
        QFETCH(QStringList, warnings);
        // The warnings come while the filter is built, so they must be announced before that. An
        // announced warning that does not come fails the test as well.
        for (const QString &warning : warnings) {
            QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
        }
        const auto filter = filterFromEntries("match-contexts=" + value + "\n");
        QVERIFY(filter);
        QCOMPARE(filter->availableMatchContexts(), contexts);
        // Contexts are no criteria.
        QCOMPARE(filter->specificity(), 0u);
    }

    // A later edit of the file reaches only filters built after it.
    void readOnce()
    {
        const auto before = filterFromEntries("Name=Before\nis-revoked=true\n");
        QVERIFY(before);
        // This call overwrites the file that the first filter was built from.
        const auto after = filterFromEntries("Name=After\n");
        QVERIFY(after);
        QCOMPARE(before->name(), QStringLiteral("Before"));
        QCOMPARE(before->revoked(), DefaultKeyFilter::Set);
        QCOMPARE(after->name(), QStringLiteral("After"));
        QCOMPARE(after->revoked(), DefaultKeyFilter::DoesNotMatter);
    }

    // What admins type by hand must not break the filter.
    void oddValues()
    {
        // The bytes in the third entry are not valid UTF-8. They end up as an unknown level word,
        // so the test is kept with level Unknown.
        const auto filter = filterFromEntries("foreground-color=not a colour\n"
                                              "is-revoked=perhaps\n"
                                              "is-at-least-validity=\xff\xfe\n"
                                              "match-contexts=APPEARANCE\n");
        QVERIFY(filter);
        QVERIFY(!filter->fgColor().isValid());
        // Any text that is not a true value reads as false, so "perhaps" makes the filter ask for
        // keys that are not revoked; the entry is not skipped.
        QCOMPARE(filter->revoked(), DefaultKeyFilter::NotSet);
        QCOMPARE(filter->validity(), DefaultKeyFilter::IsAtLeast);
        QCOMPARE(filter->validityReferenceLevel(), GpgME::UserID::Unknown);
        QCOMPARE(filter->availableMatchContexts(), KeyFilter::MatchContexts(KeyFilter::Appearance));
        // The revoked entry and the validity entry count, the colour and the contexts do not.
        QCOMPARE(filter->specificity(), 2u);
    }
};

TAMBER_TEST_MAIN(ConfigBasedKeyFilterTest)
#include "tst_configbasedkeyfilter.moc"
