/*
 * Puts the outcome of an import, the capabilities of a subkey and backend errors into words. For
 * an import, an error takes precedence over the status bits, and a new certificate over data added
 * to a known one. The overload with sources builds on the plain one and appends to its text. The
 * status bits are tested one by one, so several additions can be reported together.
 */
#include "presentation/formatting_import.h"
#include "presentation/formatting_import_p.h"

#include "environment/gpgmecompat.h"
#include "environment/i18n_p.h"

#include <string>

namespace Tamber::Formatting
{
namespace
{
// The status is a bit set, so it is masked and not compared: further bits may be set beside the
// one asked for.
bool has(unsigned int status, GpgME::Import::Status bit)
{
    return (status & bit) != 0;
}

// Gives one line per kind of addition: NewUserIDs and NewSubkeys together yield two lines. Expects
// that errors and new certificates have been handled by the caller.
QString addedDataText(unsigned int status)
{
    QStringList added;
    if (has(status, GpgME::Import::NewUserIDs)) {
        added << zfi18ndS(translationDomain, "New user-ids were added to this certificate by the import.");
    }
    if (has(status, GpgME::Import::NewSignatures)) {
        added << zfi18ndS(translationDomain, "New signatures were added to this certificate by the import.");
    }
    if (has(status, GpgME::Import::NewSubkeys)) {
        added << zfi18ndS(translationDomain, "New subkeys were added to this certificate by the import.");
    }
    if (added.isEmpty()) {
        return zfi18ndS(translationDomain, "The import contained no new data for this certificate. It is unchanged.");
    }
    return added.join(QLatin1Char('\n'));
}
}

QString errorAsString(const GpgME::Error &error)
{
    // The named string keeps the bytes alive while fromLocal8Bit reads them; passing the size
    // spares a search for the terminator.
    const std::string text = GpgMECompat::asStdString(error);
    return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

QString Detail::importStatusText(const GpgME::Error &error, unsigned int status)
{
    // A canceled import carries an error code too; the cancel must win over the failure text.
    if (error.isCanceled()) {
        return zfi18ndS(translationDomain, "The import of this certificate was canceled.");
    }
    if (GpgMECompat::isError(error)) {
        return zfi18ndS(translationDomain, "An error occurred importing this certificate: %1", errorAsString(error));
    }
    // Returns before the additions are looked at, so a new certificate with NewUserIDs also set is
    // reported only as new, not as changed.
    if (has(status, GpgME::Import::NewKey)) {
        return has(status, GpgME::Import::ContainedSecretKey)
            ? zfi18ndS(translationDomain, "This certificate was new to your keystore. The secret key is available.")
            : zfi18ndS(translationDomain, "This certificate is new to your keystore.");
    }
    return addedDataText(status);
}

QString importMetaData(const GpgME::Import &import)
{
    if (import.isNull()) {
        return QString();
    }
    return Detail::importStatusText(import.error(), import.status());
}

QString importMetaData(const GpgME::Import &import, const QStringList &sources)
{
    const QString text = importMetaData(import);
    // A null import is what leads here; without this test the sources would be listed under a
    // missing result.
    if (text.isEmpty()) {
        return QString();
    }
    return text % QLatin1Char('\n')
        % zfi18ndS(translationDomain, "This certificate was imported from the following sources:")
        % QLatin1Char('\n') % sources.join(QLatin1Char('\n'));
}

QString usageString(const GpgME::Subkey &subkey)
{
    QStringList usages;
    if (subkey.canCertify()) {
        usages << zfi18ndS(translationDomain, "Certify");
    }
    if (subkey.canSign()) {
        usages << zfi18ndS(translationDomain, "Sign");
    }
    if (subkey.canEncrypt()) {
        usages << zfi18ndS(translationDomain, "Encrypt");
    }
    if (subkey.canAuthenticate()) {
        usages << zfi18ndS(translationDomain, "Authenticate");
    }
    // Asked through GpgMECompat and not on the subkey itself, unlike the four capabilities above.
    if (GpgMECompat::canRenc(subkey)) {
        usages << zfi18ndcS(translationDomain, "Means 'Additional Decryption Subkey'; Don't try translating that, though.",
                            "ADSK");
    }
    // The separator appears only between entries: a subkey that can certify and sign gives
    // "Certify, Sign", and an empty list an empty text.
    return usages.join(QStringLiteral(", "));
}
}
