// The name and e-mail address of a new OpenPGP user ID: two labelled line edits with hints and
// error messages, the checks of both entries, and the user ID built from them.
#pragma once

#include <QWidget>

#include <memory>

namespace Tamber
{
class NameAndEmailWidget : public QWidget
{
    Q_OBJECT
public:
    explicit NameAndEmailWidget(QWidget *parent = nullptr, Qt::WindowFlags f = {});
    ~NameAndEmailWidget() override;

    // The texts go into the line edits as given; the getters return them trimmed.
    void setName(const QString &name);
    QString name() const;
    void setEmail(const QString &email);
    QString email() const;

    // Neither is required at first.
    void setNameIsRequired(bool required);
    bool nameIsRequired() const;
    void setEmailIsRequired(bool required);
    bool emailIsRequired() const;

    // An empty label restores the built-in one.
    void setNameLabel(const QString &label);
    QString nameLabel() const;
    void setEmailLabel(const QString &label);
    QString emailLabel() const;

    void setNameHint(const QString &hint);
    QString nameHint() const;
    void setEmailHint(const QString &hint);
    QString emailHint() const;

    // A regular expression the whole entry must match besides the built-in checks; empty for none.
    void setNamePattern(const QString &pattern);
    void setEmailPattern(const QString &pattern);

    // The error shown for the field, empty when none is.
    QString nameError() const;
    QString emailError() const;

    // Checks both fields (and shows their errors); true when both are valid.
    bool isValid() const;

    // "Name <address>", or the one of the two that is given; empty when neither is.
    QString userID() const;

Q_SIGNALS:
    // After every change of either text.
    void userIDChanged();

private:
    class Private;
    std::unique_ptr<Private> d;
};
}
