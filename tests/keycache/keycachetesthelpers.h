// What the key cache tests share: the fixture keys found by address or subject in a listing of
// the test's home (fingerprints change whenever the fixtures are made anew), and a record of the
// listing jobs that the cache starts.
#pragma once

#include "fixturekeys.h"
#include "keylisting.h"

#include <keycache/keycache.h>

#include <qgpgme/backendtesting.h>
#include <qgpgme/listallkeysjob.h>

#include <gpgme++/context.h>
#include <gpgme++/key.h>

#include <QList>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace KeyCacheTests
{
// Long enough for a listing of the fixture home on a busy machine.
constexpr int listingTimeout = 60000;
// How long a test waits before it concludes that nothing more comes.
constexpr int quietPeriod = 500;

inline std::vector<GpgME::Key> allListedKeys(unsigned int extraModes = GpgME::WithSecret)
{
    std::vector<GpgME::Key> keys = Tamber::Tests::listKeys(GpgME::OpenPGP, extraModes);
    const std::vector<GpgME::Key> certificates = Tamber::Tests::listKeys(GpgME::CMS, extraModes);
    keys.insert(keys.end(), certificates.begin(), certificates.end());
    return keys;
}

// The key of the protocol with a user ID of that address (as addr-spec, or at the end of the user
// ID in angle brackets, where the engine could not make out the address) or that DN.
inline GpgME::Key listedKey(const std::vector<GpgME::Key> &keys, GpgME::Protocol protocol, const char *emailOrSubject)
{
    for (const GpgME::Key &key : keys) {
        if (key.protocol() != protocol) {
            continue;
        }
        for (const GpgME::UserID &uid : key.userIDs()) {
            const QByteArray id(uid.id());
            if (uid.addrSpec() == emailOrSubject || id == emailOrSubject
                || id.endsWith(QByteArray("<") + emailOrSubject + QByteArray(">"))) {
                return key;
            }
        }
    }
    return GpgME::Key();
}

inline GpgME::Key openPGPKey(const std::vector<GpgME::Key> &keys, const Tamber::Tests::Fixtures::OpenPGPKey &fixture)
{
    return listedKey(keys, GpgME::OpenPGP, fixture.email);
}

inline GpgME::Key certificate(const std::vector<GpgME::Key> &keys, const Tamber::Tests::Fixtures::Certificate &fixture)
{
    return listedKey(keys, GpgME::CMS, fixture.subject);
}

inline std::string fingerprintOf(const GpgME::Key &key)
{
    return key.primaryFingerprint() ? key.primaryFingerprint() : "";
}

inline QStringList fingerprints(const std::vector<GpgME::Key> &keys)
{
    QStringList list;
    for (const GpgME::Key &key : keys) {
        list << QString::fromLatin1(key.primaryFingerprint());
    }
    return list;
}

inline GpgME::Subkey encryptionSubkey(const GpgME::Key &key)
{
    for (const GpgME::Subkey &subkey : key.subkeys()) {
        if (subkey.canEncrypt()) {
            return subkey;
        }
    }
    return GpgME::Subkey();
}

// Every listing job as it starts: its protocol, options and key-list mode. An action given for the
// first start runs once, from the event loop (the cache is in the middle of starting its listings
// when the hook is called).
class JobRecorder
{
public:
    struct Started {
        GpgME::Protocol protocol;
        int options;
        unsigned int keyListMode;
    };

    explicit JobRecorder(std::function<void()> atFirstStart = {})
        : atFirstStart(std::move(atFirstStart))
    {
        QGpgME::Tests::setJobStartedHook([this](QGpgME::Job *job) {
            auto *listing = qobject_cast<QGpgME::ListAllKeysJob *>(job);
            if (!listing) {
                return;
            }
            const GpgME::Context *context = QGpgME::Job::context(job);
            started.push_back({listing->protocol(), int(listing->options()), context ? context->keyListMode() : 0u});
            if (std::function<void()> action = std::exchange(this->atFirstStart, {})) {
                QTimer::singleShot(0, std::move(action));
            }
        });
    }
    ~JobRecorder()
    {
        QGpgME::Tests::setJobStartedHook({});
    }
    JobRecorder(const JobRecorder &) = delete;
    JobRecorder &operator=(const JobRecorder &) = delete;

    std::vector<Started> started;
    std::function<void()> atFirstStart;
};

// Waits until the spy has seen count signals; false on time-out.
inline bool waitForCount(QSignalSpy &spy, int count, int timeout = listingTimeout)
{
    QDeadlineTimer deadline(timeout);
    while (spy.count() < count) {
        if (deadline.hasExpired() || !spy.wait(int(qMax<qint64>(1, deadline.remainingTime())))) {
            return spy.count() >= count;
        }
    }
    return true;
}
}
