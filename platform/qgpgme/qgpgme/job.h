// The base of every asynchronous operation on a GnuPG engine.
//
// A job is created by a protocol object (protocol.h), configured, then started; it reports its
// outcome once through its own result signal, followed by done(), on the thread it lives in, and
// then deletes itself. slotCancel() may be called at any time, any number of times.
#pragma once

#include <qgpgme/metatypes.h>

#include <QObject>
#include <QString>

#include <memory>

namespace GpgME
{
class Context;
}

namespace QGpgME
{
class Job : public QObject
{
    Q_OBJECT
public:
    ~Job() override;

    // The engine context the job will run on, so that a caller can adjust it (for instance add
    // key-list modes) between creating and starting the job; null for a job without one.
    static GpgME::Context *context(Job *job);

    // No operation of this stand-in produces an audit log: an empty text, and the "no data" error
    // that callers take as "no audit log available".
    virtual QString auditLogAsHtml() const;
    virtual GpgME::Error auditLogError() const;
    bool isAuditLogSupported() const;

public Q_SLOTS:
    virtual void slotCancel() = 0;

Q_SIGNALS:
    // The engine's progress reports; total is 0 when the end is unknown.
    void jobProgress(int current, int total);
    void progress(const QString &what, int current, int total);
    // After the job's result signal, once.
    void done();

protected:
    explicit Job(QObject *parent = nullptr);
    virtual GpgME::Context *engineContext() const;

private:
    class Private;
    std::unique_ptr<Private> d;
};
}
