/*
 * Turns configuration files into lines and grouped content, merges that content by priority, and
 * edits the lines for writing back. Document::parse() keeps each line's original text beside what
 * it decoded, so edits add or drop whole lines and toBytes() returns the rest as it was.
 * Document::content() folds the lines into groups, keys and per-locale variants; mergeInto() lays
 * one such content over a lower one, and applyChange() puts a program's change on top, both
 * respecting locks. Values stay in their escaped form throughout, while group and key names are
 * decoded on parsing and escaped again when a line is built.
 */
#include "zf/zfconfigfile_p.h"

#include "zf/zflocalizedstring.h"
#include "zf/zflog_p.h"

#include <QFile>
#include <QStringDecoder>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ZfConfigDetail
{
namespace
{
// Configuration files are small; anything larger is not one (a device, a log file linked by mistake).
constexpr qint64 maximumFileSize = 16 * 1024 * 1024;

const char hexDigits[] = "0123456789abcdef";

// Writes two digits even for small values, because unescape() reads exactly two: 0x07 becomes \x07
// and 0x1b becomes \x1b.
void appendHexEscape(QByteArray &out, unsigned char c)
{
    out += "\\x";
    out += hexDigits[c >> 4];
    out += hexDigits[c & 0x0f];
}

// Gives 0 to 15, or -1 for a character that is no hex digit; unescape() tests for that before it
// computes a byte.
int hexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Bytes from 0x80 up are not counted as control bytes, so UTF-8 sequences pass through
// escapeBytes() unescaped unless extra() claims them.
bool isControl(unsigned char c)
{
    return c < 0x20 || c == 0x7f;
}

// Escapes backslashes, line breaks, tabs and control bytes; extra() may claim more characters.
template<typename Extra>
QByteArray escapeBytes(const QByteArray &text, Extra extra)
{
    QByteArray out;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text.at(i));
        // extra() is asked first and gets the byte index too. When it returns true it must already
        // have appended whatever stands for c, since nothing more is written for that byte.
        if (extra(out, c, i)) {
            continue;
        }
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            if (isControl(c)) {
                appendHexEscape(out, c);
            } else {
                out += char(c);
            }
        }
    }
    return out;
}

// The line parser trims blanks at both ends of keys and values; \s keeps them.
QByteArray protectEdgeBlanks(QByteArray text)
{
    // One replaced blank at each end is enough, as trimming stops at the backslash: two blanks and
    // "a" become "\s a". A text of a single blank turns into "\s" here and no longer ends in a
    // blank, so the second test does not replace it again.
    if (text.startsWith(' ')) {
        text.replace(0, 1, "\\s");
    }
    if (text.endsWith(' ')) {
        text.replace(text.size() - 1, 1, "\\s");
    }
    return text;
}

// Decides whether a bracket after a key names a locale. "de_DE@euro" passes; "1" does not, so in
// "Item[1]" the bracket stays part of the key.
bool isLocale(const QByteArray &text)
{
    // The cast matters: std::isalpha() is undefined for negative values, which a plain char holds
    // for bytes from 0x80 up where char is signed.
    if (text.isEmpty() || !std::isalpha(static_cast<unsigned char>(text.at(0)))) {
        return false;
    }
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (!std::isalnum(u) && c != '_' && c != '-' && c != '.' && c != '@') {
            return false;
        }
    }
    return true;
}

// Accepts "$" followed by one or more letters. Letters other than those addFlags() looks for are
// accepted too and have no effect.
bool isFlagGroup(const QByteArray &inside)
{
    if (inside.size() < 2 || inside.at(0) != '$') {
        return false;
    }
    for (qsizetype i = 1; i < inside.size(); ++i) {
        if (!std::isalpha(static_cast<unsigned char>(inside.at(i)))) {
            return false;
        }
    }
    return true;
}

// Takes a trailing "[...]" off text; returns its inside, or nothing when text does not end in one.
std::optional<QByteArray> takeTrailingBracket(QByteArray &text)
{
    if (!text.endsWith(']')) {
        return std::nullopt;
    }
    const qsizetype open = text.lastIndexOf('[');
    if (open < 0) {
        return std::nullopt;
    }
    const QByteArray inside = text.mid(open + 1, text.size() - open - 2);
    // Refuses text such as "a[b]c]", where the last "[" is not paired with the final "]". The text
    // is cut only after this test, so the caller's copy is unchanged when nothing is returned.
    if (inside.contains(']')) {
        return std::nullopt;
    }
    text.truncate(open);
    return inside;
}

struct Flags {
    bool immutable = false;
    bool deleted = false;
    bool expand = false;
};

// Flags only accumulate, so "[$i][$d]" means the same as "[$id]".
void addFlags(Flags &flags, const QByteArray &group)
{
    flags.immutable = flags.immutable || group.contains('i');
    flags.deleted = flags.deleted || group.contains('d');
    flags.expand = flags.expand || group.contains('e');
}

// Splits "key[de][$i]" into the key, its locale and its flags.
bool parseKeyPart(QByteArray keyPart, QString *key, QString *locale, Flags *flags)
{
    keyPart = keyPart.trimmed();
    // Works from right to left, since flags and locale follow the key. Only one locale is taken:
    // "a[b][de]" gives the key "a[b]" with the locale "de".
    for (int round = 0; round < 3; ++round) {
        // The bracket is cut from a copy, so one that turns out to be neither flags nor a locale
        // stays in the key when the loop breaks.
        QByteArray rest = keyPart;
        const std::optional<QByteArray> inside = takeTrailingBracket(rest);
        if (!inside) {
            break;
        }
        if (isFlagGroup(*inside)) {
            addFlags(*flags, *inside);
        } else if (locale->isEmpty() && isLocale(*inside)) {
            *locale = decodeUtf8(*inside);
        } else {
            break;
        }
        keyPart = rest.trimmed();
    }
    *key = decodeUtf8(unescape(keyPart));
    // The key is unescaped only after the brackets are taken off, so a bracket written as \x5b is
    // never mistaken for a locale or flags. An empty key, as in "=value", makes parseLine() report
    // the line as malformed.
    return !key->isEmpty();
}

// Clears the bare value and the translations together, apart from variants with a lock of their
// own. The key itself stays in its group even when no variant is left.
void dropUnlockedVariants(Key &key)
{
    for (auto it = key.variants.begin(); it != key.variants.end();) {
        if (it->immutable) {
            ++it;
        } else {
            it = key.variants.erase(it);
        }
    }
}

// A static inside a function is built on first use, and thread-safely, so the mutex is ready even
// for code that runs during static initialisation.
std::mutex &languageMutex()
{
    static std::mutex mutex;
    return mutex;
}

// No value means no override, whereas an empty list is an override with no languages. Hold
// languageMutex() while using the returned reference.
std::optional<QStringList> &languageOverride()
{
    static std::optional<QStringList> languages;
    return languages;
}
}

// Entries above the first header belong to this group. A header written as "[<default>]" parses to
// the same name, so insertionPoint() can add one when the group has no lines yet.
QString defaultGroupName()
{
    return QStringLiteral("<default>");
}

// --- Escapes -------------------------------------------------------------------------------------

QByteArray unescape(const QByteArray &text)
{
    if (!text.contains('\\')) {
        return text;
    }
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        // A lone backslash at the end of the text has nothing to escape and is kept.
        if (c != '\\' || i + 1 >= text.size()) {
            out += c;
            continue;
        }
        const char next = text.at(i + 1);
        switch (next) {
        case '\\':
            out += '\\';
            break;
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case 'r':
            out += '\r';
            break;
        case 's':
            out += ' ';
            break;
        case 'x':
            // Both digits must lie inside the text. For "\x41" the byte 0x41 is added, and i moves
            // by 3 here plus 1 in the loop header, past all four characters.
            if (i + 3 < text.size() && hexValue(text.at(i + 2)) >= 0 && hexValue(text.at(i + 3)) >= 0) {
                out += char(hexValue(text.at(i + 2)) * 16 + hexValue(text.at(i + 3)));
                i += 3;
                continue;
            }
            // Without two hex digits "\x" is kept as written, and the characters after it are read
            // as ordinary text.
            out += "\\x";
            break;
        default:
            // Regular expressions and paths carry backslashes of their own: keep them.
            out += '\\';
            out += next;
        }
        // Skips the character just handled, so that an escaped backslash followed by "n" gives a
        // backslash and an "n", not a line break.
        ++i;
    }
    return out;
}

// Keeps a byte order mark at the start of the text as a character, which a decoder would otherwise
// drop. The mark of the file itself is taken off earlier, in Document::parse().
QString decodeUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

// With escapeHighBytes the result is plain ASCII: the byte 0xe9 becomes \xe9. Without it such
// bytes are written as they are.
QByteArray escapeValue(const QByteArray &value, bool escapeHighBytes)
{
    return protectEdgeBlanks(escapeBytes(value, [escapeHighBytes](QByteArray &out, unsigned char c, qsizetype) {
        if (escapeHighBytes && c >= 0x80) {
            appendHexEscape(out, c);
            return true;
        }
        return false;
    }));
}

// An "=" would end the key, brackets would read as a locale or flags, and a leading "#" would make
// the line a comment. The key "a=b" becomes "a\x3db".
QByteArray escapeKey(const QString &key)
{
    return protectEdgeBlanks(escapeBytes(key.toUtf8(), [](QByteArray &out, unsigned char c, qsizetype index) {
        if (c == '=' || c == '[' || c == ']' || (c == '#' && index == 0)) {
            appendHexEscape(out, c);
            return true;
        }
        return false;
    }));
}

// Blanks at the edges need no \s here, because parseLine() trims only outside the brackets of a
// header.
QByteArray escapeGroupName(const QString &name)
{
    return escapeBytes(name.toUtf8(), [](QByteArray &out, unsigned char c, qsizetype index) {
        // A name starting with "$" would read as the lock of the whole file.
        if (c == '[' || c == ']' || (c == '$' && index == 0)) {
            appendHexEscape(out, c);
            return true;
        }
        return false;
    });
}

// Joins the elements with commas and escapes the commas inside them: "a,b" and "c" become
// "a\,b,c". splitList() is the reverse.
QByteArray escapeList(const QStringList &list)
{
    // One empty element would join to nothing, just like an empty list, so it gets a mark of its
    // own. An element that really consists of a backslash and a zero has its backslash doubled and
    // cannot be confused with it.
    if (list.size() == 1 && list.first().isEmpty()) {
        return QByteArrayLiteral("\\0");
    }
    QByteArray joined;
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (i > 0) {
            joined += ',';
        }
        joined += escapeBytes(list.at(i).toUtf8(), [](QByteArray &out, unsigned char c, qsizetype) {
            if (c == ',') {
                out += "\\,";
                return true;
            }
            return false;
        });
    }
    return protectEdgeBlanks(joined);
}

QStringList splitList(const QByteArray &value)
{
    if (value.isEmpty()) {
        return {};
    }
    if (value == "\\0") {
        return {QString()};
    }
    QStringList result;
    QByteArray current;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char c = value.at(i);
        if (c == '\\' && i + 1 < value.size()) {
            // The backslash before a comma has to go here, since unescape() does not know this
            // escape and would keep it.
            if (value.at(i + 1) == ',') {
                current += ',';
            } else {
                // Other escapes are decoded with the element, so that "\\," stays a backslash and a separator.
                current += c;
                current += value.at(i + 1);
            }
            ++i;
        } else if (c == ',') {
            result << decodeUtf8(unescape(current));
            current.clear();
        } else {
            current += c;
        }
    }
    // The last element has no comma behind it. A value ending in a comma therefore gives a final
    // empty element: "a," is "a" and "".
    result << decodeUtf8(unescape(current));
    return result;
}

// --- Content ---------------------------------------------------------------------------------------

bool Key::hasBareValue() const
{
    return variants.contains(QString());
}

// Finds the key or creates it, entering it in keyOrder exactly once so that keys and keyOrder name
// the same set. Use Content::findKey() for a lookup that must not create anything.
Key &Group::key(const QString &name)
{
    auto it = keys.find(name);
    if (it == keys.end()) {
        keyOrder << name;
        it = keys.insert(name, Key());
    }
    return *it;
}

Group &Content::group(const QString &name)
{
    auto it = groups.find(name);
    if (it == groups.end()) {
        groupOrder << name;
        it = groups.insert(name, Group());
    }
    return *it;
}

const Group *Content::findGroup(const QString &name) const
{
    const auto it = groups.constFind(name);
    return it == groups.cend() ? nullptr : &*it;
}

const Key *Content::findKey(const QString &group, const QString &key) const
{
    const Group *g = findGroup(group);
    if (!g) {
        return nullptr;
    }
    const auto it = g->keys.constFind(key);
    return it == g->keys.cend() ? nullptr : &*it;
}

bool Content::isGroupImmutable(const QString &group) const
{
    const Group *g = findGroup(group);
    return immutable || (g && g->immutable);
}

// A lock on a translation alone, as in "Name[de][$i]", does not count: it protects that variant
// but leaves the entry writable.
bool Content::isEntryImmutable(const QString &group, const QString &key) const
{
    const Key *k = findKey(group, key);
    return isGroupImmutable(group) || (k && k->locked);
}

// Deleting entries only empties their variants and leaves the group in place, so a group is listed
// only if some key still has a variant.
QStringList Content::groupList() const
{
    QStringList result;
    for (const QString &name : groupOrder) {
        const Group &g = *groups.constFind(name);
        for (const Key &k : g.keys) {
            if (!k.variants.isEmpty()) {
                result << name;
                break;
            }
        }
    }
    return result;
}

// A key that has translations but no bare value is left out.
QStringList Content::keyList(const QString &group) const
{
    QStringList result;
    if (const Group *g = findGroup(group)) {
        for (const QString &name : g->keyOrder) {
            if (g->keys.constFind(name)->hasBareValue()) {
                result << name;
            }
        }
    }
    return result;
}

// The locks already in merged come from lower priorities and win over higher. The locks of higher
// are taken over only after its own entries, so a file can set a value and lock it in one go. Call
// it from the lowest priority upwards.
void mergeInto(Content &merged, const Content &higher)
{
    if (merged.immutable) {
        return;
    }
    for (const QString &groupName : higher.groupOrder) {
        const Group &source = *higher.groups.constFind(groupName);
        Group &target = merged.group(groupName);
        if (target.immutable) {
            continue;
        }
        for (const QString &keyName : source.keyOrder) {
            const Key &sourceKey = *source.keys.constFind(keyName);
            Key &targetKey = target.key(keyName);
            if (targetKey.locked) {
                continue;
            }
            // A new bare value makes the lower translations obsolete: if the lower file has Name
            // and Name[de] and the higher one only Name, Name[de] goes, or it would hide the new
            // value from readers who prefer "de". A bare deletion marker clears them in the same
            // way.
            if (sourceKey.hasBareValue()) {
                dropUnlockedVariants(targetKey);
            }
            for (auto it = sourceKey.variants.cbegin(); it != sourceKey.variants.cend(); ++it) {
                const auto existing = targetKey.variants.find(it.key());
                if (existing != targetKey.variants.end() && existing->immutable) {
                    continue;
                }
                // A deletion marker removes the lower variant and is not stored itself.
                if (it->deleted) {
                    if (existing != targetKey.variants.end()) {
                        targetKey.variants.erase(existing);
                    }
                } else {
                    targetKey.variants.insert(it.key(), *it);
                }
            }
            targetKey.locked = targetKey.locked || sourceKey.locked;
        }
        target.immutable = target.immutable || source.immutable;
    }
    merged.immutable = merged.immutable || higher.immutable;
}

void applyChange(Content &merged, const Change &change)
{
    switch (change.kind) {
    case Change::WriteEntry: {
        // A change to a locked entry is dropped without any report to the caller.
        if (merged.isEntryImmutable(change.group, change.key)) {
            return;
        }
        Key &key = merged.group(change.group).key(change.key);
        // Translations go along with the old value, matching Document::setEntry(), which removes
        // the key's lines for every locale.
        dropUnlockedVariants(key);
        Value value;
        value.raw = change.raw;
        key.variants.insert(QString(), value);
        return;
    }
    case Change::DeleteEntry: {
        // The lookup must come before the use of operator[] below, which would create a missing
        // group or key without entering it in groupOrder or keyOrder.
        if (merged.isEntryImmutable(change.group, change.key) || !merged.findKey(change.group, change.key)) {
            return;
        }
        dropUnlockedVariants(merged.groups[change.group].keys[change.key]);
        return;
    }
    case Change::DeleteGroup: {
        if (merged.isGroupImmutable(change.group) || !merged.findGroup(change.group)) {
            return;
        }
        for (Key &key : merged.groups[change.group].keys) {
            // A locked key keeps all its variants, including translations without a lock of their
            // own.
            if (!key.locked) {
                dropUnlockedVariants(key);
            }
        }
        return;
    }
    }
}

// --- Reading files ---------------------------------------------------------------------------------

FileData readFile(const QString &path)
{
    FileData result;
    const QByteArray encoded = QFile::encodeName(path);
    // Non-blocking, so that a FIFO put in the file's place cannot hang the program.
    const int fd = ::open(encoded.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // errno is saved at once, before another call can change it.
        const int error = errno;
        // Only a missing file or directory counts as absent. Anything else, such as a refused
        // permission, is reported as unreadable, so that a file that exists is not taken for one
        // that can be created.
        if (error == ENOENT || error == ENOTDIR) {
            result.status = FileData::Absent;
        } else {
            result.status = FileData::Unreadable;
            result.error = QString::fromLocal8Bit(std::strerror(error));
        }
        return result;
    }
    struct stat info {};
    // Set before the checks, so each failure below only has to give its text; the status becomes
    // Read only after a complete read.
    result.status = FileData::Unreadable;
    if (::fstat(fd, &info) != 0) {
        result.error = QString::fromLocal8Bit(std::strerror(errno));
    } else if (!S_ISREG(info.st_mode)) {
        result.error = QStringLiteral("not a regular file");
    } else if (info.st_size > maximumFileSize) {
        result.error = QStringLiteral("larger than %1 bytes").arg(maximumFileSize);
    } else {
        QByteArray bytes(qsizetype(info.st_size), Qt::Uninitialized);
        qsizetype done = 0;
        bool failed = false;
        for (;;) {
            if (done == bytes.size()) {
                // The file may have grown since fstat: read on until its end.
                if (bytes.size() >= maximumFileSize) {
                    // At the size limit, reading one more byte tells a file of exactly the maximum
                    // size, which is accepted, from a longer one.
                    char probe;
                    const ssize_t n = ::read(fd, &probe, 1);
                    if (n != 0) {
                        failed = true;
                        result.error = QStringLiteral("larger than %1 bytes").arg(maximumFileSize);
                    }
                    break;
                }
                // For a file of 100 bytes the first read can fill the buffer; it then grows to
                // 4196 bytes, and the next read returns 0 and ends the loop.
                bytes.resize(qMin<qsizetype>(maximumFileSize, bytes.size() + 4096));
            }
            const ssize_t n = ::read(fd, bytes.data() + done, size_t(bytes.size() - done));
            if (n < 0) {
                if (errno == EINTR) {
                    continue;
                }
                failed = true;
                result.error = QString::fromLocal8Bit(std::strerror(errno));
                break;
            }
            if (n == 0) {
                break;
            }
            done += n;
        }
        if (!failed) {
            // Cuts off the unused part of the buffer, which also covers a file that shrank after
            // fstat.
            bytes.truncate(done);
            result.bytes = bytes;
            result.status = FileData::Read;
        }
    }
    ::close(fd);
    return result;
}

// --- Document --------------------------------------------------------------------------------------

Document::Line Document::parseLine(const QByteArray &text, const QString &currentGroup, bool beforeFirstGroup,
                                   bool *malformed)
{
    Line line;
    // The text is kept whatever the line turns out to be, so comments, blank lines and malformed
    // lines are written back by toBytes().
    line.text = text;
    line.group = currentGroup;
    *malformed = false;
    // Trimming also removes the carriage return of files with CRLF line ends; line.text still has
    // it.
    const QByteArray trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith('#')) {
        return line;
    }
    if (trimmed.startsWith('[')) {
        QByteArray rest = trimmed;
        Flags flags;
        // Takes flags off the end until something else is left: "[Group][$i]" becomes "[Group]",
        // and "[$i]" alone becomes empty.
        for (;;) {
            QByteArray shorter = rest;
            const std::optional<QByteArray> inside = takeTrailingBracket(shorter);
            if (!inside || !isFlagGroup(*inside)) {
                break;
            }
            addFlags(flags, *inside);
            rest = shorter;
        }
        // A line of flags alone applies to the whole file only above the first header; further
        // down it is malformed.
        if (rest.isEmpty() && beforeFirstGroup) {
            line.kind = Line::FileFlags;
            line.locked = flags.immutable;
            return line;
        }
        if (rest.size() < 2 || !rest.startsWith('[') || !rest.endsWith(']')) {
            *malformed = true;
            return line;
        }
        line.kind = Line::Header;
        // Only the outer brackets are removed, so "[a][b]" names the group "a][b".
        line.group = decodeUtf8(unescape(rest.mid(1, rest.size() - 2)));
        line.locked = flags.immutable;
        return line;
    }
    // The first "=" ends the key, so a value may contain more of them.
    const qsizetype equals = trimmed.indexOf('=');
    Flags flags;
    QString key;
    QString locale;
    // A line without "=" is valid only as a deletion, such as "Key[$d]". This also guarantees that
    // equals is not negative where the value is cut out below.
    if (!parseKeyPart(equals < 0 ? trimmed : trimmed.left(equals), &key, &locale, &flags) || (equals < 0 && !flags.deleted)) {
        *malformed = true;
        return line;
    }
    if (flags.expand) {
        qCWarning(ZF_LOG) << "parseLine"
                          << "the expansion flag is not supported, the value is read as written:" << key;
    }
    line.kind = Line::Entry;
    line.key = key;
    line.locale = locale;
    line.value.immutable = flags.immutable;
    line.value.deleted = flags.deleted;
    if (!flags.deleted) {
        line.value.raw = trimmed.mid(equals + 1).trimmed();
    }
    // The lock covers the whole key only when it stands on the bare entry; on a translation it
    // stays with that variant.
    line.locked = flags.immutable && locale.isEmpty();
    return line;
}

Document Document::parse(const QByteArray &bytes, const QString &pathForMessages)
{
    Document document;
    QByteArray content = bytes;
    // Left in place, the mark would hide the "[" or "#" at the start of the first line. It is
    // remembered so that toBytes() can put it back.
    if (content.startsWith("\xef\xbb\xbf")) {
        content.remove(0, 3);
        document.m_byteOrderMark = true;
    }
    // The final line break ends the last line and does not start an empty one. Only one is
    // removed, so blank lines at the end of the file survive.
    if (content.endsWith('\n')) {
        content.chop(1);
    }
    // Splitting empty content would give one empty line, not none.
    if (content.isEmpty()) {
        return document;
    }
    QString currentGroup = defaultGroupName();
    bool beforeFirstGroup = true;
    int lineNumber = 0;
    for (const QByteArray &text : content.split('\n')) {
        ++lineNumber;
        bool malformed = false;
        Line line = parseLine(text, currentGroup, beforeFirstGroup, &malformed);
        if (malformed) {
            qCWarning(ZF_LOG) << "parse"
                              << "skipped a malformed line" << pathForMessages << "line" << lineNumber;
        }
        // Only a valid header changes the group; entries after a malformed one still count to the
        // group before it.
        if (line.kind == Line::Header) {
            currentGroup = line.group;
            beforeFirstGroup = false;
        }
        document.m_lines << line;
    }
    return document;
}

Content Document::content() const
{
    Content content;
    for (const Line &line : m_lines) {
        switch (line.kind) {
        case Line::Other:
            break;
        case Line::FileFlags:
            content.immutable = content.immutable || line.locked;
            break;
        case Line::Header: {
            // A header alone creates its group, and repeated headers of one name add to the same
            // group; a lock on any of them holds.
            Group &group = content.group(line.group);
            group.immutable = group.immutable || line.locked;
            break;
        }
        case Line::Entry: {
            Key &key = content.group(line.group).key(line.key);
            // A repeated key: the last line gives the value, any line's lock holds.
            const bool wasLocked = key.variants.contains(line.locale) && key.variants[line.locale].immutable;
            Value &value = key.variants[line.locale];
            // The assignment replaces the immutable flag as well, which is why wasLocked is read
            // first. Deletion markers are stored like values here, for mergeInto() to act on.
            value = line.value;
            value.immutable = value.immutable || wasLocked;
            key.locked = key.locked || line.locked;
            break;
        }
        }
    }
    return content;
}

// Each line gets a line break, so a file whose last line had none gains one.
QByteArray Document::toBytes() const
{
    QByteArray out;
    if (m_byteOrderMark && !m_lines.isEmpty()) {
        out += "\xef\xbb\xbf";
    }
    for (const Line &line : m_lines) {
        out += line.text;
        out += '\n';
    }
    return out;
}

// raw must already be escaped, as a line break in it would split the entry; the key is escaped
// here. The line has no locale, so it holds the bare value or its deletion marker.
Document::Line Document::entryLine(const QString &group, const QString &key, const QByteArray &raw, bool deleted)
{
    Line line;
    line.kind = Line::Entry;
    line.group = group;
    line.key = key;
    line.value.raw = raw;
    line.value.deleted = deleted;
    line.text = escapeKey(key) + (deleted ? QByteArrayLiteral("[$d]") : QByteArray('=' + raw));
    return line;
}

// Finds the place after the group's last entry or header, so blank lines and comments at the end
// of the section stay below the new entry. With "[A]", "x=1", a blank line and "[B]", group A
// gives 2. A group not found gets a new header at the end, so the call can change m_lines.
int Document::insertionPoint(const QString &group)
{
    for (int i = int(m_lines.size()) - 1; i >= 0; --i) {
        const Line &line = m_lines.at(i);
        if (line.group == group && (line.kind == Line::Entry || line.kind == Line::Header)) {
            return i + 1;
        }
    }
    if (!m_lines.isEmpty() && !m_lines.last().text.trimmed().isEmpty()) {
        Line blank;
        blank.group = m_lines.last().group;
        m_lines << blank;
    }
    Line header;
    header.kind = Line::Header;
    header.group = group;
    header.text = '[' + escapeGroupName(group) + ']';
    m_lines << header;
    return int(m_lines.size());
}

// Removes the key's lines for all locales, except immutable ones, and returns the index of the
// first one removed, or -1.
int Document::removeKeyLines(const QString &group, const QString &key)
{
    int firstRemoved = -1;
    // Going backwards keeps the indexes still to be visited valid, and the last one stored is the
    // lowest. For matches at 3 and 5 the result is 3, still the right place once both are gone.
    for (int i = int(m_lines.size()) - 1; i >= 0; --i) {
        const Line &line = m_lines.at(i);
        if (line.kind == Line::Entry && line.group == group && line.key == key && !line.value.immutable) {
            m_lines.removeAt(i);
            firstRemoved = i;
        }
    }
    return firstRemoved;
}

// The new line takes the place of the first removed one, so an entry keeps its position and the
// comment above it. Locks are for the caller to check: an immutable line of the key would stay
// beside the new one.
void Document::setEntry(const QString &group, const QString &key, const QByteArray &raw)
{
    const int position = removeKeyLines(group, key);
    const Line line = entryLine(group, key, raw, false);
    m_lines.insert(position >= 0 ? position : insertionPoint(group), line);
}

void Document::removeEntry(const QString &group, const QString &key, bool marker)
{
    const int position = removeKeyLines(group, key);
    // The marker makes mergeInto() remove the value of a lower-priority file; without it that
    // value would show again.
    if (marker) {
        const Line line = entryLine(group, key, QByteArray(), true);
        m_lines.insert(position >= 0 ? position : insertionPoint(group), line);
    }
}

void Document::removeGroup(const QString &group)
{
    bool entriesRemain = false;
    for (int i = int(m_lines.size()) - 1; i >= 0; --i) {
        const Line &line = m_lines.at(i);
        if (line.kind != Line::Entry || line.group != group) {
            continue;
        }
        if (line.value.immutable) {
            entriesRemain = true;
        } else {
            m_lines.removeAt(i);
        }
    }
    // A locked entry needs its header, so the headers and comments of the group stay as well.
    if (entriesRemain) {
        return;
    }
    // The headers go with the comments and blank lines of their sections.
    bool inRemovedSection = false;
    // i moves on only when a line is kept, since a removal brings the next line to the same index.
    // A section runs up to the next header; lines above the first header are in none and stay.
    for (int i = 0; i < m_lines.size();) {
        const Line &line = m_lines.at(i);
        if (line.kind == Line::Header) {
            inRemovedSection = line.group == group;
        }
        if (inRemovedSection) {
            m_lines.removeAt(i);
        } else {
            ++i;
        }
    }
}

// --- Languages ---------------------------------------------------------------------------------

QStringList localeCandidates(const QStringList &languages)
{
    QStringList result;
    const auto add = [&result](const QString &locale) {
        if (!locale.isEmpty() && locale != QLatin1String("C") && locale != QLatin1String("POSIX") && !result.contains(locale)) {
            result << locale;
        }
    };
    for (const QString &language : languages) {
        const qsizetype at = language.indexOf(QLatin1Char('@'));
        const QString modifier = at < 0 ? QString() : language.mid(at);
        QString base = at < 0 ? language : language.left(at);
        const qsizetype dot = base.indexOf(QLatin1Char('.'));
        if (dot >= 0) {
            base.truncate(dot);
        }
        if (!modifier.isEmpty()) {
            add(base + modifier);
        }
        add(base);
        const qsizetype underscore = base.indexOf(QLatin1Char('_'));
        if (underscore > 0) {
            add(base.left(underscore));
        }
    }
    return result;
}

QStringList entryLanguages()
{
    {
        // The list is copied under the lock, and the inner block releases it before
        // zfUiLanguages() is called.
        std::lock_guard<std::mutex> lock(languageMutex());
        if (languageOverride()) {
            return *languageOverride();
        }
    }
    return zfUiLanguages();
}

// A null pointer removes the override; a pointer to an empty list sets one with no languages. The
// list is copied, so the caller need not keep it.
void overrideEntryLanguages(const QStringList *languages)
{
    std::lock_guard<std::mutex> lock(languageMutex());
    if (languages) {
        languageOverride() = *languages;
    } else {
        languageOverride().reset();
    }
}
}
