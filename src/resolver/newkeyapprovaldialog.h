// The dialog in which the user approves or changes the keys that KeyResolver proposes for a
// message: the message format (OpenPGP, S/MIME or both), the sender's signing key per protocol, the
// sender's own encryption keys and the keys of every other recipient, each a combo of the key
// cache's keys. Only the rows of the chosen format are shown. A sender without an OpenPGP key may
// generate one from the dialog; OK then generates instead of accepting.
//
// After accepted(), result() holds the chosen format, the keys of the shown signing rows and, per
// address, the keys of the shown encryption rows. GUI thread only.
#pragma once

#include "resolver/keyresolver.h"

#include <gpgme++/global.h>

#include <QDialog>
#include <QString>

#include <memory>

namespace Tamber
{
class NewKeyApprovalDialog : public QDialog
{
    Q_OBJECT
public:
    // sender: the normalised sender address. allowMixed offers "Both OpenPGP and S/MIME";
    // forcedProtocol fixes the format unless it is GpgME::UnknownProtocol.
    NewKeyApprovalDialog(bool encrypt, bool sign, const QString &sender, KeyResolver::Solution preferredSolution,
                         KeyResolver::Solution alternativeSolution, bool allowMixed, GpgME::Protocol forcedProtocol,
                         QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~NewKeyApprovalDialog() override;

    // The accepted choice; GpgME::UnknownProtocol and no keys before acceptance.
    KeyResolver::Solution result() const;

private Q_SLOTS:
    // Receives a key generation job's result where the job can only be connected by signature.
    void handleKeyGenResult();

private:
    class Private;
    std::unique_ptr<Private> d;
};
}
