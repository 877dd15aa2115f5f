// The item model of OpenPGP keys, S/MIME certificates and key groups in the 17 columns of
// KeyList::Columns. It gives every cell's texts, icons, colours and fonts, and holds keys and groups
// through the operations below; where rows live is left to the flat and the hierarchical layout,
// which the two factories create.
//
// A model may follow the key cache (useKeyCache): it then reloads all its keys, and with
// KeyList::KeysAndGroups the cache's groups, inside one model reset whenever the cache says that
// keys may have changed.
//
// Reset bracket: every structural change checks modelResetInProgress(). Inside a running reset
// (begun by this model's own operations or by anyone else) no nested reset is begun and the layouts
// emit no row or data signals; the operation that began the reset ends it.
//
// GUI thread only.
#pragma once

#include "keycache/keygroup.h"
#include "models/keylist.h"
#include "models/keylistmodelinterface.h"

#include <gpgme++/key.h>

#include <QAbstractItemModel>
#include <QFlags>

#include <memory>
#include <vector>

namespace Tamber
{
class DragHandler;

class AbstractKeyListModel : public QAbstractItemModel, public KeyListModelInterface
{
    Q_OBJECT
public:
    enum ItemType {
        KeyItems = 1,
        GroupItems = 2,
        AllItemTypes = KeyItems | GroupItems,
    };
    Q_DECLARE_FLAGS(ItemTypes, ItemType)

    explicit AbstractKeyListModel(QObject *parent = nullptr);
    ~AbstractKeyListModel() override;

    // Every key and group a top-level row: keys by fingerprint, then groups in the order added.
    static AbstractKeyListModel *createFlatKeyListModel(QObject *parent = nullptr);
    // Certificates under their issuers, the rest at the top level, then the groups.
    static AbstractKeyListModel *createHierarchicalKeyListModel(QObject *parent = nullptr);

    // The bits of Formatting::toolTip(); 2 (validity) by default.
    void setToolTipOptions(int options);
    int toolTipOptions() const;

    // The keys whose remark notations fill the Tags column. Cells already computed keep their
    // value until the keys are cleared.
    void setRemarkKeys(const std::vector<GpgME::Key> &remarkKeys);
    std::vector<GpgME::Key> remarkKeys() const;

    // Without a handler the model has QAbstractItemModel's drag behaviour.
    void setDragHandler(const std::shared_ptr<DragHandler> &dragHandler);

    bool modelResetInProgress() const;

    // KeyListModelInterface
    GpgME::Key key(const QModelIndex &index) const override;
    std::vector<GpgME::Key> keys(const QList<QModelIndex> &indexes) const override;
    KeyGroup group(const QModelIndex &index) const override;

    using QAbstractItemModel::index;
    QModelIndex index(const GpgME::Key &key) const override;
    // Invalid for a column outside 0 to 16.
    QModelIndex index(const GpgME::Key &key, int column) const;
    QList<QModelIndex> indexes(const std::vector<GpgME::Key> &keys) const override;
    QModelIndex index(const KeyGroup &group) const override;
    QModelIndex index(const KeyGroup &group, int column) const;

    // QAbstractItemModel
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // Replaces the group of a group row when the value holds a KeyGroup; the role does not matter.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;

public Q_SLOTS:
    // Replaces every key. extraOrigins give, by row, the origin of keys that carry none themselves.
    void setKeys(const std::vector<GpgME::Key> &keys, const std::vector<GpgME::Key::Origin> &extraOrigins = {});
    // Follow the key cache (loading it at once) or stop following it (clearing keys and groups).
    void useKeyCache(bool value, Tamber::KeyList::Options options);
    // A key already shown (same fingerprint) is replaced in place.
    QModelIndex addKey(const GpgME::Key &key);
    QList<QModelIndex> addKeys(const std::vector<GpgME::Key> &keys);
    void removeKey(const GpgME::Key &key);
    void setGroups(const std::vector<Tamber::KeyGroup> &groups);
    QModelIndex addGroup(const Tamber::KeyGroup &group);
    bool removeGroup(const Tamber::KeyGroup &group);
    void clear(Tamber::AbstractKeyListModel::ItemTypes types = AllItemTypes);

Q_SIGNALS:
    // A row leaves its place to be shown elsewhere (hierarchical layout only): first the old place,
    // then, once it is in place, the new one.
    void rowAboutToBeMoved(const QModelIndex &old_parent, int old_row);
    void rowMoved(const QModelIndex &new_parent, int new_row);

private:
    // The layouts. They never begin or end a reset; they emit row and data signals only while no
    // reset is in progress.
    virtual GpgME::Key doMapToKey(const QModelIndex &index) const = 0;
    virtual QModelIndex doMapFromKey(const GpgME::Key &key, int column) const = 0;
    // Receives the keys sorted by primary fingerprint (except for the single key of addKey).
    virtual QList<QModelIndex> doAddKeys(const std::vector<GpgME::Key> &keys) = 0;
    virtual void doRemoveKey(const GpgME::Key &key) = 0;

    virtual KeyGroup doMapToGroup(const QModelIndex &index) const = 0;
    virtual QModelIndex doMapFromGroup(const KeyGroup &group, int column) const = 0;
    // Called right after the groups were cleared.
    virtual void doSetGroups(const std::vector<KeyGroup> &groups) = 0;
    virtual QModelIndex doAddGroup(const KeyGroup &group) = 0;
    virtual bool doSetGroupData(const QModelIndex &index, const KeyGroup &group) = 0;
    virtual bool doRemoveGroup(const KeyGroup &group) = 0;

    // Called inside a reset bracket.
    virtual void doClear(ItemTypes types) = 0;

    class Private;
    std::unique_ptr<Private> d;
};
}

Q_DECLARE_OPERATORS_FOR_FLAGS(Tamber::AbstractKeyListModel::ItemTypes)
