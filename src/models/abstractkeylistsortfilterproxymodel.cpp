/*
 * Answers each key and group query by handing the proxy itself to the matching KeyListProxy
 * helper, so all the lookups share one implementation and keep no state here. Both constructors
 * run init(), which gives every new proxy the same sort and filter roles before a source model is
 * set.
 */
#include "models/abstractkeylistsortfilterproxymodel.h"

#include "models/keylistproxy_p.h"

namespace Tamber
{
AbstractKeyListSortFilterProxyModel::AbstractKeyListSortFilterProxyModel(QObject *parent)
    : QSortFilterProxyModel(parent)
    , KeyListModelInterface()
{
    init();
}

// QObjects cannot be copied, so both bases are built afresh and init() sets the defaults again. A
// derived clone() has to carry over its own settings itself.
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

GpgME::Key AbstractKeyListSortFilterProxyModel::key(const QModelIndex &index) const
{
    return KeyListProxy::key(*this, index);
}

std::vector<GpgME::Key> AbstractKeyListSortFilterProxyModel::keys(const QList<QModelIndex> &indexes) const
{
    return KeyListProxy::keys(*this, indexes);
}

KeyGroup AbstractKeyListSortFilterProxyModel::group(const QModelIndex &index) const
{
    return KeyListProxy::group(*this, index);
}

QModelIndex AbstractKeyListSortFilterProxyModel::index(const GpgME::Key &key) const
{
    return KeyListProxy::index(*this, key);
}

QList<QModelIndex> AbstractKeyListSortFilterProxyModel::indexes(const std::vector<GpgME::Key> &keys) const
{
    return KeyListProxy::indexes(*this, keys);
}

QModelIndex AbstractKeyListSortFilterProxyModel::index(const KeyGroup &group) const
{
    return KeyListProxy::index(*this, group);
}
}
