// TreeView and TreeWidget: header menus, saved column layouts, copying cells, cell-wise Left and
// Right, and the re-announcement of the current cell on focus. Every test runs on both classes.
#include "widgets/treeview.h"
#include "widgets/treewidget.h"

#include "testenvironment.h"

#include <zf/zfconfiggroup.h>
#include <zf/zfsharedconfig.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>

#include <functional>
#include <memory>

using namespace Tamber;

namespace
{
// Drives both tree classes through one type-erased handle. makeTreeView() and makeTreeWidget()
// fill their views with the same rows, and makeSubject() wraps either one in a Subject, so that a
// test body needs only the name of the kind. The tests act on the view and then read the result
// from the view, the clipboard or a newly opened state config. Those that save layouts use group
// names of their own, but data rows of one test mostly share a group. The role below is where the
// fixtures put a cell's separate clipboard text.
constexpr int clipboardRole = Qt::UserRole + 255;
// The number of headers sets the column count of both fixtures, and the saved lists and expected
// results in the tests are written for five columns. A change here means changing those too.
const QStringList headers = {"Name", "E-Mail", "Key ID", "Created", "Fingerprint"};
// Wide enough to pass the 400-pixel limit of automatic column widths.
const QString longText = QString(300, QLatin1Char('W'));

// Records every call of the virtual currentChanged(), to see the focus re-announcement.
template<typename Base>
class Recording : public Base
{
public:
    // Pairs of current and previous index in the order of the calls. Setting a current cell adds
    // entries as well, so a test clears the list after its setup and before the step it wants to
    // watch.
    QList<QPair<QModelIndex, QModelIndex>> currentChanges;

protected:
    // The call is noted before the base class acts on it, and it still has to be passed on, since
    // the base class does its own work for a changed current cell here.
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override
    {
        currentChanges.append({current, previous});
        Base::currentChanged(current, previous);
    }
};

// One view under test with the operations both classes offer, whichever class it is.
struct Subject {
    // Owns the view, while the functions below hold plain pointers to the same object. After
    // view.reset(), which some tests use to run the destructor, none of these functions may be
    // called again.
    std::unique_ptr<QTreeView> view;
    std::function<bool(const QString &)> restoreColumnLayout;
    std::function<void(const QString &)> saveColumnLayout;
    std::function<void()> resizeToContentsLimited;
    std::function<QMenu *()> columnVisibilityMenu;
    std::function<QMenu *()> columnSortingMenu;
    std::function<QAction *()> copyCellContentsAction;
    // Hands out a reference to the recorder's own list, so that clear() in a test empties what the
    // view goes on filling.
    std::function<QList<QPair<QModelIndex, QModelIndex>> &()> currentChanges;
    // Cell texts: column 0 of row r is "Row r", the others "r:c"; column 4 holds a long text.
    // Row 0 has two children; (row 1, column 2) has a clipboard text of its own.
    QModelIndex cell(int row, int column) const
    {
        // Reaches top-level rows only; a child needs its parent index passed to the model, as
        // leftAndRightMoveByCell() does. Rows count in the model's present order, so after a sort
        // cell(0, 0) may hold "Row 2".
        return view->model()->index(row, column);
    }
};

// Takes ownership of the view. It is a template because the layout, menu and copy functions are
// not part of QTreeView: the lambdas bind them while the concrete type is still known, and
// afterwards only the QTreeView pointer and the functions remain.
template<typename View>
Subject makeSubject(View *view)
{
    // Widths stay as set; a stretching last column would follow the viewport instead.
    view->header()->setStretchLastSection(false);
    Subject subject;
    subject.view.reset(view);
    subject.restoreColumnLayout = [view](const QString &name) {
        return view->restoreColumnLayout(name);
    };
    subject.saveColumnLayout = [view](const QString &name) {
        view->saveColumnLayout(name);
    };
    subject.resizeToContentsLimited = [view]() {
        view->resizeToContentsLimited();
    };
    subject.columnVisibilityMenu = [view]() {
        return view->columnVisibilityMenu();
    };
    subject.columnSortingMenu = [view]() {
        return view->columnSortingMenu();
    };
    subject.copyCellContentsAction = [view]() {
        return view->copyCellContentsAction();
    };
    // The return type is spelled out because a lambda would otherwise deduce a plain list and
    // return a copy, not the view's own list.
    subject.currentChanges = [view]() -> QList<QPair<QModelIndex, QModelIndex>> & {
        return view->currentChanges;
    };
    return subject;
}

// Outside column 4 the row number is part of the text, so with rows 0 to 2 the alphabetical order
// is the row order. Sorted descending by column 3, for example, the first cell reads "2:3". Column
// 4 has the same text in each row and cannot show whether a sort took place.
QString cellText(int row, int column)
{
    if (column == 4) {
        return longText;
    }
    return column == 0 ? QStringLiteral("Row %1").arg(row) : QStringLiteral("%1:%2").arg(row).arg(column);
}

// The model gets the view as its parent, so it goes away with the view and the Subject has to own
// just one object.
Subject makeTreeView()
{
    auto view = new Recording<TreeView>;
    auto model = new QStandardItemModel(0, headers.size(), view);
    model->setHorizontalHeaderLabels(headers);
    for (int row = 0; row < 3; ++row) {
        QList<QStandardItem *> items;
        for (int column = 0; column < headers.size(); ++column) {
            items << new QStandardItem(cellText(row, column));
        }
        if (row == 0) {
            for (int child = 0; child < 2; ++child) {
                QList<QStandardItem *> childItems;
                for (int column = 0; column < headers.size(); ++column) {
                    childItems << new QStandardItem(QStringLiteral("child %1").arg(child));
                }
                // Children hang on the item of column 0, since a tree view shows the children of a
                // row's first cell. That makes cell(0, 0) the index to expand.
                items.first()->appendRow(childItems);
            }
        }
        if (row == 1) {
            // Only this cell carries a text under the clipboard role. The other cells make a copy
            // fall back to what they display.
            items.at(2)->setData(QStringLiteral("0123456789ABCDEF"), clipboardRole);
        }
        model->appendRow(items);
    }
    view->setModel(model);
    return makeSubject(view);
}

// Builds the same contents as makeTreeView() through the item interface. Each item is attached by
// its constructor, to the view as a top-level row or to another item as a child, so no separate
// append is needed. A change to one fixture has to be made in the other as well, or the shared
// expectations no longer hold for both.
Subject makeTreeWidget()
{
    auto view = new Recording<TreeWidget>;
    view->setColumnCount(headers.size());
    view->setHeaderLabels(headers);
    for (int row = 0; row < 3; ++row) {
        auto item = new QTreeWidgetItem(view);
        for (int column = 0; column < headers.size(); ++column) {
            item->setText(column, cellText(row, column));
        }
        if (row == 0) {
            for (int child = 0; child < 2; ++child) {
                auto childItem = new QTreeWidgetItem(item);
                for (int column = 0; column < headers.size(); ++column) {
                    childItem->setText(column, QStringLiteral("child %1").arg(child));
                }
            }
        }
        if (row == 1) {
            item->setData(2, clipboardRole, QStringLiteral("0123456789ABCDEF"));
        }
    }
    return makeSubject(view);
}

// Any name other than "TreeWidget" gives a TreeView, so a misspelt kind would quietly test the
// wrong class.
Subject makeSubjectOfKind(const QString &kind)
{
    return kind == QLatin1String("TreeWidget") ? makeTreeWidget() : makeTreeView();
}

// Serves the _data slots whose tests vary in nothing but the class. The column has to be called
// "kind", because the tests fetch it under that name.
void addKinds()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("TreeView") << QStringLiteral("TreeView");
    QTest::newRow("TreeWidget") << QStringLiteral("TreeWidget");
}

// A fresh look at the state file, as another program would read it.
ZfConfigGroup stateGroup(const QString &name)
{
    return ZfConfigGroup(ZfSharedConfig::openStateConfig(), name);
}

// Converts entry by entry, so that a comparison does not depend on the type in which the config
// hands back the numbers. A missing list becomes an empty one, for which value(i) gives 0.
QList<int> intList(const QVariantList &values)
{
    QList<int> result;
    for (const QVariant &value : values) {
        result << value.toInt();
    }
    return result;
}

QList<bool> boolList(const QVariantList &values)
{
    QList<bool> result;
    for (const QVariant &value : values) {
        result << value.toBool();
    }
    return result;
}

// Puts a layout in the state config before a view reads it. An empty list or an invalid variant
// means that the entry is not written at all, which is how the tests describe a partly saved
// layout. The sort direction is written as a number, with 0 for ascending and 1 for descending as
// in Qt::SortOrder.
void writeLayout(const QString &name, const QVariantList &visibility, const QVariantList &order, const QVariantList &widths,
                 const QVariant &sortAscending = QVariant(), const QVariant &sortColumn = QVariant())
{
    ZfConfigGroup group = stateGroup(name);
    // Rows of one test write to the same group, so entries of the row before have to go first;
    // otherwise an entry left out on purpose would still be found.
    group.deleteGroup();
    if (!visibility.isEmpty()) {
        group.writeEntry(QStringLiteral("ColumnVisibility"), visibility);
    }
    if (!order.isEmpty()) {
        group.writeEntry(QStringLiteral("ColumnOrder"), order);
    }
    if (!widths.isEmpty()) {
        group.writeEntry(QStringLiteral("ColumnWidths"), widths);
    }
    if (sortAscending.isValid()) {
        group.writeEntry(QStringLiteral("SortAscending"), sortAscending.toInt());
    }
    if (sortColumn.isValid()) {
        group.writeEntry(QStringLiteral("SortColumn"), sortColumn.toInt());
    }
    // The view reads the state through a config object of its own, so the entries have to be
    // written out by now. A failure here marks the test as failed but leaves only this helper; the
    // calling test goes on.
    QVERIFY(group.sync());
}

QList<bool> hiddenColumns(const QTreeView *view)
{
    QList<bool> hidden;
    for (int column = 0; column < view->header()->count(); ++column) {
        hidden << view->isColumnHidden(column);
    }
    return hidden;
}

// Indexed by logical column, wherever the column is shown. A hidden section reports size 0,
// whatever width it will have when it is shown again.
QList<int> columnWidths(const QTreeView *view)
{
    QList<int> widths;
    for (int column = 0; column < view->header()->count(); ++column) {
        widths << view->header()->sectionSize(column);
    }
    return widths;
}

// Position in the list is the logical column, the value is the place where it is shown. With
// column 3 moved to the front of five, the result is {1, 2, 3, 0, 4}. The saved "ColumnOrder"
// entry is compared in this same form.
QList<int> visualIndexes(const QTreeView *view)
{
    QList<int> indexes;
    for (int column = 0; column < view->header()->count(); ++column) {
        indexes << view->header()->visualIndex(column);
    }
    return indexes;
}

// Takes in invisible actions too, so the result tells what a menu contains and not what a user
// would see at the moment.
QStringList actionTexts(const QList<QAction *> &actions)
{
    QStringList texts;
    for (const QAction *action : actions) {
        // Section titles are separators with a text.
        if (!action->isSeparator() || !action->text().isEmpty()) {
            texts << action->text();
        }
    }
    return texts;
}

// The menu's actions that stand for columns (they carry the column number as data).
QList<QAction *> columnActions(QMenu *menu)
{
    QList<QAction *> actions;
    const QList<QAction *> all = menu->actions();
    for (QAction *action : all) {
        // An action without data returns an invalid variant. This drops the direction entries of
        // the sorting menu, which are neither separators nor columns.
        if (!action->isSeparator() && action->data().isValid()) {
            actions << action;
        }
    }
    return actions;
}

// Compares the full text, including any "&" in it, and returns the first match or null.
QAction *actionWithText(QMenu *menu, const QString &text)
{
    const QList<QAction *> all = menu->actions();
    for (QAction *action : all) {
        if (action->text() == text) {
            return action;
        }
    }
    return nullptr;
}

// Needed where a test depends on a real layout, on clicks at a position or on focus. As in
// writeLayout(), a failed check leaves just this helper.
void showAndWait(QWidget *widget)
{
    widget->resize(900, 300);
    widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(widget));
}
}

// Qt Test runs each slot once per row of the slot with the same name and "_data" added, and calls
// init() before each of these runs. The last two tests have no such data and use a TreeView alone.
class TreeViewsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The clipboard belongs to the whole application and outlives a test. Tests that expect
    // "untouched" rely on this text being put back before each row.
    void init()
    {
        QApplication::clipboard()->setText(QStringLiteral("untouched"));
    }

    void emptyNamesReadAndWriteNothing_data()
    {
        addKinds();
    }
    void emptyNamesReadAndWriteNothing()
    {
        QFETCH(QString, kind);
        // The saved layout hides column 1, so a restore that picked up this group by mistake would
        // show in the comparison of hidden columns.
        writeLayout(QStringLiteral("Saved"), {true, false, true, true, true}, {0, 1, 2, 3, 4}, {100, 100, 100, 100, 100}, 1, 1);
        // Taken after the layout is written, so that "Saved" is part of the list and any further
        // group at the end comes from the view.
        const QStringList groupsBefore = ZfSharedConfig::openStateConfig()->groupList();
        Subject subject = makeSubjectOfKind(kind);
        const QList<bool> hiddenBefore = hiddenColumns(subject.view.get());

        QVERIFY(!subject.restoreColumnLayout(QString()));
        subject.saveColumnLayout(QString());
        QCOMPARE(hiddenColumns(subject.view.get()), hiddenBefore);

        // Neither call remembered a group nor started automatic saving.
        subject.view->header()->resizeSection(1, 77);
        // Destruction is a point at which a view with a remembered group saves. Going through it
        // with the changed width of 77 shows that no group was remembered.
        subject.view.reset();
        QCOMPARE(ZfSharedConfig::openStateConfig()->groupList(), groupsBefore);
        QCOMPARE(intList(stateGroup(QStringLiteral("Saved")).readEntry("ColumnWidths", QVariantList())), (QList<int>{100, 100, 100, 100, 100}));
    }

    void savedLayoutRoundTrips_data()
    {
        addKinds();
    }
    void savedLayoutRoundTrips()
    {
        QFETCH(QString, kind);
        // The kind is part of the name, so the second data row cannot pass on a layout saved by
        // the first.
        const QString name = QStringLiteral("RoundTrip-") + kind;
        Subject first = makeSubjectOfKind(kind);
        QHeaderView *header = first.view->header();
        first.view->setSortingEnabled(true);
        header->resizeSection(0, 150);
        header->resizeSection(2, 90);
        // moveSection() takes visual positions, not logical columns, hence the lookup for column
        // 3. Afterwards the columns appear as 3, 0, 1, 2, 4.
        header->moveSection(header->visualIndex(3), 0);
        first.view->hideColumn(1);
        first.view->sortByColumn(2, Qt::DescendingOrder);
        first.saveColumnLayout(name);

        const ZfConfigGroup group = stateGroup(name);
        QCOMPARE(boolList(group.readEntry("ColumnVisibility", QVariantList())), (QList<bool>{true, false, true, true, true}));
        QCOMPARE(intList(group.readEntry("ColumnOrder", QVariantList())), visualIndexes(first.view.get()));
        const QList<int> savedWidths = intList(group.readEntry("ColumnWidths", QVariantList()));
        QCOMPARE(savedWidths, columnWidths(first.view.get()));
        QCOMPARE(savedWidths.at(0), 150);
        // A hidden column is saved with width 0. Its real width is not in the group, which is why
        // a restored column has to be fitted when it is shown again.
        QCOMPARE(savedWidths.at(1), 0);
        // Despite its name the entry holds the Qt::SortOrder value, so 1 stands for descending.
        // The fallback of -5 is no possible value and makes a missing entry fail.
        QCOMPARE(group.readEntry("SortAscending", -5), 1);
        QCOMPARE(group.readEntry("SortColumn", -5), 2);

        Subject second = makeSubjectOfKind(kind);
        second.view->setSortingEnabled(true);
        QVERIFY(second.restoreColumnLayout(name));
        QCOMPARE(visualIndexes(second.view.get()), visualIndexes(first.view.get()));
        QCOMPARE(hiddenColumns(second.view.get()), hiddenColumns(first.view.get()));
        QCOMPARE(second.view->header()->sectionSize(0), 150);
        QCOMPARE(second.view->header()->sectionSize(2), 90);
        QCOMPARE(second.view->header()->sortIndicatorSection(), 2);
        QCOMPARE(second.view->header()->sortIndicatorOrder(), Qt::DescendingOrder);
        // Checks that the rows were really sorted and not just the indicator set: descending by
        // column 2 puts "2:2" first, which is the row starting with "Row 2".
        QCOMPARE(second.cell(0, 0).data().toString(), QStringLiteral("Row 2"));
    }

    void restoreAppliesSavedEntries_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QVariantList>("visibility");
        QTest::addColumn<QVariantList>("order");
        QTest::addColumn<QVariantList>("widths");
        QTest::addColumn<QVariant>("sortAscending");
        QTest::addColumn<QVariant>("sortColumn");
        QTest::addColumn<bool>("sortingEnabled");
        QTest::addColumn<bool>("complete");
        QTest::addColumn<QList<bool>>("hidden");
        // -1 stands for the header's default section size, -2 for "as before the restore".
        QTest::addColumn<QList<int>>("expectedWidths");
        QTest::addColumn<int>("expectedSortColumn");
        QTest::addColumn<int>("expectedSortOrder");

        const QVariantList allVisible{true, true, true, true, true};
        const QVariantList identity{0, 1, 2, 3, 4};
        const QVariantList widths{120, 80, 60, 70, 200};
        for (const QString &kind : {QStringLiteral("TreeView"), QStringLiteral("TreeWidget")}) {
            // Starts a row with the kind in both its name and its first column, so each use below
            // continues with the visibility list. The row names must differ between the kinds,
            // since Qt Test selects and reports rows by name.
            const auto row = [&kind](const char *name) -> QTestData & {
                return QTest::newRow(qPrintable(kind + QLatin1Char(' ') + QLatin1String(name))) << kind;
            };
            // Three saved entries meet five columns. Columns 0 to 2 take their values, columns 3
            // and 4 have none and are expected to be hidden, and the restore still counts as
            // complete.
            row("columns beyond the saved lists are hidden")
                << QVariantList{true, true, true} << QVariantList{0, 1, 2} << QVariantList{120, 80, 60} << QVariant() << QVariant()
                << false << true << QList<bool>{false, false, false, true, true} << QList<int>{120, 80, 60, -2, -2} << -1 << 0;
            row("a width of 0 of a visible column gives the default size")
                << allVisible << identity << QVariantList{0, 80, 60, 70, 200} << QVariant() << QVariant() << false << true
                << QList<bool>{false, false, false, false, false} << QList<int>{-1, 80, 60, 70, 200} << -1 << 0;
            row("hidden columns stay hidden")
                << QVariantList{true, false, true, false, true} << identity << QVariantList{120, 0, 60, 0, 200} << QVariant()
                << QVariant() << false << true << QList<bool>{false, true, false, true, false} << QList<int>{120, 0, 60, 0, 200}
                << -1 << 0;
            // The saved direction 1 and column 2 must come back as the indicator on section 2 with
            // Qt::DescendingOrder, which is also 1.
            row("descending by column 2") << allVisible << identity << widths << QVariant(1) << QVariant(2) << true << true
                                          << QList<bool>{false, false, false, false, false} << QList<int>{120, 80, 60, 70, 200}
                                          << 2 << 1;
            row("sort column -1 leaves the order") << allVisible << identity << widths << QVariant(1) << QVariant(-1) << true
                                                   << true << QList<bool>{false, false, false, false, false}
                                                   << QList<int>{120, 80, 60, 70, 200} << -1 << 0;
            // Without a group the restore reports false, but a view with sorting enabled must
            // still end up sorted, here by column 0 ascending.
            row("nothing saved sorts a sorting view by column 0")
                << QVariantList() << QVariantList() << QVariantList() << QVariant() << QVariant() << true << false
                << QList<bool>{false, false, false, false, false} << QList<int>{-2, -2, -2, -2, -2} << 0 << 0;
            // The order list is missing, so the saved widths of 10 must not be applied and the
            // columns keep the widths they had. The sort entries do not depend on the lists and
            // still take effect.
            row("incomplete lists change no column but still sort")
                << allVisible << QVariantList() << QVariantList{10, 10, 10, 10, 10} << QVariant(1) << QVariant(3) << true << false
                << QList<bool>{false, false, false, false, false} << QList<int>{-2, -2, -2, -2, -2} << 3 << 1;
        }
    }
    void restoreAppliesSavedEntries()
    {
        QFETCH(QString, kind);
        QFETCH(QVariantList, visibility);
        QFETCH(QVariantList, order);
        QFETCH(QVariantList, widths);
        QFETCH(QVariant, sortAscending);
        QFETCH(QVariant, sortColumn);
        QFETCH(bool, sortingEnabled);
        QFETCH(bool, complete);
        QFETCH(QList<bool>, hidden);
        QFETCH(QList<int>, expectedWidths);
        QFETCH(int, expectedSortColumn);
        QFETCH(int, expectedSortOrder);

        const QString name = QStringLiteral("Restore");
        writeLayout(name, visibility, order, widths, sortAscending, sortColumn);
        Subject subject = makeSubjectOfKind(kind);
        QTreeView *view = subject.view.get();
        view->setSortingEnabled(sortingEnabled);
        // An order to tell "left alone" from "sorted": descending by column 1, behind the header's back.
        view->model()->sort(1, Qt::DescendingOrder);
        const QList<int> widthsBefore = columnWidths(view);
        const QString firstRowBefore = subject.cell(0, 0).data().toString();

        QCOMPARE(subject.restoreColumnLayout(name), complete);
        QCOMPARE(hiddenColumns(view), hidden);
        for (int column = 0; column < expectedWidths.size(); ++column) {
            // Being hidden is looked at first and outweighs the width table. In the row with three
            // saved columns, columns 3 and 4 carry -2 but are compared with 0.
            const int expected = hidden.at(column)             ? 0
                : expectedWidths.at(column) == -1 ? view->header()->defaultSectionSize()
                : expectedWidths.at(column) == -2                ? widthsBefore.at(column)
                                                                 : expectedWidths.at(column);
            QCOMPARE(view->header()->sectionSize(column), expected);
        }
        if (expectedSortColumn < 0) {
            QCOMPARE(subject.cell(0, 0).data().toString(), firstRowBefore);
        } else {
            QCOMPARE(view->header()->sortIndicatorSection(), expectedSortColumn);
            QCOMPARE(static_cast<int>(view->header()->sortIndicatorOrder()), expectedSortOrder);
            // The rows are numbered 0 to 2, so row 0 leads an ascending sort and row 2 a
            // descending one. For column 3 descending the first cell must read "2:3".
            const QString expectedFirst = expectedSortOrder == Qt::AscendingOrder ? cellText(0, expectedSortColumn) : cellText(2, expectedSortColumn);
            QCOMPARE(subject.cell(0, expectedSortColumn).data().toString(), expectedFirst);
        }

        // Saving has started, complete layout or not.
        view->header()->resizeSection(0, 133);
        // The view is still alive when the entry is read, so the 133 was written by the resize and
        // not by the destructor.
        QCOMPARE(intList(stateGroup(name).readEntry("ColumnWidths", QVariantList())).value(0), 133);
    }

    void savedColumnOrderIsRestored_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QVariantList>("order");
        for (const QString &kind : {QStringLiteral("TreeView"), QStringLiteral("TreeWidget")}) {
            // Each list gives the visual place per logical column, so {1, 2, 3, 4, 0} shows column
            // 4 first and then 0, 1, 2, 3. The rotated and the shuffled order differ from their
            // own inverse and would fail if place and column were mixed up. The reversed and the
            // swapped order read the same both ways and could not reveal that.
            QTest::newRow(qPrintable(kind + QLatin1String(" rotated"))) << kind << QVariantList{1, 2, 3, 4, 0};
            QTest::newRow(qPrintable(kind + QLatin1String(" reversed"))) << kind << QVariantList{4, 3, 2, 1, 0};
            QTest::newRow(qPrintable(kind + QLatin1String(" pairs swapped"))) << kind << QVariantList{1, 0, 3, 2, 4};
            QTest::newRow(qPrintable(kind + QLatin1String(" shuffled"))) << kind << QVariantList{2, 3, 0, 4, 1};
        }
    }
    void savedColumnOrderIsRestored()
    {
        QFETCH(QString, kind);
        QFETCH(QVariantList, order);
        writeLayout(QStringLiteral("Order"), {true, true, true, true, true}, order, {50, 50, 50, 50, 50});
        Subject subject = makeSubjectOfKind(kind);
        QVERIFY(subject.restoreColumnLayout(QStringLiteral("Order")));
        // Moving one section shifts the ones in between, so all five places are compared at the
        // end and not just those of the moved columns.
        QCOMPARE(visualIndexes(subject.view.get()), intList(order));
    }

    void noSortIndicatorSavesMinusOne_data()
    {
        addKinds();
    }
    void noSortIndicatorSavesMinusOne()
    {
        QFETCH(QString, kind);
        Subject subject = makeSubjectOfKind(kind);
        // With no indicator shown the view has no sort column to save, and -1 must be written in
        // its place. The fallback of 7 in the next check tells a written -1 from a missing entry.
        subject.view->header()->setSortIndicatorShown(false);
        subject.saveColumnLayout(QStringLiteral("NoIndicator"));
        QCOMPARE(stateGroup(QStringLiteral("NoIndicator")).readEntry("SortColumn", 7), -1);

        // Enabling sorting also shows the indicator again, so from here on there is a sort column
        // to save.
        subject.view->setSortingEnabled(true);
        subject.view->sortByColumn(3, Qt::AscendingOrder);
        // An empty name now means the group remembered from the save above. In
        // emptyNamesReadAndWriteNothing() the same call has no group to fall back on and writes
        // nothing.
        subject.saveColumnLayout(QString());
        const ZfConfigGroup group = stateGroup(QStringLiteral("NoIndicator"));
        QCOMPARE(group.readEntry("SortColumn", 7), 3);
        QCOMPARE(group.readEntry("SortAscending", 7), 0);
    }

    void changesAfterRestoreAreSavedAtOnce_data()
    {
        addKinds();
    }
    void changesAfterRestoreAreSavedAtOnce()
    {
        QFETCH(QString, kind);
        const QString name = QStringLiteral("AutoSave");
        // Both kinds use this group, so what the first row saved is removed. The restore then
        // finds nothing to apply, and saving on changes must start all the same.
        stateGroup(name).deleteGroup();
        Subject subject = makeSubjectOfKind(kind);
        subject.view->setSortingEnabled(true);
        subject.restoreColumnLayout(name);
        // A second restore must not make each change write twice (it would, had it connected again).
        subject.restoreColumnLayout(name);
        QHeaderView *header = subject.view->header();

        header->resizeSection(2, 111);
        QCOMPARE(intList(stateGroup(name).readEntry("ColumnWidths", QVariantList())).value(2), 111);
        // Column 4 goes to the front, so its entry in the saved order, the one at position 4, must
        // become 0.
        header->moveSection(header->visualIndex(4), 0);
        QCOMPARE(intList(stateGroup(name).readEntry("ColumnOrder", QVariantList())).value(4), 0);

        // A sort chosen in the sorting menu is saved too.
        QMenu *menu = subject.columnSortingMenu();
        // "Key ID" is the header of column 2. Choosing "Descending" afterwards changes the
        // direction only, and the saved value for it is 1.
        actionWithText(menu, QStringLiteral("Key ID"))->trigger();
        QCOMPARE(stateGroup(name).readEntry("SortColumn", -5), 2);
        actionWithText(menu, QStringLiteral("Descending"))->trigger();
        QCOMPARE(stateGroup(name).readEntry("SortAscending", -5), 1);
    }

    void destructionSavesTheRememberedGroup_data()
    {
        addKinds();
    }
    void destructionSavesTheRememberedGroup()
    {
        QFETCH(QString, kind);
        const QString name = QStringLiteral("OnDestruction");
        Subject subject = makeSubjectOfKind(kind);
        // Remembers the group and also overwrites the width of 166 that the row before has left in
        // it; without that the first check below would fail for the second kind.
        subject.saveColumnLayout(name);
        // Without a restore nothing is saved on a change ...
        subject.view->header()->resizeSection(1, 166);
        QVERIFY(intList(stateGroup(name).readEntry("ColumnWidths", QVariantList())).value(1) != 166);
        // ... but the view saves once more when it goes.
        subject.view.reset();
        QCOMPARE(intList(stateGroup(name).readEntry("ColumnWidths", QVariantList())).value(1), 166);
    }

    void visibilityMenuKeepsOneColumn_data()
    {
        addKinds();
    }
    // Follows the rule that the last visible column cannot be switched off. Hiding through the
    // view and hiding through the menu are both covered, because the menu learns of them at
    // different times.
    void visibilityMenuKeepsOneColumn()
    {
        QFETCH(QString, kind);
        Subject subject = makeSubjectOfKind(kind);
        QMenu *menu = subject.columnVisibilityMenu();
        QCOMPARE(menu->title(), QStringLiteral("View Columns"));
        QCOMPARE(menu->parent(), subject.view.get());
        // The menu is created once and handed out again, which is why the action list taken below
        // stays usable after later calls.
        QCOMPARE(subject.columnVisibilityMenu(), menu);
        QCOMPARE(actionTexts(menu->actions()), headers);
        const QList<QAction *> actions = menu->actions();
        for (int column = 0; column < actions.size(); ++column) {
            QCOMPARE(actions.at(column)->data().toInt(), column);
            QVERIFY(actions.at(column)->isCheckable());
            QVERIFY(actions.at(column)->isChecked());
            QVERIFY(actions.at(column)->isEnabled());
        }

        for (int column : {2, 3, 4}) {
            subject.view->hideColumn(column);
        }
        // hideColumn() goes past the menu. Asking for the menu again is what brings its check
        // marks up to date.
        subject.columnVisibilityMenu();
        QVERIFY(!actions.at(2)->isChecked());
        QVERIFY(actions.at(0)->isEnabled() && actions.at(1)->isEnabled());

        actions.at(1)->trigger();
        QVERIFY(subject.view->isColumnHidden(1));
        // Columns 1 to 4 are now hidden, so the entry of column 0 must be disabled while it stays
        // checked. This has to happen on the trigger itself, without another call for the menu.
        QVERIFY(!actions.at(0)->isEnabled());
        QVERIFY(actions.at(0)->isChecked());
        QVERIFY(actions.at(1)->isEnabled());

        actions.at(1)->trigger();
        QVERIFY(!subject.view->isColumnHidden(1));
        QVERIFY(actions.at(0)->isEnabled() && actions.at(1)->isEnabled());
    }

    void shownColumnIsFittedToItsContents_data()
    {
        addKinds();
    }
    void shownColumnIsFittedToItsContents()
    {
        QFETCH(QString, kind);
        const QString name = QStringLiteral("Toggle");
        Subject subject = makeSubjectOfKind(kind);
        showAndWait(subject.view.get());
        QHeaderView *header = subject.view->header();
        // Gives the view a group to remember; the last check of this test relies on it, since no
        // restore takes place here.
        subject.saveColumnLayout(name);
        QMenu *menu = subject.columnVisibilityMenu();
        const QList<QAction *> actions = menu->actions();

        // A hidden column restored from a saved 0 has the default size; shown, it fits its contents.
        subject.view->hideColumn(4);
        subject.view->hideColumn(2);
        subject.columnVisibilityMenu();
        actions.at(4)->trigger();
        // Column 4 holds the 300-letter text, which is wider than the limit, so fitting must stop
        // at exactly 400.
        QCOMPARE(header->sectionSize(4), 400);
        QVERIFY(!subject.view->isColumnHidden(4));
        actions.at(2)->trigger();
        // The short texts of column 2 need less than the default size, so a width below it proves
        // that the column was fitted and not simply shown again.
        QVERIFY(header->sectionSize(2) < header->defaultSectionSize());
        QVERIFY(header->sectionSize(2) > 0);

        // A column shown again with a width of its own keeps it.
        header->resizeSection(3, 123);
        actions.at(3)->trigger();
        QVERIFY(subject.view->isColumnHidden(3));
        actions.at(3)->trigger();
        QCOMPARE(header->sectionSize(3), 123);

        // Every toggle saves under the remembered group.
        actions.at(1)->trigger();
        // Columns 2, 3 and 4 are visible again by now, so column 1 is the only one saved as
        // hidden.
        QCOMPARE(boolList(stateGroup(name).readEntry("ColumnVisibility", QVariantList())), (QList<bool>{true, false, true, true, true}));
    }

    void rightClickOnHeaderOpensTheVisibilityMenu_data()
    {
        addKinds();
    }
    void rightClickOnHeaderOpensTheVisibilityMenu()
    {
        QFETCH(QString, kind);
        Subject subject = makeSubjectOfKind(kind);
        showAndWait(subject.view.get());
        QHeaderView *header = subject.view->header();
        // Had the event reached the header, it would ask for a custom menu.
        header->setContextMenuPolicy(Qt::CustomContextMenu);
        QSignalSpy headerRequests(header, &QWidget::customContextMenuRequested);

        const QPoint position(10, header->height() / 2);
        QContextMenuEvent event(QContextMenuEvent::Mouse, position, header->mapToGlobal(position));
        QVERIFY(QApplication::sendEvent(header, &event));
        QMenu *menu = subject.columnVisibilityMenu();
        // The menu may open after sendEvent() has returned, so the check waits and lets events
        // run. It must not be a menu that blocks until it is closed, or sendEvent() would not come
        // back.
        QTRY_VERIFY_WITH_TIMEOUT(menu->isVisible(), 5000);
        QCOMPARE(headerRequests.count(), 0);
        // An open popup takes mouse and keyboard input, which would disturb the tests that follow.
        menu->hide();
    }

    void sortingMenuFollowsHeader_data()
    {
        addKinds();
    }
    void sortingMenuFollowsHeader()
    {
        QFETCH(QString, kind);
        Subject subject = makeSubjectOfKind(kind);
        subject.view->setSortingEnabled(true);
        subject.view->sortByColumn(1, Qt::AscendingOrder);
        showAndWait(subject.view.get());
        QHeaderView *header = subject.view->header();

        QMenu *menu = subject.columnSortingMenu();
        QCOMPARE(menu->parent(), subject.view.get());
        QCOMPARE(subject.columnSortingMenu(), menu);
        // The section titles count as texts here, so the order of the whole menu is fixed: a title
        // and the five columns, then a title and the two directions.
        QCOMPARE(actionTexts(menu->actions()),
                 QStringList() << QStringLiteral("Sort by") << headers << QStringLiteral("Sort Direction") << QStringLiteral("Ascending")
                               << QStringLiteral("Descending"));
        const QList<QAction *> columns = columnActions(menu);
        QCOMPARE(columns.size(), headers.size());
        QAction *ascending = actionWithText(menu, QStringLiteral("Ascending"));
        QAction *descending = actionWithText(menu, QStringLiteral("Descending"));
        QVERIFY(columns.at(1)->isChecked());
        QVERIFY(ascending->isChecked());

        // Column and direction are independent choices: a new column keeps the ascending order,
        // and "Descending" afterwards keeps column 3.
        columns.at(3)->trigger();
        QCOMPARE(header->sortIndicatorSection(), 3);
        QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
        descending->trigger();
        QCOMPARE(header->sortIndicatorSection(), 3);
        QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
        QCOMPARE(subject.cell(0, 3).data().toString(), cellText(2, 3));
        QVERIFY(!ascending->isChecked());

        // A click on a header section moves the check marks along.
        const int x = header->sectionViewportPosition(0) + header->sectionSize(0) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x, header->height() / 2));
        QCOMPARE(header->sortIndicatorSection(), 0);
        QVERIFY(columns.at(0)->isChecked());
        QVERIFY(!columns.at(3)->isChecked());
        // Compares with the header instead of a fixed direction, so the test does not depend on
        // which one Qt picks for a newly clicked section.
        QCOMPARE(ascending->isChecked(), header->sortIndicatorOrder() == Qt::AscendingOrder);
        QCOMPARE(descending->isChecked(), header->sortIndicatorOrder() == Qt::DescendingOrder);

        // Hidden columns are no choice: hidden directly or through the visibility menu.
        subject.view->hideColumn(2);
        // After a direct hideColumn() the menu has to be asked for again to drop the column. The
        // visibility menu updates it at once, as the checks on column 4 show.
        subject.columnSortingMenu();
        QVERIFY(!columns.at(2)->isVisible());
        subject.columnVisibilityMenu()->actions().at(4)->trigger();
        QVERIFY(!columns.at(4)->isVisible());
        subject.columnVisibilityMenu()->actions().at(4)->trigger();
        QVERIFY(columns.at(4)->isVisible());
    }

    void copyPutsTheCellOnTheClipboard_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("throughAction");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("blankCell");
        QTest::addColumn<QString>("expected");
        for (const QString &kind : {QStringLiteral("TreeView"), QStringLiteral("TreeWidget")}) {
            // Each case runs through the action and through the keys, because they enter the view
            // by different ways and must give the same clipboard.
            for (bool throughAction : {false, true}) {
                const QString way = kind + (throughAction ? QLatin1String(" action ") : QLatin1String(" keys "));
                QTest::newRow(qPrintable(way + QLatin1String("clipboard text first"))) << kind << throughAction << 1 << 2 << false
                                                                                       << QStringLiteral("0123456789ABCDEF");
                QTest::newRow(qPrintable(way + QLatin1String("displayed text without one")))
                    << kind << throughAction << 2 << 1 << false << QStringLiteral("2:1");
                QTest::newRow(qPrintable(way + QLatin1String("an empty cell leaves the clipboard")))
                    << kind << throughAction << 2 << 3 << true << QStringLiteral("untouched");
                QTest::newRow(qPrintable(way + QLatin1String("no current cell leaves the clipboard")))
                    << kind << throughAction << -1 << -1 << false << QStringLiteral("untouched");
            }
        }
    }
    void copyPutsTheCellOnTheClipboard()
    {
        QFETCH(QString, kind);
        QFETCH(bool, throughAction);
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(bool, blankCell);
        QFETCH(QString, expected);
        Subject subject = makeSubjectOfKind(kind);
        if (blankCell) {
            // Sets the edit role, which in both models shares its value with the displayed text,
            // so the cell has nothing left to show. It has no clipboard text either, being in row
            // 2 and column 3.
            subject.view->model()->setData(subject.cell(row, column), QString());
        }
        // Row -1 stands for "no current cell". Setting an invalid index clears the current cell
        // explicitly, so the case does not depend on the view's initial state.
        subject.view->setCurrentIndex(row < 0 ? QModelIndex() : subject.cell(row, column));
        if (throughAction) {
            subject.copyCellContentsAction()->trigger();
        } else {
            QTest::keySequence(subject.view.get(), QKeySequence::Copy);
        }
        QCOMPARE(QApplication::clipboard()->text(QClipboard::Clipboard), expected);
    }

    void copyKeysAreAcceptedOtherKeysPassOn_data()
    {
        addKinds();
    }
    void copyKeysAreAcceptedOtherKeysPassOn()
    {
        QFETCH(QString, kind);
        Subject subject = makeSubjectOfKind(kind);
        subject.view->setCurrentIndex(subject.cell(1, 0));
        const QKeySequence copy = QKeySequence::keyBindings(QKeySequence::Copy).value(0);
        QKeyEvent copyEvent(QEvent::KeyPress, copy[0].key(), copy[0].keyboardModifiers());
        // A new key event starts out as accepted. Resetting it first means that the check below
        // can succeed only if the view accepted the event itself.
        copyEvent.ignore();
        QApplication::sendEvent(subject.view.get(), &copyEvent);
        QVERIFY(copyEvent.isAccepted());
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Row 1"));

        // Down belongs to Qt's own handling. Moving from row 1 to row 2 shows that the copy check
        // lets other keys through.
        QTest::keyClick(subject.view.get(), Qt::Key_Down);
        QCOMPARE(subject.view->currentIndex(), subject.cell(2, 0));
    }

    void copyActionIsTheStandardCopy_data()
    {
        addKinds();
    }
    void copyActionIsTheStandardCopy()
    {
        QFETCH(QString, kind);
        Subject subject = makeSubjectOfKind(kind);
        QAction *first = subject.copyCellContentsAction();
        QAction *second = subject.copyCellContentsAction();
        // Unlike the two menus, the action is made anew for each call, with the view as its
        // parent.
        QVERIFY(first != second);
        QCOMPARE(first->parent(), subject.view.get());
        QCOMPARE(first->text(), QStringLiteral("&Copy"));
        QCOMPARE(first->toolTip(), QStringLiteral("Copy cell contents to clipboard"));
        QCOMPARE(first->shortcuts(), QKeySequence::keyBindings(QKeySequence::Copy));
        QVERIFY(!first->shortcuts().isEmpty());

        // Both actions copy.
        subject.view->setCurrentIndex(subject.cell(0, 1));
        // trigger() runs the action directly, so it does not matter that both actions carry the
        // same shortcuts.
        second->trigger();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("0:1"));
    }

    void resizeToContentsIsLimited_data()
    {
        addKinds();
    }
    void resizeToContentsIsLimited()
    {
        QFETCH(QString, kind);
        Subject subject = makeSubjectOfKind(kind);
        showAndWait(subject.view.get());
        QHeaderView *header = subject.view->header();
        for (int column = 0; column < header->count(); ++column) {
            // Starts each column well below what its contents need, so that a width above 10 later
            // on can only come from the fitting.
            header->resizeSection(column, 10);
        }
        subject.view->hideColumn(3);
        subject.resizeToContentsLimited();
        QCOMPARE(header->sectionSize(4), 400);
        for (int column : {0, 1, 2}) {
            QVERIFY2(header->sectionSize(column) > 10 && header->sectionSize(column) < 400, qPrintable(QString::number(column)));
        }
        // Hidden columns are fitted too: they show at their new width.
        subject.view->showColumn(3);
        QVERIFY(header->sectionSize(3) > 10 && header->sectionSize(3) < 400);
        subject.view->hideColumn(4);
        // Resizing a hidden section changes the width it will have when shown. Setting it to 10
        // makes sure that the 400 at the end comes from the second call and not from the first.
        header->resizeSection(4, 10);
        subject.resizeToContentsLimited();
        subject.view->showColumn(4);
        QCOMPARE(header->sectionSize(4), 400);
    }

    void leftAndRightMoveByCell_data()
    {
        addKinds();
    }
    void leftAndRightMoveByCell()
    {
        QFETCH(QString, kind);
        Subject subject = makeSubjectOfKind(kind);
        QTreeView *view = subject.view.get();
        // Row selection is not the default, so finding it unchanged at the end shows that a move
        // by cell leaves the setting as it was.
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        showAndWait(view);
        view->setFocus();
        const QModelIndex parentRow = subject.cell(0, 0);
        QVERIFY(view->model()->hasChildren(parentRow));

        view->setCurrentIndex(parentRow);
        QTest::keyClick(view, Qt::Key_Right);
        QCOMPARE(view->currentIndex(), subject.cell(0, 1));
        // In a plain QTreeView, Right on a closed row with children opens it. Here the current
        // cell must move to column 1 and the row stay closed.
        QVERIFY(!view->isExpanded(parentRow));
        QTest::keyClick(view, Qt::Key_Right);
        QCOMPARE(view->currentIndex(), subject.cell(0, 2));

        view->expand(parentRow);
        // Left would normally close an open row. Two presses lead from column 2 back to column 0,
        // and the row has to remain open.
        QTest::keyClick(view, Qt::Key_Left);
        QTest::keyClick(view, Qt::Key_Left);
        QCOMPARE(view->currentIndex(), subject.cell(0, 0));
        QVERIFY(view->isExpanded(parentRow));

        // The view's own settings are back after each move, and other keys behave as always.
        QCOMPARE(view->selectionBehavior(), QAbstractItemView::SelectRows);
        QVERIFY(view->itemsExpandable());
        QTest::keyClick(view, Qt::Key_Down);
        QCOMPARE(view->currentIndex(), view->model()->index(0, 0, parentRow));
    }

    void focusAnnouncesTheCurrentCellAgain_data()
    {
        addKinds();
    }
    void focusAnnouncesTheCurrentCellAgain()
    {
        QFETCH(QString, kind);
        Subject subject = makeSubjectOfKind(kind);
        // A reference is needed here: with a plain auto the list would be copied, and later calls
        // would not appear in it.
        auto &changes = subject.currentChanges();

        // Without a current cell there is nothing to announce (and Qt picks none, once one was set).
        subject.view->setCurrentIndex(QModelIndex());
        changes.clear();
        QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
        // The event is sent straight to the view, so the test needs no visible window and no real
        // change of focus.
        QApplication::sendEvent(subject.view.get(), &focusIn);
        // The announcement is queued, so an empty list right after sending would prove nothing.
        // The wait gives an unwanted one time to arrive.
        QTest::qWait(50);
        QVERIFY(changes.isEmpty());

        const QModelIndex current = subject.cell(1, 2);
        subject.view->setCurrentIndex(current);
        // setCurrentIndex() was recorded as well; after clearing, the single entry awaited below
        // can only come from the focus event.
        changes.clear();
        QApplication::sendEvent(subject.view.get(), &focusIn);
        // Queued: the announcement comes once the focus change is through.
        QVERIFY(changes.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(changes.size(), 1, 5000);
        QCOMPARE(changes.first().first, current);
        // An invalid previous index sets the repeated announcement apart from the earlier move to
        // this cell.
        QVERIFY(!changes.first().second.isValid());
    }

    // The first request builds the menu with one action for each of the five columns, and it is
    // not extended when the model grows to six. The fixture is a TreeView because its
    // QStandardItemModel can be reached by a cast and given another column.
    void columnsAddedLaterGetNoAction()
    {
        Subject subject = makeTreeView();
        QMenu *menu = subject.columnVisibilityMenu();
        auto model = qobject_cast<QStandardItemModel *>(subject.view->model());
        model->setColumnCount(6);
        QCOMPARE(subject.columnVisibilityMenu()->actions().size(), 5);
        QCOMPARE(menu->actions().size(), 5);
    }

    void viewWithoutModel()
    {
        TreeView view;
        QVERIFY(view.columnVisibilityMenu()->actions().isEmpty());
        // The sorting menu is filtered because its direction entries and titles may be there even
        // without a column.
        QVERIFY(columnActions(view.columnSortingMenu()).isEmpty());
        view.resizeToContentsLimited();
        // With no model there is no current cell, so the action must leave the text that init()
        // has put on the clipboard.
        view.copyCellContentsAction()->trigger();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("untouched"));
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the generated moc code has to be included
// at its end, where the class is already known.
TAMBER_TEST_MAIN(TreeViewsTest)
#include "tst_treeviews.moc"
