// The colours of one area of the user interface (a colour set) in one colour group, by their meaning
// rather than by palette slot: normal, alternate and state backgrounds (negative, neutral, positive,
// ...), the matching text colours and the decoration colours of focus and hover.
//
// The colours derive from the application palette, so that they follow the user's light or dark
// appearance; the state colours are fixed hues, lighter on dark backgrounds, and the state
// backgrounds are those hues blended into the set's normal background. A configuration may set any
// of the base colours in the group "Colors:<set>" (see the key names in zfcolorscheme.cpp);
// the derived colours then follow them. A null configuration is the default: the palette alone.
#pragma once

#include "zf/zfsharedconfig.h"

#include <QBrush>
#include <QPalette>
#include <QSharedDataPointer>

class ZfColorScheme
{
public:
    // The numbers are fixed: callers pass and store them.
    enum ColorSet {
        View = 0,          // item views, text fields: the palette's base and text
        Window = 1,        // window backgrounds, labels, frames
        Button = 2,        // push buttons and the like
        Selection = 3,     // selected items
        Tooltip = 4,       // tool tips
        Complementary = 5, // areas set off in the opposite of the window's colours
        Header = 6,        // header areas of windows
        NColorSets,
    };

    enum BackgroundRole {
        NormalBackground = 0,
        AlternateBackground = 1, // every other row of a list
        ActiveBackground = 2,    // something that has the user's attention now
        LinkBackground = 3,
        VisitedBackground = 4,
        NegativeBackground = 5,  // errors, failed checks, "not compliant"
        NeutralBackground = 6,   // warnings, undecided states
        PositiveBackground = 7,  // success, "compliant"
        NBackgroundRoles,
    };

    enum ForegroundRole {
        NormalText = 0,
        InactiveText = 1, // comments, placeholders, less important details
        ActiveText = 2,
        LinkText = 3,
        VisitedText = 4,
        NegativeText = 5,
        NeutralText = 6,
        PositiveText = 7,
        NForegroundRoles,
    };

    enum DecorationRole {
        FocusColor = 0,
        HoverColor = 1,
        NDecorationRoles,
    };

    // An unknown set counts as View; an unknown colour group as Active.
    explicit ZfColorScheme(QPalette::ColorGroup group = QPalette::Active, ColorSet set = View,
                           const ZfSharedConfig::Ptr &config = ZfSharedConfig::Ptr());
    ZfColorScheme(const ZfColorScheme &other);
    ZfColorScheme &operator=(const ZfColorScheme &other);
    ~ZfColorScheme();

    // An unknown role gives the normal background, text or focus colour.
    QBrush background(BackgroundRole role = NormalBackground) const;
    QBrush foreground(ForegroundRole role = NormalText) const;
    QBrush decoration(DecorationRole role) const;

    // Sets the palette's colour role, in the active, inactive and disabled groups, to the scheme's
    // background or foreground of the given role, so that a widget given the palette shows that state.
    static void adjustBackground(QPalette &palette, BackgroundRole newRole = NormalBackground,
                                 QPalette::ColorRole color = QPalette::Base, ColorSet set = View,
                                 const ZfSharedConfig::Ptr &config = ZfSharedConfig::Ptr());
    static void adjustForeground(QPalette &palette, ForegroundRole newRole = NormalText,
                                 QPalette::ColorRole color = QPalette::Text, ColorSet set = View,
                                 const ZfSharedConfig::Ptr &config = ZfSharedConfig::Ptr());

private:
    class Private;
    QSharedDataPointer<Private> d;
};
