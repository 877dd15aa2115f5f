/*
 * Prints which key filters the shared filter manager offers and which of them match each OpenPGP
 * and S/MIME key. It then builds a filter of its own, puts it in front of the manager's in a combo
 * box model and applies it directly to the OpenPGP keys. Last, it restricts the manager to S/MIME
 * for a moment to show the shorter list.
 */
#include "demosections.h"

#include <presentation/defaultkeyfilter.h>
#include <presentation/keyfiltermanager.h>
#include <presentation/keyfiltermodel.h>

#include <gpgme++/context.h>
#include <gpgme++/global.h>
#include <gpgme++/key.h>
#include <gpgme++/keylistresult.h>

#include <QAbstractItemModel>
#include <QStringList>

#include <memory>
#include <vector>

namespace
{
std::vector<GpgME::Key> keysWithSecretFlags(GpgME::Protocol protocol)
{
    std::vector<GpgME::Key> keys;
    const std::unique_ptr<GpgME::Context> context(GpgME::Context::createForProtocol(protocol));
    // Without a context for the protocol the list stays empty, and the caller's loop prints
    // nothing for it.
    if (!context) {
        return keys;
    }
    // The filters ask for validity and for secret keys: list both, as the key cache does.
    context->setKeyListMode(GpgME::Local | GpgME::Validate | GpgME::WithSecret);
    GpgME::Error error = context->startKeyListing();
    while (error.code() == 0) {
        GpgME::Key key = context->nextKey(error);
        // The end of the listing is reported as an error as well; checking again keeps the null
        // key that comes with it out of the list.
        if (error.code() == 0) {
            keys.push_back(key);
        }
    }
    context->endKeyListing();
    return keys;
}

QString label(const GpgME::Key &key)
{
    return QString::fromUtf8(key.userID(0).id());
}

QStringList filterNames(const std::vector<std::shared_ptr<Tamber::KeyFilter>> &filters)
{
    QStringList names;
    for (const std::shared_ptr<Tamber::KeyFilter> &filter : filters) {
        names.push_back(filter->name());
    }
    return names;
}
}

static DemoSectionRegistration registration(45, QStringLiteral("Key filters"), [](QTextStream &out) {
    Tamber::KeyFilterManager *manager = Tamber::KeyFilterManager::instance();
    QStringList listed;
    for (int row = 0; row < manager->model()->rowCount(); ++row) {
        listed.push_back(manager->model()->index(row, 0).data().toString());
    }
    out << "filters: " << listed.join(QStringLiteral(", ")) << "\n";

    for (const GpgME::Protocol protocol : {GpgME::OpenPGP, GpgME::CMS}) {
        for (const GpgME::Key &key : keysWithSecretFlags(protocol)) {
            const std::shared_ptr<Tamber::KeyFilter> filter = manager->filterMatching(key, Tamber::KeyFilter::Filtering);
            out << label(key) << "\n";
            out << "    shown under: " << (filter ? filter->name() : QStringLiteral("(none)")) << "\n";
            // mid(1) drops the first match, which is taken to be the filter just printed as "shown
            // under". With no match or a single one, nothing is left to join.
            out << "    also in:     " << filterNames(manager->filtersMatching(key, Tamber::KeyFilter::Filtering)).mid(1).join(QStringLiteral(", "))
                << "\n";
        }
    }

    // A host's own filter in front of the manager's, as a filter combo box would list them.
    auto expired = std::make_shared<Tamber::DefaultKeyFilter>();
    expired->setId(QStringLiteral("demo-expired"));
    expired->setName(QStringLiteral("Expired (the host's own)"));
    expired->setExpired(Tamber::DefaultKeyFilter::Set);
    Tamber::KeyFilterModel model;
    // The model and this function share the filter, so it can still be asked for matches below.
    model.prependCustomFilter(expired);
    out << "combo box rows: " << model.rowCount() << ", first: " << model.index(0, 0).data().toString() << "\n";
    for (const GpgME::Key &key : keysWithSecretFlags(GpgME::OpenPGP)) {
        if (expired->matches(key, Tamber::KeyFilter::Filtering)) {
            out << "    expired: " << label(key) << "\n";
        }
    }

    // Restricted to S/MIME, the OpenPGP-only filter leaves the list.
    manager->alwaysFilterByProtocol(GpgME::CMS);
    // The size of the list read at the start serves as the total, because the model now counts the
    // restricted filters.
    out << "filters for S/MIME only: " << manager->model()->rowCount() << " (of " << listed.size() << ")\n";
    // The manager is a shared instance, so the restriction has to be lifted again; otherwise its
    // other users would keep seeing the S/MIME filters alone.
    manager->alwaysFilterByProtocol(GpgME::UnknownProtocol);
});
