// The audit log viewers a test has opened: the viewer is a top-level window of its own, so the tests
// find it among the application's windows and close it before the next case.
#pragma once

#include "widgets/auditlogviewer.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QWidget>

inline QList<Tamber::AuditLogViewer *> visibleViewers()
{
    QList<Tamber::AuditLogViewer *> viewers;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows) {
        if (auto viewer = qobject_cast<Tamber::AuditLogViewer *>(w); viewer && viewer->isVisible()) {
            viewers << viewer;
        }
    }
    return viewers;
}

// The viewers that showAuditLog() opened delete themselves when closed; those deletes run here.
inline void closeAllViewers()
{
    for (Tamber::AuditLogViewer *viewer : visibleViewers()) {
        viewer->close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
