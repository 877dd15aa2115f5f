/*
 * Turns the validity computed for a user ID into one of five levels, and rates a key by the best
 * of its user IDs. Ultimate validity is decided at once, full validity is refined by the owner
 * trust of the certifying keys, and marginal validity by the TOFU record. Just the full case needs
 * the key cache, and its lookup may have to wait there for the first key listing.
 */
#include "environment/trustlevel.h"

#include "keycache/keycache.h"

#include <gpgme++/tofuinfo.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Looking up signers would otherwise build a new cache, and list every key again, each time the
// last other holder let go of it.
std::shared_ptr<const Tamber::KeyCache> &keptKeyCache()
{
    static std::shared_ptr<const Tamber::KeyCache> cache;
    if (!cache) {
        cache = Tamber::KeyCache::instance();
    }
    return cache;
}

std::vector<std::string> signerKeyIDs(const GpgME::UserID &userID)
{
    std::vector<std::string> ids;
    for (const GpgME::UserID::Signature &signature : userID.signatures()) {
        // A signature without a key ID is skipped, since building a std::string from a null
        // pointer is undefined.
        if (const char *id = signature.signerKeyID()) {
            ids.emplace_back(id);
        }
    }
    return ids;
}

Tamber::TrustLevel fullValidityLevel(const GpgME::UserID &userID)
{
    const std::vector<GpgME::Key> signers = keptKeyCache()->findByKeyIDOrFingerprint(signerKeyIDs(userID));
    // Signers that the cache does not hold cannot raise the level; with no signers found any_of()
    // is false and the result is TrustLevel3.
    const bool certifiedByUltimatelyTrustedKey = std::any_of(signers.begin(), signers.end(), [](const GpgME::Key &key) {
        return key.ownerTrust() == GpgME::Key::Ultimate;
    });
    return certifiedByUltimatelyTrustedKey ? Tamber::TrustLevel4 : Tamber::TrustLevel3;
}

Tamber::TrustLevel marginalValidityLevel(const GpgME::UserID &userID)
{
    const GpgME::TofuInfo tofu = userID.tofuInfo();
    if (tofu.isNull()) {
        return Tamber::TrustLevel2;
    }
    switch (tofu.validity()) {
    case GpgME::TofuInfo::ValidityUnknown:
    case GpgME::TofuInfo::Conflict:
    case GpgME::TofuInfo::NoHistory:
        return Tamber::TrustLevel0;
    case GpgME::TofuInfo::LittleHistory:
        return Tamber::TrustLevel1;
    default: // basic or large history, and whatever later versions add above them
        return Tamber::TrustLevel2;
    }
}
}

namespace Tamber
{
TrustLevel trustLevel(const GpgME::UserID &userID)
{
    switch (userID.validity()) {
    case GpgME::UserID::Ultimate:
        return TrustLevel4;
    case GpgME::UserID::Full:
        return fullValidityLevel(userID);
    case GpgME::UserID::Marginal:
        return marginalValidityLevel(userID);
    default:
        return TrustLevel0;
    }
}

TrustLevel trustLevel(const GpgME::Key &key)
{
    TrustLevel level = TrustLevel0;
    // Nothing exceeds TrustLevel4, so the loop ends there and spares further signer lookups. User
    // IDs at levels 2, 3 and 1 give 3.
    for (unsigned int i = 0, count = key.numUserIDs(); i < count && level < TrustLevel4; ++i) {
        level = std::max(level, trustLevel(key.userID(i)));
    }
    return level;
}
}
