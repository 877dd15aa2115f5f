// What the launch tests share: a log capture that takes lines from every thread, and a thread with
// an event loop to launch on.
#pragma once

#include "environment/gnupgdaemons.h"
#include "environment/gnupgdaemons_p.h"
#include "environment/librarylog.h"

#include <QLoggingCategory>
#include <QMutex>
#include <QProcess>
#include <QStringList>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <functional>

// Collects the library's log lines from every thread: the followed launches log on their own
// threads while the test thread reads.
class ConcurrentLogCapture
{
public:
    ConcurrentLogCapture()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("org.orvo.mox.dezivuzod.debug=true"));
        mPrevious = qInstallMessageHandler(&ConcurrentLogCapture::handle);
        instance().store(this);
    }
    ~ConcurrentLogCapture()
    {
        instance().store(nullptr);
        qInstallMessageHandler(mPrevious);
        QLoggingCategory::setFilterRules(QString());
    }
    ConcurrentLogCapture(const ConcurrentLogCapture &) = delete;
    ConcurrentLogCapture &operator=(const ConcurrentLogCapture &) = delete;

    int count(const QString &text) const
    {
        QMutexLocker locker(&mMutex);
        return static_cast<int>(std::count_if(mLines.cbegin(), mLines.cend(), [&text](const QString &line) {
            return line.contains(text);
        }));
    }
    bool contains(const QString &text) const
    {
        return count(text) > 0;
    }
    QStringList lines() const
    {
        QMutexLocker locker(&mMutex);
        return mLines;
    }

private:
    static std::atomic<ConcurrentLogCapture *> &instance()
    {
        static std::atomic<ConcurrentLogCapture *> current{nullptr};
        return current;
    }
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        ConcurrentLogCapture *self = instance().load();
        if (!self) {
            return;
        }
        if (context.category && qstrcmp(context.category, Tamber::libraryLogCategory().categoryName()) == 0) {
            QMutexLocker locker(&self->mMutex);
            self->mLines.append(message);
        } else if (self->mPrevious) {
            self->mPrevious(type, context, message);
        }
    }

    mutable QMutex mMutex;
    QStringList mLines;
    QtMessageHandler mPrevious = nullptr;
};

// A thread that runs an event loop, as a GUI thread or a worker with its own loop does; the
// functions handed to it run inside that loop.
class EventLoopThread
{
public:
    EventLoopThread()
    {
        mThread.start();
        mContext.moveToThread(&mThread);
    }
    ~EventLoopThread()
    {
        mThread.quit();
        mThread.wait();
    }
    EventLoopThread(const EventLoopThread &) = delete;
    EventLoopThread &operator=(const EventLoopThread &) = delete;

    void run(const std::function<void()> &function)
    {
        QMetaObject::invokeMethod(&mContext, function, Qt::BlockingQueuedConnection);
    }
    template<typename T>
    T get(const std::function<T()> &function)
    {
        T result{};
        QMetaObject::invokeMethod(&mContext, function, Qt::BlockingQueuedConnection, &result);
        return result;
    }

    void launch(Tamber::LaunchGpgAgentOptions options = Tamber::SkipAgentCheck)
    {
        run([options]() {
            Tamber::launchGpgAgent(options);
        });
    }
    QProcess *launchProcess()
    {
        return get<QProcess *>(&Tamber::GnuPGDaemons::gpgAgentLaunchProcess);
    }
    bool launchInFlight()
    {
        return launchProcess() != nullptr;
    }
    int failureCount()
    {
        return get<int>(&Tamber::GnuPGDaemons::gpgAgentLaunchFailureCount);
    }

private:
    QThread mThread;
    QObject mContext;
};
