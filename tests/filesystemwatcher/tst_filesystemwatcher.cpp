/*
 * Runs FileSystemWatcher against real files and compares the exact sequence of its signals. A
 * typical test prepares the folder that init() makes afresh, adds it to a watcher, attaches a
 * Recorder, changes files and waits until the recorded events equal the expected list. The
 * expected entries come from file() and dir(), which have to use the same prefixes as Recorder.
 * Where no report may come, a test can only wait for quietPeriod and check that the list has not
 * grown. The tests with real gpg imports share a stock of keys made once in initTestCase, and
 * importNextKey uses them up one by one.
 */
#include "testenvironment.h"

#include <keycache/filesystemwatcher.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <functional>
#include <memory>

using Tamber::FileSystemWatcher;

namespace
{
// In milliseconds. The QTRY macros and QSignalSpy::wait return as soon as their condition holds,
// so the long limit costs time only when a test fails.
constexpr int timeout = 10000;
// How long a test waits before it concludes that a change went unreported.
constexpr int quietPeriod = 300;

// The watcher's signals in the order they came, as "triggered", "dir:<path>" and "file:<path>".
class Recorder
{
public:
    // The watcher is the context object of these connections, so they end with the watcher and not
    // with the Recorder. The lambdas write to this object, which therefore has to outlive the last
    // signal. One list for the three signals keeps their order relative to each other, which a
    // separate QSignalSpy for each would lose.
    explicit Recorder(FileSystemWatcher *watcher)
    {
        QObject::connect(watcher, &FileSystemWatcher::triggered, watcher, [this] {
            events.push_back(QStringLiteral("triggered"));
        });
        QObject::connect(watcher, &FileSystemWatcher::directoryChanged, watcher, [this](const QString &path) {
            events.push_back(QStringLiteral("dir:") + path);
        });
        QObject::connect(watcher, &FileSystemWatcher::fileChanged, watcher, [this](const QString &path) {
            events.push_back(QStringLiteral("file:") + path);
        });
    }

    // Compares the whole entry with its prefix, so "file:" and "dir:" entries for the same path
    // are counted apart.
    int count(const QString &event) const
    {
        return events.count(event);
    }

    QStringList events;
};

// Creates the file or truncates an existing one, so the same call serves as a new entry or as a
// change. The default "content" and the "changed" of many tests are both seven bytes long: the
// size stays the same, and a watcher that compared sizes would miss the change. The result is a
// bool for the caller's QVERIFY, which cannot be used in a function that returns a value.
bool writeFile(const QString &path, const QByteArray &content = QByteArray("content"))
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

// rename(2) replaces the target atomically, which QFile::rename refuses to do.
bool replaceByRename(const QString &from, const QString &to)
{
    // rename(2) works only within one file system. The tests that move something in from outside
    // therefore create their second folder under temporaryRoot() as well.
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// The target is stored in the link as given, so a relative one such as "." is resolved from the
// folder that holds the link.
bool makeLink(const QString &target, const QString &link)
{
    return QFile::link(target, link);
}
}

// init() and cleanup() run around each data row too, so rows do not see each other's files in
// m_dir. The GnuPG home and the key stock do carry over from row to row.
class FileSystemWatcherTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Keys made in a side home, imported one by one into GNUPGHOME.
    QString m_sideHome;
    // Five keys are exactly enough: one to create the keyring if it is missing, then two rounds in
    // each of the two rows of gpgImportRewritingTheKeyringIsSeen, 1 + 2 * 2 = 5. A further row or
    // round needs more keys from initTestCase.
    QList<QByteArray> m_armoredKeys;
    int m_nextKey = 0;

    QString root() const
    {
        return m_dir->path();
    }
    QString path(const QString &relative) const
    {
        return root() + QLatin1Char('/') + relative;
    }
    // Has to stay in step with the prefix that Recorder writes, as does dir() below.
    static QString file(const QString &path)
    {
        return QStringLiteral("file:") + path;
    }
    static QString dir(const QString &path)
    {
        return QStringLiteral("dir:") + path;
    }

    // Takes a fresh key for each call, because importing an unchanged key again gives gpg nothing
    // to write to the keyring. Returns false when the stock is used up.
    bool importNextKey()
    {
        if (m_nextKey >= m_armoredKeys.size()) {
            return false;
        }
        // With no file named after --import, gpg reads the key from standard input, which is the
        // last argument here. The index moves on even when gpg fails, so a key is not tried twice.
        return Tamber::Tests::runGnuPG(QStringLiteral("gpg"), {QStringLiteral("--batch"), QStringLiteral("--import")},
                                       m_armoredKeys.at(m_nextKey++))
            == 0;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_sideHome = Tamber::Tests::temporaryRoot() + QStringLiteral("/side");
        QVERIFY(QDir().mkpath(m_sideHome));
        // gpg warns about a home folder that other users can access.
        QFile::setPermissions(m_sideHome, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        for (int i = 0; i < 5; ++i) {
            const QString uid = QStringLiteral("Key %1 <key%1@example.org>").arg(i);
            // Loopback mode takes the passphrase from the command line, so no dialog waits for
            // input during the run.
            QCOMPARE(Tamber::Tests::runGnuPG(QStringLiteral("gpg"),
                                             {QStringLiteral("--homedir"), m_sideHome, QStringLiteral("--batch"),
                                              QStringLiteral("--pinentry-mode"), QStringLiteral("loopback"),
                                              QStringLiteral("--passphrase"), QString(), QStringLiteral("--quick-gen-key"),
                                              uid, QStringLiteral("ed25519"), QStringLiteral("sign"), QStringLiteral("never")}),
                     0);
            QByteArray armored;
            QCOMPARE(Tamber::Tests::runGnuPG(QStringLiteral("gpg"),
                                             {QStringLiteral("--homedir"), m_sideHome, QStringLiteral("--armor"),
                                              QStringLiteral("--export"), QStringLiteral("key%1@example.org").arg(i)},
                                             QByteArray(), &armored),
                     0);
            // Checks the output itself, so that an empty export shows up here and not as a
            // puzzling import failure in a later test.
            QVERIFY(armored.startsWith("-----BEGIN PGP PUBLIC KEY BLOCK-----"));
            m_armoredKeys.push_back(armored);
        }
        // Only the exported keys are needed from here on.
        QCOMPARE(Tamber::Tests::runGnuPG(QStringLiteral("gpgconf"), {QStringLiteral("--homedir"), m_sideHome,
                                                                     QStringLiteral("--kill"), QStringLiteral("all")}),
                 0);
    }

    void init()
    {
        // A new random folder for each run of a test function, so paths known to an earlier
        // watcher are not met again.
        m_dir = std::make_unique<QTemporaryDir>(Tamber::Tests::temporaryRoot() + QStringLiteral("/w-XXXXXX"));
        QVERIFY(m_dir->isValid());
        // The platform watcher warns about every path it is wrongly asked to watch.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("QFileSystemWatcher")));
    }

    // Deletes the folder from the disk. The watchers are local to the test functions and are gone
    // by now, so the deletion is not reported to them.
    void cleanup()
    {
        m_dir.reset();
    }

    void reportsAtOnceWithoutDelay()
    {
        QVERIFY(writeFile(path(QStringLiteral("a"))));
        FileSystemWatcher watcher;
        // The defaults are checked on an untouched watcher: no delay, and enabled without a call
        // to setEnabled.
        QCOMPARE(watcher.delay(), 0);
        QVERIFY(watcher.isEnabled());
        watcher.addPath(root());
        Recorder recorder(&watcher);

        QVERIFY(writeFile(path(QStringLiteral("a")), "changed"));
        // Waits for the file's entry first and then compares the complete list, so a folder report
        // or a second trigger that came along with it makes the test fail.
        QTRY_VERIFY_WITH_TIMEOUT(recorder.count(file(path(QStringLiteral("a")))) == 1, timeout);
        QCOMPARE(recorder.events, (QStringList{QStringLiteral("triggered"), file(path(QStringLiteral("a")))}));
    }

    // Three writes to two files within 200 ms must give a single report, in which "b" appears once
    // although it was written twice, and "a" comes first although it was written later.
    void coalescesChangesWithinTheDelay()
    {
        for (const char *name : {"a", "b", "c"}) {
            QVERIFY(writeFile(path(QLatin1String(name))));
        }
        FileSystemWatcher watcher;
        watcher.setDelay(200);
        QCOMPARE(watcher.delay(), 200);
        watcher.addPath(root());
        Recorder recorder(&watcher);
        QSignalSpy triggered(&watcher, &FileSystemWatcher::triggered);

        QVERIFY(writeFile(path(QStringLiteral("b")), "1"));
        QVERIFY(writeFile(path(QStringLiteral("a")), "1"));
        QVERIFY(writeFile(path(QStringLiteral("b")), "2"));
        // wait() returns only after the running signal handler has finished, so the file signals
        // sent after triggered in the same report are already in the recorder.
        QVERIFY(triggered.wait(timeout));
        QCOMPARE(recorder.events,
                 (QStringList{QStringLiteral("triggered"), file(path(QStringLiteral("a"))), file(path(QStringLiteral("b")))}));
        // Waits one more full delay plus the quiet period, 500 ms in all, in which a second report
        // would have arrived.
        QTest::qWait(quietPeriod + 200);
        QCOMPARE(triggered.count(), 1);
    }

    // One report lists the folders first and then the files, each group sorted by path. The files
    // are created in the reverse of that order, so a report in order of arrival would not pass.
    void directoriesAndFilesAreReportedInSortedOrder()
    {
        QVERIFY(QDir().mkpath(path(QStringLiteral("b"))));
        QVERIFY(QDir().mkpath(path(QStringLiteral("a"))));
        FileSystemWatcher watcher;
        watcher.setDelay(200);
        watcher.addPath(root());
        Recorder recorder(&watcher);
        QSignalSpy triggered(&watcher, &FileSystemWatcher::triggered);

        QVERIFY(writeFile(path(QStringLiteral("b/2"))));
        QVERIFY(writeFile(path(QStringLiteral("b/1"))));
        QVERIFY(writeFile(path(QStringLiteral("a/3"))));
        QVERIFY(triggered.wait(timeout));
        QCOMPARE(recorder.events,
                 (QStringList{QStringLiteral("triggered"), dir(path(QStringLiteral("a"))), dir(path(QStringLiteral("b"))),
                              file(path(QStringLiteral("a/3"))), file(path(QStringLiteral("b/1"))),
                              file(path(QStringLiteral("b/2")))}));
    }

    // A new entry is reported together with its folder, while a later change to it gives the file
    // alone. That second report also shows that the entry is now watched itself, without another
    // addPath.
    void newEntriesAreReportedAndWatched()
    {
        FileSystemWatcher watcher;
        watcher.addPath(root());
        Recorder recorder(&watcher);

        QVERIFY(writeFile(path(QStringLiteral("new"))));
        QTRY_COMPARE_WITH_TIMEOUT(recorder.events,
                                  (QStringList{QStringLiteral("triggered"), dir(root()), file(path(QStringLiteral("new")))}),
                                  timeout);
        recorder.events.clear();
        QVERIFY(writeFile(path(QStringLiteral("new")), "changed"));
        QTRY_COMPARE_WITH_TIMEOUT(recorder.events, (QStringList{QStringLiteral("triggered"), file(path(QStringLiteral("new")))}),
                                  timeout);

        recorder.events.clear();
        // A new folder is announced through fileChanged as an entry of its parent. The next step
        // creates a file inside it, and the "dir:" entry for "sub" shows that the folder is
        // watched in its turn.
        QVERIFY(QDir().mkdir(path(QStringLiteral("sub"))));
        QTRY_COMPARE_WITH_TIMEOUT(recorder.events,
                                  (QStringList{QStringLiteral("triggered"), dir(root()), file(path(QStringLiteral("sub")))}),
                                  timeout);
        recorder.events.clear();
        QVERIFY(writeFile(path(QStringLiteral("sub/inner"))));
        QTRY_COMPARE_WITH_TIMEOUT(recorder.events,
                                  (QStringList{QStringLiteral("triggered"), dir(path(QStringLiteral("sub"))),
                                               file(path(QStringLiteral("sub/inner")))}),
                                  timeout);
    }

    // The tree is complete before it is moved in, so the watcher gets one notification for the top
    // folder and has to discover "deep" and "x" by itself.
    void newFolderTreeIsWatchedThroughout()
    {
        QTemporaryDir outside(Tamber::Tests::temporaryRoot() + QStringLiteral("/o-XXXXXX"));
        QVERIFY(QDir().mkpath(outside.path() + QStringLiteral("/tree/deep")));
        QVERIFY(writeFile(outside.path() + QStringLiteral("/tree/deep/x")));
        FileSystemWatcher watcher;
        watcher.addPath(root());
        Recorder recorder(&watcher);

        QVERIFY(replaceByRename(outside.path() + QStringLiteral("/tree"), path(QStringLiteral("tree"))));
        QTRY_COMPARE_WITH_TIMEOUT(recorder.events,
                                  (QStringList{QStringLiteral("triggered"), dir(root()), file(path(QStringLiteral("tree")))}),
                                  timeout);
        recorder.events.clear();
        // Two levels below the folder that appeared. The report proves that the expansion went all
        // the way down.
        QVERIFY(writeFile(path(QStringLiteral("tree/deep/x")), "changed"));
        QTRY_COMPARE_WITH_TIMEOUT(recorder.events,
                                  (QStringList{QStringLiteral("triggered"), file(path(QStringLiteral("tree/deep/x")))}),
                                  timeout);
    }

    void deletedFileIsForgotten()
    {
        QVERIFY(writeFile(path(QStringLiteral("f"))));
        FileSystemWatcher watcher;
        watcher.addPath(root());
        Recorder recorder(&watcher);

        // A deletion is reported for the file alone, without its folder.
        QVERIFY(QFile::remove(path(QStringLiteral("f"))));
        QTRY_COMPARE_WITH_TIMEOUT(recorder.events, (QStringList{QStringLiteral("triggered"), file(path(QStringLiteral("f")))}),
                                  timeout);
        recorder.events.clear();
        // The same name again comes with the "dir:" entry of its folder, which marks it as a new
        // entry. A watcher that still remembered "f" would not see it as new.
        QVERIFY(writeFile(path(QStringLiteral("f"))));
        QTRY_COMPARE_WITH_TIMEOUT(recorder.events,
                                  (QStringList{QStringLiteral("triggered"), dir(root()), file(path(QStringLiteral("f")))}),
                                  timeout);
    }

    // The patterns are wildcards compared without regard to case and against the whole file name.
    // An empty whitelist lets every name through, as the "not blacklisted" row shows.
    void filtersFileNames_data()
    {
        QTest::addColumn<QStringList>("blacklist");
        QTest::addColumn<QStringList>("whitelist");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("reported");
        QTest::newRow("blacklisted, pattern in capitals") << QStringList{QStringLiteral("*.LOCK")} << QStringList()
                                                          << QStringLiteral("pubring.kbx.lock") << false;
        QTest::newRow("not blacklisted") << QStringList{QStringLiteral("*.lock")} << QStringList()
                                         << QStringLiteral("pubring.kbx") << true;
        QTest::newRow("whitelisted, pattern in capitals") << QStringList() << QStringList{QStringLiteral("PUBRING.KBX")}
                                                          << QStringLiteral("pubring.kbx") << true;
        QTest::newRow("whitelisted by ?") << QStringList() << QStringList{QStringLiteral("trustdb.gp?")}
                                          << QStringLiteral("trustdb.gpg") << true;
        QTest::newRow("not whitelisted") << QStringList() << QStringList{QStringLiteral("*.kbx")}
                                         << QStringLiteral("trustdb.gpg") << false;
        // A search within the name would find ".kbx" in "pubring.kbx.tmp" and report a file that
        // has to stay silent.
        QTest::newRow("whitelist matches the whole name") << QStringList() << QStringList{QStringLiteral("*.kbx")}
                                                          << QStringLiteral("pubring.kbx.tmp") << false;
        QTest::newRow("second whitelist pattern") << QStringList()
                                                  << QStringList{QStringLiteral("*.kbx"), QStringLiteral("*.gpg")}
                                                  << QStringLiteral("trustdb.gpg") << true;
        // The name matches both lists, "pub*" and "*.kbx", and the blacklist decides.
        QTest::newRow("blacklist wins over whitelist") << QStringList{QStringLiteral("pub*")}
                                                       << QStringList{QStringLiteral("*.kbx")}
                                                       << QStringLiteral("pubring.kbx") << false;
    }

    void filtersFileNames()
    {
        QFETCH(QStringList, blacklist);
        QFETCH(QStringList, whitelist);
        QFETCH(QString, name);
        QFETCH(bool, reported);
        FileSystemWatcher watcher;
        // The filters are set before the path, so they already apply when addPath looks through
        // the folder.
        watcher.blacklistFiles(blacklist);
        watcher.whitelistFiles(whitelist);
        watcher.addPath(root());
        Recorder recorder(&watcher);

        // As a new folder entry.
        QVERIFY(writeFile(path(name)));
        // The folder appears in this list only together with an accepted name: in the other rows
        // its "dir:" entry is held back as well.
        const QStringList asNewEntry{QStringLiteral("triggered"), dir(root()), file(path(name))};
        if (reported) {
            QTRY_COMPARE_WITH_TIMEOUT(recorder.events, asNewEntry, timeout);
        } else {
            QTest::qWait(quietPeriod);
            QCOMPARE(recorder.events, QStringList());
        }

        // As a changed file that is watched: paths given to addPath are not filtered.
        watcher.addPath(path(name));
        recorder.events.clear();
        QVERIFY(writeFile(path(name), "changed"));
        // In the reported rows the file was already picked up with its folder, and adding it again
        // must not double the entry. In the other rows the file is watched explicitly and its
        // changes are still filtered out.
        if (reported) {
            QTRY_COMPARE_WITH_TIMEOUT(recorder.events, (QStringList{QStringLiteral("triggered"), file(path(name))}), timeout);
        } else {
            QTest::qWait(quietPeriod);
            QCOMPARE(recorder.events, QStringList());
        }
    }

    void subFoldersFollowTheWhitelist()
    {
        QVERIFY(QDir().mkpath(path(QStringLiteral("sub"))));
        QVERIFY(writeFile(path(QStringLiteral("sub/inner.kbx"))));
        FileSystemWatcher watcher;
        watcher.whitelistFiles({QStringLiteral("*.kbx")});
        watcher.addPath(root());
        Recorder recorder(&watcher);

        // "sub" is not whitelisted, so nothing below it is entered.
        QVERIFY(writeFile(path(QStringLiteral("sub/inner.kbx")), "changed"));
        // Both file names match "*.kbx" on their own, so the silence comes from the folder not
        // being entered.
        QVERIFY(writeFile(path(QStringLiteral("sub/new.kbx"))));
        QTest::qWait(quietPeriod);
        QCOMPARE(recorder.events, QStringList());
    }

    // Here the blacklist arrives after addPath has already taken in both files, so it has to
    // remove an existing watch and not just ignore a new one.
    void blacklistStopsWatchingExcludedPaths()
    {
        QVERIFY(writeFile(path(QStringLiteral("keep.kbx"))));
        QVERIFY(writeFile(path(QStringLiteral("drop.tmp"))));
        FileSystemWatcher watcher;
        watcher.addPath(root());
        watcher.blacklistFiles({QStringLiteral("*.TMP")});
        Recorder recorder(&watcher);

        // Across a disable/enable cycle too: the path is gone from the watched list.
        watcher.setEnabled(false);
        watcher.setEnabled(true);
        QVERIFY(writeFile(path(QStringLiteral("drop.tmp")), "changed"));
        QVERIFY(writeFile(path(QStringLiteral("keep.kbx")), "changed"));
        // Both files changed before events were processed. If "drop.tmp" were still watched, its
        // entry would make the list differ, or raise the count checked after the quiet period.
        QTRY_COMPARE_WITH_TIMEOUT(recorder.events,
                                  (QStringList{QStringLiteral("triggered"), file(path(QStringLiteral("keep.kbx")))}), timeout);
        QTest::qWait(quietPeriod);
        QCOMPARE(recorder.events.size(), 2);
    }

    // "[z-a]" is a reversed range and no valid pattern. It is skipped with a warning, and "*.kbx"
    // from the same list still takes effect.
    void invalidPatternIsIgnored()
    {
        QVERIFY(writeFile(path(QStringLiteral("a.kbx"))));
        FileSystemWatcher watcher;
        // Has to come before the call that warns. The test also fails if the announced message
        // does not appear.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("ignoring invalid file-name pattern")));
        watcher.whitelistFiles({QStringLiteral("[z-a]"), QStringLiteral("*.kbx")});
        watcher.addPath(root());
        Recorder recorder(&watcher);

        QVERIFY(writeFile(path(QStringLiteral("a.kbx")), "changed"));
        QTRY_COMPARE_WITH_TIMEOUT(recorder.events, (QStringList{QStringLiteral("triggered"), file(path(QStringLiteral("a.kbx")))}),
                                  timeout);
    }

    // The key cache's handler starts a refresh, which disables the watcher: with a delay of 0 that
    // happens inside the platform watcher's notification, which has more changes to deliver.
    void handlerDisablesWatcherWhileManyFilesChange()
    {
        // The numbers are padded to two digits, so i = 7 gives "f07", the name used at the end of
        // this test.
        for (int i = 0; i < 20; ++i) {
            QVERIFY(writeFile(path(QStringLiteral("f%1").arg(i, 2, 10, QLatin1Char('0')))));
        }
        FileSystemWatcher watcher;
        watcher.addPath(root());
        Recorder recorder(&watcher);
        // Connected after the Recorder, whose slots therefore run first: the entry that leads to
        // the disabling is still recorded.
        auto disabling = connect(&watcher, &FileSystemWatcher::fileChanged, this, [&watcher] {
            watcher.setEnabled(false);
        });

        // No event loop runs between the writes, so the changes pile up and are delivered together
        // once the wait below processes events.
        for (int i = 0; i < 20; ++i) {
            QVERIFY(writeFile(path(QStringLiteral("f%1").arg(i, 2, 10, QLatin1Char('0'))), "changed"));
        }
        QTRY_VERIFY_WITH_TIMEOUT(!recorder.events.isEmpty(), timeout);
        QVERIFY(!watcher.isEnabled());
        // Let the platform finish its notification loop and the deferred deletion happen.
        QTest::qWait(quietPeriod);
        // One trigger and one file. The changes to the other 19 files are dropped, because the
        // watcher was disabled during the first report.
        QCOMPARE(recorder.count(QStringLiteral("triggered")), 1);
        QCOMPARE(recorder.events.size(), 2);

        disconnect(disabling);
        recorder.events.clear();
        // Enabling does not make up for the dropped changes, as their files were known before. The
        // exact list expected below contains nothing but "f07".
        watcher.setEnabled(true);
        QVERIFY(writeFile(path(QStringLiteral("f07")), "again"));
        QTRY_COMPARE_WITH_TIMEOUT(recorder.events, (QStringList{QStringLiteral("triggered"), file(path(QStringLiteral("f07")))}),
                                  timeout);
    }

    // The rows cover the three places a report can start from: the platform's notification, the
    // delay timer and the scan inside setEnabled. In each of them the watcher is deleted in the
    // middle of its own code.
    void handlerDeletesWatcherDuringReport_data()
    {
        QTest::addColumn<int>("delay");
        QTest::addColumn<bool>("whileEnabling");
        QTest::newRow("delay 0, platform notification") << 0 << false;
        QTest::newRow("with delay, timer") << 100 << false;
        QTest::newRow("delay 0, enabling") << 0 << true;
    }

    void handlerDeletesWatcherDuringReport()
    {
        QFETCH(int, delay);
        QFETCH(bool, whileEnabling);
        // Several files in two folders, so that there is more to report at the moment the watcher
        // disappears.
        for (const char *folder : {"one", "two"}) {
            QVERIFY(QDir().mkpath(path(QLatin1String(folder))));
            for (const char *name : {"x", "y", "z"}) {
                QVERIFY(writeFile(path(QLatin1String(folder) + QLatin1Char('/') + QLatin1String(name))));
            }
        }
        auto watcher = std::make_unique<FileSystemWatcher>();
        watcher->setDelay(delay);
        watcher->addPath(root());
        QStringList events;
        // This object is the context of the connections, and the lambdas refer to locals that
        // outlive the watcher. Deleting the sender from within its own signal must stop the
        // report: no folder or file signal may follow, and the rest of the running method must not
        // touch the object.
        connect(watcher.get(), &FileSystemWatcher::triggered, this, [&] {
            events.push_back(QStringLiteral("triggered"));
            watcher.reset();
        });
        connect(watcher.get(), &FileSystemWatcher::directoryChanged, this, [&](const QString &path) {
            events.push_back(path);
        });
        connect(watcher.get(), &FileSystemWatcher::fileChanged, this, [&](const QString &path) {
            events.push_back(path);
        });

        // New entries in two folders found by one enabling. The report for "one" deletes the
        // watcher, and the scan must not go on to "two". With a delay of 0 this happens inside
        // setEnabled, so the pointer is already null on return.
        if (whileEnabling) {
            watcher->setEnabled(false);
            QVERIFY(writeFile(path(QStringLiteral("one/new"))));
            QVERIFY(writeFile(path(QStringLiteral("two/new"))));
            watcher->setEnabled(true);
            QVERIFY(!watcher);
        } else {
            for (const char *name : {"one/x", "one/y", "two/z"}) {
                QVERIFY(writeFile(path(QLatin1String(name)), "changed"));
            }
            QTRY_VERIFY_WITH_TIMEOUT(!watcher, timeout);
        }
        // Gives leftover notifications or timers the time to reach a watcher that no longer
        // exists.
        QTest::qWait(quietPeriod);
        QCOMPARE(events, QStringList{QStringLiteral("triggered")});
    }

    void handlerSwitchesWatcherDuringEnableScan_data()
    {
        QTest::addColumn<bool>("enableAgain");
        QTest::newRow("disables") << false;
        QTest::newRow("disables and enables again") << true;
    }

    void handlerSwitchesWatcherDuringEnableScan()
    {
        QVERIFY(QDir().mkpath(path(QStringLiteral("one"))));
        QVERIFY(QDir().mkpath(path(QStringLiteral("two"))));
        FileSystemWatcher watcher;
        watcher.addPath(root());
        // The two files are created while the watcher is off, so the scan on enabling finds a new
        // entry in each of two folders and can be interrupted between them.
        watcher.setEnabled(false);
        QVERIFY(writeFile(path(QStringLiteral("one/new"))));
        QVERIFY(writeFile(path(QStringLiteral("two/new"))));

        QFETCH(bool, enableAgain);
        Recorder recorder(&watcher);
        bool switched = false;
        connect(&watcher, &FileSystemWatcher::triggered, this, [&] {
            // exchange returns the old value and stores true, so just the first trigger switches
            // the watcher. Without it the trigger of the nested enabling would switch again.
            if (!std::exchange(switched, true)) {
                watcher.setEnabled(false);
                // The nested call scans before the outer report has sent its paths. The second
                // trigger and the entries of "two" therefore come before those of "one", which the
                // outer report delivers once the handler returns.
                if (enableAgain) {
                    watcher.setEnabled(true);
                }
            }
        });
        watcher.setEnabled(true);

        // The handler's last call decides. The outer setEnabled(true) must not overwrite the state
        // when it resumes.
        QCOMPARE(watcher.isEnabled(), enableAgain);
        // Disabling ends the scan before "two", but the report that has already begun still
        // delivers its own paths.
        QStringList expected{QStringLiteral("triggered"), dir(path(QStringLiteral("one"))), file(path(QStringLiteral("one/new")))};
        if (enableAgain) {
            // The nested enabling scanned on its own; the outer scan stopped.
            expected = QStringList{QStringLiteral("triggered"), QStringLiteral("triggered"),
                                   dir(path(QStringLiteral("two"))), file(path(QStringLiteral("two/new"))),
                                   dir(path(QStringLiteral("one"))), file(path(QStringLiteral("one/new")))};
        }
        QCOMPARE(recorder.events, expected);

        if (enableAgain) {
            recorder.events.clear();
            // Shows that the nested scan also put the new file under watch and did not merely
            // report it.
            QVERIFY(writeFile(path(QStringLiteral("two/new")), "changed"));
            QTRY_COMPARE_WITH_TIMEOUT(recorder.events,
                                      (QStringList{QStringLiteral("triggered"), file(path(QStringLiteral("two/new")))}), timeout);
        }
    }

    // "up" leads from a/b back to the top and "self" points to its own folder. Followed without a
    // stop they would give ever longer paths to the same files, such as a/b/up/a/b/up, and addPath
    // would keep expanding them.
    void symlinkLoopsEndTheExpansion()
    {
        QVERIFY(QDir().mkpath(path(QStringLiteral("a/b"))));
        QVERIFY(writeFile(path(QStringLiteral("a/b/file"))));
        QVERIFY(makeLink(root(), path(QStringLiteral("a/b/up"))));
        QVERIFY(makeLink(QStringLiteral("."), path(QStringLiteral("self"))));
        FileSystemWatcher watcher;
        watcher.addPath(root());
        Recorder recorder(&watcher);

        QVERIFY(writeFile(path(QStringLiteral("a/b/file")), "changed"));
        // Counts the real path alone instead of comparing the list, because the same file can also
        // be reached through the links.
        QTRY_VERIFY_WITH_TIMEOUT(recorder.count(file(path(QStringLiteral("a/b/file")))) == 1, timeout);

        // A loop that arrives while watching.
        QTemporaryDir outside(Tamber::Tests::temporaryRoot() + QStringLiteral("/o-XXXXXX"));
        QVERIFY(QDir().mkpath(outside.path() + QStringLiteral("/x")));
        QVERIFY(makeLink(root(), outside.path() + QStringLiteral("/x/back")));
        recorder.events.clear();
        // The link back to the watched folder comes in as part of a new tree, so the expansion of
        // new entries needs the same stop as addPath.
        QVERIFY(replaceByRename(outside.path() + QStringLiteral("/x"), path(QStringLiteral("x"))));
        QTRY_COMPARE_WITH_TIMEOUT(recorder.events,
                                  (QStringList{QStringLiteral("triggered"), dir(root()), file(path(QStringLiteral("x")))}),
                                  timeout);
    }

    // gpg rewrites its keyrings into a new file that it renames over the old one.
    void fileReplacedByRenameStaysWatched_data()
    {
        // Watched alone, the file has no folder watch that could notice the replacement, so the
        // two rows depend on different notifications.
        QTest::addColumn<bool>("watchFolder");
        QTest::newRow("file alone") << false;
        QTest::newRow("file in watched folder") << true;
    }

    void fileReplacedByRenameStaysWatched()
    {
        QFETCH(bool, watchFolder);
        const QString keyring = path(QStringLiteral("pubring.kbx"));
        QVERIFY(writeFile(keyring));
        FileSystemWatcher watcher;
        // The temporary file and the backup, "pubring.kbx.tmp" and "pubring.kbx~", do not match
        // the pattern and stay out of the reports.
        watcher.whitelistFiles({QStringLiteral("*.kbx")});
        watcher.addPath(watchFolder ? root() : keyring);
        Recorder recorder(&watcher);

        // One round would pass even if the watch stayed on the replaced file. The later rounds
        // succeed only if the watcher has taken up the new file under the old name.
        for (int round = 0; round < 3; ++round) {
            recorder.events.clear();
            QVERIFY(writeFile(keyring + QStringLiteral(".tmp"), QByteArray::number(round)));
            if (watchFolder) {
                // With a backup, as gpg does: for a moment there is no keyring at all.
                QVERIFY(replaceByRename(keyring, keyring + QStringLiteral("~")));
            }
            QVERIFY(replaceByRename(keyring + QStringLiteral(".tmp"), keyring));
            // At least one report is enough, as the steps of a replacement may be reported
            // together or separately. The message names the round that failed.
            QTRY_VERIFY2_WITH_TIMEOUT(recorder.count(file(keyring)) > 0, qPrintable(QString::number(round)), timeout);
        }
    }

    void gpgImportRewritingTheKeyringIsSeen_data()
    {
        QTest::addColumn<bool>("watchFolder");
        QTest::newRow("keyring alone") << false;
        QTest::newRow("GnuPG home folder") << true;
    }

    void gpgImportRewritingTheKeyringIsSeen()
    {
        QFETCH(bool, watchFolder);
        const QString home = Tamber::Tests::gnupgHome();
        const QString keyring = home + QStringLiteral("/pubring.kbx");
        // The GnuPG home outlasts a row, so at most one key is spent on creating the keyring,
        // which has to exist before it can be watched.
        if (!QFileInfo::exists(keyring)) {
            QVERIFY(importNextKey());
        }
        QVERIFY(QFileInfo::exists(keyring));
        FileSystemWatcher watcher;
        watcher.whitelistFiles({QStringLiteral("*.kbx"), QStringLiteral("*.gpg")});
        watcher.addPath(watchFolder ? home : keyring);
        Recorder recorder(&watcher);

        // The second import shows that the keyring is still watched after gpg has rewritten it
        // once.
        for (int round = 0; round < 2; ++round) {
            recorder.events.clear();
            QVERIFY(importNextKey());
            QTRY_VERIFY2_WITH_TIMEOUT(recorder.count(file(keyring)) > 0, qPrintable(QString::number(round)), timeout);
        }
    }

    // Each cycle disables, changes files, and enables again. Repeated calls with the same state
    // must have no effect, which is why both setEnabled calls are doubled.
    void enableDisableCycles()
    {
        QVERIFY(writeFile(path(QStringLiteral("existing"))));
        FileSystemWatcher watcher;
        watcher.addPath(root());
        Recorder recorder(&watcher);

        for (int cycle = 0; cycle < 3; ++cycle) {
            recorder.events.clear();
            watcher.setEnabled(false);
            QVERIFY(!watcher.isEnabled());
            watcher.setEnabled(false);
            // A new name for each cycle, "new0" to "new2", because a file from an earlier cycle
            // would already be known and not reported as new.
            const QString created = path(QStringLiteral("new%1").arg(cycle));
            QVERIFY(writeFile(created));
            QVERIFY(writeFile(path(QStringLiteral("existing")), QByteArray::number(cycle)));
            QTest::qWait(quietPeriod);
            QCOMPARE(recorder.events, QStringList());

            // Reported inside setEnabled with a delay of 0; the existing file's change is missed.
            watcher.setEnabled(true);
            QVERIFY(watcher.isEnabled());
            // Compared at once and without a wait: with a delay of 0 the report has been sent
            // before setEnabled returns.
            QCOMPARE(recorder.events, (QStringList{QStringLiteral("triggered"), dir(root()), file(created)}));
            watcher.setEnabled(true);
            // Still the three entries from before, so enabling an enabled watcher does not scan
            // and report a second time.
            QCOMPARE(recorder.events.size(), 3);

            recorder.events.clear();
            QVERIFY(writeFile(created, "changed"));
            QTRY_COMPARE_WITH_TIMEOUT(recorder.events, (QStringList{QStringLiteral("triggered"), file(created)}), timeout);
        }
    }

    // With a delay, scan and report are separate steps. The paths found by the scan are kept until
    // the timer fires, whatever the enabled state is by then.
    void scheduledReportSurvivesDisabling()
    {
        FileSystemWatcher watcher;
        watcher.setDelay(100);
        watcher.addPath(root());
        watcher.setEnabled(false);
        QVERIFY(writeFile(path(QStringLiteral("new"))));
        Recorder recorder(&watcher);
        QSignalSpy triggered(&watcher, &FileSystemWatcher::triggered);

        // The scan schedules the report; disabling right away does not cancel it.
        watcher.setEnabled(true);
        watcher.setEnabled(false);
        QVERIFY(triggered.wait(timeout));
        QCOMPARE(recorder.events, (QStringList{QStringLiteral("triggered"), dir(root()), file(path(QStringLiteral("new")))}));
    }

    void constructorWithPathsWatchesAtOnce()
    {
        QVERIFY(writeFile(path(QStringLiteral("a"))));
        // Signals sent during construction cannot be recorded, since nothing is connected yet.
        // What the constructor did shows only in the later change, which comes without a "dir:"
        // entry.
        FileSystemWatcher watcher(QStringList{root()});
        QVERIFY(watcher.isEnabled());
        Recorder recorder(&watcher);

        // The scan in the constructor made the entry known and watched.
        QVERIFY(writeFile(path(QStringLiteral("a")), "changed"));
        QTRY_COMPARE_WITH_TIMEOUT(recorder.events, (QStringList{QStringLiteral("triggered"), file(path(QStringLiteral("a")))}),
                                  timeout);
    }

    void removingAPathAddedTwiceRemovesBoth()
    {
        const QString watched = path(QStringLiteral("watched"));
        QVERIFY(writeFile(watched));
        FileSystemWatcher watcher;
        watcher.addPath(watched);
        // Adds the same path a second time through the list variant. One removePath has to take
        // out both entries, or the enabling below would bring the remaining one back to life.
        watcher.addPaths({watched});
        watcher.removePath(watched);
        // Enabling hands every remaining path to the platform again.
        watcher.setEnabled(false);
        watcher.setEnabled(true);
        Recorder recorder(&watcher);

        QVERIFY(writeFile(watched, "changed"));
        QTest::qWait(quietPeriod);
        QCOMPARE(recorder.events, QStringList());
    }

    void emptyAndMissingPaths()
    {
        const QString missing = path(QStringLiteral("missing"));
        FileSystemWatcher watcher;
        // Empty lists and the removal of an unknown path must pass without any effect or warning.
        watcher.addPaths({});
        watcher.removePaths({});
        // The path does not exist yet and must not be handed to the platform, whose warning would
        // fail the test through the rule set in init().
        watcher.addPath(missing);
        watcher.removePath(path(QStringLiteral("never-added")));
        Recorder recorder(&watcher);

        // Recorded all the same: once it exists, enabling watches it.
        QVERIFY(writeFile(missing));
        watcher.setEnabled(false);
        watcher.setEnabled(true);
        QVERIFY(writeFile(missing, "changed"));
        // No "dir:" entry is expected, as the file is watched by itself and its folder is not.
        QTRY_COMPARE_WITH_TIMEOUT(recorder.events, (QStringList{QStringLiteral("triggered"), file(missing)}), timeout);
    }

    // A negative delay is replaced by 0 with a warning, so -5 behaves like no delay.
    void negativeDelayReportsAtOnce()
    {
        FileSystemWatcher watcher;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("negative delay")));
        watcher.setDelay(-5);
        QCOMPARE(watcher.delay(), 0);
    }
};

// The test class is defined in this source file, so the moc output has to be included after it for
// the Q_OBJECT parts to be compiled.
TAMBER_TEST_MAIN(FileSystemWatcherTest)

#include "tst_filesystemwatcher.moc"
