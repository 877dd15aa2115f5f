// What the key selection combo and the user ID selection combo share: the filtering proxy that
// keeps the default key listed, and the controller that ties their model stack to the key cache,
// shows "Loading keys ..." until the first listing is in, applies the default keys and keeps the
// selection across model changes.
//
// The model stack, bottom up: the flat key list model (for the user ID combo with the user ID proxy
// on it), the filtering proxy, a sorting and formatting proxy, and the custom-entries proxy, which
// is the combo box's model.
#pragma once

#include "models/keylist.h"
#include "models/keylistsortfilterproxymodel.h"

#include <gpgme++/global.h>
#include <gpgme++/key.h>

#include <QString>
#include <QVariant>

#include <map>
#include <memory>

class QComboBox;
class QSortFilterProxyModel;
class QWidget;

namespace Tamber
{
class AbstractKeyListModel;
class CustomItemsProxyModel;
class KeyCache;
class KeyFilter;

namespace SelectionCombo
{
// The data of the entry shown while the key cache lists its keys.
QString loadingEntryData();

// A sort text made of a name and an e-mail address: either alone when the other is empty.
QString nameAndEmailSortText(const QString &name, const QString &email);
// The newest creation time among the key's subkeys that are not bad; 0 when there is none.
qint64 newestUsableSubkeyTime(const GpgME::Key &key);
// The order of two entries (a user ID with its key each): by sort text (locale-aware), then the
// higher user-ID validity, then the key with the newer usable subkey, then the smaller fingerprint.
bool sortsBefore(const QString &leftText, const GpgME::UserID &leftUserID, const GpgME::Key &leftKey, const QString &rightText,
                 const GpgME::UserID &rightUserID, const GpgME::Key &rightKey);

// A key list proxy that also accepts the row of one fingerprint, so that a default key stays listed
// when the key filter or the id filter would hide it.
class SortFilterProxyModel : public KeyListSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit SortFilterProxyModel(QObject *parent = nullptr);
    ~SortFilterProxyModel() override;

    SortFilterProxyModel *clone() const override;

    QString alwaysAcceptedFingerprint() const;
    // Filters again only when the fingerprint changes.
    void setAlwaysAcceptedFingerprint(const QString &fingerprint);

protected:
    SortFilterProxyModel(const SortFilterProxyModel &other);
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    QString mAlwaysAcceptedFingerprint;
};

// The shared behaviour of the two combos. The owner is the public widget: its enabled state, signal
// blocking and tool tip are the ones the combos change; the combo box is the owner itself (key
// selection combo) or the owner's inner combo box (user ID selection combo).
class Controller
{
public:
    Controller(QWidget *owner, QComboBox *combo, bool secretOnly);
    virtual ~Controller();

    Controller(const Controller &) = delete;
    Controller &operator=(const Controller &) = delete;

    // The stack is built by the owner: flat model at the bottom, the filtering proxy, the sorting
    // proxy and the custom-entries proxy (the combo's model) on top.
    void setModels(AbstractKeyListModel *flatModel, SortFilterProxyModel *filterModel, QSortFilterProxyModel *sortModel,
                   CustomItemsProxyModel *customModel);
    // Connects the combo's current-index signal to the selection signals, takes the key cache and
    // connects the model's change signals to remember and restore the selection.
    void connectSelection();

    // Run from the owner's init(), in this order around the connection of its own
    // keyListingFinished signal to firstListingFinished().
    void connectCache();
    void loadOrRefresh();
    void connectToolTip();
    void firstListingFinished();

    void refreshKeys();
    void applyDefaultKey();

    void setKeyFilter(const std::shared_ptr<const KeyFilter> &filter);
    std::shared_ptr<const KeyFilter> keyFilter() const;
    void setIdFilter(const QString &id);
    QString idFilter() const;

    GpgME::Key currentKey() const;
    void setCurrentKey(const GpgME::Key &key);
    void setCurrentKey(const QString &fingerprint);

    void prependCustomItem(const QIcon &icon, const QString &text, const QVariant &data, const QString &toolTip);
    void appendCustomItem(const QIcon &icon, const QString &text, const QVariant &data, const QString &toolTip);
    void removeCustomItem(const QVariant &data);

    void setDefaultKey(const QString &fingerprint, GpgME::Protocol protocol);
    QString defaultKey(GpgME::Protocol protocol) const;

    // The first row of the combo's model whose value under the role equals the value; -1 when none.
    int findRow(int role, const QVariant &value) const;
    void setCurrentRow(int row);
    void updateToolTip();

    QComboBox *combo() const;
    CustomItemsProxyModel *customModel() const;
    const QString &idFilterText() const;

protected:
    // Selects the first entry that matches the id filter text exactly; false when none.
    virtual bool selectIdFilterMatch() = 0;
    virtual void rememberSelection() = 0;
    virtual void restoreSelection() = 0;

    virtual void emitCustomItemSelected(const QVariant &data) = 0;
    virtual void emitCurrentKeyChanged(const GpgME::Key &key) = 0;
    virtual void emitKeyListingFinished() = 0;

    QWidget *const mOwner;
    QComboBox *const mCombo;

private:
    KeyList::Options listOptions() const;
    void onKeyListingDone();
    void onCurrentIndexChanged(int row);

    AbstractKeyListModel *mFlatModel = nullptr;
    SortFilterProxyModel *mFilterModel = nullptr;
    QSortFilterProxyModel *mSortModel = nullptr;
    CustomItemsProxyModel *mCustomModel = nullptr;
    std::shared_ptr<KeyCache> mCache;
    std::map<GpgME::Protocol, QString> mDefaultKeys;
    bool mEnabledBeforeRefresh = true;
    bool mRestoreEnabled = false;
    const bool mSecretOnly;
    bool mFirstListingHandled = false;
    QString mIdFilter;
};
}
}
