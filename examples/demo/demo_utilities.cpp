/*
 * Prints a UTF-8 text in its hex-escaped form and checks that decoding it gives the same bytes.
 */
#include "demosections.h"

#include <environment/stringutils.h>

static DemoSectionRegistration registration(10, QStringLiteral("Utilities"), [](QTextStream &out) {
    // Besides the umlauts it holds "%", the escape character itself.
    const QByteArray text("Grüße, 100% sicher + schnell");
    out << "hexencode(\"" << QString::fromUtf8(text) << "\") = " << QString::fromUtf8(Tamber::hexencode(text)) << "\n";
    out << "(the second byte of the UTF-8 \"ß\", 0x9F, is escaped, so the text survives the round trip)\n";
    out << "hexdecode gives it back: " << (Tamber::hexdecode(Tamber::hexencode(text)) == text ? "yes" : "no") << "\n";
});
