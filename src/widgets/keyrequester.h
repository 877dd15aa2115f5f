// One-line form widgets that hold the key, or keys, chosen for some purpose.
//
// A KeyRequester shows the key IDs of its keys in a sunken label whose tool tip names their user
// IDs, a button that clears the choice and a "Change..." button that opens a KeySelectionDialog
// to choose again. setFingerprints() resolves fingerprints into keys by listing them from the
// allowed backends; the buttons are disabled meanwhile. The usage mask is that of
// KeySelectionDialog. EncryptionKeyRequester and SigningKeyRequester preset it for encryption and
// for signing keys.
#pragma once

#include <gpgme++/key.h>

#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <vector>

class QPushButton;

namespace GpgME
{
class KeyListResult;
}

namespace Tamber
{
class KeyRequester : public QWidget
{
    Q_OBJECT
public:
    explicit KeyRequester(unsigned int allowedKeys, bool multipleKeys = false, QWidget *parent = nullptr);
    // No backend allowed, a single key.
    explicit KeyRequester(QWidget *parent = nullptr);
    ~KeyRequester() override;

    // Sets the backends to list from and the selection dialog's caption and message.
    void setAllowedKeys(unsigned int allowedKeys);
    unsigned int allowedKeys() const;

    const std::vector<GpgME::Key> &keys() const;
    // The first key, or a null key.
    const GpgME::Key &key() const;
    // Null keys are dropped. Neither emits changed().
    void setKeys(const std::vector<GpgME::Key> &keys);
    void setKey(const GpgME::Key &key);

    QString fingerprint() const;
    QStringList fingerprints() const;
    // Resolves the fingerprints by listing them; blank entries only empty the requester.
    void setFingerprint(const QString &fingerprint);
    void setFingerprints(const QStringList &fingerprints);

    // Switching off keeps only the first key.
    void setMultipleKeysEnabled(bool enable);
    bool isMultipleKeysEnabled() const;

    void setDialogCaption(const QString &caption);
    void setDialogMessage(const QString &message);

    // The search text the selection dialog starts with while no key is held.
    void setInitialQuery(const QString &query);
    const QString &initialQuery() const;

    QPushButton *dialogButton();
    QPushButton *eraseButton();

Q_SIGNALS:
    // The user chose keys in the dialog, or cleared a requester that held keys.
    void changed();

protected:
    void updateKeys();
    void startKeyListJob(const QStringList &fingerprints);

private Q_SLOTS:
    void slotNextKey(const GpgME::Key &key);
    void slotKeyListResult(const GpgME::KeyListResult &result);
    void slotDialogButtonClicked();
    void slotEraseButtonClicked();

private:
    void init();
    void showListingError(const GpgME::Error &error);

    class Private;
    std::unique_ptr<Private> d;
};

class EncryptionKeyRequester : public KeyRequester
{
    Q_OBJECT
public:
    // protocols: 1 OpenPGP, 2 S/MIME, 3 both.
    EncryptionKeyRequester(bool multipleKeys, unsigned int protocols = 3, QWidget *parent = nullptr,
                                    bool onlyTrusted = true, bool onlyValid = true);
    // Allowed keys 0 until setAllowedKeys().
    explicit EncryptionKeyRequester(QWidget *parent = nullptr);
    ~EncryptionKeyRequester() override;

    void setAllowedKeys(unsigned int protocols, bool onlyTrusted = true, bool onlyValid = true);

private:
    class Private;
    [[maybe_unused]] Private *d = nullptr;
};

class SigningKeyRequester : public KeyRequester
{
    Q_OBJECT
public:
    // protocols: 1 OpenPGP, 2 S/MIME, 3 both.
    SigningKeyRequester(bool multipleKeys, unsigned int protocols = 3, QWidget *parent = nullptr,
                                 bool onlyTrusted = true, bool onlyValid = true);
    // Allowed keys 0 until setAllowedKeys().
    explicit SigningKeyRequester(QWidget *parent = nullptr);
    ~SigningKeyRequester() override;

    void setAllowedKeys(unsigned int protocols, bool onlyTrusted = true, bool onlyValid = true);

private:
    class Private;
    [[maybe_unused]] Private *d = nullptr;
};
}
