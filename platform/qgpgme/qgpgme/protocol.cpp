/*
 * Hands out the two process-wide backends and builds the jobs that run on them. Both accessors go
 * through backendFor(), which prepares the library and the signal types before it checks for an
 * engine. A factory method creates its job first and then asks it for an engine context, so a job
 * without one is deleted and the caller gets null. The factories initialize the library
 * themselves, because a Protocol can also be constructed directly.
 */
#include <qgpgme/protocol.h>

#include <qgpgme/backendtesting.h>
#include <qgpgme/keygenerationjob.h>
#include <qgpgme/keylistjob.h>
#include <qgpgme/listallkeysjob.h>
#include <qgpgme/metatypes.h>
#include <qgpgme/quickjob.h>

#include <gpgme++/context.h>

namespace QGpgME
{
namespace
{
// gpgme_check_version() must precede any other GPGME call; doing it here makes the protocol
// objects a safe first call.
void initializeGpgME()
{
    // A function-local static runs its initializer once; threads that arrive meanwhile wait until
    // it is done.
    static const bool initialized = [] {
        GpgME::initializeLibrary();
        return true;
    }();
    Q_UNUSED(initialized)
}

// Created on first use and kept for the life of the process; null when the engine is missing.
// Whether an engine is installed is looked up once: a changed installation needs a restart.
Protocol *backendFor(GpgME::Protocol protocol)
{
    // Both statics are set up by the first call, whichever protocol it asks for, so a first
    // openpgp() also checks the S/MIME engine.
    static Protocol *const openPGP = [] {
        initializeGpgME();
        registerMetaTypes();
        return GpgME::checkEngine(GpgME::OpenPGP).code() == 0 ? new Protocol(GpgME::OpenPGP) : nullptr;
    }();
    static Protocol *const smime = [] {
        initializeGpgME();
        registerMetaTypes();
        return GpgME::checkEngine(GpgME::CMS).code() == 0 ? new Protocol(GpgME::CMS) : nullptr;
    }();
    // Asked on each call, after the statics: disabling a backend hides its object without
    // destroying it, and the same pointer comes back once it is enabled again.
    if (Tests::isBackendDisabled(protocol)) {
        return nullptr;
    }
    return protocol == GpgME::CMS ? smime : openPGP;
}
}

class Protocol::Private
{
public:
    explicit Private(GpgME::Protocol protocol)
        : protocol(protocol)
    {
    }

    const GpgME::Protocol protocol;
};

Protocol::Protocol(GpgME::Protocol protocol)
    : d(std::make_unique<Private>(protocol))
{
}

Protocol::~Protocol() = default;

QString Protocol::name() const
{
    return d->protocol == GpgME::CMS ? QStringLiteral("SMIME") : QStringLiteral("OpenPGP");
}

QString Protocol::displayName() const
{
    return d->protocol == GpgME::CMS ? QStringLiteral("S/MIME") : QStringLiteral("OpenPGP");
}

GpgME::Protocol Protocol::protocol() const
{
    return d->protocol;
}

ListAllKeysJob *Protocol::listAllKeysJob(bool includeSigs, bool validate) const
{
    initializeGpgME();
    auto *job = new ListAllKeysJob(d->protocol, includeSigs, validate);
    // The job was created without a parent, so nothing else would free it on this path.
    if (!Job::context(job)) {
        delete job;
        return nullptr;
    }
    return job;
}

KeyListJob *Protocol::keyListJob(bool remote, bool includeSigs, bool validate) const
{
    initializeGpgME();
    auto *job = new KeyListJob(d->protocol, remote, includeSigs, validate);
    if (!Job::context(job)) {
        delete job;
        return nullptr;
    }
    return job;
}

KeyGenerationJob *Protocol::keyGenerationJob() const
{
    initializeGpgME();
    auto *job = new KeyGenerationJob(d->protocol);
    if (!Job::context(job)) {
        delete job;
        return nullptr;
    }
    return job;
}

QuickJob *Protocol::quickJob() const
{
    initializeGpgME();
    auto *job = new QuickJob(d->protocol);
    if (!Job::context(job)) {
        delete job;
        return nullptr;
    }
    return job;
}

Protocol *openpgp()
{
    return backendFor(GpgME::OpenPGP);
}

Protocol *smime()
{
    return backendFor(GpgME::CMS);
}
}
