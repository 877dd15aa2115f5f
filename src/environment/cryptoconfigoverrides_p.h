// The values that tests put in place of GnuPG's options, by component and entry name (compared
// exactly). Process-wide and without a lock: the scope objects that set them are meant for
// single-threaded test code.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace Tamber::CryptoConfigOverrides
{
std::optional<int> intValue(const char *componentName, const char *entryName);
void setIntValue(const QByteArray &componentName, const QByteArray &entryName, int value);
void removeIntValue(const QByteArray &componentName, const QByteArray &entryName);

std::optional<QString> stringValue(const char *componentName, const char *entryName);
void setStringValue(const QByteArray &componentName, const QByteArray &entryName, const QString &value);
void removeStringValue(const QByteArray &componentName, const QByteArray &entryName);
}
