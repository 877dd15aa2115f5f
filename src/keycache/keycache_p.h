// The state of the key cache and the workings shared by its finders, changes and refresh cycle.
#pragma once

#include "keycache/cardkeylocation.h"
#include "keycache/keycache.h"
#include "keycache/keycacheindexes_p.h"
#include "keycache/keygroup.h"

#include <QByteArray>
#include <QHash>
#include <QPointer>
#include <QTimer>

#include <memory>
#include <vector>

class QEventLoop;

namespace Tamber
{
class FileSystemWatcher;
class KeyGroupConfig;

class KeyCache::Private
{
public:
    // Who asked for a refresh. Only requests that express a change the host knows of (its own
    // reload calls) are worth a second listing when one already runs; the wait of a finder, the
    // timer, the watchers and the remarks listing are content with the running one.
    enum class RefreshRequest {
        Explicit,
        Automatic,
    };

    // What an insertion does with the smart-card notes: a refresh starts them afresh, a single
    // insertion renews only those of its own keys.
    enum class CardNotes {
        ForgetAll,
        RenewInserted,
    };

    explicit Private(KeyCache *owner);
    ~Private();

    Private(const Private &) = delete;
    Private &operator=(const Private &) = delete;

    // The shared pointer of the singleton while it lives; empty from the start of its destruction.
    std::shared_ptr<KeyCache> lockSelf() const;

    // Waits in a nested event loop until a refresh has completed, unless the cache is initialised
    // or a refresh is being applied at this moment (its keys are in place, and the completion
    // could only come after the caller has returned). Also ends when the refresh it waits for is
    // canceled and none follows. Anything may run in the loop, including the release of the
    // cache's last holder: the finder keeps the returned pointer until it has its answer.
    [[nodiscard]] std::shared_ptr<KeyCache> ensureCachePopulated();
    // Whether ensureCachePopulated() would wait.
    bool waitsForListing() const;

    void startRefresh(ReloadOption option, RefreshRequest request);
    void cancelRefresh();
    void refreshJobDone(const GpgME::KeyListResult &result);
    void refreshJobCanceled();
    // Called by the running refresh with the keys its listings reported.
    void applyRefresh(const std::vector<GpgME::Key> &keys);

    void updateGroups();

    void insertKeys(const std::vector<GpgME::Key> &keys, CardNotes cardNotes);
    void removeKeys(const std::vector<GpgME::Key> &keys);
    void forgetCardsOf(const std::vector<GpgME::Key> &renewed, const std::vector<GpgME::Key> &gone);
    void readCardsOf(const std::vector<GpgME::Key> &keys);

    // The certificates that the given ones issued, sorted by fingerprint without repeats.
    std::vector<GpgME::Key> directSubjects(const std::vector<GpgME::Key> &issuers) const;
    std::vector<GpgME::Key> subjects(const std::vector<GpgME::Key> &issuers, Options options) const;
    // Lookups in the indexes as they are, without waiting.
    const GpgME::Key *keyByFingerprintOrKeyId(const char *id) const;
    const GpgME::Subkey *subkeyByKeyGrip(const char *grip, GpgME::Protocol protocol) const;
    std::vector<GpgME::Subkey> subkeysByKeyGrip(const char *grip, GpgME::Protocol protocol) const;

    // Key groups (keycache_groups.cpp). updateGroups() empties the list and, when groups are
    // enabled, reads gpg's groups and then the store's.
    void readGroupsFromBackendConfig();
    void readGroupsFromGroupsConfig();
    KeyGroup writeGroupToGroupsConfig(const KeyGroup &group);
    bool removeGroupFromGroupsConfig(const KeyGroup &group);
    bool insert(const KeyGroup &group);
    bool update(const KeyGroup &group);
    bool remove(const KeyGroup &group);
    std::vector<KeyGroup>::iterator findSameGroup(const KeyGroup &group);
    static bool allKeysAllowUsage(const KeyGroup::Keys &keys, KeyUsage usage);

    // The common body of findSigningKeysByMailbox() (sign) and findEncryptionKeysByMailbox()
    // (keycache_mailbox.cpp).
    std::vector<GpgME::Key> find_mailbox(const QString &email, bool sign) const;

    void setTimerFromRefreshHours();
    void setWatchersEnabled(bool enable);
    void endWaits();

    // Cancels the running refresh and drops a queued one. At process exit the listings' threads
    // are also joined, so that none outlives what it uses.
    void stopRefresh(bool joinListingThreads);
    static void stopRefreshAtExit();

    KeyCache *const owner;
    QPointer<RefreshKeysJob> runningRefresh;
    std::vector<std::shared_ptr<FileSystemWatcher>> watchers;
    QTimer autoRefreshTimer;
    int refreshHours = 1;
    _detail::KeyCacheIndexes indexes;
    bool isInitialized = false;
    bool onlyOpenPGP = true;
    bool remarksOn = false;
    // The smart cards that hold secret subkeys, by keygrip; keygrips without a card have no entry.
    QHash<QByteArray, std::vector<CardKeyLocation>> cardsByKeyGrip;

    // The key groups are read after every completed listing; see refreshJobDone().
    bool groupsEnabled = false;
    std::shared_ptr<KeyGroupConfig> groupConfig;
    std::vector<KeyGroup> groups;

    std::weak_ptr<KeyCache> self;
    // An explicit reload came while a refresh ran: list again when it ends.
    bool followUpRequested = false;
    // Between the moment a refresh's keys are put in place and the end of its completion.
    bool applyingRefresh = false;
    bool shuttingDown = false;
    // The nested loops of finders that wait for a listing, innermost last.
    std::vector<QEventLoop *> waitingLoops;
};
}
