#include "zf/zfsubstitution_p.h"

namespace
{
int digitAt(QStringView text, qsizetype pos)
{
    if (pos >= text.size()) {
        return -1;
    }
    const QChar c = text[pos];
    return c >= QLatin1Char('0') && c <= QLatin1Char('9') ? c.unicode() - '0' : -1;
}
}

namespace ZfSubstitution
{
std::optional<Placeholder> placeholderAt(QStringView text, qsizetype pos, qsizetype valueCount)
{
    if (pos >= text.size() || text[pos] != QLatin1Char('%')) {
        return std::nullopt;
    }
    const int first = digitAt(text, pos + 1);
    if (first < 1) {
        return std::nullopt;
    }
    const int second = digitAt(text, pos + 2);
    if (second >= 0 && first * 10 + second <= valueCount) {
        return Placeholder{first * 10 + second - 1, 3};
    }
    if (first <= valueCount) {
        return Placeholder{first - 1, 2};
    }
    return std::nullopt;
}

QString substitute(QStringView text, const QStringList &values)
{
    if (values.isEmpty()) {
        return text.toString();
    }
    QString result;
    result.reserve(text.size());
    for (qsizetype pos = 0; pos < text.size();) {
        if (const auto placeholder = placeholderAt(text, pos, values.size())) {
            result += values[placeholder->valueIndex];
            pos += placeholder->length;
        } else {
            result += text[pos];
            ++pos;
        }
    }
    return result;
}
}
