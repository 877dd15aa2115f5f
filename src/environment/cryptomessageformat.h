// The message formats of signed and encrypted mail, with their configuration strings and labels.
#pragma once

#include <QString>
#include <QStringList>

namespace Tamber
{
// A set of bits: the combined values name groups of the single formats.
enum CryptoMessageFormat {
    InlineOpenPGP = 1,
    OpenPGPMIME = 2,
    SMIME = 4,
    SMIMEOpaque = 8,
    AnySMIME = SMIME | SMIMEOpaque,
    AnyOpenPGP = InlineOpenPGP | OpenPGPMIME,
    Auto = AnyOpenPGP | AnySMIME,
};

// The untranslated string form ("openpgp/mime", "auto", ...) of one of the named values; null for
// any other value.
const char *cryptoMessageFormatToString(CryptoMessageFormat format);
// The translated label of one of the named values; empty for any other value.
QString cryptoMessageFormatToLabel(CryptoMessageFormat format);
// The string forms of every named format except "auto" that shares a bit with formats.
QStringList cryptoMessageFormatsToStringList(unsigned int formats);
// Letter case is ignored; anything that is no string form (blanks included) gives Auto.
CryptoMessageFormat stringToCryptoMessageFormat(const QString &text);
// The formats of all strings together; 0 for an empty list.
unsigned int stringListToCryptoMessageFormats(const QStringList &texts);
}
