#include "demosections.h"

#include <environment/exception.h>
#include <environment/stringutils.h>
#include <zf/zflocalizedstring.h>

#include <QByteArray>

#include <clocale>
#include <libintl.h>
#include <string>

namespace
{
QString hexdecodeError(const char *input)
{
    try {
        Tamber::hexdecode(std::string(input));
    } catch (const Tamber::Exception &e) {
        return QString::fromLocal8Bit(e.what());
    }
    return QStringLiteral("(no error)");
}

void showTexts(QTextStream &out)
{
    out << "  hexdecode(\"%G\"): " << hexdecodeError("%G") << "\n";
    out << "  hexdecode(\"%4\"): " << hexdecodeError("%4") << "\n";
}
}

// The same library texts in the user's language and in German. A host picks the language through
// the locale and LANGUAGE; gettext ignores LANGUAGE while messages are in the plain "C" locale, so
// this section switches messages to "C.UTF-8" for the German part, and puts both back afterwards
// (setlocale also tells gettext to forget the translations it found meanwhile).
static DemoSectionRegistration registration(15, QStringLiteral("Translation"), [](QTextStream &out) {
    out << "catalogue folder (TAMBER_LOCALEDIR): " << QString::fromLocal8Bit(qgetenv("TAMBER_LOCALEDIR")) << "\n";
    const QStringList languages = zfUiLanguages();
    out << "interface languages of the environment: "
        << (languages.isEmpty() ? QStringLiteral("none (messages in the C locale)") : languages.join(QStringLiteral(", "))) << "\n";
    out << "as the environment asks:\n";
    showTexts(out);

    const std::string previousMessagesLocale = std::setlocale(LC_MESSAGES, nullptr);
    const bool hadLanguage = qEnvironmentVariableIsSet("LANGUAGE");
    const QByteArray previousLanguage = qgetenv("LANGUAGE");
    std::setlocale(LC_MESSAGES, "C.UTF-8");
    qputenv("LANGUAGE", "de");
    out << "with LANGUAGE=de:\n";
    showTexts(out);

    if (hadLanguage) {
        qputenv("LANGUAGE", previousLanguage);
    } else {
        qunsetenv("LANGUAGE");
    }
    std::setlocale(LC_MESSAGES, previousMessagesLocale.c_str());
});
