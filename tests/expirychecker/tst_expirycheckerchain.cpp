// The expiry checker on S/MIME certificates and their issuer chains (fixtures/, made by
// make-chains): a root, an intermediate and two end-entity certificates of different lifetimes,
// two CA certificates that issued each other, and a chain of 101 CA certificates. Issuers are
// found through the key cache; "now" is moved through the checker's time provider.
#include <keycache/keycache.h>
#include <presentation/expirychecker.h>
#include <presentation/expirycheckersettings.h>
#include <presentation/formatting_names.h>

#include "expirycheckertesthelpers.h"

#include <gpgme++/context.h>

#include <QDir>
#include <QFile>
#include <QTest>

#include <memory>

using namespace Tamber;
using namespace ExpiryTests;

namespace
{
// Own key, other key, root and intermediate: four values, so that a wrong one shows.
ExpiryCheckerSettings testSettings()
{
    // The rows of issuerThresholds pick day counts that lie between two of these values: 25 is
    // past 21 but within 30, and 8 is past 7 but within 14 and 21. Changing a threshold here means
    // working those rows out again.
    return ExpiryCheckerSettings(days{30}, days{14}, days{7}, days{21});
}

QString fixture(const char *name)
{
    return QDir(QStringLiteral(TAMBER_EXPIRY_FIXTURES_DIR)).filePath(QLatin1String(name));
}

QString prettyDN(const GpgME::Key &key)
{
    // User ID 0 of an S/MIME certificate is its subject DN; e-mail addresses follow as further
    // IDs. The result is not escaped for HTML, so callers that build rich text do that themselves.
    return Formatting::prettyDN(key.userID(0).id());
}

QString description(const GpgME::Key &certificate)
{
    // Both values go in through one arg() call, which replaces in a single pass, so a percent sign
    // with a digit in a DN would not be taken for a placeholder.
    return QStringLiteral("<b>%1</b> (serial number %2)")
        .arg(prettyDN(certificate).toHtmlEscaped(), QString::fromLatin1(certificate.issuerSerial()));
}

// One kind of use and the texts expected for it. subject opens the message about the certificate
// itself (certificateMessages), forPhrase is the middle line of a message about one of its issuers
// (issuerMessages), and name only labels the test rows.
struct Wording {
    const char *name;
    ExpiryChecker::CheckFlags flags;
    const char *subject;
    const char *forPhrase;
};
// The two signing rows expect the same texts: a signing certificate is called "Your" even when the
// flags do not mark it as an own key. The flags still make a difference to the kind of warning,
// which issuerMessages checks.
const Wording wordings[] = {
    {"neutral", ExpiryChecker::EncryptionKey, "The S/MIME certificate for", "for S/MIME certificate"},
    {"own encryption", ExpiryChecker::OwnEncryptionKey, "Your S/MIME encryption certificate",
     "for your S/MIME encryption certificate"},
    {"signing", ExpiryChecker::SigningKey, "Your S/MIME signing certificate", "for your S/MIME signing certificate"},
    {"own signing", ExpiryChecker::OwnSigningKey, "Your S/MIME signing certificate", "for your S/MIME signing certificate"},
};


// Returns the first warning about the certificate, or nullptr if there is none. Fingerprints are
// compared because the same certificate may be held in different Key objects. The pointer leads
// into the caller's vector and is valid only until that vector changes.
const Warning *warningAbout(const std::vector<Warning> &warnings, const GpgME::Key &certificate)
{
    for (const Warning &warning : warnings) {
        if (fingerprintOf(warning.key) == fingerprintOf(certificate)) {
            return &warning;
        }
    }
    return nullptr;
}

// gpgsm cannot validate the loop or the long chain, so a validating listing marks their
// certificates invalid and none could serve any use; a host that lists without validation has them
// like this.
GpgME::Key withoutValidation(const GpgME::Key &key)
{
    const std::unique_ptr<GpgME::Context> context(GpgME::Context::createForProtocol(GpgME::CMS));
    // This replaces the whole mode instead of adding to it, so no validation flag can remain set.
    context->setKeyListMode(GpgME::Local);
    GpgME::Error error;
    // The last argument asks for the public key, not the secret one. The error is dropped; a
    // failed lookup shows as a null key, which the callers test for before they use it.
    return context->key(key.primaryFingerprint(), error, false);
}

QStringList commonNames(const std::vector<ExpiryChecker::KeyExpiry> &entries)
{
    QStringList names;
    for (const ExpiryChecker::KeyExpiry &entry : entries) {
        const QString dn = QString::fromUtf8(entry.certificate.userID(0).id());
        // Keeps the DN up to its first comma, so "CN=Loop CA A,..." becomes "CN=Loop CA A". This
        // works for subjects that begin with the CN and have no comma in it.
        names.push_back(dn.section(QLatin1Char(','), 0, 0));
    }
    return names;
}
}

// initTestCase fills a GnuPG home and lists the certificates once; the tests only read them. A
// test makes its own checker, sets the clock relative to the end of some certificate and attaches
// a recorder before it calls checkKey, then compares the returned result with the recorded
// warnings. Clocks are derived from the certificates' own expiration times, so the tests do not
// depend on the date they run on.
class ExpiryCheckerChainTest : public QObject
{
    Q_OBJECT

    std::shared_ptr<const KeyCache> mCache;
    // Filled by initTestCase from a validating listing and searched by certificate(). The tests
    // for the loop and the long chain take only the fingerprint from here and list the certificate
    // again through withoutValidation().
    std::vector<GpgME::Key> mCertificates;

    // The certificate whose subject begins with this CN, or has this address.
    GpgME::Key certificate(const QString &commonNameOrAddress) const
    {
        for (const GpgME::Key &key : mCertificates) {
            for (const GpgME::UserID &uid : key.userIDs()) {
                const QString id = QString::fromUtf8(uid.id());
                // An address has to match a whole user ID, brackets included. A CN has to be
                // followed by a comma, so that a name does not match a longer one beginning with
                // it; a DN that ends with its CN is therefore not found. With several matches the
                // first in listing order wins.
                if (id == QLatin1Char('<') + commonNameOrAddress + QLatin1Char('>')
                    || id.contains(QLatin1String("CN=") + commonNameOrAddress + QLatin1Char(','))) {
                    return key;
                }
            }
        }
        // An unknown name gives a null key, not a failure, so a misspelt name shows only in the
        // checks made on the result.
        return GpgME::Key();
    }

    GpgME::Key root() const
    {
        return certificate(QStringLiteral("Expiry Test Root CA"));
    }
    GpgME::Key intermediate() const
    {
        return certificate(QStringLiteral("Expiry Test Intermediate CA"));
    }
    GpgME::Key lea() const
    {
        return certificate(QStringLiteral("lea@example.org"));
    }

private Q_SLOTS:
    // Qt Test runs this before any other slot and any _data function, so those can already look up
    // certificates. If a check in here fails, the remaining tests are not run.
    void initTestCase()
    {
        const QString home = Tests::gnupgHome();
        QFile gpgsmConf(QDir(home).filePath(QStringLiteral("gpgsm.conf")));
        QVERIFY(gpgsmConf.open(QIODevice::WriteOnly));
        // No network: revocation lists cannot be fetched.
        gpgsmConf.write("disable-crl-checks\ndisable-policy-checks\n");
        // Closing writes the buffered text to disk, which must happen before gpgsm starts below
        // and reads its options.
        gpgsmConf.close();
        // The agent takes the root certificates to be trusted from this list; without it the chain
        // of lea would not validate. QFile::copy does not overwrite, so this fails if the home
        // already has such a file.
        QVERIFY(QFile::copy(fixture("trustlist.txt"), QDir(home).filePath(QStringLiteral("trustlist.txt"))));

        // gpgsm fails the import of the loop and the long chain for their chains (which it cannot
        // validate) but keeps every certificate; the listing tells.
        QByteArray errors;
        Tests::runGnuPG(QStringLiteral("gpgsm"),
                        {QStringLiteral("--batch"), QStringLiteral("--import"), fixture("chain.pem"), fixture("loop.pem"),
                         fixture("long.pem")},
                        QByteArray(), nullptr, &errors);
        mCertificates = Tests::listKeys(GpgME::CMS);
        // 108 is 4 certificates from the ordinary chains (root, intermediate, lea, mal), 3 from
        // the loop (two CAs and luke) and 101 from the long chain. What gpgsm printed is shown
        // only if the count is wrong.
        QVERIFY2(mCertificates.size() == 108, errors.constData());
        // Held for the whole run, so that the issuer lookups share one listing.
        mCache = KeyCache::instance();

        QVERIFY(root().isRoot());
        QVERIFY(!intermediate().isRoot());
        // lea is checked both for signing and for encryption, so its first subkey must allow both;
        // otherwise some rows would end in NoSuitableSubkey.
        QVERIFY(lea().subkey(0).canSign());
        QVERIFY(lea().subkey(0).canEncrypt());
        QVERIFY(!certificate(QStringLiteral("mal@example.org")).isNull());
        // The lifetimes end in this order.
        QVERIFY(expirationOf(lea().subkey(0)) < expirationOf(intermediate().subkey(0)));
        // Order alone is not enough for the tests that follow. chainOfASigningCertificate, for
        // example, sets the clock 10 days before the end of the intermediate and expects lea to
        // have expired by then, so new fixtures need gaps of more than that.
        QVERIFY(expirationOf(intermediate().subkey(0)) < expirationOf(root().subkey(0)));
    }

    // --- texts ------------------------------------------------------------------------------

    void descriptionOfACertificate()
    {
        ExpiryChecker checker(testSettings());
        // Two days before the end is within all four thresholds, so a warning is due whichever of
        // them applies.
        checker.setTimeProviderForTest(clockAt(expirationOf(lea().subkey(0)), -2 * day));
        WarningRecorder recorder(checker);
        checker.checkKey(lea(), ExpiryChecker::EncryptionKey);
        QCOMPARE(recorder.warnings.size(), 1u);
        QCOMPARE(recorder.warnings[0].message,
                 QStringLiteral("<p>The S/MIME certificate for</p><p align=center><b>%1</b> (serial number %2)</p>"
                                "<p>expires in 2 days.</p>")
                     .arg(prettyDN(lea()).toHtmlEscaped(), QString::fromLatin1(lea().issuerSerial())));
        // The expected message is built from the same two values as the real one, so an empty name
        // or serial number would match on both sides. These two checks rule that out.
        QVERIFY(prettyDN(lea()).contains(QLatin1String("CN=Lea Leaf")));
        QVERIFY(!QByteArray(lea().issuerSerial()).isEmpty());
    }

    void certificateMessages_data()
    {
        // The columns have to keep the order and types in which addKeyMessageRows streams its
        // values, and the QFETCH lines in certificateMessages have to name the same types. Flags
        // and status travel as int and are cast back there.
        QTest::addColumn<int>("flags");
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<int>("status");
        QTest::addColumn<qint64>("duration");
        QTest::addColumn<QString>("message");

        for (const Wording &wording : wordings) {
            addKeyMessageRows(wording.name, wording.flags, wording.subject, description(lea()));
        }
    }

    void certificateMessages()
    {
        QFETCH(int, flags);
        QFETCH(qint64, offset);
        QFETCH(int, status);
        QFETCH(qint64, duration);
        QFETCH(QString, message);

        ExpiryChecker checker(testSettings());
        checker.setTimeProviderForTest(clockAt(expirationOf(lea().subkey(0)), offset));
        WarningRecorder recorder(checker);
        const ExpiryChecker::CheckResult result = checker.checkKey(lea(), ExpiryChecker::CheckFlags(flags));
        QCOMPARE(result.keyExpiry.status, ExpiryChecker::ExpirationStatus(status));
        QCOMPARE(qint64(result.keyExpiry.duration.count()), duration);
        // The wordings carry no CheckChain, so the warning about lea is the only one.
        QCOMPARE(recorder.warnings.size(), 1u);
        QCOMPARE(recorder.warnings[0].message, message);
    }

    // The issuer messages name the issuer and, below it, the certificate the check was made for.
    void issuerMessages_data()
    {
        QTest::addColumn<bool>("ofRoot");
        QTest::addColumn<int>("flags");
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<int>("status");
        QTest::addColumn<qint64>("duration");
        QTest::addColumn<QString>("message");

        for (const bool ofRoot : {false, true}) {
            const GpgME::Key issuer = ofRoot ? root() : intermediate();
            for (const Wording &wording : wordings) {
                for (const Moment &moment : moments) {
                    // The issuer is named without its serial number, while the certificate below
                    // it has one, from description(). All five values go in at once, so inserted
                    // DNs are not scanned for placeholders.
                    const QString message =
                        QStringLiteral("<p>%1</p><p align=center><b>%2</b></p><p>%3</p><p align=center>%4</p><p>%5</p>")
                            .arg(QLatin1String(ofRoot ? "The root certificate" : "The intermediate CA certificate"),
                                 prettyDN(issuer).toHtmlEscaped(), QLatin1String(wording.forPhrase), description(lea()),
                                 QLatin1String(moment.ending));
                    QTest::addRow("%s, %s, %s", ofRoot ? "root" : "intermediate", wording.name, moment.name)
                        << ofRoot << int(wording.flags | ExpiryChecker::CheckChain) << moment.offset << int(moment.status)
                        << moment.days << message;
                }
            }
        }
    }

    void issuerMessages()
    {
        QFETCH(bool, ofRoot);
        QFETCH(int, flags);
        QFETCH(qint64, offset);
        QFETCH(int, status);
        QFETCH(qint64, duration);
        QFETCH(QString, message);

        const GpgME::Key issuer = ofRoot ? root() : intermediate();
        ExpiryChecker checker(testSettings());
        // The offset counts from the end of the issuer here, not from that of lea as in
        // certificateMessages.
        checker.setTimeProviderForTest(clockAt(expirationOf(issuer.subkey(0)), offset));
        WarningRecorder recorder(checker);
        const ExpiryChecker::CheckResult result = checker.checkKey(lea(), ExpiryChecker::CheckFlags(flags));

        // lea has expired long before; the intermediate too when the root is the one looked at.
        QCOMPARE(result.keyExpiry.status, ExpiryChecker::Expired);
        // Only issuers that have expired or are about to are listed, from the certificate upwards.
        // Near the end of the intermediate the root is still silent, which gives 1 entry; near the
        // end of the root both are listed, which gives 2. The issuer looked at is the last in
        // either case.
        QCOMPARE(result.chainExpiries.size(), ofRoot ? 2u : 1u);
        const ExpiryChecker::KeyExpiry &entry = result.chainExpiries.back();
        QCOMPARE(fingerprintOf(entry.certificate), fingerprintOf(issuer));
        QCOMPARE(entry.status, ExpiryChecker::ExpirationStatus(status));
        QCOMPARE(qint64(entry.duration.count()), duration);

        QCOMPARE(recorder.warnings.size(), result.chainExpiries.size() + 1);
        const Warning *warning = warningAbout(recorder.warnings, issuer);
        QVERIFY(warning);
        QCOMPARE(warning->message, message);
        // Both Own flags contain the OwnKey bit, while plain SigningKey does not. The "signing"
        // row thus expects an OtherKey value although its text says "your". The value follows the
        // flags of the check, not the ownership of the issuer.
        const bool own = ExpiryChecker::CheckFlags(flags) & ExpiryChecker::OwnKey;
        const bool expired = status == ExpiryChecker::Expired;
        QCOMPARE(warning->info, own ? (expired ? ExpiryChecker::OwnKeyExpired : ExpiryChecker::OwnKeyNearExpiry)
                                    : (expired ? ExpiryChecker::OtherKeyExpired : ExpiryChecker::OtherKeyNearExpiry));
        // Each row has a new checker, which has not warned about anything before.
        QVERIFY(warning->isNewMessage);
    }

    // A DN holding mark-up shows as written, in the certificate's own warning and as the subject
    // of an issuer warning; it adds no link.
    void distinguishedNamesAreEscaped()
    {
        const GpgME::Key mal = certificate(QStringLiteral("mal@example.org"));
        const QString shown = prettyDN(mal);
        // As a DN writes it: "CN=Mal \<b\>Bold\</b\> & \<i\>Co\</i\>,...".
        QVERIFY2(shown.contains(QLatin1String("Bold")) && shown.contains(QLatin1Char('<')), qPrintable(shown));

        ExpiryChecker checker(testSettings());
        const std::shared_ptr<FixedClock> clock = clockAt(expirationOf(intermediate().subkey(0)), -3 * day);
        checker.setTimeProviderForTest(clock);
        WarningRecorder recorder(checker);
        checker.checkKey(mal, ExpiryChecker::OwnEncryptionKey | ExpiryChecker::CheckChain);
        // Counts calendar days in the time zone of the clock, not spans of 24 hours: from 23:00 on
        // the 1st to 01:00 on the 3rd is 2 days, though only 26 hours have passed. The text below
        // has the plural, so mal must have expired at least 2 days before.
        const qint64 daysSinceExpiry =
            QDateTime::fromSecsSinceEpoch(expirationOf(mal.subkey(0)), clock->timeZone()).date().daysTo(clock->currentDate());
        QCOMPARE(recorder.warnings.size(), 2u);
        const QString serial = QString::fromLatin1(mal.issuerSerial());
        // The second arg() also scans the text inserted by the first, so this relies on the DN and
        // the serial number having no placeholder of their own.
        QCOMPARE(rendered(recorder.warnings[0].message),
                 QStringLiteral("Your S/MIME encryption certificate\n%1 (serial number %2)\nexpired %3 days ago.")
                     .arg(shown, serial)
                     .arg(daysSinceExpiry));
        QCOMPARE(rendered(recorder.warnings[1].message),
                 QStringLiteral("The intermediate CA certificate\n%1\nfor your S/MIME encryption certificate\n%2 (serial number %3)\n"
                                "expires in 3 days.")
                     .arg(prettyDN(intermediate()), shown, serial));
        // The italic tag is the one to look for, because the messages use the bold tag themselves.
        // It could only come from a DN that was not escaped.
        for (const Warning &warning : recorder.warnings) {
            QVERIFY(!warning.message.contains(QLatin1String("<i>")));
        }
    }

    // --- following the chain ----------------------------------------------------------------

    // The intermediate expires within its threshold: its warning comes after the certificate's,
    // and the check goes on to the root.
    void chainOfASigningCertificate()
    {
        const qint64 intermediateExpiration = expirationOf(intermediate().subkey(0));
        ExpiryChecker checker(testSettings());
        checker.setTimeProviderForTest(clockAt(intermediateExpiration, -10 * day));
        WarningRecorder recorder(checker);
        const ExpiryChecker::CheckFlags flags = ExpiryChecker::OwnSigningKey | ExpiryChecker::CheckChain;
        ExpiryChecker::CheckResult result = checker.checkKey(lea(), flags);

        QCOMPARE(result.checkFlags, flags);
        QCOMPARE(result.keyExpiry.status, ExpiryChecker::Expired);
        QCOMPARE(result.chainExpiries.size(), 1u);
        QCOMPARE(fingerprintOf(result.chainExpiries[0].certificate), fingerprintOf(intermediate()));
        QCOMPARE(result.chainExpiries[0].status, ExpiryChecker::ExpiresSoon);
        QCOMPARE(result.chainExpiries[0].duration.count(), 10);
        QCOMPARE(recorder.warnings.size(), 2u);
        QCOMPARE(fingerprintOf(recorder.warnings[0].key), fingerprintOf(lea()));
        QCOMPARE(recorder.warnings[0].info, ExpiryChecker::OwnKeyExpired);
        QCOMPARE(fingerprintOf(recorder.warnings[1].key), fingerprintOf(intermediate()));
        // The intermediate is reported as an own key because the check was made for one.
        QCOMPARE(recorder.warnings[1].info, ExpiryChecker::OwnKeyNearExpiry);
        QVERIFY(recorder.warnings[1].message.contains(QLatin1String("<p>for your S/MIME signing certificate</p>")));

        // Near the root's end the root is reported as well, after the intermediate.
        checker.setTimeProviderForTest(clockAt(expirationOf(root().subkey(0)), -2 * day));
        // The same checker and recorder go on being used: the checker still knows whom it warned
        // about, and the 3 new warnings follow the first 2, at indexes 2 to 4.
        result = checker.checkKey(lea(), ExpiryChecker::SigningKey | ExpiryChecker::CheckChain);
        QCOMPARE(commonNames(result.chainExpiries),
                 QStringList({QStringLiteral("CN=Expiry Test Intermediate CA"), QStringLiteral("CN=Expiry Test Root CA")}));
        QCOMPARE(result.chainExpiries[0].status, ExpiryChecker::Expired);
        QCOMPARE(result.chainExpiries[1].status, ExpiryChecker::ExpiresSoon);
        QCOMPARE(recorder.warnings.size(), 5u);
        // Warned about before by this checker: lea and the intermediate; the root is new.
        QVERIFY(!recorder.warnings[2].isNewMessage);
        // Not new, although the intermediate has gone from ExpiresSoon to Expired and the flags
        // from OwnSigningKey to SigningKey since the first warning.
        QVERIFY(!recorder.warnings[3].isNewMessage);
        QVERIFY(recorder.warnings[4].isNewMessage);
        QCOMPARE(recorder.warnings[4].info, ExpiryChecker::OtherKeyNearExpiry);
        QVERIFY(recorder.warnings[4].message.startsWith(QLatin1String("<p>The root certificate</p>")));
    }

    // Issuers are judged by the root and intermediate thresholds (7 and 21), never by the own-key
    // or other-key ones.
    void issuerThresholds_data()
    {
        QTest::addColumn<bool>("ofRoot");
        QTest::addColumn<int>("flags");
        QTest::addColumn<qint64>("before");
        QTest::addColumn<bool>("reported");

        const int own = ExpiryChecker::OwnEncryptionKey | ExpiryChecker::CheckChain;
        const int other = ExpiryChecker::EncryptionKey | ExpiryChecker::CheckChain;
        // The threshold itself still counts: 21 days left is reported, 22 is not. The root rows do
        // the same with 7 and 8.
        QTest::newRow("intermediate, 21 of 21 days") << false << other << 21 * day << true;
        QTest::newRow("intermediate, 22 of 21 days") << false << other << 22 * day << false;
        QTest::newRow("intermediate, 25 days, own key") << false << own << 25 * day << false;
        // 10 days is past the threshold for roots, so this row would fail if the intermediate were
        // judged as one.
        QTest::newRow("intermediate, 10 days, other key") << false << other << 10 * day << true;
        QTest::newRow("root, 7 of 7 days") << true << other << 7 * day << true;
        QTest::newRow("root, 8 of 7 days") << true << other << 8 * day << false;
        // 20 days is within the own-key and the intermediate threshold, so a warning here would
        // mean that one of those was used for the root.
        QTest::newRow("root, 20 days, own key") << true << own << 20 * day << false;
    }

    void issuerThresholds()
    {
        QFETCH(bool, ofRoot);
        QFETCH(int, flags);
        QFETCH(qint64, before);
        QFETCH(bool, reported);

        const GpgME::Key issuer = ofRoot ? root() : intermediate();
        ExpiryChecker checker(testSettings());
        checker.setTimeProviderForTest(clockAt(expirationOf(issuer.subkey(0)), -before));
        WarningRecorder recorder(checker);
        const ExpiryChecker::CheckResult result = checker.checkKey(lea(), ExpiryChecker::CheckFlags(flags));
        // The intermediate has expired when the root is near its end.
        QCOMPARE(result.chainExpiries.size(), size_t(ofRoot) + size_t(reported));
        QCOMPARE(bool(warningAbout(recorder.warnings, issuer)), reported);
        if (reported) {
            QCOMPARE(fingerprintOf(result.chainExpiries.back().certificate), fingerprintOf(issuer));
        }
        // The extra warning is the one about lea. With the root at 7 days there are 2 entries and
        // 3 warnings, at 8 days 1 and 2; with the intermediate at 22 days there are 0 and 1.
        QCOMPARE(recorder.warnings.size(), result.chainExpiries.size() + 1);
    }

    void chainNotFollowed_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("flags");
        QTest::addColumn<int>("status");

        // Everything of the chain has expired at that time; only what is checked is reported.
        QTest::newRow("without CheckChain") << QStringLiteral("lea@example.org") << int(ExpiryChecker::SigningKey)
                                            << int(ExpiryChecker::Expired);
        // A root names itself as its issuer; it must not turn up as an entry in its own chain.
        QTest::newRow("root has no issuer") << QStringLiteral("Expiry Test Root CA")
                                            << int(ExpiryChecker::CertificationKey | ExpiryChecker::CheckChain)
                                            << int(ExpiryChecker::Expired);
        // A CA certificate cannot sign mail: no suitable subkey, and the chain is not looked at.
        QTest::newRow("no suitable subkey") << QStringLiteral("Expiry Test Intermediate CA")
                                            << int(ExpiryChecker::SigningKey | ExpiryChecker::CheckChain)
                                            << int(ExpiryChecker::NoSuitableSubkey);
    }

    void chainNotFollowed()
    {
        QFETCH(QString, name);
        QFETCH(int, flags);
        QFETCH(int, status);

        ExpiryChecker checker(testSettings());
        // One day after the end of the root, which outlives the others, so a chain followed by
        // mistake would add entries.
        checker.setTimeProviderForTest(clockAt(expirationOf(root().subkey(0)), day));
        WarningRecorder recorder(checker);
        const ExpiryChecker::CheckResult result = checker.checkKey(certificate(name), ExpiryChecker::CheckFlags(flags));
        QCOMPARE(result.keyExpiry.status, ExpiryChecker::ExpirationStatus(status));
        QVERIFY(result.chainExpiries.empty());
        // Without a suitable subkey there is no expiry to tell of, so that row expects no warning
        // at all.
        QCOMPARE(recorder.warnings.size(), status == ExpiryChecker::NoSuitableSubkey ? 0u : 1u);
    }

    // Loop CA A and Loop CA B issued each other: each is checked once.
    void issuerLoop()
    {
        const GpgME::Key luke = withoutValidation(certificate(QStringLiteral("luke@example.org")));
        QVERIFY(!luke.isNull());
        ExpiryChecker checker(testSettings());
        checker.setTimeProviderForTest(clockAt(expirationOf(luke.subkey(0)), -3 * day));
        WarningRecorder recorder(checker);
        const ExpiryChecker::CheckResult result = checker.checkKey(luke, ExpiryChecker::EncryptionKey | ExpiryChecker::CheckChain);
        QCOMPARE(result.keyExpiry.status, ExpiryChecker::ExpiresSoon);
        // The walk goes from luke to A, then to B, whose issuer A has been seen already, and ends
        // there.
        QCOMPARE(commonNames(result.chainExpiries), QStringList({QStringLiteral("CN=Loop CA A"), QStringLiteral("CN=Loop CA B")}));
        QCOMPARE(recorder.warnings.size(), 3u);
        // A second visit to a certificate would produce a warning that is not new, so this would
        // catch it even if the entries did not show it.
        for (const Warning &warning : recorder.warnings) {
            QVERIFY(warning.isNewMessage);
        }
    }

    // At most 100 certificates are checked, the one asked about included.
    void longChain_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("entries");
        QTest::addColumn<QString>("last");
        // From 001 the entries are 002 to 100, which is 99, or 100 with the first; the root, 101,
        // is not reached. From 050 they are 051 to 101, which is 51 and well below the limit.
        QTest::newRow("cut off after 100") << QStringLiteral("Long CA 001") << 99 << QStringLiteral("CN=Long CA 100");
        QTest::newRow("up to the root") << QStringLiteral("Long CA 050") << 51 << QStringLiteral("CN=Long CA 101");
    }

    void longChain()
    {
        QFETCH(QString, start);
        QFETCH(int, entries);
        QFETCH(QString, last);

        const GpgME::Key first = withoutValidation(certificate(start));
        QVERIFY(!first.isNull());
        ExpiryChecker checker(testSettings());
        // Only issuers near their end become entries, so the counts hold because the whole chain
        // ends at about the same time. The root in the second row has to be within its 7 days at
        // this moment.
        checker.setTimeProviderForTest(clockAt(expirationOf(first.subkey(0)), -3 * day));
        WarningRecorder recorder(checker);
        const ExpiryChecker::CheckResult result =
            checker.checkKey(first, ExpiryChecker::CertificationKey | ExpiryChecker::CheckChain);
        QCOMPARE(result.keyExpiry.status, ExpiryChecker::ExpiresSoon);
        QCOMPARE(int(result.chainExpiries.size()), entries);
        QCOMPARE(commonNames(result.chainExpiries).constLast(), last);
        QCOMPARE(int(recorder.warnings.size()), entries + 1);
        const bool endsAtRoot = result.chainExpiries.back().certificate.isRoot();
        QCOMPARE(endsAtRoot, last == QLatin1String("CN=Long CA 101"));
        // Checked in both directions: the last certificate before the cut-off must not be called a
        // root just because the walk stopped there.
        QCOMPARE(recorder.warnings.back().message.startsWith(QLatin1String("<p>The root certificate</p>")), endsAtRoot);
    }
};

TAMBER_TEST_MAIN(ExpiryCheckerChainTest)
#include "tst_expirycheckerchain.moc"
