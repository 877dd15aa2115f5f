#include "zf/zfconfigbase.h"

#include "zf/zfconfigbase_p.h"
#include "zf/zfconfiggroup.h"
#include "zf/zflog_p.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>

#include <algorithm>

using namespace ZfConfigDetail;

namespace
{
// Another writer holds the lock only for the moment of its own sync.
constexpr int lockTimeoutMs = 10000;

Content readLayer(const QString &path)
{
    const FileData file = readFile(path);
    if (file.status == FileData::Unreadable) {
        qCWarning(ZF_LOG) << "readLayer"
                          << "cannot read the configuration file" << path << file.error;
    }
    if (file.status != FileData::Read) {
        return Content();
    }
    return Document::parse(file.bytes, path).content();
}

bool hasAnyVariant(const Content &content, const QString &group, const QString &key)
{
    const Key *k = content.findKey(group, key);
    return k && !k->variants.isEmpty();
}
}

ZfConfigBase::Private::Private(const QString &name, const QString &userFilePath, const QStringList &systemFilePaths)
    : name(name)
    , userFilePath(userFilePath)
    , systemFilePaths(systemFilePaths)
{
}

Content ZfConfigBase::Private::readSystemFiles() const
{
    Content content;
    for (const QString &path : systemFilePaths) {
        mergeInto(content, readLayer(path));
    }
    return content;
}

void ZfConfigBase::Private::reparse()
{
    fileContent = readSystemFiles();
    if (!userFilePath.isEmpty()) {
        mergeInto(fileContent, readLayer(userFilePath));
    }
    merged = fileContent;
    for (const Change &change : std::as_const(changes)) {
        applyChange(merged, change);
    }
}

void ZfConfigBase::Private::record(const Change &change)
{
    // A later change of the same entry or group makes the earlier one pointless.
    changes.erase(std::remove_if(changes.begin(), changes.end(),
                                 [&change](const Change &earlier) {
                                     if (earlier.group != change.group) {
                                         return false;
                                     }
                                     return change.kind == Change::DeleteGroup
                                         || (earlier.kind != Change::DeleteGroup && earlier.key == change.key);
                                 }),
                  changes.end());
    changes << change;
    applyChange(merged, change);
    const bool deletesNothingOnDisk = (change.kind == Change::DeleteEntry && !hasAnyVariant(fileContent, change.group, change.key))
        || (change.kind == Change::DeleteGroup && !fileContent.groupList().contains(change.group));
    if (deletesNothingOnDisk) {
        changes.removeLast();
    }
}

bool ZfConfigBase::Private::isDirty() const
{
    return std::any_of(changes.cbegin(), changes.cend(), [](const Change &change) {
        return change.persistent;
    });
}

void ZfConfigBase::Private::applyChanges(Document &document, const Content &system) const
{
    // Locks count as they are now, from the system files and from the user's own file.
    Content effective = system;
    mergeInto(effective, document.content());
    for (const Change &change : changes) {
        if (!change.persistent) {
            continue;
        }
        switch (change.kind) {
        case Change::WriteEntry:
            if (!effective.isEntryImmutable(change.group, change.key)) {
                document.setEntry(change.group, change.key, change.raw);
            }
            break;
        case Change::DeleteEntry:
            if (!effective.isEntryImmutable(change.group, change.key)) {
                // A value that a system file still gives needs a deletion mark, or it would come back.
                document.removeEntry(change.group, change.key, hasAnyVariant(system, change.group, change.key));
            }
            break;
        case Change::DeleteGroup:
            if (!effective.isGroupImmutable(change.group)) {
                document.removeGroup(change.group);
                if (const Group *group = system.findGroup(change.group)) {
                    for (const QString &key : group->keyOrder) {
                        const Key &entry = *group->keys.constFind(key);
                        if (!entry.variants.isEmpty() && !entry.locked) {
                            document.removeEntry(change.group, key, true);
                        }
                    }
                }
            }
            break;
        }
    }
}

bool ZfConfigBase::Private::writeUserFile(const QByteArray &bytes) const
{
    QSaveFile file(userFilePath);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        qCWarning(ZF_LOG) << "sync"
                          << "cannot write the configuration file" << userFilePath << file.errorString();
        return false;
    }
    return true;
}

bool ZfConfigBase::Private::sync()
{
    if (!isDirty()) {
        return true;
    }
    if (userFilePath.isEmpty()) {
        qCWarning(ZF_LOG) << "sync"
                          << "no file to write the configuration to" << name;
        return false;
    }
    if (!QDir().mkpath(QFileInfo(userFilePath).absolutePath())) {
        qCWarning(ZF_LOG) << "sync"
                          << "cannot create the folder of" << userFilePath;
        return false;
    }
    QLockFile lock(userFilePath + QStringLiteral(".lock"));
    if (!lock.tryLock(lockTimeoutMs)) {
        qCWarning(ZF_LOG) << "sync"
                          << "cannot lock the configuration file" << userFilePath << int(lock.error());
        return false;
    }
    const FileData current = readFile(userFilePath);
    if (current.status == FileData::Unreadable) {
        // Writing now would replace content that was never seen.
        qCWarning(ZF_LOG) << "sync"
                          << "not written: cannot read the configuration file" << userFilePath << current.error;
        return false;
    }
    Document document = Document::parse(current.bytes, userFilePath);
    applyChanges(document, readSystemFiles());
    const QByteArray bytes = document.toBytes();
    const bool unchanged = current.status == FileData::Read ? bytes == current.bytes : bytes.isEmpty();
    if (!unchanged && !writeUserFile(bytes)) {
        return false;
    }
    changes.erase(std::remove_if(changes.begin(), changes.end(),
                                 [](const Change &change) {
                                     return change.persistent;
                                 }),
                  changes.end());
    reparse();
    return true;
}

ZfConfigBase::ZfConfigBase(const QString &name, const QString &userFilePath, const QStringList &systemFilePaths)
    : d(new Private(name, userFilePath, systemFilePaths))
{
    d->reparse();
}

ZfConfigBase::~ZfConfigBase()
{
    if (d->isDirty() && !d->sync()) {
        qCWarning(ZF_LOG) << "~ZfConfigBase"
                          << "changes could not be written and are lost" << d->name;
    }
}

ZfConfigGroup ZfConfigBase::group(const QString &name)
{
    return ZfConfigGroup(this, name);
}

const ZfConfigGroup ZfConfigBase::group(const QString &name) const
{
    return ZfConfigGroup(this, name);
}

ZfConfigGroup ZfConfigBase::group(const char *name)
{
    return group(QString::fromUtf8(name));
}

const ZfConfigGroup ZfConfigBase::group(const char *name) const
{
    return group(QString::fromUtf8(name));
}

QStringList ZfConfigBase::groupList() const
{
    return d->merged.groupList();
}

bool ZfConfigBase::hasGroup(const QString &name) const
{
    return groupList().contains(name);
}

bool ZfConfigBase::sync()
{
    return d->sync();
}

bool ZfConfigBase::isDirty() const
{
    return d->isDirty();
}

void ZfConfigBase::reparseConfiguration()
{
    d->reparse();
}

bool ZfConfigBase::isImmutable() const
{
    return d->merged.immutable;
}

QString ZfConfigBase::name() const
{
    return d->name;
}

QString ZfConfigBase::userFilePath() const
{
    return d->userFilePath;
}
