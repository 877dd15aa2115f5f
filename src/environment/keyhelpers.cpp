/*
 * Answers questions about keys, user IDs and certifications from the data that GPGME delivered
 * with the key, and turns to the shared key cache where signers or the user's own keys matter. The
 * state of a user ID rests on its newest self-signature: isRevokedOrExpired() finds it, and
 * canBeCertified() and canRevokeUserID() build on that answer. Questions about certifications look
 * up the signer by its key ID and then judge signer and certification together. Many answers
 * depend on certifications being loaded with the key; without them some functions warn and return
 * false, and others fall back on the flags of the user ID and the key.
 */
#include "environment/keyhelpers.h"

#include "environment/gpgmecompat.h"
#include "environment/librarylog.h"
// The certification questions are answered against the user's keys, so these helpers consult the
// key cache although it sits above this folder.
#include "keycache/keycache.h"

#include <QByteArrayAlgorithms>

#include <algorithm>
#include <memory>

namespace Tamber
{
namespace
{
// Null-safe: GPGME gives null texts for missing key IDs, fingerprints and user IDs.
bool sameText(const char *a, const char *b)
{
    // Two missing texts are equal; a missing and a present one are not.
    return qstrcmp(a, b) == 0;
}

// Meant for fingerprints, whose hex digits are the same in either case; missing texts are treated
// as in sameText().
bool sameTextIgnoringCase(const char *a, const char *b)
{
    return qstricmp(a, b) == 0;
}

GpgME::Subkey primarySubkey(const GpgME::Key &key)
{
    // GPGME lists the primary key as the first subkey. A null key gives a null subkey here, for
    // which isSecret() is false.
    return key.subkey(0);
}

bool primarySecretKeyIsAvailable(const GpgME::Key &key)
{
    // Asks the primary subkey and not the key, because Key::hasSecret() can also be true when the
    // primary secret key is kept offline and only subkeys have their secret part here.
    return primarySubkey(key).isSecret();
}

// GPGME's canonical order of certifications compares key IDs with strcmp() and crashes on a null
// one. Self-signatures all share their signer, and among those GPGME orders by creation time and
// then by class, so a revocation made at the same time comes after what it revokes; that order is
// taken directly when the key has no key ID.
bool selfSignatureLessWithoutKeyIds(const GpgME::UserID::Signature &a, const GpgME::UserID::Signature &b)
{
    if (a.creationTime() != b.creationTime()) {
        return a.creationTime() < b.creationTime();
    }
    // At equal times a certification of class 0x13 sorts before its revocation of class 0x30, so
    // the revocation ends up last and decides.
    return a.certClass() < b.certClass();
}

// The self-signature that decides about a user ID: the last one in GPGME's canonical order of
// certifications (which puts newer ones later); a null certification when there is none.
GpgME::UserID::Signature newestSelfSignature(const GpgME::UserID &userId)
{
    std::vector<GpgME::UserID::Signature> selfSignatures;
    for (const GpgME::UserID::Signature &signature : userId.signatures()) {
        // Certifications by other keys are left out, as they say nothing about whether the owner
        // still stands by the user ID.
        if (isSelfSignature(signature)) {
            selfSignatures.push_back(signature);
        }
    }
    // Stable, so that of equivalent self-signatures the one listed last wins.
    if (userId.parent().keyID()) {
        std::stable_sort(selfSignatures.begin(), selfSignatures.end(),
                         [](const GpgME::UserID::Signature &a, const GpgME::UserID::Signature &b) {
                             return a < b;
                         });
    } else {
        std::stable_sort(selfSignatures.begin(), selfSignatures.end(), &selfSignatureLessWithoutKeyIds);
    }
    return selfSignatures.empty() ? GpgME::UserID::Signature() : selfSignatures.back();
}

// The cached key with that key ID or fingerprint; a null key for a missing or empty identifier,
// which no cached key can have.
GpgME::Key cachedKeyByKeyIdOrFingerprint(const KeyCache &cache, const char *id)
{
    return id && *id ? cache.findByKeyIDOrFingerprint(id) : GpgME::Key();
}

GpgME::Key cachedKeyByFingerprint(const KeyCache &cache, const char *fingerprint)
{
    return fingerprint && *fingerprint ? cache.findByFingerprint(fingerprint) : GpgME::Key();
}

void warnAboutMissingCertifications(const char *function, const GpgME::UserID &userId)
{
    qCWarning(TAMBER_LOG) << function << "- Error: Signatures of user ID" << QString::fromUtf8(userId.id()) << "not available";
}

// A certification by which the signer vouches for the user ID: checked without error, not bad,
// exportable and of one of the certification classes 0x10 to 0x13.
bool isValidExportableCertification(const GpgME::UserID::Signature &certification)
{
    // Clearing the two lowest bits turns 0x10, 0x11, 0x12 and 0x13 into 0x10, while a revocation,
    // class 0x30, stays 0x30 and is refused.
    return certification.status() == GpgME::UserID::Signature::NoError && !certification.isBad()
        && certification.isExportable() && (certification.certClass() & ~0x03U) == 0x10;
}

// Takes the first self-signature in listing order, which need not be the oldest, and gives 0 when
// there is none.
time_t creationTimeOfFirstSelfSignature(const GpgME::UserID &userId)
{
    for (unsigned int index = 0, count = userId.numSignatures(); index < count; ++index) {
        const GpgME::UserID::Signature signature = userId.signature(index);
        if (isSelfSignature(signature)) {
            return signature.creationTime();
        }
    }
    return 0;
}
}

// Looks for the capability among the subkeys whether they are usable or not, so true does not mean
// that the key can do it now. The same holds for the three functions that follow.
bool keyHasCertify(const GpgME::Key &key)
{
    return GpgMECompat::hasCertify(key);
}

bool keyHasSign(const GpgME::Key &key)
{
    return GpgMECompat::hasSign(key);
}

bool keyHasEncrypt(const GpgME::Key &key)
{
    return GpgMECompat::hasEncrypt(key);
}

bool keyHasAuthenticate(const GpgME::Key &key)
{
    return GpgMECompat::hasAuthenticate(key);
}

// Neither condition looks at expiry or revocation; a caller that needs a key usable now must test
// that separately.
bool canCreateCertifications(const GpgME::Key &key)
{
    return keyHasCertify(key) && primarySecretKeyIsAvailable(key);
}

bool canBeUsedForSecretKeyOperations(const GpgME::Key &key)
{
    return primarySecretKeyIsAvailable(key);
}

// For a key on a smart card isSecret() is true as well, but the key ring then holds only a
// reference to the card, hence the second test.
bool isSecretKeyStoredInKeyRing(const GpgME::Key &key)
{
    const GpgME::Subkey primary = primarySubkey(key);
    return primary.isSecret() && !primary.isCardKey();
}

// One user ID that is neither revoked nor expired is enough. The test for a bad key comes first
// and also refuses a null key.
bool canBeCertified(const GpgME::Key &key)
{
    if (key.protocol() != GpgME::OpenPGP || key.isBad()) {
        return false;
    }
    const std::vector<GpgME::UserID> userIds = key.userIDs();
    return std::any_of(userIds.begin(), userIds.end(), [](const GpgME::UserID &userId) {
        return !isRevokedOrExpired(userId);
    });
}

// Both conditions must hold for the same subkey: an expired encryption subkey beside a valid
// signing subkey gives false, although keyHasEncrypt() is true for that key.
bool canBeUsedForEncryption(const GpgME::Key &key)
{
    if (key.isBad()) {
        return false;
    }
    const std::vector<GpgME::Subkey> subkeys = key.subkeys();
    return std::any_of(subkeys.begin(), subkeys.end(), [](const GpgME::Subkey &subkey) {
        return subkey.canEncrypt() && !subkey.isBad();
    });
}

// Signing needs the secret part too, and in the very subkey that can sign; a secret primary key
// does not make up for a signing subkey without its secret part.
bool canBeUsedForSigning(const GpgME::Key &key)
{
    if (key.isBad()) {
        return false;
    }
    const std::vector<GpgME::Subkey> subkeys = key.subkeys();
    return std::any_of(subkeys.begin(), subkeys.end(), [](const GpgME::Subkey &subkey) {
        return subkey.canSign() && !subkey.isBad() && subkey.isSecret();
    });
}

// The key-level flags mean "usable now". A key whose only encryption subkey has expired shows no
// encryption here, unlike with keyHasEncrypt() or the overload for that subkey.
KeyUsage keyUsage(const GpgME::Key &key)
{
    KeyUsage usage;
    usage.setCanCertify(key.canCertify());
    usage.setCanSign(key.canSign());
    usage.setCanEncrypt(key.canEncrypt());
    usage.setCanAuthenticate(key.canAuthenticate());
    usage.setIsGroupOwned(GpgMECompat::isGroupOwned(primarySubkey(key)));
    return usage;
}

KeyUsage keyUsage(const GpgME::Subkey &subkey)
{
    KeyUsage usage;
    usage.setCanCertify(subkey.canCertify());
    usage.setCanSign(subkey.canSign());
    usage.setCanEncrypt(subkey.canEncrypt());
    usage.setCanAuthenticate(subkey.canAuthenticate());
    usage.setIsGroupOwned(GpgMECompat::isGroupOwned(subkey));
    return usage;
}

// The start value -1 lies below every validity and marks that nothing was found yet; Unknown could
// not serve, being itself a possible minimum. With a revoked user ID of validity Never and two
// others of Full and Ultimate, the result is Full. A key without unrevoked user IDs gives Unknown.
int minimalValidityOfNotRevokedUserIDs(const GpgME::Key &key)
{
    int minimum = -1;
    for (const GpgME::UserID &userId : key.userIDs()) {
        if (!userId.isRevoked() && (minimum < 0 || userId.validity() < minimum)) {
            minimum = userId.validity();
        }
    }
    return minimum < 0 ? GpgME::UserID::Unknown : minimum;
}

// Revoked user IDs are included here, unlike in the minimum above.
int maximalValidityOfUserIDs(const GpgME::Key &key)
{
    int maximum = GpgME::UserID::Unknown;
    for (const GpgME::UserID &userId : key.userIDs()) {
        maximum = std::max(maximum, int(userId.validity()));
    }
    return maximum;
}

// A key without user IDs, or with revoked ones only, has the minimum Unknown and so gives false,
// not a vacuous true.
bool allUserIDsHaveFullValidity(const GpgME::Key &key)
{
    return minimalValidityOfNotRevokedUserIDs(key) >= GpgME::UserID::Full;
}

// Climbs from the certification to its user ID and on to the key. Two missing key IDs count as a
// match, which is why newestSelfSignature() needs an order that works without them.
bool isSelfSignature(const GpgME::UserID::Signature &signature)
{
    // A null certification is none at all, so in particular no self-signature.
    return !signature.isNull() && sameText(signature.signerKeyID(), signature.parent().parent().keyID());
}

// The flags of the user ID and the key are asked first, then only the newest self-signature: one
// that expired but was followed by a valid one no longer counts. Without a self-signature the
// flags alone decide.
bool isRevokedOrExpired(const GpgME::UserID &userId)
{
    if (userId.isRevoked() || userId.parent().isExpired()) {
        return true;
    }
    const GpgME::UserID::Signature selfSignature = newestSelfSignature(userId);
    return !selfSignature.isNull() && (selfSignature.isRevokation() || selfSignature.isExpired());
}

// A revocation alone does not make this true; isRevokedOrExpired() covers both cases.
bool isExpired(const GpgME::UserID &userId)
{
    if (userId.parent().isExpired()) {
        return true;
    }
    const GpgME::UserID::Signature selfSignature = newestSelfSignature(userId);
    return !selfSignature.isNull() && selfSignature.isExpired();
}

bool canRevokeUserID(const GpgME::UserID &userId)
{
    if (userId.isNull() || userId.parent().protocol() != GpgME::OpenPGP) {
        return false;
    }
    // Giving up a user ID that is no longer valid does not reduce the number of valid ones, so the
    // count below does not matter for it.
    if (isRevokedOrExpired(userId)) {
        return true;
    }
    const std::vector<GpgME::UserID> userIds = userId.parent().userIDs();
    // The user ID itself is valid at this point and is counted too: 1 means that no other valid
    // one would remain, 2 that one would.
    const auto validUserIds = std::count_if(userIds.begin(), userIds.end(), [](const GpgME::UserID &other) {
        return !isRevokedOrExpired(other);
    });
    // The last valid user ID of a key must stay.
    return validUserIds != 1;
}

// Compares fingerprints, so separately loaded copies of a key match each other.
bool userIDBelongsToKey(const GpgME::UserID &userId, const GpgME::Key &key)
{
    return sameTextIgnoringCase(userId.parent().primaryFingerprint(), key.primaryFingerprint());
}

// The time tells apart user IDs of the same text on one key. Both sides should come from listings
// with certifications: a copy loaded without them gives 0 and differs from one loaded with them.
bool userIDsAreEqual(const GpgME::UserID &a, const GpgME::UserID &b)
{
    return sameText(a.parent().primaryFingerprint(), b.parent().primaryFingerprint()) && sameText(a.id(), b.id())
        && creationTimeOfFirstSelfSignature(a) == creationTimeOfFirstSelfSignature(b);
}

// The first reason that applies is returned, so the order of the tests matters: a revocation made
// by the key itself is reported as RevokeSelfCertification, and an expired revocation as
// RevokeAlreadyRevocation.
CertificationRevocability userCanRevokeCertification(const GpgME::UserID::Signature &certification)
{
    const std::shared_ptr<const KeyCache> cache = KeyCache::instance();
    const GpgME::Key signer = cachedKeyByKeyIdOrFingerprint(*cache, certification.signerKeyID());
    // A signer that the cache does not know is a null key, which has no secret key and ends here
    // as well.
    if (!signer.hasSecret()) {
        return RevokeSignerNotOwned;
    }
    if (isSelfSignature(certification)) {
        return RevokeSelfCertification;
    }
    if (certification.isRevokation()) {
        return RevokeAlreadyRevocation;
    }
    if (certification.isExpired()) {
        return RevokeCertificationExpired;
    }
    if (certification.isInvalid()) {
        return RevokeCertificationInvalid;
    }
    if (!keyHasCertify(signer)) {
        return RevokeSignerCannotCertify;
    }
    // Revoking a certification takes the signer's primary secret key; secret subkeys alone do not
    // suffice.
    return primarySecretKeyIsAvailable(signer) ? RevokeAllowed : RevokeSignerCannotCertify;
}

bool userCanRevokeCertifications(const GpgME::UserID &userId)
{
    if (userId.numSignatures() == 0) {
        warnAboutMissingCertifications("userCanRevokeCertifications", userId);
        return false;
    }
    // One cache for all the lookups below.
    const std::shared_ptr<const KeyCache> cache = KeyCache::instance();
    const std::vector<GpgME::UserID::Signature> certifications = userId.signatures();
    return std::any_of(certifications.begin(), certifications.end(), [](const GpgME::UserID::Signature &certification) {
        return userCanRevokeCertification(certification) == RevokeAllowed;
    });
}

bool userIDIsCertifiedByUser(const GpgME::UserID &userId)
{
    if (userId.parent().protocol() != GpgME::OpenPGP) {
        qCWarning(TAMBER_LOG) << "userIDIsCertifiedByUser" << "not called with OpenPGP key";
        return false;
    }
    if (userId.numSignatures() == 0) {
        warnAboutMissingCertifications("userIDIsCertifiedByUser", userId);
        return false;
    }
    const std::shared_ptr<const KeyCache> cache = KeyCache::instance();
    for (unsigned int index = 0, count = userId.numSignatures(); index < count; ++index) {
        const GpgME::UserID::Signature certification = userId.signature(index);
        // Ownership is judged by ultimate owner trust and not by a secret key. A self-signature is
        // not left out, so an ultimately trusted key certifies its own user IDs. An unknown signer
        // is a null key, whose owner trust is not Ultimate.
        if (isValidExportableCertification(certification)
            && cachedKeyByKeyIdOrFingerprint(*cache, certification.signerKeyID()).ownerTrust() == GpgME::Key::Ultimate) {
            return true;
        }
    }
    return false;
}

// A key from an external listing is remote even when the cache holds a copy of it. Otherwise
// absence from the cache decides, so a key without fingerprint counts as remote too.
bool isRemoteKey(const GpgME::Key &key)
{
    if (key.keyListMode() == GpgME::Extern) {
        return true;
    }
    const std::shared_ptr<const KeyCache> cache = KeyCache::instance();
    return cachedKeyByFingerprint(*cache, key.primaryFingerprint()).isNull();
}

bool userHasCertificationKey()
{
    const std::shared_ptr<const KeyCache> cache = KeyCache::instance();
    const std::vector<GpgME::Key> secretKeys = cache->secretKeys();
    return std::any_of(secretKeys.begin(), secretKeys.end(), [](const GpgME::Key &key) {
        // S/MIME keys are passed over, and a key with secret subkeys but no primary secret key
        // does not count.
        return key.protocol() == GpgME::OpenPGP && canCreateCertifications(key);
    });
}

std::set<QString> getMissingSignerKeyIds(const std::vector<GpgME::UserID> &userIds)
{
    std::set<QString> missing;
    const std::shared_ptr<const KeyCache> cache = KeyCache::instance();
    for (const GpgME::UserID &userId : userIds) {
        if (userId.isBad()) {
            continue;
        }
        for (const GpgME::UserID::Signature &certification : userId.signatures()) {
            // The status dates from the listing of the key, while the signer may have reached the
            // cache since; the lookup below therefore has to confirm that it is still missing.
            const char *signerKeyId = certification.signerKeyID();
            // A certification without signer ID names no key that could be fetched.
            if (certification.status() == GpgME::UserID::Signature::NoPublicKey && signerKeyId && *signerKeyId
                && cachedKeyByKeyIdOrFingerprint(*cache, signerKeyId).isNull()) {
                // A signer that certified three of the user IDs is entered once, as the set drops
                // repeats.
                missing.insert(QString::fromLatin1(signerKeyId));
            }
        }
    }
    return missing;
}

std::set<QString> getMissingSignerKeyIds(const std::vector<GpgME::Key> &keys)
{
    std::set<QString> missing;
    const std::shared_ptr<const KeyCache> cache = KeyCache::instance();
    for (const GpgME::Key &key : keys) {
        if (!key.isBad()) {
            // merge() moves over the IDs not yet present, so a signer missing for two keys is
            // listed once.
            missing.merge(getMissingSignerKeyIds(key.userIDs()));
        }
    }
    return missing;
}
}
