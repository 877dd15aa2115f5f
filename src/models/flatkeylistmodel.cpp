// The table layout of AbstractKeyListModel: keys by primary fingerprint, then the groups in the
// order they were added, all at the top level.
#include "models/keylistlayout_p.h"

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

    // hasIndex() checks row and column against the counts for this parent. Since rowCount() is 0
    // below a valid parent, asking for a child gives an invalid index.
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

// A row number alone tells keys from groups: with 3 keys and 2 groups, rows 0 to 2 are keys and
// rows 3 and 4 groups. Adding or removing a key therefore shifts every group row.
class FlatKeyListModel : public TableModelMixin<KeyListLayout>
{
    Q_OBJECT
public:
    explicit FlatKeyListModel(QObject *parent)
        : TableModelMixin<KeyListLayout>(parent)
    {
    }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : topLevelKeyCount() + groupCount();
    }

private:
    int topLevelKeyCount() const override
    {
        return static_cast<int>(keysByFingerprint.size());
    }

    GpgME::Key doMapToKey(const QModelIndex &index) const override
    {
        // Expects a valid index, as only the upper bounds are checked. A group row lies past the
        // keys and yields the null key.
        if (index.row() < topLevelKeyCount() && index.column() < KeyList::NumColumns) {
            return keysByFingerprint[static_cast<size_t>(index.row())];
        }
        return GpgME::Key::null;
    }

    QModelIndex doMapFromKey(const GpgME::Key &key, int column) const override
    {
        const auto it = std::lower_bound(keysByFingerprint.cbegin(), keysByFingerprint.cend(), key,
                                         _detail::ByFingerprint<std::less>());
        // lower_bound() stops at the first key not less than the wanted one, which may be a
        // different key, so equality is tested separately.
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
            // The search is repeated for each key because an insertion invalidates iterators.
            // upper_bound() lands just behind an equal key: among A, C, E, adding C gives row 2
            // and replaces row 1, while adding D gives row 2 and is inserted there. A fingerprint
            // given twice thus ends as one row holding the later key.
            const auto it = std::upper_bound(keysByFingerprint.begin(), keysByFingerprint.end(), key,
                                             _detail::ByFingerprint<std::less>());
            const int row = static_cast<int>(std::distance(keysByFingerprint.begin(), it));
            if (row > 0 && _detail::ByFingerprint<std::equal_to>()(*std::prev(it), key)) {
                *std::prev(it) = key;
                emitRowChanged(row - 1);
                continue;
            }
            // Asked once and kept, so that the begin and end calls stay paired.
            const bool announce = !modelResetInProgress();
            if (announce) {
                beginInsertRows(QModelIndex(), row, row);
            }
            keysByFingerprint.insert(it, key);
            if (announce) {
                endInsertRows();
            }
        }
        // Looked up only after the last insertion, since a later key can push down an earlier one:
        // adding B, then A to an empty model moves B from row 0 to 1.
        return indexes(keys);
    }

    void doRemoveKey(const GpgME::Key &key) override
    {
        const auto it = std::lower_bound(keysByFingerprint.begin(), keysByFingerprint.end(), key,
                                         _detail::ByFingerprint<std::less>());
        // An unknown key leaves the model untouched and emits nothing. Only the fingerprint
        // counts, so another copy of the key removes the stored one.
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

    void doClear(ItemTypes types) override
    {
        // No row signals are needed here, because the surrounding reset makes views read
        // everything again. If only the keys go, the groups start at row 0.
        if (types & KeyItems) {
            keysByFingerprint.clear();
        }
        if (types & GroupItems) {
            clearGroups();
        }
    }

    // Sorted by primary fingerprint, a missing one first; no two with the same fingerprint.
    std::vector<GpgME::Key> keysByFingerprint;
};
}

AbstractKeyListModel *AbstractKeyListModel::createFlatKeyListModel(QObject *parent)
{
    return new FlatKeyListModel(parent);
}
}

#include "flatkeylistmodel.moc"
