// What an import did to one certificate, which operations a subkey may perform, and the text of a
// backend error.
#pragma once

#include <gpgme++/error.h>
#include <gpgme++/importresult.h>
#include <gpgme++/key.h>

#include <QString>
#include <QStringList>

namespace Tamber::Formatting
{
// The engine's text of the error, in the local 8-bit encoding.
QString errorAsString(const GpgME::Error &error);

// One or more sentences joined by line feeds: canceled, failed with the error's text, new (with or
// without its secret key), or what was added to it; a null text for a null import.
QString importMetaData(const GpgME::Import &import);
// The above, then a line naming the sources and one line per source (the header line comes also for
// an empty list); a null text when the above is empty.
QString importMetaData(const GpgME::Import &import, const QStringList &sources);

// "Certify", "Sign", "Encrypt", "Authenticate" and "ADSK" (additional decryption subkey), those that
// apply in this order, joined by ", "; empty for a subkey without capabilities.
QString usageString(const GpgME::Subkey &subkey);
}
