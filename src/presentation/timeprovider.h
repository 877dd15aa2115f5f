// The clock of the expiry checker. The checker reads the system clock unless a provider is set, so
// that tests (and hosts that preview warnings) can place "now" wherever they need it. The library
// ships no implementation.
#pragma once

#include <QDate>
#include <QTimeZone>
#include <QtGlobal>

namespace Tamber
{
class TimeProvider
{
public:
    virtual ~TimeProvider();

    // Seconds since the epoch.
    virtual qint64 currentSecsSinceEpoch() const = 0;
    // Today's date as the user sees it, usually that of currentSecsSinceEpoch() in timeZone().
    virtual QDate currentDate() const = 0;
    // The zone in which expiration times become dates.
    virtual QTimeZone timeZone() const = 0;
};
}
