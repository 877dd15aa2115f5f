// The key filters of the key filter manager as a flat list for a view or combo box, with filters
// of the host's own (custom filters) in front of them. Rows show the name, the icon name as
// decoration and the description as tool tip, with the same roles as the manager's list model.
//
// Custom filters follow the manager's protocol restriction: one whose OpenPGP criterion contradicts
// the protocol leaves the list for good, and the others are made to test the protocol. The
// criterion a custom filter had when it was prepended decides, whatever earlier restrictions made
// of it, and it is what the filter tests again without a restriction.
#pragma once

#include "presentation/keyfilter.h"

#include <QSortFilterProxyModel>

#include <memory>

namespace Tamber
{
class KeyFilterModel : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    // Shows the filters of KeyFilterManager::instance() as it is now.
    explicit KeyFilterModel(QObject *parent = nullptr);
    ~KeyFilterModel() override;

    // The filter goes to row 0. An empty pointer is ignored.
    void prependCustomFilter(const std::shared_ptr<KeyFilter> &filter);
    bool isCustomFilter(int row) const;

    using QObject::parent;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    QModelIndex sibling(int row, int column, const QModelIndex &index) const override;
    bool hasChildren(const QModelIndex &parent = QModelIndex()) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QModelIndex mapToSource(const QModelIndex &proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex &sourceIndex) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QMap<int, QVariant> itemData(const QModelIndex &index) const override;

private:
    class Private;
    std::unique_ptr<Private> d;
};
}
