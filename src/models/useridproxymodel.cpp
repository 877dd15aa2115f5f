/*
 * Flattens a key list into one row per user ID, with key groups keeping a row of their own.
 * loadUserIDs() reads the source inside a model reset and fills two parallel lists: what each row
 * shows, and the source row it came from. It runs when a source is set and again when that source
 * reports changed data, inserted rows or a reset. mapToSource() and mapFromSource() work from
 * these lists, so the rows follow the source's order. data() answers from the user ID where it can
 * and otherwise leaves the answer to the base class.
 */
#include "models/useridproxymodel.h"

#include "environment/systeminfo.h"
#include "keycache/keygroup.h"
#include "models/keylist.h"
#include "presentation/formatting.h"
#include "presentation/keyfiltermanager.h"

#include <qgpgme/metatypes.h>

#include <QColor>

#include <algorithm>
#include <variant>
#include <vector>

namespace Tamber
{
namespace
{
using Row = std::variant<GpgME::UserID, KeyGroup>;

// The user IDs of a certificate that stand for its distinct, non-empty addresses; its first user
// ID when there is none.
std::vector<GpgME::UserID> cmsUserIDs(const GpgME::Key &key)
{
    // Never empty on return, so every certificate gets at least one row. Addresses are compared
    // byte for byte: two that differ only in letter case make two rows.
    std::vector<GpgME::UserID> collected;
    for (const GpgME::UserID &uid : key.userIDs()) {
        const char *email = uid.email();
        if (!email || !*email) {
            continue;
        }
        const bool seen = std::any_of(collected.cbegin(), collected.cend(), [email](const GpgME::UserID &other) {
            return qstrcmp(other.email(), email) == 0;
        });
        if (!seen) {
            collected.push_back(uid);
        }
    }
    if (collected.empty()) {
        collected.push_back(key.userID(0));
    }
    return collected;
}

QVariant colorOrNothing(const QColor &color)
{
    // A variant holding an invalid colour would still count as a value; an empty one leaves the
    // view its default colour.
    return color.isValid() ? QVariant(color) : QVariant();
}
}

class UserIDProxyModel::Private
{
public:
    explicit Private(UserIDProxyModel *qq)
        : q(qq)
    {
    }

    void loadUserIDs();

    bool hasRow(int row) const
    {
        return row >= 0 && row < static_cast<int>(rows.size());
    }

    // Parallel to sourceRows: both are filled and cleared together, since one row number is used
    // for either.
    std::vector<Row> rows;
    UserIDProxyModel *const q;
    std::vector<int> sourceRows;
};

// If source row 0 is an OpenPGP key with two user IDs and source row 1 a group, rows gets three
// entries and sourceRows becomes 0, 0, 1. An OpenPGP key without user IDs gets no row.
void UserIDProxyModel::Private::loadUserIDs()
{
    q->beginResetModel();
    rows.clear();
    sourceRows.clear();
    const QAbstractItemModel *source = q->sourceModel();
    // The count is read again after every row: a source that changes under us is not overrun.
    for (int i = 0; source && i < source->rowCount(); ++i) {
        const QModelIndex sourceIndex = source->index(i, 0);
        const GpgME::Key key = sourceIndex.data(KeyRole).value<GpgME::Key>();
        if (key.isNull()) {
            rows.emplace_back(sourceIndex.data(GroupRole).value<KeyGroup>());
            sourceRows.push_back(i);
        } else if (key.protocol() == GpgME::OpenPGP) {
            for (const GpgME::UserID &uid : key.userIDs()) {
                rows.emplace_back(uid);
                sourceRows.push_back(i);
            }
        } else {
            for (const GpgME::UserID &uid : cmsUserIDs(key)) {
                rows.emplace_back(uid);
                sourceRows.push_back(i);
            }
        }
    }
    q->endResetModel();
}

UserIDProxyModel::UserIDProxyModel(QObject *parent)
    : AbstractKeyListSortFilterProxyModel(parent)
    , d(new Private(this))
{
}

UserIDProxyModel::~UserIDProxyModel() = default;

void UserIDProxyModel::setSourceModel(QAbstractItemModel *source)
{
    if (source == sourceModel()) {
        return;
    }
    if (sourceModel()) {
        // Also drops the lambda connections made below, whose context object is this proxy;
        // otherwise the old source would go on triggering reloads.
        disconnect(sourceModel(), nullptr, this, nullptr);
    }
    AbstractKeyListSortFilterProxyModel::setSourceModel(source);
    if (source) {
        // After the base class's own connections, so these run once it has handled the signal.
        connect(source, &QAbstractItemModel::dataChanged, this, [this]() {
            d->loadUserIDs();
        });
        connect(source, &QAbstractItemModel::rowsInserted, this, [this]() {
            d->loadUserIDs();
        });
        connect(source, &QAbstractItemModel::modelReset, this, [this]() {
            d->loadUserIDs();
        });
    }
    // Runs for a null source too and then just empties the rows.
    d->loadUserIDs();
}

QModelIndex UserIDProxyModel::mapToSource(const QModelIndex &proxyIndex) const
{
    // An index can be made for any row (index() does not check it); one without a row maps nowhere.
    if (!proxyIndex.isValid() || !sourceModel() || !d->hasRow(proxyIndex.row())) {
        return QModelIndex();
    }
    // With sourceRows 0, 0, 1, proxy rows 0 and 1 both lead to source row 0, and proxy row 2 to
    // source row 1.
    return sourceModel()->index(d->sourceRows[proxyIndex.row()], proxyIndex.column());
}

QModelIndex UserIDProxyModel::mapFromSource(const QModelIndex &sourceIndex) const
{
    if (!sourceIndex.isValid()) {
        return QModelIndex();
    }
    const GpgME::Key key = sourceIndex.data(KeyRole).value<GpgME::Key>();
    if (!key.isNull()) {
        const char *fingerprint = key.primaryFingerprint();
        // Stops at the key's first user ID, so mapping is no round trip: with two user IDs in rows
        // 0 and 1, row 1 maps to the source and back to row 0.
        for (std::size_t row = 0; row < d->rows.size(); ++row) {
            const auto *uid = std::get_if<GpgME::UserID>(&d->rows[row]);
            if (uid && qstrcmp(uid->parent().primaryFingerprint(), fingerprint) == 0) {
                return index(static_cast<int>(row), sourceIndex.column());
            }
        }
        return QModelIndex();
    }
    const QString groupId = sourceIndex.data(GroupRole).value<KeyGroup>().id();
    for (std::size_t row = 0; row < d->rows.size(); ++row) {
        const auto *group = std::get_if<KeyGroup>(&d->rows[row]);
        if (group && group->id() == groupId) {
            return index(static_cast<int>(row), sourceIndex.column());
        }
    }
    return QModelIndex();
}

int UserIDProxyModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(d->rows.size());
}

int UserIDProxyModel::columnCount(const QModelIndex &parent) const
{
    return sourceModel() ? sourceModel()->columnCount(mapToSource(parent)) : 0;
}

QModelIndex UserIDProxyModel::index(int row, int column, const QModelIndex &parent) const
{
    // The index carries only row and column, no internal pointer; what it shows is looked up in
    // rows by its row number.
    return parent.isValid() ? QModelIndex() : createIndex(row, column);
}

QModelIndex UserIDProxyModel::parent(const QModelIndex &) const
{
    return QModelIndex();
}

// The base class would look the index up in its own row mapping, which this proxy does not use.
QModelIndex UserIDProxyModel::sibling(int row, int column, const QModelIndex &idx) const
{
    return idx.isValid() ? index(row, column) : QModelIndex();
}

bool UserIDProxyModel::hasChildren(const QModelIndex &parent) const
{
    return !parent.isValid() && !d->rows.empty();
}

QVariant UserIDProxyModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !d->hasRow(index.row())) {
        return QVariant();
    }
    const auto *uid = std::get_if<GpgME::UserID>(&d->rows[index.row()]);
    // A group row has no user ID, so the base class answers for every role.
    if (!uid) {
        return AbstractKeyListSortFilterProxyModel::data(index, role);
    }

    switch (role) {
    case UserIDRole:
        return QVariant::fromValue(*uid);
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::AccessibleTextRole:
    case ClipboardRole:
        switch (index.column()) {
        case KeyList::NameColumn: {
            const GpgME::Key key = uid->parent();
            // The rows of one certificate all show the same name, taken from the key as a whole.
            return key.protocol() == GpgME::OpenPGP ? Formatting::prettyName(*uid) : Formatting::prettyName(key);
        }
        case KeyList::EMailColumn:
            return Formatting::prettyEMail(*uid);
        case KeyList::OriginColumn:
            return Formatting::origin(uid->origin());
        case KeyList::LastUpdateColumn:
            if (role == Qt::AccessibleTextRole) {
                return Formatting::accessibleDate(uid->lastUpdate());
            }
            return Formatting::dateString(uid->lastUpdate());
        case KeyList::StatusColumn:
            return Formatting::complianceStringShort(*uid);
        case KeyList::SummaryColumn:
            return Formatting::summaryLine(*uid);
        default:
            break;
        }
        // Leads to the base class call at the end, as do the roles not handled here.
        break;
    case Qt::BackgroundRole:
        if (!SystemInfo::isHighContrastModeActive()) {
            return colorOrNothing(KeyFilterManager::instance()->bgColor(*uid));
        }
        break;
    case Qt::ForegroundRole:
        if (!SystemInfo::isHighContrastModeActive()) {
            return colorOrNothing(KeyFilterManager::instance()->fgColor(*uid));
        }
        break;
    default:
        break;
    }
    return AbstractKeyListSortFilterProxyModel::data(index, role);
}

// Through data(), so that user-ID rows give their own texts here too and not only their key's.
QMap<int, QVariant> UserIDProxyModel::itemData(const QModelIndex &index) const
{
    return QAbstractItemModel::itemData(index);
}

AbstractKeyListSortFilterProxyModel *UserIDProxyModel::clone() const
{
    // The qualified call is needed because the parent() overload of this class hides the one
    // without arguments. Setting the source then loads the copy's own rows; nothing else is
    // carried over here.
    auto *copy = new UserIDProxyModel(QObject::parent());
    copy->setSourceModel(sourceModel());
    return copy;
}

// Gives no index even for a listed key, whose user IDs can fill several rows; mapFromSource()
// finds the first of them.
QModelIndex UserIDProxyModel::index(const GpgME::Key &) const
{
    return QModelIndex();
}

QModelIndex UserIDProxyModel::index(const KeyGroup &) const
{
    return QModelIndex();
}
}
