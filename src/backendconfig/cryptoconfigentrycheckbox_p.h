// A flag option, edited in a check box that carries the label itself.
#pragma once

#include "backendconfig/cryptoconfigentrygui_p.h"

class QCheckBox;

namespace Tamber
{
class CryptoConfigEntryCheckBox : public CryptoConfigEntryGUI
{
    Q_OBJECT
public:
    CryptoConfigEntryCheckBox(CryptoConfigModule *module, QGpgME::CryptoConfigEntry *entry, const QString &entryName, QGridLayout *layout,
                              QWidget *widget);

protected:
    void doSave() override;
    void doLoad() override;

private:
    QCheckBox *const mCheckBox;
};
}
