// Answers that depend on the gpgconf version: the versions 2.2.28 to 2.2.33 count as compliant
// whatever "compliance_de_vs" says, and the post-quantum algorithms come with 2.5.2. Each run
// simulates one version (TAMBER_FAKE_GPGCONF_VERSION).
#include "environment/compliance.h"

#include "environment/fakecryptoconfigintvalue.h"
#include "environment/fakecryptoconfigstringvalue.h"
#include "fakegpgconf.h"
#include "testenvironment.h"

#include <QApplication>
#include <QTest>

#include <initializer_list>
#include <string>
#include <vector>

using namespace Tamber;
using Strings = std::vector<std::string>;

namespace
{
bool versionIsOneOf(std::initializer_list<const char *> versions)
{
    for (const char *version : versions) {
        if (FakeGpgconf::version() == version) {
            return true;
        }
    }
    return false;
}

bool compliantWithoutValue()
{
    return versionIsOneOf({"2.2.28", "2.2.30", "2.2.33"});
}

bool withPostQuantumAlgorithms()
{
    return versionIsOneOf({"2.5.2"});
}
}

class ComplianceVersionsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(FakeGpgconf::install());
    }

    void compliance_data()
    {
        QTest::addColumn<bool>("active");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("compliant");
        QTest::addColumn<bool>("beta");

        QTest::newRow("value 0") << true << 0 << compliantWithoutValue() << false;
        QTest::newRow("value 1") << true << 1 << true << false;
        QTest::newRow("value 2000") << true << 2000 << true << false;
        QTest::newRow("value 2001") << true << 2001 << true << true;
        QTest::newRow("inactive, value 0") << false << 0 << false << false;
        QTest::newRow("inactive, value 2001") << false << 2001 << false << false;
    }
    void compliance()
    {
        QFETCH(bool, active);
        QFETCH(int, value);
        QFETCH(bool, compliant);
        QFETCH(bool, beta);
        const Tests::FakeCryptoConfigStringValue mode("gpg", "compliance", active ? QStringLiteral("de-vs") : QStringLiteral("gnupg"));
        const Tests::FakeCryptoConfigIntValue complianceValue("gpg", "compliance_de_vs", value);
        QCOMPARE(DeVSCompliance::isCompliant(), compliant);
        QCOMPARE(DeVSCompliance::isBetaCompliance(), beta);
        QCOMPARE(DeVSCompliance::name(), active ? DeVSCompliance::name(compliant) : QString());
    }

    void algorithms()
    {
        Strings openPGP = {"brainpoolP256r1", "brainpoolP384r1", "brainpoolP512r1", "curve25519", "curve448", "nistp256",
                           "nistp384",        "nistp521",        "rsa2048",         "rsa3072",    "rsa4096"};
        Strings compliant = {"brainpoolP256r1", "brainpoolP384r1", "brainpoolP512r1", "rsa3072", "rsa4096"};
        if (withPostQuantumAlgorithms()) {
            openPGP.insert(openPGP.end(), {"ky768_bp256", "ky1024_bp384"});
            compliant.insert(compliant.end(), {"ky768_bp256", "ky1024_bp384"});
        }
        QCOMPARE(availableAlgorithms(GpgME::OpenPGP), openPGP);
        QCOMPARE(availableAlgorithms(GpgME::CMS), (Strings{"rsa2048", "rsa3072", "rsa4096"}));
        const Tests::FakeCryptoConfigStringValue mode("gpg", "compliance", QStringLiteral("de-vs"));
        QCOMPARE(DeVSCompliance::compliantAlgorithms(GpgME::OpenPGP), compliant);
        QCOMPARE(DeVSCompliance::compliantAlgorithms(GpgME::CMS), (Strings{"rsa3072", "rsa4096"}));
    }
};

TAMBER_TEST_MAIN(ComplianceVersionsTest)

#include "tst_compliance_versions.moc"
