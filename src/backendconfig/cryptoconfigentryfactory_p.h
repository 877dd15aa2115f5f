// Picks the editor class for a backend option: the debug level and scdaemon's reader port by path,
// every other option by its value type and whether it is a list.
#pragma once

#include <QString>

class QGridLayout;
class QWidget;

namespace QGpgME
{
class CryptoConfigEntry;
}

namespace Tamber
{
class CryptoConfigEntryGUI;
class CryptoConfigModule;

// A new entry object whose row is already in the grid, or null (with a warning in the widgets log)
// for an option that has no editor. The caller loads it.
CryptoConfigEntryGUI *createEntryGUI(CryptoConfigModule *module, QGpgME::CryptoConfigEntry *entry, const QString &entryName,
                                     QGridLayout *layout, QWidget *widget);
}
