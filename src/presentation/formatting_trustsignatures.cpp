#include "presentation/formatting_trustsignatures.h"

#include "environment/i18n_p.h"
#include "presentation/formatting_p.h"

#include <QRegularExpression>

namespace Tamber::Formatting
{
namespace
{
// GnuPG writes the domain into a regular expression of its own: "<[^>]+[@.]" DOMAIN ">$", with
// every character of the domain that is not a letter or digit escaped by a backslash. Prefix and
// suffix are compared as plain text.
constexpr QLatin1String scopePrefix("<[^>]+[@.]");
constexpr QLatin1String scopeSuffix(">$");

const QRegularExpression &escapedCharacter()
{
    static const QRegularExpression expression(QStringLiteral("\\\\([^0-9A-Za-z])"));
    return expression;
}
}

QString trustSignatureDomain(const GpgME::UserID::Signature &signature)
{
    const QString scope = Detail::fromUtf8(signature.trustScope());
    if (!scope.startsWith(scopePrefix) || !scope.endsWith(scopeSuffix)
        || scope.size() < scopePrefix.size() + scopeSuffix.size()) {
        return scope;
    }
    QString domain = scope.mid(scopePrefix.size(), scope.size() - scopePrefix.size() - scopeSuffix.size());
    return domain.replace(escapedCharacter(), QStringLiteral("\\1"));
}

QString trustSignature(const GpgME::UserID::Signature &signature)
{
    switch (signature.trustValue()) {
    case GpgME::TrustSignatureTrust::Complete:
        return zfi18ndcS(translationDomain, "Certifies this key as fully trusted introducer for 'domain name'.",
                         "Certifies this key as fully trusted introducer for '%1'.", trustSignatureDomain(signature));
    case GpgME::TrustSignatureTrust::Partial:
        return zfi18ndcS(translationDomain, "Certifies this key as partially trusted introducer for 'domain name'.",
                         "Certifies this key as partially trusted introducer for '%1'.",
                         trustSignatureDomain(signature));
    default:
        return QString();
    }
}
}
