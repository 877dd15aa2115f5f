// How a list of key filters is fitted to one protocol: filters whose OpenPGP criterion contradicts
// the protocol leave the list, and the others are made to test the protocol themselves, so that a
// list restricted to S/MIME never shows an OpenPGP key and the other way round. With
// GpgME::UnknownProtocol there is no restriction.
#pragma once

#include "presentation/defaultkeyfilter.h"

#include <gpgme++/global.h>

#include <memory>
#include <vector>

namespace Tamber::KeyFilterProtocol
{
// A filter that wants OpenPGP keys under S/MIME, or no OpenPGP keys under OpenPGP.
bool contradicts(DefaultKeyFilter::TriState openPGPCriterion, GpgME::Protocol protocol);
// The OpenPGP criterion a filter tests under the protocol; without a restriction, its own.
DefaultKeyFilter::TriState criterionFor(DefaultKeyFilter::TriState openPGPCriterion, GpgME::Protocol protocol);

// Fits a list of freshly built filters, each judged by the criterion it has now. Filters that are
// not DefaultKeyFilters stay as they are.
void adjustToProtocol(std::vector<std::shared_ptr<KeyFilter>> &filters, GpgME::Protocol protocol);
}
