/*
 * Picks status icons by ruling out errors first and grading validity and compliance afterwards.
 * IconProvider adds the test of the required usage before the general state of the key, user ID or
 * group. The paths for keys, user IDs and groups end in iconForValidity, which combines a validity
 * with a compliance verdict; certifications are judged separately by status and class.
 */
#include "presentation/formatting_icons.h"

#include "environment/compliance.h"
#include "environment/keyhelpers.h"
#include "keycache/keygroup.h"

#include <algorithm>

namespace Tamber::Formatting
{
namespace
{
QIcon themeIcon(const char *name)
{
    return QIcon::fromTheme(QLatin1String(name));
}

// Outside the compliance mode every key counts as compliant.
bool complianceVerdict(const GpgME::Key &key)
{
    // Active and compliant are separate questions: if the mode is active but the installation is
    // not compliant, the verdict is false for every key, and none of them gets the success icon.
    if (!DeVSCompliance::isActive()) {
        return true;
    }
    return DeVSCompliance::isCompliant() && DeVSCompliance::keyIsCompliant(key);
}

bool complianceVerdict(const KeyGroup::Keys &keys)
{
    if (!DeVSCompliance::isActive()) {
        return true;
    }
    if (!DeVSCompliance::isCompliant()) {
        return false;
    }
    return std::all_of(keys.begin(), keys.end(), &DeVSCompliance::keyIsCompliant);
}

// Compliance only separates success from information; Never is an error whatever the verdict.
QIcon iconForValidity(int validity, bool compliant)
{
    switch (validity) {
    case GpgME::UserID::Marginal:
    case GpgME::UserID::Full:
    case GpgME::UserID::Ultimate:
        return compliant ? successIcon() : infoIcon();
    case GpgME::UserID::Never:
        return errorIcon();
    default:
        return infoIcon();
    }
}

// The lowest validity over the keys; unknown for an empty group.
int groupValidity(const KeyGroup::Keys &keys)
{
    // Without this test the loop's starting value would survive and an empty group would count as
    // Ultimate.
    if (keys.empty()) {
        return GpgME::UserID::Unknown;
    }
    int validity = GpgME::UserID::Ultimate;
    for (const GpgME::Key &key : keys) {
        // The weakest key decides: Ultimate and Marginal together give Marginal. This relies on
        // the validity enumerators rising from Unknown to Ultimate.
        validity = std::min(validity, minimalValidityOfNotRevokedUserIDs(key));
    }
    return validity;
}

template<typename Predicate>
bool anyKey(const KeyGroup::Keys &keys, Predicate predicate)
{
    return std::any_of(keys.begin(), keys.end(), predicate);
}

// Both bounds are included, so 0x10, 0x11, 0x12 and 0x13 match.
bool isCertificationClass(unsigned int certClass)
{
    return certClass >= 0x10 && certClass <= 0x13;
}

constexpr unsigned int revocationClass = 0x30;
}

QIcon errorIcon()
{
    return themeIcon("data-error");
}

QIcon successIcon()
{
    return themeIcon("data-success");
}

QIcon infoIcon()
{
    return themeIcon("data-information");
}

QIcon questionIcon()
{
    // The second argument is used only when the theme has no "data-question" icon.
    return QIcon::fromTheme(QStringLiteral("data-question"), themeIcon("dialog-question"));
}

QIcon unavailableIcon()
{
    return themeIcon("emblem-unavailable");
}

QIcon warningIcon()
{
    return themeIcon("data-warning");
}

QIcon IconProvider::icon(const GpgME::Key &key) const
{
    // Only the first user ID counts; a better or worse validity of the others does not change the
    // key's icon.
    return icon(key.userID(0));
}

QIcon IconProvider::icon(const GpgME::UserID &userId) const
{
    const GpgME::Key key = userId.parent();
    // With no usage required both flag tests fail, and only state and validity decide.
    if (mRequiredUsage.testFlag(KeyUsage::Encrypt) && !canBeUsedForEncryption(key)) {
        return errorIcon();
    }
    if (mRequiredUsage.testFlag(KeyUsage::Sign) && !canBeUsedForSigning(key)) {
        return errorIcon();
    }
    if (key.isBad() || userId.isBad() || isRevokedOrExpired(userId)) {
        return errorIcon();
    }
    // Compliance is that of the whole key, not of this user ID alone.
    return iconForValidity(userId.validity(), complianceVerdict(key));
}

QIcon IconProvider::icon(const KeyGroup &group) const
{
    const KeyGroup::Keys &keys = group.keys();
    // One key that cannot encrypt is enough for an error, since the group is used as a whole. An
    // empty group passes this and the signing test and ends with the information icon.
    if (mRequiredUsage.testFlag(KeyUsage::Encrypt) && anyKey(keys, [](const GpgME::Key &key) {
            return !canBeUsedForEncryption(key);
        })) {
        return errorIcon();
    }
    if (mRequiredUsage.testFlag(KeyUsage::Sign) && anyKey(keys, [](const GpgME::Key &key) {
            return !canBeUsedForSigning(key);
        })) {
        return errorIcon();
    }
    return validityIcon(group);
}

QIcon validityIcon(const KeyGroup &group)
{
    const KeyGroup::Keys &keys = group.keys();
    if (anyKey(keys, [](const GpgME::Key &key) {
            return key.isBad();
        })) {
        return errorIcon();
    }
    return iconForValidity(groupValidity(keys), complianceVerdict(keys));
}

QIcon validityIcon(const GpgME::UserID::Signature &signature)
{
    switch (signature.status()) {
    case GpgME::UserID::Signature::NoError:
        // A status of NoError alone is not enough: the signature may still be marked invalid, or
        // may itself be a revocation, which must not look like a success.
        if (signature.isInvalid()) {
            return errorIcon();
        }
        if (isCertificationClass(signature.certClass())) {
            return successIcon();
        }
        if (signature.certClass() == revocationClass) {
            return errorIcon();
        }
        return QIcon();
    case GpgME::UserID::Signature::SigExpired:
    case GpgME::UserID::Signature::KeyExpired:
        return infoIcon();
    case GpgME::UserID::Signature::BadSignature:
    case GpgME::UserID::Signature::GeneralError:
        return errorIcon();
    case GpgME::UserID::Signature::NoPublicKey:
        return questionIcon();
    }
    // The switch has no default label, so a status outside the listed ones arrives here.
    return QIcon();
}

QIcon iconForUid(const GpgME::UserID &userId)
{
    if (isRevokedOrExpired(userId)) {
        return errorIcon();
    }
    return iconForValidity(userId.validity(), complianceVerdict(userId.parent()));
}
}
