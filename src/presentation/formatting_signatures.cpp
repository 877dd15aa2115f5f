/*
 * Describes a verified signature in two ways: as one plain line (signatureToString()) and as rich
 * text with links (prettySignature()). For the rich text, assessSignature() first condenses
 * signature, key and sender into one SignatureData; a header then says who signed and when, and a
 * verdict says what the status means for the user. The plain line skips that assessment and reads
 * the summary bits itself. Names and fingerprints stay raw until a link is built, and are escaped
 * there once. The order of the tests matters throughout, because several summary bits can be set
 * together.
 */
#include "presentation/formatting_signatures.h"

#include "environment/compliance.h"
#include "environment/i18n_p.h"
#include "environment/signaturedata.h"
#include "presentation/formatting_ids.h"
#include "presentation/formatting_import.h"
#include "presentation/formatting_names.h"
#include "presentation/formatting_p.h"
#include "presentation/formatting_signatures_p.h"
#include "presentation/formatting_summaries.h"

#include <QLocale>

namespace Tamber::Formatting
{
namespace
{
// True when at least one of the given bits is set, not only when all are: a summary with just
// Green passes a test for Valid and Green combined.
bool has(GpgME::Signature::Summary summary, GpgME::Signature::Summary bits)
{
    return (summary & bits) != 0;
}

// toHtmlEscaped() leaves the apostrophe alone, which would end a single-quoted attribute.
QString attributeEscaped(const QString &text)
{
    // The apostrophe must be replaced last. Done first, the ampersand of its entity would be
    // escaped again by toHtmlEscaped() and the link target would be changed.
    return text.toHtmlEscaped().replace(QLatin1Char('\''), QLatin1String("&#39;"));
}
}

// One reason is given even when several bits are set; the first match wins. The plain Red comes
// last, so that a more telling cause goes before it: Red together with KeyRevoked reads "Signing
// certificate was revoked". A summary with none of these bits gives a null text.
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
    // The sentence needs both an active compliance mode and a summary with Valid or Green. For
    // other signatures nothing is said about compliance, not even that it is lacking.
    if (!DeVSCompliance::isCompliant()
        || !has(signature.summary(), GpgME::Signature::Summary(GpgME::Signature::Valid | GpgME::Signature::Green))) {
        return QString();
    }
    const QString name = DeVSCompliance::name(true);
    const QString sentence = signature.isDeVs()
        ? zfi18ndcS(translationDomain,
                    "%1 is a placeholder for the name of a compliance mode. E.g. NATO RESTRICTED compliant or VS-NfD "
                    "compliant",
                    "The signature is %1.", name)
        : zfi18ndcS(translationDomain,
                    "%1 is a placeholder for the name of a compliance mode. E.g. NATO RESTRICTED compliant or VS-NfD "
                    "compliant",
                    "The signature <b>is not</b> %1.", name);
    // The line break is part of the result, so that callers can append the sentence, or the null
    // text, without a test of their own.
    return QStringLiteral("<br/>") % sentence;
}

QString Detail::dateTimeText(const QDateTime &time)
{
    // QLocale() is the application's default locale, so the form of the date follows its settings.
    return time.isValid() ? QLocale().toString(time, QLocale::ShortFormat) : QString();
}

// The label is plain text and is escaped here. A caller that escaped it beforehand would make the
// entities themselves visible to the user.
QString Detail::keyLink(const GpgME::Key &key, const QString &label)
{
    return QStringLiteral("<a href=\"key:") % attributeEscaped(fromLatin1(key.primaryFingerprint()))
        % QStringLiteral("\">") % label.toHtmlEscaped() % QStringLiteral("</a>");
}

QString Detail::certificateLink(const char *fingerprint, LinkQuotes quotes)
{
    // The target is escaped for either kind of quote, so the choice below affects only the look of
    // the mark-up. Single quotes let the link stand inside a text that is itself enclosed in
    // double ones.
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
    // A null pointer and an empty text both count as no fingerprint.
    return fingerprint && *fingerprint;
}

QString Detail::signerName(const GpgME::Key &key, const GpgME::UserID &userId)
{
    // The user ID found for the signature goes first; without one the key's primary user ID stands
    // in. The result is not escaped, which is left to keyLink().
    return prettyNameAndEMail(userId.isNull() ? key.userID(0) : userId);
}

QString Detail::unknownCertificateText()
{
    return zfi18ndS(translationDomain, "Unknown certificate");
}

QString Detail::signerLinkWithKeyID(const GpgME::Key &key, const GpgME::UserID &userId)
{
    // Without a key there is no fingerprint to link to, so the plain words are returned instead of
    // a link.
    if (key.isNull()) {
        return unknownCertificateText();
    }
    // Name and key ID are joined as raw text, and keyLink() escapes the finished label as a whole.
    const QString label = zfi18ndcS(translationDomain, "User ID (Key ID)", "%1 (%2)", signerName(key, userId),
                                    prettyID(key.subkey(0).keyID()));
    return keyLink(key, label);
}

// Only the two colour bits are looked at, and Red wins if both are set. A summary with Valid alone
// therefore gives "YELLOW". The results are string literals: callers must not free them and may
// keep the pointer.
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

QString signatureToString(const GpgME::Signature &signature, const GpgME::Key &key)
{
    if (signature.isNull()) {
        return QString();
    }
    const GpgME::Signature::Summary summary = signature.summary();
    const QString error = errorAsString(signature.status());
    // What is known about the signer picks one of three groups: the key, only a fingerprint, or
    // nothing. Within each group Red is tested before Valid, so a signature marked bad is not
    // called good whatever else is set. Green does not count here: Green without Valid takes the
    // "Invalid signature" text.
    if (!key.isNull()) {
        const QString signer = nameAndEmailForSummaryLine(key);
        if (has(summary, GpgME::Signature::Red)) {
            return zfi18ndS(translationDomain, "Bad signature by %1: %2", signer, error);
        }
        if (has(summary, GpgME::Signature::Valid)) {
            return zfi18ndS(translationDomain, "Good signature by %1.", signer);
        }
        return zfi18ndS(translationDomain, "Invalid signature by %1: %2", signer, error);
    }
    // Reached only without a key. The fingerprint is shown in full and ungrouped, since it is all
    // that identifies the signer.
    if (Detail::hasFingerprint(signature)) {
        const QString fingerprint = Detail::fromLatin1(signature.fingerprint());
        if (has(summary, GpgME::Signature::Red)) {
            return zfi18ndS(translationDomain, "Bad signature by unknown certificate %1: %2", fingerprint, error);
        }
        if (has(summary, GpgME::Signature::Valid)) {
            return zfi18ndS(translationDomain, "Good signature by unknown certificate %1.", fingerprint);
        }
        return zfi18ndS(translationDomain, "Invalid signature by unknown certificate %1: %2", fingerprint, error);
    }
    if (has(summary, GpgME::Signature::Red)) {
        return zfi18ndS(translationDomain, "Bad signature by an unknown certificate: %1", error);
    }
    if (has(summary, GpgME::Signature::Valid)) {
        return zfi18ndS(translationDomain, "Good signature by an unknown certificate.");
    }
    return zfi18ndS(translationDomain, "Invalid signature by an unknown certificate: %1", error);
}

QString Detail::userIDValiditySentence(GpgME::UserID::Validity validity)
{
    // Undefined is listed with a bare break, so that all enumerators are named and a compiler can
    // warn when a new one is not handled. It shares the last text with any number outside the
    // enumeration.
    switch (validity) {
    case GpgME::UserID::Unknown:
        return zfi18ndS(translationDomain, "The signature is valid but the certificate's validity is unknown.");
    case GpgME::UserID::Never:
        return zfi18ndS(translationDomain, "The signature is valid but the certificate's validity is <em>not trusted</em>.");
    case GpgME::UserID::Marginal:
        return zfi18ndS(translationDomain, "The signature is valid but the trust in the certificate's validity is only marginal.");
    case GpgME::UserID::Full:
        return zfi18ndS(translationDomain, "The signature is valid and the certificate's validity is fully trusted.");
    case GpgME::UserID::Ultimate:
        return zfi18ndS(translationDomain, "The signature is valid and the certificate's validity is ultimately trusted.");
    case GpgME::UserID::Undefined:
        break;
    }
    return zfi18ndS(translationDomain, "The signature is valid but the certificate's validity is undefined.");
}

namespace
{
QString lineBreak()
{
    return QStringLiteral("<br>");
}

// Names "you or any trusted person", which fits OpenPGP's web of trust; the next function words
// the same finding for certificates issued by an authority.
QString notCertifiedKeySentence()
{
    return zfi18ndcS(translationDomain, "@info",
                     "The signature is valid but the used key is not certified by you or any trusted person.");
}

QString notCertifiedCertificateSentence()
{
    return zfi18ndcS(translationDomain, "@info",
                     "The signature is valid but the used certificate is not certified by a trustworthy Certificate "
                     "Authority or the Certificate Authority is unknown.");
}

QString expiredNotCertifiedSentence()
{
    return zfi18ndcS(translationDomain, "@info",
                     "The signature is valid but it has expired and the used key is not certified by you or any "
                     "trusted person.");
}

// The milder of the two warnings, for a signature whose validity carries some information;
// noIndicationWarning() is for those where it says nothing.
QString notCertainWarning()
{
    return zfi18ndcS(translationDomain, "@info",
                     "<strong>Warning:</strong> It is not certain that the signature belongs to the owner.");
}

QString noIndicationWarning()
{
    return zfi18ndcS(translationDomain, "@info",
                     "<strong>Warning:</strong> There is no indication that the signature belongs to the owner.");
}

bool isOpenPGP(const GpgME::Key &key)
{
    return key.protocol() == GpgME::OpenPGP;
}

// Who made the signature and when; empty for a null signature.
QString signatureHeader(const SignatureData &data)
{
    const GpgME::Signature &signature = data.signature;
    if (signature.isNull()) {
        return QString();
    }
    const QDateTime created = signatureCreationTime(signature);
    if (!data.key.isNull()) {
        // This is finished mark-up, already escaped, so it goes into the sentences below
        // unchanged.
        const QString signer = Detail::signerLinkWithKeyID(data.key, data.userID);
        // The creation time can be unreadable. A wording of its own then leaves the date out
        // instead of showing a gap after "on".
        const QString header = created.isValid()
            ? zfi18ndcS(translationDomain, "1 is a date", "Signature created on %1 with certificate: %2",
                        Detail::dateTimeText(created), signer)
            : zfi18ndS(translationDomain, "Signature created with certificate: %1", signer);
        // The compliance sentence is added only in this branch; a signature by an unknown
        // certificate gets none.
        return header % Detail::complianceSentence(signature);
    }
    // The line break in front puts the long fingerprint on a line of its own.
    const QString fingerprint =
        QStringLiteral("<br/>") % Detail::certificateLink(signature.fingerprint(), Detail::LinkQuotes::Single);
    return created.isValid()
        ? zfi18ndcS(translationDomain, "1 is a date", "Signature created on %1 using an unknown certificate with fingerprint %2",
                    Detail::dateTimeText(created), fingerprint)
        : zfi18ndS(translationDomain, "Signature created using an unknown certificate with fingerprint %1", fingerprint);
}

QString invalidSignatureText(const GpgME::Signature &signature)
{
    const GpgME::Signature::Summary summary = signature.summary();
    QString text = zfi18ndS(translationDomain, "The signature is invalid: %1", Detail::shortSummaryText(summary));
    // This bit is tested apart from the reason chosen above. With KeyMissing and SysError both
    // set, the reason reads "Certificate is not available" and the engine's error text still
    // follows in parentheses.
    if (has(summary, GpgME::Signature::SysError)) {
        text += QStringLiteral(" (%1)").arg(errorAsString(signature.status()));
    }
    return text;
}

// What the verdict means for the user, after the header.
QString verdictText(const SignatureData &data)
{
    const GpgME::Signature &signature = data.signature;
    // Each status either returns its own text or breaks to the general invalid text at the end.
    switch (data.status) {
    case NoSignature:
        return QString();
    case CertificateMissing:
        return zfi18ndS(translationDomain, "You can search the certificate on a keyserver or import it from a file.");
    case Valid:
        // Without a matching user ID there is no validity to speak of, so the header stands alone.
        return data.userID.isNull() ? QString() : Detail::userIDValiditySentence(data.userID.validity());
    case NotTrusted:
        // The signature's own validity decides how strong the warning is. Marginal, for example,
        // gets the milder "not certain"; Unknown and Undefined get "no indication", and only there
        // does the wording depend on the protocol.
        if (signature.validity() != GpgME::Signature::Unknown && signature.validity() != GpgME::Signature::Undefined) {
            return notCertifiedKeySentence() % lineBreak() % notCertainWarning();
        }
        return (isOpenPGP(data.key) ? notCertifiedKeySentence() : notCertifiedCertificateSentence()) % lineBreak()
            % noIndicationWarning();
    case SignatureExpired:
        // Expiry is told apart by how far the key was trusted: Full and Ultimate get one sentence
        // without a warning, Marginal and Unknown add one. The default takes Undefined and Never,
        // which are reported as invalid with the reason from the summary.
        switch (signature.validity()) {
        case GpgME::Signature::Full:
        case GpgME::Signature::Ultimate:
            return zfi18ndcS(translationDomain, "@info", "The signature is valid but it has expired.");
        case GpgME::Signature::Marginal:
            return expiredNotCertifiedSentence() % lineBreak() % notCertainWarning();
        case GpgME::Signature::Unknown:
            return expiredNotCertifiedSentence() % lineBreak() % noIndicationWarning();
        default:
            return invalidSignatureText(signature);
        }
    case CertificateExpired:
        return zfi18ndcS(translationDomain, "@info", "The signature is valid but the used key has expired.");
    case CertificateRevoked: {
        // Only this sentence depends on the protocol. A null key is not OpenPGP and so gets the
        // certificate wording.
        const QString notCertified = isOpenPGP(data.key)
            ? zfi18ndcS(translationDomain, "@info", "The used key is not certified by you or any trusted person.")
            : notCertifiedCertificateSentence();
        return zfi18ndcS(translationDomain, "@info", "The signature is valid but the used key has been revoked.")
            % lineBreak()
            % zfi18ndcS(translationDomain, "@info", "<strong>Warning:</strong> This could mean that the signature is forged.")
            % lineBreak() % notCertified % lineBreak() % noIndicationWarning();
    }
    // Named one by one rather than under a default label, so that a compiler can point out a
    // status added later.
    case NotTrustworthy:
    case BadSignature:
    case GeneralError:
        break;
    }
    return invalidSignatureText(signature);
}
}

QString prettySignature(const GpgME::Signature &signature, const QString &sender)
{
    // The sender is used only for this assessment; header and verdict read the result, so both
    // speak of the same key and user ID.
    const SignatureData data = assessSignature(signature, sender);
    // Must come before the parts are joined: header and verdict would both be empty here, and the
    // line break between them would make the result look like a text.
    if (data.status == NoSignature) {
        return QString();
    }
    return signatureHeader(data) % QStringLiteral("<br/>") % verdictText(data);
}
}
