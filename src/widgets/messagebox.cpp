/*
 * Builds message boxes that can offer a backend operation's audit log. The functions that block
 * first ask showAuditLogButton whether the log is worth a button: if not, they call the plain
 * framework box, otherwise they hand a new dialog to auditLogBox, which runs it and opens the
 * viewer when the log button ended it. The dialogs that do not block are MessageBoxDialog objects,
 * whose extra button is routed through a virtual handler. The variant with a log overrides that
 * handler, so the click opens the viewer and the message stays up.
 */
#include "widgets/messagebox.h"

#include "environment/auditlogentry.h"
#include "environment/gpgmecompat.h"
#include "environment/i18n_p.h"
#include "environment/librarylog.h"
#include "widgets/auditlogviewer.h"

#include <zf/zfstandardguiitem.h>

#include <QDialog>
#include <QPointer>
#include <QPushButton>

namespace
{
// libgpg-error codes (without source).
constexpr int noDataCode = 58;
constexpr int notImplementedCode = 69;
// The result of a dialog made by MessageBox::create whose extra button was clicked.
constexpr int extraButtonResult = 3;

// Decides from the entry's error first and its text last. Codes 69 and 58 mean there is no log to
// show, whatever the text holds. Any other error that isError() confirms keeps the button even
// when the text is empty; a success needs some text. So success with "" gives false, success with
// "abc" gives true.
bool showAuditLogButton(const Tamber::AuditLogEntry &auditLog)
{
    const GpgME::Error err = auditLog.error();
    if (err.code() == notImplementedCode) {
        qCDebug(TAMBER_UI_LOG) << "not showing audit log button (not supported)";
        return false;
    }
    if (err.code() == noDataCode) {
        qCDebug(TAMBER_UI_LOG) << "not showing audit log button (GPG_ERR_NO_DATA)";
        return false;
    }
    if (!Tamber::GpgMECompat::isError(err) && auditLog.text().isEmpty()) {
        qCDebug(TAMBER_UI_LOG) << "not showing audit log button (success, but result empty)";
        return false;
    }
    return true;
}

// The label depends on the severity of the box: a critical one says "Diagnostics", the other icons
// "Show Audit Log". Both auditLogBox and createAndShow take it from here, so the two kinds of box
// agree.
QString auditLogButtonText(QMessageBox::Icon icon)
{
    using Tamber::translationDomain;
    if (icon == QMessageBox::Critical) {
        return zfi18ndcS(translationDomain, "@action:button", "Diagnostics");
    }
    return zfi18ndcS(translationDomain, "@action:button The Audit Log is a detailed error log from the gnupg backend",
                     "Show Audit Log");
}

// A message dialog that is only built here; showing it is up to whoever holds it. An item without
// text means no extra button: mButton then stays null and the framework's own button handling
// remains in force.
class MessageBoxDialog : public QDialog
{
public:
    MessageBoxDialog(QWidget *parent, QDialogButtonBox::StandardButtons buttons, QMessageBox::Icon icon,
                     const QString &text, const ZfGuiItem &buttonItem, const QString &caption,
                     ZfMessageBox::Options options)
        : QDialog(parent)
        , mButtonBox(new QDialogButtonBox(buttons, this))
    {
        setWindowTitle(caption);
        if (!buttonItem.text().isEmpty()) {
            // ActionRole keeps the button out of the accept and reject roles, so a click on it
            // does not by itself emit accepted() or rejected() from the button box.
            mButton = mButtonBox->addButton(buttonItem.text(), QDialogButtonBox::ActionRole);
            ZfGuiItem::assign(mButton, buttonItem);
        }
        // NoExec makes the call return after filling the dialog instead of running it, and
        // WindowModal is masked out of whatever the caller passed. The framework's click handling
        // is installed in this call, so the disconnect below has to come after it.
        ZfMessageBox::createZfMessageBox(this, mButtonBox, icon, text, QStringList(), QString(), nullptr,
                                         (options | ZfMessageBox::NoExec) & ~ZfMessageBox::WindowModal);
        if (mButton) {
            // The framework would end the dialog for standard buttons only; the extra button needs
            // its own handling, so every button goes through ours.
            disconnect(mButtonBox, &QDialogButtonBox::clicked, nullptr, nullptr);
            // Runs at click time, long after construction, so the virtual call reaches a
            // subclass's override. A standard button ends the dialog with its own value, Ok for
            // instance with 0x400.
            connect(mButtonBox, &QDialogButtonBox::clicked, this, [this](QAbstractButton *button) {
                if (button == mButton) {
                    onButtonClicked();
                    return;
                }
                const QDialogButtonBox::StandardButton standard = mButtonBox->standardButton(button);
                if (standard != QDialogButtonBox::NoButton) {
                    done(standard);
                }
            });
        }
    }

protected:
    // By default the extra button closes the dialog with its own result; an override that does not
    // call done() leaves the dialog open.
    virtual void onButtonClicked()
    {
        done(extraButtonResult);
    }

private:
    QDialogButtonBox *const mButtonBox;
    QPushButton *mButton = nullptr;
};

// Replaces the closing behavior of the extra button with opening the viewer, so the user can read
// the log next to the message and open it again. The viewer gets the dialog's parent, not the
// dialog, as its parent widget.
class MessageBoxWithAuditLogDialog : public MessageBoxDialog
{
public:
    MessageBoxWithAuditLogDialog(QWidget *parent, QDialogButtonBox::StandardButtons buttons, QMessageBox::Icon icon,
                                 const QString &text, const ZfGuiItem &buttonItem, const QString &caption,
                                 ZfMessageBox::Options options, const Tamber::AuditLogEntry &auditLog)
        : MessageBoxDialog(parent, buttons, icon, text, buttonItem, caption, options)
        , mAuditLog(auditLog)
    {
    }

protected:
    void onButtonClicked() override
    {
        Tamber::AuditLogViewer::showAuditLog(parentWidget(), mAuditLog);
    }

private:
    // Held by value because the dialog does not block: the function that created it has returned,
    // and the caller's entry may be gone, by the time the button is clicked.
    const Tamber::AuditLogEntry mAuditLog;
};

// Runs the box and blocks until it is closed. The dialog must be freshly allocated, since it is
// gone after the framework call; only the guarded parent pointer and the caller's auditLog may be
// used from then on.
void auditLogBox(QDialog *dialog, QMessageBox::Icon icon, const QString &text, const Tamber::AuditLogEntry &auditLog,
                 const QString &caption, ZfMessageBox::Options options)
{
    dialog->setWindowTitle(caption);

    auto buttons = new QDialogButtonBox(QDialogButtonBox::Yes | QDialogButtonBox::No, dialog);
    // Yes and No serve only as slots with replaced texts: Yes carries the log label and No reads
    // OK. That is why a result of Yes below means "open the log", while the other results just end
    // the function.
    ZfGuiItem::assign(buttons->button(QDialogButtonBox::Yes), ZfGuiItem(auditLogButtonText(icon)));
    ZfGuiItem::assign(buttons->button(QDialogButtonBox::No), ZfStandardGuiItem::ok());

    if (options & ZfMessageBox::WindowModal) {
        dialog->setWindowModality(Qt::WindowModal);
    }
    // setModal() keeps a window modality that is already set, so the WindowModal choice above
    // survives. Without that option the dialog gets Qt's default modality.
    dialog->setModal(true);

    // The framework deletes the dialog, and the parent may go while the box is open.
    const QPointer<QWidget> parent = dialog->parentWidget();

    // Dangerous makes OK the default button: Enter closes the box instead of opening the log.
    const QDialogButtonBox::StandardButton result =
        ZfMessageBox::createZfMessageBox(dialog, buttons, icon, text, QStringList(), QString(), nullptr,
                                         options | ZfMessageBox::Dangerous);
    if (result == QDialogButtonBox::Yes) {
        Tamber::AuditLogViewer::showAuditLog(parent.data(), auditLog);
    }
}

void informationBox(QDialog *dialog, const QString &text, const Tamber::AuditLogEntry &auditLog,
                    const QString &caption, ZfMessageBox::Options options)
{
    auditLogBox(dialog, QMessageBox::Information, text, auditLog,
                caption.isEmpty() ? zfi18ndcS(Tamber::translationDomain, "@title:window", "Information") : caption,
                options);
}

void errorBox(QDialog *dialog, const QString &text, const Tamber::AuditLogEntry &auditLog, const QString &caption,
              ZfMessageBox::Options options)
{
    auditLogBox(dialog, QMessageBox::Critical, text, auditLog,
                caption.isEmpty() ? zfi18ndcS(Tamber::translationDomain, "@title:window", "Error") : caption, options);
}

// The dialog of a box for a native window id: a child of the widget that has the id, when it is one
// of this process's.
QDialog *dialogForWId(WId parentId)
{
    // QWidget::find() returns null for an id that belongs to no widget of this process; the dialog
    // then has no parent, and auditLogBox later passes a null parent to the viewer.
    return new QDialog(QWidget::find(parentId), Qt::Dialog);
}
}

namespace Tamber
{
void MessageBox::information(QWidget *parent, const QString &text, const AuditLogEntry &auditLog,
                             const QString &caption, ZfMessageBox::Options options)
{
    // The check comes before the dialog is allocated, because auditLogBox is what hands the dialog
    // over for deletion; the plain route needs none.
    if (!showAuditLogButton(auditLog)) {
        ZfMessageBox::information(parent, text, caption, QString(), options);
        return;
    }
    informationBox(new QDialog(parent), text, auditLog, caption, options);
}

void MessageBox::informationWId(WId parentId, const QString &text, const AuditLogEntry &auditLog,
                                const QString &caption, ZfMessageBox::Options options)
{
    if (!showAuditLogButton(auditLog)) {
        ZfMessageBox::informationWId(parentId, text, caption, QString(), options);
        return;
    }
    informationBox(dialogForWId(parentId), text, auditLog, caption, options);
}

void MessageBox::error(QWidget *parent, const QString &text, const AuditLogEntry &auditLog, const QString &caption,
                       ZfMessageBox::Options options)
{
    if (!showAuditLogButton(auditLog)) {
        ZfMessageBox::error(parent, text, caption, options);
        return;
    }
    errorBox(new QDialog(parent), text, auditLog, caption, options);
}

void MessageBox::errorWId(WId parentId, const QString &text, const AuditLogEntry &auditLog, const QString &caption,
                          ZfMessageBox::Options options)
{
    if (!showAuditLogButton(auditLog)) {
        ZfMessageBox::errorWId(parentId, text, caption, options);
        return;
    }
    errorBox(dialogForWId(parentId), text, auditLog, caption, options);
}

QDialog *MessageBox::create(QWidget *parent, QDialogButtonBox::StandardButtons buttons, QMessageBox::Icon icon,
                            const QString &text, const ZfGuiItem &buttonItem, const QString &caption,
                            ZfMessageBox::Options options)
{
    return new MessageBoxDialog(parent, buttons, icon, text, buttonItem, caption, options);
}

QDialog *MessageBox::createAndShow(QWidget *parent, QDialogButtonBox::StandardButtons buttons, QMessageBox::Icon icon,
                                   const QString &text, const AuditLogEntry &auditLog, const QString &caption,
                                   ZfMessageBox::Options options)
{
    // A default-constructed item has no text, which the base constructor reads as "no extra
    // button". The dialog class is the same either way, and its override is then simply never
    // called.
    const ZfGuiItem buttonItem = showAuditLogButton(auditLog) ? ZfGuiItem(auditLogButtonText(icon)) : ZfGuiItem();
    QDialog *dialog = new MessageBoxWithAuditLogDialog(parent, buttons, icon, text, buttonItem, caption, options, auditLog);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    return dialog;
}
}
