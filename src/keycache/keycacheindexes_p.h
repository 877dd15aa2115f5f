// The sorted indexes of the key cache: the keys by fingerprint, key ID, chain ID and e-mail address,
// and their subkeys by fingerprint, key ID and keygrip.
//
// Every index is a vector sorted by its identifier, so a single lookup is a binary search and a
// batch lookup one walk over the index. Changes merge sorted runs into the indexes: a batch of k
// keys costs one pass per index and the sorts of the k new entries, never k separate passes.
// The entries share the keys' data (GpgME::Key and GpgME::Subkey are handles), and an e-mail
// entry points into its key's user-ID text wherever the address stands there as it is.
#pragma once

#include "keycache/byfingerprint.h"

#include <gpgme++/key.h>

#include <QByteArray>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace Tamber::_detail
{
// One address of one key. Where the address stands in the key's own data as it is (the e-mail
// field, or the part of it inside angle brackets) it does not own its bytes but refers to them, and
// then it is not NUL-terminated. That is safe because the entry's key keeps that data alive, and
// the two are only ever copied, moved and destroyed together.
struct EmailEntry {
    QByteArray address;
    GpgME::Key key;
};

// The e-mail addresses of a key that the cache indexes, sorted case-insensitively, one per
// address that differs in more than case. For each user ID: its addr-spec; else its e-mail field
// without enclosing angle brackets; else the EMAIL attribute of the user ID read as a DN.
std::vector<QByteArray> emailAddresses(const GpgME::Key &key);

// Case-insensitive comparison of addresses, as Qt's qstricmp compares.
int compareAddresses(const QByteArray &lhs, const QByteArray &rhs);

class KeyCacheIndexes
{
public:
    using Keys = std::vector<GpgME::Key>;
    using Subkeys = std::vector<GpgME::Subkey>;
    using SubkeyRange = std::pair<Subkeys::const_iterator, Subkeys::const_iterator>;
    using KeyRange = std::pair<Keys::const_iterator, Keys::const_iterator>;

    const Keys &byFingerprint() const
    {
        return m_byFingerprint;
    }
    std::size_t emailEntryCount() const
    {
        return m_byEmail.size();
    }
    std::size_t subkeyCount() const
    {
        return m_subkeysByFingerprint.size();
    }

    // Single lookups: the element, or null when the identifier is not in the index. Key IDs may be
    // shared; the first entry with the ID is returned.
    const GpgME::Key *findByFingerprint(const char *fingerprint) const;
    const GpgME::Key *findByKeyId(const char *keyId) const;
    const GpgME::Subkey *findSubkeyByFingerprint(const char *fingerprint) const;
    const GpgME::Subkey *findSubkeyByKeyId(const char *keyId) const;

    // The keys of every entry for the address, compared case-insensitively, in index order.
    Keys findByEmail(const char *address) const;
    // The keys whose chain ID is the fingerprint (the certificates it issued), in fingerprint order.
    KeyRange keysWithChainId(const char *fingerprint) const;
    // The subkeys with the keygrip.
    SubkeyRange subkeysWithKeyGrip(const char *keyGrip) const;
    bool hasSubkeyWithKeyGrip(const char *keyGrip) const;

    // Sorted intersections with identifiers sorted by compareIdentifiers: each identifier matches
    // at most one entry and each entry at most one identifier.
    Keys intersectFingerprints(const std::vector<std::string> &sortedIds) const;
    Keys intersectKeyIds(const std::vector<std::string> &sortedIds) const;
    Subkeys intersectSubkeyKeyIds(const std::vector<std::string> &sortedIds) const;

    // Merges the keys that have a primary fingerprint into every index, replacing the cached
    // versions of the same keys; among several given keys with one fingerprint the last counts.
    // Among entries with equal identifiers, those inserted later come first. Returns the cached
    // versions that were replaced.
    Keys insert(const Keys &keys);
    // Takes every key with the fingerprint of one of the given keys out of every index: all its
    // entries go, whatever user IDs and subkeys the given value has. Returns the cached versions
    // that were removed.
    Keys remove(const Keys &keys);
    void clear();

private:
    Keys m_byFingerprint;
    Keys m_byKeyId;
    Keys m_byChainId;
    std::vector<EmailEntry> m_byEmail;
    Subkeys m_subkeysByFingerprint;
    Subkeys m_subkeysByKeyId;
    Subkeys m_subkeysByKeyGrip;
};
}
