// scdaemon's reader-port option, chosen among the readers that scdaemon reports.
#pragma once

#include "backendconfig/cryptoconfigentrygui_p.h"

namespace Tamber
{
class ReaderPortSelection;

class CryptoConfigEntryReaderPort : public CryptoConfigEntryGUI
{
    Q_OBJECT
public:
    CryptoConfigEntryReaderPort(CryptoConfigModule *module, QGpgME::CryptoConfigEntry *entry, const QString &entryName, QGridLayout *layout,
                                QWidget *widget);

protected:
    // Does nothing for a read-only option.
    void doSave() override;
    // Selects the option's current string.
    void doLoad() override;

private:
    // Holds the value between load and save; its parent is the component widget, so it is not
    // deleted here.
    ReaderPortSelection *const mReaderPort;
};
}
