// Acts on a window that a blocking call opens: a timer looks for the first visible window that the
// match accepts and hands it to the action, so that the call in the test can return. A watchdog
// rejects every visible dialog once the time is up (and again every 200 ms until the watcher goes),
// so that a failing test ends instead of hanging, also when the action itself got stuck in a
// nested dialog; the test then sees timedOut() true.
#pragma once

#include <QApplication>
#include <QDebug>
#include <QDialog>
#include <QLabel>
#include <QAbstractButton>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

class DialogWatcher
{
public:
    using Match = std::function<bool(QWidget *)>;
    using Action = std::function<void(QWidget *)>;

    DialogWatcher(Match match, Action action, int timeoutMs = 10000)
        : mMatch(std::move(match))
        , mAction(std::move(action))
    {
        mTimer.setInterval(10);
        QObject::connect(&mTimer, &QTimer::timeout, [this]() {
            poll();
        });
        mTimer.start();
        mWatchdog.setInterval(timeoutMs);
        QObject::connect(&mWatchdog, &QTimer::timeout, [this]() {
            mTimedOut = true;
            mWatchdog.setInterval(200);
            rejectAllDialogs();
        });
        mWatchdog.start();
    }
    ~DialogWatcher()
    {
        mTimer.stop();
        mWatchdog.stop();
    }
    DialogWatcher(const DialogWatcher &) = delete;
    DialogWatcher &operator=(const DialogWatcher &) = delete;

    bool handled() const
    {
        return mHandled;
    }
    bool timedOut() const
    {
        return mTimedOut;
    }

    template<typename T>
    static Match ofType(const QString &title = QString())
    {
        return [title](QWidget *w) {
            return qobject_cast<T *>(w) && (title.isNull() || w->windowTitle() == title);
        };
    }

    static QWidget *visibleWindow(const Match &match)
    {
        const QWidgetList windows = QApplication::topLevelWidgets();
        for (QWidget *w : windows) {
            if (w->isVisible() && match(w)) {
                return w;
            }
        }
        return nullptr;
    }

    static void rejectAllDialogs()
    {
        const QWidgetList windows = QApplication::topLevelWidgets();
        for (QWidget *w : windows) {
            if (auto dialog = qobject_cast<QDialog *>(w); dialog && dialog->isVisible()) {
                qWarning() << "DialogWatcher: rejecting" << dialog->metaObject()->className() << dialog->windowTitle()
                           << messageTexts(dialog);
                dialog->reject();
            }
        }
    }

private:
    static QStringList messageTexts(const QWidget *w)
    {
        QStringList texts;
        const QList<QLabel *> labels = w->findChildren<QLabel *>();
        for (const QLabel *label : labels) {
            if (!label->text().isEmpty()) {
                texts << label->text();
            }
        }
        return texts;
    }

    void poll()
    {
        if (QWidget *w = visibleWindow(mMatch)) {
            mHandled = true;
            mTimer.stop();
            mAction(w);
        }
    }

    Match mMatch;
    Action mAction;
    QTimer mTimer;
    QTimer mWatchdog;
    bool mHandled = false;
    bool mTimedOut = false;
};

// The texts of a window's buttons and labels, for checks.
inline QStringList buttonTexts(const QWidget *w)
{
    QStringList texts;
    const QList<QAbstractButton *> buttons = w->findChildren<QAbstractButton *>();
    for (const QAbstractButton *b : buttons) {
        texts << b->text();
    }
    return texts;
}

inline QAbstractButton *buttonWithText(const QWidget *w, const QString &text)
{
    const QList<QAbstractButton *> buttons = w->findChildren<QAbstractButton *>();
    for (QAbstractButton *b : buttons) {
        if (b->text() == text) {
            return b;
        }
    }
    return nullptr;
}

inline QString messageText(const QWidget *w)
{
    const auto label = w->findChild<QLabel *>(QStringLiteral("messageLabel"));
    return label ? label->text() : QString();
}
