/*
 * Builds distinguished names from text and turns them back into text, leaving the parsing,
 * escaping and ordering rules to DNText. Both text constructors fill the attribute list through
 * setParsed(), and dn() and prettyDN() print from that list. Copies share the list until one of
 * them changes it, while the attribute order is a member of the handle, so setting an order does
 * not touch the shared attributes.
 */
#include "qgpgme/dn.h"

#include "qgpgme/dnparser_p.h"

namespace QGpgME
{
class DN::Private : public QSharedData
{
public:
    AttributeList attributes;

    void setParsed(const DNText::ParsedAttributes &parsed)
    {
        attributes.reserve(parsed.size());
        for (const DNText::ParsedAttribute &attribute : parsed) {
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
    d->setParsed(DNText::parse(dn.toUtf8()));
}

DN::DN(const char *utf8DN)
    : d(new Private)
{
    d->setParsed(DNText::parse(utf8DN));
}

DN::DN(const DN &other) = default;
DN &DN::operator=(const DN &other) = default;
DN::~DN() = default;

QString DN::escape(const QString &value)
{
    return DNText::escape(value);
}

QString DN::prettyDN() const
{
    // With the default order, the stored attributes O=Org, CN=Ann give "CN=Ann,O=Org";
    // d->attributes itself keeps its order.
    return DNText::attributeTexts(DNText::reorder(d->attributes, attributeOrder())).join(QLatin1Char(','));
}

QString DN::dn() const
{
    return dn(QStringLiteral(","));
}

QString DN::dn(const QString &sep) const
{
    return DNText::attributeTexts(d->attributes).join(sep);
}

QString DN::operator[](const QString &attr) const
{
    // Stored names are upper case, so the key has to be raised too: "cn" finds CN.
    const QString name = attr.toUpper();
    for (const Attribute &attribute : d->attributes) {
        if (attribute.name() == name) {
            return attribute.value();
        }
    }
    return QString();
}

void DN::append(const Attribute &attribute)
{
    // Non-const access through d detaches first, so earlier copies keep their list; iterators
    // obtained before this call must not be used afterwards.
    d->attributes.append(attribute);
}

DN::const_iterator DN::begin() const
{
    return d->attributes.cbegin();
}

DN::const_iterator DN::end() const
{
    return d->attributes.cend();
}

void DN::setAttributeOrder(const QStringList &order) const
{
    mOrder = order;
}

const QStringList &DN::attributeOrder() const
{
    return mOrder.isEmpty() ? DNText::defaultAttributeOrder() : mOrder;
}
}
