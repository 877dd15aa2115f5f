/*
 * Moves key groups between an INI file and KeyGroup objects. The record functions of the file
 * format do the layout, while the code here adds what they leave out: turning members into
 * fingerprints, finding keys for fingerprints in the key cache, and handling the file itself.
 * Export reports one result for the whole file.
 */
#include "keycache/keygroupimportexport.h"

#include "keycache/keycache.h"
#include "keycache/keygroup.h"
#include "keycache/keygroupfileformat_p.h"

#include "environment/librarylog.h"
#include "environment/stringutils.h"

#include <QFile>
#include <QSettings>

namespace Tamber
{
namespace
{
_detail::KeyGroupRecord recordOf(const KeyGroup &group)
{
    _detail::KeyGroupRecord record;
    record.id = group.id();
    record.name = group.name();
    // Keys without a fingerprint are left out, as nothing in the file could name them.
    for (const GpgME::Key &key : group.keys()) {
        const char *fingerprint = key.primaryFingerprint();
        if (fingerprint && *fingerprint) {
            record.fingerprints.append(QString::fromLatin1(fingerprint));
        }
    }
    return record;
}

KeyGroup groupOf(const _detail::KeyGroupRecord &record)
{
    // A fingerprint that the cache cannot resolve yields no member, so a group may come back
    // smaller than its record.
    const std::vector<GpgME::Key> keys = KeyCache::instance()->findByFingerprint(toStdStrings(record.fingerprints));
    return KeyGroup(record.id, record.name, keys, KeyGroup::ApplicationConfig);
}
}

std::vector<KeyGroup> readKeyGroups(const QString &filename)
{
    std::vector<KeyGroup> groups;
    if (filename.isEmpty()) {
        return groups;
    }
    // QSettings treats a missing file as an empty one without an error, so only this check tells
    // the two apart.
    if (!QFile::exists(filename)) {
        qCWarning(TAMBER_LOG) << "readKeyGroups" << "File" << filename << "does not exist";
        return groups;
    }
    QSettings settings(filename, QSettings::IniFormat);
    const std::vector<_detail::KeyGroupRecord> records = _detail::readKeyGroupRecords(settings);
    for (const _detail::KeyGroupRecord &record : records) {
        KeyGroup group = groupOf(record);
        // Logged before the move, which may leave the group empty.
        qCDebug(TAMBER_LOG) << "readGroup" << "Read group" << group;
        groups.push_back(std::move(group));
    }
    return groups;
}

// A skipped group does not change the result: it comes from the status of the settings alone, so
// Written is possible even when no group was stored.
WriteKeyGroupsResult writeKeyGroups(const QString &filename, const std::vector<KeyGroup> &groups)
{
    if (filename.isEmpty()) {
        return WriteKeyGroupsResult::NoFileName;
    }
    QSettings settings(filename, QSettings::IniFormat);
    for (const KeyGroup &group : groups) {
        if (group.isNull()) {
            qCDebug(TAMBER_LOG) << "writeGroup" << "Error: group is null";
            continue;
        }
        (void)_detail::writeKeyGroupRecord(settings, recordOf(group));
    }
    // QSettings writes through a lock file and replaces the file as a whole.
    settings.sync();
    qCDebug(TAMBER_LOG) << "writeKeyGroups" << "groupsConfig.status():" << settings.status();
    return settings.status() == QSettings::NoError ? WriteKeyGroupsResult::Written : WriteKeyGroupsResult::WriteFailed;
}
}
