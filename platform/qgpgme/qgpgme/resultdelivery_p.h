// The one-result rule that every job shares: the result goes out exactly once, on the job's thread,
// followed by done(); a cancel sends the canceled result at once from the event loop (gpgme
// notices a cancel only at the engine's next output, which may be far off), and the job deletes
// itself once its result is out and its worker has ended.
#pragma once

#include <functional>

namespace QGpgME
{
class Job;

namespace _detail
{
class ThreadedOperation;

class ResultDelivery
{
public:
    // emitResult emits the job's own result signal. outcomeStands tells whether the worker's
    // outcome is complete and was not canceled; otherwise the job reports the canceled result.
    // The signal's handlers may delete the job.
    ResultDelivery(Job *job, const ThreadedOperation &operation, std::function<void(bool outcomeStands)> emitResult);

    ResultDelivery(const ResultDelivery &) = delete;
    ResultDelivery &operator=(const ResultDelivery &) = delete;

    // For slotCancel(), once the operation was told to cancel. Never delivers from inside the
    // call: its caller may be walking a list of jobs.
    void queueCanceledResult();
    // For a job that ends without a worker: the result goes out from the event loop.
    void queueWithoutWorker();
    // For the operation's finished callback. beforeResult runs first when the result has not gone
    // out yet (a listing hands over its last keys there); it may delete the job.
    void workerEnded(const std::function<void()> &beforeResult = {});

    bool isDelivered() const;

private:
    void queue();
    void deliver();

    Job *const m_job;
    const ThreadedOperation &m_operation;
    const std::function<void(bool)> m_emitResult;
    bool m_delivered = false;
    bool m_queued = false;
    bool m_workerEnded = false;
};
}
}
