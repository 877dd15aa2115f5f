/*
 * Turns a key, a user ID or a key group into an HTML fragment: for the first two a validity
 * sentence and a table, for a group a validity paragraph and a list of keys. Both key forms run
 * through keyToolTip(), where a null user ID means that the key as a whole is described; that
 * argument changes the validity sentence, the user ID rows and the trust row. row(), redText() and
 * groupKeyLines() escape the values they are given, so the helpers that feed them return plain
 * text.
 */
#include "presentation/formatting_tooltips.h"

#include "environment/i18n_p.h"
#include "environment/keyhelpers.h"
#include "environment/systeminfo.h"
#include "keycache/keygroup.h"
#include "presentation/formatting_compliance.h"
#include "presentation/formatting_ids.h"
#include "presentation/formatting_keytexts.h"
#include "presentation/formatting_names.h"
#include "presentation/formatting_p.h"
#include "presentation/formatting_summaries.h"

#include <QLocale>
#include <QStringList>

#include <algorithm>

namespace Tamber::Formatting
{
using Detail::fromLatin1;
using Detail::fromUtf8;
using Detail::primarySubkey;
using Detail::wasListedWithValidation;

namespace
{
// Colour carries no meaning on a high-contrast display; weight does.
QString redText(const QString &plain)
{
    // Both branches escape the argument, so callers pass plain text and must not escape the
    // finished markup again.
    if (SystemInfo::isHighContrastColorSchemeInUse()) {
        return QStringLiteral("<strong>") % Detail::htmlEscaped(plain) % QStringLiteral("</strong>");
    }
    return QStringLiteral("<font color=\"red\">") % Detail::htmlEscaped(plain) % QStringLiteral("</font>");
}

QString withCompliance(const QString &validity, const QString &compliance)
{
    // Both parts go in as they are; without a compliance text there is no trailing line break.
    return compliance.isEmpty() ? validity : validity % QStringLiteral("<br>") % compliance;
}

int numberOfUserIDsBelowFullValidity(const GpgME::Key &key)
{
    const std::vector<GpgME::UserID> userIds = key.userIDs();
    return static_cast<int>(std::count_if(userIds.begin(), userIds.end(), [](const GpgME::UserID &userId) {
        // The validity values ascend up to Ultimate, so this counts Unknown, Undefined, Never and
        // Marginal.
        return userId.validity() < GpgME::UserID::Full;
    }));
}

// The order of the tests decides which state wins: a disabled key that is also revoked reads
// "Disabled", and a revoked key that has expired reads "Revoked".
QString validityText(const GpgME::Key &key, const GpgME::UserID &userId)
{
    const bool validated = wasListedWithValidation(key);
    // Without validation an S/MIME key gets no verdict at all. An OpenPGP key goes on, so that its
    // disabled, revoked and expired states are still reported; only the statement on certification
    // is held back, by the second test of validated below.
    if (key.protocol() != GpgME::OpenPGP && !validated) {
        return zfi18ndS(translationDomain, "The validity cannot be checked at the moment.");
    }
    if (key.isDisabled()) {
        return zfi18ndS(translationDomain, "Disabled");
    }
    // A revoked user ID is enough when the tool tip is built for that user ID, even if the key
    // itself is not revoked. With a null user ID only the key's own state counts.
    if ((!userId.isNull() && userId.isRevoked()) || key.isRevoked()) {
        return redText(zfi18ndS(translationDomain, "Revoked"));
    }
    if (key.isExpired()) {
        return redText(zfi18ndS(translationDomain, "Expired"));
    }
    if (!validated) {
        return zfi18ndS(translationDomain, "The validity cannot be checked at the moment.");
    }
    if (!userId.isNull()) {
        if (userId.validity() >= GpgME::UserID::Full) {
            return withCompliance(zfi18ndS(translationDomain, "User ID is certified."),
                                  complianceStringForUserID(userId));
        }
        return zfi18ndS(translationDomain, "User ID is not certified.");
    }
    // With the validities Ultimate, Marginal and Unknown the count is 2 and the text reads "2 User
    // IDs are not certified."; the compliance text is added only for a count of 0.
    const int uncertified = numberOfUserIDsBelowFullValidity(key);
    if (uncertified == 0) {
        return withCompliance(zfi18ndS(translationDomain, "All User IDs are certified."), complianceStringForKey(key));
    }
    return zfi18ndp(translationDomain, "One User ID is not certified.", "%1 User IDs are not certified.")
        .subs(uncertified)
        .toString();
}

// Labels never wrap: their blanks become no-break spaces.
QString row(const QString &label, const QString &value)
{
    // Only the value is escaped, so the label has to be a text of the program and not one taken
    // from a key. An empty value still makes a row.
    QString unbreakableLabel = label;
    unbreakableLabel.replace(QLatin1Char(' '), QChar(0x00A0));
    return QStringLiteral("<tr><th>") % unbreakableLabel % QStringLiteral(":</th><td>") % Detail::htmlEscaped(value)
        % QStringLiteral("</td></tr>");
}

QString dateTimeText(time_t timeStamp)
{
    const QDateTime dateTime = Detail::localDateTime(timeStamp);
    // An invalid time leaves the cell empty.
    return dateTime.isValid() ? QLocale().toString(dateTime, QLocale::ShortFormat) : QString();
}

QString userIdRows(const GpgME::Key &key, const GpgME::UserID &userId)
{
    const QString label = key.protocol() == GpgME::CMS ? zfi18ndS(translationDomain, "Subject")
                                                       : zfi18ndS(translationDomain, "User ID");
    // A tool tip for one user ID does not mention the key's others.
    if (!userId.isNull()) {
        return row(label, prettyUserID(userId));
    }
    const std::vector<GpgME::UserID> userIds = key.userIDs();
    if (userIds.empty()) {
        return QString();
    }
    // The first user ID is shown whatever its state; revoked and invalid ones are dropped only
    // among the rest. The test for an empty list has to stay ahead of front() and std::next().
    QString rows = row(label, prettyUserID(userIds.front()));
    for (auto it = std::next(userIds.begin()); it != userIds.end(); ++it) {
        if (!it->isRevoked() && !it->isInvalid()) {
            rows += row(zfi18ndS(translationDomain, "a.k.a."), prettyUserID(*it));
        }
    }
    return rows;
}

QString validityPeriodRows(const GpgME::Subkey &subkey)
{
    QString rows = row(zfi18ndS(translationDomain, "Valid from"), dateTimeText(subkey.creationTime()));
    // A subkey that never expires has no end date to show, so the row is left out.
    if (!subkey.neverExpires()) {
        rows += row(zfi18ndS(translationDomain, "Valid until"), dateTimeText(subkey.expirationTime()));
    }
    return rows;
}

QString keyTypeText(const GpgME::Key &key, const GpgME::Subkey &subkey)
{
    // Both patterns take the length as %1 and the algorithm as %2, as in "3072-bit RSA", so one
    // chain of subs() serves either.
    const ZfLocalizedString pattern = key.hasSecret() ? zfi18nd(translationDomain, "%1-bit %2 (secret key available)")
                                                      : zfi18nd(translationDomain, "%1-bit %2");
    return pattern.subs(subkey.length()).subs(fromLatin1(subkey.publicKeyAlgorithmAsString())).toString();
}

QString usageText(const GpgME::Key &key)
{
    QStringList usages;
    if (keyHasSign(key)) {
        // Being qualified changes only the wording of the signing entry; a key that cannot sign
        // does not show it.
        usages.push_back(key.isQualified() ? zfi18ndS(translationDomain, "Signing (Qualified)")
                                           : zfi18ndS(translationDomain, "Signing"));
    }
    if (keyHasEncrypt(key)) {
        usages.push_back(zfi18ndS(translationDomain, "Encryption"));
    }
    if (keyHasCertify(key)) {
        usages.push_back(zfi18ndS(translationDomain, "Certifying User IDs"));
    }
    if (keyHasAuthenticate(key)) {
        usages.push_back(zfi18ndS(translationDomain, "SSH Authentication"));
    }
    return usages.join(QStringLiteral(", "));
}

QString trustRow(const GpgME::Key &key, const GpgME::UserID &userId)
{
    if (key.protocol() == GpgME::OpenPGP) {
        return row(zfi18ndS(translationDomain, "Certification trust"), ownerTrustShort(key));
    }
    // Only a root certificate is itself a trust anchor; the others are trusted through it.
    if (!key.isRoot()) {
        return QString();
    }
    // Without a given user ID the key's first one is judged. Anything short of Ultimate, Full
    // included, reads "No".
    const GpgME::UserID judged = userId.isNull() ? key.userID(0) : userId;
    const bool trusted = judged.validity() == GpgME::UserID::Ultimate;
    return row(zfi18ndS(translationDomain, "Trusted issuer?"),
               trusted ? zfi18ndS(translationDomain, "Yes") : zfi18ndS(translationDomain, "No"));
}

QString storageText(const GpgME::Subkey &subkey)
{
    const char *serial = subkey.cardSerialNumber();
    // The pointer is tested before its first character is read; null and empty both mean that no
    // card is named.
    if (serial && *serial) {
        return zfi18ndc(translationDomain, "stored...", "on SmartCard with serial no. %1")
            .subs(fromUtf8(serial))
            .toString();
    }
    return zfi18ndcS(translationDomain, "stored...", "on this computer");
}

// The rows follow the order of these tests, not that of the bits. Dates, type and storage describe
// the one subkey that primarySubkey() picks, while the usage is asked of the key as a whole.
QString tableRows(const GpgME::Key &key, const GpgME::UserID &userId, int flags)
{
    const GpgME::Subkey subkey = primarySubkey(key);
    QString rows;
    if (key.protocol() == GpgME::CMS) {
        if (flags & ShowSerialNumber) {
            rows += row(zfi18ndS(translationDomain, "Serial number"), fromUtf8(key.issuerSerial()));
        }
        if (flags & ShowIssuer) {
            rows += row(zfi18ndS(translationDomain, "Issuer"), fromUtf8(key.issuerName()));
        }
    }
    if (flags & ShowUserIds) {
        rows += userIdRows(key, userId);
    }
    if (flags & ShowValidityPeriod) {
        rows += validityPeriodRows(subkey);
    }
    if (flags & ShowKeyType) {
        rows += row(zfi18ndS(translationDomain, "Type"), keyTypeText(key, subkey));
    }
    if (flags & ShowUsage) {
        rows += row(zfi18ndS(translationDomain, "Usage"), usageText(key));
    }
    if (flags & ShowKeyId) {
        rows += row(zfi18ndS(translationDomain, "Key ID"), fromLatin1(key.keyID()));
    }
    if (flags & ShowFingerprint) {
        rows += row(zfi18ndS(translationDomain, "Fingerprint"), prettyID(key.primaryFingerprint()));
    }
    if (flags & ShowTrust) {
        rows += trustRow(key, userId);
    }
    if (flags & ShowStorage) {
        rows += row(zfi18ndS(translationDomain, "Stored"), storageText(subkey));
    }
    return rows;
}

QString keyToolTip(const GpgME::Key &key, const GpgME::UserID &userId, int flags)
{
    // trustRow() takes whatever is not OpenPGP for S/MIME, so other protocols have to be turned
    // away here.
    if (flags == 0 || (key.protocol() != GpgME::OpenPGP && key.protocol() != GpgME::CMS)) {
        return QString();
    }
    QString result;
    if (flags & ShowValidity) {
        result = validityText(key, userId);
    }
    // This is an equality, not a bit test: 0x002 returns the sentence alone, while 0x402 goes on
    // and puts the table with the user IDs after it.
    if (flags == ShowValidity) {
        return result;
    }
    return result % QStringLiteral("<table border=\"0\">") % tableRows(key, userId, flags) % QStringLiteral("</table>");
}

constexpr std::size_t maximumListedGroupKeys = 20;

QString moreKeysText(std::size_t remaining)
{
    return zfi18ndcp(translationDomain, "this follows a list of keys", "and 1 more key", "and %1 more keys")
        .subs(static_cast<unsigned long long>(remaining))
        .toString();
}

// The summary lines of the first keys; when more than fit, one line fewer and a count of the rest.
QStringList groupKeyLines(const KeyGroup::Keys &keys)
{
    // 20 keys give 20 lines; 21 keys give 19 lines and "and 2 more keys". The list thus stays
    // within 20 lines, and a count of the rest is at least two.
    const std::size_t listed = keys.size() <= maximumListedGroupKeys ? keys.size() : maximumListedGroupKeys - 1;
    QStringList lines;
    auto it = keys.begin();
    for (std::size_t index = 0; index < listed; ++index, ++it) {
        // summaryLine() returns plain text with names from the key, so it is escaped before it
        // joins the markup; the line break stays outside the escaping.
        lines.push_back(QStringLiteral("<br>") % Detail::htmlEscaped(summaryLine(*it)));
    }
    if (listed < keys.size()) {
        lines.push_back(QStringLiteral("<br>") % moreKeysText(keys.size() - listed));
    }
    return lines;
}
}

QString toolTip(const GpgME::Key &key, int flags)
{
    return keyToolTip(key, GpgME::UserID(), flags);
}

QString toolTip(const GpgME::UserID &userId, int flags)
{
    return keyToolTip(userId.parent(), userId, flags);
}

QString toolTip(const KeyGroup &group, int flags)
{
    if (group.isNull()) {
        return QString();
    }
    const KeyGroup::Keys &keys = group.keys();
    if (keys.empty()) {
        return zfi18ndcS(translationDomain, "@info:tooltip", "This group does not contain any keys.");
    }
    // This test comes before the flags are looked at, so the warning replaces the tool tip for
    // every option set, even 0.
    if (std::any_of(keys.begin(), keys.end(), [](const GpgME::Key &key) {
            return !keyHasEncrypt(key);
        })) {
        return zfi18ndcS(translationDomain, "@info:tooltip",
                         "Some of the certificates in this group cannot be used for encryption. Using this group can "
                         "lead to unexpected results.");
    }
    QString validityText;
    if (flags & ShowValidity) {
        validityText = validity(group);
        if (flags == ShowValidity) {
            return validityText;
        }
    }
    QStringList fragments;
    // The text is still empty when ShowValidity is not set, and then no blank paragraph is
    // written.
    if (!validityText.isEmpty()) {
        fragments << QStringLiteral("<p>") << Detail::htmlEscaped(validityText) << QStringLiteral("</p>");
    }
    fragments << QStringLiteral("<p>") << zfi18ndS(translationDomain, "Keys:");
    fragments << groupKeyLines(keys);
    fragments << QStringLiteral("</p>");
    return fragments.join(QLatin1Char('\n'));
}
}
