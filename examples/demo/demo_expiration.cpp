#include "demosections.h"

#include <presentation/expiration.h>

#include <QDate>

namespace
{
QString isoOrNone(const QDate &date, const char *none)
{
    return date.isValid() ? date.toString(Qt::ISODate) : QString::fromLatin1(none);
}
}

// The limits come from the group "CertificateCreationWizard" of the host's main configuration
// ("ValidityPeriodInDays", "ValidityPeriodInDaysMin", "ValidityPeriodInDaysMax").
static DemoSectionRegistration registration(60, QStringLiteral("Expiration of a new key"), [](QTextStream &out) {
    using namespace Tamber::Expiration;
    const DateRange range = expirationDateRange();
    out << "earliest expiration date: " << range.minimum.toString(Qt::ISODate) << "\n";
    out << "latest expiration date:   " << isoOrNone(range.maximum, "no limit set") << " (never after "
        << maximumAllowedDate().toString(Qt::ISODate) << ")\n";
    out << "proposed for a new key:   " << isoOrNone(defaultExpirationDate(KeepUnlimited), "no expiration") << "\n";
    out << "no expiration allowed:    " << (isValidExpirationDate(QDate()) ? "yes" : "no") << "\n";
    out << "label: " << validUntilLabel() << "\n";
    out << "hint:  " << validityPeriodHint() << "\n";
});
