// Whether a correspondent's messages are to be encrypted and signed, with configuration strings and
// labels. Both enumerations share their values and string forms.
#pragma once

#include <QString>

namespace Tamber
{
enum EncryptionPreference {
    EncryptionNoPreference = 0,
    EncryptionNever = 1,
    EncryptionAlways = 2,
    EncryptionAlwaysIfPossible = 3,
    EncryptionAskAlways = 4,
    EncryptionAskWhenPossible = 5,
};

enum SigningPreference {
    SigningNoPreference = 0,
    SigningNever = 1,
    SigningAlways = 2,
    SigningAlwaysIfPossible = 3,
    SigningAskAlways = 4,
    SigningAskWhenPossible = 5,
};

// "never", "always", "alwaysIfPossible", "askAlways", "askWhenPossible"; null for no preference and
// for any value outside the enumeration.
const char *encryptionPreferenceToString(EncryptionPreference preference);
const char *signingPreferenceToString(SigningPreference preference);

// Exact matches only (letter case counts); any other text gives no preference.
EncryptionPreference stringToEncryptionPreference(const QString &text);
SigningPreference stringToSigningPreference(const QString &text);

// Translated labels; no preference and unknown values get the label for no preference.
QString encryptionPreferenceToLabel(EncryptionPreference preference);
QString signingPreferenceToLabel(SigningPreference preference);
}
