/*
 * Runs the OpenPGP and S/MIME key listing jobs against real gpg and gpgsm keyrings. initTestCase()
 * fills the temporary keyrings, then asks the command-line tools what they hold and keeps the
 * answer as the expectation for the tests after it. A typical test creates a job, hooks a Report
 * to its signals, starts it and waits until the job has deleted itself, which comes after the
 * result. Where a test needs a slow, silent or failing engine, a shell script wrapped around the
 * real program takes its place. Backend switches and the start hook are shared by the whole
 * process, so cleanup() resets them after each test.
 */
#include "environment/gpgmecompat.h"
#include "testenvironment.h"

#include <qgpgme/backendtesting.h>
#include <qgpgme/listallkeysjob.h>
#include <qgpgme/protocol.h>

#include <gpgme++/context.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QThread>

#include <gpg-error.h>

#include <atomic>
#include <map>
#include <string>

using QGpgME::ListAllKeysJob;

namespace
{
// In milliseconds. It only bounds a hang: the waits that use it end as soon as their condition
// holds.
constexpr int listingTimeout = 60000;
// Besides mixing up the key order, this number makes the slow engine slow enough: each bulk key
// gives at least the lines pub, fpr and uid, so 150 keys at 0.05 s a line take over 22 s. Lowering
// it weakens the cancel and process exit tests.
constexpr int bulkKeyCount = 150;

// Searches PATH and gives an empty string when there is no gpg; initTestCase() checks for that
// before anything else, as the wrapper scripts embed this path.
QString gpgProgram()
{
    return QStandardPaths::findExecutable(QStringLiteral("gpg"));
}

// Fingerprints by protocol, as the command-line tools list them, with the secret flag expected.
std::map<std::string, bool> expectedKeys[2];

// Slot 1 is for CMS and slot 0 for any other protocol. It returns a reference because
// initTestCase() assigns through it.
std::map<std::string, bool> &expectedFor(GpgME::Protocol protocol)
{
    return expectedKeys[protocol == GpgME::CMS ? 1 : 0];
}

// A failed command is only logged and gives an empty array, the same as a command that succeeds
// without output. Callers notice a failure later, by a missing fingerprint or a wrong key count.
QByteArray runOrFail(const QString &program, const QStringList &arguments, const QByteArray &input = QByteArray())
{
    QByteArray output;
    QByteArray errors;
    const int exitCode = Tamber::Tests::runGnuPG(program, arguments, input, &output, &errors);
    if (exitCode != 0) {
        qWarning() << program << arguments << "failed:" << errors;
        return QByteArray();
    }
    return output;
}

// The primary fingerprints and the secret flags of a colon listing ("fpr" right after "pub"/"crt"
// or "sec"/"crs").
std::map<std::string, bool> colonKeys(const QByteArray &publicListing, const QByteArray &secretListing)
{
    // Walks the records with one flag: a primary record arms it and the next "fpr" record uses it
    // up. For the sequence pub, fpr A, uid, sub, fpr B the result holds A alone, since B arrives
    // with the flag cleared.
    const auto primaryFingerprints = [](const QByteArray &listing) {
        std::vector<std::string> fingerprints;
        bool afterPrimary = false;
        for (const QByteArray &line : listing.split('\n')) {
            // The text after the last newline is an empty line; value(0) is then empty and matches
            // no record type.
            const QList<QByteArray> fields = line.split(':');
            const QByteArray type = fields.value(0);
            if (type == "pub" || type == "crt" || type == "sec" || type == "crs") {
                afterPrimary = true;
            } else if (type == "fpr" && afterPrimary) {
                // The fingerprint is the tenth field of an "fpr" record, index 9 from zero.
                // value() gives an empty array for a shorter record instead of reading out of
                // range.
                fingerprints.push_back(fields.value(9).toStdString());
                afterPrimary = false;
            } else if (type == "sub" || type == "ssb") {
                // Covers a primary record without a fingerprint of its own, whose subkey's
                // fingerprint would otherwise be taken for the primary one.
                afterPrimary = false;
            }
        }
        return fingerprints;
    };
    std::map<std::string, bool> keys;
    for (const std::string &fingerprint : primaryFingerprints(publicListing)) {
        keys[fingerprint] = false;
    }
    // The secret listing has to come second: a key found in both listings gets false first and is
    // then overwritten with true. In the other order every key in the public listing would end up
    // without a secret key.
    for (const std::string &fingerprint : primaryFingerprints(secretListing)) {
        keys[fingerprint] = true;
    }
    return keys;
}

// Returns an empty string when the pattern matches no key or more than one, so that a caller never
// goes on to delete or extend an arbitrary match. The secret flags are not needed here, hence the
// empty second listing.
QString singleFingerprint(const QString &program, const QString &pattern)
{
    const QByteArray listing = runOrFail(program, {QStringLiteral("--with-colons"), QStringLiteral("--list-keys"), pattern});
    const std::map<std::string, bool> keys = colonKeys(listing, QByteArray());
    return keys.size() == 1 ? QString::fromStdString(keys.begin()->first) : QString();
}

// A gpg that passes its output on one line at a time with a pause after each: a listing of the
// test keyring then takes far longer than any bound a test puts on a cancelation, and with a
// long pause the engine stays silent as gpg does while it checks its trust database.
QString writeSlowGpg(const QString &name, const QByteArray &pause)
{
    const QString path = Tamber::Tests::temporaryRoot() + QLatin1Char('/') + name;
    QFile script(path);
    if (!script.open(QIODevice::WriteOnly)) {
        return QString();
    }
    // The quotes keep a path with spaces together as one shell word.
    const QByteArray gpg = "'" + QFile::encodeName(gpgProgram()) + "'";
    // Version queries go straight to the real gpg, without pauses. The arguments are padded with a
    // space on both sides so that the option matches as a whole word in any position, the first
    // and last included. "IFS=" and "read -r" pass leading blanks and backslashes on unchanged,
    // and the loop gives up when its output can no longer be written, instead of sleeping through
    // the remaining lines.
    script.write("#!/bin/sh\n"
                 "case \" $* \" in\n"
                 "*\" --version \"*) exec " + gpg + " \"$@\" ;;\n"
                 "esac\n"
                 + gpg + " \"$@\" | while IFS= read -r line; do\n"
                 "    printf '%s\\n' \"$line\" || exit 1\n"
                 "    sleep " + pause + "\n"
                 "done\n");
    // Closing writes out the buffered text; the script must be complete on disk before an engine
    // starts it.
    script.close();
    // A newly created file is not executable, and the engine is started by running this file
    // directly.
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// What one job reported, recorded from its signals.
struct Report {
    // Counters instead of flags, so that a signal sent twice shows up as 2.
    int results = 0;
    int dones = 0;
    // Set when done() arrives while no result has been counted; the expected order is result
    // first.
    bool doneBeforeResult = false;
    // The thread on which the result handler ran, for comparison with the thread the job was
    // started on.
    QThread *resultThread = nullptr;
    GpgME::KeyListResult result;
    std::vector<GpgME::Key> keys;
};

// The job is also the context object of both connections, so the handlers run in the thread the
// job lives in and the connections vanish with it. They write through a plain pointer: the report
// must stay in place for as long as the job can still emit.
void record(ListAllKeysJob *job, Report *report)
{
    QObject::connect(job, &ListAllKeysJob::result, job,
                     [report](const GpgME::KeyListResult &result, const std::vector<GpgME::Key> &keys) {
                         ++report->results;
                         report->resultThread = QThread::currentThread();
                         report->result = result;
                         report->keys = keys;
                     });
    QObject::connect(job, &ListAllKeysJob::done, job, [report]() {
        ++report->dones;
        report->doneBeforeResult = report->results == 0;
    });
}

// Any protocol other than CMS gets the OpenPGP backend, and a missing backend gives null. A job
// that is started deletes itself after reporting; one that is never started stays with the caller.
ListAllKeysJob *createJob(GpgME::Protocol protocol, bool includeSignatures = false, bool validate = false)
{
    QGpgME::Protocol *backend = protocol == GpgME::CMS ? QGpgME::smime() : QGpgME::openpgp();
    return backend ? backend->listAllKeysJob(includeSignatures, validate) : nullptr;
}

// Compares the fingerprints byte by byte. Equal neighbours pass, and so does an empty list.
bool isSortedByFingerprint(const std::vector<GpgME::Key> &keys)
{
    return std::is_sorted(keys.begin(), keys.end(), [](const GpgME::Key &left, const GpgME::Key &right) {
        return qstrcmp(left.primaryFingerprint(), right.primaryFingerprint()) < 0;
    });
}

// Builds the same kind of map as colonKeys(), so that one comparison covers both the set of keys
// and their secret flags.
std::map<std::string, bool> secretFlags(const std::vector<GpgME::Key> &keys)
{
    std::map<std::string, bool> flags;
    for (const GpgME::Key &key : keys) {
        flags[key.primaryFingerprint()] = key.hasSecret();
    }
    return flags;
}

// The returned pointer refers into the given vector and holds only while that vector is alive and
// unchanged; it is null when no key matches.
const GpgME::Key *findKey(const std::vector<GpgME::Key> &keys, const QString &fingerprint)
{
    const auto it = std::find_if(keys.begin(), keys.end(), [&fingerprint](const GpgME::Key &key) {
        return QLatin1String(key.primaryFingerprint()) == fingerprint;
    });
    return it == keys.end() ? nullptr : &*it;
}
}

// Receives the result through a connection made by signature text, as the key cache connects.
class TextConnectedReceiver : public QObject
{
    Q_OBJECT
public:
    int calls = 0;
    // Shows whether the call was made directly or queued to the receiver's own thread.
    QThread *callThread = nullptr;
    size_t keyCount = 0;

public Q_SLOTS:
    // The parameter types carry their full namespaces because a connection by text compares the
    // spelled-out signatures.
    void listingDone(const GpgME::KeyListResult &result, const std::vector<GpgME::Key> &keys)
    {
        Q_UNUSED(result)
        ++calls;
        callThread = QThread::currentThread();
        keyCount = keys.size();
    }
};

// Qt Test runs the private slots as tests, with each _data() function supplying the rows for the
// test of the same name. The setup helpers stay outside that section so that they are not run as
// tests themselves. The keyrings are filled once and the tests only list them, so no test depends
// on another having run.
class QGpgMEJobsTest : public QObject
{
    Q_OBJECT
private:
    // Dora's primary fingerprint, kept from the key setup for the test that looks at her expired
    // subkey.
    QString m_expiredEncryptionFingerprint;
    // Pauses 0.05 s after each line: output keeps coming, but the whole listing takes many
    // seconds.
    QString m_slowGpg;
    // Pauses 3 s after each line, so that a cancel falls into a stretch without any output.
    QString m_stallingGpg;

    // Makes the four named keys and the bulk keys. A failing QVERIFY leaves only this function, so
    // the caller has to check for the failure itself.
    void makeOpenPGPKeys()
    {
        // The part of the command that is the same for each user; user ID, algorithm, usage and
        // expiry are appended in the loop.
        const QStringList quick = {QStringLiteral("--batch"), QStringLiteral("--passphrase"), QString(),
                                   QStringLiteral("--quick-gen-key")};
        for (const QString &uid : {QStringLiteral("Alice <alice@example.org>"), QStringLiteral("Bob <bob@example.org>"),
                                   QStringLiteral("Carol <carol@example.org>")}) {
            runOrFail(QStringLiteral("gpg"), quick + QStringList{uid, QStringLiteral("ed25519"), QStringLiteral("default"),
                                                                 QStringLiteral("never")});
        }
        // Carol stays as a public key only.
        const QString carol = singleFingerprint(QStringLiteral("gpg"), QStringLiteral("carol@example.org"));
        QVERIFY(!carol.isEmpty());
        // In batch mode gpg deletes a secret key only when it is named by its full fingerprint,
        // which is why the fingerprint is looked up first. Carol then stands for the entries
        // expected with a false secret flag.
        runOrFail(QStringLiteral("gpg"), {QStringLiteral("--batch"), QStringLiteral("--yes"),
                                          QStringLiteral("--delete-secret-keys"), carol});

        // Dora's only encryption subkey was made years ago and expired a year later.
        const QString past = QStringLiteral("20200101T000000");
        // The primary key can only certify and never expires, so the key as a whole stays valid
        // while its encryption subkey does not. No subkey is made here, which leaves the one added
        // next as subkey 1.
        runOrFail(QStringLiteral("gpg"), {QStringLiteral("--faked-system-time"), past, QStringLiteral("--batch"),
                                          QStringLiteral("--passphrase"), QString(), QStringLiteral("--quick-gen-key"),
                                          QStringLiteral("Dora <dora@example.org>"), QStringLiteral("ed25519"),
                                          QStringLiteral("cert"), QStringLiteral("never")});
        m_expiredEncryptionFingerprint = singleFingerprint(QStringLiteral("gpg"), QStringLiteral("dora@example.org"));
        QVERIFY(!m_expiredEncryptionFingerprint.isEmpty());
        // The validity of one year counts from the faked time, so it ran out around the end of
        // 2020.
        runOrFail(QStringLiteral("gpg"), {QStringLiteral("--faked-system-time"), past, QStringLiteral("--batch"),
                                          QStringLiteral("--passphrase"), QString(), QStringLiteral("--quick-add-key"),
                                          m_expiredEncryptionFingerprint, QStringLiteral("cv25519"),
                                          QStringLiteral("encr"), QStringLiteral("1y")});

        // Enough keys that the engine's order (insertion) and fingerprint order differ.
        QByteArray parameters;
        // Each block ends with %commit, which lets a single gpg run create all the keys instead of
        // one process per key. The blocks name no subkey, so a bulk key consists of its primary
        // key alone.
        for (int i = 0; i < bulkKeyCount; ++i) {
            parameters += "Key-Type: EDDSA\nKey-Curve: ed25519\nName-Real: Bulk " + QByteArray::number(i)
                + "\nName-Email: bulk" + QByteArray::number(i) + "@example.org\nExpire-Date: 0\n%no-protection\n%commit\n";
        }
        // The exit status is not looked at here; missing keys show up in the key count that
        // initTestCase() compares.
        runOrFail(QStringLiteral("gpg"), {QStringLiteral("--batch"), QStringLiteral("--gen-key")}, parameters);
    }

    // Creates two self-signed certificates and then takes the secret key away from one, so that
    // the S/MIME keyring holds both values of the secret flag. As with the OpenPGP keys, a failed
    // check leaves only this function.
    void makeSMIMECertificates()
    {
        for (const QByteArray &name : {QByteArray("Erin"), QByteArray("Frank")}) {
            const QString request = Tamber::Tests::temporaryRoot() + QStringLiteral("/") + QString::fromLatin1(name) + QStringLiteral(".pem");
            // With a serial number given, gpgsm writes a finished self-signed certificate instead
            // of a signing request, so its output can be imported right away.
            const QByteArray parameters = "Key-Type: RSA\nKey-Length: 2048\nKey-Usage: sign, encrypt\nName-DN: CN=" + name
                + ",O=Tamber Tests\nName-Email: " + name.toLower() + "@example.org\nSerial: random\n";
            // gpgsm reads the parameters from a file only.
            const QString parameterFile = request + QStringLiteral(".txt");
            QFile file(parameterFile);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(parameters);
            // The parameters must have left the buffer before gpgsm opens the file.
            file.close();
            runOrFail(QStringLiteral("gpgsm"), {QStringLiteral("--batch"), QStringLiteral("--pinentry-mode"),
                                                QStringLiteral("loopback"), QStringLiteral("--passphrase"), QString(),
                                                QStringLiteral("--gen-key"), QStringLiteral("-o"), request, parameterFile});
            runOrFail(QStringLiteral("gpgsm"), {QStringLiteral("--batch"), QStringLiteral("--import"), request});
        }
        // Frank's secret key goes: only the certificate stays.
        const QByteArray listing = runOrFail(QStringLiteral("gpgsm"), {QStringLiteral("--with-colons"), QStringLiteral("--with-keygrip"),
                                                                       QStringLiteral("--list-keys"), QStringLiteral("frank@example.org")});
        // The keygrip is 40 hexadecimal digits after a run of empty fields, as in "grp:::::::::"
        // followed by the digits and a colon. The multiline option lets "^" match at the start of
        // each record, not just at the start of the listing.
        const QRegularExpression keygrip(QStringLiteral("^grp:+([0-9A-F]{40}):"), QRegularExpression::MultilineOption);
        const QRegularExpressionMatch match = keygrip.match(QString::fromLatin1(listing));
        QVERIFY(match.hasMatch());
        // The agent keeps each secret key in a file named after its keygrip, so removing that file
        // takes the secret key and leaves the certificate in the keyring.
        QVERIFY(QFile::remove(Tamber::Tests::gnupgHome() + QStringLiteral("/private-keys-v1.d/") + match.captured(1)
                              + QStringLiteral(".key")));
    }

    // Needs two runs because the public listing alone does not tell which keys have a secret part.
    static std::map<std::string, bool> listedByTool(const QString &program)
    {
        const QByteArray publicListing = runOrFail(program, {QStringLiteral("--with-colons"), QStringLiteral("--list-keys")});
        const QByteArray secretListing = runOrFail(program, {QStringLiteral("--with-colons"), QStringLiteral("--list-secret-keys")});
        return colonKeys(publicListing, secretListing);
    }

    // Starts the job and returns once it has deleted itself (which it does only after reporting).
    static bool runToEnd(ListAllKeysJob *job, Report *report)
    {
        // A null job counts as a failure, so callers can pass the result of createJob() unchecked.
        if (!job) {
            return false;
        }
        // Must be set up before the start: it turns null when the job is deleted, whereas the
        // plain pointer would dangle.
        QPointer<ListAllKeysJob> watched(job);
        record(job, report);
        if (job->start().code() != 0) {
            return false;
        }
        // The wait keeps the event loop running, which is what delivers the result and carries out
        // the job's deferred deletion.
        return QTest::qWaitFor([&watched]() { return watched.isNull(); }, listingTimeout);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(!gpgProgram().isEmpty());
        makeOpenPGPKeys();
        // A failed check inside the helper returns from the helper only; without this test the
        // setup would carry on with incomplete keyrings.
        if (QTest::currentTestFailed()) {
            return;
        }
        makeSMIMECertificates();
        if (QTest::currentTestFailed()) {
            return;
        }
        // The tools are asked only after all keys are made and the secret keys removed, so the
        // expectation matches what the jobs will find.
        expectedFor(GpgME::OpenPGP) = listedByTool(QStringLiteral("gpg"));
        expectedFor(GpgME::CMS) = listedByTool(QStringLiteral("gpgsm"));
        // 150 bulk keys plus Alice, Bob, Carol and Dora make 154. A key generation that failed
        // with nothing but a log message is caught here.
        QCOMPARE(expectedFor(GpgME::OpenPGP).size(), size_t(bulkKeyCount + 4));
        QCOMPARE(expectedFor(GpgME::CMS).size(), size_t(2));
        m_slowGpg = writeSlowGpg(QStringLiteral("slow-gpg"), "0.05");
        QVERIFY(!m_slowGpg.isEmpty());
        m_stallingGpg = writeSlowGpg(QStringLiteral("stalling-gpg"), "3");
        QVERIFY(!m_stallingGpg.isEmpty());
    }

    // Runs after a failed test too, when the test's own resetting was skipped. It also drops a
    // hook that refers to a local variable of the finished test, which a later job start would
    // otherwise write to.
    void cleanup()
    {
        QGpgME::Tests::setBackendDisabled(GpgME::OpenPGP, false);
        QGpgME::Tests::setBackendDisabled(GpgME::CMS, false);
        QGpgME::Tests::setJobStartedHook({});
    }

    void protocolObjects_data()
    {
        QTest::addColumn<int>("protocol");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("displayName");
        QTest::newRow("OpenPGP") << int(GpgME::OpenPGP) << QStringLiteral("OpenPGP") << QStringLiteral("OpenPGP");
        // The internal name has no slash, unlike the display name.
        QTest::newRow("S/MIME") << int(GpgME::CMS) << QStringLiteral("SMIME") << QStringLiteral("S/MIME");
    }
    void protocolObjects()
    {
        QFETCH(int, protocol);
        QFETCH(QString, name);
        QFETCH(QString, displayName);
        QGpgME::Protocol *backend = protocol == GpgME::CMS ? QGpgME::smime() : QGpgME::openpgp();
        QVERIFY(backend);
        // Asking again must return the same object, not a new one.
        QCOMPARE(backend, protocol == GpgME::CMS ? QGpgME::smime() : QGpgME::openpgp());
        QCOMPARE(int(backend->protocol()), protocol);
        QCOMPARE(backend->name(), name);
        QCOMPARE(backend->displayName(), displayName);
    }

    void noBackendSwitch_data()
    {
        QTest::addColumn<int>("disabled");
        QTest::newRow("OpenPGP") << int(GpgME::OpenPGP);
        QTest::newRow("S/MIME") << int(GpgME::CMS);
    }
    // Disabling one protocol must turn only that backend into null. Both pointers are taken
    // beforehand, so the test can also see that enabling it again brings back the same object.
    void noBackendSwitch()
    {
        QFETCH(int, disabled);
        QGpgME::Protocol *const openPGP = QGpgME::openpgp();
        QGpgME::Protocol *const smime = QGpgME::smime();
        QGpgME::Tests::setBackendDisabled(GpgME::Protocol(disabled), true);
        QCOMPARE(QGpgME::openpgp(), disabled == GpgME::OpenPGP ? nullptr : openPGP);
        QCOMPARE(QGpgME::smime(), disabled == GpgME::CMS ? nullptr : smime);
        QGpgME::Tests::setBackendDisabled(GpgME::Protocol(disabled), false);
        QCOMPARE(QGpgME::openpgp(), openPGP);
        QCOMPARE(QGpgME::smime(), smime);
    }

    void listing_data()
    {
        QTest::addColumn<int>("protocol");
        QTest::newRow("OpenPGP") << int(GpgME::OpenPGP);
        QTest::newRow("S/MIME") << int(GpgME::CMS);
    }
    // Checks the whole contract of an undisturbed run: one result, then one done, both while the
    // job still exists, on the starting thread, with keys sorted by fingerprint. The last
    // comparison also covers keys that are missing, unexpected or carry the wrong secret flag.
    void listing()
    {
        QFETCH(int, protocol);
        Report report;
        QVERIFY(runToEnd(createJob(GpgME::Protocol(protocol), false, true), &report));
        QCOMPARE(report.results, 1);
        QCOMPARE(report.dones, 1);
        QVERIFY(!report.doneBeforeResult);
        QCOMPARE(report.resultThread, QThread::currentThread());
        QVERIFY2(Tamber::GpgMECompat::isSuccess(report.result.error()), report.result.error().asString());
        QVERIFY(isSortedByFingerprint(report.keys));
        QCOMPARE(secretFlags(report.keys), expectedFor(GpgME::Protocol(protocol)));
    }

    void resultOnStartingThread()
    {
        // A job started on a secondary thread with an event loop reports there, not on the main
        // thread.
        QThread secondary;
        secondary.start();
        // Lives on the secondary thread and serves only as the target that makes invokeMethod()
        // run a function there.
        QObject anchor;
        anchor.moveToThread(&secondary);
        Report report;
        std::atomic<bool> deleted{false};
        bool started = false;
        // The blocking call makes it possible to capture locals by reference and to read "started"
        // right afterwards, since the function has finished by then.
        QMetaObject::invokeMethod(
            &anchor,
            [&]() {
                ListAllKeysJob *job = createJob(GpgME::OpenPGP);
                if (!job) {
                    return;
                }
                record(job, &report);
                // Has no context object, so the handler runs on whichever thread deletes the job;
                // hence the atomic flag that this thread polls.
                QObject::connect(job, &QObject::destroyed, [&deleted]() { deleted = true; });
                started = job->start().code() == 0;
            },
            Qt::BlockingQueuedConnection);
        QVERIFY(started);
        // The secondary thread must keep its event loop until the job is gone, because the result
        // and the deletion are delivered there. Quitting earlier would lose both.
        QTRY_VERIFY_WITH_TIMEOUT(deleted.load(), listingTimeout);
        // An object can be moved only from the thread it belongs to, so the anchor is sent back
        // from there while that thread still handles events.
        QMetaObject::invokeMethod(
            &anchor, [&]() { anchor.moveToThread(QCoreApplication::instance()->thread()); }, Qt::BlockingQueuedConnection);
        secondary.quit();
        // The report was written on the secondary thread; joining it first ensures that the
        // comparisons below see the finished values.
        QVERIFY(secondary.wait(listingTimeout));
        QCOMPARE(report.results, 1);
        QCOMPARE(report.resultThread, &secondary);
        QCOMPARE(report.keys.size(), expectedFor(GpgME::OpenPGP).size());
    }

    void keyListModes_data()
    {
        QTest::addColumn<bool>("includeSignatures");
        QTest::addColumn<bool>("validate");
        QTest::addColumn<unsigned int>("mode");
        // Both flags are expected in every row, whatever the two arguments are.
        const unsigned int base = GpgME::Local | GpgME::WithSecret;
        QTest::newRow("plain") << false << false << base;
        QTest::newRow("validated") << false << true << (base | GpgME::Validate);
        QTest::newRow("with signatures") << true << false << (base | GpgME::Signatures);
        QTest::newRow("both") << true << true << (base | GpgME::Signatures | GpgME::Validate);
    }
    void keyListModes()
    {
        QFETCH(bool, includeSignatures);
        QFETCH(bool, validate);
        QFETCH(unsigned int, mode);
        // This job is never started and so never deletes itself; the smart pointer frees it.
        std::unique_ptr<ListAllKeysJob> job(createJob(GpgME::OpenPGP, includeSignatures, validate));
        QVERIFY(job);
        QVERIFY(QGpgME::Job::context(job.get()));
        QCOMPARE(QGpgME::Job::context(job.get())->keyListMode(), mode);
    }

    void signaturesFollowTheContext_data()
    {
        QTest::addColumn<bool>("includeSignatures");
        QTest::addColumn<unsigned int>("addedMode");
        QTest::addColumn<bool>("signaturesListed");
        QTest::newRow("plain") << false << 0u << false;
        QTest::newRow("asked at creation") << true << 0u << true;
        // The job is created without signatures and the mode is added to its context afterwards,
        // which must have the same effect as asking at creation.
        QTest::newRow("added to the context") << false << unsigned(GpgME::Signatures | GpgME::SignatureNotations) << true;
    }
    void signaturesFollowTheContext()
    {
        QFETCH(bool, includeSignatures);
        QFETCH(unsigned int, addedMode);
        QFETCH(bool, signaturesListed);
        ListAllKeysJob *job = createJob(GpgME::OpenPGP, includeSignatures, false);
        QVERIFY(job);
        // Has to happen before the start. In the rows with 0 it adds nothing and leaves the mode
        // as created.
        QGpgME::Job::context(job)->addKeyListMode(addedMode);
        Report report;
        QVERIFY(runToEnd(job, &report));
        const GpgME::Key *alice = nullptr;
        for (const GpgME::Key &key : report.keys) {
            if (qstrcmp(key.userID(0).email(), "alice@example.org") == 0) {
                alice = &key;
            }
        }
        QVERIFY(alice);
        // A new key already carries its self-signature, so a listing with signatures shows at
        // least one even though nobody else has signed Alice.
        QCOMPARE(alice->userID(0).numSignatures() > 0, signaturesListed);
    }

    void signatureTextConnection_data()
    {
        QTest::addColumn<bool>("receiverOnOtherThread");
        QTest::newRow("same thread") << false;
        QTest::newRow("queued to another thread") << true;
    }
    // A connection by text is resolved at run time, so a mismatch in the type names shows only
    // here. The row with another thread also needs the argument types to be known to Qt's meta
    // type system, as a queued call has to copy them.
    void signatureTextConnection()
    {
        QFETCH(bool, receiverOnOtherThread);
        QThread receiverThread;
        TextConnectedReceiver receiver;
        if (receiverOnOtherThread) {
            receiverThread.start();
            receiver.moveToThread(&receiverThread);
        }
        ListAllKeysJob *job = createJob(GpgME::OpenPGP);
        QVERIFY(job);
        QVERIFY(QObject::connect(job, SIGNAL(result(GpgME::KeyListResult, std::vector<GpgME::Key>)), &receiver,
                                 SLOT(listingDone(GpgME::KeyListResult, std::vector<GpgME::Key>))));
        QCOMPARE(job->start(true).code(), 0u);
        QTRY_COMPARE_WITH_TIMEOUT(receiver.calls, 1, listingTimeout);
        QCOMPARE(receiver.callThread, receiverOnOtherThread ? &receiverThread : QThread::currentThread());
        // The full number of keys is expected although start() was called with true.
        QCOMPARE(receiver.keyCount, expectedFor(GpgME::OpenPGP).size());
        if (receiverOnOtherThread) {
            // The thread has to end before its object goes out of scope. Checking the call count
            // once more after the join also catches a second delivery that came late.
            receiverThread.quit();
            QVERIFY(receiverThread.wait(listingTimeout));
        }
        QCOMPARE(receiver.calls, 1);
    }

    void optionsAreStored()
    {
        ListAllKeysJob *job = createJob(GpgME::OpenPGP);
        QVERIFY(job);
        QCOMPARE(int(job->options()), int(ListAllKeysJob::Default));
        job->setOptions(1);
        QCOMPARE(int(job->options()), int(ListAllKeysJob::DisableAutomaticTrustDatabaseCheck));

        // The hook shows the job as it starts, as a test of the job's creator would look at it.
        int optionsAtStart = -1;
        // Captures a local by reference, so it must not outlive this test; cleanup() removes it.
        QGpgME::Tests::setJobStartedHook([&optionsAtStart](QGpgME::Job *started) {
            optionsAtStart = int(static_cast<ListAllKeysJob *>(started)->options());
        });
        Report report;
        QVERIFY(runToEnd(job, &report));
        QCOMPARE(optionsAtStart, 1);
        QVERIFY(Tamber::GpgMECompat::isSuccess(report.result.error()));
        // Setting the option must not change which keys are listed.
        QCOMPARE(report.keys.size(), expectedFor(GpgME::OpenPGP).size());
    }

    void secondStartIsRefused()
    {
        ListAllKeysJob *job = createJob(GpgME::CMS);
        QVERIFY(job);
        Report report;
        QPointer<ListAllKeysJob> watched(job);
        record(job, &report);
        QCOMPARE(job->start().code(), 0u);
        // The refusal must leave the running listing alone: the checks below still expect exactly
        // one result with all certificates.
        QVERIFY(Tamber::GpgMECompat::isError(job->start()));
        QTRY_VERIFY_WITH_TIMEOUT(watched.isNull(), listingTimeout);
        QCOMPARE(report.results, 1);
        QCOMPARE(report.keys.size(), expectedFor(GpgME::CMS).size());
    }

    void engineFailureIsReported()
    {
        // A gpgsm that dies at once: gpgme cannot even begin the listing.
        const QString brokenGpgsm = Tamber::Tests::temporaryRoot() + QStringLiteral("/broken-gpgsm");
        QFile script(brokenGpgsm);
        QVERIFY(script.open(QIODevice::WriteOnly));
        // Version queries reach the real gpgsm, so the engine is accepted when it is set on the
        // context; any other call exits with status 2. The failure therefore comes from the
        // listing itself and must arrive through the result signal, with an error and no keys.
        script.write("#!/bin/sh\n"
                     "case \" $* \" in *\" --version \"*) exec '"
                     + QFile::encodeName(QStandardPaths::findExecutable(QStringLiteral("gpgsm")))
                     + "' \"$@\" ;; esac\n"
                       "exit 2\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        ListAllKeysJob *job = createJob(GpgME::CMS);
        QVERIFY(job);
        QCOMPARE(QGpgME::Job::context(job)->setEngineFileName(QFile::encodeName(brokenGpgsm).constData()).code(), 0u);
        Report report;
        QVERIFY(runToEnd(job, &report));
        QCOMPARE(report.results, 1);
        QVERIFY2(Tamber::GpgMECompat::isError(report.result.error()), report.result.error().asString());
        QVERIFY(report.keys.empty());
    }

    void cancel_data()
    {
        QTest::addColumn<bool>("stallingEngine");
        QTest::addColumn<int>("cancelCalls");
        QTest::addColumn<int>("delayBeforeCancel"); // -1: before start
        QTest::newRow("before start") << false << 1 << -1;
        QTest::newRow("at once") << false << 1 << 0;
        QTest::newRow("twice at once") << false << 2 << 0;
        QTest::newRow("while listing") << false << 1 << 300;
        // With 3 s between lines, a cancel after 300 ms has to work without waiting for the
        // engine's next output.
        QTest::newRow("twice while the engine is silent") << true << 2 << 300;
    }
    void cancel()
    {
        QFETCH(bool, stallingEngine);
        QFETCH(int, cancelCalls);
        QFETCH(int, delayBeforeCancel);
        ListAllKeysJob *job = createJob(GpgME::OpenPGP, false, true);
        QVERIFY(job);
        const QString engine = stallingEngine ? m_stallingGpg : m_slowGpg;
        QGpgME::Job::context(job)->setEngineFileName(QFile::encodeName(engine).constData());
        QPointer<ListAllKeysJob> watched(job);
        Report report;
        record(job, &report);
        if (delayBeforeCancel < 0) {
            job->slotCancel();
        }
        QCOMPARE(job->start().code(), 0u);
        if (delayBeforeCancel > 0) {
            QTest::qWait(delayBeforeCancel);
            // Makes sure that the listing is still under way, as canceling a finished one would
            // prove nothing.
            QCOMPARE(report.results, 0);
        }
        for (int i = 0; i < cancelCalls; ++i) {
            job->slotCancel();
        }
        QCOMPARE(report.results, 0); // never from inside slotCancel()
        // One second is far below the more than 22 s that even the faster wrapper needs for the
        // whole keyring, so a result in this time can only come from the cancel.
        QTRY_VERIFY_WITH_TIMEOUT(report.results > 0, 1000);
        QVERIFY2(report.result.error().isCanceled(), report.result.error().asString());
        QVERIFY(report.keys.empty());
        QCOMPARE(report.dones, 1);
        // The job may outlive its result while its worker winds down, hence the longer limit. The
        // counts are compared again afterwards to catch a late second signal.
        QTRY_VERIFY_WITH_TIMEOUT(watched.isNull(), listingTimeout);
        QCOMPARE(report.results, 1);
        QCOMPARE(report.dones, 1);
    }

    void twentyJobsCanceledAtOnce()
    {
        // Created at full size because record() keeps pointers to the elements; a vector that grew
        // would move them.
        std::vector<Report> reports(20);
        std::vector<QPointer<ListAllKeysJob>> jobs;
        for (size_t i = 0; i < reports.size(); ++i) {
            // Even indexes list OpenPGP and odd ones S/MIME, ten jobs of each.
            ListAllKeysJob *job = createJob(i % 2 ? GpgME::CMS : GpgME::OpenPGP, false, true);
            QVERIFY(job);
            record(job, &reports[i]);
            QCOMPARE(job->start().code(), 0u);
            jobs.emplace_back(job);
        }
        // The event loop does not run between the starts and these calls, so each job is expected
        // to end as canceled, however quick its listing was.
        for (const QPointer<ListAllKeysJob> &job : jobs) {
            job->slotCancel();
        }
        for (const QPointer<ListAllKeysJob> &job : jobs) {
            QTRY_VERIFY_WITH_TIMEOUT(job.isNull(), listingTimeout);
        }
        for (const Report &report : reports) {
            QCOMPARE(report.results, 1);
            QCOMPARE(report.dones, 1);
            QVERIFY(report.result.error().isCanceled());
        }
    }

    void destroyingARunningJob()
    {
        ListAllKeysJob *job = createJob(GpgME::OpenPGP);
        QVERIFY(job);
        QGpgME::Job::context(job)->setEngineFileName(QFile::encodeName(m_slowGpg).constData());
        Report report;
        record(job, &report);
        QCOMPARE(job->start().code(), 0u);
        // Gives the worker time to get into the listing, so that the job is destroyed while it is
        // running.
        QTest::qWait(100);
        delete job; // cancels and joins; no result comes afterwards
        // Lets events that are still queued be delivered; a result sent after the deletion would
        // be counted now.
        QTest::qWait(100);
        QCOMPARE(report.results, 0);
    }

    void resultHandlerDeletesTheJob()
    {
        ListAllKeysJob *job = createJob(GpgME::CMS);
        QVERIFY(job);
        int results = 0;
        // Deletes the sender from within its own signal, so the job must not touch its members
        // once the signal returns. The test object serves as context here, not the job that is
        // about to go.
        connect(job, &ListAllKeysJob::result, this, [job, &results]() {
            ++results;
            delete job;
        });
        QCOMPARE(job->start().code(), 0u);
        QTRY_COMPARE_WITH_TIMEOUT(results, 1, listingTimeout);
        // Leaves time for anything still queued for the deleted job, such as its own deferred
        // deletion, to show up as a crash or a second result.
        QTest::qWait(50);
        QCOMPARE(results, 1);
    }

    void processExitWithRunningJob_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("parentless job") << QStringLiteral("parentless");
        QTest::newRow("job owned by the application") << QStringLiteral("child-of-application");
        QTest::newRow("no application object") << QStringLiteral("no-application");
    }
    void processExitWithRunningJob()
    {
        QFETCH(QString, mode);
        QProcess helper;
        // The helper returns from main() right after starting the listing, so the cleanup under
        // test happens during process shutdown. It runs as its own process because a crash there
        // would otherwise take the test down too.
        helper.start(QStringLiteral(QGPGMEJOBS_EXIT_HELPER), {m_slowGpg, mode});
        QVERIFY(helper.waitForStarted());
        // The whole slow listing would take far longer than this: the helper must cancel it.
        QVERIFY(helper.waitForFinished(15000));
        const QByteArray errors = helper.readAllStandardError();
        // Qt prints this message when a thread object is destroyed before its thread has ended, so
        // it reveals a worker that was not joined.
        QVERIFY2(!errors.contains("QThread: Destroyed while thread is still running"), errors.constData());
        QCOMPARE(helper.exitStatus(), QProcess::NormalExit);
        // The helper exits with 1 when the listing did not start and with 2 for wrong arguments;
        // either would mean that the shutdown case was not reached.
        QVERIFY2(helper.exitCode() == 0, errors.constData());
    }

    void hasEncryptWithExpiredEncryptionSubkey()
    {
        Report report;
        QVERIFY(runToEnd(createJob(GpgME::OpenPGP, false, true), &report));
        const GpgME::Key *dora = findKey(report.keys, m_expiredEncryptionFingerprint);
        QVERIFY(dora);
        // Subkey 0 is the primary key itself, so the expired encryption subkey is number 1.
        QCOMPARE(dora->numSubkeys(), 2u);
        QVERIFY(dora->subkey(1).isExpired());
        // The two answers must differ: hasEncrypt() counts a subkey made for encryption even when
        // it has expired, while canEncrypt() is false without a usable one.
        QVERIFY(Tamber::GpgMECompat::hasEncrypt(*dora));
        QVERIFY(!dora->canEncrypt());
    }
};

TAMBER_TEST_MAIN(QGpgMEJobsTest)

#include "tst_qgpgmejobs.moc"
