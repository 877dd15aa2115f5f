// Small conversions that every family of display texts shares.
#pragma once

#include <gpgme++/global.h>
#include <gpgme++/key.h>

#include <QDateTime>
#include <QString>

#include <algorithm>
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

// QString::toHtmlEscaped() (the same four characters replaced), but a text without any of them is
// returned shared instead of copied character by character: tool tips escape every value of every
// row, and most values need nothing.
inline QString htmlEscaped(const QString &text)
{
    const auto isSpecial = [](QChar c) {
        return c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('&') || c == QLatin1Char('"');
    };
    auto special = std::find_if(text.cbegin(), text.cend(), isSpecial);
    if (special == text.cend()) {
        return text;
    }
    QString escaped;
    escaped.reserve(text.size() + text.size() / 4 + 8);
    auto runStart = text.cbegin();
    while (special != text.cend()) {
        escaped.append(QStringView(runStart, special));
        switch (special->unicode()) {
        case '<':
            escaped.append(QLatin1String("&lt;"));
            break;
        case '>':
            escaped.append(QLatin1String("&gt;"));
            break;
        case '&':
            escaped.append(QLatin1String("&amp;"));
            break;
        default:
            escaped.append(QLatin1String("&quot;"));
            break;
        }
        runStart = special + 1;
        special = std::find_if(runStart, text.cend(), isSpecial);
    }
    escaped.append(QStringView(runStart, text.cend()));
    return escaped;
}

// A backend time stamp as local date and time: read as unsigned 32-bit seconds since the epoch;
// 0 (no date) and -1 (GPGME's mark of an unreadable date) give the null QDateTime.
QDateTime localDateTime(time_t timeStamp);
}
