/*
 * Keeps the listed keys in memory, answers lookups from sorted indexes and replaces the contents
 * whenever a refresh job delivers a new listing. A finder called before the first listing has
 * completed starts one and spins a nested event loop until it ends, so arbitrary slots can run
 * inside a lookup. Reloads, the timer and the file watchers all go through startRefresh(), which
 * lets one job run at a time; refreshJobDone() or refreshJobCanceled() then settles the state and
 * releases the waiting finders. The global reference is weak: the cache lives as long as somebody
 * holds it, which is why methods that emit or wait take a holder of their own.
 */
#include "keycache/keycache.h"

#include "keycache/byfingerprint.h"
#include "keycache/cardkeylocation_p.h"
#include "keycache/filesystemwatcher.h"
#include "keycache/keycache_p.h"
#include "keycache/keycacheautorefreshsuspension.h"
#include "keycache/keygroup.h"
#include "keycache/refreshkeysjob_p.h"

#include "environment/librarylog.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>

namespace Tamber
{
namespace
{
// The QTimer interval is a signed 32-bit number of milliseconds.
constexpr int millisecondsPerHour = 3600 * 1000;
// 596 hours are 2,145,600,000 ms, just below the limit of 2,147,483,647; 597 hours would be
// 2,149,200,000 and overflow.
constexpr int maximumRefreshHours = 596;

// Never destroyed: a cache that a static holder keeps can outlive static destruction.
std::weak_ptr<KeyCache> &cacheReference()
{
    static auto *const reference = new std::weak_ptr<KeyCache>;
    return *reference;
}

// Weak like the cache's reference, so the suspension object goes when its last holder releases it.
std::weak_ptr<KeyCacheAutoRefreshSuspension> &suspensionReference()
{
    static auto *const reference = new std::weak_ptr<KeyCacheAutoRefreshSuspension>;
    return *reference;
}

// The finders' "not found" answers: references that stay valid until the process ends.
const GpgME::Key &nullKeyByFingerprint()
{
    static const GpgME::Key key;
    return key;
}
const GpgME::Key &nullKeyByKeyIdOrFingerprint()
{
    static const GpgME::Key key;
    return key;
}
const GpgME::Subkey &nullSubkeyByKeyGrip()
{
    static const GpgME::Subkey subkey;
    return subkey;
}
const GpgME::Subkey &nullSubkeyByFingerprint()
{
    static const GpgME::Subkey subkey;
    return subkey;
}
const GpgME::Subkey &nullSubkeyByKeyId()
{
    static const GpgME::Subkey subkey;
    return subkey;
}

// False also for a null or empty keygrip, so callers can pass on what the backend returned.
bool isUsableKeyGrip(const char *keyGrip)
{
    // A comma separates the keygrips of a composite key, which has no secret key file of its own.
    return keyGrip && *keyGrip && !std::strchr(keyGrip, ',');
}

// The identifiers of a batch query, sorted by the order the indexes use.
std::vector<std::string> sortedIdentifiers(const std::vector<std::string> &ids)
{
    std::vector<std::string> sorted;
    sorted.reserve(ids.size());
    // Empty identifiers are dropped because compareIdentifiers() treats them as missing, and they
    // would equal those of keys that have none. Repeats stay: {"B", "", "A", "A"} becomes {"A",
    // "A", "B"}.
    std::copy_if(ids.begin(), ids.end(), std::back_inserter(sorted), [](const std::string &id) {
        return !id.empty();
    });
    std::sort(sorted.begin(), sorted.end(), [](const std::string &lhs, const std::string &rhs) {
        return _detail::compareIdentifiers(lhs.c_str(), rhs.c_str()) < 0;
    });
    return sorted;
}

// Sorting comes first because std::unique removes only neighbouring repeats. Keys without a
// fingerprint compare equal to each other, so at most one of them remains.
void sortByFingerprintWithoutRepeats(std::vector<GpgME::Key> &keys)
{
    std::sort(keys.begin(), keys.end(), _detail::ByFingerprint<std::less>());
    keys.erase(std::unique(keys.begin(), keys.end(), _detail::ByFingerprint<std::equal_to>()), keys.end());
}

// GpgME::UnknownProtocol stands for "any protocol" here; otherwise the protocol of the key that
// owns the subkey decides.
bool hasProtocol(const GpgME::Subkey &subkey, GpgME::Protocol protocol)
{
    return protocol == GpgME::UnknownProtocol || subkey.parent().protocol() == protocol;
}

// Whether the current application object has our post routine. stopRefreshAtExit() resets it, so
// that a later application object gets one as well.
bool postRoutineInstalled = false;

// The text a finder was given may belong to a cached key, which a listing that the finder waits
// for replaces; the finder then works on a copy.
std::string ownCopy(const char *text)
{
    return text ? std::string(text) : std::string();
}
}

KeyCache::Private::Private(KeyCache *owner)
    : owner(owner)
{
    // A child, so that it can be found in the cache's object tree; being a member, it leaves the
    // tree when the private data goes, before the cache's QObject part would delete its children.
    autoRefreshTimer.setParent(owner);
    autoRefreshTimer.setObjectName(QStringLiteral("autoRefreshTimer"));
    autoRefreshTimer.setSingleShot(false);
    QObject::connect(&autoRefreshTimer, &QTimer::timeout, owner, [this]() {
        startRefresh(ReloadUnlessRunning, RefreshRequest::Automatic);
    });
    setTimerFromRefreshHours();
}

KeyCache::Private::~Private() = default;

// While a refresh is being applied, a handler's lookup must not wait: the listing it would wait
// for can complete only after that handler has returned. During shutdown no listing will come at
// all. In both cases finders answer from what the indexes hold.
bool KeyCache::Private::waitsForListing() const
{
    return !isInitialized && !applyingRefresh && !shuttingDown;
}

std::shared_ptr<KeyCache> KeyCache::Private::lockSelf() const
{
    return self.lock();
}

// Makes a finder wait for the first listing. The result keeps the cache alive until the finder has
// read its answer, because a slot run by the nested loop may release the last other holder. It is
// null when no wait was needed. A canceled refresh ends the wait too, so the cache need not be
// initialised afterwards.
std::shared_ptr<KeyCache> KeyCache::Private::ensureCachePopulated()
{
    if (!waitsForListing()) {
        return nullptr;
    }
    // The lock fails when no shared pointer holds the cache any more; nothing could then keep it
    // alive through an event loop.
    std::shared_ptr<KeyCache> keepAlive = lockSelf();
    if (!keepAlive) {
        return nullptr;
    }
    // If a refresh is already running this changes nothing, and the loop below waits for that one.
    startRefresh(ReloadUnlessRunning, RefreshRequest::Automatic);
    // A refresh that ended inside startRefresh() has already called endWaits(); a loop entered now
    // would have nobody to quit it.
    if (!runningRefresh) {
        return keepAlive;
    }
    QEventLoop loop;
    waitingLoops.push_back(&loop);
    qCDebug(TAMBER_LOG) << "Waiting for keycache.";
    loop.exec(QEventLoop::AllEvents);
    // Waits can nest, as a slot run by this loop may call a finder itself, so each one removes its
    // own entry. The entry must go before the loop, a local, is destroyed.
    waitingLoops.erase(std::find(waitingLoops.begin(), waitingLoops.end(), &loop));
    qCDebug(TAMBER_LOG) << "Keycache available.";
    return keepAlive;
}

// The single entry point for refreshes. While one runs, an automatic request is dropped and an
// explicit one is remembered, since the running job may have read the keys before the change the
// caller wants to see. Several explicit requests during one run lead to a single follow-up.
// ReloadCancelRunning replaces the running job instead.
void KeyCache::Private::startRefresh(ReloadOption option, RefreshRequest request)
{
    qCDebug(TAMBER_LOG) << owner << "reload" << "option:" << int(option);
    if (shuttingDown) {
        return;
    }
    if (runningRefresh && option != ReloadCancelRunning) {
        qCDebug(TAMBER_LOG) << owner << "reload" << "- refresh already running";
        if (request == RefreshRequest::Explicit) {
            followUpRequested = true;
        }
        return;
    }
    if (runningRefresh) {
        // The old refresh must not reach the cache any more, not even with its cancelation.
        QObject::disconnect(runningRefresh.data(), nullptr, owner, nullptr);
        runningRefresh->cancel();
        // Waiting finders are not released here: the disconnected job cannot call
        // refreshJobCanceled(), so they go on waiting for the job that replaces it.
        runningRefresh = nullptr;
    }
    // The new refresh lists whatever a queued request wanted listed.
    followUpRequested = false;

    // Restarts the period, so that the next automatic refresh comes a full interval after this one
    // began.
    setTimerFromRefreshHours();
    // Changes of the watched files during the listing start no reload of their own;
    // refreshJobDone() turns the watchers on again.
    setWatchersEnabled(false);

    auto *const job = new RefreshKeysJob(owner, nullptr);
    // Stored and connected before start(), so that a job finishing inside start() still finds its
    // handlers and has its entry cleared by them.
    runningRefresh = job;
    QObject::connect(job, &RefreshKeysJob::done, owner, [this](const GpgME::KeyListResult &result) {
        qCDebug(TAMBER_LOG) << runningRefresh.data() << "RefreshKeysJob::done";
        refreshJobDone(result);
    });
    QObject::connect(job, &RefreshKeysJob::canceled, owner, [this]() {
        qCDebug(TAMBER_LOG) << runningRefresh.data() << "RefreshKeysJob::canceled";
        refreshJobCanceled();
    });
    job->start();
}

// Unlike the replacement in startRefresh(), this leaves the job connected, so that its cancelation
// arrives in refreshJobCanceled() and releases the waiting finders. A remembered reload is given
// up as well.
void KeyCache::Private::cancelRefresh()
{
    followUpRequested = false;
    if (runningRefresh) {
        runningRefresh->cancel();
    }
}

// Leaves isInitialized as it was: after a canceled first listing the next finder starts another
// one.
void KeyCache::Private::refreshJobCanceled()
{
    runningRefresh = nullptr;
    followUpRequested = false;
    applyingRefresh = false;
    // Nothing will complete now: a finder that waits would wait for good.
    endWaits();
}

void KeyCache::Private::applyRefresh(const std::vector<GpgME::Key> &keys)
{
    const std::shared_ptr<KeyCache> guard = lockSelf();
    // The previous value is put back afterwards rather than false, so that a call made while a
    // refresh is already being applied does not end that state early.
    const bool wasApplying = std::exchange(applyingRefresh, true);
    owner->refresh(keys);
    applyingRefresh = wasApplying;
}

// Completes a refresh in a fixed order: the job is forgotten, the watchers resume, the cache
// counts as initialised, the groups are updated, the result is announced, and then the waiting
// finders return. Handlers of keyListingDone() can therefore use finders and groups without
// waiting.
void KeyCache::Private::refreshJobDone(const GpgME::KeyListResult &result)
{
    const std::shared_ptr<KeyCache> guard = lockSelf();
    applyingRefresh = true;
    // Cleared before the watchers resume: enabling one can report new files at once, and
    // startRefresh() would drop that report if this refresh still counted as running.
    runningRefresh = nullptr;
    setWatchersEnabled(true);
    if (!isInitialized && remarksOn) {
        // Queued, so that it comes after this refresh has been announced; by then the cache is
        // initialised, and the listing includes signatures and notations.
        QMetaObject::invokeMethod(
            owner,
            [this]() {
                qCDebug(TAMBER_LOG) << "Reloading keycache with remarks enabled";
                startRefresh(ReloadUnlessRunning, RefreshRequest::Automatic);
            },
            Qt::QueuedConnection);
    }
    isInitialized = true;
    applyingRefresh = false;
    updateGroups();
    Q_EMIT owner->keyListingDone(result);
    endWaits();
    // A handler of keyListingDone() may have started a refresh already. That one covers the
    // request, or takes over one made since when it completes.
    if (followUpRequested && !runningRefresh) {
        startRefresh(ReloadUnlessRunning, RefreshRequest::Automatic);
    }
}

void KeyCache::Private::endWaits()
{
    for (QEventLoop *loop : waitingLoops) {
        loop->quit();
    }
}

// Adds or replaces keys and brings the card notes in line with them. The indexes must change
// first, because forgetCardsOf() asks them which keygrips are still in use.
void KeyCache::Private::insertKeys(const std::vector<GpgME::Key> &keys, CardNotes cardNotes)
{
    const std::vector<GpgME::Key> replaced = indexes.insert(keys);
    for (const GpgME::Key &key : keys) {
        const char *fingerprint = key.primaryFingerprint();
        if (fingerprint && *fingerprint && key.protocol() != GpgME::OpenPGP) {
            // Changes in this one direction: removeKeys() does not set it back when the last key
            // of another protocol goes.
            onlyOpenPGP = false;
        }
    }
    if (cardNotes == CardNotes::ForgetAll) {
        cardsByKeyGrip.clear();
    } else {
        // Must precede readCardsOf(), which skips keygrips that already have a note and would
        // otherwise keep the outdated one.
        forgetCardsOf(keys, replaced);
    }
    readCardsOf(keys);
}

// Both the given keys and the removed cache entries are passed on, as the two versions of a key
// may differ in their subkeys. The indexes shrink first; otherwise each keygrip would still look
// used and its note would stay.
void KeyCache::Private::removeKeys(const std::vector<GpgME::Key> &keys)
{
    const std::vector<GpgME::Key> removed = indexes.remove(keys);
    forgetCardsOf({}, keys);
    forgetCardsOf({}, removed);
}

void KeyCache::Private::forgetCardsOf(const std::vector<GpgME::Key> &renewed, const std::vector<GpgME::Key> &gone)
{
    if (cardsByKeyGrip.isEmpty()) {
        return;
    }
    // The notes of a renewed key are read again; those of a key that went stay where another
    // cached key has the same keygrip (the secret key file belongs to the keygrip, not the key).
    for (const GpgME::Key &key : renewed) {
        for (const GpgME::Subkey &subkey : key.subkeys()) {
            if (const char *keyGrip = subkey.keyGrip()) {
                cardsByKeyGrip.remove(QByteArray(keyGrip));
            }
        }
    }
    for (const GpgME::Key &key : gone) {
        for (const GpgME::Subkey &subkey : key.subkeys()) {
            const char *keyGrip = subkey.keyGrip();
            // If two cached keys share a keygrip and one of them is removed, the other still needs
            // the note; only the removal of the second drops it.
            if (keyGrip && !indexes.hasSubkeyWithKeyGrip(keyGrip)) {
                cardsByKeyGrip.remove(QByteArray(keyGrip));
            }
        }
    }
}

// Reads a secret key file for each secret subkey with a plain keygrip that has no note yet. For a
// keygrip on a card that several keys share, the file is thus read once.
void KeyCache::Private::readCardsOf(const std::vector<GpgME::Key> &keys)
{
    for (const GpgME::Key &key : keys) {
        for (const GpgME::Subkey &subkey : key.subkeys()) {
            const char *keyGrip = subkey.keyGrip();
            if (!subkey.isSecret() || !isUsableKeyGrip(keyGrip)) {
                continue;
            }
            const QByteArray grip(keyGrip);
            if (cardsByKeyGrip.contains(grip)) {
                continue;
            }
            // Only keygrips with cards are noted: an empty note would answer as a missing one
            // does, and most secret keys are on no card (an entry costs some 130 bytes, which
            // for 10,000 keys is a tenth of the keys' own memory).
            std::vector<CardKeyLocation> locations = _detail::readCardKeyLocations(grip);
            if (!locations.empty()) {
                cardsByKeyGrip.insert(grip, std::move(locations));
            }
        }
    }
}

// The keys issued directly by one of the given keys, which are those whose chain ID is the
// issuer's fingerprint. The result is sorted and free of repeats, as set_union() and the size
// comparison in subjects() require.
std::vector<GpgME::Key> KeyCache::Private::directSubjects(const std::vector<GpgME::Key> &issuers) const
{
    std::vector<GpgME::Key> subjects;
    for (const GpgME::Key &issuer : issuers) {
        const auto range = indexes.keysWithChainId(issuer.primaryFingerprint());
        subjects.insert(subjects.end(), range.first, range.second);
    }
    sortByFingerprintWithoutRepeats(subjects);
    return subjects;
}

// Follows the chain downwards one generation at a time. If A issued B and B issued C, the subjects
// of A start as {B}; the next generation {C} makes it {B, C}, and C has no subjects, so the loop
// ends. The issuers themselves are included only where a circle leads back to them.
std::vector<GpgME::Key> KeyCache::Private::subjects(const std::vector<GpgME::Key> &issuers, Options options) const
{
    std::vector<GpgME::Key> result = directSubjects(issuers);
    if (!(options & FollowChain)) {
        return result;
    }
    std::vector<GpgME::Key> further = directSubjects(result);
    while (!further.empty()) {
        std::vector<GpgME::Key> merged;
        merged.reserve(result.size() + further.size());
        // Both inputs are sorted sets, so the union grows by exactly the number of new keys. With
        // A and B issuing each other, {B} grows to {A, B}, then B comes again, the size stays 2
        // and the loop breaks.
        std::set_union(result.begin(), result.end(), further.begin(), further.end(), std::back_inserter(merged),
                       _detail::ByFingerprint<std::less>());
        // No new subject: the chain ends here, or it runs in a circle.
        if (merged.size() == result.size()) {
            break;
        }
        result.swap(merged);
        further = directSubjects(further);
    }
    return result;
}

// The fingerprint is tried first, so an identifier that matches one key's fingerprint never
// reaches the key ID index. Null when neither index knows it.
const GpgME::Key *KeyCache::Private::keyByFingerprintOrKeyId(const char *id) const
{
    if (const GpgME::Key *key = indexes.findByFingerprint(id)) {
        return key;
    }
    return indexes.findByKeyId(id);
}

// Several keys can share a keygrip; the first one of the wanted protocol is taken. The pointer
// leads into the index and must not be kept across a change of the cache.
const GpgME::Subkey *KeyCache::Private::subkeyByKeyGrip(const char *grip, GpgME::Protocol protocol) const
{
    const auto range = indexes.subkeysWithKeyGrip(grip);
    const auto it = std::find_if(range.first, range.second, [protocol](const GpgME::Subkey &subkey) {
        return hasProtocol(subkey, protocol);
    });
    return it != range.second ? &*it : nullptr;
}

std::vector<GpgME::Subkey> KeyCache::Private::subkeysByKeyGrip(const char *grip, GpgME::Protocol protocol) const
{
    const auto range = indexes.subkeysWithKeyGrip(grip);
    std::vector<GpgME::Subkey> subkeys;
    std::copy_if(range.first, range.second, std::back_inserter(subkeys), [protocol](const GpgME::Subkey &subkey) {
        return hasProtocol(subkey, protocol);
    });
    return subkeys;
}

// An interval of 24 hours gives 86,400,000 ms. With 0 hours the timer has to stay stopped, since a
// running timer with interval 0 fires on every pass of the event loop.
void KeyCache::Private::setTimerFromRefreshHours()
{
    autoRefreshTimer.stop();
    autoRefreshTimer.setInterval(refreshHours * millisecondsPerHour);
    if (refreshHours > 0) {
        autoRefreshTimer.start();
    }
}

void KeyCache::Private::setWatchersEnabled(bool enable)
{
    for (const std::shared_ptr<FileSystemWatcher> &watcher : watchers) {
        watcher->setEnabled(enable);
    }
}

// Ends a refresh for good, without a follow-up. With joinListingThreads the job's listings are
// ended here and the job is deleted directly, for times when no event loop follows; otherwise the
// canceled job is left to finish by itself.
void KeyCache::Private::stopRefresh(bool joinListingThreads)
{
    followUpRequested = false;
    if (runningRefresh) {
        // A local guarded pointer, because the cancelation can reach refreshJobCanceled(), which
        // clears runningRefresh, and the job itself may be gone afterwards.
        const QPointer<RefreshKeysJob> job = runningRefresh;
        if (joinListingThreads) {
            job->cancelAndEndListings();
        } else {
            job->cancel();
        }
        if (job) {
            QObject::disconnect(job.data(), nullptr, owner, nullptr);
            if (joinListingThreads) {
                // Its listings are gone and no event loop comes that would run its deleteLater().
                delete job.data();
            }
        }
        runningRefresh = nullptr;
    }
    endWaits();
}

// Ends the listings while the application object is being destroyed, for a cache that somebody
// still holds then. It only locks the reference and so does not create a cache.
void KeyCache::Private::stopRefreshAtExit()
{
    postRoutineInstalled = false;
    if (const std::shared_ptr<KeyCache> cache = cacheReference().lock()) {
        cache->d->stopRefresh(true);
    }
}

KeyCache::KeyCache(PrivateTag)
    : QObject(nullptr)
    , d(std::make_unique<Private>(this))
{
    // The slots' argument types, for queued connections and calls by name.
    QGpgME::registerMetaTypes();
    qRegisterMetaType<ReloadOption>();
}

KeyCache::~KeyCache()
{
    // Set before anything is canceled, so that a slot reacting to the cancelation can neither
    // start a new refresh nor wait for one.
    d->shuttingDown = true;
    d->autoRefreshTimer.stop();
    // Without an event loop to come, the canceled listings could never report and be deleted.
    d->stopRefresh(!QCoreApplication::instance() || QCoreApplication::closingDown());
}

// Returns the living cache or builds a new, empty one. No listing starts here; the first finder or
// reload does that. Once the last holder has gone, the next call begins again with an empty cache,
// so callers with repeated lookups should hold on to the pointer.
std::shared_ptr<KeyCache> KeyCache::mutableInstance()
{
    std::weak_ptr<KeyCache> &reference = cacheReference();
    if (std::shared_ptr<KeyCache> cache = reference.lock()) {
        return cache;
    }
    auto cache = std::make_shared<KeyCache>(PrivateTag());
    // Lets the cache lock itself later. Without it ensureCachePopulated() would return at once and
    // finders would answer from empty indexes.
    cache->d->self = cache;
    reference = cache;
    if (!postRoutineInstalled && QCoreApplication::instance()) {
        // Post routines run while the application object is destroyed, once per application.
        postRoutineInstalled = true;
        qAddPostRoutine(&Private::stopRefreshAtExit);
    }
    return cache;
}

std::shared_ptr<const KeyCache> KeyCache::instance()
{
    return mutableInstance();
}

// The reference is to the index itself, so inserting, removing or refreshing keys changes the list
// under the caller. Copy it before running anything that may process events, and hold the cache
// while using it.
const std::vector<GpgME::Key> &KeyCache::keys() const
{
    const std::shared_ptr<KeyCache> keepAlive = d->ensureCachePopulated();
    return d->indexes.byFingerprint();
}

std::vector<GpgME::Key> KeyCache::secretKeys() const
{
    const std::shared_ptr<KeyCache> keepAlive = d->ensureCachePopulated();
    const std::vector<GpgME::Key> &all = d->indexes.byFingerprint();
    std::vector<GpgME::Key> secret;
    std::copy_if(all.begin(), all.end(), std::back_inserter(secret), [](const GpgME::Key &key) {
        return key.hasSecret();
    });
    return secret;
}

const GpgME::Key &KeyCache::findByFingerprint(const char *fpr) const
{
    // Only a lookup that has to wait pays for the copy. The returned reference does not point into
    // the temporary string but to a cached key or the static null key.
    if (d->waitsForListing()) {
        return findByFingerprint(ownCopy(fpr));
    }
    const GpgME::Key *key = d->indexes.findByFingerprint(fpr);
    return key ? *key : nullKeyByFingerprint();
}

// The result may refer to a cache entry, so it is good only until the cache changes or goes; copy
// the key to keep it longer.
const GpgME::Key &KeyCache::findByFingerprint(const std::string &fpr) const
{
    const std::shared_ptr<KeyCache> keepAlive = d->ensureCachePopulated();
    const GpgME::Key *key = d->indexes.findByFingerprint(fpr.c_str());
    return key ? *key : nullKeyByFingerprint();
}

// Answers in the order of the request and repeats a key whose fingerprint is given twice. Unknown
// fingerprints are left out, so positions in the result need not match those in the request. An
// empty request returns without waiting.
std::vector<GpgME::Key> KeyCache::findByFingerprint(const std::vector<std::string> &fprs) const
{
    std::vector<GpgME::Key> found;
    if (fprs.empty()) {
        return found;
    }
    const std::shared_ptr<KeyCache> keepAlive = d->ensureCachePopulated();
    found.reserve(fprs.size());
    for (const std::string &fpr : fprs) {
        const GpgME::Key *key = d->indexes.findByFingerprint(fpr.c_str());
        if (!key) {
            qCDebug(TAMBER_LOG) << "findByFingerprint" << "Ignoring unknown key with fingerprint:" << fpr.c_str();
            continue;
        }
        found.push_back(*key);
    }
    return found;
}

const GpgME::Key &KeyCache::findByKeyIDOrFingerprint(const char *id) const
{
    if (d->waitsForListing()) {
        return findByKeyIDOrFingerprint(ownCopy(id));
    }
    const GpgME::Key *key = d->keyByFingerprintOrKeyId(id);
    return key ? *key : nullKeyByKeyIdOrFingerprint();
}

const GpgME::Key &KeyCache::findByKeyIDOrFingerprint(const std::string &id) const
{
    const std::shared_ptr<KeyCache> keepAlive = d->ensureCachePopulated();
    const GpgME::Key *key = d->keyByFingerprintOrKeyId(id.c_str());
    return key ? *key : nullKeyByKeyIdOrFingerprint();
}

// Accepts a mixture of fingerprints and key IDs and returns the keys sorted by fingerprint, not in
// the order of the request.
std::vector<GpgME::Key> KeyCache::findByKeyIDOrFingerprint(const std::vector<std::string> &ids) const
{
    const std::vector<std::string> sorted = sortedIdentifiers(ids);
    const std::shared_ptr<KeyCache> keepAlive = d->ensureCachePopulated();
    std::vector<GpgME::Key> found = d->indexes.intersectFingerprints(sorted);
    // Three identifiers with two matches by fingerprint leave one that may be a key ID, so the
    // second index is searched too. If all were found the search is spared. A key given by both
    // fingerprint and key ID is found twice and reduced to one entry below.
    if (found.size() < sorted.size()) {
        const std::vector<GpgME::Key> byKeyId = d->indexes.intersectKeyIds(sorted);
        found.insert(found.end(), byKeyId.begin(), byKeyId.end());
    }
    sortByFingerprintWithoutRepeats(found);
    return found;
}

std::vector<GpgME::Key> KeyCache::findByEMailAddress(const char *email) const
{
    if (d->waitsForListing()) {
        return findByEMailAddress(ownCopy(email));
    }
    return d->indexes.findByEmail(email);
}

std::vector<GpgME::Key> KeyCache::findByEMailAddress(const std::string &email) const
{
    const std::shared_ptr<KeyCache> keepAlive = d->ensureCachePopulated();
    return d->indexes.findByEmail(email.c_str());
}

const GpgME::Subkey &KeyCache::findSubkeyByKeyGrip(const char *grip, GpgME::Protocol protocol) const
{
    if (d->waitsForListing()) {
        return findSubkeyByKeyGrip(ownCopy(grip), protocol);
    }
    const GpgME::Subkey *subkey = d->subkeyByKeyGrip(grip, protocol);
    return subkey ? *subkey : nullSubkeyByKeyGrip();
}

// Gives one subkey where findSubkeysByKeyGrip() gives all; with no match the answer is a reference
// to a static null subkey.
const GpgME::Subkey &KeyCache::findSubkeyByKeyGrip(const std::string &grip, GpgME::Protocol protocol) const
{
    const std::shared_ptr<KeyCache> keepAlive = d->ensureCachePopulated();
    const GpgME::Subkey *subkey = d->subkeyByKeyGrip(grip.c_str(), protocol);
    return subkey ? *subkey : nullSubkeyByKeyGrip();
}

std::vector<GpgME::Subkey> KeyCache::findSubkeysByKeyGrip(const char *grip, GpgME::Protocol protocol) const
{
    if (d->waitsForListing()) {
        return findSubkeysByKeyGrip(ownCopy(grip), protocol);
    }
    return d->subkeysByKeyGrip(grip, protocol);
}

std::vector<GpgME::Subkey> KeyCache::findSubkeysByKeyGrip(const std::string &grip, GpgME::Protocol protocol) const
{
    const std::shared_ptr<KeyCache> keepAlive = d->ensureCachePopulated();
    return d->subkeysByKeyGrip(grip.c_str(), protocol);
}

std::vector<GpgME::Subkey> KeyCache::findSubkeysByKeyID(const std::vector<std::string> &ids) const
{
    // The index is intersected with the request, which therefore has to be in the same order as
    // the index.
    const std::vector<std::string> sorted = sortedIdentifiers(ids);
    const std::shared_ptr<KeyCache> keepAlive = d->ensureCachePopulated();
    return d->indexes.intersectSubkeyKeyIds(sorted);
}

const GpgME::Subkey &KeyCache::findSubkeyByFingerprint(const std::string &fpr) const
{
    const std::shared_ptr<KeyCache> keepAlive = d->ensureCachePopulated();
    const GpgME::Subkey *subkey = d->indexes.findSubkeyByFingerprint(fpr.c_str());
    return subkey ? *subkey : nullSubkeyByFingerprint();
}

const GpgME::Subkey &KeyCache::findSubkeyByKeyID(const std::string &id) const
{
    const std::shared_ptr<KeyCache> keepAlive = d->ensureCachePopulated();
    const GpgME::Subkey *subkey = d->indexes.findSubkeyByKeyId(id.c_str());
    return subkey ? *subkey : nullSubkeyByKeyId();
}

std::vector<GpgME::Key> KeyCache::findSubjects(const GpgME::Key &key, Options options) const
{
    // A null key has no subjects, so the answer needs no listing.
    if (key.isNull()) {
        return {};
    }
    return findSubjects(std::vector<GpgME::Key>{key}, options);
}

std::vector<GpgME::Key> KeyCache::findSubjects(const std::vector<GpgME::Key> &keys, Options options) const
{
    if (keys.empty()) {
        return {};
    }
    if (d->waitsForListing()) {
        // Our own handles: the given keys may be entries of an index that the wait replaces.
        const std::vector<GpgME::Key> issuers = keys;
        const std::shared_ptr<KeyCache> keepAlive = d->ensureCachePopulated();
        return d->subjects(issuers, options);
    }
    return d->subjects(keys, options);
}

// Follows the chain upwards; the result runs from the start key, if wanted, or its direct issuer
// towards the root. It ends early at an issuer that is not cached, so the last entry need not be a
// root.
std::vector<GpgME::Key> KeyCache::findIssuers(const GpgME::Key &startKey, Options options) const
{
    std::vector<GpgME::Key> result;
    if (startKey.isNull()) {
        return result;
    }
    // A handle of our own: the argument may be an entry of an index that the wait below replaces.
    const GpgME::Key key = startKey;
    if (options & IncludeStartKey) {
        result.push_back(key);
    }
    // A root has no issuer above it: the result is empty or just the start key, and no listing is
    // awaited.
    if (key.isRoot()) {
        return result;
    }
    const std::shared_ptr<KeyCache> keepAlive = d->ensureCachePopulated();
    const GpgME::Key *issuer = d->indexes.findByFingerprint(key.chainID());
    if (!issuer) {
        return result;
    }
    result.push_back(*issuer);
    if (!(options & FollowChain)) {
        return result;
    }
    while (!result.back().isRoot()) {
        issuer = d->indexes.findByFingerprint(result.back().chainID());
        if (!issuer) {
            break;
        }
        const bool seen = std::any_of(result.begin(), result.end(), [issuer](const GpgME::Key &known) {
            return _detail::compareIdentifiers(known.primaryFingerprint(), issuer->primaryFingerprint()) == 0;
        });
        // The repeated key is added before the loop stops, which leaves a circle visible in the
        // result. With A and B issuing each other, the issuers of A are B, A, B.
        result.push_back(*issuer);
        if (seen) {
            break;
        }
    }
    return result;
}

// Does not wait for a listing: before the first one the answer is empty, just as for a subkey that
// is on no card.
std::vector<CardKeyLocation> KeyCache::cardsForSubkey(const GpgME::Subkey &subkey) const
{
    const char *keyGrip = subkey.keyGrip();
    if (!keyGrip) {
        return {};
    }
    return d->cardsByKeyGrip.value(QByteArray(keyGrip));
}

bool KeyCache::initialized() const
{
    return d->isInitialized;
}

// Also answers without waiting, from the keys inserted so far.
bool KeyCache::pgpOnly() const
{
    return d->onlyOpenPGP;
}

void KeyCache::insert(const GpgME::Key &key)
{
    insert(std::vector<GpgME::Key>{key});
}

// Replaces cached versions of the given keys and renews their card notes. The signal comes after
// indexes and notes agree, so handlers can look up both.
void KeyCache::insert(const std::vector<GpgME::Key> &keys)
{
    // A handler may let go of the last holder.
    const std::shared_ptr<KeyCache> guard = d->lockSelf();
    d->insertKeys(keys, Private::CardNotes::RenewInserted);
    Q_EMIT keysMayHaveChanged();
}

void KeyCache::remove(const GpgME::Key &key, Notifications notifications)
{
    const char *fingerprint = key.primaryFingerprint();
    // Without a fingerprint the key cannot be identified in the cache; nothing is removed or
    // announced.
    if (key.isNull() || !fingerprint) {
        return;
    }
    remove(std::vector<GpgME::Key>{key}, notifications);
}

void KeyCache::remove(const std::vector<GpgME::Key> &keys, Notifications notifications)
{
    if (keys.empty()) {
        return;
    }
    const std::shared_ptr<KeyCache> guard = d->lockSelf();
    d->removeKeys(keys);
    if (notifications == AnnounceChange) {
        Q_EMIT keysMayHaveChanged();
    }
}

// Replaces the whole contents. Because the indexes are emptied first, the insertion finds no
// replaced keys that would tell which card notes are stale, so all notes are dropped and read
// anew. Marking the cache as initialised is left to refreshJobDone().
void KeyCache::refresh(const std::vector<GpgME::Key> &keys)
{
    const std::shared_ptr<KeyCache> guard = d->lockSelf();
    d->indexes.clear();
    d->insertKeys(keys, Private::CardNotes::ForgetAll);
    Q_EMIT keysMayHaveChanged();
}

// Emits no signal and leaves isInitialized alone: once a listing has completed, finders then
// report "not found" instead of starting another.
void KeyCache::clear()
{
    d->indexes.clear();
}

void KeyCache::setRefreshInterval(int hours)
{
    // Values out of range are bounded: -5 becomes 0, which turns the automatic refresh off, and
    // 1000 becomes 596.
    d->refreshHours = std::clamp(hours, 0, maximumRefreshHours);
    d->setTimerFromRefreshHours();
}

int KeyCache::refreshInterval() const
{
    return d->refreshHours;
}

// Acts on the watchers present at this moment. The choice is not stored: startRefresh() switches
// them off and refreshJobDone() on again, whatever was set here.
void KeyCache::enableFileSystemWatcher(bool enable)
{
    d->setWatchersEnabled(enable);
}

// The cache shares ownership of the watcher. Its changes count as automatic requests and are
// dropped while a refresh runs.
void KeyCache::addFileSystemWatcher(const std::shared_ptr<FileSystemWatcher> &watcher)
{
    if (!watcher) {
        return;
    }
    d->watchers.push_back(watcher);
    const auto reloadOnChange = [this](const QString &) {
        d->startRefresh(ReloadUnlessRunning, Private::RefreshRequest::Automatic);
    };
    connect(watcher.get(), &FileSystemWatcher::directoryChanged, this, reloadOnChange);
    connect(watcher.get(), &FileSystemWatcher::fileChanged, this, reloadOnChange);
    // Enabled last, so that files reported during the enabling already find the connections.
    // During a refresh it stays off, like the other watchers.
    watcher->setEnabled(!d->runningRefresh);
}

void KeyCache::enableRemarks(bool enable)
{
    const bool wasOn = std::exchange(d->remarksOn, enable);
    // Only switching from off to on needs new data. Before the first listing has completed,
    // refreshJobDone() queues the additional listing instead.
    if (!wasOn && enable && d->isInitialized && !d->runningRefresh) {
        qCDebug(TAMBER_LOG) << "Reloading keycache with remarks enabled";
        d->startRefresh(ReloadUnlessRunning, Private::RefreshRequest::Automatic);
    }
}

bool KeyCache::remarksEnabled() const
{
    return d->remarksOn;
}

// Callers share one suspension object as long as any of them holds it; after that a new one is
// made.
std::shared_ptr<KeyCacheAutoRefreshSuspension> KeyCache::suspendAutoRefresh()
{
    std::weak_ptr<KeyCacheAutoRefreshSuspension> &reference = suspensionReference();
    if (std::shared_ptr<KeyCacheAutoRefreshSuspension> suspension = reference.lock()) {
        return suspension;
    }
    std::shared_ptr<KeyCacheAutoRefreshSuspension> suspension(new KeyCacheAutoRefreshSuspension);
    reference = suspension;
    return suspension;
}

void KeyCache::startKeyListing(GpgME::Protocol proto)
{
    reload(proto);
}

void KeyCache::startKeyListing()
{
    reload();
}

void KeyCache::reload(GpgME::Protocol proto, Tamber::KeyCache::ReloadOption option)
{
    // The protocol does not narrow the listing; every reload goes the same way and counts as
    // explicit, so it is remembered if a refresh is running.
    Q_UNUSED(proto)
    d->startRefresh(option, Private::RefreshRequest::Explicit);
}

void KeyCache::reload(GpgME::Protocol proto)
{
    reload(proto, ReloadUnlessRunning);
}

void KeyCache::reload()
{
    reload(GpgME::UnknownProtocol, ReloadUnlessRunning);
}

void KeyCache::cancelKeyListing()
{
    d->cancelRefresh();
}
}
