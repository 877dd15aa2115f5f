// The finders of the encryption and signing front ends: keys by mailbox, the best key for an
// address, the signers of a verification and the recipients of a decryption.
#include "keycache/keycache.h"

#include "keycache/byfingerprint.h"
#include "keycache/keycache_p.h"

#include "environment/gpgmecompat.h"
#include "environment/keyhelpers.h"

#include <gpgme++/decryptionresult.h>
#include <gpgme++/verificationresult.h>

#include <QByteArray>
#include <QDebug>

#include <algorithm>
#include <ctime>
#include <string>

namespace Tamber
{
namespace
{
// The first reason why the key may serve for nothing, or null.
const char *reasonUnusable(const GpgME::Key &key)
{
    // The order decides which reason is logged: a key both revoked and expired is reported as
    // "isRevoked".
    if (key.isRevoked()) {
        return "isRevoked";
    }
    if (key.isExpired()) {
        return "isExpired";
    }
    if (key.isDisabled()) {
        return "isDisabled";
    }
    if (key.isInvalid()) {
        return "isInvalid";
    }
    return nullptr;
}

// The first reason why the key may not sign for its address, or null when it may.
const char *reasonNotToSign(const GpgME::Key &key)
{
    if (!key.hasSecret()) {
        return "!hasSecret";
    }
    if (!GpgMECompat::hasSign(key)) {
        return "!hasSign";
    }
    if (const char *reason = reasonUnusable(key)) {
        return reason;
    }
    // Some subkey may sign, but that one may have expired or been revoked on its own. (gpgmepp's
    // Key::canSign() is true for every OpenPGP key; canReallySign() is what the engine reported.)
    if (!key.canReallySign()) {
        return "!canSign";
    }
    return nullptr;
}

// Works like reasonNotToSign() but asks for no secret key, since encrypting needs only the public
// one.
const char *reasonNotToEncrypt(const GpgME::Key &key)
{
    if (!GpgMECompat::hasEncrypt(key)) {
        return "!hasEncrypt";
    }
    if (const char *reason = reasonUnusable(key)) {
        return reason;
    }
    if (!key.canEncrypt()) {
        return "!canEncrypt";
    }
    return nullptr;
}

const char *textOrEmpty(const char *text)
{
    // A null pointer for %s in the log calls would be undefined behaviour.
    return text ? text : "";
}

QByteArray normalizedAddress(const std::string &addr)
{
    QByteArray address = QByteArray::fromStdString(addr);
    // "<X@Y>" becomes "x@y", and "<>" becomes empty. A bracket on one side only is kept.
    if (address.size() >= 2 && address.startsWith('<') && address.endsWith('>')) {
        address = address.mid(1, address.size() - 2);
    }
    return address.toLower();
}

bool isGoodKey(const GpgME::Key &key)
{
    return !key.isExpired() && !key.isRevoked() && !key.isInvalid() && !key.isDisabled();
}

// One user ID of a key, weighed by isBetter(). A key with several matching user IDs gives several
// candidates with the same time.
struct Candidate {
    GpgME::Key key;
    GpgME::UserID userId;
    std::time_t time = 0;

    bool isGood() const
    {
        // The null test makes the empty starting candidate count as not good.
        return !userId.isNull() && isGoodKey(key) && !userId.isRevoked() && !userId.isInvalid();
    }
};

// Expiry is not tested, so a key whose subkeys have all expired can still be a candidate.
bool subkeyCounts(const GpgME::Subkey &subkey, KeyCache::KeyUsage usage)
{
    if (subkey.isRevoked() || subkey.isInvalid() || subkey.isDisabled()) {
        return false;
    }
    switch (usage) {
    case KeyCache::UsageEncrypt:
        return subkey.canEncrypt();
    case KeyCache::UsageSign:
        return subkey.canSign();
    default:
        return true;
    }
}

// The creation time of the newest subkey that serves the usage, expired or not; 0 for none (a
// missing time, which GPGME reports as -1 or 0, never counts).
std::time_t newestUsableSubkeyTime(const GpgME::Key &key, KeyCache::KeyUsage usage)
{
    std::time_t newest = 0;
    for (const GpgME::Subkey &subkey : key.subkeys()) {
        if (subkeyCounts(subkey, usage) && subkey.creationTime() > newest) {
            newest = subkey.creationTime();
        }
    }
    return newest;
}

// Looks at the key as a whole; newestUsableSubkeyTime() then asks for a subkey that serves. Usages
// other than signing and encrypting are not checked here.
bool keyServesUsage(const GpgME::Key &key, KeyCache::KeyUsage usage)
{
    switch (usage) {
    case KeyCache::UsageSign:
        return keyHasSign(key) && key.hasSecret();
    case KeyCache::UsageEncrypt:
        return keyHasEncrypt(key);
    default:
        return true;
    }
}

// The rules run in order and the first that applies decides. With two good keys, a fully valid one
// from time 100 holds against a marginal one from time 200; at equal validity the one from 200
// wins.
bool isBetter(const Candidate &candidate, const Candidate &best)
{
    if (best.userId.isNull()) {
        return true;
    }
    // Goodness comes before validity: a good candidate replaces a revoked or expired one even if
    // its own validity is lower.
    if (!best.isGood() && candidate.isGood()) {
        return true;
    }
    if (!candidate.key.isExpired() && candidate.userId.validity() > best.userId.validity()) {
        return true;
    }
    if (best.key.isExpired() && !candidate.key.isExpired()) {
        return true;
    }
    // A higher validity has won above unless the candidate's key is expired, so what ends here is
    // a lower validity or an expired key.
    if (candidate.userId.validity() != best.userId.validity()) {
        return false;
    }
    // Strictly newer, so at equal times the one found first stays.
    return candidate.isGood() && best.time < candidate.time;
}
}

std::vector<GpgME::Key> KeyCache::Private::find_mailbox(const QString &email, bool sign) const
{
    // An empty address is answered at once, without a search.
    if (email.isEmpty()) {
        return {};
    }
    const std::vector<GpgME::Key> candidates = owner->findByEMailAddress(email.toUtf8().toStdString());
    std::vector<GpgME::Key> accepted;
    for (const GpgME::Key &key : candidates) {
        // A null reason means that the key is accepted; otherwise the log names the first
        // obstacle.
        if (const char *reason = sign ? reasonNotToSign(key) : reasonNotToEncrypt(key)) {
            if (sign) {
                qDebug("rejecting for signing: %s: %s", reason, textOrEmpty(key.primaryFingerprint()));
            } else {
                qDebug("rejecting for encrypting: %s: %s", reason, textOrEmpty(key.primaryFingerprint()));
            }
            continue;
        }
        accepted.push_back(key);
    }
    return accepted;
}

std::vector<GpgME::Key> KeyCache::findSigningKeysByMailbox(const QString &mb) const
{
    return d->find_mailbox(mb, true);
}

std::vector<GpgME::Key> KeyCache::findEncryptionKeysByMailbox(const QString &mb) const
{
    return d->find_mailbox(mb, false);
}

GpgME::Key KeyCache::findBestByMailBox(const char *addr, GpgME::Protocol proto, KeyUsage usage) const
{
    // A copy first: the text may belong to a cached key that the listing waited for replaces.
    const std::string address = addr ? std::string(addr) : std::string();
    const std::shared_ptr<KeyCache> keepAlive = d->ensureCachePopulated();
    // Tested on the pointer, not on the copy, which is empty for null as well as for "".
    if (!addr) {
        return GpgME::Key();
    }
    const QByteArray wanted = normalizedAddress(address);

    Candidate best;
    for (const GpgME::Key &key : findByEMailAddress(wanted.toStdString())) {
        if (proto != GpgME::UnknownProtocol && key.protocol() != proto) {
            continue;
        }
        if (!keyServesUsage(key, usage)) {
            continue;
        }
        const std::time_t time = newestUsableSubkeyTime(key, usage);
        // No subkey serves the usage, so the key is passed over; each candidate thus has a time
        // above 0.
        if (time == 0) {
            continue;
        }
        for (const GpgME::UserID &userId : key.userIDs()) {
            // The key may have been found through one of several addresses. Only user IDs with the
            // wanted one count, so the validity of another address cannot decide the choice.
            if (QByteArray::fromStdString(userId.addrSpec()).toLower() != wanted) {
                continue;
            }
            const Candidate candidate{key, userId, time};
            if (isBetter(candidate, best)) {
                best = candidate;
            }
        }
    }
    // Still a null key if nothing matched.
    return best.key;
}

GpgME::Key KeyCache::findSigner(const GpgME::Signature &signature) const
{
    if (signature.isNull()) {
        return GpgME::Key();
    }
    // The key that came with the signature saves the search in the cache.
    const GpgME::Key own = signature.key();
    if (!own.isNull()) {
        return own;
    }
    const char *fingerprint = signature.fingerprint();
    if (!fingerprint || !*fingerprint) {
        return GpgME::Key();
    }
    // A fingerprint or a key ID, of the primary key or of a signing subkey.
    const std::string id(fingerprint);
    // Primary keys are tried before subkeys, and a subkey's fingerprint before its key ID.
    const GpgME::Key key = findByKeyIDOrFingerprint(id);
    if (!key.isNull()) {
        return key;
    }
    GpgME::Subkey subkey = findSubkeyByFingerprint(id);
    if (subkey.isNull()) {
        subkey = findSubkeyByKeyID(id);
    }
    // Callers want the whole key, so a subkey is answered with its parent.
    return subkey.isNull() ? GpgME::Key() : subkey.parent();
}

std::vector<GpgME::Key> KeyCache::findSigners(const GpgME::VerificationResult &result) const
{
    std::vector<GpgME::Key> signers;
    if (result.numSignatures() == 0) {
        return signers;
    }
    for (const GpgME::Signature &signature : result.signatures()) {
        // An unknown signer is added as a null key, so that entry i belongs to signature i.
        // Callers must expect null keys.
        signers.push_back(findSigner(signature));
    }
    return signers;
}

std::vector<GpgME::Key> KeyCache::findRecipients(const GpgME::DecryptionResult &result) const
{
    std::vector<std::string> keyIds;
    for (const GpgME::DecryptionResult::Recipient &recipient : result.recipients()) {
        const char *keyId = recipient.keyID();
        // A recipient without a key ID cannot be looked up and is left out.
        if (keyId && *keyId) {
            keyIds.emplace_back(keyId);
        }
    }
    std::vector<GpgME::Key> recipients;
    for (const GpgME::Subkey &subkey : findSubkeysByKeyID(keyIds)) {
        recipients.push_back(subkey.parent());
    }
    // A message encrypted to two subkeys of one key yields that key twice; sorting brings the two
    // together for std::unique(). The result is in fingerprint order, not in that of the
    // recipients.
    std::sort(recipients.begin(), recipients.end(), _detail::ByFingerprint<std::less>());
    recipients.erase(std::unique(recipients.begin(), recipients.end(), _detail::ByFingerprint<std::equal_to>()), recipients.end());
    return recipients;
}
}
