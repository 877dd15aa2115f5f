// A progress bar that shows a moving busy indicator while no total is known (a maximum of 0).
//
// setValue(), setMaximum(), reset() and setRange() take the place of QProgressBar's slots of the
// same names when called on a ProgressBar or by name through the meta-object system; code that
// holds a QProgressBar pointer (QProgressDialog, for one) keeps calling the base versions.
// While busy, the value rises by 5 every 100 ms.
#pragma once

#include <QProgressBar>

class QTimer;

namespace Tamber
{
class ProgressBar : public QProgressBar
{
    Q_OBJECT
public:
    explicit ProgressBar(QWidget *parent = nullptr);
    ~ProgressBar() override;

public Q_SLOTS:
    // Sets the range to current..total; the value stays. Message and type are not used.
    void slotProgress(const QString &message, int type, int current, int total);
    void slotProgress(const QString &message, int current, int total);

    void setValue(int progress);
    // Any maximum other than the present one puts the bar into the busy state (a maximum of 0):
    // the argument only decides whether anything happens.
    void setMaximum(int total);
    void reset();
    void setRange(int cur, int tot);

private Q_SLOTS:
    void slotBusyTimerTick();

private:
    void fixup(bool newValue);

    int m_realProgress = -1;
    QTimer *m_busyTimer;
};
}
