// The debug-level option of any component, chosen from GnuPG's named levels in a combo box.
#pragma once

#include "backendconfig/cryptoconfigentrygui_p.h"

class QComboBox;

namespace Tamber
{
class CryptoConfigEntryDebugLevel : public CryptoConfigEntryGUI
{
    Q_OBJECT
public:
    CryptoConfigEntryDebugLevel(CryptoConfigModule *module, QGpgME::CryptoConfigEntry *entry, const QString &entryName, QGridLayout *layout,
                                QWidget *widget);

protected:
    void doSave() override;
    void doLoad() override;

private:
    QComboBox *const mComboBox;
};
}
