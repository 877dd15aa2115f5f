/*
 * Turns the bytes of a distinguished name into a flat attribute list and supplies the text rules
 * for printing one. Both parse() overloads end in parseRange(), which refuses raw zero bytes and
 * then runs a Parser over the range. For each attribute the parser reads a name, a hex or plain
 * value and a separator, all moving the same cursor. A failure in any of these steps drops the
 * whole result, including the attributes already read.
 */
#include "qgpgme/dnparser_p.h"

#include <cstring>
#include <optional>

namespace QGpgME::DNText
{
namespace
{
struct OidRow {
    const char *name;
    const char *oid;
};

// "ST" is an alias rather than an identifier: it makes a parsed ST attribute an SP attribute.
constexpr OidRow oidTable[] = {
    {"SP", "ST"},
    {"NameDistinguisher", "0.2.262.1.10.7.20"},
    {"EMAIL", "1.2.840.113549.1.9.1"},
    {"SN", "2.5.4.4"},
    {"SerialNumber", "2.5.4.5"},
    {"T", "2.5.4.12"},
    {"D", "2.5.4.13"},
    {"BC", "2.5.4.15"},
    {"ADDR", "2.5.4.16"},
    {"PC", "2.5.4.17"},
    {"GN", "2.5.4.42"},
    {"Pseudo", "2.5.4.65"},
};

char asciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

// Case-insensitive for ASCII letters only, so that the result never depends on the locale.
bool equalsIgnoringAsciiCase(const char *a, std::size_t aLength, const char *b)
{
    // The input text need not end in a zero byte, so its length is compared first and the loop
    // stays inside both texts.
    if (std::strlen(b) != aLength) {
        return false;
    }
    for (std::size_t i = 0; i < aLength; ++i) {
        if (asciiLower(a[i]) != asciiLower(b[i])) {
            return false;
        }
    }
    return true;
}

// Also resolves the alias, so "st" gives "SP". A null result tells parseName() to keep the name as
// written.
const char *nameForOid(const char *oid, std::size_t length)
{
    for (const OidRow &row : oidTable) {
        if (equalsIgnoringAsciiCase(oid, length, row.oid)) {
            return row.name;
        }
    }
    return nullptr;
}

std::optional<int> hexDigit(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return std::nullopt;
}

bool isNameTrailingSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isOneOf(char c, const char *set)
{
    // strchr() also finds the zero byte that ends the set, so without the first test a zero byte
    // would count as a member.
    return c != '\0' && std::strchr(set, c) != nullptr;
}

// Characters that end a plain value when they are not escaped.
constexpr char valueTerminators[] = "#+,;<=>";
// Characters that a backslash makes stand for themselves.
constexpr char escapableCharacters[] = " \"#+,;<=>\\";
constexpr char attributeSeparators[] = "+,;";

// A cursor over the half-open range from p to end, which need not be zero-terminated. Methods do
// not restore p when they fail, because run() gives up at the first failure.
class Parser
{
public:
    Parser(const char *begin, const char *end)
        : p(begin)
        , end(end)
    {
    }

    std::optional<ParsedAttributes> run()
    {
        ParsedAttributes result;
        for (;;) {
            skipBlanks();
            // Testing for the end here accepts empty input and a trailing separator: "CN=Ann, "
            // gives one attribute.
            if (atEnd()) {
                return result;
            }
            std::optional<ParsedAttribute> attribute = parseAttribute();
            if (!attribute) {
                return std::nullopt;
            }
            result.append(*attribute);
            if (atEnd()) {
                return result;
            }
        }
    }

private:
    bool atEnd() const
    {
        return p == end;
    }

    void skipBlanks()
    {
        while (!atEnd() && *p == ' ') {
            ++p;
        }
    }

    std::optional<ParsedAttribute> parseAttribute()
    {
        std::optional<QByteArray> name = parseName();
        if (!name) {
            return std::nullopt;
        }
        std::optional<QByteArray> value = (!atEnd() && *p == '#') ? parseHexValue() : parsePlainValue();
        if (!value || !consumeSeparator()) {
            return std::nullopt;
        }
        // The bytes are decoded only once the value is complete, since one character may come from
        // several escapes: "\C3\A9" is two bytes but the single letter "é".
        return ParsedAttribute{QString::fromUtf8(*name).toUpper(), QString::fromUtf8(*value)};
    }

    // Everything up to the next "=" is the name; the search starts at the second character, so
    // the first one always belongs to it.
    std::optional<QByteArray> parseName()
    {
        // Needs at least one byte left, which run() ensures by testing atEnd() first; otherwise
        // the unsigned length would wrap around.
        const void *found = std::memchr(p + 1, '=', std::size_t(end - (p + 1)));
        if (!found) {
            return std::nullopt;
        }
        const char *equals = static_cast<const char *>(found);
        const char *nameEnd = equals;
        // "CN =Ann" gives the name "CN". The bound at p matters for a name made only of such
        // characters, such as a lone tab; it ends up empty, and attributeText() later leaves it
        // out.
        while (nameEnd > p && isNameTrailingSpace(nameEnd[-1])) {
            --nameEnd;
        }
        QByteArray name(p, nameEnd - p);
        if (const char *mapped = nameForOid(name.constData(), std::size_t(name.size()))) {
            name = QByteArray(mapped);
        }
        p = equals + 1;
        return name;
    }

    std::optional<QByteArray> parseHexValue()
    {
        ++p; // the "#"
        const char *digits = p;
        while (!atEnd() && hexDigit(*p)) {
            ++p;
        }
        const auto count = p - digits;
        // Two digits make one byte: "#4142" gives 0x41 0x42, the text "AB", while "#" alone and
        // "#414" are refused.
        if (count == 0 || count % 2 != 0) {
            return std::nullopt;
        }
        QByteArray value;
        value.reserve(count / 2);
        for (const char *d = digits; d < p; d += 2) {
            const char byte = char(*hexDigit(d[0]) << 4 | *hexDigit(d[1]));
            if (byte == '\0') {
                return std::nullopt;
            }
            value.append(byte);
        }
        return value;
    }

    std::optional<QByteArray> parsePlainValue()
    {
        QByteArray value;
        // Blanks do not end a value, so "CN=Ann ,O=Org" yields "Ann " with its blank. In "CN=a=b"
        // the loop stops at the second "=", which consumeSeparator() then refuses.
        while (!atEnd() && !isOneOf(*p, valueTerminators)) {
            // Quoted values are not supported: a bare quote fails the parse, and only an escaped
            // one can be part of a value.
            if (*p == '"') {
                return std::nullopt;
            }
            if (*p == '\\') {
                std::optional<char> escaped = parseEscape();
                if (!escaped) {
                    return std::nullopt;
                }
                value.append(*escaped);
                continue;
            }
            value.append(*p++);
        }
        return value;
    }

    // A backslash followed by an escapable character or by two hex digits (not "00").
    std::optional<char> parseEscape()
    {
        ++p; // the backslash
        if (atEnd()) {
            return std::nullopt;
        }
        if (isOneOf(*p, escapableCharacters)) {
            return *p++;
        }
        if (end - p < 2) {
            return std::nullopt;
        }
        const std::optional<int> high = hexDigit(p[0]);
        const std::optional<int> low = hexDigit(p[1]);
        // "\2C" gives 2 << 4 | 12 = 44, a comma that belongs to the value and does not separate
        // attributes.
        if (!high || !low || (*high == 0 && *low == 0)) {
            return std::nullopt;
        }
        p += 2;
        return char(*high << 4 | *low);
    }

    // After a value only blanks and then the end or one separator may follow.
    bool consumeSeparator()
    {
        // This matters after a hex value, as in "#4142 ,"; a plain value has already taken its
        // trailing blanks.
        skipBlanks();
        if (atEnd()) {
            return true;
        }
        if (isOneOf(*p, attributeSeparators)) {
            ++p;
            return true;
        }
        return false;
    }

    const char *p;
    const char *const end;
};

ParsedAttributes parseRange(const char *begin, const char *end)
{
    // Covers raw zero bytes only; those written as an escape or as hex digits are refused where
    // they are decoded.
    if (std::memchr(begin, '\0', std::size_t(end - begin))) {
        return {};
    }
    // Callers cannot tell malformed input from empty input, as both give an empty list.
    return Parser(begin, end).run().value_or(ParsedAttributes());
}
}

ParsedAttributes parse(const QByteArray &utf8)
{
    return parseRange(utf8.constData(), utf8.constData() + utf8.size());
}

ParsedAttributes parse(const char *utf8)
{
    if (!utf8) {
        return {};
    }
    return parseRange(utf8, utf8 + std::strlen(utf8));
}

QString escape(const QString &value)
{
    QString result;
    result.reserve(value.size());
    for (const QChar c : value) {
        switch (c.unicode()) {
        case u'"':
        case u'+':
        case u',':
        case u';':
        case u'<':
        case u'>':
        case u'\\':
            result += QLatin1Char('\\');
            break;
        default:
            break;
        }
        result += c;
    }
    return result;
}

QString attributeText(const QString &name, const QString &value)
{
    if (name.isEmpty() || value.isEmpty()) {
        return QString();
    }
    // Trimming comes before escaping and affects only the ends: " Smith, Ann " under CN becomes
    // "CN=Smith\, Ann".
    return name.trimmed() + QLatin1Char('=') + escape(value.trimmed());
}

const QStringList &defaultAttributeOrder()
{
    static const QStringList order = {
        QStringLiteral("CN"), QStringLiteral("L"), QStringLiteral("_X_"),
        QStringLiteral("OU"), QStringLiteral("O"), QStringLiteral("C"),
    };
    return order;
}

QString unmatchedPlaceholder()
{
    return QStringLiteral("_X_");
}

const char *oidForAttributeName(const QString &name)
{
    const QByteArray utf8 = name.toUtf8();
    // The reverse lookup by the name column, so "SP" gives the alias "ST" and not a numeric
    // identifier.
    for (const OidRow &row : oidTable) {
        if (equalsIgnoringAsciiCase(utf8.constData(), std::size_t(utf8.size()), row.name)) {
            return row.oid;
        }
    }
    return nullptr;
}

const char *attributeNameForOID(const char *oid)
{
    if (!oid) {
        return nullptr;
    }
    return nameForOid(oid, std::strlen(oid));
}
}
