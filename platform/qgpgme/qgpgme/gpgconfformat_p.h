// gpgconf's colon-separated machine format: reading the lines of "--list-components" and
// "--list-options", writing the lines of "--change-options".
//
// Fields are separated by ":"; texts inside a field are percent-escaped, so a raw ":" always ends a
// field and a raw "," always ends a list element. String values start with a double quote, which
// tells an empty string from no value at all. Numbers are decimal.
//
// The readers never trust the input: a line that cannot be read is skipped and described in the
// error list, never guessed at.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace QGpgME::GpgConf
{
// How a value is held, gpgconf's basic types; every complex type is held as one of these.
enum class Storage {
    None = 0, // a flag: only the number of times it is given
    String = 1,
    Int = 2,
    UInt = 3,
};

// One value field: a single value or the elements of a list.
struct Value {
    bool isSet = false;
    unsigned int count = 0; // Storage::None
    QStringList strings; // Storage::String
    std::vector<int> ints; // Storage::Int
    std::vector<unsigned int> uints; // Storage::UInt

    bool operator==(const Value &other) const;
    bool operator!=(const Value &other) const
    {
        return !(*this == other);
    }
};

struct ComponentRecord {
    QString name;
    QString description;
    QString programName;
};

struct OptionRecord {
    QString name;
    unsigned int flags = 0;
    unsigned int level = 0;
    QString description;
    unsigned int type = 0;
    unsigned int alternateType = 0;
    Storage storage = Storage::None;
    QString argumentName;
    Value defaultValue;
    Value value;

    bool isGroup() const;
};

// gpgconf's flag bits.
enum Flag : unsigned int {
    GroupFlag = 1u << 0,
    OptionalFlag = 1u << 1,
    ListFlag = 1u << 2,
    RuntimeFlag = 1u << 3,
    DefaultFlag = 1u << 4,
    NoChangeFlag = 1u << 7,
};
// gpgconf's complex types that the option tree tells apart from their basic type.
enum ComplexType : unsigned int {
    FilenameType = 32,
    LdapServerType = 33,
};
// The highest level gpgconf defines ("internal").
constexpr unsigned int MaxLevel = 4;

// Every "%XX" becomes the byte 0xXX; a "%" not followed by two hexadecimal digits stays as it is.
QByteArray percentDecode(const QByteArray &text);
// Escapes "%", ":", ",", the double quote and every control character, so that the text can stand
// inside a field and a list element.
QByteArray percentEncode(const QByteArray &text);

std::vector<ComponentRecord> parseComponents(const QByteArray &output, QStringList *errors);
std::vector<OptionRecord> parseOptions(const QByteArray &output, QStringList *errors);
// A value field in the given storage; false (and *value untouched) when it cannot be read.
bool parseValue(const QByteArray &field, Storage storage, Value *value);

// The value field that "--change-options" reads back as the given value; empty for an unset value.
QByteArray encodeValue(const Value &value, Storage storage);
// A "--change-options" input line without the line feed: "name:0:value", or "name:16:" (gpgconf's
// "default" flag) when the value is not set, which removes the option from the option file.
QByteArray changeLine(const QString &name, const Value &value, Storage storage);
}
