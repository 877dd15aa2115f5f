/*
 * Builds a section whose button opens and shuts a content area by animating heights. Clicks and
 * setExpanded() both change the button's checked state, and its toggled signal leads to toggle(),
 * which measures the content, sets up three animations and runs them forward or backward. That
 * checked state is the one record of open or shut: the arrow, isExpanded() and the hiding of the
 * content after closing read it. The shut height is measured once, in the constructor, and each
 * movement starts from or returns to it.
 */
#include "widgets/animatedexpander.h"

#include "environment/applicationpalettewatcher.h"

#include <QApplication>
#include <QGridLayout>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QProxyStyle>
#include <QStyle>
#include <QToolButton>

namespace
{
constexpr int animationDuration = 300;
}

// The parts are members, not heap objects, although q becomes the parent of the widgets and the
// layout. They are destroyed with d, before QWidget's destructor runs, and leave q's child list
// then, so q does not delete them a second time.
class AnimatedExpander::Private
{
public:
    Private(AnimatedExpander *qq, const QString &title, const QString &accessibleTitle);

    void toggle(bool checked);
    void styleButton();
    void updateArrow();

    AnimatedExpander *const q;
    ApplicationPaletteWatcher paletteWatcher;
    QGridLayout mainLayout;
    QToolButton toggleButton;
    // Owns the height animations: the expander's minimum and maximum height, then the content's.
    QParallelAnimationGroup animationGroup;
    QWidget contentArea;
    // Height of the button row alone; -1 until the constructor has measured it.
    int collapsedHeight = -1;
};

AnimatedExpander::Private::Private(AnimatedExpander *qq, const QString &title, const QString &accessibleTitle)
    : q(qq)
    , toggleButton(qq)
    , contentArea(qq)
{
    toggleButton.setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toggleButton.setText(title);
    if (!accessibleTitle.isEmpty()) {
        toggleButton.setAccessibleName(accessibleTitle);
    }
    toggleButton.setCheckable(true);
    toggleButton.setChecked(false);
    styleButton();

    contentArea.setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    contentArea.setMaximumHeight(0);
    contentArea.setMinimumHeight(0);
    contentArea.hide();

    // The order matters: toggle() takes the last animation as the content's and those before it as
    // the expander's. Animating minimum and maximum together pins the expander's height at each
    // step.
    animationGroup.addAnimation(new QPropertyAnimation(q, "minimumHeight"));
    animationGroup.addAnimation(new QPropertyAnimation(q, "maximumHeight"));
    animationGroup.addAnimation(new QPropertyAnimation(&contentArea, "maximumHeight"));

    // Without spacing and margins the heights simply add up, which toggle() relies on when it
    // computes collapsedHeight + contentHeight.
    mainLayout.setVerticalSpacing(0);
    mainLayout.setContentsMargins(0, 0, 0, 0);
    mainLayout.addWidget(&toggleButton, 0, 0, 1, 1, Qt::AlignLeft);
    mainLayout.addWidget(&contentArea, 1, 0, 1, 3);
    q->setLayout(&mainLayout);

    // Must follow setLayout() and the hiding of the content, so that the hint covers the button
    // only.
    collapsedHeight = q->sizeHint().height();

    QObject::connect(&toggleButton, &QToolButton::toggled, q, [this](bool checked) {
        toggle(checked);
    });
    // The group also finishes after opening, hence the check. Closing hides the content only here,
    // so it stays visible while it slides shut.
    QObject::connect(&animationGroup, &QAbstractAnimation::finished, q, [this]() {
        if (!toggleButton.isChecked()) {
            contentArea.hide();
        }
    });
    QObject::connect(&paletteWatcher, &ApplicationPaletteWatcher::paletteChanged, q, [this]() {
        styleButton();
    });
}

// Runs after the button has changed state. startExpanding() goes out before the content is
// measured, so a slot may still install or fill the layout.
void AnimatedExpander::Private::toggle(bool checked)
{
    if (checked) {
        Q_EMIT q->startExpanding();
        contentArea.show();
    }
    // An expander nobody sees changes at once.
    const int duration = q->isVisible() ? animationDuration : 0;
    const int contentHeight = contentArea.layout() ? contentArea.layout()->sizeHint().height() : 0;
    const int lastAnimation = animationGroup.animationCount() - 1;
    // With a shut height of 24 and content of 100, the expander runs from 24 to 124 and the
    // content from 0 to 100; closing plays the same values backward.
    for (int i = 0; i < lastAnimation; ++i) {
        auto animation = static_cast<QPropertyAnimation *>(animationGroup.animationAt(i));
        animation->setDuration(duration);
        animation->setStartValue(collapsedHeight);
        animation->setEndValue(collapsedHeight + contentHeight);
    }
    auto contentAnimation = static_cast<QPropertyAnimation *>(animationGroup.animationAt(lastAnimation));
    contentAnimation->setDuration(duration);
    contentAnimation->setStartValue(0);
    contentAnimation->setEndValue(contentHeight);

    updateArrow();
    animationGroup.setDirection(checked ? QAbstractAnimation::Forward : QAbstractAnimation::Backward);
    // On a group that is still running start() does nothing; the new direction alone turns the
    // movement round from where it stands.
    animationGroup.start();
}

void AnimatedExpander::Private::styleButton()
{
    // The application style may be wrapped in proxies, so they are peeled off until the real
    // style's name can be compared.
    const QStyle *style = QApplication::style();
    while (const auto proxy = qobject_cast<const QProxyStyle *>(style)) {
        style = proxy->baseStyle();
    }
    // The "frostel" style draws tool buttons flat already; elsewhere a frame in the window colour
    // keeps the button's size, and a dotted one shows the focus.
    if (style && style->name().toLower() == QLatin1String("frostel")) {
        toggleButton.setStyleSheet(QStringLiteral("QToolButton { border: none; }"));
    } else {
        toggleButton.setStyleSheet(
            QStringLiteral("QToolButton { border: 1px solid palette(window); }"
                           "QToolButton:focus { border: 1px dotted palette(window-text); }"));
    }
    updateArrow();
}

void AnimatedExpander::Private::updateArrow()
{
    toggleButton.setArrowType(toggleButton.isChecked() ? Qt::DownArrow : Qt::RightArrow);
}

AnimatedExpander::AnimatedExpander(const QString &title, const QString &accessibleTitle, QWidget *parent)
    : QWidget(parent)
    , d(std::make_unique<Private>(this, title, accessibleTitle))
{
}

AnimatedExpander::~AnimatedExpander()
{
    // The parts are members of d and go before QWidget's teardown; nothing may call back into them
    // on the way (a running animation that ends, a toggled button).
    disconnect(&d->animationGroup, nullptr, this, nullptr);
    // The handlers are lambdas with q as context object, so naming this as receiver removes them.
    disconnect(&d->toggleButton, nullptr, this, nullptr);
    disconnect(&d->paletteWatcher, nullptr, this, nullptr);
    d->animationGroup.stop();
}

void AnimatedExpander::setContentLayout(QLayout *layout)
{
    // QWidget does not accept a new layout while it has one, so the old one goes first. A null
    // layout just leaves the area empty, with a content height of 0.
    delete d->contentArea.layout();
    if (!layout) {
        return;
    }
    d->contentArea.setLayout(layout);
    const QMargins margins = layout->contentsMargins();
    layout->setContentsMargins(0, margins.top(), 0, margins.bottom());
}

bool AnimatedExpander::isExpanded() const
{
    return d->toggleButton.isChecked();
}

// setChecked() emits toggled only on a change, so repeating the current state starts no animation
// and no startExpanding().
void AnimatedExpander::setExpanded(bool expanded)
{
    d->toggleButton.setChecked(expanded);
}

int AnimatedExpander::contentHeight() const
{
    const QLayout *layout = d->contentArea.layout();
    return layout ? layout->sizeHint().height() : 0;
}

int AnimatedExpander::contentWidth() const
{
    const QLayout *layout = d->contentArea.layout();
    return layout ? layout->sizeHint().width() : 0;
}
