/*
 * Holds the font flags that a filter adds to a view's font, and registers two metatypes during
 * static initialisation. FontDescription keeps its flags in a private object that is never shared
 * between copies; create() fills one, resolve() merges two into a third, and font() applies them
 * to a copy of the base font.
 */
#include "presentation/keyfilter.h"

namespace Tamber
{
namespace
{
// The flags type is known by its template name from Q_DECLARE_METATYPE; hosts that connect or
// convert by the typedef's name find it under that name as well.
[[maybe_unused]] const int matchContextsTypeRegistration =
    qRegisterMetaType<KeyFilter::MatchContexts>("Tamber::KeyFilter::MatchContexts");
[[maybe_unused]] const int sharedFilterTypeRegistration = qRegisterMetaType<std::shared_ptr<KeyFilter>>();
}

class KeyFilter::FontDescription::Private
{
public:
    bool bold = false;
    bool italic = false;
    bool strikeOut = false;
};

KeyFilter::FontDescription::FontDescription()
    : d(new Private)
{
}

KeyFilter::FontDescription::FontDescription(const FontDescription &other)
    : d(new Private(*other.d))
{
}

// Copies the flags into the object already owned, so assigning a description to itself changes
// nothing.
KeyFilter::FontDescription &KeyFilter::FontDescription::operator=(const FontDescription &other)
{
    *d = *other.d;
    return *this;
}

// Defaulted here because the unique_ptr needs the complete Private to delete it.
KeyFilter::FontDescription::~FontDescription() = default;

KeyFilter::FontDescription KeyFilter::FontDescription::create(bool bold, bool italic, bool strikeOut)
{
    FontDescription description;
    description.d->bold = bold;
    description.d->italic = italic;
    description.d->strikeOut = strikeOut;
    return description;
}

QFont KeyFilter::FontDescription::font(const QFont &baseFont) const
{
    QFont font = baseFont;
    if (d->bold) {
        font.setWeight(QFont::Bold);
    }
    if (d->italic) {
        font.setStyle(QFont::StyleItalic);
    }
    if (d->strikeOut) {
        font.setStrikeOut(true);
    }
    return font;
}

KeyFilter::FontDescription KeyFilter::FontDescription::resolve(const FontDescription &other) const
{
    // Bold here and italic in other give both; a flag set on either side is never cleared by
    // merging.
    return create(d->bold || other.d->bold, d->italic || other.d->italic, d->strikeOut || other.d->strikeOut);
}

KeyFilter::~KeyFilter() = default;
}
