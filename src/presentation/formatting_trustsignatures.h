// Texts of OpenPGP trust signatures: certifications that make the certified key an introducer,
// usually limited to the user IDs of one mail domain.
#pragma once

#include <gpgme++/key.h>

#include <QString>

namespace Tamber::Formatting
{
// The domain of a trust scope in GnuPG's form "<[^>]+[@.]example\.org>$", without the regular
// expression around it and its backslash escapes; a scope of any other form as it is.
QString trustSignatureDomain(const GpgME::UserID::Signature &signature);
// "Certifies this key as fully (or partially) trusted introducer for 'DOMAIN'."; a null text for a
// certification that is no trust signature.
QString trustSignature(const GpgME::UserID::Signature &signature);
}
