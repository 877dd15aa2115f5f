// Tells widgets that the application's palette has changed, so that they can restyle themselves
// (colours derived from the palette, icons chosen for light or dark backgrounds).
#pragma once

#include <QObject>

class QEvent;

class ApplicationPaletteWatcher : public QObject
{
    Q_OBJECT
public:
    // Watches the application object, when there is one: create it after the application object
    // and on its thread. Without one it stays silent.
    explicit ApplicationPaletteWatcher(QObject *parent = nullptr);
    ~ApplicationPaletteWatcher() override;

    // Never consumes the event.
    bool eventFilter(QObject *watched, QEvent *event) override;

Q_SIGNALS:
    // Once per change of the application palette; not for a palette change of a single widget.
    void paletteChanged();
};
