// One key choice of the approval dialog: the key combo between a button that shows the current
// entry's details and a button that switches the combo's id filter (the row's address) off and on.
#pragma once

#include <gpgme++/global.h>

#include <QString>
#include <QWidget>

class QPushButton;

namespace Tamber
{
class KeySelectionCombo;

class ComboWidget : public QWidget
{
    Q_OBJECT
public:
    // Takes the combo into its layout; the row itself has no parent until the dialog places it.
    explicit ComboWidget(KeySelectionCombo *combo);
    ~ComboWidget() override;

    KeySelectionCombo *combo() const;
    QPushButton *filterButton() const;

    // The protocol for which the row is shown; GpgME::UnknownProtocol shows it for every choice.
    GpgME::Protocol fixedProtocol() const;
    void setFixedProtocol(GpgME::Protocol protocol);

    // Icon, accessible name and tool tip of the filter button after the combo's id filter.
    void refreshFilterButton();
    // Clears the id filter and remembers it, or brings the remembered one back.
    void toggleIdFilter();

private:
    KeySelectionCombo *const mCombo;
    QPushButton *const mFilterButton;
    QString mLastIdFilter;
    GpgME::Protocol mFixedProtocol = GpgME::UnknownProtocol;
};
}
