// The tests by which the resolver judges the keys it finds itself (never the keys the host
// prescribes), and the validity score that decides between an address's OpenPGP and S/MIME keys.
#pragma once

#include <gpgme++/key.h>

#include <QString>

#include <vector>

namespace Tamber::KeyAcceptance
{
// Usable now, able to sign, with a secret key, and compliant when GnuPG runs in a compliance mode
// it fulfils.
bool isAcceptableSigningKey(const GpgME::Key &key);
// Usable now, able to encrypt and compliant as above; for an address, some user ID with exactly
// that addr-spec has at least the minimum validity; for an empty address (a group member), every
// user ID that is not revoked has.
bool isAcceptableEncryptionKey(const GpgME::Key &key, const QString &address, int minimumValidity);
// The lowest score of the keys: the validity of a key's first user ID with the address (letter
// case aside), else the key's highest user-ID validity. 0 for an empty list.
int lowestValidityFor(const std::vector<GpgME::Key> &keys, const QString &address);
}
