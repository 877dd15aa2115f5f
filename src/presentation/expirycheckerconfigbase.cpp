/*
 * Ties four integer fields to named, range-limited items of the settings file. The constructor
 * hands each field by reference to its item, together with a default from the matching helper
 * method. The getters read the fields directly, so they return whatever was last written to them
 * through the items.
 */
#include "presentation/expirycheckerconfigbase.h"

namespace Tamber
{
namespace
{
constexpr int minimumThreshold = -1;
constexpr int maximumThreshold = 999;
}

class ExpiryCheckerConfigBase::Private
{
public:
    // These start values repeat what the default helpers below return; change both together.
    int ownKeyThresholdInDays = 30;
    int otherKeyThresholdInDays = 14;
    int rootCertificateThresholdInDays = 14;
    int intermediateCertificateThresholdInDays = 14;
};

ExpiryCheckerConfigBase::ExpiryCheckerConfigBase()
    : ZfConfigSkeleton(QStringLiteral("tamber-expirycheckerrc"))
    , d(new Private)
{
    // Must come before the addThreshold calls, because each item takes its group from
    // currentGroup().
    setCurrentGroup(QStringLiteral("General"));
    const auto addThreshold = [this](const QString &name, int &value, int defaultValue) {
        auto *item = new ItemInt(currentGroup(), name, value, defaultValue);
        // The bounds are set before addItem, so the skeleton is never handed an item without its
        // range.
        item->setMinValue(minimumThreshold);
        item->setMaxValue(maximumThreshold);
        // This is the name ExpiryCheckerConfig passes to findItem, so renaming an item here means
        // renaming it there too.
        addItem(item, name);
    };
    addThreshold(QStringLiteral("ownKeyThresholdInDays"), d->ownKeyThresholdInDays, defaultOwnKeyThresholdInDaysValue_helper());
    addThreshold(QStringLiteral("otherKeyThresholdInDays"), d->otherKeyThresholdInDays,
                 defaultOtherKeyThresholdInDaysValue_helper());
    addThreshold(QStringLiteral("rootCertificateThresholdInDays"), d->rootCertificateThresholdInDays,
                 defaultRootCertificateThresholdInDaysValue_helper());
    addThreshold(QStringLiteral("intermediateCertificateThresholdInDays"), d->intermediateCertificateThresholdInDays,
                 defaultIntermediateCertificateThresholdInDaysValue_helper());
}

// Defined here because the unique_ptr can delete Private only where that type is complete.
ExpiryCheckerConfigBase::~ExpiryCheckerConfigBase() = default;

int ExpiryCheckerConfigBase::ownKeyThresholdInDays() const
{
    return d->ownKeyThresholdInDays;
}

int ExpiryCheckerConfigBase::otherKeyThresholdInDays() const
{
    return d->otherKeyThresholdInDays;
}

int ExpiryCheckerConfigBase::rootCertificateThresholdInDays() const
{
    return d->rootCertificateThresholdInDays;
}

int ExpiryCheckerConfigBase::intermediateCertificateThresholdInDays() const
{
    return d->intermediateCertificateThresholdInDays;
}

int ExpiryCheckerConfigBase::defaultOwnKeyThresholdInDaysValue_helper() const
{
    return 30;
}

int ExpiryCheckerConfigBase::defaultOtherKeyThresholdInDaysValue_helper() const
{
    return 14;
}

int ExpiryCheckerConfigBase::defaultRootCertificateThresholdInDaysValue_helper() const
{
    return 14;
}

int ExpiryCheckerConfigBase::defaultIntermediateCertificateThresholdInDaysValue_helper() const
{
    return 14;
}
}
