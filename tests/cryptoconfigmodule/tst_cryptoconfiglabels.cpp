// The editors' texts under a test catalogue (labels-de.po): a language that does not want its
// labels capitalised keeps the backend's descriptions as they are, and translated items still
// write the backend's own values.
#include "fakecryptoconfig.h"
#include "moduletesthelpers.h"
#include "testenvironment.h"

#include "backendconfig/readerportselection.h"

#include <QApplication>
#include <QComboBox>

using namespace Tamber;
using namespace ModuleTest;
using QGpgME::CryptoConfigEntry;

class CryptoConfigLabelsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QCOMPARE(qgetenv("LANGUAGE"), QByteArray("de"));
    }

    void labels()
    {
        FakeConfig::Config config;
        FakeConfig::Group *const group = config.add("scdaemon")->add("Configuration");
        group->add("card-cache", CryptoConfigEntry::ArgType_String, false, CryptoConfigEntry::Level_Basic, "use the cache");
        group->add("flag", CryptoConfigEntry::ArgType_None, false, CryptoConfigEntry::Level_Basic, "deny the use of admin card commands");
        group->add("unnamed", CryptoConfigEntry::ArgType_String, false, CryptoConfigEntry::Level_Basic, QString());
        FakeConfig::Entry *const debugLevel = group->add("debug-level", CryptoConfigEntry::ArgType_String);
        debugLevel->mValue = QStringLiteral("10");
        group->add("reader-port", CryptoConfigEntry::ArgType_String);
        CryptoConfigModule module(&config);
        QCOMPARE(rowTexts(page(module, "scdaemon")),
                 (QStringList{"use the cache", "deny the use of admin card commands", "\"unnamed\"",
                              // Not translated in the test catalogue.
                              "Set the debugging level to", QStringLiteral("Zu verwendendes Lesegerät")}));

        auto comboBox = editorOf<QComboBox>(page(module, "scdaemon"), "Set the debugging level to");
        QCOMPARE(comboBox->currentText(), "4 - Alle");
        comboBox->setCurrentIndex(0);
        QCOMPARE(comboBox->currentText(), "0 - Keine");
        module.save();
        QCOMPARE(debugLevel->mLog, QStringList{"string none"});

        auto selection = editorOf<ReaderPortSelection>(page(module, "scdaemon"), QStringLiteral("Zu verwendendes Lesegerät"));
        QCOMPARE(selection->findChild<QComboBox *>()->itemText(0), QStringLiteral("Standard-Lesegerät"));
    }
};

TAMBER_TEST_MAIN(CryptoConfigLabelsTest)
#include "tst_cryptoconfiglabels.moc"
