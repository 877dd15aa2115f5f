// The state of a configuration object: the merged content of its files and the program's changes.
#pragma once

#include "zf/zfconfigbase.h"
#include "zf/zfconfigfile_p.h"

class ZfConfigBase::Private
{
public:
    Private(const QString &name, const QString &userFilePath, const QStringList &systemFilePaths);

    // Reads every file again and lays the pending changes over them.
    void reparse();
    // Keeps a change for the next sync and applies it to the merged view at once. A deletion of
    // something the files do not hold only cancels this object's earlier changes.
    void record(const ZfConfigDetail::Change &change);
    bool sync();
    bool isDirty() const;

    const QString name;
    const QString userFilePath;
    const QStringList systemFilePaths;  // lowest priority first
    ZfConfigDetail::Content fileContent;  // the files as last read
    ZfConfigDetail::Content merged;       // the files with the changes on top
    QList<ZfConfigDetail::Change> changes;

private:
    // The system files merged, as they are on disk now.
    ZfConfigDetail::Content readSystemFiles() const;
    // Applies this object's persistent changes to the user's file as it is on disk now.
    void applyChanges(ZfConfigDetail::Document &document, const ZfConfigDetail::Content &system) const;
    bool writeUserFile(const QByteArray &bytes) const;
};
