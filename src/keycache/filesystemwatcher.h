// Watches files and whole folder trees and reports their changes filtered, de-duplicated and in
// bursts, on top of QFileSystemWatcher.
#pragma once

#include <QObject>
#include <QStringList>

#include <memory>

namespace Tamber
{
class FileSystemWatcher : public QObject
{
    Q_OBJECT
public:
    explicit FileSystemWatcher(QObject *parent = nullptr);
    // Takes the paths as they are; every given folder is scanned at once, so its entries are
    // reported while the object is being constructed (before anybody can be connected).
    explicit FileSystemWatcher(const QStringList &paths, QObject *parent = nullptr);
    ~FileSystemWatcher() override;

    // Milliseconds that a report waits for further changes; every change restarts the wait. With
    // 0 (the default) a change is reported at once, inside the handling of its notification.
    void setDelay(int milliseconds);
    int delay() const;

    // While disabled nothing is watched. Enabling reports the entries that appeared in the watched
    // folders meanwhile; changes of files that already existed go unnoticed.
    bool isEnabled() const;
    void setEnabled(bool enable);

    // Folders are watched with everything below them that the file-name lists let through.
    void addPaths(const QStringList &paths);
    void addPath(const QString &path);
    void removePaths(const QStringList &paths);
    void removePath(const QString &path);

    // Wildcard patterns (* and ?, case ignored) matched against file names. Blacklisted names are
    // never reported and stop being watched; a non-empty whitelist limits the reports and the
    // folder listings to the names it matches.
    void blacklistFiles(const QStringList &patterns);
    void whitelistFiles(const QStringList &patterns);

Q_SIGNALS:
    // A report emits triggered() once, then every changed folder, then every changed file, each in
    // ascending order.
    void directoryChanged(const QString &path);
    void fileChanged(const QString &path);
    void triggered();

private:
    class Private;
    std::unique_ptr<Private> d;
};
}
