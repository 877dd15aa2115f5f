// A text option, or a list of numbers written as comma-separated text, edited in a line edit.
#pragma once

#include "backendconfig/cryptoconfigentrygui_p.h"

class QLineEdit;

namespace Tamber
{
class CryptoConfigEntryLineEdit : public CryptoConfigEntryGUI
{
    Q_OBJECT
public:
    CryptoConfigEntryLineEdit(CryptoConfigModule *module, QGpgME::CryptoConfigEntry *entry, const QString &entryName, QGridLayout *layout,
                              QWidget *widget);

protected:
    void doSave() override;
    void doLoad() override;

private:
    QLineEdit *const mLineEdit;
};
}
