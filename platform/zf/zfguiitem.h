// The look of a button as one value: text (with its "&" mnemonic), icon, tool tip and what's-this
// help, so that dialogs can hand buttons a prepared appearance (see ZfStandardGuiItem).
#pragma once

#include <QIcon>
#include <QSharedDataPointer>
#include <QString>

class QPushButton;

class ZfGuiItem
{
public:
    ZfGuiItem();
    // The icon is looked up in the icon theme by name when the item is applied.
    explicit ZfGuiItem(const QString &text, const QString &iconName = QString(), const QString &toolTip = QString(),
                       const QString &whatsThis = QString());
    ZfGuiItem(const QString &text, const QIcon &icon, const QString &toolTip = QString(),
              const QString &whatsThis = QString());
    ZfGuiItem(const ZfGuiItem &other);
    ZfGuiItem &operator=(const ZfGuiItem &other);
    ~ZfGuiItem();

    QString text() const;
    // The text without its mnemonic marks ("&&" stays a literal "&").
    QString plainText() const;
    // The icon given, else the theme icon of the name; a null icon when there is neither.
    QIcon icon() const;
    QString iconName() const;
    bool hasIcon() const;
    QString toolTip() const;
    QString whatsThis() const;

    void setText(const QString &text);
    void setIcon(const QIcon &icon);
    void setIconName(const QString &iconName);
    void setToolTip(const QString &toolTip);
    void setWhatsThis(const QString &whatsThis);

    // Gives the button the item's text, icon, tool tip and what's-this help; parts the item lacks
    // are cleared on the button. A null button is ignored.
    static void assign(QPushButton *button, const ZfGuiItem &item);

private:
    class Private;
    QSharedDataPointer<Private> d;
};
