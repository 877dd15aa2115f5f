/*
 * Checks whether a key, and on request the chain above an S/MIME certificate, has expired or will
 * soon, and emits a warning for each one affected. checkKey() walks the chain; for each
 * certificate subkeyToJudge() picks the deciding subkey, subkeyExpiry() turns its time stamp into
 * a status and a number of days, and keyExpiry() applies the threshold. warn() has the message
 * built from a text chosen by protocol, role, wording and day count. The texts and substitute()
 * share one placeholder numbering, so neither can change alone. Fingerprints warned about are
 * remembered between checks.
 */
#include "presentation/expirychecker.h"

#include "environment/i18n_p.h"
#include "environment/librarylog.h"
#include "keycache/keycache.h"
#include "presentation/formatting_names.h"
#include "presentation/keydebug.h"
#include "presentation/timeprovider.h"

#include <QByteArray>
#include <QDateTime>

#include <set>

namespace Tamber
{
namespace
{
// A chain longer than this is cut off; real chains have a handful of certificates.
constexpr int maximumChainLength = 100;

// The three voices of the warnings.
enum class Wording {
    Signing, // "Your ... signing key"
    OwnEncryption, // "Your ... encryption key"
    Neutral, // "The ... key for"
};

// Signing is tested first and wins over OwnKey, so a signing key is addressed as "your" key even
// without OwnKey. The kind of warning sent with the message follows OwnKey alone, see warn().
Wording wordingFor(ExpiryChecker::CheckFlags flags)
{
    if (flags & ExpiryChecker::SigningKey) {
        return Wording::Signing;
    }
    return (flags & ExpiryChecker::OwnKey) ? Wording::OwnEncryption : Wording::Neutral;
}

// The clock values are passed down together, because the status is decided in seconds and the
// duration in calendar days. today must be the date in timeZone, since expiry dates are converted
// with that zone before days are counted.
struct Now {
    qint64 secsSinceEpoch;
    QDate today;
    QTimeZone timeZone;
};

// Backend time stamps are unsigned 32-bit values; a negative time_t is one past 2038.
qint64 expirationSecsSinceEpoch(const GpgME::Subkey &subkey)
{
    const time_t time = subkey.expirationTime();
    // In a 32-bit time_t the time 2147483648 reads as -2147483648; the detour through quint32
    // restores it before widening. A direct cast to qint64 would keep the sign and make the key
    // look long expired. A positive value passes unchanged.
    return time < 0 ? qint64(quint32(time)) : qint64(time);
}

// Each capability is tested only if its flag is set, and one subkey must have all the requested
// ones: with EncryptionKey and SigningKey together, a key with a separate subkey for each has no
// match.
bool hasRequiredCapabilities(const GpgME::Subkey &subkey, ExpiryChecker::CheckFlags usage)
{
    return (!(usage & ExpiryChecker::EncryptionKey) || subkey.canEncrypt())
        && (!(usage & ExpiryChecker::SigningKey) || subkey.canSign())
        && (!(usage & ExpiryChecker::CertificationKey) || subkey.canCertify());
}

// The subkey whose expiry decides for the usage; null when none can serve. A usable subkey that
// never expires means the primary key decides, since no subkey outlives its primary key.
GpgME::Subkey subkeyToJudge(const GpgME::Key &key, ExpiryChecker::CheckFlags usage)
{
    // checkKey() passes an empty usage for issuers. No capability is asked of them, so the primary
    // key is judged.
    if (!(usage & ExpiryChecker::UsageMask)) {
        return key.subkey(0);
    }
    GpgME::Subkey latest;
    for (const GpgME::Subkey &subkey : key.subkeys()) {
        // Expiry is no reason to skip a subkey. If all suitable ones are past their date, the
        // latest is still returned, and the caller can report Expired with a day count instead of
        // NoSuitableSubkey.
        if (subkey.isRevoked() || subkey.isInvalid() || subkey.isDisabled() || !hasRequiredCapabilities(subkey, usage)) {
            continue;
        }
        // One such subkey ends the search, even if subkeys with a date were found before it.
        if (subkey.neverExpires()) {
            return key.subkey(0);
        }
        // With suitable subkeys ending in 5, 90 and 40 days, the one with 90 wins, since the key
        // can serve until then. The null test must come first, because latest has no time to
        // compare before the first match. On a tie the subkey listed first stays.
        if (latest.isNull() || expirationSecsSinceEpoch(subkey) > expirationSecsSinceEpoch(latest)) {
            latest = subkey;
        }
    }
    return latest;
}

// The status is provisional: ExpiresSoon means any expiry ahead, however distant, until
// keyExpiry() applies the threshold. The duration counts away from today in both directions, so it
// is the days left for ExpiresSoon and the days past for Expired. For a subkey that never expires
// the 0 carries no meaning.
ExpiryChecker::KeyExpiry subkeyExpiry(const GpgME::Key &key, const GpgME::Subkey &subkey, const Now &now)
{
    if (subkey.neverExpires()) {
        return {key, ExpiryChecker::NotNearExpiry, days{0}};
    }
    const qint64 expiration = expirationSecsSinceEpoch(subkey);
    // Days are differences of calendar dates in the given zone, not spans of 24 hours. At 23:00 a
    // key that ends at 01:00 is 1 day away and "expires tomorrow"; one that ends at 23:30 gives 0
    // and "expires today".
    const QDate expirationDate = QDateTime::fromSecsSinceEpoch(expiration, now.timeZone).date();
    // The seconds decide the status, not the dates: a key that ended an hour ago on the same day
    // is Expired with 0 days. The exact second of expiry already counts as expired.
    if (expiration > now.secsSinceEpoch) {
        return {key, ExpiryChecker::ExpiresSoon, days{now.today.daysTo(expirationDate)}};
    }
    return {key, ExpiryChecker::Expired, days{expirationDate.daysTo(now.today)}};
}

// The messages are HTML. Unescaped, a part of a user ID in angle brackets would be read as a tag
// and vanish from the text.
QString htmlEscapedUtf8(const char *text)
{
    return QString::fromUtf8(text).toHtmlEscaped();
}

// Used for key IDs and serial numbers, which are plain ASCII, so Latin-1 decoding keeps them as
// they are.
QString htmlEscapedLatin1(const char *text)
{
    return QString::fromLatin1(text).toHtmlEscaped();
}

// The first user ID of an S/MIME certificate holds the subject's distinguished name. Escaping
// comes last, so that prettyDN() parses the raw name.
QString htmlEscapedPrettyDN(const GpgME::Key &key)
{
    return Formatting::prettyDN(key.userID(0).id()).toHtmlEscaped();
}

// The certificate as the warnings name it, with every outside text escaped.
QString description(const GpgME::Key &key)
{
    // Only the values are escaped, not the finished string, because the bold tags of the template
    // must keep working as markup.
    if (key.protocol() == GpgME::OpenPGP) {
        return zfi18ndc(translationDomain, "<b>User ID of key</b> (Key ID key ID of key in hex notation)",
                        "<b>%1</b> (Key ID 0x%2)")
            .subs(htmlEscapedUtf8(key.userID(0).id()))
            .subs(htmlEscapedLatin1(key.keyID()))
            .toString();
    }
    return zfi18ndc(translationDomain, "<b>User ID of certificate</b> (serial number serial no. of certificate)",
                    "<b>%1</b> (serial number %2)")
        .subs(htmlEscapedPrettyDN(key))
        .subs(htmlEscapedLatin1(key.issuerSerial()))
        .toString();
}

// The texts below are whole sentences for the translators. Those of a single day ("today", "less
// than a day ago") are plain messages; the others are plural pairs counted by the days.

ZfLocalizedString openPGPExpiredText(Wording wording, bool sameDay)
{
    // Neutral leaves the switch and reaches the return after it. Without a default label the
    // compiler can report a wording that is added but not handled, while the last return still
    // covers every value. The other text functions are built the same way.
    switch (wording) {
    case Wording::Signing:
        // The same-day text has no count, so the description is %1. In the plural pair %1 belongs
        // to the count, even though "yesterday" does not show it, and the description is %2.
        return sameDay ? zfi18nd(translationDomain,
                                 "<p>Your OpenPGP signing key</p><p align=center>%1</p><p>expired less than a day ago.</p>")
                       : zfi18ndp(translationDomain,
                                  "<p>Your OpenPGP signing key</p><p align=center>%2</p><p>expired yesterday.</p>",
                                  "<p>Your OpenPGP signing key</p><p align=center>%2</p><p>expired %1 days ago.</p>");
    case Wording::OwnEncryption:
        return sameDay
            ? zfi18nd(translationDomain,
                      "<p>Your OpenPGP encryption key</p><p align=center>%1</p><p>expired less than a day ago.</p>")
            : zfi18ndp(translationDomain,
                       "<p>Your OpenPGP encryption key</p><p align=center>%2</p><p>expired yesterday.</p>",
                       "<p>Your OpenPGP encryption key</p><p align=center>%2</p><p>expired %1 days ago.</p>");
    case Wording::Neutral:
        break;
    }
    return sameDay ? zfi18nd(translationDomain,
                             "<p>The OpenPGP key for</p><p align=center>%1</p><p>expired less than a day ago.</p>")
                   : zfi18ndp(translationDomain, "<p>The OpenPGP key for</p><p align=center>%2</p><p>expired yesterday.</p>",
                              "<p>The OpenPGP key for</p><p align=center>%2</p><p>expired %1 days ago.</p>");
}

// The key is %1 in "expires today." and %2 in the plural pair. substitute() tells this same-day
// text from the S/MIME one by its openPGPText argument, so a renumbering here needs a change
// there.
ZfLocalizedString openPGPExpiresText(Wording wording, bool sameDay)
{
    switch (wording) {
    case Wording::Signing:
        return sameDay ? zfi18nd(translationDomain, "<p>Your OpenPGP signing key</p><p align=center>%1</p><p>expires today.</p>")
                       : zfi18ndp(translationDomain,
                                  "<p>Your OpenPGP signing key</p><p align=center>%2</p><p>expires tomorrow.</p>",
                                  "<p>Your OpenPGP signing key</p><p align=center>%2</p><p>expires in %1 days.</p>");
    case Wording::OwnEncryption:
        return sameDay
            ? zfi18nd(translationDomain, "<p>Your OpenPGP encryption key</p><p align=center>%1</p><p>expires today.</p>")
            : zfi18ndp(translationDomain, "<p>Your OpenPGP encryption key</p><p align=center>%2</p><p>expires tomorrow.</p>",
                       "<p>Your OpenPGP encryption key</p><p align=center>%2</p><p>expires in %1 days.</p>");
    case Wording::Neutral:
        break;
    }
    return sameDay ? zfi18nd(translationDomain, "<p>The OpenPGP key for</p><p align=center>%1</p><p>expires today.</p>")
                   : zfi18ndp(translationDomain, "<p>The OpenPGP key for</p><p align=center>%2</p><p>expires tomorrow.</p>",
                              "<p>The OpenPGP key for</p><p align=center>%2</p><p>expires in %1 days.</p>");
}

// sameDay must be true exactly when the duration is 0 days, because substitute() derives the
// numbering from the duration again. The certificate is %1 on the same day and %2 in the plural
// pair, unlike in smimeExpiresText().
ZfLocalizedString smimeExpiredText(Wording wording, bool sameDay)
{
    switch (wording) {
    case Wording::Signing:
        return sameDay
            ? zfi18nd(translationDomain,
                      "<p>Your S/MIME signing certificate</p><p align=center>%1</p><p>expired less than a day ago.</p>")
            : zfi18ndp(translationDomain,
                       "<p>Your S/MIME signing certificate</p><p align=center>%2</p><p>expired yesterday.</p>",
                       "<p>Your S/MIME signing certificate</p><p align=center>%2</p><p>expired %1 days ago.</p>");
    case Wording::OwnEncryption:
        return sameDay
            ? zfi18nd(translationDomain,
                      "<p>Your S/MIME encryption certificate</p><p align=center>%1</p><p>expired less than a day ago.</p>")
            : zfi18ndp(translationDomain,
                       "<p>Your S/MIME encryption certificate</p><p align=center>%2</p><p>expired yesterday.</p>",
                       "<p>Your S/MIME encryption certificate</p><p align=center>%2</p><p>expired %1 days ago.</p>");
    case Wording::Neutral:
        break;
    }
    return sameDay
        ? zfi18nd(translationDomain,
                  "<p>The S/MIME certificate for</p><p align=center>%1</p><p>expired less than a day ago.</p>")
        : zfi18ndp(translationDomain, "<p>The S/MIME certificate for</p><p align=center>%2</p><p>expired yesterday.</p>",
                   "<p>The S/MIME certificate for</p><p align=center>%2</p><p>expired %1 days ago.</p>");
}

// The certificate is %2 in every one of these, also in "expires today.".
ZfLocalizedString smimeExpiresText(Wording wording, bool sameDay)
{
    switch (wording) {
    case Wording::Signing:
        return sameDay
            ? zfi18nd(translationDomain, "<p>Your S/MIME signing certificate</p><p align=center>%2</p><p>expires today.</p>")
            : zfi18ndp(translationDomain,
                       "<p>Your S/MIME signing certificate</p><p align=center>%2</p><p>expires tomorrow.</p>",
                       "<p>Your S/MIME signing certificate</p><p align=center>%2</p><p>expires in %1 days.</p>");
    case Wording::OwnEncryption:
        return sameDay
            ? zfi18nd(translationDomain, "<p>Your S/MIME encryption certificate</p><p align=center>%2</p><p>expires today.</p>")
            : zfi18ndp(translationDomain,
                       "<p>Your S/MIME encryption certificate</p><p align=center>%2</p><p>expires tomorrow.</p>",
                       "<p>Your S/MIME encryption certificate</p><p align=center>%2</p><p>expires in %1 days.</p>");
    case Wording::Neutral:
        break;
    }
    return sameDay
        ? zfi18nd(translationDomain, "<p>The S/MIME certificate for</p><p align=center>%2</p><p>expires today.</p>")
        : zfi18ndp(translationDomain, "<p>The S/MIME certificate for</p><p align=center>%2</p><p>expires tomorrow.</p>",
                   "<p>The S/MIME certificate for</p><p align=center>%2</p><p>expires in %1 days.</p>");
}

// The issuer is %2 and the certificate %1 when it expired less than a day ago; otherwise the
// issuer is %3 and the certificate %2.
ZfLocalizedString rootExpiredText(Wording wording, bool sameDay)
{
    switch (wording) {
    case Wording::Signing:
        return sameDay ? zfi18nd(translationDomain,
                                 "<p>The root certificate</p><p align=center><b>%2</b></p><p>for your S/MIME signing "
                                 "certificate</p><p align=center>%1</p><p>expired less than a day ago.</p>")
                       : zfi18ndp(translationDomain,
                                  "<p>The root certificate</p><p align=center><b>%3</b></p><p>for your S/MIME signing "
                                  "certificate</p><p align=center>%2</p><p>expired yesterday.</p>",
                                  "<p>The root certificate</p><p align=center><b>%3</b></p><p>for your S/MIME signing "
                                  "certificate</p><p align=center>%2</p><p>expired %1 days ago.</p>");
    case Wording::OwnEncryption:
        return sameDay ? zfi18nd(translationDomain,
                                 "<p>The root certificate</p><p align=center><b>%2</b></p><p>for your S/MIME encryption "
                                 "certificate</p><p align=center>%1</p><p>expired less than a day ago.</p>")
                       : zfi18ndp(translationDomain,
                                  "<p>The root certificate</p><p align=center><b>%3</b></p><p>for your S/MIME encryption "
                                  "certificate</p><p align=center>%2</p><p>expired yesterday.</p>",
                                  "<p>The root certificate</p><p align=center><b>%3</b></p><p>for your S/MIME encryption "
                                  "certificate</p><p align=center>%2</p><p>expired %1 days ago.</p>");
    case Wording::Neutral:
        break;
    }
    return sameDay ? zfi18nd(translationDomain,
                             "<p>The root certificate</p><p align=center><b>%2</b></p><p>for S/MIME certificate</p><p "
                             "align=center>%1</p><p>expired less than a day ago.</p>")
                   : zfi18ndp(translationDomain,
                              "<p>The root certificate</p><p align=center><b>%3</b></p><p>for S/MIME certificate</p><p "
                              "align=center>%2</p><p>expired yesterday.</p>",
                              "<p>The root certificate</p><p align=center><b>%3</b></p><p>for S/MIME certificate</p><p "
                              "align=center>%2</p><p>expired %1 days ago.</p>");
}

// The "expires today." texts keep the numbering of the plural pair, with the certificate as %2 and
// the issuer as %3, and have no %1. They rely on substitute() passing a count of 0 first; without
// it the issuer would land in the certificate's place.
ZfLocalizedString rootExpiresText(Wording wording, bool sameDay)
{
    switch (wording) {
    case Wording::Signing:
        return sameDay ? zfi18nd(translationDomain,
                                 "<p>The root certificate</p><p align=center><b>%3</b></p><p>for your S/MIME signing "
                                 "certificate</p><p align=center>%2</p><p>expires today.</p>")
                       : zfi18ndp(translationDomain,
                                  "<p>The root certificate</p><p align=center><b>%3</b></p><p>for your S/MIME signing "
                                  "certificate</p><p align=center>%2</p><p>expires tomorrow.</p>",
                                  "<p>The root certificate</p><p align=center><b>%3</b></p><p>for your S/MIME signing "
                                  "certificate</p><p align=center>%2</p><p>expires in %1 days.</p>");
    case Wording::OwnEncryption:
        return sameDay ? zfi18nd(translationDomain,
                                 "<p>The root certificate</p><p align=center><b>%3</b></p><p>for your S/MIME encryption "
                                 "certificate</p><p align=center>%2</p><p>expires today.</p>")
                       : zfi18ndp(translationDomain,
                                  "<p>The root certificate</p><p align=center><b>%3</b></p><p>for your S/MIME encryption "
                                  "certificate</p><p align=center>%2</p><p>expires tomorrow.</p>",
                                  "<p>The root certificate</p><p align=center><b>%3</b></p><p>for your S/MIME encryption "
                                  "certificate</p><p align=center>%2</p><p>expires in %1 days.</p>");
    case Wording::Neutral:
        break;
    }
    return sameDay ? zfi18nd(translationDomain,
                             "<p>The root certificate</p><p align=center><b>%3</b></p><p>for S/MIME certificate</p><p "
                             "align=center>%2</p><p>expires today.</p>")
                   : zfi18ndp(translationDomain,
                              "<p>The root certificate</p><p align=center><b>%3</b></p><p>for S/MIME certificate</p><p "
                              "align=center>%2</p><p>expires tomorrow.</p>",
                              "<p>The root certificate</p><p align=center><b>%3</b></p><p>for S/MIME certificate</p><p "
                              "align=center>%2</p><p>expires in %1 days.</p>");
}

// Numbered like rootExpiredText(): %1 and %2 on the same day, %2 and %3 after the count otherwise.
// The bold tags around the issuer are part of the text, while the certificate brings its own from
// description().
ZfLocalizedString intermediateExpiredText(Wording wording, bool sameDay)
{
    switch (wording) {
    case Wording::Signing:
        return sameDay ? zfi18nd(translationDomain,
                                 "<p>The intermediate CA certificate</p><p align=center><b>%2</b></p><p>for your S/MIME "
                                 "signing certificate</p><p align=center>%1</p><p>expired less than a day ago.</p>")
                       : zfi18ndp(translationDomain,
                                  "<p>The intermediate CA certificate</p><p align=center><b>%3</b></p><p>for your S/MIME "
                                  "signing certificate</p><p align=center>%2</p><p>expired yesterday.</p>",
                                  "<p>The intermediate CA certificate</p><p align=center><b>%3</b></p><p>for your S/MIME "
                                  "signing certificate</p><p align=center>%2</p><p>expired %1 days ago.</p>");
    case Wording::OwnEncryption:
        return sameDay ? zfi18nd(translationDomain,
                                 "<p>The intermediate CA certificate</p><p align=center><b>%2</b></p><p>for your S/MIME "
                                 "encryption certificate</p><p align=center>%1</p><p>expired less than a day ago.</p>")
                       : zfi18ndp(translationDomain,
                                  "<p>The intermediate CA certificate</p><p align=center><b>%3</b></p><p>for your S/MIME "
                                  "encryption certificate</p><p align=center>%2</p><p>expired yesterday.</p>",
                                  "<p>The intermediate CA certificate</p><p align=center><b>%3</b></p><p>for your S/MIME "
                                  "encryption certificate</p><p align=center>%2</p><p>expired %1 days ago.</p>");
    case Wording::Neutral:
        break;
    }
    return sameDay ? zfi18nd(translationDomain,
                             "<p>The intermediate CA certificate</p><p align=center><b>%2</b></p><p>for S/MIME "
                             "certificate</p><p align=center>%1</p><p>expired less than a day ago.</p>")
                   : zfi18ndp(translationDomain,
                              "<p>The intermediate CA certificate</p><p align=center><b>%3</b></p><p>for S/MIME "
                              "certificate</p><p align=center>%2</p><p>expired yesterday.</p>",
                              "<p>The intermediate CA certificate</p><p align=center><b>%3</b></p><p>for S/MIME "
                              "certificate</p><p align=center>%2</p><p>expired %1 days ago.</p>");
}

// Numbered like rootExpiresText(): the certificate is %2 and the issuer %3 in every text, also on
// the same day.
ZfLocalizedString intermediateExpiresText(Wording wording, bool sameDay)
{
    switch (wording) {
    case Wording::Signing:
        return sameDay ? zfi18nd(translationDomain,
                                 "<p>The intermediate CA certificate</p><p align=center><b>%3</b></p><p>for your S/MIME "
                                 "signing certificate</p><p align=center>%2</p><p>expires today.</p>")
                       : zfi18ndp(translationDomain,
                                  "<p>The intermediate CA certificate</p><p align=center><b>%3</b></p><p>for your S/MIME "
                                  "signing certificate</p><p align=center>%2</p><p>expires tomorrow.</p>",
                                  "<p>The intermediate CA certificate</p><p align=center><b>%3</b></p><p>for your S/MIME "
                                  "signing certificate</p><p align=center>%2</p><p>expires in %1 days.</p>");
    case Wording::OwnEncryption:
        return sameDay ? zfi18nd(translationDomain,
                                 "<p>The intermediate CA certificate</p><p align=center><b>%3</b></p><p>for your S/MIME "
                                 "encryption certificate</p><p align=center>%2</p><p>expires today.</p>")
                       : zfi18ndp(translationDomain,
                                  "<p>The intermediate CA certificate</p><p align=center><b>%3</b></p><p>for your S/MIME "
                                  "encryption certificate</p><p align=center>%2</p><p>expires tomorrow.</p>",
                                  "<p>The intermediate CA certificate</p><p align=center><b>%3</b></p><p>for your S/MIME "
                                  "encryption certificate</p><p align=center>%2</p><p>expires in %1 days.</p>");
    case Wording::Neutral:
        break;
    }
    return sameDay ? zfi18nd(translationDomain,
                             "<p>The intermediate CA certificate</p><p align=center><b>%3</b></p><p>for S/MIME "
                             "certificate</p><p align=center>%2</p><p>expires today.</p>")
                   : zfi18ndp(translationDomain,
                              "<p>The intermediate CA certificate</p><p align=center><b>%3</b></p><p>for S/MIME "
                              "certificate</p><p align=center>%2</p><p>expires tomorrow.</p>",
                              "<p>The intermediate CA certificate</p><p align=center><b>%3</b></p><p>for S/MIME "
                              "certificate</p><p align=center>%2</p><p>expires in %1 days.</p>");
}

// Expects Expired or ExpiresSoon, the two statuses that lead to a warning; anything but Expired is
// logged as an expiry ahead.
void logMessageBuild(const GpgME::Key &certificate, const ExpiryChecker::KeyExpiry &expiry)
{
    const char *kind = certificate.protocol() == GpgME::OpenPGP ? "Key" : "Certificate";
    if (expiry.status == ExpiryChecker::Expired) {
        qCDebug(TAMBER_LOG) << kind << certificate << "expired" << expiry.duration.count() << "days ago";
    } else {
        qCDebug(TAMBER_LOG) << kind << certificate << "expires in" << expiry.duration.count() << "days";
    }
}

// Fills the values in the order of the text's own numbering. The count fills %1 of the plural
// texts; "expired less than a day ago." and the OpenPGP "expires today." name the certificate as
// %1; the S/MIME "expires today." texts start at %2 and get a count of 0 that fills nothing, so
// that the certificate (and issuer) reach their placeholders.
QString substitute(ZfLocalizedString text, const ExpiryChecker::KeyExpiry &expiry, bool openPGPText,
                   const QString &certificateDescription, const QString &issuerName = QString())
{
    const bool sameDay = expiry.duration.count() == 0;
    // OpenPGP with 3 days left: 3 fills %1 and the key %2. OpenPGP with 0 days left: no count, and
    // the key is %1. S/MIME with 0 days left: 0 takes the unused %1 and the certificate %2.
    // Expired today, either protocol: no count, and the certificate is %1.
    const bool countComesFirst = !sameDay || (expiry.status == ExpiryChecker::ExpiresSoon && !openPGPText);
    if (countComesFirst) {
        text = text.subs(static_cast<long long>(expiry.duration.count()));
    }
    text = text.subs(certificateDescription);
    // A null name, the default, marks a message without an issuer. The issuer is added last
    // because it has the highest number in the issuer texts.
    if (!issuerName.isNull()) {
        text = text.subs(issuerName);
    }
    return text.toString();
}

// Expects Expired or ExpiresSoon. The protocol chooses the family of texts and also goes to
// substitute(); the two must agree, because the "expires today." texts of the two protocols are
// numbered differently.
QString keyMessage(const ExpiryChecker::KeyExpiry &expiry, Wording wording)
{
    logMessageBuild(expiry.certificate, expiry);
    const bool expired = expiry.status == ExpiryChecker::Expired;
    const bool sameDay = expiry.duration.count() == 0;
    const bool openPGP = expiry.certificate.protocol() == GpgME::OpenPGP;
    const ZfLocalizedString text = openPGP ? (expired ? openPGPExpiredText(wording, sameDay) : openPGPExpiresText(wording, sameDay))
                                           : (expired ? smimeExpiredText(wording, sameDay) : smimeExpiresText(wording, sameDay));
    return substitute(text, expiry, openPGP, description(expiry.certificate));
}

// issuerExpiry is about the issuer; the description names the certificate that was checked.
QString issuerMessage(const ExpiryChecker::KeyExpiry &issuerExpiry, const GpgME::Key &checkedCertificate, Wording wording)
{
    logMessageBuild(issuerExpiry.certificate, issuerExpiry);
    const bool expired = issuerExpiry.status == ExpiryChecker::Expired;
    const bool sameDay = issuerExpiry.duration.count() == 0;
    // The issuer decides between the root and the intermediate texts; the checked certificate only
    // supplies the description.
    const bool root = issuerExpiry.certificate.isRoot();
    const ZfLocalizedString text = root ? (expired ? rootExpiredText(wording, sameDay) : rootExpiresText(wording, sameDay))
                                        : (expired ? intermediateExpiredText(wording, sameDay)
                                                   : intermediateExpiresText(wording, sameDay));
    // The false selects the S/MIME numbering, which fits because checkKey() looks up issuers for
    // S/MIME certificates only. An issuer with 2 days left gives 2, the checked certificate and
    // the issuer for %1, %2 and %3.
    return substitute(text, issuerExpiry, false, description(checkedCertificate), htmlEscapedPrettyDN(issuerExpiry.certificate));
}

// Copies the text, so the result can outlive the key object and sets compare contents instead of
// addresses. A null fingerprint becomes an empty array.
QByteArray primaryFingerprint(const GpgME::Key &key)
{
    return QByteArray(key.primaryFingerprint());
}
}

// Holds the state behind checkKey(). That method is const, but the object d points to is not, so a
// check can still extend the set of fingerprints. Nothing here locks, so checks on one checker
// must not run in parallel.
class ExpiryChecker::Private
{
public:
    Private(const ExpiryChecker *q, const ExpiryCheckerSettings &settings)
        : q(q)
        , settings(settings)
    {
    }

    Now now() const;
    KeyExpiry keyExpiry(const GpgME::Key &key, days threshold, CheckFlags usage) const;
    // Warns about one certificate of the check.
    void warn(const KeyExpiry &expiry, const GpgME::Key &checkedKey, CheckFlags flags, bool isIssuer);

    // Needed to emit the checker's signal. The pointer is to a const object, so the signal has to
    // be a const member.
    const ExpiryChecker *const q;
    // Fixed at construction, so every check of one checker uses the same thresholds.
    const ExpiryCheckerSettings settings;
    // Fingerprints of the primary subkeys warned about.
    std::set<QByteArray> alreadyWarnedFingerprints;
    // Null unless a test sets it; now() then reads the system clock.
    std::shared_ptr<TimeProvider> timeProvider;
};

Now ExpiryChecker::Private::now() const
{
    // A provider replaces all three values together. A fixed time combined with the system date
    // would give day counts that contradict the status.
    if (!timeProvider) {
        return {QDateTime::currentSecsSinceEpoch(), QDate::currentDate(), QTimeZone::systemTimeZone()};
    }
    return {timeProvider->currentSecsSinceEpoch(), timeProvider->currentDate(), timeProvider->timeZone()};
}

// Chooses the subkey, measures it and then applies the threshold. The null test comes before the
// measuring, because a null subkey has no expiry to read.
ExpiryChecker::KeyExpiry ExpiryChecker::Private::keyExpiry(const GpgME::Key &key, days threshold, CheckFlags usage) const
{
    const GpgME::Subkey subkey = subkeyToJudge(key, usage);
    if (subkey.isNull()) {
        return {key, NoSuitableSubkey, days{0}};
    }
    KeyExpiry expiry = subkeyExpiry(key, subkey, now());
    // The threshold itself still warns: with 14 days, a key with 14 days left stays ExpiresSoon,
    // and one with 15 becomes NotNearExpiry but keeps its duration of 15. Expired is left alone,
    // as its duration counts the days past.
    if (expiry.status == ExpiresSoon && expiry.duration > threshold) {
        expiry.status = NotNearExpiry;
    }
    return expiry;
}

// Expects Expired or ExpiresSoon, since any status but Expired is reported as near expiry.
// checkedKey is used for issuers only, whose messages name both certificates.
void ExpiryChecker::Private::warn(const KeyExpiry &expiry, const GpgME::Key &checkedKey, CheckFlags flags, bool isIssuer)
{
    const Wording wording = wordingFor(flags);
    const QString message = isIssuer ? issuerMessage(expiry, checkedKey, wording) : keyMessage(expiry, wording);
    const bool expired = expiry.status == Expired;
    // The kind follows the flags of the whole check, so an expired issuer of an own certificate is
    // reported as OwnKeyExpired too. The certificate sent with the signal tells the cases apart.
    const ExpiryInformation info = (flags & OwnKey) ? (expired ? OwnKeyExpired : OwnKeyNearExpiry)
                                                    : (expired ? OtherKeyExpired : OtherKeyNearExpiry);
    // insert() reports true only for a fingerprint not yet in the set, so the first warning about
    // a certificate is new and a repeat is not; the signal is emitted either way. Status and role
    // do not count: an intermediate certificate shared by two checked certificates is new only
    // once.
    const bool isNewMessage = alreadyWarnedFingerprints.insert(QByteArray(expiry.certificate.subkey(0).fingerprint())).second;
    Q_EMIT q->expiryMessage(expiry.certificate, message, info, isNewMessage);
}

ExpiryChecker::ExpiryChecker(const ExpiryCheckerSettings &settings, QObject *parent)
    : QObject(parent)
    , d(new Private(this, settings))
{
}

ExpiryChecker::~ExpiryChecker() = default;

ExpiryCheckerSettings ExpiryChecker::settings() const
{
    return d->settings;
}

// Takes effect from the next certificate judged; a null provider brings back the system clock.
void ExpiryChecker::setTimeProviderForTest(const std::shared_ptr<TimeProvider> &provider)
{
    d->timeProvider = provider;
}

// Judges the key first and then, with CheckChain, one issuer after another towards the root.
// Warnings are emitted during the walk, so directly connected slots run before the result is
// returned. A null key or flags without a usage end the check with a status of their own and no
// signal.
ExpiryChecker::CheckResult ExpiryChecker::checkKey(const GpgME::Key &key, CheckFlags flags) const
{
    if (key.isNull()) {
        qCWarning(TAMBER_LOG) << "checkKey" << "called with null key";
        return {flags, {key, InvalidKey, days{0}}, {}};
    }
    // Without a usage subkeyToJudge() would fall back to the primary key, whose expiry can differ
    // from that of the subkey actually used.
    if (!(flags & UsageMask)) {
        qCWarning(TAMBER_LOG) << "checkKey" << "called with invalid flags:" << flags;
        return {flags, {key, InvalidCheckFlags, days{0}}, {}};
    }

    // The first pass of the loop always replaces NoStatus, so the returned result never carries
    // it.
    CheckResult result{flags, {key, NoStatus, days{0}}, {}};
    std::set<QByteArray> checkedFingerprints;
    GpgME::Key certificate = key;
    // Position 0 is the key itself, which leaves room for at most 99 issuers.
    for (int position = 0; position < maximumChainLength; ++position) {
        const bool isIssuer = position > 0;
        // Must happen before the issuer is looked up, so that a certificate found as its own
        // issuer is already known and ends the walk.
        checkedFingerprints.insert(primaryFingerprint(certificate));

        days threshold = (flags & OwnKey) ? d->settings.ownKeyThreshold() : d->settings.otherKeyThreshold();
        // OwnKey affects the threshold of the key itself only; for an issuer its place in the
        // chain decides.
        if (isIssuer) {
            threshold = certificate.isRoot() ? d->settings.rootCertThreshold() : d->settings.chainCertThreshold();
        }
        // The usage says what the checked key is for. An issuer need not be able to encrypt, for
        // example, and asking it to would end in NoSuitableSubkey.
        const CheckFlags usage = isIssuer ? CheckFlags() : (flags & UsageMask);
        const KeyExpiry expiry = d->keyExpiry(certificate, threshold, usage);
        // The key's own expiry is stored whatever its status, while issuers are listed only if
        // there is something to report. The list runs from the key towards the root.
        if (!isIssuer) {
            result.keyExpiry = expiry;
        } else if (expiry.status != NotNearExpiry) {
            result.chainExpiries.push_back(expiry);
        }

        if (expiry.status == ExpiresSoon || expiry.status == Expired) {
            d->warn(expiry, key, flags, isIssuer);
        }
        // No signal is emitted for this status; the caller learns of it from the result. The chain
        // above is not judged then.
        if (expiry.status == NoSuitableSubkey) {
            break;
        }
        // The walk ends if no chain check was asked for, at the root, or at an OpenPGP key, which
        // has no issuer certificates. The test follows the judging, so the root is still covered.
        // An expired certificate does not end the walk: its issuers are judged too.
        if (!(flags & CheckChain) || certificate.isRoot() || certificate.protocol() != GpgME::CMS) {
            break;
        }
        const std::vector<GpgME::Key> issuers = KeyCache::instance()->findIssuers(certificate, KeyCache::DirectOnly);
        // An issuer that the key cache does not find ends the walk quietly, with the results
        // gathered so far.
        if (issuers.empty()) {
            break;
        }
        certificate = issuers.front();
        // Stops circles: if A is issued by B and B by A, the walk judges A and B, finds A again
        // and ends, so neither is reported twice.
        if (checkedFingerprints.count(primaryFingerprint(certificate)) != 0) {
            break;
        }
    }
    return result;
}
}
