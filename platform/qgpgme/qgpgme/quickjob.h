// Quick key operations of gpg: for now, creating a key for a user ID with the engine's default or
// a named algorithm (gpg --quick-generate-key).
//
// The key generation result (the new key's fingerprint) is read with keyGenerationResult() in the
// result handler: the job deletes itself once it has reported. gpgmepp 1.18 leaves the context's
// own Context::keyGenerationResult() empty after a quick creation, so read the job's.
#pragma once

#include <qgpgme/job.h>

#include <gpgme++/key.h>
#include <gpgme++/keygenerationresult.h>

#include <QByteArray>
#include <QDateTime>

#include <memory>

namespace QGpgME
{
class QuickJob : public Job
{
    Q_OBJECT
public:
    // Use Protocol::quickJob() rather than this.
    explicit QuickJob(GpgME::Protocol protocol, QObject *parent = nullptr);
    ~QuickJob() override;

    // Creates a key with the user ID. An empty algorithm is the engine's default; an invalid
    // expiration date is the engine's default validity, the flag GPGME_CREATE_NOEXPIRE
    // asks for none. Also a failure to start is reported through result(), from the event loop; a
    // job starts once, a second call does nothing. An expiration date in the past fails with
    // GPG_ERR_INV_VALUE: the engine would take the negative span as a huge one.
    void startCreate(const QString &uid, const QByteArray &algo, const QDateTime &expires = QDateTime(),
                     const GpgME::Key &key = GpgME::Key(), unsigned int flags = 0);

    // The outcome of the creation once result() has come; a null result before, and the error
    // alone when nothing was created.
    GpgME::KeyGenerationResult keyGenerationResult() const;

public Q_SLOTS:
    // Any number of times, on the job's thread; the result then comes at once with the cancel
    // error, and the engine may still finish a key it was already making.
    void slotCancel() override;

Q_SIGNALS:
    // Once per started job, followed by done(); the job deletes itself afterwards.
    void result(const GpgME::Error &error, const QString &auditLogAsHtml = QString(), const GpgME::Error &auditLogError = GpgME::Error());

protected:
    GpgME::Context *engineContext() const override;

private:
    void emitResult(bool outcomeStands);

    class Private;
    std::unique_ptr<Private> d;
};
}
