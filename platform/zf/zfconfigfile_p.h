// The text format of configuration files: escapes, the parser, the line-preserving editor that
// writes a program's changes into a hand-edited file, and the rules by which the files of a cascade
// combine.
//
// A file is UTF-8, one item a line:
//   [$i]                  before the first group: the file is locked
//   [Group name]          starts a group; "[Group name][$i]" locks it
//   key=value             an entry; "key[de]=", "key[de_DE]=" are localized variants,
//                         "key[$i]=" locks the entry with all its variants, "key[$d]" deletes it
//   # comment             lines whose first non-blank character is "#"
// Group names, keys and values take the escapes \\ \n \t \r \s (blank) \xHH (a byte); any other
// backslash sequence is kept as written. Values are never expanded.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace ZfConfigDetail
{
// The group of entries that stand before the first group header.
QString defaultGroupName();

// --- Escapes -------------------------------------------------------------------------------------

// Decodes the escapes of a group name, key or value; unknown sequences stay as written.
QByteArray unescape(const QByteArray &text);
// UTF-8 to text keeping a leading U+FEFF, which QString::fromUtf8 drops: a name or value that
// begins with one reads back as it was written.
QString decodeUtf8(const QByteArray &bytes);
// A value as it is written after "=": blanks at either end become \s so that they survive the
// trimming of the line; with escapeHighBytes every byte from 0x80 is written as \xHH (binary data).
QByteArray escapeValue(const QByteArray &value, bool escapeHighBytes = false);
// A key as it is written before "=": "=", "[", "]" and a leading "#" are escaped as well, so that a
// key can neither end early nor pose as a locale, a lock or a comment.
QByteArray escapeKey(const QString &key);
// A group name as it is written between "[" and "]": brackets and line breaks are escaped, so that
// a name can add neither a group, nor a lock, nor a line.
QByteArray escapeGroupName(const QString &name);

// String lists: elements separated by ",", a comma inside an element written as "\,". An empty
// value is the empty list; "\0" alone is the list of one empty string.
QByteArray escapeList(const QStringList &list);
QStringList splitList(const QByteArray &value);

// --- The content of one file, and of a cascade ----------------------------------------------------

struct Value {
    QByteArray raw;  // as written in the file, escapes not yet decoded
    bool immutable = false;
    bool deleted = false;
};

struct Key {
    // The bare value under "", the localized variants under their locale ("de", "de_DE").
    QMap<QString, Value> variants;
    bool locked = false;  // the bare key carries the lock: it covers all variants

    bool hasBareValue() const;
};

struct Group {
    bool immutable = false;
    QStringList keyOrder;
    QHash<QString, Key> keys;

    Key &key(const QString &name);
};

struct Content {
    bool immutable = false;
    QStringList groupOrder;
    QHash<QString, Group> groups;

    Group &group(const QString &name);
    const Group *findGroup(const QString &name) const;
    const Key *findKey(const QString &group, const QString &key) const;
    bool isGroupImmutable(const QString &group) const;
    bool isEntryImmutable(const QString &group, const QString &key) const;
    // Groups that hold at least one entry, in the order of first appearance.
    QStringList groupList() const;
    // The bare keys present in a group, in the order of first appearance.
    QStringList keyList(const QString &group) const;
};

// Lays a file of higher priority over the cascade below it: a locked file, group or entry of the
// lower files stays as it is; a file that sets or deletes a bare key replaces that key's variants.
void mergeInto(Content &merged, const Content &higher);

// --- Program changes ------------------------------------------------------------------------------

struct Change {
    enum Kind { WriteEntry, DeleteEntry, DeleteGroup };
    Kind kind = WriteEntry;
    QString group;
    QString key;
    QByteArray raw;
    bool persistent = true;
};

// Applies a change to the merged view in memory; locked groups and entries stay as they are.
void applyChange(Content &merged, const Change &change);

// --- Reading files ---------------------------------------------------------------------------------

struct FileData {
    enum Status { Absent, Read, Unreadable };
    Status status = Absent;
    QByteArray bytes;
    QString error;
};

// Reads a configuration file. A missing file is Absent; anything that is there and cannot be read
// in full as a regular file (a folder, a device, a loop of links, an oversized file) is Unreadable.
FileData readFile(const QString &path);

// --- The editable form of a file -------------------------------------------------------------------

class Document
{
public:
    // Parses a file; malformed lines are reported on the log and kept as they are for the writer.
    static Document parse(const QByteArray &bytes, const QString &pathForMessages);

    Content content() const;
    QByteArray toBytes() const;

    // Sets a bare key: its first line is rewritten in place, other lines of the key go (locked
    // variants stay); a new key goes after the last entry of its group, a new group at the end.
    void setEntry(const QString &group, const QString &key, const QByteArray &raw);
    // Removes the lines of a key that are not locked; with marker, leaves "key[$d]" in their place
    // so that a system file's value stays hidden.
    void removeEntry(const QString &group, const QString &key, bool marker);
    // Removes the unlocked entries of a group, and its headers and comments once none remain.
    void removeGroup(const QString &group);

private:
    struct Line {
        enum Kind { Other, FileFlags, Header, Entry };
        Kind kind = Other;
        QByteArray text;  // as in the file, without the line break
        QString group;
        QString key;
        QString locale;
        Value value;
        bool locked = false;  // the group (Header) or the key (Entry) carries a lock
    };

    static Line parseLine(const QByteArray &text, const QString &currentGroup, bool beforeFirstGroup, bool *malformed);
    static Line entryLine(const QString &group, const QString &key, const QByteArray &raw, bool deleted);
    int insertionPoint(const QString &group);
    // Removes the unlocked lines of a key; returns where the first of them was, or -1.
    int removeKeyLines(const QString &group, const QString &key);

    QList<Line> m_lines;
    // Kept so that a file beginning with two marks does not turn its second into the first.
    bool m_byteOrderMark = false;
};

// --- Languages ---------------------------------------------------------------------------------

// The locales whose variants a localized read tries, best first: every user interface language
// with its territory and then without it ("de_DE" gives "de_DE", "de").
QStringList localeCandidates(const QStringList &languages);
// The user interface languages used for localized reads: those of the translation framework,
// unless a test has fixed them.
QStringList entryLanguages();
// Fixes the languages of localized reads (for tests); a null pointer goes back to the translation
// framework's list.
void overrideEntryLanguages(const QStringList *languages);
}
