// Chooses the keys for one outgoing message and, where the choice is incomplete or the host asks
// for it, lets the user approve or change it in an approval dialog.
//
// Set the inputs, connect to keysResolved() and call start(): the signal may come from within
// start() itself. Afterwards result() holds the keys to sign with and, per normalised address, the
// keys to encrypt to. Runs on the GUI thread.
#pragma once

#include <gpgme++/global.h>
#include <gpgme++/key.h>

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QWidget;

namespace Tamber
{
class KeyResolver : public QObject
{
    Q_OBJECT
public:
    struct Solution {
        // OpenPGP or CMS for a single-protocol solution; UnknownProtocol for a mixed or empty one.
        GpgME::Protocol protocol = GpgME::UnknownProtocol;
        // In a mixed solution the OpenPGP keys come first.
        std::vector<GpgME::Key> signingKeys;
        // By normalised address (the sender's too when encrypting); an empty list where no key was
        // chosen.
        QMap<QString, std::vector<GpgME::Key>> encryptionKeys;
    };

    // format: the protocol the message must use, or UnknownProtocol for either; allowMixed lets
    // some recipients get OpenPGP keys and others S/MIME certificates.
    KeyResolver(bool encrypt, bool sign, GpgME::Protocol format, bool allowMixed);
    ~KeyResolver() override;

    // The inputs, as KeyResolverCore takes them.
    void setRecipients(const QStringList &addresses);
    void setSender(const QString &address);
    void setOverrideKeys(const QMap<GpgME::Protocol, QMap<QString, QStringList>> &overrides);
    void setSigningKeys(const QStringList &fingerprints);
    void setPreferredProtocol(GpgME::Protocol protocol);
    void setMinimumValidity(int validity);

    // For the next approval dialog.
    void setDialogWindowFlags(Qt::WindowFlags flags);

    // Resolves the keys. A complete resolution is reported at once unless showApproval asks for the
    // dialog anyway; an incomplete or contradictory one always goes to the dialog, opened
    // window-modal over parentWidget (which must outlive the resolver).
    void start(bool showApproval, QWidget *parentWidget = nullptr);

    // The default solution until a start() has stored one; a rejected dialog leaves it unchanged.
    Solution result() const;

Q_SIGNALS:
    // Once per start(). success is false only when the user declined the keys; sendUnencrypted is
    // true only when neither signing nor encryption was asked for.
    void keysResolved(bool success, bool sendUnencrypted);

private:
    class Private;
    std::unique_ptr<Private> d;
};
}
