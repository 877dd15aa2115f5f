#include "zf/zfcolorscheme.h"

#include "zf/zfconfiggroup.h"

#include <QColor>
#include <QGuiApplication>
#include <QSharedData>

#include <array>

namespace
{
// The base colours of a set; everything else is derived from them.
struct BaseColors {
    QColor background;
    QColor alternateBackground;
    QColor text;
    QColor inactiveText;
    QColor activeText;
    QColor link;
    QColor visited;
    QColor negative;
    QColor neutral;
    QColor positive;
    QColor focus;
    QColor hover;
};

QColor mix(const QColor &base, const QColor &other, qreal bias)
{
    const QColor a = base.toRgb();
    const QColor b = other.toRgb();
    const auto blend = [bias](qreal x, qreal y) {
        return x + (y - x) * bias;
    };
    return QColor::fromRgbF(float(blend(a.redF(), b.redF())), float(blend(a.greenF(), b.greenF())),
                            float(blend(a.blueF(), b.blueF())), float(blend(a.alphaF(), b.alphaF())));
}

bool isDark(const QColor &color)
{
    return color.toHsl().lightnessF() < 0.5;
}

// Hues that stay readable: darker ones on light backgrounds, lighter ones on dark backgrounds.
struct StateHues {
    QColor negative;
    QColor neutral;
    QColor positive;
};

StateHues stateHues(const QColor &background)
{
    if (isDark(background)) {
        return {QColor(237, 83, 83), QColor(246, 180, 60), QColor(61, 212, 113)};
    }
    return {QColor(191, 3, 3), QColor(176, 128, 0), QColor(0, 110, 40)};
}

struct PaletteSlots {
    QPalette::ColorRole background;
    QPalette::ColorRole text;
};

PaletteSlots paletteSlots(ZfColorScheme::ColorSet set)
{
    switch (set) {
    case ZfColorScheme::Window:
    case ZfColorScheme::Header:
        return {QPalette::Window, QPalette::WindowText};
    case ZfColorScheme::Button:
        return {QPalette::Button, QPalette::ButtonText};
    case ZfColorScheme::Selection:
        return {QPalette::Highlight, QPalette::HighlightedText};
    case ZfColorScheme::Tooltip:
        return {QPalette::ToolTipBase, QPalette::ToolTipText};
    case ZfColorScheme::Complementary:
        return {QPalette::WindowText, QPalette::Window};
    case ZfColorScheme::View:
    case ZfColorScheme::NColorSets:
        break;
    }
    return {QPalette::Base, QPalette::Text};
}

BaseColors colorsFromPalette(const QPalette &palette, QPalette::ColorGroup group, ZfColorScheme::ColorSet set)
{
    const PaletteSlots slots = paletteSlots(set);
    BaseColors colors;
    colors.background = palette.color(group, slots.background);
    colors.text = palette.color(group, slots.text);
    colors.alternateBackground = set == ZfColorScheme::View ? palette.color(group, QPalette::AlternateBase)
                                                            : mix(colors.background, colors.text, 0.05);
    colors.inactiveText = mix(colors.text, colors.background, 0.4);
    colors.activeText = set == ZfColorScheme::Selection ? colors.text : palette.color(group, QPalette::Highlight);
    colors.link = palette.color(group, QPalette::Link);
    colors.visited = palette.color(group, QPalette::LinkVisited);
    const StateHues hues = stateHues(colors.background);
    colors.negative = hues.negative;
    colors.neutral = hues.neutral;
    colors.positive = hues.positive;
    colors.focus = palette.color(group, QPalette::Highlight);
    colors.hover = mix(colors.focus, colors.background, 0.3);
    return colors;
}

const char *groupName(ZfColorScheme::ColorSet set)
{
    static constexpr const char *names[] = {"Colors:View",    "Colors:Window",        "Colors:Button", "Colors:Selection",
                                            "Colors:Tooltip", "Colors:Complementary", "Colors:Header"};
    return names[set];
}

// Entries that are missing or hold no valid colour keep the palette's colour.
void readOverrides(const ZfSharedConfig::Ptr &config, ZfColorScheme::ColorSet set, BaseColors &colors)
{
    if (!config) {
        return;
    }
    const ZfConfigGroup group(config, groupName(set));
    const struct {
        const char *key;
        QColor BaseColors::*color;
    } entries[] = {
        {"BackgroundNormal", &BaseColors::background},       {"BackgroundAlternate", &BaseColors::alternateBackground},
        {"ForegroundNormal", &BaseColors::text},             {"ForegroundInactive", &BaseColors::inactiveText},
        {"ForegroundActive", &BaseColors::activeText},       {"ForegroundLink", &BaseColors::link},
        {"ForegroundVisited", &BaseColors::visited},         {"ForegroundNegative", &BaseColors::negative},
        {"ForegroundNeutral", &BaseColors::neutral},         {"ForegroundPositive", &BaseColors::positive},
        {"DecorationFocus", &BaseColors::focus},             {"DecorationHover", &BaseColors::hover},
    };
    for (const auto &entry : entries) {
        const QColor color = group.readEntry(entry.key, colors.*entry.color);
        if (color.isValid()) {
            colors.*entry.color = color;
        }
    }
}

// How strongly a state colour tints the background it is blended into.
constexpr qreal stateTint = 0.3;

constexpr QPalette::ColorGroup adjustedGroups[] = {QPalette::Active, QPalette::Inactive, QPalette::Disabled};
}

class ZfColorScheme::Private : public QSharedData
{
public:
    std::array<QBrush, NBackgroundRoles> backgrounds;
    std::array<QBrush, NForegroundRoles> foregrounds;
    std::array<QBrush, NDecorationRoles> decorations;
};

ZfColorScheme::ZfColorScheme(QPalette::ColorGroup group, ColorSet set, const ZfSharedConfig::Ptr &config)
    : d(new Private)
{
    if (set < View || set >= NColorSets) {
        set = View;
    }
    if (group != QPalette::Active && group != QPalette::Inactive && group != QPalette::Disabled) {
        group = QPalette::Active;
    }
    BaseColors colors = colorsFromPalette(QGuiApplication::palette(), group, set);
    readOverrides(config, set, colors);

    const QColor &bg = colors.background;
    d->backgrounds = {QBrush(bg),
                      QBrush(colors.alternateBackground),
                      QBrush(mix(bg, colors.activeText, stateTint)),
                      QBrush(mix(bg, colors.link, stateTint)),
                      QBrush(mix(bg, colors.visited, stateTint)),
                      QBrush(mix(bg, colors.negative, stateTint)),
                      QBrush(mix(bg, colors.neutral, stateTint)),
                      QBrush(mix(bg, colors.positive, stateTint))};
    d->foregrounds = {QBrush(colors.text),    QBrush(colors.inactiveText), QBrush(colors.activeText),
                      QBrush(colors.link),    QBrush(colors.visited),      QBrush(colors.negative),
                      QBrush(colors.neutral), QBrush(colors.positive)};
    d->decorations = {QBrush(colors.focus), QBrush(colors.hover)};
}

ZfColorScheme::ZfColorScheme(const ZfColorScheme &other) = default;
ZfColorScheme &ZfColorScheme::operator=(const ZfColorScheme &other) = default;
ZfColorScheme::~ZfColorScheme() = default;

QBrush ZfColorScheme::background(BackgroundRole role) const
{
    return role >= NormalBackground && role < NBackgroundRoles ? d->backgrounds[role] : d->backgrounds[NormalBackground];
}

QBrush ZfColorScheme::foreground(ForegroundRole role) const
{
    return role >= NormalText && role < NForegroundRoles ? d->foregrounds[role] : d->foregrounds[NormalText];
}

QBrush ZfColorScheme::decoration(DecorationRole role) const
{
    return role >= FocusColor && role < NDecorationRoles ? d->decorations[role] : d->decorations[FocusColor];
}

void ZfColorScheme::adjustBackground(QPalette &palette, BackgroundRole newRole, QPalette::ColorRole color, ColorSet set,
                                     const ZfSharedConfig::Ptr &config)
{
    for (const QPalette::ColorGroup group : adjustedGroups) {
        palette.setBrush(group, color, ZfColorScheme(group, set, config).background(newRole));
    }
}

void ZfColorScheme::adjustForeground(QPalette &palette, ForegroundRole newRole, QPalette::ColorRole color, ColorSet set,
                                     const ZfSharedConfig::Ptr &config)
{
    for (const QPalette::ColorGroup group : adjustedGroups) {
        palette.setBrush(group, color, ZfColorScheme(group, set, config).foreground(newRole));
    }
}
