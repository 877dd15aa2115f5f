/*
 * Exercises the message boxes with an audit log, the log viewer, form inputs with error texts, the
 * file name requester and the documentation actions. Some of the boxes block their caller, so an
 * answer is scheduled on a timer beforehand; the timer fires inside the box's own event loop,
 * prints the box and then presses a button or a key. Log viewers opened on the way are printed and
 * closed by a separate helper. The form inputs are driven by setting text and emitting the signal
 * that ends editing.
 */
#include "demosections.h"

#include <environment/auditlogentry.h>
#include <widgets/auditlogviewer.h>
#include <widgets/docaction.h>
#include <widgets/errorlabel.h>
#include <widgets/filenamerequester.h>
#include <widgets/formtextinput.h>
#include <widgets/messagebox.h>

#include <gpgme++/error.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

namespace
{
const QString sampleLog = QStringLiteral(
    "<table><tr><td>Data verification succeeded</td><td>Yes</td></tr>"
    "<tr><td>Certificate chain valid</td><td>No (issuer certificate not found)</td></tr></table>");

QString buttonsOf(const QWidget *w)
{
    QStringList texts;
    const QList<QAbstractButton *> buttons = w->findChildren<QAbstractButton *>();
    for (const QAbstractButton *button : buttons) {
        // The ampersand that marks a shortcut letter is removed from the copy that text() returns;
        // the button keeps its own. Buttons that are hidden are listed as well.
        texts << QLatin1Char('[') + button->text().remove(QLatin1Char('&')) + QLatin1Char(']');
    }
    return texts.join(QLatin1Char(' '));
}

QString messageOf(const QWidget *w)
{
    const auto label = w->findChild<QLabel *>(QStringLiteral("messageLabel"));
    // A window without a label of that object name gives an empty message.
    return label ? label->text() : QString();
}

void describe(QTextStream &out, const char *what, const QWidget *w)
{
    out << what << ": \"" << w->windowTitle() << "\" " << messageOf(w) << "\n    buttons: " << buttonsOf(w) << "\n";
}

// A box that blocks is answered from a timer, as a user would: the next message dialog that shows
// up is described and handed to the answer. Gives up after five seconds.
void answerNextBox(QTextStream &out, std::function<void(QDialog *)> answer)
{
    // The timer and the counter must outlive this function, which returns before any box is open.
    // The lambda therefore holds copies of both pointers, and the timer is deleted in whichever
    // branch ends the wait. The stream is held by reference and has to exist until then.
    auto timer = new QTimer;
    auto waited = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, waited, &out, answer]() {
        const QWidgetList windows = QApplication::topLevelWidgets();
        for (QWidget *w : windows) {
            auto dialog = qobject_cast<QDialog *>(w);
            // Log viewers are left out, so that an open one is not taken for the box to answer.
            if (dialog && dialog->isVisible() && !qobject_cast<Tamber::AuditLogViewer *>(dialog)) {
                timer->deleteLater();
                // Stopped before the answer runs: the answer may open further windows with an
                // event loop, and another tick would then answer a second box. deleteLater() is
                // used because the timer is just emitting its signal.
                timer->stop();
                describe(out, "  box", dialog);
                answer(dialog);
                return;
            }
        }
        *waited += timer->interval();
        // The interval is 10 ms and is added on each tick without a box, so the limit is passed on
        // tick 501, at 5010.
        if (*waited > 5000) {
            out << "  (no box appeared)\n";
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(10);
}

// The text must match exactly, including a shortcut ampersand, which buttonsOf() leaves out of its
// output. The callers click the result without a check, so the button has to exist.
QAbstractButton *button(QWidget *w, const QString &text)
{
    const QList<QAbstractButton *> buttons = w->findChildren<QAbstractButton *>();
    for (QAbstractButton *b : buttons) {
        if (b->text() == text) {
            return b;
        }
    }
    return nullptr;
}

void reportViewers(QTextStream &out)
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows) {
        if (auto viewer = qobject_cast<Tamber::AuditLogViewer *>(w); viewer && viewer->isVisible()) {
            out << "  viewer: \"" << viewer->windowTitle() << "\" " << viewer->width() << "x" << viewer->height()
                << "\n    log: " << viewer->findChild<QTextEdit *>()->toPlainText().replace(QLatin1Char('\n'), QLatin1String(" | "))
                << "\n    buttons: " << buttonsOf(viewer) << "\n";
            viewer->close();
        }
    }
    // Windows that delete themselves on closing do so by a deferred event, which would otherwise
    // wait for the event loop. Handling it now keeps them out of the next search through the
    // top-level windows.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void describeInput(QTextStream &out, const Tamber::FormTextInput<QLineEdit> &input)
{
    out << "    label \"" << input.label()->text() << "\", read as \"" << input.widget()->accessibleName() << "\"\n";
    // isHidden() tells whether the label itself was hidden, whereas isVisible() would also depend
    // on its window being shown.
    out << "    error label " << (input.errorLabel()->isHidden() ? "hidden" : "shown") << ": \""
        << input.errorLabel()->text() << "\"\n";
    out << "    description: \"" << input.widget()->accessibleDescription() << "\"\n";
}
}

static DemoSectionRegistration registration(70, QStringLiteral("Message boxes, audit log and form inputs"), [](QTextStream &out) {
    using namespace Tamber;
    QWidget window;
    window.setWindowTitle(QStringLiteral("Demo"));

    out << "An error box for an operation with an audit log; the user clicks \"Diagnostics\":\n";
    // Scheduled first, since the call that opens the box does not return until the box is closed.
    answerNextBox(out, [](QDialog *dialog) {
        button(dialog, QStringLiteral("Diagnostics"))->click();
    });
    MessageBox::error(&window, QStringLiteral("Verification failed."), AuditLogEntry(sampleLog, GpgME::Error()));
    reportViewers(out);

    out << "The same box when the backend keeps no audit logs (the plain box); the user presses Enter:\n";
    answerNextBox(out, [](QDialog *dialog) {
        // The key event goes to the dialog itself, where Enter activates the default button.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(dialog, &enter);
    });
    // The entry carries an error code instead of a log; "not implemented" stands for a backend
    // that has none.
    MessageBox::error(&window, QStringLiteral("Verification failed."),
                      AuditLogEntry(GpgME::Error::fromCode(GPG_ERR_NOT_IMPLEMENTED)));

    out << "An information box with an empty audit log of a successful operation:\n";
    answerNextBox(out, [](QDialog *dialog) {
        dialog->accept();
    });
    // Here the log is empty but its error is clear, which is a different case from the entry
    // above.
    MessageBox::information(&window, QStringLiteral("Signed."), AuditLogEntry(QString(), GpgME::Error()),
                            QStringLiteral("Signing"));

    out << "A non-blocking message with the log button, shown at once:\n";
    // Returns at once with the dialog open, so no answer is scheduled; the dialog is operated
    // directly and deleted by this function at the end of the step.
    QDialog *shown = MessageBox::createAndShow(&window, QDialogButtonBox::Close, QMessageBox::Information,
                                               QStringLiteral("Encrypted 3 files."),
                                               AuditLogEntry(sampleLog, GpgME::Error()), QStringLiteral("Encryption"));
    describe(out, "  dialog", shown);
    out << "  visible: " << (shown->isVisible() ? "yes" : "no") << "\n";
    button(shown, QStringLiteral("Show Audit Log"))->click();
    out << "  after the log button the message is still visible: " << (shown->isVisible() ? "yes" : "no") << "\n";
    // The viewer is printed and closed before the message it was opened from is deleted.
    reportViewers(out);
    delete shown;

    out << "Asking for the log of an operation whose log could not be fetched:\n";
    answerNextBox(out, [](QDialog *dialog) {
        dialog->accept();
    });
    // The entry has an error other than "not implemented", so the user is told of it in a box,
    // which the scheduled answer accepts.
    AuditLogViewer::showAuditLog(&window, AuditLogEntry(GpgME::Error::fromCode(GPG_ERR_BAD_PASSPHRASE)));

    out << "\nForm inputs (a required name, an e-mail address checked by a pattern):\n";
    auto name = FormTextInput<QLineEdit>::create(&window);
    name->setLabelText(QStringLiteral("Name"));
    name->setIsRequired(true);
    name->setHint(QStringLiteral("As it should appear in the certificate"));
    auto email = FormTextInput<QLineEdit>::create(&window);
    email->setLabelText(QStringLiteral("E-mail address"));
    // The pattern wants text, an @, more text, a dot and lower-case letters. "anna@" fails because
    // nothing follows the @, while a full address with a domain passes.
    email->setValidator(std::make_shared<QRegularExpressionValidator>(
        QRegularExpression(QStringLiteral("[^@\\s]+@[^@\\s]+\\.[a-z]+"))));
    email->setInvalidEntryErrorMessage(QStringLiteral("Enter an e-mail address like anna@example.org."));
    auto layout = new QVBoxLayout(&window);
    // The labels and hints are handled through the common base class; the typed widgets and their
    // error labels are added separately below.
    for (auto *input : {static_cast<_detail::FormTextInputBase *>(name.get()), static_cast<_detail::FormTextInputBase *>(email.get())}) {
        layout->addWidget(input->label());
        layout->addWidget(input->hintLabel());
    }
    layout->addWidget(name->widget());
    layout->addWidget(name->errorLabel());
    layout->addWidget(email->widget());
    layout->addWidget(email->errorLabel());
    window.show();

    out << "  the name left empty, editing finished:\n";
    // Stands for the user leaving the field. Setting text from code does not emit this signal, so
    // it is emitted by hand.
    Q_EMIT name->widget()->editingFinished();
    describeInput(out, *name);
    out << "  \"anna@\" typed into the address, still typing:\n";
    // Changes the text without ending the editing, so the output shows what the input reports
    // while the user is still typing.
    email->widget()->setText(QStringLiteral("anna@"));
    describeInput(out, *email);
    out << "  editing finished:\n";
    Q_EMIT email->widget()->editingFinished();
    describeInput(out, *email);
    out << "  \"example.org\" typed on: the error goes at once:\n";
    // No end of editing is emitted this time; a change in the error label comes from the new text
    // alone.
    email->widget()->setText(QStringLiteral("anna@example.org"));
    describeInput(out, *email);
    out << "  valid: name " << (name->isValid() ? "yes" : "no") << ", address " << (email->isValid() ? "yes" : "no")
        << "\n";

    out << "\nFile name requester:\n";
    // The filter asks for directories without "." and "..", which makes this a requester for
    // folders.
    FileNameRequester folders(QDir::Dirs | QDir::NoDotAndDotDot);
    folders.setFileName(QDir::homePath());
    out << "  for folders, showing " << folders.fileName() << "; existing only: "
        << (folders.existingOnly() ? "yes" : "no") << "\n";

    out << "\nDocumentation actions:\n";
    // The two actions differ in the fallback: this one has a web address, while the next has an
    // empty URL and a folder that is not expected to exist.
    DocAction installed(QIcon(), QStringLiteral("Handbook"), QStringLiteral("index.html"), QString(),
                        QUrl(QStringLiteral("https://docs.example.org/corvane/")));
    DocAction nowhere(QIcon(), QStringLiteral("Handbook"), QStringLiteral("index.html"), QStringLiteral("no/such/folder"),
                      QUrl());
    out << "  with a web address to fall back on: " << (installed.isVisible() ? "shown" : "hidden") << "\n";
    out << "  with neither file nor address: " << (nowhere.isVisible() ? "shown" : "hidden") << ", "
        << (nowhere.isEnabled() ? "enabled" : "disabled") << "\n";
});
