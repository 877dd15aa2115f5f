/*
 * Holds a parsed distinguished name as shared, copy-on-write data and turns it back into text.
 * Both parsing constructors fill the attribute list through the same helper; dn() writes that list
 * in stored order, while the pretty forms use a reordered list kept beside it. Parsing, escaping
 * and reordering are left to QGpgME's text functions, with the order taken from DNAttributes.
 */
#include "environment/dn.h"

#include "environment/dnattributes.h"

#include <qgpgme/dnparser_p.h>

namespace Tamber
{
class DN::Private : public QSharedData
{
public:
    AttributeList attributes;
    // The pretty order, filled by the read-only pretty forms; shared with every copy.
    mutable AttributeList reordered;

    void setParsed(const QGpgME::DNText::ParsedAttributes &parsed)
    {
        attributes.reserve(parsed.size());
        for (const QGpgME::DNText::ParsedAttribute &attribute : parsed) {
            // Going through the Attribute constructor keeps the names in upper case, which
            // operator[] relies on.
            attributes.append(Attribute(attribute.name, attribute.value));
        }
    }
};

DN::Attribute::Attribute(const QString &name, const QString &value)
    : mName(name.toUpper())
    , mValue(value)
{
}

const QString &DN::Attribute::name() const
{
    return mName;
}

const QString &DN::Attribute::value() const
{
    return mValue;
}

bool DN::Attribute::operator==(const Attribute &other) const
{
    return mName == other.mName && mValue == other.mValue;
}

bool DN::Attribute::operator!=(const Attribute &other) const
{
    return !operator==(other);
}

DN::DN()
    : d(new Private)
{
}

DN::DN(const QString &dn)
    : d(new Private)
{
    d->setParsed(QGpgME::DNText::parse(dn.toUtf8()));
}

DN::DN(const char *utf8DN)
    : d(new Private)
{
    d->setParsed(QGpgME::DNText::parse(utf8DN));
}

// Defined here, where Private is complete, because QSharedDataPointer needs the full type to copy
// and delete it.
DN::DN(const DN &other) = default;
DN &DN::operator=(const DN &other) = default;
DN::~DN() = default;

QString DN::dn() const
{
    return dn(QStringLiteral(","));
}

QString DN::dn(const QString &sep) const
{
    return QGpgME::DNText::attributeTexts(d->attributes).join(sep);
}

QString DN::prettyDN() const
{
    return prettyAttributes().join(QLatin1Char(','));
}

QStringList DN::prettyAttributes() const
{
    return QGpgME::DNText::attributeTexts(reorderedAttributes());
}

const DN::AttributeList &DN::reorderedAttributes() const
{
    // In a const method d-> does not detach, so the list is stored for all sharing copies at once.
    // An empty result is not remembered and is computed again at the next call.
    if (d->reordered.isEmpty()) {
        d->reordered = QGpgME::DNText::reorder(d->attributes, DNAttributes::order());
    }
    return d->reordered;
}

QString DN::escape(const QString &value)
{
    return QGpgME::DNText::escape(value);
}

void DN::detach()
{
    d.detach();
}

void DN::append(const Attribute &attribute)
{
    d->attributes.append(attribute);
    // The line above has detached this handle, so only its own pretty order is dropped; if kept,
    // it would lack the new attribute.
    d->reordered.clear();
}

QString DN::operator[](const QString &attr) const
{
    const QString name = attr.toUpper();
    for (const Attribute &attribute : d->attributes) {
        // With OU=a stored before OU=b, "ou" gives "a".
        if (attribute.name() == name) {
            return attribute.value();
        }
    }
    return QString();
}

DN::const_iterator DN::begin() const
{
    return d->attributes.cbegin();
}

DN::const_iterator DN::end() const
{
    return d->attributes.cend();
}

const char *oidForAttributeName(const QString &name)
{
    return QGpgME::DNText::oidForAttributeName(name);
}

const char *attributeNameForOID(const char *oid)
{
    return QGpgME::DNText::attributeNameForOID(oid);
}
}
