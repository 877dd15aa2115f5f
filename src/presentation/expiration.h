// The rules for the expiration date of a new OpenPGP key: the allowed range, the proposed date,
// the check of a chosen date and the texts of the date field. The limits come from the
// certificate-creation settings, read anew at every call.
#pragma once

#include <QDate>
#include <QString>

class ZfDateComboBox;

namespace Tamber::Expiration
{
// An invalid maximum means that the settings set no upper limit; maximumAllowedDate() still applies.
struct DateRange {
    QDate minimum;
    QDate maximum;
};

enum ExpirationOnUnlimitedValidity {
    KeepUnlimited,    // a validity setting of 0 proposes no expiration
    UseDefaultPeriod, // a validity setting of 0 proposes three years from today
};

// The last date an expiration may have, whatever the settings say: 2106-02-05, where the unsigned
// 32-bit time stamps of OpenPGP end.
QDate maximumAllowedDate();

DateRange expirationDateRange();
QDate minimumExpirationDate();
// Invalid when the settings set no upper limit.
QDate maximumExpirationDate();

// The proposal for a new key, always inside the allowed range unless it is no expiration.
QDate defaultExpirationDate(ExpirationOnUnlimitedValidity onUnlimitedValidity);

// An invalid date stands for no expiration, which is allowed only without a configured maximum.
bool isValidExpirationDate(const QDate &date);

QString validUntilLabel();
QString validityPeriodHint();

// Sets the options, the allowed range with the hint as warning and tool tip, and the named dates one
// to three years from now. An invalid minimum in range stands for the configured range. The current
// date is left alone.
void setUpExpirationDateComboBox(ZfDateComboBox *dateComboBox, const DateRange &range = DateRange());
}
