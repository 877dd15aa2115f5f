/*
 * Sets up the built-in key filters as presets of DefaultKeyFilter: each constructor hands its id,
 * texts and specificity to one shared helper and then adds its own criteria. Three of the classes
 * also override both forms of matches(), which first apply the base class criteria to the key and
 * then test full validity themselves, through allUserIDsHaveFullValidity() for a key and on the
 * one user ID otherwise. createBuiltInKeyFilters() builds the objects, in a list order that is
 * independent of their specificities.
 */
#include "presentation/builtinkeyfilters_p.h"

#include "environment/i18n_p.h"
#include "environment/keyhelpers.h"

#include <limits>

namespace Tamber
{
namespace
{
// The filters count down from the largest unsigned value, each by its own step: all 0, own 2,
// fully certified 3, certified 4, not fully certified 5, not certified 6, to certify 7. A new
// filter needs a step that is not taken, or two of them tie.
constexpr unsigned int mostSpecific = std::numeric_limits<unsigned int>::max();

// What all seven share: they select keys, style nothing, and leave disabled keys out.
void setUpBuiltInFilter(DefaultKeyFilter *filter, const char *id, const ZfLocalizedString &name,
                        const ZfLocalizedString &description, unsigned int specificity)
{
    filter->setId(QString::fromLatin1(id));
    filter->setName(name.toString());
    filter->setDescription(description.toString());
    filter->setSpecificity(specificity);
    // With this mask the base class refuses a request that does not include Filtering before it
    // looks at any criterion.
    filter->setMatchContexts(KeyFilter::Filtering);
    // NotSet demands that the key is not disabled; DoesNotMatter would let disabled keys in.
    filter->setDisabled(DefaultKeyFilter::NotSet);
}

bool hasFullValidity(const GpgME::UserID &userID)
{
    // Full and Ultimate pass; Marginal and everything below it do not.
    return userID.validity() >= GpgME::UserID::Full;
}
}

MyCertificatesKeyFilter::MyCertificatesKeyFilter()
{
    setUpBuiltInFilter(this, "my-certificates", zfi18ndc(translationDomain, "My own Certificates", "My Own"),
                       zfi18nd(translationDomain, "My own certificates (except disabled ones)"), mostSpecific - 2);
    // This is the only criterion added, so an own key that is revoked or expired is still listed.
    setHasSecret(Set);
}

FullCertificatesKeyFilter::FullCertificatesKeyFilter()
{
    setUpBuiltInFilter(this, "trusted-certificates", zfi18ndc(translationDomain, "Certified Certificates", "Certified"),
                       zfi18nd(translationDomain,
                               "Certificates for which the primary user ID is certified (except disabled ones)"),
                       mostSpecific - 4);
    setRevoked(NotSet);
    // The state and the reference level work as a pair, tested against the key's first user ID:
    // Full and Ultimate pass, Marginal fails.
    setValidity(IsAtLeast);
    setValidityReferenceLevel(GpgME::UserID::Full);
}

OtherCertificatesKeyFilter::OtherCertificatesKeyFilter()
{
    setUpBuiltInFilter(this, "other-certificates",
                       zfi18ndc(translationDomain, "Not Certified Certificates", "Not Certified"),
                       zfi18nd(translationDomain,
                               "Certificates for which the primary user ID is not certified (except disabled ones)"),
                       mostSpecific - 6);
    // Own keys are left out whatever their validity.
    setHasSecret(NotSet);
    // Marginal is the level just below Full, so this takes exactly the validities that IsAtLeast
    // Full turns down.
    setValidity(IsAtMost);
    setValidityReferenceLevel(GpgME::UserID::Marginal);
}

AllCertificatesKeyFilter::AllCertificatesKeyFilter()
{
    setUpBuiltInFilter(this, "all-certificates", zfi18ndc(translationDomain, "All Certificates", "All"),
                       zfi18nd(translationDomain, "All certificates (except disabled ones)"), mostSpecific);
}

UncertifiedOpenPGPKeysFilter::UncertifiedOpenPGPKeysFilter()
{
    setUpBuiltInFilter(this, "not-certified-certificates",
                       zfi18ndc(translationDomain, "Certificates to certify by the user", "To Certify"),
                       zfi18nd(translationDomain,
                               "Certificates that are not fully certified and that you may want to certify yourself "
                               "(except disabled ones)"),
                       mostSpecific - 7);
    setIsOpenPGP(Set);
    setIsBad(NotSet);
}

bool UncertifiedOpenPGPKeysFilter::matches(const GpgME::Key &key, MatchContexts contexts) const
{
    // A key with one Full and one Marginal user ID matches here, while the user ID form below
    // picks only the Marginal one.
    return DefaultKeyFilter::matches(key, contexts) && !allUserIDsHaveFullValidity(key);
}

// The criteria are the key's; only the validity is the user ID's own.
bool UncertifiedOpenPGPKeysFilter::matches(const GpgME::UserID &userID, MatchContexts contexts) const
{
    return DefaultKeyFilter::matches(userID.parent(), contexts) && !hasFullValidity(userID);
}

KeyFullyCertifiedFilter::KeyFullyCertifiedFilter()
{
    setUpBuiltInFilter(this, "full-certificates",
                       zfi18ndc(translationDomain, "Fully Certified Certificates", "Fully Certified"),
                       zfi18nd(translationDomain, "Certificates for which all user IDs are certified (except disabled ones)"),
                       mostSpecific - 3);
}

// The exact opposite of KeyNotValidFilter: both have the same base criteria, so a key that passes
// those is in one of the two lists and never in both.
bool KeyFullyCertifiedFilter::matches(const GpgME::Key &key, MatchContexts contexts) const
{
    return DefaultKeyFilter::matches(key, contexts) && allUserIDsHaveFullValidity(key);
}

bool KeyFullyCertifiedFilter::matches(const GpgME::UserID &userID, MatchContexts contexts) const
{
    return DefaultKeyFilter::matches(userID.parent(), contexts) && hasFullValidity(userID);
}

KeyNotValidFilter::KeyNotValidFilter()
{
    setUpBuiltInFilter(this, "not-validated-certificates",
                       zfi18ndc(translationDomain, "Not Fully Certified Certificates", "Not Fully Certified"),
                       zfi18nd(translationDomain,
                               "Certificates for which not all user IDs are certified (except disabled ones)"),
                       mostSpecific - 5);
}

bool KeyNotValidFilter::matches(const GpgME::Key &key, MatchContexts contexts) const
{
    return DefaultKeyFilter::matches(key, contexts) && !allUserIDsHaveFullValidity(key);
}

bool KeyNotValidFilter::matches(const GpgME::UserID &userID, MatchContexts contexts) const
{
    return DefaultKeyFilter::matches(userID.parent(), contexts) && !hasFullValidity(userID);
}

std::vector<std::shared_ptr<KeyFilter>> createBuiltInKeyFilters()
{
    return {
        std::make_shared<MyCertificatesKeyFilter>(),
        std::make_shared<FullCertificatesKeyFilter>(),
        std::make_shared<OtherCertificatesKeyFilter>(),
        std::make_shared<AllCertificatesKeyFilter>(),
        std::make_shared<UncertifiedOpenPGPKeysFilter>(),
        std::make_shared<KeyFullyCertifiedFilter>(),
        std::make_shared<KeyNotValidFilter>(),
    };
}
}
