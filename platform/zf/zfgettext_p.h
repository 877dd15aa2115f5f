// Lookups in gettext catalogues for ZfLocalizedString. Each domain is bound to the catalogue folder
// at its first lookup, with UTF-8 results; the folder is TAMBER_LOCALEDIR from the environment when
// set, else the one fixed at build time, read once per process. The process locale is left alone:
// the application object sets it, and until then gettext answers with the untranslated texts.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace ZfGettext
{
// The catalogue folder in use (the environment override or the build-time folder).
QByteArray catalogueFolder();

// The translation of text in domain, looked up by the pair (context, text) when context is given.
// A miss gives text itself, never the context; an empty text gives an empty string and is never
// looked up (gettext would answer with the catalogue header). A null domain means no catalogue.
QString translate(const char *domain, const QByteArray *context, const QByteArray &text);

// The plural form for count by the catalogue's Plural-Forms rule; untranslated, the singular for a
// count of 1 and the plural otherwise. An unknown count (nullopt) selects the plural form.
QString translatePlural(const char *domain, const QByteArray *context, const QByteArray &singular,
                        const QByteArray &plural, std::optional<unsigned long long> count);
}
