/*
 * Feeds a combo box through a chain of four models: the flat key list, the filter, the sorting and
 * formatting proxy, and on top the model that adds custom entries. Private supplies this chain to
 * the SelectionCombo::Controller base and answers its virtual calls for matching, remembering and
 * signalling. Set-up has two stages: the constructor builds the chain, and init() connects the key
 * cache and loads the keys once the event loop runs. The public methods forward to the controller.
 */
#include "widgets/keyselectioncombo.h"

#include "models/abstractkeylistmodel.h"
#include "models/keylist.h"
#include "presentation/formatting.h"
#include "widgets/customitemsproxymodel_p.h"
#include "widgets/selectioncombo_p.h"

#include <qgpgme/dn.h>
#include <qgpgme/metatypes.h>

#include <QSortFilterProxyModel>
#include <QTimer>

using namespace Tamber;

namespace
{
// Built from the key's first user ID.
QString sortText(const GpgME::Key &key)
{
    // The protocols keep the name in different places: a certificate has it in the CN and EMAIL
    // parts of a distinguished name, an OpenPGP user ID in fields of its own. lessThan() gets here
    // only after finding a first user ID in both keys.
    const GpgME::UserID userID = key.userID(0);
    if (key.protocol() != GpgME::OpenPGP) {
        const QGpgME::DN dn(userID.id());
        return SelectionCombo::nameAndEmailSortText(dn[QStringLiteral("CN")], dn[QStringLiteral("EMAIL")]);
    }
    return SelectionCombo::nameAndEmailSortText(QString::fromUtf8(userID.name()), QString::fromUtf8(userID.email()));
}

// Sorts the keys by name and e-mail and shows each as a summary line with icon and tool tip.
class SortAndFormatCertificatesProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    // The class has Q_OBJECT inside a .cpp file, which is why the .moc file is included at the
    // end.
    SortAndFormatCertificatesProxyModel(KeyUsage::Flags usage, QObject *parent)
        : QSortFilterProxyModel(parent)
        , mIconProvider(usage)
    {
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid()) {
            return {};
        }
        // The base class is named on purpose: a plain data() call would enter this override again
        // and recurse without end.
        const GpgME::Key key = QSortFilterProxyModel::data(index, KeyRole).value<GpgME::Key>();
        if (key.isNull()) {
            return {};
        }
        switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return Formatting::summaryLine(key);
        case Qt::DecorationRole:
            return mIconProvider.icon(key);
        case Qt::ToolTipRole:
            return Formatting::toolTip(key, validitySections);
        default:
            // KeyRole takes this path, so the models above and the combo can still read the key of
            // a row.
            return QSortFilterProxyModel::data(index, role);
        }
    }

protected:
    // Rows without a key go last, and keys without a user ID go behind those that have one. The
    // left side is tested first so that two such rows yield false both ways; the other order would
    // put each before the other, which is no valid sort order.
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override
    {
        // Both indexes belong to the source model, so the key is read there and not through data()
        // of this proxy.
        const GpgME::Key leftKey = sourceModel()->data(left, KeyRole).value<GpgME::Key>();
        const GpgME::Key rightKey = sourceModel()->data(right, KeyRole).value<GpgME::Key>();
        if (leftKey.isNull()) {
            return false;
        }
        if (rightKey.isNull()) {
            return true;
        }
        const GpgME::UserID leftUserID = leftKey.userID(0);
        const GpgME::UserID rightUserID = rightKey.userID(0);
        if (leftUserID.isNull()) {
            return false;
        }
        if (rightUserID.isNull()) {
            return true;
        }
        return SelectionCombo::sortsBefore(sortText(leftKey), leftUserID, leftKey, sortText(rightKey), rightUserID, rightKey);
    }

private:
    // Validity, issuer, validity period, fingerprint and user IDs.
    static constexpr int validitySections = 0x672;

    Formatting::IconProvider mIconProvider;
};
}

class KeySelectionCombo::Private : public SelectionCombo::Controller
{
public:
    // The models are children of the combo, which deletes them; the pointers here own nothing.
    Private(KeySelectionCombo *qq, bool secretOnly, KeyUsage::Flags usage)
        : SelectionCombo::Controller(qq, qq, secretOnly)
        , flatModel(AbstractKeyListModel::createFlatKeyListModel(qq))
        , filterModel(new SelectionCombo::SortFilterProxyModel(qq))
        , sortModel(new SortAndFormatCertificatesProxyModel(usage, qq))
        , customModel(new CustomItemsProxyModel(qq))
        , q(qq)
    {
        filterModel->setSourceModel(flatModel);
        sortModel->setSourceModel(filterModel);
        // One call is enough: the proxy sorts dynamically by default and puts later rows in their
        // place. Without it the rows would keep the source order.
        sortModel->sort(0, Qt::AscendingOrder);
        customModel->setSourceModel(sortModel);
        setModels(flatModel, filterModel, sortModel, customModel);
    }

    // The filter text is compared as a plain address, exactly and with case, although the filter
    // itself treats it as a regular expression. A pattern such as "a.*" therefore selects nothing
    // here unless an address reads just like that. Custom entries have no key and are skipped; the
    // topmost match wins.
    bool selectIdFilterMatch() override
    {
        const QString &id = idFilterText();
        if (id.isEmpty()) {
            return false;
        }
        const int rows = customModel->rowCount();
        for (int row = 0; row < rows; ++row) {
            const GpgME::Key key = customModel->index(row, 0).data(KeyRole).value<GpgME::Key>();
            if (key.isNull()) {
                continue;
            }
            for (const GpgME::UserID &userID : key.userIDs()) {
                if (QString::fromUtf8(userID.addrSpec().c_str()) == id) {
                    setCurrentRow(row);
                    return true;
                }
            }
        }
        return false;
    }

    // Keeps both the key and the custom data of the current entry, because either kind of entry
    // may be selected.
    void rememberSelection() override
    {
        rememberedKey = mCombo->currentData(KeyRole).value<GpgME::Key>();
        rememberedCustomData = mCombo->currentData(Qt::UserRole);
    }

    // A remembered key takes precedence over custom data. If a custom entry has been removed
    // meanwhile, the default key is selected; if neither was remembered, the selection is left as
    // it is.
    void restoreSelection() override
    {
        if (!rememberedKey.isNull()) {
            setCurrentKey(rememberedKey);
        } else if (rememberedCustomData.isValid()) {
            const int row = findRow(Qt::UserRole, rememberedCustomData);
            if (row >= 0) {
                setCurrentRow(row);
            } else {
                applyDefaultKey();
            }
        }
    }

    // The signals are declared on the combo, so the controller raises them through this and the
    // next two overrides.
    void emitCustomItemSelected(const QVariant &data) override
    {
        Q_EMIT q->customItemSelected(data);
    }
    void emitCurrentKeyChanged(const GpgME::Key &key) override
    {
        Q_EMIT q->currentKeyChanged(key);
    }
    void emitKeyListingFinished() override
    {
        Q_EMIT q->keyListingFinished();
    }

    AbstractKeyListModel *const flatModel;
    SelectionCombo::SortFilterProxyModel *const filterModel;
    SortAndFormatCertificatesProxyModel *const sortModel;
    CustomItemsProxyModel *const customModel;
    GpgME::Key rememberedKey;
    QVariant rememberedCustomData;
    KeySelectionCombo *const q;
};

KeySelectionCombo::KeySelectionCombo(QWidget *parent)
    : KeySelectionCombo(true, KeyUsage::Flags(), parent)
{
}

KeySelectionCombo::KeySelectionCombo(bool secretOnly, QWidget *parent)
    : KeySelectionCombo(secretOnly, KeyUsage::Flags(), parent)
{
}

KeySelectionCombo::KeySelectionCombo(KeyUsage::Flags usage, QWidget *parent)
    : KeySelectionCombo(false, usage, parent)
{
}

// An unscoped enumerator converts to bool more readily than to a flags class; this overload makes
// sure that a single Flag is taken as the usage and not as secretOnly.
KeySelectionCombo::KeySelectionCombo(KeyUsage::Flag usage, QWidget *parent)
    : KeySelectionCombo(false, KeyUsage::Flags(usage), parent)
{
}

// The description is a space because Qt falls back to the tool tip when it is empty.
KeySelectionCombo::KeySelectionCombo(bool secretOnly, KeyUsage::Flags usage, QWidget *parent)
    : QComboBox(parent)
{
    // Screen readers would otherwise read the whole tool tip as the description.
    setAccessibleDescription(QStringLiteral(" "));
    d = std::make_unique<Private>(this, secretOnly, usage);
    d->connectSelection();
    // Deferred because a virtual call from the constructor would not reach an override in a
    // derived class. It also lets the host set filters, default keys and custom entries before the
    // keys are loaded. With the combo as context, nothing runs if it is destroyed first.
    QTimer::singleShot(0, this, &KeySelectionCombo::init);
}

KeySelectionCombo::~KeySelectionCombo() = default;

void KeySelectionCombo::init()
{
    d->connectCache();
    // Connected before loadOrRefresh(), which may emit the signal at once when the cache is
    // already complete.
    connect(this, &KeySelectionCombo::keyListingFinished, this, [this]() {
        d->firstListingFinished();
    });
    d->loadOrRefresh();
    d->connectToolTip();
}

// This and the methods below rely on d, which exists from the constructor on, so they reach the
// controller even before init() has run.
void KeySelectionCombo::refreshKeys()
{
    d->refreshKeys();
}

void KeySelectionCombo::setKeyFilter(const std::shared_ptr<const KeyFilter> &filter)
{
    d->setKeyFilter(filter);
}

std::shared_ptr<const KeyFilter> KeySelectionCombo::keyFilter() const
{
    return d->keyFilter();
}

void KeySelectionCombo::setIdFilter(const QString &id)
{
    d->setIdFilter(id);
}

QString KeySelectionCombo::idFilter() const
{
    return d->idFilter();
}

GpgME::Key KeySelectionCombo::currentKey() const
{
    return d->currentKey();
}

void KeySelectionCombo::setCurrentKey(const GpgME::Key &key)
{
    d->setCurrentKey(key);
}

void KeySelectionCombo::setCurrentKey(const QString &fingerprint)
{
    d->setCurrentKey(fingerprint);
}

void KeySelectionCombo::setDefaultKey(const QString &fingerprint, GpgME::Protocol protocol)
{
    d->setDefaultKey(fingerprint, protocol);
}

void KeySelectionCombo::setDefaultKey(const QString &fingerprint)
{
    d->setDefaultKey(fingerprint, GpgME::UnknownProtocol);
}

QString KeySelectionCombo::defaultKey(GpgME::Protocol protocol) const
{
    return d->defaultKey(protocol);
}

QString KeySelectionCombo::defaultKey() const
{
    return d->defaultKey(GpgME::UnknownProtocol);
}

void KeySelectionCombo::prependCustomItem(const QIcon &icon, const QString &text, const QVariant &data)
{
    d->prependCustomItem(icon, text, data, QString());
}

void KeySelectionCombo::prependCustomItem(const QIcon &icon, const QString &text, const QVariant &data, const QString &toolTip)
{
    d->prependCustomItem(icon, text, data, toolTip);
}

void KeySelectionCombo::appendCustomItem(const QIcon &icon, const QString &text, const QVariant &data)
{
    d->appendCustomItem(icon, text, data, QString());
}

void KeySelectionCombo::appendCustomItem(const QIcon &icon, const QString &text, const QVariant &data, const QString &toolTip)
{
    d->appendCustomItem(icon, text, data, toolTip);
}

void KeySelectionCombo::removeCustomItem(const QVariant &data)
{
    d->removeCustomItem(data);
}

#include "keyselectioncombo.moc"
