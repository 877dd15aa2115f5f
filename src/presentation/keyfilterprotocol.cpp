/*
 * Fits filters to OpenPGP or S/MIME by first testing for a contradiction and then rewriting the
 * criterion of those that remain. The two switch functions keep no state and take a bare
 * criterion, so they serve callers that remember an original criterion as well as the list
 * function, which asks each filter for its current one.
 */
#include "presentation/keyfilterprotocol_p.h"

#include <algorithm>

namespace Tamber::KeyFilterProtocol
{
bool contradicts(DefaultKeyFilter::TriState openPGPCriterion, GpgME::Protocol protocol)
{
    switch (protocol) {
    case GpgME::OpenPGP:
        return openPGPCriterion == DefaultKeyFilter::NotSet;
    case GpgME::CMS:
        return openPGPCriterion == DefaultKeyFilter::Set;
    default:
        return false;
    }
}

DefaultKeyFilter::TriState criterionFor(DefaultKeyFilter::TriState openPGPCriterion, GpgME::Protocol protocol)
{
    switch (protocol) {
    case GpgME::OpenPGP:
        return DefaultKeyFilter::Set;
    case GpgME::CMS:
        return DefaultKeyFilter::NotSet;
    default:
        return openPGPCriterion;
    }
}

void adjustToProtocol(std::vector<std::shared_ptr<KeyFilter>> &filters, GpgME::Protocol protocol)
{
    if (protocol != GpgME::OpenPGP && protocol != GpgME::CMS) {
        return;
    }
    // Removal has to precede the loop below, which overwrites the criterion this test reads. Under
    // OpenPGP a NotSet filter is erased, while a DoesNotMatter one stays and becomes Set; fitted
    // to CMS afterwards, that same filter would count as a contradiction and go.
    filters.erase(std::remove_if(filters.begin(), filters.end(),
                                 [protocol](const std::shared_ptr<KeyFilter> &filter) {
                                     const auto defaultFilter = std::dynamic_pointer_cast<DefaultKeyFilter>(filter);
                                     return defaultFilter && contradicts(defaultFilter->isOpenPGP(), protocol);
                                 }),
                  filters.end());
    for (const std::shared_ptr<KeyFilter> &filter : filters) {
        if (const auto defaultFilter = std::dynamic_pointer_cast<DefaultKeyFilter>(filter)) {
            defaultFilter->setIsOpenPGP(criterionFor(defaultFilter->isOpenPGP(), protocol));
        }
    }
}
}
