// The key filters of the approval dialog's rows, and the data of the entries the rows add to their
// combos. The filters are built once when the library is loaded and shared by every dialog.
#pragma once

#include <memory>

namespace Tamber
{
class KeyFilter;

// The Qt::UserRole data of the approval rows' own combo entries; the numbers are fixed.
namespace ApprovalItem
{
enum Item : int {
    Generate = 1, // "Generate a new key pair" for the row's address
    NoKey = 2, // "Do not sign this email" / "No key. Recipient will be unable to decrypt."
};
}

namespace ApprovalKeyFilters
{
// Keys with an encryption subkey, of either protocol.
const std::shared_ptr<const KeyFilter> &encryptFilter();
// OpenPGP keys with an encryption subkey.
const std::shared_ptr<const KeyFilter> &openPGPFilter();
// Usable OpenPGP keys (neither disabled, revoked nor expired) that can sign and have a secret key.
const std::shared_ptr<const KeyFilter> &openPGPSignFilter();
// S/MIME certificates with an encryption subkey.
const std::shared_ptr<const KeyFilter> &smimeFilter();
// Usable S/MIME certificates that can sign and have a secret key.
const std::shared_ptr<const KeyFilter> &smimeSignFilter();
}
}
