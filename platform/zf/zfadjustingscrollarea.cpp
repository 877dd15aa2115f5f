#include "zfadjustingscrollarea.h"

#include <QEvent>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

ZfAdjustingScrollArea::ZfAdjustingScrollArea(QWidget *parent)
    : QScrollArea(parent)
{
    setWidgetResizable(true);
    // The widget is made a child of the viewport; seeing it arrive there is the only hook, since
    // setWidget() is not virtual.
    viewport()->installEventFilter(this);
}

ZfAdjustingScrollArea::~ZfAdjustingScrollArea() = default;

int ZfAdjustingScrollArea::maximumHintHeight() const
{
    const QScreen *const screen = this->screen();
    return screen ? screen->availableGeometry().height() * 2 / 3 : QWIDGETSIZE_MAX;
}

QSize ZfAdjustingScrollArea::sizeHint() const
{
    const QWidget *const content = widget();
    if (!content) {
        return QScrollArea::sizeHint();
    }
    const int frame = 2 * frameWidth();
    const QSize contentHint = content->sizeHint().expandedTo(content->minimumSizeHint()).expandedTo(content->minimumSize());
    int width = contentHint.width() + frame;
    int height = contentHint.height() + frame;
    const int maximumHeight = maximumHintHeight();
    if (height > maximumHeight) {
        height = maximumHeight;
        if (verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff) {
            width += verticalScrollBar()->sizeHint().width();
        }
    }
    return {width, height};
}

QSize ZfAdjustingScrollArea::minimumSizeHint() const
{
    const QWidget *const content = widget();
    const QSize base = QScrollArea::minimumSizeHint();
    if (!content) {
        return base;
    }
    return {std::max(base.width(), content->minimumSizeHint().width() + 2 * frameWidth()), base.height()};
}

bool ZfAdjustingScrollArea::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == viewport() && event->type() == QEvent::ChildAdded) {
        auto *const child = static_cast<QChildEvent *>(event)->child();
        if (child->isWidgetType()) {
            child->installEventFilter(this);
        }
    } else if (watched != viewport() && watched == widget()
               && (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show || event->type() == QEvent::Hide)) {
        updateGeometry();
    }
    return QScrollArea::eventFilter(watched, event);
}
