// What the flat and the hierarchical layout of AbstractKeyListModel share: the group rows, which
// follow the top-level key rows in the order the groups were added, and the dataChanged of a
// whole row.
#pragma once

#include "models/abstractkeylistmodel.h"

#include <vector>

namespace Tamber
{
class KeyListLayout : public AbstractKeyListModel
{
public:
    using AbstractKeyListModel::AbstractKeyListModel;

protected:
    int groupCount() const;
    KeyGroup groupAt(int groupRow) const;
    void clearGroups();

    // All columns of the row; nothing while a reset is in progress.
    void emitRowChanged(int row, void *internalPointer = nullptr);

private:
    // The number of key rows at the top level, which come before the groups.
    virtual int topLevelKeyCount() const = 0;

    // Group rows are top-level rows, which carry no internal pointer.
    bool isGroupRow(const QModelIndex &index) const;

    KeyGroup doMapToGroup(const QModelIndex &index) const override;
    QModelIndex doMapFromGroup(const KeyGroup &group, int column) const override;
    void doSetGroups(const std::vector<KeyGroup> &newGroups) override;
    QModelIndex doAddGroup(const KeyGroup &group) override;
    bool doSetGroupData(const QModelIndex &index, const KeyGroup &group) override;
    bool doRemoveGroup(const KeyGroup &group) override;

    std::vector<KeyGroup> groups;
};
}
