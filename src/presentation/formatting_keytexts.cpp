/*
 * Turns the states of keys, subkeys, user IDs and certifications into short words, and composes a
 * key's link and combo-box text from the name and address helpers. Nothing is kept between calls;
 * the key cache is asked only when a certification's status says that the signer's key is missing.
 * Validity texts test the states that rule an object out first, and reach a trust word or "OK"
 * only when none applies. An unlisted trust value, certification status or origin ends in a null
 * text, so callers must cope with an empty result.
 */
#include "presentation/formatting_keytexts.h"

#include "environment/i18n_p.h"
#include "keycache/keycache.h"
#include "presentation/formatting_ids.h"
#include "presentation/formatting_names.h"
#include "presentation/formatting_p.h"

namespace Tamber::Formatting
{
namespace
{
// The words for owner trust and for validity: GPGME numbers both alike.
QString trustWord(int value)
{
    // There is no default label: a value outside these six leaves the switch and gives the null
    // text. A user ID's validity converts to the same int as an owner trust, so 4 reads "full"
    // from either.
    switch (value) {
    case GpgME::Key::Unknown:
        return zfi18ndcS(translationDomain, "unknown trust level", "unknown");
    case GpgME::Key::Undefined:
        return zfi18ndcS(translationDomain, "undefined trust", "undefined");
    case GpgME::Key::Never:
        return zfi18ndS(translationDomain, "untrusted");
    case GpgME::Key::Marginal:
        return zfi18ndcS(translationDomain, "marginal trust", "marginal");
    case GpgME::Key::Full:
        return zfi18ndcS(translationDomain, "full trust", "full");
    case GpgME::Key::Ultimate:
        return zfi18ndcS(translationDomain, "ultimate trust", "ultimate");
    }
    return QString();
}

// OpenPGP has four classes for certifying a user ID, which differ in how carefully the signer
// checked it. They count alike here, both ends of the range included.
bool isCertificationClass(unsigned int certClass)
{
    return certClass >= 0x10 && certClass <= 0x13;
}

// OpenPGP's class for a signature that revokes an earlier certification. It lies outside the range
// above and so needs its own test.
constexpr unsigned int revocationClass = 0x30;

QString validCertificationText(const GpgME::UserID::Signature &signature)
{
    const unsigned int certClass = signature.certClass();
    if (isCertificationClass(certClass)) {
        return zfi18ndS(translationDomain, "valid");
    }
    if (certClass == revocationClass) {
        return zfi18ndS(translationDomain, "revoked");
    }
    // Neither a certification nor a revocation, so the number stands in for a word: 0x1F, for
    // example, fails both tests above and ends here.
    return zfi18ndS(translationDomain, "class %1", certClass);
}

// The listing lacked the signer's key; the cache may still know it. The cache is held while its
// key is read.
QString missingSignerText(const GpgME::UserID::Signature &signature)
{
    const std::shared_ptr<const KeyCache> cache = KeyCache::instance();
    const GpgME::Key &signer = cache->findByKeyIDOrFingerprint(signature.signerKeyID());
    if (signer.isNull()) {
        return zfi18ndS(translationDomain, "no public key");
    }
    // The first match wins, so a key that is both revoked and expired reads "key revoked".
    if (signer.isDisabled()) {
        return zfi18ndS(translationDomain, "key disabled");
    }
    if (signer.isRevoked()) {
        return zfi18ndS(translationDomain, "key revoked");
    }
    if (signer.isExpired()) {
        return zfi18ndS(translationDomain, "key expired");
    }
    // Not translated: the engine reported the signer missing, yet the cache has a sound key for it.
    return QStringLiteral("unknown");
}
}

QString displayName(GpgME::Protocol protocol)
{
    switch (protocol) {
    case GpgME::OpenPGP:
        return QStringLiteral("OpenPGP");
    case GpgME::CMS:
        return zfi18ndcS(translationDomain, "X.509/CMS encryption standard", "S/MIME");
    default:
        return zfi18ndcS(translationDomain, "Unknown encryption protocol", "Unknown");
    }
}

QString type(const GpgME::Key &key)
{
    return displayName(key.protocol());
}

QString type(const GpgME::Subkey &subkey)
{
    return Detail::fromUtf8(subkey.publicKeyAlgorithmAsString());
}

QString type(const KeyGroup &)
{
    return zfi18ndcS(translationDomain, "a group of keys/certificates", "Group");
}

QString ownerTrustShort(const GpgME::Key &key)
{
    return ownerTrustShort(key.ownerTrust());
}

QString ownerTrustShort(GpgME::Key::OwnerTrust trust)
{
    return trustWord(trust);
}

QString validityShort(const GpgME::Subkey &subkey)
{
    // Several flags can be set at once and the first match wins: a disabled subkey that has also
    // expired reads "disabled". "OK" needs all four to be clear.
    if (subkey.isDisabled()) {
        return zfi18ndS(translationDomain, "disabled");
    }
    if (subkey.isRevoked()) {
        return zfi18ndS(translationDomain, "revoked");
    }
    if (subkey.isExpired()) {
        return zfi18ndS(translationDomain, "expired");
    }
    if (subkey.isInvalid()) {
        return zfi18ndS(translationDomain, "invalid");
    }
    return zfi18ndcS(translationDomain, "as in 'this subkey is ok'", "OK");
}

QString validityShort(const GpgME::UserID &userId)
{
    // Both flags go before the validity, so a revoked user ID shows no trust word, whatever
    // validity the listing gave it.
    if (userId.isRevoked()) {
        return zfi18ndS(translationDomain, "revoked");
    }
    if (userId.isInvalid()) {
        return zfi18ndS(translationDomain, "invalid");
    }
    return trustWord(userId.validity());
}

QString validityShort(const GpgME::UserID::Signature &signature)
{
    switch (signature.status()) {
    case GpgME::UserID::Signature::NoError:
        // The class counts only under NoError, and the invalid flag goes before it: class 0x13
        // reads "invalid" with the flag set and "valid" without it.
        return signature.isInvalid() ? zfi18ndS(translationDomain, "invalid") : validCertificationText(signature);
    case GpgME::UserID::Signature::SigExpired:
        return zfi18ndS(translationDomain, "expired");
    case GpgME::UserID::Signature::KeyExpired:
        return zfi18ndS(translationDomain, "certificate expired");
    case GpgME::UserID::Signature::BadSignature:
        return zfi18ndcS(translationDomain, "fake/invalid signature", "bad");
    case GpgME::UserID::Signature::NoPublicKey:
        return missingSignerText(signature);
    case GpgME::UserID::Signature::GeneralError:
        return zfi18ndS(translationDomain, "invalid");
    }
    return QString();
}

QString formatKeyLink(const GpgME::Key &key)
{
    if (key.isNull()) {
        return QString();
    }
    return QStringLiteral("<a href=\"key:") % Detail::fromLatin1(key.primaryFingerprint()) % QStringLiteral("\">")
        % Detail::htmlEscaped(prettyName(key)) % QStringLiteral("</a>");
}

QString formatForComboBox(const GpgME::Key &key)
{
    // The name is that of the first user ID, but prettyEMail(key) searches all of them, so the
    // address can stem from a later one.
    const QString name = prettyName(key.userID(0));
    QString address = prettyEMail(key);
    // Brackets are added only around an existing address, so that no empty pair is left behind.
    if (!address.isEmpty()) {
        address = QLatin1Char('<') % address % QLatin1Char('>');
    }
    // With the name "Ann" and no address the pattern leaves two blanks before the parenthesis;
    // simplified() makes them one. It also trims the blank in front when the name is missing.
    return zfi18ndcS(translationDomain, "name, email, key id", "%1 %2 (%3)", name, address, prettyID(key.keyID()))
        .simplified();
}

QString origin(int origin)
{
    switch (origin) {
    case GpgME::Key::OriginKS:
        return zfi18ndS(translationDomain, "Keyserver");
    case GpgME::Key::OriginDane:
        return QStringLiteral("DANE");
    case GpgME::Key::OriginWKD:
        return QStringLiteral("WKD");
    case GpgME::Key::OriginURL:
        return QStringLiteral("URL");
    case GpgME::Key::OriginFile:
        return zfi18ndS(translationDomain, "File import");
    case GpgME::Key::OriginSelf:
        return zfi18ndS(translationDomain, "Generated");
    default:
        return QString();
    }
}
}
