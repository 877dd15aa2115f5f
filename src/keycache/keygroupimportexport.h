// Export of key groups to a file and import from one, for moving groups between machines and
// users. The file is an INI file in QSettings' format with one "KeyGroup-<id>" group per key group;
// other groups of the file are left alone. Neither function touches the key cache's group list.
#pragma once

#include <QString>

#include <vector>

namespace Tamber
{
class KeyGroup;

enum class WriteKeyGroupsResult {
    Written = 0,
    NoFileName = 1,
    WriteFailed = 2,
};

// The groups of the file, with the source ApplicationConfig, immutable, and with the members that
// the key cache holds (waiting for the cache's first listing when it has not ended). A missing
// file gives an empty list with a warning; an unreadable or malformed one whatever can be read.
std::vector<KeyGroup> readKeyGroups(const QString &filename);

// Writes each group's name and members into the file (replacing a group of the same id, keeping
// everything else) and writes the file atomically. Null groups and groups whose id holds "/" or
// "\" (which the format cannot keep apart from nested groups) are skipped with a log line.
WriteKeyGroupsResult writeKeyGroups(const QString &filename, const std::vector<KeyGroup> &groups);
}
