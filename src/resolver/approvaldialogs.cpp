/*
 * Builds the approval dialog for one request, through a replacement factory if one is set and as a
 * NewKeyApprovalDialog otherwise, and pairs it with a function that reads the accepted solution
 * later.
 */
#include "resolver/approvaldialogs_p.h"

#include "resolver/newkeyapprovaldialog.h"

#include <QPointer>

#include <utility>

namespace Tamber
{
namespace
{
ApprovalDialogFactory &replacement()
{
    static ApprovalDialogFactory factory;
    return factory;
}
}

ApprovalDialog ApprovalDialogs::create(const ApprovalDialogRequest &request)
{
    if (replacement()) {
        return replacement()(request);
    }
    auto *dialog = new NewKeyApprovalDialog(request.encrypt, request.sign, request.sender, request.preferredSolution,
                                            request.alternativeSolution, request.allowMixed, request.forcedProtocol, request.parent,
                                            request.flags);
    // The guard turns null once the dialog is deleted, so a late read yields an empty solution.
    const QPointer<NewKeyApprovalDialog> guard(dialog);
    return {dialog, [guard]() {
                return guard ? guard->result() : KeyResolver::Solution();
            }};
}

void Tests::ApprovalDialogs::setFactory(ApprovalDialogFactory factory)
{
    replacement() = std::move(factory);
}
}
