/*
 * Connects scdaemon's reader option to a reader selection widget. The value travels as a plain
 * string in both directions, and a change in the selection is reported as an edit unless the
 * option is locked.
 */
#include "backendconfig/cryptoconfigentryreaderport_p.h"

#include "backendconfig/readerportselection.h"
#include "environment/i18n_p.h"

#include <qgpgme/cryptoconfig.h>

#include <QGridLayout>
#include <QLabel>

namespace Tamber
{
CryptoConfigEntryReaderPort::CryptoConfigEntryReaderPort(CryptoConfigModule *module, QGpgME::CryptoConfigEntry *entry,
                                                         const QString &entryName, QGridLayout *layout, QWidget *widget)
    : CryptoConfigEntryGUI(module, entry, entryName)
    , mReaderPort(new ReaderPortSelection(widget))
{
    // The label is a fixed, translated text; the backend's own description is not used for this
    // option.
    auto label = new QLabel(zfi18ndcS(translationDomain, "@label:listbox Reader for smart cards", "Reader to connect to"), widget);
    label->setBuddy(mReaderPort);
    if (isReadOnly()) {
        label->setEnabled(false);
        mReaderPort->setEnabled(false);
    } else {
        connect(mReaderPort, &ReaderPortSelection::valueChanged, this, &CryptoConfigEntryReaderPort::slotChanged);
    }
    const int row = layout->rowCount();
    layout->addWidget(label, row, 1);
    layout->addWidget(mReaderPort, row, 2);
}

void CryptoConfigEntryReaderPort::doSave()
{
    // A locked option is left alone here, so save() on it writes nothing and only clears the
    // changed mark.
    if (isReadOnly()) {
        return;
    }
    mEntry->setStringValue(mReaderPort->value());
}

void CryptoConfigEntryReaderPort::doLoad()
{
    mReaderPort->setValue(mEntry->stringValue());
}
}
