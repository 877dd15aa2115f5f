/*
 * Puts a key selection combo in a row between a details button and a button that switches its id
 * filter off and on. The combo's own filter decides how that button looks, and mLastIdFilter keeps
 * the text while it is switched off. The fixed protocol is merely stored for callers and affects
 * nothing here.
 */
#include "resolver/approvalcombowidget_p.h"

#include "environment/i18n_p.h"
#include "widgets/keyselectioncombo.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QPushButton>
#include <QRect>
#include <QToolTip>

namespace Tamber
{
namespace
{
// Thirty seconds; without an explicit time Qt derives the duration from the length of the text.
constexpr int detailsDisplayTimeMs = 30000;
}

ComboWidget::ComboWidget(KeySelectionCombo *combo)
    : QWidget(nullptr)
    , mCombo(combo)
    , mFilterButton(new QPushButton)
{
    auto *layout = new QHBoxLayout(this);

    auto *infoButton = new QPushButton;
    infoButton->setIcon(QIcon::fromTheme(QStringLiteral("help-contextual")));
    infoButton->setIconSize(QSize(22, 22));
    infoButton->setFlat(true);
    infoButton->setAccessibleName(zfi18ndc(translationDomain, "@action:button", "Show Details").toString());

    layout->addWidget(infoButton);
    // Adding the combo to the layout makes this widget its parent, and with that its owner. The
    // stretch of 1 gives it the spare width.
    layout->addWidget(mCombo, 1);
    layout->addWidget(mFilterButton);

    // The text is fetched at the click, so it describes the key selected at that moment. The tip
    // opens at the button's top right corner, in global coordinates.
    connect(infoButton, &QPushButton::clicked, this, [this, infoButton]() {
        const QPoint position = infoButton->mapToGlobal(QPoint(infoButton->width(), 0));
        QToolTip::showText(position, mCombo->currentData(Qt::ToolTipRole).toString(), infoButton, QRect(),
                           detailsDisplayTimeMs);
    });

    mCombo->setMinimumHeight(22);
    mFilterButton->setMinimumHeight(23);

    // Sets the first look from the filter the combo already has. No signal keeps the two in step,
    // so code that changes the combo's filter directly must call refreshFilterButton() itself.
    refreshFilterButton();
    connect(mFilterButton, &QPushButton::clicked, this, &ComboWidget::toggleIdFilter);
}

ComboWidget::~ComboWidget() = default;

KeySelectionCombo *ComboWidget::combo() const
{
    return mCombo;
}

QPushButton *ComboWidget::filterButton() const
{
    return mFilterButton;
}

GpgME::Protocol ComboWidget::fixedProtocol() const
{
    return mFixedProtocol;
}

void ComboWidget::setFixedProtocol(GpgME::Protocol protocol)
{
    mFixedProtocol = protocol;
}

void ComboWidget::refreshFilterButton()
{
    // The button names what the next click will do, not the present state: without a filter it
    // offers the matching keys.
    if (mCombo->idFilter().isEmpty()) {
        mFilterButton->setIcon(QIcon::fromTheme(QStringLiteral("kt-add-filters")));
        mFilterButton->setAccessibleName(zfi18ndc(translationDomain, "@action:button", "Show Matching Keys").toString());
        mFilterButton->setToolTip(zfi18ndc(translationDomain, "@info:tooltip", "Show keys matching the email address").toString());
    } else {
        mFilterButton->setIcon(QIcon::fromTheme(QStringLiteral("kt-remove-filters")));
        mFilterButton->setAccessibleName(
            zfi18ndc(translationDomain, "@action:button short for 'Show all keys'", "Show All").toString());
        mFilterButton->setToolTip(zfi18ndc(translationDomain, "@info:tooltip", "Show all keys").toString());
    }
}

void ComboWidget::toggleIdFilter()
{
    // With the filter "alice", the first click empties the combo's filter and remembers "alice";
    // the second puts it back and forgets it. If nothing is remembered, a click sets an empty
    // filter again and the look stays. In both branches the combo changes before the refresh,
    // which reads its filter.
    const QString current = mCombo->idFilter();
    if (!current.isEmpty()) {
        mCombo->setIdFilter(QString());
        refreshFilterButton();
        mLastIdFilter = current;
    } else {
        mCombo->setIdFilter(mLastIdFilter);
        refreshFilterButton();
        mLastIdFilter.clear();
    }
}
}
