/*
 * Registers one boolean setting of the group "General" and returns its current value from the
 * private object.
 */
#include "presentation/classifyconfig.h"

namespace Tamber
{
class ClassifyConfig::Private
{
public:
    bool p7mWithoutExtensionAreEmail = true;
};

// The private object is created before the constructor body runs, which needs it because the item
// is given one of its members.
ClassifyConfig::ClassifyConfig()
    : ZfConfigSkeleton(QStringLiteral("tamber-classifyrc"))
    , d(new Private)
{
    setCurrentGroup(QStringLiteral("General"));
    // The key is the name used in the file; renaming it would leave stored values unread.
    auto *item = new ItemBool(currentGroup(), QStringLiteral("p7mWithoutExtensionAreEmail"), d->p7mWithoutExtensionAreEmail,
                              defaultP7mWithoutExtensionAreEmailValue_helper());
    addItem(item, QStringLiteral("p7mWithoutExtensionAreEmail"));
}

ClassifyConfig::~ClassifyConfig() = default;

bool ClassifyConfig::p7mWithoutExtensionAreEmail() const
{
    return d->p7mWithoutExtensionAreEmail;
}

bool ClassifyConfig::defaultP7mWithoutExtensionAreEmailValue_helper() const
{
    return true;
}
}
