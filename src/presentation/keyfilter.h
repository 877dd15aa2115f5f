// A key filter decides whether a key or a user ID belongs to a class of keys, and carries the
// display attributes (colours, font, icon, name, description) that views give to that class.
//
// A filter is always asked within a set of match contexts: in the appearance context a view asks
// which filter styles a row, in the filtering context a view or combo box hides what the filter
// rejects. Each filter names the contexts it takes part in and matches nothing outside them.
//
// Filters are shared objects, held through std::shared_ptr<KeyFilter> and never copied.
#pragma once

#include <gpgme++/key.h>

#include <QColor>
#include <QFlags>
#include <QFont>
#include <QMetaType>
#include <QString>

#include <memory>

namespace Tamber
{
class KeyFilter
{
public:
    // The numbers are fixed: configurations and QVariants carry them.
    enum MatchContext {
        NoMatchContext = 0x0,
        Appearance = 0x1,
        Filtering = 0x2,

        AnyMatchContext = Appearance | Filtering,
    };
    Q_DECLARE_FLAGS(MatchContexts, MatchContext)

    // Bold, italic and strike-out, each either added to a base font or left as the base font has it.
    class FontDescription
    {
    public:
        FontDescription();
        FontDescription(const FontDescription &other);
        FontDescription &operator=(const FontDescription &other);
        ~FontDescription();

        static FontDescription create(bool bold, bool italic, bool strikeOut);

        // The base font with every set flag switched on; a clear flag never switches anything off.
        QFont font(const QFont &baseFont) const;
        // Each flag set when it is set here or in other.
        FontDescription resolve(const FontDescription &other) const;

    private:
        class Private;
        std::unique_ptr<Private> d;
    };

    virtual ~KeyFilter();

    virtual bool matches(const GpgME::Key &key, MatchContexts contexts) const = 0;
    virtual bool matches(const GpgME::UserID &userID, MatchContexts contexts) const = 0;

    // An ordering hint for lists of filters: larger means more specific.
    virtual unsigned int specificity() const = 0;
    virtual QString id() const = 0;
    virtual MatchContexts availableMatchContexts() const = 0;

    // Invalid colours mean "leave the view's colour".
    virtual QColor fgColor() const = 0;
    virtual QColor bgColor() const = 0;

    virtual QString name() const = 0;
    // The name of a theme icon; empty for none.
    virtual QString icon() const = 0;
    virtual QString description() const = 0;

    virtual FontDescription fontDescription() const = 0;

protected:
    KeyFilter() = default;
    KeyFilter(const KeyFilter &) = delete;
    KeyFilter &operator=(const KeyFilter &) = delete;
};
}

Q_DECLARE_OPERATORS_FOR_FLAGS(Tamber::KeyFilter::MatchContexts)
// Known by its template name, and registered under "Tamber::KeyFilter::MatchContexts" too, so that
// it travels in QVariants and queued connections by either name.
Q_DECLARE_METATYPE(Tamber::KeyFilter::MatchContexts)
Q_DECLARE_METATYPE(std::shared_ptr<Tamber::KeyFilter>)
