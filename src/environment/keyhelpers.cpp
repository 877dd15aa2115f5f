#include "environment/keyhelpers.h"

#include "environment/gpgmecompat.h"

#include <QByteArrayAlgorithms>

#include <algorithm>

namespace Tamber
{
namespace
{
// Null-safe: GPGME gives null texts for missing key IDs, fingerprints and user IDs.
bool sameText(const char *a, const char *b)
{
    return qstrcmp(a, b) == 0;
}

bool sameTextIgnoringCase(const char *a, const char *b)
{
    return qstricmp(a, b) == 0;
}

GpgME::Subkey primarySubkey(const GpgME::Key &key)
{
    return key.subkey(0);
}

bool primarySecretKeyIsAvailable(const GpgME::Key &key)
{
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
    return a.certClass() < b.certClass();
}

// The self-signature that decides about a user ID: the last one in GPGME's canonical order of
// certifications (which puts newer ones later); a null certification when there is none.
GpgME::UserID::Signature newestSelfSignature(const GpgME::UserID &userId)
{
    std::vector<GpgME::UserID::Signature> selfSignatures;
    for (const GpgME::UserID::Signature &signature : userId.signatures()) {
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

bool canCreateCertifications(const GpgME::Key &key)
{
    return keyHasCertify(key) && primarySecretKeyIsAvailable(key);
}

bool canBeUsedForSecretKeyOperations(const GpgME::Key &key)
{
    return primarySecretKeyIsAvailable(key);
}

bool isSecretKeyStoredInKeyRing(const GpgME::Key &key)
{
    const GpgME::Subkey primary = primarySubkey(key);
    return primary.isSecret() && !primary.isCardKey();
}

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

int maximalValidityOfUserIDs(const GpgME::Key &key)
{
    int maximum = GpgME::UserID::Unknown;
    for (const GpgME::UserID &userId : key.userIDs()) {
        maximum = std::max(maximum, int(userId.validity()));
    }
    return maximum;
}

bool allUserIDsHaveFullValidity(const GpgME::Key &key)
{
    return minimalValidityOfNotRevokedUserIDs(key) >= GpgME::UserID::Full;
}

bool isSelfSignature(const GpgME::UserID::Signature &signature)
{
    // A null certification is none at all, so in particular no self-signature.
    return !signature.isNull() && sameText(signature.signerKeyID(), signature.parent().parent().keyID());
}

bool isRevokedOrExpired(const GpgME::UserID &userId)
{
    if (userId.isRevoked() || userId.parent().isExpired()) {
        return true;
    }
    const GpgME::UserID::Signature selfSignature = newestSelfSignature(userId);
    return !selfSignature.isNull() && (selfSignature.isRevokation() || selfSignature.isExpired());
}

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
    if (isRevokedOrExpired(userId)) {
        return true;
    }
    const std::vector<GpgME::UserID> userIds = userId.parent().userIDs();
    const auto validUserIds = std::count_if(userIds.begin(), userIds.end(), [](const GpgME::UserID &other) {
        return !isRevokedOrExpired(other);
    });
    // The last valid user ID of a key must stay.
    return validUserIds != 1;
}

bool userIDBelongsToKey(const GpgME::UserID &userId, const GpgME::Key &key)
{
    return sameTextIgnoringCase(userId.parent().primaryFingerprint(), key.primaryFingerprint());
}

bool userIDsAreEqual(const GpgME::UserID &a, const GpgME::UserID &b)
{
    return sameText(a.parent().primaryFingerprint(), b.parent().primaryFingerprint()) && sameText(a.id(), b.id())
        && creationTimeOfFirstSelfSignature(a) == creationTimeOfFirstSelfSignature(b);
}
}
