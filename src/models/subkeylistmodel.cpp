/*
 * Presents the subkeys of one key as a table, one row per subkey in the key's own order. The model
 * stores just the key; row count, cells and lookups are read from it on demand, so replacing the
 * key replaces the content. setKey() therefore chooses the change signal that fits: a reset for a
 * different key, a data change for the same key with as many subkeys, and a layout change
 * otherwise.
 */
#include "models/subkeylistmodel.h"

#include "environment/i18n_p.h"
#include "presentation/formatting.h"

#include <QDate>

namespace Tamber
{
class SubkeyListModel::Private
{
public:
    GpgME::Key key;
};

SubkeyListModel::SubkeyListModel(QObject *parent)
    : QAbstractTableModel(parent)
    , d(new Private)
{
}

SubkeyListModel::~SubkeyListModel() = default;

GpgME::Key SubkeyListModel::key() const
{
    return d->key;
}

void SubkeyListModel::setKey(const GpgME::Key &key)
{
    // Kept because the old rows can be resolved to subkeys only through the old key once d->key is
    // replaced.
    const GpgME::Key oldKey = d->key;

    // qstricmp() counts two missing fingerprints as equal.
    if (qstricmp(key.primaryFingerprint(), oldKey.primaryFingerprint()) != 0) {
        beginResetModel();
        d->key = key;
        endResetModel();
        return;
    }

    d->key = key;
    const int count = static_cast<int>(key.numSubkeys());
    // With no rows, count - 1 would be -1 and give no valid index to announce.
    if (count > 0 && key.numSubkeys() == oldKey.numSubkeys()) {
        Q_EMIT dataChanged(index(0, 0), index(count - 1, NumColumns - 1));
        return;
    }

    Q_EMIT layoutAboutToBeChanged();
    // The number of rows changed: persistent indexes (selections, proxies) follow their subkey to
    // its new row, and those of a subkey that is gone become invalid instead of pointing past the
    // last row.
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex &persistent : from) {
        // The old key turns the old row into a subkey, and index() looks that subkey up in the new
        // key. If the subkey in row 2 is now second, its indexes move to row 1; one that is not
        // found gives an invalid index. This needs d->key to hold the new key already.
        to.append(index(oldKey.subkey(static_cast<unsigned int>(persistent.row())), persistent.column()));
    }
    // Pairs the lists by position, so each old index needs exactly one entry in the new list, even
    // an invalid one.
    changePersistentIndexList(from, to);
    Q_EMIT layoutChanged();
}

void SubkeyListModel::clear()
{
    beginResetModel();
    d->key = GpgME::Key::null;
    endResetModel();
}

GpgME::Subkey SubkeyListModel::subkey(const QModelIndex &index) const
{
    if (!index.isValid() || index.row() < 0) {
        return GpgME::Subkey();
    }
    return d->key.subkey(static_cast<unsigned int>(index.row()));
}

std::vector<GpgME::Subkey> SubkeyListModel::subkeys(const QList<QModelIndex> &indexes) const
{
    std::vector<GpgME::Subkey> result;
    result.reserve(indexes.size());
    for (const QModelIndex &idx : indexes) {
        // Null subkeys are kept, so the result lines up with the indexes passed in.
        result.push_back(subkey(idx));
    }
    return result;
}

QModelIndex SubkeyListModel::index(const GpgME::Subkey &subkey, int column) const
{
    const char *keyId = subkey.keyID();
    // A null subkey has no key ID and so no row.
    if (!keyId) {
        return QModelIndex();
    }
    const std::vector<GpgME::Subkey> all = d->key.subkeys();
    for (std::size_t row = 0; row < all.size(); ++row) {
        // Matches by key ID without regard to case, so a subkey taken from another copy of the key
        // is found too. The first match wins.
        if (qstricmp(all[row].keyID(), keyId) == 0) {
            return index(static_cast<int>(row), column);
        }
    }
    return QModelIndex();
}

QList<QModelIndex> SubkeyListModel::indexes(const std::vector<GpgME::Subkey> &subkeys) const
{
    QList<QModelIndex> result;
    result.reserve(static_cast<qsizetype>(subkeys.size()));
    for (const GpgME::Subkey &subkey : subkeys) {
        result.append(index(subkey));
    }
    return result;
}

int SubkeyListModel::columnCount(const QModelIndex &) const
{
    return NumColumns;
}

int SubkeyListModel::rowCount(const QModelIndex &parent) const
{
    // Rows have no children; a count for a valid parent would make the table look like a tree.
    return parent.isValid() ? 0 : static_cast<int>(d->key.numSubkeys());
}

QVariant SubkeyListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::ToolTipRole)) {
        return QVariant();
    }
    switch (section) {
    case ID:
        return zfi18nd(translationDomain, "ID").toString();
    case Type:
        return zfi18nd(translationDomain, "Type").toString();
    case ValidFrom:
        return zfi18nd(translationDomain, "Valid From").toString();
    case ValidUntil:
        return zfi18nd(translationDomain, "Valid Until").toString();
    case Status:
        return zfi18nd(translationDomain, "Status").toString();
    case Strength:
        return zfi18nd(translationDomain, "Strength").toString();
    case Usage:
        return zfi18nd(translationDomain, "Usage").toString();
    default:
        return QVariant();
    }
}

QVariant SubkeyListModel::data(const QModelIndex &idx, int role) const
{
    if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::ToolTipRole) {
        return QVariant();
    }
    const GpgME::Subkey sk = subkey(idx);
    // Covers an invalid index and a row without a subkey, so the cases below can read the subkey
    // freely.
    if (sk.isNull()) {
        return QVariant();
    }
    switch (idx.column()) {
    case ID:
        return QString::fromLatin1(sk.keyID());
    case Type:
        return Formatting::type(sk);
    case ValidFrom:
        // The edit role gives the date itself, which can be compared as a date; the display and
        // tooltip roles give its text.
        if (role == Qt::EditRole) {
            return Formatting::creationDate(sk);
        }
        return Formatting::creationDateString(sk);
    case ValidUntil:
        if (role == Qt::EditRole) {
            return Formatting::expirationDate(sk);
        }
        return Formatting::expirationDateString(sk, QString());
    case Status:
        return Formatting::validityShort(sk);
    case Strength: {
        const std::string algorithm = sk.algoName();
        // The algorithm name is preferred; without one the cell holds the key length as a number,
        // not as text.
        if (!algorithm.empty()) {
            return QString::fromStdString(algorithm);
        }
        return sk.length();
    }
    case Usage:
        return Formatting::usageString(sk);
    default:
        return QVariant();
    }
}
}
