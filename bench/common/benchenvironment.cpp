/*
 * Points this process, and the child processes it starts afterwards, at folders inside a temporary
 * one by way of environment variables, and reads its memory peak from the system.
 */
#include "benchenvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/resource.h>

namespace TamberBench
{
bool usePrivateFolders(const QTemporaryDir &root)
{
    struct Folder {
        const char *variable;
        const char *name;
    };
    static constexpr Folder folders[] = {{"HOME", "home"},           {"XDG_CONFIG_HOME", "config"}, {"XDG_CONFIG_DIRS", "sysconfig"},
                                         {"XDG_STATE_HOME", "state"}, {"XDG_CACHE_HOME", "cache"},   {"XDG_DATA_HOME", "data"},
                                         {"XDG_RUNTIME_DIR", "runtime"}};
    for (const Folder &each : folders) {
        const QString path = root.filePath(QLatin1String(each.name));
        if (!QDir().mkpath(path)) {
            return false;
        }
        qputenv(each.variable, QFile::encodeName(path));
    }
    // Reached only with all folders made; the XDG specification wants the runtime folder at mode
    // 0700.
    return QFile::setPermissions(root.filePath(QStringLiteral("runtime")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

long peakMemoryKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux already gives this value in KiB.
    return usage.ru_maxrss;
}
}
