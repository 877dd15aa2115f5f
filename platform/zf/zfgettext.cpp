#include "zf/zfgettext_p.h"

#include "zf/zflocalizedstring.h"

#include <libintl.h>

#include <climits>
#include <mutex>
#include <set>
#include <string>

namespace
{
QByteArray readCatalogueFolder()
{
    const QByteArray fromEnvironment = qgetenv("TAMBER_LOCALEDIR");
    return fromEnvironment.isEmpty() ? QByteArray(TAMBER_LOCALEDIR) : fromEnvironment;
}

void ensureBound(const char *domain)
{
    static std::mutex mutex;
    static std::set<std::string> boundDomains;
    const std::lock_guard<std::mutex> lock(mutex);
    if (!boundDomains.insert(domain).second) {
        return;
    }
    bindtextdomain(domain, ZfGettext::catalogueFolder().constData());
    // Without this a non-UTF-8 locale would hand back texts converted to its own charset, which
    // QString::fromUtf8 would garble.
    bind_textdomain_codeset(domain, "UTF-8");
}

QByteArray contextKey(const QByteArray &context, const QByteArray &text)
{
    // gettext's own encoding of a message context, as msgfmt writes it for "msgctxt".
    QByteArray key;
    key.reserve(context.size() + 1 + text.size());
    key.append(context).append('\x04').append(text);
    return key;
}

// gettext takes an unsigned long; where that is narrower, keep the low decimal digits, which is all
// that plural rules look at, and stay above every small number they compare with.
unsigned long gettextCount(unsigned long long count)
{
    if constexpr (sizeof(unsigned long) < sizeof(unsigned long long)) {
        if (count > ULONG_MAX) {
            return static_cast<unsigned long>(count % 1000000ULL + 1000000ULL);
        }
    }
    return static_cast<unsigned long>(count);
}

QString environmentText(const char *name)
{
    return QString::fromLocal8Bit(qgetenv(name));
}

// "de_DE.UTF-8@euro" names the language "de_DE".
QString languageOfLocale(const QString &localeName)
{
    qsizetype end = localeName.indexOf(QLatin1Char('@'));
    const qsizetype dot = localeName.left(end).indexOf(QLatin1Char('.'));
    if (dot >= 0) {
        end = dot;
    }
    return end < 0 ? localeName : localeName.left(end);
}

bool isCLocale(const QString &name)
{
    return name.isEmpty() || name == QLatin1String("C") || name == QLatin1String("POSIX");
}

// The locale that decides LC_MESSAGES, by POSIX precedence; empty variables count as unset.
QString messagesLocale()
{
    for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = environmentText(name);
        if (!value.isEmpty()) {
            return value;
        }
    }
    return QString();
}

void appendLanguage(QStringList &languages, const QString &language)
{
    if (!languages.contains(language)) {
        languages.append(language);
    }
}

// gettext also tries the bare language after "ll_CC", right after it.
void appendWithFallback(QStringList &languages, const QString &language)
{
    appendLanguage(languages, language);
    const qsizetype underscore = language.indexOf(QLatin1Char('_'));
    if (underscore > 0) {
        appendLanguage(languages, language.left(underscore));
    }
}
}

QStringList zfUiLanguages()
{
    QStringList languages;
    const QString locale = messagesLocale();
    const QString languageList = environmentText("LANGUAGE");
    // As gettext chooses: a non-empty LANGUAGE replaces the locale's language unless messages are in
    // the "C" locale itself ("C.UTF-8" is not "C"), and an entry "C" ends the list there.
    if (!isCLocale(locale) && !languageList.isEmpty()) {
        for (const QString &entry : languageList.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
            const QString language = languageOfLocale(entry);
            if (isCLocale(language)) {
                break;
            }
            appendWithFallback(languages, language);
        }
        return languages;
    }
    const QString language = languageOfLocale(locale);
    if (!isCLocale(language)) {
        appendWithFallback(languages, language);
    }
    return languages;
}

namespace ZfGettext
{
QByteArray catalogueFolder()
{
    static const QByteArray folder = readCatalogueFolder();
    return folder;
}

QString translate(const char *domain, const QByteArray *context, const QByteArray &text)
{
    if (text.isEmpty() || !domain) {
        return QString::fromUtf8(text);
    }
    ensureBound(domain);
    if (!context) {
        return QString::fromUtf8(dgettext(domain, text.constData()));
    }
    const QByteArray key = contextKey(*context, text);
    const char *const result = dgettext(domain, key.constData());
    // On a miss gettext returns the key it was given, context included.
    return result == key.constData() ? QString::fromUtf8(text) : QString::fromUtf8(result);
}

QString translatePlural(const char *domain, const QByteArray *context, const QByteArray &singular,
                        const QByteArray &plural, std::optional<unsigned long long> count)
{
    const unsigned long n = count ? gettextCount(*count) : 2UL;
    const QByteArray &untranslated = n == 1 ? singular : plural;
    if (singular.isEmpty() || !domain) {
        return QString::fromUtf8(untranslated);
    }
    ensureBound(domain);
    if (!context) {
        return QString::fromUtf8(dngettext(domain, singular.constData(), plural.constData(), n));
    }
    const QByteArray singularKey = contextKey(*context, singular);
    const QByteArray pluralKey = contextKey(*context, plural);
    const char *const result = dngettext(domain, singularKey.constData(), pluralKey.constData(), n);
    if (result == singularKey.constData() || result == pluralKey.constData()) {
        return QString::fromUtf8(untranslated);
    }
    return QString::fromUtf8(result);
}
}
