// The INI layout of key-group files, apart from any key lookup: what readKeyGroups() and
// writeKeyGroups() store per group, read from and written to a QSettings object in INI format.
//
//   [KeyGroup-<id>]
//   Name=<display name>
//   Keys=<fingerprint>, <fingerprint>, ...   (one fingerprint as a plain string, none as "")
//
// Names and values are escaped as QSettings escapes them.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class QSettings;

namespace Tamber::_detail
{
struct KeyGroupRecord {
    QString id;
    QString name;
    // Never holds an empty text: such an item names no key.
    QStringList fingerprints;
};

// The records of every "KeyGroup-<id>" group with a non-empty id, in QSettings' order of child groups.
std::vector<KeyGroupRecord> readKeyGroupRecords(QSettings &settings);

// QSettings reads "/" and "\" in a group name as the separators of nested groups, so such an id
// would come back as a different group (or none): it cannot be stored in a key-group file.
bool isStorableKeyGroupId(const QString &id);

// Sets the record's "Name" and "Keys", leaving any other key of its group alone. Refuses (false,
// with a log line) a record whose id is empty or not storable.
bool writeKeyGroupRecord(QSettings &settings, const KeyGroupRecord &record);
}
