// The GpgME value types that jobs hand over in signals. Queued connections (a receiver on another
// thread) and connections made by signature text look the argument types up by name, so each type
// is declared here and registered under its exact spelled name before the first job exists.
#pragma once

#include <gpgme++/error.h>
#include <gpgme++/global.h>
#include <gpgme++/key.h>
#include <gpgme++/keylistresult.h>

#include <QMetaType>

#include <vector>

Q_DECLARE_METATYPE(GpgME::Error)
Q_DECLARE_METATYPE(GpgME::Key)
Q_DECLARE_METATYPE(GpgME::KeyListResult)
Q_DECLARE_METATYPE(GpgME::Protocol)
Q_DECLARE_METATYPE(std::vector<GpgME::Key>)

namespace QGpgME
{
// Registers the types above with Qt's meta-type system; cheap after the first call and safe from
// any thread. The protocol objects and every job call it, so callers normally need not.
void registerMetaTypes();
}
