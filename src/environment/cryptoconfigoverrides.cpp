/*
 * Keeps two process-wide tables, one for int and one for string overrides, which the int and
 * string option reads consult before GnuPG's own options. The public functions forward to the
 * table of their type, so a value set in one place is seen by later reads of that type anywhere in
 * the process. The two types are separate: an int set for a pair is not found by a string read of
 * the same pair.
 */
#include "environment/cryptoconfigoverrides_p.h"

#include <QHash>

namespace Tamber::CryptoConfigOverrides
{
namespace
{
template<typename T>
class OverrideTable
{
public:
    std::optional<T> find(const char *componentName, const char *entryName) const
    {
        // The usual case outside tests: no override, no further cost.
        if (mComponents.isEmpty()) {
            return std::nullopt;
        }
        const auto component = mComponents.constFind(QByteArray(componentName));
        if (component == mComponents.cend()) {
            return std::nullopt;
        }
        const auto entry = component->constFind(QByteArray(entryName));
        if (entry == component->cend()) {
            return std::nullopt;
        }
        return *entry;
    }

    void set(const QByteArray &componentName, const QByteArray &entryName, const T &value)
    {
        // A pair holds one value, so a second set replaces the first. The index operator creates
        // the inner table when the component is new.
        mComponents[componentName].insert(entryName, value);
    }

    // Removes whatever value the pair holds now; an earlier value is not brought back.
    void remove(const QByteArray &componentName, const QByteArray &entryName)
    {
        const auto component = mComponents.find(componentName);
        if (component == mComponents.end()) {
            return;
        }
        component->remove(entryName);
        // Dropping a component with its last entry lets mComponents become empty again, which
        // brings back the early return in find().
        if (component->isEmpty()) {
            mComponents.erase(component);
        }
    }

private:
    QHash<QByteArray, QHash<QByteArray, T>> mComponents;
};

OverrideTable<int> &intOverrides()
{
    // Built at the first call, so a caller that runs during static initialization still finds a
    // constructed table.
    static OverrideTable<int> table;
    return table;
}

OverrideTable<QString> &stringOverrides()
{
    static OverrideTable<QString> table;
    return table;
}
}

std::optional<int> intValue(const char *componentName, const char *entryName)
{
    return intOverrides().find(componentName, entryName);
}

void setIntValue(const QByteArray &componentName, const QByteArray &entryName, int value)
{
    intOverrides().set(componentName, entryName, value);
}

void removeIntValue(const QByteArray &componentName, const QByteArray &entryName)
{
    intOverrides().remove(componentName, entryName);
}

std::optional<QString> stringValue(const char *componentName, const char *entryName)
{
    return stringOverrides().find(componentName, entryName);
}

void setStringValue(const QByteArray &componentName, const QByteArray &entryName, const QString &value)
{
    stringOverrides().set(componentName, entryName, value);
}

void removeStringValue(const QByteArray &componentName, const QByteArray &entryName)
{
    stringOverrides().remove(componentName, entryName);
}
}
