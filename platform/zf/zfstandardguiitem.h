// The prepared looks of the buttons that every dialog has, so that they read and look the same
// everywhere. Texts are translated when the item is made.
#pragma once

#include "zf/zfguiitem.h"

namespace ZfStandardGuiItem
{
// "&OK", icon "dialog-ok".
ZfGuiItem ok();
// "&Cancel", icon "dialog-cancel", with a tool tip.
ZfGuiItem cancel();
// "&Close", icon "window-close", with a tool tip.
ZfGuiItem close();
}
