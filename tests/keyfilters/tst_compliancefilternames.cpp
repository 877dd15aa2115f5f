// The names of the compliance states come from the key filters "de-vs-filter" and
// "not-de-vs-filter" when "libcorvanerc" configures them, and from the library's own texts when not.
#include "environment/compliance.h"

#include "environment/fakecryptoconfigintvalue.h"
#include "environment/fakecryptoconfigstringvalue.h"
#include "keyfilterconfigfiles.h"
#include "presentation/keyfiltermanager.h"
#include "testenvironment.h"

#include <QApplication>
#include <QTest>

#include <memory>

using namespace Tamber;

namespace
{
// The two names differ from the library's own texts, so a comparison also shows which source gave
// the name.
const QByteArray complianceFilters = "[Key Filter #1]\nid=de-vs-filter\nName=Approved for VS-NfD\nis-de-vs=true\n"
                                     "[Key Filter #2]\nid=not-de-vs-filter\nName=Not approved\nis-de-vs=false\n";

// Makes the given content the whole configuration; empty content leaves no file at all. A failed
// write returns false before the reload, so callers check the result with QVERIFY.
bool reloadWith(const QByteArray &file)
{
    KeyFilterConfigFiles::removeAll();
    if (!file.isEmpty() && !KeyFilterConfigFiles::writeUser(file)) {
        return false;
    }
    // The manager outlives a single test function and must read the files again, or a test would
    // see the filters of the one before it.
    KeyFilterManager::instance()->reload();
    return true;
}
}

class ComplianceFilterNamesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // Each test function starts in the de-vs mode with the value 1; a test that needs another
        // value replaces the fake itself.
        mMode = std::make_unique<Tests::FakeCryptoConfigStringValue>("gpg", "compliance", QStringLiteral("de-vs"));
        mCompliance = std::make_unique<Tests::FakeCryptoConfigIntValue>("gpg", "compliance_de_vs", 1);
    }
    void cleanup()
    {
        // This also runs after a failed check has left the test function early, so no override
        // reaches the next test.
        mCompliance.reset();
        mMode.reset();
    }

    void fallbackTextsWithoutConfiguredFilters()
    {
        QVERIFY(reloadWith(QByteArray()));
        QCOMPARE(DeVSCompliance::name(true), QStringLiteral("VS-NfD compliant"));
        QCOMPARE(DeVSCompliance::name(false), QStringLiteral("Not VS-NfD compliant"));
        QCOMPARE(DeVSCompliance::name(), QStringLiteral("VS-NfD compliant"));
    }

    void configuredFiltersNameTheStates()
    {
        QVERIFY(reloadWith(complianceFilters));
        QVERIFY(KeyFilterManager::instance()->keyFilterByID(QStringLiteral("de-vs-filter")));
        QCOMPARE(DeVSCompliance::name(true), QStringLiteral("Approved for VS-NfD"));
        QCOMPARE(DeVSCompliance::name(false), QStringLiteral("Not approved"));
        QCOMPARE(DeVSCompliance::name(), QStringLiteral("Approved for VS-NfD"));
    }

    void betaMarkerOnTheConfiguredName()
    {
        QVERIFY(reloadWith(complianceFilters));
        // A fake's end removes its override, so the old one goes before the new one comes.
        mCompliance.reset();
        // With 2500 in place of 1 the compliant name gains the suffix, while the other name stays
        // as configured.
        mCompliance = std::make_unique<Tests::FakeCryptoConfigIntValue>("gpg", "compliance_de_vs", 2500);
        QCOMPARE(DeVSCompliance::name(true), QStringLiteral("Approved for VS-NfD (beta)"));
        QCOMPARE(DeVSCompliance::name(false), QStringLiteral("Not approved"));
    }

    void namesFollowAReload()
    {
        QVERIFY(reloadWith(complianceFilters));
        QCOMPARE(DeVSCompliance::name(true), QStringLiteral("Approved for VS-NfD"));
        QVERIFY(reloadWith("[Key Filter #1]\nid=de-vs-filter\nName=Renamed\nis-de-vs=true\n"));
        QCOMPARE(DeVSCompliance::name(true), QStringLiteral("Renamed"));
        // The second file has no group for this state, so this state alone falls back to the
        // library's text.
        QCOMPARE(DeVSCompliance::name(false), QStringLiteral("Not VS-NfD compliant"));
    }

    // A manager gone (say at the end of the application) is made again for the question.
    void managerMadeAgain()
    {
        QVERIFY(reloadWith(complianceFilters));
        // The file stays on disk, so the new manager finds the configured name without a reload.
        delete KeyFilterManager::instance();
        QCOMPARE(DeVSCompliance::name(true), QStringLiteral("Approved for VS-NfD"));
    }

    void noNameOutsideTheMode()
    {
        QVERIFY(reloadWith(complianceFilters));
        // A plain assignment would build the new fake first and end the old one afterwards, which
        // would remove the override again.
        mMode.reset();
        mMode = std::make_unique<Tests::FakeCryptoConfigStringValue>("gpg", "compliance", QStringLiteral("gnupg"));
        // The result is a null string, not just an empty one.
        QVERIFY(DeVSCompliance::name(true).isNull());
        QVERIFY(DeVSCompliance::name(false).isNull());
    }

private:
    std::unique_ptr<Tests::FakeCryptoConfigStringValue> mMode;
    std::unique_ptr<Tests::FakeCryptoConfigIntValue> mCompliance;
};

TAMBER_TEST_MAIN(ComplianceFilterNamesTest)
#include "tst_compliancefilternames.moc"
