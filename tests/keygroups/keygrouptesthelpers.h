// What the key-group tests share: the fixture keys as the shared cache holds them, group facts in
// a comparable form, and small file helpers.
#pragma once

#include "fixturekeys.h"

#include <keycache/keycache.h>
#include <keycache/keygroup.h>

#include <gpgme++/key.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTest>

#include <string>
#include <vector>

namespace KeyGroupTests
{
// A fingerprint of no key anywhere.
constexpr char unknownFingerprint[] = "0123456789ABCDEF0123456789ABCDEF01234567";

// The cached key with this fingerprint (the cache's first listing runs if it has not yet).
inline GpgME::Key cachedKey(const char *fingerprint)
{
    return Tamber::KeyCache::instance()->findByFingerprint(fingerprint);
}
inline GpgME::Key cachedKey(const Tamber::Tests::Fixtures::OpenPGPKey &fixture)
{
    return cachedKey(fixture.fingerprint);
}
inline GpgME::Key cachedKey(const Tamber::Tests::Fixtures::Certificate &fixture)
{
    return cachedKey(fixture.fingerprint);
}

inline QStringList fingerprintsOf(const Tamber::KeyGroup::Keys &keys)
{
    QStringList fingerprints;
    for (const GpgME::Key &key : keys) {
        fingerprints << QString::fromLatin1(key.primaryFingerprint());
    }
    return fingerprints;
}

inline QStringList fingerprintsOf(const std::vector<GpgME::Key> &keys)
{
    QStringList fingerprints;
    for (const GpgME::Key &key : keys) {
        fingerprints << QString::fromLatin1(key.primaryFingerprint());
    }
    return fingerprints;
}

inline QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

inline QStringList idsOf(const std::vector<Tamber::KeyGroup> &groups)
{
    QStringList ids;
    for (const Tamber::KeyGroup &group : groups) {
        ids << group.id();
    }
    return ids;
}

inline const Tamber::KeyGroup *findById(const std::vector<Tamber::KeyGroup> &groups, const QString &id)
{
    for (const Tamber::KeyGroup &group : groups) {
        if (group.id() == id) {
            return &group;
        }
    }
    return nullptr;
}

inline bool writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Takes a key out of the shared cache for the life of the object, without announcing it, so that
// a test can see what happens to a member the cache does not hold.
class KeyHiddenFromCache
{
public:
    explicit KeyHiddenFromCache(const GpgME::Key &key)
        : m_key(key)
    {
        Tamber::KeyCache::mutableInstance()->remove(m_key, Tamber::KeyCache::SilentChange);
    }
    ~KeyHiddenFromCache()
    {
        Tamber::KeyCache::mutableInstance()->insert(m_key);
    }
    KeyHiddenFromCache(const KeyHiddenFromCache &) = delete;
    KeyHiddenFromCache &operator=(const KeyHiddenFromCache &) = delete;

private:
    GpgME::Key m_key;
};
}
