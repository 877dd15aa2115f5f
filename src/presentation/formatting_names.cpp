/*
 * Builds one-line names and addresses from the raw fields of keys, user IDs and certifications.
 * The name overloads that take such an object only fetch its fields and a protocol, and pass them
 * to the overloads for plain fields, where the choice between OpenPGP and CMS is made. OpenPGP
 * texts are put together from name, comment and address; CMS names are read from the id, parsed as
 * a distinguished name. A missing name, address or comment counts as empty, so an empty result
 * means that there is nothing to show.
 */
#include "presentation/formatting_names.h"

#include "environment/dnattributes.h"
#include "presentation/formatting_p.h"

#include <qgpgme/dn.h>
#include <zf/zfemailaddress.h>

#include <gpgme++/global.h>

#include <cctype>

namespace Tamber::Formatting
{
using Detail::fromUtf8;

namespace
{
QString prettyDNOf(const QGpgME::DN &dn)
{
    // The order is part of the DN object's state and must be set before prettyDN() builds the text
    // from it.
    dn.setAttributeOrder(DNAttributes::order());
    return dn.prettyDN();
}

QString emailAttribute(const char *id)
{
    return QGpgME::DN(id)[QStringLiteral("EMAIL")].trimmed();
}

// A certificate is named by its common name; one without a usable CN by its whole name.
QString smimeName(const QGpgME::DN &dn)
{
    // Trimmed before the test, so that a CN of blanks alone counts as missing and the whole name
    // is shown.
    const QString commonName = dn[QStringLiteral("CN")].trimmed();
    return commonName.isEmpty() ? prettyDNOf(dn) : commonName;
}

// The text must not be null; the scan ends at the terminating zero at the latest. The cast is
// needed because std::isspace() is undefined for negative values, which the bytes of non-ASCII
// UTF-8 text are where char is signed.
const char *skipLeadingWhiteSpace(const char *text)
{
    while (*text && std::isspace(static_cast<unsigned char>(*text))) {
        ++text;
    }
    return text;
}

bool isBracketed(const QString &text)
{
    return text.size() >= 2 && text.startsWith(QLatin1Char('<')) && text.endsWith(QLatin1Char('>'));
}

// Call it only after isBracketed(): a text of three characters gives mid(1, 1), its middle one,
// but a single character would give the length -1, which mid() takes as "up to the end".
QString withoutBrackets(const QString &text)
{
    return text.mid(1, text.size() - 2);
}
}

QString prettyName(int protocol, const char *id, const char *name, const char *comment)
{
    if (protocol == GpgME::CMS) {
        return smimeName(QGpgME::DN(id));
    }
    if (protocol != GpgME::OpenPGP) {
        return QString();
    }
    const QString convertedName = fromUtf8(name);
    // A comment without a name is not shown. The null result lets prettyNameOrEMail() turn to the
    // address.
    if (convertedName.isEmpty()) {
        return QString();
    }
    const QString convertedComment = fromUtf8(comment);
    if (convertedComment.isEmpty()) {
        return convertedName;
    }
    return convertedName % QStringLiteral(" (") % convertedComment % QLatin1Char(')');
}

QString prettyName(const GpgME::UserID &userId)
{
    return prettyName(userId.parent().protocol(), userId.id(), userId.name(), userId.comment());
}

QString prettyName(const GpgME::Key &key)
{
    return prettyName(key.userID(0));
}

QString prettyName(const GpgME::UserID::Signature &signature)
{
    return prettyName(GpgME::OpenPGP, signature.signerUserID(), signature.signerName(), signature.signerComment());
}

QString prettyNameAndEMail(int protocol, const char *id, const char *name, const char *email, const char *comment)
{
    // The id serves twice: as the source of a CMS name and, through prettyEMail(), as the fallback
    // for the address.
    return prettyNameAndEMail(protocol, fromUtf8(id), fromUtf8(name), prettyEMail(email, id), fromUtf8(comment));
}

QString prettyNameAndEMail(int protocol, const QString &id, const QString &name, const QString &email,
                           const QString &comment)
{
    if (protocol == GpgME::CMS) {
        return smimeName(QGpgME::DN(id));
    }
    if (protocol != GpgME::OpenPGP) {
        return QString();
    }
    // The comment goes between name and address, as in the user ID itself.
    if (!name.isEmpty()) {
        if (!email.isEmpty()) {
            if (!comment.isEmpty()) {
                return name % QStringLiteral(" (") % comment % QStringLiteral(") <") % email % QLatin1Char('>');
            }
            return name % QStringLiteral(" <") % email % QLatin1Char('>');
        }
        if (!comment.isEmpty()) {
            return name % QStringLiteral(" (") % comment % QLatin1Char(')');
        }
        return name;
    }
    // Without a name the comment leads and the bracketed address follows. A comment alone falls
    // through to the null text.
    if (!email.isEmpty()) {
        if (!comment.isEmpty()) {
            return QLatin1Char('(') % comment % QStringLiteral(") <") % email % QLatin1Char('>');
        }
        return QLatin1Char('<') % email % QLatin1Char('>');
    }
    return QString();
}

QString prettyNameAndEMail(const GpgME::UserID &userId)
{
    return prettyNameAndEMail(userId.parent().protocol(), userId.id(), userId.name(), userId.email(),
                              userId.comment());
}

QString prettyNameAndEMail(const GpgME::Key &key)
{
    return prettyNameAndEMail(key.userID(0));
}

QString prettyEMail(const char *email, const char *id)
{
    // Only a field that parses as one address is used, and the display name and comment split off
    // from it are dropped. A null or unparsable field falls through to the id.
    if (email) {
        QString displayName;
        QString addrSpec;
        QString comment;
        if (ZfEmailAddress::splitAddress(QString::fromUtf8(email), displayName, addrSpec, comment)
            == ZfEmailAddress::AddressOk) {
            return addrSpec;
        }
    }
    return emailAttribute(id);
}

QString prettyEMail(const GpgME::UserID &userId)
{
    return prettyEMail(userId.email(), userId.id());
}

QString prettyEMail(const GpgME::UserID::Signature &signature)
{
    return prettyEMail(signature.signerEmail(), signature.signerUserID());
}

QString prettyEMail(const GpgME::Key &key)
{
    for (unsigned int index = 0, count = key.numUserIDs(); index < count; ++index) {
        const QString address = prettyEMail(key.userID(index));
        if (!address.isEmpty()) {
            return address;
        }
    }
    return QString();
}

QString prettyNameOrEMail(const GpgME::Key &key)
{
    // The name comes from the first user ID only, while the address may be found in a later one.
    const QString name = prettyName(key);
    return name.isEmpty() ? prettyEMail(key) : name;
}

QString prettyUserID(const GpgME::UserID &userId)
{
    if (userId.parent().protocol() == GpgME::OpenPGP) {
        return prettyNameAndEMail(userId);
    }
    const char *id = userId.id();
    // The first character after any leading blanks tells the three forms of id apart. The blanks
    // are skipped for this test only; the branches get the id unchanged.
    switch (*skipLeadingWhiteSpace(id ? id : "")) {
    case '(':
        // A free text: shown as the certificate has it, leading blanks included.
        return fromUtf8(id);
    case '<':
        return prettyEMail(userId.email(), id);
    default:
        return prettyDN(id);
    }
}

QString prettyDN(const char *dn)
{
    return prettyDNOf(QGpgME::DN(dn));
}

QString prettyKeyID(const char *id)
{
    if (!id) {
        return QString();
    }
    // Only the ID is put in upper case, not the prefix: "ab12" becomes "0xAB12".
    return QStringLiteral("0x") % QString::fromLatin1(id).toUpper();
}

QString email(const GpgME::UserID &userId)
{
    // UTF-8 like every other text of a user ID, so that non-ASCII addresses match a sender's.
    if (userId.parent().protocol() == GpgME::OpenPGP) {
        const QString address = fromUtf8(userId.email());
        if (address.isEmpty()) {
            return QString();
        }
        return isBracketed(address) ? withoutBrackets(address) : address;
    }
    const char *id = userId.id();
    // Must come before the test of the first character below, which reads through the pointer.
    if (!id || !*id) {
        return QString();
    }
    if (*id != '<') {
        return emailAttribute(id);
    }
    const QString address = QString::fromUtf8(id);
    // A text that opens with a bracket but does not end with one is returned whole.
    return isBracketed(address) ? withoutBrackets(address) : address;
}
}
