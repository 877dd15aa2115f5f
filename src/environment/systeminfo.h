// Whether the user needs a high-contrast display, so that the library drops its own colours and
// emphasises texts by weight instead.
#pragma once

namespace Tamber::SystemInfo
{
// The environment variable "TAMBER_HIGH_CONTRAST_MODE" holds a non-zero base-10 integer. Read on the
// first call from any thread and kept for the life of the process.
bool isHighContrastModeActive();
// No colour scheme of the framework is chosen (the system's colours apply) and the high-contrast
// mode is active. A chosen scheme brings its own contrast, so then it is false.
bool isHighContrastColorSchemeInUse();
}
