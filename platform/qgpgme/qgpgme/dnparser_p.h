// The one parser and the text rules of distinguished names. QGpgME::DN and Tamber::DN are both built
// on these functions, so a name shows the same in every display text and in a host's own DN object.
//
// Input is the string form in which GnuPG reports subjects and issuers (RFC 2253 style):
// attributes separated by ",", ";" or "+" (all three give one flat list), values either plain with
// backslash escapes or "#" followed by hex digits. Anything malformed gives an empty list; a zero
// byte anywhere (raw, as "\00" or inside a "#" value) counts as malformed, because a value cut at a
// zero byte would show "www.bank.example" for "www.bank.example\00.evil.example".
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace QGpgME::DNText
{
struct ParsedAttribute {
    QString name; // upper case, numeric types of the OID table replaced by their names
    QString value; // as written, blanks kept
};
using ParsedAttributes = QList<ParsedAttribute>;

// Parses the whole array (embedded zero bytes make it malformed).
ParsedAttributes parse(const QByteArray &utf8);
// Parses up to the terminating zero byte; a null pointer gives an empty list.
ParsedAttributes parse(const char *utf8);

// A backslash before each of " + , ; < > and backslash; everything else unchanged.
QString escape(const QString &value);

// "name=value" with both trimmed and the value escaped; a null text when the name or the value is
// empty (such attributes are left out of every text form).
QString attributeText(const QString &name, const QString &value);

// "CN", "L", "_X_", "OU", "O", "C".
const QStringList &defaultAttributeOrder();
// The order entry that stands for every attribute the order does not name.
QString unmatchedPlaceholder();

// The object identifier of an attribute name, compared without regard to the case of ASCII
// letters; null when the table has no such name. Points into a constant table.
const char *oidForAttributeName(const QString &name);
// The attribute name of an object identifier (or of the alias "ST"); null for an unknown
// identifier and for a null pointer.
const char *attributeNameForOID(const char *oid);

// The attributes in the given order: entries are compared exactly; the placeholder takes every
// attribute no entry names, in stored order, once. Without a placeholder those are left out.
template<typename Attribute>
QList<Attribute> reorder(const QList<Attribute> &attributes, const QStringList &order)
{
    QList<Attribute> unmatched;
    for (const Attribute &attribute : attributes) {
        if (!order.contains(attribute.name())) {
            unmatched.append(attribute);
        }
    }
    const QString placeholder = unmatchedPlaceholder();
    QList<Attribute> result;
    for (const QString &entry : order) {
        if (entry == placeholder) {
            result += unmatched;
            unmatched.clear();
            continue;
        }
        for (const Attribute &attribute : attributes) {
            if (attribute.name() == entry) {
                result.append(attribute);
            }
        }
    }
    return result;
}

template<typename Attribute>
QStringList attributeTexts(const QList<Attribute> &attributes)
{
    QStringList texts;
    for (const Attribute &attribute : attributes) {
        const QString text = attributeText(attribute.name(), attribute.value());
        if (!text.isEmpty()) {
            texts.append(text);
        }
    }
    return texts;
}
}
