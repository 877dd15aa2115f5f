/*
 * Builds plain-text one-liners by joining a name-and-address part with the validity, protocol and
 * creation date in a translated pattern. The key and user ID forms meet in nameAndEmail(), while a
 * group takes its pattern from groupSummaryPattern() according to its source. No HTML escaping is
 * done here, so a caller that shows the result as rich text has to escape it first.
 */
#include "presentation/formatting_summaries.h"

#include "environment/i18n_p.h"
#include "keycache/keygroup.h"
#include "presentation/formatting_compliance.h"
#include "presentation/formatting_dates.h"
#include "presentation/formatting_keytexts.h"
#include "presentation/formatting_names.h"

namespace Tamber::Formatting
{
namespace
{
QString nameAndEmail(const QString &name, const QString &email)
{
    // With both parts empty this returns the empty address, so no stray angle brackets appear.
    if (name.isEmpty()) {
        return email;
    }
    if (email.isEmpty()) {
        return name;
    }
    return name % QStringLiteral(" <") % email % QLatin1Char('>');
}

// %1 is the key count, %2 the name and %3 the validity. A pattern added here has to keep that
// numbering, because summaryLine() fills the places in that order whatever the source.
ZfLocalizedString groupSummaryPattern(KeyGroup::Source source)
{
    switch (source) {
    case KeyGroup::ApplicationConfig:
    case KeyGroup::GnuPGConfig:
        return zfi18ndcp(translationDomain, "name of group of keys (n key(s), validity)", "%2 (1 key, %3)",
                         "%2 (%1 keys, %3)");
    case KeyGroup::Tags:
        return zfi18ndcp(translationDomain, "name of group of keys (n key(s), validity, tag)", "%2 (1 key, %3, tag)",
                         "%2 (%1 keys, %3, tag)");
    default:
        return zfi18ndcp(translationDomain, "name of group of keys (n key(s), validity, group ...)",
                         "%2 (1 key, %3, unknown origin)", "%2 (%1 keys, %3, unknown origin)");
    }
}
}

QString nameAndEmailForSummaryLine(const GpgME::UserID &userId)
{
    return nameAndEmail(prettyName(userId), prettyEMail(userId.email(), userId.id()));
}

QString nameAndEmailForSummaryLine(const GpgME::Key &key)
{
    return nameAndEmail(prettyName(key.userID(0)), prettyEMail(key));
}

QString summaryLine(const GpgME::Key &key)
{
    return nameAndEmailForSummaryLine(key) % QLatin1Char(' ')
        % zfi18ndcS(translationDomain, "(validity, protocol, creation date)", "(%1, %2, created: %3)",
                    complianceStringShort(key), displayName(key.protocol()), creationDateString(key));
}

QString summaryLine(const GpgME::UserID &userId)
{
    // Protocol and creation date belong to the key, so they are read from the user ID's parent.
    const GpgME::Key key = userId.parent();
    return zfi18ndcS(translationDomain, "name <email> (validity, protocol, creation date)", "%1 (%2, %3, created: %4)",
                     nameAndEmailForSummaryLine(userId), complianceStringShort(userId), displayName(key.protocol()),
                     creationDateString(key));
}

QString summaryLine(const KeyGroup &group)
{
    const auto count = static_cast<unsigned long long>(group.keys().size());
    return groupSummaryPattern(group.source()).subs(count).subs(group.name()).subs(complianceStringShort(group)).toString();
}
}
