// KeyResolverCore on the fixture home: its inputs, the tests it applies to the keys it finds, and
// the solutions it proposes for senders, recipients, groups, overrides and protocol choices.
#include "resolvertesthelpers.h"

#include "environment/fakecryptoconfigintvalue.h"
#include "environment/fakecryptoconfigstringvalue.h"
#include "librarylogcapture.h"

#include <resolver/keyacceptance_p.h>
#include <resolver/keyresolvercore.h>

#include <QTest>

#include <memory>
#include <optional>

using namespace ResolverTests;
using Tamber::KeyResolverCore;
using Overrides = QMap<GpgME::Protocol, QMap<QString, QStringList>>;

namespace
{
// gpg in compliance mode "de-vs" and compliant itself, while the object lives.
class ComplianceMode
{
public:
    // Sets two values: the mode that gpg is configured for, and gpg's own statement that it
    // complies. Both are in effect from here on, so the object has to exist before the code under
    // test runs.
    ComplianceMode()
        : mMode("gpg", "compliance", QStringLiteral("de-vs"))
        , mCompliant("gpg", "compliance_de_vs", 1)
    {
    }

private:
    Tamber::Tests::FakeCryptoConfigStringValue mMode;
    Tamber::Tests::FakeCryptoConfigIntValue mCompliant;
};

// The inputs of one run of the core, with defaults for plain encryption: no fixed format, mixing
// allowed, marginal validity as the minimum. A row sets only what differs from that.
struct Scenario {
    bool encrypt = true;
    bool sign = false;
    GpgME::Protocol format = GpgME::UnknownProtocol;
    QString sender;
    QStringList recipients;
    bool allowMixed = true;
    GpgME::Protocol preferred = GpgME::UnknownProtocol;
    int minimumValidity = GpgME::UserID::Marginal;
    QStringList signingKeys;
    // Protocol, then address, then fingerprints. Entries under UnknownProtocol are common to both
    // protocols; the others apply to the named protocol only.
    Overrides overrides;
    bool compliance = false;
};

// Feeds a scenario to a fresh core and runs it once, so nothing found for one row can reach the
// next.
KeyResolverCore::Result resolve(const Scenario &scenario)
{
    // Declared ahead of the core and destroyed on return, so the mode covers the whole run and
    // ends before the next row. It stays empty for scenarios without compliance.
    std::optional<ComplianceMode> mode;
    if (scenario.compliance) {
        mode.emplace();
    }
    KeyResolverCore core(scenario.encrypt, scenario.sign, scenario.format);
    core.setAllowMixedProtocols(scenario.allowMixed);
    core.setPreferredProtocol(scenario.preferred);
    core.setMinimumValidity(scenario.minimumValidity);
    core.setOverrideKeys(scenario.overrides);
    // An empty sender stands for none. setSender() is not called then, and no sender address joins
    // the recipients.
    if (!scenario.sender.isEmpty()) {
        core.setSender(scenario.sender);
    }
    core.setRecipients(scenario.recipients);
    core.setSigningKeys(scenario.signingKeys);
    return core.resolve();
}

// A scenario for these recipients with all other fields at their defaults. Callers change single
// fields afterwards.
Scenario encryptTo(const QStringList &recipients)
{
    Scenario scenario;
    scenario.recipients = recipients;
    return scenario;
}

const QString rita = QStringLiteral("rita@example.com");
const QString nina = QStringLiteral("nina@example.com");
const QString carla = QStringLiteral("carla@example.com");
const QString both = QStringLiteral("both@example.com");
const QString owner = QStringLiteral("owner@example.net");
}

// Lets a Scenario travel through QTest::addColumn and QFETCH, which keep the values as meta types.
// The macro specialises a template and so has to stand at global scope, outside the unnamed
// namespace.
Q_DECLARE_METATYPE(Scenario)

class KeyResolverCoreTest : public QObject
{
    Q_OBJECT

private:
    // Keeps the cache with the test groups alive for the whole run; cachedKey() and the core look
    // up their keys while it is held.
    std::shared_ptr<Tamber::KeyCache> m_cache;

private Q_SLOTS:
    void initTestCase()
    {
        m_cache = cacheWithTestGroups();
        QVERIFY(m_cache->initialized());
        QCOMPARE(m_cache->groups().size(), testGroups().size());
    }

    void cleanupTestCase()
    {
        m_cache.reset();
    }

    // Rows for keys that can sign and for each reason to turn one down: expired, no secret key,
    // revoked, null, or not compliant.
    void signingKeyAcceptance_data()
    {
        QTest::addColumn<QString>("fingerprint");
        QTest::addColumn<bool>("compliance");
        QTest::addColumn<bool>("acceptable");

        using namespace Fixtures;
        QTest::newRow("own") << fpr(OpenPGP::own) << false << true;
        QTest::newRow("sign-only sam") << fpr(OpenPGP::sam) << false << true;
        QTest::newRow("S/MIME both") << fpr(CMS::both) << false << true;
        // The secret key is there, so the expiry alone must lead to the rejection.
        QTest::newRow("expired eve, with secret key") << fpr(OpenPGP::eve) << false << false;
        QTest::newRow("rita, no secret key") << fpr(OpenPGP::rita) << false << false;
        QTest::newRow("revoked rob") << fpr(OpenPGP::rob) << false << false;
        // An empty fingerprint makes the test pass a null key, which has to be rejected without
        // being read further.
        QTest::newRow("null key") << QString() << false << false;
        // The first row accepts the same key, so the difference comes from the mode alone.
        QTest::newRow("own, not compliant in compliance mode") << fpr(OpenPGP::own) << true << false;
    }
    void signingKeyAcceptance()
    {
        QFETCH(QString, fingerprint);
        QFETCH(bool, compliance);
        QFETCH(bool, acceptable);
        const GpgME::Key key = fingerprint.isEmpty() ? GpgME::Key() : cachedKey(fingerprint);
        // A fingerprint missing from the cache would give a null key, which is also rejected. This
        // check keeps such a row from passing for the wrong reason.
        QCOMPARE(key.isNull(), fingerprint.isEmpty());
        std::optional<ComplianceMode> mode;
        if (compliance) {
            mode.emplace();
        }
        LibraryLogCapture log;
        QCOMPARE(Tamber::KeyAcceptance::isAcceptableSigningKey(key), acceptable);
        // The line has to be logged in the compliance row and in no other, so the remaining
        // rejections must not be put down to compliance.
        QCOMPARE(log.contains(QStringLiteral("Rejected sig key ") + fingerprint + QStringLiteral(" because it is not de-vs compliant.")),
                 compliance);
    }

    // Each row pairs a key with an address and a minimum validity. The address selects the user ID
    // that has to reach the minimum; an empty one stands for a group member, where no particular
    // address is asked for.
    void encryptionKeyAcceptance_data()
    {
        QTest::addColumn<QString>("fingerprint");
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("minimumValidity");
        QTest::addColumn<bool>("compliance");
        QTest::addColumn<bool>("acceptable");

        using namespace Fixtures;
        // Held as int to match the type of the column. In GpgME the values rise from 0 for unknown
        // over 3 for marginal and 4 for full to 5 for ultimate.
        const int marginal = GpgME::UserID::Marginal;
        const int full = GpgME::UserID::Full;
        const int ultimate = GpgME::UserID::Ultimate;
        QTest::newRow("rita, full, default minimum") << fpr(OpenPGP::rita) << rita << marginal << false << true;
        QTest::newRow("rita, full, minimum full") << fpr(OpenPGP::rita) << rita << full << false << true;
        // Full validity is 4 and the minimum 5, so the key fails. The row before it uses 4 for
        // both and passes: the minimum itself is enough.
        QTest::newRow("rita, full, minimum ultimate") << fpr(OpenPGP::rita) << rita << ultimate << false << false;
        QTest::newRow("own, ultimate, minimum ultimate") << fpr(OpenPGP::own) << owner << ultimate << false << true;
        QTest::newRow("bruno, unknown validity") << fpr(OpenPGP::bruno) << QStringLiteral("bruno@example.com") << marginal << false << false;
        // The key is valid, but none of its user IDs has this address, so its validity does not
        // count.
        QTest::newRow("rita for another address") << fpr(OpenPGP::rita) << nina << marginal << false << false;
        // Acceptance wants the address in the form the key has it; the validity score below
        // ignores letter case. Callers therefore have to pass a normalised address here.
        QTest::newRow("address compared exactly") << fpr(OpenPGP::rita) << QStringLiteral("Rita@example.com") << marginal << false << false;
        // A minimum of 0 rules out validity as the reason, so this row and the next two test the
        // state of the key: expired, revoked, or unable to encrypt.
        QTest::newRow("expired eve") << fpr(OpenPGP::eve) << QStringLiteral("eve@example.com") << 0 << false << false;
        QTest::newRow("revoked rob") << fpr(OpenPGP::rob) << QStringLiteral("rob@example.com") << 0 << false << false;
        QTest::newRow("sign-only sam") << fpr(OpenPGP::sam) << QStringLiteral("sam@example.com") << 0 << false << false;
        QTest::newRow("S/MIME carla") << fpr(CMS::carla) << carla << marginal << false << true;
        QTest::newRow("expired S/MIME ed") << fpr(CMS::ed) << QStringLiteral("ed@example.com") << 0 << false << false;
        // Without an address the key is judged by the validity of its user IDs as a whole. Full
        // meets the marginal minimum here and misses ultimate in the next row.
        QTest::newRow("group member rita") << fpr(OpenPGP::rita) << QString() << marginal << false << true;
        QTest::newRow("group member rita, minimum ultimate") << fpr(OpenPGP::rita) << QString() << ultimate << false << false;
        // one user ID is revoked; the other two have unknown validity
        QTest::newRow("group member mia") << fpr(OpenPGP::mia) << QString() << marginal << false << false;
        // With 0 as the minimum, unknown validity is enough, and the revoked user ID does not
        // spoil the key.
        QTest::newRow("group member mia, no minimum") << fpr(OpenPGP::mia) << QString() << 0 << false << true;
        QTest::newRow("rita, compliant (rsa2048, full)") << fpr(OpenPGP::rita) << rita << marginal << true << true;
        QTest::newRow("nina, not compliant (nistp256)") << fpr(OpenPGP::nina) << nina << marginal << true << false;
        // Same key, address and minimum as the row before it. Only the mode differs, so the
        // rejection there is due to compliance.
        QTest::newRow("nina outside compliance mode") << fpr(OpenPGP::nina) << nina << marginal << false << true;
    }
    void encryptionKeyAcceptance()
    {
        QFETCH(QString, fingerprint);
        QFETCH(QString, address);
        QFETCH(int, minimumValidity);
        QFETCH(bool, compliance);
        QFETCH(bool, acceptable);
        const GpgME::Key key = cachedKey(fingerprint);
        // Every row names a key of the fixture home. A null key would otherwise pass as a correct
        // rejection.
        QVERIFY(!key.isNull());
        std::optional<ComplianceMode> mode;
        if (compliance) {
            mode.emplace();
        }
        QCOMPARE(Tamber::KeyAcceptance::isAcceptableEncryptionKey(key, address, minimumValidity), acceptable);
    }

    // The score of a list is that of its weakest key, on GpgME's scale where 4 is full and 5 is
    // ultimate.
    void lowestValidity_data()
    {
        QTest::addColumn<QStringList>("fingerprints");
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("score");

        using namespace Fixtures;
        // An empty list scores 0, the same as a key of unknown validity, so the score alone cannot
        // tell the two apart.
        QTest::newRow("no keys") << QStringList() << rita << 0;
        QTest::newRow("rita for her address") << QStringList{fpr(OpenPGP::rita)} << rita << 4;
        QTest::newRow("letter case does not matter") << QStringList{fpr(OpenPGP::rita)} << QStringLiteral("RITA@Example.COM") << 4;
        // own has no user ID with rita's address: its best validity (ultimate) counts
        QTest::newRow("own 5 and rita 4") << QStringList{fpr(OpenPGP::own), fpr(OpenPGP::rita)} << rita << 4;
        // Falls back to the key's best validity, 5, rather than 0, although the address belongs to
        // someone else. The score ranks keys already chosen; it does not say that a key fits the
        // address.
        QTest::newRow("own for another address") << QStringList{fpr(OpenPGP::own)} << rita << 5;
        // Full gives 4 and unknown gives 0; the lower one, 0, is the score of the list.
        QTest::newRow("rita 4 and bruno 0") << QStringList{fpr(OpenPGP::rita), fpr(OpenPGP::bruno)} << rita << 0;
        QTest::newRow("S/MIME carla") << QStringList{fpr(CMS::carla)} << carla << 4;
    }
    void lowestValidity()
    {
        QFETCH(QStringList, fingerprints);
        QFETCH(QString, address);
        QFETCH(int, score);
        std::vector<GpgME::Key> keys;
        for (const QString &fingerprint : fingerprints) {
            keys.push_back(cachedKey(fingerprint));
            QVERIFY(!keys.back().isNull());
        }
        QCOMPARE(Tamber::KeyAcceptance::lowestValidityFor(keys, address), score);
    }

    // Feeds one or more senders to the core in turn. The last two columns hold the normalised
    // sender and the addresses for which the core then looks for encryption keys.
    void senderNormalisation_data()
    {
        QTest::addColumn<QStringList>("senders");
        QTest::addColumn<bool>("encrypt");
        QTest::addColumn<QString>("normalized");
        QTest::addColumn<QString>("addresses");

        QTest::newRow("name and address") << QStringList{QStringLiteral("Otto Owner <owner@example.net>")} << true << owner << owner;
        QTest::newRow("bare address") << QStringList{owner} << true << owner << owner;
        // The whole address is folded to lower case, the part before the @ included.
        QTest::newRow("letter case") << QStringList{QStringLiteral("OWNER@Example.NET")} << true << owner << owner;
        // Without an address in the text there is neither a sender nor a recipient.
        QTest::newRow("not an address") << QStringList{QStringLiteral("Otto Owner")} << true << QString() << QString();
        QTest::newRow("a later bad sender keeps the earlier")
            << QStringList{owner, QStringLiteral("nobody")} << true << owner << owner;
        // the first sender stays among the recipients
        QTest::newRow("replaced sender") << QStringList{owner, both} << true << both << both + QLatin1Char(' ') + owner;
        // The sender becomes a recipient only when encrypting. The normalised sender is set in
        // either case.
        QTest::newRow("not encrypting: no recipient") << QStringList{owner} << false << owner << QString();
    }
    void senderNormalisation()
    {
        QFETCH(QStringList, senders);
        QFETCH(bool, encrypt);
        QFETCH(QString, normalized);
        QFETCH(QString, addresses);
        // Exactly one of encrypting and signing is on, so that the core has something to do in
        // every row.
        KeyResolverCore core(encrypt, !encrypt, GpgME::OpenPGP);
        for (const QString &sender : senders) {
            core.setSender(sender);
        }
        QCOMPARE(core.normalizedSender(), normalized);
        const KeyResolverCore::Result result = core.resolve();
        QCOMPARE(QStringList(result.solution.encryptionKeys.keys()).join(QLatin1Char(' ')), addresses);
    }

    // The recipient list keeps repeats and earlier calls; the key map has one entry per address.
    void recipientsAccumulate()
    {
        KeyResolverCore core(true, false, GpgME::OpenPGP);
        // The first two name the same address, once bare and once with a display name. The third
        // holds no address and adds no entry.
        core.setRecipients({rita, QStringLiteral("Rita Rsa <rita@example.com>"), QStringLiteral("no address")});
        // Adds to the recipients of the first call and does not replace them, so rita and nina are
        // both in the result.
        core.setRecipients({nina});
        // an override for rita is honoured: she is a recipient although given twice
        core.setOverrideKeys({{GpgME::OpenPGP, {{rita, {fpr(Fixtures::OpenPGP::own)}}}}});
        const KeyResolverCore::Result result = core.resolve();
        QCOMPARE(result.flags, KeyResolverCore::Complete | KeyResolverCore::UsesOpenPGP);
        QCOMPARE(describe(result.solution), QStringLiteral("OpenPGP sign[-] enc[nina@example.com=nina rita@example.com=own]"));
    }

    // One row per case: the inputs, the exact flags, both solutions as text, and a part of a log
    // line that shows which path was taken. An empty log line is not checked. Flags that name a
    // protocol without Complete mean that a solution is proposed with keys missing.
    void resolve_data()
    {
        QTest::addColumn<Scenario>("scenario");
        QTest::addColumn<int>("flags");
        QTest::addColumn<QString>("solution");
        QTest::addColumn<QString>("alternative");
        QTest::addColumn<QString>("logLine");

        using namespace Fixtures;
        const int complete = KeyResolverCore::Complete;
        const int pgp = KeyResolverCore::UsesOpenPGP;
        const int cms = KeyResolverCore::UsesCMS;
        const int failed = KeyResolverCore::Failed;
        const QString none = emptySolution();
        // Reused from row to row. Each row stores a copy, so later changes leave it alone, but a
        // field that is set stays set until the next full assignment. Moving a row may therefore
        // change its inputs.
        Scenario s;

        s = Scenario();
        s.encrypt = false;
        // Nothing to do counts as complete, without any protocol flag.
        QTest::newRow("nothing asked for") << s << complete << none << none << QString();

        // An empty recipient list lacks no key, so the run is complete and settles on OpenPGP.
        QTest::newRow("no recipients, no sender") << Scenario() << (complete | pgp) << QStringLiteral("OpenPGP sign[-] enc[]") << none << QString();

        s = encryptTo({rita});
        QTest::newRow("OpenPGP only, mixing allowed") << s << (complete | pgp) << QStringLiteral("OpenPGP sign[-] enc[rita@example.com=rita]") << none
                                                      << QStringLiteral("Failed to find any \"S/MIME\" key for: \"rita@example.com\"");
        // Without mixing the other protocol is offered as the alternative even though it lacks a
        // key. With mixing allowed, as in the row before, there is no alternative.
        s.allowMixed = false;
        QTest::newRow("OpenPGP only, no mixing") << s << (complete | pgp) << QStringLiteral("OpenPGP sign[-] enc[rita@example.com=rita]")
                                                 << QStringLiteral("CMS sign[-] enc[rita@example.com=-]") << QString();

        s = encryptTo({both});
        QTest::newRow("both complete") << s << (complete | pgp) << QStringLiteral("OpenPGP sign[-] enc[both@example.com=both]") << none << QString();
        // Both protocols are complete, so the preference decides. Without one, as in the row
        // before, OpenPGP is taken.
        s.preferred = GpgME::CMS;
        QTest::newRow("both complete, S/MIME preferred") << s << (complete | cms) << QStringLiteral("CMS sign[-] enc[both@example.com=x509:both]")
                                                         << none << QString();
        s.allowMixed = false;
        QTest::newRow("both complete, S/MIME preferred, no mixing")
            << s << (complete | cms) << QStringLiteral("CMS sign[-] enc[both@example.com=x509:both]")
            << QStringLiteral("OpenPGP sign[-] enc[both@example.com=both]") << QString();

        s = encryptTo({carla});
        // OpenPGP has no key for carla, so the complete S/MIME solution wins without any
        // preference.
        QTest::newRow("S/MIME only") << s << (complete | cms) << QStringLiteral("CMS sign[-] enc[carla@example.com=x509:carla]") << none << QString();

        s = encryptTo({rita, carla});
        // Neither protocol covers both recipients, but together they do. The solution then has no
        // single protocol, which describe() writes as "any".
        QTest::newRow("one per protocol, mixed") << s << (complete | pgp | cms)
                                                 << QStringLiteral("any sign[-] enc[carla@example.com=x509:carla rita@example.com=rita]") << none
                                                 << QString();
        s.allowMixed = false;
        // Each protocol lacks one of the two keys, so Complete is missing. OpenPGP is proposed
        // first and S/MIME becomes the alternative.
        QTest::newRow("one per protocol, no mixing") << s << pgp << QStringLiteral("OpenPGP sign[-] enc[carla@example.com=- rita@example.com=rita]")
                                                     << QStringLiteral("CMS sign[-] enc[carla@example.com=x509:carla rita@example.com=-]")
                                                     << QString();
        // Swaps the two incomplete proposals of the row before; neither gains a key.
        s.preferred = GpgME::CMS;
        QTest::newRow("one per protocol, no mixing, S/MIME preferred")
            << s << cms << QStringLiteral("CMS sign[-] enc[carla@example.com=x509:carla rita@example.com=-]")
            << QStringLiteral("OpenPGP sign[-] enc[carla@example.com=- rita@example.com=rita]") << QString();

        s = encryptTo({rita, carla});
        s.sign = true;
        s.sender = QStringLiteral("Otto Owner <owner@example.net>");
        // Every address has an encryption key, yet the result is not complete: with both protocols
        // in use a signing key is needed for each, and owner has only the OpenPGP one.
        QTest::newRow("mixed, sender without S/MIME key")
            << s << (pgp | cms) << QStringLiteral("any sign[own] enc[carla@example.com=x509:carla owner@example.net=own rita@example.com=rita]")
            << none << QStringLiteral("Failed to find \"S/MIME\" signing key for \"owner@example.net\"");

        s = encryptTo({both, rita, carla});
        s.sign = true;
        s.sender = both;
        // A mixed result lists one signing key per protocol. For encryption each address gets the
        // keys of one protocol only, even where both would do.
        QTest::newRow("mixed, sender with both keys")
            << s << (complete | pgp | cms)
            << QStringLiteral("any sign[both,x509:both] enc[both@example.com=both carla@example.com=x509:carla rita@example.com=rita]") << none
            << QString();
        // the sender's OpenPGP key is ultimately valid, the certificate fully: the score beats the
        // preference
        s.preferred = GpgME::CMS;
        QTest::newRow("mixed, higher validity beats the preference")
            << s << (complete | pgp | cms)
            << QStringLiteral("any sign[both,x509:both] enc[both@example.com=both carla@example.com=x509:carla rita@example.com=rita]") << none
            << QString();

        // rita gets an equally valid key per protocol: the preference breaks the tie
        s = encryptTo({rita, nina, carla});
        // Gives rita a key for each protocol, both fully valid, so their scores are 4 and 4. nina
        // has OpenPGP only and carla S/MIME only, which forces a mixed solution and leaves rita as
        // the one open choice.
        s.overrides = {{GpgME::OpenPGP, {{rita, {fpr(OpenPGP::rita)}}}}, {GpgME::CMS, {{rita, {fpr(CMS::carla)}}}}};
        QTest::newRow("mixed tie, OpenPGP wins")
            << s << (complete | pgp | cms)
            << QStringLiteral("any sign[-] enc[carla@example.com=x509:carla nina@example.com=nina rita@example.com=rita]") << none << QString();
        // Only rita's entry changes with the preference. nina and carla have no second protocol to
        // move to.
        s.preferred = GpgME::CMS;
        QTest::newRow("mixed tie, S/MIME preferred")
            << s << (complete | pgp | cms)
            << QStringLiteral("any sign[-] enc[carla@example.com=x509:carla nina@example.com=nina rita@example.com=x509:carla]") << none
            << QString();

        s = encryptTo({QStringLiteral("unknown@example.com")});
        // Both protocols come out empty, so the proposal falls back to OpenPGP with an empty entry
        // for the address.
        QTest::newRow("nobody's address, mixed") << s << pgp << QStringLiteral("OpenPGP sign[-] enc[unknown@example.com=-]") << none
                                                 << QStringLiteral("Failed to find any \"OpenPGP\" key for: \"unknown@example.com\"");
        s.format = GpgME::CMS;
        QTest::newRow("nobody's address, S/MIME") << s << cms << QStringLiteral("CMS sign[-] enc[unknown@example.com=-]") << none << QString();

        s = encryptTo({both});
        // A fixed format rules out the other protocol from the start, so no alternative is
        // offered. The recipient has keys for both, which shows that the format decides.
        s.format = GpgME::OpenPGP;
        QTest::newRow("format OpenPGP") << s << (complete | pgp) << QStringLiteral("OpenPGP sign[-] enc[both@example.com=both]") << none << QString();
        s.format = GpgME::CMS;
        QTest::newRow("format S/MIME") << s << (complete | cms) << QStringLiteral("CMS sign[-] enc[both@example.com=x509:both]") << none << QString();

        // validity and usability of the best key
        s = encryptTo({nina});
        // nina's key passes with the marginal default in other rows. Raised to ultimate, the
        // minimum rejects it, and the entry stays in the map without a key.
        s.minimumValidity = GpgME::UserID::Ultimate;
        s.format = GpgME::OpenPGP;
        QTest::newRow("best key below the minimum") << s << pgp << QStringLiteral("OpenPGP sign[-] enc[nina@example.com=-]") << none
                                                    << QStringLiteral("key for: \"nina@example.com\" 920D6AA007F5D64C5652835F1B2FA46490E10FC8 has not enough validity");
        s = encryptTo({QStringLiteral("eve@example.com")});
        s.format = GpgME::OpenPGP;
        // The log names the validity although the key has expired.
        QTest::newRow("expired key") << s << pgp << QStringLiteral("OpenPGP sign[-] enc[eve@example.com=-]") << none
                                     << QStringLiteral("has not enough validity");
        s = encryptTo({QStringLiteral("rob@example.com")});
        s.format = GpgME::OpenPGP;
        QTest::newRow("revoked key") << s << pgp << QStringLiteral("OpenPGP sign[-] enc[rob@example.com=-]") << none << QString();
        s = encryptTo({QStringLiteral("sam@example.com")});
        s.format = GpgME::OpenPGP;
        QTest::newRow("sign-only key") << s << pgp << QStringLiteral("OpenPGP sign[-] enc[sam@example.com=-]") << none << QString();

        // compliance mode
        s = encryptTo({rita, nina});
        // Fixed to OpenPGP, so no certificate takes part and only gpg's compliance matters.
        s.format = GpgME::OpenPGP;
        s.compliance = true;
        QTest::newRow("compliance: nistp256 rejected") << s << pgp << QStringLiteral("OpenPGP sign[-] enc[nina@example.com=- rita@example.com=rita]")
                                                       << none << QStringLiteral("Rejected enc key 920D6AA007F5D64C5652835F1B2FA46490E10FC8 because it is not de-vs compliant.");
        // The same scenario without the mode is complete, so nina's key was rejected for
        // compliance and nothing else.
        s.compliance = false;
        QTest::newRow("outside compliance mode") << s << (complete | pgp)
                                                 << QStringLiteral("OpenPGP sign[-] enc[nina@example.com=nina rita@example.com=rita]") << none << QString();

        // signing
        s = Scenario();
        s.encrypt = false;
        s.sign = true;
        s.format = GpgME::OpenPGP;
        s.sender = owner;
        // Signing alone leaves the encryption map empty, although a sender is set.
        QTest::newRow("sign as owner") << s << (complete | pgp) << QStringLiteral("OpenPGP sign[own] enc[]") << none << QString();
        s.compliance = true;
        QTest::newRow("sign as owner, compliance") << s << pgp << QStringLiteral("OpenPGP sign[-] enc[]") << none
                                                   << QStringLiteral("Rejected sig key A244C897CED41597772727E59D06CDE58F6FB7EF because it is not de-vs compliant.");
        s.compliance = false;
        s.sender = QStringLiteral("eve@example.com");
        // The key is found and then turned down. In rita's row below no signing key is found at
        // all, because the secret key is missing, and the log tells the two cases apart.
        QTest::newRow("sign as expired eve") << s << pgp << QStringLiteral("OpenPGP sign[-] enc[]") << none
                                             << QStringLiteral("Unacceptable signing key 596180BAEA887DF386D1B5D536D8D2E5CEA851E4 for \"eve@example.com\"");
        s.sender = rita;
        QTest::newRow("sign without secret key") << s << pgp << QStringLiteral("OpenPGP sign[-] enc[]") << none
                                                 << QStringLiteral("Failed to find \"OpenPGP\" signing key for \"rita@example.com\"");
        s.sender = QString();
        s.signingKeys = {fpr(OpenPGP::eve)};
        // A key named through setSigningKeys() is taken as it is. The same expired key was
        // rejected two rows earlier, where it was found through the sender's address.
        QTest::newRow("given expired signing key is used") << s << (complete | pgp) << QStringLiteral("OpenPGP sign[eve] enc[]") << none << QString();
        s.signingKeys = {QStringLiteral("0123456789ABCDEF0123456789ABCDEF01234567")};
        QTest::newRow("unknown signing key") << s << pgp << QStringLiteral("OpenPGP sign[-] enc[]") << none
                                             << QStringLiteral("Failed to find signing key with fingerprint \"0123456789ABCDEF0123456789ABCDEF01234567\"");
        // The list accepts a key ID as well as a full fingerprint.
        s.signingKeys = {QString::fromLatin1(OpenPGP::sam.keyId)};
        QTest::newRow("signing key by key ID") << s << (complete | pgp) << QStringLiteral("OpenPGP sign[sam] enc[]") << none << QString();
        // an S/MIME signing key serves S/MIME whatever the format
        s.signingKeys = {fpr(CMS::both)};
        // The given certificate cannot sign for OpenPGP, so the OpenPGP key is looked up through
        // the sender, which gives own.
        s.sender = owner;
        QTest::newRow("S/MIME signing key, format OpenPGP") << s << (complete | pgp) << QStringLiteral("OpenPGP sign[own] enc[]") << none << QString();
        s.format = GpgME::UnknownProtocol;
        // With the format open and S/MIME preferred, the certificate from signingKeys is used in
        // place of the sender's OpenPGP key.
        s.preferred = GpgME::CMS;
        QTest::newRow("S/MIME signing key, S/MIME preferred") << s << (complete | cms) << QStringLiteral("CMS sign[x509:both] enc[]") << none
                                                              << QString();
        s = encryptTo({rita});
        s.format = GpgME::OpenPGP;
        s.signingKeys = {fpr(OpenPGP::own)};
        // The given key does not show up in the solution at all, since signing is off and there is
        // no sender.
        QTest::newRow("signing keys ignored when not signing") << s << (complete | pgp) << QStringLiteral("OpenPGP sign[-] enc[rita@example.com=rita]")
                                                               << none << QString();
        // the sender's key is looked up all the same, for the approval dialog
        s.sender = owner;
        // Setting the sender also adds owner to the recipients, so own appears for signing and for
        // encryption.
        QTest::newRow("sender's key found when not signing")
            << s << (complete | pgp) << QStringLiteral("OpenPGP sign[own] enc[owner@example.net=own rita@example.com=rita]") << none << QString();

        s = Scenario();
        s.encrypt = false;
        s.sign = true;
        s.sender = QStringLiteral("Sam <sam@example.com>");
        // Recipients are set but encryption is off, so the solution must not mention rita.
        s.recipients = {rita};
        QTest::newRow("recipients ignored when not encrypting") << s << (complete | pgp) << QStringLiteral("OpenPGP sign[sam] enc[]") << none
                                                                << QString();

        // overrides
        s = encryptTo({rita, nina});
        s.format = GpgME::OpenPGP;
        // The address of an override is normalised like a recipient's, so a display name does no
        // harm. The keys are taken in the given order, own and nina, although neither carries
        // rita's address.
        s.overrides = {{GpgME::UnknownProtocol, {{QStringLiteral("Rita <rita@example.com>"), {fpr(OpenPGP::own), fpr(OpenPGP::nina)}}}}};
        QTest::newRow("common override") << s << (complete | pgp) << QStringLiteral("OpenPGP sign[-] enc[nina@example.com=nina rita@example.com=own,nina]")
                                         << none << QStringLiteral("as \"Unknown\" override for \"rita@example.com\"");
        s.overrides = {{GpgME::UnknownProtocol, {{rita, {fpr(CMS::carla)}}}}};
        // The format leaves no protocol that could use the certificate. The core reports Failed
        // alone and both solutions are empty, where a merely missing key would still give a
        // proposal.
        QTest::newRow("common S/MIME override, format OpenPGP") << s << failed << none << none << QString();
        s.format = GpgME::UnknownProtocol;
        // Each override fits one protocol, and with mixing allowed the two can stand side by side.
        s.overrides = {{GpgME::UnknownProtocol, {{rita, {fpr(OpenPGP::rita)}}, {nina, {fpr(CMS::carla)}}}}};
        QTest::newRow("common overrides of both protocols, mixed")
            << s << (complete | pgp | cms) << QStringLiteral("any sign[-] enc[nina@example.com=x509:carla rita@example.com=rita]") << none
            << QStringLiteral("Common override/group for \"nina@example.com\" is unusable for \"OpenPGP\"");
        // The same overrides now contradict each other: no single protocol can serve both
        // addresses, so the run fails.
        s.allowMixed = false;
        QTest::newRow("common overrides of both protocols, no mixing") << s << failed << none << none << QString();
        s = encryptTo({rita});
        // The common override names nina's key and the OpenPGP one names own. The common one wins,
        // whatever the protocol.
        s.overrides = {{GpgME::UnknownProtocol, {{rita, {fpr(OpenPGP::nina)}}}}, {GpgME::OpenPGP, {{rita, {fpr(OpenPGP::own)}}}}};
        QTest::newRow("common override hides a specific one") << s << (complete | pgp) << QStringLiteral("OpenPGP sign[-] enc[rita@example.com=nina]")
                                                              << none << QStringLiteral("Ignoring OpenPGP-specific override for \"rita@example.com\" in favor of common override");
        // nina is not among the recipients here. Her override is logged and dropped, and rita is
        // resolved as usual.
        s.overrides = {{GpgME::OpenPGP, {{nina, {fpr(OpenPGP::own)}}}}};
        QTest::newRow("override for no recipient") << s << (complete | pgp) << QStringLiteral("OpenPGP sign[-] enc[rita@example.com=rita]") << none
                                                   << QStringLiteral("Overrides provided for an address that is neither sender nor recipient. Address: \"nina@example.com\"");
        // Text without an address normalises to an empty one, which matches no recipient and is
        // reported in the same way.
        s.overrides = {{GpgME::OpenPGP, {{QStringLiteral("no address"), {fpr(OpenPGP::own)}}}}};
        QTest::newRow("override for no address") << s << (complete | pgp) << QStringLiteral("OpenPGP sign[-] enc[rita@example.com=rita]") << none
                                                 << QStringLiteral("neither sender nor recipient. Address: \"\"");
        s = encryptTo({QStringLiteral("rob@example.com"), QStringLiteral("bruno@example.com")});
        s.format = GpgME::OpenPGP;
        // Keys given as overrides skip the acceptance tests that a lookup applies: a revoked key
        // and one of unknown validity both count as complete.
        s.overrides = {{GpgME::OpenPGP, {{QStringLiteral("rob@example.com"), {fpr(OpenPGP::rob)}}, {QStringLiteral("bruno@example.com"), {fpr(OpenPGP::bruno)}}}}};
        QTest::newRow("revoked and unknown-validity overrides are used")
            << s << (complete | pgp) << QStringLiteral("OpenPGP sign[-] enc[bruno@example.com=bruno rob@example.com=rob]") << none << QString();
        s = encryptTo({both});
        s.format = GpgME::CMS;
        // The override is for OpenPGP and the format is S/MIME, so it has no effect and the
        // certificate is found by address.
        s.overrides = {{GpgME::OpenPGP, {{both, {fpr(OpenPGP::rita)}}}}};
        QTest::newRow("OpenPGP override, format S/MIME") << s << (complete | cms) << QStringLiteral("CMS sign[-] enc[both@example.com=x509:both]") << none
                                                         << QString();
        s = encryptTo({both});
        // Of the three entries only rita's key is left: the certificate is of the wrong protocol
        // for an OpenPGP override, and the last fingerprint belongs to no key.
        s.overrides = {{GpgME::OpenPGP, {{both, {fpr(CMS::both), fpr(OpenPGP::rita), QStringLiteral("0123456789ABCDEF0123456789ABCDEF01234567")}}}}};
        QTest::newRow("specific override with a wrong and an unknown key")
            << s << (complete | pgp) << QStringLiteral("OpenPGP sign[-] enc[both@example.com=rita]") << none
            << QStringLiteral("Failed to find override key for: \"both@example.com\" fpr: \"0123456789ABCDEF0123456789ABCDEF01234567\"");
        s.overrides = {{GpgME::CMS, {{both, {fpr(CMS::carla)}}}}};
        // The recipient also has an OpenPGP key, so the preference is set to have the S/MIME
        // override in the result.
        s.preferred = GpgME::CMS;
        QTest::newRow("S/MIME override") << s << (complete | cms) << QStringLiteral("CMS sign[-] enc[both@example.com=x509:carla]") << none << QString();

        // groups
        s = encryptTo({QStringLiteral("team@example.com")});
        // The recipient's address is matched with the name of a group, and the entry then holds
        // all of the group's keys.
        QTest::newRow("OpenPGP group") << s << (complete | pgp) << QStringLiteral("OpenPGP sign[-] enc[team@example.com=nina,rita]") << none
                                       << QStringLiteral("Common override/group for \"team@example.com\" is unusable for \"S/MIME\"");
        s.format = GpgME::OpenPGP;
        QTest::newRow("OpenPGP group, format OpenPGP") << s << (complete | pgp) << QStringLiteral("OpenPGP sign[-] enc[team@example.com=nina,rita]")
                                                       << none << QStringLiteral("Resolved encrypt to \"team@example.com\" with key F69707FFA6906D0996325058403A9F52C749626D");
        s.format = GpgME::CMS;
        // The group has no certificate. The entry stays empty and the result is incomplete, but
        // the run does not fail as it would with an override.
        QTest::newRow("OpenPGP group, format S/MIME") << s << cms << QStringLiteral("CMS sign[-] enc[team@example.com=-]") << none << QString();
        s = encryptTo({QStringLiteral("lowteam@example.com")});
        // One key below the minimum rejects the whole group. Encrypting to rita alone would
        // silently leave out a member.
        QTest::newRow("group with a key of low validity") << s << pgp << QStringLiteral("OpenPGP sign[-] enc[lowteam@example.com=-]") << none
                                                          << QStringLiteral("group \"lowteam@example.com\" has at least one unacceptable key");
        // Unknown is 0, the lowest value, so mia's key passes and the group is used in full.
        s.minimumValidity = GpgME::UserID::Unknown;
        QTest::newRow("group with a key of low validity, no minimum")
            << s << (complete | pgp) << QStringLiteral("OpenPGP sign[-] enc[lowteam@example.com=mia,rita]") << none << QString();
        s = encryptTo({QStringLiteral("mixed@example.com")});
        // One group may fill an entry with keys of both protocols, which makes the solution mixed
        // although there is only one recipient.
        QTest::newRow("group of both protocols, mixed") << s << (complete | pgp | cms) << QStringLiteral("any sign[-] enc[mixed@example.com=x509:carla,rita]")
                                                        << none << QString();
        // Neither protocol can serve all members. Both proposals leave the entry empty rather than
        // offer only the members that fit.
        s.allowMixed = false;
        QTest::newRow("group of both protocols, no mixing") << s << pgp << QStringLiteral("OpenPGP sign[-] enc[mixed@example.com=-]")
                                                            << QStringLiteral("CMS sign[-] enc[mixed@example.com=-]") << QString();
        s = encryptTo({QStringLiteral("duo@example.com")});
        // Two groups share this name, one with an OpenPGP key and one with a certificate. Each
        // protocol finds its own, and OpenPGP comes first without a preference.
        QTest::newRow("a group per protocol") << s << (complete | pgp) << QStringLiteral("OpenPGP sign[-] enc[duo@example.com=rita]") << none
                                              << QString();
        s.preferred = GpgME::CMS;
        QTest::newRow("a group per protocol, S/MIME preferred") << s << (complete | cms) << QStringLiteral("CMS sign[-] enc[duo@example.com=x509:carla]")
                                                                << none << QString();
        s = encryptTo({QStringLiteral("team@example.com")});
        // An override for the group's address replaces all of its members, so only own is left.
        s.overrides = {{GpgME::OpenPGP, {{QStringLiteral("team@example.com"), {fpr(OpenPGP::own)}}}}};
        s.format = GpgME::OpenPGP;
        QTest::newRow("specific override before the group") << s << (complete | pgp) << QStringLiteral("OpenPGP sign[-] enc[team@example.com=own]")
                                                            << none << QString();

        s = Scenario();
        s.encrypt = false;
        s.sign = true;
        s.sender = QStringLiteral("signer@example.com");
        s.format = GpgME::OpenPGP;
        // The sender's address names a group, and the signing key is taken from the group's
        // members.
        QTest::newRow("signing group") << s << (complete | pgp) << QStringLiteral("OpenPGP sign[sam] enc[]") << none << QString();
        s.format = GpgME::CMS;
        QTest::newRow("signing group without S/MIME key") << s << cms << QStringLiteral("CMS sign[-] enc[]") << none
                                                          << QStringLiteral("group \"signer@example.com\" has no \"S/MIME\" signing key");
        s.format = GpgME::OpenPGP;
        s.sender = QStringLiteral("badsigner@example.com");
        // The first key of the group is unacceptable and the search ends there, although own would
        // be able to sign. The expected text stops where the printed key begins.
        QTest::newRow("signing group, first key unacceptable") << s << pgp << QStringLiteral("OpenPGP sign[-] enc[]") << none
                                                               << QStringLiteral("group \"badsigner@example.com\" has unacceptable signing key GpgME::Key(");
    }
    void resolve()
    {
        QFETCH(Scenario, scenario);
        QFETCH(int, flags);
        QFETCH(QString, solution);
        QFETCH(QString, alternative);
        QFETCH(QString, logLine);

        LibraryLogCapture log;
        // The leading colons pick the helper function above; inside the class the plain name means
        // this test slot.
        const KeyResolverCore::Result result = ::resolve(scenario);
        // The solutions are compared before the flags, so a failure shows names of keys first and
        // not just a number.
        QCOMPARE(describe(result.solution), solution);
        QCOMPARE(describe(result.alternative), alternative);
        QCOMPARE(result.flags, flags);
        // Each run logs this, nothing-to-do included, which proves that the capture works before a
        // particular line is looked for.
        QVERIFY(log.contains(QStringLiteral("Starting ")));
        if (!logLine.isEmpty() && !log.contains(logLine)) {
            // Prints all captured lines before the test fails, since the missing text alone does
            // not show which path the core took.
            qWarning().noquote() << log.lines().join(QLatin1Char('\n'));
            QFAIL(qPrintable(QStringLiteral("no log line with: ") + logLine));
        }
    }

    // A failure empties the key map: a second run knows only the addresses that overrides name.
    void failureEmptiesTheKeyMap()
    {
        KeyResolverCore core(true, false, GpgME::OpenPGP);
        core.setRecipients({rita, nina});
        // A certificate for an OpenPGP run makes the first resolve() fail, as in the row for a
        // common S/MIME override.
        core.setOverrideKeys({{GpgME::UnknownProtocol, {{rita, {fpr(Fixtures::CMS::carla)}}}}});
        // The cast gives QCOMPARE two operands of the same type, as flags are compared as int.
        QCOMPARE(core.resolve().flags, int(KeyResolverCore::Failed));

        // The empty common entry brings rita back into the key map without hiding the OpenPGP
        // override, as a filled one would. The recipients are not set again.
        core.setOverrideKeys({{GpgME::UnknownProtocol, {{rita, {}}}}, {GpgME::OpenPGP, {{rita, {fpr(Fixtures::OpenPGP::own)}}}}});
        const KeyResolverCore::Result result = core.resolve();
        QCOMPARE(result.flags, KeyResolverCore::Complete | KeyResolverCore::UsesOpenPGP);
        // nina was a recipient of the same core but is missing here, because the failure removed
        // her entry and no override names her.
        QCOMPARE(describe(result.solution), QStringLiteral("OpenPGP sign[-] enc[rita@example.com=own]"));
    }

    // What one run found stays: a second run repeats no lookup for a filled list.
    void secondRunKeepsWhatWasFound()
    {
        KeyResolverCore core(true, false, GpgME::OpenPGP);
        core.setRecipients({nina});
        QCOMPARE(describe(core.resolve().solution), QStringLiteral("OpenPGP sign[-] enc[nina@example.com=nina]"));
        // In a fresh core this minimum rejects nina's key, so a renewed lookup would leave the
        // entry empty.
        core.setMinimumValidity(GpgME::UserID::Ultimate);
        // Created after the first run, so it holds only what the second one logs.
        LibraryLogCapture log;
        const KeyResolverCore::Result again = core.resolve();
        QCOMPARE(describe(again.solution), QStringLiteral("OpenPGP sign[-] enc[nina@example.com=nina]"));
        QCOMPARE(again.flags, KeyResolverCore::Complete | KeyResolverCore::UsesOpenPGP);
        // The same key alone could also come from a second lookup. The missing message shows that
        // the validity was not tested again, so changed settings do not reach entries that are
        // already filled.
        QVERIFY(!log.contains(QStringLiteral("has not enough validity")));
    }
};

TAMBER_TEST_MAIN_WITH_KEYS(KeyResolverCoreTest)
#include "tst_keyresolvercore.moc"
