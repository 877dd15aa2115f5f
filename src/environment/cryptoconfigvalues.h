// Typed reads of GnuPG's options (gpgconf's option tree, by component and entry name) that never
// fail: a missing GnuPG, component or entry, or an entry of another type, gives false, the caller's
// default, a null string or an empty list. The int and string reads can be overridden in tests
// (Tests::FakeCryptoConfigIntValue, Tests::FakeCryptoConfigStringValue).
#pragma once

#include <QList>
#include <QString>
#include <QUrl>

namespace QGpgME
{
class CryptoConfig;
class CryptoConfigEntry;
}

namespace Tamber
{
// The entry of a component; null when config is null or has no such entry. A null name counts as
// an empty one.
QGpgME::CryptoConfigEntry *getCryptoConfigEntry(const QGpgME::CryptoConfig *config, const char *componentName, const char *entryName);

// A flag option (no argument, not a list).
bool getCryptoConfigBoolValue(const char *componentName, const char *entryName);
// An int option, or defaultValue.
int getCryptoConfigIntValue(const char *componentName, const char *entryName, int defaultValue);
// A string option, or a null string.
QString getCryptoConfigStringValue(const char *componentName, const char *entryName);
// A list of LDAP server URLs or paths.
QList<QUrl> getCryptoConfigUrlList(const char *componentName, const char *entryName);
}
