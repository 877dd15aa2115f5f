// The editors of the shown options of one group, in display order. A child of the module.
#pragma once

#include <QList>
#include <QObject>

#include <vector>

class QGridLayout;
class QWidget;

namespace QGpgME
{
class CryptoConfigEntry;
class CryptoConfigGroup;
}

namespace Tamber
{
class CryptoConfigEntryGUI;
class CryptoConfigModule;

class CryptoConfigGroupGUI : public QObject
{
public:
    // Adds one row per option that has an editor, loads each, and puts the group's icon beside
    // the rows.
    CryptoConfigGroupGUI(CryptoConfigModule *module, QGpgME::CryptoConfigGroup *group, const std::vector<QGpgME::CryptoConfigEntry *> &entries,
                         QGridLayout *layout, QWidget *widget);

    // Saves the edited options; whether there was one.
    bool save();
    void load();
    void defaults();

private:
    QList<CryptoConfigEntryGUI *> mEntryGUIs;
};
}
