// The thresholds of the expiry checker: from how many days before its expiry a key or certificate
// is reported. A negative threshold reports no coming expiry at all (expired keys are always
// reported). Usually made by ExpiryCheckerConfig::settings() from the user's settings file.
#pragma once

#include "environment/chronodays.h"

#include <memory>

namespace Tamber
{
class ExpiryCheckerSettings
{
public:
    ExpiryCheckerSettings(days ownKeyThreshold, days otherKeyThreshold, days rootCertThreshold, days chainCertThreshold);
    ~ExpiryCheckerSettings();

    ExpiryCheckerSettings(const ExpiryCheckerSettings &other);
    ExpiryCheckerSettings &operator=(const ExpiryCheckerSettings &other);
    // A moved-from object holds no values: destroy it or give it new ones by assignment. Its getters
    // read 0 days meanwhile, and a setter gives it a fresh set of zero thresholds first.
    ExpiryCheckerSettings(ExpiryCheckerSettings &&other) noexcept;
    ExpiryCheckerSettings &operator=(ExpiryCheckerSettings &&other) noexcept;

    // The user's own keys.
    void setOwnKeyThreshold(days threshold);
    days ownKeyThreshold() const;

    // Other people's keys.
    void setOtherKeyThreshold(days threshold);
    days otherKeyThreshold() const;

    // The root certificate of an S/MIME chain.
    void setRootCertThreshold(days threshold);
    days rootCertThreshold() const;

    // The intermediate certificates of an S/MIME chain.
    void setChainCertThreshold(days threshold);
    days chainCertThreshold() const;

private:
    class Private;
    // The values, made anew (all 0) for a moved-from object.
    Private &writable();
    std::unique_ptr<Private> d;
};
}
