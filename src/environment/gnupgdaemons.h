// Launching and restarting GnuPG's daemons (gpg-agent, dirmngr) through gpgconf. Nothing is
// returned: how a run went shows only in the library's log.
#pragma once

#include <gpgme++/global.h>

namespace Tamber
{
enum LaunchGpgAgentOptions {
    CheckAgentFirst = 0, // ask the agent first and launch only when it does not answer
    SkipAgentCheck = 1,  // launch without asking
};

// Runs "gpgconf --launch gpg-agent". On a thread without an event loop the run is detached and
// never followed. On a thread with one it is followed through its signals: one launch at a time and
// at most one attempt a second per thread, and a thread gives up for good after six failed launches
// in a row. The launch state is kept per thread; the handlers need the thread's event loop.
void launchGpgAgent(LaunchGpgAgentOptions options);

// Runs "gpgconf --kill all" without waiting and then launches the agent again, skipping the agent
// check. A restart already in flight makes this do nothing. Meant for the GUI thread.
void restartGpgAgent();

// Runs "gpgconf --launch dirmngr" detached, unless dirmngr is disabled for both gpg and gpgsm.
void launchDirmngr();

// gpg's "disable-dirmngr" for OpenPGP, gpgsm's for CMS; for any other protocol true only when both
// are set.
bool isDirmngrDisabled(GpgME::Protocol protocol);
}
