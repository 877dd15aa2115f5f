// The settings of the expiry checker, in "tamber-expirycheckerrc":
//
//     [General]
//     # From how many days before their expiry keys and certificates are reported, -1 to 999; -1
//     # reports no coming expiry (expired ones are still reported). Values outside the range are
//     # taken as the nearest bound.
//     ownKeyThresholdInDays=30
//     otherKeyThresholdInDays=14
//     rootCertificateThresholdInDays=14
//     intermediateCertificateThresholdInDays=14
//
// Not a shared instance: every holder constructs its own and reads the file as it is then. Use
// ExpiryCheckerConfig, which turns the values into the checker's settings.
#pragma once

#include <zf/zfconfigskeleton.h>

#include <memory>

namespace Tamber
{
class ExpiryCheckerConfigBase : public ZfConfigSkeleton
{
    Q_OBJECT
public:
    ExpiryCheckerConfigBase();
    ~ExpiryCheckerConfigBase() override;

    int ownKeyThresholdInDays() const;
    int otherKeyThresholdInDays() const;
    int rootCertificateThresholdInDays() const;
    int intermediateCertificateThresholdInDays() const;

    int defaultOwnKeyThresholdInDaysValue_helper() const;
    int defaultOtherKeyThresholdInDaysValue_helper() const;
    int defaultRootCertificateThresholdInDaysValue_helper() const;
    int defaultIntermediateCertificateThresholdInDaysValue_helper() const;

private:
    class Private;
    std::unique_ptr<Private> d;
};
}
