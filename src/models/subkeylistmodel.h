// The subkeys of one key as a table: one row per subkey in the key's order, seven columns (ID,
// type, validity dates, status, strength, usage). Setting a fresh listing of the same key keeps the
// rows and only announces changed data, so that a view keeps its selection.
#pragma once

#include <gpgme++/key.h>

#include <QAbstractTableModel>
#include <QList>

#include <memory>
#include <vector>

namespace Tamber
{
class SubkeyListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Columns {
        ID,
        Type,
        ValidFrom,
        ValidUntil,
        Status,
        Strength,
        Usage,
        NumColumns,
    };

    explicit SubkeyListModel(QObject *parent = nullptr);
    ~SubkeyListModel() override;

    GpgME::Key key() const;

    // A null subkey for an invalid index or a row beyond the key's subkeys.
    GpgME::Subkey subkey(const QModelIndex &index) const;
    // One entry per index, null subkeys included.
    std::vector<GpgME::Subkey> subkeys(const QList<QModelIndex> &indexes) const;

    // The row of the first subkey with the same key ID (letter case ignored); invalid when none.
    using QAbstractTableModel::index;
    QModelIndex index(const GpgME::Subkey &subkey, int column = 0) const;
    QList<QModelIndex> indexes(const std::vector<GpgME::Subkey> &subkeys) const;

    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

public Q_SLOTS:
    // Another key resets the model; the same key (by primary fingerprint) with as many subkeys
    // updates every cell in place, otherwise the layout changes.
    void setKey(const GpgME::Key &key);
    void clear();

private:
    class Private;
    std::unique_ptr<Private> d;
};
}
