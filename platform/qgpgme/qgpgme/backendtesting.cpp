/*
 * Holds process-wide test switches: a disabled flag for each of two protocols, and one hook that
 * is called when a job starts. The flags are atomic and need no lock, while the hook is guarded by
 * a mutex.
 */
#include <qgpgme/backendtesting.h>

#include <QMutex>
#include <QMutexLocker>

#include <atomic>

namespace
{
std::atomic<bool> openPGPDisabled{false};
std::atomic<bool> smimeDisabled{false};

std::atomic<bool> *disabledFlag(GpgME::Protocol protocol)
{
    switch (protocol) {
    case GpgME::OpenPGP:
        return &openPGPDisabled;
    case GpgME::CMS:
        return &smimeDisabled;
    // Other protocols have no flag: disabling them does nothing, and they count as enabled.
    default:
        return nullptr;
    }
}

QMutex &hookMutex()
{
    static QMutex mutex;
    return mutex;
}

QGpgME::Tests::JobStartedHook &startedHook()
{
    static QGpgME::Tests::JobStartedHook hook;
    return hook;
}
}

namespace QGpgME::Tests
{
void setBackendDisabled(GpgME::Protocol protocol, bool disabled)
{
    if (std::atomic<bool> *flag = disabledFlag(protocol)) {
        flag->store(disabled);
    }
}

bool isBackendDisabled(GpgME::Protocol protocol)
{
    const std::atomic<bool> *flag = disabledFlag(protocol);
    return flag && flag->load();
}

void setJobStartedHook(JobStartedHook hook)
{
    QMutexLocker locker(&hookMutex());
    startedHook() = std::move(hook);
}

void notifyJobStarted(Job *job)
{
    JobStartedHook hook;
    {
        QMutexLocker locker(&hookMutex());
        // The copy keeps the function alive for this call even if another thread replaces the hook
        // meanwhile.
        hook = startedHook();
    }
    // Called outside the lock: the hook may well start or cancel jobs itself.
    if (hook) {
        hook(job);
    }
}
}
