// Short translated words for protocols, key types, owner trust, validity and key origins, and two
// composed one-line forms of a key: an HTML link and the text of a combo-box entry.
#pragma once

#include <gpgme++/global.h>
#include <gpgme++/key.h>

#include <QString>

namespace Tamber
{
class KeyGroup;

namespace Formatting
{
// "OpenPGP", "S/MIME", or "Unknown" for any other value.
QString displayName(GpgME::Protocol protocol);

// The display name of the key's protocol.
QString type(const GpgME::Key &key);
// The public-key algorithm as the backend names it.
QString type(const GpgME::Subkey &subkey);
// "Group".
QString type(const Tamber::KeyGroup &group);

// "unknown", "undefined", "untrusted", "marginal", "full", "ultimate"; a null text for other values.
QString ownerTrustShort(const GpgME::Key &key);
QString ownerTrustShort(GpgME::Key::OwnerTrust trust);

// "disabled", "revoked", "expired", "invalid" or "OK".
QString validityShort(const GpgME::Subkey &subkey);
// "revoked", "invalid", or the trust word of the user ID's validity.
QString validityShort(const GpgME::UserID &userId);
// By status and class. When the listing lacked the signer's key, the key cache is asked about it
// (and waits for its first listing if it has none yet).
QString validityShort(const GpgME::UserID::Signature &signature);

// "<a href="key:FINGERPRINT">NAME</a>" with the name HTML-escaped: user IDs are chosen by whoever
// made the key and must not inject mark-up or links. A null text for a null key.
QString formatKeyLink(const GpgME::Key &key);
// "Name <address> (KEY ID)", with white space runs collapsed where a part is missing.
QString formatForComboBox(const GpgME::Key &key);

// Where a key came from, by GPGME's key origin: "Keyserver", "DANE", "WKD", "URL", "File import",
// "Generated"; a null text for 0 and any unknown number.
QString origin(int origin);
}
}
