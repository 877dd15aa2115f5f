/*
 * Lists the OpenPGP keys and then the S/MIME ones straight from GpgME and prints, for each, a
 * summary line, the primary fingerprint with the algorithm, and the validity of the first user ID.
 * The listing is collected into a vector first, so the printing starts after the engine's listing
 * of that protocol has ended.
 */
#include "demosections.h"

#include <presentation/formatting.h>

#include <gpgme++/context.h>
#include <gpgme++/global.h>
#include <gpgme++/key.h>
#include <gpgme++/keylistresult.h>

#include <memory>
#include <vector>

namespace
{
std::vector<GpgME::Key> listedKeys(GpgME::Protocol protocol)
{
    std::vector<GpgME::Key> keys;
    const std::unique_ptr<GpgME::Context> context(GpgME::Context::createForProtocol(protocol));
    if (!context) {
        return keys;
    }
    // With validation, as the key cache lists them: the validity texts need it.
    context->setKeyListMode(GpgME::Local | GpgME::Validate);
    GpgME::Error error = context->startKeyListing();
    while (error.code() == 0) {
        GpgME::Key key = context->nextKey(error);
        // The end of the listing arrives as an error too, and the key returned with it is null, so
        // it must not be stored.
        if (error.code() == 0) {
            keys.push_back(key);
        }
    }
    context->endKeyListing();
    return keys;
}
}

static DemoSectionRegistration registration(40, QStringLiteral("Display texts of keys"), [](QTextStream &out) {
    for (const GpgME::Protocol protocol : {GpgME::OpenPGP, GpgME::CMS}) {
        for (const GpgME::Key &key : listedKeys(protocol)) {
            out << Tamber::Formatting::summaryLine(key) << "\n";
            out << "    " << Tamber::Formatting::prettyID(key.primaryFingerprint()) << "  "
                << Tamber::Formatting::prettyAlgorithmName(key.subkey(0).algoName()) << "\n";
            out << "    " << Tamber::Formatting::validity(key.userID(0)) << "\n";
        }
    }
});
