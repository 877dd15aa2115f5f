// The display texts of a key list: Formatting::summaryLine, Formatting::toolTip (with the options of
// the selection widgets) and Formatting::prettyName over every key of a keyring of 10,000 OpenPGP
// keys, against the floor: a loop that reads the same GPGME fields and turns the texts among them
// into QStrings.
//
//     bench_formatting [number of keys]
//
// The first run makes the keyring with one "gpg --batch --gen-key" run (ed25519 keys with a cv25519
// subkey, no passphrase, a fixed creation date; every third key with a comment) and keeps it in the
// build folder, as keyring-<number of keys>. Later runs only list it. The program has its own HOME
// and XDG folders, so no user setting is read.
#include <presentation/formatting_names.h>
#include <presentation/formatting_summaries.h>
#include <presentation/formatting_tooltips.h>

#include <gpgme++/context.h>
#include <gpgme++/global.h>
#include <gpgme++/key.h>
#include <gpgme++/keylistresult.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace
{
constexpr int defaultKeyCount = 10000;
constexpr int rounds = 5;
// What the key-selection widgets ask for: validity, issuer, subject, validity period, fingerprint
// and user IDs.
constexpr int selectionToolTipFlags = 0x672;

QByteArray keyParameters(int count)
{
    QByteArray parameters;
    for (int index = 1; index <= count; ++index) {
        const QByteArray number = QByteArray::number(index).rightJustified(5, '0');
        parameters += "%no-protection\n"
                      "Key-Type: eddsa\nKey-Curve: ed25519\nKey-Usage: sign,cert\n"
                      "Subkey-Type: ecdh\nSubkey-Curve: cv25519\nSubkey-Usage: encrypt\n"
                      "Name-Real: Bench User " + number + "\n";
        if (index % 3 == 0) {
            parameters += "Name-Comment: team " + QByteArray::number(index % 7) + "\n";
        }
        parameters += "Name-Email: bench" + number + "@example.org\n"
                      "Expire-Date: 0\nCreation-Date: 20240101T000000\n%commit\n";
    }
    return parameters;
}

int runGnuPG(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    if (!process.waitForFinished(-1)) {
        return -1;
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// Made once: the marker file is written only after gpg succeeded.
bool ensureKeyring(const QString &home, int count, QTextStream &out)
{
    const QString marker = home + QStringLiteral("/bench-keyring-complete");
    if (QFile::exists(marker)) {
        return true;
    }
    out << "making a keyring of " << count << " keys in " << home << " (once) ..." << Qt::endl;
    QDir(home).removeRecursively();
    if (!QDir().mkpath(home) || !QFile::setPermissions(home, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        return false;
    }
    const QString parameterFile = home + QStringLiteral("/key-parameters");
    QFile parameters(parameterFile);
    if (!parameters.open(QIODevice::WriteOnly) || parameters.write(keyParameters(count)) < 0) {
        return false;
    }
    parameters.close();
    QElapsedTimer timer;
    timer.start();
    const int result = runGnuPG(QStringLiteral("gpg"), {QStringLiteral("--homedir"), home, QStringLiteral("--batch"),
                                                        QStringLiteral("--quiet"), QStringLiteral("--gen-key"), parameterFile});
    runGnuPG(QStringLiteral("gpgconf"), {QStringLiteral("--homedir"), home, QStringLiteral("--kill"), QStringLiteral("all")});
    if (result != 0) {
        out << "gpg failed with " << result << Qt::endl;
        return false;
    }
    out << "made in " << timer.elapsed() / 1000.0 << " s" << Qt::endl;
    QFile done(marker);
    return done.open(QIODevice::WriteOnly);
}

std::vector<GpgME::Key> listKeys(qint64 *nanoseconds)
{
    std::vector<GpgME::Key> keys;
    const std::unique_ptr<GpgME::Context> context(GpgME::Context::createForProtocol(GpgME::OpenPGP));
    if (!context) {
        return keys;
    }
    context->setKeyListMode(GpgME::Local | GpgME::Validate);
    QElapsedTimer timer;
    timer.start();
    GpgME::Error error = context->startKeyListing();
    while (error.code() == 0) {
        GpgME::Key key = context->nextKey(error);
        if (error.code() == 0) {
            keys.push_back(key);
        }
    }
    context->endKeyListing();
    *nanoseconds = timer.nsecsElapsed();
    return keys;
}

QString textOf(const char *text)
{
    return QString::fromUtf8(text);
}

// The fields the three texts read, turned into QStrings where they are texts; no formatting.
qsizetype readFields(const GpgME::Key &key)
{
    const GpgME::UserID userId = key.userID(0);
    QString text = textOf(userId.name()) + textOf(userId.email()) + textOf(userId.comment()) + textOf(userId.id())
        + textOf(key.primaryFingerprint());
    int validity = 0;
    for (const GpgME::UserID &each : key.userIDs()) {
        validity += each.validity() + (each.isRevoked() ? 1 : 0);
    }
    const GpgME::Subkey primary = key.subkey(0);
    const qint64 dates = qint64(primary.creationTime()) + qint64(primary.expirationTime()) + (primary.neverExpires() ? 1 : 0);
    const int flags = int(key.isRevoked()) + int(key.isExpired()) + int(key.isDisabled()) + int(key.isInvalid())
        + int(key.keyListMode()) + int(key.protocol());
    return text.size() + validity + flags + qsizetype(dates & 0xff);
}

// The best of several rounds, in nanoseconds.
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
    out << Qt::endl;
}
}

int main(int argc, char *argv[])
{
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : defaultKeyCount;
    QTemporaryDir privateHome;
    if (!privateHome.isValid()) {
        return 1;
    }
    const QString keyring = QStringLiteral(BENCH_KEYRING_FOLDER "/keyring-%1").arg(count);
    qputenv("HOME", privateHome.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (privateHome.path() + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_CONFIG_DIRS", (privateHome.path() + QStringLiteral("/etc")).toUtf8());
    qputenv("XDG_STATE_HOME", (privateHome.path() + QStringLiteral("/state")).toUtf8());
    qputenv("GNUPGHOME", keyring.toUtf8());
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);

    if (!ensureKeyring(keyring, count, out)) {
        out << "could not make the keyring" << Qt::endl;
        return 1;
    }
    GpgME::initializeLibrary();
    qint64 listing = 0;
    const std::vector<GpgME::Key> keys = listKeys(&listing);
    if (keys.empty()) {
        out << "the keyring lists no keys" << Qt::endl;
        return 1;
    }

    qsizetype checksum = 0;
    // The first call reads gpg's options (for the compliance mode) once; keep it out of the figures.
    checksum += Tamber::Formatting::summaryLine(keys.front()).size();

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

    out << "keys: " << keys.size() << " (best of " << rounds << " rounds)" << Qt::endl;
    report(out, "gpgme listing (once):        ", listing, keys.size(), 0);
    report(out, "read the same gpgme fields:  ", floor, keys.size(), 0);
    report(out, "summaryLine:                 ", summaryLines, keys.size(), floor);
    report(out, "toolTip (0x672):             ", toolTips, keys.size(), floor);
    report(out, "prettyName:                  ", names, keys.size(), floor);
    out << "checksum: " << checksum << Qt::endl;

    runGnuPG(QStringLiteral("gpgconf"), {QStringLiteral("--homedir"), keyring, QStringLiteral("--kill"), QStringLiteral("all")});
    return 0;
}
