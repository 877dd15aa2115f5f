// A line edit for a password: the text is masked, and an action at its end shows it in the clear
// while it is toggled on. The password is the text as typed, blanks included.
#pragma once

#include <QWidget>

#include <memory>

class QAction;
class QLineEdit;

class ZfPasswordLineEdit : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged USER true)
    Q_PROPERTY(bool clearButtonEnabled READ isClearButtonEnabled WRITE setClearButtonEnabled)
    Q_PROPERTY(bool revealPasswordAvailable READ isRevealPasswordAvailable WRITE setRevealPasswordAvailable)
public:
    explicit ZfPasswordLineEdit(QWidget *parent = nullptr);
    ~ZfPasswordLineEdit() override;

    QString password() const;
    bool isClearButtonEnabled() const;
    void setClearButtonEnabled(bool enabled);
    // Whether the user may show the password in the clear; on by default. Switching it off masks
    // the password again.
    bool isRevealPasswordAvailable() const;
    void setRevealPasswordAvailable(bool available);
    bool isPasswordRevealed() const;
    QLineEdit *lineEdit() const;
    // The action that shows and masks the password.
    QAction *toggleEchoModeAction() const;

public Q_SLOTS:
    void setPassword(const QString &password);
    void clear();

Q_SIGNALS:
    // After every change of the password, by the user or by setPassword.
    void passwordChanged(const QString &password);

private:
    class Private;
    std::unique_ptr<Private> d;
};
