/*
 * Turns keys into tree rows and keeps a fingerprint map in step with them. New keys wait in a
 * buffer until a single-shot timer fires; the batch is then inserted flat, or in hierarchical mode
 * in two passes: a key goes under an issuer that already has a row, and a second pass moves rows
 * whose issuer came later. Rows enter the map through setKey() and leave it when deleted or taken
 * out with takeItem(), while moves inside the view use Qt's own take functions and leave the map
 * alone. The map holds plain pointers, so a row must leave it before it is deleted.
 */
#include "widgets/keylistview.h"

#include "environment/librarylog.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QTimer>

#include <map>
#include <vector>

namespace
{
// Counted from the first key of a batch; later keys do not restart the timer.
constexpr int batchDelayMs = 500;

// The type value passed by the KeyListViewItem constructors is what makes the static_cast in
// asKeyItem() valid, so no other item class in the view may use the same value.
bool isKeyItem(const QTreeWidgetItem *item)
{
    return item && item->type() == Tamber::KeyListViewItem::RTTI;
}

Tamber::KeyListViewItem *asKeyItem(QTreeWidgetItem *item)
{
    return isKeyItem(item) ? static_cast<Tamber::KeyListViewItem *>(item) : nullptr;
}

// A null fingerprint pointer becomes an empty array, which registerItem() never accepts as a map
// key.
QByteArray fingerprintOf(const GpgME::Key &key)
{
    return QByteArray(key.primaryFingerprint());
}

// The view keeps the expansion of its rows, and forgets it for rows taken out of the tree.
void collectExpanded(QTreeWidgetItem *item, QList<QTreeWidgetItem *> &expanded)
{
    if (item->isExpanded()) {
        expanded.push_back(item);
    }
    for (int i = 0; i < item->childCount(); ++i) {
        collectExpanded(item->child(i), expanded);
    }
}

// True when candidate is item itself or lies below it: item must not be moved under it.
bool isInSubtreeOf(const QTreeWidgetItem *candidate, const QTreeWidgetItem *item)
{
    // Walking up from candidate costs only its depth, whatever the size of the subtree below item.
    for (const QTreeWidgetItem *it = candidate; it; it = it->parent()) {
        if (it == item) {
            return true;
        }
    }
    return false;
}
}

namespace Tamber
{
// ---- KeyListViewItem ----

KeyListViewItem::KeyListViewItem(KeyListView *parent, const GpgME::Key &key)
    : QTreeWidgetItem(parent, RTTI)
{
    // The base constructor has already put the item into the parent's tree, so setKey() finds the
    // view and can register and fill the row.
    setKey(key);
}

KeyListViewItem::KeyListViewItem(KeyListView *parent, KeyListViewItem *after, const GpgME::Key &key)
    : QTreeWidgetItem(parent, after, RTTI)
{
    setKey(key);
}

KeyListViewItem::KeyListViewItem(KeyListViewItem *parent, const GpgME::Key &key)
    : QTreeWidgetItem(parent, RTTI)
{
    setKey(key);
}

KeyListViewItem::KeyListViewItem(KeyListViewItem *parent, KeyListViewItem *after, const GpgME::Key &key)
    : QTreeWidgetItem(parent, after, RTTI)
{
    setKey(key);
}

KeyListViewItem::~KeyListViewItem()
{
    // While the children are still in the view, so that they find its registry.
    while (childCount() > 0) {
        delete child(0);
    }
    // An item that was taken out has no view any more; takeItem() removed its map entry at that
    // time.
    if (KeyListView *view = listView()) {
        view->deregisterItem(this);
    }
}

// Null when the item is in no tree, or in a tree that is not a KeyListView.
KeyListView *KeyListViewItem::listView() const
{
    return qobject_cast<KeyListView *>(treeWidget());
}

// Both lookups give null for an index past the end, so the last row has no next sibling. A
// following row of another item type also gives null.
KeyListViewItem *KeyListViewItem::nextSibling() const
{
    QTreeWidgetItem *sibling = nullptr;
    if (QTreeWidgetItem *p = parent()) {
        const int index = p->indexOfChild(const_cast<KeyListViewItem *>(this));
        sibling = p->child(index + 1);
    } else if (QTreeWidget *tree = treeWidget()) {
        const int index = tree->indexOfTopLevelItem(const_cast<KeyListViewItem *>(this));
        sibling = tree->topLevelItem(index + 1);
    }
    return asKeyItem(sibling);
}

void KeyListViewItem::setKey(const GpgME::Key &key)
{
    KeyListView *const view = listView();
    // deregisterItem() searches by the fingerprint of key(), so it must run while mKey still holds
    // the old key. When a row changes from fingerprint A to B, the reverse order would search
    // under B and leave the entry for A pointing here.
    if (view) {
        view->deregisterItem(this);
    }
    mKey = key;
    // Outside a view only the key is stored; there is no registry to join and no strategy to
    // supply texts.
    if (!view) {
        return;
    }
    // Comes before the strategy check, so that a view without columns can still find its rows by
    // fingerprint.
    view->registerItem(this);

    const KeyListView::ColumnStrategy *const cs = view->columnStrategy();
    if (!cs) {
        return;
    }
    const KeyListView::DisplayStrategy *const ds = view->displayStrategy();
    const int columns = view->columnCount();
    for (int column = 0; column < columns; ++column) {
        setData(column, Qt::DisplayRole, cs->text(key, column));
        const QString accessible = cs->accessibleText(key, column);
        if (!accessible.isEmpty()) {
            setData(column, Qt::AccessibleTextRole, accessible);
        }
        setData(column, Qt::ToolTipRole, cs->toolTip(key, column));
        const QIcon icon = cs->icon(key, column);
        if (!icon.isNull()) {
            setIcon(column, icon);
        }
        if (ds) {
            setForeground(column, QBrush(ds->keyForeground(key, foreground(column).color())));
            setBackground(column, QBrush(ds->keyBackground(key, background(column).color())));
            setFont(column, ds->keyFont(key, font(column)));
        }
    }
}

QString KeyListViewItem::toolTip(int column) const
{
    const KeyListView *const view = listView();
    if (!view || !view->columnStrategy()) {
        return QString();
    }
    return view->columnStrategy()->toolTip(mKey, column);
}

// Sorting uses the strategy's order for the view's current sort column. The base comparison serves
// rows of other types and views without a strategy.
bool KeyListViewItem::operator<(const QTreeWidgetItem &other) const
{
    const KeyListView *const view = listView();
    if (!isKeyItem(&other) || !view || !view->columnStrategy()) {
        return QTreeWidgetItem::operator<(other);
    }
    const auto &otherItem = static_cast<const KeyListViewItem &>(other);
    return view->columnStrategy()->compare(mKey, otherItem.key(), view->sortColumn()) < 0;
}

void KeyListViewItem::takeItem(QTreeWidgetItem *child)
{
    const int index = indexOfChild(child);
    if (index < 0) {
        return;
    }
    // Once out of the tree, the child and its descendants can no longer reach the view from their
    // destructors, so their entries have to go now.
    if (KeyListView *view = listView()) {
        view->deregisterTree(child);
    }
    QTreeWidgetItem::takeChild(index);
}

// ---- strategies ----

KeyListView::ColumnStrategy::~ColumnStrategy() = default;

// A title 60 pixels wide gives a column of 120.
int KeyListView::ColumnStrategy::width(int column, const QFontMetrics &metrics) const
{
    return 2 * metrics.horizontalAdvance(title(column));
}

QHeaderView::ResizeMode KeyListView::ColumnStrategy::resizeMode(int) const
{
    return QHeaderView::Interactive;
}

QString KeyListView::ColumnStrategy::toolTip(const GpgME::Key &key, int column) const
{
    return text(key, column);
}

QIcon KeyListView::ColumnStrategy::icon(const GpgME::Key &, int) const
{
    return QIcon();
}

// Overrides must keep the sign convention: negative when left sorts before right. The rows'
// operator< tests only for a negative result.
int KeyListView::ColumnStrategy::compare(const GpgME::Key &left, const GpgME::Key &right, int column) const
{
    return QString::localeAwareCompare(text(left, column), text(right, column));
}

KeyListView::DisplayStrategy::~DisplayStrategy() = default;

QFont KeyListView::DisplayStrategy::keyFont(const GpgME::Key &, const QFont &font) const
{
    return font;
}

QColor KeyListView::DisplayStrategy::keyForeground(const GpgME::Key &, const QColor &color) const
{
    return color;
}

QColor KeyListView::DisplayStrategy::keyBackground(const GpgME::Key &, const QColor &color) const
{
    return color;
}

// ---- KeyListView ----

class KeyListView::Private
{
public:
    // Keys waiting for the next batch, in order of arrival.
    std::vector<GpgME::Key> keyBuffer;
    // A child of the view, which deletes it.
    QTimer *updateTimer = nullptr;
    // Does not own the rows. Holds at most one row per fingerprint, the first one registered.
    std::map<QByteArray, KeyListViewItem *> itemMap;
};

KeyListView::KeyListView(const ColumnStrategy *columnStrategy, const DisplayStrategy *displayStrategy, QWidget *parent,
                         Qt::WindowFlags flags)
    : TreeWidget(parent)
    , d(std::make_unique<Private>())
    , mColumnStrategy(columnStrategy)
    , mDisplayStrategy(displayStrategy)
{
    setWindowFlags(flags);
    setContextMenuPolicy(Qt::CustomContextMenu);

    // Created before the early return below, because slotAddKey(), clear() and the destructor use
    // the timer even without a column strategy.
    d->updateTimer = new QTimer(this);
    d->updateTimer->setSingleShot(true);
    connect(d->updateTimer, &QTimer::timeout, this, &KeyListView::slotUpdateTimeout);

    if (!columnStrategy) {
        qCWarning(TAMBER_UI_LOG) << "Tamber::KeyListView: need a column strategy to work with!";
        setColumnCount(0);
        return;
    }

    const QFontMetrics metrics(font());
    int columns = 0;
    // Titles "Name", "ID" and "" give two columns. A strategy that never returns an empty title
    // would keep this loop running forever.
    while (!columnStrategy->title(columns).isEmpty()) {
        ++columns;
    }
    setColumnCount(columns);
    for (int column = 0; column < columns; ++column) {
        headerItem()->setText(column, columnStrategy->title(column));
        header()->resizeSection(column, columnStrategy->width(column, metrics));
        header()->setSectionResizeMode(column, columnStrategy->resizeMode(column));
    }

    setAllColumnsShowFocus(false);

    connect(this, &QTreeWidget::itemDoubleClicked, this, &KeyListView::slotEmitDoubleClicked);
    connect(this, &QTreeWidget::itemSelectionChanged, this, &KeyListView::slotEmitSelectionChanged);
    connect(this, &QWidget::customContextMenuRequested, this, &KeyListView::slotEmitContextMenu);

    // Only the items carry tool tips.
    setToolTip(QString());
    viewport()->setToolTip(QString());
}

// The rows go while the registry and the KeyListView part of the object still exist, since their
// destructors use both. The strategies outlive the rows, which may still ask for them.
KeyListView::~KeyListView()
{
    d->updateTimer->stop();
    clear();
    delete mColumnStrategy;
    mColumnStrategy = nullptr;
    delete mDisplayStrategy;
    mDisplayStrategy = nullptr;
}

const KeyListView::ColumnStrategy *KeyListView::columnStrategy() const
{
    return mColumnStrategy;
}

const KeyListView::DisplayStrategy *KeyListView::displayStrategy() const
{
    return mDisplayStrategy;
}

bool KeyListView::hierarchical() const
{
    return mHierarchical;
}

// Rearranges the existing rows at once; keys still in the buffer follow the new mode when their
// batch is inserted.
void KeyListView::setHierarchical(bool hierarchical)
{
    if (hierarchical == mHierarchical) {
        return;
    }
    mHierarchical = hierarchical;
    if (hierarchical) {
        gatherScattered();
    } else {
        scatterGathered(firstChild());
    }
}

void KeyListView::slotAddKey(const GpgME::Key &key)
{
    if (key.isNull()) {
        return;
    }
    d->keyBuffer.push_back(key);
    // An active timer is left running, so a steady stream of keys cannot postpone the batch. Keys
    // arriving at 0, 300 and 499 ms are shown together at about 500 ms; one at 600 ms starts a new
    // wait until about 1100 ms.
    if (!d->updateTimer->isActive()) {
        d->updateTimer->start(batchDelayMs);
    }
}

void KeyListView::slotRefreshKey(const GpgME::Key &key)
{
    const QByteArray fingerprint = fingerprintOf(key);
    if (fingerprint.isEmpty()) {
        return;
    }
    // The row stays under its present parent, even if the new key data names another issuer.
    if (KeyListViewItem *item = itemByFingerprint(fingerprint)) {
        item->setKey(key);
    } else {
        slotAddKey(key);
    }
}

void KeyListView::slotUpdateTimeout()
{
    // Reached when the timer still fires after a direct call has already emptied the buffer.
    if (d->keyBuffer.empty()) {
        return;
    }
    // Updates are switched back on only if they were on before, so a caller that disabled them
    // keeps control.
    const bool wasUpdatesEnabled = viewport()->updatesEnabled();
    if (wasUpdatesEnabled) {
        viewport()->setUpdatesEnabled(false);
    }
    qCDebug(TAMBER_UI_LOG) << "Tamber::KeyListView::slotUpdateTimeout(): processing" << d->keyBuffer.size()
                           << "items en block";
    // Taken first: a key handler may add keys while the rows are built.
    const std::vector<GpgME::Key> keys = std::move(d->keyBuffer);
    // A moved-from vector has an unspecified content; clearing it gives later slotAddKey() calls a
    // known empty buffer.
    d->keyBuffer.clear();
    if (mHierarchical) {
        for (const GpgME::Key &key : keys) {
            doHierarchicalInsert(key);
        }
        // Within a batch an issuer may follow its certificates. For leaf, CA, root, all three
        // start as top-level rows; this pass puts the leaf under the CA, then the CA with its leaf
        // under the root.
        gatherScattered();
    } else {
        for (const GpgME::Key &key : keys) {
            new KeyListViewItem(this, key);
        }
    }
    if (wasUpdatesEnabled) {
        viewport()->setUpdatesEnabled(true);
    }
}

void KeyListView::doHierarchicalInsert(const GpgME::Key &key)
{
    const QByteArray fingerprint = fingerprintOf(key);
    if (fingerprint.isEmpty()) {
        return;
    }
    KeyListViewItem *item = nullptr;
    // A root is its own issuer, so it is not looked up. A key without a chain ID gives an empty
    // fingerprint, finds no issuer and becomes a top-level row.
    KeyListViewItem *issuer = key.isRoot() ? nullptr : itemByFingerprint(QByteArray(key.chainID()));
    if (issuer) {
        item = new KeyListViewItem(issuer, key);
        issuer->setExpanded(true);
    } else {
        item = new KeyListViewItem(this, key);
    }
    registerItem(item);
}

void KeyListView::gatherScattered()
{
    // Works on a copy of the row list, because taking a row out shifts the indexes of those after
    // it. A row moves only in its own turn, so each one is still top-level when reached.
    QList<QTreeWidgetItem *> topLevel;
    topLevel.reserve(topLevelItemCount());
    for (int i = 0; i < topLevelItemCount(); ++i) {
        topLevel.push_back(topLevelItem(i));
    }
    for (QTreeWidgetItem *treeItem : std::as_const(topLevel)) {
        KeyListViewItem *const item = asKeyItem(treeItem);
        if (!item || item->key().isRoot()) {
            continue;
        }
        KeyListViewItem *const issuer = itemByFingerprint(QByteArray(item->key().chainID()));
        // Certificates that name each other as issuer must not end up inside their own subtree.
        if (!issuer || isInSubtreeOf(issuer, item)) {
            continue;
        }
        QList<QTreeWidgetItem *> expanded;
        // Must be read before the row is taken out, and is restored only after addChild(), since
        // expansion is a state of the view and an item outside a tree has none.
        collectExpanded(item, expanded);
        takeTopLevelItem(indexOfTopLevelItem(item));
        issuer->addChild(item);
        issuer->setExpanded(true);
        for (QTreeWidgetItem *row : std::as_const(expanded)) {
            row->setExpanded(true);
        }
    }
}

// Makes first, its following siblings and all their descendants top-level rows, children before
// their parent. In an unsorted view, rows R (with child C) and S become R, S, C, then S, C, R, and
// finally C, R, S.
void KeyListView::scatterGathered(KeyListViewItem *first)
{
    if (!first) {
        return;
    }
    // The siblings are collected first: moving a top-level item to the end would bring it round again.
    QList<KeyListViewItem *> items;
    for (KeyListViewItem *item = first; item; item = item->nextSibling()) {
        items.push_back(item);
    }
    for (KeyListViewItem *item : std::as_const(items)) {
        if (item->childCount() > 0) {
            scatterGathered(asKeyItem(item->child(0)));
        }
        if (QTreeWidgetItem *p = item->parent()) {
            // Qt's takeChild() keeps the map entry, which stays valid because the row returns to
            // the same view below.
            p->takeChild(p->indexOfChild(item));
        } else {
            takeTopLevelItem(indexOfTopLevelItem(item));
        }
        addTopLevelItem(item);
    }
}

void KeyListView::clear()
{
    d->updateTimer->stop();
    d->keyBuffer.clear();
    // Deleting rows while they are still in the tree lets each destructor find the view and remove
    // its own map entry.
    while (topLevelItemCount() > 0) {
        delete topLevelItem(0);
    }
    QTreeWidget::clear();
}

// Gives null for an item that is not top-level, nested rows included. Otherwise the caller owns
// the returned item and its descendants.
QTreeWidgetItem *KeyListView::takeItem(QTreeWidgetItem *item)
{
    const int index = indexOfTopLevelItem(item);
    if (index < 0) {
        return nullptr;
    }
    // Its descendants leave with it; registered, they would dangle once the caller deletes it.
    deregisterTree(item);
    return takeTopLevelItem(index);
}

void KeyListView::deregisterTree(QTreeWidgetItem *item)
{
    for (int i = 0; i < item->childCount(); ++i) {
        deregisterTree(item->child(i));
    }
    if (KeyListViewItem *keyItem = asKeyItem(item)) {
        deregisterItem(keyItem);
    }
}

void KeyListView::registerItem(KeyListViewItem *item)
{
    if (!item) {
        return;
    }
    const QByteArray fingerprint = fingerprintOf(item->key());
    if (fingerprint.isEmpty()) {
        return;
    }
    // emplace() does not replace an existing entry, so with two rows of one fingerprint, lookups
    // and refreshes keep going to the first.
    d->itemMap.emplace(fingerprint, item);
}

void KeyListView::deregisterItem(const KeyListViewItem *item)
{
    if (!item) {
        return;
    }
    const auto it = d->itemMap.find(fingerprintOf(item->key()));
    if (it == d->itemMap.end()) {
        return;
    }
    // The entry may belong to another row with the same fingerprint; erasing it then would make
    // that row impossible to find, so it is kept and a warning is logged.
    if (it->second == item) {
        d->itemMap.erase(it);
        return;
    }
    qCWarning(TAMBER_UI_LOG) << "deregisterItem:"
                             << "item      " << item->key().primaryFingerprint()
                             << "it->second" << (it->second ? it->second->key().primaryFingerprint() : "is null");
}

KeyListViewItem *KeyListView::itemByFingerprint(const QByteArray &fingerprint) const
{
    if (fingerprint.isEmpty()) {
        return nullptr;
    }
    const auto it = d->itemMap.find(fingerprint);
    return it == d->itemMap.end() ? nullptr : it->second;
}

KeyListViewItem *KeyListView::firstChild() const
{
    return asKeyItem(topLevelItem(0));
}

QList<KeyListViewItem *> KeyListView::selectedItems() const
{
    QList<KeyListViewItem *> result;
    // selectedItems() of the tree follows the selection order; walk the rows for the tree's order.
    for (QTreeWidgetItemIterator it(const_cast<KeyListView *>(this), QTreeWidgetItemIterator::Selected); *it; ++it) {
        if (KeyListViewItem *item = asKeyItem(*it)) {
            result.push_back(item);
        }
    }
    return result;
}

// With several rows selected this is the topmost in the tree, not the one selected first or the
// current one.
KeyListViewItem *KeyListView::selectedItem() const
{
    const QList<KeyListViewItem *> items = selectedItems();
    return items.isEmpty() ? nullptr : items.front();
}

bool KeyListView::isMultiSelection() const
{
    return selectionMode() == ExtendedSelection || selectionMode() == MultiSelection;
}

void KeyListView::keyPressEvent(QKeyEvent *event)
{
    // Without a column strategy the view emits no item signals.
    if (mColumnStrategy && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        // Nothing is emitted without a selection. The base class gets the event in either case,
        // after the signal.
        if (KeyListViewItem *item = selectedItem()) {
            slotEmitReturnPressed(item);
        }
    }
    TreeWidget::keyPressEvent(event);
}

void KeyListView::slotEmitDoubleClicked(QTreeWidgetItem *item, int column)
{
    if (!item || isKeyItem(item)) {
        Q_EMIT doubleClicked(asKeyItem(item), column);
    }
}

void KeyListView::slotEmitReturnPressed(QTreeWidgetItem *item)
{
    if (!item || isKeyItem(item)) {
        Q_EMIT returnPressed(asKeyItem(item));
    }
}

// Sends null when no key row is selected, so receivers must accept it.
void KeyListView::slotEmitSelectionChanged()
{
    Q_EMIT selectionChanged(selectedItem());
}

void KeyListView::slotEmitContextMenu(const QPoint &position)
{
    // The position is in viewport coordinates, as itemAt() expects, and is converted to global
    // ones for the signal. A click on empty space is reported with a null item, while a row of
    // another type emits nothing.
    QTreeWidgetItem *const item = itemAt(position);
    if (!item || isKeyItem(item)) {
        Q_EMIT contextMenu(asKeyItem(item), viewport()->mapToGlobal(position));
    }
}
}
