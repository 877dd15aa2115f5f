/*
 * Implements a value type whose data sits in a separately allocated record. The record is absent
 * only in a group that was moved from or copied from such a group, so the accessors test the
 * pointer first and fall back to the values of an empty group. Key vectors pass through one helper
 * into the fingerprint-ordered set, both at construction and in the setter. Loading the library
 * also registers the type with Qt.
 */
#include "keycache/keygroup.h"

#include <QMetaType>

namespace
{
// Hosts look the types up by name (queued string-based connections, item-model variants), which
// only finds types that were registered already; register them as soon as the library is loaded.
[[maybe_unused]] const bool metaTypesRegistered = [] {
    qRegisterMetaType<Tamber::KeyGroup>();
    qRegisterMetaType<std::vector<Tamber::KeyGroup>>();
    return true;
}();

Tamber::KeyGroup::Keys makeKeySet(const std::vector<GpgME::Key> &keys)
{
    // std::set::insert keeps the element already present, so the first of equal keys stays.
    return Tamber::KeyGroup::Keys(keys.begin(), keys.end());
}
}

namespace Tamber
{
class KeyGroup::Private
{
public:
    Private(const QString &id, const QString &name, const std::vector<GpgME::Key> &keys, Source source)
        : id(id)
        , name(name)
        , keys(makeKeySet(keys))
        , source(source)
    {
    }

    QString id;
    QString name;
    Keys keys;
    Source source;
    bool isImmutable = true;
};

KeyGroup::KeyGroup()
    : KeyGroup(QString(), QString(), {}, UnknownSource)
{
}

KeyGroup::KeyGroup(const QString &id, const QString &name, const std::vector<GpgME::Key> &keys, Source source)
    : d(std::make_unique<Private>(id, name, keys, source))
{
}

// Defaulted here and not in the header because deleting the record needs the complete Private
// type.
KeyGroup::~KeyGroup() = default;

KeyGroup::KeyGroup(const KeyGroup &other)
    : d(other.d ? std::make_unique<Private>(*other.d) : nullptr)
{
}

KeyGroup &KeyGroup::operator=(const KeyGroup &other)
{
    if (this == &other) {
        return *this;
    }
    // A source without data makes this group drop its own; otherwise an existing record is
    // overwritten in place, and a moved-from target gets a new one.
    if (!other.d) {
        d.reset();
    } else if (d) {
        *d = *other.d;
    } else {
        d = std::make_unique<Private>(*other.d);
    }
    return *this;
}

KeyGroup::KeyGroup(KeyGroup &&other) noexcept = default;

KeyGroup &KeyGroup::operator=(KeyGroup &&other) noexcept
{
    if (this != &other) {
        d = std::move(other.d);
    }
    return *this;
}

bool KeyGroup::isNull() const
{
    // The id alone decides. A default-constructed group is null but has a record, so setters and
    // insert() still take effect on it.
    return !d || d->id.isEmpty();
}

QString KeyGroup::id() const
{
    return d ? d->id : QString();
}

KeyGroup::Source KeyGroup::source() const
{
    return d ? d->source : UnknownSource;
}

QString KeyGroup::name() const
{
    return d ? d->name : QString();
}

void KeyGroup::setName(const QString &name)
{
    if (d) {
        d->name = name;
    }
}

const KeyGroup::Keys &KeyGroup::keys() const
{
    // The function returns a reference, so the fallback set has to outlive the call.
    static const Keys noKeys;
    return d ? d->keys : noKeys;
}

void KeyGroup::setKeys(const Keys &keys)
{
    if (d && &keys != &d->keys) {
        d->keys = keys;
    }
}

void KeyGroup::setKeys(const std::vector<GpgME::Key> &keys)
{
    if (d) {
        // The new set is complete before it replaces the old one, so an exception while building
        // it leaves the members as they were.
        d->keys = makeKeySet(keys);
    }
}

bool KeyGroup::isImmutable() const
{
    return d ? d->isImmutable : true;
}

void KeyGroup::setIsImmutable(bool isImmutable)
{
    if (d) {
        d->isImmutable = isImmutable;
    }
}

bool KeyGroup::insert(const GpgME::Key &key)
{
    if (!d || key.isNull()) {
        return false;
    }
    // An equivalent member stays as it is and the given key is dropped; to swap in a newer version
    // of a key, erase the old one first.
    return d->keys.insert(key).second;
}

bool KeyGroup::erase(const GpgME::Key &key)
{
    if (!d || key.isNull()) {
        return false;
    }
    return d->keys.erase(key) > 0;
}
}

QDebug operator<<(QDebug debug, const Tamber::KeyGroup &group)
{
    const bool autoInsertSpaces = debug.autoInsertSpaces();
    if (group.isNull()) {
        debug << "Null";
    } else {
        debug.nospace() << group.name() << " (id: " << group.id() << ", source: " << static_cast<int>(group.source())
                        << ", keys: " << group.keys().size() << ", isImmutable: " << (group.isImmutable() ? "true" : "false")
                        << ")";
    }
    // nospace() switched the setting off, and maybeSpace() reads it, so it must be restored before
    // the return.
    debug.setAutoInsertSpaces(autoInsertSpaces);
    return debug.maybeSpace();
}
