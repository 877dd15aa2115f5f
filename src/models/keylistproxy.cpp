/*
 * Each function finds the proxy's source as a key list model, then translates in one of two
 * directions. Questions about indexes map them to the source first and ask there; questions about
 * keys or groups ask the source first and map its answer back. When the source is itself such a
 * proxy, the same steps repeat one level down until a real model answers.
 */
#include "models/keylistproxy_p.h"

#include "models/keylistmodelinterface.h"

#include <QAbstractProxyModel>

namespace Tamber
{
namespace
{
const KeyListModelInterface *sourceKeyListModel(const QAbstractProxyModel &proxy)
{
    // A cast across to an unrelated base class, so it needs run-time type information; it gives
    // null for a missing source too.
    return dynamic_cast<const KeyListModelInterface *>(proxy.sourceModel());
}
}

GpgME::Key KeyListProxy::key(const QAbstractProxyModel &proxy, const QModelIndex &index)
{
    const KeyListModelInterface *const source = sourceKeyListModel(proxy);
    return source ? source->key(proxy.mapToSource(index)) : GpgME::Key::null;
}

std::vector<GpgME::Key> KeyListProxy::keys(const QAbstractProxyModel &proxy, const QList<QModelIndex> &indexes)
{
    const KeyListModelInterface *const source = sourceKeyListModel(proxy);
    if (!source) {
        return std::vector<GpgME::Key>();
    }
    QList<QModelIndex> mapped;
    mapped.reserve(indexes.size());
    for (const QModelIndex &index : indexes) {
        // Order is kept, since the source merges only adjacent indexes of the same key.
        mapped.append(proxy.mapToSource(index));
    }
    return source->keys(mapped);
}

KeyGroup KeyListProxy::group(const QAbstractProxyModel &proxy, const QModelIndex &index)
{
    const KeyListModelInterface *const source = sourceKeyListModel(proxy);
    return source ? source->group(proxy.mapToSource(index)) : KeyGroup();
}

QModelIndex KeyListProxy::index(const QAbstractProxyModel &proxy, const GpgME::Key &key)
{
    const KeyListModelInterface *const source = sourceKeyListModel(proxy);
    return source ? proxy.mapFromSource(source->index(key)) : QModelIndex();
}

QList<QModelIndex> KeyListProxy::indexes(const QAbstractProxyModel &proxy, const std::vector<GpgME::Key> &keys)
{
    const KeyListModelInterface *const source = sourceKeyListModel(proxy);
    if (!source) {
        return QList<QModelIndex>();
    }
    const QList<QModelIndex> sourceIndexes = source->indexes(keys);
    QList<QModelIndex> result;
    result.reserve(sourceIndexes.size());
    for (const QModelIndex &index : sourceIndexes) {
        // A key the source lacks, or whose row the proxy filters out, yields an invalid index that
        // is still appended, so result[i] keeps belonging to keys[i].
        result.append(proxy.mapFromSource(index));
    }
    return result;
}

QModelIndex KeyListProxy::index(const QAbstractProxyModel &proxy, const KeyGroup &group)
{
    const KeyListModelInterface *const source = sourceKeyListModel(proxy);
    return source ? proxy.mapFromSource(source->index(group)) : QModelIndex();
}
}
