/*
 * Drives the audit log viewer through its widgets and checks what comes out: button roles and
 * texts, window size, clipboard content, saved files, and whether a given log and error lead to a
 * viewer or to a message box. Calls that block in a modal dialog get a DialogWatcher beforehand;
 * its action notes what it sees in locals of the test and ends the dialog, and the checks follow
 * once the call has returned. The cases share the application's windows, the clipboard and the
 * stored size, so they set or clear what they depend on before checking it.
 */
#include "auditlogviewers.h"
#include "dialogwatcher.h"

#include "environment/auditlogentry.h"
#include "presentation/formatting.h"
#include "testenvironment.h"
#include "widgets/auditlogviewer.h"

#include <zf/zfconfiggroup.h>
#include <zf/zfsharedconfig.h>

#include <QClipboard>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextEdit>

using Tamber::AuditLogEntry;
using Tamber::AuditLogViewer;

namespace
{
// The entries under test and the expected message in showAuditLogDecides_data() both come from
// here, so they agree in source as well as in code.
GpgME::Error errorWithCode(unsigned int code)
{
    return GpgME::Error::fromCode(code, GPG_ERR_SOURCE_GPGME);
}

// Markup and entity make source and display differ: the view shows "Checking signature: bad &
// worse", while a saved file has to contain this string unchanged.
const QString sampleLog = QStringLiteral("<div><b>Checking signature</b>: bad &amp; worse</div>");

// Looks the view up by object name, so it gives null if the viewer's child is renamed.
QTextEdit *textEdit(const AuditLogViewer &viewer)
{
    return viewer.findChild<QTextEdit *>(QStringLiteral("m_textEdit"));
}

// A file that cannot be opened gives a null string, which then fails the caller's comparison.
// Without the Text flag, line ends are compared as they are on disk.
QString readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return QString();
    }
    return QString::fromUtf8(file.readAll());
}

void writeStoredSize(const QSize &size)
{
    // Group and key have to be the ones the viewer uses, or the "stored" row of sizeIsKept() would
    // not reach it.
    ZfConfigGroup group(ZfSharedConfig::openConfig(), "AuditLogViewer");
    if (size.isNull()) {
        group.deleteEntry("Size");
    } else {
        group.writeEntry("Size", size);
    }
    group.sync();
}

QSize storedSize()
{
    return ZfConfigGroup(ZfSharedConfig::openConfig(), "AuditLogViewer").readEntry("Size", QSize());
}
}

// Qt Test runs the private slots in the order of declaration and takes a slot ending in _data as
// the table for the slot it is named after, running that one once per row.
class AuditLogViewerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once, before the first test; if it fails, Qt Test skips the test functions.
    // savesAsHtml() relies on the folder when it checks where the file dialog starts.
    void initTestCase()
    {
        // The private home has no Documents folder, and the file dialog would fall back elsewhere.
        QVERIFY(QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)));
    }

    // Runs after each row, also when a failed check has left the test early. Viewers on the test's
    // stack are gone by then, so this is for those that showAuditLog() created and that did not go
    // with their parent.
    void cleanup()
    {
        closeAllViewers();
    }

    void buildsItsDialog()
    {
        AuditLogViewer viewer(sampleLog);
        QCOMPARE(viewer.windowTitle(), QStringLiteral("View GnuPG Audit Log"));
        QTextEdit *edit = textEdit(viewer);
        QVERIFY(edit);
        QVERIFY(edit->isReadOnly());
        // Tags gone and &amp; turned into & show that the log was read as HTML.
        QCOMPARE(edit->toPlainText(), QStringLiteral("Checking signature: bad & worse"));

        auto box = viewer.findChild<QDialogButtonBox *>();
        QVERIFY(box);
        const QList<QAbstractButton *> buttons = box->buttons();
        QCOMPARE(buttons.size(), 3);
        auto copy = viewer.findChild<QPushButton *>(QStringLiteral("copyClipBtn"));
        auto save = viewer.findChild<QPushButton *>(QStringLiteral("saveAsBtn"));
        auto close = viewer.findChild<QPushButton *>(QStringLiteral("Close"));
        QVERIFY(copy && save && close);
        QCOMPARE(copy->text(), QStringLiteral("&Copy to Clipboard"));
        QCOMPARE(save->text(), QStringLiteral("&Save to Disk..."));
        QCOMPARE(close->text(), QStringLiteral("&Close"));
        QVERIFY(!close->toolTip().isEmpty());
        QCOMPARE(box->buttonRole(copy), QDialogButtonBox::ActionRole);
        QCOMPARE(box->buttonRole(save), QDialogButtonBox::ActionRole);
        // Close has the accept role, not the reject role, which is why the click below finishes
        // with Accepted.
        QCOMPARE(box->buttonRole(close), QDialogButtonBox::AcceptRole);

        // Close accepts, Escape rejects; both close.
        viewer.show();
        // One spy collects both closings: the click is entry 0, Escape is entry 1. The viewer is
        // on the stack and closing only hides it, so it can be shown a second time.
        QSignalSpy finished(&viewer, &QDialog::finished);
        close->click();
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).toInt(), int(QDialog::Accepted));
        QVERIFY(!viewer.isVisible());
        viewer.show();
        QTest::keyClick(&viewer, Qt::Key_Escape);
        QCOMPARE(finished.count(), 2);
        QCOMPARE(finished.at(1).at(0).toInt(), int(QDialog::Rejected));
        QVERIFY(!viewer.isVisible());
    }

    // Setting the log that is already shown must leave document and scroll position alone, so that
    // a reader does not lose the place.
    void sameLogDoesNotReload()
    {
        QString longLog;
        // Enough paragraphs to overflow the view; without a scroll range there would be no
        // position to lose.
        for (int i = 0; i < 300; ++i) {
            longLog += QStringLiteral("<p>line %1</p>").arg(i);
        }
        AuditLogViewer viewer(longLog);
        viewer.show();
        QTextEdit *edit = textEdit(viewer);
        QScrollBar *bar = edit->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        // The middle differs from both ends, so a jump to the top or the bottom is noticed.
        bar->setValue(bar->maximum() / 2);
        const int position = bar->value();
        // Created after the constructor has loaded the log, so it counts later changes only.
        QSignalSpy reloads(edit->document(), &QTextDocument::contentsChanged);

        viewer.setAuditLog(longLog);
        QCOMPARE(reloads.count(), 0);
        QCOMPARE(bar->value(), position);

        // The counterpart: a different log does reach the document, which also shows that the spy
        // works.
        viewer.setAuditLog(QStringLiteral("<p>other</p>"));
        QVERIFY(reloads.count() > 0);
        QCOMPARE(edit->toPlainText(), QStringLiteral("other"));
    }

    // "Not implemented" and the bad passphrase give a box even when there is a text. Success, "no
    // data" and "canceled" open a viewer if there is a text; for success and "no data" without
    // one, the box says that no log is available.
    void showAuditLogDecides_data()
    {
        QTest::addColumn<unsigned int>("code");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("boxTitle"); // empty: a viewer opens
        QTest::addColumn<QString>("boxText");  // for the viewer: its window title

        // Built with the application's own formatter, so the test does not depend on the wording
        // of the error.
        const QString genericError =
            QStringLiteral("An error occurred while trying to retrieve the GnuPG Audit Log:\n")
            + Tamber::Formatting::errorAsString(errorWithCode(GPG_ERR_BAD_PASSPHRASE));
        QTest::newRow("not implemented") << unsigned(GPG_ERR_NOT_IMPLEMENTED) << sampleLog << QString()
                                         << QStringLiteral("System Error")
                                         << QStringLiteral("Your system does not have support for GnuPG Audit Logs");
        QTest::newRow("other error, with text") << unsigned(GPG_ERR_BAD_PASSPHRASE) << sampleLog << QString()
                                                << QStringLiteral("GnuPG Audit Log Error") << genericError;
        QTest::newRow("other error, no text") << unsigned(GPG_ERR_BAD_PASSPHRASE) << QString() << QString()
                                              << QStringLiteral("GnuPG Audit Log Error") << genericError;
        QTest::newRow("no data, no text") << unsigned(GPG_ERR_NO_DATA) << QString() << QString()
                                          << QStringLiteral("No GnuPG Audit Log")
                                          << QStringLiteral("No GnuPG Audit Log available for this operation.");
        QTest::newRow("success, no text") << 0u << QString() << QString() << QStringLiteral("No GnuPG Audit Log")
                                          << QStringLiteral("No GnuPG Audit Log available for this operation.");
        QTest::newRow("no data, with text") << unsigned(GPG_ERR_NO_DATA) << sampleLog << QString() << QString()
                                            << QStringLiteral("GnuPG Audit Log Viewer");
        QTest::newRow("success, with text") << 0u << sampleLog << QString() << QString()
                                            << QStringLiteral("GnuPG Audit Log Viewer");
        // The angle brackets must arrive in the window title as they are, neither escaped nor
        // taken for markup.
        QTest::newRow("success, with text and title") << 0u << sampleLog << QStringLiteral("Decryption <log>")
                                                      << QString() << QStringLiteral("Decryption <log>");
        QTest::newRow("canceled, with text") << unsigned(GPG_ERR_CANCELED) << sampleLog << QString() << QString()
                                             << QStringLiteral("GnuPG Audit Log Viewer");
    }

    void showAuditLogDecides()
    {
        QFETCH(unsigned int, code);
        QFETCH(QString, text);
        QFETCH(QString, title);
        QFETCH(QString, boxTitle);
        QFETCH(QString, boxText);

        QWidget parent;
        // Code 0 becomes a default-constructed error, which stands for success.
        const AuditLogEntry entry(text, code ? errorWithCode(code) : GpgME::Error());

        if (!boxTitle.isEmpty()) {
            QString seenTitle;
            QString seenText;
            QWidget *seenParent = nullptr;
            // Has to exist before the call, which does not return while the box is open. The
            // locals it captures by reference are declared earlier and so outlive it.
            DialogWatcher watcher(DialogWatcher::ofType<QDialog>(), [&](QWidget *w) {
                seenTitle = w->windowTitle();
                seenText = messageText(w);
                seenParent = w->parentWidget();
                // Ends the box, which lets showAuditLog() return.
                static_cast<QDialog *>(w)->accept();
            });
            AuditLogViewer::showAuditLog(&parent, entry, title);
            QVERIFY(watcher.handled());
            QVERIFY(!watcher.timedOut());
            QCOMPARE(seenTitle, boxTitle);
            QCOMPARE(seenText, boxText);
            QCOMPARE(seenParent, &parent);
            QVERIFY(visibleViewers().isEmpty());
            return;
        }

        // No watcher here: the viewer is not modal, so the call returns while it is still open.
        AuditLogViewer::showAuditLog(&parent, entry, title);
        const QList<AuditLogViewer *> viewers = visibleViewers();
        QCOMPARE(viewers.size(), 1);
        // Becomes null when the viewer is deleted; a plain pointer would dangle after close().
        QPointer<AuditLogViewer> viewer = viewers.first();
        QCOMPARE(viewer->windowTitle(), boxText);
        QCOMPARE(viewer->parentWidget(), &parent);
        QVERIFY(!viewer->isModal());
        QCOMPARE(viewer->windowModality(), Qt::NonModal);
        QCOMPARE(textEdit(*viewer)->toPlainText(), QStringLiteral("Checking signature: bad & worse"));
        // It deletes itself when closed.
        viewer->close();
        // The deletion is deferred to the event loop, which this macro keeps running while it
        // waits.
        QTRY_VERIFY_WITH_TIMEOUT(viewer.isNull(), 5000);
    }

    void sizeIsKept_data()
    {
        QTest::addColumn<QSize>("stored");
        QTest::addColumn<QSize>("opened");
        QTest::newRow("none stored") << QSize() << QSize(600, 400);
        QTest::newRow("-1 by -1") << QSize(-1, -1) << QSize(600, 400);
        // One negative side is enough to fall back to 600 by 400; the stored height of 300 is not
        // used either.
        QTest::newRow("negative width") << QSize(-5, 300) << QSize(600, 400);
        QTest::newRow("stored") << QSize(700, 520) << QSize(700, 520);
    }

    void sizeIsKept()
    {
        QFETCH(QSize, stored);
        QFETCH(QSize, opened);
        // Viewers store their size when destroyed, so the entry still holds what an earlier row or
        // test left; each row overwrites it first.
        writeStoredSize(stored);
        {
            AuditLogViewer viewer(sampleLog);
            QCOMPARE(viewer.size(), opened);
            // Differs from every size in the "opened" column, so finding 640 by 480 afterwards
            // proves that it was stored at the end of this block.
            viewer.resize(640, 480);
        }
        // The destructor stored the last size, which the next viewer takes.
        QCOMPARE(storedSize(), QSize(640, 480));
        AuditLogViewer next(sampleLog);
        QCOMPARE(next.size(), QSize(640, 480));
        next.resize(610, 410);
        // Stores the size at once, without waiting for the destructor.
        next.writeConfig();
        QCOMPARE(storedSize(), QSize(610, 410));
        next.readConfig();
        QCOMPARE(next.size(), QSize(610, 410));
    }

    void copiesTheWholeLog()
    {
        AuditLogViewer viewer(sampleLog);
        viewer.show();
        // Cleared first, so that content from before cannot pass for the copy.
        QApplication::clipboard()->clear();
        viewer.findChild<QPushButton *>(QStringLiteral("copyClipBtn"))->click();
        const QMimeData *data = QApplication::clipboard()->mimeData();
        QVERIFY(data);
        QCOMPARE(data->text(), QStringLiteral("Checking signature: bad & worse"));
        QVERIFY(data->hasHtml());
        QVERIFY(data->html().contains(QStringLiteral("Checking signature")));
        // Copying the whole log must not leave it selected in the view.
        QVERIFY(!textEdit(viewer)->textCursor().hasSelection());
    }

    void savesAsHtml_data()
    {
        QTest::addColumn<QString>("typed");    // empty: cancel
        QTest::addColumn<QString>("written"); // the file that must exist afterwards
        QTest::addColumn<QString>("windowTitle");
        QTest::addColumn<QString>("header");

        const QString standardHeader = QStringLiteral("<html><head>\n<title>View GnuPG Audit Log</title>\n</head>");
        QTest::newRow("suffix added") << QStringLiteral("report") << QStringLiteral("report.html")
                                      << QStringLiteral("View GnuPG Audit Log") << standardHeader;
        QTest::newRow("suffix kept") << QStringLiteral("report.html") << QStringLiteral("report.html")
                                     << QStringLiteral("View GnuPG Audit Log") << standardHeader;
        // The suffix test is case-sensitive: "report.HTML" does not count as ending in ".html" and
        // becomes "report.HTML.html".
        QTest::newRow("upper-case suffix gets another")
            << QStringLiteral("report.HTML") << QStringLiteral("report.HTML.html") << QStringLiteral("View GnuPG Audit Log")
            << standardHeader;
        // The window title is plain text, so the file needs it escaped: < becomes &lt; and &
        // becomes &amp;.
        QTest::newRow("title escaped") << QStringLiteral("escaped") << QStringLiteral("escaped.html")
                                       << QStringLiteral("Log <b>&</b>")
                                       << QStringLiteral("<html><head>\n<title>Log &lt;b&gt;&amp;&lt;/b&gt;</title>\n</head>");
        // An empty window title leaves out the title element together with its line breaks.
        QTest::newRow("no title") << QStringLiteral("untitled") << QStringLiteral("untitled.html") << QString()
                                  << QStringLiteral("<html><head></head>");
        QTest::newRow("cancelled") << QString() << QString() << QStringLiteral("View GnuPG Audit Log") << QString();
    }

    void savesAsHtml()
    {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        QFETCH(QString, windowTitle);
        QFETCH(QString, header);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        AuditLogViewer viewer(sampleLog);
        viewer.setWindowTitle(windowTitle);
        viewer.show();

        QString caption;
        QStringList nameFilters;
        QString proposed;
        QWidget *dialogParent = nullptr;
        DialogWatcher watcher(DialogWatcher::ofType<QFileDialog>(), [&](QWidget *w) {
            auto dialog = static_cast<QFileDialog *>(w);
            caption = dialog->windowTitle();
            nameFilters = dialog->nameFilters();
            // value(0) gives an empty string if nothing is selected. It is read before the name is
            // replaced below, so it is the viewer's own proposal.
            proposed = dialog->selectedFiles().value(0);
            dialogParent = dialog->parentWidget();
            if (typed.isEmpty()) {
                dialog->reject();
                return;
            }
            // An absolute path takes the file to the temporary folder instead of the proposed one.
            // The line edit is a child of Qt's own file dialog; a native one would not have it.
            dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(dir.filePath(typed));
            // accept() is protected in QFileDialog but public in QDialog; being virtual, it still
            // runs the file dialog's version.
            static_cast<QDialog *>(dialog)->accept();
        });
        // Called by name through the meta-object, whatever the slot's access. In the same thread
        // this is a direct call, so it returns after the dialog is closed and the file written.
        QMetaObject::invokeMethod(&viewer, "slotSaveAs");
        QVERIFY(watcher.handled());
        QVERIFY(!watcher.timedOut());
        QCOMPARE(caption, QStringLiteral("Choose File to Save GnuPG Audit Log to"));
        QCOMPARE(nameFilters, QStringList{QStringLiteral("HTML files (*.html)")});
        QCOMPARE(dialogParent, &viewer);
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QCOMPARE(QFileInfo(proposed).absolutePath(), QFileInfo(documents).absoluteFilePath());
        // Only the shape of the digit groups is checked, not their values.
        QVERIFY2(QRegularExpression(QStringLiteral("^gnupg-audit-log-\\d{4}-\\d{2}-\\d{2}-\\d{6}\\.html$"))
                     .match(QFileInfo(proposed).fileName())
                     .hasMatch(),
                 qPrintable(proposed));

        const QStringList files = QDir(dir.path()).entryList(QDir::Files);
        if (written.isEmpty()) {
            QVERIFY(files.isEmpty());
            return;
        }
        // Comparing the whole listing also rules out a second file, such as "report" beside
        // "report.html".
        QCOMPARE(files, QStringList{written});
        QCOMPARE(readFile(dir.filePath(written)),
                 header + QStringLiteral("<body>\n") + sampleLog + QStringLiteral("\n</body></html>\n"));
    }

    void failedSaveIsReported()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The name with its suffix is a folder: the file cannot be written.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("blocked.html")));
        AuditLogViewer viewer(sampleLog);
        viewer.show();

        // Both watchers poll from the start; the file dialog comes first, and accepting it leads
        // to the error box that the second one waits for.
        DialogWatcher fileDialog(DialogWatcher::ofType<QFileDialog>(), [&](QWidget *w) {
            w->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(dir.filePath(QStringLiteral("blocked")));
            static_cast<QDialog *>(w)->accept();
        });
        QString errorTitle;
        QString errorText;
        QWidget *errorParent = nullptr;
        DialogWatcher errorBox(
            [](QWidget *w) {
                // The viewer and the file dialog are dialogs too and are visible while this
                // watcher polls; without the exclusions it would accept one of them instead of the
                // error box.
                return qobject_cast<QDialog *>(w) && !qobject_cast<QFileDialog *>(w) && !qobject_cast<AuditLogViewer *>(w);
            },
            [&](QWidget *w) {
                errorTitle = w->windowTitle();
                errorText = messageText(w);
                errorParent = w->parentWidget();
                static_cast<QDialog *>(w)->accept();
            });
        QMetaObject::invokeMethod(&viewer, "slotSaveAs");
        QVERIFY(fileDialog.handled());
        QVERIFY(errorBox.handled());
        QVERIFY(!errorBox.timedOut());
        QCOMPARE(errorTitle, QStringLiteral("File Save Error"));
        const QString prefix = QStringLiteral("Could not save to file \"%1\": ").arg(dir.filePath(QStringLiteral("blocked.html")));
        QVERIFY2(errorText.startsWith(prefix), qPrintable(errorText));
        // The reason after the prefix depends on the system, so the test only asks that there is
        // one.
        QVERIFY(errorText.size() > prefix.size());
        QCOMPARE(errorParent, &viewer);
        // A failed save leaves the viewer open, with the log still at hand, and the folder in
        // place.
        QVERIFY(viewer.isVisible());
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("blocked.html"))).isDir());
    }
};

// The class is defined in this source file, so its moc output is included below, after the
// definition.
TAMBER_TEST_MAIN(AuditLogViewerTest)
#include "tst_auditlogviewer.moc"
