// Verification texts of signed messages and data. The signatures are real: gpg and gpgsm make them in
// the test home (or in a side home for signers the test home must not know) at fixed, faked times,
// and GPGME verifies them. Rules that no engine state here reaches (a revoked signer with a green
// summary, an unknown verdict number, a missing creation time in the record, issuer data, which
// gpgmepp does not hand out) are checked on edited records and on the routines that take plain values.
#include "presentation/formatting_verification.h"
#include "presentation/formatting_verification_p.h"

#include "environment/fakecryptoconfigintvalue.h"
#include "environment/fakecryptoconfigstringvalue.h"
#include "environment/signaturedata.h"

#include "fixturekeys.h"
#include "gnupgactions.h"
#include "keylisting.h"
#include "signingsupport.h"
#include "testenvironment.h"

#include <gpgme++/context.h>
#include <gpgme++/data.h>
#include <gpgme++/verificationresult.h>

#include <QApplication>
#include <QFile>
#include <QMap>
#include <QTest>

#include <memory>

using namespace Tamber;
namespace Fixtures = Tamber::Tests::Fixtures;
using GnuPGActions::Home;

// Both types appear as columns in the tables below, which needs them known to the metatype system.
Q_DECLARE_METATYPE(Tamber::SignatureStatus)
Q_DECLARE_METATYPE(GpgME::Protocol)

namespace
{
// The word "quarterly" matters: the tampered case replaces it. The line end belongs to the signed
// bytes.
const QByteArray signedText = "The quarterly figures are attached.\n";
// Lies after the creation dates of the keys made below and before eve's key expired. The expected
// texts show it as "1 Mar 2024 12:00:00", so signedOn() must change along with it.
const QString signingTime = QStringLiteral("20240301T120000");

// A detached signature together with the bytes it is checked against, which need not be the bytes
// that were signed. A default-made value, as QMap::value() returns for an unknown name, has no
// signature, and verify() then has nothing to find.
struct Made {
    GpgME::Protocol protocol = GpgME::OpenPGP;
    QByteArray signature;
    QByteArray data;
};

// The signature packet's body starts with version, class, public-key and digest algorithm.
bool setPublicKeyAlgorithm(QByteArray &packet, char algorithm)
{
    // The tag byte and the first length byte are read before anything else is known about the
    // packet.
    if (packet.size() < 2) {
        return false;
    }
    const auto first = static_cast<unsigned char>(packet.at(0));
    int header = 0;
    // The header is the tag byte plus the length bytes, and their number depends on the first
    // length byte: 100 gives a header of 2 bytes, 200 gives 3, and 224 or more is taken as 6.
    if (first & 0x40) { // new format
        const auto length = static_cast<unsigned char>(packet.at(1));
        header = length < 192 ? 2 : length < 224 ? 3 : 6;
    } else {
        // In the old format the two low bits of the tag say how long the length field is. Tag 0x88
        // has type 0 and a header of 2 bytes, 0x89 has type 1 and a header of 3.
        const int lengthType = first & 0x03;
        header = lengthType == 0 ? 2 : lengthType == 1 ? 3 : 5;
    }
    // Four body bytes must be there, and the version must be 4, because older signature packets
    // keep the algorithm at another offset.
    if (packet.size() < header + 4 || packet.at(header) != 4) {
        return false;
    }
    // With a 2-byte header this is byte 4 of the packet. The length stays the same, so the header
    // needs no change. Writing through the non-const operator detaches the array, so a signature
    // that shared its bytes with this one stays intact.
    packet[header + 2] = algorithm;
    return true;
}

// The only signature of the result; it shares the result's data, so it outlives the result object.
GpgME::Signature verify(const Made &made)
{
    // createForProtocol() hands over a raw pointer that the caller owns.
    const std::unique_ptr<GpgME::Context> context(GpgME::Context::createForProtocol(made.protocol));
    if (!context) {
        return GpgME::Signature();
    }
    // The last argument tells GPGME not to copy the bytes. Both buffers belong to the caller's
    // Made, which outlives the two Data objects.
    GpgME::Data signature(made.signature.constData(), size_t(made.signature.size()), false);
    GpgME::Data data(made.data.constData(), size_t(made.data.size()), false);
    const GpgME::VerificationResult result = context->verifyDetachedSignature(signature, data);
    // No signature and more than one both give a null Signature, so a test sees a clear failure
    // instead of judging an arbitrary one.
    return result.numSignatures() == 1 ? result.signature(0) : GpgME::Signature();
}

// The label goes in as it is, so the caller must have escaped it for HTML. Both places are filled
// in a single arg() call, which keeps a percent sign in the label from being taken for a
// placeholder.
QString keyLink(const char *fingerprint, const QString &escapedLabel)
{
    return QStringLiteral("<a href=\"key:%1\">%2</a>").arg(QLatin1String(fingerprint), escapedLabel);
}
}

// Checks the texts shown for a verified signature: verdict sentence, signer line, explanations and
// guidance. initTestCase() makes the signatures once and stores them in m_made by name; the tests
// look one up, verify it through GPGME, turn it into a SignatureData and compare the wording for
// messages and for data. Several tests then change fields of that record, because the texts follow
// the record and not only the signature. The rows of realSignatures_data() also need the
// fingerprints that initTestCase() stores, so nothing may run before it.
class VerificationTextsTest : public QObject
{
    Q_OBJECT
private:
    // Filled once in initTestCase() and only read afterwards. The keys are the names that table
    // rows and assessed() use for the lookup.
    QMap<QString, Made> m_made;
    // Fingerprints of the three keys made in the side home. They are new in every run, so the
    // expected links and labels are built from them and not written out.
    QString m_stranger;
    QString m_uncertified;
    QString m_revoked;

    // Makes a detached signature over signedText at signingTime with the given signer's key. Extra
    // options go to gpg unchanged. Failure gives an empty array, which the callers must check, at
    // once or in the closing loop of makeOpenPGPSignatures().
    QByteArray sign(const Home &home, const QString &signer, const QStringList &extra = {})
    {
        const GnuPGActions::Result result = GnuPGActions::gpg(
            home, QStringList{QStringLiteral("--detach-sign"), QStringLiteral("--local-user"), signer} + extra, signedText,
            signingTime);
        return result.ok() ? result.output : QByteArray();
    }

    // A failing QVERIFY leaves only this helper, not initTestCase(). The failure is recorded all
    // the same, and Qt Test then skips the test functions, so none of them runs with a half-filled
    // map.
    void makeOpenPGPSignatures()
    {
        const QString own = QLatin1String(Fixtures::OpenPGP::own.fingerprint);
        const QByteArray good = sign(Home(), own);
        QVERIFY(!good.isEmpty());
        m_made.insert(QStringLiteral("good"), {GpgME::OpenPGP, good, signedText});
        // The signature is the good one; only the data differ. signedText is const, so the
        // replacement works on a copy.
        m_made.insert(QStringLiteral("tampered"), {GpgME::OpenPGP, good, QByteArray(signedText).replace("quarterly", "monthly")});
        // An algorithm number from the private range: gpg cannot check the signature at all.
        QByteArray unknownAlgorithm = good;
        // The algorithm byte is itself covered by the signature, yet the expected outcome is the
        // algorithm error and GeneralError, not BadSignature.
        QVERIFY(setPublicKeyAlgorithm(unknownAlgorithm, 100));
        m_made.insert(QStringLiteral("unknown algorithm"), {GpgME::OpenPGP, unknownAlgorithm, signedText});

        // Made on 1 March 2024 at 12:00 with a life of one day, so it lapsed on 2 March while the
        // key behind it stayed good.
        const QByteArray expiredSignature = sign(Home(), own, {QStringLiteral("--default-sig-expire"), QStringLiteral("1d")});
        QVERIFY(!expiredSignature.isEmpty());
        m_made.insert(QStringLiteral("expired signature"), {GpgME::OpenPGP, expiredSignature, signedText});

        // eve's key expired on 2024-06-01, after the signature.
        const QByteArray expiredKey = sign(Home(), QLatin1String(Fixtures::OpenPGP::eve.fingerprint));
        QVERIFY(!expiredKey.isEmpty());
        m_made.insert(QStringLiteral("expired key"), {GpgME::OpenPGP, expiredKey, signedText});

        // The three keys below live in this home. The test home knows one of them only once
        // importPublicKey() has been called for it.
        const Home side = GnuPGActions::makeSideHome(QStringLiteral("side"));
        // Never imported, which is what leads to the CertificateMissing verdict. Like the other
        // two it is created before signingTime, because a signature must not be older than its
        // key.
        m_stranger = GnuPGActions::createKey(side, QStringLiteral("Stranger <stranger@example.com>"), QStringLiteral("ed25519"),
                                             QStringLiteral("sign"), QStringLiteral("never"), QStringLiteral("20240101T000000"));
        QVERIFY(!m_stranger.isEmpty());
        m_made.insert(QStringLiteral("unknown signer"), {GpgME::OpenPGP, sign(side, m_stranger), signedText});

        // Public in the test home, certified by nobody there; the name holds mark-up.
        m_uncertified = GnuPGActions::createKey(side, QStringLiteral("Ursula & Co (<b>Bold</b>) <ursula@example.com>"),
                                                QStringLiteral("ed25519"), QStringLiteral("sign"), QStringLiteral("never"),
                                                QStringLiteral("20240102T000000"));
        QVERIFY(!m_uncertified.isEmpty());
        // The import makes the key known but not certified. That is the difference between
        // NotTrusted here and CertificateMissing for the stranger.
        QVERIFY(GnuPGActions::importPublicKey(side, m_uncertified));
        m_made.insert(QStringLiteral("uncertified"), {GpgME::OpenPGP, sign(side, m_uncertified), signedText});

        // Signed before the owner revoked the key; the test home learns of it from the revocation
        // certificate gpg made with the key.
        m_revoked = GnuPGActions::createKey(side, QStringLiteral("Rex Revoked <rex@example.com>"), QStringLiteral("ed25519"),
                                            QStringLiteral("sign"), QStringLiteral("never"), QStringLiteral("20240103T000000"));
        QVERIFY(!m_revoked.isEmpty());
        QVERIFY(GnuPGActions::importPublicKey(side, m_revoked));
        // The side home never imports the revocation, so the key stays usable for signing there.
        m_made.insert(QStringLiteral("revoked"), {GpgME::OpenPGP, sign(side, m_revoked), signedText});
        // gpg writes this certificate when it creates a key and names the file after the
        // fingerprint.
        QFile revocation(side.path + QStringLiteral("/openpgp-revocs.d/") + m_revoked + QStringLiteral(".rev"));
        QVERIFY(revocation.open(QIODevice::ReadOnly));
        // gpg guards the stored certificate against an import by mistake with a leading colon.
        const QByteArray certificate = revocation.readAll().replace(":-----BEGIN PGP PUBLIC KEY BLOCK-----", "-----BEGIN PGP PUBLIC KEY BLOCK-----");
        // The revocation is merged into the key that the test home already holds, so
        // importPublicKey() has to come first; gpg has nothing to attach it to otherwise.
        QVERIFY(GnuPGActions::gpg(Home(), {QStringLiteral("--import")}, certificate).ok());

        // The signatures from the side home went into the map unchecked. This loop catches a
        // failed one and prints the name it is stored under.
        for (auto it = m_made.cbegin(); it != m_made.cend(); ++it) {
            QVERIFY2(!it->signature.isEmpty(), qPrintable(it.key()));
        }
    }

    void makeSMIMESignature()
    {
        const Made made{GpgME::CMS, SigningSupport::signDetachedSmime(Fixtures::CMS::both.fingerprint, Fixtures::pkcs12Passphrase, signedText),
                        signedText};
        QVERIFY(!made.signature.isEmpty());
        // The S/MIME row uses signedOn() with its fixed date. Comparing the time here makes a
        // signature with another time fail at its source and not as a puzzling text difference.
        QCOMPARE(verify(made).creationTime(), time_t(SigningSupport::signingTimeSeconds));
        m_made.insert(QStringLiteral("S/MIME"), made);
    }

private Q_SLOTS:
    // Qt Test runs this before the _data functions, so the stored fingerprints are ready when the
    // expected texts are built.
    void initTestCase()
    {
        // Everything is signed before the key cache first lists the home.
        makeOpenPGPSignatures();
        makeSMIMESignature();
    }

    // This and the three helpers below stand among the private slots but do not run as tests,
    // since Qt Test picks only slots that return void and take no arguments.
    SignatureData assessed(const QString &name)
    {
        return assessSignature(verify(m_made.value(name)), QString());
    }

    // Expected texts: the pieces that every row shares.
    static QString ownLink()
    {
        // The angle brackets are escaped because the label sits inside HTML. The date in
        // parentheses is the day the key was created, not the day of signing.
        return keyLink(Fixtures::OpenPGP::own.fingerprint, QStringLiteral("Otto Owner &lt;owner@example.net&gt; (10 Jan 2024)"));
    }
    static QString signedOn(const QString &link)
    {
        // Serves the verdicts that state the signer as a fact. The weaker sentence "claims to be
        // from" is written out where it is expected.
        return QStringLiteral("Signed by ") + link + QStringLiteral(" on 1 Mar 2024 12:00:00.");
    }
    static QString notTrusted(const QString &wording, const QString &reason)
    {
        // Gives only the verdict and its reason. The rows append the signer line after a line
        // break, or the fingerprint sentence directly.
        return QStringLiteral("The %1 cannot be trusted. Reason: %2").arg(wording, reason);
    }

    void realSignatures_data()
    {
        // The name is the key into m_made, which may differ from the row's title: the row
        // "uncertified signer" looks up "uncertified".
        QTest::addColumn<QString>("name");
        QTest::addColumn<SignatureStatus>("status");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("data");

        const QString br = QStringLiteral("<br/>");
        // Also used for the expired signature below, since both were made by the same key at the
        // same time.
        const QString good = signedOn(ownLink());
        QTest::newRow("good") << QStringLiteral("good") << Valid
                              << QStringLiteral("Signature verification was successful: Message and signature match and the certificate is valid and trusted.") + br + good
                              << QStringLiteral("Signature verification was successful: Data and signature match and the certificate is valid and trusted.") + br + good;

        // BADSIG carries no date: the claim has none.
        const QString claim = QStringLiteral("The signature claims to be from ") + ownLink() + QLatin1Char('.');
        QTest::newRow("tampered") << QStringLiteral("tampered") << BadSignature
                                  << notTrusted(QStringLiteral("message"), QStringLiteral("Message and signature do not match.")) + br + claim
                                  << notTrusted(QStringLiteral("data"), QStringLiteral("Data and signature do not match.")) + br + claim;

        const QString missing = QStringLiteral("The signature cannot be verified because the corresponding certificate is not available.");
        QString grouped;
        // Blocks of four with a wider gap in the middle: for 40 digits, i == 20 starts the sixth
        // block, so two blanks separate five blocks on each side.
        for (int i = 0; i < m_stranger.size(); i += 4) {
            grouped += (i == 0 ? QString() : i == 20 ? QStringLiteral("  ") : QStringLiteral(" ")) + m_stranger.mid(i, 4);
        }
        // The link scheme is "certificate:", not the "key:" of keyLink(), as there is no key to
        // show. The sentence follows the reason after a blank, without a line break, and no signer
        // line comes after it.
        const QString fingerprint = QStringLiteral(" The signing certificate’s fingerprint is <a href=\"certificate:%1\">%2</a>.").arg(m_stranger, grouped);
        QTest::newRow("unknown signer") << QStringLiteral("unknown signer") << CertificateMissing
                                        << notTrusted(QStringLiteral("message"), missing) + fingerprint
                                        << notTrusted(QStringLiteral("data"), missing) + fingerprint;

        // The comment's mark-up and the name's ampersand arrive as text.
        const QString ursula = signedOn(keyLink(m_uncertified.toLatin1().constData(),
                                                QStringLiteral("Ursula &amp; Co (&lt;b&gt;Bold&lt;/b&gt;) &lt;ursula@example.com&gt; (2 Jan 2024)")));
        QTest::newRow("uncertified signer")
            << QStringLiteral("uncertified") << NotTrusted
            << notTrusted(QStringLiteral("message"), QStringLiteral("It cannot be verified whether the message originates from the stated source.")) + br + ursula
            << notTrusted(QStringLiteral("data"), QStringLiteral("It cannot be verified whether the data originates from the stated source.")) + br + ursula;

        // The key is still good, so the signer line is the same as for the good signature and only
        // the verdict changes.
        QTest::newRow("expired signature") << QStringLiteral("expired signature") << SignatureExpired
                                           << notTrusted(QStringLiteral("message"), QStringLiteral("The signature has expired.")) + br + good
                                           << notTrusted(QStringLiteral("data"), QStringLiteral("The signature has expired.")) + br + good;

        // The signature was made while eve's key was still valid. The verdict follows the state of
        // the key at verification, and the text still gives the date of signing.
        const QString eve = signedOn(keyLink(Fixtures::OpenPGP::eve.fingerprint, QStringLiteral("Eve Expired &lt;eve@example.com&gt; (5 Jan 2024)")));
        QTest::newRow("expired key") << QStringLiteral("expired key") << CertificateExpired
                                     << notTrusted(QStringLiteral("message"), QStringLiteral("The signing certificate has expired.")) + br + eve
                                     << notTrusted(QStringLiteral("data"), QStringLiteral("The signing certificate has expired.")) + br + eve;

        // The pointer into the temporary Latin-1 array stays valid until the end of the full
        // expression, and by then keyLink() has built its string from it.
        const QString rex = signedOn(keyLink(m_revoked.toLatin1().constData(), QStringLiteral("Rex Revoked &lt;rex@example.com&gt; (3 Jan 2024)")));
        QTest::newRow("revoked key") << QStringLiteral("revoked") << CertificateRevoked
                                     << notTrusted(QStringLiteral("message"), QStringLiteral("The signing certificate has been revoked.")) + br + rex
                                     << notTrusted(QStringLiteral("data"), QStringLiteral("The signing certificate has been revoked.")) + br + rex;

        // No wording of its own: the summary's word and the engine's error.
        const QString invalid = QStringLiteral("The signature is invalid: System error<br/>Error: Invalid public key algorithm");
        // This sentence names neither message nor data, so one text serves both columns.
        QTest::newRow("unknown algorithm") << QStringLiteral("unknown algorithm") << GeneralError << invalid << invalid;

        // The S/MIME label has a name and a date but no mail address, unlike the OpenPGP labels.
        const QString bo = signedOn(keyLink(Fixtures::CMS::both.fingerprint, QStringLiteral("Bo Both (1 Feb 2024)")));
        QTest::newRow("S/MIME") << QStringLiteral("S/MIME") << Valid
                                << QStringLiteral("Signature verification was successful: Message and signature match and the certificate is valid and trusted.") + br + bo
                                << QStringLiteral("Signature verification was successful: Data and signature match and the certificate is valid and trusted.") + br + bo;
    }

    void realSignatures()
    {
        QFETCH(QString, name);
        QFETCH(SignatureStatus, status);
        QFETCH(QString, message);
        QFETCH(QString, data);

        const GpgME::Signature signature = verify(m_made.value(name));
        // A null signature would give empty texts, as noSignature() shows. Stopping here tells a
        // failed verification from wrong wording.
        QVERIFY(!signature.isNull());
        const SignatureData assessedData = assessSignature(signature, QString());
        QCOMPARE(assessedData.status, status);
        QCOMPARE(Formatting::prettyMessageSignature(assessedData), message);
        QCOMPARE(Formatting::prettyDataSignature(assessedData), data);
        // The overload that takes a plain signature must give the same text as assessing first and
        // formatting afterwards.
        QCOMPARE(Formatting::prettyDataSignature(signature, QString()), data);
    }

    void noSignature()
    {
        QVERIFY(Formatting::prettyMessageSignature(SignatureData()).isEmpty());
        QVERIFY(Formatting::prettyDataSignature(SignatureData()).isEmpty());
        // A null signature gives no text even with a second argument that is not empty.
        QVERIFY(Formatting::prettyDataSignature(GpgME::Signature(), QStringLiteral("owner@example.net")).isEmpty());
        // The verdict decides, not the signature.
        SignatureData good = assessed(QStringLiteral("good"));
        // The record keeps its real signature, key and date; with this verdict they must not show.
        good.status = NoSignature;
        QVERIFY(Formatting::prettyMessageSignature(good).isEmpty());
    }

    // The good signature relabelled: which verdicts carry the compliance sentence while the mode is on.
    void complianceSentence_data()
    {
        // The sentence is expected for verdicts up to an expired certificate. With a revoked or
        // untrustworthy certificate, a bad signature or a general error it would only distract
        // from the graver finding, and the rows demand that it stays away.
        QTest::addColumn<SignatureStatus>("status");
        QTest::addColumn<bool>("expected");
        QTest::newRow("valid") << Valid << true;
        QTest::newRow("not trusted") << NotTrusted << true;
        QTest::newRow("signature expired") << SignatureExpired << true;
        QTest::newRow("certificate expired") << CertificateExpired << true;
        QTest::newRow("certificate revoked") << CertificateRevoked << false;
        QTest::newRow("not trustworthy") << NotTrustworthy << false;
        QTest::newRow("bad signature") << BadSignature << false;
        QTest::newRow("general error") << GeneralError << false;
    }

    void complianceSentence()
    {
        QFETCH(SignatureStatus, status);
        QFETCH(bool, expected);
        const QString sentence = QStringLiteral("<br/>The signature <b>is not</b> VS-NfD compliant.");

        // The summary of the good signature keeps its bits whatever verdict is set next, so a
        // difference between rows can come only from the status.
        SignatureData data = assessed(QStringLiteral("good"));
        data.status = status;
        // Off: never.
        QVERIFY(!Formatting::prettyMessageSignature(data).contains(QLatin1String("compliant")));
        {
            // The block bounds the lifetime of both fakes, so the check above it runs without
            // them. Both settings are in place before the first text is formatted.
            const Tests::FakeCryptoConfigStringValue mode("gpg", "compliance", QStringLiteral("de-vs"));
            const Tests::FakeCryptoConfigIntValue compliant("gpg", "compliance_de_vs", 23);
            QCOMPARE(Formatting::prettyMessageSignature(data).endsWith(sentence), expected);
            QCOMPARE(Formatting::prettyDataSignature(data).endsWith(sentence), expected);
            // endsWith() alone would miss a sentence in the middle of the text or a second one, so
            // the count covers the whole text.
            QCOMPARE(Formatting::prettyMessageSignature(data).count(QLatin1String("compliant")), expected ? 1 : 0);

            // Without the valid or green bit there is nothing to judge.
            const SignatureData expiredKey = assessed(QStringLiteral("expired key"));
            // The table expects the sentence for this same verdict on the relabelled good
            // signature. Here the status is equal but the signature's own summary differs, which
            // shows that both are consulted.
            QCOMPARE(expiredKey.status, CertificateExpired);
            QVERIFY(!Formatting::prettyDataSignature(expiredKey).contains(QLatin1String("compliant")));
        }
    }

    void claimsSentenceDate()
    {
        SignatureData data = assessed(QStringLiteral("good"));
        // Makes sure the record starts with a date; the second half of the test is about removing
        // it.
        QVERIFY(data.creationTime.isValid());
        data.status = NotTrustworthy;
        // With a date in the record the claim ends in "and is dated"; without one, further down,
        // the sentence stops after the link.
        QCOMPARE(Formatting::prettyMessageSignature(data),
                 notTrusted(QStringLiteral("message"), QStringLiteral("The signing certificate must not be trusted."))
                     + QStringLiteral("<br/>The signature claims to be from ") + ownLink() + QStringLiteral(" and is dated 1 Mar 2024 12:00:00."));
        // The record's time counts, although the signature carries one.
        data.status = BadSignature;
        // Only the record's field is cleared. The signature inside still has its creation time, so
        // a text that read it from there would show a date and fail.
        data.creationTime = QDateTime();
        QCOMPARE(Formatting::prettyDataSignature(data),
                 notTrusted(QStringLiteral("data"), QStringLiteral("Data and signature do not match."))
                     + QStringLiteral("<br/>The signature claims to be from ") + ownLink() + QLatin1Char('.'));
    }

    void verdictsBeyondTheLast()
    {
        SignatureData data = assessed(QStringLiteral("good"));
        // A number outside the named verdicts gets the general wording, filled from the
        // signature's summary. The good signature has no error, so no "Error:" part follows.
        data.status = SignatureStatus(12);
        QCOMPARE(Formatting::prettyMessageSignature(data), QStringLiteral("The signature is invalid: Good signature"));
        QCOMPARE(Formatting::prettyDataSignature(data), QStringLiteral("The signature is invalid: Good signature"));

        // A summary with no known bit leaves the placeholder empty.
        SignatureData uncertified = assessed(QStringLiteral("uncertified"));
        // Precondition for the next check: with a known bit in the summary the text would not end
        // after the colon.
        QCOMPARE(uncertified.signature.summary(), GpgME::Signature::None);
        uncertified.status = GeneralError;
        QCOMPARE(Formatting::prettyDataSignature(uncertified), QStringLiteral("The signature is invalid: "));
    }

    void unknownSigner()
    {
        SignatureData data = assessed(QStringLiteral("good"));
        // Key and user ID are both cleared while the verdict stays Valid, so only the signer's
        // label may change. It becomes plain text, as there is no fingerprint to link to.
        data.key = GpgME::Key();
        data.userID = GpgME::UserID();
        QCOMPARE(Formatting::prettyDataSignature(data),
                 QStringLiteral("Signature verification was successful: Data and signature match and the certificate is valid and trusted.<br/>")
                     + signedOn(QStringLiteral("Unknown certificate")));
        // The same fallback, asked of the routine itself and without the sentences around it.
        QCOMPARE(Formatting::Detail::signerLinkWithCreationDate(GpgME::Key(), GpgME::UserID()), QStringLiteral("Unknown certificate"));
    }

    void signerLinkWithCreationDate()
    {
        const GpgME::Key mia = Tests::fixtureKey(Fixtures::OpenPGP::mia);
        QVERIFY(!mia.isNull());
        const char *fingerprint = Fixtures::OpenPGP::mia.fingerprint;
        // A null user ID makes the routine fall back on the key's first one.
        QCOMPARE(Formatting::Detail::signerLinkWithCreationDate(mia, GpgME::UserID()),
                 keyLink(fingerprint, QStringLiteral("Mia Multi &lt;mia@example.com&gt; (26 Jan 2024)")));
        // userID() counts from 0, so this is the second address. The link and the date stay the
        // same, since both belong to the key and not to the user ID.
        QCOMPARE(Formatting::Detail::signerLinkWithCreationDate(mia, mia.userID(1)),
                 keyLink(fingerprint, QStringLiteral("Mia Multi &lt;mia@work.example.com&gt; (26 Jan 2024)")));
    }

    void missingCertificate_data()
    {
        // These rows feed the routine plain values, so that combinations of fingerprint, serial
        // number and issuer can be tried which no signature made here delivers.
        QTest::addColumn<bool>("forMessage");
        QTest::addColumn<QByteArray>("fingerprint");
        QTest::addColumn<QByteArray>("serial");
        QTest::addColumn<QByteArray>("issuer");
        QTest::addColumn<QString>("tail");

        // The expected link is written out in full here, with the wide gap after the fifth block,
        // and so does not rely on a grouping loop like the one in realSignatures_data().
        const QByteArray fpr("0123456789ABCDEF0123456789ABCDEF01234567");
        const QString link = QStringLiteral(" The signing certificate’s fingerprint is <a href=\"certificate:0123456789ABCDEF0123456789ABCDEF01234567\">"
                                            "0123 4567 89AB CDEF 0123  4567 89AB CDEF 0123 4567</a>.");
        // All three values are given, and the fingerprint alone appears in the text: it takes
        // precedence over serial number and issuer.
        QTest::newRow("fingerprint before issuer") << false << fpr << QByteArray("0A") << QByteArray("CN=CA") << link;
        QTest::newRow("message wording") << true << fpr << QByteArray() << QByteArray() << link;
        // The issuer is what the signature claims: text, not mark-up.
        QTest::newRow("issuer") << false << QByteArray() << QByteArray("0A1B") << QByteArray("CN=Evil <script>,O=A&B")
                                << QStringLiteral(" The signing certificate’s serial number and issuer are #0A1B/CN=Evil &lt;script&gt;,O=A&amp;B.");
        // A lone byte 0xF6 before "rg" is not valid UTF-8, so the name has to be read as Latin-1
        // to come out with an o umlaut.
        QTest::newRow("Latin-1 issuer") << false << QByteArray() << QByteArray("01") << QByteArray("CN=J\xf6rg")
                                        << QStringLiteral(" The signing certificate’s serial number and issuer are #01/CN=J\u00f6rg.");
        // Serial number and issuer identify a certificate only as a pair, so either one alone adds
        // nothing and the text ends after the reason.
        QTest::newRow("serial only") << false << QByteArray() << QByteArray("0A1B") << QByteArray() << QString();
        QTest::newRow("issuer only") << false << QByteArray() << QByteArray() << QByteArray("CN=CA") << QString();
        QTest::newRow("nothing") << true << QByteArray() << QByteArray() << QByteArray() << QString();
    }

    void missingCertificate()
    {
        QFETCH(bool, forMessage);
        QFETCH(QByteArray, fingerprint);
        QFETCH(QByteArray, serial);
        QFETCH(QByteArray, issuer);
        QFETCH(QString, tail);

        // Empty columns stand for absent values.
        const auto value = [](const QByteArray &bytes) {
            // The pointer leads into the fetched column. The argument is a reference and the
            // columns live until the end of the test, so it stays valid for the call below.
            return bytes.isEmpty() ? nullptr : bytes.constData();
        };
        const QString reason = notTrusted(forMessage ? QStringLiteral("message") : QStringLiteral("data"),
                                          QStringLiteral("The signature cannot be verified because the corresponding certificate is not available."));
        const auto wording = forMessage ? Formatting::Detail::Wording::Message : Formatting::Detail::Wording::Data;
        QCOMPARE(Formatting::Detail::missingCertificateText(wording, value(fingerprint), value(serial), value(issuer)), reason + tail);
    }

    void issuerSerialText_data()
    {
        QTest::addColumn<QByteArray>("serial");
        QTest::addColumn<QByteArray>("issuer");
        QTest::addColumn<QString>("expected");
        // The ampersand stays as it is: this routine returns plain text. missingCertificateText()
        // does the escaping, as its issuer row expects "&amp;".
        QTest::newRow("both") << QByteArray("01") << QByteArray("CN=A & B") << QStringLiteral("#01/CN=A & B");
        // The expected value is a null string, not just an empty one, and the test tells the two
        // apart.
        QTest::newRow("no serial") << QByteArray() << QByteArray("CN=CA") << QString();
        QTest::newRow("no issuer") << QByteArray("01") << QByteArray() << QString();
        QTest::newRow("neither") << QByteArray() << QByteArray() << QString();
    }

    void issuerSerialText()
    {
        QFETCH(QByteArray, serial);
        QFETCH(QByteArray, issuer);
        QFETCH(QString, expected);
        // An unset column is passed on as a null pointer, the form in which an absent value
        // reaches the routine.
        const QString text = Formatting::Detail::issuerSerialText(serial.isNull() ? nullptr : serial.constData(),
                                                                  issuer.isNull() ? nullptr : issuer.constData());
        QCOMPARE(text, expected);
        // QString treats null and empty as equal, so the comparison above would pass for either.
        // Callers can rely on a null result for a missing part.
        QCOMPARE(text.isNull(), expected.isNull());
        // An empty part counts as missing as well.
        if (!serial.isNull() && !issuer.isNull()) {
            QVERIFY(Formatting::Detail::issuerSerialText("", issuer.constData()).isNull());
            QVERIFY(Formatting::Detail::issuerSerialText(serial.constData(), "").isNull());
        }
    }

    void explanations_data()
    {
        // One list entry is one paragraph. An empty list means that the verdict gets no
        // explanation, as with Valid and also with SignatureExpired, where the short text has to
        // do.
        QTest::addColumn<SignatureStatus>("status");
        QTest::addColumn<QStringList>("message");
        QTest::addColumn<QStringList>("data");

        QTest::newRow("no signature") << NoSignature << QStringList() << QStringList();
        QTest::newRow("certificate missing")
            << CertificateMissing
            << QStringList{QStringLiteral("The signing certificate is not present in your certificate list, but it is needed to verify the message.")}
            << QStringList{QStringLiteral("The signing certificate is not present in your certificate list, but it is needed to verify the data.")};
        QTest::newRow("valid") << Valid << QStringList() << QStringList();
        QTest::newRow("not trusted")
            << NotTrusted
            << QStringList{QStringLiteral("Technically, signature and message match, but the signing certificate is not marked as trusted. "
                                          "Therefore the message cannot be trusted to originate from the stated source.")}
            << QStringList{QStringLiteral("Technically, signature and data match, but the signing certificate is not marked as trusted. "
                                          "Therefore the data cannot be trusted to originate from the stated source.")};
        QTest::newRow("signature expired") << SignatureExpired << QStringList() << QStringList();
        // Two paragraphs, and their order counts: first why no trust is possible now, then when
        // the content may still be good. The revoked certificate follows the same pattern.
        QTest::newRow("certificate expired")
            << CertificateExpired
            << QStringList{QStringLiteral("For an expired certificate, it cannot be evaluated whether the certificate can be trusted. "
                                          "Therefore the message cannot be trusted. Technically, signature and message match."),
                           QStringLiteral("If the certificate was valid and trusted when you received the message, the message is likely valid.")}
            << QStringList{QStringLiteral("For an expired certificate, it cannot be evaluated whether the certificate can be trusted. "
                                          "Therefore the data cannot be trusted. Technically, signature and data match."),
                           QStringLiteral("If the certificate was valid and trusted when you received the data, the data is likely valid.")};
        QTest::newRow("certificate revoked")
            << CertificateRevoked
            << QStringList{QStringLiteral("The certificate may have been revoked because it was compromised and it might now be used by a third "
                                          "party. The message can therefore not be trusted. Technically, signature and message match."),
                           QStringLiteral("It is possible that you received the message at a time when the certificate was still valid and "
                                          "trusted. If this is the case, the message may be valid.")}
            << QStringList{QStringLiteral("The certificate may have been revoked because it was compromised and it might now be used by a third "
                                          "party. The data can therefore not be trusted. Technically, signature and data match."),
                           QStringLiteral("It is possible that you received the data at a time when the certificate was still valid and "
                                          "trusted. If this is the case, the data may be valid.")};
        QTest::newRow("not trustworthy") << NotTrustworthy << QStringList() << QStringList();
        QTest::newRow("bad signature")
            << BadSignature
            << QStringList{QStringLiteral("The message or the signature has been altered. This can happen accidentally (e.g. due to a transmission "
                                          "error), unintentionally (e.g. due to a subsequent change to the message, possibly by an email client), "
                                          "or intentionally (deliberate manipulation).")}
            << QStringList{QStringLiteral("The data or the signature has been altered. This can happen accidentally (e.g. due to a transmission "
                                          "error), unintentionally (e.g. due to a subsequent change to the data, possibly by an email client), "
                                          "or intentionally (deliberate manipulation).")};
        QTest::newRow("general error") << GeneralError << QStringList() << QStringList();
        // A number outside the named verdicts must give an empty list as well.
        QTest::newRow("beyond the last") << SignatureStatus(12) << QStringList() << QStringList();
    }

    void explanations()
    {
        QFETCH(SignatureStatus, status);
        QFETCH(QStringList, message);
        QFETCH(QStringList, data);
        // The functions take only the status, so these texts can be checked without a signature.
        QCOMPARE(Formatting::explanationsForMessageSignature(status), message);
        QCOMPARE(Formatting::explanationsForDataSignature(status), data);
    }

    void guidance_data()
    {
        QTest::addColumn<SignatureStatus>("status");
        QTest::addColumn<GpgME::Protocol>("protocol");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("data");

        // The %1 stands for the word "message" or "data", which the row helper below puts in. One
        // template thus covers both columns and keeps their wording in step.
        const QString lookFor = QStringLiteral("Look for the certificate on a server or ask the sender for it. After importing the certificate, verify the %1 again.");
        const QString certify = QStringLiteral("Verify the certificate’s fingerprint and certify it. Then verify the %1 again.");
        const QString rootCA = QStringLiteral("Verify the certificate’s Root-CA fingerprint and trust it. Then verify the %1 again.");
        const QString updated = QStringLiteral("Look for an updated certificate on a server or ask the sender for it. After importing the certificate, verify the %1 again.");
        const QString resend = QStringLiteral("If in doubt, contact the signer to clarify the situation and, if necessary, ask them to resend the %1 signed with a current certificate.");
        const QString askResend = QStringLiteral("Ask the sender to resend the %1.");
        // Adds one row and fills the template for both wordings. Empty text is passed on without
        // arg(), which would print a warning about the missing placeholder.
        const auto row = [](const char *name, SignatureStatus status, GpgME::Protocol protocol, const QString &text) {
            QTest::newRow(name) << status << protocol << (text.isEmpty() ? QString() : text.arg(QLatin1String("message")))
                                << (text.isEmpty() ? QString() : text.arg(QLatin1String("data")));
        };

        row("missing, OpenPGP", CertificateMissing, GpgME::OpenPGP, lookFor);
        row("missing, S/MIME", CertificateMissing, GpgME::CMS, lookFor);
        // The advice differs by protocol: an OpenPGP certificate is certified by the user, an
        // S/MIME one is trusted through its root.
        row("not trusted, OpenPGP", NotTrusted, GpgME::OpenPGP, certify);
        row("not trusted, S/MIME", NotTrusted, GpgME::CMS, rootCA);
        // Only OpenPGP is singled out; an unknown protocol gets the same advice as S/MIME.
        row("not trusted, unknown protocol", NotTrusted, GpgME::UnknownProtocol, rootCA);
        row("certificate expired, OpenPGP", CertificateExpired, GpgME::OpenPGP, updated);
        // An expired OpenPGP certificate may be found again in an updated form, so the row above
        // sends the user looking for it. For S/MIME the advice is to have the content signed anew,
        // as with a revoked certificate of either protocol.
        row("certificate expired, S/MIME", CertificateExpired, GpgME::CMS, resend);
        row("revoked, OpenPGP", CertificateRevoked, GpgME::OpenPGP, resend);
        row("revoked, S/MIME", CertificateRevoked, GpgME::CMS, resend);
        row("bad signature, OpenPGP", BadSignature, GpgME::OpenPGP, askResend);
        row("bad signature, S/MIME", BadSignature, GpgME::CMS, askResend);
        // From here on the verdicts have no advice at all. An expired signature is among them,
        // whichever the protocol.
        row("no signature", NoSignature, GpgME::OpenPGP, QString());
        row("valid", Valid, GpgME::OpenPGP, QString());
        row("signature expired, OpenPGP", SignatureExpired, GpgME::OpenPGP, QString());
        row("signature expired, S/MIME", SignatureExpired, GpgME::CMS, QString());
        row("not trustworthy", NotTrustworthy, GpgME::OpenPGP, QString());
        row("general error", GeneralError, GpgME::CMS, QString());
        row("beyond the last", SignatureStatus(12), GpgME::OpenPGP, QString());
    }

    void guidance()
    {
        QFETCH(SignatureStatus, status);
        QFETCH(GpgME::Protocol, protocol);
        QFETCH(QString, message);
        QFETCH(QString, data);
        // Status and protocol are enough to choose the advice; no signature or key takes part.
        QCOMPARE(Formatting::guidanceForMessageSignature(status, protocol), message);
        QCOMPARE(Formatting::guidanceForDataSignature(status, protocol), data);
    }
};

// initTestCase() signs with fixture keys such as own and eve, so the test home must hold them
// before the class runs. The .moc include below is needed because a class with Q_OBJECT is defined
// in a source file.
TAMBER_TEST_MAIN_WITH_KEYS(VerificationTextsTest)

#include "tst_verificationtexts.moc"
