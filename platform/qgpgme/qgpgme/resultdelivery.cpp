#include <qgpgme/resultdelivery_p.h>

#include <qgpgme/job.h>
#include <qgpgme/threadedoperation_p.h>

#include <QMetaObject>
#include <QPointer>

namespace QGpgME::_detail
{
ResultDelivery::ResultDelivery(Job *job, const ThreadedOperation &operation, std::function<void(bool)> emitResult)
    : m_job(job)
    , m_operation(operation)
    , m_emitResult(std::move(emitResult))
{
}

void ResultDelivery::queueCanceledResult()
{
    if (!m_operation.hasStarted() || m_delivered || m_queued) {
        return;
    }
    queue();
}

void ResultDelivery::queueWithoutWorker()
{
    m_workerEnded = true;
    queue();
}

void ResultDelivery::queue()
{
    m_queued = true;
    // The job is the context: a job deleted meanwhile drops the call.
    QMetaObject::invokeMethod(
        m_job,
        [this]() {
            deliver();
        },
        Qt::QueuedConnection);
}

void ResultDelivery::workerEnded(const std::function<void()> &beforeResult)
{
    m_workerEnded = true;
    if (m_delivered) {
        m_job->deleteLater();
        return;
    }
    if (beforeResult) {
        QPointer<Job> self(m_job);
        beforeResult();
        if (!self) {
            return;
        }
    }
    deliver();
}

bool ResultDelivery::isDelivered() const
{
    return m_delivered;
}

void ResultDelivery::deliver()
{
    if (m_delivered) {
        return;
    }
    m_delivered = true;
    // The worker's fields are complete only once it ended; a cancel, even one that came after the
    // work finished, gives the canceled result.
    const bool outcomeStands = m_workerEnded && !m_operation.isCancelRequested();
    // A handler may delete the job, and this object with it: nothing below may touch either then.
    QPointer<Job> self(m_job);
    m_emitResult(outcomeStands);
    if (!self) {
        return;
    }
    Q_EMIT m_job->done();
    if (self && m_workerEnded) {
        m_job->deleteLater();
    }
}
}
