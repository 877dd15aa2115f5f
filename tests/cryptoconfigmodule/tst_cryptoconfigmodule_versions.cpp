// gpgsm's keyserver option has no row with the gpgconf versions that moved it to dirmngr (2.2.34 up
// to 2.3.0, and 2.3.5 on); gpg's never has. Each version is a run of its own
// (TAMBER_FAKE_GPGCONF_VERSION), since engine versions are kept for the life of the process.
#include "fakecryptoconfig.h"
#include "fakegpgconf.h"
#include "moduletesthelpers.h"
#include "testenvironment.h"

#include <QApplication>

using namespace Tamber;
using namespace ModuleTest;
using QGpgME::CryptoConfigEntry;

class CryptoConfigModuleVersionsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(FakeGpgconf::install());
    }

    void keyserverOptions()
    {
        const QByteArray version = FakeGpgconf::version();
        const bool gpgsmHidden = version == "2.2.34" || version == "2.2.41" || version == "2.3.5" || version == "2.4.0";
        QVERIFY2(gpgsmHidden || version == "2.2.33" || version == "2.3.0" || version == "2.3.4", version.constData());

        FakeConfig::Config config;
        for (const char *component : {"gpg", "gpgsm"}) {
            FakeConfig::Component *const c = config.add(QString::fromLatin1(component));
            c->add("Keyserver")->add("keyserver", CryptoConfigEntry::ArgType_String, false, CryptoConfigEntry::Level_Basic, "keyserver");
            c->add("Configuration")->add("other", CryptoConfigEntry::ArgType_String, false, CryptoConfigEntry::Level_Basic, "other");
        }
        CryptoConfigModule module(&config);
        QVERIFY(!entryGUI(module, "gpg/Keyserver/keyserver"));
        QCOMPARE(!entryGUI(module, "gpgsm/Keyserver/keyserver"), gpgsmHidden);
        QVERIFY(entryGUI(module, "gpgsm/Configuration/other"));
    }
};

TAMBER_TEST_MAIN(CryptoConfigModuleVersionsTest)
#include "tst_cryptoconfigmodule_versions.moc"
