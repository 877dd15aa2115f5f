/*
 * Decides whether a key or a user ID fits a set of criteria, which the setters store in the
 * private object and the two matches() functions read. Both check the match context first, then
 * the flags of the key, then compliance and badness, and last the owner trust and validity levels;
 * the first test that fails ends the search. Criteria start out as "does not matter", so a new
 * filter accepts everything until a setter narrows it. The small templates take the property to
 * test as a callable, which lets the key and user ID forms share the same rules.
 */
#include "presentation/defaultkeyfilter.h"

#include "environment/compliance.h"
#include "environment/gpgmecompat.h"
#include "environment/keyhelpers.h"

#include <algorithm>
#include <functional>

namespace Tamber
{
// Plain storage for the criteria and the appearance. Each criterion is independent, and a filter
// matches only when all of them pass.
class DefaultKeyFilter::Private
{
public:
    // A default QColor is invalid, which tells "no colour set" from black.
    QColor fgColor;
    QColor bgColor;
    QString name;
    QString icon;
    QString id;
    QString description;
    MatchContexts matchContexts = AnyMatchContext;
    unsigned int specificity = 0;
    bool italic = false;
    bool bold = false;
    bool strikeOut = false;

    // Three states instead of a bool: NotSet is a real demand that the property is false, and not
    // the absence of a demand.
    TriState revoked = DoesNotMatter;
    TriState expired = DoesNotMatter;
    TriState invalid = DoesNotMatter;
    TriState disabled = DoesNotMatter;
    TriState root = DoesNotMatter;
    TriState canEncrypt = DoesNotMatter;
    TriState canSign = DoesNotMatter;
    TriState canCertify = DoesNotMatter;
    TriState canAuthenticate = DoesNotMatter;
    TriState hasEncrypt = DoesNotMatter;
    TriState hasSign = DoesNotMatter;
    TriState hasCertify = DoesNotMatter;
    TriState hasAuthenticate = DoesNotMatter;
    TriState qualified = DoesNotMatter;
    TriState cardKey = DoesNotMatter;
    TriState hasSecret = DoesNotMatter;
    TriState isOpenPGP = DoesNotMatter;
    TriState wasValidated = DoesNotMatter;
    TriState isDeVs = DoesNotMatter;
    TriState isBad = DoesNotMatter;
    TriState validIfSMIME = DoesNotMatter;

    // Each level criterion has two parts, the comparison and the level it compares with. The
    // reference level has no effect while the comparison is LevelDoesNotMatter.
    LevelState ownerTrust = LevelDoesNotMatter;
    GpgME::Key::OwnerTrust ownerTrustReferenceLevel = GpgME::Key::Unknown;
    LevelState validity = LevelDoesNotMatter;
    GpgME::UserID::Validity validityReferenceLevel = GpgME::UserID::Unknown;

    // The criteria from "disabled" to "was validated", which a user ID leaves to its key.
    bool keyCriteriaPass(const GpgME::Key &key) const;
};

namespace
{
// A property is asked only when its criterion tests it: some (compliance, the subkey capabilities)
// are far dearer than the test of the state, and most criteria of a filter do not matter.
// A state that is neither DoesNotMatter nor Set (a stray number too) wants the property false.
template<typename Subject, typename Property>
bool passes(DefaultKeyFilter::TriState state, const Subject &subject, Property property)
{
    if (state == DefaultKeyFilter::DoesNotMatter) {
        return true;
    }
    // std::invoke lets the property be a member function such as &GpgME::Key::isRevoked or a free
    // function such as isBadKey.
    const bool value = std::invoke(property, subject);
    return state == DefaultKeyFilter::Set ? value : !value;
}

// Both properties must have the wanted value: a user ID of a revoked key whose own flag is clear
// passes neither Set nor NotSet of the revoked criterion.
template<typename KeyProperty, typename UserIDProperty>
bool bothPass(DefaultKeyFilter::TriState state, const GpgME::UserID &userID, KeyProperty keyProperty,
              UserIDProperty userIDProperty)
{
    if (state == DefaultKeyFilter::DoesNotMatter) {
        return true;
    }
    // Both values are fetched before the comparison; for NotSet it is not enough that one of them
    // is false.
    const bool ofKey = std::invoke(keyProperty, userID.parent());
    const bool ofUserID = std::invoke(userIDProperty, userID);
    return state == DefaultKeyFilter::Set ? ofKey && ofUserID : !ofKey && !ofUserID;
}

// A stray number is no test at all. The level is asked only for a real test: the validity of a
// key's first user ID costs a user-ID object, and most filters test no level.
template<typename Subject, typename Level>
bool levelPasses(DefaultKeyFilter::LevelState state, const Subject &subject, Level level, int referenceLevel)
{
    // The helpers below return the levels as int, so one template serves owner trust and validity.
    // With IsAtLeast and Full as the reference, Full and Ultimate pass and Marginal fails.
    switch (state) {
    case DefaultKeyFilter::Is:
        return std::invoke(level, subject) == referenceLevel;
    case DefaultKeyFilter::IsNot:
        return std::invoke(level, subject) != referenceLevel;
    case DefaultKeyFilter::IsAtLeast:
        return std::invoke(level, subject) >= referenceLevel;
    case DefaultKeyFilter::IsAtMost:
        return std::invoke(level, subject) <= referenceLevel;
    case DefaultKeyFilter::LevelDoesNotMatter:
        break;
    }
    return true;
}

int ownerTrustOf(const GpgME::Key &key)
{
    return key.ownerTrust();
}

int validityOfFirstUserID(const GpgME::Key &key)
{
    // Index 0 is the primary user ID; the other user IDs have no influence on the key's validity
    // here.
    return key.userID(0).validity();
}

int validityOf(const GpgME::UserID &userID)
{
    return userID.validity();
}

// Restricted-encryption subkeys on a card serve messages to a group, not the owner's own use of a
// card, so they do not make the key a card key.
bool isCardKey(const GpgME::Key &key)
{
    // subkeys() returns a new vector on each call, so it is kept in one variable from which both
    // iterators come.
    const std::vector<GpgME::Subkey> subkeys = key.subkeys();
    // One ordinary subkey on a card is enough. A key whose only card subkey is for restricted
    // encryption gives false, and so does a key without subkeys.
    return std::any_of(subkeys.begin(), subkeys.end(), [](const GpgME::Subkey &subkey) {
        return subkey.isCardKey() && !GpgMECompat::canRenc(subkey);
    });
}

// Unlike the other criteria, only its two real states test anything.
bool cardKeyPasses(DefaultKeyFilter::TriState state, const GpgME::Key &key)
{
    if (state != DefaultKeyFilter::Set && state != DefaultKeyFilter::NotSet) {
        return true;
    }
    return passes(state, key, isCardKey);
}

bool isBadKey(const GpgME::Key &key)
{
    // Validity plays no part: a key that nobody has certified is not bad for that reason.
    return key.isNull() || key.isRevoked() || key.isExpired() || key.isDisabled() || key.isInvalid();
}

// The user ID's own expiry does not make it bad; its key's does.
bool isBadUserID(const GpgME::UserID &userID)
{
    // The parent is fetched once and its flags count too, so every user ID of a bad key is bad.
    const GpgME::Key key = userID.parent();
    return key.isNull() || userID.isNull() || key.isRevoked() || userID.isRevoked() || key.isExpired()
        || key.isDisabled() || key.isInvalid() || userID.isInvalid();
}

bool isOpenPGPKey(const GpgME::Key &key)
{
    // Keys of any other protocol count as false, so NotSet on this criterion selects them.
    return key.protocol() == GpgME::OpenPGP;
}

bool wasListedWithValidation(const GpgME::Key &key)
{
    // Tells how the key was listed and not how the validation came out. The list mode is a set of
    // flags, so the one bit is masked out.
    return (key.keyListMode() & GpgME::Validate) != 0;
}

bool hasFullValidity(const GpgME::UserID &userID)
{
    // Ultimate ranks above Full and therefore passes as well.
    return userID.validity() >= GpgME::UserID::Full;
}

bool firstUserIDHasFullValidity(const GpgME::Key &key)
{
    return hasFullValidity(key.userID(0));
}

// The user ID's own expiry as the key helpers judge it, its key's expiry included.
bool userIDIsExpired(const GpgME::UserID &userID)
{
    return isExpired(userID);
}
}

bool DefaultKeyFilter::Private::keyCriteriaPass(const GpgME::Key &key) const
{
    // The chain stops at the first criterion that fails. Revoked, expired and invalid are missing
    // here because a user ID has such states of its own, which the user ID form of matches() must
    // combine with the key's.
    return passes(disabled, key, &GpgME::Key::isDisabled) //
        && passes(root, key, &GpgME::Key::isRoot) //
        && passes(canEncrypt, key, &GpgME::Key::canEncrypt) //
        && passes(canSign, key, &GpgME::Key::canSign) //
        && passes(canCertify, key, &GpgME::Key::canCertify) //
        && passes(canAuthenticate, key, &GpgME::Key::canAuthenticate) //
        && passes(hasEncrypt, key, GpgMECompat::hasEncrypt) //
        && passes(hasSign, key, GpgMECompat::hasSign) //
        && passes(hasCertify, key, GpgMECompat::hasCertify) //
        && passes(hasAuthenticate, key, GpgMECompat::hasAuthenticate) //
        && passes(qualified, key, &GpgME::Key::isQualified) //
        && cardKeyPasses(cardKey, key) //
        && passes(hasSecret, key, &GpgME::Key::hasSecret) //
        && passes(isOpenPGP, key, isOpenPGPKey) //
        && passes(wasValidated, key, wasListedWithValidation);
}

// Nothing is restricted yet: derived classes and callers set only the criteria they need.
DefaultKeyFilter::DefaultKeyFilter()
    : d(new Private)
{
}

DefaultKeyFilter::~DefaultKeyFilter() = default;

bool DefaultKeyFilter::matches(const GpgME::Key &key, MatchContexts contexts) const
{
    // One shared context is enough. A filter whose context set is empty never matches.
    if (!(d->matchContexts & contexts)) {
        return false;
    }
    if (!passes(d->revoked, key, &GpgME::Key::isRevoked) || !passes(d->expired, key, &GpgME::Key::isExpired)
        || !passes(d->invalid, key, &GpgME::Key::isInvalid)) {
        return false;
    }
    if (!d->keyCriteriaPass(key)) {
        return false;
    }
    // The compliance check is one of the dear properties, so it runs only after the key has passed
    // the flag criteria.
    if (!passes(d->isDeVs, key, DeVSCompliance::keyIsCompliant) || !passes(d->isBad, key, isBadKey)) {
        return false;
    }
    // The criterion concerns S/MIME certificates alone: an OpenPGP key passes here whatever its
    // validity and whatever the state is.
    if (key.protocol() == GpgME::CMS && !passes(d->validIfSMIME, key, firstUserIDHasFullValidity)) {
        return false;
    }
    // Both levels must pass; a criterion that does not matter counts as passed.
    return levelPasses(d->ownerTrust, key, ownerTrustOf, d->ownerTrustReferenceLevel)
        && levelPasses(d->validity, key, validityOfFirstUserID, d->validityReferenceLevel);
}

// Follows the order of the key form. Where a user ID has a state of its own, that is tested in
// place of or together with the key's; the rest is asked of its parent.
bool DefaultKeyFilter::matches(const GpgME::UserID &userID, MatchContexts contexts) const
{
    if (!(d->matchContexts & contexts)) {
        return false;
    }
    // For Set, a revoked user ID of a key that is not revoked fails, since both have to be
    // revoked; it fails for NotSet too.
    if (!bothPass(d->revoked, userID, &GpgME::Key::isRevoked, &GpgME::UserID::isRevoked)
        || !bothPass(d->expired, userID, &GpgME::Key::isExpired, userIDIsExpired)
        || !bothPass(d->invalid, userID, &GpgME::Key::isInvalid, &GpgME::UserID::isInvalid)) {
        return false;
    }
    const GpgME::Key key = userID.parent();
    if (!d->keyCriteriaPass(key)) {
        return false;
    }
    // These two take the user ID and not the key, so a revoked user ID counts as bad although its
    // key may be good.
    if (!passes(d->isDeVs, userID, DeVSCompliance::userIDIsCompliant) || !passes(d->isBad, userID, isBadUserID)) {
        return false;
    }
    // Here the user ID's own validity counts and not that of the key's first one.
    if (key.protocol() == GpgME::CMS && !passes(d->validIfSMIME, userID, hasFullValidity)) {
        return false;
    }
    // Owner trust belongs to the key, validity to this user ID. With IsAtLeast Full, a key whose
    // first user ID is Full and second Marginal matches as a key, but its second user ID does not.
    return levelPasses(d->ownerTrust, key, ownerTrustOf, d->ownerTrustReferenceLevel)
        && levelPasses(d->validity, userID, validityOf, d->validityReferenceLevel);
}

unsigned int DefaultKeyFilter::specificity() const
{
    return d->specificity;
}

// The number is only stored: neither form of matches() looks at it.
void DefaultKeyFilter::setSpecificity(unsigned int specificity)
{
    d->specificity = specificity;
}

QString DefaultKeyFilter::id() const
{
    return d->id;
}

void DefaultKeyFilter::setId(const QString &id)
{
    d->id = id;
}

// The same set that matches() compares with the requested contexts.
KeyFilter::MatchContexts DefaultKeyFilter::availableMatchContexts() const
{
    return d->matchContexts;
}

// Replaces the whole set; to add a context, combine it with the present ones first.
void DefaultKeyFilter::setMatchContexts(MatchContexts contexts)
{
    d->matchContexts = contexts;
}

QColor DefaultKeyFilter::fgColor() const
{
    return d->fgColor;
}

void DefaultKeyFilter::setFgColor(const QColor &color)
{
    d->fgColor = color;
}

QColor DefaultKeyFilter::bgColor() const
{
    return d->bgColor;
}

void DefaultKeyFilter::setBgColor(const QColor &color)
{
    d->bgColor = color;
}

QString DefaultKeyFilter::name() const
{
    return d->name;
}

void DefaultKeyFilter::setName(const QString &name)
{
    d->name = name;
}

QString DefaultKeyFilter::icon() const
{
    return d->icon;
}

void DefaultKeyFilter::setIcon(const QString &icon)
{
    d->icon = icon;
}

QString DefaultKeyFilter::description() const
{
    return d->description;
}

void DefaultKeyFilter::setDescription(const QString &description)
{
    d->description = description;
}

// Built anew from the three flags on each call, so later changes of the filter do not alter a
// description already handed out. The arguments are all bool: a changed order would still compile.
KeyFilter::FontDescription DefaultKeyFilter::fontDescription() const
{
    return FontDescription::create(bold(), italic(), strikeOut());
}

bool DefaultKeyFilter::bold() const
{
    return d->bold;
}

void DefaultKeyFilter::setBold(bool value)
{
    d->bold = value;
}

bool DefaultKeyFilter::italic() const
{
    return d->italic;
}

void DefaultKeyFilter::setItalic(bool value)
{
    d->italic = value;
}

bool DefaultKeyFilter::strikeOut() const
{
    return d->strikeOut;
}

void DefaultKeyFilter::setStrikeOut(bool value)
{
    d->strikeOut = value;
}

// Defines one getter and setter pair. The setter stores any value unchecked; the helpers that test
// the states decide what a stray number means.
#define TAMBER_TRISTATE_ACCESSORS(getter, setter, field)                                                               \
    DefaultKeyFilter::TriState DefaultKeyFilter::getter() const                                                        \
    {                                                                                                                  \
        return d->field;                                                                                               \
    }                                                                                                                  \
    void DefaultKeyFilter::setter(TriState value)                                                                      \
    {                                                                                                                  \
        d->field = value;                                                                                              \
    }

// The field is a separate argument because it can differ from the getter's name, as in isDeVS()
// and isDeVs. A new criterion needs a line here, a field in Private and a test in both forms of
// matches() or in keyCriteriaPass().
TAMBER_TRISTATE_ACCESSORS(revoked, setRevoked, revoked)
TAMBER_TRISTATE_ACCESSORS(expired, setExpired, expired)
TAMBER_TRISTATE_ACCESSORS(invalid, setInvalid, invalid)
TAMBER_TRISTATE_ACCESSORS(disabled, setDisabled, disabled)
TAMBER_TRISTATE_ACCESSORS(root, setRoot, root)
TAMBER_TRISTATE_ACCESSORS(canEncrypt, setCanEncrypt, canEncrypt)
TAMBER_TRISTATE_ACCESSORS(canSign, setCanSign, canSign)
TAMBER_TRISTATE_ACCESSORS(canCertify, setCanCertify, canCertify)
TAMBER_TRISTATE_ACCESSORS(canAuthenticate, setCanAuthenticate, canAuthenticate)
TAMBER_TRISTATE_ACCESSORS(hasEncrypt, setHasEncrypt, hasEncrypt)
TAMBER_TRISTATE_ACCESSORS(hasSign, setHasSign, hasSign)
TAMBER_TRISTATE_ACCESSORS(hasCertify, setHasCertify, hasCertify)
TAMBER_TRISTATE_ACCESSORS(hasAuthenticate, setHasAuthenticate, hasAuthenticate)
TAMBER_TRISTATE_ACCESSORS(qualified, setQualified, qualified)
TAMBER_TRISTATE_ACCESSORS(cardKey, setCardKey, cardKey)
TAMBER_TRISTATE_ACCESSORS(hasSecret, setHasSecret, hasSecret)
TAMBER_TRISTATE_ACCESSORS(isOpenPGP, setIsOpenPGP, isOpenPGP)
TAMBER_TRISTATE_ACCESSORS(wasValidated, setWasValidated, wasValidated)
TAMBER_TRISTATE_ACCESSORS(isDeVS, setIsDeVs, isDeVs)
TAMBER_TRISTATE_ACCESSORS(isBad, setIsBad, isBad)
TAMBER_TRISTATE_ACCESSORS(validIfSMIME, setValidIfSMIME, validIfSMIME)

#undef TAMBER_TRISTATE_ACCESSORS

DefaultKeyFilter::LevelState DefaultKeyFilter::ownerTrust() const
{
    return d->ownerTrust;
}

// Sets the comparison only; the level it refers to is set separately, in either order.
void DefaultKeyFilter::setOwnerTrust(LevelState state)
{
    d->ownerTrust = state;
}

GpgME::Key::OwnerTrust DefaultKeyFilter::ownerTrustReferenceLevel() const
{
    return d->ownerTrustReferenceLevel;
}

void DefaultKeyFilter::setOwnerTrustReferenceLevel(GpgME::Key::OwnerTrust level)
{
    d->ownerTrustReferenceLevel = level;
}

DefaultKeyFilter::LevelState DefaultKeyFilter::validity() const
{
    return d->validity;
}

// IsAtLeast with the reference level left at Unknown accepts every validity, as Unknown is the
// lowest, so set both parts for a real test.
void DefaultKeyFilter::setValidity(LevelState state)
{
    d->validity = state;
}

GpgME::UserID::Validity DefaultKeyFilter::validityReferenceLevel() const
{
    return d->validityReferenceLevel;
}

// The level itself is included by IsAtLeast and IsAtMost: with Marginal, IsAtMost accepts Marginal
// and turns down Full.
void DefaultKeyFilter::setValidityReferenceLevel(GpgME::UserID::Validity level)
{
    d->validityReferenceLevel = level;
}
}
