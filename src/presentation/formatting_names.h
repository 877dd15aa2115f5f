// Names, e-mail addresses and key IDs of keys, user IDs and certifications, as one-line texts.
//
// OpenPGP user IDs carry a name, an address and a comment; S/MIME user IDs are distinguished names
// (or an address in angle brackets, or a free text in parentheses), so every text decides by the
// protocol of the key: 0 OpenPGP, 1 CMS, any other value unknown (a null text). Names are shown in
// the attribute order of DNAttributes::order(). Nothing here is translated; nothing is HTML-escaped
// either: callers that build rich text escape these texts themselves.
#pragma once

#include <gpgme++/key.h>

#include <QString>

namespace Tamber::Formatting
{
QString prettyName(int protocol, const char *id, const char *name, const char *comment);
QString prettyName(const GpgME::UserID &userId);
// That of the key's primary user ID.
QString prettyName(const GpgME::Key &key);
// The signer's, taken as an OpenPGP identity.
QString prettyName(const GpgME::UserID::Signature &signature);

// The address is first reduced to its bare address part (see prettyEMail).
QString prettyNameAndEMail(int protocol, const char *id, const char *name, const char *email, const char *comment);
// The address is used as given.
QString prettyNameAndEMail(int protocol, const QString &id, const QString &name, const QString &email,
                           const QString &comment);
QString prettyNameAndEMail(const GpgME::UserID &userId);
QString prettyNameAndEMail(const GpgME::Key &key);

// The bare address ("local@domain") of the address field, or else the "EMAIL" attribute of the id
// read as a distinguished name; empty when neither has one.
QString prettyEMail(const char *email, const char *id);
QString prettyEMail(const GpgME::UserID &userId);
QString prettyEMail(const GpgME::UserID::Signature &signature);
// The first non-empty address over the key's user IDs, in their order.
QString prettyEMail(const GpgME::Key &key);

QString prettyNameOrEMail(const GpgME::Key &key);

// One line for a user ID: name and address for OpenPGP; for S/MIME the free text, the address or
// the readable distinguished name.
QString prettyUserID(const GpgME::UserID &userId);

// The distinguished name in the configured attribute order.
QString prettyDN(const char *dn);

// "0x" and the ID in upper case; a null text for a null pointer.
QString prettyKeyID(const char *id);

// The plain address of a user ID (UTF-8, without angle brackets): the address field of an OpenPGP
// user ID, the "EMAIL" attribute or bracketed address of an S/MIME one; null when the field is empty.
QString email(const GpgME::UserID &userId);
}
