/*
 * Forwards the view's menu, layout and copy calls to one TreeViewHelper and offers it events and
 * cursor moves, with QTreeView's own handling as the fallback.
 */
#include "widgets/treeview.h"

#include "widgets/treeviewhelper_p.h"

#include <QKeyEvent>

namespace Tamber
{
TreeView::TreeView(QWidget *parent)
    : QTreeView(parent)
    , d(std::make_unique<TreeViewHelper>(this))
{
}

// Defined here because the header only forward-declares TreeViewHelper, and unique_ptr needs the
// full type to delete it.
TreeView::~TreeView()
{
    // Saves the layout while the header still exists.
    d.reset();
}

bool TreeView::restoreColumnLayout(const QString &stateGroupName)
{
    return d->restoreColumnLayout(stateGroupName);
}

void TreeView::saveColumnLayout(const QString &stateGroupName)
{
    d->saveColumnLayout(stateGroupName);
}

void TreeView::resizeToContentsLimited()
{
    d->resizeToContentsLimited();
}

QMenu *TreeView::columnVisibilityMenu()
{
    return d->columnVisibilityMenu();
}

QMenu *TreeView::columnSortingMenu()
{
    return d->columnSortingMenu();
}

QAction *TreeView::copyCellContentsAction()
{
    return d->copyCellContentsAction();
}

bool TreeView::eventFilter(QObject *watched, QEvent *event)
{
    return d->headerEventFilter(watched, event) || QTreeView::eventFilter(watched, event);
}

void TreeView::keyPressEvent(QKeyEvent *event)
{
    if (!d->handleKeyPress(event)) {
        QTreeView::keyPressEvent(event);
    }
}

void TreeView::focusInEvent(QFocusEvent *event)
{
    // The base class goes first: it can pick a current cell when there is none, and the helper's
    // queued call then finds it.
    QAbstractItemView::focusInEvent(event);
    d->focusGained();
}

QModelIndex TreeView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    // Up, Down, Home and the other moves need no change of view settings, so they skip the helper.
    if (cursorAction != MoveLeft && cursorAction != MoveRight) {
        return QTreeView::moveCursor(cursorAction, modifiers);
    }
    return d->moveByCell([&]() {
        return QTreeView::moveCursor(cursorAction, modifiers);
    });
}
}
