// Distinguished names for hosts: the subject or issuer of an X.509 certificate, or the user ID of an
// S/MIME key, parsed from the string form GnuPG reports, as an ordered list of attributes.
//
// The parser and the text rules are the ones QGpgME::DN follows, so a DN shown by a host reads the
// same as in the library's own display texts. Malformed input never raises an error: the DN is
// simply empty. A zero byte anywhere in the text, or produced by a "\00" escape or inside a "#" hex
// value, counts as malformed: cutting the value there would let "www.bank.example\00.evil.example"
// pass for "www.bank.example".
//
// Text forms: an attribute with an empty name or value is left out; otherwise it reads as the
// trimmed name, "=" and the trimmed value with " + , ; < > and backslash escaped by a backslash.
// An "=", a "#" and blanks are not escaped, so such values do not survive a round trip through
// dn() and the parser.
//
// A DN shares its data with its copies and detaches before it changes. The pretty order is computed
// on first use and kept with the shared data (a later DNAttributes::setOrder does not change it);
// a DN and its copies belong to one thread.
#pragma once

#include <QList>
#include <QSharedDataPointer>
#include <QString>
#include <QStringList>

namespace Tamber
{
class DN
{
public:
    class Attribute
    {
    public:
        // The name is stored in upper case, as the parser stores names.
        explicit Attribute(const QString &name = QString(), const QString &value = QString());

        const QString &name() const;
        const QString &value() const;

        bool operator==(const Attribute &other) const;
        bool operator!=(const Attribute &other) const;

    private:
        QString mName;
        QString mValue;
    };
    using AttributeList = QList<Attribute>;
    using const_iterator = AttributeList::const_iterator;

    DN();
    // The text is encoded as UTF-8 and parsed.
    explicit DN(const QString &dn);
    // Zero-terminated UTF-8; a null pointer gives an empty DN.
    explicit DN(const char *utf8DN);
    DN(const DN &other);
    DN &operator=(const DN &other);
    ~DN();

    // The stored attributes in stored order, joined by "," or by sep.
    QString dn() const;
    QString dn(const QString &sep) const;
    // The attributes in the order of DNAttributes::order(), joined by ",".
    QString prettyDN() const;
    QStringList prettyAttributes() const;

    static QString escape(const QString &value);

    // Makes the data private to this handle.
    void detach();
    // Appends the attribute as given.
    void append(const Attribute &attribute);

    // The value of the first attribute whose name equals attr in upper case, not trimmed; empty when
    // there is none.
    QString operator[](const QString &attr) const;

    const_iterator begin() const;
    const_iterator end() const;

private:
    const AttributeList &reorderedAttributes() const;

    class Private;
    QSharedDataPointer<Private> d;
};

// The object identifier of an attribute name, ignoring the case of ASCII letters ("sp" gives "ST");
// null when the name is not in the table. The result points into a constant table.
const char *oidForAttributeName(const QString &name);
// The attribute name of an object identifier ("2.5.4.4" gives "SN"); null for an unknown
// identifier and for a null pointer.
const char *attributeNameForOID(const char *oid);
}
