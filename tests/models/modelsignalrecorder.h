// Writes down the structural signals of a key list model as short lines, in the order they come,
// with parents named by their Name cell ("top" for the root), so that a test can compare the whole
// sequence an operation emits.
#pragma once

#include "models/abstractkeylistmodel.h"

#include <QObject>
#include <QStringList>

// Connects in the constructor with itself as the context object, so the connections end with
// whichever of model and recorder goes first. The model is not owned and is asked for names just
// while it emits.
class ModelSignalRecorder : public QObject
{
public:
    explicit ModelSignalRecorder(Tamber::AbstractKeyListModel *model)
        : mModel(model)
    {
        using M = Tamber::AbstractKeyListModel;
        connect(model, &M::modelAboutToBeReset, this, [this]() {
            lines << QStringLiteral("reset-begin");
        });
        connect(model, &M::modelReset, this, [this]() {
            lines << QStringLiteral("reset");
        });
        // Rows are inclusive, as Qt gives them: "insert top 2-2" is one row. The closing signal
        // adds a bare word, since it belongs to the line before it.
        connect(model, &M::rowsAboutToBeInserted, this, [this](const QModelIndex &parent, int first, int last) {
            lines << QStringLiteral("insert %1 %2-%3").arg(name(parent)).arg(first).arg(last);
        });
        connect(model, &M::rowsInserted, this, [this]() {
            lines << QStringLiteral("inserted");
        });
        connect(model, &M::rowsAboutToBeRemoved, this, [this](const QModelIndex &parent, int first, int last) {
            lines << QStringLiteral("remove %1 %2-%3").arg(name(parent)).arg(first).arg(last);
        });
        connect(model, &M::rowsRemoved, this, [this]() {
            lines << QStringLiteral("removed");
        });
        // Names the changed row itself, not its parent, with the text after the change: "changed
        // [Renamed] 2:0-16" is row 2, columns 0 to 16.
        connect(model, &M::dataChanged, this, [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
            lines << QStringLiteral("changed %1 %2:%3-%4")
                         .arg(name(topLeft.siblingAtColumn(0)))
                         .arg(topLeft.row())
                         .arg(topLeft.column())
                         .arg(bottomRight.column());
        });
        // The model's own pair of signals; the row move between them shows up as ordinary remove
        // and insert lines.
        connect(model, &M::rowAboutToBeMoved, this, [this](const QModelIndex &parent, int row) {
            lines << QStringLiteral("about-to-move %1 %2").arg(name(parent)).arg(row);
        });
        connect(model, &M::rowMoved, this, [this](const QModelIndex &parent, int row) {
            lines << QStringLiteral("moved %1 %2").arg(name(parent)).arg(row);
        });
    }

    // Empties the record, so the next call returns only what came later.
    QStringList take()
    {
        QStringList result;
        result.swap(lines);
        return result;
    }

    QStringList lines;

private:
    QString name(const QModelIndex &index) const
    {
        if (!index.isValid()) {
            return QStringLiteral("top");
        }
        const QString text = mModel->data(index.siblingAtColumn(0), Qt::DisplayRole).toString();
        // Brackets keep a row called top apart from the root.
        return text.isEmpty() ? QStringLiteral("?") : QLatin1Char('[') + text + QLatin1Char(']');
    }

    Tamber::AbstractKeyListModel *mModel;
};
