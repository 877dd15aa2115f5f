// The rules and pieces that every signature text is built from, without an engine: the verdict from
// summary bits and status error, the colour word and short summary of a summary, the date-time text,
// and the key and certificate links over fixture keys and hand-built records whose names and
// fingerprints carry mark-up.
#include "environment/signaturedata_p.h"
#include "presentation/formatting_ids.h"
#include "presentation/formatting_names.h"
#include "presentation/formatting_signatures.h"
#include "presentation/formatting_signatures_p.h"

#include "fixturekeys.h"
#include "formattingtesthelpers.h"
#include "handbuiltkey.h"
#include "keylisting.h"
#include "testenvironment.h"

#include <gpgme++/error.h>
#include <gpgme++/verificationresult.h>
#include <gpgme.h>

#include <QApplication>
#include <QTest>

using namespace Tamber;
using namespace Tamber::Formatting::Detail;
namespace Fixtures = Tamber::Tests::Fixtures;

// Qt Test keeps row values in QVariant, so the enum has to be a registered metatype before
// addColumn() and QFETCH name it. The macro specialises a Qt template and therefore stands at
// global scope, outside the namespaces.
Q_DECLARE_METATYPE(Tamber::SignatureStatus)

namespace
{
using Sig = GpgME::Signature;

// Plain unsigned int rather than the binding's enum type, because a data row must hold exactly the
// type its column was declared with, and an OR of several bits then still fits the "summary"
// column. Mind the case: valid is a summary bit, Valid in the same rows is a SignatureStatus.
constexpr unsigned int valid = Sig::Valid;
constexpr unsigned int green = Sig::Green;
constexpr unsigned int red = Sig::Red;
constexpr unsigned int keyRevoked = Sig::KeyRevoked;
constexpr unsigned int keyExpired = Sig::KeyExpired;
constexpr unsigned int sigExpired = Sig::SigExpired;
constexpr unsigned int keyMissing = Sig::KeyMissing;
constexpr unsigned int crlMissing = Sig::CrlMissing;
constexpr unsigned int crlTooOld = Sig::CrlTooOld;
constexpr unsigned int badPolicy = Sig::BadPolicy;
constexpr unsigned int sysError = Sig::SysError;

// libgpg-error codes
constexpr int noError = 0;
constexpr int general = 1;
constexpr int badSignature = 8;
constexpr int noPublicKey = 9;
constexpr int certRevoked = 94;
constexpr int canceled = 99;
constexpr int keyExpiredCode = 153;
constexpr int sigExpiredCode = 154;

// Names no error source, only a code; canceledErrorFromTheEngine() covers an error that carries
// one.
GpgME::Error errorWithCode(int code)
{
    return GpgME::Error::fromCode(static_cast<unsigned int>(code));
}

// The cast also lets through combinations and bits that have no enumerator, such as 0x10000 in
// shortSummary_data().
Sig::Summary summaryOf(unsigned int bits)
{
    return static_cast<Sig::Summary>(bits);
}
}

// Each slot with a _data() partner of the same name runs once per row of that table, so the two
// names have to change together. The remaining slots run once.
class SignaturePiecesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The rows fix an order of tests: the valid bit, then red, then key missing, and after those
    // the error code alone. Most rows that set several conditions at once are there to show which
    // one wins.
    void statusFromSummaryAndError_data()
    {
        QTest::addColumn<unsigned int>("summary");
        QTest::addColumn<int>("code");
        QTest::addColumn<SignatureStatus>("expected");

        QTest::newRow("valid") << (valid | green) << noError << Valid;
        // The valid bit is enough by itself: even with red set and code 8 the verdict stays Valid,
        // so it has to be tested before red.
        QTest::newRow("valid wins over red") << (valid | red) << badSignature << Valid;
        QTest::newRow("valid whatever the code") << valid << certRevoked << Valid;
        // Under red the code picks the verdict: 8 gives BadSignature, while 94 and 0 in the next
        // two rows both give NotTrustworthy.
        QTest::newRow("red, bad signature") << red << badSignature << BadSignature;
        QTest::newRow("red, revoked") << (red | keyRevoked) << certRevoked << NotTrustworthy;
        QTest::newRow("red, no error") << red << noError << NotTrustworthy;
        // Were the key-missing test made first, these bits would come out as CertificateMissing.
        QTest::newRow("red wins over key missing") << (red | keyMissing) << noPublicKey << NotTrustworthy;
        QTest::newRow("key missing") << keyMissing << noPublicKey << CertificateMissing;
        QTest::newRow("key missing, revocation code") << keyMissing << certRevoked << CertificateMissing;
        QTest::newRow("key missing, no error") << keyMissing << noError << CertificateMissing;
        QTest::newRow("good, validity unknown") << 0u << noError << NotTrusted;
        // Green does not count towards the status; without the valid bit and with code 0 the
        // result is the same as for no bits at all.
        QTest::newRow("green alone, no error") << green << noError << NotTrusted;
        // Seven warning bits together still give NotTrusted, because code 0 ends the decision
        // before any kind of failure is looked for.
        QTest::newRow("other bits, no error") << (keyRevoked | keyExpired | sigExpired | crlMissing | crlTooOld | badPolicy
                                                 | sysError)
                                              << noError << NotTrusted;
        QTest::newRow("signature expired") << sigExpired << sigExpiredCode << SignatureExpired;
        QTest::newRow("signature expired by the code alone") << 0u << sigExpiredCode << SignatureExpired;
        QTest::newRow("certificate expired") << keyExpired << keyExpiredCode << CertificateExpired;
        // The bits do not count below the key-missing test: only the code tells.
        QTest::newRow("expired bit, revocation code") << keyExpired << certRevoked << CertificateRevoked;
        QTest::newRow("certificate revoked") << keyRevoked << certRevoked << CertificateRevoked;
        // Same bit as the row before, but code 1 instead of 94: the revoked bit does not turn a
        // general error into CertificateRevoked.
        QTest::newRow("revoked bit, general error") << keyRevoked << general << GeneralError;
        QTest::newRow("general error") << 0u << general << GeneralError;
        // BadSignature needs both the red bit and code 8; code 8 alone falls through to the
        // general case.
        QTest::newRow("bad signature without red bit") << 0u << badSignature << GeneralError;
        // With code 0 the same empty summary gives NotTrusted, so a canceled operation must not be
        // taken for one that ended without error.
        QTest::newRow("canceled is no success") << 0u << canceled << GeneralError;
    }
    void statusFromSummaryAndError()
    {
        QFETCH(unsigned int, summary);
        QFETCH(int, code);
        QFETCH(SignatureStatus, expected);
        QCOMPARE(Tamber::Detail::signatureStatus(summary, errorWithCode(code)), expected);
    }

    void canceledErrorFromTheEngine()
    {
        // The canceled error of the engine carries its source as well; it must not read as success.
        const GpgME::Error error(gpgme_err_make(GPG_ERR_SOURCE_GPGME, GPG_ERR_CANCELED));
        // Checks the premise first: the binding itself must see this error as canceled, or the
        // next line would prove nothing about cancellation.
        QVERIFY(error.isCanceled());
        QCOMPARE(Tamber::Detail::signatureStatus(0, error), GeneralError);
    }

    void nullSignature()
    {
        // The sender address is a real one on purpose: with no signature to assess, it must not
        // bring a key or user ID into the result.
        const SignatureData data = assessSignature(GpgME::Signature(), QStringLiteral("owner@example.net"));
        QCOMPARE(data.status, NoSignature);
        QVERIFY(data.signature.isNull());
        QVERIFY(data.key.isNull());
        QVERIFY(data.userID.isNull());
        QVERIFY(!data.creationTime.isValid());
        // A missing time must give an invalid date, not the start of 1970.
        QVERIFY(!signatureCreationTime(GpgME::Signature()).isValid());

        // A default-constructed record has to read the same as an assessed null signature, status
        // included.
        const SignatureData blank;
        QCOMPARE(blank.status, NoSignature);
        QVERIFY(blank.signature.isNull() && blank.key.isNull() && blank.userID.isNull());
        QVERIFY(!blank.creationTime.isValid());
    }

    // Red is tested before green, and anything without either is yellow. The valid bit alone stays
    // yellow, although signatureStatus() calls the same summary Valid.
    void summaryWord_data()
    {
        QTest::addColumn<unsigned int>("summary");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("none") << 0u << QByteArray("YELLOW");
        QTest::newRow("valid alone") << valid << QByteArray("YELLOW");
        QTest::newRow("green") << (valid | green) << QByteArray("GREEN");
        QTest::newRow("red") << red << QByteArray("RED");
        QTest::newRow("red and green") << (red | green) << QByteArray("RED");
        QTest::newRow("other bits") << (keyMissing | sigExpired | sysError) << QByteArray("YELLOW");
    }
    void summaryWord()
    {
        QFETCH(unsigned int, summary);
        QFETCH(QByteArray, expected);
        QCOMPARE(QByteArray(Formatting::summaryToString(summaryOf(summary))), expected);
    }

    // The first matching bit gives the text. From "revoked" to "system error" each row also sets
    // the bit that comes next in the order, so swapping two neighbouring tests makes a row fail.
    void shortSummary_data()
    {
        QTest::addColumn<unsigned int>("summary");
        QTest::addColumn<QString>("expected");
        QTest::newRow("valid") << valid << QStringLiteral("Good signature");
        QTest::newRow("green") << green << QStringLiteral("Good signature");
        // The opposite of summaryToString(), where red beats green: here green | red reads as a
        // good signature.
        QTest::newRow("green wins over red") << (green | red | keyRevoked) << QStringLiteral("Good signature");
        QTest::newRow("revoked") << (keyRevoked | keyExpired | red) << QStringLiteral("Signing certificate was revoked");
        QTest::newRow("key expired") << (keyExpired | keyMissing) << QStringLiteral("Signing certificate is expired");
        QTest::newRow("missing before signature expired") << (keyMissing | sigExpired)
                                                          << QStringLiteral("Certificate is not available");
        QTest::newRow("signature expired") << (sigExpired | crlMissing) << QStringLiteral("Signature expired");
        QTest::newRow("CRL missing") << (crlMissing | crlTooOld) << QStringLiteral("CRL missing");
        QTest::newRow("CRL too old") << (crlTooOld | badPolicy) << QStringLiteral("CRL too old");
        QTest::newRow("bad policy") << (badPolicy | sysError) << QStringLiteral("Bad policy");
        // Red comes last, so a summary that also names a cause shows the cause and not the bare
        // "Bad signature".
        QTest::newRow("system error") << (sysError | red) << QStringLiteral("System error");
        QTest::newRow("red") << red << QStringLiteral("Bad signature");
        QTest::newRow("none") << 0u << QString();
        // A bit that none of the tests know gives no text, just as an empty summary does.
        QTest::newRow("unknown bit") << 0x10000u << QString();
    }
    void shortSummary()
    {
        QFETCH(unsigned int, summary);
        QFETCH(QString, expected);
        QCOMPARE(shortSummaryText(summaryOf(summary)), expected);
    }

    // The expected text holds only for the locale and time zone set for the test run; another zone
    // would shift the hour.
    void dateTime()
    {
        QVERIFY(dateTimeText(QDateTime()).isEmpty());
        // C locale, UTC (see CMakeLists.txt).
        QCOMPARE(dateTimeText(QDateTime::fromSecsSinceEpoch(1709294400)), QStringLiteral("1 Mar 2024 12:00:00"));
    }

    void certificateLinks_data()
    {
        QTest::addColumn<QByteArray>("fingerprint");
        QTest::addColumn<bool>("isNull");
        QTest::addColumn<QString>("single");
        QTest::addColumn<QString>("doubleQuoted");

        // The target keeps the fingerprint as given, in lower case. The label is upper case in
        // groups of four, with a second space after the fifth group, the middle of the 40 digits.
        QTest::newRow("fingerprint")
            << QByteArray("a244c897ced41597772727e59d06cde58f6fb7ef") << false
            << QStringLiteral("<a href='certificate:a244c897ced41597772727e59d06cde58f6fb7ef'>"
                              "A244 C897 CED4 1597 7727  27E5 9D06 CDE5 8F6F B7EF</a>")
            << QStringLiteral("<a href=\"certificate:a244c897ced41597772727e59d06cde58f6fb7ef\">"
                              "A244 C897 CED4 1597 7727  27E5 9D06 CDE5 8F6F B7EF</a>");
        QTest::newRow("null") << QByteArray() << true << QStringLiteral("<a href='certificate:'></a>")
                              << QStringLiteral("<a href=\"certificate:\"></a>");
        QTest::newRow("empty") << QByteArray("") << false << QStringLiteral("<a href='certificate:'></a>")
                               << QStringLiteral("<a href=\"certificate:\"></a>");
        // What a signature claims is outside text: it must not end the attribute or open a tag.
        QTest::newRow("mark-up") << QByteArray("x'\"><b>&") << false
                                 << QStringLiteral("<a href='certificate:x&#39;&quot;&gt;&lt;b&gt;&amp;'>"
                                                   "X'&quot;&gt; &lt;B&gt;&amp;</a>")
                                 << QStringLiteral("<a href=\"certificate:x&#39;&quot;&gt;&lt;b&gt;&amp;\">"
                                                   "X'&quot;&gt; &lt;B&gt;&amp;</a>");
    }
    // The mark-up row also fixes the order of steps for the label: x'"><b>& is upper-cased and
    // split into X'"> and <B>& first and escaped afterwards. Escaping first would let the grouping
    // cut through entities such as &quot;. The apostrophe is escaped in the target for both kinds
    // of quotes, but stays as it is in the label.
    void certificateLinks()
    {
        QFETCH(QByteArray, fingerprint);
        QFETCH(bool, isNull);
        QFETCH(QString, single);
        QFETCH(QString, doubleQuoted);
        // constData() of a null QByteArray points to an empty string and is never a null pointer,
        // so the null case needs its own flag.
        const char *text = isNull ? nullptr : fingerprint.constData();
        QCOMPARE(certificateLink(text, LinkQuotes::Single), single);
        QCOMPARE(certificateLink(text, LinkQuotes::Double), doubleQuoted);
    }

    void signerLinks()
    {
        // A null key gives plain text without a link, since there is nothing to point to.
        QCOMPARE(signerLinkWithKeyID(GpgME::Key(), GpgME::UserID()), QStringLiteral("Unknown certificate"));
        QCOMPARE(unknownCertificateText(), QStringLiteral("Unknown certificate"));

        const GpgME::Key mia = Tests::fixtureKey(Fixtures::OpenPGP::mia);
        QVERIFY(!mia.isNull());
        // Without a user ID the key's first one names the signer.
        QCOMPARE(signerName(mia, GpgME::UserID()), QStringLiteral("Mia Multi <mia@example.com>"));
        // signerName() returns the name unescaped, angle brackets included; the link functions do
        // the escaping, so mark-up must not be built from this text directly.
        QCOMPARE(signerName(mia, mia.userID(1)), QStringLiteral("Mia Multi <mia@work.example.com>"));
        // The target carries the whole fingerprint, the label the 16-digit key ID in groups of
        // four. The user ID passed in decides the name, here the key's second one.
        QCOMPARE(signerLinkWithKeyID(mia, mia.userID(1)),
                 QStringLiteral("<a href=\"key:9D03B7F8C6EA23655B1130D5CC2AAE7D5166144D\">"
                                "Mia Multi &lt;mia@work.example.com&gt; (CC2A AE7D 5166 144D)</a>"));
        QCOMPARE(signerLinkWithKeyID(mia, GpgME::UserID()),
                 QStringLiteral("<a href=\"key:9D03B7F8C6EA23655B1130D5CC2AAE7D5166144D\">"
                                "Mia Multi &lt;mia@example.com&gt; (CC2A AE7D 5166 144D)</a>"));

        // A name with mark-up reaches the link escaped, never as a tag.
        HandBuiltKey built;
        // The key ID deliberately differs from the last 16 digits of the fingerprint,
        // 89ABCDEF12345678, so the result shows that the label takes the key ID and does not cut
        // it from the fingerprint.
        FormattingTests::addUsualSubkeys(built, "1234ABCD5678EF90", "0123456789ABCDEF0123456789ABCDEF12345678");
        FormattingTests::addUserId(built, "Ann <i>& 'Co' <ann@example.org>", "Ann <i>& 'Co'", "ann@example.org");
        const GpgME::Key ann = built.key();
        QCOMPARE(signerLinkWithKeyID(ann, GpgME::UserID()),
                 QStringLiteral("<a href=\"key:0123456789ABCDEF0123456789ABCDEF12345678\">"
                                "Ann &lt;i&gt;&amp; 'Co' &lt;ann@example.org&gt; (1234 ABCD 5678 EF90)</a>"));
    }

    // keyLink() escapes both the fingerprint and the text, so callers pass raw text: an already
    // escaped &amp; would come out as &amp;amp;.
    void keyLinkEscapesWhatItIsGiven()
    {
        HandBuiltKey built;
        FormattingTests::addUsualSubkeys(built, "AAAAAAAAAAAAAAAA", "AB\"><i>");
        QCOMPARE(keyLink(built.key(), QStringLiteral("Ann & <Bob>")),
                 QStringLiteral("<a href=\"key:AB&quot;&gt;&lt;i&gt;\">Ann &amp; &lt;Bob&gt;</a>"));
        // Unlike signerLinkWithKeyID(), a null key still yields a link here, with an empty target;
        // callers that want plain text have to check for null themselves.
        QCOMPARE(keyLink(GpgME::Key(), QStringLiteral("x")), QStringLiteral("<a href=\"key:\">x</a>"));
    }
};

// signerLinks() looks up a fixture key and so depends on the test keys being available; the other
// slots work on null, default or hand-built objects.
TAMBER_TEST_MAIN_WITH_KEYS(SignaturePiecesTest)

#include "tst_signaturepieces.moc"
