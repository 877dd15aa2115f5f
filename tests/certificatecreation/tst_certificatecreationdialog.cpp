// The certificate-creation dialog with the settings of a real main configuration file and the
// options of gpg and gpg-agent in the test's GnuPG home; compliance mode off.
#include "creationdialoghelpers.h"
#include "logcapture.h"
#include "mainconfigfile.h"

#include "backendconfig/keyparameters.h"
#include "environment/compliance.h"
#include "environment/librarylog.h"
#include "presentation/expiration.h"

#include <QLayout>
#include <QScreen>
#include <QScrollArea>

#include <string>

using namespace CreationDialog;
using Tamber::KeyParameters;
using Tamber::KeyUsage;

namespace
{
const QString nameError = QStringLiteral("The name must not include <, >, and @.");
const QString emailError = QStringLiteral("Enter an email address in the correct format, like name@example.net.");

// Taken from the library and not spelled out, so the expectations follow the list that the dialog
// is meant to offer when no choice is configured.
QStringList allowedAlgorithms()
{
    QStringList list;
    for (const std::string &algorithm : Tamber::DeVSCompliance::compliantAlgorithms(GpgME::OpenPGP)) {
        list.push_back(QString::fromStdString(algorithm));
    }
    return list;
}

// Dates are counted from today because the validity settings are numbers of days: with
// ValidityPeriodInDaysMax=30 the latest date is inDays(30).
QDate inDays(int days)
{
    return QDate::currentDate().addDays(days);
}
}

// A test writes its settings first and creates the dialog afterwards, since the dialog takes them
// up as it is built. Widgets are reached through the helpers of CreationDialog, mostly by type or
// visible text, so a changed text can make a helper return null.
class CertificateCreationDialogTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // The algorithm lists and log lines expected below hold for compliance mode off; with the
        // mode on, the failures would point at the wrong place.
        QVERIFY(!Tamber::DeVSCompliance::isActive());
        // Many rows expect rsa3072 as the proposal, which makes sense only if the full list
        // contains it.
        QVERIFY(allowedAlgorithms().contains(QStringLiteral("rsa3072")));
    }

    // QtTest calls this after each test function and each data row, also after a failed one, so no
    // settings leak into the next dialog. Empty content stands for the defaults, and
    // writeGnuPGOptions() also drops the option tree read so far.
    void cleanup()
    {
        QVERIFY(writeCertificateCreationSettings({}));
        QVERIFY(writeGnuPGOptions(QStringLiteral("gpg.conf"), {}));
        QVERIFY(writeGnuPGOptions(QStringLiteral("gpg-agent.conf"), {}));
    }

    void widgetsAndTexts()
    {
        OpenPGPCertificateCreationDialog dialog;
        // Needed for the isVisible() checks: a child counts as visible only when its window is
        // shown.
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Create OpenPGP Certificate"));

        // The info text is found by position, as the first label among the children; a label
        // created before it would break this lookup and the one in settingsShapeTheFields().
        // value(0) gives null for an empty list where first() would be undefined.
        const QLabel *const info = dialog.findChildren<QLabel *>().value(0);
        QVERIFY(info);
        QCOMPARE(info->text(), QStringLiteral("Enter a name and/or an email address to use for the certificate."));
        QVERIFY(info->wordWrap());
        dialog.setInfoText(QStringLiteral("Something else"));
        QCOMPARE(info->text(), QStringLiteral("Something else"));

        QCheckBox *const passphrase = passphraseCheckBox(dialog);
        QVERIFY(passphrase);
        QCOMPARE(passphrase->toolTip(),
                 QStringLiteral("Encrypts the secret key with an unrecoverable passphrase. You will be asked for the passphrase "
                                "during key generation."));
        QVERIFY(passphrase->isEnabled());
        QVERIFY(!passphrase->isChecked());
        QVERIFY(!dialog.protectKeyWithPassword());
        // The setter, the check box and the getter must agree, so the value is set through one and
        // read through both others.
        dialog.setProtectKeyWithPassword(true);
        QVERIFY(passphrase->isChecked());
        QVERIFY(dialog.protectKeyWithPassword());

        const auto *const section = expander(dialog);
        QVERIFY(section);
        QVERIFY(section->isVisible());
        // The section itself is visible while its content is folded away; only isExpanded() tells
        // the two apart.
        QVERIFY(!section->isExpanded());
        const auto *const sectionButton = section->findChild<QAbstractButton *>();
        QVERIFY(sectionButton);
        QCOMPARE(sectionButton->text(), QStringLiteral("Advanced options"));

        const auto labels = dialog.findChildren<QLabel *>();
        const auto material = std::find_if(labels.cbegin(), labels.cend(), [](const QLabel *label) {
            return label->text() == QLatin1String("Key Material");
        });
        QVERIFY(material != labels.cend());
        // Only the label's weight and buddy are examined here; the buddy ties the heading to the
        // combo box for keyboard and assistive tools.
        QCOMPARE((*material)->font().weight(), QFont::Bold);
        QCOMPARE((*material)->buddy(), algorithmCombo(dialog));

        QCOMPARE(expiryLabel(dialog)->text(), Tamber::Expiration::validUntilLabel());
        // The check box has no text, so its accessible name is what a screen reader can announce.
        // expiryCheckBox() depends on that missing text to find it.
        QCOMPARE(expiryCheckBox(dialog)->accessibleName(), Tamber::Expiration::validUntilLabel());
        QCOMPARE(expiryDate(dialog)->toolTip(), Tamber::Expiration::validityPeriodHint());

        QCheckBox *const team = teamKeyCheckBox(dialog);
        QVERIFY(team);
        // isHidden() reports the widget's own state and not that of its parents, so the check
        // works whether or not the surrounding section is open.
        QVERIFY(team->isHidden());
        dialog.showTeamKeyOption(true);
        QVERIFY(!team->isHidden());
        dialog.showTeamKeyOption(false);
        QVERIFY(team->isHidden());

        const auto *const scrollArea = dialog.findChild<QScrollArea *>();
        QVERIFY(scrollArea);
        QCOMPARE(scrollArea->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(scrollArea->frameShape(), QFrame::NoFrame);
        QCOMPARE(scrollArea->focusPolicy(), Qt::NoFocus);
        QVERIFY(button(dialog, QDialogButtonBox::Ok));
        QVERIFY(button(dialog, QDialogButtonBox::Cancel));

        // The dialog opens wide enough for the advanced section.
        QVERIFY(dialog.width() >= section->contentWidth());
    }

    void nameAndEmailForwarding()
    {
        OpenPGPCertificateCreationDialog dialog;
        dialog.setName(QStringLiteral("  Ann Example "));
        dialog.setEmail(QStringLiteral(" ann@example.net  "));
        // Surrounding blanks are trimmed on the way out, while blanks inside the name stay.
        QCOMPARE(dialog.name(), QStringLiteral("Ann Example"));
        QCOMPARE(dialog.email(), QStringLiteral("ann@example.net"));
        dialog.setNameLabel(QStringLiteral("Full name"));
        dialog.setEmailLabel(QStringLiteral("Work address"));
        QCOMPARE(nameAndEmail(dialog)->nameLabel(), QStringLiteral("Full name"));
        QCOMPARE(nameAndEmail(dialog)->emailLabel(), QStringLiteral("Work address"));
        // A null label does not blank the field: it brings back the built-in text.
        dialog.setNameLabel(QString());
        QCOMPARE(nameAndEmail(dialog)->nameLabel(), QStringLiteral("Name"));
    }

    void settingsShapeTheFields_data()
    {
        QTest::addColumn<QStringList>("settings");
        QTest::addColumn<bool>("nameRequired");
        QTest::addColumn<bool>("emailRequired");
        QTest::addColumn<QString>("nameLabel");
        QTest::addColumn<QString>("nameHint");
        QTest::addColumn<QString>("emailLabel");
        QTest::addColumn<QString>("emailHint");

        QTest::newRow("defaults") << QStringList() << false << false << "Name" << QString() << "Email address" << QString();
        // The exclamation mark after an attribute makes it required, and names are matched in any
        // case: "name!,EMAIL" requires the name but not the address.
        QTest::newRow("name required, lower case") << QStringList{"OpenPGPAttributeOrder=name!,EMAIL"} << true << false << "Name"
                                                   << QString() << "Email address" << QString();
        QTest::newRow("both required") << QStringList{"OpenPGPAttributeOrder=Name!,eMail!"} << true << true << "Name" << QString()
                                       << "Email address" << QString();
        // NAME has both a hint and a placeholder here, and the hint wins: "First and last name" is
        // expected, not "Jane Doe".
        QTest::newRow("labels and hints") << QStringList{"NAME_label=Full name", "NAME_hint=First and last name",
                                                         "NAME_placeholder=Jane Doe", "EMAIL_label=Work address",
                                                         "EMAIL_hint=Your address at work"}
                                          << false << false << "Full name" << "First and last name" << "Work address"
                                          << "Your address at work";
        // With no hint set, the placeholder's text is used as the hint, for each field on its own.
        QTest::newRow("placeholders stand in for hints")
            << QStringList{"NAME_placeholder=Jane Doe", "EMAIL_placeholder=jane@example.com"} << false << false << "Name"
            << "Jane Doe"
            << "Email address"
            << "jane@example.com";
    }

    void settingsShapeTheFields()
    {
        QFETCH(QStringList, settings);
        QFETCH(bool, nameRequired);
        QFETCH(bool, emailRequired);
        QFETCH(QString, nameLabel);
        QFETCH(QString, nameHint);
        QFETCH(QString, emailLabel);
        QFETCH(QString, emailHint);

        // Must come before the dialog is created; a dialog that already exists would not show
        // these settings.
        QVERIFY(writeCertificateCreationSettings(settings));
        const OpenPGPCertificateCreationDialog dialog;
        const auto *const fields = nameAndEmail(dialog);
        QCOMPARE(fields->nameIsRequired(), nameRequired);
        QCOMPARE(fields->emailIsRequired(), emailRequired);
        QCOMPARE(fields->nameLabel(), nameLabel);
        QCOMPARE(fields->nameHint(), nameHint);
        QCOMPARE(fields->emailLabel(), emailLabel);
        QCOMPARE(fields->emailHint(), emailHint);
        const QString info = dialog.findChildren<QLabel *>().value(0)->text();
        // One required field is enough for the "and" wording: the row "name required, lower case"
        // expects it although the address stays optional.
        QCOMPARE(info,
                 nameRequired || emailRequired ? QStringLiteral("Enter a name and an email address to use for the certificate.")
                                               : QStringLiteral("Enter a name and/or an email address to use for the certificate."));
    }

    void settingsPatternsApply()
    {
        // After the C++ compiler the string holds two backslashes before the dot. The
        // configuration format takes one of them as its escape, so the pattern receives a single
        // backslash and the dot matches literally.
        QVERIFY(writeCertificateCreationSettings({"NAME_regex=[A-Z][a-z]+ [A-Z][a-z]+", "EMAIL_regex=.*@example\\\\.org"}));
        OpenPGPCertificateCreationDialog dialog;
        dialog.setName(QStringLiteral("ann"));
        dialog.setEmail(QStringLiteral("ann@example.net"));
        // Both values are well-formed by the general rules and fail only the configured patterns:
        // "ann" is not two capitalized words, and the address has another domain.
        QVERIFY(!nameAndEmail(dialog)->isValid());
        // With a pattern configured the message mentions the organization's format, so it differs
        // from nameError, which applies without one.
        QCOMPARE(nameAndEmail(dialog)->nameError(),
                 QStringLiteral("The name must be in the format required by your organization and it must not include <, >, and @."));
        QCOMPARE(nameAndEmail(dialog)->emailError(),
                 QStringLiteral("Enter an email address in the correct format required by your organization."));
        // The same dialog is reused: validity must be worked out again from the new values, with
        // no trace of the earlier errors.
        dialog.setName(QStringLiteral("Ann Example"));
        dialog.setEmail(QStringLiteral("ann@example.org"));
        QVERIFY(nameAndEmail(dialog)->isValid());
    }

    void advancedSectionCanBeHidden()
    {
        QVERIFY(writeCertificateCreationSettings({"HideAdvanced=true"}));
        OpenPGPCertificateCreationDialog dialog;
        dialog.show();
        QVERIFY(expander(dialog)->isHidden());
        // An explicit false must act like a missing entry. It is checked on a new dialog, because
        // the first was built under the other setting.
        QVERIFY(writeCertificateCreationSettings({"HideAdvanced=false"}));
        OpenPGPCertificateCreationDialog other;
        other.show();
        QVERIFY(expander(other)->isVisible());
    }

    void passphraseChoice_data()
    {
        QTest::addColumn<QStringList>("settings");
        QTest::addColumn<QByteArray>("agentOptions");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("agentMessage");

        QTest::newRow("default") << QStringList() << QByteArray() << false << true << false;
        QTest::newRow("configured on") << QStringList{"WithPassphrase=true"} << QByteArray() << true << true << false;
        // The [$i] marker makes the entry immutable in the configuration file. The check box then
        // shows the configured value, on or off, and is disabled so that the user cannot change
        // it.
        QTest::newRow("locked on") << QStringList{"WithPassphrase[$i]=true"} << QByteArray() << true << false << false;
        QTest::newRow("locked off") << QStringList{"WithPassphrase[$i]=false"} << QByteArray() << false << false << false;
        // gpg-agent's rule outranks the configuration: WithPassphrase=false is overridden, the box
        // is checked and locked, and the reason is logged.
        QTest::newRow("agent enforces") << QStringList{"WithPassphrase=false"} << QByteArray("enforce-passphrase-constraints\n")
                                        << true << false << true;
    }

    void passphraseChoice()
    {
        QFETCH(QStringList, settings);
        QFETCH(QByteArray, agentOptions);
        QFETCH(bool, checked);
        QFETCH(bool, enabled);
        QFETCH(bool, agentMessage);

        QVERIFY(writeCertificateCreationSettings(settings));
        QVERIFY(writeGnuPGOptions(QStringLiteral("gpg-agent.conf"), agentOptions));
        // Capturing starts after the files are written and before the dialog exists, because the
        // message appears while the dialog is being built.
        const LogCapture log(Tamber::libraryLogCategory());
        const OpenPGPCertificateCreationDialog dialog;
        QCOMPARE(passphraseCheckBox(dialog)->isChecked(), checked);
        QCOMPARE(passphraseCheckBox(dialog)->isEnabled(), enabled);
        // The getter must follow the check box even when it is disabled, otherwise a locked choice
        // would not reach key generation.
        QCOMPARE(dialog.protectKeyWithPassword(), checked);
        QCOMPARE(log.contains(QStringLiteral("Disabling passphrase check box because of agent config.")), agentMessage);
    }

    void algorithmChoice_data()
    {
        QTest::addColumn<QStringList>("settings");
        QTest::addColumn<QStringList>("expected"); // empty: every allowed algorithm
        QTest::addColumn<QString>("current");
        QTest::addColumn<QStringList>("warnings");

        // Without a configured choice gpg's own default (rsa3072 in this GnuPG) is proposed.
        QTest::newRow("nothing configured") << QStringList() << QStringList() << "rsa3072" << QStringList();
        // No size is marked and rsa3072 is not among them, so the first one, rsa2048, becomes
        // current.
        QTest::newRow("sizes without default") << QStringList{"RSAKeySizes=2048,4096"} << QStringList{"rsa2048", "rsa4096"}
                                               << "rsa2048" << QStringList();
        // The combo box keeps the configured order. rsa3072 is preferred wherever it stands, here
        // as the third entry.
        QTest::newRow("preferred rsa3072") << QStringList{"RSAKeySizes=4096,2048,3072"} << QStringList{"rsa4096", "rsa2048", "rsa3072"}
                                           << "rsa3072" << QStringList();
        // The minus sign only marks the default and is not part of the size: -4096 is listed as
        // rsa4096 and beats the preferred rsa3072.
        QTest::newRow("negative marks the default") << QStringList{"RSAKeySizes=2048,-4096,3072"}
                                                    << QStringList{"rsa2048", "rsa4096", "rsa3072"} << "rsa4096" << QStringList();
        QTest::newRow("the last mark wins") << QStringList{"RSAKeySizes=-2048,-4096"} << QStringList{"rsa2048", "rsa4096"}
                                            << "rsa4096" << QStringList();
        // The type alone stands for the three RSA sizes 2048, 3072 and 4096; together with
        // RSAKeySizes, as in the next row, the sizes decide.
        QTest::newRow("type rsa, any case") << QStringList{"PGPKeyType=RsA"} << QStringList{"rsa2048", "rsa3072", "rsa4096"}
                                            << "rsa3072" << QStringList();
        QTest::newRow("type rsa with sizes") << QStringList{"PGPKeyType=rsa", "RSAKeySizes=4096"} << QStringList{"rsa4096"}
                                             << "rsa4096" << QStringList();
        // An unsupported type is logged and then treated as missing: alone it leaves the full
        // list, and with sizes, as in the next row, those still apply.
        QTest::newRow("unsupported type") << QStringList{"PGPKeyType=dsa"} << QStringList() << "rsa3072"
                                          << QStringList{"Ignoring unsupported PGPKeyType \"dsa\""};
        QTest::newRow("unsupported type with sizes") << QStringList{"PGPKeyType=elg", "RSAKeySizes=2048"} << QStringList{"rsa2048"}
                                                     << "rsa2048" << QStringList{"Ignoring unsupported PGPKeyType \"elg\""};
        // The refused size takes its mark with it. -1024 would have been the default, but since it
        // is dropped the choice falls to rsa4096. The log shows the size without its sign.
        QTest::newRow("unknown size skipped") << QStringList{"RSAKeySizes=-1024,4096"} << QStringList{"rsa4096"} << "rsa4096"
                                              << QStringList{"Ignoring non-compliant RSA key size 1024"};
        // When each size is refused the list would be empty, so all allowed algorithms are offered
        // instead. The log has one line per refused size, in the configured order, and then the
        // fallback.
        QTest::newRow("no size left") << QStringList{"RSAKeySizes=1024,-512"} << QStringList() << "rsa3072"
                                      << QStringList{"Ignoring non-compliant RSA key size 1024",
                                                     "Ignoring non-compliant RSA key size 512", "Using default algorithms"};
    }

    void algorithmChoice()
    {
        QFETCH(QStringList, settings);
        QFETCH(QStringList, expected);
        QFETCH(QString, current);
        QFETCH(QStringList, warnings);

        QVERIFY(writeCertificateCreationSettings(settings));
        const LogCapture log(Tamber::libraryLogCategory());
        const OpenPGPCertificateCreationDialog dialog;
        // An empty expectation stands for the full list, including its order.
        QCOMPARE(algorithms(dialog), expected.isEmpty() ? allowedAlgorithms() : expected);
        QCOMPARE(dialog.algoString(), current);
        QCOMPARE(algorithmCombo(dialog)->currentText(), current);
        // Comparing the joined text checks number, order and wording of the lines at once. For
        // rows without warnings it also proves that nothing was logged.
        QCOMPARE(log.lines().join(QLatin1Char('\n')), warnings.join(QLatin1Char('\n')));
        for (int row = 0; row < algorithmCombo(dialog)->count(); ++row) {
            // No entry carries item data here, so the algorithm is given by the visible text
            // alone.
            QVERIFY(!algorithmCombo(dialog)->itemData(row).isValid());
        }
    }

    // gpg's default for new keys, as its own option file sets it.
    void gpgDefaultAlgorithm_data()
    {
        QTest::addColumn<QByteArray>("gpgOptions");
        QTest::addColumn<QStringList>("settings");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QStringList>("warnings");

        // gpg names a pair, ed25519 for the primary key and cv25519 for the subkey, while the
        // combo box has one entry for both, curve25519. ed448 with cv448 becomes curve448 in the
        // same way.
        QTest::newRow("ed25519") << QByteArray("default-new-key-algo ed25519/cert,sign+cv25519/encr\n") << QStringList()
                                 << "curve25519" << QStringList();
        QTest::newRow("ed448") << QByteArray("default-new-key-algo ed448/cert,sign+cv448/encr\n") << QStringList() << "curve448"
                               << QStringList();
        // This curve has the same name for both keys and in the list, so it is found as it stands.
        QTest::newRow("a curve of the list") << QByteArray("default-new-key-algo nistp384/cert,sign+nistp384/encr\n")
                                             << QStringList() << "nistp384" << QStringList();
        // Once RSA sizes are configured, gpg's default is not consulted: the first size wins as in
        // algorithmChoice().
        QTest::newRow("an RSA default beats gpg's") << QByteArray("default-new-key-algo ed25519/cert,sign+cv25519/encr\n")
                                                    << QStringList{"RSAKeySizes=2048,4096"} << "rsa2048" << QStringList();
        // Both sources name rsa1024. The configured size is refused and logged, and rsa4096
        // remains as the only entry; there is no second message about gpg's default.
        QTest::newRow("not in the list") << QByteArray("default-new-key-algo rsa1024/cert,sign+rsa1024/encr\n")
                                         << QStringList{"RSAKeySizes=4096,1024"} << "rsa4096"
                                         << QStringList{"Ignoring non-compliant RSA key size 1024"};
        // The full list has no rsa1024, so the search for gpg's default fails. That is logged, and
        // the dialog still has a usable algorithm selected.
        QTest::newRow("not offered") << QByteArray("default-new-key-algo rsa1024/cert,sign+rsa1024/encr\n") << QStringList()
                                     << "brainpoolP256r1"
                                     << QStringList{"Failed to find gpg's default algorithm \"rsa1024\" in algorithm selection"};
    }

    void gpgDefaultAlgorithm()
    {
        QFETCH(QByteArray, gpgOptions);
        QFETCH(QStringList, settings);
        QFETCH(QString, current);
        QFETCH(QStringList, warnings);

        // This also clears the option tree, so the dialog created below reads the new default and
        // not the one of the previous row.
        QVERIFY(writeGnuPGOptions(QStringLiteral("gpg.conf"), gpgOptions));
        QVERIFY(writeCertificateCreationSettings(settings));
        const LogCapture log(Tamber::libraryLogCategory());
        const OpenPGPCertificateCreationDialog dialog;
        QCOMPARE(dialog.algoString(), current);
        QCOMPARE(log.lines().join(QLatin1Char('\n')), warnings.join(QLatin1Char('\n')));
    }

    void keyParametersByAlgorithm_data()
    {
        QTest::addColumn<QString>("algorithm");
        // Key types travel as int because the test table needs a column type that QtTest can store
        // directly; the enum values are cast the same way when compared.
        QTest::addColumn<int>("keyType");
        QTest::addColumn<QString>("keyCurve");
        QTest::addColumn<uint>("keyLength");
        QTest::addColumn<int>("subkeyType");
        QTest::addColumn<QString>("subkeyCurve");
        QTest::addColumn<uint>("subkeyLength");

        // RSA is described by a length and has no curve. The curve rows are the reverse: a curve
        // name and the length 0.
        QTest::newRow("rsa2048") << "rsa2048" << 1 << QString() << 2048u << 1 << QString() << 2048u;
        QTest::newRow("rsa4096") << "rsa4096" << 1 << QString() << 4096u << 1 << QString() << 4096u;
        // One entry yields two curves, ed25519 for the primary key and cv25519 for the subkey, and
        // the two keys also differ in type.
        QTest::newRow("curve25519") << "curve25519" << 303 << "ed25519" << 0u << 302 << "cv25519" << 0u;
        QTest::newRow("curve448") << "curve448" << 303 << "ed448" << 0u << 302 << "cv448" << 0u;
        // Here both keys use the same curve and differ only in type.
        QTest::newRow("brainpoolP384r1") << "brainpoolP384r1" << 301 << "brainpoolP384r1" << 0u << 302 << "brainpoolP384r1" << 0u;
        QTest::newRow("nistp521") << "nistp521" << 301 << "nistp521" << 0u << 302 << "nistp521" << 0u;
    }

    void keyParametersByAlgorithm()
    {
        QFETCH(QString, algorithm);
        QFETCH(int, keyType);
        QFETCH(QString, keyCurve);
        QFETCH(uint, keyLength);
        QFETCH(int, subkeyType);
        QFETCH(QString, subkeyCurve);
        QFETCH(uint, subkeyLength);

        OpenPGPCertificateCreationDialog dialog;
        QComboBox *const combo = algorithmCombo(dialog);
        const int row = combo->findText(algorithm);
        // findText() gives -1 for a missing entry, and setCurrentIndex(-1) would quietly select
        // nothing.
        QVERIFY(row >= 0);
        combo->setCurrentIndex(row);
        QCOMPARE(dialog.algoString(), algorithm);

        const KeyParameters parameters = dialog.keyParameters();
        QCOMPARE(parameters.protocol(), KeyParameters::OpenPGP);
        QCOMPARE(int(parameters.keyType()), keyType);
        QCOMPARE(parameters.keyCurve(), keyCurve);
        QCOMPARE(parameters.keyLength(), keyLength);
        QCOMPARE(int(parameters.subkeyType()), subkeyType);
        QCOMPARE(parameters.subkeyCurve(), subkeyCurve);
        QCOMPARE(parameters.subkeyLength(), subkeyLength);
        // The primary key certifies and signs and the subkey encrypts, whatever algorithm is
        // chosen.
        QCOMPARE(parameters.keyUsage(), KeyUsage(KeyUsage::Certify | KeyUsage::Sign));
        QCOMPARE(parameters.subkeyUsage(), KeyUsage(KeyUsage::Encrypt));

        // And back: the same parameters select the same entry from another one.
        combo->setCurrentIndex(row == 0 ? 1 : 0);
        dialog.setKeyParameters(parameters);
        QCOMPARE(dialog.algoString(), algorithm);
    }

    void keyParametersCarryTheEntries()
    {
        OpenPGPCertificateCreationDialog dialog;
        dialog.showTeamKeyOption(true);
        dialog.setName(QStringLiteral(" Ann Example "));
        dialog.setEmail(QStringLiteral("ann@example.net "));
        dialog.setProtectKeyWithPassword(true);

        KeyParameters parameters = dialog.keyParameters();
        QCOMPARE(parameters.name(), QStringLiteral("Ann Example"));
        QCOMPARE(parameters.emails(), std::vector<QString>{QStringLiteral("ann@example.net")});
        // The first check ties the date to the library's rule, the second to a concrete value:
        // three years from today when no period is configured.
        QCOMPARE(parameters.expirationDate(), Tamber::Expiration::defaultExpirationDate(Tamber::Expiration::UseDefaultPeriod));
        QCOMPARE(parameters.expirationDate(), QDate::currentDate().addYears(3));
        // contains() is case-sensitive, so the lower-case "%ask-passphrase" below does not trip
        // this check. The request to ask must be there, but no "Passphrase" entry.
        QVERIFY(!parameters.toString().contains(QLatin1String("Passphrase")));
        const QStringList lines = parameters.toString().split(QLatin1Char('\n'));
        // The position matters here, so the line is taken by index. value(1) gives a null string
        // for a shorter text and lets the comparison fail cleanly.
        QCOMPARE(lines.value(1), QStringLiteral("%ask-passphrase"));
        QVERIFY(lines.contains(QStringLiteral("Key-Type:RSA")));
        QVERIFY(lines.contains(QStringLiteral("Key-Length:3072")));
        QVERIFY(lines.contains(QStringLiteral("Key-Usage:sign cert")));
        QVERIFY(lines.contains(QStringLiteral("Subkey-Usage:encrypt")));
        QVERIFY(lines.contains(QStringLiteral("Name-Real:Ann Example")));
        QVERIFY(lines.contains(QStringLiteral("Name-Email:ann@example.net")));

        teamKeyCheckBox(dialog)->setChecked(true);
        QVERIFY(dialog.isTeamKey());
        expiryCheckBox(dialog)->setChecked(false);
        dialog.setName(QString());
        dialog.setEmail(QString());
        parameters = dialog.keyParameters();
        // For a team key, Group takes the place of Sign in the usage of the primary key.
        QCOMPARE(parameters.keyUsage(), KeyUsage(KeyUsage::Certify | KeyUsage::Group));
        // An invalid date is how the parameters express "no expiration".
        QVERIFY(!parameters.expirationDate().isValid());
        // Empty fields must leave no trace: the name is null and the list of addresses is empty,
        // rather than holding one empty string.
        QVERIFY(parameters.name().isNull());
        QVERIFY(parameters.emails().empty());
    }

    void setKeyParameters()
    {
        OpenPGPCertificateCreationDialog dialog;
        dialog.showTeamKeyOption(true);
        // Set beforehand to show what parameters without an address do to a filled field.
        dialog.setEmail(QStringLiteral("kept@example.net"));

        KeyParameters rsa(KeyParameters::OpenPGP);
        rsa.setKeyType(GpgME::Subkey::AlgoRSA);
        rsa.setKeyLength(4096);
        rsa.setName(QStringLiteral("Bob"));
        // The Group usage is what ticks the team check box, the reverse of what keyParameters()
        // does with it.
        rsa.setKeyUsage(KeyUsage(KeyUsage::Certify | KeyUsage::Group));
        rsa.setExpirationDate(inDays(100));
        dialog.setKeyParameters(rsa);
        QCOMPARE(dialog.algoString(), QStringLiteral("rsa4096"));
        QCOMPARE(dialog.name(), QStringLiteral("Bob"));
        QCOMPARE(dialog.email(), QStringLiteral("kept@example.net")); // no address given: the field stays
        QVERIFY(dialog.isTeamKey());
        QCOMPARE(expiryDate(dialog)->date(), inDays(100));
        QVERIFY(expiryCheckBox(dialog)->isChecked());

        // An unknown curve keeps the algorithm; an empty name empties the field; no expiration.
        KeyParameters unknown(KeyParameters::OpenPGP);
        // A supported key type with a curve that the list does not offer, so the lookup by
        // algorithm must fail.
        unknown.setKeyType(GpgME::Subkey::AlgoECDSA);
        unknown.setKeyCurve(QStringLiteral("secp256k1"));
        unknown.setEmail(QStringLiteral("first@example.net"));
        // The dialog has a single address field, so the first address is used and this one is
        // ignored.
        unknown.addEmail(QStringLiteral("second@example.net"));
        unknown.setKeyUsage(KeyUsage(KeyUsage::Certify | KeyUsage::Sign));
        dialog.setKeyParameters(unknown);
        QCOMPARE(dialog.algoString(), QStringLiteral("rsa4096"));
        // Name and address are treated differently: parameters without a name clear the field,
        // while those without an address left it alone above.
        QCOMPARE(dialog.name(), QString());
        QCOMPARE(dialog.email(), QStringLiteral("first@example.net"));
        QVERIFY(!dialog.isTeamKey());
        // Parameters without an expiration date uncheck the box and empty the date field as well,
        // so the earlier inDays(100) does not linger.
        QVERIFY(!expiryCheckBox(dialog)->isChecked());
        QVERIFY(!expiryDate(dialog)->date().isValid());
        QVERIFY(!dialog.keyParameters().expirationDate().isValid());

        // Kyber parameters that match no algorithm are logged and select nothing.
        KeyParameters kyber(KeyParameters::OpenPGP);
        kyber.setKeyType(GpgME::Subkey::AlgoECDSA);
        kyber.setKeyCurve(QStringLiteral("brainpoolP256r1"));
        kyber.setSubkeyType(static_cast<GpgME::Subkey::PubkeyAlgo>(8));
        kyber.setSubkeyLength(1024);
        // Capturing begins only now, so the log holds nothing from the two earlier calls.
        const LogCapture log(Tamber::libraryLogCategory());
        dialog.setKeyParameters(kyber);
        // The earlier selection survives. The primary curve alone would match an offered
        // algorithm, brainpoolP256r1, but the subkey's type and length rule it out.
        QCOMPARE(dialog.algoString(), QStringLiteral("rsa4096"));
        QCOMPARE(log.lines(), QStringList{"setKeyParameters Unsupported Kyber parameters 1024 \"brainpoolP256r1\""});
    }

    void expiryDatesAreClamped()
    {
        QVERIFY(writeCertificateCreationSettings({"ValidityPeriodInDaysMin=10", "ValidityPeriodInDays=20"}));
        OpenPGPCertificateCreationDialog dialog;
        // The configured period of 20 days replaces the default of three years.
        QCOMPARE(expiryDate(dialog)->date(), inDays(20));
        QVERIFY(expiryCheckBox(dialog)->isEnabled());

        KeyParameters parameters(KeyParameters::OpenPGP);
        parameters.setExpirationDate(inDays(2));
        dialog.setKeyParameters(parameters);
        // Two days is below the minimum of 10, so the date is raised to the earliest allowed one
        // and not refused.
        QCOMPARE(expiryDate(dialog)->date(), inDays(10));
        parameters.setExpirationDate(QDate(2200, 1, 1));
        dialog.setKeyParameters(parameters);
        // With no maximum configured there is still an upper bound, and a date in the year 2200 is
        // brought down to it.
        QCOMPARE(expiryDate(dialog)->date(), Tamber::Expiration::maximumAllowedDate());
    }

    void maximumValidityForcesExpiration()
    {
        QVERIFY(writeCertificateCreationSettings({"ValidityPeriodInDaysMax=30"}));
        OpenPGPCertificateCreationDialog dialog;
        dialog.show();
        QCheckBox *const expiry = expiryCheckBox(dialog);
        // With a maximum set, "no expiration" is not a choice any more: the box that offers it is
        // hidden and disabled, while date and label remain usable.
        QVERIFY(expiry->isHidden());
        QVERIFY(!expiry->isEnabled());
        QVERIFY(expiryDate(dialog)->isEnabled());
        QVERIFY(expiryLabel(dialog)->isEnabled());
        // Three years from now, lowered to the maximum.
        QCOMPARE(expiryDate(dialog)->date(), inDays(30));
        QCOMPARE(dialog.keyParameters().expirationDate(), inDays(30));

        // No expiration is refused: the field keeps its date.
        KeyParameters parameters(KeyParameters::OpenPGP);
        // These parameters carry no date. In setKeyParameters() the same input cleared the field,
        // but here that would exceed the maximum.
        dialog.setKeyParameters(parameters);
        QCOMPARE(expiryDate(dialog)->date(), inDays(30));
        // 400 days is over the limit of 30, so the date is lowered as the initial proposal was.
        parameters.setExpirationDate(inDays(400));
        dialog.setKeyParameters(parameters);
        QCOMPARE(dialog.keyParameters().expirationDate(), inDays(30));
    }

    void expiryCheckBoxSwitchesTheDate()
    {
        OpenPGPCertificateCreationDialog dialog;
        dialog.show();
        QCheckBox *const expiry = expiryCheckBox(dialog);
        QVERIFY(!expiry->isHidden());
        QVERIFY(expiry->isChecked());
        QVERIFY(expiryDate(dialog)->isEnabled());

        expiry->setChecked(false);
        QVERIFY(!expiryDate(dialog)->isEnabled());
        QVERIFY(!expiryLabel(dialog)->isEnabled());
        // The check box decides, not the date field: unchecked, the parameters have no expiration.
        QVERIFY(!dialog.keyParameters().expirationDate().isValid());

        // Switched on without a date, the field gets the proposal.
        expiryDate(dialog)->setDate(QDate());
        // The box was unchecked above, so this is a real change. Setting the state it already has
        // would emit no signal and fill in nothing.
        expiry->setChecked(true);
        QVERIFY(expiryDate(dialog)->isEnabled());
        QVERIFY(expiryLabel(dialog)->isEnabled());
        QCOMPARE(expiryDate(dialog)->date(), QDate::currentDate().addYears(3));

        // Switched on with a date, the date stays.
        expiryDate(dialog)->setDate(inDays(50));
        // Off and on again: the date must survive the time in which the field is disabled.
        expiry->setChecked(false);
        expiry->setChecked(true);
        QCOMPARE(dialog.keyParameters().expirationDate(), inDays(50));
    }

    void checkOnOk_data()
    {
        QTest::addColumn<QStringList>("settings");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("errorText");    // empty: the dialog is accepted
        QTest::addColumn<QStringList>("errorList"); // the listed errors under "There is a problem."

        QTest::newRow("name and address") << QStringList() << "Ann Example" << "ann@example.net" << QString() << QStringList();
        QTest::newRow("only a name") << QStringList() << "Ann Example" << QString() << QString() << QStringList();
        QTest::newRow("only an address") << QStringList() << QString() << "ann@example.net" << QString() << QStringList();
        // Without required fields one of the two is enough, and only a dialog with neither is
        // refused.
        QTest::newRow("nothing") << QStringList() << QString() << QString() << "Enter a name or an email address." << QStringList();
        // Blanks are trimmed before the check, so this equals entering nothing.
        QTest::newRow("blanks only") << QStringList() << "  " << " " << "Enter a name or an email address." << QStringList();
        QTest::newRow("bad name") << QStringList() << "Ann <x>" << "ann@example.net" << nameError << QStringList();
        // A single error is the text of the box itself. From two on, the text becomes a general
        // sentence and the errors move into the list, name before address.
        QTest::newRow("bad name and address") << QStringList() << "Ann@home" << "ann" << "There is a problem."
                                              << QStringList{nameError, emailError};
        // A required field left empty stops the dialog although the user never edited it.
        QTest::newRow("required name missing") << QStringList{"OpenPGPAttributeOrder=NAME!"} << QString() << "ann@example.net"
                                               << "Enter a name." << QStringList();
        QTest::newRow("both required, both missing") << QStringList{"OpenPGPAttributeOrder=NAME!,EMAIL!"} << QString() << QString()
                                                     << "There is a problem."
                                                     << QStringList{"Enter a name.", "Enter an email address."};
        QTest::newRow("both required, both given") << QStringList{"OpenPGPAttributeOrder=NAME!,EMAIL!"} << "Ann"
                                                   << "ann@example.net" << QString() << QStringList();
    }

    void checkOnOk()
    {
        QFETCH(QStringList, settings);
        QFETCH(QString, name);
        QFETCH(QString, email);
        QFETCH(QString, errorText);
        QFETCH(QStringList, errorList);

        QVERIFY(writeCertificateCreationSettings(settings));
        OpenPGPCertificateCreationDialog dialog;
        dialog.setName(name);
        dialog.setEmail(email);
        // The dialog must be shown for the final isVisible() check to mean anything: a dialog that
        // was never shown would look closed.
        dialog.show();
        QSignalSpy accepted(&dialog, &QDialog::accepted);
        bool timedOut = false;
        // The click returns only after the modal error box, if there is one, has been closed, so
        // the state read below is final.
        const ErrorBox box = pressOk(dialog, &timedOut);
        // Checked first, because a box that could not be read in time leaves "shown" false and
        // would look like an accepted dialog.
        QVERIFY(!timedOut);
        QCOMPARE(box.shown, !errorText.isEmpty());
        QCOMPARE(box.text, errorText);
        QCOMPARE(box.list, errorList);
        QCOMPARE(accepted.count(), errorText.isEmpty() ? 1 : 0);
        QCOMPARE(dialog.isVisible(), !errorText.isEmpty());
        // A refused dialog stays open and was never finished, so its result is still the initial
        // value, which equals Rejected.
        QCOMPARE(dialog.result(), errorText.isEmpty() ? int(QDialog::Accepted) : int(QDialog::Rejected));
    }

    void checkOnOkTestsTheDate()
    {
        // The earliest allowed date is ten days ahead, which makes the three days used below too
        // early.
        QVERIFY(writeCertificateCreationSettings({"ValidityPeriodInDaysMin=10"}));
        OpenPGPCertificateCreationDialog dialog;
        dialog.setName(QStringLiteral("Ann"));
        dialog.show();
        expiryDate(dialog)->setDate(inDays(3)); // the program may put any date into the field
        bool timedOut = false;
        ErrorBox box = pressOk(dialog, &timedOut);
        QVERIFY(!timedOut);
        // The date is the only problem, so the box shows the hint directly and not the general
        // sentence with a list.
        QCOMPARE(box.text, Tamber::Expiration::validityPeriodHint());
        QVERIFY(box.text.startsWith(QLatin1String("Enter a date between ")));
        QVERIFY(dialog.isVisible());

        // Without the check the date does not count.
        expiryCheckBox(dialog)->setChecked(false);
        // The dialog stayed open after the first attempt, so it can be pressed again. pressOk()
        // only ever sets timedOut to true, and it is known to be false at this point.
        box = pressOk(dialog, &timedOut);
        QVERIFY(!timedOut);
        QVERIFY(!box.shown);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    void cancelRejects()
    {
        OpenPGPCertificateCreationDialog dialog;
        dialog.show();
        // The spy is connected before the click, since the signal is emitted while the click is
        // being handled.
        QSignalSpy rejected(&dialog, &QDialog::rejected);
        button(dialog, QDialogButtonBox::Cancel)->click();
        QCOMPARE(rejected.count(), 1);
        QVERIFY(!dialog.isVisible());
    }

    void openingTheSectionMakesRoom()
    {
        OpenPGPCertificateCreationDialog dialog;
        dialog.show();
        // Waits until the window is really on screen, so that the size taken below is not changed
        // by the first showing.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        AnimatedExpander *const section = expander(dialog);
        // A default QSize is invalid, which lets the check after setExpanded() prove that the
        // handler has run.
        QSize expected;
        // Connected after the dialog's own handler, so it sees the size that handler set.
        connect(section, &AnimatedExpander::startExpanding, this, [&]() {
            // The width is the larger of the dialog's own wish and the section plus margins: with
            // a hint of 400, margins of 10 on each side and a content width of 500 it is 520. The
            // height grows by the full content height at once, before the animation has unfolded
            // it.
            const QMargins margins = dialog.layout()->contentsMargins();
            expected = QSize(std::max(dialog.sizeHint().width(), margins.left() + margins.right() + section->contentWidth()),
                             dialog.sizeHint().height() + section->contentHeight());
            // A failed QCOMPARE leaves only this lambda, not the test function, but QtTest still
            // records the failure.
            QCOMPARE(dialog.size(), expected);
        });
        const int heightBefore = dialog.height();
        section->setExpanded(true);
        // Must be valid straight after setExpanded(), so the signal has to be delivered within
        // that call and not later from the event loop.
        QVERIFY(expected.isValid());
        QVERIFY(dialog.height() > heightBefore);
        QVERIFY(algorithmCombo(dialog)->isVisible());
    }
};

TAMBER_TEST_MAIN(CertificateCreationDialogTest)

#include "tst_certificatecreationdialog.moc"
