// Key IDs and fingerprints written for eyes (grouped) and for screen readers (spelt out).
#pragma once

#include <QString>

namespace Tamber::Formatting
{
// Upper case in groups of four separated by blanks, with two blanks in the middle of a 40-digit
// fingerprint; a 64-digit fingerprint is cut to its first 50 digits in groups of five. A null text
// for a null pointer.
QString prettyID(const char *id);
// Every character separated by a blank, the groups (five for a 64-digit fingerprint cut to 50 digits,
// four for other IDs whose length is a multiple of four) by ", "; any other ID unchanged. The letter
// case is kept.
QString accessibleHexID(const char *id);
}
