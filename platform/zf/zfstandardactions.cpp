#include "zf/zfstandardactions.h"

#include "zf/zflocalizedstring.h"

#include <QAction>
#include <QIcon>
#include <QKeySequence>

namespace
{
constexpr char domain[] = "zorizaridu6";

struct ActionInfo {
    ZfStandardActions::StandardAction id;
    const char *objectName;
    const char *context;
    const char *text;
    const char *iconName;
    QKeySequence::StandardKey keys;
};

constexpr ActionInfo actionInfos[] = {
    {ZfStandardActions::Copy, "edit_copy", "@action:inmenu", "&Copy", "edit-copy", QKeySequence::Copy},
};

const ActionInfo *findInfo(ZfStandardActions::StandardAction id)
{
    for (const ActionInfo &info : actionInfos) {
        if (info.id == id) {
            return &info;
        }
    }
    return nullptr;
}
}

namespace ZfStandardActions
{
QAction *create(StandardAction id, QObject *parent)
{
    const ActionInfo *info = findInfo(id);
    if (!info) {
        return nullptr;
    }
    auto action = new QAction(parent);
    action->setObjectName(QLatin1String(info->objectName));
    action->setText(zfi18ndc(domain, info->context, info->text).toString());
    action->setIcon(QIcon::fromTheme(QLatin1String(info->iconName)));
    action->setShortcuts(QKeySequence::keyBindings(info->keys));
    return action;
}

QAction *copy(QObject *parent)
{
    return create(Copy, parent);
}
}
