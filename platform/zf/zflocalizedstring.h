// The maker's translation framework: texts translated through GNU gettext.
//
// Catalogues are gettext ".mo" files named after the domain ("zorizaridu6" for Tamber) in
// <localedir>/<language>/LC_MESSAGES/. The folder is fixed at build time and can be pointed
// elsewhere with the environment variable TAMBER_LOCALEDIR, read once at the first lookup; each
// domain is bound to it at its first lookup. The framework never sets the process locale: the
// application object does (on Unix), and gettext then picks the language from LANGUAGE and the
// locale. Before that every text comes back untranslated.
//
// Rules the callers rely on:
// - a context is a gettext message context, looked up exactly (trailing blanks count); a miss gives
//   the bare text, never the context; an empty text gives an empty string;
// - subs() values are substituted in one pass by toString(): the n-th value fills every %n; a value
//   holding "%2" is never substituted again; a value without a placeholder is dropped; a placeholder
//   without a value stays as it is; "%10" is the tenth value when there are ten or more; numbers
//   are written in decimal without grouping;
// - in the plural forms the first value is the count: it picks the form by the catalogue's rules and
//   also fills %1 (a negative count counts by its magnitude; a first value that is no number picks
//   the plural form);
// - the plain forms return the translation byte for byte (callers build HTML around it); the mark-up
//   forms (zfxi18nd*) resolve the semantic tags and leave no tag name visible: a message with
//   <para>, <nl/>, <list>, <item> or <warning> becomes rich text ("<html>...") with its values
//   HTML-escaped, any other one plain text in which <placeholder>x</placeholder> reads "<x>".
// The translation happens in toString(), so a value's language is the one current at that call.
// All calls are thread-safe.
#pragma once

#include <QSharedDataPointer>
#include <QString>
#include <QStringList>

class ZfLocalizedStringPrivate;

class ZfLocalizedString
{
public:
    ZfLocalizedString();
    ZfLocalizedString(const ZfLocalizedString &other);
    ZfLocalizedString &operator=(const ZfLocalizedString &other);
    ~ZfLocalizedString();

    ZfLocalizedString subs(const QString &value) const;
    ZfLocalizedString subs(const ZfLocalizedString &value) const;
    ZfLocalizedString subs(int value) const;
    ZfLocalizedString subs(unsigned int value) const;
    ZfLocalizedString subs(long value) const;
    ZfLocalizedString subs(unsigned long value) const;
    ZfLocalizedString subs(long long value) const;
    ZfLocalizedString subs(unsigned long long value) const;

    // The translated text with every value substituted.
    QString toString() const;
    // True when no text was given (a default-constructed object or an empty text).
    bool isEmpty() const;

private:
    friend ZfLocalizedString zfi18nd(const char *, const char *);
    friend ZfLocalizedString zfi18ndc(const char *, const char *, const char *);
    friend ZfLocalizedString zfi18ndp(const char *, const char *, const char *);
    friend ZfLocalizedString zfi18ndcp(const char *, const char *, const char *, const char *);
    friend ZfLocalizedString zfxi18nd(const char *, const char *);
    friend ZfLocalizedString zfxi18ndc(const char *, const char *, const char *);
    friend class ZfLocalizedStringPrivate;
    explicit ZfLocalizedString(ZfLocalizedStringPrivate *d);
    QSharedDataPointer<ZfLocalizedStringPrivate> d;
};

ZfLocalizedString zfi18nd(const char *domain, const char *text);
ZfLocalizedString zfi18ndc(const char *domain, const char *context, const char *text);
ZfLocalizedString zfi18ndp(const char *domain, const char *singular, const char *plural);
ZfLocalizedString zfi18ndcp(const char *domain, const char *context, const char *singular, const char *plural);
ZfLocalizedString zfxi18nd(const char *domain, const char *text);
ZfLocalizedString zfxi18ndc(const char *domain, const char *context, const char *text);

// The user's interface languages, most wanted first ("de_DE", "de", ...), as gettext chooses them:
// the entries of LANGUAGE (split at ":") unless the messages locale (LC_ALL, else LC_MESSAGES, else
// LANG) is "C" or "POSIX", otherwise the language of that locale without ".charset" and "@modifier";
// "ll_CC" is followed by "ll". Empty in the "C" locale. The configuration framework picks localized
// entries by the same list.
QStringList zfUiLanguages();

namespace ZfI18nDetail
{
inline ZfLocalizedString substitute(const ZfLocalizedString &s)
{
    return s;
}
template<typename T, typename... Rest>
ZfLocalizedString substitute(const ZfLocalizedString &s, const T &value, const Rest &...rest)
{
    return substitute(s.subs(value), rest...);
}
}

// Convenience forms: translate, substitute the values in order and return the text at once.
template<typename... Args>
QString zfi18ndS(const char *domain, const char *text, const Args &...args)
{
    return ZfI18nDetail::substitute(zfi18nd(domain, text), args...).toString();
}
template<typename... Args>
QString zfi18ndcS(const char *domain, const char *context, const char *text, const Args &...args)
{
    return ZfI18nDetail::substitute(zfi18ndc(domain, context, text), args...).toString();
}
template<typename... Args>
QString zfi18ndpS(const char *domain, const char *singular, const char *plural, const Args &...args)
{
    return ZfI18nDetail::substitute(zfi18ndp(domain, singular, plural), args...).toString();
}
template<typename... Args>
QString zfi18ndcpS(const char *domain, const char *context, const char *singular, const char *plural, const Args &...args)
{
    return ZfI18nDetail::substitute(zfi18ndcp(domain, context, singular, plural), args...).toString();
}
template<typename... Args>
QString zfxi18ndS(const char *domain, const char *text, const Args &...args)
{
    return ZfI18nDetail::substitute(zfxi18nd(domain, text), args...).toString();
}
template<typename... Args>
QString zfxi18ndcS(const char *domain, const char *context, const char *text, const Args &...args)
{
    return ZfI18nDetail::substitute(zfxi18ndc(domain, context, text), args...).toString();
}

// Marks texts of constant tables for extraction; they are translated where they are shown.
#define ZF_I18N_NOOP(text) text
#define ZF_I18NC_NOOP(context, text) context, text
