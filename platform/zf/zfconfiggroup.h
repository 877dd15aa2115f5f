// One named group of a configuration: typed reads and writes of its entries.
//
// A group keeps its configuration alive, so a group made from a temporary
// (ZfConfigGroup(ZfSharedConfig::openConfig(...), "General")) can still be written and synced.
//
// readEntry() gives the default when the entry is missing or its text does not parse as the wanted
// type. Strings and string lists come in the user's language when the files hold a localized
// variant ("key[de]"); readEntryUntranslated() always reads the bare key. Writes to a locked group
// or entry are ignored. The formats written are the ones read:
//   bool "true"/"false"; int decimal; QColor "r,g,b" or "r,g,b,a", "invalid" for an invalid colour
//   (read also "#rrggbb", "#aarrggbb" and colour names); QSize "w,h"; lists comma-separated with
//   "\," for a comma inside an element; QByteArray with "\xHH" for bytes outside ASCII.
#pragma once

#include "zf/zfconfigbase.h"

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QSharedDataPointer>
#include <QSharedPointer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariantList>

class ZfSharedConfig;

class ZfConfigGroup
{
public:
    // An invalid group: reads give the defaults, writes are ignored.
    ZfConfigGroup();
    ZfConfigGroup(ZfConfigBase *config, const QString &name);
    ZfConfigGroup(ZfConfigBase *config, const char *name);
    ZfConfigGroup(const ZfConfigBase *config, const QString &name);
    ZfConfigGroup(const ZfConfigBase *config, const char *name);
    ZfConfigGroup(const QSharedPointer<ZfSharedConfig> &config, const QString &name);
    ZfConfigGroup(const QSharedPointer<ZfSharedConfig> &config, const char *name);
    ZfConfigGroup(const ZfConfigGroup &other);
    ZfConfigGroup &operator=(const ZfConfigGroup &other);
    ~ZfConfigGroup();

    bool isValid() const;
    QString name() const;
    // Whether the group holds at least one entry.
    bool exists() const;
    ZfConfigBase *config() const;

    QString readEntry(const QString &key, const QString &aDefault = QString()) const;
    QString readEntry(const QString &key, const char *aDefault) const;
    QStringList readEntry(const QString &key, const QStringList &aDefault) const;
    int readEntry(const QString &key, int aDefault) const;
    bool readEntry(const QString &key, bool aDefault) const;
    QColor readEntry(const QString &key, const QColor &aDefault) const;
    QSize readEntry(const QString &key, const QSize &aDefault) const;
    QByteArray readEntry(const QString &key, const QByteArray &aDefault) const;
    QList<int> readEntry(const QString &key, const QList<int> &aDefault) const;
    QVariantList readEntry(const QString &key, const QVariantList &aDefault) const;
    QString readEntry(const char *key, const char *aDefault = nullptr) const;
    template<typename T>
    T readEntry(const char *key, const T &aDefault) const
    {
        return readEntry(QString::fromUtf8(key), aDefault);
    }

    QString readEntryUntranslated(const QString &key, const QString &aDefault = QString()) const;
    QString readEntryUntranslated(const char *key, const QString &aDefault = QString()) const;

    void writeEntry(const QString &key, const QString &value, ZfConfigBase::WriteConfigFlags flags = ZfConfigBase::Normal);
    void writeEntry(const QString &key, const char *value, ZfConfigBase::WriteConfigFlags flags = ZfConfigBase::Normal);
    void writeEntry(const QString &key, const QStringList &value, ZfConfigBase::WriteConfigFlags flags = ZfConfigBase::Normal);
    void writeEntry(const QString &key, int value, ZfConfigBase::WriteConfigFlags flags = ZfConfigBase::Normal);
    void writeEntry(const QString &key, bool value, ZfConfigBase::WriteConfigFlags flags = ZfConfigBase::Normal);
    void writeEntry(const QString &key, const QColor &value, ZfConfigBase::WriteConfigFlags flags = ZfConfigBase::Normal);
    void writeEntry(const QString &key, const QSize &value, ZfConfigBase::WriteConfigFlags flags = ZfConfigBase::Normal);
    void writeEntry(const QString &key, const QByteArray &value, ZfConfigBase::WriteConfigFlags flags = ZfConfigBase::Normal);
    void writeEntry(const QString &key, const QList<int> &value, ZfConfigBase::WriteConfigFlags flags = ZfConfigBase::Normal);
    void writeEntry(const QString &key, const QVariantList &value, ZfConfigBase::WriteConfigFlags flags = ZfConfigBase::Normal);
    template<typename T>
    void writeEntry(const char *key, const T &value, ZfConfigBase::WriteConfigFlags flags = ZfConfigBase::Normal)
    {
        writeEntry(QString::fromUtf8(key), value, flags);
    }

    // Removes the entry with its localized variants; one that a system file gives stays hidden.
    void deleteEntry(const QString &key, ZfConfigBase::WriteConfigFlags flags = ZfConfigBase::Normal);
    void deleteEntry(const char *key, ZfConfigBase::WriteConfigFlags flags = ZfConfigBase::Normal);
    // Removes every entry of the group that is not locked.
    void deleteGroup(ZfConfigBase::WriteConfigFlags flags = ZfConfigBase::Normal);

    // Whether the bare key is present (a localized variant alone does not count).
    bool hasKey(const QString &key) const;
    bool hasKey(const char *key) const;
    // The bare keys present, in order of first appearance.
    QStringList keyList() const;

    bool isImmutable() const;
    bool isEntryImmutable(const QString &key) const;
    bool isEntryImmutable(const char *key) const;

    bool sync();

private:
    class Private;
    QSharedDataPointer<Private> d;

    bool rawValue(const QString &key, bool localized, QByteArray *raw) const;
    bool hasPendingChange(const QString &key) const;
    void writeRaw(const QString &key, const QByteArray &raw, ZfConfigBase::WriteConfigFlags flags);
};
