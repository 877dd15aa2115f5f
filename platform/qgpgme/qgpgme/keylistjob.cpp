#include <qgpgme/keylistjob.h>

#include <qgpgme/backendtesting.h>
#include <qgpgme/resultdelivery_p.h>
#include <qgpgme/threadedoperation_p.h>

#include <gpgme++/context.h>

#include <gpg-error.h>

#include <QMutex>
#include <QMutexLocker>
#include <QPointer>

#include <deque>
#include <vector>

namespace QGpgME
{
namespace
{
std::unique_ptr<GpgME::Context> createListingContext(GpgME::Protocol protocol, bool remote, bool includeSignatures,
                                                     bool validate)
{
    std::unique_ptr<GpgME::Context> context(GpgME::Context::createForProtocol(protocol));
    if (!context) {
        return context;
    }
    unsigned int mode = remote ? GpgME::Extern : GpgME::Local;
    if (validate) {
        mode |= GpgME::Validate;
    }
    if (includeSignatures) {
        mode |= GpgME::Signatures;
    }
    context->setKeyListMode(mode);
    return context;
}
}

class KeyListJob::Private
{
public:
    Private(KeyListJob *job, GpgME::Protocol protocol, bool remote, bool includeSignatures, bool validate)
        : protocol(protocol)
        , delivery(job, operation,
                   [job](bool outcomeStands) {
                       job->emitResult(outcomeStands);
                   })
        , operation(job, createListingContext(protocol, remote, includeSignatures, validate))
    {
    }

    // Runs on the worker thread; touches only the context, the pending keys and the outcome.
    void listKeys(KeyListJob *job);
    // On the worker thread: queues a key and wakes the job's thread when the queue was empty.
    void queueKey(KeyListJob *job, const GpgME::Key &key);

    const GpgME::Protocol protocol;
    std::vector<QByteArray> patterns;
    bool secretOnly = false;

    _detail::ResultDelivery delivery;

    // Keys listed but not yet handed over, shared by the worker and the job's thread.
    QMutex pendingMutex;
    std::deque<GpgME::Key> pendingKeys;

    // Written by the worker, read on the job's thread after it was joined.
    GpgME::KeyListResult outcome;

    // Last, so that it is destroyed first: its destructor joins the worker, which writes the
    // fields above.
    _detail::ThreadedOperation operation;
};

// Posting to the job is safe: the job joins the worker before it is destroyed, and Qt drops events
// for an object that is gone. One wake-up serves all keys queued until it runs, so a long listing
// does not flood the event queue; the thread's finished event is posted after the last wake-up
// and so arrives after it.
void KeyListJob::Private::queueKey(KeyListJob *job, const GpgME::Key &key)
{
    bool wasEmpty = false;
    {
        QMutexLocker locker(&pendingMutex);
        wasEmpty = pendingKeys.empty();
        pendingKeys.push_back(key);
    }
    if (wasEmpty) {
        QMetaObject::invokeMethod(
            job,
            [job]() {
                job->deliverPendingKeys();
            },
            Qt::QueuedConnection);
    }
}

void KeyListJob::Private::listKeys(KeyListJob *job)
{
    GpgME::Context *const context = operation.context();
    if (operation.isCancelRequested()) {
        outcome = GpgME::KeyListResult(_detail::canceledError());
        return;
    }
    std::vector<const char *> patternPointers;
    patternPointers.reserve(patterns.size() + 1);
    for (const QByteArray &pattern : patterns) {
        patternPointers.push_back(pattern.constData());
    }
    patternPointers.push_back(nullptr);
    GpgME::Error error = context->startKeyListing(patternPointers.data(), secretOnly);
    if (error.code() != 0) {
        outcome = GpgME::KeyListResult(error);
        return;
    }
    operation.engineOperationStarted();
    while (!operation.isCancelRequested()) {
        const GpgME::Key key = context->nextKey(error);
        if (error.code() != 0) {
            break;
        }
        queueKey(job, key);
    }
    operation.engineOperationEnded();
    const GpgME::KeyListResult endResult = context->endKeyListing();

    if (operation.isCancelRequested()) {
        outcome = GpgME::KeyListResult(_detail::canceledError());
        return;
    }
    // nextKey() reports a failure that endKeyListing() may no longer know of; keep it, and the
    // truncation flag of the end result.
    if (error.code() == GPG_ERR_EOF || endResult.error().code() != 0) {
        outcome = endResult;
    } else {
        outcome = GpgME::KeyListResult(error);
        outcome.mergeWith(endResult);
    }
}

KeyListJob::KeyListJob(GpgME::Protocol protocol, bool remote, bool includeSignatures, bool validate, QObject *parent)
    : Job(parent)
    , d(std::make_unique<Private>(this, protocol, remote, includeSignatures, validate))
{
}

// Destroying d first cancels and joins a listing that still runs.
KeyListJob::~KeyListJob() = default;

GpgME::Protocol KeyListJob::protocol() const
{
    return d->protocol;
}

GpgME::Context *KeyListJob::engineContext() const
{
    return d->operation.context();
}

GpgME::Error KeyListJob::start(const QStringList &patterns, bool secretOnly)
{
    if (d->operation.hasStarted()) {
        return GpgME::Error::fromCode(GPG_ERR_CONFLICT, GPG_ERR_SOURCE_GPGME);
    }
    if (!d->operation.context()) {
        return GpgME::Error::fromCode(GPG_ERR_NOT_SUPPORTED, GPG_ERR_SOURCE_GPGME);
    }
    d->patterns.clear();
    for (const QString &pattern : patterns) {
        const QString trimmed = pattern.trimmed();
        if (!trimmed.isEmpty()) {
            d->patterns.push_back(trimmed.toUtf8());
        }
    }
    d->secretOnly = secretOnly;
    if (!secretOnly) {
        // Gives each public key its secret flag in the same pass, for gpg and gpgsm.
        d->operation.context()->addKeyListMode(GpgME::WithSecret);
    }
    Tests::notifyJobStarted(this);
    return d->operation.start(
        // The worker gets the private data and the job only as a target of posted calls: it must
        // not read the job's members while a destructor may run on the job's thread.
        [priv = d.get(), this]() {
            priv->listKeys(this);
        },
        [this]() {
            d->delivery.workerEnded([this]() {
                deliverPendingKeys();
            });
        });
}

// gpgme sees a cancel only at the engine's next output, so the canceled result goes out at once,
// from the event loop (never from inside slotCancel(), whose caller may be walking its jobs), and
// the job waits for its worker only before it deletes itself.
void KeyListJob::slotCancel()
{
    d->operation.cancel();
    d->delivery.queueCanceledResult();
}

// One key at a time off the queue, so that a handler that runs an event loop (which may deliver
// the next wake-up) still sees the keys in the engine's order.
void KeyListJob::deliverPendingKeys()
{
    // A handler may cancel or delete the job, or run an event loop that delivers the result.
    QPointer<KeyListJob> self(this);
    while (self && !d->delivery.isDelivered() && !d->operation.isCancelRequested()) {
        GpgME::Key key;
        {
            QMutexLocker locker(&d->pendingMutex);
            if (d->pendingKeys.empty()) {
                return;
            }
            key = std::move(d->pendingKeys.front());
            d->pendingKeys.pop_front();
        }
        Q_EMIT nextKey(key);
    }
}

// A result queued by a cancel may go out before the worker has ended; keys already handed over
// stay handed over, later ones are dropped.
void KeyListJob::emitResult(bool outcomeStands)
{
    Q_EMIT result(outcomeStands ? d->outcome : GpgME::KeyListResult(_detail::canceledError()));
}
}
