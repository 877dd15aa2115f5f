// Feeds arbitrary text as a URL to the directory-service entry reader and checks what must hold for
// any input: no crash or undefined behaviour; an entry written out and read again keeps its host,
// port, authentication, connection, user, password and number of flags (no field's text turns into
// another field); and after that one pass the URL form is stable.
#include "backendconfig/keyserverconfig.h"

#include <cstdint>
#include <cstdlib>

using Tamber::KeyserverConfig;

namespace
{
void check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

KeyserverConfig throughText(const KeyserverConfig &k)
{
    return KeyserverConfig::fromUrl(QUrl(k.toUrl().toString(QUrl::FullyEncoded), QUrl::TolerantMode));
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const KeyserverConfig first = KeyserverConfig::fromUrl(QUrl(text, QUrl::TolerantMode));
    const KeyserverConfig second = throughText(first);

    check(second.host() == first.host());
    check(second.port() == first.port());
    check(second.user() == first.user());
    check(second.password() == first.password());
    check(second.connection() == first.connection());
    check(second.additionalFlags().size() == first.additionalFlags().size());
    check(second.authentication() == first.authentication());
    check(second.toUrl().query(QUrl::FullyDecoded) == first.toUrl().query(QUrl::FullyDecoded));

    const KeyserverConfig third = throughText(second);
    check(third == second);
    return 0;
}
