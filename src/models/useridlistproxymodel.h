// A filter over a UserIDListModel that can hide every certification not made with one of the
// user's own keys (a key with a secret part in the key cache). User-ID rows always stay.
#pragma once

#include <gpgme++/key.h>

#include <QSortFilterProxyModel>

#include <memory>

namespace Tamber
{
class UserIDListProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit UserIDListProxyModel(QObject *parent = nullptr);
    ~UserIDListProxyModel() override;

    // Filters the rows again on every call, also when the value stays the same.
    void setShowOnlyOwnCertifications(bool value);

    // Of the mapped index in the source, which must be a UserIDListModel.
    GpgME::UserID userID(const QModelIndex &index) const;
    GpgME::UserID::Signature signature(const QModelIndex &index) const;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    class Private;
    std::unique_ptr<Private> d;
};
}
