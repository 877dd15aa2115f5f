// Generates a key from a parameter block in GPGME's "internal" format
// (<GnupgKeyParms format="internal"> ... </GnupgKeyParms>).
//
// For S/MIME the backend writes the certificate request (or the certificate) into the public-key
// data of the result; gpg adds the new key to the keyring and gives no such data.
#pragma once

#include <qgpgme/job.h>

#include <gpgme++/keygenerationresult.h>

#include <QByteArray>
#include <QMetaType>

#include <memory>

Q_DECLARE_METATYPE(GpgME::KeyGenerationResult)

namespace QGpgME
{
namespace Tests
{
// The parameter block a started key-generation job was given (empty for other jobs), so that a
// test can read the block that a job built for it. It may hold a passphrase: not for production
// code.
QString keyGenerationParameters(const Job *job);
}

class KeyGenerationJob : public Job
{
    Q_OBJECT
public:
    // Use Protocol::keyGenerationJob() rather than this.
    explicit KeyGenerationJob(GpgME::Protocol protocol, QObject *parent = nullptr);
    ~KeyGenerationJob() override;

    // Starts the generation on a worker thread. An error means that nothing started and result()
    // will not come; a second start() gives an error and leaves the running generation alone.
    GpgME::Error start(const QString &parameters);

public Q_SLOTS:
    // Any number of times, on the job's thread. The result then comes at once with the cancel
    // error; the backend may still finish a key it was already making.
    void slotCancel() override;

Q_SIGNALS:
    // Once per started job, followed by done(); the job deletes itself afterwards, once its worker
    // thread has ended.
    void result(const GpgME::KeyGenerationResult &result, const QByteArray &pubKeyData, const QString &auditLogAsHtml,
                const GpgME::Error &auditLogError);

protected:
    GpgME::Context *engineContext() const override;

private:
    void emitResult(bool outcomeStands);

    friend QString Tests::keyGenerationParameters(const Job *job);
    class Private;
    std::unique_ptr<Private> d;
};
}
