// The rule behind importMetaData(), kept apart so that the error and status combinations the engine
// never reports here (a canceled import, every bit set) can be checked directly.
#pragma once

#include <gpgme++/error.h>

#include <QString>

namespace Tamber::Formatting::Detail
{
// From an import's error and its status bits (GpgME::Import::Status), first match wins: canceled,
// failed (with the error's text), new (with or without its secret key), else what was added or
// "no new data". Never empty.
QString importStatusText(const GpgME::Error &error, unsigned int status);
}
