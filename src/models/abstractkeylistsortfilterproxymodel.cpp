#include "models/abstractkeylistsortfilterproxymodel.h"

namespace Tamber
{
AbstractKeyListSortFilterProxyModel::AbstractKeyListSortFilterProxyModel(QObject *parent)
    : QSortFilterProxyModel(parent)
    , KeyListModelInterface()
{
    init();
}

AbstractKeyListSortFilterProxyModel::AbstractKeyListSortFilterProxyModel(const AbstractKeyListSortFilterProxyModel &)
    : QSortFilterProxyModel(nullptr)
    , KeyListModelInterface()
{
    init();
}

AbstractKeyListSortFilterProxyModel::~AbstractKeyListSortFilterProxyModel() = default;

void AbstractKeyListSortFilterProxyModel::init()
{
    // The edit role of the date columns holds QDates, so they sort by date.
    setSortRole(Qt::EditRole);
    setFilterRole(Qt::DisplayRole);
    setFilterCaseSensitivity(Qt::CaseInsensitive);
}

const KeyListModelInterface *AbstractKeyListSortFilterProxyModel::sourceKeyListModel() const
{
    return dynamic_cast<const KeyListModelInterface *>(sourceModel());
}

GpgME::Key AbstractKeyListSortFilterProxyModel::key(const QModelIndex &index) const
{
    const KeyListModelInterface *const source = sourceKeyListModel();
    return source ? source->key(mapToSource(index)) : GpgME::Key::null;
}

std::vector<GpgME::Key> AbstractKeyListSortFilterProxyModel::keys(const QList<QModelIndex> &indexes) const
{
    const KeyListModelInterface *const source = sourceKeyListModel();
    if (!source) {
        return std::vector<GpgME::Key>();
    }
    QList<QModelIndex> mapped;
    mapped.reserve(indexes.size());
    for (const QModelIndex &index : indexes) {
        mapped.append(mapToSource(index));
    }
    return source->keys(mapped);
}

KeyGroup AbstractKeyListSortFilterProxyModel::group(const QModelIndex &index) const
{
    const KeyListModelInterface *const source = sourceKeyListModel();
    return source ? source->group(mapToSource(index)) : KeyGroup();
}

QModelIndex AbstractKeyListSortFilterProxyModel::index(const GpgME::Key &key) const
{
    const KeyListModelInterface *const source = sourceKeyListModel();
    return source ? mapFromSource(source->index(key)) : QModelIndex();
}

QList<QModelIndex> AbstractKeyListSortFilterProxyModel::indexes(const std::vector<GpgME::Key> &keys) const
{
    const KeyListModelInterface *const source = sourceKeyListModel();
    if (!source) {
        return QList<QModelIndex>();
    }
    const QList<QModelIndex> sourceIndexes = source->indexes(keys);
    QList<QModelIndex> result;
    result.reserve(sourceIndexes.size());
    for (const QModelIndex &index : sourceIndexes) {
        result.append(mapFromSource(index));
    }
    return result;
}

QModelIndex AbstractKeyListSortFilterProxyModel::index(const KeyGroup &group) const
{
    const KeyListModelInterface *const source = sourceKeyListModel();
    return source ? mapFromSource(source->index(group)) : QModelIndex();
}
}
