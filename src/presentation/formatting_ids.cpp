#include "presentation/formatting_ids.h"

namespace Tamber::Formatting
{
namespace
{
constexpr int longFingerprintLength = 64; // SHA-256 fingerprints of v5 keys
constexpr int shownLongFingerprintLength = 50;
constexpr int groupedV4FingerprintLength = 49; // 40 digits in ten groups of four
constexpr int middleOfV4Fingerprint = 24;

// Each run of groupSize characters followed by a blank, the last blank dropped; a shorter rest is
// the last group.
QString grouped(const QString &text, int groupSize)
{
    QString result;
    result.reserve(text.size() + text.size() / groupSize);
    for (int start = 0; start < text.size(); start += groupSize) {
        if (start > 0) {
            result += QLatin1Char(' ');
        }
        result += QStringView(text).mid(start, groupSize);
    }
    return result.trimmed();
}

// Every character followed by a blank, every group by ", " instead; the last separator dropped.
// text.size() is a multiple of groupSize.
QString spelled(const QString &text, int groupSize)
{
    QString result;
    result.reserve(text.size() * 2 + text.size() / groupSize);
    for (int index = 0; index < text.size(); ++index) {
        if (index > 0) {
            result += index % groupSize == 0 ? QStringLiteral(", ") : QStringLiteral(" ");
        }
        result += text.at(index);
    }
    return result;
}
}

QString prettyID(const char *id)
{
    if (!id) {
        return QString();
    }
    const QString text = QString::fromLatin1(id).toUpper();
    if (text.size() == longFingerprintLength) {
        return grouped(text.left(shownLongFingerprintLength), 5);
    }
    QString result = grouped(text, 4);
    if (result.size() == groupedV4FingerprintLength) {
        result.insert(middleOfV4Fingerprint, QLatin1Char(' '));
    }
    return result;
}

QString accessibleHexID(const char *id)
{
    const QString text = QString::fromLatin1(id);
    if (text.isEmpty()) {
        return text;
    }
    if (text.size() == longFingerprintLength) {
        return spelled(text.left(shownLongFingerprintLength), 5);
    }
    if (text.size() % 4 == 0) {
        return spelled(text, 4);
    }
    return text;
}
}
