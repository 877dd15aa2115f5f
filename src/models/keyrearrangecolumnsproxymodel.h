// The column-rearranging proxy for key list models: shows chosen columns of a key list model in a
// chosen order, answers KeyListModelInterface through itself, and sorts the source by the source
// column that a proxy column shows.
#pragma once

#include "models/keylistmodelinterface.h"

#include <zf/zfrearrangecolumnsproxymodel.h>

namespace Tamber
{
class KeyRearrangeColumnsProxyModel : public ZfRearrangeColumnsProxyModel, public KeyListModelInterface
{
public:
    explicit KeyRearrangeColumnsProxyModel(QObject *parent = nullptr);
    ~KeyRearrangeColumnsProxyModel() override;

    // The source as a key list model; null without source or for another kind of model, and then
    // the interface gives null keys and groups, invalid indexes and empty lists.
    KeyListModelInterface *klm() const;

    GpgME::Key key(const QModelIndex &index) const override;
    std::vector<GpgME::Key> keys(const QList<QModelIndex> &indexes) const override;
    KeyGroup group(const QModelIndex &index) const override;

    using ZfRearrangeColumnsProxyModel::index;
    QModelIndex index(const GpgME::Key &key) const override;
    QList<QModelIndex> indexes(const std::vector<GpgME::Key> &keys) const override;
    QModelIndex index(const KeyGroup &group) const override;

    // Sorts the source by the source column shown in the proxy column.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
};
}
