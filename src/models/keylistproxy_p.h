// KeyListModelInterface for a proxy model over a key list model (or over another such proxy),
// answered through the proxy's own mapToSource() and mapFromSource(), so that a derived proxy's
// mapping holds. Without a key list model as source: null keys and groups, invalid indexes, empty
// lists.
#pragma once

#include "keycache/keygroup.h"

#include <gpgme++/key.h>

#include <QList>
#include <QModelIndex>

#include <vector>

class QAbstractProxyModel;

namespace Tamber
{
namespace KeyListProxy
{
GpgME::Key key(const QAbstractProxyModel &proxy, const QModelIndex &index);
std::vector<GpgME::Key> keys(const QAbstractProxyModel &proxy, const QList<QModelIndex> &indexes);
KeyGroup group(const QAbstractProxyModel &proxy, const QModelIndex &index);
QModelIndex index(const QAbstractProxyModel &proxy, const GpgME::Key &key);
QList<QModelIndex> indexes(const QAbstractProxyModel &proxy, const std::vector<GpgME::Key> &keys);
QModelIndex index(const QAbstractProxyModel &proxy, const KeyGroup &group);
}
}
