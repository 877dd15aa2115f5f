/*
 * Wraps the OpenPGP backend's key generation job: it fills a fixed parameter block with an
 * address, a name and a passphrase line, starts the inner job and forwards its signals. An event
 * filter keeps the inner job from being deleted early, so its audit log can still be read through
 * this object. setPassphrase() has to come before start(), which reads the stored value once.
 * After done() this object schedules its own deletion, and its destructor then lets the inner job
 * go.
 */
#include "backendconfig/defaultkeygenerationjob.h"

#include "backendconfig/keygenerationparameters_p.h"
#include "environment/librarylog.h"

#include <qgpgme/keygenerationjob.h>
#include <qgpgme/protocol.h>

#include <gpg-error.h>

#include <QEvent>
#include <QPointer>

namespace Tamber
{
namespace
{
// The values begin in the sixteenth column.
constexpr char parameterTemplate[] =
    "<GnupgKeyParms format=\"internal\">\n"
    "key-type:      RSA\n"
    "key-length:    2048\n"
    "key-usage:     sign\n"
    "subkey-type:   RSA\n"
    "subkey-length: 2048\n"
    "subkey-usage:  encrypt\n"
    "%1\n"
    "name-email:    %2\n"
    "name-real:     %3\n"
    "</GnupgKeyParms>";
}

class DefaultKeyGenerationJob::Private
{
public:
    // Stays null until setPassphrase() is called; start() tells null, empty and filled apart.
    QString passphrase;
    // Becomes null by itself if the inner job is destroyed elsewhere, which is why its users test
    // it first.
    QPointer<QGpgME::KeyGenerationJob> job;
};

DefaultKeyGenerationJob::DefaultKeyGenerationJob(QObject *parent)
    : QGpgME::Job(parent)
    , d(std::make_unique<Private>())
{
}

// Once this filter is gone, the event loop deletes the inner job.
DefaultKeyGenerationJob::~DefaultKeyGenerationJob()
{
    if (d->job) {
        d->job->deleteLater();
    }
}

void DefaultKeyGenerationJob::setPassphrase(const QString &passphrase)
{
    // Null means "never set": an empty, non-null string asks for no protection.
    d->passphrase = passphrase.isNull() ? QStringLiteral("") : passphrase;
}

GpgME::Error DefaultKeyGenerationJob::start(const QString &email, const QString &name)
{
    // The inner job is kept after it has finished, so a second start() is refused then too, not
    // just while the first is running.
    if (d->job) {
        return GpgME::Error::fromCode(GPG_ERR_CONFLICT, GPG_ERR_SOURCE_GPGME);
    }
    // A name with a line break followed by "key-length: 1024" would otherwise become a parameter
    // line of its own.
    if (_detail::hasControlCharacter(email) || _detail::hasControlCharacter(name) || _detail::hasControlCharacter(d->passphrase)) {
        qCWarning(TAMBER_LOG) << "DefaultKeyGenerationJob: refusing an address, name or passphrase with a line break or control character";
        return GpgME::Error::fromCode(GPG_ERR_INV_VALUE, GPG_ERR_SOURCE_GPGME);
    }

    QString passphraseLine;
    if (d->passphrase.isNull()) {
        passphraseLine = QStringLiteral("%ask-passphrase");
    } else if (d->passphrase.isEmpty()) {
        passphraseLine = QStringLiteral("%no-protection");
    } else {
        passphraseLine = QLatin1String("passphrase: ") + d->passphrase;
    }
    // One substitution pass: a "%2" inside a value stays as it is.
    const QString parameters = QString::fromLatin1(parameterTemplate).arg(passphraseLine, email, name);

    QGpgME::Protocol *const openpgp = QGpgME::openpgp();
    QGpgME::KeyGenerationJob *const job = openpgp ? openpgp->keyGenerationJob() : nullptr;
    if (!job) {
        qCWarning(TAMBER_LOG) << "DefaultKeyGenerationJob: the OpenPGP backend offers no key generation";
        return GpgME::Error::fromCode(GPG_ERR_NOT_SUPPORTED, GPG_ERR_SOURCE_GPGME);
    }
    d->job = job;
    // The filter and the connections are in place before the inner job starts, so no early signal
    // or deletion is missed.
    job->installEventFilter(this);
    connect(job, &QGpgME::KeyGenerationJob::result, this, &DefaultKeyGenerationJob::result);
    connect(job, &QGpgME::Job::done, this, &QGpgME::Job::done);
    // Deletion waits for the event loop, so slots connected directly to done() still find this
    // object and its audit log.
    connect(job, &QGpgME::Job::done, this, &QObject::deleteLater);
    return job->start(parameters);
}

QString DefaultKeyGenerationJob::auditLogAsHtml() const
{
    // Before start() there is no inner job, and the log is an empty string.
    return d->job ? d->job->auditLogAsHtml() : QString();
}

GpgME::Error DefaultKeyGenerationJob::auditLogError() const
{
    return d->job ? d->job->auditLogError() : GpgME::Error();
}

void DefaultKeyGenerationJob::slotCancel()
{
    if (d->job) {
        d->job->slotCancel();
    }
}

bool DefaultKeyGenerationJob::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true swallows the deletion event and the job lives on. Other events pass through.
    if (d->job && watched == d->job && event->type() == QEvent::DeferredDelete) {
        return true;
    }
    return QGpgME::Job::eventFilter(watched, event);
}
}
