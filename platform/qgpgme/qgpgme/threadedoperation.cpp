#include <qgpgme/threadedoperation_p.h>

#include <qgpgme/job.h>

#include <gpgme++/context.h>
#include <gpgme++/interfaces/progressprovider.h>

#include <gpg-error.h>

#include <QCoreApplication>
#include <QMutexLocker>
#include <QSet>
#include <QThread>

#include <cstdlib>

namespace QGpgME::_detail
{
namespace
{
class WorkerThread : public QThread
{
public:
    explicit WorkerThread(std::function<void()> work)
        : m_work(std::move(work))
    {
    }

protected:
    void run() override
    {
        m_work();
    }

private:
    std::function<void()> m_work;
};

// The operations whose thread may still run. Never destroyed: operations can outlive static
// destruction (jobs that nobody deleted), so the list must stay usable until the very end.
class RunningOperations
{
public:
    static RunningOperations &instance()
    {
        static RunningOperations *const operations = [] {
            auto *created = new RunningOperations;
            std::atexit(&ThreadedOperation::cancelAndJoinAll);
            return created;
        }();
        return *operations;
    }

    void add(ThreadedOperation *operation)
    {
        QMutexLocker locker(&m_mutex);
        m_operations.insert(operation);
        installPostRoutineLocked();
    }

    void remove(ThreadedOperation *operation)
    {
        QMutexLocker locker(&m_mutex);
        m_operations.remove(operation);
    }

    // Holds the lock throughout, so an owner that destroys its operation meanwhile waits here
    // (remove() comes first in the destructor) instead of freeing it under our hands. The worker
    // threads never take this lock, so waiting for them cannot deadlock.
    void cancelAndJoinAll()
    {
        QMutexLocker locker(&m_mutex);
        for (ThreadedOperation *operation : std::as_const(m_operations)) {
            operation->cancel();
        }
        for (ThreadedOperation *operation : std::as_const(m_operations)) {
            operation->wait();
        }
        m_operations.clear();
    }

private:
    // The application object's destructor is the last moment at which the objects a worker uses
    // are certainly alive; the atexit handler covers programs without one.
    void installPostRoutineLocked()
    {
        if (m_postRoutineInstalled || !QCoreApplication::instance()) {
            return;
        }
        m_postRoutineInstalled = true;
        qAddPostRoutine(&RunningOperations::postRoutine);
    }

    static void postRoutine()
    {
        RunningOperations &operations = instance();
        {
            // Post routines run once per application object; a later one needs its own.
            QMutexLocker locker(&operations.m_mutex);
            operations.m_postRoutineInstalled = false;
        }
        operations.cancelAndJoinAll();
    }

    QMutex m_mutex;
    QSet<ThreadedOperation *> m_operations;
    bool m_postRoutineInstalled = false;
};
}

// gpgme reports progress on the worker thread; the job's signals go out on the job's thread.
// Posting to the job is safe because the job joins the worker before it is destroyed, and Qt
// drops events posted to an object that is gone.
class ProgressForwarder : public GpgME::ProgressProvider
{
public:
    explicit ProgressForwarder(Job *job)
        : m_job(job)
    {
    }

    void showProgress(const char *what, int type, int current, int total) override
    {
        Q_UNUSED(type)
        Job *const job = m_job;
        const QString text = QString::fromUtf8(what);
        QMetaObject::invokeMethod(
            job,
            [job, text, current, total]() {
                Q_EMIT job->jobProgress(current, total);
                Q_EMIT job->progress(text, current, total);
            },
            Qt::QueuedConnection);
    }

private:
    Job *const m_job;
};

GpgME::Error canceledError()
{
    return GpgME::Error::fromCode(GPG_ERR_CANCELED, GPG_ERR_SOURCE_GPGME);
}

ThreadedOperation::ThreadedOperation(Job *job, std::unique_ptr<GpgME::Context> context)
    : m_job(job)
    , m_context(std::move(context))
    , m_progress(std::make_unique<ProgressForwarder>(job))
{
    if (m_context) {
        m_context->setProgressProvider(m_progress.get());
    }
}

ThreadedOperation::~ThreadedOperation()
{
    RunningOperations::instance().remove(this);
    cancel();
    wait();
    if (m_context) {
        m_context->setProgressProvider(nullptr);
    }
}

GpgME::Context *ThreadedOperation::context() const
{
    return m_context.get();
}

GpgME::Error ThreadedOperation::start(std::function<void()> work, std::function<void()> finished)
{
    if (m_thread) {
        return GpgME::Error::fromCode(GPG_ERR_CONFLICT, GPG_ERR_SOURCE_GPGME);
    }
    if (!m_context) {
        return GpgME::Error::fromCode(GPG_ERR_NOT_SUPPORTED, GPG_ERR_SOURCE_GPGME);
    }
    m_thread = std::make_unique<WorkerThread>(std::move(work));
    // QThread::finished is emitted on the worker thread, so with the job as context object the
    // handler runs queued on the job's thread.
    QObject::connect(m_thread.get(), &QThread::finished, m_job, [this, finished = std::move(finished)]() {
        // finished is emitted just before the thread ends; join it so that its outcome is complete.
        wait();
        RunningOperations::instance().remove(this);
        finished();
    });
    RunningOperations::instance().add(this);
    m_thread->start();
    return GpgME::Error();
}

bool ThreadedOperation::hasStarted() const
{
    return m_thread != nullptr;
}

void ThreadedOperation::cancel()
{
    m_cancelRequested.store(true);
    QMutexLocker locker(&m_engineMutex);
    cancelEngineOperationLocked();
}

bool ThreadedOperation::isCancelRequested() const
{
    return m_cancelRequested.load();
}

void ThreadedOperation::engineOperationStarted()
{
    QMutexLocker locker(&m_engineMutex);
    m_engineRunning = true;
    // A cancel that came while the engine call was being set up found nothing to interrupt.
    if (m_cancelRequested.load()) {
        cancelEngineOperationLocked();
    }
}

void ThreadedOperation::engineOperationEnded()
{
    QMutexLocker locker(&m_engineMutex);
    m_engineRunning = false;
}

void ThreadedOperation::cancelEngineOperationLocked()
{
    if (m_engineRunning && m_context) {
        m_context->cancelPendingOperation();
    }
}

void ThreadedOperation::wait()
{
    if (m_thread) {
        m_thread->wait();
    }
}

void ThreadedOperation::cancelAndJoinAll()
{
    RunningOperations::instance().cancelAndJoinAll();
}
}
