/*
 * Builds a tree of items for one key and serves it through Qt's item model interface. setKey()
 * does the work up front: it makes a root with the column titles, a child for every user ID and,
 * below that, the certifications that certificationsToShow() lets through, with their cell texts
 * already formatted. The lookup methods only read this tree. A model index carries a raw pointer
 * to its item, so it holds good only until the next setKey(), which deletes the old tree. Before
 * the first setKey() there is no root and the model reports no rows, columns or titles.
 */
#include "models/useridlistmodel.h"

#include "environment/i18n_p.h"
#include "presentation/formatting.h"

#include <gpgme++/notation.h>

#include <QIcon>

#include <algorithm>
#include <vector>

namespace Tamber
{
namespace
{
// The name under which GnuPG stores a remark on a certification.
constexpr char remarkNotationName[] = "rem@gnupg.org";

// Must match the number of Column values, of titles in headers() and of entries in both lists of
// makeCertification(), as cells are found by position alone.
constexpr int numColumns = 9;

enum Column {
    KeyIDColumn,
    NameColumn,
    EMailColumn,
    StatusColumn,
    ExportableColumn,
    ValidFromColumn,
    ValidUntilColumn,
    TagsColumn,
    TrustSignatureDomainColumn,
};

QVariantList headers()
{
    return {
        zfi18nd(translationDomain, "User ID / Certification Key ID").toString(),
        zfi18nd(translationDomain, "Name").toString(),
        zfi18nd(translationDomain, "Email").toString(),
        zfi18nd(translationDomain, "Status").toString(),
        zfi18nd(translationDomain, "Exportable").toString(),
        zfi18nd(translationDomain, "Valid From").toString(),
        zfi18nd(translationDomain, "Valid Until").toString(),
        zfi18nd(translationDomain, "Tags").toString(),
        zfi18nd(translationDomain, "Trust Signature For").toString(),
    };
}

// The last notation named like a remark wins, as GnuPG shows only one remark per certification.
QString remark(const GpgME::UserID::Signature &signature)
{
    QString result;
    for (const GpgME::Notation &notation : signature.notations()) {
        const char *name = notation.name();
        if (name && qstrcmp(name, remarkNotationName) == 0) {
            result = QString::fromUtf8(notation.value());
        }
    }
    return result;
}

// One node of the tree. Nodes own their children; the model owns the root.
class UserIDTreeItem
{
public:
    UserIDTreeItem() = default;
    // A copy would delete the same children a second time.
    UserIDTreeItem(const UserIDTreeItem &) = delete;
    UserIDTreeItem &operator=(const UserIDTreeItem &) = delete;
    ~UserIDTreeItem()
    {
        qDeleteAll(children);
    }

    // Sets only the display texts; accessibleTexts stays empty, so headerData() has no value for
    // the accessible role.
    static std::unique_ptr<UserIDTreeItem> makeRoot()
    {
        auto root = std::make_unique<UserIDTreeItem>();
        root->displayValues = headers();
        return root;
    }

    // Appends the new item to the parent, which owns it from then on; the returned pointer is only
    // borrowed. The parent must not be null.
    static UserIDTreeItem *makeUserID(const GpgME::UserID &uid, UserIDTreeItem *parent)
    {
        auto *item = new UserIDTreeItem;
        item->parent = parent;
        item->userID = uid;
        const QString text = Formatting::prettyUserID(uid);
        // One display value only, so valueAt() gives an empty value in the other columns of the
        // row. The accessible texts do fill all nine: the user ID itself, then eight times the
        // words "User ID".
        item->displayValues = {text};
        item->accessibleTexts = {text};
        const QString userIDWord = zfi18nd(translationDomain, "User ID").toString();
        for (int column = 1; column < numColumns; ++column) {
            item->accessibleTexts.append(userIDWord);
        }
        parent->children.append(item);
        return item;
    }

    // Formats all nine cells once, so that data() only has to pick one. Both lists follow the
    // order of Column and need an entry in every position, even an empty one, or the later columns
    // would shift.
    static UserIDTreeItem *makeCertification(const GpgME::UserID::Signature &sig, bool withRemarks, UserIDTreeItem *parent)
    {
        auto *item = new UserIDTreeItem;
        item->parent = parent;
        item->certification = sig;

        const char *signer = sig.signerKeyID();
        const QString name = Formatting::prettyName(sig);
        const QString email = Formatting::prettyEMail(sig);
        const bool exportable = sig.isExportable();
        // With remarks off the string is null: the cell is empty and its accessible text says
        // "none", just as for a certification without a remark.
        const QString tags = (withRemarks && parent) ? remark(sig) : QString();
        const QString domain = Formatting::trustSignatureDomain(sig);

        item->displayValues = {
            Formatting::prettyID(signer),
            name,
            email,
            Formatting::validityShort(sig),
            exportable ? QStringLiteral("\u2713") : QString(),
            Formatting::creationDateString(sig),
            Formatting::expirationDateString(sig, QString()),
            tags,
            domain,
        };
        // An invalid value lets a screen reader read the display text.
        item->accessibleTexts = {
            Formatting::accessibleHexID(signer),
            name.isEmpty() ? QVariant(zfi18ndc(translationDomain, "text for screen readers for an empty name", "no name").toString())
                           : QVariant(),
            email.isEmpty()
                ? QVariant(zfi18ndc(translationDomain, "text for screen readers for an empty email address", "no email").toString())
                : QVariant(),
            QVariant(),
            exportable ? zfi18ndc(translationDomain, "yes, is exportable", "yes").toString()
                       : zfi18ndc(translationDomain, "no, is not exportable", "no").toString(),
            Formatting::accessibleDate(Formatting::creationDate(sig)),
            Formatting::accessibleExpirationDate(sig, QString()),
            tags.isEmpty() ? QVariant(zfi18ndc(translationDomain, "accessible text for empty list of tags", "none").toString())
                           : QVariant(),
            domain.isEmpty() ? QVariant(zfi18nd(translationDomain, "not applicable").toString()) : QVariant(),
        };
        parent->children.append(item);
        return item;
    }

    // Searches the parent's list, so the cost grows with the number of siblings. The root, having
    // no parent, counts as row 0.
    int row() const
    {
        return parent ? static_cast<int>(parent->children.indexOf(this)) : 0;
    }

    // Owned, in row order.
    QList<UserIDTreeItem *> children;
    QVariantList displayValues;
    QVariantList accessibleTexts;
    UserIDTreeItem *parent = nullptr;
    // Null in the root and in user-ID items; data() and signatures() recognise certification rows
    // by this.
    GpgME::UserID::Signature certification;
    GpgME::UserID userID;
};

// Sorted by the signatures' own order; of each run of certifications by the same signer (key IDs
// compared without regard to case) only the last one stays.
std::vector<GpgME::UserID::Signature> certificationsToShow(const GpgME::UserID &uid)
{
    std::vector<GpgME::UserID::Signature> sigs = uid.signatures();
    // The loop below compares only neighbours, so it relies on this order to bring a signer's
    // certifications together.
    std::sort(sigs.begin(), sigs.end(), [](const GpgME::UserID::Signature &a, const GpgME::UserID::Signature &b) {
        return a < b;
    });
    std::vector<GpgME::UserID::Signature> kept;
    kept.reserve(sigs.size());
    // Walks backwards so that the first one met of each run is the last in sort order. With A1,
    // A2, B1 for signers A and B it takes B1, then A2, skips A1, and the final reversal gives A2,
    // B1.
    for (auto it = sigs.rbegin(); it != sigs.rend(); ++it) {
        if (kept.empty() || qstricmp(kept.back().signerKeyID(), it->signerKeyID()) != 0) {
            kept.push_back(*it);
        }
    }
    std::reverse(kept.begin(), kept.end());
    return kept;
}

// Turns a column without an entry into an empty value, which the one-element list of user-ID rows
// depends on.
QVariant valueAt(const QVariantList &values, int column)
{
    return column >= 0 && column < values.size() ? values.at(column) : QVariant();
}
}

class UserIDListModel::Private
{
public:
    GpgME::Key key;
    bool remarks = false;
    // Null until the first setKey(). item() then returns null for an invalid index, so its callers
    // test the root, the index or the result.
    std::unique_ptr<UserIDTreeItem> root;

    // An invalid index stands for the root, as Qt uses it for the top level. A valid one must come
    // from this model, because its pointer is cast without a check.
    UserIDTreeItem *item(const QModelIndex &index) const
    {
        return index.isValid() ? static_cast<UserIDTreeItem *>(index.internalPointer()) : root.get();
    }
};

UserIDListModel::UserIDListModel(QObject *parent)
    : QAbstractItemModel(parent)
    , d(new Private)
{
}

UserIDListModel::~UserIDListModel() = default;

GpgME::Key UserIDListModel::key() const
{
    return d->key;
}

void UserIDListModel::enableRemarks(bool value)
{
    d->remarks = value;
}

void UserIDListModel::setKey(const GpgME::Key &key)
{
    // Announced before the assignment to the root deletes the items that existing indexes point
    // to, and ended only when the new tree is complete, so that views never read a half-built one.
    beginResetModel();
    d->key = key;
    d->root = UserIDTreeItem::makeRoot();
    UserIDTreeItem *root = d->root.get();
    for (unsigned int i = 0; i < key.numUserIDs(); ++i) {
        const GpgME::UserID uid = key.userID(i);
        UserIDTreeItem *uidItem = UserIDTreeItem::makeUserID(uid, root);
        for (const GpgME::UserID::Signature &sig : certificationsToShow(uid)) {
            UserIDTreeItem::makeCertification(sig, d->remarks, uidItem);
        }
    }
    endResetModel();
}

GpgME::UserID UserIDListModel::userID(const QModelIndex &index) const
{
    // Without the check an invalid index would lead to the root, which may not exist yet.
    return index.isValid() ? d->item(index)->userID : GpgME::UserID();
}

QList<GpgME::UserID> UserIDListModel::userIDs(const QList<QModelIndex> &indexes) const
{
    QList<GpgME::UserID> result;
    for (const QModelIndex &index : indexes) {
        // Works per index, not per row: two selected cells of one row give the same user ID twice.
        if (index.isValid() && !d->item(index)->userID.isNull()) {
            result.append(d->item(index)->userID);
        }
    }
    return result;
}

GpgME::UserID::Signature UserIDListModel::signature(const QModelIndex &index) const
{
    return index.isValid() ? d->item(index)->certification : GpgME::UserID::Signature();
}

QList<GpgME::UserID::Signature> UserIDListModel::signatures(const QList<QModelIndex> &indexes) const
{
    QList<GpgME::UserID::Signature> result;
    for (const QModelIndex &index : indexes) {
        if (index.isValid() && !d->item(index)->certification.isNull()) {
            result.append(d->item(index)->certification);
        }
    }
    return result;
}

QModelIndex UserIDListModel::index(int row, int column, const QModelIndex &parent) const
{
    if (!hasIndex(row, column, parent)) {
        return QModelIndex();
    }
    const UserIDTreeItem *parentItem = d->item(parent);
    if (!parentItem || row >= parentItem->children.size()) {
        return QModelIndex();
    }
    return createIndex(row, column, parentItem->children.at(row));
}

QModelIndex UserIDListModel::parent(const QModelIndex &index) const
{
    if (!index.isValid()) {
        return QModelIndex();
    }
    UserIDTreeItem *parentItem = d->item(index)->parent;
    // Children of the root are top-level rows, whose parent is the invalid index. For a
    // certification the result is its user ID's index in column 0, the only column that rowCount()
    // gives children.
    if (!parentItem || parentItem == d->root.get()) {
        return QModelIndex();
    }
    return createIndex(parentItem->row(), 0, parentItem);
}

int UserIDListModel::rowCount(const QModelIndex &parent) const
{
    if (parent.column() > 0 || !d->root) {
        return 0;
    }
    return static_cast<int>(d->item(parent)->children.size());
}

int UserIDListModel::columnCount(const QModelIndex &parent) const
{
    if (!d->root) {
        return 0;
    }
    // Walks down because a user-ID item holds one value itself while the certifications below it
    // hold nine. The root's own titles are counted only when it has no children.
    const UserIDTreeItem *item = d->item(parent);
    while (!item->children.isEmpty()) {
        item = item->children.constFirst();
    }
    return static_cast<int>(item->displayValues.size());
}

QVariant UserIDListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || !d->root) {
        return QVariant();
    }
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::ToolTipRole:
        return valueAt(d->root->displayValues, section);
    case Qt::AccessibleTextRole:
        return valueAt(d->root->accessibleTexts, section);
    default:
        return QVariant();
    }
}

QVariant UserIDListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid()) {
        return QVariant();
    }
    const UserIDTreeItem *item = d->item(index);
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return valueAt(item->displayValues, column);
    case Qt::DecorationRole:
        if (column == StatusColumn && !item->certification.isNull()) {
            return Formatting::validityIcon(item->certification);
        }
        return QVariant();
    case Qt::ToolTipRole:
        if (column == TrustSignatureDomainColumn && !item->certification.isNull()) {
            return Formatting::trustSignature(item->certification);
        }
        return valueAt(item->displayValues, column);
    case Qt::AccessibleTextRole:
        return valueAt(item->accessibleTexts, column);
    case Qt::UserRole:
        // The variant holds just the pointer, not the text, so a receiver must use it while the
        // certification is still alive.
        return QVariant::fromValue(item->certification.signerKeyID());
    default:
        return QVariant();
    }
}
}
