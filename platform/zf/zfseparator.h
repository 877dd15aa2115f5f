// A thin sunken line that separates parts of a form or a dialog: horizontal by default, vertical
// on request. It takes no focus and has nothing to say to screen readers beyond being a separator.
#pragma once

#include <QFrame>

class ZfSeparator : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(Qt::Orientation orientation READ orientation WRITE setOrientation)
public:
    explicit ZfSeparator(QWidget *parent = nullptr, Qt::WindowFlags flags = {});
    explicit ZfSeparator(Qt::Orientation orientation, QWidget *parent = nullptr, Qt::WindowFlags flags = {});
    ~ZfSeparator() override;

    Qt::Orientation orientation() const;
    void setOrientation(Qt::Orientation orientation);
};
