#include "keycache/keycacheindexes_p.h"

#include "environment/gpgmecompat.h"

#include <qgpgme/dn.h>

#include <QString>

#include <algorithm>
#include <cstring>
#include <unordered_set>

namespace Tamber::_detail
{
namespace
{
// Entries are recognised by the key data they share: every entry made from one cached key holds
// the same engine key object, whose fingerprint text therefore sits at one address. So "belongs
// to a replaced key" is one pointer look-up per entry.
using KeyDataSet = std::unordered_set<const void *>;

const void *keyData(const GpgME::Key &key)
{
    return key.primaryFingerprint();
}
const void *keyData(const GpgME::Subkey &subkey)
{
    return subkey.parent().primaryFingerprint();
}
const void *keyData(const EmailEntry &entry)
{
    return entry.key.primaryFingerprint();
}

// Moving by swapping: the GpgME handles have no move constructor, and a copy costs an atomic
// reference-count change per entry, which adds up over whole indexes.
void appendTaken(std::vector<GpgME::Key> &to, GpgME::Key &from)
{
    to.emplace_back();
    to.back().swap(from);
}
void appendTaken(std::vector<GpgME::Subkey> &to, GpgME::Subkey &from)
{
    to.emplace_back();
    to.back().swap(from);
}
void appendTaken(std::vector<EmailEntry> &to, EmailEntry &from)
{
    to.emplace_back();
    to.back().address.swap(from.address);
    to.back().key.swap(from.key);
}
void swapEntries(GpgME::Key &lhs, GpgME::Key &rhs)
{
    lhs.swap(rhs);
}
void swapEntries(GpgME::Subkey &lhs, GpgME::Subkey &rhs)
{
    lhs.swap(rhs);
}
void swapEntries(EmailEntry &lhs, EmailEntry &rhs)
{
    lhs.address.swap(rhs.address);
    lhs.key.swap(rhs.key);
}

// The orders of the indexes.
const char *fingerprintOf(const GpgME::Key &key)
{
    return key.primaryFingerprint();
}
const char *keyIdOf(const GpgME::Key &key)
{
    return key.keyID();
}
const char *chainIdOf(const GpgME::Key &key)
{
    return key.chainID();
}
const char *fingerprintOf(const GpgME::Subkey &subkey)
{
    return subkey.fingerprint();
}
const char *keyIdOf(const GpgME::Subkey &subkey)
{
    return subkey.keyID();
}
const char *keyGripOf(const GpgME::Subkey &subkey)
{
    return subkey.keyGrip();
}

template<typename T>
using IdentifierOf = const char *(*)(const T &);

template<typename T>
struct ByIdentifier {
    IdentifierOf<T> identifierOf;

    bool operator()(const T &lhs, const T &rhs) const
    {
        return compareIdentifiers(identifierOf(lhs), identifierOf(rhs)) < 0;
    }
    bool operator()(const T &lhs, const char *rhs) const
    {
        return compareIdentifiers(identifierOf(lhs), rhs) < 0;
    }
    bool operator()(const char *lhs, const T &rhs) const
    {
        return compareIdentifiers(lhs, identifierOf(rhs)) < 0;
    }
};

bool byChainIdThenFingerprint(const GpgME::Key &lhs, const GpgME::Key &rhs)
{
    const int byChain = compareIdentifiers(lhs.chainID(), rhs.chainID());
    return byChain != 0 ? byChain < 0 : compareIdentifiers(lhs.primaryFingerprint(), rhs.primaryFingerprint()) < 0;
}

struct ByAddress {
    bool operator()(const EmailEntry &lhs, const EmailEntry &rhs) const
    {
        return compareAddresses(lhs.address, rhs.address) < 0;
    }
    bool operator()(const EmailEntry &lhs, const QByteArray &rhs) const
    {
        return compareAddresses(lhs.address, rhs) < 0;
    }
    bool operator()(const QByteArray &lhs, const EmailEntry &rhs) const
    {
        return compareAddresses(lhs, rhs.address) < 0;
    }
};

template<typename T>
auto equalRange(const std::vector<T> &index, const char *id, IdentifierOf<T> identifierOf)
{
    return std::equal_range(index.begin(), index.end(), id, ByIdentifier<T>{identifierOf});
}

template<typename T>
const T *findFirst(const std::vector<T> &index, const char *id, IdentifierOf<T> identifierOf)
{
    const auto it = std::lower_bound(index.begin(), index.end(), id, ByIdentifier<T>{identifierOf});
    if (it == index.end() || compareIdentifiers(identifierOf(*it), id) != 0) {
        return nullptr;
    }
    return &*it;
}

// Walks the index and the sorted identifiers together, skipping ahead on either side by binary
// search, so that a short query costs a few searches and a long one a single pass.
template<typename T>
std::vector<T> intersect(const std::vector<T> &index, const std::vector<std::string> &ids, IdentifierOf<T> identifierOf)
{
    std::vector<T> found;
    const ByIdentifier<T> entryLess{identifierOf};
    const auto idLess = [](const std::string &lhs, const char *rhs) {
        return compareIdentifiers(lhs.c_str(), rhs) < 0;
    };
    auto entry = index.begin();
    auto id = ids.begin();
    while (entry != index.end() && id != ids.end()) {
        const int order = compareIdentifiers(identifierOf(*entry), id->c_str());
        if (order < 0) {
            entry = std::lower_bound(entry, index.end(), id->c_str(), entryLess);
        } else if (order > 0) {
            id = std::lower_bound(id, ids.end(), identifierOf(*entry), idLess);
        } else {
            found.push_back(*entry);
            ++entry;
            ++id;
        }
    }
    return found;
}

// One pass: the old entries except the dropped ones, with the sorted new ones merged in; a new
// entry goes before an old one with an equal sort key. The old entries are taken, the new ones
// copied, so that one list of new entries can be sorted again for the next index. The result must
// have room for all, so that nothing below allocates (or throws) once entries have been taken out
// of the old index.
template<typename T, typename Less>
void mergeInto(std::vector<T> &result, std::vector<T> &old, const std::vector<T> &added, Less less, const KeyDataSet &dropped)
{
    auto next = added.begin();
    for (T &entry : old) {
        if (!dropped.empty() && dropped.count(keyData(entry))) {
            continue;
        }
        while (next != added.end() && !less(entry, *next)) {
            result.push_back(*next++);
        }
        appendTaken(result, entry);
    }
    result.insert(result.end(), next, added.end());
}

template<typename T>
std::vector<T> reserved(const std::vector<T> &old, const std::vector<T> &added)
{
    std::vector<T> result;
    result.reserve(old.size() + added.size());
    return result;
}

// Erasing keeps the order of the remaining entries.
template<typename T>
void eraseEntriesOf(std::vector<T> &index, const KeyDataSet &dropped)
{
    auto kept = index.begin();
    for (auto it = index.begin(); it != index.end(); ++it) {
        if (dropped.count(keyData(*it))) {
            continue;
        }
        if (kept != it) {
            swapEntries(*kept, *it);
        }
        ++kept;
    }
    index.erase(kept, index.end());
}

bool hasFingerprint(const GpgME::Key &key)
{
    const char *fingerprint = key.primaryFingerprint();
    return fingerprint && *fingerprint;
}

// The keys to index, in fingerprint order; of several with one fingerprint the last one given.
std::vector<GpgME::Key> keysToIndex(const std::vector<GpgME::Key> &keys)
{
    std::vector<GpgME::Key> result;
    result.reserve(keys.size());
    std::copy_if(keys.begin(), keys.end(), std::back_inserter(result), hasFingerprint);
    std::stable_sort(result.begin(), result.end(), ByFingerprint<std::less>());
    std::vector<GpgME::Key> unique;
    unique.reserve(result.size());
    for (auto it = result.begin(); it != result.end(); ++it) {
        const auto next = it + 1;
        if (next == result.end() || compareIdentifiers(it->primaryFingerprint(), next->primaryFingerprint()) != 0) {
            appendTaken(unique, *it);
        }
    }
    return unique;
}

KeyDataSet keyDataOf(const std::vector<GpgME::Key> &keys)
{
    KeyDataSet data;
    data.reserve(keys.size());
    for (const GpgME::Key &key : keys) {
        data.insert(keyData(key));
    }
    return data;
}

std::vector<GpgME::Subkey> indexedSubkeysOf(const std::vector<GpgME::Key> &keys)
{
    std::vector<GpgME::Subkey> subkeys;
    for (const GpgME::Key &key : keys) {
        for (const GpgME::Subkey &subkey : key.subkeys()) {
            if (!GpgMECompat::canRenc(subkey)) {
                subkeys.push_back(subkey);
            }
        }
    }
    return subkeys;
}

std::vector<EmailEntry> emailEntriesOf(const std::vector<GpgME::Key> &keys)
{
    std::vector<EmailEntry> entries;
    for (const GpgME::Key &key : keys) {
        for (QByteArray &address : emailAddresses(key)) {
            entries.push_back(EmailEntry{std::move(address), key});
        }
    }
    std::stable_sort(entries.begin(), entries.end(), ByAddress());
    return entries;
}

bool isNonEmpty(const char *text)
{
    return text && *text;
}

// A view of text that belongs to the key; see EmailEntry.
QByteArray viewOf(const char *text, std::size_t length)
{
    return QByteArray::fromRawData(text, qsizetype(length));
}

bool isEnclosedIn(const char *text, std::size_t length, char first, char last)
{
    return length >= 2 && text[0] == first && text[length - 1] == last;
}

// The engine's addr-spec is a copy of the address as it stands in the e-mail field, or inside its
// angle brackets; refer to the field itself where it is, and copy only otherwise.
QByteArray emailAddressOf(const GpgME::UserID &uid)
{
    const char *email = uid.email();
    const std::size_t emailLength = email ? std::strlen(email) : 0;
    const std::string addrSpec = uid.addrSpec();
    if (!addrSpec.empty()) {
        if (addrSpec.size() == emailLength && addrSpec.compare(email) == 0) {
            return viewOf(email, emailLength);
        }
        if (addrSpec.size() + 2 == emailLength && isEnclosedIn(email, emailLength, '<', '>')
            && addrSpec.compare(0, addrSpec.size(), email + 1, addrSpec.size()) == 0) {
            return viewOf(email + 1, addrSpec.size());
        }
        return QByteArray(addrSpec.data(), qsizetype(addrSpec.size()));
    }
    if (emailLength > 0) {
        if (isEnclosedIn(email, emailLength, '<', '>')) {
            return viewOf(email + 1, emailLength - 2);
        }
        return viewOf(email, emailLength);
    }
    return QGpgME::DN(uid.id())[QStringLiteral("EMAIL")].trimmed().toUtf8();
}
}

int compareAddresses(const QByteArray &lhs, const QByteArray &rhs)
{
    return qstrnicmp(lhs.constData(), lhs.size(), rhs.constData(), rhs.size());
}

std::vector<QByteArray> emailAddresses(const GpgME::Key &key)
{
    std::vector<QByteArray> addresses;
    for (const GpgME::UserID &uid : key.userIDs()) {
        QByteArray address = emailAddressOf(uid);
        if (!address.isEmpty()) {
            addresses.push_back(std::move(address));
        }
    }
    std::sort(addresses.begin(), addresses.end(), [](const QByteArray &lhs, const QByteArray &rhs) {
        return compareAddresses(lhs, rhs) < 0;
    });
    addresses.erase(std::unique(addresses.begin(), addresses.end(),
                                [](const QByteArray &lhs, const QByteArray &rhs) {
                                    return compareAddresses(lhs, rhs) == 0;
                                }),
                    addresses.end());
    return addresses;
}

const GpgME::Key *KeyCacheIndexes::findByFingerprint(const char *fingerprint) const
{
    return findFirst(m_byFingerprint, fingerprint, &fingerprintOf);
}

const GpgME::Key *KeyCacheIndexes::findByKeyId(const char *keyId) const
{
    return findFirst(m_byKeyId, keyId, &keyIdOf);
}

const GpgME::Subkey *KeyCacheIndexes::findSubkeyByFingerprint(const char *fingerprint) const
{
    return findFirst(m_subkeysByFingerprint, fingerprint, &fingerprintOf);
}

const GpgME::Subkey *KeyCacheIndexes::findSubkeyByKeyId(const char *keyId) const
{
    return findFirst(m_subkeysByKeyId, keyId, &keyIdOf);
}

KeyCacheIndexes::Keys KeyCacheIndexes::findByEmail(const char *address) const
{
    Keys keys;
    if (!address) {
        return keys;
    }
    const QByteArray wanted = QByteArray::fromRawData(address, qsizetype(std::strlen(address)));
    const auto range = std::equal_range(m_byEmail.begin(), m_byEmail.end(), wanted, ByAddress());
    keys.reserve(std::size_t(range.second - range.first));
    for (auto it = range.first; it != range.second; ++it) {
        keys.push_back(it->key);
    }
    return keys;
}

KeyCacheIndexes::KeyRange KeyCacheIndexes::keysWithChainId(const char *fingerprint) const
{
    if (!isNonEmpty(fingerprint)) {
        return {m_byChainId.end(), m_byChainId.end()};
    }
    return equalRange(m_byChainId, fingerprint, &chainIdOf);
}

KeyCacheIndexes::SubkeyRange KeyCacheIndexes::subkeysWithKeyGrip(const char *keyGrip) const
{
    return equalRange(m_subkeysByKeyGrip, keyGrip, &keyGripOf);
}

bool KeyCacheIndexes::hasSubkeyWithKeyGrip(const char *keyGrip) const
{
    return findFirst(m_subkeysByKeyGrip, keyGrip, &keyGripOf) != nullptr;
}

KeyCacheIndexes::Keys KeyCacheIndexes::intersectFingerprints(const std::vector<std::string> &sortedIds) const
{
    return intersect(m_byFingerprint, sortedIds, &fingerprintOf);
}

KeyCacheIndexes::Keys KeyCacheIndexes::intersectKeyIds(const std::vector<std::string> &sortedIds) const
{
    return intersect(m_byKeyId, sortedIds, &keyIdOf);
}

KeyCacheIndexes::Subkeys KeyCacheIndexes::intersectSubkeyKeyIds(const std::vector<std::string> &sortedIds) const
{
    return intersect(m_subkeysByKeyId, sortedIds, &keyIdOf);
}

KeyCacheIndexes::Keys KeyCacheIndexes::insert(const Keys &keys)
{
    Keys added = keysToIndex(keys);

    Keys replaced;
    for (const GpgME::Key &key : added) {
        if (const GpgME::Key *cached = findByFingerprint(key.primaryFingerprint())) {
            replaced.push_back(*cached);
        }
    }
    const KeyDataSet dropped = keyDataOf(replaced);

    // The new entries. The keys and the subkeys are each one list, sorted again for each index in
    // turn, so that a batch (a whole refresh) needs room for one copy of its entries besides the
    // new indexes, not one per index.
    const std::vector<EmailEntry> addedEmails = emailEntriesOf(added);
    Keys addedChained;
    std::copy_if(added.begin(), added.end(), std::back_inserter(addedChained), [](const GpgME::Key &key) {
        // A root is nobody's subject, and a key without a chain ID (every OpenPGP key) can never be
        // found through this index, which is looked up only by present fingerprints.
        return !key.isRoot() && isNonEmpty(key.chainID());
    });
    // Stable: the fingerprint order stays among equal chain IDs, the index's second sort key.
    std::stable_sort(addedChained.begin(), addedChained.end(), ByIdentifier<GpgME::Key>{&chainIdOf});
    Subkeys addedSubkeys = indexedSubkeysOf(added);

    // Every allocation first; from here on nothing throws (the sorts below only swap handles), so
    // the indexes never end half-changed.
    Keys byFingerprint = reserved(m_byFingerprint, added);
    Keys byKeyId = reserved(m_byKeyId, added);
    Keys byChainId = reserved(m_byChainId, addedChained);
    std::vector<EmailEntry> byEmail = reserved(m_byEmail, addedEmails);
    Subkeys subkeysByFingerprint = reserved(m_subkeysByFingerprint, addedSubkeys);
    Subkeys subkeysByKeyId = reserved(m_subkeysByKeyId, addedSubkeys);
    Subkeys subkeysByKeyGrip = reserved(m_subkeysByKeyGrip, addedSubkeys);

    mergeInto(byFingerprint, m_byFingerprint, added, ByFingerprint<std::less>(), dropped);
    mergeInto(byChainId, m_byChainId, addedChained, &byChainIdThenFingerprint, dropped);
    mergeInto(byEmail, m_byEmail, addedEmails, ByAddress(), dropped);
    std::sort(added.begin(), added.end(), ByIdentifier<GpgME::Key>{&keyIdOf});
    mergeInto(byKeyId, m_byKeyId, added, ByIdentifier<GpgME::Key>{&keyIdOf}, dropped);
    std::sort(addedSubkeys.begin(), addedSubkeys.end(), ByIdentifier<GpgME::Subkey>{&fingerprintOf});
    mergeInto(subkeysByFingerprint, m_subkeysByFingerprint, addedSubkeys, ByIdentifier<GpgME::Subkey>{&fingerprintOf},
              dropped);
    std::sort(addedSubkeys.begin(), addedSubkeys.end(), ByIdentifier<GpgME::Subkey>{&keyIdOf});
    mergeInto(subkeysByKeyId, m_subkeysByKeyId, addedSubkeys, ByIdentifier<GpgME::Subkey>{&keyIdOf}, dropped);
    std::sort(addedSubkeys.begin(), addedSubkeys.end(), ByIdentifier<GpgME::Subkey>{&keyGripOf});
    mergeInto(subkeysByKeyGrip, m_subkeysByKeyGrip, addedSubkeys, ByIdentifier<GpgME::Subkey>{&keyGripOf}, dropped);

    m_byFingerprint.swap(byFingerprint);
    m_byKeyId.swap(byKeyId);
    m_byChainId.swap(byChainId);
    m_byEmail.swap(byEmail);
    m_subkeysByFingerprint.swap(subkeysByFingerprint);
    m_subkeysByKeyId.swap(subkeysByKeyId);
    m_subkeysByKeyGrip.swap(subkeysByKeyGrip);
    return replaced;
}

KeyCacheIndexes::Keys KeyCacheIndexes::remove(const Keys &keys)
{
    Keys removed;
    KeyDataSet dropped;
    for (const GpgME::Key &key : keys) {
        if (!hasFingerprint(key)) {
            continue;
        }
        const GpgME::Key *cached = findByFingerprint(key.primaryFingerprint());
        if (cached && dropped.insert(keyData(*cached)).second) {
            removed.push_back(*cached);
        }
    }
    if (dropped.empty()) {
        return removed;
    }
    eraseEntriesOf(m_byFingerprint, dropped);
    eraseEntriesOf(m_byKeyId, dropped);
    eraseEntriesOf(m_byChainId, dropped);
    eraseEntriesOf(m_byEmail, dropped);
    eraseEntriesOf(m_subkeysByFingerprint, dropped);
    eraseEntriesOf(m_subkeysByKeyId, dropped);
    eraseEntriesOf(m_subkeysByKeyGrip, dropped);
    return removed;
}

void KeyCacheIndexes::clear()
{
    m_byFingerprint.clear();
    m_byKeyId.clear();
    m_byChainId.clear();
    m_byEmail.clear();
    m_subkeysByFingerprint.clear();
    m_subkeysByKeyId.clear();
    m_subkeysByKeyGrip.clear();
}
}
