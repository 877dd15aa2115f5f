// The dialog's texts under a German test catalogue: each is looked up with its own context marker
// (or without one), so a wrong or missing marker shows as an untranslated or wrong text.
#include "creationdialoghelpers.h"
#include "mainconfigfile.h"

using namespace CreationDialog;

namespace
{
bool hasCheckBox(const OpenPGPCertificateCreationDialog &dialog, const QString &text)
{
    return checkBox(dialog, text) != nullptr;
}

// Looks through all nested labels and compares the whole text exactly, so a mnemonic marker or any
// markup in a label would count as a difference.
bool hasLabel(const OpenPGPCertificateCreationDialog &dialog, const QString &text)
{
    const auto labels = dialog.findChildren<QLabel *>();
    return std::any_of(labels.cbegin(), labels.cend(), [&text](const QLabel *label) {
        return label->text() == text;
    });
}
}

class CertificateCreationTextsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs after every test function, also after a failed one, so the attribute order set by
    // infoTextWithRequiredFields() does not reach errorTexts().
    void cleanup()
    {
        QVERIFY(writeCertificateCreationSettings({}));
    }

    void texts()
    {
        const OpenPGPCertificateCreationDialog dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("OpenPGP-Zertifikat erstellen"));
        QVERIFY(hasLabel(dialog, QStringLiteral("Schlüsselmaterial")));
        QVERIFY(hasLabel(dialog, QStringLiteral("Geben Sie einen Namen und/oder eine E-Mail-Adresse für das Zertifikat ein.")));
        QVERIFY(hasCheckBox(dialog, QStringLiteral("Diesen Schlüssel für die gemeinsame Nutzung im Team einrichten")));
        QCheckBox *const passphrase = checkBox(dialog, QStringLiteral("Den erzeugten Schlüssel mit einer Passphrase schützen."));
        QVERIFY(passphrase);
        QCOMPARE(passphrase->toolTip(),
                 QStringLiteral("Verschlüsselt den geheimen Schlüssel mit einer nicht wiederherstellbaren Passphrase. Sie werden "
                                "bei der Erzeugung nach ihr gefragt."));
        QCOMPARE(expander(dialog)->findChild<QAbstractButton *>()->text(), QStringLiteral("Erweiterte Einstellungen"));
    }

    void infoTextWithRequiredFields()
    {
        // Written before the dialog is built. With this setting the info label says "und" where
        // texts() finds "und/oder" without any.
        QVERIFY(writeCertificateCreationSettings({"OpenPGPAttributeOrder=EMAIL!"}));
        const OpenPGPCertificateCreationDialog dialog;
        QVERIFY(hasLabel(dialog, QStringLiteral("Geben Sie einen Namen und eine E-Mail-Adresse für das Zertifikat ein.")));
    }

    void errorTexts()
    {
        OpenPGPCertificateCreationDialog dialog;
        dialog.show();
        bool timedOut = false;
        // Name and e-mail are both still empty here, which gives one plain message. The same box
        // variable then takes the second result, so its checks must come before the next
        // pressOk().
        ErrorBox box = pressOk(dialog, &timedOut);
        QVERIFY(!timedOut);
        QCOMPARE(box.text, QStringLiteral("Geben Sie einen Namen oder eine E-Mail-Adresse ein."));

        dialog.setName(QStringLiteral("a@b"));
        dialog.setEmail(QStringLiteral("no address"));
        box = pressOk(dialog, &timedOut);
        QVERIFY(!timedOut);
        QCOMPARE(box.text, QStringLiteral("Es gibt ein Problem."));
        // One entry for each bad field: the name holds an @ and the address has none. With two
        // problems the text is only a general heading and the details are in the list.
        QCOMPARE(box.list.size(), 2);
    }
};

TAMBER_TEST_MAIN(CertificateCreationTextsTest)

#include "tst_certificatecreationtexts.moc"
