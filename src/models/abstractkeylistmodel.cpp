/*
 * Presents keys and key groups as the rows of an item model with a fixed set of columns. The
 * public methods check their arguments and hand the work on rows to the do...() methods; data()
 * asks for a key first and for a group second, and formats whichever it finds. Contents come
 * either from the caller or, after useKeyCache(), from the key cache, whose change signal triggers
 * a full reload. The methods that replace contents may call each other: a flag set by the model's
 * own reset signals lets the outermost one open and close the only reset. E-mail and remark texts
 * are cached until the keys are cleared.
 */
#include "models/abstractkeylistmodel.h"

#include "models/keylistdraghandler.h"

#include "environment/i18n_p.h"
#include "environment/keyhelpers.h"
#include "environment/librarylog.h"
#include "environment/systeminfo.h"
#include "keycache/byfingerprint.h"
#include "keycache/keycache.h"
#include "presentation/formatting.h"
#include "presentation/keyfiltermanager.h"

#include <gpgme++/error.h>

#include <QColor>
#include <QDate>
#include <QFont>
#include <QHash>
#include <QIcon>

#include <algorithm>

namespace Tamber
{
namespace
{
// Its constructor does the registration, so a function-local static of this type runs it once per
// process, however many models are created.
struct MetaTypeRegistration {
    MetaTypeRegistration()
    {
        qRegisterMetaType<GpgME::Key>();
        qRegisterMetaType<GpgME::UserID>();
        qRegisterMetaType<KeyGroup>();
    }
};

// Read out for the cells of a group row whose column makes sense for a key only, so that a screen
// reader does not meet silence there.
QString notApplicable()
{
    return zfi18ndc(translationDomain, "text for screen readers", "not applicable").toString();
}

// A column without a case, such as SummaryColumn, gets an empty text, which headerData() turns
// into an invalid QVariant. A new column needs a case here to have a title.
QString headerText(int column)
{
    switch (column) {
    case KeyList::NameColumn:
        return zfi18ndc(translationDomain, "@title:column", "Name").toString();
    case KeyList::EMailColumn:
        return zfi18ndc(translationDomain, "@title:column", "E-Mail").toString();
    case KeyList::ValidFromColumn:
        return zfi18ndc(translationDomain, "@title:column", "Valid From").toString();
    case KeyList::ValidUntilColumn:
        return zfi18ndc(translationDomain, "@title:column", "Valid Until").toString();
    case KeyList::ProtocolColumn:
        return zfi18ndc(translationDomain, "@title:column", "Protocol").toString();
    case KeyList::KeyIDColumn:
        return zfi18ndc(translationDomain, "@title:column", "Key ID").toString();
    case KeyList::FingerprintColumn:
        return zfi18ndc(translationDomain, "@title:column", "Fingerprint").toString();
    case KeyList::IssuerColumn:
        return zfi18ndc(translationDomain, "@title:column", "Issuer").toString();
    case KeyList::SerialNumberColumn:
        return zfi18ndc(translationDomain, "@title:column", "Serial Number").toString();
    case KeyList::CertificationTrustColumn:
        return zfi18ndc(translationDomain, "@title:column", "Certification Trust").toString();
    case KeyList::OriginColumn:
        return zfi18ndc(translationDomain, "@title:column", "Origin").toString();
    case KeyList::LastUpdateColumn:
        return zfi18ndc(translationDomain, "@title:column", "Last Update").toString();
    case KeyList::StatusColumn:
        return zfi18ndc(translationDomain, "@title:column", "Status").toString();
    case KeyList::TagsColumn:
        return zfi18ndc(translationDomain, "@title:column", "Tags").toString();
    case KeyList::AlgorithmColumn:
        return zfi18ndc(translationDomain, "@title:column", "Algorithm").toString();
    case KeyList::KeygripColumn:
        return zfi18ndc(translationDomain, "@title:column", "Keygrip").toString();
    default:
        return QString();
    }
}

// The roles that read the column table; they differ only in a few columns.
bool isTextRole(int role)
{
    return role == Qt::DisplayRole || role == Qt::EditRole || role == Qt::AccessibleTextRole || role == ClipboardRole;
}

// The upper bound is exclusive: NumColumns itself is refused. The index(), headerData(), keyData()
// and groupData() methods rely on this check before they use a column.
bool isValidColumn(int column)
{
    return column >= 0 && column < KeyList::NumColumns;
}
}

// Holds the model's settings and caches and builds the cell contents. Row storage is not kept
// here: the cell methods receive the key or group that the model has already looked up.
class AbstractKeyListModel::Private
{
public:
    explicit Private(AbstractKeyListModel *qq)
        : q(qq)
    {
    }

    QString getEMail(const GpgME::Key &key) const;
    QVariant remarks(const GpgME::Key &key) const;
    QVariant keyText(const GpgME::Key &key, int row, int column, int role) const;
    QVariant keyData(const GpgME::Key &key, int row, int column, int role) const;
    QVariant groupData(const KeyGroup &group, int column, int role) const;
    void updateFromKeyCache();

    AbstractKeyListModel *const q;
    // Handed unchanged to Formatting::toolTip(), for key rows and group rows alike.
    int toolTipOptions = 2;
    // Keyed by the address of the key's fingerprint text: a key delivered again by a new listing
    // has new data and misses, so a stale text is never shown for it. Each entry holds its key, so
    // that the address cannot be given to the data of another key while the entry exists.
    template<typename T>
    struct CacheEntry {
        GpgME::Key key;
        T value;
    };
    // Mutable because the caches are filled on demand from const methods during data().
    mutable QHash<const char *, CacheEntry<QString>> prettyEMailCache;
    mutable QHash<const char *, CacheEntry<QVariant>> remarksCache;
    // The connection to the cache outlives a switch to false; this flag is what makes its signal
    // have no effect then.
    bool followKeyCache = false;
    // Written only by the two handlers connected in the constructor, so it follows every reset of
    // the model, including one that a subclass begins.
    bool modelResetInProgress = false;
    KeyList::Options keyListOptions = KeyList::AllCachedKeys;
    std::vector<GpgME::Key> remarkKeys;
    std::shared_ptr<DragHandler> dragHandler;
    // Consulted by row for keys whose own origin is unknown; may be empty or shorter than the
    // number of rows.
    std::vector<GpgME::Key::Origin> extraOrigins;
    // The cache followed, and the one connection to it.
    std::shared_ptr<const KeyCache> keyCache;
    QMetaObject::Connection keyCacheConnection;
};

// Formats the address once per key data and returns the stored text afterwards. Views ask for the
// same cell again and again while painting and sorting, so the lookup comes before any formatting.
QString AbstractKeyListModel::Private::getEMail(const GpgME::Key &key) const
{
    const char *const fingerprint = key.primaryFingerprint();
    // Without a fingerprint there is no address to use as the cache key, and such a key gets an
    // empty text.
    if (!fingerprint) {
        return QString();
    }
    const auto it = prettyEMailCache.constFind(fingerprint);
    if (it != prettyEMailCache.constEnd()) {
        return it->value;
    }
    const QString email = Formatting::prettyEMail(key);
    prettyEMailCache.insert(fingerprint, {key, email});
    return email;
}

// Returns the remarks that the remark keys made on the first user ID. An invalid QVariant means
// that remarks do not apply: the key is not OpenPGP, has no user ID or fingerprint, or no remark
// keys are set. An empty text means that they apply but there are none.
QVariant AbstractKeyListModel::Private::remarks(const GpgME::Key &key) const
{
    const char *const fingerprint = key.primaryFingerprint();
    // The user ID count is checked here because userID(0) is read further down.
    if (!fingerprint || key.protocol() != GpgME::OpenPGP || key.numUserIDs() == 0 || remarkKeys.empty()) {
        return QVariant();
    }
    if (!(key.keyListMode() & GpgME::SignatureNotations)) {
        // The notations come with the next listing; nothing to cache yet.
        return zfi18nd(translationDomain, "Loading...").toString();
    }
    const auto it = remarksCache.constFind(fingerprint);
    if (it != remarksCache.constEnd()) {
        return it->value;
    }
    GpgME::Error error;
    const std::vector<std::string> remarks = key.userID(0).remarks(remarkKeys, error);
    QString text;
    // One remark is shown as it is, and several are joined: "a" and "b" become "a; b". With no
    // remarks the join gives an empty text, which is cached too, so the signatures are not
    // searched again for that key.
    if (remarks.size() == 1) {
        text = QString::fromStdString(remarks.front());
    } else {
        QStringList texts;
        texts.reserve(static_cast<qsizetype>(remarks.size()));
        for (const std::string &remark : remarks) {
            texts.append(QString::fromStdString(remark));
        }
        text = texts.join(QStringLiteral("; "));
    }
    const QVariant value(text);
    remarksCache.insert(fingerprint, {key, value});
    return value;
}

// Gives the text of one cell for the four text roles. Display and clipboard mostly share a text;
// the accessible role replaces empty names and addresses with words and uses spoken forms of dates
// and hex IDs; the edit role differs for the two validity dates only. The row matters for the
// origin column alone.
QVariant AbstractKeyListModel::Private::keyText(const GpgME::Key &key, int row, int column, int role) const
{
    const bool accessible = role == Qt::AccessibleTextRole;
    switch (column) {
    case KeyList::NameColumn: {
        const QString name = Formatting::prettyName(key);
        if (accessible && name.isEmpty()) {
            return zfi18ndc(translationDomain, "text for screen readers for an empty name", "no name").toString();
        }
        return name;
    }
    case KeyList::EMailColumn: {
        const QString email = getEMail(key);
        if (accessible && email.isEmpty()) {
            return zfi18ndc(translationDomain, "text for screen readers for an empty email address", "no email").toString();
        }
        return email;
    }
    case KeyList::ValidFromColumn:
        // The edit role gets the date itself instead of its formatted text, so that code comparing
        // cells need not compare localized strings.
        if (role == Qt::EditRole) {
            return Formatting::creationDate(key);
        }
        return accessible ? Formatting::accessibleCreationDate(key) : Formatting::creationDateString(key);
    case KeyList::ValidUntilColumn:
        // An empty "no expiration" text leaves the cell of a key that never expires empty.
        if (role == Qt::EditRole) {
            return Formatting::expirationDate(key);
        }
        return accessible ? Formatting::accessibleExpirationDate(key, QString())
                          : Formatting::expirationDateString(key, QString());
    case KeyList::ProtocolColumn:
        return Formatting::type(key);
    case KeyList::KeyIDColumn:
        // The clipboard gets the ID exactly as GpgME reports it, without the formatting of
        // prettyID(), so that it can be pasted where a plain hex string is expected. The
        // fingerprint column does the same.
        if (role == ClipboardRole) {
            return QString::fromLatin1(key.keyID());
        }
        return accessible ? Formatting::accessibleHexID(key.keyID()) : Formatting::prettyID(key.keyID());
    case KeyList::FingerprintColumn:
        if (role == ClipboardRole) {
            return QString::fromLatin1(key.primaryFingerprint());
        }
        return accessible ? Formatting::accessibleHexID(key.primaryFingerprint())
                          : Formatting::prettyID(key.primaryFingerprint());
    case KeyList::IssuerColumn:
        return QString::fromUtf8(key.issuerName());
    case KeyList::SerialNumberColumn:
        return QString::fromUtf8(key.issuerSerial());
    case KeyList::CertificationTrustColumn:
        return Formatting::ownerTrustShort(key.ownerTrust());
    case KeyList::OriginColumn:
        // The key's own origin wins whenever it is known. The row is tested for being negative
        // before the cast, because a negative int would turn into a huge size_t, and then against
        // the size, as the list may be empty.
        if (key.origin() != GpgME::Key::OriginUnknown || row < 0 || static_cast<size_t>(row) >= extraOrigins.size()) {
            return Formatting::origin(key.origin());
        }
        return Formatting::origin(extraOrigins[static_cast<size_t>(row)]);
    case KeyList::LastUpdateColumn:
        return accessible ? Formatting::accessibleDate(key.lastUpdate()) : Formatting::dateString(key.lastUpdate());
    case KeyList::StatusColumn:
        return Formatting::complianceStringShort(key);
    case KeyList::SummaryColumn:
        return Formatting::summaryLine(key);
    case KeyList::TagsColumn:
        return remarks(key);
    case KeyList::AlgorithmColumn:
        // Subkey 0 is the primary key, so the algorithm and the keygrip describe that key and not
        // its encryption subkey.
        return Formatting::prettyAlgorithmName(key.subkey(0).algoName());
    case KeyList::KeygripColumn:
        if (accessible) {
            return Formatting::accessibleHexID(key.subkey(0).keyGrip());
        }
        return QString::fromLatin1(key.subkey(0).keyGrip());
    default:
        return QVariant();
    }
}

// Answers any role for a key's cell. Text roles are sent to keyText() first; the switch then
// covers appearance and the two roles that return the key or its fingerprint, which give the same
// answer in every valid column.
QVariant AbstractKeyListModel::Private::keyData(const GpgME::Key &key, int row, int column, int role) const
{
    if (!isValidColumn(column)) {
        return QVariant();
    }
    if (isTextRole(role)) {
        return keyText(key, row, column, role);
    }
    switch (role) {
    case Qt::DecorationRole: {
        if (column != KeyList::NameColumn) {
            return QVariant();
        }
        const QIcon icon = KeyFilterManager::instance()->icon(key);
        // A null icon becomes an invalid QVariant, so that the view treats the cell as having no
        // decoration.
        return icon.isNull() ? QVariant() : QVariant(icon);
    }
    case Qt::ToolTipRole:
        return Formatting::toolTip(key, toolTipOptions);
    case Qt::FontRole: {
        // Columns with hex digits start from a monospace font so that the digits line up. The
        // filter manager receives this font as the base for the key.
        const bool hexColumn = column == KeyList::KeyIDColumn || column == KeyList::FingerprintColumn;
        const QFont base = hexColumn ? QFont(QStringLiteral("monospace")) : QFont();
        return KeyFilterManager::instance()->font(key, base);
    }
    case Qt::BackgroundRole:
    case Qt::ForegroundRole: {
        // The colors of the key filters could defeat a high-contrast scheme, so both color roles
        // stay unset and the view uses its palette.
        if (SystemInfo::isHighContrastColorSchemeInUse()) {
            return QVariant();
        }
        const QColor color = role == Qt::BackgroundRole ? KeyFilterManager::instance()->bgColor(key)
                                                        : KeyFilterManager::instance()->fgColor(key);
        return color.isValid() ? QVariant(color) : QVariant();
    }
    case FingerprintRole:
        return QString::fromLatin1(key.primaryFingerprint());
    case KeyRole:
        return QVariant::fromValue(key);
    default:
        return QVariant();
    }
}

// Answers any role for a group's cell. Only name, protocol, status and summary have a text. In
// other columns a screen reader hears "not applicable", except for algorithm and keygrip, which
// stay empty for it as well.
QVariant AbstractKeyListModel::Private::groupData(const KeyGroup &group, int column, int role) const
{
    if (!isValidColumn(column)) {
        return QVariant();
    }
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::AccessibleTextRole:
        switch (column) {
        case KeyList::NameColumn:
            return group.name();
        case KeyList::ProtocolColumn:
            return Formatting::type(group);
        case KeyList::StatusColumn:
            return Formatting::complianceStringShort(group);
        case KeyList::SummaryColumn:
            return Formatting::summaryLine(group);
        case KeyList::AlgorithmColumn:
        case KeyList::KeygripColumn:
            return QVariant();
        default:
            return role == Qt::AccessibleTextRole ? QVariant(notApplicable()) : QVariant();
        }
    case Qt::DecorationRole: {
        if (column != KeyList::NameColumn && column != KeyList::SummaryColumn) {
            return QVariant();
        }
        const KeyGroup::Keys &keys = group.keys();
        // One member that cannot encrypt is enough for the warning: a group of three keys with one
        // unusable key shows "data-warning". An empty group has no such member and shows the
        // normal icon.
        const bool unusable = std::any_of(keys.cbegin(), keys.cend(), [](const GpgME::Key &key) {
            return !canBeUsedForEncryption(key);
        });
        return QIcon::fromTheme(unusable ? QStringLiteral("data-warning") : QStringLiteral("group"));
    }
    case Qt::ToolTipRole:
        return Formatting::toolTip(group, toolTipOptions);
    case Qt::FontRole:
        return QFont();
    case GroupRole:
        return QVariant::fromValue(group);
    default:
        return QVariant();
    }
}

// Reloads everything from the followed cache as a single reset. After beginResetModel() the flag
// is set, so the nested setKeys(), setGroups() and clear() calls find a reset running and open
// none of their own; attached views therefore never see new keys beside old groups.
void AbstractKeyListModel::Private::updateFromKeyCache()
{
    if (!followKeyCache) {
        return;
    }
    const std::shared_ptr<const KeyCache> cache = keyCache ? keyCache : KeyCache::instance();
    const bool inReset = q->modelResetInProgress();
    if (!inReset) {
        q->beginResetModel();
    }
    // The finders wait for the first listing when the cache has none yet.
    if (keyListOptions == KeyList::OnlySecretKeys) {
        q->setKeys(cache->secretKeys());
    } else {
        q->setKeys(cache->keys());
    }
    // With the other options the group rows are not touched here, so groups set by the caller
    // survive a reload.
    if (keyListOptions == KeyList::KeysAndGroups) {
        q->setGroups(cache->groups());
    }
    if (!inReset) {
        q->endResetModel();
    }
}

AbstractKeyListModel::AbstractKeyListModel(QObject *parent)
    : QAbstractItemModel(parent)
    , d(new Private(this))
{
    // Runs with the first model and does nothing for later ones.
    static const MetaTypeRegistration registration;
    // Qt calls slots in the order of connection. These two are connected in the base constructor,
    // before a view or proxy can connect, so the flag is already up to date when their handlers
    // run. While the model's signals are blocked the flag does not change, and nested calls would
    // begin resets of their own.
    connect(this, &QAbstractItemModel::modelAboutToBeReset, this, [this]() {
        d->modelResetInProgress = true;
    });
    connect(this, &QAbstractItemModel::modelReset, this, [this]() {
        d->modelResetInProgress = false;
    });
}

AbstractKeyListModel::~AbstractKeyListModel() = default;

void AbstractKeyListModel::setToolTipOptions(int options)
{
    d->toolTipOptions = options;
}

int AbstractKeyListModel::toolTipOptions() const
{
    return d->toolTipOptions;
}

void AbstractKeyListModel::setRemarkKeys(const std::vector<GpgME::Key> &remarkKeys)
{
    d->remarkKeys = remarkKeys;
}

std::vector<GpgME::Key> AbstractKeyListModel::remarkKeys() const
{
    return d->remarkKeys;
}

// With a handler set, flags(), mimeTypes() and mimeData() are answered by it alone; a null pointer
// brings back the defaults of QAbstractItemModel. The model shares ownership of the handler.
void AbstractKeyListModel::setDragHandler(const std::shared_ptr<DragHandler> &dragHandler)
{
    d->dragHandler = dragHandler;
}

bool AbstractKeyListModel::modelResetInProgress() const
{
    return d->modelResetInProgress;
}

// Filters out invalid indexes, so that doMapToKey() need not expect them. A null key means that no
// key belongs to the index, as for a group row; data() depends on this to go on to group().
GpgME::Key AbstractKeyListModel::key(const QModelIndex &index) const
{
    if (!index.isValid() || index.row() < 0 || index.column() < 0) {
        return GpgME::Key::null;
    }
    return doMapToKey(index);
}

// Collects the keys of the indexes in their given order and skips indexes without a key. Only
// neighbors with equal fingerprints are merged: indexes for the keys A, A, B give A, B, but A, B,
// A keeps all three. Callers that need distinct keys must pass indexes grouped by row.
std::vector<GpgME::Key> AbstractKeyListModel::keys(const QList<QModelIndex> &indexes) const
{
    std::vector<GpgME::Key> result;
    result.reserve(indexes.size());
    for (const QModelIndex &index : indexes) {
        GpgME::Key k = key(index);
        if (!k.isNull()) {
            result.push_back(std::move(k));
        }
    }
    // The indexes of one row in several columns come one after the other.
    result.erase(std::unique(result.begin(), result.end(), _detail::ByFingerprint<std::equal_to>()), result.end());
    return result;
}

// The counterpart of key(), with the same check in front of doMapToGroup(); a null group means
// that the index shows no group.
KeyGroup AbstractKeyListModel::group(const QModelIndex &index) const
{
    if (!index.isValid() || index.row() < 0 || index.column() < 0) {
        return KeyGroup();
    }
    return doMapToGroup(index);
}

QModelIndex AbstractKeyListModel::index(const GpgME::Key &key) const
{
    return index(key, 0);
}

// A null key or a column out of range gives an invalid index without reaching doMapFromKey().
QModelIndex AbstractKeyListModel::index(const GpgME::Key &key, int column) const
{
    if (key.isNull() || !isValidColumn(column)) {
        return QModelIndex();
    }
    return doMapFromKey(key, column);
}

// The result has one entry per key at the same position. A null key leaves an invalid index in its
// place, so callers must check each entry but can pair the two lists by position.
QList<QModelIndex> AbstractKeyListModel::indexes(const std::vector<GpgME::Key> &keys) const
{
    QList<QModelIndex> result;
    result.reserve(static_cast<qsizetype>(keys.size()));
    for (const GpgME::Key &key : keys) {
        result.append(index(key));
    }
    return result;
}

QModelIndex AbstractKeyListModel::index(const KeyGroup &group) const
{
    return index(group, 0);
}

// Null groups and bad columns end here, as they do for keys, and doMapFromGroup() sees valid
// arguments only.
QModelIndex AbstractKeyListModel::index(const KeyGroup &group, int column) const
{
    if (group.isNull() || !isValidColumn(column)) {
        return QModelIndex();
    }
    return doMapFromGroup(group, column);
}

// The parent is ignored: every level has the same columns, also where the rows form a tree.
int AbstractKeyListModel::columnCount(const QModelIndex &) const
{
    return KeyList::NumColumns;
}

// Titles exist for the horizontal header only, and the tooltip repeats the title, which helps when
// a narrow section cuts it off.
QVariant AbstractKeyListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || !isValidColumn(section)
        || (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::ToolTipRole)) {
        return QVariant();
    }
    const QString text = headerText(section);
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// A row shows either a key or a group. The key is tried first, and the group lookup happens only
// when there is none; an index that matches neither gives an invalid QVariant.
QVariant AbstractKeyListModel::data(const QModelIndex &index, int role) const
{
    const GpgME::Key k = key(index);
    if (!k.isNull()) {
        return d->keyData(k, index.row(), index.column(), role);
    }
    const KeyGroup g = group(index);
    if (!g.isNull()) {
        return d->groupData(g, index.column(), role);
    }
    return QVariant();
}

// Only whole groups can be set, whatever the role: a value that does not convert to KeyGroup is
// refused before doSetGroupData() is called. Keys cannot be edited this way.
bool AbstractKeyListModel::setData(const QModelIndex &index, const QVariant &value, int)
{
    if (!value.canConvert<KeyGroup>()) {
        return false;
    }
    return doSetGroupData(index, value.value<KeyGroup>());
}

Qt::ItemFlags AbstractKeyListModel::flags(const QModelIndex &index) const
{
    if (d->dragHandler) {
        return d->dragHandler->flags(index);
    }
    return QAbstractItemModel::flags(index);
}

QStringList AbstractKeyListModel::mimeTypes() const
{
    if (d->dragHandler) {
        return d->dragHandler->mimeTypes();
    }
    return QAbstractItemModel::mimeTypes();
}

QMimeData *AbstractKeyListModel::mimeData(const QModelIndexList &indexes) const
{
    if (d->dragHandler) {
        return d->dragHandler->mimeData(indexes);
    }
    return QAbstractItemModel::mimeData(indexes);
}

// Replaces the key rows and leaves the groups alone. The extra origins are stored before the reset
// ends, because views read the cells again as soon as endResetModel() is called. Inside a running
// reset, the caller that began it also ends it.
void AbstractKeyListModel::setKeys(const std::vector<GpgME::Key> &keys, const std::vector<GpgME::Key::Origin> &extraOrigins)
{
    const bool inReset = modelResetInProgress();
    if (!inReset) {
        beginResetModel();
    }
    clear(KeyItems);
    addKeys(keys);
    d->extraOrigins = extraOrigins;
    if (!inReset) {
        endResetModel();
    }
}

// Switches between following the key cache and holding what the caller sets. Both settings are
// stored before the reload, which reads them. Turning it off removes keys and groups alike;
// turning it on fills the model at once instead of waiting for the cache's next change.
void AbstractKeyListModel::useKeyCache(bool value, KeyList::Options options)
{
    d->keyListOptions = options;
    d->followKeyCache = value;
    const std::shared_ptr<const KeyCache> cache = KeyCache::instance();
    // One connection to the cache, however often this is called: a second one would only repeat
    // the same reload on every change. A new cache (the old one was let go) gets a new one.
    if (cache != d->keyCache || !d->keyCacheConnection) {
        // On the first call the connection is still a default one, for which disconnect() does
        // nothing.
        QObject::disconnect(d->keyCacheConnection);
        // The shared pointer keeps the followed cache alive, so that a reload reads from the very
        // object whose signal asked for it.
        d->keyCache = cache;
        d->keyCacheConnection = connect(cache.get(), &KeyCache::keysMayHaveChanged, this, [this]() {
            d->updateFromKeyCache();
        });
    }
    if (value) {
        d->updateFromKeyCache();
    } else {
        clear(AllItemTypes);
    }
}

// A single key needs no sorting, so it goes straight to doAddKeys(). When that reports no index,
// the result is an invalid one instead of a read from an empty list.
QModelIndex AbstractKeyListModel::addKey(const GpgME::Key &key)
{
    const QList<QModelIndex> indexes = doAddKeys(std::vector<GpgME::Key>{key});
    return indexes.isEmpty() ? QModelIndex() : indexes.front();
}

// Hands doAddKeys() a list without null keys, sorted by fingerprint: keys with the fingerprints B,
// null and A arrive as A, B. Implementations may count on that order. Callers should not pair the
// returned indexes with their own list by position, since it may have been reordered or shortened.
QList<QModelIndex> AbstractKeyListModel::addKeys(const std::vector<GpgME::Key> &keys)
{
    std::vector<GpgME::Key> sorted;
    sorted.reserve(keys.size());
    std::copy_if(keys.cbegin(), keys.cend(), std::back_inserter(sorted), [](const GpgME::Key &key) {
        return !key.isNull();
    });
    // Stable, so that of two keys with the same fingerprint the later one is stored last and wins.
    std::stable_sort(sorted.begin(), sorted.end(), _detail::ByFingerprint<std::less>());
    return doAddKeys(sorted);
}

// The cached texts go together with the row. Each entry holds a copy of its key and would
// otherwise keep the key's data in memory after the model has dropped it.
void AbstractKeyListModel::removeKey(const GpgME::Key &key)
{
    if (key.isNull()) {
        return;
    }
    doRemoveKey(key);
    d->prettyEMailCache.remove(key.primaryFingerprint());
    d->remarksCache.remove(key.primaryFingerprint());
}

// Replaces the group rows only. Since clear() is told GroupItems, the keys and their cached texts
// stay.
void AbstractKeyListModel::setGroups(const std::vector<KeyGroup> &groups)
{
    const bool inReset = modelResetInProgress();
    if (!inReset) {
        beginResetModel();
    }
    clear(GroupItems);
    doSetGroups(groups);
    if (!inReset) {
        endResetModel();
    }
}

QModelIndex AbstractKeyListModel::addGroup(const KeyGroup &group)
{
    if (group.isNull()) {
        return QModelIndex();
    }
    return doAddGroup(group);
}

// False for a null group; otherwise the answer of doRemoveGroup() is passed on.
bool AbstractKeyListModel::removeGroup(const KeyGroup &group)
{
    if (group.isNull()) {
        return false;
    }
    return doRemoveGroup(group);
}

// Removes the rows of the given types, which can be combined. When keys go, both text caches are
// emptied as well, before the reset ends and views ask for cells again. Without that, entries for
// the keys of earlier listings would pile up with each reload, because every entry holds its key.
void AbstractKeyListModel::clear(ItemTypes types)
{
    const bool inReset = modelResetInProgress();
    if (!inReset) {
        beginResetModel();
    }
    doClear(types);
    if (types & KeyItems) {
        d->prettyEMailCache.clear();
        d->remarksCache.clear();
    }
    if (!inReset) {
        endResetModel();
    }
}
}
