// The maker's item-model add-on that shows chosen columns of a source model, in a chosen order,
// with the source's rows and tree unchanged: proxy column i is source column sourceColumns()[i].
//
// Rules the callers rely on:
// - rows, parents and children are the source's; children hang under column 0 only, and a parent
//   row is looked up in the source at source column 0;
// - an index's internal pointer is taken over from the source, so the source must give all cells of
//   one row the same internal pointer (as tree and table models do);
// - a source column that is not shown maps to an invalid index; data changes in several source
//   columns are announced over all proxy columns of those rows;
// - when the source inserts, removes or moves columns the proxy is reset; the column list keeps
//   its numbers;
// - sort() is forwarded unchanged, as QAbstractProxyModel does: a caller that sorts by proxy
//   column maps the column itself.
#pragma once

#include <QAbstractProxyModel>
#include <QList>
#include <QPersistentModelIndex>

class ZfRearrangeColumnsProxyModel : public QAbstractProxyModel
{
    Q_OBJECT
public:
    explicit ZfRearrangeColumnsProxyModel(QObject *parent = nullptr);
    ~ZfRearrangeColumnsProxyModel() override;

    // The source columns to show, in proxy order; a column may appear more than once. Resets.
    void setSourceColumns(const QList<int> &columns);
    QList<int> sourceColumns() const;

    // -1 when the source column is not shown (the first proxy column when it is shown twice).
    int proxyColumnForSourceColumn(int sourceColumn) const;
    // -1 for a proxy column out of range.
    int sourceColumnForProxyColumn(int proxyColumn) const;

    void setSourceModel(QAbstractItemModel *sourceModel) override;

    QModelIndex mapToSource(const QModelIndex &proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex &sourceIndex) const override;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    QModelIndex sibling(int row, int column, const QModelIndex &index) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex &parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    // The source index of a proxy parent, taken at source column 0.
    QModelIndex sourceParent(const QModelIndex &proxyParent) const;
    // The proxy index of a source parent, at proxy column 0.
    QModelIndex proxyParent(const QModelIndex &sourceParent) const;

    void connectSource(QAbstractItemModel *source);

    QList<int> mSourceColumns;
    QList<QMetaObject::Connection> mConnections;
    // Across a layout change of the source: the proxy's persistent indexes and their source cells.
    QModelIndexList mLayoutChangeProxyIndexes;
    QList<QPersistentModelIndex> mLayoutChangeSourceIndexes;
    QList<QPersistentModelIndex> mLayoutChangeParents;
};
