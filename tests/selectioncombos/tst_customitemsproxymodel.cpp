// The custom-entries proxy on top of the selection combos: the layout of front entries, source rows
// and back entries, the shifted change signals of the source, and persistent indexes across a
// re-sort of the source.
#include "testenvironment.h"

#include <widgets/customitemsproxymodel_p.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QStringListModel>

#include <memory>

using namespace Tamber;

namespace
{
// The icon stays null, as no test here reads it. Each call makes a new entry, which goes to
// prependItem() or appendItem() as a temporary, so the tests keep no pointer and name an entry by
// its row or its data.
std::unique_ptr<CustomItemsProxyModel::CustomItem> entry(const QString &text, const QVariant &data, const QString &toolTip = QString())
{
    return std::make_unique<CustomItemsProxyModel::CustomItem>(CustomItemsProxyModel::CustomItem{QIcon(), text, data, toolTip});
}

// Reads the display text of column 0 from top to bottom. Comparing the result with one list checks
// the order and the number of rows together; child rows are not visited.
QStringList texts(const QAbstractItemModel &model)
{
    QStringList result;
    for (int row = 0; row < model.rowCount(); ++row) {
        result.push_back(model.index(row, 0).data().toString());
    }
    return result;
}

// A source with three top-level rows in two columns; "b" has a child row.
void fill(QStandardItemModel &source)
{
    // clear() resets the model, so calling fill() again on a source that is already attached also
    // makes it announce a reset. sourceChangesAreShifted() uses this at its end.
    source.clear();
    source.setColumnCount(2);
    // The order c, a, b is deliberately not the sorted one: sorting moves "c" from row 0 to row 2,
    // which the persistent index checks need.
    for (const QString &text : {QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("b")}) {
        source.appendRow({new QStandardItem(text), new QStandardItem(text + QStringLiteral("2"))});
    }
    source.item(2)->appendRow(new QStandardItem(QStringLiteral("child")));
}
}

// Each test builds its own models on the stack, the source before the proxy. Locals are destroyed
// in reverse order, so the tester goes first, then the proxy, then the source it reads from.
class CustomItemsProxyModelTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void rowsOfEntriesAndSource()
    {
        QStandardItemModel source;
        fill(source);
        CustomItemsProxyModel proxy;
        // The tester listens to the proxy's signals and checks the model's consistency on every
        // change, reporting a violation as a test failure. Here it is attached before the source
        // is set, so that reset is covered too.
        QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
        proxy.setSourceModel(&source);
        // Prepending puts an entry at row 0, so the one added last stands first: "front 2" goes in
        // first and is pushed down to row 1 by "front 1".
        proxy.prependItem(entry(QStringLiteral("front 2"), QStringLiteral("f2")));
        proxy.prependItem(entry(QStringLiteral("front 1"), 1, QStringLiteral("first tip")));
        proxy.appendItem(entry(QStringLiteral("back"), QStringLiteral("b1")));

        QCOMPARE(texts(proxy), QStringList({"front 1", "front 2", "c", "a", "b", "back"}));
        QCOMPARE(proxy.columnCount(), 1);
        QCOMPARE(proxy.frontItemCount(), 2);
        QCOMPARE(proxy.backItemCount(), 1);

        // Source row 0 is proxy row 2, the first back entry row 5.
        QCOMPARE(proxy.mapFromSource(source.index(0, 0)), proxy.index(2, 0));
        // Mapping back subtracts the two front entries: proxy row 2 is source row 0, and proxy row
        // 4 is source row 2.
        QCOMPARE(proxy.mapToSource(proxy.index(2, 0)), source.index(0, 0));
        QCOMPARE(proxy.mapToSource(proxy.index(4, 0)), source.index(2, 0));
        // Custom entries have no counterpart in the source and must map to an invalid index. Row 5
        // is the first one past the source rows, 2 + 3.
        QVERIFY(!proxy.mapToSource(proxy.index(0, 0)).isValid());
        QVERIFY(!proxy.mapToSource(proxy.index(5, 0)).isValid());
        // The proxy is flat and shows the source's first column only.
        QVERIFY(!proxy.mapFromSource(source.index(0, 2, source.index(2, 0))).isValid());
        QVERIFY(!proxy.mapFromSource(source.index(0, 1)).isValid());
        // Proxy row 4 is "b", which has a child in the source, yet it must report no children.
        QCOMPARE(proxy.rowCount(proxy.index(4, 0)), 0);
        // There are 2 + 3 + 1 = 6 rows, so row 5 is the last valid one and row 6 is just outside.
        QVERIFY(!proxy.index(6, 0).isValid());
        QVERIFY(!proxy.index(-1, 0).isValid());

        // Entries give text, tool tip and data; no other role.
        const QModelIndex first = proxy.index(0, 0);
        QCOMPARE(first.data(Qt::ToolTipRole).toString(), QStringLiteral("first tip"));
        QCOMPARE(first.data(Qt::UserRole), QVariant(1));
        QVERIFY(!first.data(Qt::EditRole).isValid());
        QVERIFY(!first.data(Qt::UserRole + 1).isValid());
        QVERIFY(proxy.isCustomItem(first));
        QVERIFY(!proxy.isCustomItem(proxy.index(2, 0)));
        // itemData() collects several roles in one map. For an entry it must be answered from the
        // entry itself, as there is no source index to ask.
        QCOMPARE(proxy.itemData(first).value(Qt::DisplayRole).toString(), QStringLiteral("front 1"));
        // Source rows give the source's data.
        source.item(1)->setData(QStringLiteral("payload"), Qt::UserRole);
        QCOMPARE(proxy.index(3, 0).data(Qt::UserRole).toString(), QStringLiteral("payload"));

        // The flags are the same for entries and source rows. The source item below is made
        // editable and not selectable, and neither may show through the proxy.
        const Qt::ItemFlags expected = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
        source.item(0)->setFlags(Qt::ItemIsEnabled | Qt::ItemIsEditable);
        QCOMPARE(proxy.flags(first), expected);
        QCOMPARE(proxy.flags(proxy.index(2, 0)), expected);
        QCOMPARE(proxy.flags(proxy.index(5, 0)), expected);
    }

    void sourceChangesAreShifted()
    {
        QStandardItemModel source;
        fill(source);
        CustomItemsProxyModel proxy;
        proxy.setSourceModel(&source);
        QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
        proxy.prependItem(entry(QStringLiteral("front"), QStringLiteral("f")));
        proxy.appendItem(entry(QStringLiteral("back"), QStringLiteral("b")));

        // The spies start once both entries are in, so the counts below hold only what the source
        // causes.
        QSignalSpy inserted(&proxy, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&proxy, &QAbstractItemModel::rowsRemoved);
        QSignalSpy moved(&proxy, &QAbstractItemModel::rowsMoved);
        QSignalSpy changed(&proxy, &QAbstractItemModel::dataChanged);

        // Rows 3 to 4 of the source become rows 4 to 5 of the proxy.
        source.insertRows(3, 2);
        QCOMPARE(inserted.count(), 1);
        // Arguments 1 and 2 of rowsInserted are the first and last new row. The single front entry
        // shifts each by one.
        QCOMPARE(inserted.at(0).at(1).toInt(), 4);
        QCOMPARE(inserted.at(0).at(2).toInt(), 5);
        QCOMPARE(proxy.rowCount(), 7);
        QCOMPARE(proxy.index(6, 0).data().toString(), QStringLiteral("back"));

        // Below a source row nothing is announced.
        source.item(2)->appendRow(new QStandardItem(QStringLiteral("second child")));
        // This removes "child" and leaves "second child", so an insertion and a removal below a
        // source row have both been tried before the counts are checked.
        source.item(2)->removeRow(0);
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(removed.count(), 0);

        source.removeRows(3, 2);
        QCOMPARE(removed.count(), 1);
        QCOMPARE(removed.at(0).at(1).toInt(), 4);
        QCOMPARE(removed.at(0).at(2).toInt(), 5);

        // A change of the first column is passed on shifted, one of another column is not shown.
        source.item(1)->setText(QStringLiteral("B"));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).value<QModelIndex>(), proxy.index(2, 0));
        QCOMPARE(changed.at(0).at(1).value<QModelIndex>(), proxy.index(2, 0));
        // Column 1 of the source has no place in the proxy, so the count of dataChanged must stay
        // at one.
        source.item(1, 1)->setText(QStringLiteral("B2"));
        QCOMPARE(changed.count(), 1);

        // The proxy keeps its single column while the source's columns change.
        source.insertColumns(0, 2);
        source.removeColumns(0, 2);
        QCOMPARE(proxy.columnCount(), 1);
        QCOMPARE(texts(proxy), QStringList({"front", "c", "B", "b", "back"}));

        // Refilling the source resets it. The custom entries belong to the proxy and must survive,
        // while "B" is replaced by a new "a".
        QSignalSpy reset(&proxy, &QAbstractItemModel::modelReset);
        fill(source);
        QVERIFY(reset.count() >= 1);
        QCOMPARE(texts(proxy), QStringList({"front", "c", "a", "b", "back"}));
    }

    void sourceMovesAreShifted()
    {
        // A string list model is used because it implements moving rows and announces it with
        // rowsMoved, which moveRow() below depends on.
        QStringListModel source({QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("b")});
        CustomItemsProxyModel proxy;
        proxy.setSourceModel(&source);
        QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
        proxy.prependItem(entry(QStringLiteral("front"), QStringLiteral("f")));
        proxy.appendItem(entry(QStringLiteral("back"), QStringLiteral("b")));
        const QPersistentModelIndex onC = proxy.index(1, 0);

        QSignalSpy moved(&proxy, &QAbstractItemModel::rowsMoved);
        // The destination counts rows as they are before the move, so 3 means behind the last of
        // the three rows. "c" therefore goes from row 0 to row 2.
        QVERIFY(source.moveRow(QModelIndex(), 0, QModelIndex(), 3));
        QCOMPARE(moved.count(), 1);
        // In rowsMoved, arguments 1 and 2 are the first and last moved row and argument 4 is the
        // destination row. With one front entry, 0, 0 and 3 become 1, 1 and 4, which is directly
        // before "back".
        QCOMPARE(moved.at(0).at(1).toInt(), 1);
        QCOMPARE(moved.at(0).at(2).toInt(), 1);
        QCOMPARE(moved.at(0).at(4).toInt(), 4);
        QCOMPARE(texts(proxy), QStringList({"front", "a", "b", "c", "back"}));
        QCOMPARE(onC.row(), 3);
    }

    void removeItemTakesTheFirstMatch()
    {
        QStandardItemModel source;
        fill(source);
        CustomItemsProxyModel proxy;
        proxy.setSourceModel(&source);
        QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
        proxy.prependItem(entry(QStringLiteral("second"), QStringLiteral("same")));
        proxy.prependItem(entry(QStringLiteral("first"), QStringLiteral("same")));
        proxy.appendItem(entry(QStringLiteral("back 1"), QStringLiteral("back")));
        proxy.appendItem(entry(QStringLiteral("back 2"), QStringLiteral("back")));

        QSignalSpy aboutToBeRemoved(&proxy, &QAbstractItemModel::rowsAboutToBeRemoved);
        // Two entries hold the same data. The search goes by row, so "first", prepended last and
        // thus at row 0, is taken, and "second" stays.
        proxy.removeItem(QStringLiteral("same"));
        QCOMPARE(aboutToBeRemoved.count(), 1);
        QCOMPARE(aboutToBeRemoved.at(0).at(1).toInt(), 0);
        QCOMPARE(texts(proxy), QStringList({"second", "c", "a", "b", "back 1", "back 2"}));

        // A back entry's row counts the front entries and the source rows before it.
        proxy.removeItem(QStringLiteral("back"));
        QCOMPARE(aboutToBeRemoved.count(), 2);
        // One front entry is left, so "back 1" stands at 1 + 3 = 4. The row announced must be that
        // of the whole proxy, not the position among the back entries.
        QCOMPARE(aboutToBeRemoved.at(1).at(1).toInt(), 4);
        QCOMPARE(texts(proxy), QStringList({"second", "c", "a", "b", "back 2"}));

        // Data that no entry holds, and data that only a source row holds, change nothing.
        source.item(0)->setData(QStringLiteral("source data"), Qt::UserRole);
        proxy.removeItem(QStringLiteral("source data"));
        proxy.removeItem(QStringLiteral("nothing"));
        proxy.removeItem(QVariant());
        QCOMPARE(aboutToBeRemoved.count(), 2);
        QCOMPARE(proxy.rowCount(), 5);
    }

    void sortingTheSourceMovesPersistentIndexes()
    {
        QStandardItemModel base;
        fill(base);
        QSortFilterProxyModel sorted;
        // The proxy sits on a sorting model here. Sorting is announced as a layout change, not as
        // single row moves, so the proxy has to carry its own persistent indexes over to the new
        // rows.
        sorted.setSourceModel(&base);
        CustomItemsProxyModel proxy;
        proxy.setSourceModel(&sorted);
        QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
        proxy.prependItem(entry(QStringLiteral("front"), QStringLiteral("f")));
        proxy.appendItem(entry(QStringLiteral("back"), QStringLiteral("b")));

        const QPersistentModelIndex onC = proxy.index(1, 0);
        const QPersistentModelIndex onFront = proxy.index(0, 0);
        const QPersistentModelIndex onBack = proxy.index(4, 0);
        QSignalSpy layoutChanged(&proxy, &QAbstractItemModel::layoutChanged);

        sorted.sort(0);
        QVERIFY(layoutChanged.count() >= 1);
        QCOMPARE(texts(proxy), QStringList({"front", "a", "b", "c", "back"}));
        QCOMPARE(onC.row(), 3);
        QCOMPARE(onC.data().toString(), QStringLiteral("c"));
        // Entries have no source index that could be followed through the sort; their persistent
        // indexes must simply keep their rows.
        QCOMPARE(onFront.row(), 0);
        QCOMPARE(onBack.row(), 4);

        // A filter on the source removes rows in between the entries.
        sorted.setFilterFixedString(QStringLiteral("b"));
        QCOMPARE(texts(proxy), QStringList({"front", "b", "back"}));
        // The filter removed the row of "c", so its persistent index is invalid. The back entry's
        // index moved up from 4 to 2, as two source rows before it went away.
        QVERIFY(!onC.isValid());
        QCOMPARE(onBack.row(), 2);
        sorted.setFilterFixedString(QString());
        QCOMPARE(texts(proxy), QStringList({"front", "a", "b", "c", "back"}));
    }

    void settingTheSource()
    {
        QStandardItemModel first;
        fill(first);
        QStandardItemModel second;
        second.appendRow(new QStandardItem(QStringLiteral("only")));

        CustomItemsProxyModel proxy;
        QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
        proxy.prependItem(entry(QStringLiteral("front"), QStringLiteral("f")));
        // Without a source the proxy is still a valid model that shows its entries alone.
        QCOMPARE(texts(proxy), QStringList({"front"}));

        QSignalSpy reset(&proxy, &QAbstractItemModel::modelReset);
        proxy.setSourceModel(&first);
        proxy.setSourceModel(&first);
        // Setting the source that is already set does nothing: two calls give one reset.
        QCOMPARE(reset.count(), 1);
        proxy.setSourceModel(&second);
        QCOMPARE(reset.count(), 2);
        QCOMPARE(texts(proxy), QStringList({"front", "only"}));

        // The old source is no longer followed.
        QSignalSpy inserted(&proxy, &QAbstractItemModel::rowsInserted);
        first.appendRow(new QStandardItem(QStringLiteral("ignored")));
        QCOMPARE(inserted.count(), 0);

        // A null source is accepted. It takes the source rows away with a further reset, and the
        // entry remains.
        proxy.setSourceModel(nullptr);
        QCOMPARE(reset.count(), 3);
        QCOMPARE(texts(proxy), QStringList({"front"}));
    }
};

TAMBER_TEST_MAIN(CustomItemsProxyModelTest)
#include "tst_customitemsproxymodel.moc"
