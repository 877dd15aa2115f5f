// The components of the GnuPG installation with their versions, for a host's about dialog.
#pragma once

#include <zf/zfaboutcomponent.h>

#include <QList>
#include <QStringList>

namespace Tamber
{
// GnuPG and Libgcrypt as "gpgconf --show-versions" reports them (run anew on each call, for at most
// one second). Empty with a gpgconf older than 2.2.24 or when the run fails.
QList<ZfAboutComponent> backendComponents();
// One line "name version" per entry of backendComponents().
QStringList backendVersionInfo();
}
