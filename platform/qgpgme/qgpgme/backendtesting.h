// Switches for test programs: they let a test pretend that an engine is missing, and look at a job
// at the moment it starts (its options and its context's key-list mode), which is otherwise hidden
// inside whatever created the job. Not for production code.
#pragma once

#include <gpgme++/global.h>

#include <functional>

namespace QGpgME
{
class Job;

namespace Tests
{
// While disabled, openpgp() or smime() returns null as if the engine were not installed.
void setBackendDisabled(GpgME::Protocol protocol, bool disabled);
bool isBackendDisabled(GpgME::Protocol protocol);

// Called on the starting thread by every job's start(), after its setup and before the engine
// work begins. An empty function removes the hook.
using JobStartedHook = std::function<void(Job *job)>;
void setJobStartedHook(JobStartedHook hook);
// Invoked by the jobs themselves.
void notifyJobStarted(Job *job);
}
}
