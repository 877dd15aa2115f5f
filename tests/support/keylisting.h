// Key listings of the test's GnuPG home through gpgmepp, and the fixture keys as GpgME::Key values.
#pragma once

#include "fixturekeys.h"

#include <gpgme++/error.h>
#include <gpgme++/global.h>
#include <gpgme++/key.h>

#include <vector>

namespace Tamber::Tests
{
// Every key of GNUPGHOME for the protocol, listed locally with validation plus the extra modes
// (e.g. GpgME::Signatures | GpgME::WithKeygrip). A failed listing is reported in error (when given)
// and as a warning; the keys listed until then are returned.
std::vector<GpgME::Key> listKeys(GpgME::Protocol protocol, unsigned int extraModes = 0, bool secretOnly = false,
                                 GpgME::Error *error = nullptr);

// The listed key with this primary fingerprint, or a null key.
GpgME::Key findKey(const std::vector<GpgME::Key> &keys, const char *fingerprint);

// A fixture key or certificate as listed in a home made with GnuPGHome::WithFixtures; null when absent.
GpgME::Key fixtureKey(const Fixtures::OpenPGPKey &key, unsigned int extraModes = 0);
GpgME::Key fixtureKey(const Fixtures::Certificate &certificate, unsigned int extraModes = 0);
}
