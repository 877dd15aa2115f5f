// Questions to scdaemon, asked through gpg-agent. Blocks like the Assuan functions it sits on.
#pragma once

#include <gpgme++/error.h>

#include <string>
#include <vector>

namespace Tamber::SCDaemon
{
// The names of the smart-card readers that scdaemon sees, in its order; empty when there is none
// or on failure (err tells which).
std::vector<std::string> getReaders(GpgME::Error &err);
}
