/*
 * Works out each row from the two entry lists and the source's current row count, which is asked
 * for anew each time. index(), the two mapping methods and customItem() share this arithmetic and
 * must agree on it. connectSource() relays the source's signals: a handler for an "about to"
 * signal opens the change here, and its partner closes it once the source has changed. The two
 * layout handlers also share a pair of lists that carries persistent indexes across a re-sort.
 */
#include "widgets/customitemsproxymodel_p.h"

#include <algorithm>

using namespace Tamber;

namespace
{
// Takes the parent of the changed rows, not the rows themselves: an invalid parent is the root,
// the one level this proxy shows.
bool isTopLevel(const QModelIndex &parent)
{
    return !parent.isValid();
}

// A layout change that names parents concerns only those; a flat proxy cares about the root.
bool concernsTopLevel(const QList<QPersistentModelIndex> &parents)
{
    return parents.isEmpty() || std::any_of(parents.cbegin(), parents.cend(), [](const QPersistentModelIndex &parent) {
               return !parent.isValid();
           });
}
}

CustomItemsProxyModel::CustomItemsProxyModel(QObject *parent)
    : QAbstractProxyModel(parent)
{
}

CustomItemsProxyModel::~CustomItemsProxyModel() = default;

int CustomItemsProxyModel::sourceRowCount() const
{
    const QAbstractItemModel *const source = sourceModel();
    return source ? source->rowCount() : 0;
}

int CustomItemsProxyModel::frontItemCount() const
{
    return static_cast<int>(mFrontItems.size());
}

int CustomItemsProxyModel::backItemCount() const
{
    return static_cast<int>(mBackItems.size());
}

const CustomItemsProxyModel::CustomItem *CustomItemsProxyModel::customItem(const QModelIndex &index) const
{
    // A source index passed by mistake would otherwise be read as a row of the proxy.
    if (!index.isValid() || index.model() != this) {
        return nullptr;
    }
    const int row = index.row();
    const int front = frontItemCount();
    if (row < front) {
        return mFrontItems[row].get();
    }
    // What is left after the front entries and the source rows. With 2 front entries and 3 source
    // rows, row 5 gives back entry 0, while row 4 gives -1 and is a source row.
    const int back = row - front - sourceRowCount();
    if (back >= 0 && back < backItemCount()) {
        return mBackItems[back].get();
    }
    return nullptr;
}

bool CustomItemsProxyModel::isCustomItem(const QModelIndex &index) const
{
    return customItem(index) != nullptr;
}

void CustomItemsProxyModel::prependItem(std::unique_ptr<CustomItem> item)
{
    // Announced before the list grows, because views must still find the old rows at this moment.
    // Afterwards the proxy row of each source row is one higher.
    beginInsertRows(QModelIndex(), 0, 0);
    mFrontItems.insert(mFrontItems.begin(), std::move(item));
    endInsertRows();
}

void CustomItemsProxyModel::appendItem(std::unique_ptr<CustomItem> item)
{
    // The count before the insertion is the new entry's row: 2 front entries, 3 source rows and 1
    // back entry put it at row 6.
    const int row = rowCount();
    beginInsertRows(QModelIndex(), row, row);
    mBackItems.push_back(std::move(item));
    endInsertRows();
}

void CustomItemsProxyModel::removeItem(const QVariant &data)
{
    const auto hasData = [&data](const std::unique_ptr<CustomItem> &item) {
        return item->data == data;
    };
    const auto front = std::find_if(mFrontItems.begin(), mFrontItems.end(), hasData);
    if (front != mFrontItems.end()) {
        // Worked out before erase(), which makes the iterator invalid.
        const int row = static_cast<int>(front - mFrontItems.begin());
        beginRemoveRows(QModelIndex(), row, row);
        mFrontItems.erase(front);
        endRemoveRows();
        return;
    }
    const auto back = std::find_if(mBackItems.begin(), mBackItems.end(), hasData);
    if (back != mBackItems.end()) {
        // Back entry 1 behind 2 front entries and 3 source rows is row 6.
        const int row = frontItemCount() + sourceRowCount() + static_cast<int>(back - mBackItems.begin());
        beginRemoveRows(QModelIndex(), row, row);
        mBackItems.erase(back);
        endRemoveRows();
    }
}

void CustomItemsProxyModel::setSourceModel(QAbstractItemModel *newSource)
{
    if (newSource == sourceModel()) {
        return;
    }
    // Opened while rowCount() still counts the old source, and closed when the new one is set and
    // connected.
    beginResetModel();
    // The old source may live on, and its signals would otherwise go on announcing row changes
    // that have nothing to do with the new source.
    for (const QMetaObject::Connection &connection : mSourceConnections) {
        disconnect(connection);
    }
    mSourceConnections.clear();
    QAbstractProxyModel::setSourceModel(newSource);
    if (newSource) {
        connectSource(newSource);
    }
    endResetModel();
}

void CustomItemsProxyModel::connectSource(QAbstractItemModel *source)
{
    auto &c = mSourceConnections;
    c.push_back(connect(source, &QAbstractItemModel::dataChanged, this, &CustomItemsProxyModel::onSourceDataChanged));
    c.push_back(connect(source, &QAbstractItemModel::headerDataChanged, this, &QAbstractItemModel::headerDataChanged));

    c.push_back(connect(source, &QAbstractItemModel::rowsAboutToBeInserted, this, [this](const QModelIndex &parent, int first, int last) {
        if (isTopLevel(parent)) {
            // With 3 front entries, source rows 0 to 1 are announced as rows 3 to 4. Rows below a
            // source row are ignored, as the proxy has no such level.
            const int front = frontItemCount();
            beginInsertRows(QModelIndex(), first + front, last + front);
        }
    }));
    c.push_back(connect(source, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &parent) {
        if (isTopLevel(parent)) {
            // Must test the same condition as the handler that began the insertion: each begin
            // needs its end, and an end without a begin upsets the model's bookkeeping.
            endInsertRows();
        }
    }));
    c.push_back(connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this, [this](const QModelIndex &parent, int first, int last) {
        if (isTopLevel(parent)) {
            const int front = frontItemCount();
            beginRemoveRows(QModelIndex(), first + front, last + front);
        }
    }));
    c.push_back(connect(source, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex &parent) {
        if (isTopLevel(parent)) {
            endRemoveRows();
        }
    }));
    // A move that stays among the source's top-level rows; beginMoveRows() refuses a move that
    // would not move anything, and then there is nothing to end.
    c.push_back(connect(source,
                        &QAbstractItemModel::rowsAboutToBeMoved,
                        this,
                        [this](const QModelIndex &sourceParent, int first, int last, const QModelIndex &destinationParent, int destination) {
                            if (isTopLevel(sourceParent) && isTopLevel(destinationParent)) {
                                const int front = frontItemCount();
                                // The destination is the row before which the moved rows land,
                                // counted before the move, so it shifts like the others: with 2
                                // front entries, source row 0 moved before row 3 becomes row 2
                                // moved before row 5.
                                mMoveBegun = beginMoveRows(QModelIndex(), first + front, last + front, QModelIndex(), destination + front);
                            }
                        }));
    c.push_back(connect(source,
                        &QAbstractItemModel::rowsMoved,
                        this,
                        [this](const QModelIndex &sourceParent, int, int, const QModelIndex &destinationParent) {
                            if (isTopLevel(sourceParent) && isTopLevel(destinationParent) && mMoveBegun) {
                                mMoveBegun = false;
                                endMoveRows();
                            }
                        }));

    // The proxy keeps its one column: what changes is what that column shows.
    c.push_back(connect(source, &QAbstractItemModel::columnsInserted, this, &CustomItemsProxyModel::onSourceColumnsChanged));
    c.push_back(connect(source, &QAbstractItemModel::columnsRemoved, this, &CustomItemsProxyModel::onSourceColumnsChanged));
    // Either parent being the root is enough, since the top-level columns then change. The invalid
    // index passed on stands for the root.
    c.push_back(connect(source, &QAbstractItemModel::columnsMoved, this, [this](const QModelIndex &sourceParent, int, int, const QModelIndex &destinationParent) {
        if (isTopLevel(sourceParent) || isTopLevel(destinationParent)) {
            onSourceColumnsChanged(QModelIndex());
        }
    }));

    c.push_back(connect(source, &QAbstractItemModel::layoutAboutToBeChanged, this, &CustomItemsProxyModel::onSourceLayoutAboutToBeChanged));
    c.push_back(connect(source, &QAbstractItemModel::layoutChanged, this, &CustomItemsProxyModel::onSourceLayoutChanged));
    c.push_back(connect(source, &QAbstractItemModel::modelAboutToBeReset, this, &CustomItemsProxyModel::beginResetModel));
    c.push_back(connect(source, &QAbstractItemModel::modelReset, this, &CustomItemsProxyModel::endResetModel));
}

void CustomItemsProxyModel::onSourceDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles)
{
    if (!topLeft.isValid() || !bottomRight.isValid() || !isTopLevel(topLeft.parent()) || topLeft.column() != 0) {
        return;
    }
    // The lower corner is pulled back to column 0, because mapFromSource() returns an invalid
    // index for other columns. With 2 front entries, a change from row 1, column 0 to row 4,
    // column 3 is announced for rows 3 to 6.
    Q_EMIT dataChanged(mapFromSource(topLeft), mapFromSource(topLeft.sibling(bottomRight.row(), 0)), roles);
}

void CustomItemsProxyModel::onSourceColumnsChanged(const QModelIndex &parent)
{
    // Without source rows the range would end before it starts. With 2 front entries and 3 source
    // rows it is rows 2 to 4.
    const int rows = sourceRowCount();
    if (!isTopLevel(parent) || rows == 0) {
        return;
    }
    const int front = frontItemCount();
    Q_EMIT dataChanged(index(front, 0), index(front + rows - 1, 0));
}

void CustomItemsProxyModel::onSourceLayoutAboutToBeChanged(const QList<QPersistentModelIndex> &parents, QAbstractItemModel::LayoutChangeHint hint)
{
    if (!concernsTopLevel(parents)) {
        return;
    }
    // Emitted before the indexes are collected, because listeners may create persistent indexes in
    // response, and those must be followed too.
    Q_EMIT layoutAboutToBeChanged({}, hint);
    const int front = frontItemCount();
    const int end = front + sourceRowCount();
    const QModelIndexList persistent = persistentIndexList();
    for (const QModelIndex &proxyIndex : persistent) {
        // Custom entries have no source index; mapping them there and back would make their
        // persistent indexes invalid.
        if (proxyIndex.row() >= front && proxyIndex.row() < end) {
            mLayoutChangeProxyIndexes.push_back(proxyIndex);
            // The source keeps its persistent indexes up to date during the layout change, so this
            // one tells the new row afterwards.
            mLayoutChangeSourceIndexes.push_back(QPersistentModelIndex(mapToSource(proxyIndex)));
        }
    }
}

void CustomItemsProxyModel::onSourceLayoutChanged(const QList<QPersistentModelIndex> &parents, QAbstractItemModel::LayoutChangeHint hint)
{
    if (!concernsTopLevel(parents)) {
        return;
    }
    // Position i in both lists is one pair. With 2 front entries, an index on proxy row 4 stands
    // for source row 2; if the source sorts that to row 0, the index moves to proxy row 2. A
    // source index that became invalid makes the proxy index invalid too.
    for (int i = 0; i < mLayoutChangeProxyIndexes.size(); ++i) {
        changePersistentIndex(mLayoutChangeProxyIndexes.at(i), mapFromSource(mLayoutChangeSourceIndexes.at(i)));
    }
    mLayoutChangeProxyIndexes.clear();
    mLayoutChangeSourceIndexes.clear();
    Q_EMIT layoutChanged({}, hint);
}

int CustomItemsProxyModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid()) {
        return 0;
    }
    return frontItemCount() + sourceRowCount() + backItemCount();
}

int CustomItemsProxyModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QModelIndex CustomItemsProxyModel::index(int row, int column, const QModelIndex &parent) const
{
    if (parent.isValid() || row < 0 || row >= rowCount() || column != 0) {
        return {};
    }
    const int front = frontItemCount();
    if (row < front) {
        return createIndex(row, column, mFrontItems[row].get());
    }
    const int rows = sourceRowCount();
    if (row < front + rows) {
        // Carries the source's internal pointer, so that this index equals the one mapFromSource()
        // makes for the same row: QModelIndex compares the pointer as well.
        return createIndex(row, column, sourceModel()->index(row - front, column).internalPointer());
    }
    return createIndex(row, column, mBackItems[row - front - rows].get());
}

QModelIndex CustomItemsProxyModel::parent(const QModelIndex &) const
{
    return {};
}

bool CustomItemsProxyModel::hasChildren(const QModelIndex &parent) const
{
    return !parent.isValid() && rowCount() > 0;
}

QVariant CustomItemsProxyModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid()) {
        return {};
    }
    // Custom entries are answered here, because the base class asks the source, where they have no
    // index.
    if (const CustomItem *const item = customItem(index)) {
        switch (role) {
        case Qt::DisplayRole:
            return item->text;
        case Qt::DecorationRole:
            return item->icon;
        case Qt::ToolTipRole:
            return item->toolTip;
        case Qt::UserRole:
            return item->data;
        default:
            return {};
        }
    }
    return QAbstractProxyModel::data(index, role);
}

QMap<int, QVariant> CustomItemsProxyModel::itemData(const QModelIndex &index) const
{
    if (isCustomItem(index)) {
        // Through data(), which knows the entries.
        return QAbstractItemModel::itemData(index);
    }
    return QAbstractProxyModel::itemData(index);
}

Qt::ItemFlags CustomItemsProxyModel::flags(const QModelIndex &index) const
{
    // The root is no item.
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    // The same for custom entries and source rows; the source's own flags are not asked.
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}

QModelIndex CustomItemsProxyModel::mapToSource(const QModelIndex &proxyIndex) const
{
    if (!proxyIndex.isValid() || proxyIndex.model() != this || !sourceModel()) {
        return {};
    }
    // Negative for a front entry, and at least the source's row count for a back entry; neither
    // has a source index.
    const int row = proxyIndex.row() - frontItemCount();
    if (row < 0 || row >= sourceRowCount()) {
        return {};
    }
    return sourceModel()->index(row, proxyIndex.column());
}

QModelIndex CustomItemsProxyModel::mapFromSource(const QModelIndex &sourceIndex) const
{
    if (!sourceIndex.isValid() || sourceIndex.model() != sourceModel() || sourceIndex.parent().isValid() || sourceIndex.column() != 0) {
        return {};
    }
    return createIndex(sourceIndex.row() + frontItemCount(), 0, sourceIndex.internalPointer());
}
