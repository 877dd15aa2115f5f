// The expiry checker on OpenPGP keys made in the test's own home with set expiry times: which
// subkey decides, the thresholds (also from a real settings file), the warning texts and their
// escaping, and the signals. "now" is moved through the checker's time provider.
#include <presentation/expirychecker.h>
#include <presentation/expirycheckerconfig.h>
#include <presentation/expirycheckersettings.h>

#include "expirycheckertesthelpers.h"
#include "handbuiltkey.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <map>

using namespace Tamber;
using namespace ExpiryTests;

namespace
{
// Four different values, so that a threshold read from the wrong place shows.
ExpiryCheckerSettings testSettings()
{
    // The arguments are, in order, the thresholds for own keys, other keys, root certificates and
    // chain certificates; settingsValues() checks that order. The rows of the data functions are
    // worked out from 30 and 14, so a change here has to be carried into them.
    return ExpiryCheckerSettings(days{30}, days{14}, days{7}, days{21});
}

// The path is built from the environment on each call. The variable has to point to a directory of
// the test's own, because init() deletes this file before each test function and data row.
QString settingsFilePath()
{
    return QDir(qEnvironmentVariable("XDG_CONFIG_HOME")).filePath(QStringLiteral("tamber-expirycheckerrc"));
}

// Truncating drops whatever an earlier call wrote, so the file holds exactly the given content.
// The local QFile closes when the function returns, which puts the content on disk before the
// caller constructs a configuration from it. A failed open or a short write gives false, and
// callers wrap the call in QVERIFY.
bool writeSettingsFile(const QByteArray &content)
{
    QFile file(settingsFilePath());
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

// The parts of the warnings about a key itself, by wording.
struct Wording {
    // First half of the row name; addKeyMessageRows() appends the name of the moment.
    const char *name;
    ExpiryChecker::CheckFlags flags;
    // Text of the first paragraph of the warning. It depends on the flags alone, while the last
    // paragraph depends on the moment.
    const char *subject;
};
// messages_data() crosses these seven wordings with the nine moments of the helper header, which
// gives 63 rows. A new flag combination needs only a line here.
const Wording wordings[] = {
    {"neutral (encryption)", ExpiryChecker::EncryptionKey, "The OpenPGP key for"},
    {"neutral (certification)", ExpiryChecker::CertificationKey, "The OpenPGP key for"},
    {"own encryption", ExpiryChecker::OwnEncryptionKey, "Your OpenPGP encryption key"},
    // OwnKey without SigningKey speaks of encryption whatever the usage.
    {"own certification", ExpiryChecker::OwnKey | ExpiryChecker::CertificationKey, "Your OpenPGP encryption key"},
    {"signing", ExpiryChecker::SigningKey, "Your OpenPGP signing key"},
    {"own signing", ExpiryChecker::OwnSigningKey, "Your OpenPGP signing key"},
    {"own signing and certification", ExpiryChecker::OwnSigningKey | ExpiryChecker::CertificationKey, "Your OpenPGP signing key"},
};

}

// The keys are made once by real gpg runs and then shared by the tests, which only read them.
// Nothing waits for a key to expire: each test takes the expiration from the listed key and places
// a fixed clock relative to it. Each test function builds its own checker, because a checker
// remembers which keys it has warned about.
class ExpiryCheckerTest : public QObject
{
    Q_OBJECT

    // Primary key and encryption subkey: alice's primary expires in 10 days, her subkey never.
    std::map<QByteArray, GpgME::Key> mKeys;
    // The subkey of multi that expires 20 days after it was made.
    GpgME::Subkey mLateSubkey;

    // A name that was not stored gives a null key, not an exception, so a misspelt name shows as a
    // failed comparison in the test. The method is const and therefore uses find(), since
    // operator[] would insert an entry.
    GpgME::Key key(const char *name) const
    {
        const auto it = mKeys.find(name);
        return it == mKeys.end() ? GpgME::Key() : it->second;
    }

    // Revokes the subkey at that index with gpg's key editor.
    static bool revokeSubkey(const QByteArray &fingerprint, int index)
    {
        // Each line answers one prompt of the key editor, so their order must follow gpg's
        // dialogue: select the subkey, ask to revoke it, confirm, give reason code 0, end the
        // description with an empty line, confirm again and save. gpg counts subkeys from 1, and
        // gpgme has the primary key at 0, so the same index fits both.
        const QByteArray commands = "key " + QByteArray::number(index) + "\nrevkey\ny\n0\n\ny\nsave\n";
        // With --command-fd 0 gpg takes its answers from standard input, which is where the helper
        // feeds the commands. The helper returns a null array only on a failed run, so isNull() is
        // the test for failure, not isEmpty().
        return !gpg({QStringLiteral("--command-fd"), QStringLiteral("0"), QStringLiteral("--edit-key"),
                     QString::fromLatin1(fingerprint)},
                    commands)
                    .isNull();
    }

private Q_SLOTS:
    // Qt Test runs this once before the other slots and skips them all if a check in here fails.
    // The data functions run later too, which is why they may already ask for a key.
    void initTestCase()
    {
        // The agent reads this file when it starts, and the first gpg call below may start it. The
        // file must therefore be complete and closed before any key is made, as the gpg helper
        // passes the loopback pinentry mode on every call.
        QFile agentConf(QDir(Tests::gnupgHome()).filePath(QStringLiteral("gpg-agent.conf")));
        QVERIFY(agentConf.open(QIODevice::WriteOnly));
        agentConf.write("allow-loopback-pinentry\n");
        agentConf.close();

        // gpg 2.2 puts the expiry of "default default 10d" on the primary key only.
        const QByteArray alice = generateKey(QStringLiteral("Alice <alice@example.org>"), QStringLiteral("default"),
                                             QStringLiteral("default"), QStringLiteral("10d"));
        QVERIFY(!alice.isEmpty());
        // The name holds a link, an ampersand and quotes, the characters that matter in rich text.
        // userIdsAreEscaped() checks that they reach the reader as plain characters.
        const QByteArray mallory = generateKey(QStringLiteral("Mallory <a href=\"key:0000\">click here</a> & \"Co\" <mallory@example.org>"),
                                               QStringLiteral("ed25519"), QStringLiteral("cert,sign"), QStringLiteral("10d"));
        QVERIFY(!mallory.isEmpty());
        // The name holds the placeholders of QString::arg(). If a message were put together by
        // several arg() calls in a row, a later call would replace the %1 or %2 that came in with
        // the user ID.
        const QByteArray percy = generateKey(QStringLiteral("Percy %1 %2 <percy@example.org>"), QStringLiteral("ed25519"),
                                             QStringLiteral("cert,sign"), QStringLiteral("10d"));
        QVERIFY(!percy.isEmpty());

        // Primary key for 5 days, an encryption subkey that never expires.
        const QByteArray pat = generateKey(QStringLiteral("Pat <pat@example.org>"), QStringLiteral("ed25519"),
                                           QStringLiteral("cert,sign"), QStringLiteral("5d"));
        QVERIFY(!pat.isEmpty());
        // This subkey has no expiration of its own, so any expiry reported for encryption with pat
        // has to come from the primary key.
        QVERIFY(addSubkey(pat, QStringLiteral("cv25519"), QStringLiteral("encr"), QStringLiteral("never")));

        // A primary key that never expires, encryption subkeys for 3 and for 20 days.
        const QByteArray multi = generateKey(QStringLiteral("Multi <multi@example.org>"), QStringLiteral("ed25519"),
                                             QStringLiteral("cert,sign"), QStringLiteral("never"));
        QVERIFY(!multi.isEmpty());
        // The order of the two calls fixes the indexes used later: the subkey for 3 days becomes
        // subkey 1 and the one for 20 days subkey 2.
        QVERIFY(addSubkey(multi, QStringLiteral("cv25519"), QStringLiteral("encr"), QStringLiteral("3d")));
        QVERIFY(addSubkey(multi, QStringLiteral("cv25519"), QStringLiteral("encr"), QStringLiteral("20d")));

        // The only encryption subkey is revoked.
        const QByteArray rob = generateKey(QStringLiteral("Rob <rob@example.org>"), QStringLiteral("ed25519"),
                                           QStringLiteral("cert,sign"), QStringLiteral("never"));
        QVERIFY(!rob.isEmpty());
        QVERIFY(addSubkey(rob, QStringLiteral("cv25519"), QStringLiteral("encr"), QStringLiteral("30d")));
        // A revoked subkey keeps its expiration time. subkeyChoice_data() relies on that and sets
        // the clock by this very subkey.
        QVERIFY(revokeSubkey(rob, 1));

        // Encryption subkeys for 10 days and, revoked, for 30 days.
        const QByteArray rhea = generateKey(QStringLiteral("Rhea <rhea@example.org>"), QStringLiteral("ed25519"),
                                            QStringLiteral("cert,sign"), QStringLiteral("never"));
        QVERIFY(!rhea.isEmpty());
        QVERIFY(addSubkey(rhea, QStringLiteral("cv25519"), QStringLiteral("encr"), QStringLiteral("10d")));
        QVERIFY(addSubkey(rhea, QStringLiteral("cv25519"), QStringLiteral("encr"), QStringLiteral("30d")));
        // Index 2 is the subkey added last, the one for 30 days. Revoking the later of the two is
        // the point: a checker that ignored revocation would pick it and see 20 days too many.
        QVERIFY(revokeSubkey(rhea, 2));

        // The short names are what the data rows use in their keyName column; the fingerprints
        // exist only at run time because the keys are new in each run.
        const std::pair<const char *, QByteArray> made[] = {{"alice", alice}, {"mallory", mallory}, {"percy", percy},
                                                            {"pat", pat},     {"multi", multi},     {"rob", rob},
                                                            {"rhea", rhea}};
        for (const auto &[name, fingerprint] : made) {
            // The keys are listed only now, after the subkeys were added and revoked. A listing
            // taken earlier would be a snapshot without those changes.
            const GpgME::Key listed = listedKey(GpgME::OpenPGP, fingerprint);
            QVERIFY2(!listed.isNull(), name);
            mKeys[name] = listed;
        }

        // The keys are as the tests need them.
        QVERIFY(!key("alice").subkey(0).neverExpires());
        // thresholds() and messages() set the clock by subkey 0 even when they check encryption.
        // That works because the encryption subkey never expires and so is bounded by the primary
        // key. If gpg put the 10 days on both, these checks would say so here and not in some
        // later test.
        QVERIFY(key("alice").subkey(1).neverExpires());
        QVERIFY(key("alice").subkey(1).canEncrypt());
        QCOMPARE(key("multi").numSubkeys(), 3u);
        mLateSubkey = key("multi").subkey(2);
        // Two gpg runs made them, a second or so apart.
        const auto lateBy = expirationOf(mLateSubkey) - expirationOf(key("multi").subkey(1));
        // The least difference is 20 - 3 = 17 days, since the later subkey was also made later.
        // The upper bound leaves a minute for the time between the two gpg runs.
        QVERIFY2(lateBy >= 17 * day && lateBy < 17 * day + 60, qPrintable(QString::number(lateBy)));
        QVERIFY(key("rob").subkey(1).isRevoked());
        QVERIFY(key("rhea").subkey(2).isRevoked());
        QVERIFY(!key("rhea").subkey(1).isRevoked());
    }

    // Qt Test calls this before each test function and each data row. Without it, a settings file
    // left by one test would change what the next reads, and configurationDefaults() needs the
    // file to be absent. That there may be nothing to remove is fine, so the result is not
    // checked.
    void init()
    {
        QFile::remove(settingsFilePath());
    }

    // --- which subkey decides ---------------------------------------------------------------

    void subkeyChoice_data()
    {
        QTest::addColumn<QByteArray>("keyName");
        // Flags and statuses travel through the table as int, which spares registering the enum
        // types with the meta-type system; the test function converts them back.
        QTest::addColumn<int>("flags");
        // "now" is this many seconds before the expiration of the subkey named by clockSubkey.
        QTest::addColumn<int>("clockSubkey");
        QTest::addColumn<qint64>("before");
        QTest::addColumn<int>("status");
        QTest::addColumn<qint64>("duration");

        const int encryption = ExpiryChecker::EncryptionKey;
        const int signing = ExpiryChecker::SigningKey;
        // The latest usable subkey decides: 20 days is beyond the other-key threshold of 14, though
        // the subkey for 3 days would have been within it.
        QTest::newRow("latest of two encryption subkeys") << QByteArray("multi") << encryption << 2 << 20 * day
                                                          << int(ExpiryChecker::NotNearExpiry) << qint64(20);
        // The limit is inclusive: 14 days left with a threshold of 14 counts as soon. At this
        // moment the other encryption subkey, which ends 17 days before this one, has been expired
        // for 3 days, yet the key is not reported as expired.
        QTest::newRow("latest subkey within the threshold") << QByteArray("multi") << encryption << 2 << 14 * day
                                                            << int(ExpiryChecker::ExpiresSoon) << qint64(14);
        // One day more than the threshold is enough to stay silent; the duration still carries the
        // 15 days.
        QTest::newRow("latest subkey after the threshold") << QByteArray("multi") << encryption << 2 << 15 * day
                                                           << int(ExpiryChecker::NotNearExpiry) << qint64(15);
        // Signing is the primary key's, which never expires.
        QTest::newRow("signing by a primary key that never expires")
            << QByteArray("multi") << signing << 2 << 2 * day << int(ExpiryChecker::NotNearExpiry) << qint64(0);
        // Both usages have to be met by one and the same subkey. In multi the primary key signs
        // and the subkeys encrypt, so none qualifies, and with no deciding subkey the duration is
        // 0.
        QTest::newRow("no subkey both signs and encrypts")
            << QByteArray("multi") << (signing | encryption) << 2 << 2 * day << int(ExpiryChecker::NoSuitableSubkey) << qint64(0);
        // A subkey that never expires cannot outlive its primary key.
        QTest::newRow("everlasting subkey of an expiring primary key")
            << QByteArray("pat") << encryption << 0 << 5 * day << int(ExpiryChecker::ExpiresSoon) << qint64(5);
        // The clock stands 2 days before the end of the revoked subkey. If that subkey counted,
        // the result would be ExpiresSoon with 2 days.
        QTest::newRow("only encryption subkey revoked")
            << QByteArray("rob") << encryption << 1 << 2 * day << int(ExpiryChecker::NoSuitableSubkey) << qint64(0);
        // The same key at the same moment is fine for signing, since the revocation concerns only
        // the encryption subkey. A duration of 0 goes here with a key that never expires, so the
        // number means something only together with the status.
        QTest::newRow("revoked key's primary key signs")
            << QByteArray("rob") << signing << 1 << 2 * day << int(ExpiryChecker::NotNearExpiry) << qint64(0);
        // The revoked subkey would last 20 days longer.
        QTest::newRow("revoked later subkey passed over")
            << QByteArray("rhea") << encryption << 1 << 3 * day << int(ExpiryChecker::ExpiresSoon) << qint64(3);
        // Only the primary key can certify, so its 10 day lifetime decides and the encryption
        // subkey without an expiration plays no part.
        QTest::newRow("certification by the primary key")
            << QByteArray("alice") << int(ExpiryChecker::CertificationKey) << 0 << 3 * day << int(ExpiryChecker::ExpiresSoon)
            << qint64(3);
    }

    void subkeyChoice()
    {
        QFETCH(QByteArray, keyName);
        QFETCH(int, flags);
        QFETCH(int, clockSubkey);
        QFETCH(qint64, before);
        QFETCH(int, status);
        QFETCH(qint64, duration);

        const GpgME::Key checked = key(keyName.constData());
        ExpiryChecker checker(testSettings());
        // clockAt() takes an offset from the expiration, hence the minus sign. It also chooses the
        // zone in which the expiration falls at noon, so going back 14 * day crosses exactly 14
        // dates whatever time of day the keys were made.
        checker.setTimeProviderForTest(clockAt(expirationOf(checked.subkey(clockSubkey)), -before));
        // The recorder has to be connected before checkKey(), because the warnings are emitted
        // during that call. Its lambda holds a pointer to the recorder, so the recorder must stay
        // where it is; declared after the checker, it is also destroyed before it.
        WarningRecorder recorder(checker);
        const ExpiryChecker::CheckResult result = checker.checkKey(checked, ExpiryChecker::CheckFlags(flags));

        QCOMPARE(result.checkFlags, ExpiryChecker::CheckFlags(flags));
        QCOMPARE(fingerprintOf(result.keyExpiry.certificate), fingerprintOf(checked));
        QCOMPARE(result.keyExpiry.status, ExpiryChecker::ExpirationStatus(status));
        QCOMPARE(qint64(result.keyExpiry.duration.count()), duration);
        QVERIFY(result.chainExpiries.empty());
        // Of the statuses in this table only ExpiresSoon comes with a warning. A key with no
        // suitable subkey is reported through the result alone.
        QCOMPARE(recorder.warnings.size(), status == ExpiryChecker::ExpiresSoon ? 1u : 0u);
    }

    // Expiry times are unsigned 32-bit numbers; where time_t has 32 bits, those after January 2038
    // arrive negative.
    void expirationTimesAfter2038()
    {
        // As a signed 32-bit number 0xF0000000 is -268435456. Taken as it stands, that is a moment
        // in 1961 and the key would count as long expired. Read as unsigned it is 4026531840, a
        // moment in 2097, and that is the reading the checks below expect.
        const long in2097 = long(qint32(0xF0000000u));
        HandBuiltKey built;
        // The primary key ends in 2097 as well. It would otherwise cap the late subkey, and it is
        // also the one that the certification check looks at.
        gpgme_subkey_t primary = built.addSubkey("AAAAAAAAAAAAAAAA", "0123456789ABCDEF0123456789ABCDEFAAAAAAAA");
        primary->can_certify = 1;
        primary->expires = in2097;
        gpgme_subkey_t early = built.addSubkey("BBBBBBBBBBBBBBBB", "0123456789ABCDEF0123456789ABCDEFBBBBBBBB");
        early->can_encrypt = 1;
        early->expires = 1893456000; // 2030-01-01
        gpgme_subkey_t late = built.addSubkey("CCCCCCCCCCCCCCCC", "0123456789ABCDEF0123456789ABCDEFCCCCCCCC");
        late->can_encrypt = 1;
        late->expires = in2097;
        built.addUserId("Hand Built <hand@example.org>");
        {
            ExpiryChecker checker(testSettings());
            // 1893456000 is midnight UTC, so the zone with noon at that moment is UTC+12. Seven
            // days earlier the clock's date is 2029-12-25, the date from which the expected
            // duration is counted below.
            checker.setTimeProviderForTest(clockAt(1893456000, -7 * day));
            const ExpiryChecker::CheckResult encryption = checker.checkKey(built.key(), ExpiryChecker::EncryptionKey);
            QCOMPARE(encryption.keyExpiry.status, ExpiryChecker::NotNearExpiry);
            // The expected number of days is worked out from the unsigned value in the same zone
            // as the clock. Another zone could shift one of the dates and make the count differ by
            // one.
            QCOMPARE(qint64(encryption.keyExpiry.duration.count()),
                     QDate(2029, 12, 25).daysTo(QDateTime::fromSecsSinceEpoch(0xF0000000u, zoneWithNoonAt(1893456000)).date()));
            // This takes the other path through the negative value: here it belongs to the primary
            // key itself and not to a subkey.
            const ExpiryChecker::CheckResult certification = checker.checkKey(built.key(), ExpiryChecker::CertificationKey);
            QCOMPARE(certification.keyExpiry.status, ExpiryChecker::NotNearExpiry);

            // The early subkey alone decides when the late one is revoked.
            late->revoked = 1;
            // The flag was set on the structure after the earlier checks, so the key is requested
            // again and checked anew. The early subkey ends in 7 days, which is within the
            // threshold of 14 for other keys.
            const ExpiryChecker::CheckResult earlyOnly = checker.checkKey(built.key(), ExpiryChecker::EncryptionKey);
            QCOMPARE(earlyOnly.keyExpiry.status, ExpiryChecker::ExpiresSoon);
            QCOMPARE(qint64(earlyOnly.keyExpiry.duration.count()), qint64(7));
        }
    }

    // --- thresholds -------------------------------------------------------------------------

    void thresholds_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<qint64>("before");
        QTest::addColumn<int>("status");

        // These two flag sets ask for the same usage of the same key and differ in OwnKey. That
        // alone selects between the thresholds of 14 and 30 days.
        const int other = ExpiryChecker::EncryptionKey;
        const int own = ExpiryChecker::OwnEncryptionKey;
        QTest::newRow("other key, 14 of 14 days") << other << 14 * day << int(ExpiryChecker::ExpiresSoon);
        QTest::newRow("other key, 15 of 14 days") << other << 15 * day << int(ExpiryChecker::NotNearExpiry);
        // Twenty days is beyond 14 but within both 21 and 30, so reading the chain or own-key
        // threshold by mistake would turn this row into ExpiresSoon.
        QTest::newRow("other key, 20 days") << other << 20 * day << int(ExpiryChecker::NotNearExpiry);
        // The same distance as in the row before, now within the 30 days for own keys.
        QTest::newRow("own key, 20 days") << own << 20 * day << int(ExpiryChecker::ExpiresSoon);
        QTest::newRow("own key, 30 of 30 days") << own << 30 * day << int(ExpiryChecker::ExpiresSoon);
        QTest::newRow("own key, 31 of 30 days") << own << 31 * day << int(ExpiryChecker::NotNearExpiry);
        // The issuer thresholds (7 and 21) are for S/MIME chains only.
        QTest::newRow("other key, 21 days") << other << 21 * day << int(ExpiryChecker::NotNearExpiry);
    }

    void thresholds()
    {
        QFETCH(int, flags);
        QFETCH(qint64, before);
        QFETCH(int, status);

        const GpgME::Key alice = key("alice");
        ExpiryChecker checker(testSettings());
        // The clock is set by the primary key, since alice's encryption subkey has no expiration
        // and is bounded by it.
        checker.setTimeProviderForTest(clockAt(expirationOf(alice.subkey(0)), -before));
        WarningRecorder recorder(checker);
        const ExpiryChecker::CheckResult result = checker.checkKey(alice, ExpiryChecker::CheckFlags(flags));
        QCOMPARE(result.keyExpiry.status, ExpiryChecker::ExpirationStatus(status));
        // Beyond the threshold the days are still counted.
        QCOMPARE(qint64(result.keyExpiry.duration.count()), before / day);
        QCOMPARE(recorder.warnings.size(), status == ExpiryChecker::ExpiresSoon ? 1u : 0u);
    }

    void negativeThresholdReportsOnlyExpiredKeys()
    {
        const GpgME::Key alice = key("alice");
        const qint64 expiration = expirationOf(alice.subkey(0));
        // With -1 no remaining number of days can be within the threshold, not even 0 on the day
        // of expiry. All four are set so that the outcome does not depend on which one is read.
        ExpiryChecker checker(ExpiryCheckerSettings(days{-1}, days{-1}, days{-1}, days{-1}));
        WarningRecorder recorder(checker);
        // One hour before gives 3600 / 86400 = 0 days and the other round gives 5. Both have to
        // stay silent, which is checked once after the loop.
        for (const qint64 before : {qint64(hour), 5 * day}) {
            checker.setTimeProviderForTest(clockAt(expiration, -before));
            const ExpiryChecker::CheckResult result = checker.checkKey(alice, ExpiryChecker::OwnEncryptionKey);
            QCOMPARE(result.keyExpiry.status, ExpiryChecker::NotNearExpiry);
            QCOMPARE(qint64(result.keyExpiry.duration.count()), before / day);
        }
        QVERIFY(recorder.warnings.empty());
        // An expired key is reported whatever the threshold. As the loop left no warnings behind,
        // this one is the first in the recorder.
        checker.setTimeProviderForTest(clockAt(expiration, hour));
        QCOMPARE(checker.checkKey(alice, ExpiryChecker::OwnEncryptionKey).keyExpiry.status, ExpiryChecker::Expired);
        QCOMPARE(recorder.warnings.size(), 1u);
        QCOMPARE(recorder.warnings[0].info, ExpiryChecker::OwnKeyExpired);
    }

    // --- the clock --------------------------------------------------------------------------

    // Days are counted between dates in the provider's zone: the same moments are one day apart
    // in a zone where midnight falls between them and the same day in another.
    void datesInTheProvidersZone()
    {
        const GpgME::Key alice = key("alice");
        const qint64 expiration = expirationOf(alice.subkey(0));
        // Two hours are few enough to stay within one day in one zone and to cross midnight in the
        // other, with the moment itself unchanged.
        const qint64 now = expiration - 2 * hour;
        ExpiryChecker checker(testSettings());

        // The expiration at 01:00: "now" is 23:00 of the day before.
        const QTimeZone earlyMorning = zoneWithNoonAt(expiration + 11 * hour);
        // The helper places noon 11 hours after the expiration, which puts the expiration at
        // 01:00. The clock is built directly because clockAt() would choose the zone with the
        // expiration at noon.
        checker.setTimeProviderForTest(std::make_shared<FixedClock>(now, earlyMorning));
        const ExpiryChecker::CheckResult acrossMidnight = checker.checkKey(alice, ExpiryChecker::EncryptionKey);
        QCOMPARE(acrossMidnight.keyExpiry.status, ExpiryChecker::ExpiresSoon);
        QCOMPARE(acrossMidnight.keyExpiry.duration.count(), 1);

        // In this zone the expiration is at 12:00 and "now" is at 10:00 of the same date, so the
        // count is 0 where it was 1 above.
        checker.setTimeProviderForTest(std::make_shared<FixedClock>(now, zoneWithNoonAt(expiration)));
        QCOMPARE(checker.checkKey(alice, ExpiryChecker::EncryptionKey).keyExpiry.duration.count(), 0);
    }

    // Without a provider, and after an empty one, the system clock counts: alice was made a moment
    // ago and expires in 10 days.
    void systemClock()
    {
        const GpgME::Key alice = key("alice");
        ExpiryChecker checker(testSettings());
        // The first round starts with a checker that never had a provider, the second with one
        // whose provider was taken away at the end of the first. Both have to fall back to the
        // system clock.
        for (int round = 0; round < 2; ++round) {
            const ExpiryChecker::CheckResult result = checker.checkKey(alice, ExpiryChecker::EncryptionKey);
            QCOMPARE(result.keyExpiry.status, ExpiryChecker::ExpiresSoon);
            // Usually 10 dates lie between now and the expiration. If midnight passes between
            // making the key and this check, only 9 are left, so both are accepted.
            QVERIFY2(result.keyExpiry.duration.count() == 10 || result.keyExpiry.duration.count() == 9,
                     QByteArray::number(qint64(result.keyExpiry.duration.count())).constData());
            // This clock stands a day after the expiration. The status Expired shows that the
            // provider was really in use, without which the return to the system clock in the next
            // round would prove nothing.
            checker.setTimeProviderForTest(clockAt(expirationOf(alice.subkey(0)), day));
            QCOMPARE(checker.checkKey(alice, ExpiryChecker::EncryptionKey).keyExpiry.status, ExpiryChecker::Expired);
            checker.setTimeProviderForTest(nullptr);
        }
    }

    // --- texts ------------------------------------------------------------------------------

    void messages_data()
    {
        // The columns must keep the order in which addKeyMessageRows() streams its values: flags,
        // offset, status, days and message.
        QTest::addColumn<int>("flags");
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<int>("status");
        QTest::addColumn<qint64>("duration");
        QTest::addColumn<QString>("message");

        // The key ID is new in each run, so the expected texts are put together from the listed
        // key. Its user ID appears in escaped form, as the warning is rich text.
        const GpgME::Key alice = key("alice");
        const QString description =
            QStringLiteral("<b>Alice &lt;alice@example.org&gt;</b> (Key ID 0x%1)").arg(QString::fromLatin1(alice.keyID()));
        for (const Wording &wording : wordings) {
            addKeyMessageRows(wording.name, wording.flags, wording.subject, description);
        }
    }

    void messages()
    {
        QFETCH(int, flags);
        QFETCH(qint64, offset);
        QFETCH(int, status);
        QFETCH(qint64, duration);
        QFETCH(QString, message);

        const GpgME::Key alice = key("alice");
        ExpiryChecker checker(testSettings());
        // The offset is negative before the expiration and positive after it. The clock goes by
        // the primary key, which decides for every usage here, as the encryption subkey never
        // expires.
        checker.setTimeProviderForTest(clockAt(expirationOf(alice.subkey(0)), offset));
        WarningRecorder recorder(checker);
        const ExpiryChecker::CheckFlags checkFlags(flags);
        const ExpiryChecker::CheckResult result = checker.checkKey(alice, checkFlags);

        QCOMPARE(result.keyExpiry.status, ExpiryChecker::ExpirationStatus(status));
        QCOMPARE(qint64(result.keyExpiry.duration.count()), duration);
        // Every moment in the table warns: the furthest ahead is 5 days, which is within both
        // thresholds, and the others are nearer or past.
        QCOMPARE(recorder.warnings.size(), 1u);
        const Warning &warning = recorder.warnings.front();
        QCOMPARE(warning.message, message);
        QCOMPARE(fingerprintOf(warning.key), fingerprintOf(alice));
        // The checker is made anew for each row, so its first warning about alice is new every
        // time.
        QVERIFY(warning.isNewMessage);
        const bool expired = status == ExpiryChecker::Expired;
        // The information code follows the OwnKey flag and not the wording. A subject that begins
        // with "Your" is therefore not enough to expect one of the OwnKey codes.
        const ExpiryChecker::ExpiryInformation info = (checkFlags & ExpiryChecker::OwnKey)
            ? (expired ? ExpiryChecker::OwnKeyExpired : ExpiryChecker::OwnKeyNearExpiry)
            : (expired ? ExpiryChecker::OtherKeyExpired : ExpiryChecker::OtherKeyNearExpiry);
        QCOMPARE(warning.info, info);
    }

    // The user ID, as written, reaches the reader: an address in angle brackets is not taken for a
    // tag, and a user ID holding mark-up adds no link and no formatting. Placeholders in it stay
    // as they are.
    void userIdsAreEscaped_data()
    {
        QTest::addColumn<QByteArray>("keyName");
        QTest::addColumn<QString>("userId");
        QTest::newRow("address") << QByteArray("alice") << QStringLiteral("Alice <alice@example.org>");
        QTest::newRow("mark-up") << QByteArray("mallory")
                                 << QStringLiteral("Mallory <a href=\"key:0000\">click here</a> & \"Co\" <mallory@example.org>");
        QTest::newRow("placeholders") << QByteArray("percy") << QStringLiteral("Percy %1 %2 <percy@example.org>");
    }

    void userIdsAreEscaped()
    {
        QFETCH(QByteArray, keyName);
        QFETCH(QString, userId);

        const GpgME::Key checked = key(keyName.constData());
        // Makes sure that gpg stored the user ID unchanged. If it had altered the mark-up or the
        // placeholders, the comparisons below would no longer test the hard cases.
        QCOMPARE(QString::fromUtf8(checked.userID(0).id()), userId);
        ExpiryChecker checker(testSettings());
        checker.setTimeProviderForTest(clockAt(expirationOf(checked.subkey(0)), -2 * day));
        WarningRecorder recorder(checker);
        // All three keys have a primary key that can sign and expires 10 days after it was made,
        // so one usage fits every row. Two days ahead is within the threshold of 30 for own keys.
        checker.checkKey(checked, ExpiryChecker::OwnSigningKey);
        QCOMPARE(recorder.warnings.size(), 1u);
        const QString message = recorder.warnings.front().message;
        // Both values go into a single arg() call, which replaces the placeholders in one pass.
        // Two chained calls would fill the %2 in percy's user ID with the key ID and spoil the
        // expected text.
        QCOMPARE(message,
                 QStringLiteral("<p>Your OpenPGP signing key</p><p align=center><b>%1</b> (Key ID 0x%2)</p><p>expires in 2 days.</p>")
                     .arg(userId.toHtmlEscaped(), QString::fromLatin1(checked.keyID())));
        // Checks the other side of the escaping, what the reader sees. The paragraphs become lines
        // and the entities turn back into characters, so the user ID must come out as it was
        // written. Unescaped, the address in angle brackets would be swallowed as an unknown tag.
        QCOMPARE(rendered(message),
                 QStringLiteral("Your OpenPGP signing key\n%1 (Key ID 0x%2)\nexpires in 2 days.").arg(userId, QString::fromLatin1(checked.keyID())));
        // An escaped link begins with &lt;a and does not match, and neither do the paragraph tags
        // of the message itself. Only a real tag beginning with that letter would.
        QVERIFY(!message.contains(QLatin1String("<a")));
    }

    // --- signals ----------------------------------------------------------------------------

    void repeatedWarnings()
    {
        const GpgME::Key alice = key("alice");
        const GpgME::Key pat = key("pat");
        ExpiryChecker checker(testSettings());
        // Two days after the end of alice's primary key, so each check of alice in this test
        // warns.
        checker.setTimeProviderForTest(clockAt(expirationOf(alice.subkey(0)), 2 * day));
        WarningRecorder recorder(checker);

        checker.checkKey(alice, ExpiryChecker::EncryptionKey);
        QCOMPARE(recorder.warnings.size(), 1u);
        QVERIFY(recorder.warnings[0].isNewMessage);
        QCOMPARE(recorder.warnings[0].info, ExpiryChecker::OtherKeyExpired);

        // The same key again, also for another use: a warning each time, no longer new.
        checker.checkKey(alice, ExpiryChecker::EncryptionKey);
        // Whether a warning is new depends on the key and not on the usage: other flags change the
        // wording and the information code, but alice stays known.
        checker.checkKey(alice, ExpiryChecker::OwnSigningKey);
        QCOMPARE(recorder.warnings.size(), 3u);
        QVERIFY(!recorder.warnings[1].isNewMessage);
        QVERIFY(!recorder.warnings[2].isNewMessage);
        QCOMPARE(recorder.warnings[2].info, ExpiryChecker::OwnKeyExpired);
        QVERIFY(recorder.warnings[2].message.startsWith(QLatin1String("<p>Your OpenPGP signing key</p>")));

        // Another key is new to the checker, and a key that needs no warning is not remembered.
        checker.checkKey(key("multi"), ExpiryChecker::SigningKey);
        // Still three: multi signs with a primary key that never expires, so the check emitted
        // nothing.
        QCOMPARE(recorder.warnings.size(), 3u);
        // The clock has to be moved for pat, whose primary key ends days before alice's and would
        // already count as expired. One day before its end gives a near-expiry warning instead.
        // Changing the provider does not start a new checker.
        checker.setTimeProviderForTest(clockAt(expirationOf(pat.subkey(0)), -day));
        checker.checkKey(pat, ExpiryChecker::EncryptionKey);
        QCOMPARE(recorder.warnings.size(), 4u);
        QCOMPARE(fingerprintOf(recorder.warnings[3].key), fingerprintOf(pat));
        QVERIFY(recorder.warnings[3].isNewMessage);
        QCOMPARE(recorder.warnings[3].info, ExpiryChecker::OtherKeyNearExpiry);

        // A new checker starts afresh.
        ExpiryChecker fresh(testSettings());
        // Same key, same moment and same flags as at the start of the test, only the checker
        // differs. The warning is new again, so the memory belongs to the single checker and is
        // not shared between instances.
        fresh.setTimeProviderForTest(clockAt(expirationOf(alice.subkey(0)), 2 * day));
        WarningRecorder freshRecorder(fresh);
        fresh.checkKey(alice, ExpiryChecker::EncryptionKey);
        QCOMPARE(freshRecorder.warnings.size(), 1u);
        QVERIFY(freshRecorder.warnings[0].isNewMessage);
    }

    // OpenPGP keys have no issuer chain to follow.
    void chainFlagOnOpenPGPKey()
    {
        const GpgME::Key alice = key("alice");
        ExpiryChecker checker(testSettings());
        checker.setTimeProviderForTest(clockAt(expirationOf(alice.subkey(0)), -3 * day));
        WarningRecorder recorder(checker);
        // The request for the chain is still returned in the result's flags, although it has no
        // effect on an OpenPGP key: the one warning is the one about the key itself.
        const ExpiryChecker::CheckFlags flags = ExpiryChecker::OwnSigningKey | ExpiryChecker::CheckChain;
        const ExpiryChecker::CheckResult result = checker.checkKey(alice, flags);
        QCOMPARE(result.checkFlags, flags);
        QCOMPARE(result.keyExpiry.status, ExpiryChecker::ExpiresSoon);
        QVERIFY(result.chainExpiries.empty());
        QCOMPARE(recorder.warnings.size(), 1u);
    }

    void invalidInput_data()
    {
        QTest::addColumn<bool>("nullKey");
        QTest::addColumn<int>("flags");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("logLine");

        const int invalidFlags = ExpiryChecker::InvalidCheckFlags;
        // The log line contains the flags as QDebug prints a flag type known to the meta-object
        // system: the names joined by a vertical bar, or nothing between the brackets when no flag
        // is set. Renaming a flag therefore changes these lines.
        const QString invalidFlagsLine = QStringLiteral("checkKey called with invalid flags: QFlags<Tamber::ExpiryChecker::CheckFlag>(%1)");
        QTest::newRow("null key") << true << int(ExpiryChecker::EncryptionKey) << int(ExpiryChecker::InvalidKey)
                                  << QStringLiteral("checkKey called with null key");
        // Both inputs are wrong here, and the null key is what gets reported, so it takes
        // precedence over the flags.
        QTest::newRow("null key, no flags") << true << 0 << int(ExpiryChecker::InvalidKey) << QStringLiteral("checkKey called with null key");
        QTest::newRow("no flags") << false << 0 << invalidFlags << invalidFlagsLine.arg(QString());
        // OwnKey and CheckChain only modify a check. Without a usage such as encryption or signing
        // there is no subkey to look for, so neither of them is valid alone, nor are the two
        // together.
        QTest::newRow("own key only") << false << int(ExpiryChecker::OwnKey) << invalidFlags << invalidFlagsLine.arg(QStringLiteral("OwnKey"));
        QTest::newRow("chain only") << false << int(ExpiryChecker::CheckChain) << invalidFlags
                                    << invalidFlagsLine.arg(QStringLiteral("CheckChain"));
        QTest::newRow("own key and chain") << false << int(ExpiryChecker::OwnKey | ExpiryChecker::CheckChain) << invalidFlags
                                           << invalidFlagsLine.arg(QStringLiteral("OwnKey|CheckChain"));
    }

    void invalidInput()
    {
        QFETCH(bool, nullKey);
        QFETCH(int, flags);
        QFETCH(int, status);
        QFETCH(QString, logLine);

        // An expired key, which would otherwise be warned about.
        const GpgME::Key checked = nullKey ? GpgME::Key() : key("alice");
        ExpiryChecker checker(testSettings());
        // The clock is set by alice even when the checked key is null, as a null key has no
        // expiration to go by.
        checker.setTimeProviderForTest(clockAt(expirationOf(key("alice").subkey(0)), day));
        WarningRecorder recorder(checker);
        // The expected line has to be announced before the call that logs it. This is a check as
        // well: Qt Test fails the function if the announced message never arrives.
        QTest::ignoreMessage(QtWarningMsg, logLine.toUtf8().constData());
        const ExpiryChecker::CheckResult result = checker.checkKey(checked, ExpiryChecker::CheckFlags(flags));
        QCOMPARE(result.checkFlags, ExpiryChecker::CheckFlags(flags));
        QCOMPARE(result.keyExpiry.status, ExpiryChecker::ExpirationStatus(status));
        QCOMPARE(result.keyExpiry.duration.count(), 0);
        // The result hands back the key it was given also when the input is rejected. For the null
        // key both fingerprints are empty and compare equal.
        QCOMPARE(fingerprintOf(result.keyExpiry.certificate), fingerprintOf(checked));
        QVERIFY(result.chainExpiries.empty());
        QVERIFY(recorder.warnings.empty());
    }

    // --- settings ---------------------------------------------------------------------------

    void settingsValues()
    {
        ExpiryCheckerSettings settings = testSettings();
        QCOMPARE(settings.ownKeyThreshold().count(), 30);
        QCOMPARE(settings.otherKeyThreshold().count(), 14);
        QCOMPARE(settings.rootCertThreshold().count(), 7);
        QCOMPARE(settings.chainCertThreshold().count(), 21);

        // A copy is a value of its own.
        ExpiryCheckerSettings copy(settings);
        // Each setter gets a value of its own, so one that wrote to the wrong field would show in
        // the comparisons below.
        copy.setOwnKeyThreshold(days{1});
        copy.setOtherKeyThreshold(days{2});
        copy.setRootCertThreshold(days{3});
        copy.setChainCertThreshold(days{4});
        QCOMPARE(settings.ownKeyThreshold().count(), 30);
        QCOMPARE(copy.ownKeyThreshold().count(), 1);
        QCOMPARE(copy.otherKeyThreshold().count(), 2);
        QCOMPARE(copy.rootCertThreshold().count(), 3);
        QCOMPARE(copy.chainCertThreshold().count(), 4);
        // This covers copy assignment, after the copy constructor above. The copy is then changed
        // to 5, and settings must keep the 1 it took over.
        settings = copy;
        copy.setOwnKeyThreshold(days{5});
        QCOMPARE(settings.ownKeyThreshold().count(), 1);

        // A move hands the values over; the moved-from object takes new ones by move assignment.
        ExpiryCheckerSettings moved(std::move(copy));
        QCOMPARE(moved.ownKeyThreshold().count(), 5);
        QCOMPARE(moved.chainCertThreshold().count(), 4);
        // Assigning to the moved-from object is allowed and makes it usable again. The values
        // include -1, 0 and 999, the ends of the configurable range and the zero in between.
        copy = ExpiryCheckerSettings(days{-1}, days{0}, days{999}, days{8});
        QCOMPARE(copy.ownKeyThreshold().count(), -1);
        QCOMPARE(copy.rootCertThreshold().count(), 999);
        QCOMPARE(copy.chainCertThreshold().count(), 8);

        // The checker keeps a copy of what it was given.
        ExpiryChecker checker(copy);
        // Changed only after the checker was made; the checker must still answer with -1.
        copy.setOwnKeyThreshold(days{40});
        QCOMPARE(checker.settings().ownKeyThreshold().count(), -1);
        QCOMPARE(checker.settings().chainCertThreshold().count(), 8);
    }

    void configurationDefaults()
    {
        // init() has removed the file, and this makes sure of it. Otherwise the values below might
        // come from a file and not from the built-in defaults.
        QVERIFY(!QFile::exists(settingsFilePath()));
        const ExpiryCheckerConfig config;
        const std::pair<ZfCoreConfigSkeleton::ItemInt *, int> items[] = {
            {config.ownKeyThresholdInDaysItem(), 30},
            {config.otherKeyThresholdInDaysItem(), 14},
            {config.rootCertificateThresholdInDaysItem(), 14},
            {config.intermediateCertificateThresholdInDaysItem(), 14},
        };
        // Runs parallel to items, so entry i names the item with the same index. Both lists and
        // the loop bound of 4 must be changed together.
        const char *const names[] = {"ownKeyThresholdInDays", "otherKeyThresholdInDays", "rootCertificateThresholdInDays",
                                     "intermediateCertificateThresholdInDays"};
        for (int i = 0; i < 4; ++i) {
            ZfCoreConfigSkeleton::ItemInt *const item = items[i].first;
            // The pointer is checked before it is used; the item's name is given as the message
            // because the index alone would say little.
            QVERIFY2(item, names[i]);
            QCOMPARE(item->name(), QLatin1String(names[i]));
            QCOMPARE(item->key(), QLatin1String(names[i]));
            QCOMPARE(item->group(), QStringLiteral("General"));
            QCOMPARE(item->value(), items[i].second);
            QCOMPARE(item->defaultValue(), items[i].second);
            // The range starts at -1 because a negative threshold has a meaning of its own: it
            // turns off the warnings about keys that are still valid.
            QCOMPARE(item->minValue(), -1);
            QCOMPARE(item->maxValue(), 999);
        }
        QCOMPARE(config.defaultOwnKeyThresholdInDaysValue_helper(), 30);
        QCOMPARE(config.defaultOtherKeyThresholdInDaysValue_helper(), 14);
        QCOMPARE(config.defaultRootCertificateThresholdInDaysValue_helper(), 14);
        QCOMPARE(config.defaultIntermediateCertificateThresholdInDaysValue_helper(), 14);

        const ExpiryCheckerSettings settings = config.settings();
        QCOMPARE(settings.ownKeyThreshold().count(), 30);
        QCOMPARE(settings.otherKeyThreshold().count(), 14);
        QCOMPARE(settings.rootCertThreshold().count(), 14);
        QCOMPARE(settings.chainCertThreshold().count(), 14);
    }

    void configurationFromFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QList<int>>("thresholds");
        // The expected list is in the order own key, other key, root certificate, intermediate
        // certificate. The four values differ, so items that were mixed up would be noticed.
        QTest::newRow("all set") << QByteArray("[General]\nownKeyThresholdInDays=45\notherKeyThresholdInDays=7\n"
                                               "rootCertificateThresholdInDays=60\nintermediateCertificateThresholdInDays=21\n")
                                 << QList<int>{45, 7, 60, 21};
        QTest::newRow("bounds") << QByteArray("[General]\nownKeyThresholdInDays=-1\notherKeyThresholdInDays=999\n"
                                              "rootCertificateThresholdInDays=0\nintermediateCertificateThresholdInDays=-1\n")
                                << QList<int>{-1, 999, 0, -1};
        // Values outside the range are moved to the nearer bound, not replaced by the default:
        // 1000 becomes 999 and -30 becomes -1. The two entries missing from the file keep their
        // default of 14.
        QTest::newRow("out of bounds") << QByteArray("[General]\nownKeyThresholdInDays=1000\notherKeyThresholdInDays=-30\n")
                                       << QList<int>{999, -1, 14, 14};
        // A file that sets one entry leaves the other three at their defaults of 30, 14 and 14.
        QTest::newRow("some set") << QByteArray("[General]\nintermediateCertificateThresholdInDays=3\n") << QList<int>{30, 14, 14, 3};
        // The entry has the right name but stands in another group, so it is not read and the
        // own-key threshold stays at 30.
        QTest::newRow("other group") << QByteArray("[Other]\nownKeyThresholdInDays=3\n") << QList<int>{30, 14, 14, 14};
    }

    void configurationFromFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(QList<int>, thresholds);

        // The file has to be written before the configuration is made, because the values are read
        // at that point.
        QVERIFY(writeSettingsFile(content));
        const ExpiryCheckerConfig config;
        QCOMPARE(config.ownKeyThresholdInDaysItem()->value(), thresholds[0]);
        QCOMPARE(config.otherKeyThresholdInDaysItem()->value(), thresholds[1]);
        QCOMPARE(config.rootCertificateThresholdInDaysItem()->value(), thresholds[2]);
        QCOMPARE(config.intermediateCertificateThresholdInDaysItem()->value(), thresholds[3]);
        // The values are compared a second time after the conversion to settings, which is where
        // an intermediate threshold could end up in the wrong place: it has to arrive as the chain
        // threshold.
        const ExpiryCheckerSettings settings = config.settings();
        QCOMPARE(settings.ownKeyThreshold().count(), thresholds[0]);
        QCOMPARE(settings.otherKeyThreshold().count(), thresholds[1]);
        QCOMPARE(settings.rootCertThreshold().count(), thresholds[2]);
        QCOMPARE(settings.chainCertThreshold().count(), thresholds[3]);
    }

    // Each holder reads the file as it is when it is made.
    void configurationIsNoSingleton()
    {
        QVERIFY(writeSettingsFile("[General]\nownKeyThresholdInDays=5\n"));
        const ExpiryCheckerConfig first;
        QVERIFY(writeSettingsFile("[General]\nownKeyThresholdInDays=6\n"));
        const ExpiryCheckerConfig second;
        // Both are compared only after the second write. A shared instance would give the same
        // number twice, and one that read the file again on demand would give 6 for the first.
        QCOMPARE(first.settings().ownKeyThreshold().count(), 5);
        QCOMPARE(second.settings().ownKeyThreshold().count(), 6);
    }

    // The settings file steers the checker: -1 for other keys reports none coming, 2 for own keys.
    void checkerWithSettingsFromFile()
    {
        QVERIFY(writeSettingsFile("[General]\nownKeyThresholdInDays=2\notherKeyThresholdInDays=-1\n"));
        const GpgME::Key alice = key("alice");
        const qint64 expiration = expirationOf(alice.subkey(0));
        // The configuration is a temporary that is gone after this statement. That is enough, as
        // the checker keeps its own copy of the settings.
        ExpiryChecker checker(ExpiryCheckerConfig().settings());
        WarningRecorder recorder(checker);

        checker.setTimeProviderForTest(clockAt(expiration, -hour));
        // One hour before the end 0 days are left, which is still more than -1, so nothing is
        // reported for another's key. Asked as an own key below, the same 0 days are within 2.
        QCOMPARE(checker.checkKey(alice, ExpiryChecker::EncryptionKey).keyExpiry.status, ExpiryChecker::NotNearExpiry);
        QVERIFY(recorder.warnings.empty());
        QCOMPARE(checker.checkKey(alice, ExpiryChecker::OwnEncryptionKey).keyExpiry.status, ExpiryChecker::ExpiresSoon);
        // Three days are beyond the own-key threshold of 2 from the file, though they would be
        // well within the default of 30. This shows that the file's value is the one in use.
        checker.setTimeProviderForTest(clockAt(expiration, -3 * day));
        QCOMPARE(checker.checkKey(alice, ExpiryChecker::OwnEncryptionKey).keyExpiry.status, ExpiryChecker::NotNearExpiry);
        checker.setTimeProviderForTest(clockAt(expiration, 4 * day));
        QCOMPARE(checker.checkKey(alice, ExpiryChecker::EncryptionKey).keyExpiry.status, ExpiryChecker::Expired);
        // Two of the four checks warn: the own key on its last day, and the other key once it has
        // expired, which the threshold of -1 does not suppress.
        QCOMPARE(recorder.warnings.size(), 2u);
        QCOMPARE(recorder.warnings[0].info, ExpiryChecker::OwnKeyNearExpiry);
        QCOMPARE(recorder.warnings[1].info, ExpiryChecker::OtherKeyExpired);
    }
};

// The test class is defined in this source file and not in a header, so the code that moc
// generates for it is included at the end, where the class is already complete.
TAMBER_TEST_MAIN(ExpiryCheckerTest)
#include "tst_expirychecker.moc"
