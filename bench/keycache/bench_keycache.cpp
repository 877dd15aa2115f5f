// What the key cache costs over the engine listing it wraps, on a generated keyring:
//
// - a reload until keyListingDone against the raw gpgme listing of both protocols, one after the
//   other, with the modes of the cache's listings (the cache lists them side by side), and against
//   the two listing jobs of a refresh run without the cache;
// - the median time of the single finders, each key of the keyring looked up in turn;
// - inserting 1,000 keys (a tenth of a smaller keyring) into the full cache, as replacements and as
//   new keys, against a refresh of all keys;
// - the peak memory of a process that reloaded the cache against one that listed and kept the keys.
//
//     bench_keycache [number of keys]      (default 10,000)
//
// The keyring is generated once and cached (bench/common). Listing it lets gpg update the trust
// database and gpg-agent make its sockets, so the benchmark works on a copy of that home in a
// temporary folder, with its own HOME and XDG folders beside it.
#include "benchenvironment.h"
#include "benchkeyring.h"

#include <keycache/keycache.h>

#include <gpgme++/engineinfo.h>
#include <gpgme++/global.h>
#include <gpgme++/key.h>
#include <gpgme++/keylistresult.h>

#include <qgpgme/listallkeysjob.h>
#include <qgpgme/protocol.h>

#include <gpgme.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr int defaultKeyCount = 10000;
constexpr int listingRounds = 5;
constexpr int changeRounds = 5;
// Keys inserted into the full cache: 1,000, or a tenth of a smaller keyring.
constexpr int insertedKeys = 1000;
// Each key is looked up this many times in a row and the time divided, so that the clock's own
// cost (some tens of nanoseconds) does not swamp a lookup of a few hundred.
constexpr int lookupRepeats = 16;
constexpr int listingTimeoutMs = 10 * 60 * 1000;
constexpr char memoryChildOption[] = "--peak-memory-of";

// The modes of the cache's listing jobs (QGpgME's list-all-keys job with validation).
constexpr unsigned int cacheListingModes = GpgME::Local | GpgME::WithSecret | GpgME::Validate;

// The keyring, the trust database and the secret key files; not the sockets, locks and the
// parameter file of the generation.
bool copyHome(const QString &from, const QString &to)
{
    const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    if (!QDir().mkpath(to + QStringLiteral("/private-keys-v1.d")) || !QFile::setPermissions(to, owner)) {
        return false;
    }
    for (const char *name : {"pubring.kbx", "trustdb.gpg"}) {
        if (!QFile::copy(from + QLatin1Char('/') + QLatin1String(name), to + QLatin1Char('/') + QLatin1String(name))) {
            return false;
        }
    }
    QDirIterator keys(from + QStringLiteral("/private-keys-v1.d"), {QStringLiteral("*.key")}, QDir::Files);
    while (keys.hasNext()) {
        keys.next();
        if (!QFile::copy(keys.filePath(), to + QStringLiteral("/private-keys-v1.d/") + keys.fileName())) {
            return false;
        }
    }
    return true;
}

bool listBothProtocols(std::vector<GpgME::Key> &keys, QString *error)
{
    // As the cache's listing jobs ask the engine for them.
    return TamberBench::listKeys(GpgME::OpenPGP, cacheListingModes, keys, error)
        && TamberBench::listKeys(GpgME::CMS, cacheListingModes, keys, error);
}

// The two listing jobs of a refresh, side by side, without the cache: what the job library itself
// costs over the raw listing. Returns the number of keys, -1 on failure or time-out.
long runListingJobs()
{
    QEventLoop loop;
    int running = 0;
    long listed = 0;
    bool failed = false;
    for (const QGpgME::Protocol *backend : {QGpgME::openpgp(), QGpgME::smime()}) {
        QGpgME::ListAllKeysJob *const job = backend ? backend->listAllKeysJob(false, true) : nullptr;
        if (!job) {
            return -1;
        }
        QObject::connect(job, &QGpgME::ListAllKeysJob::result, &loop,
                         [&](const GpgME::KeyListResult &result, const std::vector<GpgME::Key> &keys) {
                             failed = failed || result.error().code() != 0;
                             listed += long(keys.size());
                             if (--running == 0) {
                                 loop.quit();
                             }
                         });
        if (job->start(true).code() != 0) {
            delete job;
            return -1;
        }
        ++running;
    }
    QTimer::singleShot(listingTimeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return running == 0 && !failed ? listed : -1;
}

// Reloads the cache and waits for the end of the refresh; false on a time-out.
bool reloadAndWait(Tamber::KeyCache &cache)
{
    QEventLoop loop;
    bool done = false;
    const QMetaObject::Connection connection = QObject::connect(&cache, &Tamber::KeyCache::keyListingDone, &loop, [&]() {
        done = true;
        loop.quit();
    });
    QTimer::singleShot(listingTimeoutMs, &loop, &QEventLoop::quit);
    cache.reload();
    loop.exec();
    QObject::disconnect(connection);
    return done;
}

double milliseconds(const QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e6;
}

double median(std::vector<double> values)
{
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Median over the queries of the time of one lookup, in nanoseconds.
template<typename Query>
double medianLookupNs(const std::vector<Query> &queries, const std::function<std::uintptr_t(const Query &)> &lookup,
                      std::uintptr_t &sink)
{
    std::vector<double> times;
    times.reserve(queries.size());
    for (const Query &query : queries) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < lookupRepeats; ++i) {
            sink += lookup(query);
        }
        const auto end = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::nano>(end - start).count() / lookupRepeats);
    }
    return median(std::move(times));
}

// VmHWM of /proc/self/status: the peak resident set of this process, in KiB.
long peakResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) {
            return line.mid(6).trimmed().split(' ').value(0).toLong();
        }
    }
    return -1;
}

// Peak memory is measured in a child process of this program per variant, each on a fresh heap, so
// that neither variant's peak hides the other's (the peak of a process never goes down) and the
// benchmark's own data does not count. Both children do the same set-up; then one lists both
// protocols and keeps the keys, the other reloads a key cache and keeps it. A child prints its
// VmHWM and the number of keys it kept.
int memoryChild(int argc, char *argv[], const QByteArray &variant)
{
    QCoreApplication app(argc, argv);
    GpgME::initializeLibrary();
    QTextStream out(stdout);
    if (variant == "raw") {
        std::vector<GpgME::Key> keys;
        QString error;
        if (!listBothProtocols(keys, &error)) {
            QTextStream(stderr) << "raw listing failed: " << error << "\n";
            return 1;
        }
        out << peakResidentKiB() << " " << keys.size() << "\n";
        return 0;
    }
    const std::shared_ptr<Tamber::KeyCache> cache = Tamber::KeyCache::mutableInstance();
    if (!reloadAndWait(*cache)) {
        QTextStream(stderr) << "the reload did not end\n";
        return 1;
    }
    // The refresh job and the listing jobs delete themselves from the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    out << peakResidentKiB() << " " << cache->keys().size() << "\n";
    return 0;
}

bool runMemoryChild(const char *variant, long *peakKiB, long *keyCount, QString *error)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(memoryChildOption), QString::fromLatin1(variant)});
    if (!child.waitForFinished(listingTimeoutMs) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        *error = QStringLiteral("the %1 child failed").arg(QLatin1String(variant));
        return false;
    }
    const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
    *peakKiB = fields.value(0).toLong();
    *keyCount = fields.value(1).toLong();
    return *peakKiB > 0;
}

QString format(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

QString versionLine()
{
    const GpgME::EngineInfo gpg = GpgME::engineInfo(GpgME::GpgEngine);
    const GpgME::EngineInfo gpgsm = GpgME::engineInfo(GpgME::GpgSMEngine);
    return QStringLiteral("Qt %1, gpgme %2, gpg %3, gpgsm %4, %5 cores")
        .arg(QLatin1String(qVersion()), QLatin1String(gpgme_check_version(nullptr)), QLatin1String(gpg.version()),
             QLatin1String(gpgsm.version()))
        .arg(QThread::idealThreadCount());
}
}

int main(int argc, char *argv[])
{
    if (argc == 3 && std::strcmp(argv[1], memoryChildOption) == 0) {
        // The parent's environment (its private folders and home copy) is inherited.
        int childArgc = 1;
        return memoryChild(childArgc, argv, QByteArray(argv[2]));
    }

    const int count = argc > 1 ? std::max(10, QByteArray(argv[1]).toInt()) : defaultKeyCount;
    QTextStream out(stdout);
    QTextStream err(stderr);

    QString error;
    const QString cachedHome = TamberBench::cachedKeyring(count, &error);
    if (cachedHome.isEmpty()) {
        err << "bench_keycache: no keyring: " << error << "\n";
        return 1;
    }
    const QTemporaryDir root;
    const QString home = root.filePath(QStringLiteral("gnupg"));
    if (!root.isValid() || !TamberBench::usePrivateFolders(root) || !copyHome(cachedHome, home)) {
        err << "bench_keycache: cannot set up the private folders and the copy of " << cachedHome << "\n";
        return 1;
    }
    qputenv("GNUPGHOME", QFile::encodeName(home));
    const auto fail = [&err, &home](const QString &message) {
        err << "bench_keycache: " << message << "\n";
        TamberBench::stopAgents(home);
        return 1;
    };
    int appArgc = 1;
    QCoreApplication app(appArgc, argv);
    GpgME::initializeLibrary();

    // The first listing starts gpg-agent and may update the trust database; not timed.
    std::vector<GpgME::Key> rawKeys;
    if (!listBothProtocols(rawKeys, &error)) {
        return fail(QStringLiteral("listing failed: ") + error);
    }

    const std::shared_ptr<Tamber::KeyCache> cache = Tamber::KeyCache::mutableInstance();
    // No automatic refresh may come in between.
    cache->setRefreshInterval(0);

    // The listings and the reload alternate, so that all see the same state of the machine.
    std::vector<double> rawOpenPGPTimes;
    std::vector<double> rawSMIMETimes;
    std::vector<double> rawTimes;
    std::vector<double> jobTimes;
    std::vector<double> reloadTimes;
    for (int round = 0; round < listingRounds; ++round) {
        std::vector<GpgME::Key> keys;
        QElapsedTimer timer;
        timer.start();
        if (!TamberBench::listKeys(GpgME::OpenPGP, cacheListingModes, keys, &error)) {
            return fail(QStringLiteral("listing failed: ") + error);
        }
        rawOpenPGPTimes.push_back(milliseconds(timer));
        QElapsedTimer smimeTimer;
        smimeTimer.start();
        if (!TamberBench::listKeys(GpgME::CMS, cacheListingModes, keys, &error)) {
            return fail(QStringLiteral("listing failed: ") + error);
        }
        rawSMIMETimes.push_back(milliseconds(smimeTimer));
        rawTimes.push_back(milliseconds(timer));
        keys.clear();

        timer.start();
        if (runListingJobs() != long(rawKeys.size())) {
            return fail(QStringLiteral("the listing jobs failed"));
        }
        jobTimes.push_back(milliseconds(timer));

        timer.start();
        if (!reloadAndWait(*cache)) {
            return fail(QStringLiteral("the reload did not end"));
        }
        reloadTimes.push_back(milliseconds(timer));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    const std::vector<GpgME::Key> keys = cache->keys();
    if (keys.size() != rawKeys.size()) {
        return fail(QStringLiteral("the cache holds %1 keys, the listing gave %2").arg(keys.size()).arg(rawKeys.size()));
    }

    // The queries in a random (fixed) order, so that neighbouring lookups do not share the path of
    // their binary searches.
    std::vector<std::string> fingerprints;
    std::vector<std::string> keyIds;
    std::vector<std::string> keyGrips;
    std::vector<std::string> addresses;
    for (const GpgME::Key &key : keys) {
        fingerprints.emplace_back(key.primaryFingerprint());
        keyIds.emplace_back(key.keyID());
        keyGrips.emplace_back(key.subkey(0).keyGrip());
        addresses.push_back(key.userID(0).addrSpec());
    }
    std::mt19937 random(20240101);
    for (std::vector<std::string> *queries : {&fingerprints, &keyIds, &keyGrips, &addresses}) {
        std::shuffle(queries->begin(), queries->end(), random);
    }
    const Tamber::KeyCache &finders = *cache;
    std::uintptr_t sink = 0;
    const double byFingerprint = medianLookupNs<std::string>(
        fingerprints,
        [&finders](const std::string &fpr) {
            return reinterpret_cast<std::uintptr_t>(finders.findByFingerprint(fpr.c_str()).primaryFingerprint());
        },
        sink);
    const double byKeyId = medianLookupNs<std::string>(
        keyIds,
        [&finders](const std::string &id) {
            return reinterpret_cast<std::uintptr_t>(finders.findByKeyIDOrFingerprint(id.c_str()).primaryFingerprint());
        },
        sink);
    const double byKeyGrip = medianLookupNs<std::string>(
        keyGrips,
        [&finders](const std::string &grip) {
            return reinterpret_cast<std::uintptr_t>(finders.findSubkeyByKeyGrip(grip.c_str(), GpgME::OpenPGP).keyGrip());
        },
        sink);
    const double byEmail = medianLookupNs<std::string>(
        addresses,
        [&finders](const std::string &address) {
            return std::uintptr_t(finders.findByEMailAddress(address.c_str()).size());
        },
        sink);

    // A host brings 1,000 changed keys up to date (spread evenly over the fingerprint order),
    // against a refresh that puts all keys in place again.
    const std::size_t changedCount = std::min<std::size_t>(insertedKeys, keys.size() / 10);
    std::vector<GpgME::Key> changed;
    for (std::size_t i = 0; i < keys.size() && changed.size() < changedCount; i += keys.size() / changedCount) {
        changed.push_back(keys[i]);
    }
    std::vector<double> replaceTimes;
    std::vector<double> addTimes;
    std::vector<double> refreshTimes;
    for (int round = 0; round < changeRounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        cache->insert(changed);
        replaceTimes.push_back(milliseconds(timer));

        cache->remove(changed, Tamber::KeyCache::SilentChange);
        timer.start();
        cache->insert(changed);
        addTimes.push_back(milliseconds(timer));

        timer.start();
        cache->refresh(keys);
        refreshTimes.push_back(milliseconds(timer));
    }
    if (cache->keys().size() != keys.size()) {
        return fail(QStringLiteral("the cache lost keys"));
    }

    long rawPeak = 0;
    long cachePeak = 0;
    long rawKept = 0;
    long cacheKept = 0;
    const bool memoryMeasured = runMemoryChild("raw", &rawPeak, &rawKept, &error) && runMemoryChild("cache", &cachePeak, &cacheKept, &error);
    TamberBench::stopAgents(home);
    if (!memoryMeasured) {
        err << "bench_keycache: " << error << "\n";
        return 1;
    }

    const double raw = median(rawTimes);
    const double reload = median(reloadTimes);
    const auto line = [&out](const QString &label, const QString &value) {
        out << QString(label + QLatin1Char(':')).leftJustified(44) << value << "\n";
    };
    const QString rounds = QStringLiteral(" (median of %1)");
    out << "keys: " << keys.size() << " (" << versionLine() << ")\n";
    line(QStringLiteral("raw listing, OpenPGP"), format(median(rawOpenPGPTimes), 1) + QStringLiteral(" ms") + rounds.arg(listingRounds));
    line(QStringLiteral("raw listing, S/MIME"), format(median(rawSMIMETimes), 1) + QStringLiteral(" ms"));
    line(QStringLiteral("raw listing, OpenPGP then S/MIME"), format(raw, 1) + QStringLiteral(" ms"));
    line(QStringLiteral("listing jobs side by side, no cache"), format(median(jobTimes), 1) + QStringLiteral(" ms"));
    line(QStringLiteral("reload until keyListingDone"), format(reload, 1) + QStringLiteral(" ms"));
    line(QStringLiteral("ratio reload / raw listing"), format(reload / raw, 2));
    // Each round, to judge the spread of the engine's listing on a busy machine.
    const auto each = [](const std::vector<double> &times) -> QString {
        QStringList seconds;
        for (double time : times) {
            seconds << format(time / 1000, 2);
        }
        return seconds.join(QLatin1Char(' ')) + QStringLiteral(" s");
    };
    line(QStringLiteral("rounds, raw listing"), each(rawTimes));
    line(QStringLiteral("rounds, listing jobs"), each(jobTimes));
    line(QStringLiteral("rounds, reload"), each(reloadTimes));
    line(QStringLiteral("findByFingerprint"), format(byFingerprint, 0) + QStringLiteral(" ns (median over the keys)"));
    line(QStringLiteral("findByKeyIDOrFingerprint (16-digit key ID)"), format(byKeyId, 0) + QStringLiteral(" ns"));
    line(QStringLiteral("findSubkeyByKeyGrip (OpenPGP)"), format(byKeyGrip, 0) + QStringLiteral(" ns"));
    line(QStringLiteral("findByEMailAddress"), format(byEmail, 0) + QStringLiteral(" ns"));
    line(QStringLiteral("insert %1 cached keys again").arg(changed.size()),
         format(median(replaceTimes), 1) + QStringLiteral(" ms") + rounds.arg(changeRounds));
    line(QStringLiteral("insert %1 keys into %2").arg(changed.size()).arg(keys.size() - changed.size()),
         format(median(addTimes), 1) + QStringLiteral(" ms"));
    line(QStringLiteral("refresh of all %1 keys").arg(keys.size()), format(median(refreshTimes), 1) + QStringLiteral(" ms"));
    line(QStringLiteral("peak memory, raw listing kept"), format(rawPeak / 1024.0, 1) + QStringLiteral(" MiB (%1 keys)").arg(rawKept));
    line(QStringLiteral("peak memory, cache reloaded"), format(cachePeak / 1024.0, 1) + QStringLiteral(" MiB (%1 keys)").arg(cacheKept));
    line(QStringLiteral("ratio cache / raw listing"), format(double(cachePeak) / double(rawPeak), 2));
    out << "(checksum " << sink % 1000 << ")\n";
    return 0;
}
