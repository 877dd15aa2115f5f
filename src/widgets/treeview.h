// A QTreeView with column menus, a saved column layout, cell-wise navigation and copying of cells.
//
// Right-clicking the header opens the "View Columns" menu; columnSortingMenu() offers the sort
// column and direction. A host names a group of its state configuration for the column layout
// (visibility, order, widths, sort column and order): restoreColumnLayout() reads it and from then
// on every header change is saved there at once; the layout is saved once more on destruction.
// Left and Right move the current cell, also when whole rows are selected; the platform's Copy
// keys and copyCellContentsAction() copy the current cell (the models' clipboard text when they
// give one, else the displayed text). The menus and actions handed out stay children of the view.
#pragma once

#include <QTreeView>

#include <memory>

class QAction;
class QMenu;

namespace Tamber
{
class TreeViewHelper;

class TreeView : public QTreeView
{
    Q_OBJECT
public:
    explicit TreeView(QWidget *parent = nullptr);
    ~TreeView() override;

    // True when a complete layout was found under the name; an empty name does nothing.
    bool restoreColumnLayout(const QString &stateGroupName);
    // An empty name saves under the group remembered from the last save or restore, if any.
    void saveColumnLayout(const QString &stateGroupName);
    // Fits every column to its contents, at most 400 pixels wide.
    void resizeToContentsLimited();

    // Created on first use with one action per column the model has then; brought up to date on
    // every call.
    QMenu *columnVisibilityMenu();
    QMenu *columnSortingMenu();
    // A new standard Copy action for the current cell at every call.
    QAction *copyCellContentsAction();

    bool eventFilter(QObject *watched, QEvent *event) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;

private:
    std::unique_ptr<TreeViewHelper> d;
};
}
