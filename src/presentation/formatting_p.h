// Small conversions that every family of display texts shares.
#pragma once

#include <gpgme++/global.h>
#include <gpgme++/key.h>

#include <QDateTime>
#include <QString>

#include <ctime>

namespace Tamber::Formatting::Detail
{
// GPGME hands out null pointers for missing fields; they become null texts.
inline QString fromUtf8(const char *text)
{
    return text ? QString::fromUtf8(text) : QString();
}

inline QString fromLatin1(const char *text)
{
    return text ? QString::fromLatin1(text) : QString();
}

// A key's dates, type and storage are those of its primary key.
inline GpgME::Subkey primarySubkey(const GpgME::Key &key)
{
    return key.subkey(0);
}

// GPGME validates keys only when asked to (GpgME::Validate); without it every validity reads unknown.
inline bool wasListedWithValidation(const GpgME::Key &key)
{
    return (key.keyListMode() & GpgME::Validate) != 0;
}

// A backend time stamp as local date and time: read as unsigned 32-bit seconds since the epoch;
// 0 (no date) and -1 (GPGME's mark of an unreadable date) give the null QDateTime.
QDateTime localDateTime(time_t timeStamp);
}
