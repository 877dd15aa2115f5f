// Signature assessment and the signature summary texts over real signatures: made in the test home
// by the owner's key, an expired and a revoked key, keys whose names carry mark-up or that have
// several user IDs, an S/MIME certificate; made elsewhere by a key the home lacks and by a foreign
// key imported uncertified; an expired signature and tampered data. Combinations that this GnuPG
// never reports together start from one of these results with some fields changed (verifyTuned).
#include "environment/compliance.h"
#include "environment/signaturedata.h"
#include "presentation/formatting_ids.h"
#include "presentation/formatting_signatures.h"
#include "presentation/formatting_signatures_p.h"

#include "fixturekeys.h"
#include "formattingtesthelpers.h"
#include "keylisting.h"
#include "signingsupport.h"
#include "testenvironment.h"

#include <QApplication>
#include <QTest>
#include <QTextDocument>

#include <functional>
#include <map>

using namespace Tamber;
namespace Fixtures = Tamber::Tests::Fixtures;
using namespace SigningSupport;

using Tune = std::function<void(gpgme_signature_t)>;
// QTest stores each table cell by its meta type, so the two types used in addColumn() and QFETCH()
// that Qt does not know, a std::function and the status enum, have to be declared here, before the
// test class uses them.
Q_DECLARE_METATYPE(Tune)
Q_DECLARE_METATYPE(Tamber::SignatureStatus)

namespace
{
// The last 16 digits, 9D06CDE58F6FB7EF, are the key ID that the expected texts show in groups of
// four. The same fingerprint is written out again in ownHeader(), in the one-line summaries and in
// the header for tampered data, so a new owner key means changing all of them.
constexpr char ownFingerprint[] = "A244C897CED41597772727E59D06CDE58F6FB7EF";
// Well-formed with its 40 digits, but no key in the test home may have it: the rows that use it
// expect the signer lookup to come back empty.
constexpr char unknownFingerprint[] = "0123456789ABCDEF0123456789ABCDEF01234567";

// The date of every signature here, as the C locale writes it in UTC.
const QString signingDate = QStringLiteral("1 Mar 2024 12:00:00");

// A status field holds an error code together with its source, so the bare code has to be packed
// before it can be stored in the record.
gpgme_error_t gpgError(gpg_err_code_t code)
{
    return gpgme_err_make(GPG_ERR_SOURCE_GPGME, code);
}

// Replaces the whole bit mask instead of adding to it, so a caller lists each bit it wants. Status
// and validity stay as the engine reported them. The cast is needed because enumerators joined
// with | give an integer, which does not convert back to the enum by itself.
Tune withSummary(unsigned int summary)
{
    return [summary](gpgme_signature_t s) { s->summary = static_cast<gpgme_sigsum_t>(summary); };
}
// Leaves the summary alone. That is how a row gets full validity on the uncertified key's
// signature while the result still counts as not trusted.
Tune withValidity(gpgme_validity_t validity)
{
    return [validity](gpgme_signature_t s) { s->validity = validity; };
}
// Sets summary and status together because the verdict depends on the pair: summary 0 with
// GPG_ERR_GENERAL is expected to be a general error, while a summary of 0 with the status left at
// success is described as not trusted.
Tune withStatus(unsigned int summary, gpg_err_code_t code)
{
    return [summary, code](gpgme_signature_t s) {
        s->summary = static_cast<gpgme_sigsum_t>(summary);
        s->status = gpgError(code);
    };
}
// The lambda keeps the pointer, not the text, and runs long after the data function has returned.
// The argument must therefore live as long as the program, as literals and the file and fixture
// constants do. A null pointer takes the fingerprint away.
Tune withFingerprint(const char *fingerprint)
{
    return [fingerprint](gpgme_signature_t s) { setFingerprint(s, fingerprint); };
}
// A timestamp of 0 stands for a signature without a date, which removes the "on ..." part from the
// header.
Tune withTimestamp(unsigned long timestamp)
{
    return [timestamp](gpgme_signature_t s) { s->timestamp = timestamp; };
}
// Both functions are captured by value, so temporaries can be passed. They run in the given order;
// if both set the same field, the second one wins.
Tune both(const Tune &first, const Tune &second)
{
    return [first, second](gpgme_signature_t s) {
        first(s);
        second(s);
    };
}

// Expected for OpenPGP signers that were found. S/MIME signers, and signers for whom no key was
// found, get caSentence() instead.
QString validKeySentence()
{
    return QStringLiteral("The signature is valid but the used key is not certified by you or any trusted person.");
}
// Also expected for an OpenPGP signature whose key is not found, since the wording follows the key
// and there is none to ask.
QString caSentence()
{
    return QStringLiteral("The signature is valid but the used certificate is not certified by a trustworthy Certificate "
                          "Authority or the Certificate Authority is unknown.");
}
// In the rows for untrusted and for expired signatures this goes with validity marginal, full or
// never, whereas noIndication() goes with unknown or undefined. Never therefore shares its warning
// with full, not with unknown.
QString notCertain()
{
    return QStringLiteral("<strong>Warning:</strong> It is not certain that the signature belongs to the owner.");
}
QString noIndication()
{
    return QStringLiteral("<strong>Warning:</strong> There is no indication that the signature belongs to the owner.");
}
// Expected when an expired signature has marginal or unknown validity. With full or ultimate
// validity the sentence stops after "it has expired" and no warning follows.
QString expiredSentence()
{
    return QStringLiteral(
        "The signature is valid but it has expired and the used key is not certified by you or any trusted person.");
}
QString searchSentence()
{
    return QStringLiteral("You can search the certificate on a keyserver or import it from a file.");
}

// The header of a signature by a known key, with {fpr} and {keyid} filled in later.
QString knownHeader(const QString &name)
{
    // The name goes into the text as it is, so callers pass it already escaped for HTML. The
    // placeholders are left for filled(), because the fingerprints of keys generated during the
    // run cannot be written down beforehand.
    return QStringLiteral("Signature created on ") % signingDate
        % QStringLiteral(" with certificate: <a href=\"key:{fpr}\">") % name % QStringLiteral(" ({keyid})</a><br/>");
}
// The fingerprint is written out instead of using a placeholder, so the link target is checked
// against a fixed value and not against what the signature itself claims. filled() finds nothing
// to replace here.
QString ownHeader()
{
    return QStringLiteral("Signature created on ") % signingDate
        % QStringLiteral(" with certificate: <a href=\"key:A244C897CED41597772727E59D06CDE58F6FB7EF\">"
                         "Otto Owner &lt;owner@example.net&gt; (9D06 CDE5 8F6F B7EF)</a><br/>");
}
// The link uses the scheme "certificate:" instead of "key:" and quotes its target with single
// quotes, which is why markupInNamesStaysText() tries a fingerprint that contains a single quote.
QString unknownHeader()
{
    return QStringLiteral("Signature created on ") % signingDate
        % QStringLiteral(" using an unknown certificate with fingerprint <br/><a href='certificate:{fpr}'>{prettyfpr}</a>"
                         "<br/>");
}
}

// QTest runs initTestCase() once before the tests, and a slot whose name ends in _data supplies
// the rows for the slot without that ending. Signatures are made once but verified anew for each
// row, so a field changed by one row cannot show up in another.
class SignaturesTest : public QObject
{
    Q_OBJECT

    // A signature made in initTestCase, verified again (and tuned when asked); "tampered" is the
    // owner's signature over other data, "none" the null signature.
    GpgME::Signature signature(const QByteArray &name, const Tune &tune = Tune()) const
    {
        // Handled before the lookup, so no entry named "none" is needed and a tune given with it
        // has no effect.
        if (name == "none") {
            return GpgME::Signature();
        }
        const bool tampered = name == "tampered";
        // find() is used because operator[] would insert an empty entry for an unknown name and
        // cannot be called in a const method. "tampered" has no entry of its own and borrows the
        // owner's signature.
        const auto found = mSignatures.find(tampered ? QByteArray("own") : name);
        if (found == mSignatures.end()) {
            // A misspelt name does not stop the test here; the caller gets a null signature.
            // assessment() catches that with its isNull() check, and in description() the
            // comparison fails unless the row expects an empty text.
            qWarning("no signature %s", name.constData());
            return GpgME::Signature();
        }
        // The protocol follows from the name alone, so another S/MIME signature stored under a
        // different name would need to be added to this condition.
        const GpgME::Protocol protocol = name == "smime" ? GpgME::CMS : GpgME::OpenPGP;
        // The signature bytes stay the same and the text grows by one character, so "Signed
        // text.\n" becomes "Signed text.\n!" and the hash no longer matches.
        const QByteArray data = tampered ? mData + "!" : mData;
        // An empty std::function converts to false. A row with Tune() is therefore verified
        // without changes and shows what GnuPG itself reports.
        return tune ? verifyTuned(protocol, found->second, data, tune) : verify(protocol, found->second, data);
    }

    // Fills the placeholders of an expected text with what the signature says of its signer.
    static QString filled(QString text, const GpgME::Signature &signature)
    {
        // May be null when a tune removed it. The byte array built from it is then empty, and so
        // is its right-hand part.
        const char *fingerprint = signature.fingerprint();
        // The last 16 of 40 digits are the key ID. A bad signature names its key with just 16
        // digits, and right(16) returns those whole, so the same code serves both cases.
        const QByteArray keyId = QByteArray(fingerprint).right(16);
        // The order of the replacements does not matter: "{prettyfpr}" does not contain "{fpr}",
        // because the opening brace is part of the pattern. The text was passed by value, so the
        // caller's string keeps its placeholders.
        return text.replace(QLatin1String("{fpr}"), QLatin1String(fingerprint))
            .replace(QLatin1String("{prettyfpr}"), Formatting::prettyID(fingerprint))
            .replace(QLatin1String("{keyid}"), Formatting::prettyID(keyId.constData()));
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QString home = Tests::gnupgHome();
        const QString elsewhere = QDir(Tests::temporaryRoot()).filePath(QStringLiteral("b"));
        QVERIFY(QDir().mkpath(elsewhere));
        // mkpath() creates the directory with the default permissions, whereas GnuPG expects its
        // home directory to be accessible to the owner alone.
        QVERIFY(QFile::setPermissions(elsewhere, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

        // Keys of the test home, made before the key cache's first listing so that it holds them.
        const QByteArray mal = makeKey(home, {QStringLiteral("Mal & \"Co\" (<b>bold</b>) <mal@example.org>")});
        const QByteArray rex = makeKey(home, {QStringLiteral("Rex Revoked <rex@example.org>")});
        // The order of the user IDs matters to senderPicksUserID(). The first is the fallback when
        // no address matches; the second and third have the same address in different letter case,
        // so both match one sender.
        const QByteArray dora =
            makeKey(home, {QStringLiteral("Dora Double <dora@example.org>"), QStringLiteral("Dora D. <dora@work.example.org>"),
                           QStringLiteral("Dora Again <DORA@Work.Example.org>")});
        // A key the home never sees, and one it imports without certifying it.
        const QByteArray stan = makeKey(elsewhere, {QStringLiteral("Stan Stranger <stan@example.org>")});
        const QByteArray fred = makeKey(elsewhere, {QStringLiteral("Fred Foreign <fred@example.org>")});
        // An empty fingerprint means that the key was not made. Checking here stops the run at the
        // cause: when initTestCase() fails, QTest does not run the test functions.
        for (const QByteArray &fingerprint : {mal, rex, dora, stan, fred}) {
            QVERIFY(!fingerprint.isEmpty());
        }
        // The home gets Fred's public key, so it can check his signature and name him, but nothing
        // certifies the key. Stan's key is deliberately not copied, which gives the
        // missing-certificate rows their input.
        QVERIFY(copyPublicKey(elsewhere, home, fred));

        const QByteArray own(Fixtures::OpenPGP::own.fingerprint);
        mSignatures["own"] = signDetached(home, own, mData);
        // The signature lasts one day from the fixed signing time, so it has expired by the time
        // the tests verify it, while the owner's key is still good. That keeps this case apart
        // from Eve's, where the key is what has expired.
        mSignatures["expired"] = signDetached(home, own, mData, {QStringLiteral("--default-sig-expire"), QStringLiteral("1d")});
        mSignatures["eve"] = signDetached(home, Fixtures::OpenPGP::eve.fingerprint, mData);
        mSignatures["mal"] = signDetached(home, mal, mData);
        mSignatures["rex"] = signDetached(home, rex, mData);
        mSignatures["dora"] = signDetached(home, dora, mData);
        mSignatures["stan"] = signDetached(elsewhere, stan, mData);
        mSignatures["fred"] = signDetached(elsewhere, fred, mData);
        mSignatures["smime"] = signDetachedSmime(Fixtures::CMS::both.fingerprint, Fixtures::pkcs12Passphrase, mData);
        // An empty result stands for a signing that failed. The message carries the name of the
        // entry, since the condition alone would not say which one it was.
        for (const auto &[name, armored] : mSignatures) {
            QVERIFY2(!armored.isEmpty(), name.constData());
        }
        // Has to come after Rex has signed, because GnuPG refuses to sign with a revoked key. The
        // stored signature stays the same; verifying it from now on reports the revocation.
        QVERIFY(revoke(home, rex));
    }

    // Checks the helper that the tuned rows of the other tests rest on. If a changed field were
    // lost or left dangling, those rows would be testing something other than what they say.
    void tunedResultsAreCopies()
    {
        // The binding must have copied the record before the engine's context went away.
        const GpgME::Signature tuned = signature("own", both(withFingerprint(unknownFingerprint), withValidity(GPGME_VALIDITY_NEVER)));
        QCOMPARE(QByteArray(tuned.fingerprint()), QByteArray(unknownFingerprint));
        QCOMPARE(tuned.validity(), GpgME::Signature::Never);
        QCOMPARE(tuned.creationTime(), time_t(signingTimeSeconds));
        QVERIFY(!signature("own", withFingerprint(nullptr)).fingerprint());
    }

    // The untuned rows record how the engine's real results are classified, and the tuned ones
    // change just the fields that decide the verdict. An empty userId means that no user ID may be
    // found, not that its text is empty.
    void assessment_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<Tune>("tune");
        QTest::addColumn<SignatureStatus>("status");
        QTest::addColumn<QByteArray>("signer"); // primary fingerprint, "{fpr}" for the signature's, empty for none
        QTest::addColumn<QString>("userId");
        QTest::addColumn<bool>("hasTime");

        QTest::newRow("own key") << QByteArray("own") << Tune() << Valid << QByteArray(ownFingerprint)
                                 << QStringLiteral("Otto Owner <owner@example.net>") << true;
        QTest::newRow("S/MIME") << QByteArray("smime") << Tune() << Valid << QByteArray(Fixtures::CMS::both.fingerprint)
                                << QString::fromLatin1(Fixtures::CMS::both.subject) << true;
        QTest::newRow("foreign key, not certified") << QByteArray("fred") << Tune() << NotTrusted << QByteArray("{fpr}")
                                                    << QStringLiteral("Fred Foreign <fred@example.org>") << true;
        QTest::newRow("expired signature") << QByteArray("expired") << Tune() << SignatureExpired
                                           << QByteArray(ownFingerprint) << QStringLiteral("Otto Owner <owner@example.net>")
                                           << true;
        QTest::newRow("expired key") << QByteArray("eve") << Tune() << CertificateExpired
                                     << QByteArray(Fixtures::OpenPGP::eve.fingerprint)
                                     << QStringLiteral("Eve Expired <eve@example.com>") << true;
        QTest::newRow("revoked key") << QByteArray("rex") << Tune() << CertificateRevoked << QByteArray("{fpr}")
                                     << QStringLiteral("Rex Revoked <rex@example.org>") << true;
        QTest::newRow("signer absent") << QByteArray("stan") << Tune() << CertificateMissing << QByteArray() << QString()
                                       << true;
        // A bad signature names its key by key ID only, and carries no date.
        QTest::newRow("tampered data") << QByteArray("tampered") << Tune() << BadSignature << QByteArray(ownFingerprint)
                                       << QStringLiteral("Otto Owner <owner@example.net>") << false;
        // The red bit outranks the revoked bit: the same pair of fields without red is described
        // as a revoked certificate.
        QTest::newRow("red, revoked") << QByteArray("own") << withStatus(GPGME_SIGSUM_RED | GPGME_SIGSUM_KEY_REVOKED,
                                                                         GPG_ERR_CERT_REVOKED)
                                      << NotTrustworthy << QByteArray(ownFingerprint)
                                      << QStringLiteral("Otto Owner <owner@example.net>") << true;
        QTest::newRow("general error") << QByteArray("own") << withStatus(0, GPG_ERR_GENERAL) << GeneralError
                                       << QByteArray(ownFingerprint) << QStringLiteral("Otto Owner <owner@example.net>")
                                       << true;
        // A canceled check gets no status of its own and is treated like any other failure.
        QTest::newRow("canceled") << QByteArray("own") << withStatus(0, GPG_ERR_CANCELED) << GeneralError
                                  << QByteArray(ownFingerprint) << QStringLiteral("Otto Owner <owner@example.net>") << true;
        // The status follows what the engine said and not the key lookup, so the signature stays
        // valid although no key and no user ID can be attached to it.
        QTest::newRow("valid, signer unknown") << QByteArray("own") << withFingerprint(unknownFingerprint) << Valid
                                               << QByteArray() << QString() << true;
        QTest::newRow("no fingerprint") << QByteArray("own") << withFingerprint(nullptr) << Valid << QByteArray()
                                        << QString() << true;
        // The lookup also finds a key by the fingerprint of a subkey.
        QTest::newRow("subkey fingerprint") << QByteArray("fred") << withFingerprint(Fixtures::OpenPGP::own.encryptionSubkeyFingerprint)
                                            << NotTrusted << QByteArray(ownFingerprint)
                                            << QStringLiteral("Otto Owner <owner@example.net>") << true;
    }
    // The status is taken from the signature and not worked out again from the key that was found.
    // In the subkey row Fred's result stays not trusted although the lookup now leads to the
    // owner's own key.
    void assessment()
    {
        QFETCH(QByteArray, name);
        QFETCH(Tune, tune);
        QFETCH(SignatureStatus, status);
        QFETCH(QByteArray, signer);
        QFETCH(QString, userId);
        QFETCH(bool, hasTime);

        const GpgME::Signature sig = signature(name, tune);
        QVERIFY(!sig.isNull());
        const SignatureData data = assessSignature(sig, QString());
        QCOMPARE(data.status, status);
        // Fingerprints are wrapped in QByteArray so that their text is compared and not the
        // pointers. A null and an empty array count as equal, which lets the rows without a signer
        // or fingerprint pass.
        QCOMPARE(QByteArray(data.signature.fingerprint()), QByteArray(sig.fingerprint()));
        QCOMPARE(data.signature.summary(), sig.summary());
        // Keys generated in initTestCase() have a new fingerprint in each run, so their rows can
        // only ask that signer and signature agree.
        if (signer == "{fpr}") {
            signer = sig.fingerprint();
        }
        QCOMPARE(QByteArray(data.key.primaryFingerprint()), signer);
        QCOMPARE(QString::fromUtf8(data.userID.id()), userId);
        QCOMPARE(data.userID.isNull(), userId.isEmpty());
        QCOMPARE(data.creationTime.isValid(), hasTime);
        if (hasTime) {
            QCOMPARE(data.creationTime.toSecsSinceEpoch(), signingTimeSeconds);
        }
    }

    // The sender is compared as a plain address without regard to letter case. When nothing
    // matches, the choice falls back to the key's first user ID and does not come out empty.
    void senderPicksUserID_data()
    {
        QTest::addColumn<QString>("sender");
        QTest::addColumn<QString>("userId");
        const QString first = QStringLiteral("Dora Double <dora@example.org>");
        QTest::newRow("no sender") << QString() << first;
        QTest::newRow("first") << QStringLiteral("dora@example.org") << first;
        QTest::newRow("letter case") << QStringLiteral("DORA@Example.ORG") << first;
        // "Dora D." and "Dora Again" both match; the first in the key's order wins.
        QTest::newRow("first of two matches") << QStringLiteral("dora@work.example.org")
                                              << QStringLiteral("Dora D. <dora@work.example.org>");
        QTest::newRow("no match") << QStringLiteral("nobody@example.org") << first;
        // With the brackets removed this address would pick "Dora D.". Expecting the first user ID
        // shows that the brackets are not stripped before comparing.
        QTest::newRow("angle brackets do not match") << QStringLiteral("<dora@work.example.org>") << first;
    }
    void senderPicksUserID()
    {
        QFETCH(QString, sender);
        QFETCH(QString, userId);
        const SignatureData data = assessSignature(signature("dora"), sender);
        QCOMPARE(data.status, Valid);
        QCOMPARE(QString::fromUtf8(data.userID.id()), userId);
        // Picking another user ID must not reorder the key: in the row with two matches the picked
        // one is "Dora D.", while index 0 is still "Dora Double".
        QCOMPARE(QString::fromUtf8(data.key.userID(0).id()), QStringLiteral("Dora Double <dora@example.org>"));
        // The long description names the user ID that was picked.
        QVERIFY(Formatting::prettySignature(signature("dora"), sender).contains(userId.toHtmlEscaped()));
    }

    // The seconds are read as an unsigned 32-bit number, but whether there is a date at all is
    // decided on the full value.
    void creationTime_data()
    {
        QTest::addColumn<qulonglong>("timestamp");
        QTest::addColumn<bool>("isValid");
        QTest::addColumn<qint64>("seconds");
        QTest::newRow("none") << 0ull << false << qint64(0);
        QTest::newRow("signing time") << qulonglong(signingTimeSeconds) << true << signingTimeSeconds;
        // Adding 0x100000000 sets bit 32 and leaves the lower bits alone, so cutting the sum to 32
        // bits gives the signing time back.
        QTest::newRow("low 32 bits only") << (0x100000000ull + signingTimeSeconds) << true << signingTimeSeconds;
        // Not zero as a whole, so the date counts as present; its low 32 bits are zero, so it is
        // the epoch itself. Testing for zero after the cut would wrongly make this row invalid.
        QTest::newRow("low 32 bits zero") << 0x100000000ull << true << qint64(0);
        // Expected as 4294967295 seconds. Reading the value through a signed 32-bit type would
        // turn it into -1, one second before the epoch.
        QTest::newRow("largest unsigned") << 0xFFFFFFFFull << true << qint64(0xFFFFFFFF);
    }
    void creationTime()
    {
        QFETCH(qulonglong, timestamp);
        QFETCH(bool, isValid);
        QFETCH(qint64, seconds);
        const GpgME::Signature sig = signature("own", withTimestamp(static_cast<unsigned long>(timestamp)));
        const QDateTime time = signatureCreationTime(sig);
        QCOMPARE(time.isValid(), isValid);
        // The assessment must take its date from the same rule. For timestamp 0 this compares two
        // invalid dates.
        QCOMPARE(assessSignature(sig, QString()).creationTime, time);
        if (isValid) {
            QCOMPARE(time.toSecsSinceEpoch(), seconds);
        }
    }

    // The opening word depends on the summary: "Good" ends with a full stop, while "Bad" and
    // "Invalid" go on with a colon and the text of the status. Without a key the fingerprint names
    // the signer, and without a fingerprint nothing does.
    void oneLineSummary_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<Tune>("tune");
        QTest::addColumn<QByteArray>("key"); // the fixture key the caller found, if any
        QTest::addColumn<QString>("expected");

        QTest::newRow("good, key") << QByteArray("own") << Tune() << QByteArray("own")
                                   << QStringLiteral("Good signature by Otto Owner <owner@example.net>.");
        QTest::newRow("bad, key") << QByteArray("tampered") << Tune() << QByteArray("own")
                                  << QStringLiteral("Bad signature by Otto Owner <owner@example.net>: Bad signature");
        QTest::newRow("invalid, key") << QByteArray("eve") << Tune() << QByteArray("eve")
                                      << QStringLiteral("Invalid signature by Eve Expired <eve@example.com>: Key expired");
        QTest::newRow("S/MIME key") << QByteArray("smime") << Tune() << QByteArray("smime")
                                    << QStringLiteral("Good signature by Bo Both <both@example.com>.");
        // The caller's key counts, not the signature's signer.
        QTest::newRow("the caller's key") << QByteArray("own") << Tune() << QByteArray("eve")
                                          << QStringLiteral("Good signature by Eve Expired <eve@example.com>.");
        // Just 16 digits here, because a bad signature carries the key ID in place of the
        // fingerprint; the good signature in the next row shows all 40.
        QTest::newRow("bad, fingerprint") << QByteArray("tampered") << Tune() << QByteArray()
                                          << QStringLiteral("Bad signature by unknown certificate 9D06CDE58F6FB7EF: Bad signature");
        QTest::newRow("good, fingerprint") << QByteArray("own") << Tune() << QByteArray()
                                           << QStringLiteral("Good signature by unknown certificate A244C897CED41597772727E59D06CDE58F6FB7EF.");
        QTest::newRow("invalid, fingerprint") << QByteArray("stan") << Tune() << QByteArray()
                                              << QStringLiteral("Invalid signature by unknown certificate {fpr}: No public key");
        QTest::newRow("bad, nothing known") << QByteArray("tampered") << withFingerprint(nullptr) << QByteArray()
                                            << QStringLiteral("Bad signature by an unknown certificate: Bad signature");
        // An empty fingerprint must read the same as a null one, otherwise the sentence would have
        // a gap where the digits belong.
        QTest::newRow("good, nothing known") << QByteArray("own") << withFingerprint("") << QByteArray()
                                             << QStringLiteral("Good signature by an unknown certificate.");
        QTest::newRow("invalid, nothing known") << QByteArray("stan") << withFingerprint(nullptr) << QByteArray()
                                                << QStringLiteral("Invalid signature by an unknown certificate: No public key");
        // Both bits are set, and red decides. The status was not changed and still means success,
        // hence the odd-looking "Success" after the colon.
        QTest::newRow("red wins over valid") << QByteArray("own") << withSummary(GPGME_SIGSUM_VALID | GPGME_SIGSUM_RED)
                                             << QByteArray("own")
                                             << QStringLiteral("Bad signature by Otto Owner <owner@example.net>: Success");
    }
    void oneLineSummary()
    {
        QFETCH(QByteArray, name);
        QFETCH(Tune, tune);
        QFETCH(QByteArray, key);
        QFETCH(QString, expected);
        GpgME::Key signer;
        if (key == "smime") {
            signer = Tests::fixtureKey(Fixtures::CMS::both);
        } else if (!key.isEmpty()) {
            signer = Tests::fixtureKey(key == "own" ? Fixtures::OpenPGP::own : Fixtures::OpenPGP::eve);
        }
        // Guards the row itself: if a fixture key could not be found, the summary would silently
        // be tested in its form without a key.
        QCOMPARE(signer.isNull(), key.isEmpty());
        const GpgME::Signature sig = signature(name, tune);
        QCOMPARE(Formatting::signatureToString(sig, signer), filled(expected, sig));
    }

    // Without a signature the result must be a null string even though a key is given. isNull() is
    // stricter than isEmpty() here.
    void oneLineSummaryOfNothing()
    {
        QVERIFY(Formatting::signatureToString(GpgME::Signature(), Tests::fixtureKey(Fixtures::OpenPGP::own)).isNull());
    }

    // The rows are grouped by status. Each expected text is a header, which depends on whether a
    // key and a date are known, followed by the sentence for the status and, where needed, a
    // warning.
    void description_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<Tune>("tune");
        QTest::addColumn<QString>("expected");
        const QString br = QStringLiteral("<br>");
        const QString fred = knownHeader(QStringLiteral("Fred Foreign &lt;fred@example.org&gt;"));
        const QString smime = QStringLiteral("Signature created on ") % signingDate
            % QStringLiteral(" with certificate: <a href=\"key:0D020A6D9E99E3D58AD8CECD5009098A47636548\">Bo Both (5009 "
                             "098A 4763 6548)</a><br/>");

        QTest::newRow("null") << QByteArray("none") << Tune() << QString();
        QTest::newRow("valid, ultimate") << QByteArray("own") << Tune()
                                         << ownHeader()
                + QStringLiteral("The signature is valid and the certificate's validity is ultimately trusted.");
        QTest::newRow("valid, S/MIME") << QByteArray("smime") << Tune()
                                       << smime + QStringLiteral("The signature is valid and the certificate's validity is fully trusted.");
        // Fred's key is still uncertified; forcing the valid bit reaches the combination of a
        // valid signature and unknown validity, which is worded with "but" instead of "and".
        QTest::newRow("valid, validity unknown") << QByteArray("fred") << withSummary(GPGME_SIGSUM_VALID | GPGME_SIGSUM_GREEN)
                                                 << fred + QStringLiteral("The signature is valid but the certificate's validity is unknown.");
        // The header is the whole text. With no key there is no user ID whose validity could be
        // described.
        QTest::newRow("valid, signer unknown") << QByteArray("own") << withFingerprint(unknownFingerprint) << unknownHeader();

        QTest::newRow("not trusted, validity unknown") << QByteArray("fred") << Tune() << fred + validKeySentence() + br + noIndication();
        QTest::newRow("not trusted, validity undefined") << QByteArray("fred") << withValidity(GPGME_VALIDITY_UNDEFINED)
                                                         << fred + validKeySentence() + br + noIndication();
        QTest::newRow("not trusted, validity full") << QByteArray("fred") << withValidity(GPGME_VALIDITY_FULL)
                                                    << fred + validKeySentence() + br + notCertain();
        QTest::newRow("not trusted, validity never") << QByteArray("fred") << withValidity(GPGME_VALIDITY_NEVER)
                                                     << fred + validKeySentence() + br + notCertain();
        // Clearing the summary alone would leave the validity GnuPG gave the certificate, so both
        // fields are reset to get the "no indication" warning.
        QTest::newRow("not trusted, S/MIME") << QByteArray("smime")
                                             << both(withSummary(0), withValidity(GPGME_VALIDITY_UNKNOWN))
                                             << smime + caSentence() + br + noIndication();
        QTest::newRow("not trusted, signer unknown") << QByteArray("fred") << withFingerprint(unknownFingerprint)
                                                     << unknownHeader() + caSentence() + br + noIndication();

        QTest::newRow("signature expired, full") << QByteArray("expired") << Tune()
                                                 << ownHeader() + QStringLiteral("The signature is valid but it has expired.");
        QTest::newRow("signature expired, ultimate") << QByteArray("expired") << withValidity(GPGME_VALIDITY_ULTIMATE)
                                                     << ownHeader() + QStringLiteral("The signature is valid but it has expired.");
        QTest::newRow("signature expired, marginal") << QByteArray("expired") << withValidity(GPGME_VALIDITY_MARGINAL)
                                                     << ownHeader() + expiredSentence() + br + notCertain();
        QTest::newRow("signature expired, unknown") << QByteArray("expired") << withValidity(GPGME_VALIDITY_UNKNOWN)
                                                    << ownHeader() + expiredSentence() + br + noIndication();
        // Summary green and signature expired: the short summary reads "Good signature".
        QTest::newRow("signature expired, never") << QByteArray("expired") << withValidity(GPGME_VALIDITY_NEVER)
                                                  << ownHeader() + QStringLiteral("The signature is invalid: Good signature");
        // The summary is cut down to the expired bit. With the green bit left in, the reason after
        // the colon would read "Good signature", as it does in the previous row.
        QTest::newRow("signature expired, undefined")
            << QByteArray("expired") << both(withValidity(GPGME_VALIDITY_UNDEFINED), withSummary(GPGME_SIGSUM_SIG_EXPIRED))
            << ownHeader() + QStringLiteral("The signature is invalid: Signature expired");

        // The strings joined with % form a string builder expression and not a QString. The outer
        // QString() converts it to the type of the column, which the stream operator of a test row
        // requires.
        QTest::newRow("certificate expired") << QByteArray("eve") << Tune()
                                             << QString(QStringLiteral("Signature created on ") % signingDate
                % QStringLiteral(" with certificate: <a href=\"key:596180BAEA887DF386D1B5D536D8D2E5CEA851E4\">Eve Expired "
                                 "&lt;eve@example.com&gt; (36D8 D2E5 CEA8 51E4)</a><br/>"
                                 "The signature is valid but the used key has expired."));

        // Ends with its own line break, so the rows append the next sentence directly and use br
        // just before the final warning.
        const QString revoked = QStringLiteral("The signature is valid but the used key has been revoked.<br>"
                                               "<strong>Warning:</strong> This could mean that the signature is forged.<br>");
        QTest::newRow("certificate revoked") << QByteArray("rex") << Tune()
                                             << knownHeader(QStringLiteral("Rex Revoked &lt;rex@example.org&gt;")) + revoked
                + QStringLiteral("The used key is not certified by you or any trusted person.") + br + noIndication();
        QTest::newRow("certificate revoked, S/MIME") << QByteArray("smime")
                                                     << withStatus(GPGME_SIGSUM_KEY_REVOKED, GPG_ERR_CERT_REVOKED)
                                                     << smime + revoked + caSentence() + br + noIndication();

        QTest::newRow("certificate missing") << QByteArray("stan") << Tune() << unknownHeader() + searchSentence();
        // Without a date the words "on ..." disappear together with their space; the fingerprint
        // link stays.
        QTest::newRow("certificate missing, no date")
            << QByteArray("stan") << withTimestamp(0)
            << QStringLiteral("Signature created using an unknown certificate with fingerprint <br/>"
                              "<a href='certificate:{fpr}'>{prettyfpr}</a><br/>")
                + searchSentence();
        // The link is still written when there is no fingerprint, with an empty target and an
        // empty label.
        QTest::newRow("certificate missing, no fingerprint")
            << QByteArray("stan") << both(withTimestamp(0), withFingerprint(nullptr))
            << QStringLiteral("Signature created using an unknown certificate with fingerprint <br/>"
                              "<a href='certificate:'></a><br/>")
                + searchSentence();

        // The tampered signature has no date; its key is found by key ID.
        const QString tamperedHeader = QStringLiteral(
            "Signature created with certificate: <a href=\"key:A244C897CED41597772727E59D06CDE58F6FB7EF\">"
            "Otto Owner &lt;owner@example.net&gt; (9D06 CDE5 8F6F B7EF)</a><br/>");
        QTest::newRow("bad signature") << QByteArray("tampered") << Tune()
                                       << tamperedHeader + QStringLiteral("The signature is invalid: Bad signature");
        // The system error bit takes over as the reason, and the unchanged status, "Bad
        // signature", moves into parentheses.
        QTest::newRow("bad signature, system error")
            << QByteArray("tampered") << withSummary(GPGME_SIGSUM_RED | GPGME_SIGSUM_SYS_ERROR)
            << tamperedHeader + QStringLiteral("The signature is invalid: System error (Bad signature)");
        QTest::newRow("not trustworthy") << QByteArray("own")
                                         << withStatus(GPGME_SIGSUM_RED | GPGME_SIGSUM_KEY_REVOKED, GPG_ERR_CERT_REVOKED)
                                         << ownHeader() + QStringLiteral("The signature is invalid: Signing certificate was revoked");
        // The reason is built from the summary bits, and none is set, so the text ends right after
        // the colon and its space. The trailing space is part of the comparison.
        QTest::newRow("general error, nothing in the summary")
            << QByteArray("own") << withStatus(0, GPG_ERR_GENERAL) << ownHeader() + QStringLiteral("The signature is invalid: ");
    }
    void description()
    {
        QFETCH(QByteArray, name);
        QFETCH(Tune, tune);
        QFETCH(QString, expected);
        const GpgME::Signature sig = signature(name, tune);
        QCOMPARE(Formatting::prettySignature(sig, QString()), filled(expected, sig));
    }

    void markupInNamesStaysText()
    {
        const QString text = Formatting::prettySignature(signature("mal"), QStringLiteral("mal@example.org"));
        QVERIFY(!text.contains(QLatin1String("<b>")));
        QVERIFY(text.contains(QLatin1String("Mal &amp; &quot;Co&quot; (&lt;b&gt;bold&lt;/b&gt;) &lt;mal@example.org&gt;")));
        QTextDocument document;
        document.setHtml(text);
        // Rendering must give back exactly the original name. This catches names escaped twice,
        // which the check for a missing tag would let through.
        QVERIFY(document.toPlainText().contains(QLatin1String("Mal & \"Co\" (<b>bold</b>) <mal@example.org>")));

        // A fingerprint that a signature claims for an unknown key cannot break out of the link.
        const GpgME::Signature forged = signature("stan", withFingerprint("x'><script>alert(1)</script>"));
        const QString forgedText = Formatting::prettySignature(forged, QString());
        QVERIFY(!forgedText.contains(QLatin1String("<script>")));
        // The single quote has to become &#39; because the attribute is closed by that character.
        // QString::toHtmlEscaped() does not change single quotes, so it is not enough for this
        // link.
        QVERIFY(forgedText.contains(QLatin1String("<a href='certificate:x&#39;&gt;&lt;script&gt;alert(1)&lt;/script&gt;'>")));
    }

    // The column is an int because the validity enum has no declared meta type here, and so that a
    // number outside the enum can be listed as well.
    void validitySentence_data()
    {
        QTest::addColumn<int>("validity");
        QTest::addColumn<QString>("expected");
        QTest::newRow("unknown") << int(GpgME::UserID::Unknown)
                                 << QStringLiteral("The signature is valid but the certificate's validity is unknown.");
        QTest::newRow("undefined") << int(GpgME::UserID::Undefined)
                                   << QStringLiteral("The signature is valid but the certificate's validity is undefined.");
        QTest::newRow("never") << int(GpgME::UserID::Never)
                               << QStringLiteral("The signature is valid but the certificate's validity is <em>not trusted</em>.");
        QTest::newRow("marginal") << int(GpgME::UserID::Marginal)
                                  << QStringLiteral("The signature is valid but the trust in the certificate's validity is only marginal.");
        QTest::newRow("full") << int(GpgME::UserID::Full)
                              << QStringLiteral("The signature is valid and the certificate's validity is fully trusted.");
        QTest::newRow("ultimate") << int(GpgME::UserID::Ultimate)
                                  << QStringLiteral("The signature is valid and the certificate's validity is ultimately trusted.");
        // 17 is not a value of the enum. It has to fall through to the wording for undefined
        // validity instead of producing an empty or a more favourable sentence.
        QTest::newRow("out of range") << 17
                                      << QStringLiteral("The signature is valid but the certificate's validity is undefined.");
    }
    void validitySentence()
    {
        QFETCH(int, validity);
        QFETCH(QString, expected);
        QCOMPARE(Formatting::Detail::userIDValiditySentence(static_cast<GpgME::UserID::Validity>(validity)), expected);
    }

    // The sentence depends on two things: the signature must be valid or green to get one at all,
    // and is_de_vs then chooses between "is" and "is not". Setting the flag on an uncertified or
    // bad signature must not bring the sentence up.
    void complianceSentence_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<Tune>("tune");
        QTest::addColumn<QString>("expected"); // {name}: the compliant state's name
        const Tune deVs = [](gpgme_signature_t s) { s->is_de_vs = 1; };
        QTest::newRow("valid, not de-vs") << QByteArray("own") << Tune() << QStringLiteral("<br/>The signature <b>is not</b> {name}.");
        QTest::newRow("valid, de-vs") << QByteArray("own") << deVs << QStringLiteral("<br/>The signature is {name}.");
        // The expired signature lacks the valid bit but has the green one, and that is enough for
        // the sentence.
        QTest::newRow("green only") << QByteArray("expired") << deVs << QStringLiteral("<br/>The signature is {name}.");
        QTest::newRow("neither valid nor green") << QByteArray("fred") << deVs << QString();
        QTest::newRow("bad") << QByteArray("tampered") << deVs << QString();
    }
    void complianceSentence()
    {
        QFETCH(QByteArray, name);
        QFETCH(Tune, tune);
        QFETCH(QString, expected);
        const GpgME::Signature sig = signature(name, tune);
        {
            // The braces limit the life of the mode objects: the first block checks with the
            // compliant mode in force, the second with the non-compliant one, and the last check
            // runs with neither object alive.
            const FormattingTests::CompliantMode mode;
            QVERIFY(DeVSCompliance::isCompliant());
            const QString stateName = DeVSCompliance::name(true);
            QVERIFY(!stateName.isEmpty());
            expected.replace(QLatin1String("{name}"), stateName);
            QCOMPARE(Formatting::Detail::complianceSentence(sig), expected);
            // In the description it follows the signer link.
            const QString text = Formatting::prettySignature(sig, QString());
            // Searches the whole description for the name of the state, so a row that expects no
            // sentence also fails if the name turns up somewhere else.
            QCOMPARE(text.contains(stateName), !expected.isEmpty());
            if (!expected.isEmpty()) {
                // Pins the exact place: directly after the closing tag of the link and before the
                // line break that ends the header.
                QVERIFY(text.contains(QStringLiteral("</a>") + expected + QStringLiteral("<br/>")));
            }
        }
        {
            const FormattingTests::NonCompliantMode mode;
            QVERIFY(Formatting::Detail::complianceSentence(sig).isEmpty());
        }
        QVERIFY(Formatting::Detail::complianceSentence(sig).isEmpty());
    }

    // The sentence exists for this signature, which is valid and flagged, but the description must
    // leave it out when it cannot name a signer. The first check shows that it was dropped by the
    // description and not missing from the start.
    void noComplianceSentenceForAnUnknownSigner()
    {
        const FormattingTests::CompliantMode mode;
        const Tune deVs = [](gpgme_signature_t s) {
            s->is_de_vs = 1;
            setFingerprint(s, unknownFingerprint);
        };
        const GpgME::Signature sig = signature("own", deVs);
        QVERIFY(!Formatting::Detail::complianceSentence(sig).isEmpty());
        QCOMPARE(Formatting::prettySignature(sig, QString()), filled(unknownHeader(), sig));
    }

private:
    // Every signature is made over exactly these bytes. signature() verifies against them again,
    // or against them plus one character for the tampered case.
    const QByteArray mData = QByteArrayLiteral("Signed text.\n");
    // Armored signatures by the names the rows use. Filled in initTestCase() and only read
    // afterwards, so the tests do not depend on the order in which they run.
    std::map<QByteArray, QByteArray> mSignatures;
};

TAMBER_TEST_MAIN_WITH_KEYS(SignaturesTest)

#include "tst_signatures.moc"
