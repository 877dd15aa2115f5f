/*
 * Holds the logic behind a combo box for choosing a key: sort order, filtering and a controller.
 * Keys pass from the flat model through the filter and sort models into the custom-items model,
 * which adds entries before and after them and is what the combo shows. Controller must get its
 * models first, then connectSelection(), which also fetches the cache that connectCache() and
 * loadOrRefresh() use. From then on, filter and default-key changes go through applyDefaultKey(),
 * which picks the row, while row changes in the model are bracketed by remembering and restoring
 * the selection.
 */
#include "widgets/selectioncombo_p.h"

#include "environment/i18n_p.h"
#include "keycache/keycache.h"
#include "models/abstractkeylistmodel.h"
#include "presentation/defaultkeyfilter.h"
#include "widgets/customitemsproxymodel_p.h"

#include <qgpgme/metatypes.h>

#include <QComboBox>
#include <QSortFilterProxyModel>

#include <algorithm>

using namespace Tamber;
using namespace Tamber::SelectionCombo;

namespace
{
// The protocol a key filter insists on; UnknownProtocol when it does not (or is not a default filter).
GpgME::Protocol filterProtocol(const std::shared_ptr<const KeyFilter> &filter)
{
    // A null filter yields a null pointer from the cast as well, so having no filter also counts
    // as naming no protocol.
    const auto *const defaultFilter = dynamic_cast<const DefaultKeyFilter *>(filter.get());
    if (!defaultFilter) {
        return GpgME::UnknownProtocol;
    }
    switch (defaultFilter->isOpenPGP()) {
    case DefaultKeyFilter::Set:
        return GpgME::OpenPGP;
    case DefaultKeyFilter::NotSet:
        return GpgME::CMS;
    default:
        return GpgME::UnknownProtocol;
    }
}
}

QString SelectionCombo::loadingEntryData()
{
    // refreshKeys() adds its placeholder under this value and onKeyListingDone() removes it by the
    // same value, so no other custom entry should use it as data.
    return QStringLiteral("-libtamber-loading-keys");
}

QString SelectionCombo::nameAndEmailSortText(const QString &name, const QString &email)
{
    if (email.isEmpty()) {
        return name;
    }
    if (name.isEmpty()) {
        return email;
    }
    return zfi18ndcS(translationDomain, "Name <email>", "%1 <%2>", name, email);
}

// Bad subkeys are skipped, so a newer but expired subkey does not make a key look fresh. With no
// usable subkey the result is 0, which sorts the key behind those that have one.
qint64 SelectionCombo::newestUsableSubkeyTime(const GpgME::Key &key)
{
    qint64 newest = 0;
    for (const GpgME::Subkey &subkey : key.subkeys()) {
        if (!subkey.isBad()) {
            newest = std::max<qint64>(newest, subkey.creationTime());
        }
    }
    return newest;
}

// Compares by text, then higher validity first, then newer usable subkey first, and last by
// fingerprint. The last step gives different keys with otherwise equal data a fixed order, so rows
// do not swap between sorts. For equal texts, an ultimately valid user ID comes before a fully
// valid one, however old its key is.
bool SelectionCombo::sortsBefore(const QString &leftText, const GpgME::UserID &leftUserID, const GpgME::Key &leftKey, const QString &rightText,
                                 const GpgME::UserID &rightUserID, const GpgME::Key &rightKey)
{
    const int byText = QString::localeAwareCompare(leftText, rightText);
    if (byText != 0) {
        return byText < 0;
    }
    if (leftUserID.validity() != rightUserID.validity()) {
        return leftUserID.validity() > rightUserID.validity();
    }
    const qint64 leftTime = newestUsableSubkeyTime(leftKey);
    const qint64 rightTime = newestUsableSubkeyTime(rightKey);
    if (leftTime != rightTime) {
        return leftTime > rightTime;
    }
    // qstrcmp() accepts null pointers, so keys without a fingerprint can be compared too; two of
    // them count as equal.
    return qstrcmp(leftKey.primaryFingerprint(), rightKey.primaryFingerprint()) < 0;
}

SortFilterProxyModel::SortFilterProxyModel(QObject *parent)
    : KeyListSortFilterProxyModel(parent)
{
}

// The fingerprint has to be copied here, or a model made by clone() would filter out the row that
// this one lets through.
SortFilterProxyModel::SortFilterProxyModel(const SortFilterProxyModel &other)
    : KeyListSortFilterProxyModel(other)
    , mAlwaysAcceptedFingerprint(other.mAlwaysAcceptedFingerprint)
{
}

SortFilterProxyModel::~SortFilterProxyModel() = default;

SortFilterProxyModel *SortFilterProxyModel::clone() const
{
    return new SortFilterProxyModel(*this);
}

QString SortFilterProxyModel::alwaysAcceptedFingerprint() const
{
    return mAlwaysAcceptedFingerprint;
}

void SortFilterProxyModel::setAlwaysAcceptedFingerprint(const QString &fingerprint)
{
    // Returning early spares a full refilter and resort, and with it the row changes that
    // invalidate() can set off in the models above.
    if (fingerprint == mAlwaysAcceptedFingerprint) {
        return;
    }
    mAlwaysAcceptedFingerprint = fingerprint;
    invalidate();
}

bool SortFilterProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    // The empty check matters: rows without fingerprint data also yield an empty string and would
    // otherwise all match, passing the filter unseen.
    if (!mAlwaysAcceptedFingerprint.isEmpty()) {
        const QModelIndex index = sourceModel()->index(sourceRow, 0, sourceParent);
        if (index.data(FingerprintRole).toString() == mAlwaysAcceptedFingerprint) {
            return true;
        }
    }
    return KeyListSortFilterProxyModel::filterAcceptsRow(sourceRow, sourceParent);
}

Controller::Controller(QWidget *owner, QComboBox *combo, bool secretOnly)
    : mOwner(owner)
    , mCombo(combo)
    , mSecretOnly(secretOnly)
{
}

Controller::~Controller() = default;

// Has to run before connectSelection(), which connects to mCustomModel. Setting the combo's model
// first also means the combo's own handlers for row changes are connected earlier and so run
// before ours.
void Controller::setModels(AbstractKeyListModel *flatModel, SortFilterProxyModel *filterModel, QSortFilterProxyModel *sortModel,
                           CustomItemsProxyModel *customModel)
{
    mFlatModel = flatModel;
    mFilterModel = filterModel;
    mSortModel = sortModel;
    mCustomModel = customModel;
    mCombo->setModel(mCustomModel);
}

void Controller::connectSelection()
{
    QObject::connect(mCombo, &QComboBox::currentIndexChanged, mOwner, [this](int row) {
        onCurrentIndexChanged(row);
    });

    mCache = KeyCache::mutableInstance();

    const auto remember = [this]() {
        rememberSelection();
    };
    const auto restore = [this]() {
        restoreSelection();
    };
    // Each change of the rows is framed by a pair: the selection is noted while the old rows still
    // exist and set again once the new ones are in place. The owner is the context object, so the
    // connections end with it.
    QObject::connect(mCustomModel, &QAbstractItemModel::rowsAboutToBeInserted, mOwner, remember);
    QObject::connect(mCustomModel, &QAbstractItemModel::rowsInserted, mOwner, restore);
    QObject::connect(mCustomModel, &QAbstractItemModel::rowsAboutToBeRemoved, mOwner, remember);
    QObject::connect(mCustomModel, &QAbstractItemModel::rowsRemoved, mOwner, restore);
    QObject::connect(mCustomModel, &QAbstractItemModel::modelAboutToBeReset, mOwner, remember);
    QObject::connect(mCustomModel, &QAbstractItemModel::modelReset, mOwner, restore);
}

void Controller::onCurrentIndexChanged(int row)
{
    if (row < 0 || row >= mCustomModel->rowCount()) {
        return;
    }
    const int front = mCustomModel->frontItemCount();
    // Key rows lie between the front and the back custom entries. With one front entry and three
    // keys, rows 1 to 3 are keys, while row 0 and rows from 4 on are custom entries.
    if (row >= front && row < front + mSortModel->rowCount()) {
        emitCurrentKeyChanged(currentKey());
    } else {
        emitCustomItemSelected(mCombo->currentData(Qt::UserRole));
    }
}

void Controller::connectCache()
{
    QObject::connect(mCache.get(), &KeyCache::keyListingDone, mOwner, [this]() {
        onKeyListingDone();
    });
}

void Controller::loadOrRefresh()
{
    // A filled cache can be used at once, and the listing is reported as finished before this
    // returns. Otherwise the same steps happen later, in onKeyListingDone(), which needs
    // connectCache() to have been called.
    if (mCache->initialized()) {
        mFlatModel->useKeyCache(true, listOptions());
        emitKeyListingFinished();
    } else {
        refreshKeys();
    }
}

void Controller::connectToolTip()
{
    QObject::connect(mCombo, &QComboBox::currentIndexChanged, mOwner, [this]() {
        updateToolTip();
    });
}

void Controller::firstListingFinished()
{
    // Applies the default key once only, so that later listings do not override what the user has
    // chosen since. The flag is set last and also stops onKeyListingDone() from attaching the
    // cache again.
    if (!mFirstListingHandled) {
        applyDefaultKey();
        mFirstListingHandled = true;
    }
}

KeyList::Options Controller::listOptions() const
{
    return mSecretOnly ? KeyList::OnlySecretKeys : KeyList::AllCachedKeys;
}

void Controller::onKeyListingDone()
{
    if (!mFirstListingHandled) {
        mFlatModel->useKeyCache(true, listOptions());
    }
    // The placeholder goes and the owner gets its former enabled state back before the listing is
    // reported, so receivers find the combo in its final state.
    removeCustomItem(loadingEntryData());
    if (mRestoreEnabled) {
        mOwner->setEnabled(mEnabledBeforeRefresh);
        mRestoreEnabled = false;
    }
    emitKeyListingFinished();
}

void Controller::refreshKeys()
{
    // Only the first of several refreshes in a row knows the state the host left the combo in.
    if (!mRestoreEnabled) {
        mEnabledBeforeRefresh = mOwner->isEnabled();
    }
    mRestoreEnabled = true;
    mOwner->setEnabled(false);
    // Keeps the owner from announcing the placeholder as a selection. The previous blocking state
    // is put back afterwards, which preserves a block set by the host.
    const bool wasBlocked = mOwner->blockSignals(true);
    prependCustomItem(QIcon(), zfi18ndS(translationDomain, "Loading keys ..."), loadingEntryData(), QString());
    mCombo->setCurrentIndex(0);
    mOwner->blockSignals(wasBlocked);
    mCache->reload(GpgME::UnknownProtocol, KeyCache::ReloadOption(0));
}

// Prefers the default for the protocol the key filter insists on and falls back to the one stored
// under UnknownProtocol. The exemption in the filter model is set before setCurrentKey(), because
// the row must exist to be found.
void Controller::applyDefaultKey()
{
    const GpgME::Protocol protocol = filterProtocol(mFilterModel->keyFilter());
    QString fingerprint = defaultKey(protocol);
    if (fingerprint.isEmpty()) {
        fingerprint = defaultKey(GpgME::UnknownProtocol);
    }
    if (protocol == GpgME::UnknownProtocol) {
        mFilterModel->setAlwaysAcceptedFingerprint(fingerprint);
    } else {
        // Only a key of the filter's protocol may bypass the filter. If the filter wants OpenPGP
        // and the fallback default is an S/MIME certificate, the exemption is cleared and the
        // certificate stays hidden.
        const GpgME::Key key = KeyCache::instance()->findByFingerprint(fingerprint.toLatin1().constData());
        const bool suits = !key.isNull() && key.protocol() == protocol;
        mFilterModel->setAlwaysAcceptedFingerprint(suits ? fingerprint : QString());
    }
    setCurrentKey(fingerprint);
}

void Controller::setKeyFilter(const std::shared_ptr<const KeyFilter> &filter)
{
    // The filter must be in the model first, as applyDefaultKey() reads the protocol from there.
    mFilterModel->setKeyFilter(filter);
    applyDefaultKey();
}

std::shared_ptr<const KeyFilter> Controller::keyFilter() const
{
    return mFilterModel->keyFilter();
}

void Controller::setIdFilter(const QString &id)
{
    // The text is used as a regular expression pattern, so special characters in it act as such;
    // idFilter() reads the same pattern back.
    mFilterModel->setFilterRegularExpression(id);
    mIdFilter = id;
    applyDefaultKey();
}

QString Controller::idFilter() const
{
    return mFilterModel->filterRegularExpression().pattern();
}

GpgME::Key Controller::currentKey() const
{
    // When the current entry holds no key, or nothing is current, the conversion yields a null
    // key, which callers test with isNull().
    return mCombo->currentData(KeyRole).value<GpgME::Key>();
}

void Controller::setCurrentKey(const GpgME::Key &key)
{
    const int row = findRow(FingerprintRole, QString::fromLatin1(key.primaryFingerprint()));
    if (row >= 0) {
        setCurrentRow(row);
    } else if (!selectIdFilterMatch()) {
        // Falling back to the default key cannot loop: applyDefaultKey() calls the overload for
        // fingerprints, which ends at row 0 instead of coming back here.
        applyDefaultKey();
    }
    updateToolTip();
}

void Controller::setCurrentKey(const QString &fingerprint)
{
    const GpgME::Key current = currentKey();
    if (!current.isNull() && !fingerprint.isEmpty() && fingerprint == QString::fromLatin1(current.primaryFingerprint())) {
        // Selecting the row that is already current would make the combo emit nothing, so the key
        // is announced explicitly.
        emitCurrentKeyChanged(current);
        return;
    }
    const int row = findRow(FingerprintRole, fingerprint);
    if (row >= 0) {
        setCurrentRow(row);
    } else if (!selectIdFilterMatch()) {
        setCurrentRow(0);
    }
    // Needed even though connectToolTip() follows index changes: when the row number stays the
    // same, no such signal comes, but the entry in it may be another.
    updateToolTip();
}

void Controller::prependCustomItem(const QIcon &icon, const QString &text, const QVariant &data, const QString &toolTip)
{
    mCustomModel->prependItem(std::make_unique<CustomItemsProxyModel::CustomItem>(CustomItemsProxyModel::CustomItem{icon, text, data, toolTip}));
}

void Controller::appendCustomItem(const QIcon &icon, const QString &text, const QVariant &data, const QString &toolTip)
{
    mCustomModel->appendItem(std::make_unique<CustomItemsProxyModel::CustomItem>(CustomItemsProxyModel::CustomItem{icon, text, data, toolTip}));
}

void Controller::removeCustomItem(const QVariant &data)
{
    mCustomModel->removeItem(data);
}

void Controller::setDefaultKey(const QString &fingerprint, GpgME::Protocol protocol)
{
    // One fingerprint is kept per protocol, and the entry under UnknownProtocol serves as the
    // general default. Setting any of them reapplies the default at once, which can change the
    // current selection.
    mDefaultKeys[protocol] = fingerprint;
    applyDefaultKey();
}

QString Controller::defaultKey(GpgME::Protocol protocol) const
{
    const auto it = mDefaultKeys.find(protocol);
    return it == mDefaultKeys.end() ? QString() : it->second;
}

// Searches the outermost model, so the result counts front entries and can go straight to
// setCurrentRow(): the second key behind one front entry is row 2. The first match wins, and -1
// means none.
int Controller::findRow(int role, const QVariant &value) const
{
    // A fingerprint or data that is not set finds nothing: custom entries give no fingerprint.
    if (!value.isValid()) {
        return -1;
    }
    const int rows = mCustomModel->rowCount();
    for (int row = 0; row < rows; ++row) {
        const QVariant data = mCustomModel->index(row, 0).data(role);
        if (data.isValid() && data == value) {
            return row;
        }
    }
    return -1;
}

void Controller::setCurrentRow(int row)
{
    mCombo->setCurrentIndex(row);
}

void Controller::updateToolTip()
{
    // With no current entry, or one without a tooltip, the text is empty and clears the old
    // tooltip.
    mOwner->setToolTip(mCombo->currentData(Qt::ToolTipRole).toString());
}

QComboBox *Controller::combo() const
{
    return mCombo;
}

CustomItemsProxyModel *Controller::customModel() const
{
    return mCustomModel;
}

const QString &Controller::idFilterText() const
{
    return mIdFilter;
}
