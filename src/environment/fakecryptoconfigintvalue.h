// For tests: while the object lives, getCryptoConfigIntValue(componentName, entryName, ...) gives
// fakeValue instead of GnuPG's option, with or without a GnuPG installation. Destroying it removes
// the override of the pair, even one set later by another object; an earlier value is not brought
// back. Meant for single-threaded test code that sets it up before the code under test reads.
#pragma once

#include <QString>

#include <memory>

namespace Tamber::Tests
{
class FakeCryptoConfigIntValue
{
public:
    FakeCryptoConfigIntValue(const char *componentName, const char *entryName, int fakeValue);
    ~FakeCryptoConfigIntValue();

    FakeCryptoConfigIntValue(const FakeCryptoConfigIntValue &) = delete;
    FakeCryptoConfigIntValue &operator=(const FakeCryptoConfigIntValue &) = delete;

private:
    class Private;
    std::unique_ptr<Private> d;
};
}
