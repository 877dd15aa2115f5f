// Lists the keys of one protocol that match a set of patterns, handing each key over as it comes.
//
// Each key is reported by nextKey() on the job's thread in the engine's order, then the outcome
// once by result(). The keys carry their secret flag (GnuPG 2.1 and later tell it in the public
// listing); with validation the engine computes their validity, with signatures the user IDs carry
// their certifications, and a remote listing asks the engine's directory services instead of the
// local keyring.
#pragma once

#include <qgpgme/job.h>

#include <QStringList>

#include <memory>

namespace QGpgME
{
class KeyListJob : public Job
{
    Q_OBJECT
public:
    // Use Protocol::keyListJob() rather than this.
    KeyListJob(GpgME::Protocol protocol, bool remote, bool includeSignatures, bool validate, QObject *parent = nullptr);
    ~KeyListJob() override;

    // Starts the listing on a worker thread. Patterns are the engine's search texts (fingerprints,
    // key IDs, user-ID parts); blank ones are dropped, and no pattern at all lists every key. With
    // secretOnly only keys with a secret part are listed. An error means that nothing started and
    // result() will not come; a second start() gives an error and leaves the running listing alone.
    GpgME::Error start(const QStringList &patterns, bool secretOnly = false);

    GpgME::Protocol protocol() const;

public Q_SLOTS:
    // Any number of times, on the job's thread. No nextKey() follows it.
    void slotCancel() override;

Q_SIGNALS:
    void nextKey(const GpgME::Key &key);
    // Once per started job, after the last nextKey(): with the truncation flag when the engine
    // stopped early, with the error when it failed, and at once with the cancel error when the job
    // was canceled. The job deletes itself afterwards, once its worker thread has ended.
    void result(const GpgME::KeyListResult &result);

protected:
    GpgME::Context *engineContext() const override;

private:
    void deliverPendingKeys();
    void emitResult(bool outcomeStands);

    class Private;
    std::unique_ptr<Private> d;
};
}
