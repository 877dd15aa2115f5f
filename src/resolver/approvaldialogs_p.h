// Where KeyResolver gets its approval dialog from: one place to build the dialog and to read the
// solution the user accepted in it, so that the resolver itself knows the dialog only as a QDialog.
#pragma once

#include "resolver/keyresolver.h"

#include <gpgme++/global.h>

#include <QString>
#include <Qt>

#include <functional>

class QDialog;
class QWidget;

namespace Tamber
{
// What the dialog is built with, in the order its constructor takes it.
struct ApprovalDialogRequest {
    bool encrypt = false;
    bool sign = false;
    QString sender; // normalised
    KeyResolver::Solution preferredSolution;
    KeyResolver::Solution alternativeSolution;
    bool allowMixed = false;
    GpgME::Protocol forcedProtocol = GpgME::UnknownProtocol;
    QWidget *parent = nullptr;
    Qt::WindowFlags flags;
};

struct ApprovalDialog {
    // Owned by the resolver; null when no dialog can be shown.
    QDialog *dialog = nullptr;
    // The solution the user accepted; read after the dialog's accepted().
    std::function<KeyResolver::Solution()> acceptedSolution;
};

using ApprovalDialogFactory = std::function<ApprovalDialog(const ApprovalDialogRequest &)>;

namespace ApprovalDialogs
{
// The dialog for the request: a NewKeyApprovalDialog, unless a test has set a factory.
ApprovalDialog create(const ApprovalDialogRequest &request);
}

namespace Tests::ApprovalDialogs
{
// Replaces the dialog that create() builds; an empty factory restores the built-in one.
void setFactory(ApprovalDialogFactory factory);
}
}
