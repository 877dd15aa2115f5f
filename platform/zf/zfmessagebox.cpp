/*
 * Builds modal message dialogs and runs them in a local event loop until they end. The public
 * information and error calls go through showInformation or showError, which create a dialog with
 * an OK button and hand it to createZfMessageBox; that lays it out, waits, reads the result and
 * deletes it. The wait ends when the dialog finishes, is hidden or is destroyed, so after it the
 * dialog may no longer exist and is reached only through a guarded pointer. For information boxes,
 * the ticked check box travels back through a local flag into the configuration.
 */
#include "zf/zfmessagebox.h"

#include "zf/zfconfiggroup.h"
#include "zf/zflocalizedstring.h"
#include "zf/zfsharedconfig.h"
#include "zf/zfstandardguiitem.h"

#include <QAccessible>
#include <QCheckBox>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace
{
constexpr char domain[] = "zorizaridu6";
const char notificationGroup[] = "Notification Messages";

// Ends the modal loop when the dialog is hidden without finishing (hide() by someone else).
class HideWatcher : public QObject
{
public:
    HideWatcher(QDialog *dialog, QEventLoop *loop)
        : QObject(dialog)
        , mLoop(loop)
    {
        dialog->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Hide) {
            mLoop->quit();
        }
        // The event is passed on, not consumed, so the dialog still handles its own hiding.
        return QObject::eventFilter(watched, event);
    }

private:
    QEventLoop *const mLoop;
};

QPushButton *defaultButton(QDialogButtonBox *buttons, ZfMessageBox::Options options)
{
    const QList<QAbstractButton *> all = buttons->buttons();
    // The order of the buttons decides, not the order of the roles: the first button having any of
    // the roles is taken. The result is null when none matches.
    const auto firstOfRole = [&](std::initializer_list<QDialogButtonBox::ButtonRole> roles) -> QPushButton * {
        for (QAbstractButton *button : all) {
            for (QDialogButtonBox::ButtonRole role : roles) {
                if (buttons->buttonRole(button) == role) {
                    return qobject_cast<QPushButton *>(button);
                }
            }
        }
        return nullptr;
    };
    // A dangerous question prefers No, then Cancel, then another button with a rejecting role. If
    // there is none, the result is null and not an accepting button, so this function never picks
    // the confirming one for the caller.
    if (options & ZfMessageBox::Dangerous) {
        if (QPushButton *no = buttons->button(QDialogButtonBox::No)) {
            return no;
        }
        if (QPushButton *cancel = buttons->button(QDialogButtonBox::Cancel)) {
            return cancel;
        }
        return firstOfRole({QDialogButtonBox::NoRole, QDialogButtonBox::RejectRole});
    }
    return firstOfRole({QDialogButtonBox::AcceptRole, QDialogButtonBox::YesRole});
}

QDialog *plainDialog(QWidget *parent, const QString &caption, const QString &defaultCaption)
{
    auto dialog = new QDialog(parent, Qt::Dialog);
    dialog->setWindowTitle(caption.isEmpty() ? defaultCaption : caption);
    return dialog;
}

QDialogButtonBox *okButtonBox(QDialog *dialog)
{
    auto buttons = new QDialogButtonBox(QDialogButtonBox::Ok, dialog);
    ZfGuiItem::assign(buttons->button(QDialogButtonBox::Ok), ZfStandardGuiItem::ok());
    return buttons;
}

void showInformation(QWidget *parent, const QString &text, const QString &caption, const QString &dontShowAgainName,
                     ZfMessageBox::Options options)
{
    // Stays unattached when no name is given. It is not written to in that case, since without a
    // name there is no check box and dontShowAgain remains false.
    ZfConfigGroup notifications;
    if (!dontShowAgainName.isEmpty()) {
        notifications = ZfConfigGroup(ZfSharedConfig::openConfig(), notificationGroup);
        // The stored value means "show": a missing entry reads as true and the box appears, while
        // false, written below after the user ticked the box, returns before any dialog is
        // created.
        if (!notifications.readEntry(dontShowAgainName, true)) {
            return;
        }
    }
    QDialog *dialog = plainDialog(parent, caption, zfi18ndcS(domain, "@title:window", "Information"));
    dialog->setObjectName(QStringLiteral("information"));
    bool dontShowAgain = false;
    const QString ask = dontShowAgainName.isEmpty()
        ? QString()
        : zfi18ndcS(domain, "@option:check", "Do not show this message again");
    // NoExec is masked out because this dialog has no other owner to run or delete it: with the
    // flag, the call would return at once and leave an unseen dialog behind. dontShowAgain is
    // filled in before the call returns, which is why it can be a local variable.
    ZfMessageBox::createZfMessageBox(dialog, okButtonBox(dialog), QMessageBox::Information, text, QStringList(), ask,
                                     &dontShowAgain, options & ~ZfMessageBox::NoExec);
    if (dontShowAgain) {
        notifications.writeEntry(dontShowAgainName, false);
        notifications.sync();
    }
}

void showError(QWidget *parent, const QString &text, const QStringList &strlist, const QString &caption,
               ZfMessageBox::Options options)
{
    QDialog *dialog = plainDialog(parent, caption, zfi18ndcS(domain, "@title:window", "Error"));
    dialog->setObjectName(QStringLiteral("error"));
    // No question and no return pointer, so the error box gets no check box. An empty strlist
    // likewise adds no list. NoExec is removed so that the dialog is run and deleted here.
    ZfMessageBox::createZfMessageBox(dialog, okButtonBox(dialog), QMessageBox::Critical, text, strlist, QString(),
                                     nullptr, options & ~ZfMessageBox::NoExec);
}
}

namespace ZfMessageBox
{
// The dialog should come without a layout, as a widget takes only one and this function installs
// its own. Unless NoExec is set, the dialog must be on the heap, because it is deleted before the
// return. Both the dialog and the button box are required; if either is null, nothing is changed
// or deleted.
QDialogButtonBox::StandardButton createZfMessageBox(QDialog *dialog, QDialogButtonBox *buttons, QMessageBox::Icon icon,
                                                    const QString &text, const QStringList &strlist, const QString &ask,
                                                    bool *checkboxReturn, Options options, const QString &details)
{
    if (!dialog || !buttons) {
        return QDialogButtonBox::NoButton;
    }
    buttons->setParent(dialog);

    auto mainLayout = new QVBoxLayout(dialog);
    auto top = new QHBoxLayout;
    mainLayout->addLayout(top);

    const QPixmap iconPixmap = QMessageBox::standardIcon(icon);
    // QMessageBox::NoIcon has no pixmap; the label is then left out and the text takes the full
    // width.
    if (!iconPixmap.isNull()) {
        auto iconLabel = new QLabel(dialog);
        iconLabel->setObjectName(QStringLiteral("iconLabel"));
        iconLabel->setPixmap(iconPixmap);
        top->addWidget(iconLabel, 0, Qt::AlignTop);
    }

    auto textColumn = new QVBoxLayout;
    top->addLayout(textColumn, 1);
    auto messageLabel = new QLabel(text, dialog);
    messageLabel->setObjectName(QStringLiteral("messageLabel"));
    messageLabel->setWordWrap(true);
    // NoTextInteraction is zero, so without AllowLink the text can be selected but its links
    // cannot be clicked.
    messageLabel->setTextInteractionFlags(Qt::TextSelectableByMouse
                                          | ((options & AllowLink) ? Qt::LinksAccessibleByMouse : Qt::NoTextInteraction));
    messageLabel->setOpenExternalLinks(options & AllowLink);
    textColumn->addWidget(messageLabel);

    if (!strlist.isEmpty()) {
        auto list = new QListWidget(dialog);
        list->setObjectName(QStringLiteral("messageList"));
        list->addItems(strlist);
        textColumn->addWidget(list);
    }

    QCheckBox *checkBox = nullptr;
    if (!ask.isEmpty()) {
        checkBox = new QCheckBox(ask, dialog);
        checkBox->setObjectName(QStringLiteral("askCheckBox"));
        // A null pointer or a false value starts the box unticked.
        checkBox->setChecked(checkboxReturn && *checkboxReturn);
        textColumn->addWidget(checkBox);
    }

    if (!details.isEmpty()) {
        auto detailsView = new QTextBrowser(dialog);
        detailsView->setObjectName(QStringLiteral("detailsView"));
        detailsView->setText(details);
        textColumn->addWidget(detailsView);
    }
    textColumn->addStretch();

    mainLayout->addWidget(buttons);

    // The button's own value becomes the dialog's result: Ok ends it with 0x400 (1024), not with
    // QDialog::Accepted (1). A custom button maps to NoButton and leaves the dialog open. The
    // connection is made before the NoExec return, so it also serves callers who run the dialog
    // themselves.
    QObject::connect(buttons, &QDialogButtonBox::clicked, dialog, [dialog, buttons](QAbstractButton *button) {
        const QDialogButtonBox::StandardButton standard = buttons->standardButton(button);
        if (standard != QDialogButtonBox::NoButton) {
            dialog->done(standard);
        }
    });

    if (QPushButton *button = defaultButton(buttons, options)) {
        button->setDefault(true);
        button->setFocus();
    }

    if (options & WindowModal) {
        dialog->setWindowModality(Qt::WindowModal);
    }

    if (options & NoExec) {
        return QDialogButtonBox::NoButton;
    }

    // Turns null if the dialog is destroyed while the loop runs, for example together with its
    // parent.
    QPointer<QDialog> guard(dialog);
    QEventLoop loop;
    int result = QDialogButtonBox::NoButton;
    bool finished = false;
    // The flag is needed because a result of 0 is also what Escape gives; it tells a finished
    // dialog from one that was merely hidden. The code is copied at once, so it survives the
    // dialog's deletion.
    QObject::connect(dialog, &QDialog::finished, &loop, [&](int code) {
        result = code;
        finished = true;
        loop.quit();
    });
    QObject::connect(dialog, &QObject::destroyed, &loop, &QEventLoop::quit);
    new HideWatcher(dialog, &loop);

    // Only a dialog without modality is changed; WindowModal or a modality chosen by the caller is
    // kept.
    if (dialog->windowModality() == Qt::NonModal) {
        dialog->setWindowModality(Qt::ApplicationModal);
    }
    dialog->show();
    if ((options & Notify) && QAccessible::isActive()) {
        QAccessibleEvent alert(dialog, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
    }
    // A dialog that has already been hidden again must not enter the loop: quit() has no effect on
    // a loop that is not yet running, so exec() would wait for an event that has already passed.
    if (dialog->isVisible()) {
        loop.exec(QEventLoop::DialogExec);
    }

    // If the dialog is gone, its check box is gone too, so checkboxReturn keeps its earlier value
    // and only a result stored by the finished handler counts.
    if (guard) {
        if (!finished) {
            // Reached when the dialog was hidden without finishing; this is 0, or NoButton, unless
            // a result was set on it.
            result = dialog->result();
        }
        if (checkBox && checkboxReturn) {
            *checkboxReturn = checkBox->isChecked();
        }
        // Deleting here, with the loop still in scope, means that a hide event sent during
        // destruction still finds a valid loop in HideWatcher.
        delete guard.data();
    }
    // Escape and closing the window give QDialog::Rejected (0), which is NoButton.
    return static_cast<QDialogButtonBox::StandardButton>(result);
}

void information(QWidget *parent, const QString &text, const QString &caption, const QString &dontShowAgainName,
                 Options options)
{
    showInformation(parent, text, caption, dontShowAgainName, options);
}

void informationWId(WId parentId, const QString &text, const QString &caption, const QString &dontShowAgainName,
                    Options options)
{
    // find() gives null for an id that belongs to no widget of this process, and the box then
    // opens without a parent.
    showInformation(QWidget::find(parentId), text, caption, dontShowAgainName, options);
}

void error(QWidget *parent, const QString &text, const QString &caption, Options options)
{
    showError(parent, text, QStringList(), caption, options);
}

void errorWId(WId parentId, const QString &text, const QString &caption, Options options)
{
    showError(QWidget::find(parentId), text, QStringList(), caption, options);
}

void errorList(QWidget *parent, const QString &text, const QStringList &strlist, const QString &caption, Options options)
{
    showError(parent, text, strlist, caption, options);
}
}
