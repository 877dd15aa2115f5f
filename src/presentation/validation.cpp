/*
 * Builds validators by stacking wrappers: trimming outermost, then acceptance of the empty text if
 * the flags allow it, then the validator that judges the text. The variants with an additional
 * pattern put two such stacks, made with the same flags, into a MultiValidator.
 */
#include "presentation/validation.h"

#include "environment/librarylog.h"
#include "presentation/emailvalidator_p.h"
#include "presentation/multivalidator_p.h"

#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace
{
using namespace Tamber::Validation;

bool emptyIsAcceptable(Flags flags)
{
    return !(flags & Required);
}

// Built once: the patterns never change.
const QRegularExpression &pgpNameExpression()
{
    // One character plus at least four more makes the minimum of five, so "Anna" is only
    // Intermediate and "Annab" is Acceptable. No anchors are needed because
    // QRegularExpressionValidator matches the whole text.
    static const QRegularExpression expression(QStringLiteral("[^0-9<>][^<>@]{4,}"));
    return expression;
}

const QRegularExpression &simpleNameExpression()
{
    // The star also matches the empty text, which is therefore acceptable even with Required.
    static const QRegularExpression expression(QStringLiteral("[^<>@]*"));
    return expression;
}

template<class Validator, typename... Args>
std::shared_ptr<QValidator> trimming(Flags flags, const Args &...args)
{
    // Trimming must wrap the empty check: three blanks become "" first and are then accepted. The
    // other way round, the blanks would count as non-empty and reach Validator.
    if (emptyIsAcceptable(flags)) {
        return std::make_shared<TrimmingValidator<EmptyIsAcceptableValidator<Validator>>>(args...);
    }
    return std::make_shared<TrimmingValidator<Validator>>(args...);
}

std::shared_ptr<QValidator> combined(const std::shared_ptr<QValidator> &first, const QString &additionalPattern, Flags flags)
{
    // Both halves get the same flags, since an optional empty text passes only if each half
    // accepts it.
    const std::vector<std::shared_ptr<QValidator>> validators{first, regularExpressionValidator(additionalPattern, flags)};
    return std::make_shared<MultiValidator>(validators);
}
}

namespace Tamber::Validation
{
std::shared_ptr<QValidator> regularExpressionValidator(const QString &pattern, Flags flags)
{
    const QRegularExpression expression(pattern);
    // A bad pattern is only logged; the caller still gets a validator, never a null pointer.
    if (!expression.isValid()) {
        // Patterns come from configuration files that admins edit by hand; say why nothing matches.
        qCWarning(TAMBER_LOG) << "regularExpressionValidator" << "invalid pattern" << pattern << expression.errorString()
                              << "at offset" << expression.patternErrorOffset();
    }
    return trimming<QRegularExpressionValidator>(flags, expression);
}

std::shared_ptr<QValidator> email(Flags flags)
{
    return trimming<EMailValidator>(flags);
}

std::shared_ptr<QValidator> email(const QString &additionalPattern, Flags flags)
{
    return combined(email(flags), additionalPattern, flags);
}

std::shared_ptr<QValidator> pgpName(Flags flags)
{
    return trimming<QRegularExpressionValidator>(flags, pgpNameExpression());
}

std::shared_ptr<QValidator> pgpName(const QString &additionalPattern, Flags flags)
{
    return combined(pgpName(flags), additionalPattern, flags);
}

std::shared_ptr<QValidator> simpleName(Flags flags)
{
    return trimming<QRegularExpressionValidator>(flags, simpleNameExpression());
}

std::shared_ptr<QValidator> simpleName(const QString &additionalPattern, Flags flags)
{
    return combined(simpleName(flags), additionalPattern, flags);
}
}
