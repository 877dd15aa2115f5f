/*
 * Runs each message box entry point with different audit log entries and checks title, buttons,
 * modality, parent and the log viewer that may follow. The blocking calls need a DialogWatcher set
 * up beforehand: its callback inspects the box and closes it while the call is still running, and
 * the test asserts on the copied values afterwards. callBox() picks the entry point from a data
 * column, and look() takes the copy. Tests of create() and createAndShow() get the dialog back and
 * drive it directly.
 */
#include "auditlogviewers.h"
#include "dialogwatcher.h"
#include "uilogcapture.h"

#include "environment/auditlogentry.h"
#include "testenvironment.h"
#include "widgets/auditlogviewer.h"
#include "widgets/messagebox.h"

#include <zf/zfconfiggroup.h>
#include <zf/zfsharedconfig.h>

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextEdit>

using Tamber::AuditLogEntry;
using Tamber::AuditLogViewer;
using Tamber::MessageBox;

namespace
{
GpgME::Error errorWithCode(unsigned int code)
{
    return GpgME::Error::fromCode(code, GPG_ERR_SOURCE_GPGME);
}

// The markup matters: logButtonOpensViewer() expects the viewer to show this text without the
// paragraph tags, which proves that it is rendered as rich text.
const QString sampleLog = QStringLiteral("<p>gpgsm: certificate chain is incomplete</p>");

// The values run from 0 to 3 in this order. They travel through int columns of the test data and
// also index the list of row names in auditLogButtonOnlyWhenWorthIt_data(), so a new or moved
// entry needs the same change there.
enum Function {
    Information,
    InformationWId,
    Error,
    ErrorWId,
};

// Gives the four entry points one signature, so that a data row can choose among them. A null
// parent is passed on as it is to the plain variants, while the WId variants get a number in its
// place.
void callBox(Function function, QWidget *parent, const QString &text, const AuditLogEntry &log, const QString &caption,
             ZfMessageBox::Options options = ZfMessageBox::Notify)
{
    switch (function) {
    case Information:
        MessageBox::information(parent, text, log, caption, options);
        break;
    case InformationWId:
        // winId() creates the native window if there is none yet, so the parent need not have been
        // shown. The fixed id is used when there is no parent; foreignWindowIdGivesParentlessBox()
        // relies on it matching no widget of this process.
        MessageBox::informationWId(parent ? parent->winId() : WId(0x7ffffff0), text, log, caption, options);
        break;
    case Error:
        MessageBox::error(parent, text, log, caption, options);
        break;
    case ErrorWId:
        MessageBox::errorWId(parent ? parent->winId() : WId(0x7ffffff0), text, log, caption, options);
        break;
    }
}

// Filter for the watchers. The log viewer is ruled out by type, so that a callback meant for the
// message box is not handed the viewer that a log button opens. A null widget gives false, as
// qobject_cast passes null through.
bool isMessageDialog(QWidget *w)
{
    return qobject_cast<QDialog *>(w) && !qobject_cast<AuditLogViewer *>(w);
}

// What a box showed.
struct Seen {
    QString title;
    QString text;
    // Sorted by look(), so an expected list must be sorted too before it is compared.
    QStringList buttons;
    // Stays empty when no button is the default.
    QString defaultButton;
    // Kept for comparing addresses only; it says nothing about whether the widget still exists.
    QWidget *parent = nullptr;
    Qt::WindowModality modality = Qt::NonModal;
};

// Copies everything by value while the box is open, because the widget may be gone once the
// blocking call has returned. Call it before clicking anything in the box.
Seen look(QWidget *w)
{
    Seen seen;
    seen.title = w->windowTitle();
    seen.text = messageText(w);
    seen.buttons = buttonTexts(w);
    // The order of buttons in a dialog button box depends on the platform and style; sorting takes
    // that out of the comparison.
    seen.buttons.sort();
    const QList<QPushButton *> buttons = w->findChildren<QPushButton *>();
    for (const QPushButton *b : buttons) {
        if (b->isDefault()) {
            seen.defaultButton = b->text();
        }
    }
    seen.parent = w->parentWidget();
    seen.modality = w->windowModality();
    return seen;
}
}

class MessageBoxTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this after every test function and every data row. A viewer left open by one
    // row would otherwise be counted by visibleViewers() in the next.
    void cleanup()
    {
        closeAllViewers();
    }

    // Builds 24 rows, six for each of the four entry points. Each row pairs an error code and a
    // log text with the button expected, or with the debug line that explains its absence.
    void auditLogButtonOnlyWhenWorthIt_data()
    {
        QTest::addColumn<int>("function");
        QTest::addColumn<unsigned int>("code");
        QTest::addColumn<QString>("log");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("logButton"); // empty: the plain box
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("debugLine");

        const QString show = QStringLiteral("Show Audit Log");
        const QString diagnostics = QStringLiteral("Diagnostics");
        const QString notSupported = QStringLiteral("not showing audit log button (not supported)");
        const QString noData = QStringLiteral("not showing audit log button (GPG_ERR_NO_DATA)");
        const QString empty = QStringLiteral("not showing audit log button (success, but result empty)");
        for (int f : {int(Information), int(InformationWId), int(Error), int(ErrorWId)}) {
            const bool isError = f == Error || f == ErrorWId;
            // The function value is the index: 2 is Error and gives "error", so its first row is
            // named "error: not implemented".
            const QByteArray name = QByteArrayList{"information", "informationWId", "error", "errorWId"}.at(f);
            const QString defaultTitle = isError ? QStringLiteral("Error") : QStringLiteral("Information");
            const QString button = isError ? diagnostics : show;
            // The log text is filled in on purpose: this code must suppress the button even though
            // there would be something to show. The same holds for the "no data" row.
            QTest::newRow(name + ": not implemented") << f << unsigned(GPG_ERR_NOT_IMPLEMENTED) << sampleLog
                                                      << QStringLiteral("Caption") << QString()
                                                      << QStringLiteral("Caption") << notSupported;
            QTest::newRow(name + ": no data") << f << unsigned(GPG_ERR_NO_DATA) << sampleLog << QString() << QString()
                                              << defaultTitle << noData;
            // An empty log suppresses the button only together with success; compare the last row,
            // where an error with an empty log keeps it.
            QTest::newRow(name + ": success, empty log") << f << 0u << QString() << QString() << QString()
                                                         << defaultTitle << empty;
            // The empty caption leads to the default title, and the empty last column means that
            // no debug line about a missing button may appear.
            QTest::newRow(name + ": success with log") << f << 0u << sampleLog << QString() << button << defaultTitle
                                                       << QString();
            QTest::newRow(name + ": success with log, caption") << f << 0u << sampleLog << QStringLiteral("Signing")
                                                                << button << QStringLiteral("Signing") << QString();
            // Neither of the two special codes and no success, so the button is offered although
            // the log is empty.
            QTest::newRow(name + ": other error, empty log") << f << unsigned(GPG_ERR_GENERAL) << QString() << QString()
                                                             << button << defaultTitle << QString();
        }
    }

    // Answers the box with OK and compares what it showed with the row. The same text, parent,
    // default button and modality are expected whether or not there is a log button.
    void auditLogButtonOnlyWhenWorthIt()
    {
        QFETCH(int, function);
        QFETCH(unsigned int, code);
        QFETCH(QString, log);
        QFETCH(QString, caption);
        QFETCH(QString, logButton);
        QFETCH(QString, title);
        QFETCH(QString, debugLine);

        QWidget parent;
        // Code 0 stands for success and becomes a default-constructed error; other codes go
        // through errorWithCode().
        const AuditLogEntry entry(log, code ? errorWithCode(code) : GpgME::Error());
        // Has to exist before the box is opened, since the debug line is written during that call.
        UiLogCapture capture;
        Seen seen;
        DialogWatcher watcher(isMessageDialog, [&](QWidget *w) {
            // Looked at before the click, because OK closes the box.
            seen = look(w);
            buttonWithText(w, QStringLiteral("&OK"))->click();
        });
        callBox(Function(function), &parent, QStringLiteral("<qt>The operation <b>failed</b>.</qt>"), entry, caption);
        QVERIFY(watcher.handled());
        QVERIFY(!watcher.timedOut());

        QCOMPARE(seen.title, title);
        QCOMPARE(seen.text, QStringLiteral("<qt>The operation <b>failed</b>.</qt>"));
        QCOMPARE(seen.parent, &parent);
        QCOMPARE(seen.defaultButton, QStringLiteral("&OK"));
        // Without the WindowModal option the box blocks the whole application; windowModalOption()
        // covers the other case.
        QCOMPARE(seen.modality, Qt::ApplicationModal);
        QStringList expectedButtons{QStringLiteral("&OK")};
        if (!logButton.isEmpty()) {
            expectedButtons << logButton;
            // Needed to match the sorted list from look(). For an error row with a log the result
            // is "&OK", "Diagnostics", as the ampersand sorts before letters.
            expectedButtons.sort();
        }
        QCOMPARE(seen.buttons, expectedButtons);
        const QString uiPrefix = QStringLiteral("org.orvo.mox.tamber_ui: ");
        // The two checks differ in strictness. Without an expected line, the common start of the
        // messages must not occur anywhere in the joined output, whatever the reason given. With
        // one, a whole captured line has to be equal, category prefix included, and the output is
        // printed on failure.
        if (debugLine.isEmpty()) {
            QVERIFY(!capture.lines().join(QLatin1Char('\n')).contains(QStringLiteral("not showing audit log button")));
        } else {
            QVERIFY2(capture.lines().contains(uiPrefix + debugLine), qPrintable(capture.lines().join(QLatin1Char('\n'))));
        }
        // OK never opens the log.
        QVERIFY(visibleViewers().isEmpty());
    }

    void logButtonOpensViewer_data()
    {
        QTest::addColumn<int>("function");
        QTest::addColumn<QString>("button");
        QTest::newRow("information") << int(Information) << QStringLiteral("Show Audit Log");
        QTest::newRow("error") << int(Error) << QStringLiteral("Diagnostics");
        QTest::newRow("informationWId") << int(InformationWId) << QStringLiteral("Show Audit Log");
        QTest::newRow("errorWId") << int(ErrorWId) << QStringLiteral("Diagnostics");
    }

    // Clicks the log button instead of OK and expects exactly one viewer once the call has
    // returned. For the WId variants this also shows that the id was resolved back to the same
    // parent widget. As a child of that parent, the viewer is deleted with it at the end of the
    // row.
    void logButtonOpensViewer()
    {
        QFETCH(int, function);
        QFETCH(QString, button);
        QWidget parent;
        DialogWatcher watcher(isMessageDialog, [&](QWidget *w) {
            buttonWithText(w, button)->click();
        });
        callBox(Function(function), &parent, QStringLiteral("Done."), AuditLogEntry(sampleLog, GpgME::Error()),
                QString());
        QVERIFY(watcher.handled());
        const QList<AuditLogViewer *> viewers = visibleViewers();
        QCOMPARE(viewers.size(), 1);
        QCOMPARE(viewers.first()->parentWidget(), &parent);
        QCOMPARE(viewers.first()->windowTitle(), QStringLiteral("GnuPG Audit Log Viewer"));
        QCOMPARE(viewers.first()->findChild<QTextEdit *>()->toPlainText(),
                 QStringLiteral("gpgsm: certificate chain is incomplete"));
    }

    void enterClosesWithoutViewer_data()
    {
        QTest::addColumn<int>("function");
        QTest::newRow("information") << int(Information);
        QTest::newRow("error") << int(Error);
    }

    void enterClosesWithoutViewer()
    {
        QFETCH(int, function);
        QWidget parent;
        // Starts as true, so that the test fails if the callback never runs.
        bool wasVisibleAfterEnter = true;
        DialogWatcher watcher(isMessageDialog, [&](QWidget *w) {
            // The key goes to the dialog itself, which passes Return on to its default button.
            // That has to be OK and not the log button, or a viewer would open.
            QTest::keyClick(w, Qt::Key_Return);
            wasVisibleAfterEnter = w->isVisible();
        });
        callBox(Function(function), &parent, QStringLiteral("Done."), AuditLogEntry(sampleLog, GpgME::Error()),
                QString());
        QVERIFY(watcher.handled());
        QVERIFY(!watcher.timedOut());
        QVERIFY(!wasVisibleAfterEnter);
        QVERIFY(visibleViewers().isEmpty());
    }

    // Escape rejects a dialog without clicking the default button, so this is a separate way out
    // that must not be mistaken for a request for the log.
    void escapeClosesWithoutViewer()
    {
        QWidget parent;
        DialogWatcher watcher(isMessageDialog, [&](QWidget *w) {
            QTest::keyClick(w, Qt::Key_Escape);
        });
        MessageBox::error(&parent, QStringLiteral("Failed."), AuditLogEntry(sampleLog, GpgME::Error()));
        QVERIFY(watcher.handled());
        QVERIFY(!watcher.timedOut());
        QVERIFY(visibleViewers().isEmpty());
    }

    void parentGoneWhileOpen()
    {
        // On the heap because the callback deletes it in the middle of the call; a widget on the
        // stack would be destroyed a second time at the end of the test. Nothing may use the
        // pointer after the call.
        auto parent = new QWidget;
        parent->show();
        DialogWatcher watcher(isMessageDialog, [&](QWidget *w) {
            // The click comes first, so the request for the log is already made when the parent
            // disappears.
            buttonWithText(w, QStringLiteral("Diagnostics"))->click();
            // The parent goes (and takes the box with it) before the box has returned.
            delete parent;
        });
        MessageBox::error(parent, QStringLiteral("Failed."), AuditLogEntry(sampleLog, GpgME::Error()));
        QVERIFY(watcher.handled());
        const QList<AuditLogViewer *> viewers = visibleViewers();
        QCOMPARE(viewers.size(), 1);
        // The request survives the loss of the parent: the viewer still opens, but as a window of
        // its own. With no parent to delete it, it is left to cleanup().
        QCOMPARE(viewers.first()->parentWidget(), nullptr);
    }

    // An entry with a log and a default-constructed one, so that the option is checked for the box
    // with a log button and for the one without.
    void windowModalOption_data()
    {
        QTest::addColumn<bool>("withLog");
        QTest::newRow("audit-log box") << true;
        QTest::newRow("plain box") << false;
    }

    void windowModalOption()
    {
        QFETCH(bool, withLog);
        QWidget parent;
        parent.show();
        Qt::WindowModality modality = Qt::NonModal;
        bool modal = false;
        DialogWatcher watcher(isMessageDialog, [&](QWidget *w) {
            modality = w->windowModality();
            // isModal() is true for window modality as well as application modality, so it is
            // checked in addition to the exact value. The cast is valid because isMessageDialog()
            // has accepted only a QDialog.
            modal = static_cast<QDialog *>(w)->isModal();
            // Ends the blocking call; without it the box would stay open until something else
            // closed it.
            static_cast<QDialog *>(w)->reject();
        });
        MessageBox::information(&parent, QStringLiteral("Done."),
                                withLog ? AuditLogEntry(sampleLog, GpgME::Error()) : AuditLogEntry(),
                                QString(), ZfMessageBox::Notify | ZfMessageBox::WindowModal);
        QVERIFY(watcher.handled());
        QCOMPARE(modality, Qt::WindowModal);
        QVERIFY(modal);
    }

    void foreignWindowIdGivesParentlessBox_data()
    {
        QTest::addColumn<int>("function");
        QTest::addColumn<bool>("withLog");
        QTest::newRow("informationWId, audit-log box") << int(InformationWId) << true;
        QTest::newRow("informationWId, plain box") << int(InformationWId) << false;
        QTest::newRow("errorWId, audit-log box") << int(ErrorWId) << true;
        QTest::newRow("errorWId, plain box") << int(ErrorWId) << false;
    }

    void foreignWindowIdGivesParentlessBox()
    {
        QFETCH(int, function);
        QFETCH(bool, withLog);
        bool seen = false;
        // A non-null marker that is only compared, never dereferenced. If the callback did not
        // store the real parent, the comparison with null would fail instead of passing by
        // accident.
        QWidget *seenParent = reinterpret_cast<QWidget *>(1);
        DialogWatcher watcher(isMessageDialog, [&](QWidget *w) {
            seen = true;
            seenParent = w->parentWidget();
            static_cast<QDialog *>(w)->reject();
        });
        // The null parent makes callBox() pass the fixed window id. The box must still open, just
        // without a parent.
        callBox(Function(function), nullptr, QStringLiteral("Done."),
                withLog ? AuditLogEntry(sampleLog, GpgME::Error()) : AuditLogEntry(), QString());
        QVERIFY(watcher.handled());
        QVERIFY(seen);
        QCOMPARE(seenParent, nullptr);
    }

    // create() returns a hidden dialog that the caller shows and can show again. Each button
    // finishes it with its own result code, which is checked by clicking all three in turn.
    void createWithExtraButton()
    {
        QWidget parent;
        QDialog *dialog = MessageBox::create(&parent, QDialogButtonBox::Ok | QDialogButtonBox::Cancel,
                                             QMessageBox::Warning, QStringLiteral("Really?"),
                                             ZfGuiItem(QStringLiteral("&Details"), QStringLiteral("help-about"),
                                                       QStringLiteral("More about it")),
                                             QStringLiteral("Question"),
                                             ZfMessageBox::Notify | ZfMessageBox::WindowModal);
        QVERIFY(dialog);
        QCOMPARE(dialog->parentWidget(), &parent);
        QVERIFY(!dialog->isVisible());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Question"));
        // The dialog is still non-modal at this point, although the WindowModal option was passed
        // in.
        QCOMPARE(dialog->windowModality(), Qt::NonModal);
        QCOMPARE(messageText(dialog), QStringLiteral("Really?"));
        QAbstractButton *extra = buttonWithText(dialog, QStringLiteral("&Details"));
        QVERIFY(extra);
        QCOMPARE(extra->toolTip(), QStringLiteral("More about it"));
        auto box = dialog->findChild<QDialogButtonBox *>();
        // A button box does not accept or reject for a button with the action role, so closing on
        // this button takes a connection of its own.
        QCOMPARE(box->buttonRole(extra), QDialogButtonBox::ActionRole);

        QSignalSpy finished(dialog, &QDialog::finished);
        dialog->show();
        extra->click();
        QCOMPARE(finished.count(), 1);
        // The extra button reports 3, both as the argument of finished() and as result(). The
        // standard buttons report their QDialogButtonBox value instead.
        QCOMPARE(finished.at(0).at(0).toInt(), 3);
        QCOMPARE(dialog->result(), 3);

        // The same dialog is shown again after finishing, so the spy's count goes on from 1 to 2.
        dialog->show();
        box->button(QDialogButtonBox::Cancel)->click();
        QCOMPARE(finished.count(), 2);
        QCOMPARE(dialog->result(), int(QDialogButtonBox::Cancel));
        dialog->show();
        box->button(QDialogButtonBox::Ok)->click();
        QCOMPARE(dialog->result(), int(QDialogButtonBox::Ok));
        // Deleting a child takes it off its parent's list, so the parent does not delete it again.
        // If a check above fails and returns early, the parent frees the dialog instead.
        delete dialog;
    }

    // An empty ZfGuiItem means no third button: just Yes and No are in the box. The dialog has no
    // parent here, so the unique_ptr is its sole owner.
    void createWithoutExtraButton()
    {
        std::unique_ptr<QDialog> dialog(MessageBox::create(nullptr, QDialogButtonBox::Yes | QDialogButtonBox::No,
                                                           QMessageBox::Question, QStringLiteral("Go on?"), ZfGuiItem(),
                                                           QString()));
        auto box = dialog->findChild<QDialogButtonBox *>();
        QCOMPARE(box->buttons().size(), 2);
        dialog->show();
        box->button(QDialogButtonBox::No)->click();
        QVERIFY(!dialog->isVisible());
        QCOMPARE(dialog->result(), int(QDialogButtonBox::No));
        dialog->show();
        box->button(QDialogButtonBox::Yes)->click();
        QCOMPARE(dialog->result(), int(QDialogButtonBox::Yes));
    }

    // The icon decides the label of the log button: Critical gives "Diagnostics", the other two
    // icons give "Show Audit Log".
    void createAndShowKeepsMessageOpen_data()
    {
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("button");
        QTest::newRow("critical") << int(QMessageBox::Critical) << QStringLiteral("Diagnostics");
        QTest::newRow("information") << int(QMessageBox::Information) << QStringLiteral("Show Audit Log");
        QTest::newRow("warning") << int(QMessageBox::Warning) << QStringLiteral("Show Audit Log");
    }

    // Unlike the blocking boxes, this one stays open while the log is read. createAndShow()
    // returns at once, so no watcher is needed.
    void createAndShowKeepsMessageOpen()
    {
        QFETCH(int, icon);
        QFETCH(QString, button);
        QWidget parent;
        // Declared after the parent and therefore destroyed before it, which keeps the two owners
        // from deleting the dialog twice.
        std::unique_ptr<QDialog> dialog(MessageBox::createAndShow(&parent, QDialogButtonBox::Close,
                                                                  QMessageBox::Icon(icon), QStringLiteral("Finished."),
                                                                  AuditLogEntry(sampleLog, GpgME::Error()),
                                                                  QStringLiteral("Result")));
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Result"));
        QAbstractButton *extra = buttonWithText(dialog.get(), button);
        QVERIFY(extra);
        QSignalSpy finished(dialog.get(), &QDialog::finished);
        extra->click();
        // The log button must not finish the dialog, in contrast to the extra button of create().
        QCOMPARE(finished.count(), 0);
        QVERIFY(dialog->isVisible());
        const QList<AuditLogViewer *> viewers = visibleViewers();
        QCOMPARE(viewers.size(), 1);
        // The viewer belongs to the parent of the box and not to the box, so closing the message
        // does not take the log away.
        QCOMPARE(viewers.first()->parentWidget(), &parent);

        dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Close)->click();
        QCOMPARE(finished.count(), 1);
        QCOMPARE(dialog->result(), int(QDialogButtonBox::Close));
    }

    // The entry holds only an error and no log text. The reason for the missing button must be
    // logged on this path too, in the same words as for the blocking boxes.
    void createAndShowWithoutLog()
    {
        QWidget parent;
        UiLogCapture capture;
        std::unique_ptr<QDialog> dialog(MessageBox::createAndShow(&parent, QDialogButtonBox::Ok, QMessageBox::Critical,
                                                                  QStringLiteral("Failed."),
                                                                  AuditLogEntry(errorWithCode(GPG_ERR_NOT_IMPLEMENTED)),
                                                                  QString()));
        QVERIFY(dialog->isVisible());
        QCOMPARE(buttonTexts(dialog.get()).size(), 1);
        QVERIFY(capture.lines().contains(QStringLiteral("org.orvo.mox.tamber_ui: not showing audit log button (not supported)")));
        dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        QCOMPARE(dialog->result(), int(QDialogButtonBox::Ok));
    }

    // The framework's own boxes, as far as the library relies on them.
    void errorListShowsItsList()
    {
        QStringList items;
        QString title;
        DialogWatcher watcher(isMessageDialog, [&](QWidget *w) {
            title = w->windowTitle();
            auto list = w->findChild<QListWidget *>();
            // The null check on the list leaves the items empty when there is no list widget, so
            // the test fails at the comparison instead of crashing in the callback.
            for (int i = 0; list && i < list->count(); ++i) {
                items << list->item(i)->text();
            }
            static_cast<QDialog *>(w)->accept();
        });
        ZfMessageBox::errorList(nullptr, QStringLiteral("There is a problem."),
                                {QStringLiteral("Name missing"), QStringLiteral("Bad e-mail")});
        QVERIFY(watcher.handled());
        QCOMPARE(title, QStringLiteral("Error"));
        QCOMPARE(items, (QStringList{QStringLiteral("Name missing"), QStringLiteral("Bad e-mail")}));
    }

    // Ticks the box's check box, confirms, and expects the second call with the same name to show
    // nothing. The name is the key under which the choice is stored, so another test using it
    // would find its message suppressed.
    void dontShowAgain()
    {
        const QString name = QStringLiteral("auditLogHint");
        DialogWatcher first(isMessageDialog, [&](QWidget *w) {
            // Ticked before accepting, so that the choice is in place when the box closes.
            w->findChild<QCheckBox *>()->setChecked(true);
            static_cast<QDialog *>(w)->accept();
        });
        ZfMessageBox::information(nullptr, QStringLiteral("A hint."), QString(), name);
        QVERIFY(first.handled());
        // The stored value means "show this message", hence false after ticking. The default of
        // true makes a missing entry fail the check.
        QCOMPARE(ZfConfigGroup(ZfSharedConfig::openConfig(), "Notification Messages").readEntry(name, true), false);

        DialogWatcher second(isMessageDialog, [&](QWidget *w) {
            static_cast<QDialog *>(w)->accept();
        }, 300);
        ZfMessageBox::information(nullptr, QStringLiteral("A hint."), QString(), name);
        // The wait of 400 ms outlasts the 300 given to the watcher, so that a box appearing late
        // would still be noticed.
        QTest::qWait(400);
        QVERIFY(!second.handled());
    }
};

TAMBER_TEST_MAIN(MessageBoxTest)
#include "tst_messagebox.moc"
