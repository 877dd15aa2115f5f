/*
 * Keeps the process-wide order for showing attributes and a fixed table of known names with their
 * labels. The two are independent: setOrder() accepts names that the table lacks, and names()
 * ignores the order. DN asks order() when it builds a pretty form for the first time, so a new
 * order reaches only the lists built afterwards.
 */
#include "environment/dnattributes.h"

#include "environment/i18n_p.h"

#include <qgpgme/dnparser_p.h>

#include <algorithm>
#include <iterator>

namespace Tamber::DNAttributes
{
namespace
{
struct Label {
    const char *name;
    const char *text;
};

// Sorted by name: names() lists them in this order. Translated when shown, so that a change of the
// interface language is followed.
constexpr Label labels[] = {
    {"BC", ZF_I18N_NOOP("Business category")},
    {"C", ZF_I18N_NOOP("Country code")},
    {"CN", ZF_I18N_NOOP("Common name")},
    {"DC", ZF_I18N_NOOP("Domain component")},
    {"EMAIL", ZF_I18N_NOOP("Email address")},
    {"FAX", ZF_I18N_NOOP("Fax number")},
    {"GN", ZF_I18N_NOOP("Given name")},
    {"L", ZF_I18N_NOOP("Location")},
    {"MAIL", ZF_I18N_NOOP("Mail address")},
    {"MOBILE", ZF_I18N_NOOP("Mobile phone number")},
    {"O", ZF_I18N_NOOP("Organization")},
    {"OU", ZF_I18N_NOOP("Organizational unit")},
    {"PC", ZF_I18N_NOOP("Postal code")},
    {"SN", ZF_I18N_NOOP("Surname")},
    {"SP", ZF_I18N_NOOP("State or province")},
    {"STREET", ZF_I18N_NOOP("Street address")},
    {"T", ZF_I18N_NOOP("Title")},
    {"TEL", ZF_I18N_NOOP("Telephone number")},
    {"UID", ZF_I18N_NOOP("Unique ID")},
};

// Created on first use (thread-safe) and kept until the process ends.
QStringList &currentOrder()
{
    // Starts as the default order. The language guards only its creation; later reads and writes
    // take no lock.
    static QStringList order = defaultOrder();
    return order;
}

// The match is exact and case-sensitive, so the caller has to normalize the name first.
const Label *findLabel(const QString &name)
{
    const auto found = std::find_if(std::begin(labels), std::end(labels), [&name](const Label &label) {
        return name == QLatin1String(label.name);
    });
    return found == std::end(labels) ? nullptr : found;
}
}

QStringList order()
{
    const QStringList &current = currentOrder();
    // Setting an empty list therefore acts as a reset to the default order. The result is a copy,
    // so a later setOrder() leaves it unchanged.
    return current.isEmpty() ? defaultOrder() : current;
}

void setOrder(const QStringList &order)
{
    currentOrder() = order;
}

QStringList defaultOrder()
{
    return QGpgME::DNText::defaultAttributeOrder();
}

QStringList names()
{
    QStringList result;
    result.reserve(std::size(labels));
    for (const Label &label : labels) {
        result.append(QLatin1String(label.name));
    }
    return result;
}

QString nameToLabel(const QString &name)
{
    // " cn " becomes "CN" and finds the text "Common name", which is translated below.
    const Label *label = findLabel(name.trimmed().toUpper());
    if (!label || !*label->text) {
        return QString();
    }
    return zfi18nd(translationDomain, label->text).toString();
}
}
