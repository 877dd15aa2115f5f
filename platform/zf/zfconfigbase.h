// A configuration: named groups of named entries, read from a user's file laid over the system-wide
// files of the same name, and written back to the user's file alone.
//
// The object holds the files' content as it was when it was opened (or last re-read) with the
// program's changes on top. sync() writes only those changes: it re-reads the user's file under a
// lock file, applies them, and replaces the file atomically, so that entries written meanwhile by
// another object or process, comments and groups the program never touched all stay. A file that
// exists but cannot be read is never overwritten. The last release of the object syncs it.
//
// Objects come from ZfSharedConfig::openConfig(); they are not thread-safe, and each thread gets
// its own.
#pragma once

#include <QFlags>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

#include <memory>

class ZfConfigGroup;

class ZfConfigBase
{
public:
    enum OpenFlag {
        SimpleConfig = 0x00,    // the user's file only
        IncludeGlobals = 0x01,  // accepted for compatibility: there is no global settings file
        CascadeConfig = 0x02,   // the system-wide files of the same name under the user's file
        FullConfig = IncludeGlobals | CascadeConfig,
    };
    Q_DECLARE_FLAGS(OpenFlags, OpenFlag)

    enum WriteConfigFlag {
        Persistent = 0x01,  // written to the file by sync(); without it a change lives in memory only
        Normal = Persistent,
    };
    Q_DECLARE_FLAGS(WriteConfigFlags, WriteConfigFlag)

    virtual ~ZfConfigBase();
    ZfConfigBase(const ZfConfigBase &) = delete;
    ZfConfigBase &operator=(const ZfConfigBase &) = delete;

    // A group of this configuration; a group that does not exist reads as empty. The group keeps
    // the configuration alive.
    ZfConfigGroup group(const QString &name);
    const ZfConfigGroup group(const QString &name) const;
    ZfConfigGroup group(const char *name);
    const ZfConfigGroup group(const char *name) const;

    // The groups that hold at least one entry, in order of first appearance (system files first).
    QStringList groupList() const;
    bool hasGroup(const QString &name) const;

    // Writes the pending changes to the user's file; false when they could not be written (they
    // stay pending for the next try).
    bool sync();
    bool isDirty() const;
    // Reads the files again; the changes not yet written stay on top.
    void reparseConfiguration();

    // Locked as a whole by a "[$i]" line of one of its files.
    bool isImmutable() const;

    // The name it was opened with, and the file that sync() writes (empty when there is none).
    QString name() const;
    QString userFilePath() const;

protected:
    ZfConfigBase(const QString &name, const QString &userFilePath, const QStringList &systemFilePaths);

    // The shared handle that keeps this object alive, for the groups made from a raw pointer.
    virtual QSharedPointer<ZfConfigBase> sharedHandle() = 0;

private:
    friend class ZfConfigGroup;
    class Private;
    std::unique_ptr<Private> d;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(ZfConfigBase::OpenFlags)
Q_DECLARE_OPERATORS_FOR_FLAGS(ZfConfigBase::WriteConfigFlags)
