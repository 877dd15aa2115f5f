// Runs one job's engine work on a worker thread of its own, with the job's own GpgME context.
//
// Why not the global thread pool: a job may still be listing when the application object goes
// away, and the work must then be canceled and joined before anything it touches is torn down.
// Each operation therefore owns its thread; a process-wide list of running operations is canceled
// and joined when the application object is destroyed (and again at exit for programs without
// one), so no thread outlives the objects it uses and no QThread is destroyed while it runs.
//
// Cancelation uses Context::cancelPendingOperation(), which is gpgme_cancel_async(): the one
// cancel call that gpgme allows from another thread while the operation blocks in the worker.
#pragma once

#include <gpgme++/error.h>

#include <QMutex>

#include <atomic>
#include <functional>
#include <memory>

class QObject;
class QThread;

namespace GpgME
{
class Context;
}

namespace QGpgME
{
class Job;

namespace _detail
{
class ProgressForwarder;

class ThreadedOperation
{
public:
    // Takes over the context; a null context makes every start fail.
    ThreadedOperation(Job *job, std::unique_ptr<GpgME::Context> context);
    // Cancels a running operation and joins its thread.
    ~ThreadedOperation();

    ThreadedOperation(const ThreadedOperation &) = delete;
    ThreadedOperation &operator=(const ThreadedOperation &) = delete;

    GpgME::Context *context() const;

    // Runs work() on a new thread, then finished() on the job's thread through its event loop.
    // The work sees the context only through the calls below. Starts at most once.
    GpgME::Error start(std::function<void()> work, std::function<void()> finished);
    bool hasStarted() const;

    // Thread-safe and idempotent: remembers the request and interrupts the engine call if one
    // runs. Work that has not reached the engine yet sees the request and skips it.
    void cancel();
    bool isCancelRequested() const;

    // For the work, around the engine call: after the engine operation started and once it ended.
    // Only in between does cancel() go to gpgme.
    void engineOperationStarted();
    void engineOperationEnded();

    // Blocks until the worker thread has ended (at once if it never started).
    void wait();

    // Cancels and joins every running operation of the process.
    static void cancelAndJoinAll();

private:
    void cancelEngineOperationLocked();

    Job *const m_job;
    std::unique_ptr<GpgME::Context> m_context;
    std::unique_ptr<QThread> m_thread;
    std::unique_ptr<ProgressForwarder> m_progress;
    std::atomic<bool> m_cancelRequested{false};
    QMutex m_engineMutex; // guards m_engineRunning against the cancel/finish race
    bool m_engineRunning = false;
};

// The error a canceled job reports.
GpgME::Error canceledError();
}
}
