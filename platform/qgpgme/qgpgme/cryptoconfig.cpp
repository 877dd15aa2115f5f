/*
 * Supplies the default behaviour of the configuration interfaces, the search for an entry across
 * groups, and the process-wide tree made at first use.
 */
#include "qgpgme/cryptoconfig.h"

#include "qgpgme/gpgconfcryptoconfig_p.h"
#include "qgpgme/gpgconfprocess_p.h"

namespace QGpgME
{
CryptoConfigEntry::~CryptoConfigEntry() = default;

bool CryptoConfigEntry::isDefault() const
{
    return !isSet();
}

QVariant CryptoConfigEntry::defaultValue() const
{
    // An invalid QVariant says that no default is known, which differs from a default that is
    // empty.
    return QVariant();
}

CryptoConfigGroup::~CryptoConfigGroup() = default;

QString CryptoConfigGroup::path() const
{
    return QString();
}

CryptoConfigComponent::~CryptoConfigComponent() = default;

CryptoConfig::~CryptoConfig() = default;

CryptoConfigEntry *CryptoConfig::entry(const QString &componentName, const QString &entryName) const
{
    const CryptoConfigComponent *const comp = component(componentName);
    if (!comp) {
        return nullptr;
    }
    const QStringList groups = comp->groupList();
    // Groups are searched in their listed order and the first match wins; a listed name that
    // yields no group is skipped.
    for (const QString &groupName : groups) {
        if (const CryptoConfigGroup *const grp = comp->group(groupName)) {
            if (CryptoConfigEntry *const found = grp->entry(entryName)) {
                return found;
            }
        }
    }
    return nullptr;
}

CryptoConfig *cryptoConfig()
{
    // Whether gpgconf is there is a fact of the installation, looked at once.
    static const std::unique_ptr<GpgConfCryptoConfig> instance =
        GpgConf::isAvailable() ? std::make_unique<GpgConfCryptoConfig>() : nullptr;
    // A null result is kept too, so a gpgconf installed later is noticed only after a restart.
    return instance.get();
}
}
