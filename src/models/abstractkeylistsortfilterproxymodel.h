// A sort and filter proxy over a key list model (or over another such proxy) that answers
// KeyListModelInterface through itself: views ask the outermost model of a stack for the key or
// group of an index. Sorts by the edit role (dates by date), filters the display role, ignoring
// letter case.
#pragma once

#include "models/keylistmodelinterface.h"

#include <QSortFilterProxyModel>

namespace Tamber
{
class AbstractKeyListSortFilterProxyModel : public QSortFilterProxyModel, public KeyListModelInterface
{
    Q_OBJECT
protected:
    // For clone(): no parent, no source model, the defaults; nothing is taken from other.
    AbstractKeyListSortFilterProxyModel(const AbstractKeyListSortFilterProxyModel &other);

public:
    explicit AbstractKeyListSortFilterProxyModel(QObject *parent = nullptr);
    ~AbstractKeyListSortFilterProxyModel() override;

    // A new proxy of the same kind and settings, without parent and source.
    virtual AbstractKeyListSortFilterProxyModel *clone() const = 0;

    // Through mapToSource() and mapFromSource(), so that a derived proxy's own mapping holds.
    // Without a key list model as source: null keys and groups, invalid indexes, empty lists.
    GpgME::Key key(const QModelIndex &index) const override;
    std::vector<GpgME::Key> keys(const QList<QModelIndex> &indexes) const override;
    KeyGroup group(const QModelIndex &index) const override;

    using QSortFilterProxyModel::index;
    QModelIndex index(const GpgME::Key &key) const override;
    QList<QModelIndex> indexes(const std::vector<GpgME::Key> &keys) const override;
    QModelIndex index(const KeyGroup &group) const override;

private:
    void init();
};
}
