// GnuPG as GPGME sees it when it cannot ask gpgconf: no home folder and no program folder. Also
// an engine whose program does not exist. Both are set before the first GPGME call of the process.
#include "environment/gnupg.h"
#include "environment/gnupgutils.h"
#include "librarylogcapture.h"
#include "testenvironment.h"

#include <gpgme++/engineinfo.h>
#include <gpgme++/global.h>
#include <gpgme.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

using namespace Tamber;

namespace
{
// "café" with the accent as a combining character (normalization form D).
const char decomposedGpgPath[] = "/nonexistent/cafe\xcc\x81/gpg";
// Here the accented letter is one character, U+00E9, while the bytes above decode to "e" followed
// by U+0301. The two strings look alike but compare unequal, which is what makes the conversion
// testable.
const QString composedGpgPath = QStringLiteral("/nonexistent/caf\u00e9/gpg");
const QString someKeyGrip = QStringLiteral("0123456789ABCDEF0123456789ABCDEF01234567");
}

// The constructor sets up GPGME for the whole process, so every slot runs under the same two
// conditions.
class NoGpgconfTest : public QObject
{
    Q_OBJECT
public:
    NoGpgconfTest()
    {
        // The flag has to come before gpgme_check_version(), which initialises the library. The
        // engine path is set after that, once the library is ready.
        gpgme_set_global_flag("disable-gpgconf", "1");
        gpgme_check_version(nullptr);
        gpgme_set_engine_info(GPGME_PROTOCOL_OpenPGP, decomposedGpgPath, nullptr);
    }

private Q_SLOTS:
    void noHomeDirectory()
    {
        // The folder does exist on disk, so the empty answers below come from GPGME not knowing
        // it. Asking twice shows that the empty answer is stable.
        QVERIFY(QDir(Tests::gnupgHome()).exists());
        QCOMPARE(gnupgHomeDirectory(), QString());
        QCOMPARE(gnupgHomeDirectory(), QString());
    }

    // An empty home must not turn into folders relative to the working folder.
    void nothingInsideAMissingHome()
    {
        QCOMPARE(gnupgPrivateKeysDirectory(), QString());
        QCOMPARE(gnupgFolderWhitelist(), QStringList());
        // The file patterns do not depend on the home, so all eleven remain.
        QCOMPARE(gnupgFileWhitelist().size(), 11);
    }

    void secretKeyFileIsNotLookedForInTheWorkingFolder()
    {
        const QString work = Tests::temporaryRoot() + QStringLiteral("/work");
        QVERIFY(QDir().mkpath(work + QStringLiteral("/private-keys-v1.d")));
        // With an empty home, joining the folder and file names gives a relative path, and from
        // the working folder set below it would lead exactly to this file. Its content makes a
        // wrong read visible as a non-empty result.
        QFile decoy(work + QStringLiteral("/private-keys-v1.d/") + someKeyGrip + QStringLiteral(".key"));
        QVERIFY(decoy.open(QIODevice::WriteOnly));
        decoy.write("Token: D2760001240103040006123456780000 OPENPGP.1 -\n");
        decoy.close();
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(work));

        const std::vector<QByteArray> lines = readSecretKeyFile(someKeyGrip);

        // Restored before the check, since a failing check returns and would leave later slots in
        // the wrong folder.
        QDir::setCurrent(previous);
        QVERIFY(lines.empty());
    }

    void installPathWarnsOnEveryCall()
    {
        LibraryLogCapture log;
        QCOMPARE(gnupgInstallPath(), QString());
        QCOMPARE(gnupgInstallPath(), QString());
        // Two calls must give two lines: the failure is reported again even though nothing has
        // changed.
        QCOMPARE(log.count(QStringLiteral("gnupgInstallPath Error: GnuPG not found.")), 2);
    }

    void programWithoutEngineFileIsNotSearchedOnThePath()
    {
        QVERIFY(GpgME::engineInfo(GpgME::GpgConfEngine).fileName() == nullptr);
        // gpgconf can be found on PATH, so the empty path below shows that no such search is made.
        QVERIFY(!QStandardPaths::findExecutable(QStringLiteral("gpgconf")).isEmpty());
        QCOMPARE(gpgConfPath(), QString());
    }

    void engineFileIsTakenUnchangedButComposed()
    {
        // The program does not exist, yet its path is still returned; only the accent's form
        // differs from what was set.
        QCOMPARE(gpgPath(), composedGpgPath);
    }

    void paperKeyFromTheSearchPath()
    {
        const QString folder = Tests::temporaryRoot() + QStringLiteral("/bin");
        QVERIFY(QDir().mkpath(folder));
        QFile tool(folder + QStringLiteral("/paperkey"));
        QVERIFY(tool.open(QIODevice::WriteOnly));
        tool.write("#!/bin/sh\n");
        tool.close();
        QVERIFY(tool.setPermissions(QFile::ReadOwner | QFile::ExeOwner));
        const QByteArray oldPath = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(folder) + ':' + oldPath);

        // This needs a folder without paperkey next to the application, as a copy there would take
        // precedence. PATH is again restored before the result is checked.
        const QString found = paperKeyInstallPath();

        qputenv("PATH", oldPath);
        QCOMPARE(found, tool.fileName());
    }
};

TAMBER_TEST_MAIN(NoGpgconfTest)

#include "tst_gnupgenv_nogpgconf.moc"
