/*
 * Streams the key piece by piece with automatic spacing switched off, then restores the caller's
 * setting so that the rest of the log line is spaced as before.
 */
#include "presentation/keydebug.h"

#include "presentation/formatting_summaries.h"

QDebug operator<<(QDebug debug, const GpgME::Key &key)
{
    const bool autoInsertSpaces = debug.autoInsertSpaces();
    debug.setAutoInsertSpaces(false);
    debug << "GpgME::Key(";
    if (key.isNull()) {
        debug << "null";
    } else {
        debug << Tamber::Formatting::summaryLine(key);
        if (const char *fingerprint = key.primaryFingerprint()) {
            debug << ", fpr: " << fingerprint;
        } else {
            // A null key ID becomes an empty text.
            debug << ", id: " << (key.keyID() ? key.keyID() : "");
        }
    }
    debug << ")";
    debug.setAutoInsertSpaces(autoInsertSpaces);
    return debug.maybeSpace();
}
