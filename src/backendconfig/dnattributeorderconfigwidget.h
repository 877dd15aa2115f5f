// Edits the order in which the attributes of a distinguished name (CN, EMAIL, O, ...) are shown:
// the available attributes on the left, the chosen order on the right, buttons to move attributes
// between the two and up and down in the order. The entry "_X_", shown as "All others", stands
// for every attribute the order does not name.
//
// The host fills the widget with setAttributeOrder(), listens to changed() and reads the result
// with attributeOrder(); storing the order is the host's business.
#pragma once

#include <QStringList>
#include <QWidget>

#include <memory>

class QTreeWidgetItem;

namespace Tamber
{
class DNAttributeOrderConfigWidget : public QWidget
{
    Q_OBJECT
public:
    explicit DNAttributeOrderConfigWidget(QWidget *parent = nullptr, Qt::WindowFlags f = {});
    ~DNAttributeOrderConfigWidget() override;

    // Entries are upper-cased; the known attributes the order lacks go to the available list.
    // Does not emit changed().
    void setAttributeOrder(const QStringList &order);
    // Top to bottom; the placeholder gives "_X_".
    QStringList attributeOrder() const;

    // Takes the placeholder out of the list that holds it; the item itself stays with the widget.
    void takePlaceHolderItem();
    // Enables Remove and the move buttons as they apply to this item of the current order (null
    // for none).
    void enableDisableButtons(QTreeWidgetItem *item);

Q_SIGNALS:
    // After every change of the current order made with the buttons.
    void changed();

public Q_SLOTS:
    void slotAvailableSelectionChanged();
    void slotCurrentOrderSelectionChanged();
    void slotDoubleUpButtonClicked();
    void slotUpButtonClicked();
    void slotDownButtonClicked();
    void slotDoubleDownButtonClicked();
    void slotLeftButtonClicked();
    void slotRightButtonClicked();

protected:
    virtual void virtual_hook(int id, void *data);

private:
    class Private;
    std::unique_ptr<Private> d;
};
}
