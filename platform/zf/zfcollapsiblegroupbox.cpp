#include "zf/zfcollapsiblegroupbox.h"

#include <QChildEvent>
#include <QLayout>
#include <QPointer>
#include <QToolButton>

#include <vector>

class ZfCollapsibleGroupBox::Private
{
public:
    explicit Private(ZfCollapsibleGroupBox *q)
        : q(q)
    {
    }

    ZfCollapsibleGroupBox *const q;
    QToolButton *titleButton = nullptr;
    bool expanded = false;
    // The contents that collapsing hid, so that expanding shows only those again and leaves
    // children hidden by their owner hidden.
    std::vector<QPointer<QWidget>> hiddenByCollapse;

    int titleHeight() const
    {
        return titleButton->sizeHint().height();
    }

    void updateTitleArea()
    {
        // The contents begin below the title; the layout keeps its own margins on the other sides.
        q->setContentsMargins(0, titleHeight(), 0, 0);
        titleButton->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
        titleButton->setChecked(expanded);
        q->setMaximumHeight(expanded ? QWIDGETSIZE_MAX : titleHeight());
    }

    bool isContent(QObject *object) const
    {
        return object != titleButton && object->isWidgetType() && !static_cast<QWidget *>(object)->isWindow();
    }

    // A child its owner has hidden stays out; one not yet shown counts as shown.
    static bool isHiddenByOwner(const QWidget *widget)
    {
        return widget->isHidden() && widget->testAttribute(Qt::WA_WState_ExplicitShowHide);
    }

    void hideContent(QWidget *widget)
    {
        if (!isHiddenByOwner(widget)) {
            hiddenByCollapse.emplace_back(widget);
            widget->hide();
        }
    }

    void hideAllContents()
    {
        for (QObject *child : q->children()) {
            if (isContent(child)) {
                hideContent(static_cast<QWidget *>(child));
            }
        }
    }

    void applyExpansion()
    {
        if (expanded) {
            for (const QPointer<QWidget> &widget : hiddenByCollapse) {
                if (widget) {
                    widget->show();
                }
            }
            hiddenByCollapse.clear();
        } else {
            hideAllContents();
        }
        updateTitleArea();
        q->updateGeometry();
    }
};

ZfCollapsibleGroupBox::ZfCollapsibleGroupBox(QWidget *parent)
    : ZfCollapsibleGroupBox(QString(), parent)
{
}

ZfCollapsibleGroupBox::ZfCollapsibleGroupBox(const QString &title, QWidget *parent)
    : QWidget(parent)
    , d(std::make_unique<Private>(this))
{
    d->titleButton = new QToolButton(this);
    d->titleButton->setObjectName(QStringLiteral("titleButton"));
    d->titleButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    d->titleButton->setAutoRaise(true);
    d->titleButton->setCheckable(true);
    d->titleButton->setFocusPolicy(Qt::StrongFocus);
    d->titleButton->setText(title);
    setFocusProxy(d->titleButton);
    connect(d->titleButton, &QToolButton::clicked, this, &ZfCollapsibleGroupBox::toggle);
    d->updateTitleArea();
}

ZfCollapsibleGroupBox::~ZfCollapsibleGroupBox()
{
    d->titleButton->disconnect(this);
}

QString ZfCollapsibleGroupBox::title() const
{
    return d->titleButton->text();
}

void ZfCollapsibleGroupBox::setTitle(const QString &title)
{
    if (title == d->titleButton->text()) {
        return;
    }
    d->titleButton->setText(title);
    d->updateTitleArea();
    updateGeometry();
    Q_EMIT titleChanged(title);
}

bool ZfCollapsibleGroupBox::isExpanded() const
{
    return d->expanded;
}

void ZfCollapsibleGroupBox::setExpanded(bool expanded)
{
    if (expanded == d->expanded) {
        // The button has toggled itself on a click that is turned down here; put it back.
        d->titleButton->setChecked(expanded);
        return;
    }
    d->expanded = expanded;
    d->applyExpansion();
    Q_EMIT expandedChanged(expanded);
}

void ZfCollapsibleGroupBox::expand()
{
    setExpanded(true);
}

void ZfCollapsibleGroupBox::collapse()
{
    setExpanded(false);
}

void ZfCollapsibleGroupBox::toggle()
{
    setExpanded(!d->expanded);
}

QSize ZfCollapsibleGroupBox::minimumSizeHint() const
{
    const QSize title = d->titleButton->minimumSizeHint().expandedTo(d->titleButton->sizeHint());
    if (!d->expanded) {
        return title;
    }
    return QWidget::minimumSizeHint().expandedTo(QSize(title.width(), d->titleHeight()));
}

QSize ZfCollapsibleGroupBox::sizeHint() const
{
    const QSize title = d->titleButton->sizeHint();
    if (!d->expanded) {
        return title;
    }
    return QWidget::sizeHint().expandedTo(QSize(title.width(), d->titleHeight()));
}

bool ZfCollapsibleGroupBox::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::StyleChange:
        d->updateTitleArea();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void ZfCollapsibleGroupBox::childEvent(QChildEvent *event)
{
    // Contents added while the box is collapsed are hidden at once, before any layout shows them.
    if (event->added() && d->titleButton && !d->expanded && d->isContent(event->child())) {
        d->hideContent(static_cast<QWidget *>(event->child()));
    }
    QWidget::childEvent(event);
}

void ZfCollapsibleGroupBox::resizeEvent(QResizeEvent *event)
{
    d->titleButton->setGeometry(0, 0, width(), d->titleHeight());
    QWidget::resizeEvent(event);
}
