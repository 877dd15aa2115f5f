// Display names of the public-key algorithms as GnuPG reports them for a key (Subkey::algoName()).
#pragma once

#include <QString>

#include <string>

namespace Tamber::Formatting
{
// The name shown to users for an engine name such as "rsa3072" or "ed25519", translated when the
// table is first used; a name the table does not know (compared exactly, letter case included) comes
// back unchanged, taken as UTF-8.
QString prettyAlgorithmName(const std::string &algorithm);
}
