// The order in which the attributes of a distinguished name are shown, and the attributes the
// library knows with their display labels.
//
// The order is kept in memory for the whole process; the host sets it (for instance from its own
// settings) with setOrder, on the GUI thread. An entry "_X_" stands for every attribute the order
// does not name; without it those attributes are not shown in the pretty forms.
#pragma once

#include <QString>
#include <QStringList>

namespace Tamber::DNAttributes
{
// The current order; the default order while none (or an empty one) is set.
QStringList order();
// Replaces the current order as given: entries are not checked, duplicates stay.
void setOrder(const QStringList &order);
// "CN", "L", "_X_", "OU", "O", "C".
QStringList defaultOrder();
// The known attribute names in ascending order ("BC", "C", "CN", ..., "TEL", "UID").
QStringList names();
// The translated label of an attribute name (trimmed and upper-cased first); empty when unknown.
QString nameToLabel(const QString &name);
}
