// One-line descriptions of keys, user IDs and key groups, as combo boxes, list columns and log lines
// show them.
#pragma once

#include <gpgme++/key.h>

#include <QString>

namespace Tamber
{
class KeyGroup;

namespace Formatting
{
// "Name <address>", or whichever of the two exists; empty when neither does. The key form takes the
// name of the primary user ID and the first address over all user IDs.
QString nameAndEmailForSummaryLine(const GpgME::UserID &userId);
QString nameAndEmailForSummaryLine(const GpgME::Key &key);

// "Name <address> (state, protocol, created: date)".
QString summaryLine(const GpgME::Key &key);
QString summaryLine(const GpgME::UserID &userId);
// "Name (n keys, state)", marked as a tag or of unknown origin where the group's source says so.
QString summaryLine(const Tamber::KeyGroup &group);
}
}
