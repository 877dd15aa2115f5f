// Key generation for real, in the test's own GnuPG home: the parameter block of KeyParameters
// through the key-generation job, and the default key generation job with its fixed block.
#include "backendconfig/defaultkeygenerationjob.h"
#include "backendconfig/keyparameters.h"
#include "testenvironment.h"

#include <qgpgme/backendtesting.h>
#include <qgpgme/keygenerationjob.h>
#include <qgpgme/protocol.h>

#include <gpgme++/context.h>

#include <gpg-error.h>

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QSignalSpy>

using Tamber::DefaultKeyGenerationJob;
using Tamber::KeyParameters;
using Tamber::KeyUsage;

namespace
{
// In milliseconds. This is an upper limit and not a fixed delay: the waits return as soon as the
// result is there.
constexpr int generationTimeout = 120000;

// The fields of gpg's colon listing, counted from 0, one less than in GnuPG's own numbering. The
// tests read 2 for the key length, 3 for the algorithm, 6 for the expiry and 11 for the
// capabilities. They use value(), which gives an empty field where a record is missing or short.
struct ColonKey {
    QList<QByteArray> primary; // the "pub" record
    QList<QByteArray> subkey;  // the first "sub" record
    QStringList userIDs;
};

// If gpg fails, for instance because the key is not there, the result is empty, and the
// comparisons in the calling test fail.
ColonKey listKey(const QByteArray &fingerprint)
{
    QByteArray output;
    ColonKey key;
    if (Tamber::Tests::runGnuPG(QStringLiteral("gpg"), {QStringLiteral("--batch"), QStringLiteral("--with-colons"),
                                                          QStringLiteral("--list-keys"), QString::fromLatin1(fingerprint)},
                                {}, &output)
        != 0) {
        return key;
    }
    for (const QByteArray &line : output.split('\n')) {
        const QList<QByteArray> fields = line.split(':');
        if (fields.value(0) == "pub") {
            key.primary = fields;
        } else if (fields.value(0) == "sub" && key.subkey.isEmpty()) {
            // Later subkeys are skipped. The keys made here are expected to have one.
            key.subkey = fields;
        } else if (fields.value(0) == "uid") {
            // Field 9 holds the user ID in UTF-8, which matters for names with letters outside
            // ASCII.
            key.userIDs.append(QString::fromUtf8(fields.value(9)));
        }
    }
    return key;
}

// Signs a short text with the key, the passphrase given on the loopback.
bool signsWith(const QByteArray &fingerprint, const QString &passphrase)
{
    // Batch mode and the loopback keep gpg from prompting, so a missing or wrong passphrase shows
    // as a non-zero exit code. For an unprotected key the callers pass a null string, which
    // arrives as an empty argument.
    return Tamber::Tests::runGnuPG(QStringLiteral("gpg"),
                                   {QStringLiteral("--batch"), QStringLiteral("--pinentry-mode"), QStringLiteral("loopback"),
                                    QStringLiteral("--passphrase"), passphrase, QStringLiteral("--local-user"),
                                    QString::fromLatin1(fingerprint), QStringLiteral("--clearsign")},
                                   "text\n")
        == 0;
}

// Waits for the job's result and done(); the job must have deleted itself afterwards. A failure
// gives a null result.
template<typename JobType>
GpgME::KeyGenerationResult waitForResult(JobType *job)
{
    // The job deletes itself while the event loop runs below, so after the first wait the raw
    // pointer must not be used. The spies are attached after the caller's start() has returned,
    // which relies on the result being delivered later through the event loop.
    QPointer<JobType> guard(job);
    QSignalSpy resultSpy(job, &JobType::result);
    QSignalSpy doneSpy(job, &QGpgME::Job::done);
    if (!QTest::qWaitFor([&resultSpy]() { return !resultSpy.isEmpty(); }, generationTimeout)) {
        qWarning() << "no result within" << generationTimeout << "ms";
        return GpgME::KeyGenerationResult();
    }
    // The deletion is deferred, so the event loop has to keep running for a while after the result
    // has come.
    if (!QTest::qWaitFor([&guard]() { return guard.isNull(); }, 10000)) {
        qWarning() << "the job did not delete itself";
        return GpgME::KeyGenerationResult();
    }
    // The spies are objects of their own and keep what they recorded after the job is gone. A
    // second result or a missing done() counts as a failure.
    if (resultSpy.size() != 1 || doneSpy.size() != 1) {
        qWarning() << "result" << resultSpy.size() << "times, done" << doneSpy.size() << "times";
        return GpgME::KeyGenerationResult();
    }
    // The first argument of the signal is the result. The null result returned on the failure
    // paths above has error code 0, so a test that expects success must also check the
    // fingerprint.
    return resultSpy.first().first().value<GpgME::KeyGenerationResult>();
}

// Swallows the deferred deletion of one object, so that a test can look at it after done().
class DeletionBlocker : public QObject
{
public:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::DeferredDelete) {
            ++blocked;
            // Returning true keeps the event from reaching the object, and Qt does not send it
            // again. Whoever installs this filter therefore has to delete the object explicitly.
            return true;
        }
        return false;
    }
    int blocked = 0;
};
}

// Runs real GnuPG operations through one job-started hook, which is installed for the whole test
// case and records into the members below. The hook captures this object, so cleanupTestCase() has
// to take it out again.
class KeyGenerationTest : public QObject
{
    Q_OBJECT

    QList<QPointer<QGpgME::Job>> startedJobs;
    // Filled together with startedJobs, so equal indexes belong to the same job.
    QStringList startedBlocks;
    // Read by the hook while a job starts, so a test has to set it before it calls start().
    bool cancelAtStart = false;

private Q_SLOTS:
    void initTestCase()
    {
        // gpg-agent reads its configuration when it starts, so the file has to be there before the
        // first key operation. Without the option the agent refuses loopback passphrases.
        QFile agentConf(Tamber::Tests::gnupgHome() + QStringLiteral("/gpg-agent.conf"));
        QVERIFY(agentConf.open(QIODevice::WriteOnly));
        agentConf.write("allow-loopback-pinentry\n");
        agentConf.close();
        QVERIFY(QGpgME::openpgp());
        // Never a pinentry: a passphrase the block does not give makes the generation fail.
        QGpgME::Tests::setJobStartedHook([this](QGpgME::Job *job) {
            QGpgME::Job::context(job)->setPinentryMode(GpgME::Context::PinentryLoopback);
            startedJobs.append(job);
            startedBlocks.append(QGpgME::Tests::keyGenerationParameters(job));
            if (cancelAtStart) {
                job->slotCancel();
            }
        });
    }

    void cleanupTestCase()
    {
        QGpgME::Tests::setJobStartedHook({});
    }

    // Runs before each test function and again for each data row, so the checks on the number of
    // started jobs hold row by row.
    void init()
    {
        startedJobs.clear();
        startedBlocks.clear();
        cancelAtStart = false;
    }

    void keyParametersMakeAKey()
    {
        KeyParameters parameters(KeyParameters::OpenPGP);
        parameters.setKeyType(GpgME::Subkey::AlgoEDDSA);
        parameters.setKeyCurve(QStringLiteral("ed25519"));
        parameters.setKeyUsage(KeyUsage(KeyUsage::Certify | KeyUsage::Sign));
        parameters.setSubkeyType(GpgME::Subkey::AlgoECDH);
        parameters.setSubkeyCurve(QStringLiteral("cv25519"));
        parameters.setSubkeyUsage(KeyUsage::Encrypt);
        parameters.setExpirationDate(QDate(2040, 5, 6));
        // The umlaut checks that the name survives the way from the block through GnuPG into the
        // key listing.
        parameters.setName(QStringLiteral("Kim Käygen"));
        parameters.setComment(QStringLiteral("test"));
        parameters.setEmail(QStringLiteral("kim@example.org"));
        // No passphrase is available here, so without this statement the generation would fail.
        parameters.setControlStatements({QStringLiteral("%no-protection")});

        QGpgME::KeyGenerationJob *job = QGpgME::openpgp()->keyGenerationJob();
        QVERIFY(job);
        // The code returned by start() tells whether the job could be started. Whether a key was
        // made is known from the result alone.
        QCOMPARE(job->start(parameters.toString()).code(), 0);
        const GpgME::KeyGenerationResult result = waitForResult(job);
        QCOMPARE(result.error().code(), 0);
        QVERIFY(result.isPrimaryKeyGenerated());
        QVERIFY(result.isSubkeyGenerated());
        QVERIFY(result.fingerprint());

        const ColonKey key = listKey(result.fingerprint());
        QCOMPARE(key.userIDs, QStringList{QStringLiteral("Kim Käygen (test) <kim@example.org>")});
        QCOMPARE(key.primary.value(3), QByteArray("22")); // EdDSA
        QCOMPARE(key.primary.value(11), QByteArray("scESC")); // own capabilities, then those of the whole key
        // The listing gives the expiry in seconds since the epoch. Only the date is compared, as
        // the time of day is not part of what was asked for.
        QCOMPARE(QDateTime::fromSecsSinceEpoch(key.primary.value(6).toLongLong()).date(), QDate(2040, 5, 6));
        QCOMPARE(key.subkey.value(3), QByteArray("18")); // ECDH
        QCOMPARE(key.subkey.value(11), QByteArray("e"));
        // Signing shows that the secret key is there and usable without a passphrase, which the
        // public listing cannot show.
        QVERIFY(signsWith(result.fingerprint(), QString()));
    }

    void refusedBlockMakesNoKey()
    {
        KeyParameters parameters(KeyParameters::OpenPGP);
        parameters.setKeyType(GpgME::Subkey::AlgoEDDSA);
        parameters.setKeyCurve(QStringLiteral("ed25519"));
        parameters.setName(QStringLiteral("Mallory\nPassphrase: known"));
        // Has to be announced before toString() runs. Qt Test also fails the test if the expected
        // warning does not come.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("refusing a value")));
        const QString block = parameters.toString();
        QVERIFY(block.isEmpty());

        QGpgME::KeyGenerationJob *job = QGpgME::openpgp()->keyGenerationJob();
        QVERIFY(job);
        // An empty block still starts without an error. The refusal comes later, as an error in
        // the result.
        QCOMPARE(job->start(block).code(), 0);
        const GpgME::KeyGenerationResult result = waitForResult(job);
        QVERIFY(result.error().code() != 0);
        QVERIFY(!result.fingerprint());
    }

    void defaultJobBlock_data()
    {
        QTest::addColumn<bool>("setPassphrase");
        QTest::addColumn<QString>("passphrase");
        QTest::addColumn<QString>("passphraseLine");
        // A passphrase that was never set differs from one set to null: the first makes GnuPG ask,
        // the second asks for an unprotected key.
        QTest::newRow("never set") << false << QString() << QStringLiteral("%ask-passphrase");
        QTest::newRow("null") << true << QString() << QStringLiteral("%no-protection");
        QTest::newRow("empty") << true << QStringLiteral("") << QStringLiteral("%no-protection");
        // The percent sign and digit look like a QString::arg() placeholder. They have to reach
        // the block unchanged, like those in the name and the email in defaultJobBlock().
        QTest::newRow("given") << true << QStringLiteral("s3cret %1") << QStringLiteral("passphrase: s3cret %1");
    }

    // The block as the inner job gets it; the job is canceled as it starts, so no key is made.
    void defaultJobBlock()
    {
        QFETCH(bool, setPassphrase);
        QFETCH(QString, passphrase);
        QFETCH(QString, passphraseLine);

        cancelAtStart = true;
        auto *job = new DefaultKeyGenerationJob;
        if (setPassphrase) {
            job->setPassphrase(passphrase);
        }
        QCOMPARE(job->start(QStringLiteral("a%3@example.org"), QStringLiteral("Ann %2 %1")).code(), 0);
        // Checked without running the event loop first, so the hook has to be called from within
        // start().
        QCOMPARE(startedBlocks.size(), 1);
        // The blanks after the colons are part of the comparison. The passphrase line is the one
        // that changes from row to row.
        const QStringList expected{
            QStringLiteral("<GnupgKeyParms format=\"internal\">"),
            QStringLiteral("key-type:      RSA"),
            QStringLiteral("key-length:    2048"),
            QStringLiteral("key-usage:     sign"),
            QStringLiteral("subkey-type:   RSA"),
            QStringLiteral("subkey-length: 2048"),
            QStringLiteral("subkey-usage:  encrypt"),
            passphraseLine,
            QStringLiteral("name-email:    a%3@example.org"),
            QStringLiteral("name-real:     Ann %2 %1"),
            QStringLiteral("</GnupgKeyParms>"),
        };
        QCOMPARE(startedBlocks.first().split(QLatin1Char('\n')), expected);
        const GpgME::KeyGenerationResult result = waitForResult(job);
        // A canceled job must still deliver a result and delete itself, otherwise waitForResult()
        // would report a failure.
        QCOMPARE(result.error().code(), GPG_ERR_CANCELED);
    }

    void defaultJobMakesRsaKey_data()
    {
        QTest::addColumn<QString>("passphrase");
        QTest::newRow("unprotected") << QString();
        QTest::newRow("protected") << QStringLiteral("correct horse");
    }

    void defaultJobMakesRsaKey()
    {
        QFETCH(QString, passphrase);

        auto *job = new DefaultKeyGenerationJob;
        // For the "unprotected" row this passes a null string, which asks for a key without
        // protection.
        job->setPassphrase(passphrase);
        const QString name = QStringLiteral("Dee %2 Fault");
        QCOMPARE(job->start(QStringLiteral("dee@example.org"), name).code(), 0);
        const GpgME::KeyGenerationResult result = waitForResult(job);
        QCOMPARE(result.error().code(), 0);
        QVERIFY(result.fingerprint());
        // fingerprint() points into the result, so the bytes are copied for the calls below.
        const QByteArray fingerprint(result.fingerprint());

        const ColonKey key = listKey(fingerprint);
        QCOMPARE(key.userIDs, QStringList{QStringLiteral("Dee %2 Fault <dee@example.org>")});
        // Algorithm 1 is RSA in OpenPGP.
        QCOMPARE(key.primary.value(3), QByteArray("1"));
        QCOMPARE(key.primary.value(2), QByteArray("2048"));
        QCOMPARE(key.primary.value(6), QByteArray()); // never expires
        QCOMPARE(key.subkey.value(2), QByteArray("2048"));
        QCOMPARE(key.subkey.value(11), QByteArray("e"));

        // Forget any passphrase the agent kept from the generation.
        QCOMPARE(Tamber::Tests::runGnuPG(QStringLiteral("gpgconf"), {QStringLiteral("--reload"), QStringLiteral("gpg-agent")}), 0);
        if (passphrase.isEmpty()) {
            QVERIFY(signsWith(fingerprint, QString()));
        } else {
            // The wrong passphrase goes first. Once the right one has been given, the agent may
            // keep it, and a later attempt could then succeed without it.
            QVERIFY(!signsWith(fingerprint, QStringLiteral("wrong")));
            QVERIFY(signsWith(fingerprint, passphrase));
        }
    }

    void defaultJobRefusesLineBreaks_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("passphrase");
        // Each row puts a line break or a NUL into one value. Written as it is, this email would
        // add a key-type line of its own to the block.
        QTest::newRow("email") << QStringLiteral("a@example.org\nkey-type: DSA") << QStringLiteral("Ann") << QString();
        QTest::newRow("name") << QStringLiteral("a@example.org") << QStringLiteral("Ann\r\n%no-protection") << QString();
        QTest::newRow("passphrase") << QStringLiteral("a@example.org") << QStringLiteral("Ann") << QStringLiteral("x\nname-real: Eve");
        QTest::newRow("NUL") << QStringLiteral("a@example.org") << QStringLiteral("Ann") << QStringLiteral("x") + QChar(0);
    }

    void defaultJobRefusesLineBreaks()
    {
        QFETCH(QString, email);
        QFETCH(QString, name);
        QFETCH(QString, passphrase);

        // This job can live on the stack because a refused start() never gets to the self-deletion
        // that follows a result. The tests that start a job for real create it with new.
        DefaultKeyGenerationJob job;
        // A null passphrase column means that setPassphrase() is not called at all.
        if (!passphrase.isNull()) {
            job.setPassphrase(passphrase);
        }
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("refusing")));
        // Unlike a block refused by GnuPG, these values are turned down by start() itself, before
        // an inner job exists.
        QCOMPARE(job.start(email, name).code(), GPG_ERR_INV_VALUE);
        QVERIFY(startedJobs.isEmpty());
        // Nothing started, so the job is usable as before start().
        QCOMPARE(job.auditLogError().code(), 0);
    }

    void defaultJobBeforeStart()
    {
        DefaultKeyGenerationJob job;
        QCOMPARE(job.auditLogAsHtml(), QString());
        QCOMPARE(job.auditLogError().code(), 0);
        QSignalSpy doneSpy(&job, &QGpgME::Job::done);
        job.slotCancel();
        // Gives a queued done() the chance to arrive, so that the count of 0 means something.
        QCoreApplication::processEvents();
        QCOMPARE(doneSpy.size(), 0);
    }

    // The inner job outlives its own deleteLater() while the default job lives, and goes with it.
    void innerJobLivesAsLongAsTheDefaultJob()
    {
        cancelAtStart = true;
        auto *job = new DefaultKeyGenerationJob;
        DeletionBlocker blocker;
        // Keeps the default job alive after done(), so that its link to the inner job can still be
        // examined.
        job->installEventFilter(&blocker);
        QSignalSpy resultSpy(job, &DefaultKeyGenerationJob::result);
        QCOMPARE(job->start(QStringLiteral("b@example.org"), QStringLiteral("Bea")).code(), 0);
        QCOMPARE(startedJobs.size(), 1);
        const QPointer<QGpgME::Job> inner = startedJobs.first();
        QVERIFY(resultSpy.wait(generationTimeout));
        // The forwarded audit-log arguments are the inner job's.
        QCOMPARE(resultSpy.first().at(3).value<GpgME::Error>().code(), GPG_ERR_NO_DATA);

        // Waits until the default job has tried to delete itself, the moment at which it would
        // normally be gone.
        QTRY_COMPARE_WITH_TIMEOUT(blocker.blocked, 1, 10000);
        // Carries out the pending deferred deletions now. If the inner job's own deleteLater()
        // were still effective, the job would be gone after this call.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(inner);
        // Read through the inner job: the stand-in has no audit log, so "no data", not "no error".
        QCOMPARE(job->auditLogError().code(), GPG_ERR_NO_DATA);
        QCOMPARE(job->auditLogAsHtml(), QString());

        // The filter has swallowed the deferred deletion, so the job has to be deleted by hand.
        delete job;
        // The inner job may go a little later than its owner, so its end is waited for and not
        // checked at once.
        QTRY_VERIFY_WITH_TIMEOUT(inner.isNull(), 10000);
    }
};

TAMBER_TEST_MAIN(KeyGenerationTest)

#include "tst_keygeneration.moc"
