// A tree widget of GpgME keys, one row per key, whose columns, texts, icons, tool tips, colours and
// sorting come from two strategy objects.
//
// Keys usually arrive one at a time from listing jobs: slotAddKey() buffers them and inserts them
// in one batch 500 ms after the first (slotUpdateTimeout() inserts at once). The view keeps a
// registry of its rows by primary fingerprint, so that slotRefreshKey() updates the row of a key
// listed again, and in hierarchical mode it shows certificates under the row of their issuer.
// Keys without a primary fingerprint are never registered and are not shown in hierarchical mode.
#pragma once

#include "widgets/treewidget.h"

#include <gpgme++/key.h>

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QHeaderView>
#include <QIcon>
#include <QList>
#include <QString>
#include <QTreeWidgetItem>

#include <memory>

class QFontMetrics;
class QKeyEvent;
class QPoint;

namespace Tamber
{
class KeyListView;

class KeyListViewItem : public QTreeWidgetItem
{
public:
    enum { RTTI = QTreeWidgetItem::UserType + 1 };

    // Each shows the key at once; with a list view as parent the item is a top-level row.
    KeyListViewItem(KeyListView *parent, const GpgME::Key &key);
    KeyListViewItem(KeyListView *parent, KeyListViewItem *after, const GpgME::Key &key);
    KeyListViewItem(KeyListViewItem *parent, const GpgME::Key &key);
    KeyListViewItem(KeyListViewItem *parent, KeyListViewItem *after, const GpgME::Key &key);
    // Deletes the children first, then leaves the view's registry.
    ~KeyListViewItem() override;

    // Shows the key in every column and registers the item under the key's fingerprint.
    void setKey(const GpgME::Key &key);
    const GpgME::Key &key() const
    {
        return mKey;
    }

    KeyListView *listView() const;
    KeyListViewItem *nextSibling() const;
    bool operator<(const QTreeWidgetItem &other) const override;
    // Takes a child out of this item; the child and its descendants leave the view's registry.
    void takeItem(QTreeWidgetItem *child);

    virtual QString toolTip(int column) const;

private:
    GpgME::Key mKey;
};

class KeyListView : public TreeWidget
{
    Q_OBJECT
public:
    class ColumnStrategy
    {
    public:
        virtual ~ColumnStrategy();
        // An empty title ends the column list.
        virtual QString title(int column) const = 0;
        // Twice the title's advance.
        virtual int width(int column, const QFontMetrics &metrics) const;
        virtual QHeaderView::ResizeMode resizeMode(int column) const;

        virtual QString text(const GpgME::Key &key, int column) const = 0;
        // For screen readers; empty means none.
        virtual QString accessibleText(const GpgME::Key &key, int column) const = 0;
        // The cell text.
        virtual QString toolTip(const GpgME::Key &key, int column) const;
        // A null icon.
        virtual QIcon icon(const GpgME::Key &key, int column) const;
        // The locale-aware comparison of the two cell texts.
        virtual int compare(const GpgME::Key &left, const GpgME::Key &right, int column) const;
    };

    // The base class leaves the given font and colours as they are.
    class DisplayStrategy
    {
    public:
        virtual ~DisplayStrategy();
        virtual QFont keyFont(const GpgME::Key &key, const QFont &font) const;
        virtual QColor keyForeground(const GpgME::Key &key, const QColor &color) const;
        virtual QColor keyBackground(const GpgME::Key &key, const QColor &color) const;
    };

    // The view owns both strategies. Without a column strategy it has no columns and emits no
    // item signals.
    explicit KeyListView(const ColumnStrategy *columnStrategy, const DisplayStrategy *displayStrategy = nullptr,
                         QWidget *parent = nullptr, Qt::WindowFlags flags = {});
    ~KeyListView() override;

    const ColumnStrategy *columnStrategy() const;
    const DisplayStrategy *displayStrategy() const;

    bool hierarchical() const;
    virtual void setHierarchical(bool hierarchical);

    // Stops a pending batch, forgets the buffered keys and deletes every row.
    void clear();
    // Takes a top-level item out of the view; it and its descendants leave the registry.
    QTreeWidgetItem *takeItem(QTreeWidgetItem *item);

    // An item already registered under the same fingerprint keeps its place.
    void registerItem(KeyListViewItem *item);
    void deregisterItem(const KeyListViewItem *item);
    KeyListViewItem *itemByFingerprint(const QByteArray &fingerprint) const;

    KeyListViewItem *firstChild() const;
    // The selected key items in the tree's order.
    QList<KeyListViewItem *> selectedItems() const;
    KeyListViewItem *selectedItem() const;
    bool isMultiSelection() const;

    void doHierarchicalInsert(const GpgME::Key &key);

Q_SIGNALS:
    void doubleClicked(Tamber::KeyListViewItem *item, int column);
    void returnPressed(Tamber::KeyListViewItem *item);
    void selectionChanged(Tamber::KeyListViewItem *item);
    void contextMenu(Tamber::KeyListViewItem *item, const QPoint &globalPosition);

public Q_SLOTS:
    // Null keys are ignored; the key is shown with the next batch.
    virtual void slotAddKey(const GpgME::Key &key);
    // Updates the key's row in place, or adds the key when it has none.
    virtual void slotRefreshKey(const GpgME::Key &key);
    // Inserts the buffered keys now.
    void slotUpdateTimeout();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private Q_SLOTS:
    void slotEmitDoubleClicked(QTreeWidgetItem *item, int column);
    void slotEmitReturnPressed(QTreeWidgetItem *item);
    void slotEmitSelectionChanged();
    void slotEmitContextMenu(const QPoint &position);

private:
    friend class KeyListViewItem;
    void gatherScattered();
    void scatterGathered(KeyListViewItem *first);
    void deregisterTree(QTreeWidgetItem *item);

    class Private;
    std::unique_ptr<Private> d;
    const ColumnStrategy *mColumnStrategy;
    const DisplayStrategy *mDisplayStrategy;
    bool mHierarchical = false;
};
}
