/*
 * Keeps one ordered vector of filters and answers lookups by walking it from the front, so a
 * filter's position decides which one wins. reload() rebuilds the vector from the built-in filters
 * and the configured groups that loadKeyFilterConfigGroups() has chosen and sorted, then adjusts
 * it to the stored protocol; construction and a change of protocol go through it too. The list
 * model holds no copy but reads the same vector, which is why changes to the vector stand between
 * beginReset() and endReset(). Colours and icons stop at the first usable match, whereas fonts
 * merge the flags of the matching filters.
 */
#include "presentation/keyfiltermanager.h"

#include "environment/compliance.h"
#include "environment/librarylog.h"
#include "presentation/builtinkeyfilters_p.h"
#include "presentation/keyfilterprotocol_p.h"
#include "presentation/keyfilterrowdata_p.h"
#include "presentation/zfconfigbasedkeyfilter.h"

#include <zf/zfconfiggroup.h>
#include <zf/zfsharedconfig.h>

#include <QAbstractListModel>
#include <QCoreApplication>
#include <QIcon>
#include <QRegularExpression>

#include <algorithm>
#include <iterator>
#include <map>

namespace Tamber
{
namespace
{
// What the lookups hand out when nothing is found: a reference that never dangles.
const std::shared_ptr<KeyFilter> &noFilter()
{
    static const std::shared_ptr<KeyFilter> empty;
    return empty;
}

// The number after "Key Filter #"; one beyond int counts as 0.
int keyFilterGroupNumber(const QString &groupName)
{
    static const qsizetype prefixLength = QStringLiteral("Key Filter #").size();
    bool ok = false;
    const int number = groupName.mid(prefixLength).toInt(&ok);
    return ok ? number : 0;
}

// By number; of two names with the same number (say "#2" and "#02") the first one wins.
QStringList keyFilterGroupNames(const ZfSharedConfig &config)
{
    static const QRegularExpression pattern(QStringLiteral("^Key Filter #\\d+$"));
    // The map orders numerically, so #2 comes before #10, where sorting by name would reverse
    // them; emplace() keeps an entry that is already there. Numbers too large for an int share key
    // 0 with #0, so one group at most survives among them.
    std::map<int, QString> byNumber;
    const QStringList groups = config.groupList();
    for (const QString &group : groups) {
        if (pattern.match(group).hasMatch()) {
            byNumber.emplace(keyFilterGroupNumber(group), group);
        }
    }
    QStringList names;
    for (const auto &entry : byNumber) {
        names.push_back(entry.second);
    }
    return names;
}

// A group without "is-openpgp-key" suits either protocol.
bool suitsProtocol(const ZfConfigGroup &group, GpgME::Protocol protocol)
{
    if (protocol == GpgME::UnknownProtocol) {
        return true;
    }
    const bool wanted = protocol == GpgME::OpenPGP;
    // The wanted value doubles as the default, so a missing entry compares equal. For a protocol
    // other than OpenPGP wanted is false: an entry of true drops the group, false or none keeps
    // it.
    return group.readEntry("is-openpgp-key", wanted) == wanted;
}

QStringList namesOf(const QList<ZfConfigGroup> &groups)
{
    QStringList names;
    for (const ZfConfigGroup &group : groups) {
        names.push_back(group.name());
    }
    return names;
}

enum class Colour { Foreground, Background };

QColor colourOf(const KeyFilter &filter, Colour which)
{
    return which == Colour::Foreground ? filter.fgColor() : filter.bgColor();
}
}

KeyFilterManager *KeyFilterManager::mSelf = nullptr;

class KeyFilterManager::Private
{
public:
    class Model;

    Private();
    ~Private();

    std::vector<std::shared_ptr<KeyFilter>> filters;
    std::unique_ptr<Model> model;
    GpgME::Protocol protocol = GpgME::UnknownProtocol;

    // A matching filter without a valid colour does not end the search. The colour is looked at
    // first: it is far cheaper than matching, and most filters set none.
    template<typename Matches>
    QColor firstValidColour(const Matches &matches, Colour which) const
    {
        // Say the first filter has no such colour, the second has red but does not match, and the
        // third has green and matches: the first is skipped unmatched, the second is asked, and
        // green is returned.
        for (const std::shared_ptr<KeyFilter> &filter : filters) {
            const QColor colour = colourOf(*filter, which);
            if (colour.isValid() && matches(*filter)) {
                return colour;
            }
        }
        return QColor();
    }
};

// A flat list: no rows below any row, so that views and proxies never take the list for children
// of one of its own rows.
class KeyFilterManager::Private::Model : public QAbstractListModel
{
public:
    explicit Model(const KeyFilterManager::Private *manager)
        : m(manager)
    {
    }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m->filters.size());
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        // Guards the vector access: foreign indexes and rows at or past the end, such as row 9 of
        // 9 filters, get an empty QVariant.
        if (!index.isValid() || index.model() != this || index.row() < 0
            || static_cast<std::size_t>(index.row()) >= m->filters.size()) {
            return QVariant();
        }
        return keyFilterRowData(m->filters[index.row()], role);
    }

    // The resets are the model's own business; the manager announces its list changes through them.
    void beginReset()
    {
        beginResetModel();
    }
    void endReset()
    {
        endResetModel();
    }

private:
    const KeyFilterManager::Private *m;
};

KeyFilterManager::Private::Private()
    : model(new Model(this))
{
}

// Defined after Model because deleting it through the unique_ptr needs the complete type.
KeyFilterManager::Private::~Private() = default;

KeyFilterManager::KeyFilterManager(QObject *parent)
    : QObject(parent)
    , d(new Private)
{
    mSelf = this;
    if (QCoreApplication *application = QCoreApplication::instance()) {
        connect(application, &QCoreApplication::aboutToQuit, this, &QObject::deleteLater);
    }
    reload();
}

KeyFilterManager::~KeyFilterManager()
{
    // A host may build a manager of its own beside the process-wide one; whichever goes first must
    // leave the other one in place as the instance.
    if (mSelf == this) {
        mSelf = nullptr;
    }
    d->model->beginReset();
    d->filters.clear();
    d->model->endReset();
}

KeyFilterManager *KeyFilterManager::instance()
{
    if (!mSelf) {
        // The constructor stores the new object in mSelf, so the result of new needs no assignment
        // here.
        new KeyFilterManager;
    }
    return mSelf;
}

void KeyFilterManager::reload()
{
    d->model->beginReset();
    // The order of these steps matters: built-in filters come first and thereby win over
    // configured ones in first-match lookups, and the protocol adjustment sees the complete list.
    // Configured filters are new objects after this, even when the configuration has not changed.
    d->filters = createBuiltInKeyFilters();
    const QList<ZfConfigGroup> groups = loadKeyFilterConfigGroups(d->protocol);
    for (const ZfConfigGroup &group : groups) {
        d->filters.push_back(std::make_shared<ZfConfigBasedKeyFilter>(group));
    }
    KeyFilterProtocol::adjustToProtocol(d->filters, d->protocol);
    d->model->endReset();
    qCDebug(TAMBER_LOG) << "KeyFilterManager::" << "reload" << "final filter count is" << d->filters.size();
}

QList<ZfConfigGroup> KeyFilterManager::loadKeyFilterConfigGroups(GpgME::Protocol protocol)
{
    const ZfSharedConfig::Ptr config =
        ZfSharedConfig::openConfig(QStringLiteral("libcorvanerc"), ZfConfigBase::FullConfig, QStandardPaths::GenericConfigLocation);
    // Outside a compliant mode, filters for the compliance states would only mislead.
    const bool keepComplianceFilters = DeVSCompliance::isCompliant();

    struct Candidate {
        ZfConfigGroup group;
        unsigned int specificity;
    };
    std::vector<Candidate> candidates;
    const QStringList names = keyFilterGroupNames(*config);
    for (const QString &name : names) {
        const ZfConfigGroup group(config, name);
        // The mere presence of "is-de-vs" drops the group outside a compliant mode, whether its
        // value is true or false.
        if ((!keepComplianceFilters && group.hasKey("is-de-vs")) || !suitsProtocol(group, protocol)) {
            continue;
        }
        candidates.push_back({group, ZfConfigBasedKeyFilter(group).specificity()});
    }
    // Stable, because equal specificities must keep the ascending group numbers they arrive in: #1
    // with 5, #2 with 9 and #3 with 5 become #2, #1, #3.
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate &left, const Candidate &right) {
        return left.specificity > right.specificity;
    });

    QList<ZfConfigGroup> result;
    for (const Candidate &candidate : candidates) {
        result.push_back(candidate.group);
    }
    qCDebug(TAMBER_LOG) << "loadKeyFilterConfigGroups" << "result:" << namesOf(result);
    return result;
}

void KeyFilterManager::alwaysFilterByProtocol(GpgME::Protocol protocol)
{
    // Setting the current protocol again does not re-read the configuration; call reload() for
    // that.
    if (protocol == d->protocol) {
        return;
    }
    // reload() reads the stored protocol, so it has to be set first; the signal comes last so that
    // receivers find the new list in place.
    d->protocol = protocol;
    reload();
    Q_EMIT alwaysFilterByProtocolChanged(protocol);
}

GpgME::Protocol KeyFilterManager::protocol() const
{
    return d->protocol;
}

const std::shared_ptr<KeyFilter> &KeyFilterManager::filterMatching(const GpgME::Key &key,
                                                                   KeyFilter::MatchContexts contexts) const
{
    const auto it = std::find_if(d->filters.cbegin(), d->filters.cend(), [&key, contexts](const std::shared_ptr<KeyFilter> &filter) {
        return filter->matches(key, contexts);
    });
    // Both arms are lvalues of the same const type, so the returned reference names the list's own
    // element or the static empty pointer, not a temporary.
    return it != d->filters.cend() ? *it : noFilter();
}

std::vector<std::shared_ptr<KeyFilter>> KeyFilterManager::filtersMatching(const GpgME::Key &key,
                                                                          KeyFilter::MatchContexts contexts) const
{
    std::vector<std::shared_ptr<KeyFilter>> result;
    std::copy_if(d->filters.cbegin(), d->filters.cend(), std::back_inserter(result),
                 [&key, contexts](const std::shared_ptr<KeyFilter> &filter) {
                     return filter->matches(key, contexts);
                 });
    return result;
}

const std::shared_ptr<KeyFilter> &KeyFilterManager::keyFilterByID(const QString &id) const
{
    const auto it = std::find_if(d->filters.cbegin(), d->filters.cend(), [&id](const std::shared_ptr<KeyFilter> &filter) {
        return filter->id() == id;
    });
    return it != d->filters.cend() ? *it : noFilter();
}

QAbstractItemModel *KeyFilterManager::model() const
{
    return d->model.get();
}

const std::shared_ptr<KeyFilter> &KeyFilterManager::fromModelIndex(const QModelIndex &index) const
{
    // An index from a proxy model is rejected here and has to be mapped to the source model first.
    // An index kept across a reload may still pass and then yields whichever filter now has that
    // row.
    if (!index.isValid() || index.model() != d->model.get() || index.row() < 0
        || static_cast<std::size_t>(index.row()) >= d->filters.size()) {
        return noFilter();
    }
    return d->filters[index.row()];
}

QModelIndex KeyFilterManager::toModelIndex(const std::shared_ptr<KeyFilter> &filter) const
{
    if (!filter) {
        return QModelIndex();
    }
    // Compares pointers, not ids: a configured filter held from before a reload is no longer
    // found, even if its id is still in the list.
    const auto it = std::find(d->filters.cbegin(), d->filters.cend(), filter);
    if (it == d->filters.cend()) {
        return QModelIndex();
    }
    return d->model->index(static_cast<int>(std::distance(d->filters.cbegin(), it)), 0);
}

QFont KeyFilterManager::font(const GpgME::Key &key, const QFont &baseFont) const
{
    // Starts with no flags set and does not stop at a match: a matching bold filter and a matching
    // strike-out filter together give bold strike-out text, in whatever order they stand.
    KeyFilter::FontDescription description;
    for (const std::shared_ptr<KeyFilter> &filter : d->filters) {
        if (filter->matches(key, KeyFilter::Appearance)) {
            description = description.resolve(filter->fontDescription());
        }
    }
    return description.font(baseFont);
}

QColor KeyFilterManager::fgColor(const GpgME::Key &key) const
{
    return d->firstValidColour(
        [&key](const KeyFilter &filter) {
            return filter.matches(key, KeyFilter::Appearance);
        },
        Colour::Foreground);
}

QColor KeyFilterManager::bgColor(const GpgME::Key &key) const
{
    return d->firstValidColour(
        [&key](const KeyFilter &filter) {
            return filter.matches(key, KeyFilter::Appearance);
        },
        Colour::Background);
}

QColor KeyFilterManager::fgColor(const GpgME::UserID &userID) const
{
    // User IDs are matched through their own overload, so a key's colour and its user ID's colour
    // can come from different filters.
    return d->firstValidColour(
        [&userID](const KeyFilter &filter) {
            return filter.matches(userID, KeyFilter::Appearance);
        },
        Colour::Foreground);
}

QColor KeyFilterManager::bgColor(const GpgME::UserID &userID) const
{
    return d->firstValidColour(
        [&userID](const KeyFilter &filter) {
            return filter.matches(userID, KeyFilter::Appearance);
        },
        Colour::Background);
}

QIcon KeyFilterManager::icon(const GpgME::Key &key) const
{
    // As with the colours, filters without an icon are skipped before they are matched.
    for (const std::shared_ptr<KeyFilter> &filter : d->filters) {
        const QString iconName = filter->icon();
        if (!iconName.isEmpty() && filter->matches(key, KeyFilter::Appearance)) {
            // The first match with an icon name ends the search, even if the theme has no such
            // icon and the result is empty.
            return QIcon::fromTheme(iconName);
        }
    }
    return QIcon();
}
}
