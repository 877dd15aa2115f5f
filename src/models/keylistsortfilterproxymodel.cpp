/*
 * Decides row by row what a key list shows. filterAcceptsRow() first looks for a passing child,
 * then tries the filter expression on the row's texts, and last asks the key filter; a row without
 * a passing child must satisfy both tests. The key filter lives in the private object, and
 * replacing it makes the proxy evaluate its rows again.
 */
#include "models/keylistsortfilterproxymodel.h"

#include "models/abstractkeylistmodel.h"
#include "presentation/keyfilter.h"

#include <QRegularExpression>

#include <algorithm>

namespace Tamber
{
class KeyListSortFilterProxyModel::Private
{
public:
    std::shared_ptr<const KeyFilter> keyFilter;
};

KeyListSortFilterProxyModel::KeyListSortFilterProxyModel(QObject *parent)
    : AbstractKeyListSortFilterProxyModel(parent)
    , d(new Private)
{
}

// Copies the private object instead of sharing it: both proxies start with the same filter object,
// but a later setKeyFilter() on one leaves the other alone.
KeyListSortFilterProxyModel::KeyListSortFilterProxyModel(const KeyListSortFilterProxyModel &other)
    : AbstractKeyListSortFilterProxyModel(other)
    , d(new Private(*other.d))
{
}

// Defined here, where Private is complete, because the unique_ptr has to delete it.
KeyListSortFilterProxyModel::~KeyListSortFilterProxyModel() = default;

KeyListSortFilterProxyModel *KeyListSortFilterProxyModel::clone() const
{
    return new KeyListSortFilterProxyModel(*this);
}

std::shared_ptr<const KeyFilter> KeyListSortFilterProxyModel::keyFilter() const
{
    return d->keyFilter;
}

void KeyListSortFilterProxyModel::setKeyFilter(const std::shared_ptr<const KeyFilter> &filter)
{
    // Compares pointers, not contents: setting the same object again after changing it does not
    // refilter.
    if (filter == d->keyFilter) {
        return;
    }
    d->keyFilter = filter;
    invalidate();
}

namespace
{
bool matches(const QString &text, const QRegularExpression &expression)
{
    // Finds the expression anywhere in the text unless the pattern anchors itself; an invalid
    // expression matches nothing.
    return text.contains(expression);
}

bool keyTextsMatch(const GpgME::Key &key, const GpgME::UserID &userID, const QRegularExpression &expression,
                   const AbstractKeyListModel *keyListModel, const QModelIndex &tagsIndex)
{
    // A row for one user ID is tried on that ID alone; otherwise a hit on one ID would bring up
    // the rows of all its siblings. Tags and fingerprints below still count for such a row.
    if (!userID.isNull()) {
        if (matches(QString::fromUtf8(userID.id()), expression)) {
            return true;
        }
    } else {
        const std::vector<GpgME::UserID> userIDs = key.userIDs();
        if (std::any_of(userIDs.cbegin(), userIDs.cend(), [&expression](const GpgME::UserID &uid) {
                return matches(QString::fromUtf8(uid.id()), expression);
            })) {
            return true;
        }
    }
    if (keyListModel) {
        const QVariant tags = keyListModel->data(tagsIndex, Qt::DisplayRole);
        if (tags.isValid() && matches(tags.toString(), expression)) {
            return true;
        }
    }
    // The key ID is part of the fingerprint.
    const std::vector<GpgME::Subkey> subkeys = key.subkeys();
    return std::any_of(subkeys.cbegin(), subkeys.cend(), [&expression](const GpgME::Subkey &subkey) {
        return matches(QString::fromLatin1(subkey.fingerprint()), expression);
    });
}
}

bool KeyListSortFilterProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    const QAbstractItemModel *const source = sourceModel();
    const auto *const keyListModel = dynamic_cast<const KeyListModelInterface *>(source);
    if (!keyListModel) {
        // Without the key list interface there are no keys to test, so the base class decides
        // alone.
        return AbstractKeyListSortFilterProxyModel::filterAcceptsRow(sourceRow, sourceParent);
    }

    // A row with a passing descendant stays, so that the descendant can be reached.
    const QModelIndex index = source->index(sourceRow, 0, sourceParent);
    const int children = source->rowCount(index);
    for (int row = 0; row < children; ++row) {
        // Recurses through the whole subtree and stops at the first hit. The parent is then
        // accepted without being tested itself.
        if (filterAcceptsRow(row, index)) {
            return true;
        }
    }

    const int role = filterRole();
    const int column = filterKeyColumn();
    const QRegularExpression expression = filterRegularExpression();

    const GpgME::Key key = keyListModel->key(index);
    // A source that does not answer the role gives an invalid variant, which converts to a null
    // user ID.
    const GpgME::UserID userID = index.data(UserIDRole).value<GpgME::UserID>();
    const KeyGroup group = keyListModel->group(index);

    if (column != 0) {
        if (!matches(source->index(sourceRow, column, sourceParent).data(role).toString(), expression)) {
            return false;
        }
    } else if (!key.isNull()) {
        // Null when the source is another proxy; the Tags text is then not tried.
        const auto *const abstractModel = dynamic_cast<const AbstractKeyListModel *>(source);
        const QModelIndex tagsIndex = abstractModel ? source->index(sourceRow, KeyList::TagsColumn, sourceParent) : QModelIndex();
        if (!keyTextsMatch(key, userID, expression, abstractModel, tagsIndex)) {
            return false;
        }
    } else if (group.isNull() || !matches(group.name(), expression)) {
        return false;
    }

    const std::shared_ptr<const KeyFilter> &filter = d->keyFilter;
    if (!filter) {
        return true;
    }
    // The user ID comes before the key, so that a row showing one ID is judged by it and not by
    // the key as a whole.
    if (!userID.isNull()) {
        return filter->matches(userID, KeyFilter::Filtering);
    }
    if (!key.isNull()) {
        return filter->matches(key, KeyFilter::Filtering);
    }
    if (!group.isNull()) {
        const KeyGroup::Keys &keys = group.keys();
        // One accepted key is enough: a group of three keys with one match stays, while a group
        // without keys is dropped.
        return std::any_of(keys.cbegin(), keys.cend(), [&filter](const GpgME::Key &k) {
            return filter->matches(k, KeyFilter::Filtering);
        });
    }
    // Reached only with a filter column other than 0, by a row that matched the expression but has
    // no user ID, key or group to judge.
    return true;
}
}
