/*
 * Edits a folder option through a file name requester, converting between the path shown there and
 * the file URL that the option holds.
 */
#include "backendconfig/cryptoconfigentrydirpath_p.h"

#include "widgets/filenamerequester.h"

#include <qgpgme/cryptoconfig.h>

#include <QUrl>

namespace Tamber
{
CryptoConfigEntryDirPath::CryptoConfigEntryDirPath(CryptoConfigModule *module, QGpgME::CryptoConfigEntry *entry, const QString &entryName,
                                                   QGridLayout *layout, QWidget *widget)
    : CryptoConfigEntryGUI(module, entry, entryName)
    , mFileNameRequester(new FileNameRequester(widget))
{
    mFileNameRequester->setExistingOnly(false);
    // This filter is what sets the requester apart from the one for file options.
    mFileNameRequester->setFilter(QDir::Dirs);
    addRow(layout, widget, mFileNameRequester, description());
    if (!isReadOnly()) {
        // A locked option is not connected, so loading it never sets off slotChanged().
        connect(mFileNameRequester, &FileNameRequester::fileNameChanged, this, &CryptoConfigEntryDirPath::slotChanged);
    }
}

void CryptoConfigEntryDirPath::doSave()
{
    mEntry->setURLValue(QUrl::fromLocalFile(mFileNameRequester->fileName()));
}

void CryptoConfigEntryDirPath::doLoad()
{
    // Folders are local: a URL of another kind shows as nothing.
    mFileNameRequester->setFileName(mEntry->urlValue().toLocalFile());
}
}
