// A folder option, edited in a file name requester that offers folders.
#pragma once

#include "backendconfig/cryptoconfigentrygui_p.h"

namespace Tamber
{
class FileNameRequester;

class CryptoConfigEntryDirPath : public CryptoConfigEntryGUI
{
    Q_OBJECT
public:
    CryptoConfigEntryDirPath(CryptoConfigModule *module, QGpgME::CryptoConfigEntry *entry, const QString &entryName, QGridLayout *layout,
                             QWidget *widget);

protected:
    void doSave() override;
    void doLoad() override;

private:
    FileNameRequester *const mFileNameRequester;
};
}
