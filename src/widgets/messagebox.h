// Information and error messages about a backend operation, with a button that opens the
// operation's audit log in the viewer when there is one worth showing; without one they are the
// plain message boxes. For hosts: the library itself shows none of these.
#pragma once

#include <zf/zfguiitem.h>
#include <zf/zfmessagebox.h>

#include <QDialogButtonBox>
#include <QMessageBox>
#include <QString>
#include <QWidget>

class QDialog;

namespace Tamber
{
class AuditLogEntry;

class MessageBox
{
public:
    MessageBox() = delete;

    // Block until the user closes the box. With the audit-log button an empty caption gives
    // "Information" or "Error"; the plain box gets the caption as it is. OK is the default
    // button, so that Enter closes the box instead of opening the log.
    static void information(QWidget *parent, const QString &text, const AuditLogEntry &auditLog,
                            const QString &caption = QString(), ZfMessageBox::Options options = ZfMessageBox::Notify);
    static void informationWId(WId parentId, const QString &text, const AuditLogEntry &auditLog,
                               const QString &caption = QString(), ZfMessageBox::Options options = ZfMessageBox::Notify);
    static void error(QWidget *parent, const QString &text, const AuditLogEntry &auditLog,
                      const QString &caption = QString(), ZfMessageBox::Options options = ZfMessageBox::Notify);
    static void errorWId(WId parentId, const QString &text, const AuditLogEntry &auditLog,
                         const QString &caption = QString(), ZfMessageBox::Options options = ZfMessageBox::Notify);

    // A message dialog with the standard buttons and, when the item has a text, an extra button of
    // that look; set up but not shown, owned by the caller. With the extra button the result is the
    // standard button clicked, or 3 for the extra button; without it the buttons end the dialog with
    // their standard-button value.
    static QDialog *create(QWidget *parent, QDialogButtonBox::StandardButtons buttons, QMessageBox::Icon icon,
                           const QString &text, const ZfGuiItem &buttonItem, const QString &caption = QString(),
                           ZfMessageBox::Options options = ZfMessageBox::Notify);
    // A non-blocking message dialog, shown at once, whose extra button (when the log is worth
    // showing) opens the audit log and leaves the message open. Owned by the caller.
    static QDialog *createAndShow(QWidget *parent, QDialogButtonBox::StandardButtons buttons, QMessageBox::Icon icon,
                                  const QString &text, const AuditLogEntry &auditLog, const QString &caption = QString(),
                                  ZfMessageBox::Options options = ZfMessageBox::Notify);
};
}
