// Placeholder substitution for ZfLocalizedString: "%1" to "%99" are filled from a list of values in
// a single pass over the message, so that text inside a value (a user ID or file name holding "%2")
// is never taken for a placeholder.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace ZfSubstitution
{
struct Placeholder {
    qsizetype valueIndex; // 0 for "%1"
    qsizetype length;     // characters taken by the placeholder, "%" included
};

// The placeholder starting at text[pos] when it has a value among valueCount. Two digits are one
// number only when that many values exist: with nine values or fewer, "%10" is "%1" and a "0".
std::optional<Placeholder> placeholderAt(QStringView text, qsizetype pos, qsizetype valueCount);

// text with every placeholder that has a value replaced by it; the others stay as written, and
// values without a placeholder are left out.
QString substitute(QStringView text, const QStringList &values);
}
