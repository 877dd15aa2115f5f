// The keyserver setting and whether a keyserver is usable, by gpgconf version. Each run simulates
// one version (TAMBER_FAKE_GPGCONF_VERSION); the settings come from test overrides, so that no
// option file is involved.
#include "environment/engineversion.h"
#include "environment/fakecryptoconfigstringvalue.h"
#include "environment/keyserverconfig.h"
#include "fakegpgconf.h"
#include "testenvironment.h"

#include <QApplication>

#include <map>

using namespace Tamber;

namespace
{
// The expected answers of haveKeyserverConfigured() for one version, one per kind of setting.
struct Expectation {
    bool withoutSetting;
    bool withNone;
    bool withServer;
};

// Whether a keyserver counts as configured, by version: with nothing set, with "none", with a server.
const std::map<QByteArray, Expectation> expectations{
    {"2.4.4", {true, false, true}},
    {"2.4.3", {true, true, true}},
    {"2.3.5", {true, true, true}},
    {"2.2.42", {true, false, true}},
    {"2.2.41", {true, true, true}},
    {"2.2.20", {true, true, true}},
    {"2.1.19", {true, true, true}},
    {"2.1.18", {false, true, true}},
};
}

class KeyserverConfigTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Installed before the first version question below, so that the simulated gpgconf answers
        // it.
        QVERIFY(FakeGpgconf::install());
        // Protects expectations.at() in configuredByVersion_data(), which throws for a version
        // that is not in the table.
        QVERIFY2(expectations.count(FakeGpgconf::version()), "a run for a version without expectations");
        // The library must see the simulated version, not fall back to "no version".
        const QList<QByteArray> numbers = FakeGpgconf::version().split('.');
        QCOMPARE(numbers.size(), 3);
        // The two checks enclose the version: for 2.2.41, "at least 2.2.41" must hold and "at
        // least 2.2.42" must not.
        QVERIFY(engineIsVersion(numbers[0].toInt(), numbers[1].toInt(), numbers[2].toInt(), GpgME::GpgConfEngine));
        QVERIFY(!engineIsVersion(numbers[0].toInt(), numbers[1].toInt(), numbers[2].toInt() + 1, GpgME::GpgConfEngine));
    }

    void keyserver_data()
    {
        QTest::addColumn<QString>("gpgValue");
        QTest::addColumn<QString>("dirmngrValue");
        QTest::addColumn<QString>("result");
        QTest::newRow("gpg's wins") << "hkps://gpg.example" << "hkps://dirmngr.example" << "hkps://gpg.example";
        QTest::newRow("dirmngr's when gpg has none") << "" << "hkps://dirmngr.example" << "hkps://dirmngr.example";
        QTest::newRow("none at all") << "" << "" << "";
        // A "none" from gpg is a setting of its own: it is returned and dirmngr's server is not
        // consulted.
        QTest::newRow("none by scheme") << "hkp://none" << "hkps://dirmngr.example" << "none";
        QTest::newRow("none of dirmngr") << "" << "ldap://none" << "none";
        QTest::newRow("upper case is a server name") << "hkps://NONE" << "" << "hkps://NONE";
        QTest::newRow("none as a word") << "none" << "" << "none";
        // Only a host that is exactly "none" counts; a longer name that begins with it is kept
        // with its scheme.
        QTest::newRow("host beginning with none") << "hkps://none.example" << "" << "hkps://none.example";
    }
    void keyserver()
    {
        QFETCH(QString, gpgValue);
        QFETCH(QString, dirmngrValue);
        QFETCH(QString, result);
        // Both overrides are in place even when the value is empty, so that neither option is
        // looked up in a file. They must stay alive until the comparison.
        const Tests::FakeCryptoConfigStringValue gpg("gpg", "keyserver", gpgValue);
        const Tests::FakeCryptoConfigStringValue dirmngr("dirmngr", "keyserver", dirmngrValue);
        // The slot has the same name, so the library function needs its namespace.
        QCOMPARE(Tamber::keyserver(), result);
    }

    void configuredByVersion_data()
    {
        const Expectation expected = expectations.at(FakeGpgconf::version());
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("configured");
        QTest::newRow("nothing set") << QString() << expected.withoutSetting;
        // This row marks the version boundary: 2.2.41 expects true and 2.2.42 false, likewise
        // 2.4.3 and 2.4.4.
        QTest::newRow("none") << QStringLiteral("hkps://none") << expected.withNone;
        QTest::newRow("a server") << QStringLiteral("hkps://keys.example.org") << expected.withServer;
    }
    void configuredByVersion()
    {
        QFETCH(QString, value);
        QFETCH(bool, configured);
        const Tests::FakeCryptoConfigStringValue gpg("gpg", "keyserver", value);
        // Keeps dirmngr silent, so that "nothing set" really means neither component has a server.
        const Tests::FakeCryptoConfigStringValue dirmngr("dirmngr", "keyserver", QString());
        QCOMPARE(haveKeyserverConfigured(), configured);
    }
};

TAMBER_TEST_MAIN(KeyserverConfigTest)

#include "tst_keyserverconfig.moc"
