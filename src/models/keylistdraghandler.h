// How a key list model drags its items: hosts that let keys be dragged out of a list supply an
// implementation, and the model hands its MIME data, item flags and MIME types to it.
#pragma once

#include <QList>
#include <QModelIndex>
#include <QStringList>

class QMimeData;

namespace Tamber
{
class DragHandler
{
public:
    virtual ~DragHandler()
    {
    }

    // A new object for the dragged indexes; the caller owns it.
    virtual QMimeData *mimeData(const QModelIndexList &indexes) const = 0;
    virtual Qt::ItemFlags flags(const QModelIndex &index) const = 0;
    virtual QStringList mimeTypes() const = 0;
};
}
