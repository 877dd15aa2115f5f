#include <qgpgme/keygenerationjob.h>

#include <qgpgme/backendtesting.h>
#include <qgpgme/qbytearraydataprovider.h>
#include <qgpgme/resultdelivery_p.h>
#include <qgpgme/threadedoperation_p.h>

#include <gpgme++/context.h>
#include <gpgme++/data.h>

#include <gpg-error.h>


#include <mutex>

namespace QGpgME
{
namespace
{
void registerKeyGenerationResultType()
{
    static std::once_flag once;
    std::call_once(once, [] {
        qRegisterMetaType<GpgME::KeyGenerationResult>("GpgME::KeyGenerationResult");
    });
}
}

class KeyGenerationJob::Private
{
public:
    Private(KeyGenerationJob *job, GpgME::Protocol protocol)
        : protocol(protocol)
        , delivery(job, operation,
                   [job](bool outcomeStands) {
                       job->emitResult(outcomeStands);
                   })
        , operation(job, std::unique_ptr<GpgME::Context>(GpgME::Context::createForProtocol(protocol)))
    {
    }

    // Runs on the worker thread; touches only the context and the outcome fields.
    void generate();

    const GpgME::Protocol protocol;
    QByteArray parameters;
    _detail::ResultDelivery delivery;

    // Written by the worker, read on the job's thread after it was joined.
    GpgME::KeyGenerationResult outcome;
    QByteArray pubKeyData;

    // Last, so that it is destroyed first: its destructor joins the worker.
    _detail::ThreadedOperation operation;
};

void KeyGenerationJob::Private::generate()
{
    if (operation.isCancelRequested()) {
        outcome = GpgME::KeyGenerationResult(_detail::canceledError());
        return;
    }
    GpgME::Context *const context = operation.context();
    // gpg can only add the key to its keyring; asking it for the key data fails the operation.
    QByteArrayDataProvider provider;
    GpgME::Data data = protocol == GpgME::CMS ? GpgME::Data(&provider) : GpgME::Data(GpgME::Data::null);
    operation.engineOperationStarted();
    outcome = context->generateKey(parameters.constData(), data);
    operation.engineOperationEnded();
    if (operation.isCancelRequested()) {
        outcome = GpgME::KeyGenerationResult(_detail::canceledError());
        return;
    }
    pubKeyData = provider.data();
}

KeyGenerationJob::KeyGenerationJob(GpgME::Protocol protocol, QObject *parent)
    : Job(parent)
    , d(std::make_unique<Private>(this, protocol))
{
    registerKeyGenerationResultType();
}

// Destroying d first cancels and joins a generation that still runs.
KeyGenerationJob::~KeyGenerationJob() = default;

GpgME::Context *KeyGenerationJob::engineContext() const
{
    return d->operation.context();
}

GpgME::Error KeyGenerationJob::start(const QString &parameters)
{
    if (d->operation.hasStarted()) {
        return GpgME::Error::fromCode(GPG_ERR_CONFLICT, GPG_ERR_SOURCE_GPGME);
    }
    if (!d->operation.context()) {
        return GpgME::Error::fromCode(GPG_ERR_NOT_SUPPORTED, GPG_ERR_SOURCE_GPGME);
    }
    d->parameters = parameters.toUtf8();
    Tests::notifyJobStarted(this);
    return d->operation.start(
        [priv = d.get()]() {
            priv->generate();
        },
        [this]() {
            d->delivery.workerEnded();
        });
}

// As for the listing jobs: the canceled result goes out at once, and the job waits for its worker
// only before it deletes itself.
void KeyGenerationJob::slotCancel()
{
    d->operation.cancel();
    d->delivery.queueCanceledResult();
}

void KeyGenerationJob::emitResult(bool outcomeStands)
{
    GpgME::KeyGenerationResult outcome(_detail::canceledError());
    QByteArray pubKeyData;
    if (outcomeStands) {
        outcome = d->outcome;
        pubKeyData = d->pubKeyData;
    }
    Q_EMIT result(outcome, pubKeyData, auditLogAsHtml(), auditLogError());
}

QString Tests::keyGenerationParameters(const Job *job)
{
    const auto *generation = qobject_cast<const KeyGenerationJob *>(job);
    return generation ? QString::fromUtf8(generation->d->parameters) : QString();
}
}
