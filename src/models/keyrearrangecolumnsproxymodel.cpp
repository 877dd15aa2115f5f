#include "models/keyrearrangecolumnsproxymodel.h"

namespace Tamber
{
KeyRearrangeColumnsProxyModel::KeyRearrangeColumnsProxyModel(QObject *parent)
    : ZfRearrangeColumnsProxyModel(parent)
{
}

KeyRearrangeColumnsProxyModel::~KeyRearrangeColumnsProxyModel() = default;

KeyListModelInterface *KeyRearrangeColumnsProxyModel::klm() const
{
    return dynamic_cast<KeyListModelInterface *>(sourceModel());
}

GpgME::Key KeyRearrangeColumnsProxyModel::key(const QModelIndex &index) const
{
    const KeyListModelInterface *const source = klm();
    return source ? source->key(mapToSource(index)) : GpgME::Key::null;
}

std::vector<GpgME::Key> KeyRearrangeColumnsProxyModel::keys(const QList<QModelIndex> &indexes) const
{
    const KeyListModelInterface *const source = klm();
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

KeyGroup KeyRearrangeColumnsProxyModel::group(const QModelIndex &index) const
{
    const KeyListModelInterface *const source = klm();
    return source ? source->group(mapToSource(index)) : KeyGroup();
}

QModelIndex KeyRearrangeColumnsProxyModel::index(const GpgME::Key &key) const
{
    const KeyListModelInterface *const source = klm();
    return source ? mapFromSource(source->index(key)) : QModelIndex();
}

QList<QModelIndex> KeyRearrangeColumnsProxyModel::indexes(const std::vector<GpgME::Key> &keys) const
{
    const KeyListModelInterface *const source = klm();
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

QModelIndex KeyRearrangeColumnsProxyModel::index(const KeyGroup &group) const
{
    const KeyListModelInterface *const source = klm();
    return source ? mapFromSource(source->index(group)) : QModelIndex();
}

void KeyRearrangeColumnsProxyModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0) {
        QAbstractProxyModel::sort(column, order);
        return;
    }
    // The column, not a row, decides: an empty model still sorts by the shown source column.
    const int sourceColumn = sourceColumnForProxyColumn(column);
    if (sourceColumn >= 0) {
        QAbstractProxyModel::sort(sourceColumn, order);
    }
}
}
