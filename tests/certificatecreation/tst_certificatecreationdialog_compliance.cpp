// The certificate-creation dialog while gpg's real "compliance" option puts GnuPG into the de-vs
// mode: only compliant algorithms are offered, whatever the settings ask for.
#include "creationdialoghelpers.h"
#include "logcapture.h"
#include "mainconfigfile.h"

#include "backendconfig/keyparameters.h"
#include "environment/compliance.h"
#include "environment/librarylog.h"

using namespace CreationDialog;
using Tamber::KeyParameters;

namespace
{
// Those of the compliant algorithms that this GnuPG knows (the Kyber ones need a newer gpgconf).
const QStringList compliantAlgorithms{"brainpoolP256r1", "brainpoolP384r1", "brainpoolP512r1", "rsa3072", "rsa4096"};
}

class CertificateCreationDialogComplianceTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Before the first dialog, which fixes the list for the process.
    void initTestCase()
    {
        QVERIFY(writeGnuPGOptions(QStringLiteral("gpg.conf"), "compliance de-vs\n"));
        QVERIFY(Tamber::DeVSCompliance::isActive());
        // The first dialog reads the engine version (with a debug line of its own) to build the list.
        const OpenPGPCertificateCreationDialog first;
        QCOMPARE(algorithms(first), compliantAlgorithms);
    }

    void cleanup()
    {
        QVERIFY(writeCertificateCreationSettings({}));
    }

    void onlyCompliantAlgorithms_data()
    {
        QTest::addColumn<QStringList>("settings");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QStringList>("warnings");

        QTest::newRow("nothing configured") << QStringList() << compliantAlgorithms << "rsa3072" << QStringList();
        QTest::newRow("only a non-compliant size")
            << QStringList{"RSAKeySizes=2048"} << compliantAlgorithms << "rsa3072"
            << QStringList{"Ignoring non-compliant RSA key size 2048", "Using default algorithms"};
        QTest::newRow("type rsa") << QStringList{"PGPKeyType=RSA"} << QStringList{"rsa3072", "rsa4096"} << "rsa3072"
                                  << QStringList{"Ignoring non-compliant RSA key size 2048"};
        QTest::newRow("the compliant one stays") << QStringList{"RSAKeySizes=-2048,4096"} << QStringList{"rsa4096"} << "rsa4096"
                                                 << QStringList{"Ignoring non-compliant RSA key size 2048"};
    }

    void onlyCompliantAlgorithms()
    {
        QFETCH(QStringList, settings);
        QFETCH(QStringList, expected);
        QFETCH(QString, current);
        QFETCH(QStringList, warnings);

        QVERIFY(writeCertificateCreationSettings(settings));
        const LogCapture log(Tamber::libraryLogCategory());
        const OpenPGPCertificateCreationDialog dialog;
        QCOMPARE(algorithms(dialog), expected);
        QCOMPARE(dialog.algoString(), current);
        QCOMPARE(log.lines().join(QLatin1Char('\n')), warnings.join(QLatin1Char('\n')));
    }

    void brainpoolParameters()
    {
        OpenPGPCertificateCreationDialog dialog;
        algorithmCombo(dialog)->setCurrentIndex(algorithmCombo(dialog)->findText(QStringLiteral("brainpoolP512r1")));
        const KeyParameters parameters = dialog.keyParameters();
        QCOMPARE(parameters.keyType(), GpgME::Subkey::AlgoECDSA);
        QCOMPARE(parameters.keyCurve(), QStringLiteral("brainpoolP512r1"));
        QCOMPARE(parameters.subkeyType(), GpgME::Subkey::AlgoECDH);
        QCOMPARE(parameters.subkeyCurve(), QStringLiteral("brainpoolP512r1"));

        // A non-compliant algorithm is not offered, so it cannot be selected.
        KeyParameters rsa(KeyParameters::OpenPGP);
        rsa.setKeyType(GpgME::Subkey::AlgoRSA);
        rsa.setKeyLength(2048);
        dialog.setKeyParameters(rsa);
        QCOMPARE(dialog.algoString(), QStringLiteral("brainpoolP512r1"));
    }
};

TAMBER_TEST_MAIN(CertificateCreationDialogComplianceTest)

#include "tst_certificatecreationdialog_compliance.moc"
