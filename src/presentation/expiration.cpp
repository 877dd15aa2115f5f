/*
 * Turns the configured validity periods into dates counted from today, and derives the proposal,
 * the check, the texts and the combo box set-up from the resulting range. The settings are read
 * first, rangeFor() makes a minimum and a maximum of them, and effectiveMaximum() fills in the
 * upper end where none is configured. The maximum must stay invalid until then, because the check
 * and the proposal read that as permission for no expiration.
 */
#include "presentation/expiration.h"

#include "backendconfig/openpgpcertificatecreationconfig.h"
#include "environment/i18n_p.h"

#include <zf/zfdatecombobox.h>

#include <QLocale>

#include <algorithm>

namespace
{
using Tamber::Expiration::DateRange;
using Tamber::Expiration::maximumAllowedDate;

// Replaces a configured default of 0 that may not mean no expiration, and a negative one.
constexpr int defaultValidityInYears = 3;

// What the settings say, read anew at every call so that a changed configuration applies at once.
struct ValiditySettings {
    int defaultDays;
    // Values below 2 count as 1, so the earliest date is tomorrow.
    int minimumDays;
    // Negative means no configured maximum; 0 is a real limit.
    int maximumDays;
};

ValiditySettings readValiditySettings()
{
    const Tamber::OpenPGPCertificateCreationConfig config;
    return {config.validityPeriodInDays(), config.validityPeriodInDaysMin(), config.validityPeriodInDaysMax()};
}

// A minimum of 0 and a maximum of 30 give tomorrow to 30 days from today. A maximum of 0 is raised
// to the minimum, which leaves tomorrow as the single date. Both ends are capped, so the minimum
// never exceeds the maximum.
DateRange rangeFor(const ValiditySettings &settings, const QDate &today)
{
    DateRange range;
    const int minimumDays = settings.minimumDays >= 2 ? settings.minimumDays : 1;
    range.minimum = std::min(today.addDays(minimumDays), maximumAllowedDate());
    if (settings.maximumDays >= 0) {
        range.maximum = std::min(std::max(today.addDays(settings.maximumDays), range.minimum), maximumAllowedDate());
    }
    return range;
}

// The upper end that always applies: the configured maximum, or the last allowed date.
QDate effectiveMaximum(const DateRange &range)
{
    return range.maximum.isValid() ? range.maximum : maximumAllowedDate();
}

// Short dates with four-digit years: "dd.MM.yy" and "M/d/yy" are ambiguous for dates decades ahead.
QString dateText(const QDate &date, const QLocale &locale)
{
    QString format = locale.dateFormat(QLocale::ShortFormat);
    format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    // A format with "yyyy" has eight letters after the first replacement; this folds them back to
    // four.
    format.replace(QLatin1String("yyyyyyyy"), QLatin1String("yyyy"));
    return locale.toString(date, format);
}

QString hintFor(const DateRange &range, const QLocale &locale)
{
    if (range.maximum.isValid() && range.minimum == range.maximum) {
        return zfi18ndcS(Tamber::translationDomain, "@info", "The date cannot be changed.");
    }
    return zfi18ndcS(Tamber::translationDomain, "@info ... between <a date> and <another date>.", "Enter a date between %1 and %2.",
                     dateText(range.minimum, locale), dateText(effectiveMaximum(range), locale));
}
}

namespace Tamber::Expiration
{
QDate maximumAllowedDate()
{
    static const QDate date(2106, 2, 5);
    return date;
}

DateRange expirationDateRange()
{
    return rangeFor(readValiditySettings(), QDate::currentDate());
}

QDate minimumExpirationDate()
{
    return expirationDateRange().minimum;
}

QDate maximumExpirationDate()
{
    return expirationDateRange().maximum;
}

QDate defaultExpirationDate(ExpirationOnUnlimitedValidity onUnlimitedValidity)
{
    const ValiditySettings settings = readValiditySettings();
    const QDate today = QDate::currentDate();
    const DateRange range = rangeFor(settings, today);

    // No expiration is only allowed without a maximum; with one, the built-in period is proposed
    // instead, so that the proposal is always a date the check accepts.
    const bool unlimited = settings.defaultDays == 0 && onUnlimitedValidity == KeepUnlimited;
    if (unlimited && !range.maximum.isValid()) {
        return QDate();
    }
    const QDate candidate = settings.defaultDays > 0 ? today.addDays(settings.defaultDays) : today.addYears(defaultValidityInYears);
    // With a default of 10 days and a maximum of 7 the proposal is 7 days from today. std::clamp
    // needs ordered ends, which rangeFor() provides.
    return std::clamp(candidate, range.minimum, effectiveMaximum(range));
}

bool isValidExpirationDate(const QDate &date)
{
    const DateRange range = expirationDateRange();
    // An invalid date sorts before every valid one, so the comparison below would refuse no
    // expiration even where it is allowed.
    if (!date.isValid()) {
        return !range.maximum.isValid();
    }
    return date >= range.minimum && date <= effectiveMaximum(range);
}

QString validUntilLabel()
{
    const DateRange range = expirationDateRange();
    const QLocale locale;
    // Without a configured maximum the ends differ, since an invalid date never equals the
    // minimum.
    if (range.minimum == range.maximum) {
        return zfi18ndcS(translationDomain, "@label Valid until (<a date>):", "Valid until (%1):", dateText(range.minimum, locale));
    }
    return zfi18ndcS(translationDomain, "@label ... (between <a date> and <another date>):", "Valid until (between %1 and %2):",
                     dateText(range.minimum, locale), dateText(effectiveMaximum(range), locale));
}

QString validityPeriodHint()
{
    return hintFor(expirationDateRange(), QLocale());
}

void setUpExpirationDateComboBox(ZfDateComboBox *dateComboBox, const DateRange &range)
{
    if (!dateComboBox) {
        return;
    }
    // Only the minimum is tested, so a range with just a maximum is replaced as a whole.
    const DateRange usedRange = range.minimum.isValid() ? range : expirationDateRange();
    dateComboBox->setOptions(ZfDateComboBox::EditDate | ZfDateComboBox::SelectDate | ZfDateComboBox::DatePicker
                             | ZfDateComboBox::DateKeywords | ZfDateComboBox::WarnOnInvalid);
    const QString hint = hintFor(usedRange, dateComboBox->locale());
    dateComboBox->setDateRange(usedRange.minimum, effectiveMaximum(usedRange), hint, hint);
    dateComboBox->setToolTip(hint);

    const QDate today = QDate::currentDate();
    // The map sorts by date, so the order of insertion does not matter.
    QMap<QDate, QString> dateMap;
    dateMap.insert(today.addYears(3), zfi18ndcS(translationDomain, "@item:inlistbox", "Three years from now"));
    dateMap.insert(today.addYears(2), zfi18ndcS(translationDomain, "@item:inlistbox", "Two years from now"));
    dateMap.insert(today.addYears(1), zfi18ndcS(translationDomain, "@item:inlistbox", "One year from now"));
    dateComboBox->setDateMap(dateMap);
}
}
