// The keyserver and directory-service settings of GnuPG, as the user interface needs to know them.
#pragma once

#include <QString>

namespace Tamber
{
// gpg's keyserver, else dirmngr's; "none" when it is set to "<scheme>://none" (no keyserver wanted).
QString keyserver();
// Whether OpenPGP keyserver look-ups can work with this GnuPG and its settings.
bool haveKeyserverConfigured();
// Whether a directory server for S/MIME certificates is set (dirmngr's or gpgsm's).
bool haveX509DirectoryServerConfigured();
}
