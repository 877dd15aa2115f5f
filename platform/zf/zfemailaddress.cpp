/*
 * Splits mail addresses into display name, address and comment and reports their syntax as an
 * EmailParseResult. splitAddress() runs an AddressSplitter, which reads the text once, sorts its
 * pieces and hands the bare address to checkAddrSpec(); that finds the separating @ and checks
 * both sides of it. isValidSimpleAddress() goes to checkAddrSpec() without the splitter, since it
 * accepts neither name nor comment. splitAddressList() cuts a list at its commas without judging
 * the entries, and extractEmailAddress() passes the first of them to splitAddress().
 */
#include "zf/zfemailaddress.h"

#include <QStringTokenizer>

namespace
{
using ZfEmailAddress::EmailParseResult;

// Addresses are checked for every user ID a key list shows: ASCII is judged without Unicode tables.
bool isAsciiLetterOrDigit(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

// RFC 5322's atext outside letters and digits; characters beyond ASCII count as letters.
bool isAtomCharacter(QChar c)
{
    if (c.unicode() >= 0x80) {
        // A letter such as ü passes, while a no-break space (U+00A0) doesn't.
        return !c.isSpace() && !c.isNonCharacter() && c.category() != QChar::Other_Control;
    }
    if (isAsciiLetterOrDigit(c.unicode())) {
        return true;
    }
    return QLatin1String("!#$%&'*+-/=?^_`{|}~").contains(c);
}

bool isDomainLabelCharacter(QChar c)
{
    // Narrower than in a local part: symbols are refused, but marks are allowed, so an ü written
    // as u plus U+0308 passes.
    if (c.unicode() >= 0x80) {
        return c.isLetterOrNumber() || c.isMark();
    }
    // The underscore, which isAtomCharacter() takes, is refused in a domain.
    return isAsciiLetterOrDigit(c.unicode()) || c == QLatin1Char('-');
}

// "..." with backslash escapes; printable ASCII or any character beyond it inside.
bool isValidQuotedString(QStringView text)
{
    // The size test keeps a lone quote from counting as both the opening and the closing one.
    if (text.size() < 2 || !text.startsWith(QLatin1Char('"')) || !text.endsWith(QLatin1Char('"'))) {
        return false;
    }
    for (int i = 1; i < text.size() - 1; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\\')) {
            // The escaped character is skipped unchecked. In the four characters "a\" the index
            // moves from 2 to 3, which is the final quote, so the string counts as unclosed.
            ++i;
            if (i >= text.size() - 1) {
                return false; // the escape would take the closing quote
            }
            continue;
        }
        if (c == QLatin1Char('"') || (c.unicode() < 0x20 && c != QLatin1Char('\t')) || c.unicode() == 0x7f) {
            return false;
        }
    }
    return true;
}

// Serves local part and domain, which differ in the characters they allow. The tests before the
// loop rule out empty pieces, so .a, a. and a..b fail.
bool isValidDotAtom(QStringView text, bool (*isAllowed)(QChar))
{
    if (text.isEmpty() || text.startsWith(QLatin1Char('.')) || text.endsWith(QLatin1Char('.'))
        || text.contains(QLatin1String(".."))) {
        return false;
    }
    for (const QChar c : text) {
        if (c != QLatin1Char('.') && !isAllowed(c)) {
            return false;
        }
    }
    return true;
}

bool isValidLocalPart(QStringView localPart)
{
    // A local part is quoted as a whole or not at all: "a b" passes, but a"b" goes to the dot-atom
    // check and fails there, since a quote is no atom character.
    if (localPart.startsWith(QLatin1Char('"'))) {
        return isValidQuotedString(localPart);
    }
    return isValidDotAtom(localPart, &isAtomCharacter);
}

// Expects both brackets to be present, which isValidDomain() has tested, and looks at what lies
// between them. The content isn't parsed as an IP address: [x] passes, and [] fails because its
// size is 2.
bool isValidDomainLiteral(QStringView domain)
{
    for (int i = 1; i < domain.size() - 1; ++i) {
        const QChar c = domain.at(i);
        if (c.unicode() <= 0x20 || c.unicode() >= 0x7f || c == QLatin1Char('[') || c == QLatin1Char(']')
            || c == QLatin1Char('\\')) {
            return false;
        }
    }
    return domain.size() > 2;
}

bool isValidDomain(QStringView domain)
{
    if (domain.startsWith(QLatin1Char('['))) {
        return domain.endsWith(QLatin1Char(']')) && isValidDomainLiteral(domain);
    }
    // The DNS limits, 253 for the name and 63 for a label, are applied to the UTF-16 length of the
    // text as written, not to a converted ASCII form.
    if (domain.size() > 253 || !isValidDotAtom(domain, &isDomainLabelCharacter)) {
        return false;
    }
    // No label can be empty here, as isValidDotAtom() has refused misplaced dots.
    for (const QStringView label : QStringTokenizer(domain, QLatin1Char('.'))) {
        if (label.size() > 63 || label.startsWith(QLatin1Char('-')) || label.endsWith(QLatin1Char('-'))) {
            return false;
        }
    }
    return true;
}

// The position of the "@" that separates local part and domain: the last one outside quotes.
// Counts the unquoted ones into atCount.
int findAddressAt(const QString &spec, int &atCount)
{
    atCount = 0;
    int position = -1;
    // In "a@b"@example.org the @ at index 2 is inside quotes and skipped, so atCount is 1 and the
    // position is 5.
    bool inQuotes = false;
    for (int i = 0; i < spec.size(); ++i) {
        const QChar c = spec.at(i);
        if (inQuotes && c == QLatin1Char('\\')) {
            // Jumps over the escaped character, so an escaped quote doesn't end the quoted part.
            ++i;
        } else if (c == QLatin1Char('"')) {
            inQuotes = !inQuotes;
        } else if (!inQuotes && c == QLatin1Char('@')) {
            ++atCount;
            position = i;
        }
    }
    return position;
}

// The order of the tests decides which error is reported: first the number of @ signs, then an
// empty side, then the syntax of each side. So a@b@ gives TooManyAts, and a lone @ gives
// MissingLocalPart.
EmailParseResult checkAddrSpec(const QString &spec)
{
    if (spec.isEmpty()) {
        return ZfEmailAddress::NoAddressSpec;
    }
    int atCount = 0;
    const int at = findAddressAt(spec, atCount);
    if (atCount == 0) {
        return ZfEmailAddress::NoAddressSpec;
    }
    if (atCount > 1) {
        return ZfEmailAddress::TooManyAts;
    }
    const QStringView localPart = QStringView(spec).left(at);
    const QStringView domain = QStringView(spec).mid(at + 1);
    if (localPart.isEmpty()) {
        return ZfEmailAddress::MissingLocalPart;
    }
    if (domain.isEmpty()) {
        return ZfEmailAddress::MissingDomainPart;
    }
    if (!isValidLocalPart(localPart)) {
        return ZfEmailAddress::InvalidLocalPart;
    }
    if (!isValidDomain(domain)) {
        return ZfEmailAddress::InvalidDomain;
    }
    return ZfEmailAddress::AddressOk;
}

// Reads one address character by character: quoted strings, nested comments, one address in angle
// brackets, and the plain text around them.
class AddressSplitter
{
public:
    explicit AddressSplitter(const QString &text)
        : mText(text)
    {
    }

    EmailParseResult split()
    {
        const EmailParseResult syntax = scan();
        // Runs after a syntax error too, so the pieces read up to that point still reach the
        // caller.
        finish();
        if (syntax != ZfEmailAddress::AddressOk) {
            return syntax;
        }
        return checkAddrSpec(addrSpec);
    }

    QString displayName;
    QString addrSpec;
    QString comment;

private:
    // Picks a reader by the character at mPosition. A reader that returns AddressOk has moved
    // mPosition forward, which is what ends the loop; an error stops the scan at once.
    EmailParseResult scan()
    {
        if (mText.trimmed().isEmpty()) {
            return ZfEmailAddress::AddressEmpty;
        }
        while (mPosition < mText.size()) {
            const QChar c = mText.at(mPosition);
            EmailParseResult result = ZfEmailAddress::AddressOk;
            if (c == QLatin1Char('"')) {
                result = readQuoted();
            } else if (c == QLatin1Char('(')) {
                result = readComment();
            } else if (c == QLatin1Char('<')) {
                result = readAngleAddress();
            } else if (c == QLatin1Char('>')) {
                // The closing bracket of an angle address is consumed by its reader, so one that
                // turns up here has no opening partner. The same holds for the closing parenthesis
                // below.
                result = ZfEmailAddress::UnopenedAngleAddr;
            } else if (c == QLatin1Char(')')) {
                result = ZfEmailAddress::UnbalancedParens;
            } else if (c == QLatin1Char(',')) {
                // Commas in quotes, comments or angle brackets don't get here; a list has to be
                // cut by splitAddressList() first.
                result = ZfEmailAddress::UnexpectedComma;
            } else {
                result = takePlain();
            }
            if (result != ZfEmailAddress::AddressOk) {
                return result;
            }
        }
        return ZfEmailAddress::AddressOk;
    }

    // Must name the very characters that have their own branch in scan(). One missing here would
    // be swallowed as plain text; one too many would let takePlain() return without moving, and
    // scan() would loop forever.
    static bool isStructural(QChar c)
    {
        switch (c.unicode()) {
        case '"':
        case '(':
        case ')':
        case '<':
        case '>':
        case ',':
            return true;
        default:
            return false;
        }
    }

    // The text up to the next quote, parenthesis, bracket or comma; after the address in angle
    // brackets only blanks may follow.
    EmailParseResult takePlain()
    {
        qsizetype end = mPosition;
        while (end < mText.size() && !isStructural(mText.at(end))) {
            if (mSawAngleAddress && !mText.at(end).isSpace()) {
                return ZfEmailAddress::UnexpectedText;
            }
            ++end;
        }
        const QStringView run = QStringView(mText).mid(mPosition, end - mPosition);
        // Whether this text is a name or the address is known only at the end of the scan, so both
        // forms are collected.
        mPlain.append(run);
        mRaw.append(run);
        mPosition = end;
        return ZfEmailAddress::AddressOk;
    }

    // Collects the content twice: "Sales, North" goes to mPlain without its quotes, for a display
    // name, and to mRaw with them, for a quoted local part.
    EmailParseResult readQuoted()
    {
        if (mSawAngleAddress) {
            return ZfEmailAddress::UnexpectedText;
        }
        const qsizetype start = mPosition;
        ++mPosition;
        while (mPosition < mText.size()) {
            const QChar c = mText.at(mPosition);
            // A backslash at the very end of the text escapes nothing; it is taken as it stands,
            // and the loop then ends with UnbalancedQuote.
            if (c == QLatin1Char('\\') && mPosition + 1 < mText.size()) {
                mPlain.append(mText.at(mPosition + 1));
                mPosition += 2;
                continue;
            }
            ++mPosition;
            if (c == QLatin1Char('"')) {
                mRaw.append(QStringView(mText).mid(start, mPosition - start));
                return ZfEmailAddress::AddressOk;
            }
            mPlain.append(c);
        }
        return ZfEmailAddress::UnbalancedQuote;
    }

    // Starts on the opening parenthesis, which raises depth to 1 and isn't kept, while inner pairs
    // are: (a (b) c) gives a (b) c. Comments are also allowed after the angle address.
    EmailParseResult readComment()
    {
        int depth = 0;
        QString text;
        while (mPosition < mText.size()) {
            const QChar c = mText.at(mPosition++);
            if (c == QLatin1Char('\\') && mPosition < mText.size()) {
                text.append(mText.at(mPosition++));
                continue;
            }
            if (c == QLatin1Char('(')) {
                if (depth++ == 0) {
                    continue;
                }
            } else if (c == QLatin1Char(')')) {
                if (--depth == 0) {
                    appendComment(text.trimmed());
                    // A comment separates words like a blank does.
                    mPlain.append(QLatin1Char(' '));
                    mRaw.append(QLatin1Char(' '));
                    return ZfEmailAddress::AddressOk;
                }
            }
            text.append(c);
        }
        // An unclosed comment is still handed over along with the error.
        appendComment(text.trimmed());
        return ZfEmailAddress::UnbalancedParens;
    }

    EmailParseResult readAngleAddress()
    {
        if (mSawAngleAddress) {
            return ZfEmailAddress::UnexpectedText;
        }
        // Set before the address is read, so that finish() treats the plain text as the name even
        // if the bracket is never closed.
        mSawAngleAddress = true;
        ++mPosition;
        // The address is the text up to the closing bracket as written, escapes and quotes kept.
        const qsizetype start = mPosition;
        bool inQuotes = false;
        while (mPosition < mText.size()) {
            const QChar c = mText.at(mPosition++);
            if (inQuotes && c == QLatin1Char('\\') && mPosition < mText.size()) {
                ++mPosition;
            } else if (c == QLatin1Char('"')) {
                inQuotes = !inQuotes;
            } else if (!inQuotes && c == QLatin1Char('>')) {
                mAngleSpec = QStringView(mText).mid(start, mPosition - 1 - start).trimmed().toString();
                return ZfEmailAddress::AddressOk;
            }
        }
        mAngleSpec = QStringView(mText).mid(start).trimmed().toString();
        // An open quote is reported first, because it may be what hid the closing bracket.
        return inQuotes ? ZfEmailAddress::UnbalancedQuote : ZfEmailAddress::UnclosedAngleAddr;
    }

    // Several comments are joined by one blank each; an empty one adds nothing.
    void appendComment(const QString &text)
    {
        if (text.isEmpty()) {
            return;
        }
        if (!comment.isEmpty()) {
            comment.append(QLatin1Char(' '));
        }
        comment.append(text);
    }

    // Without angle brackets the plain text is the address itself (its quotes kept, since they
    // belong to a quoted local part); with them, it is the display name.
    void finish()
    {
        if (mSawAngleAddress) {
            // simplified() also removes the extra blanks that comments leave: Sales (x) Team
            // becomes Sales Team.
            displayName = mPlain.simplified();
            addrSpec = mAngleSpec;
        } else {
            // displayName stays empty in this case, even when the address has a comment.
            addrSpec = mRaw.trimmed();
        }
        comment = comment.trimmed();
    }

    const QString mText;
    qsizetype mPosition = 0;
    QString mPlain; // outside text, quotes and escapes resolved
    QString mRaw;   // outside text as written
    QString mAngleSpec;
    // Decides in finish() which text is the address, and during the scan limits what may follow to
    // blanks and comments.
    bool mSawAngleAddress = false;
};

// Follows quotes and escapes as findAddressAt() does, so the blank in "a b"@example.org doesn't
// count.
bool hasBlankOutsideQuotes(const QString &spec)
{
    bool inQuotes = false;
    for (int i = 0; i < spec.size(); ++i) {
        const QChar c = spec.at(i);
        if (inQuotes && c == QLatin1Char('\\')) {
            ++i;
        } else if (c == QLatin1Char('"')) {
            inQuotes = !inQuotes;
        } else if (!inQuotes && c.isSpace()) {
            return true;
        }
    }
    return false;
}
}

namespace ZfEmailAddress
{
// The three outputs are assigned on failure too, with what was read before the error, so look at
// the result before using them.
EmailParseResult splitAddress(const QString &address, QString &displayName, QString &addrSpec, QString &comment)
{
    // The splitter keeps its own copy of the text, so an output may be the same string as address.
    AddressSplitter splitter(address);
    EmailParseResult result = splitter.split();
    // "john doe@example.com" is a name and an address run together, not an address.
    if (result == AddressOk && hasBlankOutsideQuotes(splitter.addrSpec)) {
        result = InvalidLocalPart;
    }
    displayName = splitter.displayName;
    addrSpec = splitter.addrSpec;
    comment = splitter.comment;
    return result;
}

// Bytes that aren't valid UTF-8 become U+FFFD in the decoding, so the outputs needn't match the
// input byte for byte.
EmailParseResult splitAddress(const QByteArray &address, QByteArray &displayName, QByteArray &addrSpec, QByteArray &comment)
{
    QString name;
    QString spec;
    QString remark;
    const EmailParseResult result = splitAddress(QString::fromUtf8(address), name, spec, remark);
    displayName = name.toUtf8();
    addrSpec = spec.toUtf8();
    comment = remark.toUtf8();
    return result;
}

// Accepts the full form with name, brackets and comment; use isValidSimpleAddress() for a bare
// address.
EmailParseResult isValidAddress(const QString &address)
{
    QString displayName;
    QString addrSpec;
    QString comment;
    return splitAddress(address, displayName, addrSpec, comment);
}

// Nothing is trimmed, so a blank before or after the address makes it fail, although
// isValidAddress() would accept it.
bool isValidSimpleAddress(const QString &address)
{
    if (address.isEmpty() || hasBlankOutsideQuotes(address)) {
        return false;
    }
    // Brackets, parentheses and commas outside a quoted local part make it more than an address;
    // the dot-atom and domain checks refuse them.
    return checkAddrSpec(address) == AddressOk;
}

// Only the first entry counts: if it is malformed, the returned string is empty even when a later
// entry is well formed. result may be null.
QString extractEmailAddress(const QString &text, EmailParseResult *result)
{
    const QStringList addresses = splitAddressList(text);
    if (addresses.isEmpty()) {
        if (result) {
            *result = AddressEmpty;
        }
        return QString();
    }
    QString displayName;
    QString addrSpec;
    QString comment;
    const EmailParseResult parsed = splitAddress(addresses.constFirst(), displayName, addrSpec, comment);
    if (result) {
        *result = parsed;
    }
    return parsed == AddressOk ? addrSpec : QString();
}

QStringList splitAddressList(const QString &text)
{
    QStringList result;
    QString current;
    bool inQuotes = false;
    bool inAngle = false;
    int commentDepth = 0;
    const auto takeCurrent = [&result, &current] {
        const QString part = current.trimmed();
        // Drops empty pieces, so a,,b gives two entries and a text of blanks and commas gives
        // none.
        if (!part.isEmpty()) {
            result.push_back(part);
        }
        current.clear();
    };
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Both characters are copied without touching the state, so an escaped quote or
        // parenthesis closes nothing.
        if ((inQuotes || commentDepth > 0) && c == QLatin1Char('\\') && i + 1 < text.size()) {
            current.append(c);
            current.append(text.at(++i));
            continue;
        }
        // The order of the branches matters: inside quotes a parenthesis or bracket means nothing,
        // and inside a comment a quote means nothing.
        if (inQuotes) {
            inQuotes = c != QLatin1Char('"');
        } else if (commentDepth > 0) {
            commentDepth += c == QLatin1Char('(') ? 1 : c == QLatin1Char(')') ? -1 : 0;
        } else if (c == QLatin1Char('"')) {
            inQuotes = true;
        } else if (c == QLatin1Char('(')) {
            commentDepth = 1;
        } else if (c == QLatin1Char('<')) {
            inAngle = true;
        } else if (c == QLatin1Char('>')) {
            inAngle = false;
        } else if (c == QLatin1Char(',') && !inAngle) {
            takeCurrent();
            continue;
        }
        current.append(c);
    }
    // The last entry has no comma after it. An unclosed quote, comment or bracket leaves the
    // following commas uncut, so the rest of the text ends up in this one entry.
    takeCurrent();
    return result;
}
}
