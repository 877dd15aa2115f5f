// A named set of keys that the user can pick instead of single keys (a distribution list).
#pragma once

#include "keycache/byfingerprint.h"

#include <gpgme++/key.h>

#include <QDebug>
#include <QMetaType>
#include <QString>

#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace Tamber
{
class KeyGroup
{
public:
    // The members in fingerprint order; keys without a primary fingerprint are all equivalent, so
    // the set holds at most one of them.
    using Keys = std::set<GpgME::Key, _detail::ByFingerprint<std::less>>;

    enum Source {
        UnknownSource,
        ApplicationConfig, // the group store and key-group files: the groups the cache may edit
        GnuPGConfig,       // gpg's "group" option
        Tags,
    };

    // A null group: no id, no name, no keys, unknown source, immutable.
    KeyGroup();
    // Keys are taken in vector order; a key equivalent to one already taken is skipped, so the
    // first of equal keys stays. Every new group is immutable until told otherwise.
    KeyGroup(const QString &id, const QString &name, const std::vector<GpgME::Key> &keys, Source source);
    ~KeyGroup();

    // Copies are deep. Moving leaves the source without data: it is null, ignores every setter and
    // can only be destroyed or assigned a new value. Copying such a group gives one without data too.
    KeyGroup(const KeyGroup &other);
    KeyGroup &operator=(const KeyGroup &other);
    KeyGroup(KeyGroup &&other) noexcept;
    KeyGroup &operator=(KeyGroup &&other) noexcept;

    // True for a group without data and for a group whose id is empty.
    bool isNull() const;

    // The id stays the same across renames; there is no setter for it or for the source.
    QString id() const;
    Source source() const;

    QString name() const;
    void setName(const QString &name);

    const Keys &keys() const;
    void setKeys(const Keys &keys);
    void setKeys(const std::vector<GpgME::Key> &keys);

    bool isImmutable() const;
    void setIsImmutable(bool isImmutable);

    // Both return false for a group without data and for a null key. insert() tells whether the
    // key was new, erase() whether a member equivalent to the key was removed.
    bool insert(const GpgME::Key &key);
    bool erase(const GpgME::Key &key);

private:
    class Private;
    std::unique_ptr<Private> d;
};
}

// Writes the group's name, id, source number, key count and flag (not the keys themselves).
QDebug operator<<(QDebug debug, const Tamber::KeyGroup &group);

Q_DECLARE_METATYPE(Tamber::KeyGroup)
