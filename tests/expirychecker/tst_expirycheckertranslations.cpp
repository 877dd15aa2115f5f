// The expiry warnings in German through a small test catalogue of the library's domain: the
// descriptions are looked up under their contexts, the day counts pick the plural form, and a
// translation that moves the values keeps each one in its place.
#include <keycache/keycache.h>
#include <presentation/expirychecker.h>
#include <presentation/expirycheckersettings.h>
#include <presentation/formatting_names.h>

#include "expirycheckertesthelpers.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <memory>

using namespace Tamber;
using namespace ExpiryTests;

// initTestCase generates the OpenPGP key, imports the S/MIME chain and fills the fields, which the
// tests then only read. Each test sets the checker's clock relative to the expiry of a key, so the
// results do not depend on the day of the run.
class ExpiryCheckerTranslationsTest : public QObject
{
    Q_OBJECT

    std::shared_ptr<const KeyCache> mCache;
    GpgME::Key mAlice;
    GpgME::Key mLea;
    GpgME::Key mIntermediate;
    GpgME::Key mRoot;

    static QString fixture(const char *name)
    {
        return QDir(QStringLiteral(TAMBER_EXPIRY_FIXTURES_DIR)).filePath(QLatin1String(name));
    }

    // Built at run time because Alice's key is generated anew for the run and its key ID is not
    // known beforehand.
    QString aliceDescription() const
    {
        return QStringLiteral("<b>Alice &lt;alice@example.org&gt;</b> (Schlüssel-ID 0x%1)").arg(QString::fromLatin1(mAlice.keyID()));
    }

    QString leaDescription() const
    {
        // One arg() call with both values fills %1 and %2 in a single pass, so a percent sequence
        // inside the distinguished name is not taken for a placeholder.
        return QStringLiteral("<b>%1</b> (Seriennummer %2)")
            .arg(Formatting::prettyDN(mLea.userID(0).id()).toHtmlEscaped(), QString::fromLatin1(mLea.issuerSerial()));
    }

    // The one warning about the certificate, or an empty text.
    static QString warningAbout(const WarningRecorder &recorder, const GpgME::Key &certificate)
    {
        // The first match wins. A recorder used for several checks has to be cleared if it may
        // still hold an older warning about the same certificate.
        for (const Warning &warning : recorder.warnings) {
            if (fingerprintOf(warning.key) == fingerprintOf(certificate)) {
                return warning.message;
            }
        }
        return QString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The configuration files and the trust list are written before gpgsm runs below, so they
        // are already in place for the import.
        const QDir home(Tests::gnupgHome());
        QFile gpgsmConf(home.filePath(QStringLiteral("gpgsm.conf")));
        QVERIFY(gpgsmConf.open(QIODevice::WriteOnly));
        // Validating the test chain must not depend on fetching revocation lists or on a policy
        // file.
        gpgsmConf.write("disable-crl-checks\ndisable-policy-checks\n");
        gpgsmConf.close();
        QFile agentConf(home.filePath(QStringLiteral("gpg-agent.conf")));
        QVERIFY(agentConf.open(QIODevice::WriteOnly));
        agentConf.write("allow-loopback-pinentry\n");
        agentConf.close();
        // QFile::copy refuses to overwrite, so this also fails if the home already has a trust
        // list.
        QVERIFY(QFile::copy(fixture("trustlist.txt"), home.filePath(QStringLiteral("trustlist.txt"))));
        QCOMPARE(Tests::runGnuPG(QStringLiteral("gpgsm"), {QStringLiteral("--batch"), QStringLiteral("--import"), fixture("chain.pem")}), 0);

        // The ten days give the key an expiry date to set the clock against; no test waits for it.
        const QByteArray alice = generateKey(QStringLiteral("Alice <alice@example.org>"), QStringLiteral("ed25519"),
                                             QStringLiteral("cert,sign"), QStringLiteral("10d"));
        QVERIFY(!alice.isEmpty());
        mAlice = listedKey(GpgME::OpenPGP, alice);
        QVERIFY(!mAlice.isNull());

        for (const GpgME::Key &key : Tests::listKeys(GpgME::CMS)) {
            const QByteArray subject(key.userID(0).id());
            // The comma after the name keeps a longer common name from matching. Lea's name may
            // stand anywhere in the subject, while the two CA names must come first.
            if (subject.contains("CN=Lea Leaf,")) {
                mLea = key;
            } else if (subject.startsWith("CN=Expiry Test Intermediate CA,")) {
                mIntermediate = key;
            } else if (subject.startsWith("CN=Expiry Test Root CA,")) {
                mRoot = key;
            }
        }
        // A subject that matched nothing leaves its field null, and the S/MIME test would then
        // fail far from the cause.
        QVERIFY(!mLea.isNull() && !mIntermediate.isNull() && !mRoot.isNull());
        mCache = KeyCache::instance();
    }

    void openPGPMessages_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<QString>("message");

        // The flag picks the wording: CertificationKey gives the general sentence about a key,
        // OwnSigningKey the one about "your" signing key.
        const int neutral = ExpiryChecker::CertificationKey;
        const int signing = ExpiryChecker::OwnSigningKey;
        // A negative offset puts the clock before the expiry: at -day the key still has one day
        // left and the text says "morgen". The %1 stays in the column until openPGPMessages fills
        // in the description.
        QTest::newRow("tomorrow") << neutral << -day
                                  << QStringLiteral("<p>Der OpenPGP-Schlüssel für</p><p align=center>%1</p><p>läuft morgen ab.</p>");
        QTest::newRow("in 4 days") << neutral << -4 * day
                                   << QStringLiteral("<p>Der OpenPGP-Schlüssel für</p><p align=center>%1</p><p>läuft in 4 Tagen ab.</p>");
        // One hour before the expiry counts as today and is not rounded up to a day.
        QTest::newRow("today") << neutral << -hour
                               << QStringLiteral("<p>Der OpenPGP-Schlüssel für</p><p align=center>%1</p><p>läuft heute ab.</p>");
        QTest::newRow("yesterday") << signing << day
                                   << QStringLiteral("<p>Gestern ist Ihr OpenPGP-Signaturschlüssel</p><p align=center>%1</p>"
                                                     "<p>abgelaufen.</p>");
        QTest::newRow("2 days ago, count moved first")
            << signing << 2 * day
            << QStringLiteral("<p>Vor 2 Tagen ist Ihr OpenPGP-Signaturschlüssel</p><p align=center>%1</p><p>abgelaufen.</p>");
        // Not in the catalogue: English, with the German description.
        QTest::newRow("untranslated") << signing << -3 * day
                                      << QStringLiteral("<p>Your OpenPGP signing key</p><p align=center>%1</p><p>expires in 3 days.</p>");
    }

    void openPGPMessages()
    {
        QFETCH(int, flags);
        QFETCH(qint64, offset);
        QFETCH(QString, message);

        // The smallest threshold is 14 days and the earliest clock in the table is 4 days before
        // the expiry, so no row is silenced by a threshold.
        ExpiryChecker checker(ExpiryCheckerSettings(days{30}, days{14}, days{14}, days{14}));
        checker.setTimeProviderForTest(clockAt(expirationOf(mAlice.subkey(0)), offset));
        WarningRecorder recorder(checker);
        checker.checkKey(mAlice, ExpiryChecker::CheckFlags(flags));
        // A failed QCOMPARE leaves the function, so the element access below is reached only when
        // there is exactly one warning.
        QCOMPARE(recorder.warnings.size(), 1u);
        QCOMPARE(recorder.warnings[0].message, message.arg(aliceDescription()));
    }

    // "expires today." of a certificate and of its root, and an intermediate that expired today in
    // a translation that names the certificate before the issuer.
    void smimeMessages()
    {
        ExpiryChecker checker(ExpiryCheckerSettings(days{30}, days{14}, days{14}, days{14}));
        WarningRecorder recorder(checker);
        checker.setTimeProviderForTest(clockAt(expirationOf(mLea.subkey(0)), -hour));
        checker.checkKey(mLea, ExpiryChecker::EncryptionKey);
        QCOMPARE(warningAbout(recorder, mLea),
                 QStringLiteral("<p>Das S/MIME-Zertifikat für</p><p align=center>%1</p><p>läuft heute ab.</p>").arg(leaDescription()));

        // The recorder still holds the warning about Lea's own certificate. That does no harm,
        // because warningAbout looks for the root's fingerprint.
        checker.setTimeProviderForTest(clockAt(expirationOf(mRoot.subkey(0)), -hour));
        checker.checkKey(mLea, ExpiryChecker::EncryptionKey | ExpiryChecker::CheckChain);
        QCOMPARE(warningAbout(recorder, mRoot),
                 QStringLiteral("<p>Heute läuft das Wurzelzertifikat</p><p align=center><b>%1</b></p><p>des S/MIME-Zertifikats</p>"
                                "<p align=center>%2</p><p>ab.</p>")
                     .arg(Formatting::prettyDN(mRoot.userID(0).id()).toHtmlEscaped(), leaDescription()));

        // The chain check above may have warned about the intermediate too, and warningAbout would
        // return that older text first.
        recorder.warnings.clear();
        // An hour past the expiry is still the same day for the checker, so the text is "heute
        // abgelaufen" and not "gestern".
        checker.setTimeProviderForTest(clockAt(expirationOf(mIntermediate.subkey(0)), hour));
        checker.checkKey(mLea, ExpiryChecker::EncryptionKey | ExpiryChecker::CheckChain);
        QCOMPARE(warningAbout(recorder, mIntermediate),
                 QStringLiteral("<p>Für das S/MIME-Zertifikat</p><p align=center>%1</p><p>ist das Zwischenzertifikat</p>"
                                "<p align=center><b>%2</b></p><p>heute abgelaufen.</p>")
                     .arg(leaDescription(), Formatting::prettyDN(mIntermediate.userID(0).id()).toHtmlEscaped()));
    }
};

TAMBER_TEST_MAIN(ExpiryCheckerTranslationsTest)
#include "tst_expirycheckertranslations.moc"
