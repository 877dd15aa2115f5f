/*
 * Runs one key creation on a worker thread and reports it through result(). startCreate() stores
 * the arguments and starts the operation, the worker fills the outcome in create(), and the
 * delivery object then calls emitResult() on the job's thread. A cancel or a failed start gets
 * there through a queued call instead.
 */
#include <qgpgme/quickjob.h>

#include <qgpgme/backendtesting.h>
#include <qgpgme/resultdelivery_p.h>
#include <qgpgme/threadedoperation_p.h>

#include <gpgme++/context.h>

#include <gpg-error.h>


namespace QGpgME
{
class QuickJob::Private
{
public:
    // The delivery is constructed before the operation it refers to, so its constructor may only
    // store the reference.
    Private(QuickJob *job, GpgME::Protocol protocol)
        : delivery(job, operation,
                   [job](bool outcomeStands) {
                       job->emitResult(outcomeStands);
                   })
        , operation(job, std::unique_ptr<GpgME::Context>(GpgME::Context::createForProtocol(protocol)))
    {
    }

    // Runs on the worker thread; touches only the context and the fields below.
    void create();

    // Filled in before the thread starts and left alone afterwards, so the worker reads these
    // without a lock.
    QByteArray uid;
    QByteArray algo;
    unsigned long expires = 0;
    GpgME::Key key;
    unsigned int flags = 0;

    // Kept apart from the operation's own state: a start refused for its date creates no thread,
    // yet must still block a second call.
    bool startRequested = false;
    _detail::ResultDelivery delivery;
    // Set on the job's thread when nothing could start.
    GpgME::Error startError;

    // Written by the worker, read on the job's thread after it was joined.
    GpgME::KeyGenerationResult outcome;
    // What result() reported.
    GpgME::KeyGenerationResult delivered;

    // Last, so that it is destroyed first: its destructor joins the worker.
    _detail::ThreadedOperation operation;
};

void QuickJob::Private::create()
{
    if (operation.isCancelRequested()) {
        outcome = GpgME::KeyGenerationResult(_detail::canceledError());
        return;
    }
    // Opens the window in which cancel() may interrupt the context; a cancel that arrived just
    // before is applied here.
    operation.engineOperationStarted();
    outcome = operation.context()->createKeyEx(uid.constData(), algo.isEmpty() ? nullptr : algo.constData(), 0, expires, key, flags);
    operation.engineOperationEnded();
    if (operation.isCancelRequested()) {
        outcome = GpgME::KeyGenerationResult(_detail::canceledError());
    }
}

QuickJob::QuickJob(GpgME::Protocol protocol, QObject *parent)
    : Job(parent)
    , d(std::make_unique<Private>(this, protocol))
{
}

QuickJob::~QuickJob() = default;

GpgME::Context *QuickJob::engineContext() const
{
    return d->operation.context();
}

void QuickJob::startCreate(const QString &uid, const QByteArray &algo, const QDateTime &expires, const GpgME::Key &key, unsigned int flags)
{
    if (d->startRequested) {
        return;
    }
    d->startRequested = true;
    d->uid = uid.toUtf8();
    d->algo = algo;
    d->key = key;
    d->flags = flags;
    // The engine takes a span, not a date: an expiry 90 seconds from now is passed as 90.
    if (expires.isValid()) {
        const qint64 seconds = QDateTime::currentDateTime().secsTo(expires);
        if (seconds <= 0) {
            d->startError = GpgME::Error::fromCode(GPG_ERR_INV_VALUE, GPG_ERR_SOURCE_GPGME);
        }
        d->expires = seconds > 0 ? static_cast<unsigned long>(seconds) : 0;
    }
    if (!d->startError.code()) {
        Tests::notifyJobStarted(this);
        d->startError = d->operation.start(
            [priv = d.get()]() {
                priv->create();
            },
            [this]() {
                d->delivery.workerEnded();
            });
    }
    if (d->startError.code()) {
        // No worker: the job ends with its result.
        d->delivery.queueWithoutWorker();
    }
}

GpgME::KeyGenerationResult QuickJob::keyGenerationResult() const
{
    return d->delivered;
}

void QuickJob::slotCancel()
{
    // Before startCreate() this queues nothing, but the request stays set: a later start then
    // skips the engine call and reports the cancel error.
    d->operation.cancel();
    d->delivery.queueCanceledResult();
}

void QuickJob::emitResult(bool outcomeStands)
{
    // The outcome is read only if it stands, as a canceled worker may still be writing it. The
    // start error is tested first because a job without a worker also arrives with outcomeStands
    // true, but with an empty outcome.
    d->delivered = GpgME::KeyGenerationResult(_detail::canceledError());
    if (d->startError.code()) {
        d->delivered = GpgME::KeyGenerationResult(d->startError);
    } else if (outcomeStands) {
        d->delivered = d->outcome;
    }
    // Comes last because a handler may delete the job; the result is stored beforehand so that the
    // handler can read it.
    Q_EMIT result(d->delivered.error(), auditLogAsHtml(), auditLogError());
}
}
