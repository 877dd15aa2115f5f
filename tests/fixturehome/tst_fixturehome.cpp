// The fixture home as other tests see it: every fixture key and certificate listed through gpgmepp
// with the properties that tests rely on, a private environment, the import script's contract, and
// clean-up of agents and folders whichever way a test program ends.
#include "fixturekeys.h"
#include "keylisting.h"
#include "testenvironment.h"

#include "environment/gpgmecompat.h"

#include <gpgme++/key.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cstring>
#include <iterator>

#include <pwd.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Tamber::Tests;
namespace OpenPGP = Tamber::Tests::Fixtures::OpenPGP;
namespace CMS = Tamber::Tests::Fixtures::CMS;

namespace
{
// Upper limit for each wait on an external program: the import script, gpgconf and the endings
// program. It is generous because an import runs many GnuPG steps; a run that ends sooner doesn't
// wait it out.
constexpr int processTimeoutMs = 120000;
// Limit for polling until agents and folders are gone. The clean-up may still be going on after
// the program itself has ended, so those checks retry up to this time instead of looking once.
constexpr int cleanupTimeoutMs = 20000;

// Null becomes the empty string, so a field that GPGME leaves unset compares equal to an empty
// fixture field, and QCOMPARE prints readable text on a mismatch.
QString text(const char *s)
{
    return QString::fromUtf8(s ? s : "");
}

// "<a@b>" and "a@b" alike: gpgsm lists certificate addresses in angle brackets.
QString bareAddress(const char *email)
{
    QString address = text(email);
    // Both brackets must be there, so an address with just one of them stays as it is. For "<a@b>"
    // the size is 5 and mid(1, 3) yields "a@b".
    if (address.startsWith(QLatin1Char('<')) && address.endsWith(QLatin1Char('>'))) {
        address = address.mid(1, address.size() - 2);
    }
    return address;
}

// True if at least one user ID of the key carries the address. Brackets are stripped from the
// key's side only, so the caller passes the bare address; the comparison is case-sensitive.
bool hasAddress(const GpgME::Key &key, const char *email)
{
    // userIDs() returns a vector by value, so it is kept in a local: begin() and end() must belong
    // to the same vector.
    const std::vector<GpgME::UserID> userIds = key.userIDs();
    return std::any_of(userIds.begin(), userIds.end(), [email](const GpgME::UserID &userId) {
        return bareAddress(userId.email()) == text(email);
    });
}

// Tells from /proc whether a process has ended. It works for processes that are not children of
// this one, such as an agent started by the endings program, which waitpid() could not wait for.
bool processGone(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) {
        return true;
    }
    // "pid (name) state ...": a zombie has ended, it only waits to be reaped.
    const QByteArray line = stat.readAll();
    // The name in parentheses may itself contain ") ", so the last occurrence marks its end. In
    // "12 (gpg-agent) S 1" it is found at 13, and the state letter "S" stands at 15. A line
    // without the marker, such as an empty read when the process vanishes after the open, counts
    // as gone.
    const int afterName = line.lastIndexOf(") ");
    return afterName < 0 || line.mid(afterName + 2, 1) == "Z" || line.mid(afterName + 2, 1) == "X";
}

// Takes the home folder from the user database, not from HOME, because HOME points into the
// temporary folder during the tests. The result is empty if the user has no entry.
QString realGnuPGHome()
{
    const passwd *entry = getpwuid(getuid());
    return entry ? QFile::decodeName(entry->pw_dir) + QStringLiteral("/.gnupg") : QString();
}

struct ScriptRun {
    // Stays -1 if the script could not start, ran into the timeout or was ended by a signal. A
    // check for "greater than 0" therefore accepts only a failure that the script itself reported.
    int exitCode = -1;
    QByteArray output;
};

// Runs the script that lies in the given fixtures folder, with the home as its sole argument, so a
// damaged copy of the fixtures is tested with its own copy of the script.
ScriptRun runImportScript(const QString &fixtures, const QString &home)
{
    QProcess process;
    // Standard error joins standard output, so the check for a quiet success also notices
    // warnings, and the failure checks find messages on either channel.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(fixtures + QStringLiteral("/import-fixtures"), {home});
    ScriptRun run;
    if (process.waitForStarted() && process.waitForFinished(processTimeoutMs) && process.exitStatus() == QProcess::NormalExit) {
        run.exitCode = process.exitCode();
    }
    // Read whatever the outcome, so that a failing check can show what the script said before it
    // stopped.
    run.output = process.readAll();
    return run;
}

// Stops the GnuPG daemons of one home. GNUPGHOME is changed in the environment of the gpgconf
// process alone, so this test's own home and its agent are not touched. The outcome is not
// reported.
void killAgentsOf(const QString &home)
{
    QProcess process;
    // setProcessEnvironment() replaces the whole environment, so it starts from a copy of the
    // current one; otherwise PATH and the other variables would be missing for gpgconf.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("GNUPGHOME"), home);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral("gpgconf"), {QStringLiteral("--kill"), QStringLiteral("all")});
    process.waitForFinished(processTimeoutMs);
}

// Copies a folder with its subfolders and stops at the first failure, leaving what was copied so
// far. The target folder may exist already, but a file of the same name in it makes the copy fail,
// as QFile::copy() does not overwrite.
bool copyFolder(const QString &from, const QString &to)
{
    if (!QDir().mkpath(to)) {
        return false;
    }
    // Without NoDotAndDotDot the recursion would enter "." and ".." and not end. Hidden makes dot
    // files part of the copy.
    const QFileInfoList entries = QDir(from).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo &entry : entries) {
        const QString target = to + QLatin1Char('/') + entry.fileName();
        const bool copied = entry.isDir() ? copyFolder(entry.filePath(), target) : QFile::copy(entry.filePath(), target);
        if (!copied) {
            return false;
        }
    }
    return true;
}

// A copy of the fixtures whose first OpenPGP key file is damaged.
bool makeBrokenFixtures(const QString &folder)
{
    // The whole set is copied, not just the key file, because runImportScript() starts the script
    // from this folder and the original fixtures must stay intact.
    if (!copyFolder(fixturesDirectory(), folder)) {
        return false;
    }
    // The file keeps its name and place, so the import fails on its content and not on a missing
    // file. The destructor closes it on return, which puts the new content on disk before a script
    // reads it.
    QFile key(folder + QStringLiteral("/openpgp/own.asc"));
    if (!key.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return false;
    }
    key.write("-----BEGIN PGP PUBLIC KEY BLOCK-----\n\nbm90IGEga2V5\n=AAAA\n-----END PGP PUBLIC KEY BLOCK-----\n");
    return true;
}
}

// Lists the keys of the home once in initTestCase() and lets the tests compare these four lists
// with the fixture tables, so the tests must not change them. Functions ending in _data supply the
// rows for the test of the same name. The tests of the import script and of clean-up leave the
// lists alone and work on homes and processes of their own.
class FixtureHomeTest : public QObject
{
    Q_OBJECT
    std::vector<GpgME::Key> m_openPGP;
    // Holds the keys whose secret part is in the home; a test learns that a key has a secret by
    // finding its fingerprint here. It is listed without key grips and signatures, so those must
    // be read from m_openPGP.
    std::vector<GpgME::Key> m_openPGPSecret;
    std::vector<GpgME::Key> m_cms;
    std::vector<GpgME::Key> m_cmsSecret;

    // Looks the fixture up by fingerprint in the public list. The result can be a null key, which
    // the caller has to check with isNull() if it needs a clear failure message.
    const GpgME::Key openPGPKey(const Fixtures::OpenPGPKey &fixture) const
    {
        return findKey(m_openPGP, fixture.fingerprint);
    }
    const GpgME::Key certificate(const Fixtures::Certificate &fixture) const
    {
        return findKey(m_cms, fixture.fingerprint);
    }

private Q_SLOTS:
    // Qt Test calls this before the other tests and skips them if it fails, so they can rely on
    // complete lists.
    void initTestCase()
    {
        GpgME::Error error;
        // The comparison with the fixtures needs the key grips and certifications() needs the
        // signatures; without these modes the fields would be empty. The error is checked after
        // each listing because the next one overwrites it.
        m_openPGP = listKeys(GpgME::OpenPGP, GpgME::WithKeygrip | GpgME::Signatures, false, &error);
        QVERIFY2(Tamber::GpgMECompat::isSuccess(error), error.asString());
        m_openPGPSecret = listKeys(GpgME::OpenPGP, 0, true, &error);
        QVERIFY2(Tamber::GpgMECompat::isSuccess(error), error.asString());
        m_cms = listKeys(GpgME::CMS, GpgME::WithKeygrip, false, &error);
        QVERIFY2(Tamber::GpgMECompat::isSuccess(error), error.asString());
        m_cmsSecret = listKeys(GpgME::CMS, 0, true, &error);
        QVERIFY2(Tamber::GpgMECompat::isSuccess(error), error.asString());
    }

    void environmentPointsIntoTheTemporaryFolder_data()
    {
        QTest::addColumn<QByteArray>("variable");
        for (const char *variable : {"HOME", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_HOME", "XDG_STATE_HOME",
                                     "XDG_CACHE_HOME", "XDG_RUNTIME_DIR", "GNUPGHOME"}) {
            QTest::newRow(variable) << QByteArray(variable);
        }
    }
    void environmentPointsIntoTheTemporaryFolder()
    {
        QFETCH(QByteArray, variable);
        const QString value = QFile::decodeName(qgetenv(variable.constData()));
        // An empty root would turn the prefix below into "/", which every absolute path matches,
        // and the check would prove nothing.
        QVERIFY(!temporaryRoot().isEmpty());
        // The slash belongs to the prefix: with the root /tmp/tmb-a, a folder such as
        // /tmp/tmb-ab/x must not pass.
        QVERIFY2(value.startsWith(temporaryRoot() + QLatin1Char('/')), qPrintable(value));
        QVERIFY(QFileInfo(value).isDir());
    }

    // Asks gpgconf which home it uses instead of relying on the variable, so the test covers what
    // the GnuPG programs really do.
    void gnupgUsesTheTemporaryHome()
    {
        QByteArray output;
        QCOMPARE(runGnuPG(QStringLiteral("gpgconf"), {QStringLiteral("--list-dirs"), QStringLiteral("homedir")},
                          QByteArray(), &output),
                 0);
        const QString homeDir = QFile::decodeName(output.trimmed());
        QCOMPARE(homeDir, gnupgHome());
        QVERIFY(homeDir != realGnuPGHome());
        // Masks out the owner's bits and expects nothing to remain. Mode 0700 gives an empty set,
        // while 0750 would leave the group's read and execute bits and fail.
        QCOMPARE(QFileInfo(homeDir).permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                                     | QFile::WriteOther | QFile::ExeOther),
                 QFile::Permissions());
        // The agent's sockets live in the home: their paths must fit a socket address.
        QCOMPARE(runGnuPG(QStringLiteral("gpgconf"), {QStringLiteral("--list-dirs"), QStringLiteral("agent-extra-socket")},
                          QByteArray(), &output),
                 0);
        // Strictly less, because the terminating null byte needs room too: with the 108 bytes of
        // sun_path on Linux the longest path is 107 bytes.
        QVERIFY2(size_t(output.trimmed().size()) < sizeof(sockaddr_un::sun_path), output.constData());
    }

    // Compares numbers only. Together with openPGPKeysAreListedAsDescribed(), which finds each
    // fixture by fingerprint, equal numbers mean that no foreign key is in the home.
    void openPGPListingHoldsOnlyTheFixtures()
    {
        QCOMPARE(m_openPGP.size(), std::size(OpenPGP::all));
        const int expectedSecret = int(std::count_if(std::begin(OpenPGP::all), std::end(OpenPGP::all),
                                                     [](const Fixtures::OpenPGPKey *key) {
                                                         return key->hasSecret;
                                                     }));
        QCOMPARE(int(m_openPGPSecret.size()), expectedSecret);
        // The fixtures must include keys with and without a secret part; otherwise the comparisons
        // of hasSecret would only ever see one outcome.
        QVERIFY(expectedSecret > 0 && expectedSecret < int(m_openPGP.size()));
    }

    void openPGPKeysAreListedAsDescribed_data()
    {
        QTest::addColumn<int>("index");
        // Each row carries an index into the table and the fixture's name as its tag, so a failure
        // names the key concerned.
        for (int i = 0; i < int(std::size(OpenPGP::all)); ++i) {
            QTest::newRow(OpenPGP::all[i]->name) << i;
        }
    }
    void openPGPKeysAreListedAsDescribed()
    {
        QFETCH(int, index);
        const Fixtures::OpenPGPKey &fixture = *OpenPGP::all[index];
        const GpgME::Key key = openPGPKey(fixture);
        QVERIFY2(!key.isNull(), fixture.fingerprint);
        QCOMPARE(key.protocol(), GpgME::OpenPGP);
        QCOMPARE(text(key.keyID()), text(fixture.keyId));
        // Subkey 0 is the primary key in GPGME, so grip, algorithm and both times describe the
        // primary key here.
        QCOMPARE(text(key.subkey(0).keyGrip()), text(fixture.keyGrip));
        QCOMPARE(text(key.subkey(0).algoName().c_str()), text(fixture.algorithm));
        QCOMPARE(qulonglong(key.subkey(0).creationTime()), qulonglong(fixture.creationTime));
        QCOMPARE(qulonglong(key.subkey(0).expirationTime()), qulonglong(fixture.expirationTime));
        QCOMPARE(!findKey(m_openPGPSecret, fixture.fingerprint).isNull(), fixture.hasSecret);
        QCOMPARE(key.isExpired(), fixture.isExpired);
        QCOMPARE(key.isRevoked(), fixture.isRevoked);

        // Must come before the loop: a key with more user IDs than the fixture would make the loop
        // read past the described ones.
        QCOMPARE(key.numUserIDs(), uint(fixture.userIdCount));
        for (unsigned i = 0; i < key.numUserIDs(); ++i) {
            QCOMPARE(text(key.userID(i).id()), text(fixture.userIds[i]));
        }
        // Checks the fixture table against itself: the first user ID has to end with the fixture's
        // address in angle brackets.
        QVERIFY(text(fixture.userIds[0]).endsWith(QLatin1Char('<') + text(fixture.email) + QLatin1Char('>')));
        // The address is compared only if GPGME's mailbox parser accepts the user ID. For the ID
        // with markup it returns an empty string, and userIdWithMarkupAndNonAscii() covers what is
        // listed then.
        if (!GpgME::UserID::addrSpecFromString(fixture.userIds[0]).empty()) {
            QCOMPARE(text(key.userID(0).email()), text(fixture.email));
            QCOMPARE(text(key.userID(0).addrSpec().c_str()), text(fixture.email));
        }
        QCOMPARE(key.userID(0).validity(), fixture.validity);

        const std::vector<GpgME::Subkey> subkeys = key.subkeys();
        const auto encryptionSubkey = std::find_if(subkeys.begin(), subkeys.end(), [](const GpgME::Subkey &subkey) {
            return subkey.canEncrypt();
        });
        // The fixture marks a key without encryption subkey by an empty fingerprint, not by a null
        // pointer, which could not be dereferenced here.
        QCOMPARE(Tamber::GpgMECompat::hasEncrypt(key), *fixture.encryptionSubkeyFingerprint != '\0');
        // A sign-only key has no match, and the end iterator must not be dereferenced.
        if (encryptionSubkey != subkeys.end()) {
            QCOMPARE(text(encryptionSubkey->fingerprint()), text(fixture.encryptionSubkeyFingerprint));
        }
    }

    void ownKeysAreUltimatelyTrusted()
    {
        for (const GpgME::Key &secret : m_openPGPSecret) {
            // The secret list only tells which keys are the user's own; trust and validity are
            // read from the public listing of the same key.
            const GpgME::Key key = findKey(m_openPGP, secret.primaryFingerprint());
            QVERIFY(!key.isNull());
            QCOMPARE(key.ownerTrust(), GpgME::Key::Ultimate);
            // Owner trust is checked before this point because it holds for an expired key as
            // well; only the validity checks are skipped.
            if (key.isExpired()) {
                continue; // gpg gives an expired key no validity, trusted or not
            }
            for (const GpgME::UserID &userId : key.userIDs()) {
                QCOMPARE(userId.validity(), GpgME::UserID::Ultimate);
            }
        }
        // The loop would also pass with an empty secret list; this line ties the test to one key
        // that must be there.
        QCOMPARE(openPGPKey(OpenPGP::own).userID(0).validity(), GpgME::UserID::Ultimate);
    }

    // A local certification gives the same full validity as an exportable one, whereas one by a
    // key that is not in the home leaves the validity unknown.
    void certifications_data()
    {
        QTest::addColumn<QByteArray>("fingerprint");
        QTest::addColumn<QByteArray>("certifierKeyId"); // empty: a key that is not in the home
        QTest::addColumn<bool>("exportable");
        QTest::addColumn<int>("validity");
        QTest::newRow("exportable by own") << QByteArray(OpenPGP::rita.fingerprint) << QByteArray(OpenPGP::own.keyId)
                                           << true << int(GpgME::UserID::Full);
        QTest::newRow("local by own") << QByteArray(OpenPGP::nina.fingerprint) << QByteArray(OpenPGP::own.keyId)
                                      << false << int(GpgME::UserID::Full);
        QTest::newRow("by an unknown key") << QByteArray(OpenPGP::bruno.fingerprint) << QByteArray() << true
                                           << int(GpgME::UserID::Unknown);
    }
    void certifications()
    {
        QFETCH(QByteArray, fingerprint);
        QFETCH(QByteArray, certifierKeyId);
        QFETCH(bool, exportable);
        QFETCH(int, validity);
        const GpgME::Key key = findKey(m_openPGP, fingerprint.constData());
        QVERIFY(!key.isNull());
        QCOMPARE(int(key.userID(0).validity()), validity);

        std::vector<GpgME::UserID::Signature> certifications;
        for (const GpgME::UserID::Signature &signature : key.userID(0).signatures()) {
            // A signature whose signer is the key itself is a self-signature, not a certification
            // by somebody else, and is left out.
            if (std::strcmp(signature.signerKeyID(), key.keyID()) != 0) {
                certifications.push_back(signature);
            }
        }
        // Exactly one must remain. A mismatch ends the test here, so front() below is not called
        // on an empty vector.
        QCOMPARE(certifications.size(), size_t(1));
        const GpgME::UserID::Signature &certification = certifications.front();
        QCOMPARE(certification.isExportable(), exportable);
        const bool certifierKnown = std::any_of(m_openPGP.begin(), m_openPGP.end(), [&](const GpgME::Key &other) {
            return std::strcmp(other.keyID(), certification.signerKeyID()) == 0;
        });
        // For an unknown certifier there is no key ID to compare; what counts is that no listed
        // key has the signer's ID.
        if (certifierKeyId.isEmpty()) {
            QVERIFY(!certifierKnown);
        } else {
            QCOMPARE(QByteArray(certification.signerKeyID()), certifierKeyId);
        }
    }

    // Separates having an encryption subkey from being able to use it: hasEncrypt() stays true for
    // the expired key while canEncrypt() is false. The secret key is present, so its absence is
    // not what makes the key unusable.
    void expiredKeyHasNoUsableSubkey()
    {
        const GpgME::Key key = openPGPKey(OpenPGP::eve);
        QVERIFY(key.isExpired());
        for (const GpgME::Subkey &subkey : key.subkeys()) {
            QVERIFY(subkey.isExpired());
        }
        QVERIFY(Tamber::GpgMECompat::hasEncrypt(key));
        QVERIFY(!key.canEncrypt());
        QVERIFY(!findKey(m_openPGPSecret, OpenPGP::eve.fingerprint).isNull());
    }

    // Covers two cases that are easily confused: a revoked key, which need not be expired, and a
    // valid key with one revoked user ID.
    void revokedKeyAndRevokedUserId()
    {
        const GpgME::Key rob = openPGPKey(OpenPGP::rob);
        QVERIFY(rob.isRevoked());
        QVERIFY(!rob.isExpired());

        const GpgME::Key mia = openPGPKey(OpenPGP::mia);
        QVERIFY(!mia.isRevoked());
        QCOMPARE(text(mia.userID(0).email()), QStringLiteral("mia@example.com"));
        QStringList revoked;
        for (const GpgME::UserID &userId : mia.userIDs()) {
            if (userId.isRevoked()) {
                revoked << text(userId.email());
            }
        }
        // Comparing the whole list proves that the old address is revoked and that no other user
        // ID is.
        QCOMPARE(revoked, QStringList{QStringLiteral("mia.old@example.com")});
    }

    void signOnlyKeyHasNoEncryptionSubkey()
    {
        const GpgME::Key key = openPGPKey(OpenPGP::sam);
        // The count includes the primary key, so 1 means that there is no further subkey.
        QCOMPARE(key.numSubkeys(), 1u);
        QVERIFY(!Tamber::GpgMECompat::hasEncrypt(key));
        QVERIFY(key.canSign());
        QVERIFY(!findKey(m_openPGPSecret, OpenPGP::sam.fingerprint).isNull());
    }

    void userIdWithMarkupAndNonAscii()
    {
        const GpgME::Key key = openPGPKey(OpenPGP::zoe);
        QCOMPARE(text(key.userID(0).id()), QStringLiteral("Zo\u00eb <b>Bold</b> <zoe@example.org>"));
        // GPGME takes the first "<" for the start of the address, and its mailbox check refuses
        // the user ID: tests of e-mail texts and lookups meet exactly this.
        QCOMPARE(text(key.userID(0).email()), QStringLiteral("b"));
        QVERIFY(key.userID(0).addrSpec().empty());
    }

    // One certificate alone has its secret key in the home. The size is checked first, as front()
    // needs a non-empty list.
    void cmsListingHoldsOnlyTheFixtures()
    {
        QCOMPARE(m_cms.size(), std::size(CMS::all));
        QCOMPARE(m_cmsSecret.size(), size_t(1));
        QCOMPARE(text(m_cmsSecret.front().primaryFingerprint()), text(CMS::both.fingerprint));
    }

    void certificatesAreListedAsDescribed_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < int(std::size(CMS::all)); ++i) {
            QTest::newRow(CMS::all[i]->name) << i;
        }
    }
    void certificatesAreListedAsDescribed()
    {
        QFETCH(int, index);
        const Fixtures::Certificate &fixture = *CMS::all[index];
        const GpgME::Key key = certificate(fixture);
        QVERIFY2(!key.isNull(), fixture.fingerprint);
        QCOMPARE(key.protocol(), GpgME::CMS);
        // For a certificate, user ID 0 is the subject DN; addresses follow as further user IDs.
        QCOMPARE(text(key.userID(0).id()), text(fixture.subject));
        QCOMPARE(text(key.issuerName()), text(fixture.issuer));
        QCOMPARE(text(key.chainID()), text(fixture.issuerFingerprint));
        QCOMPARE(text(key.issuerSerial()), text(fixture.serial));
        QCOMPARE(text(key.subkey(0).keyGrip()), text(fixture.keyGrip));
        QCOMPARE(!findKey(m_cmsSecret, fixture.fingerprint).isNull(), fixture.hasSecret);
        QCOMPARE(key.isExpired(), fixture.isExpired);
        QCOMPARE(key.userID(0).validity(), fixture.validity);
        // With an address, one of the user IDs must carry it. Without one, the subject DN has to
        // be the only user ID.
        if (*fixture.email) {
            QVERIFY(hasAddress(key, fixture.email));
        } else {
            QCOMPARE(key.numUserIDs(), 1u);
        }
    }

    void chainsLeadToTheTrustedRoot_data()
    {
        QTest::addColumn<QByteArray>("fingerprint");
        QTest::addColumn<bool>("expired");
        QTest::newRow("both") << QByteArray(CMS::both.fingerprint) << false;
        QTest::newRow("carla") << QByteArray(CMS::carla.fingerprint) << false;
        QTest::newRow("ed") << QByteArray(CMS::ed.fingerprint) << true;
    }
    // Climbs from a person's certificate to the intermediate and on to the root. Each chainID() is
    // the issuer's fingerprint, so it serves as the search key for the next step in the same list.
    void chainsLeadToTheTrustedRoot()
    {
        QFETCH(QByteArray, fingerprint);
        QFETCH(bool, expired);
        const GpgME::Key person = findKey(m_cms, fingerprint.constData());
        QVERIFY(!person.isNull());
        QCOMPARE(person.isExpired(), expired);
        // Expiry costs the person's certificate its validity, but the intermediate and the root
        // above it must keep theirs, as checked below.
        QCOMPARE(person.userID(0).validity(), expired ? GpgME::UserID::Unknown : GpgME::UserID::Full);

        const GpgME::Key intermediate = findKey(m_cms, person.chainID());
        QVERIFY(!intermediate.isNull());
        QCOMPARE(text(intermediate.primaryFingerprint()), text(CMS::intermediate.fingerprint));
        QVERIFY(!intermediate.isRoot());
        QCOMPARE(intermediate.userID(0).validity(), GpgME::UserID::Full);

        const GpgME::Key root = findKey(m_cms, intermediate.chainID());
        QVERIFY(!root.isNull());
        QVERIFY(root.isRoot());
        QCOMPARE(text(root.primaryFingerprint()), text(CMS::root.fingerprint));
        QCOMPARE(root.userID(0).validity(), GpgME::UserID::Ultimate);
    }

    // Comma and plus separate the parts of a DN, so inside a value they appear with a backslash.
    // The doubled backslashes in the literals stand for one: the subject contains "O=Smith\, Jones
    // & Partners".
    void dnValuesNeedEscaping()
    {
        const QString subject = text(certificate(CMS::carla).userID(0).id());
        QVERIFY2(subject.contains(QLatin1String("O=Smith\\, Jones & Partners")), qPrintable(subject));
        QVERIFY2(subject.contains(QLatin1String("OU=R\\+D")), qPrintable(subject));
    }

    void oneAddressInBothProtocols()
    {
        const char *const address = Fixtures::bothProtocolsEmail;
        const GpgME::Key openPGP = openPGPKey(OpenPGP::both);
        const GpgME::Key cms = certificate(CMS::both);
        QVERIFY(hasAddress(openPGP, address));
        QVERIFY(hasAddress(cms, address));
        // The S/MIME address stands in the DN as well as in the subject alternative name.
        QVERIFY(text(cms.userID(0).id()).contains(QLatin1String("1.2.840.113549.1.9.1=#")));
        QVERIFY(!findKey(m_openPGPSecret, OpenPGP::both.fingerprint).isNull());
        QVERIFY(!findKey(m_cmsSecret, CMS::both.fingerprint).isNull());
        QCOMPARE(openPGP.userID(0).validity(), GpgME::UserID::Ultimate);
        QCOMPARE(cms.userID(0).validity(), GpgME::UserID::Full);
        // Counts keys, not user IDs: a certificate that lists the address twice counts once. One
        // OpenPGP key and one certificate give 2, and a further key with this address would break
        // the test.
        int keysWithAddress = 0;
        for (const auto *keys : {&m_openPGP, &m_cms}) {
            keysWithAddress += int(std::count_if(keys->begin(), keys->end(), [address](const GpgME::Key &key) {
                return hasAddress(key, address);
            }));
        }
        QCOMPARE(keysWithAddress, 2);
    }

    void importScript_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("fresh home: quiet success") << QStringLiteral("fresh") << true;
        QTest::newRow("home in use: refused") << QStringLiteral("non-empty") << false;
        QTest::newRow("damaged key file: loud failure") << QStringLiteral("broken") << false;
    }
    // Runs the script on a home in one of three states. "fresh" prepares nothing, so the script
    // has to create the home itself; "non-empty" puts a file there first; "broken" swaps the
    // fixtures for a damaged copy.
    void importScript()
    {
        QFETCH(QString, setup);
        QFETCH(bool, succeeds);
        // The folder lies inside the temporary root and is removed when the test returns. Its
        // short name also matters, since sockets in the home below it have to fit a socket
        // address.
        QTemporaryDir work(temporaryRoot() + QStringLiteral("/imp-XXXXXX"));
        QVERIFY(work.isValid());
        const QString home = work.path() + QStringLiteral("/h");
        QString fixtures = fixturesDirectory();
        const QString keptFile = home + QStringLiteral("/keep.txt");
        if (setup == QLatin1String("non-empty")) {
            QVERIFY(QDir().mkpath(home));
            QFile keep(keptFile);
            QVERIFY(keep.open(QIODevice::WriteOnly));
            keep.write("mine");
        } else if (setup == QLatin1String("broken")) {
            fixtures = work.path() + QStringLiteral("/fx");
            QVERIFY(makeBrokenFixtures(fixtures));
        }

        const ScriptRun run = runImportScript(fixtures, home);
        // Comes before the checks, because a failing check returns at once and would leave an
        // agent running for a home that is about to be deleted.
        killAgentsOf(home);

        if (succeeds) {
            QCOMPARE(run.exitCode, 0);
            QVERIFY2(run.output.isEmpty(), run.output.constData());
            QCOMPARE(QFileInfo(home).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
            QVERIFY(QFileInfo::exists(home + QStringLiteral("/trustlist.txt")));
        } else {
            // A value of -1 would mean that the script did not run to its end, which does not
            // count as a refusal.
            QVERIFY2(run.exitCode > 0, run.output.constData());
            QVERIFY2(run.output.contains("import-fixtures: "), run.output.constData());
        }
        if (setup == QLatin1String("non-empty")) {
            // Refusing must leave the home as it was. Hidden entries are listed too, so a dot file
            // left behind would be noticed.
            QCOMPARE(QDir(home).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                     QStringList{QStringLiteral("keep.txt")});
        }
        if (setup == QLatin1String("broken")) {
            // What gpg said about the damaged file comes along.
            QVERIFY2(run.output.contains("gpg:"), run.output.constData());
        }
    }

    // "crashes" says how QProcess must report the end. Abort, qFatal and kill all end the program
    // by a signal; only the normal return reaches tearDownEnvironment(), so in the other rows the
    // clean-up has to happen without it.
    void endingCleansUp_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::addColumn<bool>("crashes");
        QTest::newRow("normal return") << QStringLiteral("return") << false;
        QTest::newRow("crash") << QStringLiteral("crash") << true;
        QTest::newRow("qFatal") << QStringLiteral("fatal") << true;
        QTest::newRow("killed") << QStringLiteral("hang") << true;
    }
    void endingCleansUp()
    {
        QFETCH(QString, ending);
        QFETCH(bool, crashes);
        QProcess child;
        child.start(qEnvironmentVariable("TAMBER_ENDINGS_PROGRAM"), {QStringLiteral("empty"), ending});
        QVERIFY2(child.waitForStarted(), qPrintable(child.errorString()));
        // Waits for the line with the root and the two process IDs, but gives up early if the
        // program ends without printing it. The field count below then fails, since an empty line
        // splits into a single field.
        QTRY_VERIFY_WITH_TIMEOUT(child.canReadLine() || child.state() == QProcess::NotRunning, processTimeoutMs);
        const QList<QByteArray> fields = child.readLine().trimmed().split(' ');
        QCOMPARE(fields.size(), 3);
        const QString root = QFile::decodeName(fields[0]);
        // The child must have a root of its own; if it shared this test's folder, its clean-up
        // would delete the home that the other tests use.
        QVERIFY2(root.startsWith(QLatin1String("/tmp/tmb-")) && root != temporaryRoot(), qPrintable(root));
        bool agentRunning = false;
        // The endings program prints "none" if it got no process ID from the agent. The conversion
        // then fails, so the checks below cannot pass for an agent that never ran.
        const qint64 agentPid = fields[1].toLongLong(&agentRunning);
        QVERIFY2(agentRunning, fields[1].constData());
        const qint64 secondAgentPid = fields[2].toLongLong(&agentRunning);
        QVERIFY2(agentRunning, fields[2].constData());

        // Killed only after the line has been read, as both agents are running by then. Without
        // the kill this child would pause forever.
        if (ending == QLatin1String("hang")) {
            child.kill();
        }
        // waitForFinished() returns false for a process that has already ended, so the state is
        // asked first.
        QVERIFY(child.state() == QProcess::NotRunning || child.waitForFinished(processTimeoutMs));
        QCOMPARE(child.exitStatus() == QProcess::CrashExit, crashes);
        QTRY_VERIFY_WITH_TIMEOUT(processGone(agentPid), cleanupTimeoutMs);
        // The second agent runs in a home that the environment did not set up itself, only beside
        // it under the same root; it has to be stopped as well.
        QTRY_VERIFY_WITH_TIMEOUT(processGone(secondAgentPid), cleanupTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(root), cleanupTimeoutMs);
    }

    // Hands the endings program a damaged set of fixtures through TAMBER_FIXTURES_DIR. It is told
    // to return normally, so a crash exit can only come from the setup before that.
    void failedFixtureImportIsFatal()
    {
        QTemporaryDir work(temporaryRoot() + QStringLiteral("/fat-XXXXXX"));
        QVERIFY(work.isValid());
        const QString fixtures = work.path() + QStringLiteral("/fx");
        QVERIFY(makeBrokenFixtures(fixtures));

        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TAMBER_FIXTURES_DIR"), fixtures);
        child.setProcessEnvironment(environment);
        child.start(qEnvironmentVariable("TAMBER_ENDINGS_PROGRAM"), {QStringLiteral("fixtures"), QStringLiteral("return")});
        QVERIFY(child.waitForFinished(processTimeoutMs));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        const QString errors = QString::fromUtf8(child.readAllStandardError());
        // The program prints its line after setting up the environment, so any output would mean
        // that it went on despite the failed import.
        QVERIFY2(child.readAllStandardOutput().isEmpty(), "the program must not get past the import");
        QVERIFY2(errors.contains(QLatin1String("cannot import the GnuPG fixtures")), qPrintable(errors));
        QVERIFY2(errors.contains(QLatin1String("importing the OpenPGP keys failed")), qPrintable(errors));

        // No line with the root was printed, so the root is taken from the error message. From "
        // into /tmp/tmb-Ab12/g " the group captures "/tmp/tmb-Ab12", the folder above the home,
        // which has to disappear as a whole.
        const QRegularExpressionMatch home = QRegularExpression(QStringLiteral(" into (/tmp/tmb-\\w+)/g ")).match(errors);
        QVERIFY2(home.hasMatch(), qPrintable(errors));
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(home.captured(1)), cleanupTimeoutMs);
    }
};

// initTestCase() lists the keys right away, so the environment and the imported fixtures have to
// be ready before the test object runs.
TAMBER_TEST_MAIN_WITH_KEYS(FixtureHomeTest)
#include "tst_fixturehome.moc"
