// What TreeView and TreeWidget add to their Qt bases, written once against the QTreeView interface
// (a QTreeWidget is a QTreeView): header menus, saved column layouts, copying the current cell,
// cell-wise Left/Right navigation and the re-announcement of the current cell on focus.
#pragma once

#include <QActionGroup>
#include <QModelIndex>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QAction;
class QEvent;
class QKeyEvent;
class QMenu;
class QTreeView;

namespace Tamber
{
class TreeViewHelper
{
public:
    explicit TreeViewHelper(QTreeView *view);
    // Saves the layout once more when a group is remembered; the header must still exist.
    ~TreeViewHelper();

    TreeViewHelper(const TreeViewHelper &) = delete;
    TreeViewHelper &operator=(const TreeViewHelper &) = delete;

    bool restoreColumnLayout(const QString &stateGroupName);
    void saveColumnLayout(const QString &stateGroupName);
    void resizeToContentsLimited();
    QMenu *columnVisibilityMenu();
    QMenu *columnSortingMenu();
    QAction *copyCellContentsAction();

    // For the view's overrides: true when the event was handled here.
    bool headerEventFilter(QObject *watched, QEvent *event);
    bool handleKeyPress(QKeyEvent *event);
    // Call after the base class's focusInEvent.
    void focusGained();
    // Runs the base class's moveCursor for Left or Right so that it moves to the neighbouring cell
    // instead of collapsing or expanding the item, also when the view selects whole rows.
    QModelIndex moveByCell(const std::function<QModelIndex()> &baseMoveCursor);

    void copyCurrentCell();

private:
    void toggleColumn(QAction *action);
    void updateVisibilityCheckMarks();
    void updateSortingCheckMarks();
    void checkSortDirection();
    int modelColumnCount() const;

    QTreeView *m_view;
    QString m_stateGroupName;
    QMenu *m_columnVisibilityMenu = nullptr;
    QMenu *m_columnSortingMenu = nullptr;
    QActionGroup m_sortColumnGroup{nullptr};
    QActionGroup m_sortDirectionGroup{nullptr};
    bool m_autoSaving = false;
    // The context of every connection that calls back into this helper: it goes first when the
    // helper does, so that signals the view's teardown emits reach nothing.
    std::unique_ptr<QObject> m_connectionContext;
};
}
