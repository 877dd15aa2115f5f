#include "keycache/refreshkeysjob_p.h"

#include "keycache/byfingerprint.h"
#include "keycache/keycache_p.h"

#include "environment/librarylog.h"

#include <qgpgme/listallkeysjob.h>
#include <qgpgme/protocol.h>

#include <gpgme++/context.h>

#include <QList>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <iterator>
#include <utility>

namespace Tamber
{
namespace
{
// libgpg-error's "unsupported operation", without an error source: the result of a refresh for
// which no engine could list anything.
constexpr unsigned int unsupportedOperation = 124;

bool failedOrCanceled(const GpgME::Error &error)
{
    return error.code() != 0;
}
}

class KeyCache::RefreshKeysJob::Private
{
public:
    Private(RefreshKeysJob *job, KeyCache *cache)
        : job(job)
        , cache(cache)
    {
    }

    void mergeKeys(const std::vector<GpgME::Key> &keys);

    RefreshKeysJob *const job;
    QPointer<KeyCache> cache;
    // Guarded: a listing job deletes itself after it reported.
    QList<QPointer<QGpgME::ListAllKeysJob>> listingJobs;
    std::vector<GpgME::Key> collectedKeys;
    GpgME::KeyListResult mergedResult;
    bool cancelRequested = false;
};

void KeyCache::RefreshKeysJob::Private::mergeKeys(const std::vector<GpgME::Key> &keys)
{
    if (keys.empty()) {
        return;
    }
    if (collectedKeys.empty()) {
        collectedKeys = keys;
        return;
    }
    std::vector<GpgME::Key> merged;
    merged.reserve(collectedKeys.size() + keys.size());
    std::merge(collectedKeys.begin(), collectedKeys.end(), keys.begin(), keys.end(), std::back_inserter(merged),
               _detail::ByFingerprint<std::less>());
    collectedKeys.swap(merged);
}

KeyCache::RefreshKeysJob::RefreshKeysJob(KeyCache *cache, QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>(this, cache))
{
}

// Listings that still run were canceled before the job let go of them; they report to nobody and
// delete themselves.
KeyCache::RefreshKeysJob::~RefreshKeysJob()
{
    for (const QPointer<QGpgME::ListAllKeysJob> &listing : std::as_const(d->listingJobs)) {
        if (listing) {
            listing->slotCancel();
        }
    }
}

void KeyCache::RefreshKeysJob::start()
{
    qCDebug(TAMBER_LOG) << "KeyCache::RefreshKeysJob" << "start";
    QTimer::singleShot(0, this, &RefreshKeysJob::doStart);
}

void KeyCache::RefreshKeysJob::cancel()
{
    d->cancelRequested = true;
    // A copy: a listing may report, and so leave the list, while it is told to stop.
    const QList<QPointer<QGpgME::ListAllKeysJob>> listings = d->listingJobs;
    for (const QPointer<QGpgME::ListAllKeysJob> &listing : listings) {
        if (listing) {
            listing->slotCancel();
        }
    }
    Q_EMIT canceled();
}

void KeyCache::RefreshKeysJob::cancelAndEndListings()
{
    if (!d->cancelRequested) {
        cancel();
    }
    const QList<QPointer<QGpgME::ListAllKeysJob>> listings = std::exchange(d->listingJobs, {});
    for (const QPointer<QGpgME::ListAllKeysJob> &listing : listings) {
        // Destroying a listing job cancels its engine call and joins its thread.
        delete listing.data();
    }
}

void KeyCache::RefreshKeysJob::doStart()
{
    if (d->cancelRequested) {
        deleteLater();
        return;
    }
    d->mergedResult.mergeWith(GpgME::KeyListResult(startKeyListing(GpgME::OpenPGP)));
    d->mergedResult.mergeWith(GpgME::KeyListResult(startKeyListing(GpgME::CMS)));
    if (!d->listingJobs.isEmpty()) {
        return;
    }
    // Nothing could be listed: keep the cache's keys, and say why.
    emitDone(failedOrCanceled(d->mergedResult.error()) ? d->mergedResult
                                                       : GpgME::KeyListResult(GpgME::Error(unsupportedOperation)));
}

GpgME::Error KeyCache::RefreshKeysJob::startKeyListing(GpgME::Protocol protocol)
{
    const QGpgME::Protocol *const backend = protocol == GpgME::CMS ? QGpgME::smime() : QGpgME::openpgp();
    if (!backend) {
        return GpgME::Error();
    }
    QGpgME::ListAllKeysJob *const job = backend->listAllKeysJob(false, true);
    if (!job) {
        return GpgME::Error();
    }
    const bool cacheInitialized = d->cache && d->cache->d->isInitialized;
    if (!cacheInitialized) {
        // The first listing is what the user waits for; the trust database can be checked later.
        job->setOptions(QGpgME::ListAllKeysJob::DisableAutomaticTrustDatabaseCheck);
    }
    connect(job, &QGpgME::ListAllKeysJob::result, this, &RefreshKeysJob::listAllKeysJobDone);
    connect(this, &RefreshKeysJob::canceled, job, &QGpgME::ListAllKeysJob::slotCancel);
    if (protocol == GpgME::OpenPGP && cacheInitialized && d->cache->d->remarksOn) {
        if (GpgME::Context *const context = QGpgME::Job::context(job)) {
            context->addKeyListMode(GpgME::Signatures | GpgME::SignatureNotations);
        }
    }
    const GpgME::Error error = job->start(true);
    if (failedOrCanceled(error)) {
        // A job that did not start is still ours to delete.
        delete job;
        return error;
    }
    d->listingJobs.append(job);
    return error;
}

void KeyCache::RefreshKeysJob::listAllKeysJobDone(const GpgME::KeyListResult &result, const std::vector<GpgME::Key> &keys)
{
    d->mergeKeys(keys);
    jobDone(result);
}

void KeyCache::RefreshKeysJob::jobDone(const GpgME::KeyListResult &result)
{
    if (d->cancelRequested) {
        deleteLater();
        return;
    }
    if (auto *const listing = qobject_cast<QGpgME::ListAllKeysJob *>(sender())) {
        disconnect(listing, nullptr, this, nullptr);
        d->listingJobs.removeOne(QPointer<QGpgME::ListAllKeysJob>(listing));
    }
    d->mergedResult.mergeWith(result);
    if (!d->listingJobs.isEmpty()) {
        return;
    }
    updateKeyCache();
    deleteLater();
    // A handler of the cache's change signal may have canceled this refresh.
    if (!d->cancelRequested) {
        Q_EMIT done(d->mergedResult);
    }
}

void KeyCache::RefreshKeysJob::updateKeyCache()
{
    if (!d->cache || d->cancelRequested) {
        deleteLater();
        return;
    }
    d->cache->d->applyRefresh(d->collectedKeys);
}

void KeyCache::RefreshKeysJob::emitDone(const GpgME::KeyListResult &result)
{
    deleteLater();
    Q_EMIT done(result);
}
}
