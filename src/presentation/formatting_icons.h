// Status icons of keys, user IDs, key groups and certifications, and the named theme icons the
// library shows. All are theme icons looked up by name (QIcon::fromTheme), so the host's icon theme
// decides their look.
#pragma once

#include "environment/keyusage.h"

#include <gpgme++/key.h>

#include <QIcon>

namespace Tamber
{
class KeyGroup;

namespace Formatting
{
QIcon errorIcon();       // "data-error"
QIcon successIcon();     // "data-success"
QIcon infoIcon();        // "data-information"
QIcon questionIcon();    // "data-question", else "dialog-question"
QIcon unavailableIcon(); // "emblem-unavailable"
QIcon warningIcon();     // "data-warning"

// The status icon of a key, user ID or group for the usage a list selects keys for: an error when
// the key cannot serve that usage (only encryption and signing count) or is bad, revoked or expired;
// otherwise the icon of its validity, which is success only for marginal validity or better and,
// while the compliance mode is active, a compliant key.
//
// A plain value holding the usage, cheap to copy; the selection widgets keep one per list.
class IconProvider
{
public:
    explicit IconProvider(KeyUsage::Flags requiredUsage = KeyUsage::Flags())
        : mRequiredUsage(requiredUsage)
    {
    }

    // That of the key's primary user ID.
    QIcon icon(const GpgME::Key &key) const;
    QIcon icon(const GpgME::UserID &userId) const;
    QIcon icon(const Tamber::KeyGroup &group) const;

private:
    KeyUsage::Flags mRequiredUsage;
};

// An error when a key of the group is bad, else by the lowest validity over its keys.
QIcon validityIcon(const Tamber::KeyGroup &group);
// By the certification's status and class; a null icon for a class or status it does not know.
QIcon validityIcon(const GpgME::UserID::Signature &signature);
// An error when the user ID is revoked or expired, else by its validity.
QIcon iconForUid(const GpgME::UserID &userId);
}
}
