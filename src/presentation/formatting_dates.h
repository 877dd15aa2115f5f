// Creation and expiration dates of keys, subkeys and certifications: as QDate, as short texts in the
// default locale's short date format for list columns, and spelled out for screen readers (the
// accessible forms). A key's dates are those of its primary subkey.
//
// Time stamps are read as unsigned 32-bit seconds since the epoch (a larger value by its low 32
// bits); 0 means no date and -1 an unreadable one: both give a null QDate and an empty text.
#pragma once

#include <gpgme++/key.h>

#include <QDate>
#include <QString>

#include <ctime>

namespace Tamber::Formatting
{
QString dateString(time_t timeStamp);
QString dateString(const QDate &date);
// In the translatable pattern "MMMM d, yyyy" of the default locale.
QString accessibleDate(time_t timeStamp);
QString accessibleDate(const QDate &date);

// noExpiration is returned as given (even when empty) for what never expires. A key that was listed
// from an outside source, or that the key cache does not hold, and whose primary subkey reports no
// expiration time reads "unknown" instead: such listings do not tell "never" from "not known".
QString expirationDateString(const GpgME::Key &key, const QString &noExpiration);
QString expirationDateString(const GpgME::Subkey &subkey, const QString &noExpiration);
QString expirationDateString(const GpgME::UserID::Signature &signature, const QString &noExpiration);

QDate expirationDate(const GpgME::Key &key);
QDate expirationDate(const GpgME::Subkey &subkey);
QDate expirationDate(const GpgME::UserID::Signature &signature);

// As expirationDateString, but an empty noExpiration reads "unlimited".
QString accessibleExpirationDate(const GpgME::Key &key, const QString &noExpiration);
QString accessibleExpirationDate(const GpgME::Subkey &subkey, const QString &noExpiration);
QString accessibleExpirationDate(const GpgME::UserID::Signature &signature, const QString &noExpiration);

QString creationDateString(const GpgME::Key &key);
QString creationDateString(const GpgME::Subkey &subkey);
QString creationDateString(const GpgME::UserID::Signature &signature);

QDate creationDate(const GpgME::Key &key);
QDate creationDate(const GpgME::Subkey &subkey);
QDate creationDate(const GpgME::UserID::Signature &signature);

QString accessibleCreationDate(const GpgME::Key &key);
QString accessibleCreationDate(const GpgME::Subkey &subkey);
}
