// The expiry checker's settings file (see ExpiryCheckerConfigBase) as the checker's thresholds:
//
//     Tamber::ExpiryChecker checker(Tamber::ExpiryCheckerConfig().settings());
#pragma once

#include "presentation/expirycheckerconfigbase.h"
#include "presentation/expirycheckersettings.h"

namespace Tamber
{
class ExpiryCheckerConfig : public ExpiryCheckerConfigBase
{
    Q_OBJECT
public:
    ExpiryCheckerConfig();
    ~ExpiryCheckerConfig() override;

    // The items by name, for settings pages; null when there is none of that name.
    ItemInt *ownKeyThresholdInDaysItem() const;
    ItemInt *otherKeyThresholdInDaysItem() const;
    ItemInt *rootCertificateThresholdInDaysItem() const;
    ItemInt *intermediateCertificateThresholdInDaysItem() const;

    // The current values; the intermediate-certificate one is the chain threshold.
    ExpiryCheckerSettings settings() const;
};
}
