// Shared configuration objects, opened by file name.
//
// A relative name is looked up in the folders of a standard location: the first folder holds the
// user's file, the only one ever written; with CascadeConfig the same name in the other folders
// (for GenericConfigLocation those of $XDG_CONFIG_DIRS) are system-wide files beneath it, the
// last folder lowest. An absolute name is that file alone. No name means the application's main
// configuration, "<application name>rc".
//
// openConfig() always gives the files' current content: within a thread, an object still in use
// for the same name is handed out again after it has read its files anew (its unwritten changes
// stay on top), and otherwise a new object reads them.
#pragma once

#include "zf/zfconfigbase.h"
#include "zf/zfconfiggroup.h"

#include <QSharedPointer>
#include <QStandardPaths>

class ZfSharedConfig : public ZfConfigBase, public QEnableSharedFromThis<ZfSharedConfig>
{
public:
    using Ptr = QSharedPointer<ZfSharedConfig>;

    static Ptr openConfig(const QString &fileName = QString(), OpenFlags mode = FullConfig,
                          QStandardPaths::StandardLocation location = QStandardPaths::GenericConfigLocation);
    // Program state that is no setting (window sizes, last choices): "<name>" in $XDG_STATE_HOME
    // (or ~/.local/state), "<application name>staterc" without a name. Never cascaded.
    static Ptr openStateConfig(const QString &fileName = QString());

    ~ZfSharedConfig() override;

protected:
    QSharedPointer<ZfConfigBase> sharedHandle() override;

private:
    ZfSharedConfig(const QString &name, const QString &userFilePath, const QStringList &systemFilePaths);
    static Ptr open(const QString &registryKey, const QString &name, const QString &userFilePath,
                    const QStringList &systemFilePaths);
};
