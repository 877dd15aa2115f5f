/*
 * Sets a string override for one pair of names in CryptoConfigOverrides when constructed and
 * removes it when destroyed. Both steps use the copies kept in Private, so the removal addresses
 * the same pair that was set.
 */
#include "environment/fakecryptoconfigstringvalue.h"

#include "environment/cryptoconfigoverrides_p.h"

#include <QByteArray>

namespace Tamber::Tests
{
class FakeCryptoConfigStringValue::Private
{
public:
    // Own copies: the caller's names need not outlive the call.
    QByteArray componentName;
    QByteArray entryName;
};

FakeCryptoConfigStringValue::FakeCryptoConfigStringValue(const char *componentName, const char *entryName, const QString &fakeValue)
    : d(new Private{QByteArray(componentName), QByteArray(entryName)})
{
    CryptoConfigOverrides::setStringValue(d->componentName, d->entryName, fakeValue);
}

FakeCryptoConfigStringValue::~FakeCryptoConfigStringValue()
{
    CryptoConfigOverrides::removeStringValue(d->componentName, d->entryName);
}
}
