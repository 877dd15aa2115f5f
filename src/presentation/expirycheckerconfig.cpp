/*
 * Finds the four threshold items by the names the base constructor registered them under, and
 * packs the current values into an ExpiryCheckerSettings that no longer depends on this object.
 */
#include "presentation/expirycheckerconfig.h"

namespace Tamber
{
ExpiryCheckerConfig::ExpiryCheckerConfig() = default;

ExpiryCheckerConfig::~ExpiryCheckerConfig() = default;

ZfCoreConfigSkeleton::ItemInt *ExpiryCheckerConfig::ownKeyThresholdInDaysItem() const
{
    // The string must match the registered name exactly: a mismatch still compiles and yields
    // null, as does an item of another type.
    return dynamic_cast<ItemInt *>(findItem(QStringLiteral("ownKeyThresholdInDays")));
}

ZfCoreConfigSkeleton::ItemInt *ExpiryCheckerConfig::otherKeyThresholdInDaysItem() const
{
    return dynamic_cast<ItemInt *>(findItem(QStringLiteral("otherKeyThresholdInDays")));
}

ZfCoreConfigSkeleton::ItemInt *ExpiryCheckerConfig::rootCertificateThresholdInDaysItem() const
{
    return dynamic_cast<ItemInt *>(findItem(QStringLiteral("rootCertificateThresholdInDays")));
}

ZfCoreConfigSkeleton::ItemInt *ExpiryCheckerConfig::intermediateCertificateThresholdInDaysItem() const
{
    return dynamic_cast<ItemInt *>(findItem(QStringLiteral("intermediateCertificateThresholdInDays")));
}

ExpiryCheckerSettings ExpiryCheckerConfig::settings() const
{
    // All four parameters are days, so swapped arguments would compile unnoticed; the defaults
    // arrive as 30, 14, 14, 14.
    return ExpiryCheckerSettings(days{ownKeyThresholdInDays()}, days{otherKeyThresholdInDays()},
                                 days{rootCertificateThresholdInDays()}, days{intermediateCertificateThresholdInDays()});
}
}
