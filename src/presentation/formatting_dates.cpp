/*
 * Converts GpgME's time stamps to local dates and formats these as short or spoken texts. Every
 * time stamp goes through Detail::localDateTime, where missing and unreadable values become null;
 * the formatting functions turn a null date into an empty text. The overloads for keys delegate to
 * those for the primary subkey, but the expiration texts first check whether the listing can tell
 * at all. Two templates hold the expiration logic shared by subkeys and certifications.
 */
#include "presentation/formatting_dates.h"

#include "environment/i18n_p.h"
#include "environment/keyhelpers.h"
#include "presentation/formatting_p.h"

#include <QLocale>

#include <cstdint>

namespace Tamber::Formatting
{
using Detail::primarySubkey;

QDateTime Detail::localDateTime(time_t timeStamp)
{
    // Reading the value as unsigned keeps dates after January 2038 where time_t has 32 signed
    // bits: -2147483648 becomes 2147483648, which is 2038-01-19 03:14:08 UTC. The value -1 becomes
    // UINT32_MAX and is caught by the next test.
    const auto seconds = static_cast<std::uint32_t>(timeStamp);
    if (timeStamp == 0 || seconds == UINT32_MAX) {
        return QDateTime();
    }
    return QDateTime::fromSecsSinceEpoch(static_cast<qint64>(seconds));
}

namespace
{
// The calendar day depends on the local time zone: 86399 is 1 January 1970 in UTC, but already 2
// January one hour further east. A null date-time gives a null date.
QDate localDate(time_t timeStamp)
{
    return Detail::localDateTime(timeStamp).date();
}

QString unknownExpiration()
{
    return zfi18ndc(translationDomain, "@info the expiration date of the key is unknown", "unknown").toString();
}

QString unlimitedUnlessGiven(const QString &noExpiration)
{
    return noExpiration.isEmpty() ? zfi18nd(translationDomain, "unlimited").toString() : noExpiration;
}

// Remote listings report 0 both for "never" and for "not known"; only the cache's own listing tells.
// The cheap test comes first, so that keys with an expiration date never touch the cache.
bool expirationIsUnknown(const GpgME::Key &key)
{
    return primarySubkey(key).expirationTime() == 0 && isRemoteKey(key);
}

// T is a Subkey or a UserID::Signature; overload resolution picks the matching expirationDate. An
// expiration time that exists but cannot be read is not "never", so it ends as an empty text
// through dateString, not as noExpiration.
template<typename T>
QString shortExpirationText(const T &object, const QString &noExpiration)
{
    return object.neverExpires() ? noExpiration : dateString(expirationDate(object));
}

template<typename T>
QString accessibleExpirationText(const T &object, const QString &noExpiration)
{
    return object.neverExpires() ? unlimitedUnlessGiven(noExpiration) : accessibleDate(expirationDate(object));
}
}

QString dateString(time_t timeStamp)
{
    return dateString(localDate(timeStamp));
}

QString dateString(const QDate &date)
{
    // Needed for the null dates from localDate, so that a missing date leaves the cell blank.
    if (!date.isValid()) {
        return QString();
    }
    return QLocale().toString(date, QLocale::ShortFormat);
}

QString accessibleDate(time_t timeStamp)
{
    return accessibleDate(localDate(timeStamp));
}

QString accessibleDate(const QDate &date)
{
    if (!date.isValid()) {
        return QString();
    }
    // The pattern is translatable because languages order day, month and year differently. It is a
    // Qt date format, so literal letters in a translation need single quotes, or they are taken as
    // format codes. In English, 5 June 2031 reads "June 5, 2031".
    const QString pattern = zfi18ndc(translationDomain,
                                     "date format suitable for screen readers; d: day as a number without a "
                                     "leading zero, MMMM: localized month name, yyyy: year as a four digit number",
                                     "MMMM d, yyyy")
                                .toString();
    return QLocale().toString(date, pattern);
}

QString expirationDateString(const GpgME::Key &key, const QString &noExpiration)
{
    // Has to be decided here, while the whole key is at hand: the subkey overload sees only an
    // expiration time of 0 and would report "never expires".
    if (expirationIsUnknown(key)) {
        return unknownExpiration();
    }
    return expirationDateString(primarySubkey(key), noExpiration);
}

QString expirationDateString(const GpgME::Subkey &subkey, const QString &noExpiration)
{
    return shortExpirationText(subkey, noExpiration);
}

QString expirationDateString(const GpgME::UserID::Signature &signature, const QString &noExpiration)
{
    return shortExpirationText(signature, noExpiration);
}

// A null date stands both for a key that never expires and for one whose expiration is unknown;
// callers who must tell them apart need expirationDateString.
QDate expirationDate(const GpgME::Key &key)
{
    return expirationDate(primarySubkey(key));
}

QDate expirationDate(const GpgME::Subkey &subkey)
{
    return localDate(subkey.expirationTime());
}

QDate expirationDate(const GpgME::UserID::Signature &signature)
{
    return localDate(signature.expirationTime());
}

QString accessibleExpirationDate(const GpgME::Key &key, const QString &noExpiration)
{
    // The same check as in expirationDateString, so the spoken and the visible text agree on
    // "unknown".
    if (expirationIsUnknown(key)) {
        return unknownExpiration();
    }
    return accessibleExpirationDate(primarySubkey(key), noExpiration);
}

QString accessibleExpirationDate(const GpgME::Subkey &subkey, const QString &noExpiration)
{
    return accessibleExpirationText(subkey, noExpiration);
}

QString accessibleExpirationDate(const GpgME::UserID::Signature &signature, const QString &noExpiration)
{
    return accessibleExpirationText(signature, noExpiration);
}

QString creationDateString(const GpgME::Key &key)
{
    return creationDateString(primarySubkey(key));
}

QString creationDateString(const GpgME::Subkey &subkey)
{
    return dateString(subkey.creationTime());
}

QString creationDateString(const GpgME::UserID::Signature &signature)
{
    return dateString(signature.creationTime());
}

QDate creationDate(const GpgME::Key &key)
{
    return creationDate(primarySubkey(key));
}

QDate creationDate(const GpgME::Subkey &subkey)
{
    return localDate(subkey.creationTime());
}

QDate creationDate(const GpgME::UserID::Signature &signature)
{
    return localDate(signature.creationTime());
}

QString accessibleCreationDate(const GpgME::Key &key)
{
    return accessibleCreationDate(primarySubkey(key));
}

QString accessibleCreationDate(const GpgME::Subkey &subkey)
{
    return accessibleDate(subkey.creationTime());
}
}
