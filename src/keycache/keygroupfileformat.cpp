/*
 * Translates between key-group records and the "KeyGroup-<id>" groups of a QSettings object, with
 * no key lookup. Reading walks the top-level groups and skips foreign ones and those without an
 * id; writing checks the id first and then sets two values. Both directions drop empty
 * fingerprints and share the handling of short lists. Nothing here calls sync(), so saving and
 * checking the status stay with the caller.
 */
#include "keycache/keygroupfileformat_p.h"

#include "environment/librarylog.h"

#include <QSettings>
#include <QVariant>

namespace Tamber::_detail
{
namespace
{
// The id is what follows this prefix: "KeyGroup-abc" gives "abc". Changing it makes groups in
// existing files invisible to the reader.
const QString groupNamePrefix = QStringLiteral("KeyGroup-");
// The slash is QSettings' group separator, so "KeyGroup-abc/Name" is the entry Name in the group
// KeyGroup-abc.
const QString nameKey = QStringLiteral("/Name");
const QString keysKey = QStringLiteral("/Keys");

QStringList withoutEmptyItems(QStringList list)
{
    // A null QString equals any empty one, so this removes both kinds.
    list.removeAll(QString());
    return list;
}

// QSettings gives back a list of one element as a plain string and an empty string for none.
QStringList fingerprintsFromValue(const QVariant &value)
{
    if (!value.isValid()) {
        return {};
    }
    if (value.metaType().id() == QMetaType::QString) {
        const QString text = value.toString();
        return text.isEmpty() ? QStringList() : QStringList(text);
    }
    return withoutEmptyItems(value.toStringList());
}

QVariant valueFromFingerprints(const QStringList &fingerprints)
{
    if (fingerprints.isEmpty()) {
        // QSettings writes an empty list as "@Invalid()", which reads back as a missing value.
        return QString();
    }
    return fingerprints;
}
}

std::vector<KeyGroupRecord> readKeyGroupRecords(QSettings &settings)
{
    std::vector<KeyGroupRecord> records;
    const QStringList groupNames = settings.childGroups();
    for (const QString &groupName : groupNames) {
        if (!groupName.startsWith(groupNamePrefix)) {
            continue;
        }
        qCDebug(TAMBER_LOG) << "readKeyGroups" << "Reading config group" << groupName;
        const QString id = groupName.mid(groupNamePrefix.size());
        if (id.isEmpty()) {
            qCWarning(TAMBER_LOG) << "readKeyGroups" << "Config group" << groupName << "has empty group id";
            continue;
        }
        KeyGroupRecord record;
        record.id = id;
        record.name = settings.value(groupName + nameKey, QString()).toString();
        record.fingerprints = fingerprintsFromValue(settings.value(groupName + keysKey));
        records.push_back(std::move(record));
    }
    return records;
}

bool isStorableKeyGroupId(const QString &id)
{
    return !id.isEmpty() && !id.contains(QLatin1Char('/')) && !id.contains(QLatin1Char('\\'));
}

bool writeKeyGroupRecord(QSettings &settings, const KeyGroupRecord &record)
{
    if (record.id.isEmpty()) {
        qCDebug(TAMBER_LOG) << "writeGroup" << "Error: group is null";
        return false;
    }
    if (!isStorableKeyGroupId(record.id)) {
        qCWarning(TAMBER_LOG) << "writeGroup" << "Error: group id with a slash or backslash cannot be stored:" << record.id;
        return false;
    }
    const QString groupName = groupNamePrefix + record.id;
    qCDebug(TAMBER_LOG) << "writeGroup" << "Writing config group" << groupName;
    settings.setValue(groupName + nameKey, record.name);
    // Filtering comes first, so that a list holding nothing but empty items is stored as an empty
    // list is.
    settings.setValue(groupName + keysKey, valueFromFingerprints(withoutEmptyItems(record.fingerprints)));
    return true;
}
}
