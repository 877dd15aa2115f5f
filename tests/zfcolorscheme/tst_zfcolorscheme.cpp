// Colour sets and roles derived from the application palette, light and dark, with colours taken
// from a configuration, and the palette adjustment that widgets use to show a state.
#include "testenvironment.h"

#include <zf/zfcolorscheme.h>
#include <zf/zfsharedconfig.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>

namespace
{
// Gives all three colour groups the same colours. Roles not set here, such as Highlight or
// ToolTipBase, keep what the QPalette constructor provides from button and window.
QPalette paletteWith(const QColor &window, const QColor &text, const QColor &base, const QColor &button)
{
    QPalette palette(button, window);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::WindowText, text);
        palette.setColor(group, QPalette::Text, text);
        palette.setColor(group, QPalette::ButtonText, text);
        palette.setColor(group, QPalette::Base, base);
        palette.setColor(group, QPalette::Button, button);
        palette.setColor(group, QPalette::Window, window);
    }
    return palette;
}

QPalette lightPalette()
{
    return paletteWith(QColor(239, 240, 241), QColor(35, 38, 41), QColor(252, 252, 252), QColor(230, 231, 232));
}

// The reverse of the light palette: the text is lighter than its background, so a state colour
// cannot pass in both by simply being darker.
QPalette darkPalette()
{
    return paletteWith(QColor(32, 35, 38), QColor(220, 220, 220), QColor(20, 22, 24), QColor(45, 48, 52));
}

// Builds a new scheme on each call, so a test has to set the application palette first.
QColor backgroundOf(ZfColorScheme::BackgroundRole role, ZfColorScheme::ColorSet set = ZfColorScheme::View)
{
    return ZfColorScheme(QPalette::Active, set).background(role).color();
}

QColor foregroundOf(ZfColorScheme::ForegroundRole role, ZfColorScheme::ColorSet set = ZfColorScheme::View)
{
    return ZfColorScheme(QPalette::Active, set).foreground(role).color();
}

// Distance in HSL lightness, from 0 to 255. In the light palette, text 35,38,41 has 38 and base
// 252,252,252 has 252, which gives 214. Hue does not count: a red and a green of equal lightness
// give 0.
int contrast(const QColor &a, const QColor &b)
{
    return qAbs(a.toHsl().lightness() - b.toHsl().lightness());
}
}

class ZfColorSchemeTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The application palette is global and would carry over into the next test or data row, so it
    // is reset after each one.
    void cleanup()
    {
        QApplication::setPalette(QPalette());
    }

    void setsFollowThePalette_data()
    {
        QTest::addColumn<int>("set");
        QTest::addColumn<int>("backgroundRole");
        QTest::addColumn<int>("textRole");
        QTest::newRow("view") << int(ZfColorScheme::View) << int(QPalette::Base) << int(QPalette::Text);
        QTest::newRow("window") << int(ZfColorScheme::Window) << int(QPalette::Window) << int(QPalette::WindowText);
        QTest::newRow("button") << int(ZfColorScheme::Button) << int(QPalette::Button) << int(QPalette::ButtonText);
        QTest::newRow("selection") << int(ZfColorScheme::Selection) << int(QPalette::Highlight) << int(QPalette::HighlightedText);
        QTest::newRow("tool tip") << int(ZfColorScheme::Tooltip) << int(QPalette::ToolTipBase) << int(QPalette::ToolTipText);
        // 42 is no member of the enumeration; such a set has to fall back to the View colours.
        QTest::newRow("unknown set is view") << 42 << int(QPalette::Base) << int(QPalette::Text);
    }
    void setsFollowThePalette()
    {
        QFETCH(int, set);
        QFETCH(int, backgroundRole);
        QFETCH(int, textRole);
        QApplication::setPalette(lightPalette());
        // Read back from the application and not taken from lightPalette(), because Qt can merge a
        // palette that is set with its own base palette.
        const QPalette palette = QApplication::palette();
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Disabled}) {
            const ZfColorScheme scheme(group, ZfColorScheme::ColorSet(set));
            QCOMPARE(scheme.background().color(), palette.color(group, QPalette::ColorRole(backgroundRole)));
            QCOMPARE(scheme.foreground().color(), palette.color(group, QPalette::ColorRole(textRole)));
        }
    }

    // The state colours must read as what they mean on light and dark backgrounds alike.
    void stateColours_data()
    {
        QTest::addColumn<QPalette>("palette");
        QTest::newRow("light") << lightPalette();
        QTest::newRow("dark") << darkPalette();
    }
    // Checks the order of the colour channels instead of exact values, so the way the tints are
    // computed may change as long as negative stays reddish, positive greenish and neutral
    // yellowish.
    void stateColours()
    {
        QFETCH(QPalette, palette);
        QApplication::setPalette(palette);
        for (const ZfColorScheme::ColorSet set : {ZfColorScheme::View, ZfColorScheme::Button, ZfColorScheme::Window}) {
            // Each set has its own normal background, so the state colours are compared within one
            // set only.
            const QColor normal = backgroundOf(ZfColorScheme::NormalBackground, set);
            const QColor negative = backgroundOf(ZfColorScheme::NegativeBackground, set);
            const QColor neutral = backgroundOf(ZfColorScheme::NeutralBackground, set);
            const QColor positive = backgroundOf(ZfColorScheme::PositiveBackground, set);
            QVERIFY(negative != normal && positive != normal && neutral != normal);
            QVERIFY(negative.red() > negative.green() && negative.red() > negative.blue());
            QVERIFY(positive.green() > positive.red() && positive.green() > positive.blue());
            QVERIFY(neutral.red() > neutral.blue() && neutral.green() > neutral.blue());
            // Close to the normal background, so that normal text stays readable on them.
            QVERIFY(contrast(negative, normal) < contrast(foregroundOf(ZfColorScheme::NormalText, set), normal));

            const QColor negativeText = foregroundOf(ZfColorScheme::NegativeText, set);
            const QColor positiveText = foregroundOf(ZfColorScheme::PositiveText, set);
            QVERIFY(negativeText.red() > negativeText.green());
            QVERIFY(positiveText.green() > positiveText.red());
            // At least 61 steps of lightness apart. For the View set the light base has 252, so
            // the text must be below 192; the dark base has 22, so it must be above 82.
            QVERIFY(contrast(negativeText, normal) > 60);
        }
    }

    // Values outside the enumerations are forced in by casts: one too large, one negative. They
    // must give the normal colours, or the focus colour for decorations, and not read past a table
    // or return an empty brush.
    void unknownRolesGiveTheNormalColours()
    {
        const ZfColorScheme scheme;
        QCOMPARE(scheme.background(ZfColorScheme::BackgroundRole(99)), scheme.background());
        QCOMPARE(scheme.foreground(ZfColorScheme::ForegroundRole(-1)), scheme.foreground());
        QCOMPARE(scheme.decoration(ZfColorScheme::DecorationRole(7)), scheme.decoration(ZfColorScheme::FocusColor));
        const ZfColorScheme copy = scheme;
        QCOMPARE(copy.background(ZfColorScheme::NegativeBackground), scheme.background(ZfColorScheme::NegativeBackground));
    }

    void adjustBackgroundSetsEveryGroup()
    {
        QApplication::setPalette(lightPalette());
        QPalette palette = QApplication::palette();
        // Kept to show that only the role named in the call is changed.
        const QColor untouched = palette.color(QPalette::Active, QPalette::Base);
        // Works on the palette passed by reference. The role to change and the colour set to take
        // the colour from are separate arguments.
        ZfColorScheme::adjustBackground(palette, ZfColorScheme::PositiveBackground, QPalette::Button, ZfColorScheme::Button);
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            // Each group is compared with a scheme made for that same group, so copying the Active
            // colour into all three would be noticed wherever the groups differ.
            QCOMPARE(palette.color(group, QPalette::Button),
                     ZfColorScheme(group, ZfColorScheme::Button).background(ZfColorScheme::PositiveBackground).color());
        }
        QCOMPARE(palette.color(QPalette::Active, QPalette::Base), untouched);

        ZfColorScheme::adjustForeground(palette, ZfColorScheme::NegativeText, QPalette::WindowText, ZfColorScheme::Window);
        // The inactive group is checked because a widget in a window without focus is painted with
        // it.
        QCOMPARE(palette.color(QPalette::Inactive, QPalette::WindowText),
                 ZfColorScheme(QPalette::Inactive, ZfColorScheme::Window).foreground(ZfColorScheme::NegativeText).color());
    }

    // Writes a small colour file and checks three cases: configured colours are used, derived ones
    // follow them, and anything unusable or absent falls back to the palette.
    void coloursFromAConfiguration()
    {
        const QString fileName = QDir(Tamber::Tests::temporaryRoot()).filePath(QStringLiteral("scheme.colors"));
        QFile file(fileName);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // write() returns the number of bytes or -1 on an error, so a failed write stops the test
        // here.
        QVERIFY(file.write("[Colors:Button]\nBackgroundNormal=200,200,200\nForegroundNegative=255,0,0\n"
                           "ForegroundPositive=not a colour\n") > 0);
        // Closing flushes the buffered text to disk; the configuration opened below might
        // otherwise read an empty file.
        file.close();
        QApplication::setPalette(lightPalette());
        const ZfSharedConfig::Ptr config = ZfSharedConfig::openConfig(fileName);

        const ZfColorScheme button(QPalette::Active, ZfColorScheme::Button, config);
        QCOMPARE(button.background().color(), QColor(200, 200, 200));
        QCOMPARE(button.foreground(ZfColorScheme::NegativeText).color(), QColor(255, 0, 0));
        // The derived background follows the configured colours: between them.
        const QColor negative = button.background(ZfColorScheme::NegativeBackground).color();
        // A mix with share t of 255,0,0 over 200,200,200 has red 200+55t and green and blue
        // 200-200t. A quarter would give about 214,150,150, so red rises above 200 while the
        // others drop below it.
        QVERIFY(negative.red() > 200 && negative.green() < 200 && negative.blue() < 200);
        // An entry that is no colour, and a set the file does not name, keep the palette's colours.
        QCOMPARE(button.foreground(ZfColorScheme::PositiveText).color(), foregroundOf(ZfColorScheme::PositiveText, ZfColorScheme::Button));
        QCOMPARE(ZfColorScheme(QPalette::Active, ZfColorScheme::View, config).background().color(),
                 QApplication::palette().color(QPalette::Active, QPalette::Base));
    }
};

TAMBER_TEST_MAIN(ZfColorSchemeTest)

#include "tst_zfcolorscheme.moc"
