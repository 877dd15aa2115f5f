// The maker's e-mail address codec: splits mail addresses into their parts and checks them.
//
// An address is written as "Display Name (comment) <local@domain>" or as a bare
// "local@domain (comment)"; the display name may be quoted ("Doe, John" <john@example.com>) and a
// quoted local part may hold blanks ("john doe"@example.com). Characters outside ASCII are allowed in
// names, local parts and domain labels (internationalized addresses).
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace ZfEmailAddress
{
enum EmailParseResult {
    AddressOk = 0,
    AddressEmpty,          // nothing but blanks
    NoAddressSpec,         // no "@" outside quotes: a name without an address
    MissingLocalPart,      // nothing before the "@"
    MissingDomainPart,     // nothing after the "@"
    TooManyAts,            // more than one "@" outside quotes
    InvalidLocalPart,      // a character or dot that a local part may not hold
    InvalidDomain,         // a label or domain literal that a domain may not hold
    UnbalancedQuote,       // a quoted string that does not end
    UnbalancedParens,      // a comment that does not end, or a ")" without "("
    UnclosedAngleAddr,     // a "<" without ">"
    UnopenedAngleAddr,     // a ">" without "<"
    UnexpectedComma,       // a "," outside quotes: a list, not one address
    UnexpectedText,        // text after the address in angle brackets
};

// Splits one address. The display name comes without its quotes and escapes, the comment without
// its parentheses (several comments joined by a blank), all three trimmed. AddressOk only when the
// address part is a valid simple address; on failure the parts found so far are still filled in.
EmailParseResult splitAddress(const QString &address, QString &displayName, QString &addrSpec, QString &comment);
// The same on UTF-8 text.
EmailParseResult splitAddress(const QByteArray &address, QByteArray &displayName, QByteArray &addrSpec,
                              QByteArray &comment);

// Whether address is one complete address with a valid address part, and if not why.
EmailParseResult isValidAddress(const QString &address);

// Whether address is exactly "local@domain" with nothing around it (no name, comment, brackets or
// blanks outside a quoted local part).
bool isValidSimpleAddress(const QString &address);

// The address part ("local@domain") of the first address in text; empty when it has none that is
// valid. result, when given, receives the reason.
QString extractEmailAddress(const QString &text, EmailParseResult *result = nullptr);

// Splits a comma-separated list of addresses; commas inside quotes, comments and angle brackets
// belong to their address. Every part is trimmed and empty parts are dropped.
QStringList splitAddressList(const QString &text);
}
