// What views, proxies and widgets ask of any key list model or key list proxy: the key or key
// group behind an index, and the index of a key or group. Proxies implement it by mapping through
// themselves to their source.
#pragma once

#include "keycache/keygroup.h"
#include "models/keylist.h"

#include <gpgme++/key.h>

#include <QList>
#include <QModelIndex>

#include <vector>

namespace Tamber
{
class KeyListModelInterface
{
public:
    virtual ~KeyListModelInterface()
    {
    }

    // A null key for an index that shows no key.
    virtual GpgME::Key key(const QModelIndex &index) const = 0;
    // Null keys dropped; adjacent indexes of the same key (one row, several columns) give it once.
    virtual std::vector<GpgME::Key> keys(const QList<QModelIndex> &indexes) const = 0;

    // Column 0; invalid when the key is not shown.
    virtual QModelIndex index(const GpgME::Key &key) const = 0;
    // One entry per key, invalid indexes included.
    virtual QList<QModelIndex> indexes(const std::vector<GpgME::Key> &keys) const = 0;

    // A null group for an index that shows no group.
    virtual KeyGroup group(const QModelIndex &index) const = 0;
    // Column 0; invalid when the group (same source and id) is not shown.
    virtual QModelIndex index(const KeyGroup &group) const = 0;
};
}
