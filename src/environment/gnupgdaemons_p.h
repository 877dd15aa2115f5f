// The inner state of the gpg-agent launch, open to tests.
#pragma once

#include <chrono>

class QProcess;

namespace Tamber::GnuPGDaemons
{
using Clock = std::chrono::steady_clock;
using ClockFunction = Clock::time_point (*)();

// The clock of the launch rate limit, process-wide; nullptr restores the steady clock. A clock that
// the user or NTP can step back would block the launches of a thread until it has caught up again,
// so the real one is monotonic.
void setLaunchClock(ClockFunction clock);

// The calling thread's launch state: its launch process in flight (null when none) and its count of
// failed launches in a row.
QProcess *gpgAgentLaunchProcess();
int gpgAgentLaunchFailureCount();
}
