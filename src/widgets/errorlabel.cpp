/*
 * Colours the label at construction and again on each palette change of the application, which it
 * learns of through an event filter on the application object, installed by the constructor and
 * removed by the destructor.
 */
#include "widgets/errorlabel.h"

#include <zf/zfcolorscheme.h>

#include <QCoreApplication>
#include <QEvent>

namespace
{
void applyErrorColors(QLabel *label)
{
    QPalette palette;
    // Each colour group has its own scheme, so a disabled or inactive label gets the colours of
    // that state.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Disabled, QPalette::Inactive}) {
        const ZfColorScheme scheme(group, ZfColorScheme::View);
        palette.setBrush(group, QPalette::Window, scheme.background(ZfColorScheme::NegativeBackground));
        palette.setBrush(group, QPalette::WindowText, scheme.foreground(ZfColorScheme::NegativeText));
    }
    label->setPalette(palette);
}
}

namespace Tamber
{
ErrorLabel::ErrorLabel(QWidget *parent)
    : QLabel(parent)
{
    applyErrorColors(this);
    if (QCoreApplication *app = QCoreApplication::instance()) {
        app->installEventFilter(this);
    }
}

ErrorLabel::~ErrorLabel()
{
    // Null once the application object is gone.
    if (QCoreApplication *app = QCoreApplication::instance()) {
        app->removeEventFilter(this);
    }
}

bool ErrorLabel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationPaletteChange) {
        applyErrorColors(this);
    }
    return QLabel::eventFilter(watched, event);
}
}
