/*
 * Judges single keys in steps, with the null and usability checks first, then the needed
 * capability, then compliance and, for encryption, the validity of the user IDs. A separate score
 * reduces a list of keys to its weakest member, so that two lists for the same address can be
 * compared.
 */
#include "resolver/keyacceptance_p.h"

#include "environment/compliance.h"
#include "environment/keyhelpers.h"
#include "environment/librarylog.h"

#include <QByteArray>

#include <algorithm>

namespace Tamber::KeyAcceptance
{
namespace
{
// One more than the highest validity, so the first key scored replaces it. If it is still there
// after the loop, the list was empty.
constexpr int aboveUltimate = GpgME::UserID::Ultimate + 1;

bool isUsableNow(const GpgME::Key &key)
{
    return !key.isRevoked() && !key.isExpired() && !key.isDisabled();
}

// Only when GnuPG itself is compliant does a non-compliant key disqualify.
bool passesCompliance(const GpgME::Key &key, const char *kind)
{
    if (!DeVSCompliance::isCompliant() || DeVSCompliance::keyIsCompliant(key)) {
        return true;
    }
    qCDebug(TAMBER_LOG) << "Rejected" << kind << "key" << key.primaryFingerprint() << "because it is not de-vs compliant.";
    return false;
}

int scoreFor(const GpgME::Key &key, const QString &lowerAddress)
{
    const std::vector<GpgME::UserID> userIds = key.userIDs();
    for (const GpgME::UserID &userId : userIds) {
        if (QString::fromStdString(userId.addrSpec()).toLower() == lowerAddress) {
            // The first match decides, even if a later user ID with the same address has a higher
            // validity.
            return userId.validity();
        }
    }
    int highest = GpgME::UserID::Unknown;
    for (const GpgME::UserID &userId : userIds) {
        highest = std::max(highest, static_cast<int>(userId.validity()));
    }
    return highest;
}
}

bool isAcceptableSigningKey(const GpgME::Key &key)
{
    if (key.isNull() || !isUsableNow(key) || !keyHasSign(key) || !key.hasSecret()) {
        return false;
    }
    return passesCompliance(key, "sig");
}

bool isAcceptableEncryptionKey(const GpgME::Key &key, const QString &address, int minimumValidity)
{
    if (key.isNull() || !isUsableNow(key) || !keyHasEncrypt(key)) {
        return false;
    }
    if (!passesCompliance(key, "enc")) {
        return false;
    }
    if (address.isEmpty()) {
        return minimalValidityOfNotRevokedUserIDs(key) >= minimumValidity;
    }
    const std::string spec = address.toStdString();
    const std::vector<GpgME::UserID> userIds = key.userIDs();
    return std::any_of(userIds.begin(), userIds.end(), [&spec, minimumValidity](const GpgME::UserID &userId) {
        return userId.addrSpec() == spec && userId.validity() >= minimumValidity;
    });
}

int lowestValidityFor(const std::vector<GpgME::Key> &keys, const QString &address)
{
    const QString lowerAddress = address.toLower();
    int lowest = aboveUltimate;
    for (const GpgME::Key &key : keys) {
        // The weakest key counts: scores of 4 (Full) and 3 (Marginal) give 3.
        lowest = std::min(lowest, scoreFor(key, lowerAddress));
    }
    return lowest < aboveUltimate ? lowest : GpgME::UserID::Unknown;
}
}
