#include "presentation/formatting_signatures.h"

#include "environment/compliance.h"
#include "environment/i18n_p.h"
#include "presentation/formatting_ids.h"
#include "presentation/formatting_names.h"
#include "presentation/formatting_p.h"
#include "presentation/formatting_signatures_p.h"

#include <QLocale>

namespace Tamber::Formatting
{
namespace
{
bool has(GpgME::Signature::Summary summary, GpgME::Signature::Summary bits)
{
    return (summary & bits) != 0;
}

// toHtmlEscaped() leaves the apostrophe alone, which would end a single-quoted attribute.
QString attributeEscaped(const QString &text)
{
    return text.toHtmlEscaped().replace(QLatin1Char('\''), QLatin1String("&#39;"));
}
}

QString Detail::shortSummaryText(GpgME::Signature::Summary summary)
{
    if (has(summary, GpgME::Signature::Summary(GpgME::Signature::Valid | GpgME::Signature::Green))) {
        return zfi18ndS(translationDomain, "Good signature");
    }
    if (has(summary, GpgME::Signature::KeyRevoked)) {
        return zfi18ndS(translationDomain, "Signing certificate was revoked");
    }
    if (has(summary, GpgME::Signature::KeyExpired)) {
        return zfi18ndS(translationDomain, "Signing certificate is expired");
    }
    if (has(summary, GpgME::Signature::KeyMissing)) {
        return zfi18ndS(translationDomain, "Certificate is not available");
    }
    if (has(summary, GpgME::Signature::SigExpired)) {
        return zfi18ndS(translationDomain, "Signature expired");
    }
    if (has(summary, GpgME::Signature::CrlMissing)) {
        return zfi18ndS(translationDomain, "CRL missing");
    }
    if (has(summary, GpgME::Signature::CrlTooOld)) {
        return zfi18ndS(translationDomain, "CRL too old");
    }
    if (has(summary, GpgME::Signature::BadPolicy)) {
        return zfi18ndS(translationDomain, "Bad policy");
    }
    if (has(summary, GpgME::Signature::SysError)) {
        return zfi18ndS(translationDomain, "System error");
    }
    if (has(summary, GpgME::Signature::Red)) {
        return zfi18ndS(translationDomain, "Bad signature");
    }
    return QString();
}

QString Detail::complianceSentence(const GpgME::Signature &signature)
{
    if (!DeVSCompliance::isCompliant()
        || !has(signature.summary(), GpgME::Signature::Summary(GpgME::Signature::Valid | GpgME::Signature::Green))) {
        return QString();
    }
    static constexpr char context[] =
        "%1 is a placeholder for the name of a compliance mode. E.g. NATO RESTRICTED compliant or VS-NfD compliant";
    const QString name = DeVSCompliance::name(true);
    const QString sentence = signature.isDeVs() ? zfi18ndcS(translationDomain, context, "The signature is %1.", name)
                                                : zfi18ndcS(translationDomain, context, "The signature <b>is not</b> %1.", name);
    return QStringLiteral("<br/>") % sentence;
}

QString Detail::dateTimeText(const QDateTime &time)
{
    return time.isValid() ? QLocale().toString(time, QLocale::ShortFormat) : QString();
}

QString Detail::keyLink(const GpgME::Key &key, const QString &label)
{
    return QStringLiteral("<a href=\"key:") % attributeEscaped(fromLatin1(key.primaryFingerprint()))
        % QStringLiteral("\">") % label.toHtmlEscaped() % QStringLiteral("</a>");
}

QString Detail::certificateLink(const char *fingerprint, LinkQuotes quotes)
{
    const QString target = attributeEscaped(fromLatin1(fingerprint));
    const QString label = prettyID(fingerprint).toHtmlEscaped();
    if (quotes == LinkQuotes::Single) {
        return QStringLiteral("<a href='certificate:") % target % QStringLiteral("'>") % label % QStringLiteral("</a>");
    }
    return QStringLiteral("<a href=\"certificate:") % target % QStringLiteral("\">") % label % QStringLiteral("</a>");
}

bool Detail::hasFingerprint(const GpgME::Signature &signature)
{
    const char *fingerprint = signature.fingerprint();
    return fingerprint && *fingerprint;
}

QString Detail::signerName(const GpgME::Key &key, const GpgME::UserID &userId)
{
    return prettyNameAndEMail(userId.isNull() ? key.userID(0) : userId);
}

QString Detail::unknownCertificateText()
{
    return zfi18ndS(translationDomain, "Unknown certificate");
}

QString Detail::signerLinkWithKeyID(const GpgME::Key &key, const GpgME::UserID &userId)
{
    if (key.isNull()) {
        return unknownCertificateText();
    }
    const QString label = zfi18ndcS(translationDomain, "User ID (Key ID)", "%1 (%2)", signerName(key, userId),
                                    prettyID(key.subkey(0).keyID()));
    return keyLink(key, label);
}

const char *summaryToString(GpgME::Signature::Summary summary)
{
    if (has(summary, GpgME::Signature::Red)) {
        return "RED";
    }
    if (has(summary, GpgME::Signature::Green)) {
        return "GREEN";
    }
    return "YELLOW";
}
}
