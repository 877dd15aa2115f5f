/*
 * Adds colour settings to the core skeleton: addItemColor() ties a caller's QColor to a key in the
 * current group and registers the new item through addItem().
 */
#include "zf/zfconfigskeleton.h"

ZfConfigSkeleton::ItemColor::ItemColor(const QString &group, const QString &key, QColor &reference,
                                       const QColor &defaultValue)
    : ItemGeneric<QColor>(group, key, reference, defaultValue)
{
}

ZfConfigSkeleton::ZfConfigSkeleton(const QString &configName, QObject *parent)
    : ZfCoreConfigSkeleton(configName, parent)
{
}

ZfConfigSkeleton::ZfConfigSkeleton(ZfSharedConfig::Ptr config, QObject *parent)
    : ZfCoreConfigSkeleton(config, parent)
{
}

ZfConfigSkeleton::~ZfConfigSkeleton() = default;

ZfConfigSkeleton::ItemColor *ZfConfigSkeleton::addItemColor(const QString &name, QColor &reference,
                                                            const QColor &defaultValue, const QString &key)
{
    // An empty key falls back to the name: "Border" with no key is stored under "Border".
    auto *item = new ItemColor(currentGroup(), key.isEmpty() ? name : key, reference, defaultValue);
    addItem(item, name);
    return item;
}
