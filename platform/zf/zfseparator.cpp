#include "zf/zfseparator.h"

ZfSeparator::ZfSeparator(QWidget *parent, Qt::WindowFlags flags)
    : ZfSeparator(Qt::Horizontal, parent, flags)
{
}

ZfSeparator::ZfSeparator(Qt::Orientation orientation, QWidget *parent, Qt::WindowFlags flags)
    : QFrame(parent, flags)
{
    setLineWidth(1);
    setMidLineWidth(0);
    setFocusPolicy(Qt::NoFocus);
    setOrientation(orientation);
}

ZfSeparator::~ZfSeparator() = default;

Qt::Orientation ZfSeparator::orientation() const
{
    return frameShape() == QFrame::VLine ? Qt::Vertical : Qt::Horizontal;
}

// The frame shape decides the line; the size policy keeps the line thin across its short side
// while it stretches along the long one.
void ZfSeparator::setOrientation(Qt::Orientation orientation)
{
    if (orientation == Qt::Vertical) {
        setFrameStyle(QFrame::VLine | QFrame::Sunken);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Minimum);
    } else {
        setFrameStyle(QFrame::HLine | QFrame::Sunken);
        setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    }
}
