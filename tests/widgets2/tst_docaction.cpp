/*
 * Checks which address a DocAction hands to the desktop when triggered, and whether it is visible
 * and enabled at all. The test object registers mOpener as handler for the file and https schemes,
 * so a trigger travels through QDesktopServices into Opener::open() and ends in a list the tests
 * read, instead of starting a program. That list is shared by the tests and emptied before each
 * run. Hints are resolved from the folder of the test executable, so those for the temporary
 * folder are computed relative to it.
 */
#include "uilogcapture.h"

#include "testenvironment.h"
#include "widgets/docaction.h"

#include <QDesktopServices>
#include <QFile>
#include <QTemporaryDir>

using Tamber::DocAction;

namespace
{
// The scheme must be one that initTestCase() registers a handler for, or a trigger would reach the
// real desktop.
const QUrl webUrl(QStringLiteral("https://docs.example.org/corvane/index.html"));
// defaultFolder() writes and deletes a file of this name in ../share/corvane, so it must not match
// a real document there.
const QString fileName = QStringLiteral("tamber-docaction-test.html");
}

// Stands in for the desktop: records what would have been opened.
class Opener : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;

public Q_SLOTS:
    // QDesktopServices calls this by its name "open" through the meta-object, so it has to stay a
    // slot taking one QUrl.
    void open(const QUrl &url)
    {
        opened << url;
    }
};

class DocActionTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(mDocs.isValid());
        QVERIFY(writeFile(mDocs.filePath(fileName)));
        for (const char *scheme : {"file", "https"}) {
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &mOpener, "open");
        }
    }

    void cleanupTestCase()
    {
        // The registration is global and does not own mOpener, so it is withdrawn while mOpener
        // still exists.
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    }

    void init()
    {
        // QtTest calls init() before each data row too, so the size checks count the openings of
        // one row.
        mOpener.opened.clear();
    }

    void opensFileOrUrl_data()
    {
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<bool>("available");
        QTest::addColumn<bool>("opensFile");
        QTest::addColumn<QString>("target"); // the file or folder opened

        // The documentation folder, as the executable's folder sees it.
        const QString relative = QDir(QCoreApplication::applicationDirPath()).relativeFilePath(mDocs.path());
        const QString target = mDocs.filePath(fileName);
        QTest::newRow("file present, URL given") << relative << fileName << webUrl << true << true << target;
        QTest::newRow("file present, no URL") << relative << fileName << QUrl() << true << true << target;
        QTest::newRow("hint with slash") << (QLatin1Char('/') + relative) << fileName << QUrl() << true << true << target;
        QTest::newRow("file missing, URL given") << relative << QStringLiteral("missing.html") << webUrl << true << false
                                                 << QString();
        QTest::newRow("file missing, no URL") << relative << QStringLiteral("missing.html") << QUrl() << false << false
                                              << QString();
        // For a folder /tmp/abc the hint ends in /tmp/abc/.. and the file is "abc", which together
        // name /tmp/abc again: an existing folder satisfies the lookup just as a file does.
        QTest::newRow("folder present counts") << QString(QLatin1Char('/') + relative + QStringLiteral("/.."))
                                               << QDir(mDocs.path()).dirName() << QUrl() << true << true << mDocs.path();
    }

    void opensFileOrUrl()
    {
        QFETCH(QString, hint);
        QFETCH(QString, file);
        QFETCH(QUrl, url);
        QFETCH(bool, available);
        QFETCH(bool, opensFile);
        QFETCH(QString, target);

        UiLogCapture capture;
        DocAction action(QIcon(), QStringLiteral("Handbook"), file, hint, url);
        QCOMPARE(action.text(), QStringLiteral("Handbook"));
        QCOMPARE(action.isVisible(), available);
        QCOMPARE(action.isEnabled(), available);

        action.trigger();
        if (!available) {
            QVERIFY(mOpener.opened.isEmpty());
            return;
        }
        QCOMPARE(mOpener.opened.size(), 1);
        const QUrl opened = mOpener.opened.first();
        if (opensFile) {
            QVERIFY(opened.isLocalFile());
            // The opened path may still contain ".." from the hint, and the temporary folder may
            // lie behind a symbolic link, so both sides are resolved first. The log line below
            // holds the path as it was opened, unresolved.
            QCOMPARE(QFileInfo(opened.toLocalFile()).canonicalFilePath(),
                     QFileInfo(target).canonicalFilePath());
            QVERIFY(capture.lines().contains(QStringLiteral("org.orvo.mox.dezivuzod: Opening: \"%1\"").arg(opened.toLocalFile())));
        } else {
            QCOMPARE(opened, url);
            QVERIFY(capture.lines().contains(QStringLiteral("org.orvo.mox.dezivuzod: Opening: \"%1\"").arg(url.toString())));
        }
    }

    // The hints "doc" and "/doc" name the same file.
    void slashIsOptional()
    {
        const QString relative = QDir(QCoreApplication::applicationDirPath()).relativeFilePath(mDocs.path());
        DocAction plain(QIcon(), QString(), fileName, relative, QUrl());
        DocAction slashed(QIcon(), QString(), fileName, QLatin1Char('/') + relative, QUrl());
        plain.trigger();
        slashed.trigger();
        QCOMPARE(mOpener.opened.size(), 2);
        // Compared without resolving the paths, so both hints must lead to the very same spelling.
        QCOMPARE(mOpener.opened.at(0), mOpener.opened.at(1));
    }

    // A null hint looks in ../share/corvane beside the executable's folder.
    void defaultFolder()
    {
        const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/../share/corvane");
        const bool existed = QFileInfo::exists(folder);
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + QLatin1Char('/') + fileName;
        QVERIFY(writeFile(path));

        DocAction action(QIcon(), QString(), fileName, QString(), webUrl);
        QVERIFY(action.isVisible());
        action.trigger();

        // Cleaned up before the remaining comparisons, since a failing QCOMPARE returns from the
        // function at once. The folder goes only if this test created it, and rmdir() leaves
        // ../share alone when it holds anything else.
        QFile::remove(path);
        if (!existed) {
            QDir(folder).removeRecursively();
            QDir().rmdir(QCoreApplication::applicationDirPath() + QStringLiteral("/../share"));
        }
        QCOMPARE(mOpener.opened.size(), 1);
        QCOMPARE(mOpener.opened.first(), QUrl::fromLocalFile(QCoreApplication::applicationDirPath()
                                                             + QStringLiteral("/../share/corvane/") + fileName));

        // Without the file there it is the URL.
        DocAction fallback(QIcon(), QString(), fileName, QString(), webUrl);
        fallback.trigger();
        // last(), because the file opened by the first action is still at index 0.
        QCOMPARE(mOpener.opened.last(), webUrl);
    }

private:
    static bool writeFile(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write("<html></html>") > 0;
    }

    QTemporaryDir mDocs;
    Opener mOpener;
};

TAMBER_TEST_MAIN(DocActionTest)
#include "tst_docaction.moc"
