/*
 * Binds the creation settings to plain member variables and hands them out through getters that
 * compute nothing. The constructor selects the configuration group and then registers one item per
 * member, each with an item name, a reference to the member, a default and the key used in the
 * configuration. Non-trivial defaults come from static helpers, so they can be asked for without
 * an instance. Callers construct an object and read the getters directly, as the creation dialog
 * does, with no load step in between. Checks and fallbacks, such as using a placeholder where a
 * hint is empty, are left to the caller.
 */
#include "backendconfig/openpgpcertificatecreationconfig.h"

namespace Tamber
{
// The items keep references into this object, so it must stay at one address while they are in
// use: never replace d or move its contents after the constructor has run.
class OpenPGPCertificateCreationConfig::Private
{
public:
    QStringList requiredFields;
    QString emailPlaceholder;
    QString emailHint;
    QString emailLabel;
    // The initialisers of the flags and day counts repeat the values of the default..._helper()
    // functions, so a changed default has to be changed in both places. The two source lists
    // differ: they start empty here, while their helpers return four names each.
    bool prefillEmail = true;
    QStringList prefillSourcesEmail;
    QString emailRegex;
    QString email;
    QString namePlaceholder;
    QString nameRegex;
    QString nameHint;
    QString nameLabel;
    bool prefillName = true;
    QStringList prefillSourcesName;
    QString name;
    // -1 stands for "no value configured" and leaves the choice to the built-in default. It must
    // stay distinct from 0, which means unlimited validity.
    int validityPeriodInDays = -1;
    int validityPeriodInDaysMin = 1;
    int validityPeriodInDaysMax = -1;
    bool hideAdvanced = false;
    bool withPassphrase = false;
};

// The items refer to the members of d, which therefore exists before the first item is added. The
// base class deletes the items only after d is gone, but no item touches its value on deletion.
OpenPGPCertificateCreationConfig::OpenPGPCertificateCreationConfig()
    : ZfConfigSkeleton(QString())
    , d(std::make_unique<Private>())
{
    // Must come before the first item, because items are added to the group that is current at
    // that moment.
    setCurrentGroup(QStringLiteral("CertificateCreationWizard"));

    // The first argument names the item within the skeleton, the last is the key in the
    // configuration. They often differ: the item "emailHint" is stored as "EMAIL_hint". Lookups
    // such as isImmutable() in the dialog pass the item name, while existing configurations depend
    // on the key, so neither can be renamed freely.
    addItemStringList(QStringLiteral("requiredFields"), d->requiredFields, QStringList(), QStringLiteral("OpenPGPAttributeOrder"));
    addItemString(QStringLiteral("emailPlaceholder"), d->emailPlaceholder, QString(), QStringLiteral("EMAIL_placeholder"));
    addItemString(QStringLiteral("emailHint"), d->emailHint, QString(), QStringLiteral("EMAIL_hint"));
    addItemString(QStringLiteral("emailLabel"), d->emailLabel, QString(), QStringLiteral("EMAIL_label"));
    addItemBool(QStringLiteral("prefillEmail"), d->prefillEmail, defaultPrefillEmailValue_helper(), QStringLiteral("EMAIL_prefill"));
    addItemStringList(QStringLiteral("prefillSourcesEmail"), d->prefillSourcesEmail, defaultPrefillSourcesEmailValue_helper(),
                      QStringLiteral("EMAIL_prefill_sources"));
    addItemString(QStringLiteral("emailRegex"), d->emailRegex, QString(), QStringLiteral("EMAIL_regex"));
    addItemString(QStringLiteral("email"), d->email, QString(), QStringLiteral("EMAIL"));
    addItemString(QStringLiteral("namePlaceholder"), d->namePlaceholder, QString(), QStringLiteral("NAME_placeholder"));
    addItemString(QStringLiteral("nameRegex"), d->nameRegex, QString(), QStringLiteral("NAME_regex"));
    addItemString(QStringLiteral("nameHint"), d->nameHint, QString(), QStringLiteral("NAME_hint"));
    addItemString(QStringLiteral("nameLabel"), d->nameLabel, QString(), QStringLiteral("NAME_label"));
    addItemBool(QStringLiteral("prefillName"), d->prefillName, defaultPrefillNameValue_helper(), QStringLiteral("NAME_prefill"));
    addItemStringList(QStringLiteral("prefillSourcesName"), d->prefillSourcesName, defaultPrefillSourcesNameValue_helper(),
                      QStringLiteral("NAME_prefill_sources"));
    addItemString(QStringLiteral("name"), d->name, QString(), QStringLiteral("NAME"));
    addItemInt(QStringLiteral("ValidityPeriodInDays"), d->validityPeriodInDays, defaultValidityPeriodInDaysValue_helper(),
               QStringLiteral("ValidityPeriodInDays"));
    addItemInt(QStringLiteral("ValidityPeriodInDaysMin"), d->validityPeriodInDaysMin, defaultValidityPeriodInDaysMinValue_helper(),
               QStringLiteral("ValidityPeriodInDaysMin"));
    addItemInt(QStringLiteral("ValidityPeriodInDaysMax"), d->validityPeriodInDaysMax, defaultValidityPeriodInDaysMaxValue_helper(),
               QStringLiteral("ValidityPeriodInDaysMax"));
    addItemBool(QStringLiteral("HideAdvanced"), d->hideAdvanced, defaultHideAdvancedValue_helper(), QStringLiteral("HideAdvanced"));
    addItemBool(QStringLiteral("WithPassphrase"), d->withPassphrase, defaultWithPassphraseValue_helper(),
                QStringLiteral("WithPassphrase"));
}

// Defined here because the unique_ptr can delete Private only where the class is complete.
OpenPGPCertificateCreationConfig::~OpenPGPCertificateCreationConfig() = default;

// Returns the entries unparsed, including the "!" of required ones. This and the other text and
// list getters return by value, so a result stays usable after a short-lived configuration object
// is gone.
QStringList OpenPGPCertificateCreationConfig::requiredFields() const
{
    return d->requiredFields;
}

QString OpenPGPCertificateCreationConfig::emailPlaceholder() const
{
    return d->emailPlaceholder;
}

QString OpenPGPCertificateCreationConfig::emailHint() const
{
    return d->emailHint;
}

QString OpenPGPCertificateCreationConfig::emailLabel() const
{
    return d->emailLabel;
}

bool OpenPGPCertificateCreationConfig::prefillEmail() const
{
    return d->prefillEmail;
}

QStringList OpenPGPCertificateCreationConfig::prefillSourcesEmail() const
{
    return d->prefillSourcesEmail;
}

QString OpenPGPCertificateCreationConfig::emailRegex() const
{
    return d->emailRegex;
}

QString OpenPGPCertificateCreationConfig::email() const
{
    return d->email;
}

QString OpenPGPCertificateCreationConfig::namePlaceholder() const
{
    return d->namePlaceholder;
}

QString OpenPGPCertificateCreationConfig::nameRegex() const
{
    return d->nameRegex;
}

QString OpenPGPCertificateCreationConfig::nameHint() const
{
    return d->nameHint;
}

QString OpenPGPCertificateCreationConfig::nameLabel() const
{
    return d->nameLabel;
}

bool OpenPGPCertificateCreationConfig::prefillName() const
{
    return d->prefillName;
}

QStringList OpenPGPCertificateCreationConfig::prefillSourcesName() const
{
    return d->prefillSourcesName;
}

QString OpenPGPCertificateCreationConfig::name() const
{
    return d->name;
}

int OpenPGPCertificateCreationConfig::validityPeriodInDays() const
{
    return d->validityPeriodInDays;
}

int OpenPGPCertificateCreationConfig::validityPeriodInDaysMin() const
{
    return d->validityPeriodInDaysMin;
}

int OpenPGPCertificateCreationConfig::validityPeriodInDaysMax() const
{
    return d->validityPeriodInDaysMax;
}

bool OpenPGPCertificateCreationConfig::hideAdvanced() const
{
    return d->hideAdvanced;
}

bool OpenPGPCertificateCreationConfig::withPassphrase() const
{
    return d->withPassphrase;
}

bool OpenPGPCertificateCreationConfig::defaultPrefillEmailValue_helper()
{
    return true;
}

QStringList OpenPGPCertificateCreationConfig::defaultPrefillSourcesEmailValue_helper()
{
    // The names are only handed on; nothing in this class looks up an address. The name sources
    // below differ in the second entry, "ADFirstNameLastName" instead of "ADMail".
    return {QStringLiteral("ZfEMailSettings"), QStringLiteral("ADMail"), QStringLiteral("WinGetUserName"), QStringLiteral("EnvEmail")};
}

bool OpenPGPCertificateCreationConfig::defaultPrefillNameValue_helper()
{
    return true;
}

QStringList OpenPGPCertificateCreationConfig::defaultPrefillSourcesNameValue_helper()
{
    return {QStringLiteral("ZfEMailSettings"), QStringLiteral("ADFirstNameLastName"), QStringLiteral("WinGetUserName"),
            QStringLiteral("EnvEmail")};
}

int OpenPGPCertificateCreationConfig::defaultValidityPeriodInDaysValue_helper()
{
    return -1;
}

int OpenPGPCertificateCreationConfig::defaultValidityPeriodInDaysMinValue_helper()
{
    // One day, not 0: unlike the default validity, the minimum has no "unlimited" value, and
    // anything below 2 counts as one day anyway.
    return 1;
}

int OpenPGPCertificateCreationConfig::defaultValidityPeriodInDaysMaxValue_helper()
{
    // Negative means no upper limit. Only with such a value can a key without an expiration date
    // be allowed by the configuration.
    return -1;
}

bool OpenPGPCertificateCreationConfig::defaultHideAdvancedValue_helper()
{
    return false;
}

bool OpenPGPCertificateCreationConfig::defaultWithPassphraseValue_helper()
{
    return false;
}
}
