/*
 * Works on a QTreeView from outside, mostly through its header, which holds the real state: hidden
 * columns, widths, order and sort indicator. The two menus are built once and then synchronised
 * from the header, so their check marks are only a copy of it. Layout changes flow the other way,
 * from header signals or a menu action into saveColumnLayout(), which writes to the remembered
 * group. Until a save or restore has named a group, nothing is written. Callbacks into the helper
 * hang on one context object, which is dropped after the last save.
 */
#include "widgets/treeviewhelper_p.h"

#include "environment/i18n_p.h"
#include "environment/librarylog.h"
#include "models/keylist.h"

#include <zf/zfconfiggroup.h>
#include <zf/zfsharedconfig.h>
#include <zf/zfstandardactions.h>

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QTreeView>
#include <QVariantList>

#include <algorithm>

namespace
{
// Fitting a column to long texts (a DN, a list of user IDs) must not push the others out of sight.
constexpr int maximumAutomaticColumnWidth = 400;

// QAbstractItemView::currentChanged() is protected; reaching it through a pointer to member keeps
// the virtual call, so overrides in derived views run as well.
struct CurrentChangedAccess : QTreeView {
    using QTreeView::currentChanged;
};

void resizeColumnLimited(QTreeView *view, int column)
{
    QHeaderView *header = view->header();
    if (!header->isSectionHidden(column)) {
        view->resizeColumnToContents(column);
        // The cap applies after the fit: a column fitted to 650 pixels shrinks to 400, one of 120
        // stays at 120.
        header->resizeSection(column, std::min(header->sectionSize(column), maximumAutomaticColumnWidth));
        return;
    }
    // A hidden column reports a width of 0, which would stick once it is shown: fit it from its
    // contents instead, so that it shows at the fitted width.
    const QAbstractItemView *itemView = view;
    // QTreeView makes sizeHintForColumn() protected, so the call goes through the base class,
    // where it is public and still virtual. The hint can be -1 for a view without rows; the
    // maximum keeps such a value from becoming the width.
    const int contents = std::max(itemView->sizeHintForColumn(column), header->isHidden() ? 0 : header->sectionSizeHint(column));
    header->resizeSection(column, std::min(contents, maximumAutomaticColumnWidth));
}

// Actions carry their column's logical index as data.
int columnOf(const QAction *action)
{
    // An action without data would read as column 0, so pass only the column actions of the two
    // menus, not the sort direction ones.
    return action->data().toInt();
}
}

namespace Tamber
{
TreeViewHelper::TreeViewHelper(QTreeView *view)
    : m_view(view)
    , m_connectionContext(std::make_unique<QObject>())
{
    // The view itself is the filter object, so the header's events arrive in the view's
    // eventFilter(), which has to pass them on to headerEventFilter().
    m_view->header()->installEventFilter(m_view);
}

TreeViewHelper::~TreeViewHelper()
{
    // The empty name stands for the remembered group. This has to run while m_view and its header
    // are still usable.
    saveColumnLayout(QString());
    m_connectionContext.reset();
}

int TreeViewHelper::modelColumnCount() const
{
    const QAbstractItemModel *model = m_view->model();
    // Without a model the count is 0, so the menu loops never run and never touch the null model
    // pointer.
    return model ? model->columnCount(m_view->rootIndex()) : 0;
}

bool TreeViewHelper::headerEventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_view->header() || event->type() != QEvent::ContextMenu) {
        return false;
    }
    const auto contextMenuEvent = static_cast<QContextMenuEvent *>(event);
    // The event's position is the header's; its global position is where the user clicked.
    columnVisibilityMenu()->popup(contextMenuEvent->globalPos());
    // Reporting the event as handled keeps the header from processing the click too; popup() has
    // already returned while the menu is still open.
    return true;
}

QMenu *TreeViewHelper::columnVisibilityMenu()
{
    if (!m_columnVisibilityMenu) {
        m_columnVisibilityMenu = new QMenu(m_view);
        m_columnVisibilityMenu->setTitle(zfi18ndcS(translationDomain, "@title:menu", "View Columns"));
        const QAbstractItemModel *model = m_view->model();
        for (int column = 0, count = modelColumnCount(); column < count; ++column) {
            QAction *action = m_columnVisibilityMenu->addAction(model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
            action->setData(column);
            action->setCheckable(true);
            // Connected to triggered, not toggled: setChecked() in updateVisibilityCheckMarks()
            // emits only toggled, so refreshing the marks cannot show or hide columns.
            QObject::connect(action, &QAction::triggered, m_connectionContext.get(), [this, action]() {
                toggleColumn(action);
            });
        }
    }
    updateVisibilityCheckMarks();
    return m_columnVisibilityMenu;
}

void TreeViewHelper::updateVisibilityCheckMarks()
{
    const QList<QAction *> actions = m_columnVisibilityMenu->actions();
    for (QAction *action : actions) {
        action->setChecked(!m_view->isColumnHidden(columnOf(action)));
    }
    const auto checkedCount = std::count_if(actions.cbegin(), actions.cend(), [](const QAction *action) {
        return action->isChecked();
    });
    // The last visible column cannot be hidden: a view without columns has no header to click on.
    for (QAction *action : actions) {
        // With three columns of which one is visible, checkedCount is 1: the checked action is
        // disabled and the two unchecked ones stay enabled. Showing a second column makes the
        // count 2 and enables all three again.
        action->setEnabled(checkedCount != 1 || !action->isChecked());
    }
}

void TreeViewHelper::toggleColumn(QAction *action)
{
    const int column = columnOf(action);
    // By the time triggered arrives the action has already flipped, so its check mark is the
    // wanted state, not the previous one.
    if (action->isChecked()) {
        m_view->showColumn(column);
        const int width = m_view->columnWidth(column);
        // A width of 0 or exactly the default is taken as never chosen, and the column is fitted.
        // Any other width is kept, so hiding and showing a column does not lose its size.
        if (width == 0 || width == m_view->header()->defaultSectionSize()) {
            resizeColumnLimited(m_view, column);
        }
    } else {
        m_view->hideColumn(column);
    }
    updateVisibilityCheckMarks();
    // The sorting menu may not have been built yet; once it exists, its entry for this column must
    // follow, as hidden columns are not offered for sorting.
    if (m_columnSortingMenu) {
        for (QAction *sortAction : m_sortColumnGroup.actions()) {
            if (columnOf(sortAction) == column) {
                sortAction->setVisible(!m_view->isColumnHidden(column));
            }
        }
    }
    // Header changes are saved automatically only after a restore. This call also covers a group
    // that is known from a save alone.
    saveColumnLayout(QString());
}

QMenu *TreeViewHelper::columnSortingMenu()
{
    QHeaderView *header = m_view->header();
    if (!m_columnSortingMenu) {
        m_columnSortingMenu = new QMenu(m_view);
        m_columnSortingMenu->addSection(
            zfi18ndcS(translationDomain, "@title:menu title for a list of table columns to choose for sorting", "Sort by"));
        const QAbstractItemModel *model = m_view->model();
        for (int column = 0, count = modelColumnCount(); column < count; ++column) {
            QAction *action = m_columnSortingMenu->addAction(model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
            action->setData(column);
            action->setCheckable(true);
            // Action groups are exclusive by default, so checking one column unchecks the former
            // one; the direction group works the same way.
            m_sortColumnGroup.addAction(action);
            QObject::connect(action, &QAction::triggered, m_connectionContext.get(), [this, column](bool checked) {
                if (checked) {
                    QHeaderView *header = m_view->header();
                    // Changes the column and keeps the direction; the direction actions below do
                    // the reverse. When sorting is enabled on the view, moving the indicator also
                    // sorts it.
                    header->setSortIndicator(column, header->sortIndicatorOrder());
                }
            });
        }
        m_columnSortingMenu->addSection(zfi18ndcS(translationDomain, "@title:menu", "Sort Direction"));
        const auto addDirection = [this](const QString &text, Qt::SortOrder order) {
            QAction *action = m_columnSortingMenu->addAction(text);
            action->setCheckable(true);
            m_sortDirectionGroup.addAction(action);
            QObject::connect(action, &QAction::triggered, m_connectionContext.get(), [this, order](bool checked) {
                if (checked) {
                    QHeaderView *header = m_view->header();
                    header->setSortIndicator(header->sortIndicatorSection(), order);
                }
            });
        };
        addDirection(zfi18ndcS(translationDomain, "@action:inmenu", "Ascending"), Qt::AscendingOrder);
        addDirection(zfi18ndcS(translationDomain, "@action:inmenu", "Descending"), Qt::DescendingOrder);
        // Keeps the marks right when the user sorts by clicking the header. setChecked() does not
        // emit triggered, so this does not set the indicator a second time.
        QObject::connect(header, &QHeaderView::sectionClicked, m_connectionContext.get(), [this](int logicalIndex) {
            for (QAction *action : m_sortColumnGroup.actions()) {
                if (columnOf(action) == logicalIndex) {
                    action->setChecked(true);
                }
            }
            checkSortDirection();
        });
    }
    // Repeated on every call, because columns can be hidden or shown by other means than
    // toggleColumn().
    for (QAction *action : m_sortColumnGroup.actions()) {
        action->setVisible(!m_view->isColumnHidden(columnOf(action)));
    }
    updateSortingCheckMarks();
    return m_columnSortingMenu;
}

void TreeViewHelper::updateSortingCheckMarks()
{
    const QHeaderView *header = m_view->header();
    const int sortColumn = header->sortIndicatorSection();
    // If the indicator's section matches no action, the earlier check mark stays as it is.
    for (QAction *action : m_sortColumnGroup.actions()) {
        if (columnOf(action) == sortColumn) {
            action->setChecked(true);
        }
    }
    checkSortDirection();
}

void TreeViewHelper::checkSortDirection()
{
    const QList<QAction *> directions = m_sortDirectionGroup.actions();
    // The index relies on the order in which columnSortingMenu() adds the directions: Ascending is
    // 0, Descending is 1. The group must be filled already, so call this only once that menu has
    // been built.
    directions.at(m_view->header()->sortIndicatorOrder() == Qt::AscendingOrder ? 0 : 1)->setChecked(true);
}

void TreeViewHelper::saveColumnLayout(const QString &stateGroupName)
{
    // A given name replaces the remembered one, so later automatic saves go to the new group as
    // well.
    if (!stateGroupName.isEmpty()) {
        m_stateGroupName = stateGroupName;
    }
    if (m_stateGroupName.isEmpty()) {
        return;
    }
    const QHeaderView *header = m_view->header();
    QVariantList visibility;
    QVariantList order;
    QVariantList widths;
    // The three lists run by logical index, so entry n of each describes the same column. With B
    // dragged before A in the columns A, B, C, the order list is 1, 0, 2.
    for (int column = 0, count = header->count(); column < count; ++column) {
        visibility << !header->isSectionHidden(column);
        // A hidden section reports size 0, so its former width is not stored;
        // restoreColumnLayout() treats the 0 as the default size.
        widths << header->sectionSize(column);
        order << header->visualIndex(column);
    }
    ZfConfigGroup group(ZfSharedConfig::openStateConfig(), m_stateGroupName);
    group.writeEntry(QStringLiteral("ColumnVisibility"), visibility);
    group.writeEntry(QStringLiteral("ColumnOrder"), order);
    group.writeEntry(QStringLiteral("ColumnWidths"), widths);
    // Despite the key's name the value is the Qt::SortOrder number: 0 is ascending, 1 is
    // descending. Changing that would reverse layouts already stored.
    group.writeEntry(QStringLiteral("SortAscending"), static_cast<int>(header->sortIndicatorOrder()));
    // -1 records that no sort indicator was shown; the restore then leaves the sorting alone.
    group.writeEntry(QStringLiteral("SortColumn"), header->isSortIndicatorShown() ? header->sortIndicatorSection() : -1);
    if (!group.sync()) {
        qCWarning(TAMBER_UI_LOG) << "TreeViewHelper::saveColumnLayout" << "could not write the layout of" << m_stateGroupName;
    }
}

bool TreeViewHelper::restoreColumnLayout(const QString &stateGroupName)
{
    if (stateGroupName.isEmpty()) {
        return false;
    }
    // Remembered before anything is read, so a first run that finds no layout and returns false
    // still saves later changes under this name.
    m_stateGroupName = stateGroupName;
    const ZfConfigGroup group(ZfSharedConfig::openStateConfig(), m_stateGroupName);
    const QVariantList visibility = group.readEntry(QStringLiteral("ColumnVisibility"), QVariantList());
    const QVariantList order = group.readEntry(QStringLiteral("ColumnOrder"), QVariantList());
    const QVariantList widths = group.readEntry(QStringLiteral("ColumnWidths"), QVariantList());
    const bool complete = !visibility.isEmpty() && !order.isEmpty() && !widths.isEmpty();

    QHeaderView *header = m_view->header();
    if (complete) {
        for (int column = 0, count = header->count(); column < count; ++column) {
            // If five columns were saved and the model now has six, column 5 fails the size check
            // and is hidden; the user can show it from the column menu.
            if (column >= visibility.size() || column >= order.size() || column >= widths.size()) {
                // A column the model gained after the layout was saved.
                m_view->hideColumn(column);
                continue;
            }
            const int width = widths.at(column).toInt();
            // A column saved as hidden has width 0 and gets the default size here. When it is
            // shown later, toggleColumn() sees that default and fits it to its contents.
            header->resizeSection(column, width == 0 ? header->defaultSectionSize() : width);
            // moveSection() takes visual positions, and earlier moves shift them, so the current
            // one is looked up each time. For the order 1, 0, 2, moving A from 0 to 1 gives B, A,
            // C, and the other two columns are then in place.
            header->moveSection(header->visualIndex(column), order.at(column).toInt());
            if (!visibility.at(column).toBool()) {
                m_view->hideColumn(column);
            }
        }
    }

    const int sortOrder = group.readEntry(QStringLiteral("SortAscending"), 0);
    // Without a stored entry, a sortable view starts with column 0 and any other view is not
    // sorted. This happens even when the column lists are incomplete.
    const int sortColumn = group.readEntry(QStringLiteral("SortColumn"), m_view->isSortingEnabled() ? 0 : -1);
    if (sortColumn >= 0) {
        m_view->sortByColumn(sortColumn, sortOrder == Qt::DescendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder);
    }

    // One set of connections, however often the layout is restored: each change is written once.
    if (!m_autoSaving) {
        // On the first restore the connections come after the layout has been applied, so the
        // half-restored states in between are not written over the stored ones.
        m_autoSaving = true;
        const auto save = [this]() {
            saveColumnLayout(QString());
        };
        QObject::connect(header, &QHeaderView::sectionResized, m_connectionContext.get(), save);
        QObject::connect(header, &QHeaderView::sectionMoved, m_connectionContext.get(), save);
        QObject::connect(header, &QHeaderView::sortIndicatorChanged, m_connectionContext.get(), save);
    }
    return complete;
}

void TreeViewHelper::resizeToContentsLimited()
{
    for (int column = 0; column < modelColumnCount(); ++column) {
        // Hidden columns are included; their fitted width takes effect once they are shown.
        resizeColumnLimited(m_view, column);
    }
}

void TreeViewHelper::copyCurrentCell()
{
    const QModelIndex current = m_view->currentIndex();
    if (!current.isValid() || !current.model()) {
        return;
    }
    QString text = current.data(ClipboardRole).toString();
    if (text.isEmpty()) {
        text = current.data(Qt::DisplayRole).toString();
    }
    // A cell without text leaves the clipboard as it was instead of emptying it.
    if (!text.isEmpty()) {
        QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
    }
}

QAction *TreeViewHelper::copyCellContentsAction()
{
    QAction *action = ZfStandardActions::copy(m_view);
    // The current cell is looked up when the action is triggered, not when it is created.
    QObject::connect(action, &QAction::triggered, m_connectionContext.get(), [this]() {
        copyCurrentCell();
    });
    action->setToolTip(zfi18ndcS(translationDomain, "@info:tooltip", "Copy cell contents to clipboard"));
    return action;
}

bool TreeViewHelper::handleKeyPress(QKeyEvent *event)
{
    if (!event->matches(QKeySequence::Copy)) {
        return false;
    }
    // Handled here so that the base class does not run its own copy, which knows nothing of
    // ClipboardRole. The key counts as handled even if there was nothing to copy.
    copyCurrentCell();
    event->accept();
    return true;
}

void TreeViewHelper::focusGained()
{
    // Queued, so that the focus change has completed when the current cell is announced again.
    QTreeView *view = m_view;
    // The view is the context object, so the call is dropped if the view dies first. The lambda
    // holds the view and not the helper, and reads the current index only when it runs.
    QMetaObject::invokeMethod(
        m_view,
        [view]() {
            const QModelIndex current = view->currentIndex();
            if (current.isValid() && current.model()) {
                (view->*(&CurrentChangedAccess::currentChanged))(current, QModelIndex());
            }
        },
        Qt::QueuedConnection);
}

QModelIndex TreeViewHelper::moveByCell(const std::function<QModelIndex()> &baseMoveCursor)
{
    // QTreeView collapses or expands on Left and Right when it selects rows or the item can expand.
    const QAbstractItemView::SelectionBehavior behavior = m_view->selectionBehavior();
    // Both settings are read before either is changed, so that the view gets back exactly what it
    // had.
    const bool expandable = m_view->itemsExpandable();
    m_view->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_view->setItemsExpandable(false);
    // Must run between the two pairs of setters. In a view that selects rows, Right in column 1
    // now yields the cell in the next visible column instead of expanding the item.
    const QModelIndex result = baseMoveCursor();
    m_view->setItemsExpandable(expandable);
    m_view->setSelectionBehavior(behavior);
    return result;
}
}
