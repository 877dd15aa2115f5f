/*
 * Keeps key groups in a configuration file, one config group for each, holding the name and the
 * fingerprints of the members. Reading turns fingerprints into keys through the key cache, so the
 * result depends on what the cache holds at that moment. Writing merges the members with stored
 * fingerprints the cache cannot resolve, syncs, and reads the group back from the same
 * configuration object. An empty file name or a null group ends a write or removal before the file
 * is opened.
 */
#include "keycache/keygroupconfig.h"

#include "keycache/keycache.h"
#include "keycache/keygroup.h"

#include "environment/librarylog.h"
#include "environment/stringutils.h"

#include <zf/zfconfiggroup.h>
#include <zf/zfsharedconfig.h>

#include <QStringList>

#include <algorithm>

namespace Tamber
{
namespace
{
// These strings are the file format: the id "abc" is stored as the config group "Group-abc". With
// a changed prefix, groups already on disk would no longer be found.
const QString groupNamePrefix = QStringLiteral("Group-");
const QString nameEntry = QStringLiteral("Name");
const QString keysEntry = QStringLiteral("Keys");

QString configGroupName(const QString &groupId)
{
    return groupNamePrefix + groupId;
}

QStringList memberFingerprints(const KeyGroup &group)
{
    QStringList fingerprints;
    for (const GpgME::Key &key : group.keys()) {
        const char *fingerprint = key.primaryFingerprint();
        // A key without a fingerprint could never be found again; an empty item would only clutter the file.
        if (fingerprint && *fingerprint) {
            fingerprints.append(QString::fromLatin1(fingerprint));
        }
    }
    return fingerprints;
}

// The stored fingerprints that the cache does not hold. A group read from the store lacks those
// members (a failed S/MIME listing, a key on another machine), so the user cannot have removed them.
QStringList fingerprintsUnknownToCache(const QStringList &storedFingerprints)
{
    const std::shared_ptr<const KeyCache> cache = KeyCache::instance();
    QStringList unknown;
    for (const QString &fingerprint : storedFingerprints) {
        // A null key from the lookup means the cache lacks the fingerprint. If the cache holds
        // none of the stored keys, the whole stored list counts as unknown and is kept by the next
        // write.
        if (!fingerprint.isEmpty() && cache->findByFingerprint(fingerprint.toStdString()).isNull()) {
            unknown.append(fingerprint);
        }
    }
    return unknown;
}

// Ascending by code unit, which for the Latin-1 texts of fingerprints is the key order of groups.
QStringList sortedWithoutRepeats(QStringList fingerprints)
{
    // std::unique drops only adjacent repeats, so the sort has to come first: B, A, B becomes A,
    // B, B and then A, B.
    std::sort(fingerprints.begin(), fingerprints.end());
    fingerprints.erase(std::unique(fingerprints.begin(), fingerprints.end()), fingerprints.end());
    return fingerprints;
}

// One locked entry is enough to mark the whole group, and keyList() brings in entries other than
// the name and the keys as well.
bool hasImmutableMark(const ZfConfigGroup &configGroup)
{
    if (configGroup.isImmutable()) {
        return true;
    }
    const QStringList entries = configGroup.keyList();
    return std::any_of(entries.begin(), entries.end(), [&configGroup](const QString &entry) {
        return configGroup.isEntryImmutable(entry);
    });
}
}

class KeyGroupConfig::Private
{
public:
    explicit Private(const QString &filename)
        : filename(filename)
    {
        // An empty name is logged but not rejected: reading then gives no groups, writing gives a
        // null group and removing gives false.
        if (filename.isEmpty()) {
            qCWarning(TAMBER_LOG) << "Private" << "Warning: name of configuration file is empty";
        }
    }

    // Called once per operation; the object keeps no reference to the configuration between calls.
    ZfSharedConfig::Ptr openConfig() const
    {
        return ZfSharedConfig::openConfig(filename, ZfConfigBase::FullConfig, QStandardPaths::GenericConfigLocation);
    }

    // Takes the caller's open configuration so that writeGroup() can read back through the object
    // it has just written to.
    static KeyGroup readGroup(const ZfSharedConfig::Ptr &config, const QString &groupId)
    {
        const ZfConfigGroup configGroup = config->group(configGroupName(groupId));
        // A missing name gives an empty one, and the group is still usable because only an empty
        // id makes it null.
        const QString name = configGroup.readEntry(nameEntry, QString());
        const QStringList fingerprints = configGroup.readEntry(keysEntry, QStringList());
        const std::vector<GpgME::Key> keys = KeyCache::instance()->findByFingerprint(toStdStrings(fingerprints));

        KeyGroup group(groupId, name, keys, KeyGroup::ApplicationConfig);
        // A new KeyGroup starts out immutable, so without this call every group from the file
        // would report itself as such.
        group.setIsImmutable(hasImmutableMark(configGroup));
        return group;
    }

    std::vector<KeyGroup> readGroups() const
    {
        qCDebug(TAMBER_LOG) << "readGroups" << "Reading groups";
        std::vector<KeyGroup> groups;
        if (filename.isEmpty()) {
            return groups;
        }
        const ZfSharedConfig::Ptr config = openConfig();
        const QStringList configGroupNames = config->groupList();
        // Inside the loop configGroupName is this string and hides the function of the same name;
        // readGroup() gets the bare id and adds the prefix again.
        for (const QString &configGroupName : configGroupNames) {
            if (!configGroupName.startsWith(groupNamePrefix)) {
                continue;
            }
            // Cuts the six characters of the prefix: "Group-abc" gives "abc". A bare "Group-"
            // passes the prefix test but leaves an empty id, which would make a null group, so it
            // is skipped.
            const QString groupId = configGroupName.mid(groupNamePrefix.size());
            if (groupId.isEmpty()) {
                qCWarning(TAMBER_LOG) << "Config group" << configGroupName << "has empty group id";
                continue;
            }
            groups.push_back(readGroup(config, groupId));
        }
        return groups;
    }

    // Returns the group as stored, or a null group if nothing was written.
    KeyGroup writeGroup(const KeyGroup &group)
    {
        if (filename.isEmpty()) {
            return KeyGroup();
        }
        if (group.isNull()) {
            qCDebug(TAMBER_LOG) << "writeGroup" << "Error: group is null";
            return group;
        }
        const ZfSharedConfig::Ptr config = openConfig();
        ZfConfigGroup configGroup = config->group(configGroupName(group.id()));
        qCDebug(TAMBER_LOG) << "writeGroup" << "Writing config group" << configGroup.name();

        // Must be read before the entry is overwritten, because members the cache cannot resolve
        // exist only in this list.
        const QStringList stored = configGroup.readEntry(keysEntry, QStringList());
        // Example: the file lists A, B and C, the cache lacks C, and the group now has A and D.
        // The result is A, C, D: B is known and no longer a member, so it goes, while C is carried
        // over.
        const QStringList fingerprints = sortedWithoutRepeats(memberFingerprints(group) + fingerprintsUnknownToCache(stored));
        configGroup.writeEntry(nameEntry, group.name(), ZfConfigBase::Normal);
        configGroup.writeEntry(keysEntry, fingerprints, ZfConfigBase::Normal);
        // Written now rather than when the configuration is released, so that a group that never
        // reached the disk is not announced as stored.
        if (!config->sync()) {
            qCWarning(TAMBER_LOG) << "writeGroup" << "Error: writing the file failed:" << config->userFilePath();
            return KeyGroup();
        }
        // Source and immutable flag come from the store here, not from the argument, and
        // fingerprints carried over for unknown keys are in the file but not among the returned
        // members.
        return readGroup(config, group.id());
    }

    // True means that the sync succeeded; whether the config group existed beforehand is not
    // checked. The whole config group goes, including fingerprints the cache does not know.
    bool removeGroup(const KeyGroup &group)
    {
        if (filename.isEmpty()) {
            return false;
        }
        if (group.isNull()) {
            qCDebug(TAMBER_LOG) << "removeGroup" << "Error: group is null";
            return false;
        }
        const ZfSharedConfig::Ptr config = openConfig();
        ZfConfigGroup configGroup = config->group(configGroupName(group.id()));
        qCDebug(TAMBER_LOG) << "removeGroup" << "Removing config group" << configGroup.name();
        configGroup.deleteGroup(ZfConfigBase::Normal);
        if (!config->sync()) {
            qCWarning(TAMBER_LOG) << "removeGroup" << "Error: writing the file failed:" << config->userFilePath();
            return false;
        }
        return true;
    }

    const QString filename;
};

KeyGroupConfig::KeyGroupConfig(const QString &filename)
    : d(std::make_unique<Private>(filename))
{
}

KeyGroupConfig::~KeyGroupConfig() = default;

std::vector<KeyGroup> KeyGroupConfig::readGroups() const
{
    return d->readGroups();
}

KeyGroup KeyGroupConfig::writeGroup(const KeyGroup &group)
{
    return d->writeGroup(group);
}

void KeyGroupConfig::writeGroups(const std::vector<KeyGroup> &groups)
{
    // Each group is opened, written and synced on its own, so one failure does not stop the rest.
    // The results are dropped; a caller that needs them has to use writeGroup().
    for (const KeyGroup &group : groups) {
        (void)d->writeGroup(group);
    }
}

bool KeyGroupConfig::removeGroup(const KeyGroup &group)
{
    return d->removeGroup(group);
}
}
