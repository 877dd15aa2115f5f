// What the Assuan functions and the smart-card functions share.
#pragma once

#include <gpgme++/error.h>

#include <QString>

#include <memory>

namespace GpgME
{
class Context;
}

namespace Tamber::Assuan
{
// libgpg-error codes (without source) that the Assuan functions act on.
constexpr int invalidArgumentCode = 45;
constexpr int firstAssuanErrorCode = 257;
constexpr int connectFailedCode = 259;
constexpr int lastAssuanErrorCode = 281;

// A context on GPGME's Assuan engine, which talks to gpg-agent's socket; null (with err set) when
// GPGME cannot create one.
std::unique_ptr<GpgME::Context> createAgentContext(GpgME::Error &err);

// The error as log lines show it: its message and its code.
QString errorForLog(const GpgME::Error &err);
}
