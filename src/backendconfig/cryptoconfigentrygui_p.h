// The editor of one backend option in the configuration module: a non-visual object that puts a
// label and an editor into the component's grid, loads the editor from the option, writes it back
// on request and reports edits. Label and editor are children of the component widget; the object
// itself is a child of the module.
#pragma once

#include <QObject>
#include <QString>

class QGridLayout;
class QLabel;
class QWidget;

namespace QGpgME
{
class CryptoConfigEntry;
}

namespace Tamber
{
class CryptoConfigModule;

class CryptoConfigEntryGUI : public QObject
{
    Q_OBJECT
public:
    // The module becomes the parent; every changed() of this object is re-emitted by the module.
    CryptoConfigEntryGUI(CryptoConfigModule *module, QGpgME::CryptoConfigEntry *entry, const QString &entryName);

    // Writes the editor into the option and clears the changed mark.
    void save();
    // Fills the editor from the option, then clears the changed mark (an edit that the load itself
    // causes is reported through changed() but leaves no mark).
    void load();
    // Takes the backend default into the option and reloads the editor.
    void resetToDefault();

    bool isChanged() const
    {
        return mChanged;
    }

    // The label: the option's description with its first letter upper-cased (unless the
    // translation says the language does not want that), or the quoted name when there is none.
    QString description() const;

    QGpgME::CryptoConfigEntry *entry() const
    {
        return mEntry;
    }

Q_SIGNALS:
    void changed();

protected Q_SLOTS:
    void slotChanged();

protected:
    virtual void doSave() = 0;
    virtual void doLoad() = 0;

    bool isReadOnly() const;
    // The common row: a label with the text at column 1 (its buddy the editor) and the editor at
    // column 2 of the grid's next row; both disabled for a read-only option.
    QLabel *addRow(QGridLayout *layout, QWidget *widget, QWidget *editor, const QString &labelText);

    QGpgME::CryptoConfigEntry *const mEntry;
    const QString mName;

private:
    bool mChanged = false;
};
}
