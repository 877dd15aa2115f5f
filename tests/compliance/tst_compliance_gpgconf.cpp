// The compliance mode as gpg's real option sets it in the test home. The libgcrypt of this system
// is not compliant, so GnuPG reports the mode active but itself not compliant.
#include "environment/compliance.h"

#include "environment/fakecryptoconfigstringvalue.h"
#include "testenvironment.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>

using namespace Tamber;

class ComplianceGpgconfTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Before the first read of the option tree, which keeps what it read.
    void initTestCase()
    {
        QFile file(QDir(Tests::gnupgHome()).filePath(QStringLiteral("gpg.conf")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write("compliance de-vs\n") > 0);
    }

    void realOptionSetsTheMode()
    {
        QVERIFY(gpgComplianceP("de-vs"));
        QVERIFY(!gpgComplianceP("gnupg"));
        QVERIFY(!gpgComplianceP("DE-VS"));
        QVERIFY(!gpgComplianceP(""));
        QVERIFY(!gpgComplianceP(nullptr));
        QVERIFY(DeVSCompliance::isActive());
        QVERIFY(!DeVSCompliance::isCompliant());
        QVERIFY(!DeVSCompliance::isBetaCompliance());
        QCOMPARE(DeVSCompliance::name(), QStringLiteral("Not VS-NfD compliant"));
    }

    // The test override hides the real option from the mode, but not from gpgComplianceP.
    void overrideHidesTheRealOption()
    {
        const Tests::FakeCryptoConfigStringValue compliance("gpg", "compliance", QStringLiteral("gnupg"));
        QVERIFY(!DeVSCompliance::isActive());
        QVERIFY(gpgComplianceP("de-vs"));
        QVERIFY(DeVSCompliance::name().isNull());
    }
};

TAMBER_TEST_MAIN(ComplianceGpgconfTest)

#include "tst_compliance_gpgconf.moc"
