// The dialog in which a user describes a new OpenPGP key: name and e-mail address, whether the key
// is protected with a passphrase, and, in an advanced section, the algorithm, the expiration date
// and whether the key is set up for shared use in a team.
//
// The dialog generates nothing. The host shows it and, once it was accepted, reads keyParameters()
// and protectKeyWithPassword() and starts a key generation of its own. Labels, hints, patterns,
// required fields, the advanced section and the passphrase default come from the certificate-
// creation settings (group "CertificateCreationWizard" of the application's main configuration,
// with the entries "PGPKeyType" and "RSAKeySizes" for the RSA choices); the algorithms from the
// compliance rules; the limits of the date from the expiration rules.
//
// OK closes the dialog only when the entries pass the check; otherwise the problems are shown in
// an error box and the dialog stays open.
#pragma once

#include <QDialog>

#include <memory>

namespace Tamber
{
class KeyParameters;

class OpenPGPCertificateCreationDialog : public QDialog
{
    Q_OBJECT
public:
    explicit OpenPGPCertificateCreationDialog(QWidget *parent = nullptr, Qt::WindowFlags f = {});
    ~OpenPGPCertificateCreationDialog() override;

    // Names and addresses are returned trimmed.
    void setName(const QString &name);
    QString name() const;
    void setEmail(const QString &email);
    QString email() const;

    // An empty label restores the built-in one.
    void setNameLabel(const QString &label);
    void setEmailLabel(const QString &label);

    void setInfoText(const QString &text);

    // Not part of keyParameters(): the passphrase is asked for by the backend during generation.
    void setProtectKeyWithPassword(bool protect);
    bool protectKeyWithPassword() const;

    // The team-key check box is hidden unless the host shows it.
    void showTeamKeyOption(bool show);
    bool isTeamKey() const;

    // The algorithm id currently chosen, such as "rsa3072" or "curve25519".
    QString algoString() const;

    // An OpenPGP parameter set for the chosen algorithm, usage, expiration, name and address.
    KeyParameters keyParameters() const;
    // Shows the parameters in the fields; an algorithm that is not offered leaves the choice alone.
    void setKeyParameters(const KeyParameters &parameters);

private:
    class Private;
    std::unique_ptr<Private> d;
};
}
