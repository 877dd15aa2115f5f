// Members that gpgmepp versions after 1.18 have and the library calls, as free functions, so that
// each can give way to the real member in this one place.
#pragma once

#include <gpgme++/error.h>
#include <gpgme++/key.h>

#include <algorithm>
#include <string>

namespace Tamber::GpgMECompat
{
// "Has" means some subkey carries the capability, usable now or not. The key-level
// Key::canEncrypt() etc. of 1.18 mean "usable now" and are false for a key whose only
// encryption subkey expired.
inline bool hasCapability(const GpgME::Key &key, bool (GpgME::Subkey::*can)() const)
{
    const std::vector<GpgME::Subkey> subkeys = key.subkeys();
    return std::any_of(subkeys.begin(), subkeys.end(), [can](const GpgME::Subkey &subkey) {
        return (subkey.*can)();
    });
}

inline bool hasSign(const GpgME::Key &key)
{
    return hasCapability(key, &GpgME::Subkey::canSign);
}
inline bool hasEncrypt(const GpgME::Key &key)
{
    return hasCapability(key, &GpgME::Subkey::canEncrypt);
}
inline bool hasCertify(const GpgME::Key &key)
{
    return hasCapability(key, &GpgME::Subkey::canCertify);
}
inline bool hasAuthenticate(const GpgME::Key &key)
{
    return hasCapability(key, &GpgME::Subkey::canAuthenticate);
}

// Restricted encryption and group-owned keys need GnuPG 2.3; 2.2 never reports them.
inline bool canRenc(const GpgME::Subkey &)
{
    return false;
}
inline bool isGroupOwned(const GpgME::Subkey &)
{
    return false;
}

inline std::string asStdString(const GpgME::Error &error)
{
    return error.asString();
}
// By the error code: the boolean test of 1.18 is also false for a canceled operation.
inline bool isError(const GpgME::Error &error)
{
    return error.code() != 0 && !error.isCanceled();
}
inline bool isSuccess(const GpgME::Error &error)
{
    return error.code() == 0;
}
}
