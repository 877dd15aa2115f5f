// What the key filters cost a key list: for every key of a generated keyring, the filter a view
// shows it under (KeyFilterManager::filterMatching in the filtering and the appearance context) and
// the font, colours and icon of its row, against a loop that only reads the key fields those
// filters look at (the least any judging of a row must do).
//
//     bench_filters [number of keys]      (default 10,000)
//
// The keyring is generated once and cached under the build folder (bench/common). The program runs
// with its own HOME and XDG folders and writes a "libcorvanerc" there with the kind of appearance
// filters a site configures (revoked, expired, disabled, own, validity levels).
#include "benchenvironment.h"
#include "benchkeyring.h"

#include <presentation/keyfilter.h>
#include <presentation/keyfiltermanager.h>

#include <gpgme++/global.h>
#include <gpgme++/key.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QIcon>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <limits>
#include <vector>

namespace
{
constexpr int defaultKeyCount = 10000;
constexpr int rounds = 20;

const char siteFilters[] = "[Key Filter #1]\nName=Disabled\nid=disabled\nis-disabled=true\nforeground-color=128,128,128\n"
                           "font-italic=true\nmatch-contexts=appearance\n"
                           "[Key Filter #2]\nName=Revoked\nid=revoked\nis-revoked=true\nforeground-color=255,0,0\n"
                           "font-strikeout=true\nmatch-contexts=appearance\n"
                           "[Key Filter #3]\nName=Expired\nid=expired\nis-expired=true\nforeground-color=128,64,0\n"
                           "match-contexts=appearance\n"
                           "[Key Filter #4]\nName=Own\nid=own\nhas-secret-key=true\nis-revoked=false\nfont-bold=true\n"
                           "match-contexts=appearance\n"
                           "[Key Filter #5]\nName=Not trusted\nid=not-trusted\nis-at-most-validity=marginal\n"
                           "is-revoked=false\nis-expired=false\nbackground-color=255,255,200\nmatch-contexts=appearance\n"
                           "[Key Filter #6]\nName=Trusted\nid=trusted\nis-at-least-validity=full\nbackground-color=200,255,200\n"
                           "icon=security-high\nmatch-contexts=appearance\n"
                           "[Key Filter #7]\nName=Sign only\nid=sign-only\nhas-encrypt=false\nis-revoked=false\n"
                           "match-contexts=any\n";

// Private folders, with the site's filters in the configuration folder.
bool setUpPrivateWorld(const QTemporaryDir &root)
{
    if (!TamberBench::usePrivateFolders(root)) {
        return false;
    }
    QFile config(root.path() + QStringLiteral("/config/libcorvanerc"));
    return config.open(QIODevice::WriteOnly) && config.write(siteFilters) == qint64(sizeof siteFilters - 1);
}

// Best of the rounds, in milliseconds.
double bestOf(const std::function<void()> &work)
{
    double best = std::numeric_limits<double>::max();
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

// What the filters above and the built-in ones read of a key; summed so that nothing is skipped.
unsigned long readFilterFields(const GpgME::Key &key)
{
    unsigned long sum = key.isRevoked() + key.isExpired() + key.isInvalid() + key.isDisabled() + key.hasSecret()
        + key.canEncrypt() + (key.protocol() == GpgME::OpenPGP) + ((key.keyListMode() & GpgME::Validate) != 0)
        + key.ownerTrust() + key.userID(0).validity();
    for (const GpgME::Subkey &subkey : key.subkeys()) {
        sum += subkey.canEncrypt();
    }
    for (const GpgME::UserID &userID : key.userIDs()) {
        sum += userID.isRevoked() + userID.validity();
    }
    return sum;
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
        err << "bench_filters: no keyring: " << error << "\n";
        return 1;
    }
    const QTemporaryDir root;
    if (!root.isValid() || !setUpPrivateWorld(root)) {
        err << "bench_filters: cannot set up the private folders\n";
        return 1;
    }
    qputenv("GNUPGHOME", QFile::encodeName(home));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    GpgME::initializeLibrary();

    QElapsedTimer listingTimer;
    listingTimer.start();
    std::vector<GpgME::Key> keys;
    TamberBench::listKeys(GpgME::OpenPGP, GpgME::Local | GpgME::Validate | GpgME::WithSecret, keys, &error);
    const double listing = listingTimer.nsecsElapsed() / 1e6;
    TamberBench::stopAgents(home);
    if (!error.isEmpty() || keys.empty()) {
        err << "bench_filters: listing failed: " << error << "\n";
        return 1;
    }

    Tamber::KeyFilterManager *manager = Tamber::KeyFilterManager::instance();
    const QFont baseFont;

    unsigned long sink = 0;
    const double fields = bestOf([&] {
        for (const GpgME::Key &key : keys) {
            sink += readFilterFields(key);
        }
    });
    const double filtering = bestOf([&] {
        for (const GpgME::Key &key : keys) {
            sink += bool(manager->filterMatching(key, Tamber::KeyFilter::Filtering));
        }
    });
    const double appearance = bestOf([&] {
        for (const GpgME::Key &key : keys) {
            sink += bool(manager->filterMatching(key, Tamber::KeyFilter::Appearance));
        }
    });
    const double font = bestOf([&] {
        for (const GpgME::Key &key : keys) {
            sink += manager->font(key, baseFont).bold();
        }
    });
    const double colours = bestOf([&] {
        for (const GpgME::Key &key : keys) {
            sink += manager->fgColor(key).isValid() + manager->bgColor(key).isValid();
        }
    });
    const double icon = bestOf([&] {
        for (const GpgME::Key &key : keys) {
            sink += manager->icon(key).isNull();
        }
    });
    const double judging = filtering + appearance + font + colours;

    const auto perKey = [&keys](double ms) {
        return QString::number(ms * 1000.0 / double(keys.size()), 'f', 2);
    };
    out << "keys: " << keys.size() << " (best of " << rounds << " rounds), " << manager->model()->rowCount() << " filters\n";
    out << "gpgme listing (once):                       " << QString::number(listing, 'f', 1) << " ms\n";
    out << "read the judged key fields:                 " << QString::number(fields, 'f', 2) << " ms (" << perKey(fields)
        << " us per key)\n";
    out << "filterMatching, filtering context:          " << QString::number(filtering, 'f', 2) << " ms (" << perKey(filtering)
        << " us per key)\n";
    out << "filterMatching, appearance context:         " << QString::number(appearance, 'f', 2) << " ms ("
        << perKey(appearance) << " us per key)\n";
    out << "font:                                       " << QString::number(font, 'f', 2) << " ms (" << perKey(font)
        << " us per key)\n";
    out << "fgColor + bgColor:                          " << QString::number(colours, 'f', 2) << " ms (" << perKey(colours)
        << " us per key)\n";
    out << "icon:                                       " << QString::number(icon, 'f', 2) << " ms (" << perKey(icon)
        << " us per key)\n";
    out << "judging a row (matching, font, colours):    " << QString::number(judging, 'f', 2) << " ms\n";
    out << "ratio judging / reading the fields:         " << QString::number(judging / fields, 'f', 1) << "\n";
    out << "peak memory:                                " << TamberBench::peakMemoryKiB() / 1024 << " MiB\n";
    out << "(checksum " << sink % 1000 << ")\n";
    return 0;
}
