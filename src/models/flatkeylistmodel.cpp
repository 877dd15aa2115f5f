// The table layout of AbstractKeyListModel: keys by primary fingerprint, then the groups in the
// order they were added, all at the top level.
#include "models/abstractkeylistmodel.h"

#include "keycache/byfingerprint.h"

#include <algorithm>
#include <iterator>

namespace Tamber
{
namespace
{
// Turns an item model into a flat table: no index has children.
template<typename Base>
class TableModelMixin : public Base
{
public:
    using Base::Base;
    using Base::index;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override
    {
        return this->hasIndex(row, column, parent) ? this->createIndex(row, column) : QModelIndex();
    }

    QModelIndex parent(const QModelIndex &) const override
    {
        return QModelIndex();
    }

    bool hasChildren(const QModelIndex &parent = QModelIndex()) const override
    {
        if (parent.isValid() && parent.model() != this) {
            return false;
        }
        return this->rowCount(parent) > 0 && this->columnCount(parent) > 0;
    }
};

class FlatKeyListModel : public TableModelMixin<AbstractKeyListModel>
{
    Q_OBJECT
public:
    explicit FlatKeyListModel(QObject *parent)
        : TableModelMixin<AbstractKeyListModel>(parent)
    {
    }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(keysByFingerprint.size() + groups.size());
    }

private:
    int numberOfKeys() const
    {
        return static_cast<int>(keysByFingerprint.size());
    }

    bool isGroupRow(const QModelIndex &index) const
    {
        return index.isValid() && index.row() >= numberOfKeys() && index.row() < rowCount()
            && index.column() < KeyList::NumColumns;
    }

    void emitRowChanged(int row)
    {
        if (!modelResetInProgress()) {
            Q_EMIT dataChanged(index(row, 0), index(row, KeyList::NumColumns - 1));
        }
    }

    GpgME::Key doMapToKey(const QModelIndex &index) const override
    {
        if (index.row() < numberOfKeys() && index.column() < KeyList::NumColumns) {
            return keysByFingerprint[static_cast<size_t>(index.row())];
        }
        return GpgME::Key::null;
    }

    QModelIndex doMapFromKey(const GpgME::Key &key, int column) const override
    {
        const auto it = std::lower_bound(keysByFingerprint.cbegin(), keysByFingerprint.cend(), key,
                                         _detail::ByFingerprint<std::less>());
        if (it == keysByFingerprint.cend() || !_detail::ByFingerprint<std::equal_to>()(*it, key)) {
            return QModelIndex();
        }
        return createIndex(static_cast<int>(std::distance(keysByFingerprint.cbegin(), it)), column);
    }

    QList<QModelIndex> doAddKeys(const std::vector<GpgME::Key> &keys) override
    {
        if (keys.empty()) {
            return QList<QModelIndex>();
        }
        for (const GpgME::Key &key : keys) {
            const auto it = std::upper_bound(keysByFingerprint.begin(), keysByFingerprint.end(), key,
                                             _detail::ByFingerprint<std::less>());
            const int row = static_cast<int>(std::distance(keysByFingerprint.begin(), it));
            if (row > 0 && _detail::ByFingerprint<std::equal_to>()(*std::prev(it), key)) {
                *std::prev(it) = key;
                emitRowChanged(row - 1);
                continue;
            }
            const bool announce = !modelResetInProgress();
            if (announce) {
                beginInsertRows(QModelIndex(), row, row);
            }
            keysByFingerprint.insert(it, key);
            if (announce) {
                endInsertRows();
            }
        }
        return indexes(keys);
    }

    void doRemoveKey(const GpgME::Key &key) override
    {
        const auto it = std::lower_bound(keysByFingerprint.begin(), keysByFingerprint.end(), key,
                                         _detail::ByFingerprint<std::less>());
        if (it == keysByFingerprint.end() || !_detail::ByFingerprint<std::equal_to>()(*it, key)) {
            return;
        }
        const int row = static_cast<int>(std::distance(keysByFingerprint.begin(), it));
        const bool announce = !modelResetInProgress();
        if (announce) {
            beginRemoveRows(QModelIndex(), row, row);
        }
        keysByFingerprint.erase(it);
        if (announce) {
            endRemoveRows();
        }
    }

    KeyGroup doMapToGroup(const QModelIndex &index) const override
    {
        if (!isGroupRow(index)) {
            return KeyGroup();
        }
        return groups[static_cast<size_t>(index.row() - numberOfKeys())];
    }

    QModelIndex doMapFromGroup(const KeyGroup &group, int column) const override
    {
        const auto it = std::find_if(groups.cbegin(), groups.cend(), [&group](const KeyGroup &g) {
            return g.source() == group.source() && g.id() == group.id();
        });
        if (it == groups.cend()) {
            return QModelIndex();
        }
        return createIndex(numberOfKeys() + static_cast<int>(std::distance(groups.cbegin(), it)), column);
    }

    void doSetGroups(const std::vector<KeyGroup> &newGroups) override
    {
        const bool announce = !modelResetInProgress() && !newGroups.empty();
        const int first = numberOfKeys();
        if (announce) {
            beginInsertRows(QModelIndex(), first, first + static_cast<int>(newGroups.size()) - 1);
        }
        groups = newGroups;
        if (announce) {
            endInsertRows();
        }
    }

    QModelIndex doAddGroup(const KeyGroup &group) override
    {
        const int row = rowCount();
        const bool announce = !modelResetInProgress();
        if (announce) {
            beginInsertRows(QModelIndex(), row, row);
        }
        groups.push_back(group);
        if (announce) {
            endInsertRows();
        }
        return index(row, 0);
    }

    bool doSetGroupData(const QModelIndex &index, const KeyGroup &group) override
    {
        if (group.isNull() || !isGroupRow(index)) {
            return false;
        }
        groups[static_cast<size_t>(index.row() - numberOfKeys())] = group;
        emitRowChanged(index.row());
        return true;
    }

    bool doRemoveGroup(const KeyGroup &group) override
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
        groups.erase(groups.begin() + (row - numberOfKeys()));
        if (announce) {
            endRemoveRows();
        }
        return true;
    }

    void doClear(ItemTypes types) override
    {
        if (types & KeyItems) {
            keysByFingerprint.clear();
        }
        if (types & GroupItems) {
            groups.clear();
        }
    }

    // Sorted by primary fingerprint, a missing one first; no two with the same fingerprint.
    std::vector<GpgME::Key> keysByFingerprint;
    std::vector<KeyGroup> groups;
};
}

AbstractKeyListModel *AbstractKeyListModel::createFlatKeyListModel(QObject *parent)
{
    return new FlatKeyListModel(parent);
}
}

#include "flatkeylistmodel.moc"
