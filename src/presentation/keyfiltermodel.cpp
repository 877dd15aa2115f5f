#include "presentation/keyfiltermodel.h"

#include "environment/librarylog.h"
#include "presentation/defaultkeyfilter.h"
#include "presentation/keyfiltermanager.h"
#include "presentation/keyfilterprotocol_p.h"
#include "presentation/keyfilterrowdata_p.h"

#include <QPointer>

#include <algorithm>
#include <vector>

namespace Tamber
{
namespace
{
struct CustomFilter {
    std::shared_ptr<KeyFilter> filter;
    // Null for a filter that is no DefaultKeyFilter: those have no OpenPGP criterion to fit.
    std::shared_ptr<DefaultKeyFilter> defaultFilter;
    // What the host gave it. Every fitting to a protocol starts from this rather than from what an
    // earlier fitting set, so that a filter that did not care about the protocol keeps not caring.
    DefaultKeyFilter::TriState originalOpenPGPCriterion = DefaultKeyFilter::DoesNotMatter;
};
}

class KeyFilterModel::Private
{
public:
    std::vector<CustomFilter> customFilters;
    QPointer<KeyFilterManager> manager;

    int customCount() const
    {
        return static_cast<int>(customFilters.size());
    }

    GpgME::Protocol protocol() const
    {
        return manager ? manager->protocol() : GpgME::UnknownProtocol;
    }

    // Filters removed here do not come back when the protocol changes again.
    void adjustToProtocol(GpgME::Protocol protocol)
    {
        customFilters.erase(std::remove_if(customFilters.begin(), customFilters.end(),
                                           [protocol](const CustomFilter &custom) {
                                               return custom.defaultFilter
                                                   && KeyFilterProtocol::contradicts(custom.originalOpenPGPCriterion, protocol);
                                           }),
                            customFilters.end());
        for (const CustomFilter &custom : customFilters) {
            if (custom.defaultFilter) {
                custom.defaultFilter->setIsOpenPGP(KeyFilterProtocol::criterionFor(custom.originalOpenPGPCriterion, protocol));
            }
        }
    }
};

KeyFilterModel::KeyFilterModel(QObject *parent)
    : QSortFilterProxyModel(parent)
    , d(new Private)
{
    KeyFilterManager *manager = KeyFilterManager::instance();
    d->manager = manager;
    setSourceModel(manager->model());
    connect(manager, &KeyFilterManager::alwaysFilterByProtocolChanged, this, [this](GpgME::Protocol protocol) {
        beginResetModel();
        d->adjustToProtocol(protocol);
        endResetModel();
    });
}

KeyFilterModel::~KeyFilterModel() = default;

void KeyFilterModel::prependCustomFilter(const std::shared_ptr<KeyFilter> &filter)
{
    if (!filter) {
        // A row without a filter would have nothing to show and nothing to match.
        qCDebug(TAMBER_LOG) << "KeyFilterModel::prependCustomFilter" << "ignoring an empty filter";
        return;
    }
    beginResetModel();
    CustomFilter custom;
    custom.filter = filter;
    custom.defaultFilter = std::dynamic_pointer_cast<DefaultKeyFilter>(filter);
    if (custom.defaultFilter) {
        custom.originalOpenPGPCriterion = custom.defaultFilter->isOpenPGP();
    }
    d->customFilters.insert(d->customFilters.begin(), std::move(custom));
    d->adjustToProtocol(d->protocol());
    endResetModel();
}

bool KeyFilterModel::isCustomFilter(int row) const
{
    return row >= 0 && row < d->customCount();
}

// A flat list: no rows under any row, so that a view never nests the list into itself.
int KeyFilterModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid()) {
        return 0;
    }
    return QSortFilterProxyModel::rowCount(QModelIndex()) + d->customCount();
}

int KeyFilterModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 1;
}

QModelIndex KeyFilterModel::index(int row, int column, const QModelIndex &parent) const
{
    if (parent.isValid() || row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) {
        return QModelIndex();
    }
    if (isCustomFilter(row)) {
        return createIndex(row, column);
    }
    // The base proxy finds its mapping through the internal pointer of its own index.
    const QModelIndex baseIndex = QSortFilterProxyModel::index(row - d->customCount(), column, QModelIndex());
    if (!baseIndex.isValid()) {
        return QModelIndex();
    }
    return createIndex(row, column, baseIndex.internalPointer());
}

QModelIndex KeyFilterModel::parent(const QModelIndex &) const
{
    return QModelIndex();
}

// The base proxy would look for a mapping behind a custom row, which has none.
QModelIndex KeyFilterModel::sibling(int row, int column, const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != this) {
        return QModelIndex();
    }
    return this->index(row, column);
}

bool KeyFilterModel::hasChildren(const QModelIndex &parent) const
{
    return !parent.isValid() && rowCount() > 0;
}

// The root is no item: views and Qt's model checks take flags there as what may be dropped on
// the list, and nothing may.
Qt::ItemFlags KeyFilterModel::flags(const QModelIndex &index) const
{
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}

QModelIndex KeyFilterModel::mapToSource(const QModelIndex &proxyIndex) const
{
    if (!proxyIndex.isValid() || proxyIndex.model() != this || isCustomFilter(proxyIndex.row())) {
        return QModelIndex();
    }
    return QSortFilterProxyModel::mapToSource(
        createIndex(proxyIndex.row() - d->customCount(), proxyIndex.column(), proxyIndex.internalPointer()));
}

QModelIndex KeyFilterModel::mapFromSource(const QModelIndex &sourceIndex) const
{
    const QModelIndex baseIndex = QSortFilterProxyModel::mapFromSource(sourceIndex);
    if (!baseIndex.isValid()) {
        return QModelIndex();
    }
    return createIndex(baseIndex.row() + d->customCount(), baseIndex.column(), baseIndex.internalPointer());
}

QVariant KeyFilterModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.model() != this) {
        return QVariant();
    }
    if (isCustomFilter(index.row())) {
        return keyFilterRowData(d->customFilters[index.row()].filter, role);
    }
    return QSortFilterProxyModel::data(index, role);
}

// The base proxy would ask the source, which has no row for a custom filter.
QMap<int, QVariant> KeyFilterModel::itemData(const QModelIndex &index) const
{
    return QAbstractItemModel::itemData(index);
}
}
