#include "zf/zfstandardguiitem.h"

#include "zf/zflocalizedstring.h"

namespace
{
constexpr char domain[] = "zorizaridu6";
}

namespace ZfStandardGuiItem
{
ZfGuiItem ok()
{
    return ZfGuiItem(zfi18ndcS(domain, "@action:button", "&OK"), QStringLiteral("dialog-ok"));
}

ZfGuiItem cancel()
{
    return ZfGuiItem(zfi18ndcS(domain, "@action:button", "&Cancel"), QStringLiteral("dialog-cancel"),
                     zfi18ndcS(domain, "@info:tooltip", "Cancel the operation"));
}

ZfGuiItem close()
{
    return ZfGuiItem(zfi18ndcS(domain, "@action:button", "&Close"), QStringLiteral("window-close"),
                     zfi18ndcS(domain, "@info:tooltip", "Close this window"));
}
}
