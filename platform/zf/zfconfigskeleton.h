// The settings skeleton with the items of graphical programs (colours) beside the core ones.
#pragma once

#include "zf/zfcoreconfigskeleton.h"

#include <QColor>

// Adds QColor to the value types that a settings class can bind, reusing the generic item's
// reading, writing and default handling. The item keeps a reference to the bound QColor, so that
// member has to outlive every use of the item.
class ZfConfigSkeleton : public ZfCoreConfigSkeleton
{
    Q_OBJECT
public:
    class ItemColor : public ItemGeneric<QColor>
    {
    public:
        ItemColor(const QString &group, const QString &key, QColor &reference, const QColor &defaultValue = QColor(128, 128, 128));
    };

    explicit ZfConfigSkeleton(const QString &configName = QString(), QObject *parent = nullptr);
    explicit ZfConfigSkeleton(ZfSharedConfig::Ptr config, QObject *parent = nullptr);
    ~ZfConfigSkeleton() override;

    ItemColor *addItemColor(const QString &name, QColor &reference, const QColor &defaultValue = QColor(128, 128, 128),
                            const QString &key = QString());
};
