/*
 * Holds four day thresholds behind a pointer that is null only after the object has been moved
 * from. Copies duplicate the values, so changing one object never affects another. Getters and
 * setters both allow for the null pointer: reading leaves it null, while writing allocates a new
 * set through writable().
 */
#include "presentation/expirycheckersettings.h"

namespace Tamber
{
class ExpiryCheckerSettings::Private
{
public:
    days ownKeyThreshold{0};
    days otherKeyThreshold{0};
    days rootCertThreshold{0};
    days chainCertThreshold{0};
};

// The braces fill Private by position, so its fields must stay in the order of these parameters.
ExpiryCheckerSettings::ExpiryCheckerSettings(days ownKeyThreshold, days otherKeyThreshold, days rootCertThreshold,
                                             days chainCertThreshold)
    : d(new Private{ownKeyThreshold, otherKeyThreshold, rootCertThreshold, chainCertThreshold})
{
}

ExpiryCheckerSettings::~ExpiryCheckerSettings() = default;

// Copying a moved-from object gives another empty one instead of dereferencing null.
ExpiryCheckerSettings::ExpiryCheckerSettings(const ExpiryCheckerSettings &other)
    : d(other.d ? new Private(*other.d) : nullptr)
{
}

ExpiryCheckerSettings &ExpiryCheckerSettings::operator=(const ExpiryCheckerSettings &other)
{
    if (this != &other) {
        // The new copy is made before reset() frees the old values, so a failed allocation leaves
        // this object unchanged.
        d.reset(other.d ? new Private(*other.d) : nullptr);
    }
    return *this;
}

ExpiryCheckerSettings::ExpiryCheckerSettings(ExpiryCheckerSettings &&other) noexcept = default;
ExpiryCheckerSettings &ExpiryCheckerSettings::operator=(ExpiryCheckerSettings &&other) noexcept = default;

ExpiryCheckerSettings::Private &ExpiryCheckerSettings::writable()
{
    if (!d) {
        // After a move, setOwnKeyThreshold(days{30}) therefore leaves 30, 0, 0, 0, not the earlier
        // values.
        d.reset(new Private);
    }
    return *d;
}

void ExpiryCheckerSettings::setOwnKeyThreshold(days threshold)
{
    writable().ownKeyThreshold = threshold;
}

days ExpiryCheckerSettings::ownKeyThreshold() const
{
    return d ? d->ownKeyThreshold : days{0};
}

void ExpiryCheckerSettings::setOtherKeyThreshold(days threshold)
{
    writable().otherKeyThreshold = threshold;
}

days ExpiryCheckerSettings::otherKeyThreshold() const
{
    return d ? d->otherKeyThreshold : days{0};
}

void ExpiryCheckerSettings::setRootCertThreshold(days threshold)
{
    writable().rootCertThreshold = threshold;
}

days ExpiryCheckerSettings::rootCertThreshold() const
{
    return d ? d->rootCertThreshold : days{0};
}

void ExpiryCheckerSettings::setChainCertThreshold(days threshold)
{
    writable().chainCertThreshold = threshold;
}

days ExpiryCheckerSettings::chainCertThreshold() const
{
    return d ? d->chainCertThreshold : days{0};
}
}
