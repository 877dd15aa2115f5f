// One refresh of the key cache: the OpenPGP and the S/MIME listing side by side, their keys merged
// and put into the cache when both have ended.
#pragma once

#include "keycache/keycache.h"

#include <gpgme++/error.h>
#include <gpgme++/keylistresult.h>

#include <QObject>

#include <memory>
#include <vector>

namespace Tamber
{
class KeyCache::RefreshKeysJob : public QObject
{
    Q_OBJECT
public:
    RefreshKeysJob(KeyCache *cache, QObject *parent = nullptr);
    ~RefreshKeysJob() override;

    // The listings begin from the event loop, after the caller has returned.
    void start();
    // done() will not come; the job deletes itself at its next step.
    void cancel();
    // For a cache that goes away at process exit: cancels, and destroys the listing jobs now,
    // which ends their threads, instead of leaving them to report to an event loop that is gone.
    void cancelAndEndListings();

Q_SIGNALS:
    void done(const GpgME::KeyListResult &result);
    void canceled();

private Q_SLOTS:
    void listAllKeysJobDone(const GpgME::KeyListResult &result, const std::vector<GpgME::Key> &keys);

private:
    void doStart();
    GpgME::Error startKeyListing(GpgME::Protocol protocol);
    void jobDone(const GpgME::KeyListResult &result);
    void updateKeyCache();
    void emitDone(const GpgME::KeyListResult &result);

    class Private;
    std::unique_ptr<Private> d;
};
}
