#include "keycache/filesystemwatcher.h"

#include "environment/librarylog.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

namespace
{
using Patterns = std::vector<QRegularExpression>;

// Wildcards as for file paths: anchored to the whole name, * and ? never match a slash.
Patterns compilePatterns(const QStringList &wildcards)
{
    Patterns patterns;
    patterns.reserve(wildcards.size());
    for (const QString &wildcard : wildcards) {
        QRegularExpression pattern = QRegularExpression::fromWildcard(wildcard, Qt::CaseInsensitive);
        if (!pattern.isValid()) {
            // It could never match; dropping it here keeps every later test quiet.
            qCWarning(TAMBER_LOG) << "compilePatterns" << "ignoring invalid file-name pattern" << wildcard
                                  << pattern.errorString();
            continue;
        }
        patterns.push_back(std::move(pattern));
    }
    return patterns;
}

bool matchesAnyPattern(const QString &name, const Patterns &patterns)
{
    return std::any_of(patterns.begin(), patterns.end(), [&name](const QRegularExpression &pattern) {
        return pattern.match(name).hasMatch();
    });
}

QString fileNamePart(const QString &path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}
}

namespace Tamber
{
class FileSystemWatcher::Private
{
public:
    explicit Private(FileSystemWatcher *qq);
    ~Private();

    void enable();
    void disable();
    void addPaths(const QStringList &pathsToAdd);
    void removePaths(const QStringList &pathsToRemove);
    void blacklistFiles(const QStringList &patterns);
    void whitelistFiles(const QStringList &patterns);

    void onFileChanged(const QString &path);
    void onDirectoryChanged(const QString &folder);
    void handleTimer();
    void onTimeout();
    void connectWatcher();

    FileSystemWatcher *const q;
    // Present exactly while enabled.
    QFileSystemWatcher *watcher = nullptr;
    QTimer timer;
    std::set<QString> knownPaths;
    std::set<QString> changedDirectories;
    std::set<QString> changedFiles;
    QStringList paths;
    QStringList blacklist;
    QStringList whitelist;

private:
    bool isFiltered(const QString &fileName) const;
    QStringList listDirectoryEntries(const QString &folder) const;
    QStringList expandDirectories(const QStringList &folders) const;
    void watchOnPlatform(const QStringList &pathsToWatch);
    void rewatchReplacedFile(const QString &path);
    void releaseWatcher();
    void dispatchNotification(void (Private::*handler)(const QString &), const QString &path);

    // Compiled once per list change: the tests run for every notification and listed entry.
    Patterns blacklistPatterns;
    Patterns whitelistPatterns;
    // Depth of platform notifications being handled. While the platform watcher is emitting, it
    // must not be deleted: its notification loop goes on after our handler returns.
    int notificationDepth = 0;
    // Counts the platform watchers created, so that a scan can tell that a handler replaced or
    // removed the one it was started for.
    unsigned watcherGeneration = 0;
};

FileSystemWatcher::Private::Private(FileSystemWatcher *qq)
    : q(qq)
{
    timer.setSingleShot(true);
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, q, [this] {
        onTimeout();
    });
}

FileSystemWatcher::Private::~Private()
{
    releaseWatcher();
}

bool FileSystemWatcher::Private::isFiltered(const QString &fileName) const
{
    if (matchesAnyPattern(fileName, blacklistPatterns)) {
        return true;
    }
    return !whitelist.isEmpty() && !matchesAnyPattern(fileName, whitelistPatterns);
}

QStringList FileSystemWatcher::Private::listDirectoryEntries(const QString &folder) const
{
    // No hidden or system entries: names beginning with a dot are never found as new.
    const QDir dir(folder);
    QStringList names = dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::NoSort);
    names.erase(std::remove_if(names.begin(), names.end(),
                               [this](const QString &name) {
                                   return isFiltered(name);
                               }),
                names.end());
    std::sort(names.begin(), names.end());
    for (QString &name : names) {
        name = dir.absoluteFilePath(name);
    }
    return names;
}

QStringList FileSystemWatcher::Private::expandDirectories(const QStringList &folders) const
{
    // Level by level: the entries of the given folders, then the entries of those that are
    // folders, and so on. A folder reached again (a symbolic link to an ancestor or to a folder
    // already listed) is not listed a second time, or a link loop would never end.
    QStringList result;
    std::set<QString> expanded;
    QStringList level = folders;
    while (!level.isEmpty()) {
        QStringList nextLevel;
        for (const QString &path : std::as_const(level)) {
            const QFileInfo info(path);
            if (!info.isDir()) {
                continue;
            }
            const QString canonicalPath = info.canonicalFilePath();
            if (canonicalPath.isEmpty() || !expanded.insert(canonicalPath).second) {
                continue;
            }
            nextLevel += listDirectoryEntries(path);
        }
        result += nextLevel;
        level = std::move(nextLevel);
    }
    return result;
}

void FileSystemWatcher::Private::watchOnPlatform(const QStringList &pathsToWatch)
{
    if (!watcher) {
        return;
    }
    // The platform would reject these anyway, with a warning for each call.
    QStringList existing;
    std::copy_if(pathsToWatch.begin(), pathsToWatch.end(), std::back_inserter(existing), [](const QString &path) {
        return !path.isEmpty() && QFileInfo::exists(path);
    });
    if (!existing.isEmpty()) {
        watcher->addPaths(existing);
    }
}

void FileSystemWatcher::Private::rewatchReplacedFile(const QString &path)
{
    // A file replaced by a rename (as gpg rewrites its keyrings) is a new file: the platform
    // dropped the old one, and would never report the new one's changes.
    if (watcher && paths.contains(path) && !watcher->files().contains(path)) {
        watcher->addPath(path);
    }
}

void FileSystemWatcher::Private::releaseWatcher()
{
    QFileSystemWatcher *const old = std::exchange(watcher, nullptr);
    if (!old) {
        return;
    }
    QObject::disconnect(old, nullptr, nullptr, nullptr);
    if (notificationDepth > 0) {
        old->deleteLater();
    } else {
        delete old;
    }
}

void FileSystemWatcher::Private::dispatchNotification(void (Private::*handler)(const QString &), const QString &path)
{
    const QPointer<FileSystemWatcher> owner(q);
    ++notificationDepth;
    (this->*handler)(path);
    // A handler of the report may have deleted the owner, and this record with it.
    if (owner) {
        --notificationDepth;
    }
}

void FileSystemWatcher::Private::connectWatcher()
{
    QObject::connect(watcher, &QFileSystemWatcher::directoryChanged, q, [this](const QString &path) {
        dispatchNotification(&Private::onDirectoryChanged, path);
    });
    QObject::connect(watcher, &QFileSystemWatcher::fileChanged, q, [this](const QString &path) {
        dispatchNotification(&Private::onFileChanged, path);
    });
}

void FileSystemWatcher::Private::enable()
{
    watcher = new QFileSystemWatcher;
    const unsigned generation = ++watcherGeneration;
    watchOnPlatform(paths);
    // Connected before the scan, so that nothing the scan's report provokes is missed.
    connectWatcher();

    const QPointer<FileSystemWatcher> owner(q);
    const QStringList snapshot = paths;
    for (const QString &path : snapshot) {
        if (!QFileInfo(path).isDir()) {
            continue;
        }
        qCDebug(TAMBER_LOG) << q << "- checking for new files in" << path;
        onDirectoryChanged(path);
        // With a delay of 0 the report ran just now, and its handlers may have deleted the owner,
        // disabled it, or disabled and enabled it again (which made a scan of its own).
        if (!owner || !watcher || watcherGeneration != generation) {
            return;
        }
    }
}

void FileSystemWatcher::Private::disable()
{
    // A report that is already scheduled still comes.
    releaseWatcher();
}

void FileSystemWatcher::Private::addPaths(const QStringList &pathsToAdd)
{
    if (pathsToAdd.isEmpty()) {
        return;
    }
    const QStringList all = pathsToAdd + expandDirectories(pathsToAdd);
    for (const QString &path : all) {
        qCDebug(TAMBER_LOG) << q << "- watching" << path;
    }
    paths += all;
    knownPaths.insert(all.begin(), all.end());
    watchOnPlatform(all);
}

void FileSystemWatcher::Private::removePaths(const QStringList &pathsToRemove)
{
    if (pathsToRemove.isEmpty()) {
        return;
    }
    for (const QString &path : pathsToRemove) {
        paths.removeAll(path);
    }
    if (watcher) {
        watcher->removePaths(pathsToRemove);
    }
}

void FileSystemWatcher::Private::blacklistFiles(const QStringList &patterns)
{
    blacklist += patterns;
    blacklistPatterns = compilePatterns(blacklist);
    QStringList removed;
    paths.erase(std::remove_if(paths.begin(), paths.end(),
                               [this, &removed](const QString &path) {
                                   if (!matchesAnyPattern(fileNamePart(path), blacklistPatterns)) {
                                       return false;
                                   }
                                   removed.push_back(path);
                                   return true;
                               }),
                paths.end());
    if (watcher && !removed.isEmpty()) {
        watcher->removePaths(removed);
    }
}

void FileSystemWatcher::Private::whitelistFiles(const QStringList &patterns)
{
    // Paths watched already stay watched; the list acts on later notifications and listings.
    whitelist += patterns;
    whitelistPatterns = compilePatterns(whitelist);
}

void FileSystemWatcher::Private::onFileChanged(const QString &path)
{
    if (isFiltered(QFileInfo(path).fileName())) {
        return;
    }
    qCDebug(TAMBER_LOG) << q << "- file changed:" << path;
    if (QFileInfo::exists(path)) {
        knownPaths.insert(path);
        rewatchReplacedFile(path);
    } else {
        // Forgotten, so that a file created again later counts as new.
        knownPaths.erase(path);
    }
    changedFiles.insert(path);
    handleTimer();
}

void FileSystemWatcher::Private::onDirectoryChanged(const QString &folderPath)
{
    // A copy: the argument may be an element of a list that addPaths() changes.
    const QString folder = folderPath;
    QStringList newEntries = listDirectoryEntries(folder);
    newEntries.erase(std::remove_if(newEntries.begin(), newEntries.end(),
                                    [this](const QString &entry) {
                                        return knownPaths.count(entry) > 0;
                                    }),
                     newEntries.end());
    // A change that only took entries away is not reported.
    if (newEntries.isEmpty()) {
        return;
    }
    for (const QString &entry : std::as_const(newEntries)) {
        qCDebug(TAMBER_LOG) << q << "- found new file" << entry;
        changedFiles.insert(entry);
    }
    addPaths(newEntries);
    changedDirectories.insert(folder);
    handleTimer();
}

void FileSystemWatcher::Private::handleTimer()
{
    if (timer.interval() != 0) {
        // Every further change within the delay postpones the report.
        timer.start();
    } else {
        onTimeout();
    }
}

void FileSystemWatcher::Private::onTimeout()
{
    const std::set<QString> directories = std::exchange(changedDirectories, {});
    const std::set<QString> files = std::exchange(changedFiles, {});
    if (directories.empty() && files.empty()) {
        return;
    }
    // Only locals and the guard are touched once the first signal is out: any handler may delete
    // the owner, and this record with it.
    const QPointer<FileSystemWatcher> owner(q);
    FileSystemWatcher *const emitter = q;
    Q_EMIT emitter->triggered();
    for (const QString &directory : directories) {
        if (!owner) {
            return;
        }
        Q_EMIT emitter->directoryChanged(directory);
    }
    for (const QString &file : files) {
        if (!owner) {
            return;
        }
        Q_EMIT emitter->fileChanged(file);
    }
}

FileSystemWatcher::FileSystemWatcher(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>(this))
{
    setEnabled(true);
}

FileSystemWatcher::FileSystemWatcher(const QStringList &paths, QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>(this))
{
    d->paths = paths;
    setEnabled(true);
}

FileSystemWatcher::~FileSystemWatcher() = default;

void FileSystemWatcher::setDelay(int milliseconds)
{
    if (milliseconds < 0) {
        // A timer with a negative interval never fires, and every report would be lost.
        qCWarning(TAMBER_LOG) << "setDelay" << "negative delay, reporting at once instead:" << milliseconds;
        milliseconds = 0;
    }
    d->timer.setInterval(milliseconds);
}

int FileSystemWatcher::delay() const
{
    return d->timer.interval();
}

bool FileSystemWatcher::isEnabled() const
{
    return d->watcher != nullptr;
}

void FileSystemWatcher::setEnabled(bool enable)
{
    if (enable == isEnabled()) {
        return;
    }
    if (enable) {
        d->enable();
    } else {
        d->disable();
    }
}

void FileSystemWatcher::addPaths(const QStringList &paths)
{
    d->addPaths(paths);
}

void FileSystemWatcher::addPath(const QString &path)
{
    d->addPaths(QStringList{path});
}

void FileSystemWatcher::removePaths(const QStringList &paths)
{
    d->removePaths(paths);
}

void FileSystemWatcher::removePath(const QString &path)
{
    d->removePaths(QStringList{path});
}

void FileSystemWatcher::blacklistFiles(const QStringList &patterns)
{
    d->blacklistFiles(patterns);
}

void FileSystemWatcher::whitelistFiles(const QStringList &patterns)
{
    d->whitelistFiles(patterns);
}
}
