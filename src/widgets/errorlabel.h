// A label for error messages, drawn in the colour scheme's negative text on its negative
// background, and coloured anew when the application palette changes. Whether the background is
// filled is the user's choice (QWidget::setAutoFillBackground).
#pragma once

#include <QLabel>

namespace Tamber
{
class ErrorLabel : public QLabel
{
    Q_OBJECT
public:
    explicit ErrorLabel(QWidget *parent = nullptr);
    ~ErrorLabel() override;

    // Never consumes the event.
    bool eventFilter(QObject *watched, QEvent *event) override;
};
}
