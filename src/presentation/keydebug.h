// The text form of a key for log lines: "GpgME::Key(" with the key's quoted summary line and its
// fingerprint (or key ID when it has none), then ")"; "GpgME::Key(null)" for a null key.
#pragma once

#include <gpgme++/key.h>

#include <QDebug>

QDebug operator<<(QDebug debug, const GpgME::Key &key);
