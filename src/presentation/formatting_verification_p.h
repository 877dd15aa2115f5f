// Pieces of the verification texts that take their inputs as plain values, so that states no engine
// produces here can be checked directly.
#pragma once

#include <gpgme++/key.h>

#include <QString>

namespace Tamber::Formatting::Detail
{
// Which thing was signed; it picks the wording of every text and nothing else.
enum class Wording { Message, Data };

// "#serial/issuer", both taken as Latin-1, as plain text (escape it for rich text); null when either
// part is missing or empty.
QString issuerSerialText(const char *issuerSerial, const char *issuerName);

// The signer as a key link labelled "name (creation date)"; "Unknown certificate" for a null key.
QString signerLinkWithCreationDate(const GpgME::Key &key, const GpgME::UserID &userId);

// The result text of a signature whose certificate is missing: the reason, then the certificate's
// fingerprint as a link, else its issuer serial and issuer name, else nothing more.
QString missingCertificateText(Wording wording, const char *fingerprint, const char *issuerSerial,
                               const char *issuerName);
}
