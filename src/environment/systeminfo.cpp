/*
 * Takes the high-contrast setting from an environment variable, read once per process, and lets an
 * active color scheme with a non-empty ID override it.
 */
#include "environment/systeminfo.h"

#include <zf/zfcolorschememanager.h>

#include <QByteArray>

namespace Tamber::SystemInfo
{
bool isHighContrastModeActive()
{
    // toInt() gives 0 for a missing, empty or non-numeric value.
    static const bool active = qgetenv("TAMBER_HIGH_CONTRAST_MODE").toInt() != 0;
    return active;
}

bool isHighContrastColorSchemeInUse()
{
    if (!ZfColorSchemeManager::instance()->activeSchemeId().isEmpty()) {
        return false;
    }
    return isHighContrastModeActive();
}
}
