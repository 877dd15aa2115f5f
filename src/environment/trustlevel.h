// How far a key or user ID can be trusted, in five ordered steps.
#pragma once

#include <gpgme++/key.h>

namespace Tamber
{
enum TrustLevel {
    TrustLevel0 = 0, // no trust: unknown, undefined, never, or a TOFU conflict or no history
    TrustLevel1 = 1, // marginal validity with little TOFU history
    TrustLevel2 = 2, // marginal validity
    TrustLevel3 = 3, // full validity
    TrustLevel4 = 4, // ultimate validity, or full validity certified by an ultimately trusted key
};

// For full validity the certifications must have been listed (GpgME::Signatures); their signers
// are looked up in the key cache, which from then on stays alive until the process ends.
TrustLevel trustLevel(const GpgME::UserID &userID);
// The highest level of the key's user IDs; TrustLevel0 for a key without any.
TrustLevel trustLevel(const GpgME::Key &key);
}
