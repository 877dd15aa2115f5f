// Descriptions of one verified signature: a colour word for its summary, a one-line summary and a
// long rich-text description (an HTML fragment for Qt's rich-text labels) with the signer as a
// "key:" link, or as a "certificate:" link to the signature's fingerprint when the signing key is
// not known. What a click on a link does is the host's business. Texts taken from keys and
// signatures are HTML-escaped wherever they reach rich text.
#pragma once

#include <gpgme++/key.h>
#include <gpgme++/verificationresult.h>

#include <QString>

namespace Tamber::Formatting
{
// "RED" for a summary with the red bit (also when it has the green one), else "GREEN" for one with
// the green bit, else "YELLOW".
const char *summaryToString(GpgME::Signature::Summary summary);

// "Good signature by ...", "Bad signature by ...: error" or "Invalid signature by ...: error", the
// signer named by key (as the caller found it; may be null), else by the signature's fingerprint.
// Plain text; a null text for a null signature.
QString signatureToString(const GpgME::Signature &signature, const GpgME::Key &key);

// Who made the signature and when, then what its verdict means for the user. sender is the plain
// address the host expects the signer to have (may be empty). Looks the signer up in the key cache,
// so it runs on the cache's thread. Empty for a null signature.
QString prettySignature(const GpgME::Signature &signature, const QString &sender);
}
