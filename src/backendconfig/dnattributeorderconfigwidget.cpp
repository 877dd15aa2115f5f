/*
 * Edits the order by moving tree items between two lists and up and down inside the right-hand
 * one, whose rows are themselves the edited state: no separate copy of the order is kept. A table
 * describes the buttons and binds each to a public slot. The slots take the selected item out of
 * its list, insert it elsewhere, select it again, set the buttons and emit changed(). The four
 * move slots share moveSelected() and differ in the target row they compute. One placeholder item
 * is reused for the widget's whole life, so it has to leave a list before that list is cleared.
 */
#include "backendconfig/dnattributeorderconfigwidget.h"

#include "environment/dnattributes.h"
#include "environment/i18n_p.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <iterator>

namespace Tamber
{
namespace
{
// Gives the current item to the accessibility layer again when the list gets the focus, so that a
// screen reader announces it (the view announces only changes of the current item).
class TreeWidget : public QTreeWidget
{
public:
    using QTreeWidget::QTreeWidget;

protected:
    void focusInEvent(QFocusEvent *event) override
    {
        // The base class handles the event first. The queued call runs later from the event loop
        // and reads the current index then, so it reports the item that is current at that time,
        // or nothing if there is none.
        QTreeWidget::focusInEvent(event);
        QMetaObject::invokeMethod(
            this,
            [this]() {
                if (currentIndex().isValid()) {
                    // The invalid previous index presents this as a change from no item to the
                    // current one.
                    currentChanged(currentIndex(), QModelIndex());
                }
            },
            Qt::QueuedConnection);
    }
};

// The values index both buttonDescriptions and Private::buttons, so a new button needs its value
// before ButtonCount and its table row at the same position.
enum Button {
    AddButton,
    RemoveButton,
    TopButton,
    UpButton,
    DownButton,
    BottomButton,
    ButtonCount,
};

// The texts are untranslated literals, marked for extraction by ZF_I18N_NOOP; the constructor
// translates them when it creates the button.
struct ButtonDescription {
    const char *icon;
    const char *accessibleName;
    const char *toolTip;
    void (DNAttributeOrderConfigWidget::*slot)();
    bool autoRepeat;
};

// Auto-repeat is set for the one-step moves alone. moveSelected() selects the moved item again, so
// a button held down carries the same item on row by row.
const ButtonDescription buttonDescriptions[ButtonCount] = {
    {"go-next", ZF_I18N_NOOP("Add"), ZF_I18N_NOOP("Add to current attribute order"), &DNAttributeOrderConfigWidget::slotRightButtonClicked, false},
    {"go-previous", ZF_I18N_NOOP("Remove"), ZF_I18N_NOOP("Remove from current attribute order"),
     &DNAttributeOrderConfigWidget::slotLeftButtonClicked, false},
    {"go-top", ZF_I18N_NOOP("Move to Top"), ZF_I18N_NOOP("Move to top"), &DNAttributeOrderConfigWidget::slotDoubleUpButtonClicked, false},
    {"go-up", ZF_I18N_NOOP("Move Up"), ZF_I18N_NOOP("Move one up"), &DNAttributeOrderConfigWidget::slotUpButtonClicked, true},
    {"go-down", ZF_I18N_NOOP("Move Down"), ZF_I18N_NOOP("Move one down"), &DNAttributeOrderConfigWidget::slotDownButtonClicked, true},
    {"go-bottom", ZF_I18N_NOOP("Move to Bottom"), ZF_I18N_NOOP("Move to bottom"), &DNAttributeOrderConfigWidget::slotDoubleDownButtonClicked,
     false},
};

// Kept in upper case because setAttributeOrder() compares it with upper-cased entries. It is also
// the text of the item's column 0, which is what attributeOrder() returns.
const QString placeHolderName = QStringLiteral("_X_");

// Column 0 holds the attribute name under an empty header, column 1 the readable label, which
// takes the remaining width.
void prepare(QTreeWidget *list)
{
    list->setAllColumnsShowFocus(true);
    list->header()->setStretchLastSection(true);
    list->setHeaderLabels({QString(), zfi18ndS(translationDomain, "Description")});
}

// Passing the list to the item's constructor appends the item and makes the list its owner. Column
// 0 must hold the bare name, since attributeOrder() reads it back.
QTreeWidgetItem *attributeItem(QTreeWidget *list, const QString &name)
{
    auto *item = new QTreeWidgetItem(list);
    const QString label = DNAttributes::nameToLabel(name);
    item->setText(0, name);
    item->setText(1, label);
    // A screen reader gets the label before the short name, both from column 0.
    item->setData(0, Qt::AccessibleTextRole, QString(label + QLatin1String(", ") + name));
    return item;
}

// The lists keep the default single selection, so the first selected item is the selected one;
// null means that nothing is selected.
QTreeWidgetItem *firstSelectedItem(const QTreeWidget *list)
{
    const QList<QTreeWidgetItem *> selected = list->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

// The item below, else the one above, else null.
QTreeWidgetItem *neighbourOf(QTreeWidgetItem *item)
{
    QTreeWidget *const list = item->treeWidget();
    const int row = list->indexOfTopLevelItem(item);
    // topLevelItem() gives null past the end. Of three rows, row 0 yields row 1 and row 2 falls
    // back to row 1; a sole row yields null.
    if (QTreeWidgetItem *below = list->topLevelItem(row + 1)) {
        return below;
    }
    return row > 0 ? list->topLevelItem(row - 1) : nullptr;
}
}

// The lists and buttons belong to the widget as Qt children; the placeholder belongs to whichever
// list holds it, and to this class while it is in neither.
class DNAttributeOrderConfigWidget::Private
{
public:
    // Runs before the QWidget base destroys the child lists, so the item can still be asked for
    // its list.
    ~Private()
    {
        // In a list, the list deletes it.
        if (!placeHolderItem->treeWidget()) {
            delete placeHolderItem;
        }
    }

    // Moves the first selected item of the current order to the position that newRow gives for
    // its row and the list's size; nothing when that is no move.
    void moveSelected(DNAttributeOrderConfigWidget *q, int (*newRow)(int row, int count));

    TreeWidget *availableList = nullptr;
    TreeWidget *currentList = nullptr;
    QPushButton *buttons[ButtonCount] = {};
    QTreeWidgetItem *placeHolderItem = nullptr;
};

// A negative result of newRow means that the item already stands where the button would put it;
// then neither the list changes nor changed() is emitted.
void DNAttributeOrderConfigWidget::Private::moveSelected(DNAttributeOrderConfigWidget *q, int (*newRow)(int row, int count))
{
    QTreeWidgetItem *const item = firstSelectedItem(currentList);
    if (!item) {
        return;
    }
    const int row = currentList->indexOfTopLevelItem(item);
    const int target = newRow(row, currentList->topLevelItemCount());
    if (target < 0) {
        return;
    }
    // The target counts rows after the removal. With A, B, C, D and B moved from row 1 to row 2,
    // taking B leaves A, C, D, and inserting at 2 gives A, C, B, D.
    currentList->takeTopLevelItem(row);
    currentList->insertTopLevelItem(target, item);
    currentList->setCurrentItem(item);
    // Which moves are possible depends on the row, which is final only after the insertion.
    q->enableDisableButtons(item);
    Q_EMIT q->changed();
}

DNAttributeOrderConfigWidget::DNAttributeOrderConfigWidget(QWidget *parent, Qt::WindowFlags f)
    : QWidget(parent, f)
    , d(std::make_unique<Private>())
{
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(1, 1);

    auto *availableLabel = new QLabel(zfi18ndcS(translationDomain, "@label:textbox", "Available attributes:"), this);
    grid->addWidget(availableLabel, 0, 0);
    auto *currentLabel = new QLabel(zfi18ndcS(translationDomain, "@label:textbox", "Current attribute order:"), this);
    grid->addWidget(currentLabel, 0, 2);

    for (int i = 0; i < ButtonCount; ++i) {
        const ButtonDescription &description = buttonDescriptions[i];
        auto *button = new QPushButton(this);
        button->setIcon(QIcon::fromTheme(QLatin1String(description.icon)));
        button->setAccessibleName(zfi18ndcS(translationDomain, "@action:button", description.accessibleName));
        button->setToolTip(zfi18ndS(translationDomain, description.toolTip));
        button->setAutoRepeat(description.autoRepeat);
        // Nothing is selected yet; the selection slots and enableDisableButtons() enable the
        // buttons later.
        button->setEnabled(false);
        connect(button, &QPushButton::clicked, this, description.slot);
        d->buttons[i] = button;
    }

    d->availableList = new TreeWidget(this);
    availableLabel->setBuddy(d->availableList);
    d->availableList->setAccessibleName(zfi18ndS(translationDomain, "available attributes"));
    prepare(d->availableList);
    d->availableList->sortItems(0, Qt::AscendingOrder);
    grid->addWidget(d->availableList, 1, 0);

    // Created once and placed in the available list, so that takePlaceHolderItem() and the
    // destructor find a valid item even if setAttributeOrder() is not called.
    d->placeHolderItem = new QTreeWidgetItem(d->availableList);
    d->placeHolderItem->setText(0, placeHolderName);
    d->placeHolderItem->setText(1, zfi18ndS(translationDomain, "All others"));
    d->placeHolderItem->setData(0, Qt::AccessibleTextRole, zfi18ndS(translationDomain, "All others"));

    auto *addRemoveBox = new QVBoxLayout;
    addRemoveBox->addStretch();
    addRemoveBox->addWidget(d->buttons[AddButton]);
    addRemoveBox->addWidget(d->buttons[RemoveButton]);
    addRemoveBox->addStretch();
    grid->addLayout(addRemoveBox, 1, 1);

    d->currentList = new TreeWidget(this);
    currentLabel->setBuddy(d->currentList);
    d->currentList->setAccessibleName(zfi18ndS(translationDomain, "current attribute order"));
    prepare(d->currentList);
    grid->addWidget(d->currentList, 1, 2);

    auto *moveBox = new QVBoxLayout;
    moveBox->addStretch();
    for (int i : {TopButton, UpButton, DownButton, BottomButton}) {
        moveBox->addWidget(d->buttons[i]);
    }
    moveBox->addStretch();
    grid->addLayout(moveBox, 1, 3);

    // Connected last, because the slots use both lists and the buttons.
    connect(d->availableList, &QTreeWidget::itemSelectionChanged, this, &DNAttributeOrderConfigWidget::slotAvailableSelectionChanged);
    connect(d->currentList, &QTreeWidget::itemSelectionChanged, this, &DNAttributeOrderConfigWidget::slotCurrentOrderSelectionChanged);
}

DNAttributeOrderConfigWidget::~DNAttributeOrderConfigWidget() = default;

void DNAttributeOrderConfigWidget::setAttributeOrder(const QStringList &order)
{
    // The placeholder survives the clearing.
    takePlaceHolderItem();
    // clear() deletes the items it finds; a placeholder still in the list would leave
    // d->placeHolderItem dangling.
    d->availableList->clear();
    d->currentList->clear();

    for (const QString &entry : order) {
        const QString name = entry.toUpper();
        if (name == placeHolderName) {
            // An item can be in one list at a time, so a repeated placeholder moves to its last
            // position: "_X_", "CN", "_X_" gives CN, _X_.
            takePlaceHolderItem();
            d->currentList->addTopLevelItem(d->placeHolderItem);
        } else {
            attributeItem(d->currentList, name);
        }
    }
    // For an empty order topLevelItem(0) is null, which leaves the list without a current item.
    d->currentList->setCurrentItem(d->currentList->topLevelItem(0));

    for (const QString &name : DNAttributes::names()) {
        // The order still has the caller's spelling here, so "cn" must also keep CN out of the
        // available list.
        if (!order.contains(name, Qt::CaseInsensitive)) {
            attributeItem(d->availableList, name);
        }
    }
    // The order did not name the placeholder, so it is offered for adding.
    if (!d->placeHolderItem->treeWidget()) {
        d->availableList->addTopLevelItem(d->placeHolderItem);
    }
    d->availableList->setCurrentItem(d->availableList->topLevelItem(0));
}

QStringList DNAttributeOrderConfigWidget::attributeOrder() const
{
    QStringList order;
    for (int row = 0; row < d->currentList->topLevelItemCount(); ++row) {
        order.append(d->currentList->topLevelItem(row)->text(0));
    }
    return order;
}

void DNAttributeOrderConfigWidget::takePlaceHolderItem()
{
    // Does nothing when the placeholder is in neither list, so repeated calls are harmless.
    if (QTreeWidget *const list = d->placeHolderItem->treeWidget()) {
        list->takeTopLevelItem(list->indexOfTopLevelItem(d->placeHolderItem));
    }
}

void DNAttributeOrderConfigWidget::enableDisableButtons(QTreeWidgetItem *item)
{
    // An item that is not in the current order gives row -1, which disables all four moves. In a
    // list of three, row 0 allows Down and Bottom, row 1 all four, row 2 Top and Up; a sole entry
    // can just be removed.
    const int row = item ? d->currentList->indexOfTopLevelItem(item) : -1;
    const bool hasAbove = item && row > 0;
    const bool hasBelow = item && row >= 0 && row + 1 < d->currentList->topLevelItemCount();
    d->buttons[RemoveButton]->setEnabled(item);
    d->buttons[TopButton]->setEnabled(hasAbove);
    d->buttons[UpButton]->setEnabled(hasAbove);
    d->buttons[DownButton]->setEnabled(hasBelow);
    d->buttons[BottomButton]->setEnabled(hasBelow);
}

void DNAttributeOrderConfigWidget::slotAvailableSelectionChanged()
{
    d->buttons[AddButton]->setEnabled(firstSelectedItem(d->availableList));
}

void DNAttributeOrderConfigWidget::slotCurrentOrderSelectionChanged()
{
    enableDisableButtons(firstSelectedItem(d->currentList));
}

void DNAttributeOrderConfigWidget::slotDoubleUpButtonClicked()
{
    d->moveSelected(this, [](int row, int) {
        return row != 0 ? 0 : -1;
    });
}

void DNAttributeOrderConfigWidget::slotUpButtonClicked()
{
    d->moveSelected(this, [](int row, int) {
        return row > 0 ? row - 1 : -1;
    });
}

void DNAttributeOrderConfigWidget::slotDownButtonClicked()
{
    d->moveSelected(this, [](int row, int count) {
        return row + 1 < count ? row + 1 : -1;
    });
}

// The item is taken out before it is inserted, so the last position is count - 1.
void DNAttributeOrderConfigWidget::slotDoubleDownButtonClicked()
{
    d->moveSelected(this, [](int row, int count) {
        return row + 1 < count ? count - 1 : -1;
    });
}

void DNAttributeOrderConfigWidget::slotLeftButtonClicked()
{
    QTreeWidgetItem *const item = firstSelectedItem(d->currentList);
    if (!item) {
        return;
    }
    // The neighbour must be found while the item is still in the list, as neighbourOf() asks the
    // item for its list and row.
    QTreeWidgetItem *const next = neighbourOf(item);
    d->currentList->takeTopLevelItem(d->currentList->indexOfTopLevelItem(item));
    d->availableList->addTopLevelItem(item);
    // The item was appended at the end; sorting by name puts it among the others.
    d->availableList->sortItems(0, Qt::AscendingOrder);
    d->availableList->setCurrentItem(item);
    if (next) {
        d->currentList->setCurrentItem(next);
    }
    // With the list now empty, next is null and this disables Remove and the moves.
    enableDisableButtons(next);
    Q_EMIT changed();
}

void DNAttributeOrderConfigWidget::slotRightButtonClicked()
{
    QTreeWidgetItem *const item = firstSelectedItem(d->availableList);
    if (!item) {
        return;
    }
    QTreeWidgetItem *const next = neighbourOf(item);
    d->availableList->takeTopLevelItem(d->availableList->indexOfTopLevelItem(item));

    // The new item goes above the selected one, or to the end without a selection. With row 2
    // selected it becomes row 2 and the selected item row 3. As it is then selected itself, the
    // next attribute added lands above it.
    int position = d->currentList->topLevelItemCount();
    if (QTreeWidgetItem *const selected = firstSelectedItem(d->currentList)) {
        position = d->currentList->indexOfTopLevelItem(selected);
    }
    d->currentList->insertTopLevelItem(position, item);
    d->currentList->setCurrentItem(item);
    enableDisableButtons(item);

    // Null when the last available attribute was just moved, so there is nothing left to add.
    d->buttons[AddButton]->setEnabled(next);
    if (next) {
        d->availableList->setCurrentItem(next);
    }
    Q_EMIT changed();
}

void DNAttributeOrderConfigWidget::virtual_hook(int id, void *data)
{
    Q_UNUSED(id)
    Q_UNUSED(data)
}
}
