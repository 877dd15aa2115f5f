#include "resolver/approvaldialogs_p.h"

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
    return {};
}

void Tests::ApprovalDialogs::setFactory(ApprovalDialogFactory factory)
{
    replacement() = std::move(factory);
}
}
