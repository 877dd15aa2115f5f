// The private surroundings of a benchmark process, so that no user setting is read and nothing is
// written outside a temporary folder.
#pragma once

class QTemporaryDir;

namespace TamberBench
{
// Makes the folders home, config, sysconfig, state, cache, data and runtime (owner only) in root
// and points HOME and the XDG variables at them; false when one cannot be made.
bool usePrivateFolders(const QTemporaryDir &root);

// The peak resident set of this process so far, in KiB.
long peakMemoryKiB();
}
