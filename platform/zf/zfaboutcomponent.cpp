#include "zf/zfaboutcomponent.h"

class ZfAboutComponentPrivate : public QSharedData
{
public:
    QString name;
    QString description;
    QString version;
    QString webAddress;
    ZfAboutComponent::LicenseKey licenseKey = ZfAboutComponent::UnknownLicense;
};

ZfAboutComponent::ZfAboutComponent(const QString &name, const QString &description, const QString &version,
                                   const QString &webAddress, LicenseKey licenseKey)
    : d(new ZfAboutComponentPrivate)
{
    d->name = name;
    d->description = description;
    d->version = version;
    d->webAddress = webAddress;
    d->licenseKey = licenseKey;
}

ZfAboutComponent::ZfAboutComponent(const ZfAboutComponent &other) = default;
ZfAboutComponent &ZfAboutComponent::operator=(const ZfAboutComponent &other) = default;
ZfAboutComponent::~ZfAboutComponent() = default;

QString ZfAboutComponent::name() const
{
    return d->name;
}

QString ZfAboutComponent::description() const
{
    return d->description;
}

QString ZfAboutComponent::version() const
{
    return d->version;
}

QString ZfAboutComponent::webAddress() const
{
    return d->webAddress;
}

ZfAboutComponent::LicenseKey ZfAboutComponent::licenseKey() const
{
    return d->licenseKey;
}
