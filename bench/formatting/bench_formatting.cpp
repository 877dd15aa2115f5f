// The display texts of a key list: Formatting::summaryLine, Formatting::toolTip (with the options of
// the selection widgets) and Formatting::prettyName over every key of the shared generated keyring
// (bench/common, 10,000 OpenPGP keys by default), against the floor: a loop that reads the same
// GPGME fields and turns the texts among them into QStrings.
//
//     bench_formatting [number of keys]
//
// The program has its own HOME and XDG folders, so no user setting is read, and the C locale's
// English texts (no catalogue lookup finds a translation).
#include "benchenvironment.h"
#include "benchkeyring.h"

#include <presentation/formatting_names.h>
#include <presentation/formatting_summaries.h>
#include <presentation/formatting_tooltips.h>

#include <gpgme++/global.h>
#include <gpgme++/key.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <vector>

namespace
{
constexpr int defaultKeyCount = 10000;
constexpr int rounds = 9;
// What the key-selection widgets ask for: validity, issuer, subject, validity period, fingerprint
// and user IDs.
constexpr int selectionToolTipFlags = 0x672;

qsizetype textSize(const char *text)
{
    return QString::fromUtf8(text).size();
}

// The fields the three texts read, the texts among them turned into QStrings; no formatting.
qsizetype readFields(const GpgME::Key &key)
{
    qsizetype sum = textSize(key.primaryFingerprint()) + textSize(key.keyID());
    for (const GpgME::UserID &userId : key.userIDs()) {
        sum += textSize(userId.id()) + textSize(userId.name()) + textSize(userId.email()) + textSize(userId.comment())
            + userId.validity() + userId.isRevoked() + userId.isInvalid();
    }
    const GpgME::Subkey primary = key.subkey(0);
    sum += qsizetype(primary.creationTime() & 0xff) + qsizetype(primary.expirationTime() & 0xff) + primary.neverExpires();
    sum += key.isRevoked() + key.isExpired() + key.isDisabled() + key.isInvalid() + int(key.keyListMode()) + int(key.protocol());
    return sum;
}

// The best of the rounds, in nanoseconds.
qint64 bestOf(const std::vector<GpgME::Key> &keys, const std::function<qsizetype(const GpgME::Key &)> &work,
              qsizetype *checksum)
{
    qint64 best = -1;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        for (const GpgME::Key &key : keys) {
            *checksum += work(key);
        }
        const qint64 elapsed = timer.nsecsElapsed();
        best = best < 0 ? elapsed : std::min(best, elapsed);
    }
    return best;
}

void report(QTextStream &out, const char *label, qint64 nanoseconds, std::size_t keys, qint64 floor)
{
    out << label << QString::number(nanoseconds / 1e6, 'f', 2) << " ms ("
        << QString::number(nanoseconds / 1e3 / double(keys), 'f', 2) << " us per key)";
    if (floor > 0) {
        out << ", ratio to the field reads: " << QString::number(double(nanoseconds) / double(floor), 'f', 1);
    }
    out << "\n";
}
}

int main(int argc, char *argv[])
{
    const int count = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : defaultKeyCount;
    QTextStream out(stdout);
    QTextStream err(stderr);

    QString error;
    const QString home = TamberBench::cachedKeyring(count, &error);
    if (home.isEmpty()) {
        err << "bench_formatting: no keyring: " << error << "\n";
        return 1;
    }
    const QTemporaryDir root;
    if (!root.isValid() || !TamberBench::usePrivateFolders(root)) {
        err << "bench_formatting: cannot set up the private folders\n";
        return 1;
    }
    qputenv("GNUPGHOME", QFile::encodeName(home));
    QCoreApplication app(argc, argv);
    GpgME::initializeLibrary();

    QElapsedTimer listingTimer;
    listingTimer.start();
    std::vector<GpgME::Key> keys;
    // With validation, as the key cache lists them: the validity texts need it.
    TamberBench::listKeys(GpgME::OpenPGP, GpgME::Local | GpgME::Validate, keys, &error);
    const qint64 listing = listingTimer.nsecsElapsed();
    if (!error.isEmpty() || keys.empty()) {
        TamberBench::stopAgents(home);
        err << "bench_formatting: listing failed: " << error << "\n";
        return 1;
    }

    qsizetype checksum = 0;
    // The first call reads gpg's options (for the compliance mode) once; keep it out of the figures.
    checksum += Tamber::Formatting::summaryLine(keys.front()).size();
    TamberBench::stopAgents(home);

    const qint64 floor = bestOf(keys, &readFields, &checksum);
    const qint64 summaryLines = bestOf(keys, [](const GpgME::Key &key) {
        return Tamber::Formatting::summaryLine(key).size();
    }, &checksum);
    const qint64 toolTips = bestOf(keys, [](const GpgME::Key &key) {
        return Tamber::Formatting::toolTip(key, selectionToolTipFlags).size();
    }, &checksum);
    const qint64 names = bestOf(keys, [](const GpgME::Key &key) {
        return Tamber::Formatting::prettyName(key).size();
    }, &checksum);

    out << "keys: " << keys.size() << " (best of " << rounds << " rounds)\n";
    report(out, "gpgme listing (once):        ", listing, keys.size(), 0);
    report(out, "read the same gpgme fields:  ", floor, keys.size(), 0);
    report(out, "summaryLine:                 ", summaryLines, keys.size(), floor);
    report(out, "toolTip (0x672):             ", toolTips, keys.size(), floor);
    report(out, "prettyName:                  ", names, keys.size(), floor);
    out << "peak memory:                 " << TamberBench::peakMemoryKiB() / 1024 << " MiB\n";
    out << "(checksum " << checksum % 1000 << ")\n";
    return 0;
}
