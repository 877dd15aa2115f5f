// The verdict rule of assessSignature(), kept apart so that every combination of summary bits and
// status error can be checked without an engine producing it.
#pragma once

#include "environment/signaturedata.h"

#include <gpgme++/error.h>

namespace Tamber::Detail
{
// From the summary bits (GpgME::Signature::Summary) and the signature's status error, first match
// wins: valid bit; red bit (BadSignature for a mismatch, else NotTrustworthy); key-missing bit; no
// error at all (NotTrusted); then the expiry and revocation error codes; else GeneralError. The
// other summary bits do not count: only the error code tells why.
SignatureStatus signatureStatus(unsigned int summary, const GpgME::Error &status);
}
