// What a list model of key filters shows in a row that holds a filter: the name (display and edit
// roles), the icon name (decoration), the description (tool tip), the id (Qt::UserRole), the match
// contexts (Qt::UserRole + 1) and the filter itself (Qt::UserRole + 2).
#pragma once

#include "presentation/keyfilter.h"

#include <QVariant>

#include <memory>

namespace Tamber
{
// An invalid QVariant for any other role.
QVariant keyFilterRowData(const std::shared_ptr<KeyFilter> &filter, int role);
}
