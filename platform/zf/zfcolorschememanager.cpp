#include "zf/zfcolorschememanager.h"

#include <QMutex>
#include <QMutexLocker>

class ZfColorSchemeManager::Private
{
public:
    mutable QMutex mutex;
    QString activeSchemeId;
};

ZfColorSchemeManager *ZfColorSchemeManager::instance()
{
    // Never destroyed: callers may still ask while other static objects go away at exit.
    static ZfColorSchemeManager *const manager = new ZfColorSchemeManager;
    return manager;
}

ZfColorSchemeManager::ZfColorSchemeManager()
    : d(new Private)
{
}

ZfColorSchemeManager::~ZfColorSchemeManager() = default;

QString ZfColorSchemeManager::activeSchemeId() const
{
    const QMutexLocker locker(&d->mutex);
    return d->activeSchemeId;
}

void ZfColorSchemeManager::setActiveSchemeId(const QString &id)
{
    const QMutexLocker locker(&d->mutex);
    d->activeSchemeId = id.trimmed();
}
