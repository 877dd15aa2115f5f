/*
 * Keeps the options of one group, owning the entries and finding them by name. addEntry() fills an
 * ordered vector and a name index together, and the lookups and listings read from these two.
 * Callers get plain pointers that stay valid as long as the group exists, since entries are added
 * but not removed or replaced.
 */
#include "qgpgme/gpgconfcryptoconfiggroup_p.h"

#include "qgpgme/gpgconfcryptoconfigentry_p.h"

#include <QHash>

#include <algorithm>

using namespace QGpgME::GpgConf;

namespace QGpgME
{
class GpgConfCryptoConfigGroup::Private
{
public:
    QString componentName;
    OptionRecord record;
    std::vector<std::unique_ptr<GpgConfCryptoConfigEntry>> entries; // gpgconf's order
    // Points into entries and owns nothing, so both have to change together.
    QHash<QString, GpgConfCryptoConfigEntry *> entriesByName;
};

QString GpgConfCryptoConfigGroup::ungroupedName()
{
    return QStringLiteral("<nogroup>");
}

GpgConfCryptoConfigGroup::GpgConfCryptoConfigGroup(const QString &componentName, const OptionRecord &groupRecord)
    : d(new Private)
{
    d->componentName = componentName;
    d->record = groupRecord;
}

// Private is complete only in this file, which the unique_ptr needs to delete it.
GpgConfCryptoConfigGroup::~GpgConfCryptoConfigGroup() = default;

QString GpgConfCryptoConfigGroup::name() const
{
    return d->record.name;
}

QString GpgConfCryptoConfigGroup::iconName() const
{
    return QString();
}

QString GpgConfCryptoConfigGroup::description() const
{
    return d->record.description;
}

QString GpgConfCryptoConfigGroup::path() const
{
    return d->componentName + QLatin1Char('/') + d->record.name;
}

CryptoConfigEntry::Level GpgConfCryptoConfigGroup::level() const
{
    // Levels above MaxLevel are lowered to it, so the cast yields no value beyond the highest
    // known level.
    return static_cast<CryptoConfigEntry::Level>(std::min(d->record.level, MaxLevel));
}

QStringList GpgConfCryptoConfigGroup::entryList() const
{
    QStringList names;
    for (const auto &entry : d->entries) {
        names.push_back(entry->name());
    }
    return names;
}

CryptoConfigEntry *GpgConfCryptoConfigGroup::entry(const QString &name) const
{
    return findEntry(name);
}

bool GpgConfCryptoConfigGroup::addEntry(const OptionRecord &record)
{
    // The first option of a name wins; a second would leave an entry that the index cannot reach.
    if (d->entriesByName.contains(record.name)) {
        return false;
    }
    // Growing the vector moves the unique_ptrs but not the entries themselves, so pointers handed
    // out earlier stay good.
    d->entries.push_back(std::make_unique<GpgConfCryptoConfigEntry>(d->componentName, d->record.name, record));
    d->entriesByName.insert(record.name, d->entries.back().get());
    return true;
}

GpgConfCryptoConfigEntry *GpgConfCryptoConfigGroup::findEntry(const QString &name) const
{
    // Gives null for an unknown name, which entry() passes on.
    return d->entriesByName.value(name, nullptr);
}

std::vector<GpgConfCryptoConfigEntry *> GpgConfCryptoConfigGroup::entries() const
{
    std::vector<GpgConfCryptoConfigEntry *> result;
    for (const auto &entry : d->entries) {
        result.push_back(entry.get());
    }
    return result;
}
}
