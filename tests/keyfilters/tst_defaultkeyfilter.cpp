// DefaultKeyFilter: each criterion against the fixture keys of the test home, and against hand-built
// key records for what the home cannot hold (disabled, invalid, qualified and card keys, exact owner
// trust and validity values, user IDs with their own flags); the two level tests, the match
// contexts and the font descriptions.
#include "presentation/defaultkeyfilter.h"

#include "environment/fakecryptoconfigintvalue.h"
#include "environment/fakecryptoconfigstringvalue.h"
#include "fixturekeys.h"
#include "handbuiltkey.h"
#include "keylisting.h"
#include "testenvironment.h"

#include <gpgme++/context.h>
#include <gpgme++/key.h>

#include <QApplication>
#include <QFont>
#include <QTest>

#include <map>
#include <memory>

using namespace Tamber;
namespace Fixtures = Tamber::Tests::Fixtures;

using TriState = DefaultKeyFilter::TriState;
using LevelState = DefaultKeyFilter::LevelState;
using Setter = void (DefaultKeyFilter::*)(TriState);

// Several tables below have columns of these enum types, which QTest stores by means of QMetaType.
// The macro has to be used at global scope.
Q_DECLARE_METATYPE(TriState)
Q_DECLARE_METATYPE(LevelState)

namespace
{
// Maps a label to the setter of one criterion, so that a row of test data can choose the criterion
// by name. The labels belong to this test and are not the entry names of the configuration file.
const std::map<QString, Setter> &criteria()
{
    static const std::map<QString, Setter> table = {
        {QStringLiteral("revoked"), &DefaultKeyFilter::setRevoked},
        {QStringLiteral("expired"), &DefaultKeyFilter::setExpired},
        {QStringLiteral("invalid"), &DefaultKeyFilter::setInvalid},
        {QStringLiteral("disabled"), &DefaultKeyFilter::setDisabled},
        {QStringLiteral("root"), &DefaultKeyFilter::setRoot},
        {QStringLiteral("canEncrypt"), &DefaultKeyFilter::setCanEncrypt},
        {QStringLiteral("canSign"), &DefaultKeyFilter::setCanSign},
        {QStringLiteral("canCertify"), &DefaultKeyFilter::setCanCertify},
        {QStringLiteral("canAuthenticate"), &DefaultKeyFilter::setCanAuthenticate},
        {QStringLiteral("hasEncrypt"), &DefaultKeyFilter::setHasEncrypt},
        {QStringLiteral("hasSign"), &DefaultKeyFilter::setHasSign},
        {QStringLiteral("hasCertify"), &DefaultKeyFilter::setHasCertify},
        {QStringLiteral("hasAuthenticate"), &DefaultKeyFilter::setHasAuthenticate},
        {QStringLiteral("qualified"), &DefaultKeyFilter::setQualified},
        {QStringLiteral("cardKey"), &DefaultKeyFilter::setCardKey},
        {QStringLiteral("hasSecret"), &DefaultKeyFilter::setHasSecret},
        {QStringLiteral("isOpenPGP"), &DefaultKeyFilter::setIsOpenPGP},
        {QStringLiteral("wasValidated"), &DefaultKeyFilter::setWasValidated},
        {QStringLiteral("isDeVs"), &DefaultKeyFilter::setIsDeVs},
        {QStringLiteral("isBad"), &DefaultKeyFilter::setIsBad},
        {QStringLiteral("validIfSMIME"), &DefaultKeyFilter::setValidIfSMIME},
    };
    return table;
}

// Returns a new filter with just this one criterion set. The others stay at DoesNotMatter, so the
// outcome of a match depends on the criterion under test alone.
std::shared_ptr<DefaultKeyFilter> filterWith(const QString &criterion, TriState state)
{
    auto filter = std::make_shared<DefaultKeyFilter>();
    const auto it = criteria().find(criterion);
    if (it == criteria().end()) {
        // A label missing from the table is a mistake in the test itself. The program ends here,
        // since going on would dereference the end iterator.
        qFatal("no criterion %s", qPrintable(criterion));
    }
    ((*filter).*(it->second))(state);
    return filter;
}

// Every fixture by name, listed with validation and secret-key flags.
GpgME::Key fixture(const QString &name)
{
    // OpenPGP keys are found by their bare name and certificates with "cms-" in front, so a name
    // may occur in both lists without being mixed up.
    for (const Fixtures::OpenPGPKey *key : Fixtures::OpenPGP::all) {
        if (name == QLatin1String(key->name)) {
            return Tests::fixtureKey(*key, GpgME::WithSecret);
        }
    }
    for (const Fixtures::Certificate *certificate : Fixtures::CMS::all) {
        if (name == QLatin1String("cms-") + QLatin1String(certificate->name)) {
            return Tests::fixtureKey(*certificate, GpgME::WithSecret);
        }
    }
    // An empty name ends here on purpose: rows with an empty key name stand for the null key. A
    // misspelt name ends here too, which criteriaOnFixtureKeys catches by comparing isNull() with
    // the name.
    return GpgME::Key();
}

// The fixture as a listing without validation gives it.
GpgME::Key listedWithoutValidation(const Fixtures::OpenPGPKey &fixtureKey)
{
    // createForProtocol hands over ownership of the context, so the unique_ptr releases it on
    // return.
    const std::unique_ptr<GpgME::Context> context(GpgME::Context::createForProtocol(GpgME::OpenPGP));
    // The mode is set to Local alone. Without the validation flag the key comes back with
    // wasValidated false.
    context->setKeyListMode(GpgME::Local);
    GpgME::Error error;
    // The last argument asks for the public key and not the secret one.
    const GpgME::Key key = context->key(fixtureKey.fingerprint, error, false);
    // A failed lookup becomes a null key, which the caller must rule out before it draws
    // conclusions from the flags.
    return error.code() == 0 ? key : GpgME::Key();
}

// The properties of a hand-built key with one subkey and one user ID.
struct KeyFacts {
    // The defaults describe a key with nothing wrong and nothing known about its trust, so a test
    // sets just the fact it is about.
    bool revoked = false;
    bool expired = false;
    bool disabled = false;
    bool invalid = false;
    bool qualified = false;
    bool cardKey = false;
    bool canEncrypt = false;
    bool userIdRevoked = false;
    bool userIdInvalid = false;
    gpgme_validity_t ownerTrust = GPGME_VALIDITY_UNKNOWN;
    gpgme_validity_t validity = GPGME_VALIDITY_UNKNOWN;
};

// The key ID is the last 16 hex digits of the fingerprint below, as for a version 4 OpenPGP key.
// Keep the two in step when changing either.
constexpr char keyId[] = "1111222233334444";
constexpr char fingerprint[] = "AAAABBBBCCCCDDDDEEEEFFFF1111222233334444";

// Writes the facts straight into the GPGME record behind the key, without asking GnuPG. Call it
// once per HandBuiltKey: every call adds another subkey and another user ID.
void build(HandBuiltKey &handBuilt, const KeyFacts &facts)
{
    gpgme_key_t record = handBuilt.record();
    record->revoked = facts.revoked;
    record->expired = facts.expired;
    record->disabled = facts.disabled;
    record->invalid = facts.invalid;
    record->is_qualified = facts.qualified;
    // The encryption capability exists on the key and on its subkey; both get the same value so
    // that the record does not contradict itself.
    record->can_encrypt = facts.canEncrypt;
    record->owner_trust = facts.ownerTrust;
    gpgme_subkey_t subkey = handBuilt.addSubkey(keyId, fingerprint);
    subkey->is_cardkey = facts.cardKey;
    subkey->can_encrypt = facts.canEncrypt;
    // The validity belongs to the user ID while the owner trust above belongs to the key, so the
    // two level tests can be driven apart.
    gpgme_user_id_t userId = handBuilt.addUserId("Hand Built <hand@example.net>", facts.validity);
    userId->revoked = facts.userIdRevoked;
    userId->invalid = facts.userIdInvalid;
}
}

// QTest calls a slot ending in "_data" first and then runs the slot of the same name once for each
// row it added. A failed check leaves only the current row.
class DefaultKeyFilterTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Lists every fixture once before the tests. When this slot fails QTest runs none of the
        // others, so a broken test home shows up here by name and not as a series of puzzling
        // mismatches.
        for (const Fixtures::OpenPGPKey *key : Fixtures::OpenPGP::all) {
            QVERIFY2(!fixture(QLatin1String(key->name)).isNull(), key->name);
        }
        for (const Fixtures::Certificate *certificate : Fixtures::CMS::all) {
            QVERIFY2(!fixture(QLatin1String("cms-") + QLatin1String(certificate->name)).isNull(), certificate->name);
        }
    }

    void newFilterMatchesEverythingInSomeContext_data()
    {
        QTest::addColumn<QString>("keyName");
        // The names include a revoked key (rob), an expired key (eve) and an expired certificate
        // (cms-ed): a criterion that is not set must not look at the property at all.
        for (const char *name : {"own", "eve", "rob", "mia", "cms-root", "cms-ed"}) {
            QTest::newRow(name) << QString::fromLatin1(name);
        }
        // The null key has no user IDs, so for this row the loops over user IDs have nothing to
        // do.
        QTest::newRow("null key") << QString();
    }
    void newFilterMatchesEverythingInSomeContext()
    {
        QFETCH(QString, keyName);
        const GpgME::Key key = fixture(keyName);
        const DefaultKeyFilter filter;
        for (const KeyFilter::MatchContexts contexts : {KeyFilter::MatchContexts(KeyFilter::Appearance),
                                                       KeyFilter::MatchContexts(KeyFilter::Filtering),
                                                       KeyFilter::MatchContexts(KeyFilter::AnyMatchContext)}) {
            QVERIFY(filter.matches(key, contexts));
            for (const GpgME::UserID &userId : key.userIDs()) {
                QVERIFY(filter.matches(userId, contexts));
            }
        }
        // A match needs a context that the filter and the question have in common. Asking for none
        // leaves nothing in common, even with a filter that has no criteria.
        QVERIFY(!filter.matches(key, KeyFilter::NoMatchContext));
        for (const GpgME::UserID &userId : key.userIDs()) {
            QVERIFY(!filter.matches(userId, KeyFilter::NoMatchContext));
        }
    }

    void newFilterState()
    {
        const DefaultKeyFilter filter;
        QCOMPARE(filter.availableMatchContexts(), KeyFilter::MatchContexts(KeyFilter::AnyMatchContext));
        // The specificity starts at 0, and so do both reference levels, since Unknown is the
        // lowest level.
        QCOMPARE(filter.specificity(), 0u);
        QVERIFY(!filter.fgColor().isValid());
        QVERIFY(!filter.bgColor().isValid());
        QVERIFY(filter.name().isEmpty() && filter.id().isEmpty() && filter.icon().isEmpty() && filter.description().isEmpty());
        QVERIFY(!filter.bold() && !filter.italic() && !filter.strikeOut());
        QCOMPARE(filter.isDeVS(), DefaultKeyFilter::DoesNotMatter);
        QCOMPARE(filter.ownerTrust(), DefaultKeyFilter::LevelDoesNotMatter);
        // The reference level has no effect as long as its state is LevelDoesNotMatter.
        QCOMPARE(filter.ownerTrustReferenceLevel(), GpgME::Key::Unknown);
        QCOMPARE(filter.validity(), DefaultKeyFilter::LevelDoesNotMatter);
        QCOMPARE(filter.validityReferenceLevel(), GpgME::UserID::Unknown);
    }

    void matchContexts_data()
    {
        QTest::addColumn<KeyFilter::MatchContexts>("filterContexts");
        QTest::addColumn<KeyFilter::MatchContexts>("asked");
        QTest::addColumn<bool>("matches");
        const KeyFilter::MatchContexts none(KeyFilter::NoMatchContext);
        const KeyFilter::MatchContexts appearance(KeyFilter::Appearance);
        const KeyFilter::MatchContexts filtering(KeyFilter::Filtering);
        const KeyFilter::MatchContexts any(KeyFilter::AnyMatchContext);
        // The two sets of contexts are intersected, and any common flag is enough. Filtering and
        // appearance share nothing, so the answer is no although the filter has no criteria.
        QTest::newRow("filtering filter, appearance asked") << filtering << appearance << false;
        QTest::newRow("filtering filter, filtering asked") << filtering << filtering << true;
        // Any contains filtering, so one of the two asked contexts is enough.
        QTest::newRow("filtering filter, any asked") << filtering << any << true;
        QTest::newRow("appearance filter, filtering asked") << appearance << filtering << false;
        QTest::newRow("any filter, appearance asked") << any << appearance << true;
        // A filter without contexts matches nothing, however wide the question is.
        QTest::newRow("filter in no context") << none << any << false;
    }
    void matchContexts()
    {
        QFETCH(KeyFilter::MatchContexts, filterContexts);
        QFETCH(KeyFilter::MatchContexts, asked);
        QFETCH(bool, matches);
        DefaultKeyFilter filter;
        filter.setMatchContexts(filterContexts);
        const GpgME::Key key = fixture(QStringLiteral("own"));
        QCOMPARE(filter.matches(key, asked), matches);
        // The key form and the user-ID form apply the same context test.
        QCOMPARE(filter.matches(key.userID(0), asked), matches);
    }

    // One criterion at a time on the real keys: the property GnuPG reports decides.
    void criteriaOnFixtureKeys_data()
    {
        QTest::addColumn<QString>("criterion");
        QTest::addColumn<TriState>("state");
        QTest::addColumn<QString>("keyName");
        QTest::addColumn<bool>("matches");
        const TriState set = DefaultKeyFilter::Set;
        const TriState notSet = DefaultKeyFilter::NotSet;
        // Set wants the property to be true and NotSet wants it to be false. The revoked key rob
        // therefore passes the first and fails the second, and the valid key own fails the first.
        QTest::newRow("revoked set, revoked key") << "revoked" << set << "rob" << true;
        QTest::newRow("revoked set, valid key") << "revoked" << set << "own" << false;
        QTest::newRow("revoked not set, revoked key") << "revoked" << notSet << "rob" << false;
        QTest::newRow("expired set, expired key") << "expired" << set << "eve" << true;
        // The same criterion is asked of a certificate here, so the expiry test is not tied to
        // OpenPGP.
        QTest::newRow("expired set, expired certificate") << "expired" << set << "cms-ed" << true;
        QTest::newRow("expired not set, expired key") << "expired" << notSet << "eve" << false;
        QTest::newRow("expired not set, valid key") << "expired" << notSet << "rita" << true;
        QTest::newRow("secret set, own key") << "hasSecret" << set << "own" << true;
        QTest::newRow("secret set, own certificate") << "hasSecret" << set << "cms-both" << true;
        QTest::newRow("secret set, public key") << "hasSecret" << set << "rita" << false;
        QTest::newRow("secret not set, public certificate") << "hasSecret" << notSet << "cms-carla" << true;
        QTest::newRow("root set, root certificate") << "root" << set << "cms-root" << true;
        QTest::newRow("root set, intermediate") << "root" << set << "cms-intermediate" << false;
        // An OpenPGP key has no root property and counts as not being a root.
        QTest::newRow("root set, OpenPGP key") << "root" << set << "own" << false;
        QTest::newRow("OpenPGP set, OpenPGP key") << "isOpenPGP" << set << "bruno" << true;
        QTest::newRow("OpenPGP set, certificate") << "isOpenPGP" << set << "cms-carla" << false;
        QTest::newRow("OpenPGP not set, certificate") << "isOpenPGP" << notSet << "cms-carla" << true;
        QTest::newRow("can encrypt set, sign-only key") << "canEncrypt" << set << "sam" << false;
        QTest::newRow("can encrypt set, key with encryption subkey") << "canEncrypt" << set << "own" << true;
        // An expired key can no longer encrypt but still has its encryption subkey.
        QTest::newRow("can encrypt set, expired key") << "canEncrypt" << set << "eve" << false;
        // The pair of rows for eve shows the difference between the two families: "can" depends on
        // the present state of the key, "has" on the subkeys it contains.
        QTest::newRow("has encrypt set, expired key") << "hasEncrypt" << set << "eve" << true;
        QTest::newRow("has encrypt set, sign-only key") << "hasEncrypt" << set << "sam" << false;
        QTest::newRow("can sign set, sign-only key") << "canSign" << set << "sam" << true;
        // The public key of another person still has the signing capability; whether the secret
        // part is at hand is a matter for hasSecret.
        QTest::newRow("has sign set, key without secret") << "hasSign" << set << "rita" << true;
        QTest::newRow("can certify set, root certificate") << "canCertify" << set << "cms-root" << true;
        QTest::newRow("has certify set, OpenPGP key") << "hasCertify" << set << "mia" << true;
        QTest::newRow("can authenticate set, key without auth subkey") << "canAuthenticate" << set << "own" << false;
        QTest::newRow("has authenticate not set") << "hasAuthenticate" << notSet << "own" << true;
        QTest::newRow("was validated set, validated listing") << "wasValidated" << set << "own" << true;
        // Bad covers several causes: revoked and expired here, disabled and invalid in the rows
        // for hand-built keys.
        QTest::newRow("bad not set, revoked key") << "isBad" << notSet << "rob" << false;
        QTest::newRow("bad not set, expired certificate") << "isBad" << notSet << "cms-ed" << false;
        QTest::newRow("bad not set, valid key") << "isBad" << notSet << "nina" << true;
        QTest::newRow("bad set, expired key") << "isBad" << set << "eve" << true;
        // A null key counts as bad, so NotSet rejects it and Set accepts it.
        QTest::newRow("bad not set, null key") << "isBad" << notSet << "" << false;
        QTest::newRow("bad set, null key") << "isBad" << set << "" << true;
        // Outside the compliance mode every key is compliant.
        QTest::newRow("compliant set, mode off") << "isDeVs" << set << "rob" << true;
        // With the mode off this filter finds no key at all, since NotSet asks for a key that is
        // not compliant.
        QTest::newRow("compliant not set, mode off") << "isDeVs" << notSet << "own" << false;
        // The criterion tests certificates only and lets OpenPGP keys pass, whatever their
        // validity.
        QTest::newRow("valid if S/MIME set, OpenPGP key of unknown validity") << "validIfSMIME" << set << "bruno" << true;
        QTest::newRow("valid if S/MIME set, certified certificate") << "validIfSMIME" << set << "cms-carla" << true;
        QTest::newRow("valid if S/MIME set, expired certificate") << "validIfSMIME" << set << "cms-ed" << false;
        // For certificates NotSet turns the test round: the validated cms-carla is now rejected.
        QTest::newRow("valid if S/MIME not set, certified certificate") << "validIfSMIME" << notSet << "cms-carla" << false;
        // OpenPGP keys pass under NotSet as well. For them Set and NotSet both match, so the two
        // states are not opposites for this criterion.
        QTest::newRow("valid if S/MIME not set, OpenPGP key") << "validIfSMIME" << notSet << "own" << true;
    }
    void criteriaOnFixtureKeys()
    {
        QFETCH(QString, criterion);
        QFETCH(TriState, state);
        QFETCH(QString, keyName);
        QFETCH(bool, matches);
        const GpgME::Key key = fixture(keyName);
        // Only a row with an empty name may work on a null key. Without this check a misspelt
        // fixture would be tested as a null key and could pass by accident.
        QCOMPARE(key.isNull(), keyName.isEmpty());
        QCOMPARE(filterWith(criterion, state)->matches(key, KeyFilter::AnyMatchContext), matches);
        // Each row also shows that DoesNotMatter accepts the key, whichever value the property
        // has.
        QVERIFY(filterWith(criterion, DefaultKeyFilter::DoesNotMatter)->matches(key, KeyFilter::AnyMatchContext));
    }

    void wasValidatedFollowsTheListingMode()
    {
        const GpgME::Key key = listedWithoutValidation(Fixtures::OpenPGP::own);
        // A null key would pass both checks below too, because it also counts as not validated; it
        // has to be ruled out first.
        QVERIFY(!key.isNull());
        QVERIFY(!filterWith(QStringLiteral("wasValidated"), DefaultKeyFilter::Set)->matches(key, KeyFilter::AnyMatchContext));
        QVERIFY(filterWith(QStringLiteral("wasValidated"), DefaultKeyFilter::NotSet)->matches(key, KeyFilter::AnyMatchContext));
    }

    // In the compliance mode GnuPG 2.2 marks none of the fixture keys, so none is compliant.
    void compliantCriterionFollowsTheMode()
    {
        // Both overrides are local objects and end with the function, even when a check returns
        // early, so the other tests keep running outside the mode.
        const Tests::FakeCryptoConfigStringValue mode("gpg", "compliance", QStringLiteral("de-vs"));
        const Tests::FakeCryptoConfigIntValue compliant("gpg", "compliance_de_vs", 1);
        const GpgME::Key key = fixture(QStringLiteral("own"));
        // The same key has the opposite result with the mode off, where the rows of
        // criteriaOnFixtureKeys expect every key to be compliant.
        QVERIFY(!filterWith(QStringLiteral("isDeVs"), DefaultKeyFilter::Set)->matches(key, KeyFilter::AnyMatchContext));
        QVERIFY(filterWith(QStringLiteral("isDeVs"), DefaultKeyFilter::NotSet)->matches(key, KeyFilter::AnyMatchContext));
        // The user ID is judged by the compliance of its key and gives the same answer.
        QVERIFY(filterWith(QStringLiteral("isDeVs"), DefaultKeyFilter::NotSet)->matches(key.userID(0), KeyFilter::AnyMatchContext));
    }

    // Flags the test home cannot produce, one hand-built key per row.
    void criteriaOnHandBuiltKeys_data()
    {
        // The four flags in the middle describe the key, and each row sets at most one of them. A
        // filter that reads the wrong flag therefore gives the wrong answer.
        QTest::addColumn<QString>("criterion");
        QTest::addColumn<TriState>("state");
        QTest::addColumn<bool>("disabled");
        QTest::addColumn<bool>("invalid");
        QTest::addColumn<bool>("qualified");
        QTest::addColumn<bool>("cardKey");
        QTest::addColumn<bool>("matches");
        const TriState set = DefaultKeyFilter::Set;
        const TriState notSet = DefaultKeyFilter::NotSet;
        QTest::newRow("disabled set, disabled") << "disabled" << set << true << false << false << false << true;
        QTest::newRow("disabled not set, disabled") << "disabled" << notSet << true << false << false << false << false;
        // Disabled alone is enough to make a key bad, and so is invalid three rows further down.
        QTest::newRow("bad not set, disabled") << "isBad" << notSet << true << false << false << false << false;
        QTest::newRow("invalid set, invalid") << "invalid" << set << false << true << false << false << true;
        // The counterpart without the flag; without it a filter that accepts everything would pass
        // the row above.
        QTest::newRow("invalid set, valid") << "invalid" << set << false << false << false << false << false;
        QTest::newRow("bad not set, invalid") << "isBad" << notSet << false << true << false << false << false;
        QTest::newRow("qualified set, qualified") << "qualified" << set << false << false << true << false << true;
        QTest::newRow("qualified not set, qualified") << "qualified" << notSet << false << false << true << false << false;
        QTest::newRow("card key set, card key") << "cardKey" << set << false << false << false << true << true;
        QTest::newRow("card key set, no card key") << "cardKey" << set << false << false << false << false << false;
        QTest::newRow("card key not set, card key") << "cardKey" << notSet << false << false << false << true << false;
        QTest::newRow("card key not set, no card key") << "cardKey" << notSet << false << false << false << false << true;
    }
    void criteriaOnHandBuiltKeys()
    {
        QFETCH(QString, criterion);
        QFETCH(TriState, state);
        // QFETCH declares a local variable with the name of the column, so it cannot write into a
        // member; each value is fetched first and then copied.
        KeyFacts facts;
        QFETCH(bool, disabled);
        facts.disabled = disabled;
        QFETCH(bool, invalid);
        facts.invalid = invalid;
        QFETCH(bool, qualified);
        facts.qualified = qualified;
        QFETCH(bool, cardKey);
        facts.cardKey = cardKey;
        QFETCH(bool, matches);
        HandBuiltKey handBuilt;
        build(handBuilt, facts);
        const auto filter = filterWith(criterion, state);
        // The key form covers all the criteria in the table, "invalid" included.
        QCOMPARE(filter->matches(handBuilt.key(), KeyFilter::AnyMatchContext), matches);
        // A user ID is judged by its key for these criteria; "invalid" asks the user ID as well
        // (userIDFlagsWithTheirKeys).
        if (criterion != QLatin1String("invalid")) {
            QCOMPARE(filter->matches(handBuilt.key().userID(0), KeyFilter::AnyMatchContext), matches);
        }
    }

    // A stray number is no state of the enum: it asks for the property to be false, except for
    // the card-key criterion, which tests only its two real states.
    void strayTriStateNumbers()
    {
        const auto stray = static_cast<TriState>(7);
        const GpgME::Key revoked = fixture(QStringLiteral("rob"));
        // The value 7 behaves like NotSet here: the revoked key rob is rejected and the key own,
        // which is not revoked, is accepted.
        QVERIFY(!filterWith(QStringLiteral("revoked"), stray)->matches(revoked, KeyFilter::AnyMatchContext));
        QVERIFY(filterWith(QStringLiteral("revoked"), stray)->matches(fixture(QStringLiteral("own")), KeyFilter::AnyMatchContext));

        KeyFacts facts;
        facts.cardKey = true;
        HandBuiltKey cardKey;
        build(cardKey, facts);
        // For the card-key criterion the same value behaves like DoesNotMatter: this card key
        // matches, and so does the plain key below.
        QVERIFY(filterWith(QStringLiteral("cardKey"), stray)->matches(cardKey.key(), KeyFilter::AnyMatchContext));
        HandBuiltKey plainKey;
        build(plainKey, KeyFacts());
        QVERIFY(filterWith(QStringLiteral("cardKey"), stray)->matches(plainKey.key(), KeyFilter::AnyMatchContext));
    }

    // Where a user ID has a flag of its own, it and its key must both have the wanted value.
    void userIDFlagsWithTheirKeys_data()
    {
        // Each row gives the two flags and then the expected result for Set and for NotSet.
        QTest::addColumn<QString>("criterion");
        QTest::addColumn<bool>("keyFlag");
        QTest::addColumn<bool>("userIdFlag");
        QTest::addColumn<bool>("matchesSet");
        QTest::addColumn<bool>("matchesNotSet");
        // When the two flags differ, neither state matches: Set fails on the user ID and NotSet
        // fails on the key. Only equal flags give one match out of two.
        QTest::newRow("revoked key, user ID not revoked") << "revoked" << true << false << false << false;
        QTest::newRow("revoked key, revoked user ID") << "revoked" << true << true << true << false;
        QTest::newRow("valid key, revoked user ID") << "revoked" << false << true << false << false;
        QTest::newRow("neither revoked") << "revoked" << false << false << false << true;
        QTest::newRow("invalid key, valid user ID") << "invalid" << true << false << false << false;
        QTest::newRow("both invalid") << "invalid" << true << true << true << false;
        QTest::newRow("neither invalid") << "invalid" << false << false << false << true;
        // An expired key expires its user IDs with it.
        QTest::newRow("expired key") << "expired" << true << false << true << false;
        // The reverse case does not hold: the key remains unexpired, so Set fails on the key and
        // NotSet on the user ID.
        QTest::newRow("user ID expired by its self-signature") << "expired" << false << true << false << false;
        QTest::newRow("nothing expired") << "expired" << false << false << false << true;
    }
    void userIDFlagsWithTheirKeys()
    {
        QFETCH(QString, criterion);
        QFETCH(bool, keyFlag);
        QFETCH(bool, userIdFlag);
        QFETCH(bool, matchesSet);
        QFETCH(bool, matchesNotSet);
        HandBuiltKey handBuilt;
        gpgme_key_t record = handBuilt.record();
        handBuilt.addSubkey(keyId, fingerprint);
        gpgme_user_id_t userId = handBuilt.addUserId("Hand Built <hand@example.net>");
        // A GPGME user ID has flags for revoked and invalid but none for expired. Its expiry is
        // expressed by a signature made with the key's own ID, which makes it a self-signature.
        gpgme_key_sig_t selfSignature = handBuilt.addSignature(userId, keyId, 1700000000);
        if (criterion == QLatin1String("revoked")) {
            record->revoked = keyFlag;
            userId->revoked = userIdFlag;
        } else if (criterion == QLatin1String("invalid")) {
            // Key and user ID get their flags separately, so all four combinations can be
            // produced.
            record->invalid = keyFlag;
            userId->invalid = userIdFlag;
        } else {
            // This branch takes any label other than the two above; the table uses it for
            // "expired".
            record->expired = keyFlag;
            selfSignature->expired = userIdFlag;
        }
        // The flags have to be in the record before this line, since the user ID is taken from the
        // key as it stands now.
        const GpgME::UserID uid = handBuilt.key().userID(0);
        QCOMPARE(filterWith(criterion, DefaultKeyFilter::Set)->matches(uid, KeyFilter::AnyMatchContext), matchesSet);
        QCOMPARE(filterWith(criterion, DefaultKeyFilter::NotSet)->matches(uid, KeyFilter::AnyMatchContext), matchesNotSet);
        // The key form looks at the key alone.
        QCOMPARE(filterWith(criterion, DefaultKeyFilter::Set)->matches(handBuilt.key(), KeyFilter::AnyMatchContext), keyFlag);
    }

    void revokedUserIDOfFixtureKey()
    {
        const GpgME::Key mia = fixture(QStringLiteral("mia"));
        // The checks below use index 2, which is the last user ID of a key with three.
        QCOMPARE(mia.numUserIDs(), 3u);
        const GpgME::UserID revokedUserId = mia.userID(2);
        // Confirms the premise: the fixture really has a user ID with a revocation of its own.
        QVERIFY(revokedUserId.isRevoked());
        // The key itself is not revoked, so Set fails on the key and NotSet on the user ID;
        // neither filter finds this user ID.
        QVERIFY(!filterWith(QStringLiteral("revoked"), DefaultKeyFilter::Set)->matches(revokedUserId, KeyFilter::AnyMatchContext));
        QVERIFY(!filterWith(QStringLiteral("revoked"), DefaultKeyFilter::NotSet)->matches(revokedUserId, KeyFilter::AnyMatchContext));
        QVERIFY(filterWith(QStringLiteral("revoked"), DefaultKeyFilter::NotSet)->matches(mia.userID(0), KeyFilter::AnyMatchContext));
        // A revoked user ID alone does not make the user ID bad, as long as its key is fine...
        QVERIFY(!filterWith(QStringLiteral("isBad"), DefaultKeyFilter::NotSet)->matches(revokedUserId, KeyFilter::AnyMatchContext));
        // The first user ID passes the same filter that rejected the revoked one just before, so
        // the key is not what made the difference.
        QVERIFY(filterWith(QStringLiteral("isBad"), DefaultKeyFilter::NotSet)->matches(mia.userID(0), KeyFilter::AnyMatchContext));
    }

    void badUserID_data()
    {
        // The first two flags belong to the key and the next two to the user ID; the last column
        // is the expected verdict.
        QTest::addColumn<bool>("keyExpired");
        QTest::addColumn<bool>("keyDisabled");
        QTest::addColumn<bool>("userIdInvalid");
        QTest::addColumn<bool>("selfSignatureExpired");
        QTest::addColumn<bool>("bad");
        QTest::newRow("fine") << false << false << false << false << false;
        // A fault of the key carries over to its user IDs, even when the user ID has no flag set.
        QTest::newRow("key expired") << true << false << false << false << true;
        QTest::newRow("key disabled") << false << true << false << false << true;
        QTest::newRow("user ID invalid") << false << false << true << false << true;
        // The user ID's own expiry does not make it bad.
        QTest::newRow("user ID expired by itself") << false << false << false << true << false;
    }
    void badUserID()
    {
        QFETCH(bool, keyExpired);
        QFETCH(bool, keyDisabled);
        QFETCH(bool, userIdInvalid);
        QFETCH(bool, selfSignatureExpired);
        QFETCH(bool, bad);
        HandBuiltKey handBuilt;
        handBuilt.record()->expired = keyExpired;
        handBuilt.record()->disabled = keyDisabled;
        handBuilt.addSubkey(keyId, fingerprint);
        gpgme_user_id_t userId = handBuilt.addUserId("Hand Built <hand@example.net>");
        userId->invalid = userIdInvalid;
        // The user ID gets its own expiry through its self-signature, while the expired flag of
        // the key stays as the row says.
        handBuilt.addSignature(userId, keyId, 1700000000)->expired = selfSignatureExpired;
        const GpgME::UserID uid = handBuilt.key().userID(0);
        QCOMPARE(filterWith(QStringLiteral("isBad"), DefaultKeyFilter::Set)->matches(uid, KeyFilter::AnyMatchContext), bad);
        // For this criterion the two states are exact opposites, unlike for "revoked", "invalid"
        // and "expired", where a user ID can fail both.
        QCOMPARE(filterWith(QStringLiteral("isBad"), DefaultKeyFilter::NotSet)->matches(uid, KeyFilter::AnyMatchContext), !bad);
    }

    void nullUserIDIsBad()
    {
        // A default-constructed user ID belongs to no key, so neither it nor its key can supply a
        // flag.
        const GpgME::UserID nullUserId;
        QVERIFY(!filterWith(QStringLiteral("isBad"), DefaultKeyFilter::NotSet)->matches(nullUserId, KeyFilter::AnyMatchContext));
        QVERIFY(filterWith(QStringLiteral("isBad"), DefaultKeyFilter::Set)->matches(nullUserId, KeyFilter::AnyMatchContext));
    }

    // A null key or user ID has every property false, except that it is bad and, outside the
    // compliance mode, compliant; the S/MIME validity is not tested for it.
    void nullObjectsUnderEveryCriterion_data()
    {
        QTest::addColumn<QString>("criterion");
        // One row per entry of the table, so a criterion added there is tested here without
        // further work. If a null object has the new property, propertyTrue below must be
        // extended.
        for (const auto &entry : criteria()) {
            QTest::newRow(qPrintable(entry.first)) << entry.first;
        }
    }
    void nullObjectsUnderEveryCriterion()
    {
        QFETCH(QString, criterion);
        // The expected results follow from these two values. For "revoked" both are false: Set
        // must not match and NotSet must. For "isBad" it is the other way round.
        const bool propertyTrue = criterion == QLatin1String("isBad") || criterion == QLatin1String("isDeVs");
        // The criterion that is not tested for a null object matches under both states.
        const bool untested = criterion == QLatin1String("validIfSMIME");
        const auto set = filterWith(criterion, DefaultKeyFilter::Set);
        const auto notSet = filterWith(criterion, DefaultKeyFilter::NotSet);
        QCOMPARE(set->matches(GpgME::Key(), KeyFilter::AnyMatchContext), propertyTrue || untested);
        QCOMPARE(notSet->matches(GpgME::Key(), KeyFilter::AnyMatchContext), !propertyTrue || untested);
        // A null user ID gives the same answers as a null key.
        QCOMPARE(set->matches(GpgME::UserID(), KeyFilter::AnyMatchContext), propertyTrue || untested);
        QCOMPARE(notSet->matches(GpgME::UserID(), KeyFilter::AnyMatchContext), !propertyTrue || untested);
    }

    // The user ID of an S/MIME certificate is judged by its own validity.
    void validIfSMIMEOnUserIDs_data()
    {
        // Protocol and validity are C enums of GPGME. They travel as int and are cast back in the
        // test, so they need no declaration as meta types.
        QTest::addColumn<int>("protocol");
        QTest::addColumn<int>("validity");
        QTest::addColumn<bool>("matches");
        // The limit lies between marginal and full: level 3 is rejected, levels 4 and 5 are
        // accepted.
        QTest::newRow("S/MIME, marginal") << int(GPGME_PROTOCOL_CMS) << int(GPGME_VALIDITY_MARGINAL) << false;
        QTest::newRow("S/MIME, full") << int(GPGME_PROTOCOL_CMS) << int(GPGME_VALIDITY_FULL) << true;
        QTest::newRow("S/MIME, ultimate") << int(GPGME_PROTOCOL_CMS) << int(GPGME_VALIDITY_ULTIMATE) << true;
        // Even the validity "never" passes, because the protocol takes the user ID out of the
        // test.
        QTest::newRow("OpenPGP, never: not tested") << int(GPGME_PROTOCOL_OpenPGP) << int(GPGME_VALIDITY_NEVER) << true;
    }
    void validIfSMIMEOnUserIDs()
    {
        QFETCH(int, protocol);
        QFETCH(int, validity);
        QFETCH(bool, matches);
        HandBuiltKey handBuilt(static_cast<gpgme_protocol_t>(protocol));
        handBuilt.addSubkey(keyId, fingerprint);
        // The first user ID is always fully valid and the second has the validity of the row. In
        // the marginal row, a filter that asked the first user ID in place of the second would
        // match and fail the test.
        handBuilt.addUserId("CN=First", GPGME_VALIDITY_FULL);
        handBuilt.addUserId("CN=Second", static_cast<gpgme_validity_t>(validity));
        const auto filter = filterWith(QStringLiteral("validIfSMIME"), DefaultKeyFilter::Set);
        QCOMPARE(filter->matches(handBuilt.key().userID(1), KeyFilter::AnyMatchContext), matches);
        // The key form asks its first user ID, which is fully valid here.
        QVERIFY(filter->matches(handBuilt.key(), KeyFilter::AnyMatchContext));
    }

    void ownerTrustLevel_data()
    {
        QTest::addColumn<LevelState>("state");
        QTest::addColumn<int>("reference");
        // Lists the trust levels from 0 to 5 that the filter must accept; the others must be
        // rejected.
        QTest::addColumn<QList<int>>("accepted");
        const QList<int> all = {0, 1, 2, 3, 4, 5};
        // The reference level 4 is set but has no effect, because the state asks for no test.
        QTest::newRow("no test") << DefaultKeyFilter::LevelDoesNotMatter << 4 << all;
        QTest::newRow("is marginal") << DefaultKeyFilter::Is << 3 << QList<int>{3};
        // Unknown is level 0, so this filter accepts every trust that has been stated, "never"
        // included.
        QTest::newRow("is not unknown") << DefaultKeyFilter::IsNot << 0 << QList<int>{1, 2, 3, 4, 5};
        QTest::newRow("at least full") << DefaultKeyFilter::IsAtLeast << 4 << QList<int>{4, 5};
        // The bound is included, and so is Unknown: level 0 is the lowest of the scale and
        // satisfies any "at most" test.
        QTest::newRow("at most marginal") << DefaultKeyFilter::IsAtMost << 3 << QList<int>{0, 1, 2, 3};
        // A state outside the enum switches the test off. A stray TriState mostly acts as NotSet
        // instead, as strayTriStateNumbers shows.
        QTest::newRow("stray state: no test") << static_cast<LevelState>(9) << 5 << all;
    }
    void ownerTrustLevel()
    {
        QFETCH(LevelState, state);
        QFETCH(int, reference);
        QFETCH(QList<int>, accepted);
        DefaultKeyFilter filter;
        filter.setOwnerTrust(state);
        filter.setOwnerTrustReferenceLevel(static_cast<GpgME::Key::OwnerTrust>(reference));
        // Each row is tried on one new key per level, so both sides of the limit are covered. For
        // "at least full" levels 0 to 3 must fail, and 4 and 5 must match.
        for (int trust = 0; trust <= 5; ++trust) {
            KeyFacts facts;
            facts.ownerTrust = static_cast<gpgme_validity_t>(trust);
            HandBuiltKey handBuilt;
            build(handBuilt, facts);
            const bool expected = accepted.contains(trust);
            // The row tag does not tell how far the loop had come, so the trust level is given as
            // the message.
            QVERIFY2(filter.matches(handBuilt.key(), KeyFilter::AnyMatchContext) == expected, qPrintable(QString::number(trust)));
            // Owner trust belongs to the key, so the user ID passes or fails together with its
            // key.
            QVERIFY2(filter.matches(handBuilt.key().userID(0), KeyFilter::AnyMatchContext) == expected,
                     qPrintable(QString::number(trust)));
        }
    }

    void validityLevel_data()
    {
        QTest::addColumn<LevelState>("state");
        QTest::addColumn<int>("reference");
        QTest::addColumn<QList<int>>("accepted");
        QTest::newRow("is full") << DefaultKeyFilter::Is << 4 << QList<int>{4};
        QTest::newRow("is not unknown") << DefaultKeyFilter::IsNot << 0 << QList<int>{1, 2, 3, 4, 5};
        QTest::newRow("at least marginal") << DefaultKeyFilter::IsAtLeast << 3 << QList<int>{3, 4, 5};
        // Level 2 is the bound here, which leaves unknown, undefined and never.
        QTest::newRow("at most never") << DefaultKeyFilter::IsAtMost << 2 << QList<int>{0, 1, 2};
    }
    // The key form tests the first user ID, the user-ID form the user ID itself.
    void validityLevel()
    {
        QFETCH(LevelState, state);
        QFETCH(int, reference);
        QFETCH(QList<int>, accepted);
        DefaultKeyFilter filter;
        filter.setValidity(state);
        filter.setValidityReferenceLevel(static_cast<GpgME::UserID::Validity>(reference));
        for (int validity = 0; validity <= 5; ++validity) {
            HandBuiltKey handBuilt;
            handBuilt.addSubkey(keyId, fingerprint);
            handBuilt.addUserId("First <first@example.net>", static_cast<gpgme_validity_t>(validity));
            // The second validity mirrors the first: 4 goes with 1 and 3 with 2. The sum 5 is odd,
            // so the two are never equal.
            handBuilt.addUserId("Second <second@example.net>", static_cast<gpgme_validity_t>(5 - validity));
            const GpgME::Key key = handBuilt.key();
            const QString row = QString::number(validity);
            // With "is full" and validity 4, the key and its first user ID match while the second
            // user ID, at level 1, does not. With validity 1 it is the other way round.
            QVERIFY2(filter.matches(key, KeyFilter::AnyMatchContext) == accepted.contains(validity), qPrintable(row));
            QVERIFY2(filter.matches(key.userID(0), KeyFilter::AnyMatchContext) == accepted.contains(validity), qPrintable(row));
            // The second user ID is judged by its own level and not by that of the first one.
            QVERIFY2(filter.matches(key.userID(1), KeyFilter::AnyMatchContext) == accepted.contains(5 - validity), qPrintable(row));
        }
    }

    void validityOfFixtureKeys_data()
    {
        QTest::addColumn<QString>("keyName");
        QTest::addColumn<bool>("atLeastFull");
        QTest::newRow("certified by the owner") << "rita" << true;
        // A local certification counts for the validity as much as an exportable one.
        QTest::newRow("locally certified") << "nina" << true;
        QTest::newRow("own key") << "own" << true;
        QTest::newRow("unknown signer") << "bruno" << false;
        QTest::newRow("validated S/MIME chain") << "cms-carla" << true;
        // The expired certificate does not reach full validity although it belongs to the fixtures
        // of the test home.
        QTest::newRow("expired certificate") << "cms-ed" << false;
    }
    void validityOfFixtureKeys()
    {
        QFETCH(QString, keyName);
        QFETCH(bool, atLeastFull);
        DefaultKeyFilter filter;
        filter.setValidity(DefaultKeyFilter::IsAtLeast);
        // Full is level 4, so ultimate validity, level 5, passes as well.
        filter.setValidityReferenceLevel(GpgME::UserID::Full);
        QCOMPARE(filter.matches(fixture(keyName), KeyFilter::AnyMatchContext), atLeastFull);
        // Validity Is-not Unknown rejects what GnuPG could not judge.
        DefaultKeyFilter known;
        known.setValidity(DefaultKeyFilter::IsNot);
        // The expected result is read from the key, so the check holds for each row without
        // another column. It compares the filter with what GpgME reports for the first user ID.
        QCOMPARE(known.matches(fixture(keyName), KeyFilter::AnyMatchContext),
                 fixture(keyName).userID(0).validity() != GpgME::UserID::Unknown);
    }

    void ownerTrustOfFixtureKeys()
    {
        DefaultKeyFilter ultimatelyTrusted;
        // Both the state and the reference level are needed: with the state alone the filter would
        // ask for owner trust equal to Unknown.
        ultimatelyTrusted.setOwnerTrust(DefaultKeyFilter::Is);
        ultimatelyTrusted.setOwnerTrustReferenceLevel(GpgME::Key::Ultimate);
        QVERIFY(ultimatelyTrusted.matches(fixture(QStringLiteral("own")), KeyFilter::AnyMatchContext));
        // A certified key can be fully valid and still have no ultimate owner trust, which
        // separates this test from the validity test.
        QVERIFY(!ultimatelyTrusted.matches(fixture(QStringLiteral("rita")), KeyFilter::AnyMatchContext));
    }

    void criteriaCombine()
    {
        // All criteria have to hold at once. Each rejected key below breaks one of them: eve is
        // expired, cms-both is no OpenPGP key, and rita has no secret key.
        DefaultKeyFilter filter;
        filter.setHasSecret(DefaultKeyFilter::Set);
        filter.setExpired(DefaultKeyFilter::NotSet);
        filter.setIsOpenPGP(DefaultKeyFilter::Set);
        QVERIFY(filter.matches(fixture(QStringLiteral("own")), KeyFilter::Filtering));
        QVERIFY(!filter.matches(fixture(QStringLiteral("eve")), KeyFilter::Filtering));
        QVERIFY(!filter.matches(fixture(QStringLiteral("cms-both")), KeyFilter::Filtering));
        QVERIFY(!filter.matches(fixture(QStringLiteral("rita")), KeyFilter::Filtering));
    }

    void fontDescriptionFont_data()
    {
        // The first three columns describe the font passed in, the last three the flags of the
        // description.
        QTest::addColumn<bool>("baseBold");
        QTest::addColumn<bool>("baseItalic");
        QTest::addColumn<bool>("baseStrikeOut");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("italic");
        QTest::addColumn<bool>("strikeOut");
        QTest::newRow("no flags, plain font") << false << false << false << false << false << false;
        // Flags only add to a font. A false flag means "leave as it is" and does not take bold,
        // italic or strike-out away.
        QTest::newRow("no flags keep what the font has") << true << true << true << false << false << false;
        QTest::newRow("italic only") << false << false << false << false << true << false;
        QTest::newRow("italic on a bold font") << true << false << false << false << true << false;
        QTest::newRow("all flags") << false << false << false << true << true << true;
    }
    void fontDescriptionFont()
    {
        QFETCH(bool, baseBold);
        QFETCH(bool, baseItalic);
        QFETCH(bool, baseStrikeOut);
        QFETCH(bool, bold);
        QFETCH(bool, italic);
        QFETCH(bool, strikeOut);
        // Family and size are set explicitly so that the checks below can tell whether they were
        // carried over.
        QFont base(QStringLiteral("Sans"), 11);
        // Light is used for the font that is not bold. A result that had fallen back to the normal
        // weight would then differ from the base.
        base.setWeight(baseBold ? QFont::Bold : QFont::Light);
        base.setItalic(baseItalic);
        base.setStrikeOut(baseStrikeOut);
        const QFont font = KeyFilter::FontDescription::create(bold, italic, strikeOut).font(base);
        // The bold flag replaces the weight whatever it was; without the flag the light or bold
        // weight of the base stays.
        QCOMPARE(font.weight(), bold ? QFont::Bold : base.weight());
        QCOMPARE(font.style(), italic ? QFont::StyleItalic : base.style());
        // Strike-out is on when either the flag or the base font asks for it.
        QCOMPARE(font.strikeOut(), strikeOut || baseStrikeOut);
        QCOMPARE(font.family(), base.family());
        QCOMPARE(font.pointSize(), base.pointSize());
        if (!bold && !italic && !strikeOut) {
            // Without flags the whole font must be equal, including the properties that are not
            // compared one by one above.
            QCOMPARE(font, base);
        }
    }

    void fontDescriptionResolveAndCopy()
    {
        const KeyFilter::FontDescription boldOnly = KeyFilter::FontDescription::create(true, false, false);
        const KeyFilter::FontDescription italicStrikeOut = KeyFilter::FontDescription::create(false, true, true);
        // Resolving joins the flags of both descriptions: bold comes from the first, italic and
        // strike-out from the second.
        const QFont font = boldOnly.resolve(italicStrikeOut).font(QFont());
        QCOMPARE(font.weight(), QFont::Bold);
        QVERIFY(font.italic());
        QVERIFY(font.strikeOut());

        // Copies are independent values.
        KeyFilter::FontDescription copy(boldOnly);
        // The copy is overwritten after it was made. If it shared its state with boldOnly, the
        // original would turn italic too, which the next check rules out.
        copy = italicStrikeOut;
        QCOMPARE(boldOnly.font(QFont()).italic(), false);
        QVERIFY(copy.font(QFont()).italic());
        // A default-constructed description has no flags and gives the font back unchanged.
        QCOMPARE(KeyFilter::FontDescription().font(QFont()), QFont());
    }

    void fontDescriptionOfFilter()
    {
        DefaultKeyFilter filter;
        // The font flags set on the filter have to arrive in the description it returns; bold was
        // not set and must stay out.
        filter.setItalic(true);
        filter.setStrikeOut(true);
        const QFont font = filter.fontDescription().font(QFont());
        QVERIFY(font.italic());
        QVERIFY(font.strikeOut());
        QVERIFY(font.weight() != QFont::Bold);
    }

    void matchContextsMetaType()
    {
        // Built from the type, the meta type carries the name of the real QFlags type and not of
        // the alias. Moving or renaming the enum changes this string.
        QCOMPARE(QByteArray(QMetaType::fromType<KeyFilter::MatchContexts>().name()),
                 QByteArray("QFlags<Tamber::KeyFilter::MatchContext>"));
        // Looking up the alias by its name must lead to the same meta type. This fails when the
        // alias is not registered under its full name.
        QCOMPARE(QMetaType::fromName("Tamber::KeyFilter::MatchContexts"), QMetaType::fromType<KeyFilter::MatchContexts>());
        QCOMPARE(QByteArray(QMetaType::fromType<std::shared_ptr<KeyFilter>>().name()),
                 QByteArray("std::shared_ptr<Tamber::KeyFilter>"));
    }
};

TAMBER_TEST_MAIN_WITH_KEYS(DefaultKeyFilterTest)
#include "tst_defaultkeyfilter.moc"
