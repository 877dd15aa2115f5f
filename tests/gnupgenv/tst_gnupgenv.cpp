// The GnuPG home folder, its white lists, the program paths and the helper tools, on the test's own
// GnuPG home and the installed GnuPG.
#include "environment/gnupg.h"
#include "testenvironment.h"

#include <gpgme++/engineinfo.h>
#include <gpgme++/global.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

using namespace Tamber;

namespace
{
// What gpgconf itself reports for the test's GNUPGHOME.
QString gpgconfDirectory(const QByteArray &name)
{
    // gpgconf ends its answer with a line break, which has to be trimmed before the text can equal
    // a path.
    QByteArray output;
    Tests::runGnuPG(QStringLiteral("gpgconf"), {QStringLiteral("--list-dirs"), QString::fromLatin1(name)}, {}, &output);
    return QString::fromUtf8(output.trimmed());
}

// Gives false if the file cannot be opened or its mode cannot be set. The execute bit matters
// because a search for programs passes over files without it.
bool writeExecutable(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    file.write("#!/bin/sh\nexit 0\n");
    file.close();
    return file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}
}

// Expected values come from outside the functions under test: from gpgconf, from GPGME's engine
// table or from lists spelled out here.
class GnuPGEnvironmentTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void homeDirectoryIsTheTestHome()
    {
        // Two empty strings would compare equal below, so an empty home is ruled out first.
        QVERIFY(!gnupgHomeDirectory().isEmpty());
        // Canonical paths let a home reached through a symbolic link still match. The next line is
        // stricter and wants the very text that gpgconf prints.
        QCOMPARE(QFileInfo(gnupgHomeDirectory()).canonicalFilePath(), QFileInfo(Tests::gnupgHome()).canonicalFilePath());
        QCOMPARE(gnupgHomeDirectory(), gpgconfDirectory("homedir"));
    }

    void privateKeysDirectoryIsInTheHome()
    {
        QCOMPARE(gnupgPrivateKeysDirectory(), QDir(gnupgHomeDirectory()).filePath(QStringLiteral("private-keys-v1.d")));
    }

    void folderWhitelistNamesThreeFoldersEvenIfMissing()
    {
        const QString home = gnupgHomeDirectory();
        // This folder has to be missing, or the test could not tell a list of fixed names from one
        // filtered by what exists.
        QVERIFY(!QFileInfo::exists(QDir(home).filePath(QStringLiteral("public-keys.d"))));
        const QStringList expected{QDir(home).path(), QDir(home).filePath(QStringLiteral("private-keys-v1.d")),
                                   QDir(home).filePath(QStringLiteral("public-keys.d"))};
        QCOMPARE(gnupgFolderWhitelist(), expected);
    }

    void fileWhitelistIsStable()
    {
        const QStringList expected{
            QStringLiteral("pubring.gpg"),  QStringLiteral("pubring.kbx"),    QStringLiteral("trustlist.txt"),
            QStringLiteral("trustdb.gpg"),  QStringLiteral("reader*.status"), QStringLiteral("secring.gpg"),
            QStringLiteral("*.key"),        QStringLiteral("pubring.db"),     QStringLiteral("gpg.conf"),
            QStringLiteral("gpg.conf-?"),   QStringLiteral("gpg.conf-?.?"),
        };
        // The comparison covers order as well as content. The second call would show a list that
        // grows or changes each time it is asked for.
        QCOMPARE(gnupgFileWhitelist(), expected);
        QCOMPARE(gnupgFileWhitelist(), expected);
    }

    void installPathIsGnuPGsProgramFolder()
    {
        QCOMPARE(gnupgInstallPath(), gpgconfDirectory("bindir"));
    }

    void programPaths_data()
    {
        // The engine travels as an int, a type Qt's test table knows without registration, and is
        // cast back in the test. The paths are computed while the table is built.
        QTest::addColumn<int>("engine");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("path");
        QTest::newRow("gpgconf") << int(GpgME::GpgConfEngine) << QStringLiteral("gpgconf") << gpgConfPath();
        QTest::newRow("gpgsm") << int(GpgME::GpgSMEngine) << QStringLiteral("gpgsm") << gpgSmPath();
        QTest::newRow("gpg") << int(GpgME::GpgEngine) << QStringLiteral("gpg") << gpgPath();
    }
    void programPaths()
    {
        QFETCH(int, engine);
        QFETCH(QString, program);
        QFETCH(QString, path);
        // The path must be the one GPGME has for that engine, not merely some program of the same
        // name.
        QCOMPARE(path, QString::fromUtf8(GpgME::engineInfo(static_cast<GpgME::Engine>(engine)).fileName()));
        QCOMPARE(QFileInfo(path).fileName(), program);
        QVERIFY(QFileInfo(path).isExecutable());
    }

    void applicationFolder()
    {
        QCOMPARE(halvaneInstallPath(), QCoreApplication::applicationDirPath());
    }

    // The first call fixes the result, so both copies are in place before it.
    void paperKeyNextToTheApplicationWins()
    {
        const QString nextToApplication = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("paperkey"));
        const QString searchFolder = Tests::temporaryRoot() + QStringLiteral("/bin");
        QVERIFY(QDir().mkpath(searchFolder));
        QVERIFY(writeExecutable(QDir(searchFolder).filePath(QStringLiteral("paperkey"))));
        QVERIFY(writeExecutable(nextToApplication));
        const QByteArray oldPath = qgetenv("PATH");
        // The other copy's folder goes to the front of the search path, so a lookup that started
        // there would return that copy and fail the test.
        qputenv("PATH", QFile::encodeName(searchFolder) + ':' + oldPath);

        // The result is kept and checked only after the clean-up. A failing check leaves the
        // function at once and would otherwise leave the changed PATH and the extra program
        // behind.
        const QString found = paperKeyInstallPath();

        qputenv("PATH", oldPath);
        QFile::remove(nextToApplication);
        QCOMPARE(found, nextToApplication);
        // Cached: the same object, still naming the removed copy.
        QCOMPARE(&paperKeyInstallPath(), &paperKeyInstallPath());
        // The file is gone by now and PATH is restored, so a fresh search could not give this
        // answer.
        QCOMPARE(paperKeyInstallPath(), nextToApplication);
    }
};

TAMBER_TEST_MAIN(GnuPGEnvironmentTest)

#include "tst_gnupgenv.moc"
