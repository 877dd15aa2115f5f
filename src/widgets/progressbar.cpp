/*
 * Keeps a progress bar in one of three states: reset, normal progress, or busy while the maximum
 * is 0. The slots store the wanted value in m_realProgress and call fixup(), which picks the state
 * and starts or stops the busy timer. While busy, the timer moves the visible value away from
 * m_realProgress, which is put back once a maximum is known.
 */
#include "widgets/progressbar.h"

#include "environment/librarylog.h"

#include <QTimer>

namespace
{
constexpr int busyTimerInterval = 100;
constexpr int busyStep = 5;

void logTransition(bool newValue, const char *transition)
{
    if (newValue) {
        qCDebug(TAMBER_UI_LOG) << "(new value)" << transition;
    } else {
        qCDebug(TAMBER_UI_LOG) << transition;
    }
}
}

namespace Tamber
{
ProgressBar::ProgressBar(QWidget *parent)
    : QProgressBar(parent)
    , m_busyTimer(new QTimer(this))
{
    connect(m_busyTimer, &QTimer::timeout, this, &ProgressBar::slotBusyTimerTick);
    // Since m_realProgress starts at -1, this first call puts the bar into the reset state.
    fixup(true);
}

ProgressBar::~ProgressBar() = default;

void ProgressBar::slotProgress(const QString &message, int type, int current, int total)
{
    Q_UNUSED(message)
    Q_UNUSED(type)
    QProgressBar::setRange(current, total);
}

void ProgressBar::slotProgress(const QString &message, int current, int total)
{
    Q_UNUSED(message)
    QProgressBar::setRange(current, total);
}

void ProgressBar::setValue(int progress)
{
    qCDebug(TAMBER_UI_LOG) << "Tamber::ProgressBar::setValue(" << progress << ")";
    // Stored before fixup(), which reads the member and not an argument. During busy the number is
    // only remembered, and the moving indicator is left alone.
    m_realProgress = progress;
    fixup(true);
}

void ProgressBar::setMaximum(int total)
{
    qCDebug(TAMBER_UI_LOG) << "Tamber::ProgressBar::setMaximum(" << total << ")";
    if (total == maximum()) {
        return;
    }
    QProgressBar::setMaximum(0);
    fixup(false);
}

void ProgressBar::reset()
{
    m_realProgress = -1;
    fixup(true);
}

void ProgressBar::setRange(int cur, int tot)
{
    QProgressBar::setRange(cur, tot);
}

void ProgressBar::slotBusyTimerTick()
{
    // fixup() runs first because the range may have changed since the last tick: with a maximum
    // other than 0 it stops the timer, and the step below is skipped.
    fixup(false);
    if (m_busyTimer->isActive()) {
        // Calls the base setter so that m_realProgress keeps the reported value. A range of 0..0
        // accepts any value, so the steps 5, 10, 15 are not cut off at the maximum.
        QProgressBar::setValue(value() + busyStep);
    }
}

// The one place where the bar changes between its reset, normal and busy states.
void ProgressBar::fixup(bool newValue)
{
    const int cur = value();
    const int tot = maximum();
    qCDebug(TAMBER_UI_LOG) << "Tamber::ProgressBar::startStopBusyTimer() cur =" << cur << "; tot =" << tot << "; real =" << m_realProgress;

    // With a new value the stored progress decides; otherwise the visible value does, as
    // QProgressBar's reset leaves it one below the minimum, at -1 for a minimum of 0.
    if ((newValue && m_realProgress < 0) || (!newValue && cur < 0)) {
        logTransition(newValue, "switch to reset");
        m_busyTimer->stop();
        if (newValue) {
            QProgressBar::reset();
        }
        m_realProgress = -1;
    } else if (tot != 0) {
        logTransition(newValue, "normal progress");
        m_busyTimer->stop();
        // Undoes the busy movement: with a stored 20 and a bar that has crept to 30, a maximum of
        // 50 brings it back to 20.
        if (value() != m_realProgress) {
            QProgressBar::setValue(m_realProgress);
        }
    } else {
        logTransition(newValue, "switch or stay in busy");
        if (!m_busyTimer->isActive()) {
            m_busyTimer->start(busyTimerInterval);
            if (newValue) {
                QProgressBar::setValue(m_realProgress);
            }
        }
    }
}
}
