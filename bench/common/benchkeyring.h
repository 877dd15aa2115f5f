// A keyring of many OpenPGP keys for benchmarks, made once and kept under the build folder
// (bench-cache/keyring-<count>, or under $TAMBER_BENCH_CACHE when that is set), so that later runs
// time the library and not the key generation.
//
// The keys come from one "gpg --batch --gen-key" run of a parameter file: ed25519 primary keys with
// a cv25519 encryption subkey, every seventh one sign-only, every tenth one expired, all created on
// 2024-01-01 with one user ID "Bench Key <n> <bench<n>@example.net>". Generating 10,000 keys takes a
// few minutes.
#pragma once

#include <gpgme++/global.h>
#include <gpgme++/key.h>

#include <QString>

#include <vector>

namespace TamberBench
{
// The GnuPG home folder holding `count` keys, made now when the cache does not have it yet; an empty
// string on failure, with the reason in error. A half-made home of an interrupted run is made anew.
QString cachedKeyring(int count, QString *error);

// Appends the keys of the protocol in GNUPGHOME, listed with the key-list mode (GpgME::Local, ...);
// false on failure, with the reason in error.
bool listKeys(GpgME::Protocol protocol, unsigned int mode, std::vector<GpgME::Key> &keys, QString *error);

// Stops the agents that GnuPG started for the home (gpgconf --kill all).
void stopAgents(const QString &home);
}
