// The key cache's lookups for the encryption and signing front ends, on the fixture home plus keys
// that the test makes with gpg before the cache's first listing: keys whose only encryption or
// signing subkey expired, keys that share an address, and signatures and encrypted messages made
// by gpg and verified or decrypted through GPGME.
#include "fixturekeys.h"
#include "gnupgactions.h"
#include "testenvironment.h"

#include <keycache/keycache.h>

#include <qgpgme/backendtesting.h>

#include <gpgme++/context.h>
#include <gpgme++/data.h>
#include <gpgme++/decryptionresult.h>
#include <gpgme++/verificationresult.h>

#include <QObject>
#include <QTest>

#include <cstring>
#include <memory>

using namespace GnuPGActions;
using Tamber::KeyCache;
namespace Fixtures = Tamber::Tests::Fixtures;

namespace
{
// The tests turn this into UTF-8 once and hand the same bytes to gpg and to the check, because a
// detached signature only verifies against exactly the data that was signed.
const QString plainText = QStringLiteral("Signed and encrypted by the mailbox test.\n");

// A null key has no fingerprint, so it comes out as an empty text. bestByMailBox() relies on that:
// its rows that expect QString() stand for "no key found".
QString fingerprintOf(const GpgME::Key &key)
{
    return QString::fromLatin1(key.primaryFingerprint());
}

// Keeps the order and any duplicates of the keys, so comparing the result with a list also checks
// how many keys came back and in which order.
QStringList fingerprintsOf(const std::vector<GpgME::Key> &keys)
{
    QStringList fingerprints;
    for (const GpgME::Key &key : keys) {
        fingerprints << fingerprintOf(key);
    }
    return fingerprints;
}

// Takes the list by value, so the caller's list keeps its order. Used on both sides of a
// comparison where the order of the keys is not part of what is tested.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// createForProtocol() hands over a bare pointer that the caller owns; the unique_ptr frees it when
// the calling function ends. Each call makes a new context, so no state passes from one test to
// another.
std::unique_ptr<GpgME::Context> openPGPContext()
{
    return std::unique_ptr<GpgME::Context>(GpgME::Context::createForProtocol(GpgME::OpenPGP));
}
}

// Lets the enumeration be a column type for QTest::addColumn() and QFETCH(). It has to stand at
// global scope and before the class, whose functions use the type that way.
Q_DECLARE_METATYPE(KeyCache::KeyUsage)

class MailboxTest : public QObject
{
    Q_OBJECT

private:
    // Null until emptyMailboxStartsNoListing() sets it. The later tests use it without a check, so
    // that test has to stay the first one after initTestCase().
    std::shared_ptr<KeyCache> m_cache;
    // Until makeKeys() assigns it, the path is empty, and an empty path means the test's own home.
    // Anything meant for the side home has to come after that assignment.
    Home m_side;
    // Keys made for this test, by role.
    QString m_staleEncryption;
    // Its primary key only certifies, its signing subkey expired, and its encryption subkey is
    // valid. So the key is refused for signing and accepted for encryption.
    QString m_staleSigning;
    // The primary fingerprint, while the next member holds the fingerprint of the subkey that
    // really signs. signerBySubkey() checks that the cache gets from the second to the first.
    QString m_subkeySigner;
    QString m_subkeySignerSigningSubkey;
    QString m_twoEncryptionSubkeys;
    // Subkey fingerprints in order of creation, two after makeKeys(); recipients() reads them by
    // position.
    QStringList m_twoEncryptionSubkeysSubkeys;
    QString m_sharedOld;
    QString m_sharedNew;
    // In order of creation, which need not be the order in which the cache lists them; compare
    // with sorted().
    QStringList m_tied;
    QString m_strong;
    QString m_weakNewer;
    // Made in the test's own home, but expired. Its rival for the same address, the next member,
    // is valid in time but imported without trust.
    QString m_lapsedStrong;
    QString m_freshWeak;
    QString m_stranger;

    // Lets a data row name a key by its role where the fingerprint only exists once gpg has made
    // the key. Any text other than the two roles comes back unchanged, so rows with fixture
    // fingerprints take the same path. A new role in the rows needs a branch here, or its name
    // would be compared as if it were a fingerprint.
    static QString rowFingerprint(const QString &role, const MailboxTest *test)
    {
        if (role == QLatin1String("staleEncryption")) {
            return test->m_staleEncryption;
        }
        if (role == QLatin1String("staleSigning")) {
            return test->m_staleSigning;
        }
        return role;
    }

    // Fills the members above. The faked times fix the creation dates, so the tests about age
    // don't depend on how fast the keys are made. A failed QVERIFY returns from this function at
    // once and leaves the remaining members empty.
    void makeKeys()
    {
        const Home home;
        // Valid keys whose only encryption (signing) subkey expired: "has encrypt" ("has sign") is
        // true for them, but neither can be used.
        m_staleEncryption = createKey(home, QStringLiteral("Stale Enc <stale-enc@example.com>"), QStringLiteral("ed25519"),
                                      QStringLiteral("sign"), QStringLiteral("never"), QStringLiteral("20240201T000000"));
        QVERIFY(!m_staleEncryption.isEmpty());
        // The expiry lies after the faked creation time, 1 February 2024, but before the real
        // date. For gpg the subkey is made with four months to live; for the cache, which sees the
        // real clock, it has expired.
        QVERIFY(!addSubkey(home, m_staleEncryption, QStringLiteral("cv25519"), QStringLiteral("encr"), QStringLiteral("2024-06-01"),
                           QStringLiteral("20240201T000000")).isEmpty());
        // The usage is "cert" so that the primary key can't sign data itself. With "sign" the key
        // would stay usable for signing after its subkey expired, and the "!canSign" row would
        // fail.
        m_staleSigning = createKey(home, QStringLiteral("Stale Sign <stale-sign@example.com>"), QStringLiteral("ed25519"),
                                   QStringLiteral("cert"), QStringLiteral("never"), QStringLiteral("20240201T000000"));
        QVERIFY(!m_staleSigning.isEmpty());
        QVERIFY(!addSubkey(home, m_staleSigning, QStringLiteral("ed25519"), QStringLiteral("sign"), QStringLiteral("2024-06-01"),
                           QStringLiteral("20240201T000000")).isEmpty());
        // A valid encryption subkey beside the expired signing one. It shows that an expired
        // subkey rules the key out only for its own usage.
        QVERIFY(!addSubkey(home, m_staleSigning, QStringLiteral("cv25519"), QStringLiteral("encr"), QStringLiteral("never"),
                           QStringLiteral("20240201T000000")).isEmpty());

        // Signs with a subkey, so that signatures name the subkey.
        m_subkeySigner = createKey(home, QStringLiteral("Sub Signer <subsign@example.com>"), QStringLiteral("ed25519"),
                                   QStringLiteral("cert"), QStringLiteral("never"), QStringLiteral("20240202T000000"));
        QVERIFY(!m_subkeySigner.isEmpty());
        // The primary key can only certify, so gpg has to sign with this subkey even when it is
        // given the primary fingerprint as the signer.
        m_subkeySignerSigningSubkey = addSubkey(home, m_subkeySigner, QStringLiteral("ed25519"), QStringLiteral("sign"),
                                                QStringLiteral("never"), QStringLiteral("20240202T000000"));
        QVERIFY(!m_subkeySignerSigningSubkey.isEmpty());

        m_twoEncryptionSubkeys = createKey(home, QStringLiteral("Two Enc <twoenc@example.com>"), QStringLiteral("ed25519"),
                                           QStringLiteral("sign"), QStringLiteral("never"), QStringLiteral("20240203T000000"));
        QVERIFY(!m_twoEncryptionSubkeys.isEmpty());
        // Both subkeys stay valid and are made a day apart. Either could receive a message, which
        // is why recipients() has to name them one by one.
        for (const QString &time : {QStringLiteral("20240203T000000"), QStringLiteral("20240204T000000")}) {
            const QString subkey = addSubkey(home, m_twoEncryptionSubkeys, QStringLiteral("cv25519"), QStringLiteral("encr"),
                                             QStringLiteral("never"), time);
            QVERIFY(!subkey.isEmpty());
            m_twoEncryptionSubkeysSubkeys << subkey;
        }

        // Two keys of the home for one address (both ultimately valid), made a month apart.
        m_sharedOld = createKey(home, QStringLiteral("Shared Old <shared@example.com>"), QStringLiteral("future-default"),
                                QStringLiteral("default"), QStringLiteral("never"), QStringLiteral("20240301T000000"));
        // Created on 1 April 2024 against 1 March for the old key. Both were generated in this
        // home and have the same algorithm and usage, so the date is what decides between them.
        m_sharedNew = createKey(home, QStringLiteral("Shared New <shared@example.com>"), QStringLiteral("future-default"),
                                QStringLiteral("default"), QStringLiteral("never"), QStringLiteral("20240401T000000"));
        QVERIFY(!m_sharedOld.isEmpty() && !m_sharedNew.isEmpty());
        // And two that are equal in everything but their fingerprints.
        for (const QString &name : {QStringLiteral("Tie A"), QStringLiteral("Tie B")}) {
            const QString fingerprint = createKey(home, name + QStringLiteral(" <tie@example.com>"), QStringLiteral("future-default"),
                                                  QStringLiteral("default"), QStringLiteral("never"), QStringLiteral("20240501T000000"));
            QVERIFY(!fingerprint.isEmpty());
            m_tied << fingerprint;
        }

        // Validity against age: an ultimately valid key and a newer one of unknown validity, made
        // in the side home and imported without trust.
        m_side = makeSideHome(QStringLiteral("side"));
        // gpg gives ultimate trust to keys generated in a home, which is what makes this one
        // strong there. It is a month older than its rival, so a choice by age alone would pick
        // the wrong key.
        m_strong = createKey(home, QStringLiteral("Strong <valid@example.com>"), QStringLiteral("future-default"), QStringLiteral("default"),
                             QStringLiteral("never"), QStringLiteral("20240301T000000"));
        m_weakNewer = createKey(m_side, QStringLiteral("Weak <valid@example.com>"), QStringLiteral("future-default"), QStringLiteral("default"),
                                QStringLiteral("never"), QStringLiteral("20240401T000000"));
        QVERIFY(!m_strong.isEmpty() && !m_weakNewer.isEmpty());
        // Only the public part is exported, so the test's home can encrypt to this key but not
        // sign with it. The rows that use it therefore ask for encryption.
        QVERIFY(importPublicKey(m_side, m_weakNewer));
        // The same with the strong key expired; the weak one is older as well, so only the expiry
        // can make it win.
        m_lapsedStrong = createKey(home, QStringLiteral("Lapsed Strong <lapsed@example.com>"), QStringLiteral("future-default"),
                                   QStringLiteral("default"), QStringLiteral("2024-02-01"), QStringLiteral("20240101T000000"));
        // Created on 1 December 2023, a month before the lapsed key, which was made on 1 January
        // 2024 and ended on 1 February. Both trust and age speak for the lapsed key.
        m_freshWeak = createKey(m_side, QStringLiteral("Fresh Weak <lapsed@example.com>"), QStringLiteral("future-default"),
                                QStringLiteral("default"), QStringLiteral("never"), QStringLiteral("20231201T000000"));
        QVERIFY(!m_lapsedStrong.isEmpty() && !m_freshWeak.isEmpty());
        QVERIFY(importPublicKey(m_side, m_freshWeak));

        // A signer that the test's home does not know.
        m_stranger = createKey(m_side, QStringLiteral("Stranger <stranger@example.com>"), QStringLiteral("future-default"),
                               QStringLiteral("default"), QStringLiteral("never"), QString());
        // No importPublicKey() follows for this key, unlike for the other two keys of the side
        // home. signers() needs a signature whose key the cache can't find.
        QVERIFY(!m_stranger.isEmpty());
    }

    // The false arguments tell GpgME::Data not to copy the bytes, so both arrays must live until
    // the verification is done. A temporary is fine as an argument, since it lasts until the whole
    // call has returned. The result stays usable after the context is gone.
    GpgME::VerificationResult verifyDetached(const QByteArray &signature, const QByteArray &data)
    {
        const std::unique_ptr<GpgME::Context> context = openPGPContext();
        GpgME::Data signatureData(signature.constData(), size_t(signature.size()), false);
        GpgME::Data plainData(data.constData(), size_t(data.size()), false);
        return context->verifyDetachedSignature(signatureData, plainData);
    }

private Q_SLOTS:
    // QtTest calls this once before the first test and runs no tests if it fails, so a key that
    // gpg could not make stops the run here rather than causing odd failures later.
    void initTestCase()
    {
        // Everything the cache should see is in the home before its first listing.
        makeKeys();
    }

    // Before any other test: nothing may have listed keys yet.
    void emptyMailboxStartsNoListing()
    {
        // Counts the jobs started while the hook is set. The hook goes in before the cache is
        // fetched, so a listing started by mutableInstance() itself would be counted too.
        int jobsStarted = 0;
        QGpgME::Tests::setJobStartedHook([&jobsStarted](QGpgME::Job *) {
            ++jobsStarted;
        });
        m_cache = KeyCache::mutableInstance();

        // A null text here and an empty but non-null one in the next line; QString tells them
        // apart, and neither may start a listing.
        QVERIFY(m_cache->findSigningKeysByMailbox(QString()).empty());
        QVERIFY(m_cache->findEncryptionKeysByMailbox(QLatin1String("")).empty());

        // Takes the hook away again: it refers to the local counter, which ends with this
        // function, while the jobs of later tests would still call it.
        QGpgME::Tests::setJobStartedHook({});
        QCOMPARE(jobsStarted, 0);
        QVERIFY(!m_cache->initialized());
        // From here on the cache holds the home's keys.
        QVERIFY(!m_cache->keys().empty());
        // The key was made by makeKeys(), so finding it shows that the listing ran after the keys
        // were in the home.
        QVERIFY(!m_cache->findByFingerprint(m_staleEncryption.toStdString()).isNull());
    }

    // The fingerprint column holds a fingerprint or a role for rowFingerprint(). An empty
    // rejection means that the key has to be found; any other text is the reason the cache has to
    // log for refusing it.
    void signingKeysByMailbox_data()
    {
        QTest::addColumn<QString>("mailbox");
        QTest::addColumn<QString>("fingerprint");
        QTest::addColumn<QString>("rejection");

        QTest::newRow("own") << QStringLiteral("owner@example.net") << QString::fromLatin1(Fixtures::OpenPGP::own.fingerprint) << QString();
        QTest::newRow("sign-only") << QStringLiteral("sam@example.com") << QString::fromLatin1(Fixtures::OpenPGP::sam.fingerprint) << QString();
        QTest::newRow("upper case") << QStringLiteral("SAM@Example.COM") << QString::fromLatin1(Fixtures::OpenPGP::sam.fingerprint) << QString();
        QTest::newRow("public only") << QStringLiteral("rita@example.com") << QString::fromLatin1(Fixtures::OpenPGP::rita.fingerprint)
                                     << QStringLiteral("!hasSecret");
        // The first test that fails names the reason.
        QTest::newRow("revoked without secret") << QStringLiteral("rob@example.com") << QString::fromLatin1(Fixtures::OpenPGP::rob.fingerprint)
                                                << QStringLiteral("!hasSecret");
        // Here the secret key is not what fails: the logged reason has to be the expiry.
        QTest::newRow("expired") << QStringLiteral("eve@example.com") << QString::fromLatin1(Fixtures::OpenPGP::eve.fingerprint)
                                 << QStringLiteral("isExpired");
        QTest::newRow("signing subkey expired") << QStringLiteral("stale-sign@example.com") << QStringLiteral("staleSigning")
                                                << QStringLiteral("!canSign");
        // The primary key signs and never expires, so the expired encryption subkey must not count
        // against it.
        QTest::newRow("encryption subkey expired") << QStringLiteral("stale-enc@example.com") << QStringLiteral("staleEncryption")
                                                   << QString();
    }

    void signingKeysByMailbox()
    {
        QFETCH(QString, mailbox);
        QFETCH(QString, fingerprint);
        QFETCH(QString, rejection);
        fingerprint = rowFingerprint(fingerprint, this);

        if (!rejection.isEmpty()) {
            // The message has to be announced before the lookup that logs it. QtTest fails the
            // test if an announced message never comes, so this checks the reason as well as the
            // refusal. For the "public only" row the text is "rejecting for signing: !hasSecret: "
            // and then the fingerprint.
            QTest::ignoreMessage(QtDebugMsg, QStringLiteral("rejecting for signing: %1: %2").arg(rejection, fingerprint).toUtf8().constData());
        }
        const std::vector<GpgME::Key> keys = m_cache->findSigningKeysByMailbox(mailbox);

        // A refused key has to leave an empty list; otherwise exactly one key is expected, so a
        // second match for the address would fail too.
        QCOMPARE(fingerprintsOf(keys), rejection.isEmpty() ? QStringList{fingerprint} : QStringList());
    }

    void encryptionKeysByMailbox_data()
    {
        QTest::addColumn<QString>("mailbox");
        QTest::addColumn<QString>("fingerprint");
        QTest::addColumn<QString>("rejection");

        QTest::newRow("public only") << QStringLiteral("rita@example.com") << QString::fromLatin1(Fixtures::OpenPGP::rita.fingerprint) << QString();
        // An S/MIME certificate among OpenPGP keys: the lookup takes no protocol and has to find
        // both kinds.
        QTest::newRow("certificate") << QStringLiteral("carla@example.com") << QString::fromLatin1(Fixtures::CMS::carla.fingerprint) << QString();
        QTest::newRow("sign-only") << QStringLiteral("sam@example.com") << QString::fromLatin1(Fixtures::OpenPGP::sam.fingerprint)
                                   << QStringLiteral("!hasEncrypt");
        // The same key is refused for signing with "!hasSecret". Encryption needs no secret key,
        // so here the revocation is the first thing that fails.
        QTest::newRow("revoked") << QStringLiteral("rob@example.com") << QString::fromLatin1(Fixtures::OpenPGP::rob.fingerprint)
                                 << QStringLiteral("isRevoked");
        QTest::newRow("expired") << QStringLiteral("eve@example.com") << QString::fromLatin1(Fixtures::OpenPGP::eve.fingerprint)
                                 << QStringLiteral("isExpired");
        QTest::newRow("expired certificate") << QStringLiteral("ed@example.com") << QString::fromLatin1(Fixtures::CMS::ed.fingerprint)
                                             << QStringLiteral("isExpired");
        QTest::newRow("encryption subkey expired") << QStringLiteral("stale-enc@example.com") << QStringLiteral("staleEncryption")
                                                   << QStringLiteral("!canEncrypt");
        QTest::newRow("signing subkey expired") << QStringLiteral("stale-sign@example.com") << QStringLiteral("staleSigning") << QString();
    }

    void encryptionKeysByMailbox()
    {
        QFETCH(QString, mailbox);
        QFETCH(QString, fingerprint);
        QFETCH(QString, rejection);
        fingerprint = rowFingerprint(fingerprint, this);

        if (!rejection.isEmpty()) {
            // Same check as for signing, with the other wording: the reason must be logged with
            // the fingerprint during the lookup below.
            QTest::ignoreMessage(QtDebugMsg, QStringLiteral("rejecting for encrypting: %1: %2").arg(rejection, fingerprint).toUtf8().constData());
        }
        const std::vector<GpgME::Key> keys = m_cache->findEncryptionKeysByMailbox(mailbox);

        QCOMPARE(fingerprintsOf(keys), rejection.isEmpty() ? QStringList{fingerprint} : QStringList());
    }

    // One address with an OpenPGP key and a certificate. Both sides are sorted, since the order of
    // the two is not tested, but a missing or doubled key still fails.
    void mailboxLookupsReturnBothProtocols()
    {
        const QStringList both = sorted({QString::fromLatin1(Fixtures::OpenPGP::both.fingerprint), QString::fromLatin1(Fixtures::CMS::both.fingerprint)});

        QCOMPARE(sorted(fingerprintsOf(m_cache->findEncryptionKeysByMailbox(QString::fromLatin1(Fixtures::bothProtocolsEmail)))), both);
        QCOMPARE(sorted(fingerprintsOf(m_cache->findSigningKeysByMailbox(QString::fromLatin1(Fixtures::bothProtocolsEmail)))), both);
    }

    // An empty expected text stands for a null key. UnknownProtocol puts no limit on the protocol.
    void bestByMailBox_data()
    {
        QTest::addColumn<QByteArray>("address");
        QTest::addColumn<GpgME::Protocol>("protocol");
        QTest::addColumn<KeyCache::KeyUsage>("usage");
        QTest::addColumn<QString>("expected");

        const QString bothPGP = QString::fromLatin1(Fixtures::OpenPGP::both.fingerprint);
        const QString bothCMS = QString::fromLatin1(Fixtures::CMS::both.fingerprint);
        const QString rita = QString::fromLatin1(Fixtures::OpenPGP::rita.fingerprint);
        const QString sam = QString::fromLatin1(Fixtures::OpenPGP::sam.fingerprint);
        const QString eve = QString::fromLatin1(Fixtures::OpenPGP::eve.fingerprint);
        const QString mia = QString::fromLatin1(Fixtures::OpenPGP::mia.fingerprint);

        QTest::newRow("plain") << QByteArray("both@example.com") << GpgME::OpenPGP << KeyCache::UsageEncrypt << bothPGP;
        QTest::newRow("brackets and capitals") << QByteArray("<Both@EXAMPLE.com>") << GpgME::OpenPGP << KeyCache::UsageEncrypt << bothPGP;
        QTest::newRow("certificate") << QByteArray("<Both@EXAMPLE.com>") << GpgME::CMS << KeyCache::UsageSign << bothCMS;
        // Brackets are dropped only as a pair. With the closing one missing, the address matches
        // nothing, although the same address without brackets is found above.
        QTest::newRow("lone bracket") << QByteArray("<both@example.com") << GpgME::OpenPGP << KeyCache::UsageEncrypt << QString();
        QTest::newRow("signing needs the secret key") << QByteArray("rita@example.com") << GpgME::OpenPGP << KeyCache::UsageSign << QString();
        // The key has no secret part and is refused for signing in the row above, but for this
        // usage it has to be returned.
        QTest::newRow("certify asks nothing") << QByteArray("rita@example.com") << GpgME::UnknownProtocol << KeyCache::UsageCertify << rita;
        QTest::newRow("sign-only cannot encrypt") << QByteArray("sam@example.com") << GpgME::OpenPGP << KeyCache::UsageEncrypt << QString();
        QTest::newRow("sign-only signs") << QByteArray("sam@example.com") << GpgME::OpenPGP << KeyCache::UsageSign << sam;
        QTest::newRow("other protocol") << QByteArray("sam@example.com") << GpgME::CMS << KeyCache::UsageAny << QString();
        // Nothing better exists: the caller sees that the key expired.
        QTest::newRow("expired, alone") << QByteArray("eve@example.com") << GpgME::OpenPGP << KeyCache::UsageEncrypt << eve;
        QTest::newRow("second user ID") << QByteArray("mia@work.example.com") << GpgME::OpenPGP << KeyCache::UsageEncrypt << mia;
        QTest::newRow("unknown address") << QByteArray("nobody@example.com") << GpgME::UnknownProtocol << KeyCache::UsageAny << QString();
        QTest::newRow("empty address") << QByteArray("") << GpgME::UnknownProtocol << KeyCache::UsageAny << QString();
        // The cast passes a number as the usage that is meant to be no real one. The lookup still
        // has to return the key instead of a null one.
        QTest::newRow("invalid usage") << QByteArray("rita@example.com") << GpgME::OpenPGP << KeyCache::KeyUsage(17) << rita;
    }

    void bestByMailBox()
    {
        QFETCH(QByteArray, address);
        QFETCH(GpgME::Protocol, protocol);
        QFETCH(KeyCache::KeyUsage, usage);
        QFETCH(QString, expected);

        const GpgME::Key key = m_cache->findBestByMailBox(address.constData(), protocol, usage);

        QCOMPARE(fingerprintOf(key), expected);
    }

    // Needs a test of its own: QByteArray::constData() never returns a null pointer, so no row of
    // bestByMailBox_data() could pass one.
    void bestByMailBox_nullAddress()
    {
        QVERIFY(m_cache->findBestByMailBox(nullptr, GpgME::UnknownProtocol, KeyCache::UsageAny).isNull());
    }

    // Rows name the expected key by role, and bestByMailBox_choice() turns the role into a
    // fingerprint. Each role used here needs a branch there, because an unknown one would leave
    // the expected text empty, which means "no key".
    void bestByMailBox_choice_data()
    {
        QTest::addColumn<QByteArray>("address");
        QTest::addColumn<KeyCache::KeyUsage>("usage");
        QTest::addColumn<QString>("role");

        QTest::newRow("newer key wins") << QByteArray("shared@example.com") << KeyCache::UsageEncrypt << QStringLiteral("sharedNew");
        QTest::newRow("newer key signs") << QByteArray("shared@example.com") << KeyCache::UsageSign << QStringLiteral("sharedNew");
        QTest::newRow("tie: first in index order") << QByteArray("tie@example.com") << KeyCache::UsageEncrypt << QStringLiteral("firstTied");
        QTest::newRow("validity beats age") << QByteArray("valid@example.com") << KeyCache::UsageEncrypt << QStringLiteral("strong");
        QTest::newRow("unless the valid key expired") << QByteArray("lapsed@example.com") << KeyCache::UsageEncrypt << QStringLiteral("freshWeak");
        // Usable encryption subkeys count, however old: the one of stale-sign is valid.
        QTest::newRow("expired subkey ignored") << QByteArray("stale-sign@example.com") << KeyCache::UsageEncrypt << QStringLiteral("staleSigning");
    }

    void bestByMailBox_choice()
    {
        QFETCH(QByteArray, address);
        QFETCH(KeyCache::KeyUsage, usage);
        QFETCH(QString, role);
        QString expected;
        if (role == QLatin1String("sharedNew")) {
            expected = m_sharedNew;
        } else if (role == QLatin1String("firstTied")) {
            // The fingerprints of the tied keys are new in each run, so the expected winner can't
            // be written down. It is read from the cache's own list, after checking that the list
            // holds exactly the two tied keys, which also makes front() valid.
            const std::vector<GpgME::Key> tied = m_cache->findByEMailAddress("tie@example.com");
            QCOMPARE(sorted(fingerprintsOf(tied)), sorted(m_tied));
            expected = fingerprintOf(tied.front());
        } else if (role == QLatin1String("strong")) {
            expected = m_strong;
        } else if (role == QLatin1String("freshWeak")) {
            expected = m_freshWeak;
        } else if (role == QLatin1String("staleSigning")) {
            expected = m_staleSigning;
        }

        const GpgME::Key key = m_cache->findBestByMailBox(address.constData(), GpgME::OpenPGP, usage);

        QCOMPARE(fingerprintOf(key), expected);
    }

    void signers()
    {
        const QByteArray data = plainText.toUtf8();
        // gpg writes binary signatures here, as no armor is asked for. That is what allows the
        // three to be joined byte by byte into one input below.
        const QByteArray own = detachedSignature(Home(), QString::fromLatin1(Fixtures::OpenPGP::own.fingerprint), data);
        const QByteArray stranger = detachedSignature(m_side, m_stranger, data);
        const QByteArray bySubkey = detachedSignature(Home(), m_subkeySigner, data);
        QVERIFY(!own.isEmpty() && !stranger.isEmpty() && !bySubkey.isEmpty());

        // The order of joining, known key, unknown key, subkey, is the order in which the results
        // are checked.
        const GpgME::VerificationResult result = verifyDetached(own + stranger + bySubkey, data);
        QCOMPARE(result.numSignatures(), 3u);

        const std::vector<GpgME::Key> signers = m_cache->findSigners(result);

        // An unknown signer keeps its place as a null key instead of being left out. So
        // signers.at(i) belongs to signature i, and the third key is still found at index 2.
        QCOMPARE(signers.size(), std::size_t(3));
        QCOMPARE(fingerprintOf(signers.at(0)), QString::fromLatin1(Fixtures::OpenPGP::own.fingerprint));
        QVERIFY(signers.at(1).isNull());
        QCOMPARE(fingerprintOf(signers.at(2)), m_subkeySigner);
    }

    // The signature names the subkey that made it, not the primary key.
    void signerBySubkey()
    {
        const QByteArray data = plainText.toUtf8();
        const GpgME::VerificationResult result = verifyDetached(detachedSignature(Home(), m_subkeySigner, data), data);
        QCOMPARE(result.numSignatures(), 1u);
        const GpgME::Signature signature = result.signature(0);
        // Makes sure the case is the intended one: if the signature named the primary key, the
        // lookup below would pass without any search by subkey.
        QCOMPARE(QString::fromLatin1(signature.fingerprint()), m_subkeySignerSigningSubkey);

        QCOMPARE(fingerprintOf(m_cache->findSigner(signature)), m_subkeySigner);
    }

    // Default-made results and signatures are null objects; the lookups have to answer them with
    // an empty list and a null key.
    void signersOfNothing()
    {
        QVERIFY(m_cache->findSigners(GpgME::VerificationResult()).empty());
        QVERIFY(m_cache->findSigner(GpgME::Signature()).isNull());
    }

    void recipients()
    {
        // The "!" makes gpg encrypt to exactly that subkey. Without it gpg would choose a subkey
        // by itself, and both entries could end at the same one.
        const QByteArray cipher = encrypted({m_twoEncryptionSubkeysSubkeys.at(0) + QLatin1Char('!'), m_twoEncryptionSubkeysSubkeys.at(1) + QLatin1Char('!'),
                                             QString::fromLatin1(Fixtures::OpenPGP::rita.fingerprint)},
                                            plainText.toUtf8());
        QVERIFY(!cipher.isEmpty());

        const std::unique_ptr<GpgME::Context> context = openPGPContext();
        GpgME::Data cipherData(cipher.constData(), size_t(cipher.size()), false);
        GpgME::Data plainData;
        const GpgME::DecryptionResult result = context->decrypt(cipherData, plainData);
        // One usable secret key is enough to decrypt: the test's home has those of the two
        // subkeys, while the third recipient is there as a public key only.
        QCOMPARE(result.error().code(), 0);
        QCOMPARE(result.numRecipients(), 3u);

        const std::vector<GpgME::Key> recipients = m_cache->findRecipients(result);

        // Three recipients become two keys, since two of the subkeys belong to one key. Only the
        // expected side is sorted, so the cache itself has to return the keys without duplicates
        // and in ascending order of fingerprint.
        QCOMPARE(fingerprintsOf(recipients), sorted({m_twoEncryptionSubkeys, QString::fromLatin1(Fixtures::OpenPGP::rita.fingerprint)}));
        QVERIFY(m_cache->findRecipients(GpgME::DecryptionResult()).empty());
    }

    // The key is in the home without its secret part, so no card may be reported for any of its
    // subkeys, nor for a null subkey.
    void cardsForPublicSubkey()
    {
        const GpgME::Key &rita = m_cache->findByFingerprint(Fixtures::OpenPGP::rita.fingerprint);
        QVERIFY(!rita.isNull());
        for (const GpgME::Subkey &subkey : rita.subkeys()) {
            QVERIFY(m_cache->cardsForSubkey(subkey).empty());
        }
        QVERIFY(m_cache->cardsForSubkey(GpgME::Subkey()).empty());
    }
};

TAMBER_TEST_MAIN_WITH_KEYS(MailboxTest)

#include "tst_mailbox.moc"
