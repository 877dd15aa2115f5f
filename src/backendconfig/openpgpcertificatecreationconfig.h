// The settings that shape the creation of new OpenPGP keys, in the group "CertificateCreationWizard"
// of the application's main configuration: required user-ID fields, the labels, hints and patterns
// of the name and e-mail fields, where a host may prefill them from, the allowed and default
// validity, and the defaults of the dialog's advanced section and passphrase.
//
// There is no shared instance: construct one where the values are needed, so that every use sees
// the configuration as it is now. A missing entry takes its default.
#pragma once

#include <zf/zfconfigskeleton.h>

#include <QString>
#include <QStringList>

#include <memory>

namespace Tamber
{
class OpenPGPCertificateCreationConfig : public ZfConfigSkeleton
{
    Q_OBJECT
public:
    OpenPGPCertificateCreationConfig();
    ~OpenPGPCertificateCreationConfig() override;

    // "OpenPGPAttributeOrder": the user-ID attributes in order; "NAME!" and "EMAIL!" mark required ones.
    QStringList requiredFields() const;

    QString emailPlaceholder() const;
    QString emailHint() const;
    QString emailLabel() const;
    bool prefillEmail() const;
    QStringList prefillSourcesEmail() const;
    // An additional pattern the address must match; empty for none.
    QString emailRegex() const;
    QString email() const;

    QString namePlaceholder() const;
    QString nameRegex() const;
    QString nameHint() const;
    QString nameLabel() const;
    bool prefillName() const;
    QStringList prefillSourcesName() const;
    QString name() const;

    // Days. Default validity: positive that many days, 0 unlimited, negative the built-in default.
    int validityPeriodInDays() const;
    // The shortest validity; below 2 counts as one day.
    int validityPeriodInDaysMin() const;
    // The longest validity; negative for no limit.
    int validityPeriodInDaysMax() const;

    bool hideAdvanced() const;
    bool withPassphrase() const;

    static bool defaultPrefillEmailValue_helper();
    static QStringList defaultPrefillSourcesEmailValue_helper();
    static bool defaultPrefillNameValue_helper();
    static QStringList defaultPrefillSourcesNameValue_helper();
    static int defaultValidityPeriodInDaysValue_helper();
    static int defaultValidityPeriodInDaysMinValue_helper();
    static int defaultValidityPeriodInDaysMaxValue_helper();
    static bool defaultHideAdvancedValue_helper();
    static bool defaultWithPassphraseValue_helper();

private:
    class Private;
    std::unique_ptr<Private> d;
};
}
