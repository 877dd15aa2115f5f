// Lists every key of one protocol's keyring.
//
// The keys come with their secret flag, from one listing where the engine tells it (GnuPG 2.1 and
// later, for OpenPGP and S/MIME alike), sorted by primary fingerprint. With validation the
// engine computes each key's validity; with signatures the user IDs carry their certifications.
#pragma once

#include <qgpgme/job.h>

#include <QFlags>

#include <memory>
#include <vector>

namespace QGpgME
{
class ListAllKeysJob : public Job
{
    Q_OBJECT
public:
    enum Option {
        Default = 0x00,
        // Skip gpg's automatic check of the trust database, which makes a first listing slow.
        // gpgme 1.18 has no way to pass this on, so it is kept and reported, nothing more.
        DisableAutomaticTrustDatabaseCheck = 0x01,
    };
    Q_DECLARE_FLAGS(Options, Option)

    // Use Protocol::listAllKeysJob() rather than this.
    ListAllKeysJob(GpgME::Protocol protocol, bool includeSignatures, bool validate, QObject *parent = nullptr);
    ~ListAllKeysJob() override;

    void setOptions(Options options);
    void setOptions(int options)
    {
        setOptions(Options::fromInt(options));
    }
    Options options() const;

    // Starts the listing on a worker thread. The listing always carries the secret flags, so
    // mergeKeys (the binding's switch for merging a separate secret-key listing) changes nothing.
    // An error means that nothing started and result() will not come; calling start() a second
    // time gives an error and leaves the running listing alone.
    GpgME::Error start(bool mergeKeys = false);

    GpgME::Protocol protocol() const;

public Q_SLOTS:
    // Any number of times, on the job's thread.
    void slotCancel() override;

Q_SIGNALS:
    // Once per started job, also when it failed (with the error and the keys listed before the
    // failure) or was canceled (at once, with the cancel error and no keys). The job deletes
    // itself afterwards, once its worker thread has ended.
    void result(const GpgME::KeyListResult &result, const std::vector<GpgME::Key> &keys);

protected:
    GpgME::Context *engineContext() const override;

private:
    void emitResult(bool outcomeStands);

    class Private;
    std::unique_ptr<Private> d;
};
}

Q_DECLARE_OPERATORS_FOR_FLAGS(QGpgME::ListAllKeysJob::Options)
