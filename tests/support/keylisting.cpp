/*
 * Lists keys through GPGME and returns them as values in a vector. Both the listing of a whole
 * protocol and the search for one fixture go through a single blocking loop, which opens a context
 * of its own on each call. A fixture search hands its fingerprint to GPGME as the pattern, then
 * picks the exact match from what came back. GPGME must be initialized before the first call.
 */
#include "keylisting.h"

#include <gpgme++/context.h>
#include <gpgme++/keylistresult.h>

#include <QtGlobal>

#include <cstring>
#include <memory>

namespace
{
std::vector<GpgME::Key> listMatching(GpgME::Protocol protocol, const char *pattern, unsigned int extraModes,
                                     bool secretOnly, GpgME::Error *error)
{
    std::vector<GpgME::Key> keys;
    const std::unique_ptr<GpgME::Context> context(GpgME::Context::createForProtocol(protocol));
    if (!context) {
        qWarning("listKeys: no GPGME context for protocol %d", int(protocol));
        if (error) {
            *error = GpgME::Error::fromCode(GPG_ERR_NOT_SUPPORTED);
        }
        return keys;
    }
    context->setKeyListMode(GpgME::Local | GpgME::Validate | extraModes);
    GpgME::Error result = context->startKeyListing(pattern, secretOnly);
    // nextKey() writes its outcome into result, so the key counts only after a second check: the
    // call that hits the end yields no key.
    while (result.code() == 0) {
        GpgME::Key key = context->nextKey(result);
        if (result.code() == 0) {
            keys.push_back(key);
        }
    }
    // EOF is the normal end of a list, so endKeyListing() then has the last word. After another
    // error that first error is kept.
    if (result.code() == GPG_ERR_EOF) {
        result = context->endKeyListing().error();
    }
    if (result.code() != 0) {
        qWarning("listKeys: listing failed: %s", result.asString());
    }
    if (error) {
        *error = result;
    }
    return keys;
}

GpgME::Key listOne(GpgME::Protocol protocol, const char *fingerprint, unsigned int extraModes)
{
    return Tamber::Tests::findKey(listMatching(protocol, fingerprint, extraModes, false, nullptr), fingerprint);
}
}

namespace Tamber::Tests
{
std::vector<GpgME::Key> listKeys(GpgME::Protocol protocol, unsigned int extraModes, bool secretOnly, GpgME::Error *error)
{
    return listMatching(protocol, nullptr, extraModes, secretOnly, error);
}

GpgME::Key findKey(const std::vector<GpgME::Key> &keys, const char *fingerprint)
{
    for (const GpgME::Key &key : keys) {
        // A key without a fingerprint must be skipped, as strcmp() cannot take null. The
        // comparison is case-sensitive.
        if (key.primaryFingerprint() && std::strcmp(key.primaryFingerprint(), fingerprint) == 0) {
            return key;
        }
    }
    return GpgME::Key();
}

GpgME::Key fixtureKey(const Fixtures::OpenPGPKey &key, unsigned int extraModes)
{
    return listOne(GpgME::OpenPGP, key.fingerprint, extraModes);
}

GpgME::Key fixtureKey(const Fixtures::Certificate &certificate, unsigned int extraModes)
{
    return listOne(GpgME::CMS, certificate.fingerprint, extraModes);
}
}
