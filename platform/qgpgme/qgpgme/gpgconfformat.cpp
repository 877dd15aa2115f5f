/*
 * Translates between gpgconf's colon-separated text and the records the option tree is built from.
 * For reading, lines are split at colons first and values at commas, and only then are the percent
 * escapes decoded, so that an escaped separator stays part of its text. A line that cannot be read
 * is described in errors and skipped, and the rest is still parsed. For writing, changeLine() uses
 * encodeValue(), which escapes the same separators again.
 */
#include "qgpgme/gpgconfformat_p.h"

#include <QList>

namespace QGpgME::GpgConf
{
namespace
{
// Name and description; parseComponents() takes the program name only when a third field is there.
constexpr int ComponentFieldsMinimum = 2;
constexpr int OptionFields = 10;

// Positions in a split option line, so the order has to stay gpgconf's. ValueField is 9, the last
// one that OptionFields = 10 guarantees to exist.
enum OptionField {
    NameField = 0,
    FlagsField,
    LevelField,
    DescriptionField,
    TypeField,
    AlternateTypeField,
    ArgumentNameField,
    DefaultField,
    ArgumentDefaultField,
    ValueField,
};

// The value of a hex digit in either case, or -1 for another character, which percentDecode() uses
// as its test.
int hexDigit(char c)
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
    return -1;
}

QString decodedText(const QByteArray &field)
{
    return QString::fromUtf8(percentDecode(field));
}

QString lineError(int lineNumber, const QString &what, const QByteArray &line)
{
    // The last two texts are filled in by one arg() call, so an escape such as "%2c" in the quoted
    // line is not taken for a placeholder. At most 200 bytes of the line are quoted.
    return QStringLiteral("line %1: %2: %3").arg(lineNumber).arg(what, QString::fromUtf8(line.left(200)));
}

// The lines of an output without the line ends; empty lines are left out.
QList<QByteArray> outputLines(const QByteArray &output)
{
    QList<QByteArray> lines;
    for (QByteArray line : output.split('\n')) {
        if (line.endsWith('\r')) {
            line.chop(1);
        }
        lines.push_back(line);
    }
    return lines;
}

// The first character has to be a digit, which refuses a sign or a leading blank that toUInt()
// might let through. A number out of range fails too, and a failure leaves the result untouched.
bool parseUnsigned(const QByteArray &field, unsigned int *result)
{
    if (field.isEmpty() || !(field.front() >= '0' && field.front() <= '9')) {
        return false;
    }
    bool ok = false;
    const unsigned int number = field.toUInt(&ok, 10);
    if (ok) {
        *result = number;
    }
    return ok;
}

bool parseSigned(const QByteArray &field, int *result)
{
    // One minus sign is set aside for the digit test only: "-5" passes, while "--5", "+5" and a
    // lone "-" fail. The conversion then reads the whole field.
    const QByteArray digits = field.startsWith('-') ? field.mid(1) : field;
    if (digits.isEmpty() || !(digits.front() >= '0' && digits.front() <= '9')) {
        return false;
    }
    bool ok = false;
    const int number = field.toInt(&ok, 10);
    if (ok) {
        *result = number;
    }
    return ok;
}

// The storage of an option's values: gpgconf's basic types as they are, file names and LDAP servers
// as strings, and every other type (key fingerprints, key names, alias lists and whatever later
// versions add) by its alternate type, which gpgconf guarantees to be a basic one.
bool storageOf(unsigned int type, unsigned int alternateType, Storage *storage)
{
    if (type <= static_cast<unsigned int>(Storage::UInt)) {
        *storage = static_cast<Storage>(type);
        return true;
    }
    // These are read and written as strings, so a listing that gives them another alternate type
    // is refused.
    if (type == FilenameType || type == LdapServerType) {
        if (alternateType != static_cast<unsigned int>(Storage::String)) {
            return false;
        }
        *storage = Storage::String;
        return true;
    }
    if (alternateType <= static_cast<unsigned int>(Storage::UInt)) {
        *storage = static_cast<Storage>(alternateType);
        return true;
    }
    return false;
}

QByteArray joined(const QList<QByteArray> &parts)
{
    return parts.join(',');
}
}

bool Value::operator==(const Value &other) const
{
    return isSet == other.isSet && count == other.count && strings == other.strings && ints == other.ints
        && uints == other.uints;
}

bool OptionRecord::isGroup() const
{
    return flags & GroupFlag;
}

// Decodes "%3a" to ":" in a single pass, so "%253a" becomes "%3a" and is not decoded again. A
// percent sign without two hex digits after it, as in "100%", is copied as it is.
QByteArray percentDecode(const QByteArray &text)
{
    QByteArray result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == '%' && i + 2 < text.size() && hexDigit(text.at(i + 1)) >= 0 && hexDigit(text.at(i + 2)) >= 0) {
            result.append(static_cast<char>(hexDigit(text.at(i + 1)) * 16 + hexDigit(text.at(i + 2))));
            i += 2;
        } else {
            result.append(text.at(i));
        }
    }
    return result;
}

// Escapes the characters that have a meaning in gpgconf's lines, and control characters: "a:b"
// becomes "a%3ab". Bytes of multi-byte UTF-8 characters pass unchanged.
QByteArray percentEncode(const QByteArray &text)
{
    static const char hex[] = "0123456789abcdef";
    QByteArray result;
    result.reserve(text.size());
    for (const char c : text) {
        // Where char is signed, UTF-8 bytes from 0x80 up would be negative, pass the test for
        // control characters and give a bad index into hex.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '%' || c == ':' || c == ',' || c == '"' || byte < 0x20 || byte == 0x7f) {
            result.append('%');
            result.append(hex[byte >> 4]);
            result.append(hex[byte & 0x0f]);
        } else {
            result.append(c);
        }
    }
    return result;
}

std::vector<ComponentRecord> parseComponents(const QByteArray &output, QStringList *errors)
{
    std::vector<ComponentRecord> components;
    const QList<QByteArray> lines = outputLines(output);
    for (int i = 0; i < lines.size(); ++i) {
        const QByteArray &line = lines.at(i);
        // Skipped inside the loop, so that i + 1 remains the line's number in the output for the
        // error texts.
        if (line.isEmpty()) {
            continue;
        }
        const QList<QByteArray> fields = line.split(':');
        if (fields.size() < ComponentFieldsMinimum || fields.at(0).isEmpty()) {
            errors->push_back(lineError(i + 1, QStringLiteral("not a component"), line));
            continue;
        }
        ComponentRecord component;
        component.name = decodedText(fields.at(0));
        component.description = decodedText(fields.at(1));
        if (fields.size() > 2) {
            component.programName = decodedText(fields.at(2));
        }
        components.push_back(component);
    }
    return components;
}

std::vector<OptionRecord> parseOptions(const QByteArray &output, QStringList *errors)
{
    std::vector<OptionRecord> options;
    const QList<QByteArray> lines = outputLines(output);
    for (int i = 0; i < lines.size(); ++i) {
        const QByteArray &line = lines.at(i);
        if (line.isEmpty()) {
            continue;
        }
        // Later gpgconf versions may add fields at the end; they are not needed here.
        const QList<QByteArray> fields = line.split(':');
        if (fields.size() < OptionFields) {
            errors->push_back(lineError(i + 1, QStringLiteral("too few fields"), line));
            continue;
        }
        OptionRecord option;
        // The name is not percent-decoded, and changeLine() writes it back without encoding, so it
        // returns to gpgconf as it was listed.
        option.name = QString::fromUtf8(fields.at(NameField));
        if (option.name.isEmpty()) {
            errors->push_back(lineError(i + 1, QStringLiteral("option without a name"), line));
            continue;
        }
        if (!parseUnsigned(fields.at(FlagsField), &option.flags) || !parseUnsigned(fields.at(LevelField), &option.level)
            || !parseUnsigned(fields.at(TypeField), &option.type)
            || !parseUnsigned(fields.at(AlternateTypeField), &option.alternateType)) {
            errors->push_back(lineError(i + 1, QStringLiteral("flags, level or type is not a number"), line));
            continue;
        }
        if (!storageOf(option.type, option.alternateType, &option.storage)) {
            errors->push_back(lineError(i + 1, QStringLiteral("unknown value type"), line));
            continue;
        }
        option.description = decodedText(fields.at(DescriptionField));
        option.argumentName = decodedText(fields.at(ArgumentNameField));
        // Group lines carry no value to read, so their default and value fields are left unparsed.
        if (!option.isGroup()
            && (!parseValue(fields.at(DefaultField), option.storage, &option.defaultValue)
                || !parseValue(fields.at(ValueField), option.storage, &option.value))) {
            errors->push_back(lineError(i + 1, QStringLiteral("value does not fit the type"), line));
            continue;
        }
        options.push_back(option);
    }
    return options;
}

// Reads one value field. The result is built aside and copied out only on success, so "1,x" for a
// number type returns false and leaves the caller's value unchanged. An empty field is valid and
// means unset.
bool parseValue(const QByteArray &field, Storage storage, Value *value)
{
    Value result;
    if (field.isEmpty()) {
        *value = result;
        return true;
    }
    if (storage == Storage::None) {
        // A flag's value is the number of times it is given.
        if (!parseUnsigned(field, &result.count)) {
            return false;
        }
        // "3" gives a set value with count 3, while "0" counts as unset.
        result.isSet = result.count > 0;
        *value = result;
        return true;
    }
    // Commas within a string arrive escaped, so splitting before decoding cuts only between
    // elements. A field of one lone quote gives a list with one empty string, which is set.
    const QList<QByteArray> elements = field.split(',');
    for (const QByteArray &element : elements) {
        switch (storage) {
        case Storage::String:
            // The leading quote marks a string; an element without it is taken as written.
            result.strings.push_back(decodedText(element.startsWith('"') ? element.mid(1) : element));
            break;
        case Storage::Int: {
            int number = 0;
            if (!parseSigned(element, &number)) {
                return false;
            }
            result.ints.push_back(number);
            break;
        }
        case Storage::UInt: {
            unsigned int number = 0;
            if (!parseUnsigned(element, &number)) {
                return false;
            }
            result.uints.push_back(number);
            break;
        }
        case Storage::None:
            break;
        }
    }
    result.isSet = true;
    *value = result;
    return true;
}

// The reverse of parseValue(): the strings "a,b" and "c" become "a%2cb,"c with a leading quote and
// no closing one, and the numbers 1 and 2 become 1,2. An unset value gives an empty field.
QByteArray encodeValue(const Value &value, Storage storage)
{
    if (!value.isSet) {
        return QByteArray();
    }
    QList<QByteArray> parts;
    switch (storage) {
    case Storage::None:
        return value.count > 0 ? QByteArray::number(value.count) : QByteArray();
    case Storage::String:
        for (const QString &string : value.strings) {
            parts.push_back('"' + percentEncode(string.toUtf8()));
        }
        break;
    case Storage::Int:
        for (const int number : value.ints) {
            parts.push_back(QByteArray::number(number));
        }
        break;
    case Storage::UInt:
        for (const unsigned int number : value.uints) {
            parts.push_back(QByteArray::number(number));
        }
        break;
    }
    return joined(parts);
}

QByteArray changeLine(const QString &name, const Value &value, Storage storage)
{
    const QByteArray encoded = encodeValue(value, storage);
    // Nothing to write means a return to the default, which the flag asks for. A set but empty
    // string does not come here, since its leading quote makes the text non-empty. The number 5
    // for option "o" gives "o:0:5".
    if (encoded.isEmpty()) {
        return name.toUtf8() + ':' + QByteArray::number(DefaultFlag) + ':';
    }
    return name.toUtf8() + ":0:" + encoded;
}
}
