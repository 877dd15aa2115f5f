/*
 * Ties the members of a settings class to entries of one shared configuration and moves values
 * between the two. An item holds a reference to its member together with a group and a key.
 * addItem() takes ownership, indexes the item by name and reads it at once, so the member has its
 * value when the call returns. After that, read() and save() walk the items in the order they were
 * added. The group set by setCurrentGroup() applies to the typed add calls that follow it.
 */
#include "zf/zfcoreconfigskeleton.h"

#include "zf/zflog_p.h"

#include <QHash>

#include <limits>

// --- ItemBase --------------------------------------------------------------------------------------

class ZfCoreConfigSkeleton::ItemBase::Private
{
public:
    QString group;
    QString key;
    QString name;
    bool immutable = false;
};

ZfCoreConfigSkeleton::ItemBase::ItemBase(const QString &group, const QString &key)
    : d(new Private)
{
    d->group = group;
    d->key = key;
    // The key doubles as the name until setName() gives another; a later setKey() leaves the name
    // alone.
    d->name = key;
}

ZfCoreConfigSkeleton::ItemBase::~ItemBase() = default;

QString ZfCoreConfigSkeleton::ItemBase::group() const
{
    return d->group;
}

// Takes effect at the next read or write, since both build their group object from this name; the
// bound member isn't reread here.
void ZfCoreConfigSkeleton::ItemBase::setGroup(const QString &group)
{
    d->group = group;
}

QString ZfCoreConfigSkeleton::ItemBase::key() const
{
    return d->key;
}

void ZfCoreConfigSkeleton::ItemBase::setKey(const QString &key)
{
    d->key = key;
}

QString ZfCoreConfigSkeleton::ItemBase::name() const
{
    return d->name;
}

// addItem() indexes the name an item has at that moment, so findItem() keeps using that one after
// a later rename.
void ZfCoreConfigSkeleton::ItemBase::setName(const QString &name)
{
    d->name = name;
}

bool ZfCoreConfigSkeleton::ItemBase::isImmutable() const
{
    return d->immutable;
}

// The flag is a snapshot from the last read. writeConfig() asks the configuration again instead of
// relying on it.
void ZfCoreConfigSkeleton::ItemBase::readImmutability(const ZfConfigGroup &group)
{
    d->immutable = group.isEntryImmutable(d->key);
}

// --- Typed items -----------------------------------------------------------------------------------

class ZfCoreConfigSkeleton::ItemInt::Private
{
public:
    int minimum = std::numeric_limits<int>::min();
    int maximum = std::numeric_limits<int>::max();
};

ZfCoreConfigSkeleton::ItemInt::ItemInt(const QString &group, const QString &key, int &reference, int defaultValue)
    : ItemGeneric<int>(group, key, reference, defaultValue)
    , d(new Private)
{
}

ZfCoreConfigSkeleton::ItemInt::~ItemInt() = default;

// Passes the current value through setValue() again, so the member obeys the new bound at once: a
// member at -5 becomes -1 after setMinValue(-1).
void ZfCoreConfigSkeleton::ItemInt::setMinValue(int value)
{
    d->minimum = value;
    setValue(mReference);
}

void ZfCoreConfigSkeleton::ItemInt::setMaxValue(int value)
{
    d->maximum = value;
    setValue(mReference);
}

int ZfCoreConfigSkeleton::ItemInt::minValue() const
{
    return d->minimum;
}

int ZfCoreConfigSkeleton::ItemInt::maxValue() const
{
    return d->maximum;
}

// Reading and setDefault() come through this override too, so they are clamped as well. With
// bounds -1 and 999, 1500 becomes 999 and -7 becomes -1. The bound setters pass mReference itself
// as value, so value mustn't be read again once mReference has been assigned.
void ZfCoreConfigSkeleton::ItemInt::setValue(const int &value)
{
    // With crossed bounds the lower one wins, so that the result is at least predictable.
    mReference = value > d->maximum ? d->maximum : value;
    // With minimum 10 and maximum 5, the value 7 is first cut to 5 and then raised to 10.
    if (mReference < d->minimum) {
        mReference = d->minimum;
    }
}

ZfCoreConfigSkeleton::ItemBool::ItemBool(const QString &group, const QString &key, bool &reference, bool defaultValue)
    : ItemGeneric<bool>(group, key, reference, defaultValue)
{
}

ZfCoreConfigSkeleton::ItemString::ItemString(const QString &group, const QString &key, QString &reference,
                                             const QString &defaultValue)
    : ItemGeneric<QString>(group, key, reference, defaultValue)
{
}

ZfCoreConfigSkeleton::ItemStringList::ItemStringList(const QString &group, const QString &key, QStringList &reference,
                                                     const QStringList &defaultValue)
    : ItemGeneric<QStringList>(group, key, reference, defaultValue)
{
}

// --- The skeleton ------------------------------------------------------------------------------------

class ZfCoreConfigSkeleton::Private
{
public:
    ZfSharedConfig::Ptr config;
    QString currentGroup;
    // Owns the items. An item whose name was taken over by a newer one stays here and is still
    // read and written.
    std::vector<std::unique_ptr<ItemBase>> items;
    // Non-owning; holds the latest item of each name.
    QHash<QString, ItemBase *> byName;

    // Returns the item after it has been read, so bounds set on a returned ItemInt clamp the value
    // that came from the file.
    template<typename Item, typename T>
    Item *addTyped(ZfCoreConfigSkeleton *skeleton, const QString &name, T &reference, const T &defaultValue,
                   const QString &key)
    {
        // The group is fixed in the item here; changing the current group later doesn't move it.
        auto *item = new Item(currentGroup, key.isEmpty() ? name : key, reference, defaultValue);
        skeleton->addItem(item, name);
        return item;
    }
};

ZfCoreConfigSkeleton::ZfCoreConfigSkeleton(const QString &configName, QObject *parent)
    : ZfCoreConfigSkeleton(ZfSharedConfig::openConfig(configName, ZfConfigBase::FullConfig), parent)
{
}

ZfCoreConfigSkeleton::ZfCoreConfigSkeleton(ZfSharedConfig::Ptr config, QObject *parent)
    : QObject(parent)
    , d(new Private)
{
    // Later calls use d->config without a check, so a null pointer is replaced by the default
    // configuration.
    d->config = config ? config : ZfSharedConfig::openConfig();
}

ZfCoreConfigSkeleton::~ZfCoreConfigSkeleton() = default;

void ZfCoreConfigSkeleton::setCurrentGroup(const QString &group)
{
    d->currentGroup = group;
}

QString ZfCoreConfigSkeleton::currentGroup() const
{
    return d->currentGroup;
}

void ZfCoreConfigSkeleton::addItem(ItemBase *item, const QString &name)
{
    if (!item) {
        return;
    }
    // The name has to be settled before the lookups below use it. With an empty argument the item
    // keeps the name it has.
    if (!name.isEmpty()) {
        item->setName(name);
    }
    if (d->byName.contains(item->name())) {
        qCWarning(ZF_LOG) << "addItem"
                          << "an item of this name exists already; the new one replaces it in lookups" << item->name();
    }
    d->items.emplace_back(item);
    d->byName.insert(item->name(), item);
    // Overwrites whatever the bound member held, using the default and bounds the item has at this
    // point.
    item->readConfig(d->config.data());
}

ZfCoreConfigSkeleton::ItemInt *ZfCoreConfigSkeleton::addItemInt(const QString &name, int &reference, int defaultValue,
                                                                const QString &key)
{
    return d->addTyped<ItemInt>(this, name, reference, defaultValue, key);
}

ZfCoreConfigSkeleton::ItemBool *ZfCoreConfigSkeleton::addItemBool(const QString &name, bool &reference, bool defaultValue,
                                                                  const QString &key)
{
    return d->addTyped<ItemBool>(this, name, reference, defaultValue, key);
}

ZfCoreConfigSkeleton::ItemString *ZfCoreConfigSkeleton::addItemString(const QString &name, QString &reference,
                                                                      const QString &defaultValue, const QString &key)
{
    return d->addTyped<ItemString>(this, name, reference, defaultValue, key);
}

ZfCoreConfigSkeleton::ItemStringList *ZfCoreConfigSkeleton::addItemStringList(const QString &name, QStringList &reference,
                                                                              const QStringList &defaultValue,
                                                                              const QString &key)
{
    return d->addTyped<ItemStringList>(this, name, reference, defaultValue, key);
}

ZfCoreConfigSkeleton::ItemBase *ZfCoreConfigSkeleton::findItem(const QString &name) const
{
    return d->byName.value(name, nullptr);
}

QList<ZfCoreConfigSkeleton::ItemBase *> ZfCoreConfigSkeleton::items() const
{
    QList<ItemBase *> result;
    for (const auto &item : d->items) {
        result << item.get();
    }
    return result;
}

// Gives the lock state as of the item's last read.
bool ZfCoreConfigSkeleton::isImmutable(const QString &name) const
{
    const ItemBase *item = findItem(name);
    return item && item->isImmutable();
}

// The files are parsed first because read() looks only at the configuration in memory. Member
// values that weren't saved are replaced.
void ZfCoreConfigSkeleton::load()
{
    d->config->reparseConfiguration();
    read();
}

void ZfCoreConfigSkeleton::read()
{
    for (const auto &item : d->items) {
        item->readConfig(d->config.data());
    }
}

// Hands over all items before a single sync(). When that fails, no signal is sent and the members
// keep their values.
bool ZfCoreConfigSkeleton::save()
{
    for (const auto &item : d->items) {
        item->writeConfig(d->config.data());
    }
    if (!d->config->sync()) {
        return false;
    }
    // Also sent when no value differed from the stored one.
    Q_EMIT configChanged();
    return true;
}

// Changes the bound members only; the entries go away in save(), which deletes those equal to
// their default. Locked items are reset in memory too, but save() skips them and the next read()
// brings their value back.
void ZfCoreConfigSkeleton::setDefaults()
{
    for (const auto &item : d->items) {
        item->setDefault();
    }
}

ZfConfigBase *ZfCoreConfigSkeleton::config() const
{
    return d->config.data();
}

ZfSharedConfig::Ptr ZfCoreConfigSkeleton::sharedConfig() const
{
    return d->config;
}
