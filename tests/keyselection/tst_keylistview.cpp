// KeyListView with a column strategy of the test: batched insertion, the fingerprint registry and
// refreshes in place, the issuer hierarchy of the S/MIME fixture chain, and the item signals.
#include "widgets/keylistview.h"

#include "keylisting.h"
#include "testenvironment.h"

#include <gpgme++/context.h>
#include <gpgme++/keylistresult.h>

#include <QFontMetrics>
#include <QSignalSpy>
#include <QTest>

using namespace Tamber;
namespace Fx = Tamber::Tests::Fixtures;

namespace
{
// Shared by both strategy classes: constructors add one, destructors take one away.
// strategiesDieWithTheView() compares absolute values, so it relies on the views of earlier tests
// having destroyed their strategies.
int liveStrategies = 0;

// Two columns, fingerprint and first user ID. It overrides neither the tool tip nor the
// comparison, so the tests also see what the base class does for those.
class TestColumns : public KeyListView::ColumnStrategy
{
public:
    TestColumns()
    {
        ++liveStrategies;
    }
    ~TestColumns() override
    {
        --liveStrategies;
    }
    QString title(int column) const override
    {
        switch (column) {
        case 0:
            return QStringLiteral("Fingerprint");
        case 1:
            return QStringLiteral("Name");
        default:
            // The class states no number of columns. The null title from column 2 on is what
            // leaves the view with two of them.
            return QString();
        }
    }
    QString text(const GpgME::Key &key, int column) const override
    {
        if (column == 0) {
            return QString::fromLatin1(key.primaryFingerprint());
        }
        const QString name = QString::fromUtf8(key.userID(0).id());
        return key.keyListMode() & GpgME::Validate ? name + QStringLiteral(" [validated]") : name;
    }
    QString accessibleText(const GpgME::Key &key, int column) const override
    {
        // Column 1 returns a null string, for which itemShowsTheStrategiesData() expects no
        // accessible text to be stored at all.
        return column == 0 ? QStringLiteral("fingerprint ") + QString::fromLatin1(key.primaryFingerprint()) : QString();
    }
    QIcon icon(const GpgME::Key &, int column) const override
    {
        if (column != 0) {
            return QIcon();
        }
        // The picture itself does not matter. It has to be filled only so that the icon counts as
        // non-null in column 0, in contrast to the null icon of column 1.
        QPixmap pixmap(8, 8);
        pixmap.fill(Qt::blue);
        return QIcon(pixmap);
    }
};

// Marks two fixture keys in ways that a test can read back from the item: bold for the owner's
// key, red for an expired one. Other keys keep the colour they were given.
class TestDisplay : public KeyListView::DisplayStrategy
{
public:
    TestDisplay()
    {
        ++liveStrategies;
    }
    ~TestDisplay() override
    {
        --liveStrategies;
    }
    QFont keyFont(const GpgME::Key &key, const QFont &font) const override
    {
        QFont result = font;
        // Sets the weight in both directions, so a key other than the owner's comes out as not
        // bold even if the view's font is bold.
        result.setBold(qstrcmp(key.primaryFingerprint(), Fx::OpenPGP::own.fingerprint) == 0);
        return result;
    }
    QColor keyForeground(const GpgME::Key &key, const QColor &color) const override
    {
        return key.isExpired() ? QColor(Qt::red) : color;
    }
};

GpgME::Key openPGP(const Fx::OpenPGPKey &fixture, bool validated = true)
{
    // fixtureKey lists with validation; the plain form is listed without.
    if (validated) {
        return Tests::fixtureKey(fixture);
    }
    // The lambda is called on the spot, so the list can be const although it is filled in a loop.
    // It holds the whole key ring, from which findKey() then picks the fixture's key.
    const std::vector<GpgME::Key> keys = [] {
        // createForProtocol() hands over ownership of the context; the smart pointer frees it when
        // the lambda returns.
        std::unique_ptr<GpgME::Context> context(GpgME::Context::createForProtocol(GpgME::OpenPGP));
        // Without the Validate bit the keys carry no validity check, and TestColumns::text()
        // leaves out its suffix.
        context->setKeyListMode(GpgME::Local);
        std::vector<GpgME::Key> result;
        GpgME::Error error = context->startKeyListing();
        while (!error) {
            const GpgME::Key key = context->nextKey(error);
            // The end of the listing is itself reported as an error, together with a null key.
            // Without this check that null key would end up in the list.
            if (!error) {
                result.push_back(key);
            }
        }
        context->endKeyListing();
        return result;
    }();
    return Tests::findKey(keys, fixture.fingerprint);
}

// Reads column 0, which TestColumns fills with the fingerprint, so the "names" are fingerprints in
// row order.
QStringList topLevelNames(const KeyListView &view)
{
    QStringList names;
    for (int i = 0; i < view.topLevelItemCount(); ++i) {
        names.push_back(view.topLevelItem(i)->text(0));
    }
    return names;
}

QByteArray fpr(const char *fingerprint)
{
    return QByteArray(fingerprint);
}
}

class KeyListViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void columnsFromTheStrategy()
    {
        KeyListView view(new TestColumns);
        QCOMPARE(view.columnCount(), 2);
        QCOMPARE(view.headerItem()->text(0), QStringLiteral("Fingerprint"));
        QCOMPARE(view.headerItem()->text(1), QStringLiteral("Name"));
        const QFontMetrics metrics(view.font());
        // A column starts at twice the width of its title in the view's font: a title 40 pixels
        // wide gives a section of 80. Measuring here keeps the test independent of the installed
        // font.
        QCOMPARE(view.header()->sectionSize(1), 2 * metrics.horizontalAdvance(QStringLiteral("Name")));
        QCOMPARE(view.header()->sectionResizeMode(0), QHeaderView::Interactive);
        // Qt emits customContextMenuRequested only under this policy, and the view's own
        // contextMenu signal, tested in itemSignals(), follows from that one.
        QCOMPARE(view.contextMenuPolicy(), Qt::CustomContextMenu);
        QVERIFY(view.toolTip().isEmpty());
        QVERIFY(!view.allColumnsShowFocus());
    }

    void strategiesDieWithTheView()
    {
        {
            // The inner block ends the view's life before the second count. The view owns both
            // strategies, so nobody else may delete them.
            KeyListView view(new TestColumns, new TestDisplay);
            QCOMPARE(liveStrategies, 2);
        }
        QCOMPARE(liveStrategies, 0);
    }

    void keysArriveInBatches()
    {
        KeyListView view(new TestColumns);
        const GpgME::Key keys[] = {openPGP(Fx::OpenPGP::rita), openPGP(Fx::OpenPGP::own), openPGP(Fx::OpenPGP::nina)};
        for (const GpgME::Key &key : keys) {
            // Adding only puts the key into a buffer; no row appears until the batch is inserted.
            view.slotAddKey(key);
        }
        // A null key has no fingerprint and is dropped, which is why three rows are expected below
        // and not four.
        view.slotAddKey(GpgME::Key());
        QCOMPARE(view.topLevelItemCount(), 0);
        // One pass of the event loop must not be enough: insertion waits for the timer, not merely
        // for the next chance to run.
        QCoreApplication::processEvents();
        QCOMPARE(view.topLevelItemCount(), 0);
        // The timer's batch, in the order added (the view does not sort).
        QTRY_COMPARE_WITH_TIMEOUT(view.topLevelItemCount(), 3, 5000);
        QCOMPARE(topLevelNames(view),
                 (QStringList{QLatin1String(Fx::OpenPGP::rita.fingerprint), QLatin1String(Fx::OpenPGP::own.fingerprint),
                              QLatin1String(Fx::OpenPGP::nina.fingerprint)}));

        // A direct flush does not wait, and the same key listed again gets a second row.
        view.slotAddKey(keys[0]);
        // Inserts the buffered keys at once, without the timer. The other tests call it for the
        // same reason: their rows exist when it returns, and they need not wait.
        view.slotUpdateTimeout();
        QCOMPARE(view.topLevelItemCount(), 4);
        // Rows 0 and 3 now show the same key. The registry holds one item per fingerprint and
        // keeps the earlier one.
        QCOMPARE(view.itemByFingerprint(fpr(Fx::OpenPGP::rita.fingerprint)), view.topLevelItem(0));
    }

    void itemShowsTheStrategiesData()
    {
        KeyListView view(new TestColumns, new TestDisplay);
        const GpgME::Key own = openPGP(Fx::OpenPGP::own);
        const GpgME::Key eve = openPGP(Fx::OpenPGP::eve);
        const GpgME::Key rita = openPGP(Fx::OpenPGP::rita);
        view.slotAddKey(own);
        view.slotAddKey(eve);
        view.slotAddKey(rita);
        view.slotUpdateTimeout();
        auto *const ownItem = view.itemByFingerprint(fpr(Fx::OpenPGP::own.fingerprint));
        auto *const eveItem = view.itemByFingerprint(fpr(Fx::OpenPGP::eve.fingerprint));
        auto *const ritaItem = view.itemByFingerprint(fpr(Fx::OpenPGP::rita.fingerprint));
        // Checked before use, since itemByFingerprint() returns null for a fingerprint that has no
        // row.
        QVERIFY(ownItem && eveItem && ritaItem);
        QCOMPARE(ownItem->key().primaryFingerprint(), own.primaryFingerprint());
        QCOMPARE(ownItem->text(1), QStringLiteral("Otto Owner <owner@example.net> [validated]"));
        QCOMPARE(ownItem->data(0, Qt::AccessibleTextRole).toString(),
                 QStringLiteral("fingerprint ") + QLatin1String(Fx::OpenPGP::own.fingerprint));
        // The null text from the strategy must leave the role unset, so the variant is invalid and
        // not merely an empty string.
        QVERIFY(!ownItem->data(1, Qt::AccessibleTextRole).isValid());
        // TestColumns has no tool tip of its own, so the cell's text serves as one, in this column
        // and in column 0.
        QCOMPARE(ownItem->data(1, Qt::ToolTipRole).toString(), ownItem->text(1));
        QCOMPARE(ownItem->toolTip(0), QLatin1String(Fx::OpenPGP::own.fingerprint));
        QVERIFY(!ownItem->icon(0).isNull());
        QVERIFY(ownItem->icon(1).isNull());
        QVERIFY(ownItem->font(0).bold());
        QVERIFY(!ritaItem->font(1).bold());
        QCOMPARE(eveItem->foreground(1).color(), QColor(Qt::red));
        // A default brush has a colour but paints nothing. The solid pattern shows that the
        // strategy's colour is really used for drawing.
        QCOMPARE(eveItem->foreground(1).style(), Qt::SolidPattern);
        // Compared only against red, because the normal text colour depends on the palette in use.
        QVERIFY(ritaItem->foreground(1).color() != QColor(Qt::red));
    }

    void refreshUpdatesInPlace()
    {
        KeyListView view(new TestColumns);
        view.slotAddKey(openPGP(Fx::OpenPGP::rita, false));
        view.slotUpdateTimeout();
        QCOMPARE(view.topLevelItemCount(), 1);
        // Kept to prove later that the refresh changes this very object. Code holding a pointer to
        // an item may go on using it after its key was refreshed.
        KeyListViewItem *const item = view.firstChild();
        QCOMPARE(item->text(1), QStringLiteral("Rita Rsa <rita@example.com>"));

        view.slotRefreshKey(openPGP(Fx::OpenPGP::rita, true));
        QCOMPARE(view.topLevelItemCount(), 1);
        QCOMPARE(view.firstChild(), item);
        QCOMPARE(item->text(1), QStringLiteral("Rita Rsa <rita@example.com> [validated]"));
        QCOMPARE(item->data(1, Qt::ToolTipRole).toString(), item->text(1));
        QCOMPARE(view.itemByFingerprint(fpr(Fx::OpenPGP::rita.fingerprint)), item);

        // No row yet: added with the next batch. No fingerprint: ignored.
        view.slotRefreshKey(openPGP(Fx::OpenPGP::nina));
        view.slotRefreshKey(GpgME::Key());
        QCOMPARE(view.topLevelItemCount(), 1);
        // The refresh of an unknown key went into the same buffer as slotAddKey() uses: the row
        // count stays at 1 until this flush and is 2 after it.
        view.slotUpdateTimeout();
        QCOMPARE(view.topLevelItemCount(), 2);
    }

    void clearEmptiesTheRegistry()
    {
        KeyListView view(new TestColumns);
        view.slotAddKey(openPGP(Fx::OpenPGP::rita));
        view.slotUpdateTimeout();
        view.slotAddKey(openPGP(Fx::OpenPGP::nina)); // buffered, forgotten by clear()
        QVERIFY(view.itemByFingerprint(fpr(Fx::OpenPGP::rita.fingerprint)));
        view.clear();
        QCOMPARE(view.topLevelItemCount(), 0);
        QVERIFY(!view.itemByFingerprint(fpr(Fx::OpenPGP::rita.fingerprint)));
        // An empty fingerprint must find nothing, even in an empty registry.
        QVERIFY(!view.itemByFingerprint(QByteArray()));
        // Lets a batch timer started by the last slotAddKey() run out. If clear() had left the
        // buffer alone, Nina's row would appear now.
        QTest::qWait(700);
        QCOMPARE(view.topLevelItemCount(), 0);
    }

    void registryKeepsTheFirstItem()
    {
        KeyListView view(new TestColumns);
        const GpgME::Key rita = openPGP(Fx::OpenPGP::rita);
        view.slotAddKey(rita);
        view.slotAddKey(rita);
        view.slotUpdateTimeout();
        // topLevelItem() returns the Qt base type. The cast holds because the view creates its
        // rows as KeyListViewItem.
        auto *const first = static_cast<KeyListViewItem *>(view.topLevelItem(0));
        auto *const second = static_cast<KeyListViewItem *>(view.topLevelItem(1));
        QCOMPARE(view.itemByFingerprint(fpr(Fx::OpenPGP::rita.fingerprint)), first);

        // Has to stand before the call that warns. It also makes the warning mandatory: Qt Test
        // fails the function if the message does not come.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^deregisterItem:.*item.*it->second")));
        // The second row's fingerprint is registered for the first row. Removing by fingerprint
        // alone would make the first row unfindable, so the view compares the item too and only
        // warns.
        view.deregisterItem(second);
        QCOMPARE(view.itemByFingerprint(fpr(Fx::OpenPGP::rita.fingerprint)), first);

        // An item removes itself from the tree and from the registry when deleted. The second row,
        // with the same fingerprint, does not move up into the free entry, so the lookup finds
        // nothing.
        delete first;
        QVERIFY(!view.itemByFingerprint(fpr(Fx::OpenPGP::rita.fingerprint)));
        // The second row was never registered; deleting it changes nothing.
        delete second;
        QCOMPARE(view.topLevelItemCount(), 0);
    }

    void hierarchy()
    {
        // The fixture chain is root, then intermediate, then the two end certificates of both and
        // Carla. The steps build it, extend it, flatten it, rebuild it and finally take it out.
        KeyListView view(new TestColumns);
        view.setHierarchical(true);
        QVERIFY(view.hierarchical());
        const GpgME::Key root = Tests::fixtureKey(Fx::CMS::root);
        const GpgME::Key intermediate = Tests::fixtureKey(Fx::CMS::intermediate);
        const GpgME::Key both = Tests::fixtureKey(Fx::CMS::both);
        const GpgME::Key carla = Tests::fixtureKey(Fx::CMS::carla);
        QVERIFY(root.isRoot());
        QVERIFY(!intermediate.isRoot());

        // Certificates before their issuers in one batch: gathered at its end.
        view.slotAddKey(both);
        view.slotAddKey(intermediate);
        view.slotAddKey(root);
        view.slotUpdateTimeout();
        // Run once after the first insertion and again after the hierarchy was switched off and
        // on, so both ways must lead to the same tree. Carla's row is checked separately because
        // it does not exist the first time.
        const auto checkChain = [&]() {
            QCOMPARE(view.topLevelItemCount(), 1);
            KeyListViewItem *const rootItem = view.itemByFingerprint(fpr(Fx::CMS::root.fingerprint));
            KeyListViewItem *const intermediateItem = view.itemByFingerprint(fpr(Fx::CMS::intermediate.fingerprint));
            KeyListViewItem *const bothItem = view.itemByFingerprint(fpr(Fx::CMS::both.fingerprint));
            QCOMPARE(view.topLevelItem(0), rootItem);
            QCOMPARE(intermediateItem->parent(), rootItem);
            QCOMPARE(bothItem->parent(), intermediateItem);
            QVERIFY(rootItem->isExpanded());
            QVERIFY(intermediateItem->isExpanded());
        };
        checkChain();

        // An issuer already shown takes the new certificate at once.
        view.slotAddKey(carla);
        view.slotUpdateTimeout();
        QCOMPARE(view.itemByFingerprint(fpr(Fx::CMS::carla.fingerprint))->parent(),
                 view.itemByFingerprint(fpr(Fx::CMS::intermediate.fingerprint)));
        QCOMPARE(view.itemByFingerprint(fpr(Fx::CMS::intermediate.fingerprint))->childCount(), 2);

        // Flattening moves the existing rows to the top level: root, intermediate, both and Carla
        // make four. They must stay registered, as the loop below checks.
        view.setHierarchical(false);
        QCOMPARE(view.topLevelItemCount(), 4);
        for (const char *fingerprint : {Fx::CMS::root.fingerprint, Fx::CMS::intermediate.fingerprint,
                                        Fx::CMS::both.fingerprint, Fx::CMS::carla.fingerprint}) {
            KeyListViewItem *const item = view.itemByFingerprint(fpr(fingerprint));
            QVERIFY(item);
            QVERIFY(!item->parent());
        }
        // Builds the tree again from the rows already present; no key is added a second time.
        view.setHierarchical(true);
        QCOMPARE(view.itemByFingerprint(fpr(Fx::CMS::carla.fingerprint))->parent(),
                 view.itemByFingerprint(fpr(Fx::CMS::intermediate.fingerprint)));
        checkChain();

        // Taking the root out takes its subtree out of the registry too.
        QTreeWidgetItem *const taken = view.takeItem(view.topLevelItem(0));
        QVERIFY(taken);
        QCOMPARE(view.topLevelItemCount(), 0);
        QVERIFY(!view.itemByFingerprint(fpr(Fx::CMS::both.fingerprint)));
        QVERIFY(!view.itemByFingerprint(fpr(Fx::CMS::root.fingerprint)));
        delete taken;
    }

    void hierarchicalModeDropsKeysWithoutFingerprint()
    {
        KeyListView view(new TestColumns);
        view.setHierarchical(true);
        // Calls the insertion directly, so that the null key is tested here and not already turned
        // away on the way through slotAddKey().
        view.doHierarchicalInsert(GpgME::Key());
        QCOMPARE(view.topLevelItemCount(), 0);
    }

    void itemSignals()
    {
        KeyListView view(new TestColumns);
        view.resize(600, 300);
        view.slotAddKey(openPGP(Fx::OpenPGP::rita));
        view.slotAddKey(openPGP(Fx::OpenPGP::nina));
        view.slotUpdateTimeout();
        view.show();
        // Mouse events and visualItemRect() need a laid-out, visible window, so the test waits for
        // it to be exposed before it computes positions.
        QVERIFY(QTest::qWaitForWindowExposed(&view));

        QSignalSpy doubleClicked(&view, &KeyListView::doubleClicked);
        QSignalSpy returnPressed(&view, &KeyListView::returnPressed);
        QSignalSpy selectionChanged(&view, &KeyListView::selectionChanged);
        QSignalSpy contextMenu(&view, &KeyListView::contextMenu);
        QSignalSpy activated(&view, &QAbstractItemView::activated);

        QTreeWidgetItem *const second = view.topLevelItem(1);
        const QPoint center = view.visualItemRect(second).center();
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, center);
        QCOMPARE(selectionChanged.size(), 1);
        QCOMPARE(selectionChanged.at(0).at(0).value<KeyListViewItem *>(), second);
        QCOMPARE(view.selectedItem(), second);

        QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, center);
        QCOMPARE(doubleClicked.size(), 1);
        QCOMPARE(doubleClicked.at(0).at(0).value<KeyListViewItem *>(), second);
        // The expected column is looked up from the same point that was clicked, since the section
        // widths depend on the font.
        QCOMPARE(doubleClicked.at(0).at(1).toInt(), view.columnAt(center.x()));

        view.setCurrentItem(second);
        // Clicks may already have activated the item, depending on the platform's style, so the
        // key press is measured against the count taken here.
        const qsizetype activatedBefore = activated.size();
        QTest::keyClick(&view, Qt::Key_Return);
        QCOMPARE(returnPressed.size(), 1);
        QCOMPARE(returnPressed.at(0).at(0).value<KeyListViewItem *>(), second);
        // The tree's own handling still ran.
        QCOMPARE(activated.size(), activatedBefore + 1);

        // Emitted by hand in place of a real right click. The point is in viewport coordinates,
        // while the view's own signal must carry the global position, ready for opening a menu.
        Q_EMIT view.customContextMenuRequested(center);
        QCOMPARE(contextMenu.size(), 1);
        QCOMPARE(contextMenu.at(0).at(0).value<KeyListViewItem *>(), second);
        QCOMPARE(contextMenu.at(0).at(1).toPoint(), view.viewport()->mapToGlobal(center));
        // Two pixels above the lower edge of a view 300 pixels high, well below its two rows. The
        // signal still comes, with a null item, so receivers have to allow for that.
        Q_EMIT view.customContextMenuRequested(QPoint(5, view.viewport()->height() - 2));
        QCOMPARE(contextMenu.size(), 2);
        QCOMPARE(contextMenu.at(1).at(0).value<KeyListViewItem *>(), nullptr);

        view.clearSelection();
        // An empty selection is announced too, with a null item.
        QCOMPARE(selectionChanged.last().at(0).value<KeyListViewItem *>(), nullptr);
    }

    void selectedItemsInTreeOrder()
    {
        KeyListView view(new TestColumns);
        QVERIFY(!view.isMultiSelection());
        view.setSelectionMode(QAbstractItemView::ExtendedSelection);
        QVERIFY(view.isMultiSelection());
        for (const Fx::OpenPGPKey *fixture : {&Fx::OpenPGP::rita, &Fx::OpenPGP::nina, &Fx::OpenPGP::own}) {
            view.slotAddKey(openPGP(*fixture));
        }
        view.slotUpdateTimeout();
        // Row 2 is selected before row 0 on purpose: the result must follow the tree, not the
        // order of selecting. selectedItem() then gives the first in that order.
        view.topLevelItem(2)->setSelected(true);
        view.topLevelItem(0)->setSelected(true);
        const QList<KeyListViewItem *> selected = view.selectedItems();
        QCOMPARE(selected.size(), 2);
        QCOMPARE(selected.at(0), view.topLevelItem(0));
        QCOMPARE(selected.at(1), view.topLevelItem(2));
        QCOMPARE(view.selectedItem(), view.topLevelItem(0));
    }

    void sortsWithTheStrategysComparison()
    {
        KeyListView view(new TestColumns);
        view.setSortingEnabled(true);
        // Sorting is set up while the view is still empty, so the batch itself has to end up
        // sorted. By name the order is Nina, Otto, Rita, whereas the keys are added as Rita, Nina,
        // Otto.
        view.sortByColumn(1, Qt::AscendingOrder);
        for (const Fx::OpenPGPKey *fixture : {&Fx::OpenPGP::rita, &Fx::OpenPGP::nina, &Fx::OpenPGP::own}) {
            view.slotAddKey(openPGP(*fixture));
        }
        view.slotUpdateTimeout();
        QCOMPARE(view.topLevelItem(0)->text(1).left(4), QStringLiteral("Nina"));
        QCOMPARE(view.topLevelItem(2)->text(1).left(4), QStringLiteral("Rita"));
    }

    void withoutColumnStrategy()
    {
        // Must be registered before the view is built, and the test fails if the warning does not
        // come.
        QTest::ignoreMessage(QtWarningMsg, "Tamber::KeyListView: need a column strategy to work with!");
        KeyListView view(nullptr);
        QCOMPARE(view.columnCount(), 0);
        QSignalSpy selectionChanged(&view, &KeyListView::selectionChanged);
        QSignalSpy returnPressed(&view, &KeyListView::returnPressed);
        view.slotAddKey(openPGP(Fx::OpenPGP::rita));
        view.slotUpdateTimeout();
        // The key still gets a row without a strategy; the row just has no text and no tool tip.
        QCOMPARE(view.topLevelItemCount(), 1);
        QVERIFY(view.firstChild()->text(0).isEmpty());
        QVERIFY(view.firstChild()->toolTip(0).isEmpty());
        // The selection does change and Return is sent, but with no columns the view must emit
        // neither of its own signals.
        view.firstChild()->setSelected(true);
        QTest::keyClick(&view, Qt::Key_Return);
        QCOMPARE(selectionChanged.size(), 0);
        QCOMPARE(returnPressed.size(), 0);
    }
};

TAMBER_TEST_MAIN_WITH_KEYS(KeyListViewTest)
#include "tst_keylistview.moc"
