#include "environment/applicationpalettewatcher.h"

#include "environment/librarylog.h"

#include <QCoreApplication>
#include <QEvent>

ApplicationPaletteWatcher::ApplicationPaletteWatcher(QObject *parent)
    : QObject(parent)
{
    // A watcher made before the application object (or after it went) has nothing to watch.
    if (QCoreApplication *application = QCoreApplication::instance()) {
        application->installEventFilter(this);
    } else {
        qCWarning(TAMBER_LOG) << "ApplicationPaletteWatcher" << "no application object: palette changes are not reported";
    }
}

ApplicationPaletteWatcher::~ApplicationPaletteWatcher()
{
    // The application object may be gone already; its destruction dropped the filter then.
    if (QCoreApplication *application = QCoreApplication::instance()) {
        application->removeEventFilter(this);
    }
}

bool ApplicationPaletteWatcher::eventFilter(QObject *watched, QEvent *event)
{
    // The application object receives the event for its own palette; widgets receive the same event
    // type for theirs, and a filter on the application sees those as well.
    if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationPaletteChange) {
        Q_EMIT paletteChanged();
    }
    return false;
}
