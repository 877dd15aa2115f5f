// The editors' texts under a test catalogue (labels-de.po): a language that does not want its
// labels capitalised keeps the backend's descriptions as they are, and translated items still
// write the backend's own values.
#include "fakecryptoconfig.h"
#include "moduletesthelpers.h"
#include "testenvironment.h"

#include "backendconfig/readerportselection.h"

#include <QApplication>
#include <QComboBox>

#include <algorithm>

using namespace Tamber;
using namespace ModuleTest;
using QGpgME::CryptoConfigEntry;

class CryptoConfigLabelsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // QtTest runs initTestCase() first and skips the other tests when it fails. The texts
        // below depend on LANGUAGE choosing the German catalogue, so a run without it stops here
        // instead of failing in the comparisons.
        QCOMPARE(qgetenv("LANGUAGE"), QByteArray("de"));
    }

    void labels()
    {
        FakeConfig::Config config;
        FakeConfig::Group *const group = config.add("scdaemon")->add("Configuration");
        group->add("card-cache", CryptoConfigEntry::ArgType_String, false, CryptoConfigEntry::Level_Basic, "use the cache");
        group->add("flag", CryptoConfigEntry::ArgType_None, false, CryptoConfigEntry::Level_Basic, "deny the use of admin card commands");
        // With no description the name in quotes serves as the label, also in this language.
        group->add("unnamed", CryptoConfigEntry::ArgType_String, false, CryptoConfigEntry::Level_Basic, QString());
        FakeConfig::Entry *const debugLevel = group->add("debug-level", CryptoConfigEntry::ArgType_String);
        debugLevel->mValue = QStringLiteral("10");
        group->add("reader-port", CryptoConfigEntry::ArgType_String);
        CryptoConfigModule module(&config);
        // The first two labels keep their small letter, where the English interface would show
        // "Use the cache". The reader-port label comes translated from the catalogue.
        QCOMPARE(rowTexts(page(module, "scdaemon")),
                 (QStringList{"use the cache", "deny the use of admin card commands", "\"unnamed\"",
                              // Not translated in the test catalogue.
                              "Set the debugging level to", QStringLiteral("Zu verwendendes Lesegerät")}));

        auto comboBox = editorOf<QComboBox>(page(module, "scdaemon"), "Set the debugging level to");
        QCOMPARE(comboBox->currentText(), "4 - Alle");
        // Row 4 was loaded from "10". Choosing the first row must write "none", not "Keine", so
        // the saved value must not be taken from the text shown.
        comboBox->setCurrentIndex(0);
        QCOMPARE(comboBox->currentText(), "0 - Keine");
        module.save();
        QCOMPARE(debugLevel->mLog, QStringList{"string none"});

        auto selection = editorOf<ReaderPortSelection>(page(module, "scdaemon"), QStringLiteral("Zu verwendendes Lesegerät"));
        QCOMPARE(selection->findChild<QComboBox *>()->itemText(0), QStringLiteral("Standard-Lesegerät"));
    }

    // The summary of an LDAP server list counts in the catalogue's plural forms.
    void serverSummary_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("summary");
        // German counts 0 as a plural, which would give "0 Server eingerichtet"; an empty list has
        // a text of its own instead.
        QTest::newRow("none") << 0 << "Keiner eingerichtet";
        QTest::newRow("one") << 1 << "1 Server eingerichtet";
        QTest::newRow("three") << 3 << "3 Server eingerichtet";
    }
    void serverSummary()
    {
        QFETCH(int, count);
        QFETCH(QString, summary);
        QList<QUrl> urls;
        for (int i = 0; i < count; ++i) {
            urls.push_back(QUrl(QStringLiteral("ldap://ldap%1.example.com").arg(i)));
        }
        FakeConfig::Config config;
        // The value must be set before the module is built, because the module loads it while it
        // creates the summary. add() returns the entry, so the chain can end in mValue.
        config.add("dirmngr")->add("LDAP")->add("ldapserver", CryptoConfigEntry::ArgType_LDAPURL, true)->mValue = QVariant::fromValue(urls);
        CryptoConfigModule module(&config);
        const QList<QLabel *> labels = page(module, "dirmngr")->findChildren<QLabel *>();
        QVERIFY(std::any_of(labels.cbegin(), labels.cend(), [&summary](const QLabel *label) {
            return label->text() == summary;
        }));
    }
};

TAMBER_TEST_MAIN(CryptoConfigLabelsTest)
#include "tst_cryptoconfiglabels.moc"
