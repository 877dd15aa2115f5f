// Lists the rows of a key list model as user IDs: one row for each user ID of an OpenPGP key, one
// for each distinct e-mail address of an S/MIME certificate (or its first user ID when it has
// none), and one for each key group. User-ID rows answer the name, e-mail, origin, last-update,
// status and summary columns and the user-ID role themselves; all else comes from the row's key in
// the source. The proxy neither sorts nor filters.
//
// The rows are rebuilt, inside a model reset, whenever the source changes data, inserts rows or
// resets; removed and moved rows and layout changes of the source are not followed.
#pragma once

#include "models/abstractkeylistsortfilterproxymodel.h"

#include <memory>

namespace Tamber
{
class UserIDProxyModel : public AbstractKeyListSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit UserIDProxyModel(QObject *parent = nullptr);
    ~UserIDProxyModel() override;

    // Setting the current source again does nothing.
    void setSourceModel(QAbstractItemModel *source) override;

    QModelIndex mapToSource(const QModelIndex &proxyIndex) const override;
    // The first row of the key (by primary fingerprint) or of the group (by id) of the source index.
    QModelIndex mapFromSource(const QModelIndex &sourceIndex) const override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &index) const override;
    QModelIndex sibling(int row, int column, const QModelIndex &index) const override;
    bool hasChildren(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QMap<int, QVariant> itemData(const QModelIndex &index) const override;

    AbstractKeyListSortFilterProxyModel *clone() const override;

    // A key or group may have several rows here: neither is looked up, both give an invalid index.
    QModelIndex index(const GpgME::Key &key) const override;
    QModelIndex index(const KeyGroup &group) const override;

private:
    class Private;
    std::unique_ptr<Private> d;
};
}
