// The order of keys by primary fingerprint that key groups and the key cache's lists share.
#pragma once

#include <gpgme++/key.h>

#include <cstring>
#include <functional>
#include <string>

namespace Tamber::_detail
{
// strcmp-like comparison of two backend identifiers (fingerprints, key IDs, keygrips). A missing
// identifier (null or empty) sorts before every present one and equals every other missing one.
// The bytes are compared as stored: identifiers in lower case do not match those in upper case.
inline int compareIdentifiers(const char *lhs, const char *rhs)
{
    const bool hasLhs = lhs && *lhs;
    const bool hasRhs = rhs && *rhs;
    if (!hasLhs || !hasRhs) {
        return int(hasLhs) - int(hasRhs);
    }
    return std::strcmp(lhs, rhs);
}

// Compares keys by their primary fingerprints with Op applied to the comparison result and 0, so
// ByFingerprint<std::less> is the ascending order and ByFingerprint<std::equal_to> the equivalence.
// A fingerprint given as a string compares with a key's, which lets sorted key lists be searched.
template<template<typename> class Op>
struct ByFingerprint {
    bool operator()(const GpgME::Key &lhs, const GpgME::Key &rhs) const
    {
        return compare(lhs.primaryFingerprint(), rhs.primaryFingerprint());
    }
    bool operator()(const GpgME::Key &lhs, const char *rhs) const
    {
        return compare(lhs.primaryFingerprint(), rhs);
    }
    bool operator()(const char *lhs, const GpgME::Key &rhs) const
    {
        return compare(lhs, rhs.primaryFingerprint());
    }
    bool operator()(const GpgME::Key &lhs, const std::string &rhs) const
    {
        return compare(lhs.primaryFingerprint(), rhs.c_str());
    }
    bool operator()(const std::string &lhs, const GpgME::Key &rhs) const
    {
        return compare(lhs.c_str(), rhs.primaryFingerprint());
    }

private:
    static bool compare(const char *lhs, const char *rhs)
    {
        return Op<int>()(compareIdentifiers(lhs, rhs), 0);
    }
};
}
