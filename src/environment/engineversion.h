// GnuPG version strings and the versions of the installed engines. A version is three numbers,
// major.minor.patch; a missing minor or patch counts as 0 and any text after the patch number (such
// as "-beta" or "-svn123") is ignored.
#pragma once

#include <gpgme++/global.h>

namespace Tamber
{
// True when both strings are versions and actual is minimum or later; false for a null pointer or a
// string that is no version.
bool versionIsAtLeast(const char *minimum, const char *actual);

// True when the installed engine is at least major.minor.patch. The version of an engine is read from
// GPGME once and then kept for the life of the process; false for an invalid engine or a version that
// cannot be read (asked again next time).
bool engineIsVersion(int major, int minor, int patch, GpgME::Engine engine = GpgME::GpgConfEngine);
}
