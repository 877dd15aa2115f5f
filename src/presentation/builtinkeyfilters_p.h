// The seven filters that every key filter list starts with: own, certified, not certified, all,
// to certify, fully certified and not fully certified keys. They select keys only (match context
// Filtering), so they never style a row. Disabled keys are in none of them.
#pragma once

#include "presentation/defaultkeyfilter.h"

#include <memory>
#include <vector>

namespace Tamber
{
class MyCertificatesKeyFilter : public DefaultKeyFilter
{
public:
    MyCertificatesKeyFilter();
};

class FullCertificatesKeyFilter : public DefaultKeyFilter
{
public:
    FullCertificatesKeyFilter();
};

class OtherCertificatesKeyFilter : public DefaultKeyFilter
{
public:
    OtherCertificatesKeyFilter();
};

class AllCertificatesKeyFilter : public DefaultKeyFilter
{
public:
    AllCertificatesKeyFilter();
};

// OpenPGP keys, not bad, of which some user ID still lacks full validity.
class UncertifiedOpenPGPKeysFilter : public DefaultKeyFilter
{
public:
    UncertifiedOpenPGPKeysFilter();
    bool matches(const GpgME::Key &key, MatchContexts contexts) const override;
    bool matches(const GpgME::UserID &userID, MatchContexts contexts) const override;
};

// Every user ID that is not revoked has full validity.
class KeyFullyCertifiedFilter : public DefaultKeyFilter
{
public:
    KeyFullyCertifiedFilter();
    bool matches(const GpgME::Key &key, MatchContexts contexts) const override;
    bool matches(const GpgME::UserID &userID, MatchContexts contexts) const override;
};

// Some user ID that is not revoked lacks full validity.
class KeyNotValidFilter : public DefaultKeyFilter
{
public:
    KeyNotValidFilter();
    bool matches(const GpgME::Key &key, MatchContexts contexts) const override;
    bool matches(const GpgME::UserID &userID, MatchContexts contexts) const override;
};

// New objects of the seven, in list order, with their names and descriptions translated now.
std::vector<std::shared_ptr<KeyFilter>> createBuiltInKeyFilters();
}
