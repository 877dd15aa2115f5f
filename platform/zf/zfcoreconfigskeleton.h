// The base of generated settings classes: typed items, each bound to a member of the class, read
// from one configuration and written back to it.
//
//     setCurrentGroup(QStringLiteral("General"));
//     auto *item = new ItemInt(currentGroup(), QStringLiteral("Threshold"), mThreshold, 14);
//     item->setMinValue(-1);
//     item->setMaxValue(999);
//     addItem(item, QStringLiteral("Threshold"));   // reads the value at once
//
// An integer read from the file outside an item's bounds is clamped into them. save() writes the
// values that changed; a value equal to its default removes the entry (so a later change of the
// default applies). Locked entries are read but never written.
#pragma once

#include "zf/zfsharedconfig.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class ZfCoreConfigSkeleton : public QObject
{
    Q_OBJECT
public:
    class ItemBase
    {
    public:
        ItemBase(const QString &group, const QString &key);
        virtual ~ItemBase();
        ItemBase(const ItemBase &) = delete;
        ItemBase &operator=(const ItemBase &) = delete;

        QString group() const;
        void setGroup(const QString &group);
        QString key() const;
        void setKey(const QString &key);
        // The name the item is found by; the key unless addItem() gave another.
        QString name() const;
        void setName(const QString &name);
        // Whether the entry was locked when it was last read.
        bool isImmutable() const;

        // Reads the value into the bound member (the default when the entry is missing).
        virtual void readConfig(ZfConfigBase *config) = 0;
        // Writes the bound member's value when it differs from the stored one.
        virtual void writeConfig(ZfConfigBase *config) = 0;
        virtual void setDefault() = 0;
        virtual bool isEqualToDefault() const = 0;

    protected:
        void readImmutability(const ZfConfigGroup &group);

    private:
        class Private;
        std::unique_ptr<Private> d;
    };

    template<typename T>
    class ItemGeneric : public ItemBase
    {
    public:
        ItemGeneric(const QString &group, const QString &key, T &reference, const T &defaultValue)
            : ItemBase(group, key)
            , mReference(reference)
            , mDefault(defaultValue)
        {
        }

        T value() const
        {
            return mReference;
        }
        virtual void setValue(const T &value)
        {
            mReference = value;
        }
        T defaultValue() const
        {
            return mDefault;
        }
        void setDefaultValue(const T &value)
        {
            mDefault = value;
        }

        void readConfig(ZfConfigBase *config) override
        {
            const ZfConfigGroup group(config, this->group());
            setValue(group.readEntry(key(), mDefault));
            readImmutability(group);
        }
        void writeConfig(ZfConfigBase *config) override
        {
            ZfConfigGroup group(config, this->group());
            if (group.isEntryImmutable(key())) {
                return;
            }
            if (mReference == mDefault) {
                group.deleteEntry(key());
            } else if (!group.hasKey(key()) || group.readEntry(key(), mDefault) != mReference) {
                group.writeEntry(key(), mReference);
            }
        }
        void setDefault() override
        {
            setValue(mDefault);
        }
        bool isEqualToDefault() const override
        {
            return mReference == mDefault;
        }

    protected:
        T &mReference;
        T mDefault;
    };

    class ItemInt : public ItemGeneric<int>
    {
    public:
        ItemInt(const QString &group, const QString &key, int &reference, int defaultValue = 0);
        ~ItemInt() override;

        // Values set or read outside [min, max] are clamped; setting a bound clamps the current value.
        void setMinValue(int value);
        void setMaxValue(int value);
        int minValue() const;
        int maxValue() const;
        void setValue(const int &value) override;

    private:
        class Private;
        std::unique_ptr<Private> d;
    };

    class ItemBool : public ItemGeneric<bool>
    {
    public:
        ItemBool(const QString &group, const QString &key, bool &reference, bool defaultValue = false);
    };

    // Read in the user's language when the file holds a localized variant.
    class ItemString : public ItemGeneric<QString>
    {
    public:
        ItemString(const QString &group, const QString &key, QString &reference, const QString &defaultValue = QString());
    };

    class ItemStringList : public ItemGeneric<QStringList>
    {
    public:
        ItemStringList(const QString &group, const QString &key, QStringList &reference,
                       const QStringList &defaultValue = QStringList());
    };

    // The configuration named configName (the application's main one when empty), opened with the
    // user's file over the system-wide ones.
    explicit ZfCoreConfigSkeleton(const QString &configName = QString(), QObject *parent = nullptr);
    explicit ZfCoreConfigSkeleton(ZfSharedConfig::Ptr config, QObject *parent = nullptr);
    ~ZfCoreConfigSkeleton() override;

    void setCurrentGroup(const QString &group);
    QString currentGroup() const;

    // Takes ownership of the item, registers it under name (its key when empty) and reads it.
    void addItem(ItemBase *item, const QString &name = QString());
    ItemInt *addItemInt(const QString &name, int &reference, int defaultValue = 0, const QString &key = QString());
    ItemBool *addItemBool(const QString &name, bool &reference, bool defaultValue = false, const QString &key = QString());
    ItemString *addItemString(const QString &name, QString &reference, const QString &defaultValue = QString(),
                              const QString &key = QString());
    ItemStringList *addItemStringList(const QString &name, QStringList &reference,
                                      const QStringList &defaultValue = QStringList(), const QString &key = QString());

    ItemBase *findItem(const QString &name) const;
    QList<ItemBase *> items() const;
    // Whether the entry of the named item is locked; false for an unknown name.
    bool isImmutable(const QString &name) const;

    // Reads the files again, then every item.
    void load();
    // Reads every item from the configuration as it is in memory.
    void read();
    // Writes every item and syncs; false when the file could not be written.
    bool save();
    void setDefaults();

    ZfConfigBase *config() const;
    ZfSharedConfig::Ptr sharedConfig() const;

Q_SIGNALS:
    // After save() has written the values.
    void configChanged();

private:
    class Private;
    std::unique_ptr<Private> d;
};
