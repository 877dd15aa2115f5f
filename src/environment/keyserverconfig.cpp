#include "environment/keyserverconfig.h"

#include "environment/cryptoconfigvalues.h"
#include "environment/engineversion.h"

namespace Tamber
{
namespace
{
bool isGpgconfVersion(int major, int minor, int patch)
{
    return engineIsVersion(major, minor, patch, GpgME::GpgConfEngine);
}

// From these versions on GnuPG has a built-in default keyserver, which only "none" switches off.
bool hasDefaultKeyserverUnlessNone()
{
    return isGpgconfVersion(2, 4, 4) || (isGpgconfVersion(2, 2, 42) && !isGpgconfVersion(2, 3, 0));
}
}

QString keyserver()
{
    QString server = getCryptoConfigStringValue("gpg", "keyserver");
    if (server.isEmpty()) {
        server = getCryptoConfigStringValue("dirmngr", "keyserver");
    }
    if (server.endsWith(QLatin1String("://none"))) {
        return QStringLiteral("none");
    }
    return server;
}

bool haveKeyserverConfigured()
{
    if (hasDefaultKeyserverUnlessNone()) {
        return keyserver() != QLatin1String("none");
    }
    // From 2.1.19 on dirmngr has a default keyserver of its own and no way to switch it off.
    if (isGpgconfVersion(2, 1, 19)) {
        return true;
    }
    return !keyserver().isEmpty();
}

bool haveX509DirectoryServerConfigured()
{
    return !getCryptoConfigUrlList("dirmngr", "ldapserver").isEmpty()
        || !getCryptoConfigUrlList("dirmngr", "LDAP Server").isEmpty()
        || !getCryptoConfigUrlList("gpgsm", "keyserver").isEmpty();
}
}
