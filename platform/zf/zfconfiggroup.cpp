/*
 * Translates between typed values and the raw text held in a configuration's merged view. A read
 * asks rawValue() for the bytes of a key, then decodes and parses them, giving the caller's
 * default when either step fails. A write formats its value as raw text and hands it to
 * writeRaw(), which drops it for a locked or unchanged entry and otherwise passes a Change to the
 * configuration's record(). The group caches no values, so groups on the same configuration share
 * one view. Deletions take the same path through record(), and sync() is left to the
 * configuration.
 */
#include "zf/zfconfiggroup.h"

#include "zf/zfconfigbase_p.h"
#include "zf/zflog_p.h"
#include "zf/zfsharedconfig.h"

#include <algorithm>
#include <optional>

using namespace ZfConfigDetail;

// Shared between copies of a group. A non-const method may detach it, but that copies just the
// handle, pointer and name, so both groups still work on the same configuration.
class ZfConfigGroup::Private : public QSharedData
{
public:
    Private(ZfConfigBase *config, const QString &name, const QSharedPointer<ZfConfigBase> &keepAlive)
        : keepAlive(keepAlive)
        , config(config)
        , name(name)
    {
    }

    // Held for its reference count alone; calls go through the plain pointer below, which is null
    // in an invalid group.
    QSharedPointer<ZfConfigBase> keepAlive;
    ZfConfigBase *config = nullptr;
    QString name;
};

namespace
{
// Escapes are decoded before UTF-8 because \xHH stands for a byte, not a character: "\xC3\xA9"
// first becomes two bytes and then the single letter é.
QString decoded(const QByteArray &raw)
{
    return decodeUtf8(unescape(raw));
}

// Base 10 is fixed, so "010" is ten and "0x10" is refused. Text that overflows an int gives
// nullopt as well.
std::optional<int> parseInt(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// "r,g,b" or "r,g,b,a", each 0 to 255.
std::optional<QColor> parseColorComponents(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    // The size check also keeps the loop below within the four components.
    if (parts.size() != 3 && parts.size() != 4) {
        return std::nullopt;
    }
    // Alpha starts at 255, so the three-part form "255,0,0" gives an opaque red.
    int components[4] = {0, 0, 0, 255};
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const std::optional<int> value = parseInt(parts.at(i).trimmed());
        // One bad part rejects the whole colour instead of being clamped: "256,0,0" gives nullopt,
        // and the reader falls back to its default.
        if (!value || *value < 0 || *value > 255) {
            return std::nullopt;
        }
        components[i] = *value;
    }
    return QColor(components[0], components[1], components[2], components[3]);
}

QByteArray colorText(const QColor &color)
{
    if (!color.isValid()) {
        return QByteArrayLiteral("invalid");
    }
    QByteArray text = QByteArray::number(color.red()) + ',' + QByteArray::number(color.green()) + ','
        + QByteArray::number(color.blue());
    // Opaque colours leave alpha out, and parseColorComponents() puts the 255 back: (1, 2, 3, 255)
    // is written "1,2,3", while alpha 128 gives "1,2,3,128".
    if (color.alpha() != 255) {
        text += ',' + QByteArray::number(color.alpha());
    }
    return text;
}
}

ZfConfigGroup::ZfConfigGroup()
    : d(new Private(nullptr, QString(), QSharedPointer<ZfConfigBase>()))
{
}

// A null configuration is accepted and makes an invalid group; it is tested before sharedHandle()
// is called on it.
ZfConfigGroup::ZfConfigGroup(ZfConfigBase *config, const QString &name)
    : d(new Private(config, name, config ? config->sharedHandle() : QSharedPointer<ZfConfigBase>()))
{
}

ZfConfigGroup::ZfConfigGroup(ZfConfigBase *config, const char *name)
    : ZfConfigGroup(config, QString::fromUtf8(name))
{
}

// The group keeps a non-const pointer, so writes through it reach a configuration that was passed
// as const.
ZfConfigGroup::ZfConfigGroup(const ZfConfigBase *config, const QString &name)
    : ZfConfigGroup(const_cast<ZfConfigBase *>(config), name)
{
}

ZfConfigGroup::ZfConfigGroup(const ZfConfigBase *config, const char *name)
    : ZfConfigGroup(const_cast<ZfConfigBase *>(config), QString::fromUtf8(name))
{
}

// The caller's shared pointer is reduced to a plain one here; the constructor it ends in takes its
// own handle through sharedHandle().
ZfConfigGroup::ZfConfigGroup(const QSharedPointer<ZfSharedConfig> &config, const QString &name)
    : ZfConfigGroup(static_cast<ZfConfigBase *>(config.data()), name)
{
}

ZfConfigGroup::ZfConfigGroup(const QSharedPointer<ZfSharedConfig> &config, const char *name)
    : ZfConfigGroup(static_cast<ZfConfigBase *>(config.data()), QString::fromUtf8(name))
{
}

ZfConfigGroup::ZfConfigGroup(const ZfConfigGroup &other) = default;
ZfConfigGroup &ZfConfigGroup::operator=(const ZfConfigGroup &other) = default;
ZfConfigGroup::~ZfConfigGroup() = default;

bool ZfConfigGroup::isValid() const
{
    return d->config != nullptr;
}

QString ZfConfigGroup::name() const
{
    return d->name;
}

bool ZfConfigGroup::exists() const
{
    return isValid() && d->config->d->merged.groupList().contains(d->name);
}

ZfConfigBase *ZfConfigGroup::config() const
{
    return d->config;
}

// Finds the undecoded bytes of a key. On false, *raw is left untouched and the caller uses its
// default.
bool ZfConfigGroup::rawValue(const QString &key, bool localized, QByteArray *raw) const
{
    if (!isValid()) {
        return false;
    }
    const Key *entry = d->config->d->merged.findKey(d->name, key);
    if (!entry) {
        return false;
    }
    if (localized) {
        // Candidates come best first and the first hit wins: with "de_DE" and then "de" wanted,
        // and just "key[de]" in the files, the second pass returns it. With no hit, the bare value
        // below is used.
        for (const QString &locale : localeCandidates(entryLanguages())) {
            const auto it = entry->variants.constFind(locale);
            if (it != entry->variants.cend()) {
                *raw = it->raw;
                return true;
            }
        }
    }
    const auto bare = entry->variants.constFind(QString());
    if (bare == entry->variants.cend()) {
        return false;
    }
    *raw = bare->raw;
    return true;
}

QString ZfConfigGroup::readEntry(const QString &key, const QString &aDefault) const
{
    QByteArray raw;
    return rawValue(key, true, &raw) ? decoded(raw) : aDefault;
}

// Without this overload a string literal as default would pick the bool one, since pointer to bool
// is a built-in conversion and ranks above the one to QString.
QString ZfConfigGroup::readEntry(const QString &key, const char *aDefault) const
{
    return readEntry(key, QString::fromUtf8(aDefault));
}

QString ZfConfigGroup::readEntry(const char *key, const char *aDefault) const
{
    return readEntry(QString::fromUtf8(key), QString::fromUtf8(aDefault));
}

QStringList ZfConfigGroup::readEntry(const QString &key, const QStringList &aDefault) const
{
    QByteArray raw;
    // The list is split while still escaped; decoding first would make "\," look like a separator.
    // "a\,b,c" gives "a,b" and "c".
    return rawValue(key, true, &raw) ? splitList(raw) : aDefault;
}

// Like the other non-text types, numbers are read with localized false, so a "key[de]" variant has
// no effect on them.
int ZfConfigGroup::readEntry(const QString &key, int aDefault) const
{
    QByteArray raw;
    if (!rawValue(key, false, &raw)) {
        return aDefault;
    }
    return parseInt(decoded(raw)).value_or(aDefault);
}

bool ZfConfigGroup::readEntry(const QString &key, bool aDefault) const
{
    QByteArray raw;
    if (!rawValue(key, false, &raw)) {
        return aDefault;
    }
    // Case does not matter, so "Yes" is true. Any other text, such as "2", gives the default
    // rather than false.
    const QString text = decoded(raw).toLower();
    if (text == QLatin1String("true") || text == QLatin1String("on") || text == QLatin1String("yes") || text == QLatin1String("1")) {
        return true;
    }
    if (text == QLatin1String("false") || text == QLatin1String("off") || text == QLatin1String("no") || text == QLatin1String("0")) {
        return false;
    }
    return aDefault;
}

QColor ZfConfigGroup::readEntry(const QString &key, const QColor &aDefault) const
{
    QByteArray raw;
    if (!rawValue(key, false, &raw)) {
        return aDefault;
    }
    const QString text = decoded(raw).trimmed();
    if (text.isEmpty()) {
        return aDefault;
    }
    // A stored "invalid" is a real value and overrides the default. It has to be caught before the
    // name lookup, where an unknown name leads to the default.
    if (text == QLatin1String("invalid")) {
        return QColor();
    }
    // A comma selects the component form; everything else goes to QColor as a "#" notation or a
    // colour name.
    if (text.contains(QLatin1Char(','))) {
        return parseColorComponents(text).value_or(aDefault);
    }
    const QColor named = QColor::fromString(text);
    return named.isValid() ? named : aDefault;
}

QSize ZfConfigGroup::readEntry(const QString &key, const QSize &aDefault) const
{
    QByteArray raw;
    if (!rawValue(key, false, &raw)) {
        return aDefault;
    }
    const QStringList parts = decoded(raw).split(QLatin1Char(','));
    if (parts.size() != 2) {
        return aDefault;
    }
    const std::optional<int> width = parseInt(parts.at(0).trimmed());
    const std::optional<int> height = parseInt(parts.at(1).trimmed());
    // Both parts must parse, but no range is enforced, so an invalid QSize written as "-1,-1"
    // reads back unchanged.
    return width && height ? QSize(*width, *height) : aDefault;
}

QByteArray ZfConfigGroup::readEntry(const QString &key, const QByteArray &aDefault) const
{
    QByteArray raw;
    // Only the escapes are decoded, not UTF-8, so bytes that form no valid text survive.
    return rawValue(key, false, &raw) ? unescape(raw) : aDefault;
}

QList<int> ZfConfigGroup::readEntry(const QString &key, const QList<int> &aDefault) const
{
    QByteArray raw;
    if (!rawValue(key, false, &raw)) {
        return aDefault;
    }
    QList<int> result;
    for (const QString &element : splitList(raw)) {
        const std::optional<int> value = parseInt(element.trimmed());
        if (!value) {
            // One bad element discards the whole list: "1,x,3" gives the default, not 1 and 3. An
            // empty value, by contrast, is an empty list.
            return aDefault;
        }
        result << *value;
    }
    return result;
}

QVariantList ZfConfigGroup::readEntry(const QString &key, const QVariantList &aDefault) const
{
    QByteArray raw;
    if (!rawValue(key, false, &raw)) {
        return aDefault;
    }
    QVariantList result;
    for (const QString &element : splitList(raw)) {
        // Elements come back as strings whatever type was written: an int 5 returns as "5".
        result << QVariant(element);
    }
    return result;
}

QString ZfConfigGroup::readEntryUntranslated(const QString &key, const QString &aDefault) const
{
    QByteArray raw;
    return rawValue(key, false, &raw) ? decoded(raw) : aDefault;
}

QString ZfConfigGroup::readEntryUntranslated(const char *key, const QString &aDefault) const
{
    return readEntryUntranslated(QString::fromUtf8(key), aDefault);
}

// Tells whether a recorded change already touches the key. A DeleteGroup names no key but covers
// the whole group, so its kind is tested first.
bool ZfConfigGroup::hasPendingChange(const QString &key) const
{
    const QList<Change> &changes = d->config->d->changes;
    return std::any_of(changes.cbegin(), changes.cend(), [this, &key](const Change &change) {
        return change.group == d->name && (change.kind == Change::DeleteGroup || change.key == key);
    });
}

void ZfConfigGroup::writeRaw(const QString &key, const QByteArray &raw, ZfConfigBase::WriteConfigFlags flags)
{
    // Must come before the lock test, which reports an invalid group as not locked and would let
    // it through to the dereferences below.
    if (!isValid() || key.isEmpty()) {
        qCWarning(ZF_LOG) << "writeEntry"
                          << "ignored: no configuration or an empty key" << d->name << key;
        return;
    }
    if (isEntryImmutable(key)) {
        qCDebug(ZF_LOG) << "writeEntry"
                        << "ignored: the entry is locked" << d->name << key;
        return;
    }
    // An unchanged value is not written: it would pin a system file's value into the user's file.
    const Key *current = d->config->d->merged.findKey(d->name, key);
    // The shortcut needs the bare value to be the sole variant, because a write also has to
    // replace localized ones. It compares raw bytes, so the same value escaped differently counts
    // as a change. A pending change rules it out: a value first written without Persistent and
    // then again with it must still be recorded.
    if (current && current->variants.size() == 1 && current->hasBareValue() && current->variants.first().raw == raw
        && !hasPendingChange(key)) {
        return;
    }
    Change change;
    change.kind = Change::WriteEntry;
    change.group = d->name;
    change.key = key;
    change.raw = raw;
    change.persistent = flags.testFlag(ZfConfigBase::Persistent);
    d->config->d->record(change);
}

void ZfConfigGroup::writeEntry(const QString &key, const QString &value, ZfConfigBase::WriteConfigFlags flags)
{
    // Bytes from 0x80 are not escaped here, so non-ASCII text stays readable in the file.
    writeRaw(key, escapeValue(value.toUtf8()), flags);
}

void ZfConfigGroup::writeEntry(const QString &key, const char *value, ZfConfigBase::WriteConfigFlags flags)
{
    writeEntry(key, QString::fromUtf8(value), flags);
}

void ZfConfigGroup::writeEntry(const QString &key, const QStringList &value, ZfConfigBase::WriteConfigFlags flags)
{
    // escapeList() already returns raw text; passing it through escapeValue() too would escape its
    // backslashes a second time.
    writeRaw(key, escapeList(value), flags);
}

void ZfConfigGroup::writeEntry(const QString &key, int value, ZfConfigBase::WriteConfigFlags flags)
{
    writeRaw(key, QByteArray::number(value), flags);
}

void ZfConfigGroup::writeEntry(const QString &key, bool value, ZfConfigBase::WriteConfigFlags flags)
{
    writeRaw(key, value ? QByteArrayLiteral("true") : QByteArrayLiteral("false"), flags);
}

void ZfConfigGroup::writeEntry(const QString &key, const QColor &value, ZfConfigBase::WriteConfigFlags flags)
{
    writeRaw(key, colorText(value), flags);
}

void ZfConfigGroup::writeEntry(const QString &key, const QSize &value, ZfConfigBase::WriteConfigFlags flags)
{
    writeRaw(key, QByteArray::number(value.width()) + ',' + QByteArray::number(value.height()), flags);
}

void ZfConfigGroup::writeEntry(const QString &key, const QByteArray &value, ZfConfigBase::WriteConfigFlags flags)
{
    // Binary data need not be valid UTF-8, so high bytes are written as escapes: 0xFF becomes
    // "\xFF".
    writeRaw(key, escapeValue(value, true), flags);
}

void ZfConfigGroup::writeEntry(const QString &key, const QList<int> &value, ZfConfigBase::WriteConfigFlags flags)
{
    // An empty list leaves raw empty, which reads back as an empty list and not as the default.
    QByteArray raw;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (i > 0) {
            raw += ',';
        }
        raw += QByteArray::number(value.at(i));
    }
    writeRaw(key, raw, flags);
}

void ZfConfigGroup::writeEntry(const QString &key, const QVariantList &value, ZfConfigBase::WriteConfigFlags flags)
{
    QStringList texts;
    for (const QVariant &element : value) {
        texts << element.toString();
    }
    writeRaw(key, escapeList(texts), flags);
}

void ZfConfigGroup::deleteEntry(const QString &key, ZfConfigBase::WriteConfigFlags flags)
{
    if (!isValid() || isEntryImmutable(key)) {
        return;
    }
    const Key *current = d->config->d->merged.findKey(d->name, key);
    // Deleting an absent key records nothing. The test is for no variants at all, so a key with
    // just localized ones can still be deleted.
    if ((!current || current->variants.isEmpty()) && !hasPendingChange(key)) {
        return;
    }
    Change change;
    change.kind = Change::DeleteEntry;
    change.group = d->name;
    change.key = key;
    change.persistent = flags.testFlag(ZfConfigBase::Persistent);
    d->config->d->record(change);
}

void ZfConfigGroup::deleteEntry(const char *key, ZfConfigBase::WriteConfigFlags flags)
{
    deleteEntry(QString::fromUtf8(key), flags);
}

void ZfConfigGroup::deleteGroup(ZfConfigBase::WriteConfigFlags flags)
{
    // Only a lock on the group stops this. Entries locked one by one are left in place when the
    // change is applied.
    if (!isValid() || isImmutable()) {
        return;
    }
    Change change;
    change.kind = Change::DeleteGroup;
    change.group = d->name;
    change.persistent = flags.testFlag(ZfConfigBase::Persistent);
    d->config->d->record(change);
}

bool ZfConfigGroup::hasKey(const QString &key) const
{
    if (!isValid()) {
        return false;
    }
    const Key *entry = d->config->d->merged.findKey(d->name, key);
    // Can be false while a localized readEntry() still finds a value, namely when the key has just
    // a matching variant.
    return entry && entry->hasBareValue();
}

bool ZfConfigGroup::hasKey(const char *key) const
{
    return hasKey(QString::fromUtf8(key));
}

QStringList ZfConfigGroup::keyList() const
{
    return isValid() ? d->config->d->merged.keyList(d->name) : QStringList();
}

bool ZfConfigGroup::isImmutable() const
{
    return isValid() && d->config->d->merged.isGroupImmutable(d->name);
}

bool ZfConfigGroup::isEntryImmutable(const QString &key) const
{
    return isValid() && d->config->d->merged.isEntryImmutable(d->name, key);
}

bool ZfConfigGroup::isEntryImmutable(const char *key) const
{
    return isEntryImmutable(QString::fromUtf8(key));
}

bool ZfConfigGroup::sync()
{
    // Syncs the whole configuration, not this group alone; an invalid group gives false.
    return isValid() && d->config->sync();
}
