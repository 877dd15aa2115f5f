#include "zf/zfsharedconfig.h"

#include "zf/zflog_p.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QWeakPointer>

namespace
{
// Objects are not thread-safe: each thread shares its own.
QHash<QString, QWeakPointer<ZfSharedConfig>> &registry()
{
    thread_local QHash<QString, QWeakPointer<ZfSharedConfig>> objects;
    return objects;
}

QString mainConfigName(const char *suffix)
{
    QString application = QCoreApplication::applicationName();
    if (application.isEmpty()) {
        application = QStringLiteral("application");
    }
    return application + QLatin1String(suffix);
}

QString stateFolder()
{
    const QString fromEnvironment = QFile::decodeName(qgetenv("XDG_STATE_HOME"));
    if (QDir::isAbsolutePath(fromEnvironment)) {
        return fromEnvironment;
    }
    return QDir::homePath() + QStringLiteral("/.local/state");
}
}

ZfSharedConfig::ZfSharedConfig(const QString &name, const QString &userFilePath, const QStringList &systemFilePaths)
    : ZfConfigBase(name, userFilePath, systemFilePaths)
{
}

ZfSharedConfig::~ZfSharedConfig() = default;

QSharedPointer<ZfConfigBase> ZfSharedConfig::sharedHandle()
{
    return sharedFromThis();
}

ZfSharedConfig::Ptr ZfSharedConfig::open(const QString &registryKey, const QString &name, const QString &userFilePath,
                                         const QStringList &systemFilePaths)
{
    Ptr config = registry().value(registryKey).toStrongRef();
    if (config) {
        config->reparseConfiguration();
        return config;
    }
    config = Ptr(new ZfSharedConfig(name, userFilePath, systemFilePaths));
    registry().removeIf([](const auto &entry) {
        return entry.value().isNull();
    });
    registry().insert(registryKey, config);
    return config;
}

ZfSharedConfig::Ptr ZfSharedConfig::openConfig(const QString &fileName, OpenFlags mode,
                                               QStandardPaths::StandardLocation location)
{
    const QString name = fileName.isEmpty() ? mainConfigName("rc") : fileName;
    QString userFile;
    QStringList systemFiles;
    if (QDir::isAbsolutePath(name)) {
        userFile = QDir::cleanPath(name);
    } else {
        const QStringList folders = QStandardPaths::standardLocations(location);
        const QString writable = QStandardPaths::writableLocation(location);
        if (writable.isEmpty()) {
            qCWarning(ZF_LOG) << "openConfig"
                              << "no folder for the user's configuration files; changes cannot be written" << name;
        } else {
            userFile = writable + QLatin1Char('/') + name;
        }
        if (mode.testFlag(CascadeConfig)) {
            // Lowest priority first: the last folder of the location.
            for (auto it = folders.crbegin(); it != folders.crend(); ++it) {
                const QString path = *it + QLatin1Char('/') + name;
                if (*it != writable && !systemFiles.contains(path)) {
                    systemFiles << path;
                }
            }
        }
    }
    // The files themselves identify the object: the folders of a location follow the environment.
    const QString key = name + QLatin1Char('\n') + userFile + QLatin1Char('\n') + systemFiles.join(QLatin1Char('\n'));
    return open(key, name, userFile, systemFiles);
}

ZfSharedConfig::Ptr ZfSharedConfig::openStateConfig(const QString &fileName)
{
    const QString name = fileName.isEmpty() ? mainConfigName("staterc") : fileName;
    const QString userFile = QDir::isAbsolutePath(name) ? QDir::cleanPath(name) : stateFolder() + QLatin1Char('/') + name;
    return open(QStringLiteral("state:") + userFile, name, userFile, QStringList());
}
