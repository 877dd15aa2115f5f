/*
 * Edits a file option through a file name requester. Saving turns the entered name into a file
 * URL, and loading turns the option's URL back into text.
 */
#include "backendconfig/cryptoconfigentrypath_p.h"

#include "widgets/filenamerequester.h"

#include <qgpgme/cryptoconfig.h>

#include <QUrl>

namespace Tamber
{
CryptoConfigEntryPath::CryptoConfigEntryPath(CryptoConfigModule *module, QGpgME::CryptoConfigEntry *entry, const QString &entryName,
                                             QGridLayout *layout, QWidget *widget)
    : CryptoConfigEntryGUI(module, entry, entryName)
    , mFileNameRequester(new FileNameRequester(widget))
{
    mFileNameRequester->setExistingOnly(false);
    mFileNameRequester->setFilter(QDir::Files);
    addRow(layout, widget, mFileNameRequester, description());
    if (!isReadOnly()) {
        // Left out for a locked option, whose editor addRow() has already disabled.
        connect(mFileNameRequester, &FileNameRequester::fileNameChanged, this, &CryptoConfigEntryPath::slotChanged);
    }
}

void CryptoConfigEntryPath::doSave()
{
    mEntry->setURLValue(QUrl::fromLocalFile(mFileNameRequester->fileName()));
}

void CryptoConfigEntryPath::doLoad()
{
    const QUrl url = mEntry->urlValue();
    mFileNameRequester->setFileName(url.isLocalFile() ? url.toLocalFile() : url.toString());
}
}
