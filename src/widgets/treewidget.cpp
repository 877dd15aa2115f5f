/*
 * Puts a QTreeWidget in front of one helper object that does the work for column layouts, column
 * menus, cell copying, header events and cell-wise cursor moves. The overridden event handlers
 * decide who acts first, the helper or the base class.
 */
#include "widgets/treewidget.h"

#include "widgets/treeviewhelper_p.h"

#include <QKeyEvent>

namespace Tamber
{
TreeWidget::TreeWidget(QWidget *parent)
    : QTreeWidget(parent)
    , d(std::make_unique<TreeViewHelper>(this))
{
}

TreeWidget::~TreeWidget()
{
    // Saves the layout while the header still exists.
    d.reset();
}

bool TreeWidget::restoreColumnLayout(const QString &stateGroupName)
{
    return d->restoreColumnLayout(stateGroupName);
}

void TreeWidget::saveColumnLayout(const QString &stateGroupName)
{
    d->saveColumnLayout(stateGroupName);
}

void TreeWidget::resizeToContentsLimited()
{
    d->resizeToContentsLimited();
}

QMenu *TreeWidget::columnVisibilityMenu()
{
    return d->columnVisibilityMenu();
}

QMenu *TreeWidget::columnSortingMenu()
{
    return d->columnSortingMenu();
}

QAction *TreeWidget::copyCellContentsAction()
{
    return d->copyCellContentsAction();
}

bool TreeWidget::eventFilter(QObject *watched, QEvent *event)
{
    // The helper sees the event first; when it returns true, the base class is not asked.
    return d->headerEventFilter(watched, event) || QTreeWidget::eventFilter(watched, event);
}

void TreeWidget::keyPressEvent(QKeyEvent *event)
{
    if (!d->handleKeyPress(event)) {
        QTreeWidget::keyPressEvent(event);
    }
}

void TreeWidget::focusInEvent(QFocusEvent *event)
{
    // The view handles the focus first, so the helper is told after any current index the view
    // sets.
    QAbstractItemView::focusInEvent(event);
    d->focusGained();
}

QModelIndex TreeWidget::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    if (cursorAction != MoveLeft && cursorAction != MoveRight) {
        return QTreeWidget::moveCursor(cursorAction, modifiers);
    }
    // The lambda captures by reference, so the helper may call it only before moveByCell()
    // returns.
    return d->moveByCell([&]() {
        return QTreeWidget::moveCursor(cursorAction, modifiers);
    });
}
}
