// AnimatedExpander: the shut section, opening and shutting with and without animation, the content
// layout's margins, and the button's frame under the styles.
#include "widgets/animatedexpander.h"

#include "frostelstyle.h"
#include "testenvironment.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QProxyStyle>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

// Registers the static plugin with this binary; without it QStyleFactory::create("frostel") finds
// no such style and returns null. It has to stay at global scope, because the macro declares a
// function of the plugin that a namespace would turn into a different one.
Q_IMPORT_PLUGIN(FrostelStylePlugin)

namespace
{
// Compared with the button's sheet as an exact string, so even the missing space between the two
// rules counts.
const QString framedSheet = QStringLiteral(
    "QToolButton { border: 1px solid palette(window); }QToolButton:focus { border: 1px dotted palette(window-text); }");
const QString flatSheet = QStringLiteral("QToolButton { border: none; }");

QToolButton *toggleButton(const AnimatedExpander &expander)
{
    return expander.findChild<QToolButton *>();
}

// A content layout of some height: a few labels between fixed margins.
QVBoxLayout *makeContent(int labels = 4)
{
    // The layout has no parent yet, and neither have its labels. They get one when
    // setContentLayout puts the layout on a widget, so the result is meant to be handed over
    // there.
    auto layout = new QVBoxLayout;
    for (int i = 0; i < labels; ++i) {
        layout->addWidget(new QLabel(QStringLiteral("Option %1").arg(i)));
    }
    return layout;
}

// The content area is the widget that holds the content layout.
QWidget *contentArea(const AnimatedExpander &expander)
{
    // Direct children only: once content is set, the labels are children of the area, and a deeper
    // search could return one of them. The result is null if the expander has no child besides
    // buttons.
    const QList<QWidget *> children = expander.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget *child : children) {
        if (!qobject_cast<QToolButton *>(child)) {
            return child;
        }
    }
    return nullptr;
}
}

// QTest runs the private slots in the order of their declaration. Expanders are built anew in each
// test; what the tests share is the application's style and palette.
class AnimatedExpanderTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup()
    {
        // Runs after each test and each data row, so a style or proxy set by one does not reach
        // the next. paletteChangeRestylesTheButton counts on finding Fusion here. The application
        // owns the style it is given.
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    }

    void newExpanderIsShut()
    {
        AnimatedExpander expander(QStringLiteral("Advanced Settings"), QStringLiteral("Show advanced settings"));
        QToolButton *button = toggleButton(expander);
        QVERIFY(button);
        QCOMPARE(button->text(), QStringLiteral("Advanced Settings"));
        QCOMPARE(button->accessibleName(), QStringLiteral("Show advanced settings"));
        QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
        QVERIFY(button->isCheckable());
        QCOMPARE(button->arrowType(), Qt::RightArrow);
        QVERIFY(!expander.isExpanded());
        QWidget *area = contentArea(expander);
        QVERIFY(area);
        QVERIFY(area->isHidden());
        QCOMPARE(area->maximumHeight(), 0);
        QCOMPARE(expander.contentHeight(), 0);
        QCOMPARE(expander.contentWidth(), 0);

        AnimatedExpander untitled(QStringLiteral("More"), QString());
        QVERIFY(toggleButton(untitled)->accessibleName().isEmpty());
    }

    void visibleExpanderOpensWithAnimation()
    {
        QWidget window;
        auto windowLayout = new QVBoxLayout(&window);
        auto expander = new AnimatedExpander(QStringLiteral("Advanced"), QString(), &window);
        windowLayout->addWidget(expander);
        // The stretch takes the free height of the window, which leaves the expander room to grow
        // without resizing the window.
        windowLayout->addStretch();
        expander->setContentLayout(makeContent());
        window.resize(400, 600);
        window.show();
        // The expander must be on screen for the animated path; hiddenExpanderChangesAtOnce covers
        // the other one.
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // Both are read while shut, since the open height is their sum: 30 shut and 100 of content
        // would give 130.
        const int collapsed = expander->height();
        const int content = expander->contentHeight();
        QVERIFY(content > 0);
        QSignalSpy starts(expander, &AnimatedExpander::startExpanding);
        QWidget *area = contentArea(*expander);

        QElapsedTimer clock;
        // Started before the change so that it covers the whole animation. The later bound of 250
        // ms leaves 50 ms of slack below the 300.
        clock.start();
        expander->setExpanded(true);
        QCOMPARE(starts.count(), 1);
        QVERIFY(expander->isExpanded());
        QVERIFY(!area->isHidden());
        QCOMPARE(toggleButton(*expander)->arrowType(), Qt::DownArrow);
        // Not there at once: the heights grow over 300 ms.
        QVERIFY(expander->maximumHeight() < collapsed + content);
        QTRY_COMPARE_WITH_TIMEOUT(expander->maximumHeight(), collapsed + content, 5000);
        QCOMPARE(expander->minimumHeight(), collapsed + content);
        QCOMPARE(area->maximumHeight(), content);
        QVERIFY(clock.elapsed() >= 250);
        // The limits are set by the animation, but the real height follows only when the window's
        // layout has run, hence a second wait.
        QTRY_COMPARE_WITH_TIMEOUT(expander->height(), collapsed + content, 5000);

        // Shutting hides the content only when the animation is through.
        expander->setExpanded(false);
        // Still one: startExpanding is not emitted for shutting.
        QCOMPARE(starts.count(), 1);
        QCOMPARE(toggleButton(*expander)->arrowType(), Qt::RightArrow);
        QVERIFY(!area->isHidden());
        QTRY_VERIFY_WITH_TIMEOUT(area->isHidden(), 5000);
        QCOMPARE(expander->maximumHeight(), collapsed);
        QCOMPARE(area->maximumHeight(), 0);

        // Setting the state it already has changes nothing.
        expander->setExpanded(false);
        QCOMPARE(starts.count(), 1);
    }

    void hiddenExpanderChangesAtOnce()
    {
        AnimatedExpander expander(QStringLiteral("Advanced"));
        // An expander that was never shown has had no layout pass, so height() would not tell the
        // shut height. The size hint does, taken before content goes in.
        const int collapsed = expander.sizeHint().height();
        expander.setContentLayout(makeContent(3));
        const int content = expander.contentHeight();
        QSignalSpy starts(&expander, &AnimatedExpander::startExpanding);

        expander.setExpanded(true);
        QCOMPARE(starts.count(), 1);
        // No event loop runs between the call and these checks, so the final heights must be set
        // within setExpanded itself.
        QCOMPARE(expander.maximumHeight(), collapsed + content);
        QCOMPARE(expander.minimumHeight(), collapsed + content);
        QCOMPARE(contentArea(expander)->maximumHeight(), content);
        // isVisible would be false for any child of an unshown expander; isHidden tells the area's
        // own state.
        QVERIFY(!contentArea(expander)->isHidden());

        expander.setExpanded(false);
        QCOMPARE(expander.maximumHeight(), collapsed);
        QCOMPARE(contentArea(expander)->maximumHeight(), 0);
        QVERIFY(contentArea(expander)->isHidden());
    }

    void contentLayoutLosesItsSideMargins()
    {
        AnimatedExpander expander(QStringLiteral("Advanced"));
        QPointer<QVBoxLayout> first = makeContent(1);
        // Four different values show which side is which: left 5 and right 7 become 0, top 6 and
        // bottom 8 stay.
        first->setContentsMargins(5, 6, 7, 8);
        expander.setContentLayout(first);
        QCOMPARE(first->contentsMargins(), QMargins(0, 6, 0, 8));
        QCOMPARE(expander.contentHeight(), first->sizeHint().height());
        QCOMPARE(expander.contentWidth(), first->sizeHint().width());
        QCOMPARE(first->parentWidget(), contentArea(expander));

        // Six labels against one make the heights differ, so a content height kept from the first
        // layout would be noticed.
        QPointer<QVBoxLayout> second = makeContent(6);
        expander.setContentLayout(second);
        // Null without a turn of the event loop: the replaced layout is deleted during the call,
        // not later.
        QVERIFY(first.isNull());
        QCOMPARE(second->parentWidget(), contentArea(expander));
        QCOMPARE(expander.contentHeight(), second->sizeHint().height());
    }

    void buttonFrameFollowsTheStyle_data()
    {
        QTest::addColumn<QString>("styleName");
        QTest::addColumn<bool>("throughProxy");
        QTest::addColumn<QString>("expectedSheet");
        QTest::newRow("Fusion") << QStringLiteral("Fusion") << false << framedSheet;
        QTest::newRow("frostel") << QStringLiteral("frostel") << false << flatSheet;
        // Behind a proxy the application's style is a QProxyStyle, so the expected sheet depends
        // on the base style being looked up. The Fusion row after it shows that a proxy alone does
        // not make the button flat.
        QTest::newRow("frostel behind a proxy") << QStringLiteral("frostel") << true << flatSheet;
        QTest::newRow("Fusion behind a proxy") << QStringLiteral("Fusion") << true << framedSheet;
    }
    void buttonFrameFollowsTheStyle()
    {
        QFETCH(QString, styleName);
        QFETCH(bool, throughProxy);
        QFETCH(QString, expectedSheet);
        QStyle *style = QStyleFactory::create(styleName);
        QVERIFY(style);
        // The proxy takes ownership of the style and the application that of the proxy. The style
        // goes in before the expander is built, as the sheet is checked right after construction.
        QApplication::setStyle(throughProxy ? new QProxyStyle(style) : style);
        AnimatedExpander expander(QStringLiteral("Advanced"));
        QCOMPARE(toggleButton(expander)->styleSheet(), expectedSheet);
    }

    void paletteChangeRestylesTheButton()
    {
        AnimatedExpander expander(QStringLiteral("Advanced"));
        // Opened first so that the arrow points down; a restyling that put back the initial right
        // arrow would then fail the last check.
        expander.setExpanded(true);
        QCOMPARE(toggleButton(expander)->styleSheet(), framedSheet);

        // The style is changed before the palette, so frostel is already in place when the palette
        // change arrives.
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("frostel")));
        QPalette palette = QApplication::palette();
        palette.setColor(QPalette::Window, QColor(0x12, 0x34, 0x56));
        QApplication::setPalette(palette);
        QTRY_COMPARE_WITH_TIMEOUT(toggleButton(expander)->styleSheet(), flatSheet, 5000);
        // The arrow stays as the state wants it.
        QCOMPARE(toggleButton(expander)->arrowType(), Qt::DownArrow);
        // cleanup restores only the style, so the palette has to be put back here.
        QApplication::setPalette(QPalette());
    }

    void destroyedWhileAnimating()
    {
        QWidget window;
        auto layout = new QVBoxLayout(&window);
        auto expander = new AnimatedExpander(QStringLiteral("Advanced"), QString(), &window);
        layout->addWidget(expander);
        expander->setContentLayout(makeContent());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        expander->setExpanded(true);
        // 50 ms falls inside the 300 ms animation. The 400 ms after the deletion outlast its
        // planned end, so a step still reaching for the deleted widget would run within this test.
        QTest::qWait(50);
        delete expander;
        QTest::qWait(400);
        QVERIFY(window.findChildren<AnimatedExpander *>().isEmpty());
    }
};

TAMBER_TEST_MAIN(AnimatedExpanderTest)
#include "tst_animatedexpander.moc"
