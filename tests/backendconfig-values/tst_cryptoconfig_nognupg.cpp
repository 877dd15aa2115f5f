// The option getters when GPGME finds no gpgconf: neutral values, while test overrides still
// answer. The flag that hides gpgconf must be set before the process's first GPGME call.
#include "environment/cryptoconfigvalues.h"
#include "environment/fakecryptoconfigintvalue.h"
#include "environment/fakecryptoconfigstringvalue.h"
#include "environment/keyserverconfig.h"
#include "testenvironment.h"

#include <gpgme.h>
#include <qgpgme/cryptoconfig.h>

#include <QApplication>

using namespace Tamber;

class CryptoConfigWithoutGnuPGTest : public QObject
{
    Q_OBJECT
public:
    CryptoConfigWithoutGnuPGTest()
    {
        gpgme_set_global_flag("disable-gpgconf", "1");
    }

private Q_SLOTS:
    void noOptionTree()
    {
        QVERIFY(!QGpgME::cryptoConfig());
        QVERIFY(!getCryptoConfigEntry(QGpgME::cryptoConfig(), "gpg", "keyserver"));
    }

    void neutralValues()
    {
        QVERIFY(!getCryptoConfigBoolValue("gpg", "disable-dirmngr"));
        QCOMPARE(getCryptoConfigIntValue("gpg", "compliance_de_vs", 42), 42);
        QVERIFY(getCryptoConfigStringValue("gpg", "compliance").isNull());
        QVERIFY(getCryptoConfigUrlList("dirmngr", "ldapserver").isEmpty());
        QCOMPARE(keyserver(), QString());
        QVERIFY(!haveX509DirectoryServerConfigured());
        // No engine version can be read, so only a keyserver setting would count.
        QVERIFY(!haveKeyserverConfigured());
    }

    void overridesWithoutGnuPG()
    {
        const Tests::FakeCryptoConfigIntValue deVs("gpg", "compliance_de_vs", 23);
        const Tests::FakeCryptoConfigStringValue compliance("gpg", "compliance", QStringLiteral("de-vs"));
        const Tests::FakeCryptoConfigStringValue server("dirmngr", "keyserver", QStringLiteral("hkps://keys.example.org"));
        QCOMPARE(getCryptoConfigIntValue("gpg", "compliance_de_vs", 0), 23);
        QCOMPARE(getCryptoConfigStringValue("gpg", "compliance"), QStringLiteral("de-vs"));
        QCOMPARE(keyserver(), QStringLiteral("hkps://keys.example.org"));
        QVERIFY(haveKeyserverConfigured());
    }
};

TAMBER_TEST_MAIN(CryptoConfigWithoutGnuPGTest)

#include "tst_cryptoconfig_nognupg.moc"
