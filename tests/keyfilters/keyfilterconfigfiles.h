// The "libcorvanerc" files of a test: the user's file in $XDG_CONFIG_HOME and a system-wide one in
// the first folder of $XDG_CONFIG_DIRS, both inside the test's own temporary folder.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QString>

namespace KeyFilterConfigFiles
{
inline QString userFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/libcorvanerc");
}

inline QString systemFile()
{
    const QString folders = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_DIRS"));
    return folders.section(QLatin1Char(':'), 0, 0) + QStringLiteral("/libcorvanerc");
}

inline bool write(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return false;
    }
    return file.write(content) == content.size();
}

inline bool writeUser(const QByteArray &content)
{
    return write(userFile(), content);
}

inline bool writeSystem(const QByteArray &content)
{
    return write(systemFile(), content);
}

inline void removeAll()
{
    QFile::remove(userFile());
    QFile::remove(systemFile());
}
}
