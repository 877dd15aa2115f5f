// Small helpers on texts and byte strings shared across the library.
#pragma once

#include <QByteArray>
#include <QStringList>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Tamber
{
// Percent-and-plus encoding as gpg-agent and dirmngr read it: a space becomes "+", the reserved bytes
// (" # $ % ' + =) and the control bytes 0x00-0x1F and 0x7F-0xA0 become "%HH" with upper-case digits;
// every other byte is kept. Input is read up to its first NUL byte.
std::string hexencode(const std::string &s);
std::string hexencode(const char *s);
QByteArray hexencode(const QByteArray &s);

// The inverse: "+" becomes a space and "%HH" the byte. Throws Tamber::Exception (code 276) on a
// truncated or invalid escape.
std::string hexdecode(const std::string &s);
std::string hexdecode(const char *s);
QByteArray hexdecode(const QByteArray &s);

// Splits at c into views of sv; maxParts 0 means no limit, otherwise the last part holds the rest.
std::vector<std::string_view> split(std::string_view sv, char c, unsigned maxParts = 0);

std::vector<std::string> toStrings(const std::vector<std::string_view> &stringViews);
std::vector<std::string> toStdStrings(const QStringList &list);

// A complete base-10 int with an optional leading minus sign, or nothing.
std::optional<int> svToInt(std::string_view sv);
}
