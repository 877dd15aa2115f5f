/*
 * Translates between format bits, configuration strings and labels through one table that the
 * lookups in both directions share. Auto has no row in it, so the functions that name a single
 * format handle it before they search, and the parser returns it when no row matches.
 */
#include "environment/cryptomessageformat.h"

#include "environment/i18n_p.h"

namespace
{
struct FormatInfo {
    Tamber::CryptoMessageFormat format;
    const char *label;
    const char *configName;
};

// Single formats first, then the groups: the order in which string lists are written.
constexpr FormatInfo formatInfos[] = {
    {Tamber::InlineOpenPGP, ZF_I18N_NOOP("Inline OpenPGP (deprecated)"), "inline openpgp"},
    {Tamber::OpenPGPMIME, ZF_I18N_NOOP("OpenPGP/MIME"), "openpgp/mime"},
    {Tamber::SMIME, ZF_I18N_NOOP("S/MIME"), "s/mime"},
    {Tamber::SMIMEOpaque, ZF_I18N_NOOP("S/MIME Opaque"), "s/mime opaque"},
    {Tamber::AnySMIME, ZF_I18N_NOOP("Any S/MIME"), "any s/mime"},
    {Tamber::AnyOpenPGP, ZF_I18N_NOOP("Any OpenPGP"), "any openpgp"},
};

// Compares the whole value, not single bits: 12 finds the AnySMIME row, while 5 (InlineOpenPGP
// with SMIME) finds none and gives null.
const FormatInfo *findFormatInfo(Tamber::CryptoMessageFormat format)
{
    for (const FormatInfo &info : formatInfos) {
        if (info.format == format) {
            return &info;
        }
    }
    return nullptr;
}
}

namespace Tamber
{
const char *cryptoMessageFormatToString(CryptoMessageFormat format)
{
    if (format == Auto) {
        return "auto";
    }
    const FormatInfo *info = findFormatInfo(format);
    return info ? info->configName : nullptr;
}

QString cryptoMessageFormatToLabel(CryptoMessageFormat format)
{
    if (format == Auto) {
        return zfi18ndS(translationDomain, "Any");
    }
    const FormatInfo *info = findFormatInfo(format);
    return info ? zfi18ndS(translationDomain, info->label) : QString();
}

QStringList cryptoMessageFormatsToStringList(unsigned int formats)
{
    QStringList result;
    for (const FormatInfo &info : formatInfos) {
        // One shared bit is enough, so a single format also brings its group: 4 gives "s/mime" and
        // "any s/mime", and 15 gives all six strings.
        if (formats & static_cast<unsigned int>(info.format)) {
            result.push_back(QLatin1String(info.configName));
        }
    }
    return result;
}

CryptoMessageFormat stringToCryptoMessageFormat(const QString &text)
{
    const QString lowerText = text.toLower();
    for (const FormatInfo &info : formatInfos) {
        if (lowerText == QLatin1String(info.configName)) {
            return info.format;
        }
    }
    return Auto;
}

unsigned int stringListToCryptoMessageFormats(const QStringList &texts)
{
    unsigned int result = 0;
    for (const QString &text : texts) {
        // An unknown string adds Auto, which is 15, and so sets all four bits; "s/mime" with
        // "openpgp/mime" gives 4 | 2 = 6.
        result |= static_cast<unsigned int>(stringToCryptoMessageFormat(text));
    }
    return result;
}
}
