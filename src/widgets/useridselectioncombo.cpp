/*
 * Fills a combo box through a chain of models: a flat key list is turned into user IDs, which are
 * filtered, sorted and formatted, and then joined by custom entries. The private controller builds
 * this chain and adds to the shared selection controller what depends on user IDs: finding,
 * remembering and restoring a row. Its row numbers are those of the last model, so custom entries
 * count too. The widget's methods mostly pass calls on to the controller. Construction only wires
 * the parts; loading starts in init(), once the event loop runs.
 */
#include "widgets/useridselectioncombo.h"

#include "environment/i18n_p.h"
#include "environment/keyhelpers.h"
#include "models/abstractkeylistmodel.h"
#include "models/keylist.h"
#include "models/useridproxymodel.h"
#include "presentation/formatting.h"
#include "presentation/keyfiltermanager.h"
#include "widgets/customitemsproxymodel_p.h"
#include "widgets/selectioncombo_p.h"

#include <qgpgme/dn.h>
#include <qgpgme/metatypes.h>

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTimer>

using namespace Tamber;

namespace
{
// Gives a null user ID when the role holds none, as for a custom entry with a number as its data.
// Callers test isNull() before they use the result.
GpgME::UserID userIDOf(const QModelIndex &index)
{
    return index.data(UserIDRole).value<GpgME::UserID>();
}

QString sortText(const GpgME::UserID &userID)
{
    // OpenPGP user IDs bring name and address as separate fields; those of any other protocol are
    // parsed as distinguished names. If the first user ID of a certificate is
    // "CN=Carla,O=Example", a further one without a CN is given the name "Carla" too.
    const GpgME::Key key = userID.parent();
    if (key.protocol() != GpgME::OpenPGP) {
        const QGpgME::DN dn(userID.id());
        QString name = dn[QStringLiteral("CN")];
        if (name.isEmpty()) {
            // The e-mail user IDs of a certificate carry no CN: the subject's stands in.
            name = QGpgME::DN(key.userID(0).id())[QStringLiteral("CN")];
        }
        // The address is taken from the entry's own text even when the name came from the subject,
        // so entries of one certificate are not all given the subject's address.
        return SelectionCombo::nameAndEmailSortText(name, dn[QStringLiteral("EMAIL")]);
    }
    return SelectionCombo::nameAndEmailSortText(QString::fromUtf8(userID.name()), QString::fromUtf8(userID.email()));
}

// Sorts the user IDs by name and e-mail and shows each as a summary line with icon and tool tip.
class SortAndFormatCertificatesProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    // The usage goes to the icon provider alone and has no influence on which rows appear or on
    // their order.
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
        // Asks the base class on purpose: index.data() would call this method again without end.
        const GpgME::UserID userID = QSortFilterProxyModel::data(index, UserIDRole).value<GpgME::UserID>();
        // A row without a user ID gives no data for any role, not even for those passed through
        // below.
        if (userID.isNull()) {
            return {};
        }
        switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return Formatting::summaryLine(userID);
        case Qt::DecorationRole:
            return mIconProvider.icon(userID.parent());
        case Qt::ToolTipRole:
            return Formatting::toolTip(userID, validitySections);
        case Qt::FontRole:
            return KeyFilterManager::instance()->font(userID.parent(), QFont());
        default:
            // UserIDRole takes this way as well. The custom entry model on top and the row
            // searches in the controller read the user ID through it.
            return QSortFilterProxyModel::data(index, role);
        }
    }

protected:
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override
    {
        // The indexes passed to lessThan() belong to the source model, so these user IDs come from
        // filterModel and not from data() above.
        const GpgME::UserID leftUserID = userIDOf(left);
        const GpgME::UserID rightUserID = userIDOf(right);
        // Rows without a user ID go last in ascending order. Two such rows compare as false both
        // ways, that is as equal, which the sort needs for a consistent order; testing the left
        // side first ensures this.
        if (leftUserID.isNull()) {
            return false;
        }
        if (rightUserID.isNull()) {
            return true;
        }
        return SelectionCombo::sortsBefore(sortText(leftUserID), leftUserID, leftUserID.parent(), sortText(rightUserID), rightUserID,
                                           rightUserID.parent());
    }

private:
    // Validity, issuer, validity period, fingerprint and user IDs.
    static constexpr int validitySections = 0x672;

    Formatting::IconProvider mIconProvider;
};

// Custom entries also give their data as the user ID, so that a host's own entry can stand for one.
class UserIDCustomItemsProxyModel : public CustomItemsProxyModel
{
    Q_OBJECT
public:
    using CustomItemsProxyModel::CustomItemsProxyModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == UserIDRole) {
            // Data of another type is returned as it is; reading it as a user ID then gives a null
            // one.
            if (const CustomItem *const item = customItem(index)) {
                return item->data;
            }
        }
        return CustomItemsProxyModel::data(index, role);
    }
};
}

class UserIDSelectionCombo::Private : public SelectionCombo::Controller
{
public:
    // The models and the button are handed the widget as parent, so the raw pointers kept here own
    // nothing. The widget's member d goes before QObject deletes the children, so they outlive
    // this object.
    Private(UserIDSelectionCombo *qq, QComboBox *comboBox, bool secretOnly, KeyUsage::Flags usage)
        : SelectionCombo::Controller(qq, comboBox, secretOnly)
        , flatModel(AbstractKeyListModel::createFlatKeyListModel(qq))
        , userIDModel(new UserIDProxyModel(qq))
        , filterModel(new SelectionCombo::SortFilterProxyModel(qq))
        , sortModel(new SortAndFormatCertificatesProxyModel(usage, qq))
        , customModel(new UserIDCustomItemsProxyModel(qq))
        , button(new QPushButton(qq))
        , q(qq)
    {
        // The order of the chain matters: custom entries join after filtering and sorting, so no
        // filter can hide them and they keep their place before or after the user IDs.
        userIDModel->setSourceModel(flatModel);
        filterModel->setSourceModel(userIDModel);
        sortModel->setSourceModel(filterModel);
        // A QSortFilterProxyModel keeps the source order until sort() is called; from then on it
        // also sorts rows that arrive later.
        sortModel->sort(0, Qt::AscendingOrder);
        customModel->setSourceModel(sortModel);

        auto *const layout = new QHBoxLayout(qq);
        layout->setContentsMargins(0, 0, 0, 0);
        // With stretch 1 against 0 the combo takes up all extra width and the button keeps its
        // own.
        layout->addWidget(comboBox, 1);
        button->setIcon(QIcon::fromTheme(QStringLiteral("resource-group-new")));
        button->setToolTip(zfi18ndcS(translationDomain, "@info:tooltip", "Show certificate list"));
        button->setAccessibleName(zfi18ndS(translationDomain, "Show certificate list"));
        layout->addWidget(button, 0);
        // Signal to signal: the click is only passed on, and the host decides what to show.
        QObject::connect(button, &QPushButton::clicked, qq, &UserIDSelectionCombo::certificateSelectionRequested);

        setModels(flatModel, filterModel, sortModel, customModel);
    }

    bool selectIdFilterMatch() override
    {
        const QString &id = idFilterText();
        // Without this test an empty filter would match the first user ID that has no address.
        if (id.isEmpty()) {
            return false;
        }
        const int rows = customModel->rowCount();
        for (int row = 0; row < rows; ++row) {
            const GpgME::UserID userID = userIDOf(customModel->index(row, 0));
            if (!userID.isNull() && QString::fromUtf8(userID.addrSpec().c_str()) == id) {
                setCurrentRow(row);
                return true;
            }
        }
        return false;
    }

    void setCurrentUserID(const GpgME::UserID &wanted)
    {
        const int rows = customModel->rowCount();
        for (int row = 0; row < rows; ++row) {
            const GpgME::UserID userID = userIDOf(customModel->index(row, 0));
            // Text and fingerprint must both agree, since several keys can carry the same user ID
            // text. qstrcmp() accepts null pointers, so a null user ID can be passed in and ends
            // in the fall-backs.
            if (!userID.isNull() && qstrcmp(userID.id(), wanted.id()) == 0
                && qstrcmp(userID.parent().primaryFingerprint(), wanted.parent().primaryFingerprint()) == 0) {
                setCurrentRow(row);
                updateToolTip();
                return;
            }
        }
        if (selectIdFilterMatch()) {
            return;
        }
        applyDefaultKey();
        updateToolTip();
    }

    // Stores both readings of the current entry, because only restoreSelection() decides which one
    // counts. With nothing selected, the user ID is null and the data invalid.
    void rememberSelection() override
    {
        rememberedUserID = mCombo->currentData(UserIDRole).value<GpgME::UserID>();
        rememberedCustomData = mCombo->currentData(Qt::UserRole);
    }

    // The user ID wins over the custom data. A custom entry with the number 2 as its data has no
    // user ID and is found again by that 2; if it has been removed meanwhile, the default key is
    // applied. With neither value remembered, the selection stays as it is.
    void restoreSelection() override
    {
        if (!rememberedUserID.isNull()) {
            setCurrentUserID(rememberedUserID);
        } else if (rememberedCustomData.isValid()) {
            const int row = findRow(Qt::UserRole, rememberedCustomData);
            if (row >= 0) {
                setCurrentRow(row);
            } else {
                applyDefaultKey();
            }
        }
    }

    // The signals belong to the widget, so the shared controller announces its events through this
    // and the next two overrides.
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
    UserIDProxyModel *const userIDModel;
    SelectionCombo::SortFilterProxyModel *const filterModel;
    SortAndFormatCertificatesProxyModel *const sortModel;
    UserIDCustomItemsProxyModel *const customModel;
    QPushButton *const button;
    GpgME::UserID rememberedUserID;
    QVariant rememberedCustomData;
    UserIDSelectionCombo *const q;
};

UserIDSelectionCombo::UserIDSelectionCombo(QWidget *parent)
    : UserIDSelectionCombo(true, KeyUsage::Flags(), parent)
{
}

UserIDSelectionCombo::UserIDSelectionCombo(bool secretOnly, QWidget *parent)
    : UserIDSelectionCombo(secretOnly, KeyUsage::Flags(), parent)
{
}

UserIDSelectionCombo::UserIDSelectionCombo(KeyUsage::Flags usage, QWidget *parent)
    : UserIDSelectionCombo(false, usage, parent)
{
}

UserIDSelectionCombo::UserIDSelectionCombo(KeyUsage::Flag usage, QWidget *parent)
    : UserIDSelectionCombo(false, KeyUsage::Flags(usage), parent)
{
}

// The other constructors all end here.
UserIDSelectionCombo::UserIDSelectionCombo(bool secretOnly, KeyUsage::Flags usage, QWidget *parent)
    : QWidget(parent)
{
    setAccessibleDescription(QStringLiteral(" "));
    d = std::make_unique<Private>(this, new QComboBox(this), secretOnly, usage);
    // Connected at once, while the cache and the tool tip wait for init().
    d->connectSelection();
    // By the time the timer fires the object is fully constructed, so an init() overridden in a
    // subclass is reached, which a direct call from here would not do. The host can also set
    // filters and default keys before the first load. With this as context, nothing is called if
    // the widget is deleted earlier.
    QTimer::singleShot(0, this, &UserIDSelectionCombo::init);
}

// Defined here because unique_ptr needs the complete Private class to delete it.
UserIDSelectionCombo::~UserIDSelectionCombo() = default;

void UserIDSelectionCombo::init()
{
    // Both connections come before loadOrRefresh(), so that even a listing that finishes at once
    // is noticed.
    d->connectCache();
    connect(this, &UserIDSelectionCombo::keyListingFinished, this, [this]() {
        d->firstListingFinished();
    });
    d->loadOrRefresh();
    d->connectToolTip();
}

void UserIDSelectionCombo::refreshKeys()
{
    d->refreshKeys();
}

void UserIDSelectionCombo::setKeyFilter(const std::shared_ptr<const KeyFilter> &filter)
{
    d->setKeyFilter(filter);
}

std::shared_ptr<const KeyFilter> UserIDSelectionCombo::keyFilter() const
{
    return d->keyFilter();
}

void UserIDSelectionCombo::setIdFilter(const QString &id)
{
    d->setIdFilter(id);
}

QString UserIDSelectionCombo::idFilter() const
{
    return d->idFilter();
}

GpgME::Key UserIDSelectionCombo::currentKey() const
{
    return d->currentKey();
}

void UserIDSelectionCombo::setCurrentKey(const GpgME::Key &key)
{
    d->setCurrentKey(key);
}

void UserIDSelectionCombo::setCurrentKey(const QString &fingerprint)
{
    d->setCurrentKey(fingerprint);
}

GpgME::UserID UserIDSelectionCombo::currentUserID() const
{
    // Without a current entry the combo returns an invalid QVariant, which reads as a null user
    // ID.
    return d->combo()->currentData(UserIDRole).value<GpgME::UserID>();
}

void UserIDSelectionCombo::setCurrentUserID(const GpgME::UserID &userID)
{
    d->setCurrentUserID(userID);
}

void UserIDSelectionCombo::setDefaultKey(const QString &fingerprint, GpgME::Protocol protocol)
{
    d->setDefaultKey(fingerprint, protocol);
}

void UserIDSelectionCombo::setDefaultKey(const QString &fingerprint)
{
    // UnknownProtocol is the slot for a default key not tied to one protocol; defaultKey() without
    // argument reads the same slot.
    d->setDefaultKey(fingerprint, GpgME::UnknownProtocol);
}

QString UserIDSelectionCombo::defaultKey(GpgME::Protocol protocol) const
{
    return d->defaultKey(protocol);
}

QString UserIDSelectionCombo::defaultKey() const
{
    return d->defaultKey(GpgME::UnknownProtocol);
}

void UserIDSelectionCombo::prependCustomItem(const QIcon &icon, const QString &text, const QVariant &data)
{
    d->prependCustomItem(icon, text, data, QString());
}

void UserIDSelectionCombo::prependCustomItem(const QIcon &icon, const QString &text, const QVariant &data, const QString &toolTip)
{
    d->prependCustomItem(icon, text, data, toolTip);
}

void UserIDSelectionCombo::appendCustomItem(const QIcon &icon, const QString &text, const QVariant &data)
{
    d->appendCustomItem(icon, text, data, QString());
}

void UserIDSelectionCombo::appendCustomItem(const QIcon &icon, const QString &text, const QVariant &data, const QString &toolTip)
{
    d->appendCustomItem(icon, text, data, toolTip);
}

void UserIDSelectionCombo::removeCustomItem(const QVariant &data)
{
    d->removeCustomItem(data);
}

QComboBox *UserIDSelectionCombo::combo() const
{
    return d->combo();
}

// Custom entries count: with one prepended entry, the first sorted user ID is row 1. The
// comparison is stricter than in setCurrentUserID(), which ignores the time of the self-signature,
// so an older copy of a user ID may be selectable there and yet not be found here.
int UserIDSelectionCombo::findUserId(const GpgME::UserID &userID) const
{
    const CustomItemsProxyModel *const model = d->customModel;
    const int rows = model->rowCount();
    for (int row = 0; row < rows; ++row) {
        const GpgME::UserID listed = userIDOf(model->index(row, 0));
        if (!listed.isNull() && userIDsAreEqual(listed, userID)) {
            return row;
        }
    }
    return -1;
}

#include "useridselectioncombo.moc"
