/*
 * Checks how OpenPGPCertificateCreationConfig turns the entries of the group
 * CertificateCreationWizard into typed values, and what it returns where an entry is absent or
 * unreadable. A test writes the lines it needs with writeCertificateCreationSettings() and then
 * constructs a config object, in this order because an object keeps the values it found at
 * construction. The file is the state the tests share, so cleanup() removes it and the next test
 * starts from the defaults.
 */
#include "mainconfigfile.h"

#include "testenvironment.h"

#include "backendconfig/openpgpcertificatecreationconfig.h"

#include <QtTest>

using Tamber::OpenPGPCertificateCreationConfig;

namespace
{
// Compares whole list elements and ignores case: the marker "NAME!" is found in {"name!",
// "EMAIL"}, but not in {"NAME"} or {"NAME!X"}.
bool isRequired(const QStringList &fields, const QString &marker)
{
    return fields.contains(marker, Qt::CaseInsensitive);
}
}

class CertificateCreationConfigTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // QtTest calls this after each test function and each data row, also when the test failed. The
    // empty list makes the helper delete the file, and a file that does not exist counts as
    // success, so tests that write nothing pass here too.
    void cleanup()
    {
        QVERIFY(writeCertificateCreationSettings({}));
    }

    void defaultsWithoutConfiguration()
    {
        // The checks below mean something only without a file: an entry left in it would hide the
        // default it replaces.
        QVERIFY(!QFile::exists(mainConfigPath()));
        const OpenPGPCertificateCreationConfig config;
        QVERIFY(config.requiredFields().isEmpty());
        QVERIFY(config.emailPlaceholder().isEmpty());
        QVERIFY(config.emailHint().isEmpty());
        QVERIFY(config.emailLabel().isEmpty());
        QCOMPARE(config.prefillEmail(), true);
        // Lists are equal only with the same elements in the same order, so the order of the
        // sources is checked as well.
        QCOMPARE(config.prefillSourcesEmail(), QStringList({"ZfEMailSettings", "ADMail", "WinGetUserName", "EnvEmail"}));
        QVERIFY(config.emailRegex().isEmpty());
        QVERIFY(config.email().isEmpty());
        QVERIFY(config.namePlaceholder().isEmpty());
        QVERIFY(config.nameRegex().isEmpty());
        QVERIFY(config.nameHint().isEmpty());
        QVERIFY(config.nameLabel().isEmpty());
        QCOMPARE(config.prefillName(), true);
        QCOMPARE(config.prefillSourcesName(), QStringList({"ZfEMailSettings", "ADFirstNameLastName", "WinGetUserName", "EnvEmail"}));
        QVERIFY(config.name().isEmpty());
        // As a period, -1 stands for no configured value, and as a maximum for no upper limit:
        // tst_expiration.cpp expects three years from today and an open range for these defaults.
        QCOMPARE(config.validityPeriodInDays(), -1);
        QCOMPARE(config.validityPeriodInDaysMin(), 1);
        QCOMPARE(config.validityPeriodInDaysMax(), -1);
        QCOMPARE(config.hideAdvanced(), false);
        QCOMPARE(config.withPassphrase(), false);
        QVERIFY(!config.isImmutable(QStringLiteral("WithPassphrase")));
    }

    // No file exists here, so the getters of the object return defaults that the static helpers
    // can be compared with. From the validity period on the values are written out, which also
    // catches a default that changed in helper and getter alike.
    void defaultHelpers()
    {
        const OpenPGPCertificateCreationConfig config;
        QCOMPARE(OpenPGPCertificateCreationConfig::defaultPrefillEmailValue_helper(), config.prefillEmail());
        QCOMPARE(OpenPGPCertificateCreationConfig::defaultPrefillSourcesEmailValue_helper(), config.prefillSourcesEmail());
        QCOMPARE(OpenPGPCertificateCreationConfig::defaultPrefillNameValue_helper(), config.prefillName());
        QCOMPARE(OpenPGPCertificateCreationConfig::defaultPrefillSourcesNameValue_helper(), config.prefillSourcesName());
        QCOMPARE(OpenPGPCertificateCreationConfig::defaultValidityPeriodInDaysValue_helper(), -1);
        QCOMPARE(OpenPGPCertificateCreationConfig::defaultValidityPeriodInDaysMinValue_helper(), 1);
        QCOMPARE(OpenPGPCertificateCreationConfig::defaultValidityPeriodInDaysMaxValue_helper(), -1);
        QCOMPARE(OpenPGPCertificateCreationConfig::defaultHideAdvancedValue_helper(), false);
        QCOMPARE(OpenPGPCertificateCreationConfig::defaultWithPassphraseValue_helper(), false);
    }

    void everyEntryIsReadFromItsKey()
    {
        // Each value differs from its default, for example 7 against 1 for the minimum, so a
        // getter that missed its key and fell back to the default would fail. The prefill entries
        // use two spellings of false, "false" and "no".
        QVERIFY(writeCertificateCreationSettings({
            "OpenPGPAttributeOrder=NAME!,EMAIL",
            "EMAIL_placeholder=you@example.com",
            "EMAIL_hint=Your work address",
            "EMAIL_label=Mail",
            "EMAIL_prefill=false",
            "EMAIL_prefill_sources=EnvEmail",
            "EMAIL_regex=.*@example\\.com",
            "EMAIL=admin@example.com",
            "NAME_placeholder=Jane Doe",
            "NAME_regex=[A-Z].*",
            "NAME_hint=First and last name",
            "NAME_label=Full name",
            "NAME_prefill=no",
            "NAME_prefill_sources=ADFirstNameLastName,EnvEmail",
            "NAME=Admin",
            "ValidityPeriodInDays=730",
            "ValidityPeriodInDaysMin=7",
            "ValidityPeriodInDaysMax=1095",
            "HideAdvanced=true",
            "WithPassphrase=true",
        }));
        const OpenPGPCertificateCreationConfig config;
        // The comma separates the elements, and the exclamation mark stays part of its element.
        QCOMPARE(config.requiredFields(), QStringList({"NAME!", "EMAIL"}));
        QCOMPARE(config.emailPlaceholder(), QStringLiteral("you@example.com"));
        QCOMPARE(config.emailHint(), QStringLiteral("Your work address"));
        QCOMPARE(config.emailLabel(), QStringLiteral("Mail"));
        QCOMPARE(config.prefillEmail(), false);
        QCOMPARE(config.prefillSourcesEmail(), QStringList{"EnvEmail"});
        // The doubled backslash is C++ escaping: the file holds a single backslash before the dot,
        // and the value is read back with that one backslash unchanged.
        QCOMPARE(config.emailRegex(), QStringLiteral(".*@example\\.com"));
        QCOMPARE(config.email(), QStringLiteral("admin@example.com"));
        QCOMPARE(config.namePlaceholder(), QStringLiteral("Jane Doe"));
        QCOMPARE(config.nameRegex(), QStringLiteral("[A-Z].*"));
        QCOMPARE(config.nameHint(), QStringLiteral("First and last name"));
        QCOMPARE(config.nameLabel(), QStringLiteral("Full name"));
        QCOMPARE(config.prefillName(), false);
        QCOMPARE(config.prefillSourcesName(), QStringList({"ADFirstNameLastName", "EnvEmail"}));
        QCOMPARE(config.name(), QStringLiteral("Admin"));
        QCOMPARE(config.validityPeriodInDays(), 730);
        QCOMPARE(config.validityPeriodInDaysMin(), 7);
        QCOMPARE(config.validityPeriodInDaysMax(), 1095);
        QCOMPARE(config.hideAdvanced(), true);
        QCOMPARE(config.withPassphrase(), true);
    }

    void itemsAreKnownByTheirNames()
    {
        const OpenPGPCertificateCreationConfig config;
        const QStringList names{"requiredFields", "emailPlaceholder", "emailHint", "emailLabel", "prefillEmail",
                                "prefillSourcesEmail", "emailRegex", "email", "namePlaceholder", "nameRegex", "nameHint",
                                "nameLabel", "prefillName", "prefillSourcesName", "name", "ValidityPeriodInDays",
                                "ValidityPeriodInDaysMin", "ValidityPeriodInDaysMax", "HideAdvanced", "WithPassphrase"};
        const QList<ZfCoreConfigSkeleton::ItemBase *> items = config.items();
        // The size is compared first because a failed QCOMPARE leaves the function, so items.at(i)
        // below cannot run past the end of a shorter list. The names are listed in the order of
        // the items, so a new or moved item has to be entered at the same position.
        QCOMPARE(items.size(), names.size());
        for (int i = 0; i < names.size(); ++i) {
            QCOMPARE(items.at(i)->name(), names.at(i));
            QCOMPARE(items.at(i)->group(), QStringLiteral("CertificateCreationWizard"));
        }
        // findItem() takes the name of the item, which can differ from its key in the file:
        // requiredFields is stored as OpenPGPAttributeOrder.
        QCOMPARE(config.findItem(QStringLiteral("requiredFields"))->key(), QStringLiteral("OpenPGPAttributeOrder"));
        QCOMPARE(config.findItem(QStringLiteral("prefillSourcesName"))->key(), QStringLiteral("NAME_prefill_sources"));
    }

    void requiredMarkers_data()
    {
        QTest::addColumn<QString>("order");
        QTest::addColumn<bool>("nameRequired");
        QTest::addColumn<bool>("emailRequired");
        QTest::newRow("upper case") << "NAME!,EMAIL!" << true << true;
        QTest::newRow("lower and mixed case") << "name!,Email!" << true << true;
        QTest::newRow("without marks") << "NAME,EMAIL" << false << false;
        QTest::newRow("only e-mail") << "NAME,EMAIL!" << false << true;
        QTest::newRow("marker inside an element") << "NAME!X" << false << false;
    }
    void requiredMarkers()
    {
        QFETCH(QString, order);
        QFETCH(bool, nameRequired);
        QFETCH(bool, emailRequired);
        QVERIFY(writeCertificateCreationSettings({QStringLiteral("OpenPGPAttributeOrder=") + order}));
        const OpenPGPCertificateCreationConfig config;
        // For the row "only e-mail" the list is {"NAME", "EMAIL!"}, so the first lookup fails and
        // the second succeeds.
        QCOMPARE(isRequired(config.requiredFields(), QStringLiteral("NAME!")), nameRequired);
        QCOMPARE(isRequired(config.requiredFields(), QStringLiteral("EMAIL!")), emailRequired);
    }

    void lockedPassphraseEntry()
    {
        // The suffix [$i] makes this single entry immutable. Its value is still read as usual, and
        // HideAdvanced in the same group stays changeable.
        QVERIFY(writeCertificateCreationSettings({"WithPassphrase[$i]=true", "HideAdvanced=true"}));
        const OpenPGPCertificateCreationConfig config;
        QCOMPARE(config.withPassphrase(), true);
        QVERIFY(config.isImmutable(QStringLiteral("WithPassphrase")));
        QVERIFY(!config.isImmutable(QStringLiteral("HideAdvanced")));
    }

    void unreadableValuesTakeTheirDefaults()
    {
        // A word in place of a number, an empty number and a word that is no boolean: each entry
        // falls back to its own default, here -1, 1 and false.
        QVERIFY(writeCertificateCreationSettings({"ValidityPeriodInDays=soon", "ValidityPeriodInDaysMin=", "HideAdvanced=perhaps"}));
        const OpenPGPCertificateCreationConfig config;
        QCOMPARE(config.validityPeriodInDays(), -1);
        QCOMPARE(config.validityPeriodInDaysMin(), 1);
        QCOMPARE(config.hideAdvanced(), false);
    }

    void everyObjectSeesTheCurrentFile()
    {
        QVERIFY(writeCertificateCreationSettings({"ValidityPeriodInDays=10"}));
        const OpenPGPCertificateCreationConfig first;
        // Replaces the whole file while the first object is still alive. That object keeps 10 and
        // the second one reads 20, so values are taken at construction and a new object is not
        // served from an older state.
        QVERIFY(writeCertificateCreationSettings({"ValidityPeriodInDays=20"}));
        const OpenPGPCertificateCreationConfig second;
        QCOMPARE(first.validityPeriodInDays(), 10);
        QCOMPARE(second.validityPeriodInDays(), 20);
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the code moc generates for it has to be included
// after the class, as the next line does.
TAMBER_TEST_MAIN(CertificateCreationConfigTest)
#include "tst_certificatecreationconfig.moc"
