/*
 * Lets a view work with rearranged columns as if it held the key list model itself. Key and group
 * queries go to the KeyListProxy functions with this proxy as the mapping, while sorting is
 * translated to a source column and left to the source.
 */
#include "models/keyrearrangecolumnsproxymodel.h"

#include "models/keylistproxy_p.h"

namespace Tamber
{
KeyRearrangeColumnsProxyModel::KeyRearrangeColumnsProxyModel(QObject *parent)
    : ZfRearrangeColumnsProxyModel(parent)
{
}

KeyRearrangeColumnsProxyModel::~KeyRearrangeColumnsProxyModel() = default;

KeyListModelInterface *KeyRearrangeColumnsProxyModel::klm() const
{
    // The pointer is not owned and is looked up on each call, so it follows a change of source
    // model.
    return dynamic_cast<KeyListModelInterface *>(sourceModel());
}

GpgME::Key KeyRearrangeColumnsProxyModel::key(const QModelIndex &index) const
{
    return KeyListProxy::key(*this, index);
}

std::vector<GpgME::Key> KeyRearrangeColumnsProxyModel::keys(const QList<QModelIndex> &indexes) const
{
    return KeyListProxy::keys(*this, indexes);
}

KeyGroup KeyRearrangeColumnsProxyModel::group(const QModelIndex &index) const
{
    return KeyListProxy::group(*this, index);
}

QModelIndex KeyRearrangeColumnsProxyModel::index(const GpgME::Key &key) const
{
    return KeyListProxy::index(*this, key);
}

QList<QModelIndex> KeyRearrangeColumnsProxyModel::indexes(const std::vector<GpgME::Key> &keys) const
{
    return KeyListProxy::indexes(*this, keys);
}

QModelIndex KeyRearrangeColumnsProxyModel::index(const KeyGroup &group) const
{
    return KeyListProxy::index(*this, group);
}

void KeyRearrangeColumnsProxyModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0) {
        // A negative column shows no source column, so it is passed on as it is.
        QAbstractProxyModel::sort(column, order);
        return;
    }
    // The column, not a row, decides: an empty model still sorts by the shown source column.
    const int sourceColumn = sourceColumnForProxyColumn(column);
    if (sourceColumn >= 0) {
        // If proxy column 1 shows source column 5, the source sorts by 5. The explicit base call
        // bypasses the sort() of ZfRearrangeColumnsProxyModel and hands the request to the source
        // model.
        QAbstractProxyModel::sort(sourceColumn, order);
    }
}
}
