/*
 * Prints the cached keys through a chain of item models: a flat key list, a proxy that sorts and
 * filters its rows, and a proxy that picks the columns to show. The text is read from the last
 * proxy, so changes to the sorting or the filter in the middle show up there. A second,
 * hierarchical model gets the S/MIME certificates by hand and is printed as a tree by the same
 * helper functions.
 */
#include "demosections.h"

#include <keycache/keycache.h>
#include <models/abstractkeylistmodel.h>
#include <models/keylist.h>
#include <models/keylistsortfilterproxymodel.h>
#include <models/keyrearrangecolumnsproxymodel.h>

#include <QAbstractItemModel>
#include <QStringList>

#include <memory>

namespace
{
QString cells(const QAbstractItemModel &model, const QModelIndex &index)
{
    QStringList texts;
    // The columns belong to the parent of the row, so the count is asked for there and not for the
    // row itself.
    for (int column = 0; column < model.columnCount(index.parent()); ++column) {
        texts.push_back(index.siblingAtColumn(column).data().toString());
    }
    return texts.join(QStringLiteral(" | "));
}

void printRows(QTextStream &out, const QAbstractItemModel &model, const QModelIndex &parent = QModelIndex(), int depth = 1)
{
    for (int row = 0; row < model.rowCount(parent); ++row) {
        // Children hang on the index in column 0, so that index serves both for the cells and as
        // the parent in the recursion.
        const QModelIndex index = model.index(row, 0, parent);
        // Depth 1 indents by 4 blanks and a child at depth 2 by 8; a flat model stays at 4.
        out << QString(depth * 4, QLatin1Char(' ')) << cells(model, index) << "\n";
        printRows(out, model, index, depth + 1);
    }
}

// The columns a certificate list typically shows.
const QList<int> shownColumns = {Tamber::KeyList::NameColumn, Tamber::KeyList::EMailColumn, Tamber::KeyList::ProtocolColumn,
                                 Tamber::KeyList::ValidUntilColumn, Tamber::KeyList::KeyIDColumn};
}

static DemoSectionRegistration registration(71, QStringLiteral("Key lists"), [](QTextStream &out) {
    using namespace Tamber;
    const std::shared_ptr<const KeyCache> cache = KeyCache::instance();

    // The flat model follows the key cache; the proxies pick and sort the columns and filter rows.
    std::unique_ptr<AbstractKeyListModel> flat(AbstractKeyListModel::createFlatKeyListModel());
    flat->useKeyCache(true, KeyList::AllCachedKeys);
    // Declared after the source model and before the column proxy: locals are destroyed in reverse
    // order, so each proxy goes before the model it reads from.
    KeyListSortFilterProxyModel sorted;
    sorted.setSourceModel(flat.get());
    // This proxy still has the columns of the key list model; they are rearranged in the next
    // proxy, so the KeyList numbers apply here.
    sorted.sort(KeyList::NameColumn);
    KeyRearrangeColumnsProxyModel columns;
    columns.setSourceModel(&sorted);
    columns.setSourceColumns(shownColumns);

    QStringList headers;
    for (int column = 0; column < columns.columnCount(); ++column) {
        headers.push_back(columns.headerData(column, Qt::Horizontal).toString());
    }
    out << "All keys of the cache (" << flat->rowCount() << " rows), sorted by name:\n    " << headers.join(QStringLiteral(" | ")) << "\n";
    printRows(out, columns);

    sorted.setFilterFixedString(QStringLiteral("example.com"));
    out << "Filtered by \"example.com\" (user IDs, tags and subkey fingerprints are searched): " << sorted.rowCount() << " rows\n";
    const QModelIndex first = columns.index(0, 0);
    const GpgME::Key firstKey = columns.key(first);
    out << "    the first row's key through both proxies: " << first.data().toString() << ", fingerprint "
        << QString::fromLatin1(firstKey.primaryFingerprint()) << "\n";

    // The hierarchical model shows the S/MIME certificates under their issuers.
    std::unique_ptr<AbstractKeyListModel> tree(AbstractKeyListModel::createHierarchicalKeyListModel());
    // The tree is filled from a fixed selection instead of following the cache, which limits it to
    // S/MIME certificates.
    std::vector<GpgME::Key> certificates;
    for (const GpgME::Key &key : cache->keys()) {
        if (key.protocol() == GpgME::CMS) {
            certificates.push_back(key);
        }
    }
    tree->setKeys(certificates);
    KeyRearrangeColumnsProxyModel treeColumns;
    treeColumns.setSourceModel(tree.get());
    treeColumns.setSourceColumns({KeyList::NameColumn, KeyList::ValidUntilColumn, KeyList::SerialNumberColumn});
    out << "S/MIME certificates under their issuers (name | valid until | serial):\n";
    printRows(out, treeColumns);
});
