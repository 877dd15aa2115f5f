#include "backendconfig/nameandemailwidget.h"

#include "environment/i18n_p.h"
#include "presentation/validation.h"
#include "widgets/errorlabel.h"
#include "widgets/formtextinput.h"

#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QVBoxLayout>

namespace Tamber
{
namespace
{
QString defaultNameLabel()
{
    return zfi18ndcS(translationDomain, "@label", "Name");
}

QString defaultEmailLabel()
{
    return zfi18ndcS(translationDomain, "@label", "Email address");
}

void addToLayout(QVBoxLayout *layout, const _detail::FormTextInputBase &input, QWidget *widget)
{
    layout->addWidget(input.label());
    layout->addWidget(input.hintLabel());
    layout->addWidget(widget);
    layout->addWidget(input.errorLabel());
}
}

class NameAndEmailWidget::Private
{
public:
    explicit Private(NameAndEmailWidget *qq);

    void setNamePattern(const QString &pattern);
    void setEmailPattern(const QString &pattern);

    NameAndEmailWidget *const q;
    std::unique_ptr<FormTextInput<QLineEdit>> nameInput;
    std::unique_ptr<FormTextInput<QLineEdit>> emailInput;
};

NameAndEmailWidget::Private::Private(NameAndEmailWidget *qq)
    : q(qq)
{
    auto *layout = new QVBoxLayout(q);

    nameInput = FormTextInput<QLineEdit>::create(q);
    nameInput->setLabelText(defaultNameLabel(), QString());
    nameInput->setValueRequiredErrorMessage(zfi18ndS(translationDomain, "Enter a name."), QString());
    setNamePattern(QString());
    addToLayout(layout, *nameInput, nameInput->widget());
    layout->addSpacing(q->style()->pixelMetric(QStyle::PM_LayoutVerticalSpacing, nullptr, q));
    connect(nameInput->widget(), &QLineEdit::textChanged, q, &NameAndEmailWidget::userIDChanged);

    emailInput = FormTextInput<QLineEdit>::create(q);
    emailInput->setLabelText(defaultEmailLabel(), QString());
    emailInput->setValueRequiredErrorMessage(zfi18ndS(translationDomain, "Enter an email address."), QString());
    setEmailPattern(QString());
    addToLayout(layout, *emailInput, emailInput->widget());
    connect(emailInput->widget(), &QLineEdit::textChanged, q, &NameAndEmailWidget::userIDChanged);
}

void NameAndEmailWidget::Private::setNamePattern(const QString &pattern)
{
    if (pattern.isEmpty()) {
        nameInput->setValidator(Validation::simpleName(Validation::Optional));
        nameInput->setInvalidEntryErrorMessage(
            zfi18ndS(translationDomain, "The name must not include <, >, and @."),
            zfi18ndcS(translationDomain, "text for screen readers",
                      "The name must not include less-than sign, greater-than sign, and at sign."));
    } else {
        nameInput->setValidator(Validation::simpleName(pattern, Validation::Optional));
        nameInput->setInvalidEntryErrorMessage(
            zfi18ndS(translationDomain,
                     "The name must be in the format required by your organization and it must not include <, >, and @."),
            zfi18ndcS(translationDomain, "text for screen readers",
                      "The name must be in the format required by your organization and it must not include less-than sign, "
                      "greater-than sign, and at sign."));
    }
}

void NameAndEmailWidget::Private::setEmailPattern(const QString &pattern)
{
    if (pattern.isEmpty()) {
        emailInput->setValidator(Validation::email(Validation::Optional));
        emailInput->setInvalidEntryErrorMessage(
            zfi18ndS(translationDomain, "Enter an email address in the correct format, like") + QLatin1String(" name@example.net."),
            QString());
    } else {
        emailInput->setValidator(Validation::email(pattern, Validation::Optional));
        emailInput->setInvalidEntryErrorMessage(
            zfi18ndS(translationDomain, "Enter an email address in the correct format required by your organization."), QString());
    }
}

NameAndEmailWidget::NameAndEmailWidget(QWidget *parent, Qt::WindowFlags f)
    : QWidget(parent, f)
    , d(std::make_unique<Private>(this))
{
}

NameAndEmailWidget::~NameAndEmailWidget()
{
    d->emailInput.reset();
    d->nameInput.reset();
}

void NameAndEmailWidget::setName(const QString &name)
{
    d->nameInput->widget()->setText(name);
}

QString NameAndEmailWidget::name() const
{
    return d->nameInput->widget()->text().trimmed();
}

void NameAndEmailWidget::setEmail(const QString &email)
{
    d->emailInput->widget()->setText(email);
}

QString NameAndEmailWidget::email() const
{
    return d->emailInput->widget()->text().trimmed();
}

void NameAndEmailWidget::setNameIsRequired(bool required)
{
    d->nameInput->setIsRequired(required);
}

bool NameAndEmailWidget::nameIsRequired() const
{
    return d->nameInput->isRequired();
}

void NameAndEmailWidget::setEmailIsRequired(bool required)
{
    d->emailInput->setIsRequired(required);
}

bool NameAndEmailWidget::emailIsRequired() const
{
    return d->emailInput->isRequired();
}

void NameAndEmailWidget::setNameLabel(const QString &label)
{
    d->nameInput->setLabelText(label.isEmpty() ? defaultNameLabel() : label, QString());
}

QString NameAndEmailWidget::nameLabel() const
{
    return d->nameInput->labelText();
}

void NameAndEmailWidget::setEmailLabel(const QString &label)
{
    d->emailInput->setLabelText(label.isEmpty() ? defaultEmailLabel() : label, QString());
}

QString NameAndEmailWidget::emailLabel() const
{
    return d->emailInput->labelText();
}

void NameAndEmailWidget::setNameHint(const QString &hint)
{
    d->nameInput->setHint(hint, QString());
}

QString NameAndEmailWidget::nameHint() const
{
    return d->nameInput->hint();
}

void NameAndEmailWidget::setEmailHint(const QString &hint)
{
    d->emailInput->setHint(hint, QString());
}

QString NameAndEmailWidget::emailHint() const
{
    return d->emailInput->hint();
}

void NameAndEmailWidget::setNamePattern(const QString &pattern)
{
    d->setNamePattern(pattern);
}

void NameAndEmailWidget::setEmailPattern(const QString &pattern)
{
    d->setEmailPattern(pattern);
}

QString NameAndEmailWidget::nameError() const
{
    return d->nameInput->currentError();
}

QString NameAndEmailWidget::emailError() const
{
    return d->emailInput->currentError();
}

bool NameAndEmailWidget::isValid() const
{
    // Both, so that both fields show their errors.
    const bool nameIsValid = d->nameInput->isValid();
    const bool emailIsValid = d->emailInput->isValid();
    return nameIsValid && emailIsValid;
}

QString NameAndEmailWidget::userID() const
{
    const QString name = this->name();
    const QString email = this->email();
    if (!name.isEmpty() && !email.isEmpty()) {
        return QStringLiteral("%1 <%2>").arg(name, email);
    }
    return name.isEmpty() ? email : name;
}
}
