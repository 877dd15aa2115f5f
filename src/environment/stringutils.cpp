/*
 * Converts between raw bytes and percent-and-plus escaped text, splits texts and parses integers.
 * The std::string versions of hexencode() and hexdecode() do the work; the other overloads forward
 * to them. split() returns views into the caller's buffer, which must outlive them, and
 * toStrings() makes independent copies. On bad input hexdecode() throws, whereas svToInt() logs
 * and returns nothing.
 */
#include "environment/stringutils.h"

#include "environment/exception.h"
#include "environment/i18n_p.h"
#include "environment/librarylog.h"

#include <charconv>
#include <system_error>

namespace
{
constexpr int assuanSyntaxError = 276;

// Plus and percent must be listed because hexdecode() gives both a special meaning: a literal plus
// left as it is would come back as a space.
bool needsPercentEscape(unsigned char c)
{
    switch (c) {
    case '"':
    case '#':
    case '$':
    case '%':
    case '\'':
    case '+':
    case '=':
        return true;
    default:
        // Control bytes, DEL and 0x80-0xA0 are escaped too: written as "+" they would come back as
        // blanks and UTF-8 text ("Ü" is C3 9C) would lose data.
        return c < 0x20 || (c >= 0x7F && c <= 0xA0);
    }
}

[[noreturn]] void throwPrematureEnd()
{
    throw Tamber::Exception(assuanSyntaxError,
                            zfi18ndS(Tamber::translationDomain, "Premature end of hex-encoded char in input stream"));
}

int hexDigitValue(unsigned char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    throw Tamber::Exception(assuanSyntaxError,
                            zfi18nd(Tamber::translationDomain, "Invalid hex char '%1' in input stream.")
                                .subs(QString(QChar::fromLatin1(static_cast<char>(c))))
                                .toString());
}
}

namespace Tamber
{
std::string hexencode(const std::string &in)
{
    static const char hexDigits[] = "0123456789ABCDEF";
    std::string result;
    result.reserve(3 * in.size());
    for (const char ch : in) {
        // A plain char may be negative, and its shifted value would then index outside hexDigits.
        const auto c = static_cast<unsigned char>(ch);
        if (c == ' ') {
            result += '+';
        } else if (needsPercentEscape(c)) {
            result += '%';
            // The high digit comes first: '+' is 0x2B, so 2 and B give "%2B".
            result += hexDigits[c >> 4];
            result += hexDigits[c & 0xF];
        } else {
            result += ch;
        }
    }
    return result;
}

std::string hexencode(const char *in)
{
    return in ? hexencode(std::string(in)) : std::string();
}

QByteArray hexencode(const QByteArray &in)
{
    // Null stays null, while an empty array gives an empty one that is not null.
    if (in.isNull()) {
        return QByteArray();
    }
    const std::string result = hexencode(in.constData());
    return QByteArray(result.data(), static_cast<qsizetype>(result.size()));
}

std::string hexdecode(const std::string &in)
{
    std::string result;
    result.reserve(in.size());
    for (std::string::size_type i = 0, end = in.size(); i != end; ++i) {
        const char ch = in[i];
        if (ch == '+') {
            result += ' ';
        } else if (ch == '%') {
            // The end is checked before each digit is read, so "%" and "%4" throw. It also keeps i
            // from passing end, which the loop's != test relies on.
            if (++i == end) {
                throwPrematureEnd();
            }
            const int high = hexDigitValue(static_cast<unsigned char>(in[i]));
            if (++i == end) {
                throwPrematureEnd();
            }
            const int low = hexDigitValue(static_cast<unsigned char>(in[i]));
            result += static_cast<char>(high * 16 + low);
        } else {
            result += ch;
        }
    }
    return result;
}

std::string hexdecode(const char *in)
{
    return in ? hexdecode(std::string(in)) : std::string();
}

QByteArray hexdecode(const QByteArray &in)
{
    if (in.isNull()) {
        return QByteArray();
    }
    const std::string result = hexdecode(in.constData());
    // The explicit length keeps NUL bytes that were decoded from "%00".
    return QByteArray(result.data(), static_cast<qsizetype>(result.size()));
}

std::vector<std::string_view> split(std::string_view sv, char c, unsigned maxParts)
{
    if (maxParts == 1) {
        return {sv};
    }
    std::vector<std::string_view> result;
    result.reserve(maxParts > 0 ? maxParts : 8);
    std::string_view::size_type start = 0;
    for (auto pos = sv.find(c, start); pos != std::string_view::npos; pos = sv.find(c, start)) {
        // Stops one part short of the limit so that the rest fits in the last one: "a:b:c" split
        // at ':' with maxParts 2 gives "a" and "b:c".
        if (maxParts != 0 && result.size() + 1 >= maxParts) {
            break;
        }
        result.push_back(sv.substr(start, pos - start));
        start = pos + 1;
    }
    // Runs even when no separator was found, so empty input gives one empty part, and a trailing
    // separator adds an empty one.
    result.push_back(sv.substr(start));
    return result;
}

std::vector<std::string> toStrings(const std::vector<std::string_view> &stringViews)
{
    return std::vector<std::string>(stringViews.begin(), stringViews.end());
}

std::vector<std::string> toStdStrings(const QStringList &list)
{
    std::vector<std::string> result;
    result.reserve(static_cast<std::size_t>(list.size()));
    for (const QString &s : list) {
        result.push_back(s.toStdString());
    }
    return result;
}

std::optional<int> svToInt(std::string_view sv)
{
    int value = 0;
    const char *const first = sv.data();
    const char *const last = sv.data() + sv.size();
    const auto [ptr, ec] = std::from_chars(first, last, value);
    const QString input = QString::fromUtf8(sv.data(), static_cast<qsizetype>(sv.size()));
    // Empty input, a leading space or plus sign and a number outside the range of int fail here.
    if (ec != std::errc()) {
        qCDebug(TAMBER_LOG) << "svToInt" << "Error: Failed to convert" << input << "to int ("
                            << QString::fromStdString(std::make_error_code(ec).message()) << ")";
        return std::nullopt;
    }
    // Parsing stops at the first character that does not fit: "12x" yields 12 with ptr at position
    // 2, and is refused.
    if (ptr != last) {
        qCDebug(TAMBER_LOG) << "svToInt" << "Error: Failed to convert" << input << "to int ( invalid character at position"
                            << (ptr - first) << ")";
        return std::nullopt;
    }
    return value;
}
}
