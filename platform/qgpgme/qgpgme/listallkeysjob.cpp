#include <qgpgme/listallkeysjob.h>

#include <qgpgme/backendtesting.h>
#include <qgpgme/resultdelivery_p.h>
#include <qgpgme/threadedoperation_p.h>

#include <gpgme++/context.h>

#include <gpg-error.h>

#include <QtGlobal>

#include <algorithm>

namespace QGpgME
{
namespace
{
std::unique_ptr<GpgME::Context> createListingContext(GpgME::Protocol protocol, bool includeSignatures, bool validate)
{
    std::unique_ptr<GpgME::Context> context(GpgME::Context::createForProtocol(protocol));
    if (!context) {
        return context;
    }
    // WithSecret gives each public key its secret flag in the same pass, for gpg and gpgsm.
    unsigned int mode = GpgME::Local | GpgME::WithSecret;
    if (validate) {
        mode |= GpgME::Validate;
    }
    if (includeSignatures) {
        mode |= GpgME::Signatures;
    }
    context->setKeyListMode(mode);
    return context;
}

bool byPrimaryFingerprint(const GpgME::Key &left, const GpgME::Key &right)
{
    return qstrcmp(left.primaryFingerprint(), right.primaryFingerprint()) < 0;
}

bool isEndOfListing(const GpgME::Error &error)
{
    return error.code() == GPG_ERR_EOF;
}
}

class ListAllKeysJob::Private
{
public:
    Private(ListAllKeysJob *job, GpgME::Protocol protocol, bool includeSignatures, bool validate)
        : protocol(protocol)
        , delivery(job, operation,
                   [job](bool outcomeStands) {
                       job->emitResult(outcomeStands);
                   })
        , operation(job, createListingContext(protocol, includeSignatures, validate))
    {
    }

    // Runs on the worker thread; touches only the context and the outcome fields.
    void listKeys();
    GpgME::KeyListResult listingResult(const GpgME::Error &lastError, const GpgME::KeyListResult &endResult) const;

    const GpgME::Protocol protocol;
    Options options = Default;
    _detail::ResultDelivery delivery;

    // The outcome, written by the worker and read on the job's thread after it was joined.
    GpgME::KeyListResult outcome;
    std::vector<GpgME::Key> keys;

    // Last, so that it is destroyed first: its destructor joins the worker, which writes the
    // fields above.
    _detail::ThreadedOperation operation;
};

void ListAllKeysJob::Private::listKeys()
{
    GpgME::Context *const context = operation.context();
    if (operation.isCancelRequested()) {
        outcome = GpgME::KeyListResult(_detail::canceledError());
        return;
    }
    GpgME::Error error = context->startKeyListing();
    if (error.code() != 0) {
        outcome = GpgME::KeyListResult(error);
        return;
    }
    operation.engineOperationStarted();
    while (!operation.isCancelRequested()) {
        GpgME::Key key = context->nextKey(error);
        if (error.code() != 0) {
            break;
        }
        keys.push_back(key);
    }
    operation.engineOperationEnded();
    const GpgME::KeyListResult endResult = context->endKeyListing();

    if (operation.isCancelRequested()) {
        keys.clear();
        outcome = GpgME::KeyListResult(_detail::canceledError());
        return;
    }
    outcome = listingResult(error, endResult);
    std::sort(keys.begin(), keys.end(), byPrimaryFingerprint);
}

// nextKey() reports a failure that endKeyListing() may no longer know of; keep it, and the
// truncation flag of the end result.
GpgME::KeyListResult ListAllKeysJob::Private::listingResult(const GpgME::Error &lastError,
                                                           const GpgME::KeyListResult &endResult) const
{
    if (isEndOfListing(lastError) || endResult.error().code() != 0) {
        return endResult;
    }
    GpgME::KeyListResult failed(lastError);
    failed.mergeWith(endResult);
    return failed;
}

ListAllKeysJob::ListAllKeysJob(GpgME::Protocol protocol, bool includeSignatures, bool validate, QObject *parent)
    : Job(parent)
    , d(std::make_unique<Private>(this, protocol, includeSignatures, validate))
{
}

// Destroying d first cancels and joins a listing that still runs.
ListAllKeysJob::~ListAllKeysJob() = default;

void ListAllKeysJob::setOptions(Options options)
{
    d->options = options;
}

ListAllKeysJob::Options ListAllKeysJob::options() const
{
    return d->options;
}

GpgME::Protocol ListAllKeysJob::protocol() const
{
    return d->protocol;
}

GpgME::Context *ListAllKeysJob::engineContext() const
{
    return d->operation.context();
}

GpgME::Error ListAllKeysJob::start(bool mergeKeys)
{
    Q_UNUSED(mergeKeys)
    if (d->operation.hasStarted()) {
        return GpgME::Error::fromCode(GPG_ERR_CONFLICT, GPG_ERR_SOURCE_GPGME);
    }
    if (!d->operation.context()) {
        return GpgME::Error::fromCode(GPG_ERR_NOT_SUPPORTED, GPG_ERR_SOURCE_GPGME);
    }
    Tests::notifyJobStarted(this);
    return d->operation.start(
        // The worker gets the private data, not the job: it must not read the job's members
        // while a destructor may run on the job's thread.
        [priv = d.get()]() {
            priv->listKeys();
        },
        [this]() {
            d->delivery.workerEnded();
        });
}

// The canceled result goes out at once (gpgme notices a cancel only at the engine's next output,
// and gpg checking its trust database says nothing for a long time); the job waits for its worker
// only before it deletes itself.
void ListAllKeysJob::slotCancel()
{
    d->operation.cancel();
    d->delivery.queueCanceledResult();
}

void ListAllKeysJob::emitResult(bool outcomeStands)
{
    GpgME::KeyListResult outcome(_detail::canceledError());
    std::vector<GpgME::Key> keys;
    if (outcomeStands) {
        outcome = d->outcome;
        keys = std::move(d->keys);
    }
    Q_EMIT result(outcome, keys);
}
}
