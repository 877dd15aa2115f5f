/*
 * Converts both preference enumerations to and from one list of configuration strings, and each to
 * its own translated labels. The string conversions go through plain ints, which works only while
 * the two enumerations keep equal values that run without a gap from 1 in the order of the list.
 * The int 0 stands for no preference and has no string.
 */
#include "environment/cryptopreferences.h"

#include "environment/i18n_p.h"

#include <iterator>

namespace
{
// Indexed by the preference's value minus 1.
constexpr const char *preferenceStrings[] = {
    "never",
    "always",
    "alwaysIfPossible",
    "askAlways",
    "askWhenPossible",
};
// Taken from the array, so the range check and the search below follow when a string is added.
constexpr int preferenceCount = static_cast<int>(std::size(preferenceStrings));

const char *preferenceToString(int value)
{
    // The range check comes before the index: 0 and 6 give null, 1 gives element 0 ("never") and 5
    // gives element 4.
    return value >= 1 && value <= preferenceCount ? preferenceStrings[value - 1] : nullptr;
}

int stringToPreference(const QString &text)
{
    for (int i = 0; i < preferenceCount; ++i) {
        if (text == QLatin1String(preferenceStrings[i])) {
            // "askAlways" is found at i = 3 and becomes 4, the inverse of the index step in
            // preferenceToString().
            return i + 1;
        }
    }
    return 0;
}
}

namespace Tamber
{
const char *encryptionPreferenceToString(EncryptionPreference preference)
{
    return preferenceToString(preference);
}

const char *signingPreferenceToString(SigningPreference preference)
{
    return preferenceToString(preference);
}

EncryptionPreference stringToEncryptionPreference(const QString &text)
{
    return static_cast<EncryptionPreference>(stringToPreference(text));
}

SigningPreference stringToSigningPreference(const QString &text)
{
    return static_cast<SigningPreference>(stringToPreference(text));
}

QString encryptionPreferenceToLabel(EncryptionPreference preference)
{
    switch (preference) {
    case EncryptionNever:
        return zfi18ndS(translationDomain, "Never Encrypt");
    case EncryptionAlways:
        return zfi18ndS(translationDomain, "Always Encrypt");
    case EncryptionAlwaysIfPossible:
        return zfi18ndS(translationDomain, "Always Encrypt If Possible");
    case EncryptionAskAlways:
        return zfi18ndS(translationDomain, "Ask");
    case EncryptionAskWhenPossible:
        return zfi18ndS(translationDomain, "Ask Whenever Possible");
    case EncryptionNoPreference:
        break;
    }
    // Reached for no preference and also for a value outside the enumeration, such as 9, because
    // the switch has no default label.
    return zfxi18ndcS(translationDomain, "no specific preference", "<placeholder>none</placeholder>");
}

QString signingPreferenceToLabel(SigningPreference preference)
{
    switch (preference) {
    case SigningNever:
        return zfi18ndS(translationDomain, "Never Sign");
    case SigningAlways:
        return zfi18ndS(translationDomain, "Always Sign");
    case SigningAlwaysIfPossible:
        return zfi18ndS(translationDomain, "Always Sign If Possible");
    case SigningAskAlways:
        return zfi18ndS(translationDomain, "Ask");
    case SigningAskWhenPossible:
        return zfi18ndS(translationDomain, "Ask Whenever Possible");
    case SigningNoPreference:
        break;
    }
    return zfi18ndcS(translationDomain, "no specific preference", "<none>");
}
}
