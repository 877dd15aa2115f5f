/*
 * Arranges the flat option listing of one component into groups and entries, and later updates
 * those entries in place. forEachOption() pairs each option with its group line for both
 * setOptions(), which builds the groups, and refresh(), which only looks them up. Between the two,
 * dirtyEntries() collects what has to be written. Since refresh() neither adds nor removes
 * anything, pointers to groups and entries survive it.
 */
#include "qgpgme/gpgconfcryptoconfigcomponent_p.h"

#include "qgpgme/gpgconfcryptoconfigentry_p.h"
#include "qgpgme/gpgconfcryptoconfiggroup_p.h"

#include <QHash>
#include <QSet>

#include <functional>

using namespace QGpgME::GpgConf;

namespace QGpgME
{
namespace
{
// Stands in for a missing group line, so that options listed before the first group still get a
// named group.
OptionRecord ungroupedRecord()
{
    OptionRecord record;
    record.name = GpgConfCryptoConfigGroup::ungroupedName();
    record.flags = GroupFlag;
    return record;
}

// Calls visit(group line, option line) for every option line of a listing, with the group line
// that precedes it (or the stand-in for options before any group line).
void forEachOption(const std::vector<OptionRecord> &options,
                   const std::function<void(const OptionRecord &, const OptionRecord &)> &visit)
{
    // The group stays current until the next group line. A group line with no options after it
    // never reaches visit(), so no group is created for it.
    OptionRecord currentGroup = ungroupedRecord();
    for (const OptionRecord &option : options) {
        if (option.isGroup()) {
            currentGroup = option;
        } else {
            visit(currentGroup, option);
        }
    }
}
}

class GpgConfCryptoConfigComponent::Private
{
public:
    ComponentRecord record;
    std::vector<std::unique_ptr<GpgConfCryptoConfigGroup>> groups; // gpgconf's order
    // Borrowed pointers for lookup by name; the vector owns the groups and keeps the order that a
    // hash would lose.
    QHash<QString, GpgConfCryptoConfigGroup *> groupsByName;

    GpgConfCryptoConfigGroup *groupFor(const OptionRecord &groupRecord)
    {
        // A group name that turns up again later in the listing continues the first group, and the
        // other fields of the later line are ignored.
        if (GpgConfCryptoConfigGroup *const existing = groupsByName.value(groupRecord.name, nullptr)) {
            return existing;
        }
        groups.push_back(std::make_unique<GpgConfCryptoConfigGroup>(record.name, groupRecord));
        groupsByName.insert(groupRecord.name, groups.back().get());
        return groups.back().get();
    }
};

GpgConfCryptoConfigComponent::GpgConfCryptoConfigComponent(const ComponentRecord &record)
    : d(new Private)
{
    d->record = record;
}

GpgConfCryptoConfigComponent::~GpgConfCryptoConfigComponent() = default;

QString GpgConfCryptoConfigComponent::name() const
{
    return d->record.name;
}

QString GpgConfCryptoConfigComponent::iconName() const
{
    return QString();
}

QString GpgConfCryptoConfigComponent::description() const
{
    return d->record.description;
}

QStringList GpgConfCryptoConfigComponent::groupList() const
{
    QStringList names;
    for (const auto &group : d->groups) {
        names.push_back(group->name());
    }
    return names;
}

CryptoConfigGroup *GpgConfCryptoConfigComponent::group(const QString &name) const
{
    return d->groupsByName.value(name, nullptr);
}

void GpgConfCryptoConfigComponent::setOptions(const std::vector<OptionRecord> &options, QStringList *errors)
{
    forEachOption(options, [this, errors](const OptionRecord &groupRecord, const OptionRecord &option) {
        // A refused entry is reported and skipped, so the first line for an option counts. The
        // same option name in two different groups is not a duplicate.
        if (!d->groupFor(groupRecord)->addEntry(option)) {
            errors->push_back(QStringLiteral("%1: option %2 of group %3 is listed twice")
                                  .arg(d->record.name, option.name, groupRecord.name));
        }
    });
}

void GpgConfCryptoConfigComponent::refresh(const std::vector<OptionRecord> &options)
{
    // Every entry is marked, including those the new listing does not mention, so none stays dirty
    // after a successful write. With an empty listing this is all that happens.
    for (const auto &group : d->groups) {
        for (GpgConfCryptoConfigEntry *const entry : group->entries()) {
            entry->markSynced();
        }
    }
    // Like setOptions(), the first of two lines for the same option counts.
    QSet<GpgConfCryptoConfigEntry *> refreshed;
    forEachOption(options, [this, &refreshed](const OptionRecord &groupRecord, const OptionRecord &option) {
        // Lookup only, unlike groupFor(): an option whose group or name is not in the tree yet is
        // skipped, and so is one now listed under another group.
        if (const GpgConfCryptoConfigGroup *const group = d->groupsByName.value(groupRecord.name, nullptr)) {
            GpgConfCryptoConfigEntry *const entry = group->findEntry(option.name);
            if (entry && !refreshed.contains(entry)) {
                entry->refresh(option);
                refreshed.insert(entry);
            }
        }
    });
}

std::vector<GpgConfCryptoConfigEntry *> GpgConfCryptoConfigComponent::dirtyEntries() const
{
    // Pointers into the groups, in group order and then entry order. They are borrowed and must
    // not outlive the component.
    std::vector<GpgConfCryptoConfigEntry *> result;
    for (const auto &group : d->groups) {
        for (GpgConfCryptoConfigEntry *const entry : group->entries()) {
            if (entry->isDirty()) {
                result.push_back(entry);
            }
        }
    }
    return result;
}
}
