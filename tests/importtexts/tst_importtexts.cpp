// Import, usage and error texts. The imports are real: fixture keys go through GPGME into an empty
// home, some first trimmed by gpg's import filters so that the full key then adds user IDs or
// signatures, one extended by a subkey in a side home. A canceled import and the status bits in
// combinations gpg never reports go through the rule directly.
#include "presentation/formatting_import.h"
#include "presentation/formatting_import_p.h"

#include "fixturekeys.h"
#include "gnupgactions.h"
#include "handbuiltkey.h"
#include "keylisting.h"
#include "testenvironment.h"

#include <gpgme++/context.h>
#include <gpgme++/data.h>
#include <gpgme++/importresult.h>

#include <QApplication>
#include <QFile>
#include <QTest>

#include <memory>

using namespace Tamber;
namespace Fixtures = Tamber::Tests::Fixtures;

namespace
{
const QString newKeyText = QStringLiteral("This certificate is new to your keystore.");
// Not newKeyText with an addition but a sentence of its own ("was new"), so the two cannot be
// built from each other.
const QString newSecretKeyText = QStringLiteral("This certificate was new to your keystore. The secret key is available.");
const QString unchangedText = QStringLiteral("The import contained no new data for this certificate. It is unchanged.");
const QString newUserIdsText = QStringLiteral("New user-ids were added to this certificate by the import.");
const QString newSignaturesText = QStringLiteral("New signatures were added to this certificate by the import.");
const QString newSubkeysText = QStringLiteral("New subkeys were added to this certificate by the import.");
const QString canceledText = QStringLiteral("The import of this certificate was canceled.");
const QString sourcesHeader = QStringLiteral("This certificate was imported from the following sources:");

// An unreadable fixture gives an empty array. Importing that yields no entry, which onlyImport
// then reports.
QByteArray fixtureFile(const QString &relativePath)
{
    QFile file(Tests::fixturesDirectory() + QLatin1Char('/') + relativePath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Gives the path and not the content, for the calls that let gpg itself read the file.
QString openpgpFixture(const char *name)
{
    return Tests::fixturesDirectory() + QStringLiteral("/openpgp/") + QLatin1String(name) + QStringLiteral(".asc");
}

GpgME::ImportResult importThroughGpgME(GpgME::Protocol protocol, const QByteArray &bytes)
{
    const std::unique_ptr<GpgME::Context> context(GpgME::Context::createForProtocol(protocol));
    // GPGME gives no context when it cannot set up the protocol. The null result has no entries,
    // so the test fails at its next check instead of crashing here.
    if (!context) {
        return GpgME::ImportResult();
    }
    // The last argument makes GPGME copy the bytes, so the data object does not depend on the
    // caller's array.
    GpgME::Data data(bytes.constData(), static_cast<size_t>(bytes.size()), true);
    return context->importKeys(data);
}

// The entries of the result, each as fingerprint and text, in the engine's order.
QList<QPair<QByteArray, QString>> entryTexts(const GpgME::ImportResult &result)
{
    QList<QPair<QByteArray, QString>> entries;
    for (const GpgME::Import &import : result.imports()) {
        // Duplicates are kept: one key may have several entries, and secretKey checks their number
        // and order.
        entries.append({QByteArray(import.fingerprint()), Formatting::importMetaData(import)});
    }
    return entries;
}

// The single entry a one-key import must give; a null import when there is not exactly one.
GpgME::Import onlyImport(const GpgME::ImportResult &result)
{
    const std::vector<GpgME::Import> imports = result.imports();
    if (imports.size() != 1) {
        // The count goes into the test output, because the null import returned next looks the
        // same for no entry and for several.
        qWarning("expected one import entry, got %zu", imports.size());
        return GpgME::Import();
    }
    return imports.front();
}
}

// The tests share one home and QtTest runs them in the order of declaration. A key counts as new
// only once, so each test that expects a new key must be the first to import it:
// newKeyThenUnchangedReimport has to stay before addedSubkey and usageOfRealSubkeys, which import
// own as well.
class ImportTextsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The rows fix the precedence: an error beats every status bit, a new key beats the added
    // parts, and only then are the parts listed, one per line.
    void statusRule_data()
    {
        QTest::addColumn<int>("errorCode");
        QTest::addColumn<uint>("status");
        QTest::addColumn<QString>("expected");

        const uint newKey = GpgME::Import::NewKey;
        const uint userIds = GpgME::Import::NewUserIDs;
        const uint signatures = GpgME::Import::NewSignatures;
        const uint subkeys = GpgME::Import::NewSubkeys;
        const uint secret = GpgME::Import::ContainedSecretKey;
        const uint all = newKey | userIds | signatures | subkeys | secret;

        // Cancellation has its own text, without the error description that other codes get.
        QTest::newRow("canceled, with every bit") << int(GPG_ERR_CANCELED) << all << canceledText;
        QTest::newRow("error, with every bit")
            << int(GPG_ERR_BAD_CERT) << all << QStringLiteral("An error occurred importing this certificate: Bad certificate");
        QTest::newRow("new key") << 0 << newKey << newKeyText;
        QTest::newRow("new key with secret key") << 0 << (newKey | secret) << newSecretKeyText;
        // Everything in a new key is new, so the bits for user IDs and subkeys add no lines.
        QTest::newRow("new key and user IDs: only the new key") << 0 << (newKey | userIds | subkeys) << newKeyText;
        QTest::newRow("user IDs and subkeys") << 0 << (userIds | subkeys) << newUserIdsText + QLatin1Char('\n') + newSubkeysText;
        // The order of the lines is fixed in the rule. Status bits carry no order, however they
        // are combined here.
        QTest::newRow("all added, in order") << 0 << (subkeys | signatures | userIds)
                                             << newUserIdsText + QLatin1Char('\n') + newSignaturesText + QLatin1Char('\n') + newSubkeysText;
        // The secret key bit changes the text only together with the new key bit. On its own it
        // says what the import contained, not what it added.
        QTest::newRow("secret key alone is no new data") << 0 << secret << unchangedText;
        QTest::newRow("no bit") << 0 << 0u << unchangedText;
        // 0x100 lies outside the five bits above. A rule that merely tested the status for zero
        // would give the wrong text here.
        QTest::newRow("unknown bits only") << 0 << 0x100u << unchangedText;
    }

    void statusRule()
    {
        QFETCH(int, errorCode);
        QFETCH(uint, status);
        QFETCH(QString, expected);
        // Code 0 turns into an error object that reports no error, so the rows with 0 reach the
        // status bits.
        QCOMPARE(Formatting::Detail::importStatusText(GpgME::Error::fromCode(static_cast<unsigned int>(errorCode)), status),
                 expected);
    }

    // The result must be null and not merely empty, even with a source given: no header may appear
    // for an import that does not exist.
    void nullImport()
    {
        QVERIFY(Formatting::importMetaData(GpgME::Import()).isNull());
        QVERIFY(Formatting::importMetaData(GpgME::Import(), {QStringLiteral("file.asc")}).isNull());
    }

    void newKeyThenUnchangedReimport()
    {
        const QByteArray own = fixtureFile(QStringLiteral("openpgp/own.asc"));
        QVERIFY(!own.isEmpty());

        // The import must come first in a home without own, otherwise the new key bit would be
        // missing.
        const GpgME::ImportResult first = importThroughGpgME(GpgME::OpenPGP, own);
        QCOMPARE(first.error().code(), 0u);
        const GpgME::Import firstImport = onlyImport(first);
        // Also catches the null import from onlyImport, which has no fingerprint to match.
        QCOMPARE(QByteArray(firstImport.fingerprint()), QByteArray(Fixtures::OpenPGP::own.fingerprint));
        QCOMPARE(Formatting::importMetaData(firstImport), newKeyText);

        // The same bytes once more: the key is found and nothing is added, so no status bit is
        // set.
        const GpgME::Import again = onlyImport(importThroughGpgME(GpgME::OpenPGP, own));
        QVERIFY(!again.isNull());
        QCOMPARE(Formatting::importMetaData(again), unchangedText);
    }

    // The key goes in trimmed by gpg's import filter first; the full key then brings what was left out.
    void addedData_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("importFilter");
        QTest::addColumn<QString>("expected");

        // Two user IDs come back with their self-signatures.
        QTest::newRow("user IDs") << QByteArray(Fixtures::OpenPGP::mia.name) << QStringLiteral("keep-uid=mbox=mia@example.com")
                                  << newUserIdsText + QLatin1Char('\n') + newSignaturesText;
        // The owner's certification of rita (self-signatures are never dropped).
        QTest::newRow("signatures") << QByteArray(Fixtures::OpenPGP::rita.name) << QStringLiteral("drop-sig=sig_created>0")
                                    << newSignaturesText;
    }

    void addedData()
    {
        QFETCH(QByteArray, name);
        QFETCH(QString, importFilter);
        QFETCH(QString, expected);

        const QString file = openpgpFixture(name.constData());
        // This must go into the home that GPGME uses below. Without the trimmed key there, the
        // full import would be reported as a new key, and the added parts would not be mentioned.
        QVERIFY(GnuPGActions::gpg(GnuPGActions::Home(), {QStringLiteral("--import-filter"), importFilter, QStringLiteral("--import"), file}).ok());
        // The key is known by now, so the status names just the parts that the filter had held
        // back.
        const GpgME::Import import = onlyImport(importThroughGpgME(GpgME::OpenPGP, fixtureFile(QStringLiteral("openpgp/%1.asc").arg(QLatin1String(name)))));
        QVERIFY(!import.isNull());
        QCOMPARE(Formatting::importMetaData(import), expected);
    }

    // own gains a subkey in a side home; the export brings the subkey and its binding signature.
    void addedSubkey()
    {
        // The subkey must not be made in the test's own home: own would have it there already, and
        // the import would bring nothing new.
        const GnuPGActions::Home side = GnuPGActions::makeSideHome(QStringLiteral("side"));
        // The secret key is needed because the primary key has to sign the binding of the new
        // subkey.
        QVERIFY(GnuPGActions::gpg(side, {QStringLiteral("--import"), openpgpFixture("own-secret")}).ok());
        const QString fingerprint = QLatin1String(Fixtures::OpenPGP::own.fingerprint);
        // The returned fingerprint is empty when the subkey could not be made.
        QVERIFY(!GnuPGActions::addSubkey(side, fingerprint, QStringLiteral("ed25519"), QStringLiteral("auth"),
                                         QStringLiteral("never"), QString()).isEmpty());
        const GnuPGActions::Result exported = GnuPGActions::gpg(side, {QStringLiteral("--export"), fingerprint});
        QVERIFY(exported.ok());

        // The home holds own already when this runs alone as well.
        QVERIFY(GnuPGActions::gpg(GnuPGActions::Home(), {QStringLiteral("--import"), openpgpFixture("own")}).ok());
        const GpgME::Import import = onlyImport(importThroughGpgME(GpgME::OpenPGP, exported.output));
        QVERIFY(!import.isNull());
        // One new subkey sets two bits, as its binding signature counts as a new signature. The
        // signature line comes first, as in statusRule.
        QCOMPARE(Formatting::importMetaData(import), newSignaturesText + QLatin1Char('\n') + newSubkeysText);
    }

    // gpg reports a new secret key twice: the public key as new, then the secret key with it.
    void secretKey()
    {
        const GpgME::ImportResult result = importThroughGpgME(GpgME::OpenPGP, fixtureFile(QStringLiteral("openpgp/sam-secret.asc")));
        QCOMPARE(result.error().code(), 0u);
        const QByteArray sam(Fixtures::OpenPGP::sam.fingerprint);
        // Both entries carry the same fingerprint, so only their order tells the public part from
        // the secret one.
        const QList<QPair<QByteArray, QString>> expected{{sam, newKeyText}, {sam, newSecretKeyText}};
        QCOMPARE(entryTexts(result), expected);

        // Again: nothing new, for the public and for the secret part.
        const QList<QPair<QByteArray, QString>> unchanged{{sam, unchangedText}, {sam, unchangedText}};
        // The second entry still comes from a secret key, yet its text is the plain unchanged one,
        // matching the row "secret key alone is no new data".
        QCOMPARE(entryTexts(importThroughGpgME(GpgME::OpenPGP, fixtureFile(QStringLiteral("openpgp/sam-secret.asc")))), unchanged);
    }

    // gpgsm refuses a self-signed certificate whose signature does not verify and says so for that
    // certificate (one whose issuer is missing it would take unchecked).
    void rejectedCertificate()
    {
        const QByteArray pem = fixtureFile(QStringLiteral("smime/root.pem"));
        QVERIFY(!pem.isEmpty());
        // The base64 text is joined without the BEGIN and END lines, which gives the binary
        // certificate. Only there can a single byte of the signature be changed on purpose.
        QByteArray base64;
        for (const QByteArray &line : pem.split('\n')) {
            if (!line.startsWith("-----")) {
                // Trimming also removes a carriage return, should the fixture have CR LF line
                // ends.
                base64 += line.trimmed();
            }
        }
        QByteArray der = QByteArray::fromBase64(base64);
        // Makes sure that decoding gave a whole certificate; the next line would read out of
        // bounds on an empty array.
        QVERIFY(der.size() > 256);
        // XOR with 0xff flips all eight bits, so the byte is sure to change whatever it was. The
        // signature is the last field of a certificate and no length changes, so the structure can
        // still be parsed and only the signature check fails.
        der[der.size() - 1] = static_cast<char>(der.at(der.size() - 1) ^ 0xff); // the last byte of the signature

        const GpgME::Import import = onlyImport(importThroughGpgME(GpgME::CMS, der));
        QVERIFY(!import.isNull());
        // The error belongs to the entry of this certificate, which is what importMetaData reads,
        // and not to the import as a whole.
        QCOMPARE(import.error().code(), static_cast<unsigned int>(GPG_ERR_BAD_CERT));
        QCOMPARE(Formatting::importMetaData(import), QStringLiteral("An error occurred importing this certificate: Bad certificate"));
    }

    void sources()
    {
        // No other test may import nina before this one, as the texts below build on her being
        // new.
        const GpgME::Import import = onlyImport(importThroughGpgME(GpgME::OpenPGP, fixtureFile(QStringLiteral("openpgp/nina.asc"))));
        // Without a source list there is no header at all, unlike the call with an empty list
        // further down.
        QCOMPARE(Formatting::importMetaData(import), newKeyText);

        // The sources follow the header in the given order, one per line and unchanged, whether
        // they are paths or addresses.
        QCOMPARE(Formatting::importMetaData(import, {QStringLiteral("/tmp/nina.asc"), QStringLiteral("hkps://keys.example.org")}),
                 newKeyText + QLatin1Char('\n') + sourcesHeader + QStringLiteral("\n/tmp/nina.asc\nhkps://keys.example.org"));
        // The header is written for no source as well.
        QCOMPARE(Formatting::importMetaData(import, {}), newKeyText + QLatin1Char('\n') + sourcesHeader + QLatin1Char('\n'));
    }

    void usageOfRealSubkeys()
    {
        // A signing and encrypting RSA subkey and an authentication subkey beside rita's own ones.
        const GnuPGActions::Home side = GnuPGActions::makeSideHome(QStringLiteral("usage"));
        // The primary key may only certify, so that its text is a single word and the other usages
        // come from the subkeys alone.
        const QString fingerprint = GnuPGActions::createKey(side, QStringLiteral("Uma Usage <uma@example.org>"),
                                                            QStringLiteral("rsa2048"), QStringLiteral("cert"),
                                                            QStringLiteral("never"), QString());
        QVERIFY(!fingerprint.isEmpty());
        const QString signEncrypt = GnuPGActions::addSubkey(side, fingerprint, QStringLiteral("rsa2048"), QStringLiteral("sign,encr"),
                                                            QStringLiteral("never"), QString());
        const QString auth = GnuPGActions::addSubkey(side, fingerprint, QStringLiteral("ed25519"), QStringLiteral("auth"),
                                                     QStringLiteral("never"), QString());
        QVERIFY(!signEncrypt.isEmpty() && !auth.isEmpty());
        // Key and subkeys were made in the side home, but the listing below reads the test's own
        // home. The public part is enough, as the usage is stored there.
        QVERIFY(GnuPGActions::importPublicKey(side, fingerprint));

        // The temporary byte array lives until the end of this statement, so the pointer stays
        // valid while findKey runs.
        const GpgME::Key uma = Tests::findKey(Tests::listKeys(GpgME::OpenPGP), fingerprint.toLatin1().constData());
        QVERIFY(!uma.isNull());
        // Checked before the subkeys are taken by index. Index 0 is the primary key, and the added
        // ones follow in the order of their creation.
        QCOMPARE(uma.numSubkeys(), 3u);
        QCOMPARE(Formatting::usageString(uma.subkey(0)), QStringLiteral("Certify"));
        QCOMPARE(Formatting::usageString(uma.subkey(1)), QStringLiteral("Sign, Encrypt"));
        QCOMPARE(Formatting::usageString(uma.subkey(2)), QStringLiteral("Authenticate"));

        // Repeats the import so that the test also passes when it runs alone; if own is there
        // already, this does no harm.
        QVERIFY(GnuPGActions::gpg(GnuPGActions::Home(), {QStringLiteral("--import"), openpgpFixture("own")}).ok());
        const GpgME::Key own = Tests::findKey(Tests::listKeys(GpgME::OpenPGP), Fixtures::OpenPGP::own.fingerprint);
        QVERIFY(!own.isNull());
        QCOMPARE(Formatting::usageString(own.subkey(0)), QStringLiteral("Certify, Sign"));
        // When addedSubkey has run before, own carries one subkey more. A check of the count would
        // therefore depend on which tests were run.
        QCOMPARE(Formatting::usageString(own.subkey(1)), QStringLiteral("Encrypt"));
    }

    void usageWithoutAndWithEveryCapability()
    {
        HandBuiltKey none;
        none.addSubkey("AAAAAAAAAAAAAAAA", "0123456789ABCDEF0123456789ABCDEFAAAAAAAA");
        // No capability gives an empty text. QCOMPARE takes a null and an empty string as equal,
        // so the test does not tell them apart.
        QCOMPARE(Formatting::usageString(none.key().subkey(0)), QString());

        HandBuiltKey every;
        gpgme_subkey_t subkey = every.addSubkey("BBBBBBBBBBBBBBBB", "0123456789ABCDEF0123456789ABCDEFBBBBBBBB");
        // The flags are set directly in GPGME's C structure, before key() is called. Their order
        // differs from that of the expected text, which is fixed: certify, sign, encrypt,
        // authenticate.
        subkey->can_authenticate = 1;
        subkey->can_encrypt = 1;
        subkey->can_sign = 1;
        subkey->can_certify = 1;
        QCOMPARE(Formatting::usageString(every.key().subkey(0)), QStringLiteral("Certify, Sign, Encrypt, Authenticate"));
    }

    // The expected texts are the untranslated descriptions of libgpg-error, so the rows need a run
    // without translated messages.
    void errorTexts_data()
    {
        QTest::addColumn<uint>("code");
        QTest::addColumn<QString>("expected");
        QTest::newRow("success") << 0u << QStringLiteral("Success");
        QTest::newRow("bad signature") << uint(GPG_ERR_BAD_SIGNATURE) << QStringLiteral("Bad signature");
        // Here a cancellation gets the library's general wording; the special sentence in
        // canceledText belongs to imports only.
        QTest::newRow("canceled") << uint(GPG_ERR_CANCELED) << QStringLiteral("Operation cancelled");
        QTest::newRow("no public key") << uint(GPG_ERR_NO_PUBKEY) << QStringLiteral("No public key");
    }

    void errorTexts()
    {
        QFETCH(uint, code);
        QFETCH(QString, expected);
        // The code is turned into an error without going through any GnuPG operation, so this test
        // needs no key and no home.
        QCOMPARE(Formatting::errorAsString(GpgME::Error::fromCode(code)), expected);
    }
};

TAMBER_TEST_MAIN(ImportTextsTest)

#include "tst_importtexts.moc"
