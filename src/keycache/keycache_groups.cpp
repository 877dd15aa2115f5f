// The key groups of the key cache: gpg's "group" option, the application's group store, and the
// edits of application groups that go through the cache.
#include "keycache/keycache.h"

#include "keycache/byfingerprint.h"
#include "keycache/keycache_p.h"
#include "keycache/keygroup.h"
#include "keycache/keygroupconfig.h"

#include "environment/cryptoconfigvalues.h"
#include "environment/gpgmecompat.h"
#include "environment/librarylog.h"

#include <qgpgme/cryptoconfig.h>

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <iterator>
#include <map>
#include <string>

namespace Tamber
{
namespace
{
// The source counts as well as the ID, so a gpg group and an application group with equal IDs stay
// two groups. Name and keys do not count, so an edited group still matches its old entry.
bool isSameGroup(const KeyGroup &lhs, const KeyGroup &rhs)
{
    return lhs.source() == rhs.source() && lhs.id() == rhs.id();
}

// The set operations in saveConfigurableGroups() compare with this alone, so a group with a new
// name but the old ID counts as updated, not as removed and added.
bool byId(const KeyGroup &lhs, const KeyGroup &rhs)
{
    return lhs.id() < rhs.id();
}

// gpg accepts key IDs and fingerprints with a "0x" prefix and in either letter case; the cache
// indexes them in upper case without prefix.
std::string keySpecForLookup(const QString &item)
{
    QString spec = item;
    // "0xab12" becomes "AB12", and "AB12" stays as it is. Without this the specification would not
    // match the indexed form.
    if (spec.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        spec.remove(0, 2);
    }
    return spec.toUpper().toStdString();
}

// gpgconf lists each "group" line of gpg.conf as one value: "name=FPR" as written by gpgconf, or
// "name = KEY1 KEY2 ..." as gpg's own syntax has it. Both yield the trimmed name and the key
// specifications separated by white space.
struct BackendGroupLine {
    QString name;
    QStringList keySpecs;
};

bool parseBackendGroupLine(const QString &value, BackendGroupLine *line)
{
    const QStringList parts = value.split(QLatin1Char('='));
    // "a" gives one part and "a=b=c" three; both are refused and *line stays untouched. "a="
    // passes with an empty list of keys.
    if (parts.size() != 2) {
        return false;
    }
    static const QRegularExpression whiteSpace(QStringLiteral("\\s+"));
    line->name = parts.at(0).trimmed();
    line->keySpecs = parts.at(1).split(whiteSpace, Qt::SkipEmptyParts);
    return true;
}
}

// Key specifications are resolved against the indexes, so these must be filled first. gpg's groups
// come first in the list, and a search for the first match therefore prefers them to stored
// groups.
void KeyCache::Private::updateGroups()
{
    groups.clear();
    if (groupsEnabled) {
        readGroupsFromBackendConfig();
        readGroupsFromGroupsConfig();
    }
}

void KeyCache::Private::readGroupsFromBackendConfig()
{
    const QGpgME::CryptoConfig *config = QGpgME::cryptoConfig();
    // Returning here skips gpg's groups only; updateGroups() goes on to the application's store.
    if (!config) {
        return;
    }
    const QGpgME::CryptoConfigEntry *entry = getCryptoConfigEntry(config, "gpg", "group");
    if (!entry) {
        return;
    }
    // By name, so that gpg's groups come in name order; lines of one name make one group.
    std::map<QString, QStringList> keySpecsByName;
    const QStringList values = entry->stringValueList();
    for (const QString &value : values) {
        BackendGroupLine line;
        if (!parseBackendGroupLine(value, &line)) {
            qCDebug(TAMBER_LOG) << "Ignoring invalid group config:" << value;
            continue;
        }
        // The first line of a name creates an empty list, later ones extend it: "a=K1" and "a=K2"
        // give group a with K1 and K2.
        keySpecsByName[line.name] += line.keySpecs;
    }
    for (const auto &[name, keySpecs] : keySpecsByName) {
        std::vector<GpgME::Key> keys;
        for (const QString &keySpec : keySpecs) {
            // The pointer leads into the index, so the key is copied below instead of being kept
            // by pointer. An unknown key is left out, but its group stays, even if no key remains.
            const GpgME::Key *key = keyByFingerprintOrKeyId(keySpecForLookup(keySpec).c_str());
            if (!key) {
                qCDebug(TAMBER_LOG) << "readGroupsFromBackendConfig" << "Ignoring unknown key in group" << name << ":" << keySpec;
                continue;
            }
            keys.push_back(*key);
        }
        // The name serves as the ID too. It is unique among gpg's groups because the map has
        // merged equal names.
        groups.push_back(KeyGroup(name, name, keys, KeyGroup::GnuPGConfig));
    }
}

void KeyCache::Private::readGroupsFromGroupsConfig()
{
    if (!groupConfig) {
        qCWarning(TAMBER_LOG) << "readGroupsFromGroupsConfig" << "group config not set";
        return;
    }
    const std::vector<KeyGroup> stored = groupConfig->readGroups();
    groups.insert(groups.end(), stored.begin(), stored.end());
}

// Returns a null group without a store, the given group unchanged when it does not belong in the
// store, and otherwise what the store returned. A non-null result alone is thus no proof of a
// write, which is why insert() and update() check the source beforehand.
KeyGroup KeyCache::Private::writeGroupToGroupsConfig(const KeyGroup &group)
{
    if (!groupConfig) {
        qCWarning(TAMBER_LOG) << "writeGroupToGroupsConfig" << "group config not set";
        return KeyGroup();
    }
    if (group.isNull() || group.source() != KeyGroup::ApplicationConfig) {
        qCDebug(TAMBER_LOG) << "writeGroupToGroupsConfig" << "group cannot be written to application configuration:" << group;
        return group;
    }
    return groupConfig->writeGroup(group);
}

bool KeyCache::Private::removeGroupFromGroupsConfig(const KeyGroup &group)
{
    if (!groupConfig) {
        qCWarning(TAMBER_LOG) << "removeGroupFromGroupsConfig" << "group config not set";
        return false;
    }
    if (group.isNull() || group.source() != KeyGroup::ApplicationConfig) {
        qCDebug(TAMBER_LOG) << "removeGroupFromGroupsConfig" << "group cannot be removed from application configuration:" << group;
        return false;
    }
    return groupConfig->removeGroup(group);
}

// The iterator holds only until the list changes. Callers therefore search again after they have
// used the store.
std::vector<KeyGroup>::iterator KeyCache::Private::findSameGroup(const KeyGroup &group)
{
    return std::find_if(groups.begin(), groups.end(), [&group](const KeyGroup &candidate) {
        return isSameGroup(candidate, group);
    });
}

// The store is written before the entry is put in the list, so a failed write adds nothing here
// and sends no signal.
bool KeyCache::Private::insert(const KeyGroup &group)
{
    if (group.isNull() || group.source() != KeyGroup::ApplicationConfig) {
        qCDebug(TAMBER_LOG) << "KeyCache::Private::insert - Invalid group:" << group;
        return false;
    }
    if (findSameGroup(group) != groups.end()) {
        qCDebug(TAMBER_LOG) << "KeyCache::Private::insert - Group already present in list of groups:" << group;
        return false;
    }
    const KeyGroup stored = writeGroupToGroupsConfig(group);
    if (stored.isNull()) {
        qCDebug(TAMBER_LOG) << "KeyCache::Private::insert - Writing group" << group.id() << "to config file failed";
        return false;
    }
    // Writing reads the group back, which waits for the first listing when there was none yet;
    // that listing reads the groups anew and may have found the new group in the store already.
    const auto it = findSameGroup(group);
    // Replacing a found entry keeps the list to one entry per source and ID; a plain push_back()
    // could list the new group twice.
    if (it != groups.end()) {
        *it = stored;
    } else {
        groups.push_back(stored);
    }
    // Sent once the list holds the group, so that a slot which asks the cache finds it.
    Q_EMIT owner->groupAdded(stored);
    return true;
}

// Changes a listed group only; an unknown one is refused, not added. As in insert(), the list
// takes the group the store returned, not the one passed in.
bool KeyCache::Private::update(const KeyGroup &group)
{
    if (group.isNull() || group.source() != KeyGroup::ApplicationConfig) {
        qCDebug(TAMBER_LOG) << "KeyCache::Private::update - Invalid group:" << group;
        return false;
    }
    if (findSameGroup(group) == groups.end()) {
        qCDebug(TAMBER_LOG) << "KeyCache::Private::update - Group not found in list of groups:" << group;
        return false;
    }
    const KeyGroup stored = writeGroupToGroupsConfig(group);
    if (stored.isNull()) {
        qCDebug(TAMBER_LOG) << "KeyCache::Private::update - Writing group" << group.id() << "to config file failed";
        return false;
    }
    // Looked up again: writing may have waited for a listing that read the groups anew.
    const auto it = findSameGroup(group);
    if (it != groups.end()) {
        *it = stored;
    } else {
        // If the groups were read anew without this one, it is added again, so that the list shows
        // what was just written.
        groups.push_back(stored);
    }
    Q_EMIT owner->groupUpdated(stored);
    return true;
}

// The store comes first: when it refuses, the entry stays listed and no signal is sent.
bool KeyCache::Private::remove(const KeyGroup &group)
{
    if (group.isNull() || group.source() != KeyGroup::ApplicationConfig) {
        qCDebug(TAMBER_LOG) << "KeyCache::Private::remove - Invalid group:" << group;
        return false;
    }
    if (findSameGroup(group) == groups.end()) {
        qCDebug(TAMBER_LOG) << "KeyCache::Private::remove - Group not found in list of groups:" << group;
        return false;
    }
    if (!removeGroupFromGroupsConfig(group)) {
        qCDebug(TAMBER_LOG) << "KeyCache::Private::remove - Removing group" << group.id() << "from config file failed";
        return false;
    }
    const auto it = findSameGroup(group);
    // erase() must not be given end(). An entry that has gone by now needs no erasing, and the
    // signal still follows.
    if (it != groups.end()) {
        groups.erase(it);
    }
    Q_EMIT owner->groupRemoved(group);
    return true;
}

// For a valid usage an empty key list passes, since std::all_of() is true for an empty range.
bool KeyCache::Private::allKeysAllowUsage(const KeyGroup::Keys &keys, KeyUsage usage)
{
    // Stays null for a value outside the cases below, which is then logged and answered with
    // false.
    bool (*has)(const GpgME::Key &) = nullptr;
    switch (usage) {
    case UsageAny:
        return true;
    case UsageSign:
        has = &GpgMECompat::hasSign;
        break;
    case UsageEncrypt:
        has = &GpgMECompat::hasEncrypt;
        break;
    case UsageCertify:
        has = &GpgMECompat::hasCertify;
        break;
    case UsageAuthenticate:
        has = &GpgMECompat::hasAuthenticate;
        break;
    }
    if (!has) {
        qCDebug(TAMBER_LOG) << "allKeysAllowUsage" << "called with invalid usage" << int(usage);
        return false;
    }
    return std::all_of(keys.begin(), keys.end(), has);
}

// Before the first listing only the flag is kept, because the keys that gpg's groups name cannot
// be looked up yet; the groups are read when that listing completes. Later the list is rebuilt, or
// emptied, at once.
void KeyCache::setGroupsEnabled(bool enabled)
{
    d->groupsEnabled = enabled;
    if (d->isInitialized) {
        const std::shared_ptr<KeyCache> guard = d->lockSelf();
        d->updateGroups();
    }
}

// Reads nothing by itself. On an initialised cache, set the store before enabling groups, or the
// stored groups are missing until the groups are read again.
void KeyCache::setGroupConfig(const std::shared_ptr<KeyGroupConfig> &groupConfig)
{
    d->groupConfig = groupConfig;
}

std::vector<KeyGroup> KeyCache::groups() const
{
    // Held until the return value has been copied, since the wait may see the last other holder
    // let go.
    const std::shared_ptr<KeyCache> keepAlive = d->ensureCachePopulated();
    return d->groups;
}

// Searches the list as it is, without waiting. The source is not compared, so the first entry with
// the ID is returned, or a null group if there is none.
KeyGroup KeyCache::group(const QString &id) const
{
    const auto it = std::find_if(d->groups.cbegin(), d->groups.cend(), [&id](const KeyGroup &group) {
        return group.id() == id;
    });
    return it != d->groups.cend() ? *it : KeyGroup();
}

std::vector<KeyGroup> KeyCache::configurableGroups() const
{
    std::vector<KeyGroup> configurable;
    std::copy_if(d->groups.cbegin(), d->groups.cend(), std::back_inserter(configurable), [](const KeyGroup &group) {
        return group.source() == KeyGroup::ApplicationConfig;
    });
    return configurable;
}

// The argument is the whole wanted set, and a stored group absent from it is removed. With a and b
// stored, and b and c given, a is removed, b updated and c added.
void KeyCache::saveConfigurableGroups(const std::vector<KeyGroup> &groups)
{
    const std::shared_ptr<KeyCache> guard = d->lockSelf();
    // A copy, because the edits below change the cache's own list.
    std::vector<KeyGroup> current = configurableGroups();
    std::vector<KeyGroup> wanted = groups;
    // The set functions below need both ranges sorted by the order they compare with.
    std::stable_sort(current.begin(), current.end(), byId);
    std::stable_sort(wanted.begin(), wanted.end(), byId);

    std::vector<KeyGroup> removed;
    std::set_difference(current.begin(), current.end(), wanted.begin(), wanted.end(), std::back_inserter(removed), byId);
    std::vector<KeyGroup> updated;
    // std::set_intersection() copies from its first range, so the wanted groups must come first;
    // the other way round the old contents would be written back.
    std::set_intersection(wanted.begin(), wanted.end(), current.begin(), current.end(), std::back_inserter(updated), byId);
    std::vector<KeyGroup> added;
    std::set_difference(wanted.begin(), wanted.end(), current.begin(), current.end(), std::back_inserter(added), byId);

    for (const KeyGroup &group : removed) {
        qCDebug(TAMBER_LOG) << "Removing group" << group;
        // The private edits send the signal for their group but not keysMayHaveChanged(), which
        // thus comes once for the whole save. One that fails does not stop the rest.
        d->remove(group);
    }
    for (const KeyGroup &group : updated) {
        qCDebug(TAMBER_LOG) << "Updating group" << group;
        d->update(group);
    }
    for (const KeyGroup &group : added) {
        qCDebug(TAMBER_LOG) << "Adding group" << group;
        d->insert(group);
    }
    Q_EMIT keysMayHaveChanged();
}

// The guard keeps the cache alive through the write, which may wait in an event loop, and through
// the slots of the signals. update() and remove() below do the same.
bool KeyCache::insert(const KeyGroup &group)
{
    const std::shared_ptr<KeyCache> guard = d->lockSelf();
    if (!d->insert(group)) {
        return false;
    }
    Q_EMIT keysMayHaveChanged();
    return true;
}

bool KeyCache::update(const KeyGroup &group)
{
    const std::shared_ptr<KeyCache> guard = d->lockSelf();
    if (!d->update(group)) {
        return false;
    }
    Q_EMIT keysMayHaveChanged();
    return true;
}

bool KeyCache::remove(const KeyGroup &group)
{
    const std::shared_ptr<KeyCache> guard = d->lockSelf();
    if (!d->remove(group)) {
        return false;
    }
    Q_EMIT keysMayHaveChanged();
    return true;
}

// Returns the first group that passes all three tests. A group of the right name that fails on
// usage or protocol does not end the search, as a later one of that name may fit.
KeyGroup KeyCache::findGroup(const QString &name, GpgME::Protocol protocol, KeyUsage usage) const
{
    const std::shared_ptr<KeyCache> keepAlive = d->ensureCachePopulated();
    for (const KeyGroup &group : d->groups) {
        if (group.name() != name || !Private::allKeysAllowUsage(group.keys(), usage)) {
            continue;
        }
        const KeyGroup::Keys &keys = group.keys();
        // UnknownProtocol also admits groups of mixed keys; otherwise a single key of another
        // protocol rules the group out.
        const bool protocolFits = protocol == GpgME::UnknownProtocol || std::all_of(keys.begin(), keys.end(), [protocol](const GpgME::Key &key) {
                                      return key.protocol() == protocol;
                                  });
        if (protocolFits) {
            return group;
        }
    }
    return KeyGroup();
}

// Joins the keys of all groups with this name, whatever their source, where findGroup() picks one.
// An unknown name gives an empty list.
std::vector<GpgME::Key> KeyCache::getGroupKeys(const QString &groupName) const
{
    std::vector<GpgME::Key> keys;
    for (const KeyGroup &group : d->groups) {
        if (group.name() == groupName) {
            keys.insert(keys.end(), group.keys().begin(), group.keys().end());
        }
    }
    // std::unique() drops only neighbours, so keys with equal fingerprints must be brought
    // together first.
    std::sort(keys.begin(), keys.end(), _detail::ByFingerprint<std::less>());
    keys.erase(std::unique(keys.begin(), keys.end(), _detail::ByFingerprint<std::equal_to>()), keys.end());
    return keys;
}

void KeyCache::setKeys(const std::vector<GpgME::Key> &keys)
{
    const std::shared_ptr<KeyCache> guard = d->lockSelf();
    setRefreshInterval(0);
    // A running listing must neither replace these keys nor announce itself afterwards.
    d->stopRefresh(false);
    d->applyRefresh(keys);
    // Set after the keys are in place and before the signal and endWaits(), so that slots and
    // woken finders meet a filled cache and do not wait again.
    d->isInitialized = true;
    Q_EMIT keyListingDone(GpgME::KeyListResult());
    d->endWaits();
}

// Replaces the list in memory only. Nothing is written to the store, and the next updateGroups()
// discards these groups.
void KeyCache::setGroups(const std::vector<KeyGroup> &groups)
{
    const std::shared_ptr<KeyCache> guard = d->lockSelf();
    d->groups = groups;
    Q_EMIT keysMayHaveChanged();
}
}
