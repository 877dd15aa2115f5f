/*
 * Puts the outcome of a signature check into words: a result text, a list of explanations and a
 * piece of guidance, each chosen by a switch over the signature's status. Each text exists for
 * messages and for data; the public functions only fix the Wording and hand on to one shared
 * builder, so both variants follow the same cases. The result text needs the whole SignatureData
 * record, with signer and dates, while explanations and guidance need no more than the status and,
 * for guidance, the protocol. Result texts are rich text with links to the signer or the
 * certificate.
 */
#include "presentation/formatting_verification.h"
#include "presentation/formatting_verification_p.h"

#include "environment/i18n_p.h"
#include "presentation/formatting_dates.h"
#include "presentation/formatting_import.h"
#include "presentation/formatting_p.h"
#include "presentation/formatting_signatures_p.h"

namespace Tamber::Formatting
{
namespace
{
using Detail::Wording;

// Both wordings stand in every call so that the message extractor sees them (each argument pair is
// a context and a text, as ZF_I18NC_NOOP writes them); only the one asked for is translated.
ZfLocalizedString worded(Wording wording, const char *messageContext, const char *messageText,
                         const char *dataContext, const char *dataText)
{
    // The result is still a pattern, not a string, so a caller can fill in places with subs()
    // before toString().
    return wording == Wording::Message ? zfi18ndc(translationDomain, messageContext, messageText)
                                       : zfi18ndc(translationDomain, dataContext, dataText);
}

bool isEmpty(const char *text)
{
    // Null and "" count as the same; the null test has to come first because the second one reads
    // the character.
    return !text || !*text;
}

// R(reason): the verdict that the thing cannot be trusted, with the reason.
QString cannotBeTrusted(Wording wording, const QString &reason)
{
    // The reason goes in as a finished, translated sentence. A caller whose reason also differs
    // between message and data has to build it with the same wording, or the two halves would
    // speak of different things.
    return worded(wording, ZF_I18NC_NOOP("@info", "The message cannot be trusted. Reason: %1"),
                  ZF_I18NC_NOOP("@info", "The data cannot be trusted. Reason: %1"))
        .subs(reason)
        .toString();
}

// "Signed by <signer> on <date>." with the date the signature carries.
QString signedBySentence(const SignatureData &data)
{
    // The signer is already markup, a key link or the text for an unknown certificate, so the
    // finished sentence must not be escaped again.
    const QString signer = Detail::signerLinkWithCreationDate(data.key, data.userID);
    const QDateTime created = signatureCreationTime(data.signature);
    // Without a usable date a separate sentence is used, which keeps translators from having to
    // deal with an empty place after "on".
    if (created.isValid()) {
        return zfi18ndcS(translationDomain, "@info", "Signed by %1 on %2.", signer, Detail::dateTimeText(created));
    }
    return zfi18ndcS(translationDomain, "@info", "Signed by %1.", signer);
}

// For signatures that are not to be believed: who the signature claims made it, with the date of the
// record (not re-read from the signature).
QString claimsSentence(const SignatureData &data)
{
    const QString signer = Detail::signerLinkWithCreationDate(data.key, data.userID);
    // The same split as in signedBySentence(), but the sentence only reports what is claimed, so
    // that a reader does not take the signer or the date for established.
    if (data.creationTime.isValid()) {
        return zfi18ndcS(translationDomain, "@info", "The signature claims to be from %1 and is dated %2.", signer,
                         Detail::dateTimeText(data.creationTime));
    }
    return zfi18ndcS(translationDomain, "@info", "The signature claims to be from %1.", signer);
}

// Each case but GeneralError returns its own text; GeneralError and values outside the enumeration
// reach the general text after the switch. There is no default label, so a compiler that warns
// about incomplete switches can point out a status added later.
QString signatureResultText(const SignatureData &data, Wording wording)
{
    static const QString lineBreak = QStringLiteral("<br/>");
    const GpgME::Signature &signature = data.signature;
    switch (data.status) {
    case NoSignature:
        return QString();
    // With no issuer data the text either names the fingerprint as a link or, when the signature
    // has none, stops after the reason.
    case CertificateMissing:
        // gpgmepp does not give a signature's issuer serial and issuer name: only S/MIME signatures
        // without a fingerprint would carry them.
        return Detail::missingCertificateText(wording, signature.fingerprint(), nullptr, nullptr);
    // The one status whose text does not go through cannotBeTrusted(). complianceSentence() brings
    // its own line break and may be empty, so none is added in front of it here; the same holds
    // for the cases below that end with it.
    case Valid:
        return worded(wording,
                      ZF_I18NC_NOOP("@info", "Signature verification was successful: Message and signature match and the "
                                             "certificate is valid and trusted."),
                      ZF_I18NC_NOOP("@info", "Signature verification was successful: Data and signature match and the "
                                             "certificate is valid and trusted."))
                   .toString()
            % lineBreak % signedBySentence(data) % Detail::complianceSentence(signature);
    // The inner sentence becomes the reason of the outer one. For a message this reads "The
    // message cannot be trusted. Reason: It cannot be verified whether the message originates from
    // the stated source.", followed by the signer on a new line.
    case NotTrusted:
        return cannotBeTrusted(wording,
                               worded(wording,
                                      ZF_I18NC_NOOP("@info", "It cannot be verified whether the message originates from "
                                                             "the stated source."),
                                      ZF_I18NC_NOOP("@info", "It cannot be verified whether the data originates from the "
                                                             "stated source."))
                                   .toString())
            % lineBreak % signedBySentence(data) % Detail::complianceSentence(signature);
    case SignatureExpired:
        return cannotBeTrusted(wording, zfi18ndcS(translationDomain, "@info", "The signature has expired.")) % lineBreak % signedBySentence(data)
            % Detail::complianceSentence(signature);
    case CertificateExpired:
        return cannotBeTrusted(wording, zfi18ndcS(translationDomain, "@info", "The signing certificate has expired.")) % lineBreak
            % signedBySentence(data) % Detail::complianceSentence(signature);
    case CertificateRevoked:
        // A revoked certificate says nothing about compliance worth showing.
        return cannotBeTrusted(wording, zfi18ndcS(translationDomain, "@info", "The signing certificate has been revoked.")) % lineBreak
            % signedBySentence(data);
    // From here on the signer is only claimed: claimsSentence() takes the place of
    // signedBySentence(), and no statement on compliance follows.
    case NotTrustworthy:
        return cannotBeTrusted(wording, zfi18ndcS(translationDomain, "@info", "The signing certificate must not be trusted.")) % lineBreak
            % claimsSentence(data);
    // A signature that does not match its content proves nothing about who made that content, so
    // the signer appears as a claim only.
    case BadSignature:
        return cannotBeTrusted(wording, worded(wording, ZF_I18NC_NOOP("@info", "Message and signature do not match."),
                                               ZF_I18NC_NOOP("@info", "Data and signature do not match."))
                                            .toString())
            % lineBreak % claimsSentence(data);
    case GeneralError:
        break;
    }
    // GeneralError and any value beyond it.
    QString text = zfi18ndS(translationDomain, "The signature is invalid: %1", Detail::shortSummaryText(signature.summary()));
    // The summary is a set of bits, so SysError is tested by itself. shortSummaryText() names just
    // one finding: with a CRL bit and SysError both set it speaks of the CRL, and this line still
    // adds the error from the signature's status.
    if (signature.summary() & GpgME::Signature::SysError) {
        text += lineBreak % zfi18ndcS(translationDomain, "@info", "Error: %1", errorAsString(signature.status()));
    }
    return text;
}

// Each list entry is a text of its own: expired and revoked certificates have two, the other
// explained statuses one. The statuses with an explanation are the same five that guidance() has
// advice for, so a change to one switch usually calls for a look at the other.
QStringList explanations(SignatureStatus status, Wording wording)
{
    switch (status) {
    case CertificateMissing:
        return {worded(wording,
                       ZF_I18NC_NOOP("@info", "The signing certificate is not present in your certificate list, but it "
                                              "is needed to verify the message."),
                       ZF_I18NC_NOOP("@info", "The signing certificate is not present in your certificate list, but it "
                                              "is needed to verify the data."))
                    .toString()};
    case NotTrusted:
        return {worded(wording,
                       ZF_I18NC_NOOP("@info", "Technically, signature and message match, but the signing certificate is "
                                              "not marked as trusted. Therefore the message cannot be trusted to "
                                              "originate from the stated source."),
                       ZF_I18NC_NOOP("@info", "Technically, signature and data match, but the signing certificate is not "
                                              "marked as trusted. Therefore the data cannot be trusted to originate from "
                                              "the stated source."))
                    .toString()};
    // The first entry says why no trust can be derived now, the second under which condition the
    // content may still be accepted. The order matters, as the second softens the first.
    case CertificateExpired:
        return {worded(wording,
                       ZF_I18NC_NOOP("@info", "For an expired certificate, it cannot be evaluated whether the "
                                              "certificate can be trusted. Therefore the message cannot be trusted. "
                                              "Technically, signature and message match."),
                       ZF_I18NC_NOOP("@info", "For an expired certificate, it cannot be evaluated whether the "
                                              "certificate can be trusted. Therefore the data cannot be trusted. "
                                              "Technically, signature and data match."))
                    .toString(),
                worded(wording,
                       ZF_I18NC_NOOP("@info", "If the certificate was valid and trusted when you received the message, "
                                              "the message is likely valid."),
                       ZF_I18NC_NOOP("@info", "If the certificate was valid and trusted when you received the data, the "
                                              "data is likely valid."))
                    .toString()};
    // Built like the expired case, but more cautious: revocation can mean that someone else holds
    // the key, so the second entry says "may be valid" and not "likely valid".
    case CertificateRevoked:
        return {worded(wording,
                       ZF_I18NC_NOOP("@info", "The certificate may have been revoked because it was compromised and it "
                                              "might now be used by a third party. The message can therefore not be "
                                              "trusted. Technically, signature and message match."),
                       ZF_I18NC_NOOP("@info", "The certificate may have been revoked because it was compromised and it "
                                              "might now be used by a third party. The data can therefore not be "
                                              "trusted. Technically, signature and data match."))
                    .toString(),
                worded(wording,
                       ZF_I18NC_NOOP("@info", "It is possible that you received the message at a time when the "
                                              "certificate was still valid and trusted. If this is the case, the "
                                              "message may be valid."),
                       ZF_I18NC_NOOP("@info", "It is possible that you received the data at a time when the certificate "
                                              "was still valid and trusted. If this is the case, the data may be "
                                              "valid."))
                    .toString()};
    case BadSignature:
        return {worded(wording,
                       ZF_I18NC_NOOP("@info", "The message or the signature has been altered. This can happen "
                                              "accidentally (e.g. due to a transmission error), unintentionally (e.g. "
                                              "due to a subsequent change to the message, possibly by an email "
                                              "client), or intentionally (deliberate manipulation)."),
                       ZF_I18NC_NOOP("@info", "The data or the signature has been altered. This can happen accidentally "
                                              "(e.g. due to a transmission error), unintentionally (e.g. due to a "
                                              "subsequent change to the data, possibly by an email client), or "
                                              "intentionally (deliberate manipulation)."))
                    .toString()};
    case NoSignature:
    case Valid:
    case SignatureExpired:
    case NotTrustworthy:
    case GeneralError:
        break;
    }
    // An empty list means that there is nothing to explain; a status outside the enumeration ends
    // here too.
    return {};
}

// An expired or revoked certificate: the signer is the one to ask.
QString askSignerToResend(Wording wording)
{
    return worded(wording,
                  ZF_I18NC_NOOP("@info", "If in doubt, contact the signer to clarify the situation and, if necessary, "
                                         "ask them to resend the message signed with a current certificate."),
                  ZF_I18NC_NOOP("@info", "If in doubt, contact the signer to clarify the situation and, if necessary, "
                                         "ask them to resend the data signed with a current certificate."))
        .toString();
}

// The protocol matters for two statuses only, NotTrusted and CertificateExpired; for the others it
// is ignored.
QString guidance(SignatureStatus status, GpgME::Protocol protocol, Wording wording)
{
    // Whatever is not OpenPGP, an unknown protocol included, gets the S/MIME advice.
    const bool openpgp = protocol == GpgME::OpenPGP;
    switch (status) {
    case CertificateMissing:
        return worded(wording,
                      ZF_I18NC_NOOP("@info", "Look for the certificate on a server or ask the sender for it. After "
                                             "importing the certificate, verify the message again."),
                      ZF_I18NC_NOOP("@info", "Look for the certificate on a server or ask the sender for it. After "
                                             "importing the certificate, verify the data again."))
            .toString();
    case NotTrusted:
        // In OpenPGP the user certifies the signer's key directly. An S/MIME certificate gets its
        // trust from the root of its chain, so there the advice is about the Root-CA.
        if (openpgp) {
            return worded(wording,
                          ZF_I18NC_NOOP("@info", "Verify the certificate’s fingerprint and certify it. Then verify the "
                                                 "message again."),
                          ZF_I18NC_NOOP("@info", "Verify the certificate’s fingerprint and certify it. Then verify the "
                                                 "data again."))
                .toString();
        }
        return worded(wording,
                      ZF_I18NC_NOOP("@info", "Verify the certificate’s Root-CA fingerprint and trust it. Then verify the "
                                             "message again."),
                      ZF_I18NC_NOOP("@info", "Verify the certificate’s Root-CA fingerprint and trust it. Then verify the "
                                             "data again."))
            .toString();
    case CertificateExpired:
        // The expiry of an OpenPGP key can be extended by its owner, so a refreshed copy of the
        // same key may settle the matter. The end date of an X.509 certificate is fixed when it is
        // issued, which leaves only a new signature with another certificate.
        if (openpgp) {
            return worded(wording,
                          ZF_I18NC_NOOP("@info", "Look for an updated certificate on a server or ask the sender for it. "
                                                 "After importing the certificate, verify the message again."),
                          ZF_I18NC_NOOP("@info", "Look for an updated certificate on a server or ask the sender for it. "
                                                 "After importing the certificate, verify the data again."))
                .toString();
        }
        return askSignerToResend(wording);
    // Revocation cannot be mended by fetching the certificate again, so both protocols get the
    // same advice.
    case CertificateRevoked:
        return askSignerToResend(wording);
    case BadSignature:
        return worded(wording, ZF_I18NC_NOOP("@info", "Ask the sender to resend the message."),
                      ZF_I18NC_NOOP("@info", "Ask the sender to resend the data."))
            .toString();
    case NoSignature:
    case Valid:
    case SignatureExpired:
    case NotTrustworthy:
    case GeneralError:
        break;
    }
    // A null text tells the caller that there is no advice for this status.
    return QString();
}
}

// Joins the two parts that together identify an S/MIME certificate: "01A2" and "CN=Example CA"
// become "#01A2/CN=Example CA". The result is plain text, and rich-text callers have to escape it.
QString Detail::issuerSerialText(const char *issuerSerial, const char *issuerName)
{
    // One half alone identifies nothing, so a missing or empty part gives a null text;
    // missingCertificateText() relies on that null.
    if (isEmpty(issuerSerial) || isEmpty(issuerName)) {
        return QString();
    }
    return QLatin1Char('#') % QString::fromLatin1(issuerSerial) % QLatin1Char('/') % QString::fromLatin1(issuerName);
}

QString Detail::signerLinkWithCreationDate(const GpgME::Key &key, const GpgME::UserID &userId)
{
    // A null key has no fingerprint to link to, so the text stays without a link.
    if (key.isNull()) {
        return unknownCertificateText();
    }
    // The label is left as plain text although it holds a name from the key, because keyLink()
    // takes plain text; escaping it here as well would show the entities to the user.
    const QString label = zfi18ndcS(translationDomain, "User ID (creation date)", "%1 (%2)", signerName(key, userId),
                                    creationDateString(key));
    return keyLink(key, label);
}

// Adds the best identification at hand to a fixed reason: the fingerprint if there is one, else
// serial number and issuer, else nothing. Given both a fingerprint and issuer data, only the
// fingerprint is shown.
QString Detail::missingCertificateText(Wording wording, const char *fingerprint, const char *issuerSerial,
                                       const char *issuerName)
{
    const QString reason = cannotBeTrusted(
        wording, zfi18ndcS(translationDomain, "@info", "The signature cannot be verified because the corresponding certificate is not available."));
    // The test is needed because certificateLink() would turn an empty fingerprint into a link
    // with no target and no text.
    if (!isEmpty(fingerprint)) {
        return reason % QLatin1Char(' ')
            % zfi18ndcS(translationDomain, "@info", "The signing certificate’s fingerprint is %1.",
                        certificateLink(fingerprint, LinkQuotes::Double));
    }
    const QString issuer = issuerSerialText(issuerSerial, issuerName);
    // The null test is enough: when both halves exist the text holds at least "#" and "/", so it
    // cannot be null.
    if (!issuer.isNull()) {
        // The issuer's name is whatever the signature claims: plain text in rich text.
        return reason % QLatin1Char(' ')
            % zfi18ndcS(translationDomain, "@info", "The signing certificate’s serial number and issuer are %1.",
                        issuer.toHtmlEscaped());
    }
    return reason;
}

QString prettyMessageSignature(const SignatureData &data)
{
    return signatureResultText(data, Wording::Message);
}

QString prettyDataSignature(const SignatureData &data)
{
    return signatureResultText(data, Wording::Data);
}

// The verdict is first worked out by assessSignature(), with sender as the address to expect; its
// record then selects the one-argument overload, so this does not call itself.
QString prettyDataSignature(const GpgME::Signature &signature, const QString &sender)
{
    return prettyDataSignature(assessSignature(signature, sender));
}

// Needs no signature at hand, so a host can keep just the status and ask for the texts later.
QStringList explanationsForMessageSignature(SignatureStatus status)
{
    return explanations(status, Wording::Message);
}

QStringList explanationsForDataSignature(SignatureStatus status)
{
    return explanations(status, Wording::Data);
}

// The status and the protocol have to come from the same signature, as the advice for some
// statuses differs between OpenPGP and S/MIME.
QString guidanceForMessageSignature(SignatureStatus status, GpgME::Protocol protocol)
{
    return guidance(status, protocol, Wording::Message);
}

QString guidanceForDataSignature(SignatureStatus status, GpgME::Protocol protocol)
{
    return guidance(status, protocol, Wording::Data);
}
}
