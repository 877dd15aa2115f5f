// The older approval dialog for encryption keys: it lists the sender's own keys and, per recipient,
// the address, the keys to encrypt to and the recipient's encryption preference, and lets the user
// change keys and preferences. It resolves nothing itself: the host fills it, runs it and reads the
// keys and preferences back.
#pragma once

#include "environment/cryptopreferences.h"

#include <gpgme++/key.h>

#include <QDialog>
#include <QString>

#include <memory>
#include <vector>

namespace Tamber
{
class KeyApprovalDialog : public QDialog
{
    Q_OBJECT
public:
    struct Item {
        Item()
            : preference(EncryptionNoPreference)
        {
        }
        Item(const QString &a, const std::vector<GpgME::Key> &k, EncryptionPreference p = EncryptionNoPreference)
            : address(a)
            , keys(k)
            , preference(p)
        {
        }

        QString address;
        std::vector<GpgME::Key> keys;
        EncryptionPreference preference;
    };

    // Without sender keys there is no "Your keys:" row.
    KeyApprovalDialog(const std::vector<Item> &recipients, const std::vector<GpgME::Key> &sender, QWidget *parent = nullptr);
    ~KeyApprovalDialog() override;

    // The keys the sender's requester holds now; empty without sender keys.
    std::vector<GpgME::Key> senderKeys() const;
    // One item per recipient, in the given order, with the keys and preferences as the user left them.
    std::vector<Item> items() const;
    // The user picked an entry in some preference box (even the current one).
    bool preferencesChanged() const;

private Q_SLOTS:
    void slotPrefsChanged();

private:
    class Private;
    std::unique_ptr<Private> d;
};
}
