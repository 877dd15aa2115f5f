// The process-wide cache of every OpenPGP key and S/MIME certificate that the GnuPG engines list.
//
// Reach it through instance() (read-only) or mutableInstance(). The cache lives while some holder
// keeps the shared pointer; after the last one lets go, the next call creates a new, empty cache.
// Hold that pointer for as long as you use what the cache returned: single-key finders and keys()
// return references into the cache, valid until it next changes or goes away.
//
// A finder called before the first listing has ended waits for it in a nested event loop, so any
// queued event or signal handler may run inside such a call. Handlers of keysMayHaveChanged()
// check initialized() before they look keys up.
//
// Everything runs on the thread of the host's Qt event loop; there are no locks.
#pragma once

#include "keycache/cardkeylocation.h"
#include "keycache/keygroup.h"

#include <qgpgme/metatypes.h>

#include <gpgme++/global.h>
#include <gpgme++/key.h>
#include <gpgme++/keylistresult.h>

#include <QFlags>
#include <QObject>
#include <QString>

#include <memory>
#include <string>
#include <vector>

namespace GpgME
{
class DecryptionResult;
class Signature;
class VerificationResult;
}

namespace Tamber
{
class FileSystemWatcher;
class KeyCacheAutoRefreshSuspension;
class KeyGroupConfig;

class KeyCache : public QObject
{
    Q_OBJECT
    struct PrivateTag {
        explicit PrivateTag() = default;
    };

public:
    enum Option {
        DirectOnly = 0, // direct subjects or issuers only
        FollowChain = 1, // along the certificate chain
        IncludeStartKey = 2, // findIssuers puts the given key first
    };
    Q_DECLARE_FLAGS(Options, Option)
    Q_FLAG(Options)

    enum KeyUsage : int {
        UsageAny = 0,
        UsageSign = 1,
        UsageEncrypt = 2,
        UsageCertify = 3,
        UsageAuthenticate = 4,
    };
    Q_ENUM(KeyUsage)

    enum ReloadOption {
        // A refresh that already runs is left alone.
        ReloadUnlessRunning = 0,
        // A refresh that already runs is canceled and a new one started.
        ReloadCancelRunning = 1,
    };
    // Known to the meta-type system, so that the reload slot can be called queued or by name.
    Q_ENUM(ReloadOption)

    enum Notifications {
        SilentChange = 0,
        AnnounceChange = 1, // emit keysMayHaveChanged()
    };
    Q_ENUM(Notifications)

    // Only the class itself can make the tag: use instance() or mutableInstance().
    explicit KeyCache(PrivateTag);
    ~KeyCache() override;

    static std::shared_ptr<const KeyCache> instance();
    static std::shared_ptr<KeyCache> mutableInstance();

    // Finders. All but initialized(), pgpOnly() and cardsForSubkey() wait for the first listing.
    // Identifiers are compared exactly: a fingerprint in lower case misses a key listed in upper
    // case, and a short (8-digit) key ID finds nothing.
    const std::vector<GpgME::Key> &keys() const;
    std::vector<GpgME::Key> secretKeys() const;

    const GpgME::Key &findByFingerprint(const char *fpr) const;
    const GpgME::Key &findByFingerprint(const std::string &fpr) const;
    // In the order of the input, one entry per known fingerprint, repeats kept.
    std::vector<GpgME::Key> findByFingerprint(const std::vector<std::string> &fprs) const;

    // By primary fingerprint, failing that by the 16-digit key ID of the primary key.
    const GpgME::Key &findByKeyIDOrFingerprint(const char *id) const;
    const GpgME::Key &findByKeyIDOrFingerprint(const std::string &id) const;
    // Sorted by fingerprint, without repeats.
    std::vector<GpgME::Key> findByKeyIDOrFingerprint(const std::vector<std::string> &ids) const;

    // Every key with the address, compared case-insensitively.
    std::vector<GpgME::Key> findByEMailAddress(const char *email) const;
    std::vector<GpgME::Key> findByEMailAddress(const std::string &email) const;

    // GpgME::UnknownProtocol for subkeys of either protocol.
    const GpgME::Subkey &findSubkeyByKeyGrip(const char *grip, GpgME::Protocol protocol = GpgME::UnknownProtocol) const;
    const GpgME::Subkey &findSubkeyByKeyGrip(const std::string &grip,
                                             GpgME::Protocol protocol = GpgME::UnknownProtocol) const;
    std::vector<GpgME::Subkey> findSubkeysByKeyGrip(const char *grip,
                                                    GpgME::Protocol protocol = GpgME::UnknownProtocol) const;
    std::vector<GpgME::Subkey> findSubkeysByKeyGrip(const std::string &grip,
                                                    GpgME::Protocol protocol = GpgME::UnknownProtocol) const;

    // In key-ID order; an ID given once yields at most one subkey.
    std::vector<GpgME::Subkey> findSubkeysByKeyID(const std::vector<std::string> &ids) const;
    const GpgME::Subkey &findSubkeyByFingerprint(const std::string &fpr) const;
    const GpgME::Subkey &findSubkeyByKeyID(const std::string &id) const;

    // The certificates that the given ones issued (with FollowChain also those further down),
    // sorted by fingerprint without repeats.
    std::vector<GpgME::Key> findSubjects(const GpgME::Key &key, Options options = DirectOnly) const;
    std::vector<GpgME::Key> findSubjects(const std::vector<GpgME::Key> &keys, Options options = DirectOnly) const;
    // The issuer of the certificate (with FollowChain its whole chain up to the root), in chain
    // order. A cycle ends with the repeated certificate appended once more.
    std::vector<GpgME::Key> findIssuers(const GpgME::Key &key, Options options = DirectOnly) const;

    // The smart cards that hold the secret part of the subkey, as gpg-agent noted them when the
    // subkey's key was last inserted; never waits and never reads files.
    std::vector<CardKeyLocation> cardsForSubkey(const GpgME::Subkey &subkey) const;

    // Lookups for the encryption and signing front ends (keycache_mailbox.cpp).
    //
    // The keys for the address (case-insensitive) that may sign (secret, not revoked, expired,
    // disabled or invalid, and able to sign now) or encrypt (likewise, and able to encrypt now), of
    // either protocol, in index order; an empty address gives none at once. Each key left out is
    // named with its reason in a debug line.
    std::vector<GpgME::Key> findSigningKeysByMailbox(const QString &mb) const;
    std::vector<GpgME::Key> findEncryptionKeysByMailbox(const QString &mb) const;
    // The best key for the address ("<...>" and letter case do not matter), the protocol
    // (UnknownProtocol for either) and the usage: a usable user ID of high validity on a key that
    // has not expired, the newer usable subkey deciding between equals. It may be expired or
    // otherwise unusable when nothing better exists, so callers judge the key they get.
    GpgME::Key findBestByMailBox(const char *addr, GpgME::Protocol proto, KeyUsage usage) const;
    // The key that made the signature, or a null key.
    GpgME::Key findSigner(const GpgME::Signature &signature) const;
    // One entry per signature, in order, null keys included.
    std::vector<GpgME::Key> findSigners(const GpgME::VerificationResult &result) const;
    // The cached keys the message was encrypted to, sorted by fingerprint without repeats.
    std::vector<GpgME::Key> findRecipients(const GpgME::DecryptionResult &result) const;

    // A refresh has completed (whether or not its listings succeeded); never waits.
    bool initialized() const;
    // No key of another protocol than OpenPGP was ever inserted.
    bool pgpOnly() const;

    // Changes. insert() replaces the cached versions of the keys entirely; keys without a
    // fingerprint are not indexed. Each emits keysMayHaveChanged() as its documentation says.
    void insert(const GpgME::Key &key);
    void insert(const std::vector<GpgME::Key> &keys);
    // Nothing is emitted for a null key, nor for an empty vector.
    void remove(const GpgME::Key &key, Notifications notifications);
    void remove(const std::vector<GpgME::Key> &keys, Notifications notifications);
    // Replaces all keys and forgets all smart-card notes.
    void refresh(const std::vector<GpgME::Key> &keys);

    // Hours between automatic refreshes, 0 to 596; 0 means none. 1 by default.
    void setRefreshInterval(int hours);
    int refreshInterval() const;

    // The watchers (usually over the GnuPG home folder) start a refresh when they report a change;
    // the cache switches them off while it refreshes.
    void enableFileSystemWatcher(bool enable);
    void addFileSystemWatcher(const std::shared_ptr<FileSystemWatcher> &watcher);

    // Listings with signatures and their notations (after the first one).
    void enableRemarks(bool enable);
    bool remarksEnabled() const;

    // Key groups (keycache_groups.cpp): gpg's "group" option and the application's own groups
    // from the group store, read after every completed listing while groups are enabled. Only
    // groups with the source ApplicationConfig can be added, changed or removed; every change is
    // written to the store first and then announced with the group signal and keysMayHaveChanged().
    //
    // Off by default. On an initialised cache the groups are emptied and, when enabled, read again.
    void setGroupsEnabled(bool enabled);
    // The store of the application's groups; read at the next completed listing.
    void setGroupConfig(const std::shared_ptr<KeyGroupConfig> &groupConfig);
    // gpg's groups by name, then the store's in its order; waits for the first listing.
    std::vector<KeyGroup> groups() const;
    // The first group of any source with the id, or a null group; never waits.
    KeyGroup group(const QString &id) const;
    // The groups with the source ApplicationConfig; never waits.
    std::vector<KeyGroup> configurableGroups() const;
    // Makes the application's groups those given: removes, rewrites and adds groups by id, with a
    // signal each, then emits keysMayHaveChanged() once.
    void saveConfigurableGroups(const std::vector<KeyGroup> &groups);
    // Each returns whether the store and the list were changed.
    bool insert(const KeyGroup &group);
    bool update(const KeyGroup &group);
    bool remove(const KeyGroup &group);
    // The first group with the name (exact) whose keys all have the protocol (UnknownProtocol: any)
    // and some subkey with the usage; an empty group fits any. A null group when none fits.
    KeyGroup findGroup(const QString &name, GpgME::Protocol protocol, KeyUsage usage) const;
    // The keys of every group with the name, in fingerprint order without repeats; never waits.
    std::vector<GpgME::Key> getGroupKeys(const QString &groupName) const;
    // Fills the cache with the keys instead of a listing and stops automatic refreshes (the refresh
    // interval becomes 0); the cache counts as initialised. The groups stay as they are.
    void setKeys(const std::vector<GpgME::Key> &keys);
    // Replaces the groups (until the next completed listing) without touching the store.
    void setGroups(const std::vector<KeyGroup> &groups);

    // While some holder keeps the returned object, no automatic refresh (timer or watcher) runs;
    // explicit reloads still do. All holders share one suspension.
    static std::shared_ptr<KeyCacheAutoRefreshSuspension> suspendAutoRefresh();

public Q_SLOTS:
    // Empties the indexes without a signal.
    void clear();
    // Every refresh lists both protocols; the argument is accepted for compatibility.
    void startKeyListing(GpgME::Protocol proto);
    void startKeyListing();
    // Made while a refresh runs (without ReloadCancelRunning), a reload is run once that refresh
    // has ended, so that what the host changed meanwhile is listed; several such calls give one.
    void reload(GpgME::Protocol proto, Tamber::KeyCache::ReloadOption option);
    void reload(GpgME::Protocol proto);
    void reload();
    void cancelKeyListing();

Q_SIGNALS:
    // A refresh has ended; result merges the results of its listings. Follows keysMayHaveChanged().
    void keyListingDone(const GpgME::KeyListResult &result);
    void keysMayHaveChanged();
    void groupAdded(const Tamber::KeyGroup &group);
    void groupUpdated(const Tamber::KeyGroup &group);
    void groupRemoved(const Tamber::KeyGroup &group);

private:
    class RefreshKeysJob;
    class Private;
    std::unique_ptr<Private> d;
};
}

Q_DECLARE_OPERATORS_FOR_FLAGS(Tamber::KeyCache::Options)
