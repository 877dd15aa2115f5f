#include "cryptoconfig.h"

namespace QGpgME
{
CryptoConfigEntry::~CryptoConfigEntry() = default;

bool CryptoConfigEntry::isDefault() const
{
    return !isSet();
}

QVariant CryptoConfigEntry::defaultValue() const
{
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
    // The gpgconf-backed tree follows; until then callers see "no GnuPG".
    return nullptr;
}
}
