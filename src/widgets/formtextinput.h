// One labelled text field of a form: a bold label, an optional hint, the input widget and an error
// label. The input knows whether a value is required, checks the entry with an optional
// validator, and says what is wrong at the right moment: a new error appears only when the user
// has finished editing, while an error already shown is updated or removed as the user types. It
// keeps the accessible names and descriptions of the label and the input widget up to date.
//
// The input is no widget and lays nothing out: its labels are created beside the input widget
// (with the widget's parent), and the form places label, hint, widget and error label itself. The
// widgets belong to their Qt parent; when they are deleted, the accessors give null and the
// operations skip them.
#pragma once

#include <QLineEdit>
#include <QString>

#include <memory>

class QLabel;
class QValidator;
class QWidget;

namespace Tamber
{
class ErrorLabel;

namespace _detail
{
class FormTextInputBase
{
protected:
    FormTextInputBase();

public:
    virtual ~FormTextInputBase();
    FormTextInputBase(const FormTextInputBase &) = delete;
    FormTextInputBase &operator=(const FormTextInputBase &) = delete;

    QLabel *label() const;
    QLabel *hintLabel() const;
    ErrorLabel *errorLabel() const;

    // The accessible name defaults to the text.
    void setLabelText(const QString &text, const QString &accessibleName = QString());
    // Without the "(required)" mark.
    QString labelText() const;
    QString accessibleName() const;

    // An empty hint hides the hint label; the accessible text defaults to the hint.
    void setHint(const QString &text, const QString &accessibleText = QString());
    QString hint() const;
    QString accessibleDescription() const;

    // The error is re-evaluated at the next edit or isValid().
    void setIsRequired(bool required);
    bool isRequired() const;

    // Used by the input's own checks; it is not installed on the widget.
    void setValidator(const std::shared_ptr<QValidator> &validator);

    // An empty message restores the built-in one; an empty accessible message is the message.
    void setValueRequiredErrorMessage(const QString &message, const QString &accessibleMessage = QString());
    void setInvalidEntryErrorMessage(const QString &message, const QString &accessibleMessage = QString());

    // Of the label and the input widget.
    void setToolTip(const QString &toolTip);
    // Enables the label and the widget; a disabled input hides its error.
    void setEnabled(bool enabled);

    // The message of the current error, empty when there is none.
    QString currentError() const;
    // Re-evaluates the error (and shows it); true when there is none.
    bool isValid() const;

protected:
    virtual bool hasValue() const = 0;
    virtual bool hasAcceptableInput() const = 0;
    // Connects the widget's edit signals to onTextChanged() and onEditingFinished().
    virtual void connectWidget() = 0;

    // Creates the labels beside the widget and connects it.
    void setWidget(QWidget *widget);
    QWidget *widgetInternal() const;
    // Whether the validator (if any) finds the text Acceptable.
    bool validate(const QString &text, int pos) const;

    void onTextChanged();
    void onEditingFinished();
    // A connection made by connectWidget(), cut when the input is destroyed.
    void keepConnection(const QMetaObject::Connection &connection);

private:
    class Private;
    std::unique_ptr<Private> d;
};
}

template<typename Widget>
class FormTextInput : public _detail::FormTextInputBase
{
    FormTextInput() = default;

public:
    // A new input whose widget is a new Widget with that parent.
    static std::unique_ptr<FormTextInput> create(QWidget *parent)
    {
        std::unique_ptr<FormTextInput> input(new FormTextInput);
        input->setWidget(new Widget(parent));
        return input;
    }

    Widget *widget() const
    {
        return static_cast<Widget *>(widgetInternal());
    }

private:
    bool hasValue() const override;
    bool hasAcceptableInput() const override;
    void connectWidget() override;
};

template<>
bool FormTextInput<QLineEdit>::hasValue() const;
template<>
bool FormTextInput<QLineEdit>::hasAcceptableInput() const;
template<>
void FormTextInput<QLineEdit>::connectWidget();

extern template class FormTextInput<QLineEdit>;
}
