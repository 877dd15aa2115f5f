// Rich-text tool tips of keys, user IDs and key groups. The caller picks the parts with a set of
// ToolTipFlag bits (the key list models keep it as their tool-tip options); labels are translated,
// values from the key are HTML-escaped.
#pragma once

#include <gpgme++/key.h>

#include <QString>

namespace Tamber
{
class KeyGroup;

namespace Formatting
{
// The numbers are fixed: hosts store the option sets.
enum ToolTipFlag {
    ShowKeyId = 0x001,
    ShowValidity = 0x002,      // the validity sentence ahead of the table
    ShowStorage = 0x004,
    ShowSerialNumber = 0x008,  // S/MIME only
    ShowIssuer = 0x010,        // S/MIME only
    ShowSubject = 0x020,       // nothing by itself: the subject comes with ShowUserIds
    ShowValidityPeriod = 0x040,
    ShowKeyType = 0x080,
    ShowUsage = 0x100,
    ShowFingerprint = 0x200,
    ShowUserIds = 0x400,       // "User ID" or "Subject", and "a.k.a." for the others
    ShowTrust = 0x800,
};

// A null text for flags 0 and for a key of another protocol than OpenPGP and S/MIME. Any bit besides
// ShowValidity adds the table, even when no row applies to the key.
QString toolTip(const GpgME::Key &key, int flags);
// The tool tip of the user ID's key, built for that user ID.
QString toolTip(const GpgME::UserID &userId, int flags);
// The group's validity (with ShowValidity) and the summary lines of its first keys; other bits have
// no effect. A warning alone when some key cannot encrypt.
QString toolTip(const Tamber::KeyGroup &group, int flags);
}
}
