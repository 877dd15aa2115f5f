// Short and long texts about the validity of user IDs, keys and key groups, and about their
// compliance with the backend's compliance mode.
#pragma once

#include <gpgme++/key.h>

#include <QString>

namespace Tamber
{
class KeyGroup;

namespace Formatting
{
// A short state word for list columns: the compliance name marked with a star for a compliant user
// ID or key while the compliance mode is on, else "certified", "disabled", "revoked", "expired",
// "invalid", "not certified" or "not checked" (the key was listed without validation). The user-ID
// form prefers "certified" over the bad states; the key form tests the bad states first.
QString complianceStringShort(const GpgME::UserID &userId);
QString complianceStringShort(const GpgME::Key &key);
// "all certified" unless some key has a user ID below full validity (also for an empty group).
QString complianceStringShort(const Tamber::KeyGroup &group);

// A sentence on how sure it is that the certificate belongs to the recipient.
QString validity(const GpgME::UserID &userId);
// A sentence on the validity of the group's keys; a null text for a null group.
QString validity(const Tamber::KeyGroup &group);

// gpg's "compliance" option; a null text for the default mode "gnupg".
QString complianceMode();

// The compliance name of the key or user ID while the installed GnuPG is compliant, "unknown" for a
// key listed from outside or missing from the key cache (its listing cannot tell); a null text
// outside the mode.
QString complianceStringForKey(const GpgME::Key &key);
QString complianceStringForUserID(const GpgME::UserID &userId);
}
}
