/*
 * Puts an int override in place for the lifetime of an object: the constructor sets it and the
 * destructor removes it.
 */
#include "environment/fakecryptoconfigintvalue.h"

#include "environment/cryptoconfigoverrides_p.h"

#include <QByteArray>

namespace Tamber::Tests
{
class FakeCryptoConfigIntValue::Private
{
public:
    // Own copies: the caller's names need not outlive the call.
    QByteArray componentName;
    QByteArray entryName;
};

FakeCryptoConfigIntValue::FakeCryptoConfigIntValue(const char *componentName, const char *entryName, int fakeValue)
    : d(new Private{QByteArray(componentName), QByteArray(entryName)})
{
    CryptoConfigOverrides::setIntValue(d->componentName, d->entryName, fakeValue);
}

FakeCryptoConfigIntValue::~FakeCryptoConfigIntValue()
{
    // With two objects for the same pair, the first one destroyed removes the value for both.
    CryptoConfigOverrides::removeIntValue(d->componentName, d->entryName);
}
}
