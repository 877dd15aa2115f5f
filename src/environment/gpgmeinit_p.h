// GPGME wants gpgme_check_version() before anything else (it sets up its subsystems and lets
// contexts be created); the environment functions may well be a process's first GPGME call.
#pragma once

#include <gpgme++/global.h>

namespace Tamber
{
inline void ensureGpgMEInitialized()
{
    static const bool initialized = [] {
        GpgME::initializeLibrary();
        return true;
    }();
    (void)initialized;
}
}
