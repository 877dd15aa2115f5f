/*
 * Turns a message with semantic tags into display text in one left-to-right pass, as HTML or as
 * plain text. A Renderer first scans the message for a structural tag and fixes the output form
 * from that, because the opening wrapper and the escaping of the very first character depend on
 * it. It then steps through the message: at '<', '&' and '%' it tries to read a tag, an entity or
 * a placeholder, and what does not parse goes out as a literal character. Output is not read
 * again, so a tag or placeholder inside a filled-in value has no effect.
 */
#include "zf/zfmarkup_p.h"

#include "zf/zfsubstitution_p.h"

#include <QStringView>

#include <optional>

namespace
{
enum class TagKind { Open, Close, Empty };

// The views point into the message, so a Tag must not outlive it. The length counts from '<' to
// '>' inclusive and is what the renderer skips: 5 for <nl/>.
struct Tag {
    QStringView name;
    QStringView attributes;
    TagKind kind;
    qsizetype length;
};

bool isAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isNameCharacter(QChar c)
{
    return isAsciiLetter(c) || isAsciiDigit(c) || c == QLatin1Char('-') || c == QLatin1Char('_') || c == QLatin1Char(':');
}

// The end of a tag's attributes: the position of its closing '>', or -1 when the '<' at the start
// does not open a well-formed tag (then it is an ordinary character).
qsizetype endOfTag(QStringView text, qsizetype pos)
{
    // A null quote means outside quotes. Inside them '<' and '>' are ordinary, so an attribute
    // value may hold either, and only the same quote character ends the value.
    QChar quote;
    for (; pos < text.size(); ++pos) {
        const QChar c = text[pos];
        if (!quote.isNull()) {
            if (c == quote) {
                quote = QChar();
            }
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char('>')) {
            return pos;
        } else if (c == QLatin1Char('<')) {
            // Giving up at a second '<' keeps a stray one from swallowing a real tag: in "a <b and
            // <para>" the first '<' stays text and <para> is still found.
            return -1;
        }
    }
    return -1;
}

std::optional<Tag> tagAt(QStringView text, qsizetype start)
{
    qsizetype pos = start + 1;
    const bool closing = pos < text.size() && text[pos] == QLatin1Char('/');
    if (closing) {
        ++pos;
    }
    // A letter must follow '<' or '</', which leaves "a < b" and "x <3" as text.
    if (pos >= text.size() || !isAsciiLetter(text[pos])) {
        return std::nullopt;
    }
    const qsizetype nameStart = pos;
    while (pos < text.size() && isNameCharacter(text[pos])) {
        ++pos;
    }
    const QStringView name = text.mid(nameStart, pos - nameStart);
    // The name must be followed by a blank, '/' or '>', so <a@b> is text and not a tag named "a".
    if (pos < text.size() && !text[pos].isSpace() && text[pos] != QLatin1Char('/') && text[pos] != QLatin1Char('>')) {
        return std::nullopt;
    }
    const qsizetype end = endOfTag(text, pos);
    if (end < 0) {
        return std::nullopt;
    }
    // At least one name character lies before end, so end - 1 is a valid index. For <nl/> end is 4
    // and text[3] is '/', which makes the tag Empty; that slash is then cut from the attributes.
    const bool empty = !closing && text[end - 1] == QLatin1Char('/');
    const QStringView attributes = text.mid(pos, end - pos - (empty ? 1 : 0)).trimmed();
    return Tag{name, attributes, closing ? TagKind::Close : (empty ? TagKind::Empty : TagKind::Open), end - start + 1};
}

bool isStructural(QStringView name)
{
    // The comparison is case-sensitive: <Para> is not structural. A name added here also needs an
    // HTML form in richTextOf, which otherwise drops the tag.
    for (const char *structural : {"para", "nl", "list", "item", "warning"}) {
        if (name == QLatin1String(structural)) {
            return true;
        }
    }
    return false;
}

bool needsRichText(QStringView message)
{
    // One structural tag anywhere, opening or closing, makes the whole message rich.
    for (qsizetype pos = message.indexOf(QLatin1Char('<')); pos >= 0; pos = message.indexOf(QLatin1Char('<'), pos + 1)) {
        if (const auto tag = tagAt(message, pos); tag && isStructural(tag->name)) {
            return true;
        }
    }
    return false;
}

struct Entity {
    char32_t codePoint;
    qsizetype length;
};

std::optional<char32_t> numericEntityValue(QStringView digits)
{
    bool ok = false;
    // "x3C" is read in base 16 and "60" in base 10; both give 60, the '<' character.
    const bool hex = digits.startsWith(QLatin1Char('x')) || digits.startsWith(QLatin1Char('X'));
    const uint value = hex ? digits.mid(1).toUInt(&ok, 16) : digits.toUInt(&ok, 10);
    const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
    // Conversion fails on empty, malformed or overflowing digits. Zero, surrogates and values
    // above 0x10FFFF are no characters to decode to, so they are refused as well and the text
    // stays literal.
    if (!ok || value == 0 || value > 0x10FFFF || surrogate) {
        return std::nullopt;
    }
    return static_cast<char32_t>(value);
}

std::optional<char32_t> namedEntityValue(QStringView name)
{
    static const struct {
        const char *name;
        char32_t codePoint;
    } entities[] = {{"lt", U'<'}, {"gt", U'>'}, {"amp", U'&'}, {"quot", U'"'}, {"apos", U'\''}, {"nbsp", 0xA0}};
    for (const auto &entity : entities) {
        if (name == QLatin1String(entity.name)) {
            return entity.codePoint;
        }
    }
    return std::nullopt;
}

// The entity starting with the '&' at text[pos] ("&amp;", "&#60;", "&#x3C;"), when it is one.
std::optional<Entity> entityAt(QStringView text, qsizetype pos)
{
    const qsizetype semicolon = text.indexOf(QLatin1Char(';'), pos + 1);
    // The limit allows at most 9 characters between '&' and ';'. The longest numeric form without
    // leading zeros, "#x10FFFF", has 8, and a lone '&' does not pair with a distant semicolon.
    if (semicolon < 0 || semicolon - pos > 10) {
        return std::nullopt;
    }
    const QStringView body = text.mid(pos + 1, semicolon - pos - 1);
    if (body.isEmpty()) {
        return std::nullopt;
    }
    const auto value = body.startsWith(QLatin1Char('#')) ? numericEntityValue(body.mid(1)) : namedEntityValue(body);
    // An unknown name is not an entity: in "R&D;" the '&' goes out as a character of its own,
    // escaped in rich text.
    if (!value) {
        return std::nullopt;
    }
    return Entity{*value, semicolon - pos + 1};
}

bool hasStrongAttribute(QStringView attributes)
{
    return attributes.contains(QLatin1String("strong"));
}

QLatin1String richTextOf(const Tag &tag)
{
    // An Empty tag counts as an opening one, which is what makes <nl/> give a line break.
    const bool open = tag.kind != TagKind::Close;
    if (tag.name == QLatin1String("para")) {
        return QLatin1String(open ? "<p>" : "</p>");
    }
    if (tag.name == QLatin1String("nl")) {
        // The closing form gives nothing, so <nl></nl> breaks the line once.
        return QLatin1String(open ? "<br/>" : "");
    }
    if (tag.name == QLatin1String("list")) {
        return QLatin1String(open ? "<ul>" : "</ul>");
    }
    if (tag.name == QLatin1String("item")) {
        return QLatin1String(open ? "<li>" : "</li>");
    }
    if (tag.name == QLatin1String("warning")) {
        return QLatin1String(open ? "<b>" : "</b>");
    }
    if (tag.name == QLatin1String("interface")) {
        return QLatin1String(open ? "<i>" : "</i>");
    }
    if (tag.name == QLatin1String("filename")) {
        return QLatin1String(open ? "<tt>" : "</tt>");
    }
    if (tag.name == QLatin1String("placeholder")) {
        return QLatin1String(open ? "&lt;" : "&gt;");
    }
    // Unknown names give an empty string; only the tag vanishes, as the text between tags is
    // rendered separately.
    return QLatin1String();
}

QLatin1String plainTextOf(const Tag &tag)
{
    if (tag.name == QLatin1String("placeholder")) {
        return QLatin1String(tag.kind == TagKind::Close ? ">" : "<");
    }
    return QLatin1String();
}

// Keeps references to the message and the values, so both must outlive it. One object serves one
// render() call, because the result is appended to and not reset.
class Renderer
{
public:
    Renderer(const QString &message, const QStringList &values)
        : m_message(message), m_values(values), m_rich(needsRichText(message))
    {
    }

    QString render()
    {
        m_result.reserve(m_message.size() + 16);
        if (m_rich) {
            m_result += QLatin1String("<html>");
        }
        // renderAt reports how much of the message it consumed, not how much it wrote; the two
        // differ as soon as something is replaced.
        for (qsizetype pos = 0; pos < m_message.size();) {
            pos += renderAt(pos);
        }
        if (m_rich) {
            m_result += QLatin1String("</html>");
        }
        return m_result;
    }

private:
    // Renders what starts at pos and returns how many characters of the message it took.
    qsizetype renderAt(qsizetype pos)
    {
        const QChar c = m_message[pos];
        if (c == QLatin1Char('<')) {
            if (const auto tag = tagAt(m_message, pos)) {
                renderTag(*tag);
                return tag->length;
            }
        } else if (c == QLatin1Char('&')) {
            if (const auto entity = entityAt(m_message, pos)) {
                renderEntity(pos, *entity);
                return entity->length;
            }
        } else if (c == QLatin1Char('%')) {
            // The value is appended whole and pos moves past the placeholder in the message, so a
            // value containing "%1" is not expanded again. Only rich text needs the HTML escaping;
            // in plain text it would show up as visible entities.
            if (const auto placeholder = ZfSubstitution::placeholderAt(m_message, pos, m_values.size())) {
                const QString &value = m_values[placeholder->valueIndex];
                m_result += m_rich ? value.toHtmlEscaped() : value;
                return placeholder->length;
            }
        }
        // Also reached when a '<', '&' or '%' began nothing valid. Taking one character guarantees
        // progress.
        renderCharacter(c);
        return 1;
    }

    void renderTag(const Tag &tag)
    {
        if (!m_rich) {
            m_result += plainTextOf(tag);
        } else if (tag.name == QLatin1String("emphasis")) {
            renderEmphasis(tag);
        } else {
            m_result += richTextOf(tag);
        }
    }

    // A closing tag carries no attributes, so the form each emphasis opened with is remembered.
    void renderEmphasis(const Tag &tag)
    {
        if (tag.kind == TagKind::Open) {
            const bool strong = hasStrongAttribute(tag.attributes);
            m_emphasisStack.push_back(strong);
            m_result += QLatin1String(strong ? "<b>" : "<i>");
        } else if (tag.kind == TagKind::Close && !m_emphasisStack.isEmpty()) {
            // Taking the last entry matches nested tags from the inside out: a strong emphasis
            // around a normal one pushes true, false and closes with </i>, then </b>. A closing
            // tag without an opening one finds the stack empty and writes nothing.
            m_result += QLatin1String(m_emphasisStack.takeLast() ? "</b>" : "</i>");
        }
    }

    void renderEntity(qsizetype pos, const Entity &entity)
    {
        if (m_rich) {
            // The entity is already valid HTML and is copied as written; decoding "&lt;" here
            // would put a bare '<' into the markup.
            m_result += QStringView(m_message).mid(pos, entity.length);
        } else {
            m_result += QString::fromUcs4(&entity.codePoint, 1);
        }
    }

    void renderCharacter(QChar c)
    {
        // These characters come from text that did not parse as a tag or entity, so rich "a < b"
        // becomes "a &lt; b". Plain text takes them unchanged.
        if (m_rich && c == QLatin1Char('&')) {
            m_result += QLatin1String("&amp;");
        } else if (m_rich && c == QLatin1Char('<')) {
            m_result += QLatin1String("&lt;");
        } else if (m_rich && c == QLatin1Char('>')) {
            m_result += QLatin1String("&gt;");
        } else {
            m_result += c;
        }
    }

    const QString &m_message;
    const QStringList &m_values;
    // Set before any output and constant, so the wrapper, the tags and the escaping agree on one
    // form.
    const bool m_rich;
    QString m_result;
    QList<bool> m_emphasisStack;
};
}

namespace ZfMarkup
{
QString resolve(const QString &message, const QStringList &values)
{
    return Renderer(message, values).render();
}
}
