/*
 * Keeps a text widget together with its label, hint and error label, and mirrors their state into
 * the widget's accessible name and description. The widget's signals lead to onTextChanged() and
 * onEditingFinished(), which set the editing flag and call updateError(). That judges the entry
 * through hasValue() and hasAcceptableInput(), updates the error label and then calls
 * updateAccessibility(); isValid() takes the same path on demand. The QLineEdit specialisations at
 * the end supply what depends on the kind of widget.
 */
#include "widgets/formtextinput.h"

#include "environment/i18n_p.h"
#include "widgets/errorlabel.h"

#include <QAccessible>
#include <QLabel>
#include <QPointer>
#include <QValidator>

#include <vector>

namespace
{
QString defaultValueRequiredErrorMessage()
{
    return zfi18ndcS(Tamber::translationDomain, "@info Used as error message for a required text input",
                     "Enter a value.");
}

QString defaultInvalidEntryErrorMessage()
{
    return zfi18ndcS(Tamber::translationDomain, "@info Used as generic error message for a text input",
                     "Enter a value in the correct format.");
}

QString accessibleText(QWidget *widget, QAccessible::Text t)
{
    if (!widget) {
        return QString();
    }
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
    return iface ? iface->text(t) : QString();
}
}

namespace Tamber::_detail
{
class FormTextInputBase::Private
{
public:
    enum Error {
        NoError,
        ValueRequired,
        InvalidEntry,
    };

    explicit Private(FormTextInputBase *qq)
        : q(qq)
    {
    }

    QString annotatedIfRequired(const QString &text) const;
    void updateLabel();
    void setLabelText(const QString &text, const QString &accessibleName);
    void setHint(const QString &text, const QString &accessibleText);
    QString errorMessage(Error error) const;
    QString accessibleErrorMessage(Error error) const;
    void updateError();
    void updateAccessibility();

    FormTextInputBase *const q;
    // These widgets are not deleted by this class. A QPointer turns null when its widget is
    // deleted, which is why the methods test it before use.
    QPointer<QLabel> label;
    QPointer<QLabel> hintLabel;
    QPointer<QWidget> widget;
    QPointer<ErrorLabel> errorLabel;
    std::shared_ptr<QValidator> validator;
    QString labelText;
    QString accessibleLabelText;
    QString valueRequiredErrorMessage = defaultValueRequiredErrorMessage();
    QString accessibleValueRequiredErrorMessage;
    QString invalidEntryErrorMessage = defaultInvalidEntryErrorMessage();
    QString accessibleInvalidEntryErrorMessage;
    // The outcome of the latest updateError(), which may be an error that is not shown yet.
    Error error = NoError;
    bool required = false;
    bool editingInProgress = false;

    // What this input last wrote into the widget's accessible name and description, and the
    // description it started from: read back, they are our own output, not the widget's.
    QString lastAccessibleName;
    QString lastDescription;
    QString baseDescription;

    // Disconnected when the input goes: the widgets may outlive it.
    std::vector<QMetaObject::Connection> connections;
};

QString FormTextInputBase::Private::annotatedIfRequired(const QString &text) const
{
    return required ? zfi18ndcS(translationDomain, "@label label text (required)", "%1 (required)", text) : text;
}

void FormTextInputBase::Private::updateLabel()
{
    if (label) {
        label->setText(annotatedIfRequired(labelText));
    }
}

void FormTextInputBase::Private::setLabelText(const QString &text, const QString &accessibleName)
{
    labelText = text;
    // Falls back to the label text. When both are empty, updateAccessibility() takes the name that
    // the widget itself reports.
    accessibleLabelText = accessibleName.isEmpty() ? text : accessibleName;
    updateLabel();
    updateAccessibility();
}

void FormTextInputBase::Private::setHint(const QString &text, const QString &accessibleText)
{
    if (!hintLabel) {
        return;
    }
    hintLabel->setVisible(!text.isEmpty());
    hintLabel->setText(text);
    // Doubles as the widget's accessible description, so it has to be set before
    // updateAccessibility() reads it.
    hintLabel->setAccessibleName(accessibleText.isEmpty() ? text : accessibleText);
    updateAccessibility();
}

QString FormTextInputBase::Private::errorMessage(Error e) const
{
    switch (e) {
    case ValueRequired:
        return valueRequiredErrorMessage;
    case InvalidEntry:
        return invalidEntryErrorMessage;
    case NoError:
        break;
    }
    return QString();
}

QString FormTextInputBase::Private::accessibleErrorMessage(Error e) const
{
    // Until a setter gave one, the accessible message is the message: the built-in messages must
    // reach screen readers too.
    switch (e) {
    case ValueRequired:
        return accessibleValueRequiredErrorMessage.isEmpty() ? valueRequiredErrorMessage
                                                             : accessibleValueRequiredErrorMessage;
    case InvalidEntry:
        return accessibleInvalidEntryErrorMessage.isEmpty() ? invalidEntryErrorMessage
                                                            : accessibleInvalidEntryErrorMessage;
    case NoError:
        break;
    }
    return QString();
}

void FormTextInputBase::Private::updateError()
{
    if (!errorLabel) {
        return;
    }

    // Tested first, so that an empty required entry is reported as missing and not as badly
    // formatted. An empty optional entry goes on to the validator and is an error if that does not
    // accept empty text.
    if (required && !q->hasValue()) {
        error = ValueRequired;
    } else if (q->hasAcceptableInput()) {
        error = NoError;
    } else {
        error = InvalidEntry;
    }

    const QString errorText =
        error == NoError ? QString() : zfi18ndcS(translationDomain, "@info", "Error: %1", errorMessage(error));
    if (errorLabel->text() == errorText) {
        return;
    }
    // No new error while the user is typing; one already shown follows the entry at once.
    if (errorLabel->text().isEmpty() && editingInProgress) {
        // The error is already recorded for isValid() and currentError(); only its display waits
        // for onEditingFinished(). Typing "a" into a required field and deleting it again
        // therefore shows nothing until the editing is finished.
        return;
    }
    // Visibility and accessible name must be up to date before updateAccessibility(), which reads
    // both from the error label.
    errorLabel->setVisible(!errorText.isEmpty());
    errorLabel->setText(errorText);
    const QString accessibleMessage = accessibleErrorMessage(error);
    errorLabel->setAccessibleName(accessibleMessage.isEmpty()
                                      ? QString()
                                      : zfi18ndcS(translationDomain, "@info", "Error: %1", accessibleMessage));
    updateAccessibility();
}

void FormTextInputBase::Private::updateAccessibility()
{
    // Looks for a name only while none is known. The comparison keeps out this input's own output:
    // a required input without a label writes " (required)", and adopting that would give "
    // (required) (required)" the next time.
    if (accessibleLabelText.isEmpty()) {
        const QString reported = accessibleText(widget, QAccessible::Name);
        if (reported != lastAccessibleName) {
            accessibleLabelText = reported;
        }
    }

    // Shown as far as the label itself goes: the form may not be on screen yet.
    const bool errorShown = errorLabel && !errorLabel->isHidden();

    QString description;
    if (hintLabel && !hintLabel->accessibleName().isEmpty()) {
        description = hintLabel->accessibleName();
    } else {
        const QString reported = accessibleText(widget, QAccessible::Description);
        // Our own earlier description would bring its error along and grow with every update.
        if (lastDescription.isNull() || reported != lastDescription) {
            // With the base "8 digits" and an error shown, the widget reports "8 digits Error:
            // Enter a value."; that equals lastDescription, so the base stays, and the description
            // returns to "8 digits" when the error goes.
            baseDescription = reported;
        }
        description = baseDescription;
    }
    if (errorShown) {
        description += QLatin1Char(' ') + errorLabel->accessibleName();
    }
    if (widget && widget->accessibleDescription() != description) {
        widget->setAccessibleDescription(description);
    }
    lastDescription = description;

    // A required "Name" with an error shown becomes "Name (required), invalid entry", on the label
    // and the widget alike.
    QString name = annotatedIfRequired(accessibleLabelText);
    if (errorShown) {
        name += QLatin1String(", ")
            + zfi18ndcS(translationDomain,
                        "text for screen readers to indicate that the associated object, such as a form field, has an error",
                        "invalid entry");
    }
    if (label && label->accessibleName() != name) {
        label->setAccessibleName(name);
    }
    if (widget && widget->accessibleName() != name) {
        widget->setAccessibleName(name);
    }
    lastAccessibleName = name;
}

FormTextInputBase::FormTextInputBase()
    : d(std::make_unique<Private>(this))
{
}

FormTextInputBase::~FormTextInputBase()
{
    // The connected lambdas hold a pointer to this input, so a later signal of a surviving widget
    // would call a destroyed object. For a widget that is already gone, disconnecting does
    // nothing.
    for (const QMetaObject::Connection &connection : d->connections) {
        QObject::disconnect(connection);
    }
}

void FormTextInputBase::keepConnection(const QMetaObject::Connection &connection)
{
    d->connections.push_back(connection);
}

QLabel *FormTextInputBase::label() const
{
    return d->label;
}

QLabel *FormTextInputBase::hintLabel() const
{
    return d->hintLabel;
}

ErrorLabel *FormTextInputBase::errorLabel() const
{
    return d->errorLabel;
}

void FormTextInputBase::setLabelText(const QString &text, const QString &accessibleName)
{
    d->setLabelText(text, accessibleName);
}

QString FormTextInputBase::labelText() const
{
    return d->labelText;
}

QString FormTextInputBase::accessibleName() const
{
    return d->accessibleLabelText;
}

void FormTextInputBase::setHint(const QString &text, const QString &accessibleText)
{
    d->setHint(text, accessibleText);
}

QString FormTextInputBase::hint() const
{
    return d->hintLabel ? d->hintLabel->text() : QString();
}

QString FormTextInputBase::accessibleDescription() const
{
    return d->hintLabel ? d->hintLabel->accessibleName() : QString();
}

void FormTextInputBase::setIsRequired(bool required)
{
    d->required = required;
    d->updateLabel();
    d->updateAccessibility();
}

bool FormTextInputBase::isRequired() const
{
    return d->required;
}

void FormTextInputBase::setValidator(const std::shared_ptr<QValidator> &validator)
{
    // Kept for validate() and not installed in the widget here, so it judges the entry without
    // blocking what is typed. The present entry is not checked again until the next updateError().
    d->validator = validator;
}

void FormTextInputBase::setValueRequiredErrorMessage(const QString &message, const QString &accessibleMessage)
{
    // An empty message brings back the built-in one. It is set first because the accessible
    // message falls back to it.
    d->valueRequiredErrorMessage = message.isEmpty() ? defaultValueRequiredErrorMessage() : message;
    d->accessibleValueRequiredErrorMessage = accessibleMessage.isEmpty() ? d->valueRequiredErrorMessage : accessibleMessage;
}

void FormTextInputBase::setInvalidEntryErrorMessage(const QString &message, const QString &accessibleMessage)
{
    d->invalidEntryErrorMessage = message.isEmpty() ? defaultInvalidEntryErrorMessage() : message;
    d->accessibleInvalidEntryErrorMessage = accessibleMessage.isEmpty() ? d->invalidEntryErrorMessage : accessibleMessage;
}

void FormTextInputBase::setToolTip(const QString &toolTip)
{
    if (d->label) {
        d->label->setToolTip(toolTip);
    }
    if (d->widget) {
        d->widget->setToolTip(toolTip);
    }
}

void FormTextInputBase::setEnabled(bool enabled)
{
    if (d->label) {
        d->label->setEnabled(enabled);
    }
    if (d->widget) {
        d->widget->setEnabled(enabled);
    }
    if (d->errorLabel) {
        // The text stays while the label is hidden, so enabling the input again shows the earlier
        // error.
        d->errorLabel->setVisible(enabled && !d->errorLabel->text().isEmpty());
    }
}

QString FormTextInputBase::currentError() const
{
    return d->errorMessage(d->error);
}

bool FormTextInputBase::isValid() const
{
    // Judges the entry anew and also displays the error, unless the user is still typing and none
    // is shown yet; the result is up to date in both cases.
    d->updateError();
    return d->error == Private::NoError;
}

void FormTextInputBase::setWidget(QWidget *widget)
{
    d->widget = widget;
    // The labels become children of the widget's parent, so the widget should have its parent
    // before this call; labels without one would open as separate windows.
    QWidget *const parent = widget ? widget->parentWidget() : nullptr;

    d->label = new QLabel(parent);
    // Plain text, here and for the hint and the error, so that characters such as "<" appear as
    // they are.
    d->label->setTextFormat(Qt::PlainText);
    d->label->setWordWrap(true);
    QFont font = d->label->font();
    font.setWeight(QFont::Bold);
    d->label->setFont(font);
    d->label->setBuddy(widget);

    d->hintLabel = new QLabel(parent);
    d->hintLabel->setWordWrap(true);
    d->hintLabel->setTextFormat(Qt::PlainText);
    d->hintLabel->setBuddy(widget);
    d->hintLabel->setVisible(false);

    d->errorLabel = new ErrorLabel(parent);
    d->errorLabel->setWordWrap(true);
    d->errorLabel->setTextFormat(Qt::PlainText);
    d->errorLabel->setBuddy(widget);
    d->errorLabel->setVisible(false);

    connectWidget();
}

QWidget *FormTextInputBase::widgetInternal() const
{
    return d->widget;
}

bool FormTextInputBase::validate(const QString &text, int pos) const
{
    if (!d->validator) {
        return true;
    }
    // QValidator::validate() may change the text and the position it is given, so it works on
    // copies. An intermediate state counts as a failure: "5" is not accepted by an integer
    // validator for 10 to 99.
    QString textCopy = text;
    return d->validator->validate(textCopy, pos) == QValidator::Acceptable;
}

void FormTextInputBase::onTextChanged()
{
    // Set before updateError(), which holds back a new error because of it.
    d->editingInProgress = true;
    d->updateError();
}

void FormTextInputBase::onEditingFinished()
{
    // Cleared first, so that updateError() now shows an error held back during typing.
    d->editingInProgress = false;
    d->updateError();
}
}

namespace Tamber
{
template<>
bool FormTextInput<QLineEdit>::hasValue() const
{
    const QLineEdit *w = widget();
    // Blanks alone are no value, whereas the validator gets the text untrimmed.
    return w && !w->text().trimmed().isEmpty();
}

template<>
bool FormTextInput<QLineEdit>::hasAcceptableInput() const
{
    const QLineEdit *w = widget();
    return w && validate(w->text(), w->cursorPosition());
}

template<>
void FormTextInput<QLineEdit>::connectWidget()
{
    QLineEdit *w = widget();
    if (!w) {
        return;
    }
    keepConnection(QObject::connect(w, &QLineEdit::editingFinished, w, [this]() {
        onEditingFinished();
    }));
    // Unlike textEdited, this signal also comes when code sets the text, so such an entry is
    // checked too.
    keepConnection(QObject::connect(w, &QLineEdit::textChanged, w, [this]() {
        onTextChanged();
    }));
}

// Has to come after the specialisations above: a member must be specialised before it is
// instantiated.
template class FormTextInput<QLineEdit>;
}
