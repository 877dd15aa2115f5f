#include "zfrearrangecolumnsproxymodel.h"

ZfRearrangeColumnsProxyModel::ZfRearrangeColumnsProxyModel(QObject *parent)
    : QAbstractProxyModel(parent)
{
}

ZfRearrangeColumnsProxyModel::~ZfRearrangeColumnsProxyModel() = default;

void ZfRearrangeColumnsProxyModel::setSourceColumns(const QList<int> &columns)
{
    beginResetModel();
    mSourceColumns = columns;
    endResetModel();
}

QList<int> ZfRearrangeColumnsProxyModel::sourceColumns() const
{
    return mSourceColumns;
}

int ZfRearrangeColumnsProxyModel::proxyColumnForSourceColumn(int sourceColumn) const
{
    return static_cast<int>(mSourceColumns.indexOf(sourceColumn));
}

int ZfRearrangeColumnsProxyModel::sourceColumnForProxyColumn(int proxyColumn) const
{
    if (proxyColumn < 0 || proxyColumn >= mSourceColumns.size()) {
        return -1;
    }
    return mSourceColumns.at(proxyColumn);
}

void ZfRearrangeColumnsProxyModel::setSourceModel(QAbstractItemModel *source)
{
    if (source == sourceModel()) {
        return;
    }
    beginResetModel();
    for (const QMetaObject::Connection &connection : std::as_const(mConnections)) {
        disconnect(connection);
    }
    mConnections.clear();
    QAbstractProxyModel::setSourceModel(source);
    if (source) {
        connectSource(source);
    }
    endResetModel();
}

void ZfRearrangeColumnsProxyModel::connectSource(QAbstractItemModel *source)
{
    using M = QAbstractItemModel;
    mConnections << connect(source, &M::dataChanged, this,
                            [this](const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles) {
                                const int last = columnCount() - 1;
                                if (last < 0 || !topLeft.isValid() || !bottomRight.isValid()) {
                                    return;
                                }
                                const QModelIndex parent = proxyParent(topLeft.parent());
                                Q_EMIT dataChanged(index(topLeft.row(), 0, parent), index(bottomRight.row(), last, parent), roles);
                            });
    mConnections << connect(source, &M::headerDataChanged, this, [this](Qt::Orientation orientation, int first, int last) {
        if (orientation == Qt::Vertical) {
            Q_EMIT headerDataChanged(orientation, first, last);
        } else if (columnCount() > 0) {
            Q_EMIT headerDataChanged(orientation, 0, columnCount() - 1);
        }
    });

    mConnections << connect(source, &M::rowsAboutToBeInserted, this, [this](const QModelIndex &parent, int first, int last) {
        beginInsertRows(proxyParent(parent), first, last);
    });
    mConnections << connect(source, &M::rowsInserted, this, [this]() {
        endInsertRows();
    });
    mConnections << connect(source, &M::rowsAboutToBeRemoved, this, [this](const QModelIndex &parent, int first, int last) {
        beginRemoveRows(proxyParent(parent), first, last);
    });
    mConnections << connect(source, &M::rowsRemoved, this, [this]() {
        endRemoveRows();
    });
    mConnections << connect(source, &M::rowsAboutToBeMoved, this,
                            [this](const QModelIndex &sourceParentIndex, int first, int last, const QModelIndex &destination, int row) {
                                beginMoveRows(proxyParent(sourceParentIndex), first, last, proxyParent(destination), row);
                            });
    mConnections << connect(source, &M::rowsMoved, this, [this]() {
        endMoveRows();
    });

    // Columns of the source change the meaning of the column list: start afresh.
    for (auto signal : {&M::columnsAboutToBeInserted, &M::columnsAboutToBeRemoved}) {
        mConnections << connect(source, signal, this, [this]() {
            beginResetModel();
        });
    }
    for (auto signal : {&M::columnsInserted, &M::columnsRemoved}) {
        mConnections << connect(source, signal, this, [this]() {
            endResetModel();
        });
    }
    mConnections << connect(source, &M::columnsAboutToBeMoved, this, [this]() {
        beginResetModel();
    });
    mConnections << connect(source, &M::columnsMoved, this, [this]() {
        endResetModel();
    });
    mConnections << connect(source, &M::modelAboutToBeReset, this, [this]() {
        beginResetModel();
    });
    mConnections << connect(source, &M::modelReset, this, [this]() {
        endResetModel();
    });

    mConnections << connect(source, &M::layoutAboutToBeChanged, this,
                            [this](const QList<QPersistentModelIndex> &parents, QAbstractItemModel::LayoutChangeHint hint) {
                                QList<QPersistentModelIndex> proxyParents;
                                for (const QPersistentModelIndex &parent : parents) {
                                    proxyParents << QPersistentModelIndex(proxyParent(parent));
                                }
                                mLayoutChangeParents = proxyParents;
                                Q_EMIT layoutAboutToBeChanged(proxyParents, hint);
                                mLayoutChangeProxyIndexes = persistentIndexList();
                                mLayoutChangeSourceIndexes.clear();
                                for (const QModelIndex &proxyIndex : std::as_const(mLayoutChangeProxyIndexes)) {
                                    mLayoutChangeSourceIndexes << QPersistentModelIndex(mapToSource(proxyIndex));
                                }
                            });
    mConnections << connect(source, &M::layoutChanged, this,
                            [this](const QList<QPersistentModelIndex> &, QAbstractItemModel::LayoutChangeHint hint) {
                                QModelIndexList to;
                                to.reserve(mLayoutChangeSourceIndexes.size());
                                for (const QPersistentModelIndex &sourceIndex : std::as_const(mLayoutChangeSourceIndexes)) {
                                    to << mapFromSource(sourceIndex);
                                }
                                changePersistentIndexList(mLayoutChangeProxyIndexes, to);
                                mLayoutChangeProxyIndexes.clear();
                                mLayoutChangeSourceIndexes.clear();
                                const QList<QPersistentModelIndex> parents = std::exchange(mLayoutChangeParents, {});
                                Q_EMIT layoutChanged(parents, hint);
                            });
}

QModelIndex ZfRearrangeColumnsProxyModel::sourceParent(const QModelIndex &proxyParentIndex) const
{
    if (!proxyParentIndex.isValid() || !sourceModel()) {
        return QModelIndex();
    }
    return createSourceIndex(proxyParentIndex.row(), 0, proxyParentIndex.internalPointer());
}

QModelIndex ZfRearrangeColumnsProxyModel::proxyParent(const QModelIndex &sourceParentIndex) const
{
    if (!sourceParentIndex.isValid()) {
        return QModelIndex();
    }
    return createIndex(sourceParentIndex.row(), 0, sourceParentIndex.internalPointer());
}

QModelIndex ZfRearrangeColumnsProxyModel::mapToSource(const QModelIndex &proxyIndex) const
{
    const int sourceColumn = sourceColumnForProxyColumn(proxyIndex.column());
    if (!proxyIndex.isValid() || !sourceModel() || sourceColumn < 0) {
        return QModelIndex();
    }
    return createSourceIndex(proxyIndex.row(), sourceColumn, proxyIndex.internalPointer());
}

QModelIndex ZfRearrangeColumnsProxyModel::mapFromSource(const QModelIndex &sourceIndex) const
{
    if (!sourceIndex.isValid()) {
        return QModelIndex();
    }
    const int proxyColumn = proxyColumnForSourceColumn(sourceIndex.column());
    if (proxyColumn < 0) {
        return QModelIndex();
    }
    return createIndex(sourceIndex.row(), proxyColumn, sourceIndex.internalPointer());
}

QModelIndex ZfRearrangeColumnsProxyModel::index(int row, int column, const QModelIndex &parent) const
{
    const int sourceColumn = sourceColumnForProxyColumn(column);
    if (row < 0 || sourceColumn < 0 || !sourceModel() || (parent.isValid() && parent.column() != 0)) {
        return QModelIndex();
    }
    const QModelIndex sourceIndex = sourceModel()->index(row, sourceColumn, sourceParent(parent));
    if (!sourceIndex.isValid()) {
        return QModelIndex();
    }
    return createIndex(row, column, sourceIndex.internalPointer());
}

QModelIndex ZfRearrangeColumnsProxyModel::parent(const QModelIndex &child) const
{
    const QModelIndex sourceChild = mapToSource(child);
    return sourceChild.isValid() ? proxyParent(sourceChild.parent()) : QModelIndex();
}

QModelIndex ZfRearrangeColumnsProxyModel::sibling(int row, int column, const QModelIndex &index) const
{
    return this->index(row, column, parent(index));
}

int ZfRearrangeColumnsProxyModel::rowCount(const QModelIndex &parent) const
{
    if (!sourceModel() || (parent.isValid() && parent.column() != 0)) {
        return 0;
    }
    return sourceModel()->rowCount(sourceParent(parent));
}

int ZfRearrangeColumnsProxyModel::columnCount(const QModelIndex &) const
{
    return sourceModel() ? static_cast<int>(mSourceColumns.size()) : 0;
}

bool ZfRearrangeColumnsProxyModel::hasChildren(const QModelIndex &parent) const
{
    if (!sourceModel() || (parent.isValid() && parent.column() != 0)) {
        return false;
    }
    return sourceModel()->hasChildren(sourceParent(parent));
}

QVariant ZfRearrangeColumnsProxyModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (!sourceModel()) {
        return QVariant();
    }
    if (orientation == Qt::Vertical) {
        return sourceModel()->headerData(section, orientation, role);
    }
    const int sourceColumn = sourceColumnForProxyColumn(section);
    return sourceColumn < 0 ? QVariant() : sourceModel()->headerData(sourceColumn, orientation, role);
}
