// What a verified signature means for a signed message or for signed data (a file): whether it can
// be trusted, who signed it and when (rich text, the signer as a "key:" link, an unknown signer's
// fingerprint as a "certificate:" link), and, from the verdict alone, why (explanations) and what to
// do next (guidance). Each function comes in a message and a data wording that differ in nothing else.
// Texts taken from keys and signatures are HTML-escaped where they reach rich text.
#pragma once

#include "environment/signaturedata.h"

#include <gpgme++/global.h>
#include <gpgme++/verificationresult.h>

#include <QString>
#include <QStringList>

namespace Tamber::Formatting
{
// The verdict with its reason, then the signer and the signature's date; empty for NoSignature.
QString prettyMessageSignature(const SignatureData &data);
QString prettyDataSignature(const SignatureData &data);
// Assesses the signature first (see assessSignature()), so it runs on the key cache's thread.
QString prettyDataSignature(const GpgME::Signature &signature, const QString &sender);

// Paragraphs that explain the verdict; empty for verdicts that need no explanation.
QStringList explanationsForMessageSignature(SignatureStatus status);
QStringList explanationsForDataSignature(SignatureStatus status);

// One sentence telling the user what to do about the verdict, or an empty text. The protocol is that
// of the signing certificate: OpenPGP keys are certified by the user, others trusted through their
// root certificate.
QString guidanceForMessageSignature(SignatureStatus status, GpgME::Protocol protocol);
QString guidanceForDataSignature(SignatureStatus status, GpgME::Protocol protocol);
}
