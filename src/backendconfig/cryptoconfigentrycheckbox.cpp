/*
 * Ties a flag option to a check box: loading and saving copy the boolean across, and a toggle by
 * the user reaches the base class as an edit.
 */
#include "backendconfig/cryptoconfigentrycheckbox_p.h"

#include <qgpgme/cryptoconfig.h>

#include <QCheckBox>
#include <QGridLayout>

namespace Tamber
{
CryptoConfigEntryCheckBox::CryptoConfigEntryCheckBox(CryptoConfigModule *module, QGpgME::CryptoConfigEntry *entry, const QString &entryName,
                                                     QGridLayout *layout, QWidget *widget)
    : CryptoConfigEntryGUI(module, entry, entryName)
    , mCheckBox(new QCheckBox(widget))
{
    mCheckBox->setText(description());
    // The box spans the label and editor columns, so addRow() is not used and the read-only state
    // is handled here.
    layout->addWidget(mCheckBox, layout->rowCount(), 1, 1, 2);
    if (isReadOnly()) {
        mCheckBox->setEnabled(false);
    } else {
        connect(mCheckBox, &QCheckBox::toggled, this, &CryptoConfigEntryCheckBox::slotChanged);
    }
}

void CryptoConfigEntryCheckBox::doSave()
{
    mEntry->setBoolValue(mCheckBox->isChecked());
}

void CryptoConfigEntryCheckBox::doLoad()
{
    mCheckBox->setChecked(mEntry->boolValue());
}
}
