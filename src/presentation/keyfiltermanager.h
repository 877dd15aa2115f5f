// The process-wide list of key filters: seven built-in filters first, then the filters configured
// in the "Key Filter #<n>" groups of "libcorvanerc", the more specific ones first. Views ask it which
// filter a key belongs to and which font, colours and icon a key or user ID gets; combo boxes show
// its list model. It can restrict the list to the filters that suit one protocol.
//
// The list is rebuilt by reload() and by a change of protocol. The references that the lookups
// return point into that list (or to a process-wide empty pointer when nothing is found): copy the
// shared pointer to keep a filter beyond the next rebuild.
//
// Meant for the GUI thread.
#pragma once

#include "presentation/keyfilter.h"

#include <gpgme++/global.h>

#include <QList>
#include <QObject>

#include <memory>
#include <vector>

class QAbstractItemModel;
class QIcon;
class QModelIndex;
class ZfConfigGroup;

namespace Tamber
{
class KeyFilterManager : public QObject
{
    Q_OBJECT
public:
    // Becomes the instance that instance() returns. It deletes itself when the application is about
    // to quit, unless someone deleted it before.
    explicit KeyFilterManager(QObject *parent = nullptr);
    ~KeyFilterManager() override;

    // The current instance; creates one without parent when there is none.
    static KeyFilterManager *instance();

    // Builds the filter list anew from the built-in filters and the configuration file.
    void reload();

    // The configured filter groups for the protocol (all that suit either for
    // GpgME::UnknownProtocol), most specific first; groups of equal specificity by ascending number.
    static QList<ZfConfigGroup> loadKeyFilterConfigGroups(GpgME::Protocol protocol);

    // Keeps only the filters that suit the protocol from now on (GpgME::UnknownProtocol: all).
    void alwaysFilterByProtocol(GpgME::Protocol protocol);
    GpgME::Protocol protocol() const;

    // The first filter of the list that matches; an empty pointer when none does.
    const std::shared_ptr<KeyFilter> &filterMatching(const GpgME::Key &key, KeyFilter::MatchContexts contexts) const;
    std::vector<std::shared_ptr<KeyFilter>> filtersMatching(const GpgME::Key &key, KeyFilter::MatchContexts contexts) const;
    // By exact id; an empty pointer when there is none.
    const std::shared_ptr<KeyFilter> &keyFilterByID(const QString &id) const;

    // One row per filter: name (display and edit), icon name (decoration), description (tool tip),
    // id (Qt::UserRole), match contexts (Qt::UserRole + 1), the filter itself (Qt::UserRole + 2).
    QAbstractItemModel *model() const;
    const std::shared_ptr<KeyFilter> &fromModelIndex(const QModelIndex &index) const;
    QModelIndex toModelIndex(const std::shared_ptr<KeyFilter> &filter) const;

    // What the filters of the appearance context make of a key or user ID: the font flags of all
    // matching filters together; the colour and icon of the first matching filter that has one.
    QFont font(const GpgME::Key &key, const QFont &baseFont) const;
    QColor fgColor(const GpgME::Key &key) const;
    QColor bgColor(const GpgME::Key &key) const;
    QColor fgColor(const GpgME::UserID &userID) const;
    QColor bgColor(const GpgME::UserID &userID) const;
    QIcon icon(const GpgME::Key &key) const;

Q_SIGNALS:
    void alwaysFilterByProtocolChanged(GpgME::Protocol protocol);

private:
    class Private;
    std::unique_ptr<Private> d;
    static KeyFilterManager *mSelf;
};
}
