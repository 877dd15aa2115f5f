// Message boxes: information and error messages with an OK button, and the call that builds a
// message dialog around a caller's button box (icon, text, optional list, check box and details).
//
// The boxes block: they run the dialog modally until the user closes it, then delete it. A dialog
// whose parent goes away while it is open ends the box; a button clicked before that still counts.
#pragma once

#include <QDialogButtonBox>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QWidget>

class QDialog;

namespace ZfMessageBox
{
enum Option {
    Notify = 0x01,      // announce the message to assistive technology as an alert
    AllowLink = 0x02,   // links in the text open in the user's browser
    Dangerous = 0x04,   // the No button (else Cancel) is the default, so that Enter does not confirm
    PlainCaption = 0x08, // accepted for compatibility: captions are always used as given
    NoExec = 0x10,      // createZfMessageBox sets the dialog up but neither shows nor runs it
    WindowModal = 0x20, // modal to the parent's window only, not the whole application
};
Q_DECLARE_FLAGS(Options, Option)

// Lays the dialog out (icon, text, the list, a check box with the question, the details, the
// button box, which becomes a child of the dialog) and connects the box: a click on a standard
// button ends the dialog with that button's value; other buttons are left to the caller.
// Without NoExec it runs the dialog modally, deletes it afterwards and returns the button that
// ended it (NoButton for Escape, closing the window or the dialog's deletion); the check box's
// final state goes to checkboxReturn (whose value also sets its initial state). With NoExec it
// returns NoButton at once and the dialog stays the caller's.
QDialogButtonBox::StandardButton createZfMessageBox(QDialog *dialog, QDialogButtonBox *buttons, QMessageBox::Icon icon,
                                                    const QString &text, const QStringList &strlist, const QString &ask,
                                                    bool *checkboxReturn, Options options,
                                                    const QString &details = QString());

// An information box. An empty caption gives "Information". With a dont-show-again name the box
// offers "Do not show this message again"; once the user ticked it, the box is no longer shown
// (the choice is kept in the application's configuration, group "Notification Messages").
void information(QWidget *parent, const QString &text, const QString &caption = QString(),
                 const QString &dontShowAgainName = QString(), Options options = Notify);
// The same for a parent known by its native window id; a window that is no widget of this process
// gives a box without parent.
void informationWId(WId parentId, const QString &text, const QString &caption = QString(),
                    const QString &dontShowAgainName = QString(), Options options = Notify);

// An error box. An empty caption gives "Error".
void error(QWidget *parent, const QString &text, const QString &caption = QString(), Options options = Notify);
void errorWId(WId parentId, const QString &text, const QString &caption = QString(), Options options = Notify);
// An error box that lists several messages below the text (only the text when the list is empty).
void errorList(QWidget *parent, const QString &text, const QStringList &strlist, const QString &caption = QString(),
               Options options = Notify);
}

Q_DECLARE_OPERATORS_FOR_FLAGS(ZfMessageBox::Options)
