// Quick key creation for real, in the test's own GnuPG home.
#include "testenvironment.h"

#include <qgpgme/backendtesting.h>
#include <qgpgme/protocol.h>
#include <qgpgme/quickjob.h>

#include <gpgme++/context.h>
#include <gpgme++/keygenerationresult.h>

#include <gpg-error.h>
#include <gpgme.h>

#include <QApplication>
#include <QPointer>
#include <QSignalSpy>

namespace
{
// In milliseconds, so two minutes. It is an upper limit only: the wait in run() ends as soon as
// the job is gone.
constexpr int generationTimeout = 120000;

// Holds copies, so the values can be checked after the job has been deleted. The counters reveal a
// signal that is missing or sent twice.
struct Outcome {
    int resultCount = 0;
    int doneCount = 0;
    GpgME::Error error;
    GpgME::Error resultError;
    QByteArray fingerprint;
    bool deleted = false;
};

// Starts the job and collects what it reports; the key generation result is read inside the
// result handler.
Outcome run(QGpgME::QuickJob *job, const QString &uid, const QByteArray &algo, const QDateTime &expires, unsigned int flags)
{
    Outcome outcome;
    // Becomes null when the job is destroyed, which is how run() notices that the job has deleted
    // itself.
    QPointer<QGpgME::QuickJob> guard(job);
    QObject::connect(job, &QGpgME::QuickJob::result, job, [&outcome, job](const GpgME::Error &error) {
        ++outcome.resultCount;
        outcome.error = error;
        // Copies the characters while the job still exists. A null fingerprint turns into an empty
        // array, which failuresComeAsResults() checks for.
        outcome.fingerprint = QByteArray(job->keyGenerationResult().fingerprint());
        outcome.resultError = job->keyGenerationResult().error();
    });
    QObject::connect(job, &QGpgME::Job::done, job, [&outcome]() {
        ++outcome.doneCount;
    });
    // Started only after both connections are made, so no signal can be missed. The null key means
    // that no existing key is involved.
    job->startCreate(uid, algo, expires, GpgME::Key(), flags);
    // qWaitFor() keeps the event loop running, which delivers the job's signals and its deferred
    // deletion. It returns false if the time runs out first.
    outcome.deleted = QTest::qWaitFor([&guard]() { return guard.isNull(); }, generationTimeout);
    return outcome;
}

// Returns the fields of the "pub" line in gpg's colon listing and appends each user ID to userIDs.
// The list is empty if gpg printed no such line. Indexes start at 0: 3 is the algorithm, 6 the
// expiry time, 9 the user ID.
QList<QByteArray> primaryRecord(const QByteArray &fingerprint, QStringList *userIDs)
{
    QByteArray output;
    Tamber::Tests::runGnuPG(QStringLiteral("gpg"), {QStringLiteral("--batch"), QStringLiteral("--with-colons"), QStringLiteral("--list-keys"),
                                                      QString::fromLatin1(fingerprint)},
                            {}, &output);
    QList<QByteArray> primary;
    // The output ends in a newline, so the last piece is empty. value() returns an empty array for
    // absent fields, so such lines are passed over.
    for (const QByteArray &line : output.split('\n')) {
        const QList<QByteArray> fields = line.split(':');
        if (fields.value(0) == "pub") {
            primary = fields;
        } else if (fields.value(0) == "uid") {
            userIDs->append(QString::fromUtf8(fields.value(9)));
        }
    }
    return primary;
}
}

// The start hook is installed once for all tests and reads cancelAtStart through the captured
// this, so a test chooses cancellation by setting the member before it calls run().
class QuickJobTest : public QObject
{
    Q_OBJECT

    bool cancelAtStart = false;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(QGpgME::openpgp());
        QGpgME::Tests::setJobStartedHook([this](QGpgME::Job *job) {
            // Loopback mode sends passphrase requests back to the program instead of opening a
            // pinentry window, which would block an unattended run.
            QGpgME::Job::context(job)->setPinentryMode(GpgME::Context::PinentryLoopback);
            if (cancelAtStart) {
                job->slotCancel();
            }
        });
    }

    void cleanupTestCase()
    {
        // The hook captures this, so it must be removed before the test object goes away.
        QGpgME::Tests::setJobStartedHook({});
    }

    void init()
    {
        // Qt Test calls init() before every data row, so the "canceled" row does not cancel the
        // job of the row after it.
        cancelAtStart = false;
    }

    void createsKeys_data()
    {
        // days selects the expiry request: above 0 a date that many days ahead, 0 no date at all,
        // below 0 explicitly no expiry. The "default" row passes no date and still expects the key
        // to expire. An empty expectedAlgorithm skips that check.
        QTest::addColumn<QString>("uid");
        QTest::addColumn<QByteArray>("algo");
        QTest::addColumn<int>("days");
        QTest::addColumn<QByteArray>("expectedAlgorithm");
        QTest::addColumn<bool>("expires");

        // The bare address, as the approval dialog makes it; gpg's default algorithm.
        QTest::newRow("default") << QStringLiteral("quick@example.org") << QByteArray() << 0 << QByteArray() << true;
        QTest::newRow("ed25519, 30 days") << QStringLiteral("Qu Ick <qu@example.org>") << QByteArray("ed25519") << 30 << QByteArray("22") << true;
        // The "ö" also checks that a user ID outside ASCII survives the way through key creation
        // and gpg's listing.
        QTest::newRow("ed25519, no expiry") << QStringLiteral("Nö Expiry <ne@example.org>") << QByteArray("ed25519") << -1 << QByteArray("22") << false;
    }

    void createsKeys()
    {
        QFETCH(QString, uid);
        QFETCH(QByteArray, algo);
        QFETCH(int, days);
        QFETCH(QByteArray, expectedAlgorithm);
        QFETCH(bool, expires);

        QGpgME::QuickJob *job = QGpgME::openpgp()->quickJob();
        QVERIFY(job);
        const QDateTime expiry = days > 0 ? QDateTime::currentDateTime().addDays(days) : QDateTime();
        unsigned int flags = GPGME_CREATE_NOPASSWD;
        if (days < 0) {
            flags |= GPGME_CREATE_NOEXPIRE;
        }
        const Outcome outcome = run(job, uid, algo, expiry, flags);
        // Checked first, because after a timeout the other members may not have been filled in.
        QVERIFY(outcome.deleted);
        QCOMPARE(outcome.resultCount, 1);
        QCOMPARE(outcome.doneCount, 1);
        QCOMPARE(outcome.error.code(), 0);
        QCOMPARE(outcome.fingerprint.size(), 40);

        QStringList userIDs;
        const QList<QByteArray> primary = primaryRecord(outcome.fingerprint, &userIDs);
        // Comparing the whole list also rules out an additional user ID.
        QCOMPARE(userIDs, QStringList{uid});
        if (!expectedAlgorithm.isEmpty()) {
            QCOMPARE(primary.value(3), expectedAlgorithm);
        }
        QCOMPARE(!primary.value(6).isEmpty(), expires);
        if (days > 0) {
            // The field holds seconds since the epoch. One day of difference is allowed, since
            // midnight may pass between computing the expiry and this check.
            const QDate date = QDateTime::fromSecsSinceEpoch(primary.value(6).toLongLong()).date();
            QVERIFY(qAbs(date.daysTo(QDate::currentDate().addDays(days))) <= 1);
        }
    }

    void failuresComeAsResults_data()
    {
        QTest::addColumn<QString>("uid");
        QTest::addColumn<QByteArray>("algo");
        QTest::addColumn<int>("days");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<int>("code");

        // Here negative days mean a date in the past, not "no expiry" as in createsKeys(): -2 asks
        // for an expiry two days ago.
        QTest::newRow("expiry in the past") << QStringLiteral("past@example.org") << QByteArray("ed25519") << -2 << false << int(GPG_ERR_INV_VALUE);
        QTest::newRow("canceled") << QStringLiteral("cancel@example.org") << QByteArray("ed25519") << 0 << true << int(GPG_ERR_CANCELED);
        // The code -1 stands for "any error": the test then only requires that the code is not 0.
        QTest::newRow("unknown algorithm") << QStringLiteral("algo@example.org") << QByteArray("nosuchalgo") << 0 << false << -1;
    }

    void failuresComeAsResults()
    {
        QFETCH(QString, uid);
        QFETCH(QByteArray, algo);
        QFETCH(int, days);
        QFETCH(bool, cancel);
        QFETCH(int, code);

        // Has to be set before run(), because the hook reads it when the job starts.
        cancelAtStart = cancel;
        QGpgME::QuickJob *job = QGpgME::openpgp()->quickJob();
        QVERIFY(job);
        const QDateTime expiry = days < 0 ? QDateTime::currentDateTime().addDays(days) : QDateTime();
        const Outcome outcome = run(job, uid, algo, expiry, GPGME_CREATE_NOPASSWD);
        QVERIFY(outcome.deleted);
        QCOMPARE(outcome.resultCount, 1);
        QCOMPARE(outcome.doneCount, 1);
        if (code >= 0) {
            QCOMPARE(int(outcome.error.code()), code);
        } else {
            QVERIFY(outcome.error.code() != 0);
        }
        QVERIFY(outcome.fingerprint.isEmpty());
        // The error passed with the signal and the one stored in the key generation result must
        // agree.
        QCOMPARE(outcome.resultError.code(), outcome.error.code());

        // No key for the user ID.
        QByteArray output;
        // gpg exits with a non-zero status when no key matches. The addresses here differ from
        // those in createsKeys(), so keys made there cannot match.
        QVERIFY(Tamber::Tests::runGnuPG(QStringLiteral("gpg"), {QStringLiteral("--batch"), QStringLiteral("--list-keys"), uid}, {}, &output) != 0);
    }
};

TAMBER_TEST_MAIN(QuickJobTest)

#include "tst_quickjob.moc"
