// A key list proxy with a key filter. A row passes when one of its children passes (an issuer stays
// visible for a certificate that matches), or when it matches the filter expression and its key,
// user ID or group is accepted by the key filter in the filtering context.
//
// In the filter key column 0 the expression is tried on the user ID texts (the one user ID of a row
// that shows a user ID), the Tags cell and every subkey fingerprint of a key (so a key ID or the
// fingerprint of a subkey that no column shows finds the key), and on the name of a group. Another
// filter key column is tried on that column's text in the filter role.
#pragma once

#include "models/abstractkeylistsortfilterproxymodel.h"

#include <memory>

namespace Tamber
{
class KeyFilter;

class KeyListSortFilterProxyModel : public AbstractKeyListSortFilterProxyModel
{
    Q_OBJECT
protected:
    // For clone(): the base defaults and the same key filter.
    KeyListSortFilterProxyModel(const KeyListSortFilterProxyModel &other);

public:
    explicit KeyListSortFilterProxyModel(QObject *parent = nullptr);
    ~KeyListSortFilterProxyModel() override;

    KeyListSortFilterProxyModel *clone() const override;

    // May be empty: then the key filter lets every row pass.
    std::shared_ptr<const KeyFilter> keyFilter() const;
    // Filters the rows again unless it is the filter already set.
    void setKeyFilter(const std::shared_ptr<const KeyFilter> &filter);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    class Private;
    std::unique_ptr<Private> d;
};
}
