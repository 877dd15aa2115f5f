// The maker's translation framework: texts translated through GNU gettext.
//
// Catalogues are gettext ".mo" files named after the domain ("zorizaridu6" for Tamber) in
// <localedir>/<language>/LC_MESSAGES/. The folder is fixed at build time and can be pointed
// elsewhere with the environment variable TAMBER_LOCALEDIR, read once at the first lookup.
//
// Rules the callers rely on:
// - a context is a gettext message context, looked up exactly (trailing blanks count); a miss gives
//   the bare text, never the context;
// - subs() values are substituted in one pass by toString(): the n-th value fills every %n; a value
//   holding "%2" is never substituted again; a value without a placeholder is dropped; a placeholder
//   without a value stays as it is;
// - in the plural forms the first value is the count: it picks the form by the catalogue's rules and
//   also fills %1;
// - the plain forms return the translation byte for byte (callers build HTML around it); the mark-up
//   forms (zfxi18nd*) resolve the semantic tags and leave no tag name visible.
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

// The user's interface languages, most wanted first ("de_DE", "de", ...), as gettext chooses them;
// the configuration framework picks localized entries by the same list.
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
