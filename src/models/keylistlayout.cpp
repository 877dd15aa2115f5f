/*
 * Keeps the groups in a vector whose positions translate to model rows: a group's row is its
 * position plus topLevelKeyCount(). Lookups go from row to group and back through that sum, so the
 * key count must be current when these methods run. Edits of the vector are announced to views,
 * except during a model reset, which covers them as a whole.
 */
#include "models/keylistlayout_p.h"

#include <algorithm>
#include <iterator>

namespace Tamber
{
int KeyListLayout::groupCount() const
{
    return static_cast<int>(groups.size());
}

KeyGroup KeyListLayout::groupAt(int groupRow) const
{
    // Unchecked: groupRow counts from the first group, not from the top of the model, and must lie
    // in 0 to groupCount() - 1.
    return groups[static_cast<size_t>(groupRow)];
}

void KeyListLayout::clearGroups()
{
    // Sends no signal; the caller has to cover the vanished rows, for instance by a reset.
    groups.clear();
}

void KeyListLayout::emitRowChanged(int row, void *internalPointer)
{
    if (!modelResetInProgress()) {
        Q_EMIT dataChanged(createIndex(row, 0, internalPointer), createIndex(row, KeyList::NumColumns - 1, internalPointer));
    }
}

bool KeyListLayout::isGroupRow(const QModelIndex &index) const
{
    return index.isValid() && !index.internalPointer() && index.row() >= topLevelKeyCount()
        && index.row() < rowCount() && index.column() < KeyList::NumColumns;
}

KeyGroup KeyListLayout::doMapToGroup(const QModelIndex &index) const
{
    if (!isGroupRow(index)) {
        return KeyGroup();
    }
    // With 5 top-level keys, row 6 is groups[1].
    return groups[static_cast<size_t>(index.row() - topLevelKeyCount())];
}

QModelIndex KeyListLayout::doMapFromGroup(const KeyGroup &group, int column) const
{
    const auto it = std::find_if(groups.cbegin(), groups.cend(), [&group](const KeyGroup &g) {
        return g.source() == group.source() && g.id() == group.id();
    });
    if (it == groups.cend()) {
        return QModelIndex();
    }
    return createIndex(topLevelKeyCount() + static_cast<int>(std::distance(groups.cbegin(), it)), column);
}

void KeyListLayout::doSetGroups(const std::vector<KeyGroup> &newGroups)
{
    // Only an insertion is announced, so no old groups may be left on entry. An empty list is not
    // announced because its last row would precede its first.
    const bool announce = !modelResetInProgress() && !newGroups.empty();
    const int first = topLevelKeyCount();
    if (announce) {
        beginInsertRows(QModelIndex(), first, first + static_cast<int>(newGroups.size()) - 1);
    }
    groups = newGroups;
    if (announce) {
        endInsertRows();
    }
}

QModelIndex KeyListLayout::doAddGroup(const KeyGroup &group)
{
    // Read before the append, while it still equals the row the new group will get.
    const int row = rowCount();
    const bool announce = !modelResetInProgress();
    if (announce) {
        beginInsertRows(QModelIndex(), row, row);
    }
    groups.push_back(group);
    if (announce) {
        endInsertRows();
    }
    return createIndex(row, 0);
}

bool KeyListLayout::doSetGroupData(const QModelIndex &index, const KeyGroup &group)
{
    if (group.isNull() || !isGroupRow(index)) {
        return false;
    }
    groups[static_cast<size_t>(index.row() - topLevelKeyCount())] = group;
    emitRowChanged(index.row());
    return true;
}

bool KeyListLayout::doRemoveGroup(const KeyGroup &group)
{
    const QModelIndex index = doMapFromGroup(group, 0);
    if (!isGroupRow(index)) {
        return false;
    }
    const int row = index.row();
    const bool announce = !modelResetInProgress();
    if (announce) {
        beginRemoveRows(QModelIndex(), row, row);
    }
    groups.erase(groups.begin() + (row - topLevelKeyCount()));
    if (announce) {
        endRemoveRows();
    }
    return true;
}
}
