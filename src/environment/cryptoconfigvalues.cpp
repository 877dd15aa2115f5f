/*
 * Looks up an option in the installed GnuPG configuration and hands out its value only when the
 * entry has a type the caller can use. The int and string reads ask the test overrides first and
 * return a hit at once, without touching GnuPG; the flag and URL list reads go straight to the
 * entry.
 */
#include "environment/cryptoconfigvalues.h"

#include "environment/cryptoconfigoverrides_p.h"

#include <qgpgme/cryptoconfig.h>

namespace Tamber
{
namespace
{
using Entry = QGpgME::CryptoConfigEntry;

Entry *installedEntry(const char *componentName, const char *entryName)
{
    // A null configuration needs no check here: getCryptoConfigEntry() turns it into a null entry,
    // which the typed reads test for.
    return getCryptoConfigEntry(QGpgME::cryptoConfig(), componentName, entryName);
}
}

QGpgME::CryptoConfigEntry *getCryptoConfigEntry(const QGpgME::CryptoConfig *config, const char *componentName, const char *entryName)
{
    if (!config) {
        return nullptr;
    }
    return config->entry(QString::fromLatin1(componentName), QString::fromLatin1(entryName));
}

bool getCryptoConfigBoolValue(const char *componentName, const char *entryName)
{
    const Entry *entry = installedEntry(componentName, entryName);
    // The checks run from left to right and keep boolValue() from being called on a null entry, a
    // list or an option that takes an argument.
    return entry && entry->argType() == Entry::ArgType_None && !entry->isList() && entry->boolValue();
}

int getCryptoConfigIntValue(const char *componentName, const char *entryName, int defaultValue)
{
    // Tests the optional, not the number, so an override of 0 is returned too.
    if (const std::optional<int> fake = CryptoConfigOverrides::intValue(componentName, entryName)) {
        return *fake;
    }
    const Entry *entry = installedEntry(componentName, entryName);
    return entry && entry->argType() == Entry::ArgType_Int ? entry->intValue() : defaultValue;
}

QString getCryptoConfigStringValue(const char *componentName, const char *entryName)
{
    if (std::optional<QString> fake = CryptoConfigOverrides::stringValue(componentName, entryName)) {
        return *fake;
    }
    const Entry *entry = installedEntry(componentName, entryName);
    return entry && entry->argType() == Entry::ArgType_String ? entry->stringValue() : QString();
}

QList<QUrl> getCryptoConfigUrlList(const char *componentName, const char *entryName)
{
    const Entry *entry = installedEntry(componentName, entryName);
    if (entry && entry->isList() && (entry->argType() == Entry::ArgType_LDAPURL || entry->argType() == Entry::ArgType_Path)) {
        return entry->urlValueList();
    }
    return {};
}
}
