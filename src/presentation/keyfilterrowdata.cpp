/*
 * Answers an item role with one property of the filter, through a single switch that keeps no
 * state.
 */
#include "presentation/keyfilterrowdata_p.h"

namespace Tamber
{
QVariant keyFilterRowData(const std::shared_ptr<KeyFilter> &filter, int role)
{
    // The filter is dereferenced for the handled roles, so callers must pass a non-null pointer.
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return filter->name();
    case Qt::DecorationRole:
        return filter->icon();
    case Qt::ToolTipRole:
        return filter->description();
    case Qt::UserRole:
        return filter->id();
    case Qt::UserRole + 1:
        return QVariant::fromValue(filter->availableMatchContexts());
    case Qt::UserRole + 2:
        return QVariant::fromValue(filter);
    default:
        return QVariant();
    }
}
}
