// The user IDs of one key as a two-level tree: every user ID is a top-level row, and the
// certifications made on it are its child rows, one per signer (the newest by the signatures' sort
// order). Certification rows have nine columns: signer key ID, name, e-mail, status, exportable,
// validity dates, tags (remarks) and trust-signature domain; user-ID rows show only their text.
#pragma once

#include <gpgme++/key.h>

#include <QAbstractItemModel>
#include <QList>

#include <memory>

namespace Tamber
{
class UserIDListModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    explicit UserIDListModel(QObject *parent = nullptr);
    ~UserIDListModel() override;

    GpgME::Key key() const;

    // Whether certification rows show the remarks (the backend's remark notations) in the Tags
    // column. Affects only the rows that later setKey() calls build.
    void enableRemarks(bool value);

    // A null user ID for an invalid index and for certification rows.
    GpgME::UserID userID(const QModelIndex &index) const;
    // Those of the indexes that belong to user-ID rows, in list order.
    QList<GpgME::UserID> userIDs(const QList<QModelIndex> &indexes) const;
    // A null certification for an invalid index and for user-ID rows.
    GpgME::UserID::Signature signature(const QModelIndex &index) const;
    // Those of the indexes that belong to certification rows, in list order.
    QList<GpgME::UserID::Signature> signatures(const QList<QModelIndex> &indexes) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &index) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    // The number of columns of the first row down the first-child chain: nine when the first user
    // ID has a certification or the key has no user ID, one otherwise.
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Qt::UserRole gives the signer's key ID as a const char* (null in user-ID rows).
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

public Q_SLOTS:
    // Rebuilds the whole tree inside a model reset, also for the key already shown.
    void setKey(const GpgME::Key &key);

private:
    class Private;
    std::unique_ptr<Private> d;
};
}
