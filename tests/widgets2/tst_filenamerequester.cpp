/*
 * Exercises FileNameRequester, a line edit with a button that opens a file dialog. A click on the
 * button brings up a QFileDialog, which a DialogWatcher callback inspects and then answers or
 * cancels; afterwards the test compares what the callback recorded with the expectations of the
 * data row, and checks the resulting text and signals. The other tests drive the text, tooltips
 * and property directly. The paths given to the dialog lie in one temporary folder, which
 * initTestCase() must have filled first.
 */
#include "dialogwatcher.h"

#include "testenvironment.h"
#include "widgets/filenamerequester.h"

#include <QCompleter>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

using Tamber::FileNameRequester;

namespace
{
// Marks the rows that use the constructor without arguments; the value is only compared, never
// converted to QDir::Filters.
constexpr int defaultFilter = -1;
}

class FileNameRequesterTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(mDir.isValid());
        // "folder" and "existing.txt" have to exist for the open dialogs to accept them. "new.txt"
        // is not created, so the save dialog has no reason to ask about overwriting.
        QVERIFY(QDir(mDir.path()).mkdir(QStringLiteral("folder")));
        QFile file(existingFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("x");
    }

    void buildsItsParts()
    {
        FileNameRequester requester;
        // The tests reach the parts by object name; after a renaming, findChild() would return
        // null here and in the tests below.
        auto lineEdit = requester.findChild<QLineEdit *>(QStringLiteral("lineedit"));
        auto button = requester.findChild<QPushButton *>(QStringLiteral("button"));
        QVERIFY(lineEdit);
        QVERIFY(button);
        QVERIFY(requester.findChild<QLayout *>(QStringLiteral("hlay")));
        QCOMPARE(requester.focusProxy(), lineEdit);
        QCOMPARE(requester.focusPolicy(), lineEdit->focusPolicy());
        QVERIFY(lineEdit->isClearButtonEnabled());
        QVERIFY(lineEdit->completer());
        QCOMPARE(lineEdit->completer()->objectName(), QStringLiteral("completer"));
        QCOMPARE(button->toolTip(), QStringLiteral("Open file dialog"));
        QCOMPARE(button->accessibleName(), QStringLiteral("Open file dialog"));
        QVERIFY(requester.existingOnly());

        requester.setButtonHint(QStringLiteral("Pick the keyring"));
        QCOMPARE(button->toolTip(), QStringLiteral("Pick the keyring"));
        QCOMPARE(button->accessibleName(), QStringLiteral("Pick the keyring"));
        requester.setAccessibleNameOfLineEdit(QStringLiteral("Keyring file"));
        QCOMPARE(lineEdit->accessibleName(), QStringLiteral("Keyring file"));

        // The filter is the completion model's.
        FileNameRequester dirs(QDir::Dirs | QDir::NoDotAndDotDot);
        // qobject_cast gives null for any other kind of model, hence the check before the filter
        // is read.
        auto model = qobject_cast<QFileSystemModel *>(dirs.findChild<QLineEdit *>()->completer()->model());
        QVERIFY(model);
        QCOMPARE(model->filter(), QDir::Dirs | QDir::NoDotAndDotDot);
        QCOMPARE(dirs.filter(), QDir::Dirs | QDir::NoDotAndDotDot);
        QCOMPARE(requester.property("fileName").toString(), QString());
        // setProperty() returns true only for a declared property; for an unknown name it stores a
        // dynamic one and returns false. The read above cannot tell the two apart, because an
        // unknown property also reads as an empty string.
        QVERIFY(requester.setProperty("fileName", QStringLiteral("/a")));
        QCOMPARE(requester.fileName(), QStringLiteral("/a"));
    }

    void dialogFollowsFilterAndMode_data()
    {
        QTest::addColumn<int>("filter");
        QTest::addColumn<bool>("existingOnly");
        QTest::addColumn<int>("fileMode");
        QTest::addColumn<int>("acceptMode");
        QTest::addColumn<bool>("showDirsOnly");
        QTest::addColumn<QString>("pick"); // empty: cancel

        const int dirs = int(QDir::Dirs);
        const int dirsAndFiles = int(QDir::Dirs | QDir::Files);
        const QString folder = mDir.filePath(QStringLiteral("folder"));
        const QString file = existingFile();
        const QString newFile = mDir.filePath(QStringLiteral("new.txt"));
        QTest::newRow("default filter: an existing file") << defaultFilter << true << int(QFileDialog::ExistingFile)
                                                          << int(QFileDialog::AcceptOpen) << false << file;
        QTest::newRow("dirs: a folder") << dirs << true << int(QFileDialog::Directory) << int(QFileDialog::AcceptOpen)
                                        << true << folder;
        // The folder choice wins over existingOnly: with QDir::Dirs alone the dialog stays an open
        // dialog for folders even when the flag is false.
        QTest::newRow("dirs, not existing only: still a folder")
            << dirs << false << int(QFileDialog::Directory) << int(QFileDialog::AcceptOpen) << true << folder;
        // Adding QDir::Files turns the choice back to a file, so the Dirs bit by itself is not
        // enough to select folder mode.
        QTest::newRow("dirs and files: a file") << dirsAndFiles << true << int(QFileDialog::ExistingFile)
                                                << int(QFileDialog::AcceptOpen) << false << file;
        // Without the folder filter, a false existingOnly changes both modes together: AnyFile
        // instead of ExistingFile, and AcceptSave instead of AcceptOpen.
        QTest::newRow("not existing only: a name to save to") << defaultFilter << false << int(QFileDialog::AnyFile)
                                                              << int(QFileDialog::AcceptSave) << false << newFile;
        QTest::newRow("cancelled folder dialog") << dirs << true << int(QFileDialog::Directory)
                                                 << int(QFileDialog::AcceptOpen) << true << QString();
        QTest::newRow("cancelled file dialog") << defaultFilter << true << int(QFileDialog::ExistingFile)
                                               << int(QFileDialog::AcceptOpen) << false << QString();
        QTest::newRow("cancelled save dialog") << defaultFilter << false << int(QFileDialog::AnyFile)
                                               << int(QFileDialog::AcceptSave) << false << QString();
    }

    void dialogFollowsFilterAndMode()
    {
        QFETCH(int, filter);
        QFETCH(bool, existingOnly);
        QFETCH(int, fileMode);
        QFETCH(int, acceptMode);
        QFETCH(bool, showDirsOnly);
        QFETCH(QString, pick);

        std::unique_ptr<FileNameRequester> requester = filter == defaultFilter
            ? std::make_unique<FileNameRequester>()
            : std::make_unique<FileNameRequester>(QDir::Filters(filter));
        requester->setExistingOnly(existingOnly);
        requester->setNameFilter(QStringLiteral("Text files (*.txt)"));
        const QString start = mDir.filePath(QStringLiteral("draft.txt"));
        // Set before the spy exists, so the signal counts below cover the dialog's result and not
        // this call.
        requester->setFileName(start);
        QSignalSpy changed(requester.get(), &FileNameRequester::fileNameChanged);

        // -1 is not a dialog mode, so the comparisons below cannot pass if the callback never ran.
        int seenFileMode = -1;
        int seenAcceptMode = -1;
        bool seenShowDirsOnly = false;
        QStringList seenNameFilters;
        QStringList seenSelection;
        QWidget *seenParent = nullptr;
        // The watcher has to exist before the click, because the checks directly after click()
        // need the dialog to be answered by then. It captures the variables above by reference, so
        // it is declared after them and destroyed before them.
        DialogWatcher watcher(DialogWatcher::ofType<QFileDialog>(), [&](QWidget *w) {
            auto dialog = static_cast<QFileDialog *>(w);
            seenFileMode = dialog->fileMode();
            seenAcceptMode = dialog->acceptMode();
            seenShowDirsOnly = dialog->testOption(QFileDialog::ShowDirsOnly);
            seenNameFilters = dialog->nameFilters();
            seenSelection = dialog->selectedFiles();
            seenParent = dialog->parentWidget();
            if (pick.isEmpty()) {
                dialog->reject();
            } else if (dialog->fileMode() == QFileDialog::Directory) {
                dialog->setDirectory(pick);
                // QFileDialog::accept() is protected. Through a QDialog pointer the call is
                // allowed and, being virtual, still runs the file dialog's own version.
                static_cast<QDialog *>(dialog)->accept();
            } else {
                // selectFile() leaves a focused name field alone: type into it instead.
                auto nameEdit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                QVERIFY(nameEdit);
                nameEdit->setText(pick);
                static_cast<QDialog *>(dialog)->accept();
            }
        });
        requester->findChild<QPushButton *>(QStringLiteral("button"))->click();

        QVERIFY(watcher.handled());
        QVERIFY(!watcher.timedOut());
        QCOMPARE(seenFileMode, fileMode);
        QCOMPARE(seenAcceptMode, acceptMode);
        QCOMPARE(seenShowDirsOnly, showDirsOnly);
        QCOMPARE(seenParent, requester.get());
        // Name filters apply to files, so the folder rows leave them out.
        if (fileMode != QFileDialog::Directory) {
            QCOMPARE(seenNameFilters, QStringList{QStringLiteral("Text files (*.txt)")});
        }
        if (acceptMode == QFileDialog::AcceptSave) {
            // The save dialog starts from the current text.
            QCOMPARE(seenSelection.value(0), start);
        }
        if (pick.isEmpty()) {
            // Cancelling keeps the text set before the click and sends no signal.
            QCOMPARE(requester->fileName(), start);
            QCOMPARE(changed.count(), 0);
        } else {
            QCOMPARE(requester->fileName(), pick);
            // The text must go from draft.txt to the picked path in one step; clearing it first,
            // for example, would make the count 2.
            QCOMPARE(changed.count(), 1);
            QCOMPARE(changed.at(0).at(0).toString(), pick);
        }
    }

    void setFileNameEmitsOnChange()
    {
        FileNameRequester requester;
        QSignalSpy changed(&requester, &FileNameRequester::fileNameChanged);
        requester.setFileName(QStringLiteral("/tmp/a"));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toString(), QStringLiteral("/tmp/a"));
        // The same text again is no change, so the count stays at 1.
        requester.setFileName(QStringLiteral("/tmp/a"));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(requester.fileName(), QStringLiteral("/tmp/a"));

        // Typing emits too.
        auto lineEdit = requester.findChild<QLineEdit *>(QStringLiteral("lineedit"));
        // Setting the text left the cursor at its end, so "b" turns "/tmp/a" into "/tmp/ab"; one
        // key adds one signal, from 1 to 2.
        QTest::keyClicks(lineEdit, QStringLiteral("b"));
        QCOMPARE(changed.count(), 2);
        QCOMPARE(changed.at(1).at(0).toString(), QStringLiteral("/tmp/ab"));
    }

    void toolTipReachesLineEdit()
    {
        FileNameRequester requester;
        requester.setToolTip(QStringLiteral("Where the log goes"));
        QCOMPARE(requester.findChild<QLineEdit *>(QStringLiteral("lineedit"))->toolTip(),
                 QStringLiteral("Where the log goes"));
        // An empty tooltip has to be passed on as well, or the line edit would keep the old one.
        requester.setToolTip(QString());
        QCOMPARE(requester.findChild<QLineEdit *>(QStringLiteral("lineedit"))->toolTip(), QString());
    }

private:
    // Gives the path only; the file itself comes from initTestCase().
    QString existingFile() const
    {
        return mDir.filePath(QStringLiteral("existing.txt"));
    }

    // Deletes the folder and its contents when the test object is destroyed.
    QTemporaryDir mDir;
};

TAMBER_TEST_MAIN(FileNameRequesterTest)
#include "tst_filenamerequester.moc"
