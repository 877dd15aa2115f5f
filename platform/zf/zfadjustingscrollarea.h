// A scroll area for the middle of a dialog: it asks for the room its widget wants, so that the
// dialog opens large enough to show everything, and it scrolls only when the widget would need
// more height than the screen offers. When the widget's layout grows or shrinks (a section opens,
// a message appears) the area's size hint follows at once.
//
// The widget is resized with the area (widget-resizable), so its width always matches the viewport.
#pragma once

#include <QScrollArea>

class ZfAdjustingScrollArea : public QScrollArea
{
    Q_OBJECT
public:
    explicit ZfAdjustingScrollArea(QWidget *parent = nullptr);
    ~ZfAdjustingScrollArea() override;

    // The widget's size hint (at least its minimum size) plus the frame; the height is capped at
    // two thirds of the screen's available height, and the width then makes room for the vertical
    // scroll bar.
    QSize sizeHint() const override;
    // The widget's minimum width plus the frame, so that nothing needs a horizontal scroll bar.
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int maximumHintHeight() const;
};
