#include "backendconfig/cryptoconfigentrylineedit_p.h"

#include <qgpgme/cryptoconfig.h>

#include <QLineEdit>

namespace Tamber
{
CryptoConfigEntryLineEdit::CryptoConfigEntryLineEdit(CryptoConfigModule *module, QGpgME::CryptoConfigEntry *entry, const QString &entryName,
                                                     QGridLayout *layout, QWidget *widget)
    : CryptoConfigEntryGUI(module, entry, entryName)
    , mLineEdit(new QLineEdit(widget))
{
    addRow(layout, widget, mLineEdit, description());
    if (!isReadOnly()) {
        connect(mLineEdit, &QLineEdit::textChanged, this, &CryptoConfigEntryLineEdit::slotChanged);
    }
}

void CryptoConfigEntryLineEdit::doSave()
{
    // The option refuses a text with a line break, so a pasted one cannot add an option line.
    mEntry->setStringValue(mLineEdit->text());
}

void CryptoConfigEntryLineEdit::doLoad()
{
    mLineEdit->setText(mEntry->stringValue());
}
}
