/*
 * Derives validity and compliance texts from GpgME's key and user ID data. The functions are
 * chains of early returns, so the order of the tests decides which text wins when several
 * conditions hold. Validity counts as checked only if the key was listed with validation, which
 * the short texts and the group sentence test through the same helper. The compliance texts first
 * ask whether the installation as a whole is compliant and only then look at the key or user ID.
 */
#include "presentation/formatting_compliance.h"

#include "environment/compliance.h"
#include "environment/cryptoconfigvalues.h"
#include "environment/i18n_p.h"
#include "environment/keyhelpers.h"
#include "keycache/keygroup.h"
#include "presentation/formatting_p.h"

#include <algorithm>

namespace Tamber::Formatting
{
using Detail::wasListedWithValidation;

namespace
{
QString compliantMark()
{
    return QStringLiteral("\u2605 ") % DeVSCompliance::name(true);
}

QString unknownCompliance()
{
    return zfi18ndcS(translationDomain, "@info the compliance of the key with certain requirements is unknown", "unknown");
}

// True for an empty list, as std::all_of is; callers that must tell an empty group apart have to
// test for it first.
template<typename Predicate>
bool allKeys(const KeyGroup::Keys &keys, Predicate predicate)
{
    return std::all_of(keys.begin(), keys.end(), predicate);
}

template<typename Predicate>
bool anyKey(const KeyGroup::Keys &keys, Predicate predicate)
{
    return std::any_of(keys.begin(), keys.end(), predicate);
}

// Expects a non-empty list: with no keys every allKeys test holds and the result would be "All
// keys are certified."
QString groupValidityText(const KeyGroup::Keys &keys)
{
    const bool allOpenPGP = allKeys(keys, [](const GpgME::Key &key) {
        return key.protocol() == GpgME::OpenPGP;
    });
    // A group of OpenPGP keys alone skips the validation test. As soon as one key uses another
    // protocol, every key of the group, the OpenPGP ones included, must have been listed with
    // validation, or no statement is made.
    if (!allOpenPGP && !allKeys(keys, &wasListedWithValidation)) {
        return zfi18ndS(translationDomain, "The validity of the keys cannot be checked at the moment.");
    }
    // Bad keys are reported before certification is looked at, so a group with one expired key and
    // otherwise fully valid ones reads "Some keys are revoked, expired, disabled, or invalid."
    if (anyKey(keys, [](const GpgME::Key &key) {
            return key.isBad();
        })) {
        return zfi18ndS(translationDomain, "Some keys are revoked, expired, disabled, or invalid.");
    }
    if (allKeys(keys, &allUserIDsHaveFullValidity)) {
        return zfi18ndS(translationDomain, "All keys are certified.");
    }
    return zfi18ndS(translationDomain, "Some keys are not certified.");
}
}

QString complianceStringShort(const GpgME::UserID &userId)
{
    if (DeVSCompliance::isCompliant() && DeVSCompliance::userIDIsCompliant(userId)) {
        return compliantMark();
    }
    const GpgME::Key key = userId.parent();
    const bool validated = wasListedWithValidation(key);
    // Above Marginal means Full or Ultimate. The test precedes those for bad states, so a fully
    // valid user ID on a disabled key reads "certified", while the overload for keys says
    // "disabled" for the same key.
    if (validated && userId.validity() > GpgME::UserID::Marginal) {
        return zfi18ndcS(translationDomain, "As in 'this user ID is valid.'", "certified");
    }
    if (key.isDisabled()) {
        return zfi18ndS(translationDomain, "disabled");
    }
    // From here on a defect of either the key or the user ID is enough. The first match wins: a
    // key that is both revoked and expired reads "revoked".
    if (key.isRevoked() || userId.isRevoked()) {
        return zfi18ndS(translationDomain, "revoked");
    }
    if (key.isExpired() || isExpired(userId)) {
        return zfi18ndS(translationDomain, "expired");
    }
    if (key.isInvalid() || userId.isInvalid()) {
        return zfi18ndS(translationDomain, "invalid");
    }
    // Reached with a validity of Marginal or lower and no bad state; whether the listing validated
    // the key separates a negative result from a missing one.
    if (validated) {
        return zfi18ndcS(translationDomain, "As in 'this user ID is not certified'", "not certified");
    }
    return zfi18ndcS(translationDomain, "The validity of this user ID has not been/could not be checked", "not checked");
}

QString complianceStringShort(const GpgME::Key &key)
{
    if (DeVSCompliance::isCompliant() && DeVSCompliance::keyIsCompliant(key)) {
        return compliantMark();
    }
    if (key.isDisabled()) {
        return zfi18ndS(translationDomain, "disabled");
    }
    if (key.isRevoked()) {
        return zfi18ndS(translationDomain, "revoked");
    }
    if (key.isExpired()) {
        return zfi18ndS(translationDomain, "expired");
    }
    if (key.isInvalid()) {
        return zfi18ndS(translationDomain, "invalid");
    }
    // Full validity is required of all user IDs, as judged by allUserIDsHaveFullValidity; without
    // a validating listing the stored validities say nothing, hence the outer test.
    if (wasListedWithValidation(key)) {
        if (allUserIDsHaveFullValidity(key)) {
            return zfi18ndcS(translationDomain, "As in all user IDs are valid.", "certified");
        }
        return zfi18ndcS(translationDomain, "As in not all user IDs are valid.", "not certified");
    }
    return zfi18ndcS(translationDomain, "The validity of the user IDs has not been/could not be checked", "not checked");
}

QString complianceStringShort(const KeyGroup &group)
{
    if (allKeys(group.keys(), &allUserIDsHaveFullValidity)) {
        return zfi18ndcS(translationDomain, "As in all keys are valid.", "all certified");
    }
    return zfi18ndcS(translationDomain, "As in not all keys are valid.", "not all certified");
}

QString validity(const GpgME::UserID &userId)
{
    switch (userId.validity()) {
    case GpgME::UserID::Never:
        return zfi18ndS(translationDomain, "This certificate should not be used.");
    case GpgME::UserID::Marginal:
        return zfi18ndS(translationDomain, "The trust model indicates marginally that the certificate belongs to this recipient.");
    case GpgME::UserID::Full:
        return zfi18ndS(translationDomain, "The certificate belongs to this recipient.");
    case GpgME::UserID::Ultimate:
        return zfi18ndS(translationDomain, "The certificate is marked as your own.");
    // Takes in Unknown and Undefined, the remaining validities.
    default:
        return zfi18ndS(translationDomain, "There is no indication that this certificate belongs to this recipient.");
    }
}

QString validity(const KeyGroup &group)
{
    if (group.isNull()) {
        return QString();
    }
    // Must come before groupValidityText, which would call an empty group certified.
    if (group.keys().empty()) {
        return zfi18ndS(translationDomain, "This group does not contain any keys.");
    }
    return groupValidityText(group.keys());
}

QString complianceMode()
{
    const QString mode = getCryptoConfigStringValue("gpg", "compliance");
    return mode == QLatin1String("gnupg") ? QString() : mode;
}

QString complianceStringForKey(const GpgME::Key &key)
{
    if (!DeVSCompliance::isCompliant()) {
        return QString();
    }
    // Tested before the verdict, because a yes or no from keyIsCompliant would rest on a listing
    // that lacks the needed data.
    if (isRemoteKey(key)) {
        return unknownCompliance();
    }
    // The verdict selects the name, so a key that is not compliant also gets a text here, unlike
    // in complianceStringShort, which falls back to the validity words.
    return DeVSCompliance::name(DeVSCompliance::keyIsCompliant(key));
}

QString complianceStringForUserID(const GpgME::UserID &userId)
{
    if (!DeVSCompliance::isCompliant()) {
        return QString();
    }
    if (isRemoteKey(userId.parent())) {
        return unknownCompliance();
    }
    return DeVSCompliance::name(DeVSCompliance::userIDIsCompliant(userId));
}
}
