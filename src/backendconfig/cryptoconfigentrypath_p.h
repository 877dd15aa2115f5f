// A file-name option, edited in a file name requester.
#pragma once

#include "backendconfig/cryptoconfigentrygui_p.h"

namespace Tamber
{
class FileNameRequester;

class CryptoConfigEntryPath : public CryptoConfigEntryGUI
{
    Q_OBJECT
public:
    CryptoConfigEntryPath(CryptoConfigModule *module, QGpgME::CryptoConfigEntry *entry, const QString &entryName, QGridLayout *layout,
                          QWidget *widget);

protected:
    // Writes the name as a file URL.
    void doSave() override;
    // Shows a local file as a plain path.
    void doLoad() override;

private:
    // Created as a child of the component widget, which deletes it; this object only points to it.
    FileNameRequester *const mFileNameRequester;
};
}
