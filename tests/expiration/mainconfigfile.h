// Writes the application's main configuration file (<XDG_CONFIG_HOME>/<application name>rc) of the
// test program's private world, so that settings classes read what a test wants.
#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QStringList>
#include <QtTest>

inline QString mainConfigPath()
{
    // $XDG_CONFIG_HOME of the test's world, as the configuration framework finds it.
    const QString configHome = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(configHome).filePath(QCoreApplication::applicationName() + QStringLiteral("rc"));
}

// The lines of the group "CertificateCreationWizard"; no lines remove the file.
inline bool writeCertificateCreationSettings(const QStringList &lines)
{
    const QString path = mainConfigPath();
    if (lines.isEmpty()) {
        return !QFile::exists(path) || QFile::remove(path);
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return false;
    }
    const QString text = QStringLiteral("[CertificateCreationWizard]\n") + lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
    return file.write(text.toUtf8()) > 0;
}
