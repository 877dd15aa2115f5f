// A number option (signed or unsigned), or a flag that may be given several times (how often it
// is given), edited in a spin box.
#pragma once

#include "backendconfig/cryptoconfigentrygui_p.h"

class QSpinBox;

namespace Tamber
{
class CryptoConfigEntrySpinBox : public CryptoConfigEntryGUI
{
    Q_OBJECT
public:
    enum Kind {
        Int = 0,
        UInt = 1,
        ListOfNone = 2,
    };

    CryptoConfigEntrySpinBox(CryptoConfigModule *module, QGpgME::CryptoConfigEntry *entry, const QString &entryName, QGridLayout *layout,
                             QWidget *widget);

protected:
    void doSave() override;
    void doLoad() override;

private:
    const int mKind;
    QSpinBox *const mSpinBox;
};
}
