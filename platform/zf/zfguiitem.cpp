/*
 * Keeps a button's look in an implicitly shared block, so copying an item is cheap and a setter
 * detaches its own copy before it writes. The icon comes either as an object or as a theme name,
 * and hasIconObject decides between them whenever icon() is called. assign() reads the finished
 * parts through the getters and puts them on a button.
 */
#include "zf/zfguiitem.h"

#include <QPushButton>
#include <QSharedData>

class ZfGuiItem::Private : public QSharedData
{
public:
    QString text;
    QString iconName;
    QIcon icon;
    // True only while icon holds a non-null QIcon, which then wins over iconName.
    bool hasIconObject = false;
    QString toolTip;
    QString whatsThis;
};

ZfGuiItem::ZfGuiItem()
    : d(new Private)
{
}

ZfGuiItem::ZfGuiItem(const QString &text, const QString &iconName, const QString &toolTip, const QString &whatsThis)
    : d(new Private)
{
    d->text = text;
    d->iconName = iconName;
    d->toolTip = toolTip;
    d->whatsThis = whatsThis;
}

ZfGuiItem::ZfGuiItem(const QString &text, const QIcon &icon, const QString &toolTip, const QString &whatsThis)
    : d(new Private)
{
    d->text = text;
    d->icon = icon;
    d->hasIconObject = !icon.isNull();
    d->toolTip = toolTip;
    d->whatsThis = whatsThis;
}

// Defaulted here because the header only declares Private, and copying or releasing the shared
// pointer needs the full type.
ZfGuiItem::ZfGuiItem(const ZfGuiItem &other) = default;
ZfGuiItem &ZfGuiItem::operator=(const ZfGuiItem &other) = default;
ZfGuiItem::~ZfGuiItem() = default;

QString ZfGuiItem::text() const
{
    return d->text;
}

QString ZfGuiItem::plainText() const
{
    QString result;
    result.reserve(d->text.size());
    for (qsizetype i = 0; i < d->text.size(); ++i) {
        const QChar c = d->text.at(i);
        if (c == QLatin1Char('&')) {
            // A doubled mark yields one "&", a single one is dropped even at the end: "Save &&
            // E&xit" gives "Save & Exit".
            if (i + 1 < d->text.size() && d->text.at(i + 1) == QLatin1Char('&')) {
                result.append(c);
                ++i;
            }
            continue;
        }
        result.append(c);
    }
    return result;
}

QIcon ZfGuiItem::icon() const
{
    if (d->hasIconObject) {
        return d->icon;
    }
    if (!d->iconName.isEmpty()) {
        return QIcon::fromTheme(d->iconName);
    }
    return QIcon();
}

QString ZfGuiItem::iconName() const
{
    return d->iconName;
}

bool ZfGuiItem::hasIcon() const
{
    // A name counts even if the theme lacks it, so icon() can still be null.
    return d->hasIconObject || !d->iconName.isEmpty();
}

QString ZfGuiItem::toolTip() const
{
    return d->toolTip;
}

QString ZfGuiItem::whatsThis() const
{
    return d->whatsThis;
}

void ZfGuiItem::setText(const QString &text)
{
    d->text = text;
}

void ZfGuiItem::setIcon(const QIcon &icon)
{
    d->icon = icon;
    // A null icon clears the flag, and icon() falls back to the name.
    d->hasIconObject = !icon.isNull();
}

void ZfGuiItem::setIconName(const QString &iconName)
{
    d->iconName = iconName;
}

void ZfGuiItem::setToolTip(const QString &toolTip)
{
    d->toolTip = toolTip;
}

void ZfGuiItem::setWhatsThis(const QString &whatsThis)
{
    d->whatsThis = whatsThis;
}

void ZfGuiItem::assign(QPushButton *button, const ZfGuiItem &item)
{
    if (!button) {
        return;
    }
    button->setText(item.text());
    button->setIcon(item.icon());
    button->setToolTip(item.toolTip());
    button->setWhatsThis(item.whatsThis());
}
