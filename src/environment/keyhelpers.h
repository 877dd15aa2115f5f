// The questions that the whole library asks about a key, a subkey, a user ID or a certification:
// what a key can be used for, whether it may be certified or used with its secret key, how valid its
// user IDs are, whether a user ID is revoked or expired by its own self-signatures and whether the
// user may revoke a user ID or a certification.
//
// They read nothing but the given objects, except the ones marked as consulting the key cache; those
// hold the cache (KeyCache::instance()) for the call only and create it when none exists yet.
// Key IDs, fingerprints and user-ID texts may be null in GPGME's objects: every comparison here
// takes two null texts as equal and a null text as different from any other.
#pragma once

#include "environment/keyusage.h"

#include <gpgme++/key.h>

#include <QString>

#include <set>
#include <vector>

namespace Tamber
{
// Whether the user may revoke a certification, and if not, why not. The numbers are fixed.
enum CertificationRevocability {
    RevokeAllowed = 0,
    RevokeSignerNotOwned = 1,        // the signing key is not in the key cache or has no secret key there
    RevokeSelfCertification = 2,     // the key's own self-signature
    RevokeAlreadyRevocation = 3,     // the certification is itself a revocation
    RevokeCertificationExpired = 4,
    RevokeCertificationInvalid = 5,
    RevokeSignerCannotCertify = 6,   // the signing key cannot certify, or its primary secret key is missing
};

// Some subkey has the capability, usable now or not.
bool keyHasCertify(const GpgME::Key &key);
bool keyHasSign(const GpgME::Key &key);
bool keyHasEncrypt(const GpgME::Key &key);
bool keyHasAuthenticate(const GpgME::Key &key);

// The key can certify and the secret part of its primary key is available.
bool canCreateCertifications(const GpgME::Key &key);
// The secret part of the primary key is available (in the key ring or on a card).
bool canBeUsedForSecretKeyOperations(const GpgME::Key &key);
// The secret part of the primary key is available and not on a smart card.
bool isSecretKeyStoredInKeyRing(const GpgME::Key &key);
// An OpenPGP key that is not revoked, expired, disabled or invalid and has a user ID that is neither
// revoked nor expired.
bool canBeCertified(const GpgME::Key &key);
// The key is not bad and some subkey that is not bad can encrypt.
bool canBeUsedForEncryption(const GpgME::Key &key);
// The key is not bad and some subkey that is not bad can sign with its secret part available.
bool canBeUsedForSigning(const GpgME::Key &key);

// The key's own usage flags (key-level capabilities, the group ownership of its primary subkey), or
// those of one subkey.
KeyUsage keyUsage(const GpgME::Key &key);
KeyUsage keyUsage(const GpgME::Subkey &subkey);

// Validities as GPGME numbers them (GpgME::UserID::Validity): Unknown 0 ... Ultimate 5.
// The lowest validity of the user IDs that are not revoked; Unknown when there is none.
int minimalValidityOfNotRevokedUserIDs(const GpgME::Key &key);
// The highest validity of all user IDs, revoked ones included; Unknown when there is none.
int maximalValidityOfUserIDs(const GpgME::Key &key);
// Every user ID that is not revoked has full or ultimate validity (false when there is none).
bool allUserIDsHaveFullValidity(const GpgME::Key &key);

// The certification was made with the key that owns the certified user ID.
bool isSelfSignature(const GpgME::UserID::Signature &signature);
// The user ID is revoked, its key is expired, or its newest self-signature is a revocation or has
// expired.
bool isRevokedOrExpired(const GpgME::UserID &userId);
// Its key is expired or its newest self-signature has expired; revocations do not count.
bool isExpired(const GpgME::UserID &userId);
// The user ID belongs to an OpenPGP key and is either revoked or expired already, or is not the
// key's last user ID that is neither.
bool canRevokeUserID(const GpgME::UserID &userId);

// Consults the key cache: the user may revoke the certification (made with a secret key of the
// user's that can certify, and neither a self-signature, a revocation, expired nor invalid), or why
// not.
CertificationRevocability userCanRevokeCertification(const GpgME::UserID::Signature &certification);
// Consults the key cache: some certification of the user ID may be revoked by the user. False, with
// a warning, for a user ID listed without its certifications.
bool userCanRevokeCertifications(const GpgME::UserID &userId);
// Consults the key cache: the user ID carries a valid, exportable certification (classes 0x10 to
// 0x13) made with a key of ultimate owner trust. False, with a warning, for a user ID that is not
// OpenPGP or was listed without its certifications.
bool userIDIsCertifiedByUser(const GpgME::UserID &userId);

// Consults the key cache: the key came from an external source (its key-list mode is exactly
// GpgME::Extern) or the cache does not hold it.
bool isRemoteKey(const GpgME::Key &key);
// Consults the key cache: the user has an OpenPGP secret key that can make certifications.
bool userHasCertificationKey();

// Consults the key cache: the key IDs of the signers whose public keys were missing when the
// certifications of the user IDs (or of the keys' user IDs) were checked and that the cache does not
// hold either. Bad user IDs and bad keys are skipped.
std::set<QString> getMissingSignerKeyIds(const std::vector<GpgME::UserID> &userIds);
std::set<QString> getMissingSignerKeyIds(const std::vector<GpgME::Key> &keys);

// The keys behind the user ID and the key have the same primary fingerprint, in any letter case.
bool userIDBelongsToKey(const GpgME::UserID &userId, const GpgME::Key &key);
// Same primary fingerprint (exact), same text and same creation time of the first self-signature
// (0 when there is none).
bool userIDsAreEqual(const GpgME::UserID &a, const GpgME::UserID &b);
}
