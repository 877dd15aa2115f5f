// The library's message catalogue and the translation calls that use it.
#pragma once

#include <zf/zflocalizedstring.h>

namespace Tamber
{
inline constexpr char translationDomain[] = "zorizaridu6";
}
