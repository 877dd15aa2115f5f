/*
 * Filters certification rows by looking up each signer in the key cache.
 * setShowOnlyOwnCertifications() stores the switch, takes or releases the cache and then makes Qt
 * ask filterAcceptsRow() about the rows again. userID() and signature() map a proxy index to the
 * source and pass the question on.
 */
#include "models/useridlistproxymodel.h"

#include "keycache/keycache.h"
#include "models/useridlistmodel.h"

namespace Tamber
{
class UserIDListProxyModel::Private
{
public:
    bool showOnlyOwnCertifications = false;
    // Held while the filter is on: without another holder every lookup would make a new cache and
    // wait for a complete key listing.
    std::shared_ptr<const KeyCache> keyCache;
};

UserIDListProxyModel::UserIDListProxyModel(QObject *parent)
    : QSortFilterProxyModel(parent)
    , d(new Private)
{
}

UserIDListProxyModel::~UserIDListProxyModel() = default;

void UserIDListProxyModel::setShowOnlyOwnCertifications(bool value)
{
    d->showOnlyOwnCertifications = value;
    // The cache must be in place before the rows are filtered, because filterAcceptsRow() uses it
    // unchecked while the switch is on.
    if (value) {
        d->keyCache = KeyCache::instance();
    } else {
        d->keyCache.reset();
    }
    invalidateRowsFilter();
}

bool UserIDListProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    if (!d->showOnlyOwnCertifications || !sourceParent.isValid()) {
        return true;
    }
    // The signer comes as a bare pointer into the source's data and is used only during this call.
    const QVariant signerData = sourceModel()->index(sourceRow, 0, sourceParent).data(Qt::UserRole);
    const char *signer = signerData.value<const char *>();
    if (!signer) {
        return false;
    }
    const GpgME::Key signingKey = d->keyCache->findByKeyIDOrFingerprint(signer);
    return !signingKey.isNull() && signingKey.hasSecret();
}

GpgME::UserID UserIDListProxyModel::userID(const QModelIndex &index) const
{
    const auto *model = qobject_cast<const UserIDListModel *>(sourceModel());
    return model ? model->userID(mapToSource(index)) : GpgME::UserID();
}

GpgME::UserID::Signature UserIDListProxyModel::signature(const QModelIndex &index) const
{
    const auto *model = qobject_cast<const UserIDListModel *>(sourceModel());
    return model ? model->signature(mapToSource(index)) : GpgME::UserID::Signature();
}
}
