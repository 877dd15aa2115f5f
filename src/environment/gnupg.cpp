#include "environment/gnupg.h"

#include "environment/gpgmeinit_p.h"
#include "environment/librarylog.h"

#include <gpgme++/engineinfo.h>
#include <gpgme++/global.h>

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace Tamber
{
namespace
{
QString gpgmeDirectoryInfo(const char *what)
{
    ensureGpgMEInitialized();
    return QString::fromUtf8(GpgME::dirInfo(what));
}

const QString &cachedHomeDirectory()
{
    static const QString home = gpgmeDirectoryInfo("homedir");
    return home;
}

// Joining to an empty home folder would name the working folder ("./private-keys-v1.d"), so
// without a home folder there is nothing inside it either.
QString pathInHomeDirectory(const QString &name)
{
    static const QDir homeDir(cachedHomeDirectory());
    if (cachedHomeDirectory().isEmpty()) {
        return QString();
    }
    return homeDir.filePath(name);
}

// The engine's own program wins, even when it does not exist (GPGME will run that one); otherwise
// the program is looked for in GnuPG's program folder only, never on the search path, so that a
// stray copy elsewhere is not mistaken for the installation.
QString findProgram(GpgME::Engine engine, const char *programName)
{
    ensureGpgMEInitialized();
    const GpgME::EngineInfo info = GpgME::engineInfo(engine);
    if (const char *fileName = info.fileName()) {
        return QString::fromUtf8(fileName).normalized(QString::NormalizationForm_C);
    }
    return QStandardPaths::findExecutable(QString::fromLatin1(programName), {gnupgInstallPath()});
}
}

QString gnupgHomeDirectory()
{
    return cachedHomeDirectory();
}

QString gnupgPrivateKeysDirectory()
{
    static const QString privateKeys = pathInHomeDirectory(QStringLiteral("private-keys-v1.d"));
    return privateKeys;
}

QStringList gnupgFolderWhitelist()
{
    if (cachedHomeDirectory().isEmpty()) {
        return {};
    }
    static const QDir homeDir(cachedHomeDirectory());
    return {homeDir.path(), gnupgPrivateKeysDirectory(), homeDir.filePath(QStringLiteral("public-keys.d"))};
}

QStringList gnupgFileWhitelist()
{
    return {
        QStringLiteral("pubring.gpg"),
        QStringLiteral("pubring.kbx"),
        QStringLiteral("trustlist.txt"),
        QStringLiteral("trustdb.gpg"),
        QStringLiteral("reader*.status"),
        QStringLiteral("secring.gpg"),
        QStringLiteral("*.key"),
        QStringLiteral("pubring.db"),
        QStringLiteral("gpg.conf"),
        QStringLiteral("gpg.conf-?"),
        QStringLiteral("gpg.conf-?.?"),
    };
}

QString gpgConfPath()
{
    static const QString path = findProgram(GpgME::GpgConfEngine, "gpgconf");
    return path;
}

QString gpgSmPath()
{
    static const QString path = findProgram(GpgME::GpgSMEngine, "gpgsm");
    return path;
}

QString gpgPath()
{
    static const QString path = findProgram(GpgME::GpgEngine, "gpg");
    return path;
}

QString gnupgInstallPath()
{
    static const QString path = gpgmeDirectoryInfo("bindir");
    if (path.isEmpty()) {
        qCWarning(TAMBER_LOG) << "gnupgInstallPath" << "Error: GnuPG not found.";
    }
    return path;
}

QString halvaneInstallPath()
{
    return QCoreApplication::applicationDirPath();
}

const QString &paperKeyInstallPath()
{
    static const QString path = [] {
        const QString name = QStringLiteral("paperkey");
        const QString nextToApplication = QStandardPaths::findExecutable(name, {QCoreApplication::applicationDirPath()});
        return nextToApplication.isEmpty() ? QStandardPaths::findExecutable(name) : nextToApplication;
    }();
    return path;
}
}
