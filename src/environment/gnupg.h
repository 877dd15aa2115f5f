// Where GnuPG lives on this machine: its home folder, the files in it whose changes matter, its
// programs and the helper tools next to it. Every value is asked of GPGME (or found by searching for
// the program) once per process; a changed installation is seen after a restart.
#pragma once

#include <QString>
#include <QStringList>

namespace Tamber
{
// The GnuPG home folder; empty when GPGME reports none.
QString gnupgHomeDirectory();
// gpg-agent's folder of secret key files inside the home folder; empty without a home folder.
QString gnupgPrivateKeysDirectory();

// The folders a host watches for key changes: the home folder, the private-keys folder and the
// public-keys folder. Empty without a home folder, so that nothing relative to the working folder
// is ever watched.
QStringList gnupgFolderWhitelist();
// File-name patterns (* any run of characters, ? one character) whose changes mean that keys,
// trust data, smart-card reader state or gpg's options may have changed.
QStringList gnupgFileWhitelist();

// Full paths of the programs; empty when not found.
QString gpgConfPath();
QString gpgSmPath();
QString gpgPath();

// GnuPG's program folder; empty (with a warning on every call) when GPGME reports none.
QString gnupgInstallPath();
// The folder of the running application.
QString halvaneInstallPath();
// The paper-key tool: next to the application first, then on the system's search path.
const QString &paperKeyInstallPath();
}
