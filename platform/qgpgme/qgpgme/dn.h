// A distinguished name (the subject or issuer of an X.509 certificate, the user ID of an S/MIME
// key) parsed from the string form GnuPG reports, as an ordered list of attributes.
//
// Malformed input, including any zero byte inside the text or produced by an escape, gives an empty
// DN. The pretty form lists the attributes in the DN's attribute order: each entry names an
// attribute (exact, case-sensitive comparison with the upper-case parsed names), and the entry
// "_X_" stands for every attribute the order does not name. Without an order of its own a DN uses
// "CN", "L", "_X_", "OU", "O", "C".
//
// A DN shares its attributes with its copies (implicit sharing); the attribute order belongs to the
// handle. Use one DN on one thread at a time.
#pragma once

#include <QList>
#include <QSharedDataPointer>
#include <QString>
#include <QStringList>

namespace QGpgME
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

    // A backslash before each of " + , ; < > and backslash.
    static QString escape(const QString &value);

    // The attributes in the attribute order, joined by ",".
    QString prettyDN() const;
    // The attributes in stored order, joined by "," or by sep. Attributes with an empty name or value
    // are left out; names and values are trimmed and values escaped.
    QString dn() const;
    QString dn(const QString &sep) const;

    // The value of the first attribute whose name equals attr in upper case; empty when none.
    QString operator[](const QString &attr) const;

    void append(const Attribute &attribute);
    const_iterator begin() const;
    const_iterator end() const;

    // The order of the pretty form; an empty list means the default order.
    void setAttributeOrder(const QStringList &order) const;
    const QStringList &attributeOrder() const;

private:
    class Private;
    QSharedDataPointer<Private> d;
    mutable QStringList mOrder;
};
}
