#include "presentation/zfconfigbasedkeyfilter.h"

#include <zf/zfconfiggroup.h>

#include <QRegularExpression>

#include <iterator>

namespace Tamber
{
namespace
{
struct TriStateEntry {
    const char *key;
    void (DefaultKeyFilter::*setter)(DefaultKeyFilter::TriState);
};

// In the order they are read.
const TriStateEntry triStateEntries[] = {
    {"is-revoked", &DefaultKeyFilter::setRevoked},
    {"is-expired", &DefaultKeyFilter::setExpired},
    {"is-invalid", &DefaultKeyFilter::setInvalid},
    {"is-disabled", &DefaultKeyFilter::setDisabled},
    {"is-root-certificate", &DefaultKeyFilter::setRoot},
    {"can-encrypt", &DefaultKeyFilter::setCanEncrypt},
    {"can-sign", &DefaultKeyFilter::setCanSign},
    {"can-certify", &DefaultKeyFilter::setCanCertify},
    {"can-authenticate", &DefaultKeyFilter::setCanAuthenticate},
    {"has-encrypt", &DefaultKeyFilter::setHasEncrypt},
    {"has-sign", &DefaultKeyFilter::setHasSign},
    {"has-certify", &DefaultKeyFilter::setHasCertify},
    {"has-authenticate", &DefaultKeyFilter::setHasAuthenticate},
    {"is-qualified", &DefaultKeyFilter::setQualified},
    {"is-cardkey", &DefaultKeyFilter::setCardKey},
    {"has-secret-key", &DefaultKeyFilter::setHasSecret},
    {"is-openpgp-key", &DefaultKeyFilter::setIsOpenPGP},
    {"was-validated", &DefaultKeyFilter::setWasValidated},
    {"is-de-vs", &DefaultKeyFilter::setIsDeVs},
};

struct LevelPrefix {
    const char *prefix;
    DefaultKeyFilter::LevelState state;
};

// The first of these that a group has wins.
const LevelPrefix levelPrefixes[] = {
    {"is-", DefaultKeyFilter::Is},
    {"is-not-", DefaultKeyFilter::IsNot},
    {"is-at-least-", DefaultKeyFilter::IsAtLeast},
    {"is-at-most-", DefaultKeyFilter::IsAtMost},
};

// Index = level number, the same for owner trust and validity.
const char *const levelNames[] = {"unknown", "undefined", "never", "marginal", "full", "ultimate"};

struct ContextWord {
    const char *word;
    KeyFilter::MatchContexts contexts;
};

const ContextWord contextWords[] = {
    {"any", KeyFilter::AnyMatchContext},
    {"appearance", KeyFilter::Appearance},
    {"filtering", KeyFilter::Filtering},
};

// An unknown word (an empty one too) is level 0, Unknown.
int levelFromName(const QString &value)
{
    const QString word = value.toLower();
    for (std::size_t level = 0; level < std::size(levelNames); ++level) {
        if (word == QLatin1String(levelNames[level])) {
            return static_cast<int>(level);
        }
    }
    return 0;
}

struct LevelSetting {
    DefaultKeyFilter::LevelState state = DefaultKeyFilter::LevelDoesNotMatter;
    int level = 0;
};

// The level test of the first "<prefix><subject>" entry the group has, if any.
bool readLevelSetting(const ZfConfigGroup &group, const char *subject, LevelSetting *setting)
{
    for (const LevelPrefix &prefix : levelPrefixes) {
        const QString key = QLatin1String(prefix.prefix) + QLatin1String(subject);
        if (group.hasKey(key)) {
            setting->state = prefix.state;
            setting->level = levelFromName(group.readEntry(key, QString()));
            return true;
        }
    }
    return false;
}

const ContextWord *findContextWord(QStringView word)
{
    for (const ContextWord &contextWord : contextWords) {
        if (word == QLatin1String(contextWord.word)) {
            return &contextWord;
        }
    }
    return nullptr;
}

// Words add their contexts, "!word" takes them away again, from left to right.
KeyFilter::MatchContexts readMatchContexts(const ZfConfigGroup &group)
{
    static const QRegularExpression separators(QStringLiteral("[^a-z!]+"));
    const QStringList words =
        group.readEntry("match-contexts", "any").toLower().split(separators, Qt::SkipEmptyParts);

    KeyFilter::MatchContexts contexts = KeyFilter::NoMatchContext;
    for (const QString &word : words) {
        if (const ContextWord *added = findContextWord(word)) {
            contexts |= added->contexts;
        } else if (const ContextWord *removed = word.startsWith(QLatin1Char('!')) ? findContextWord(QStringView(word).mid(1)) : nullptr) {
            contexts &= ~removed->contexts;
        } else {
            // Administrators edit these files by hand: say what was ignored rather than guess.
            qWarning("%s", qUtf8Printable(QStringLiteral("ZfConfigBasedKeyFilter: found unknown match context '%1' in group '%2'")
                                              .arg(word, group.name())));
        }
    }
    if (!contexts) {
        // A filter that takes part nowhere would be a configuration that does nothing at all.
        qWarning("%s", qUtf8Printable(QStringLiteral("ZfConfigBasedKeyFilter: match context in group '%1' evaluates to "
                                                     "NoMatchContext, replaced by AnyMatchContext")
                                          .arg(group.name())));
        contexts = KeyFilter::AnyMatchContext;
    }
    return contexts;
}
}

ZfConfigBasedKeyFilter::ZfConfigBasedKeyFilter(const ZfConfigGroup &group)
{
    setFgColor(group.readEntry("foreground-color", QColor()));
    setBgColor(group.readEntry("background-color", QColor()));
    setName(group.readEntry("Name", group.name()));
    setDescription(group.readEntry("Description", QString()));
    setIcon(group.readEntry("icon", QString()));
    setId(group.readEntry("id", group.name()));
    setItalic(group.readEntry("font-italic", false));
    setBold(group.readEntry("font-bold", false));
    setStrikeOut(group.readEntry("font-strikeout", false));

    // An entry present with the value false counts as much as one with true: both are a test.
    unsigned int counted = 0;
    for (const TriStateEntry &entry : triStateEntries) {
        if (group.hasKey(entry.key)) {
            (this->*entry.setter)(group.readEntry(entry.key, false) ? Set : NotSet);
            ++counted;
        }
    }

    LevelSetting ownerTrustSetting;
    if (readLevelSetting(group, "ownertrust", &ownerTrustSetting)) {
        setOwnerTrust(ownerTrustSetting.state);
        setOwnerTrustReferenceLevel(static_cast<GpgME::Key::OwnerTrust>(ownerTrustSetting.level));
        ++counted;
    }
    LevelSetting validitySetting;
    if (readLevelSetting(group, "validity", &validitySetting)) {
        setValidity(validitySetting.state);
        setValidityReferenceLevel(static_cast<GpgME::UserID::Validity>(validitySetting.level));
        ++counted;
    }

    // A stated specificity replaces the count; a negative one wraps round, as the unsigned field has it.
    setSpecificity(group.hasKey("specificity") ? static_cast<unsigned int>(group.readEntry("specificity", 0)) : counted);

    setMatchContexts(readMatchContexts(group));
}

ZfConfigBasedKeyFilter::~ZfConfigBasedKeyFilter() = default;
}
