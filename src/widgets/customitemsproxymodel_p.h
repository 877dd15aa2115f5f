// The top model of the selection combos: the rows of a flat source between two lists of the host's
// own entries (front and back), such as "Loading keys ...", "Generate a new key pair" or "No key".
//
// Rows: the front entries, then source row r at F + r (F the number of front entries), then the
// back entries. Every change of the source is announced shifted by F, and persistent indexes on
// source rows follow a re-sort of the source; those on custom entries stay where they are.
//
// The proxy shows one column, the source's first: changes of the source's other columns are not
// passed on, and a change of the source's columns is announced as a data change of the source rows.
//
// A custom entry gives its text, icon, tool tip and, under Qt::UserRole, its data; it has no key
// and no fingerprint.
#pragma once

#include <QAbstractProxyModel>
#include <QIcon>
#include <QPersistentModelIndex>
#include <QVariant>

#include <memory>
#include <vector>

namespace Tamber
{
class CustomItemsProxyModel : public QAbstractProxyModel
{
    Q_OBJECT
public:
    struct CustomItem {
        QIcon icon;
        QString text;
        QVariant data;
        QString toolTip;
    };

    explicit CustomItemsProxyModel(QObject *parent = nullptr);
    ~CustomItemsProxyModel() override;

    // Inserted as row 0.
    void prependItem(std::unique_ptr<CustomItem> item);
    // Added as the last row.
    void appendItem(std::unique_ptr<CustomItem> item);
    // The first front entry with this data, else the first such back entry; nothing when none.
    void removeItem(const QVariant &data);

    int frontItemCount() const;
    int backItemCount() const;
    // Null for a source row and an invalid index.
    const CustomItem *customItem(const QModelIndex &index) const;
    bool isCustomItem(const QModelIndex &index) const;

    // Setting the current source again does nothing; a new source resets the proxy, the entries stay.
    void setSourceModel(QAbstractItemModel *sourceModel) override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &index) const override;
    bool hasChildren(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QMap<int, QVariant> itemData(const QModelIndex &index) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    QModelIndex mapToSource(const QModelIndex &proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex &sourceIndex) const override;

private:
    int sourceRowCount() const;
    void connectSource(QAbstractItemModel *source);

    void onSourceDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles);
    void onSourceColumnsChanged(const QModelIndex &parent);
    void onSourceLayoutAboutToBeChanged(const QList<QPersistentModelIndex> &parents, QAbstractItemModel::LayoutChangeHint hint);
    void onSourceLayoutChanged(const QList<QPersistentModelIndex> &parents, QAbstractItemModel::LayoutChangeHint hint);

    std::vector<std::unique_ptr<CustomItem>> mFrontItems;
    std::vector<std::unique_ptr<CustomItem>> mBackItems;
    QList<QPersistentModelIndex> mLayoutChangeSourceIndexes;
    QModelIndexList mLayoutChangeProxyIndexes;
    std::vector<QMetaObject::Connection> mSourceConnections;
    bool mMoveBegun = false;
};
}
