/*
 * Finds the smart cards noted in the secret key file of a keygrip. The lines of the file are split
 * into token lines, which are parsed into records in their order, and all others, which are
 * overwritten as soon as they are recognised.
 */
#include "keycache/cardkeylocation_p.h"

#include "environment/gnupgutils.h"

#include <QList>

namespace Tamber::_detail
{
namespace
{
bool isTokenLine(const QByteArray &line)
{
    return line.startsWith("Token");
}

// The other lines of the file hold the private key itself (in the clear for a key without
// passphrase): overwrite them before the memory goes back to the allocator.
void wipe(QByteArray &line)
{
    // The order matters: clear() alone would give the buffer back with its old bytes still in it.
    line.fill('\0');
    line.clear();
}

QString displaySerialNumber(QByteArray field)
{
    field = field.trimmed();
    // Plus signs are replaced before the percent-decoding, so that an encoded plus survives:
    // "12+34%2B5" becomes "12 34+5".
    field.replace('+', ' ');
    return QString::fromLatin1(QByteArray::fromPercentEncoding(field, '%'));
}
}

bool parseTokenLine(const QByteArray &line, CardKeyLocation &location)
{
    if (!isTokenLine(line)) {
        return false;
    }
    const QList<QByteArray> fields = line.split(' ');
    if (fields.size() < 3) {
        return false;
    }
    location.cardSerialNumber = QString::fromUtf8(fields.at(1));
    // With three fields the reference ends the line, so a line break may still cling to it.
    location.cardKeyReference = QString::fromUtf8(fields.at(2).trimmed());
    location.cardDisplaySerialNumber = fields.size() >= 5 ? displaySerialNumber(fields.at(4)) : QString();
    return true;
}

std::vector<CardKeyLocation> readCardKeyLocations(const QByteArray &keyGrip)
{
    std::vector<QByteArray> lines = readSecretKeyFile(QString::fromLatin1(keyGrip));
    std::vector<QByteArray> tokenLines;
    for (QByteArray &line : lines) {
        if (isTokenLine(line)) {
            tokenLines.push_back(std::move(line));
        } else {
            wipe(line);
        }
    }
    lines.clear();

    std::vector<CardKeyLocation> locations;
    for (const QByteArray &line : tokenLines) {
        CardKeyLocation location;
        if (parseTokenLine(line, location)) {
            locations.push_back(std::move(location));
        }
    }
    return locations;
}
}
