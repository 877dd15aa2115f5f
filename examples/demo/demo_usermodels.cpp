/*
 * Prints the subkeys, user IDs and certifications of one key through item models, then a small key
 * list as rows of user IDs. Two helpers fetch the keys, with certifications for the tree and
 * without them for the list. The others turn a model into text through the QAbstractItemModel
 * interface alone, so a proxy prints the same way as its source. The user ID model is shown first
 * as it is and then through a filtering proxy.
 */
#include "demosections.h"

#include <keycache/keycache.h>
#include <models/abstractkeylistmodel.h>
#include <models/keylist.h>
#include <models/subkeylistmodel.h>
#include <models/useridlistmodel.h>
#include <models/useridlistproxymodel.h>
#include <models/useridproxymodel.h>

#include <gpgme++/context.h>
#include <gpgme++/global.h>
#include <gpgme++/key.h>

#include <QAbstractItemModel>
#include <QStringList>

#include <memory>

namespace
{
// A key of the sample home with its certifications, as a details view lists it.
GpgME::Key keyWithSignatures(const char *fingerprint)
{
    const std::unique_ptr<GpgME::Context> context(GpgME::Context::createForProtocol(GpgME::OpenPGP));
    if (!context) {
        return GpgME::Key();
    }
    // A plain listing leaves certifications out; Signatures brings them in, and without them the
    // user IDs in the tree would have no child rows. Validate has the engine work out the validity
    // as well.
    context->setKeyListMode(GpgME::Local | GpgME::Validate | GpgME::Signatures | GpgME::SignatureNotations);
    GpgME::Error error;
    // The false asks for the public key. A failed lookup shows only as a null key, since the error
    // is dropped here, so the caller has to test isNull().
    return context->key(fingerprint, error, false);
}

// Takes the protocol as a parameter because a context serves just one. No engine for it gives a
// null key, as a failed lookup does.
GpgME::Key listedKey(GpgME::Protocol protocol, const char *fingerprint)
{
    const std::unique_ptr<GpgME::Context> context(GpgME::Context::createForProtocol(protocol));
    if (!context) {
        return GpgME::Key();
    }
    context->setKeyListMode(GpgME::Local | GpgME::Validate);
    GpgME::Error error;
    return context->key(fingerprint, error, false);
}

// The columns are counted under the same parent as the cells, since a tree may have a different
// number of them at each level.
QString row(const QAbstractItemModel &model, int r, const QModelIndex &parent = QModelIndex())
{
    QStringList cells;
    for (int column = 0; column < model.columnCount(parent); ++column) {
        cells.push_back(model.index(r, column, parent).data().toString());
    }
    return cells.join(QStringLiteral(" | "));
}

QString header(const QAbstractItemModel &model)
{
    QStringList cells;
    for (int column = 0; column < model.columnCount(); ++column) {
        cells.push_back(model.headerData(column, Qt::Horizontal).toString());
    }
    return cells.join(QStringLiteral(" | "));
}

// Goes exactly two levels deep: a user ID with its first column only, then the rows below it with
// all their columns. A user ID without child rows prints as a single line.
void printTree(QTextStream &out, const QAbstractItemModel &model)
{
    for (int r = 0; r < model.rowCount(); ++r) {
        // Child rows hang below the first column by the convention of item models, so this index
        // serves both as the text and as the parent.
        const QModelIndex uid = model.index(r, 0);
        out << "    " << uid.data().toString() << "\n";
        for (int c = 0; c < model.rowCount(uid); ++c) {
            out << "        " << row(model, c, uid) << "\n";
        }
    }
}
}

static DemoSectionRegistration registration(72, QStringLiteral("Subkeys and user IDs of a key"), [](QTextStream &out) {
    // Rita's key: an RSA key certified by the owner's key, which has a secret part in this home.
    const GpgME::Key rita = keyWithSignatures("F69707FFA6906D0996325058403A9F52C749626D");
    if (rita.isNull()) {
        out << "(the sample key is missing)\n";
        return;
    }

    Tamber::SubkeyListModel subkeys;
    subkeys.setKey(rita);
    out << "subkeys: " << header(subkeys) << "\n";
    for (int r = 0; r < subkeys.rowCount(); ++r) {
        out << "    " << row(subkeys, r) << "\n";
    }

    Tamber::UserIDListModel userIDs;
    userIDs.setKey(rita);
    out << "user IDs and certifications: " << header(userIDs) << "\n";
    printTree(out, userIDs);

    // Only the certifications made with one's own keys, looked up in the key cache.
    const std::shared_ptr<const Tamber::KeyCache> cache = Tamber::KeyCache::instance();
    // The proxy refers to the source model without owning it. Being declared later, it is
    // destroyed first.
    Tamber::UserIDListProxyModel own;
    own.setSourceModel(&userIDs);
    own.setShowOnlyOwnCertifications(true);
    out << "only own certifications:\n";
    printTree(out, own);

    // A key list as user IDs, as the user ID selection combo lists it: Mia's three user IDs, and
    // one row for each address of Carla's certificate.
    std::unique_ptr<Tamber::AbstractKeyListModel> keys(Tamber::AbstractKeyListModel::createFlatKeyListModel());
    keys->setKeys({listedKey(GpgME::OpenPGP, "9D03B7F8C6EA23655B1130D5CC2AAE7D5166144D"),
                   listedKey(GpgME::CMS, "9B2DDA1ECA359732B216DC1E3A46A58875F59E1A")});
    Tamber::UserIDProxyModel asUserIDs;
    // The unique_ptr keeps the ownership; the proxy gets a plain pointer, so the list has to
    // outlive it.
    asUserIDs.setSourceModel(keys.get());
    out << "key list rows: " << keys->rowCount() << ", as user IDs: " << asUserIDs.rowCount() << "\n";
    for (int r = 0; r < asUserIDs.rowCount(); ++r) {
        // Picks four columns by name, so the output does not depend on where the model places
        // them; row() would print every column.
        out << "    " << asUserIDs.index(r, Tamber::KeyList::NameColumn).data().toString() << " | "
            << asUserIDs.index(r, Tamber::KeyList::EMailColumn).data().toString() << " | "
            << asUserIDs.index(r, Tamber::KeyList::StatusColumn).data().toString() << " | "
            << asUserIDs.index(r, Tamber::KeyList::ProtocolColumn).data().toString() << "\n";
    }
});
