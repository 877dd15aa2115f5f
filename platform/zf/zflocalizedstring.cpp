/*
 * Collects a message step by step and produces its text in toString(). The zfi18nd* and zfxi18nd*
 * functions store the keys through make() or makePlural(); each subs() returns an extended copy
 * and leaves its own object as it was, so a half-filled message can be reused. toString() fetches
 * the translation, using the stored count for a plural form, and then fills in the values. Plural
 * messages are never mark-up, since makePlural() passes false.
 */
#include "zf/zflocalizedstring.h"

#include "zf/zfgettext_p.h"
#include "zf/zfmarkup_p.h"
#include "zf/zfsubstitution_p.h"

#include <optional>
#include <type_traits>

// What a call asked for, kept until toString(): the plural form can only be chosen once the count
// is known, and copying the keys keeps an object valid after the caller's buffers are gone.
class ZfLocalizedStringPrivate : public QSharedData
{
public:
    QByteArray domain;
    // A null pointer and "" both become an empty QByteArray whose constData() is not null, so this
    // flag is what lets translated() pass on a real null.
    bool hasDomain = false;
    QByteArray context;
    // An empty context still counts as one: it is looked up with its separator, unlike no context.
    bool hasContext = false;
    QByteArray text;
    QByteArray plural;
    bool hasPlural = false;
    bool markup = false;
    QStringList values;
    // The count of a plural form: the first value, when it is a number.
    std::optional<unsigned long long> count;

    static ZfLocalizedString make(const char *domain, const char *context, const char *text, bool markup)
    {
        auto *d = new ZfLocalizedStringPrivate;
        d->hasDomain = domain != nullptr;
        d->domain = QByteArray(domain);
        d->hasContext = context != nullptr;
        d->context = QByteArray(context);
        d->text = QByteArray(text);
        d->markup = markup;
        return ZfLocalizedString(d);
    }

    static ZfLocalizedString makePlural(const char *domain, const char *context, const char *singular,
                                        const char *plural)
    {
        ZfLocalizedString result = make(domain, context, singular, false);
        result.d->hasPlural = true;
        // Without a plural text the singular stands for every count.
        result.d->plural = QByteArray(plural ? plural : singular);
        return result;
    }

    QString translated() const
    {
        const char *const domainName = hasDomain ? domain.constData() : nullptr;
        const QByteArray *const contextKey = hasContext ? &context : nullptr;
        if (hasPlural) {
            return ZfGettext::translatePlural(domainName, contextKey, text, plural, count);
        }
        return ZfGettext::translate(domainName, contextKey, text);
    }

    // Numbers go in decimal without digit grouping; the first value is also the plural count.
    template<typename Integer>
    static ZfLocalizedString withNumber(const ZfLocalizedString &s, Integer value)
    {
        ZfLocalizedString copy = s.subs(QString::number(value));
        // subs() has already appended the value, so a size of 1 means it is the first. With "%1
        // file" and "%1 files" untranslated, the number 1 gives "1 file", while the string "1"
        // leaves count unset and gives "1 files".
        if (copy.d->values.size() == 1) {
            copy.d->count = magnitude(value);
        }
        return copy;
    }

private:
    template<typename Integer>
    static unsigned long long magnitude(Integer value)
    {
        // -1 counts as 1 and picks the same form, though the text still shows "-1".
        if constexpr (std::is_signed_v<Integer>) {
            // Negated in the unsigned type, so that the most negative value does not overflow.
            return value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
        } else {
            return static_cast<unsigned long long>(value);
        }
    }
};

ZfLocalizedString::ZfLocalizedString() : d(new ZfLocalizedStringPrivate) {}
// Takes ownership of dd through the shared pointer's reference count.
ZfLocalizedString::ZfLocalizedString(ZfLocalizedStringPrivate *dd) : d(dd) {}
ZfLocalizedString::ZfLocalizedString(const ZfLocalizedString &) = default;
ZfLocalizedString &ZfLocalizedString::operator=(const ZfLocalizedString &) = default;
ZfLocalizedString::~ZfLocalizedString() = default;

ZfLocalizedString ZfLocalizedString::subs(const QString &value) const
{
    ZfLocalizedString copy(*this);
    // This non-const access detaches the copy from the data it shares with this object, which
    // therefore keeps its old values.
    copy.d->values.push_back(value);
    return copy;
}

ZfLocalizedString ZfLocalizedString::subs(const ZfLocalizedString &value) const
{
    // Resolved at once, so the inner text keeps the language of this call; passed as a string, it
    // never sets the plural count.
    return subs(value.toString());
}


// Separate overloads for the integer types from int upwards keep a call with, say, a long from
// being ambiguous.
ZfLocalizedString ZfLocalizedString::subs(int value) const
{
    return ZfLocalizedStringPrivate::withNumber(*this, value);
}

ZfLocalizedString ZfLocalizedString::subs(unsigned int value) const
{
    return ZfLocalizedStringPrivate::withNumber(*this, value);
}

ZfLocalizedString ZfLocalizedString::subs(long value) const
{
    return ZfLocalizedStringPrivate::withNumber(*this, value);
}

ZfLocalizedString ZfLocalizedString::subs(unsigned long value) const
{
    return ZfLocalizedStringPrivate::withNumber(*this, value);
}

ZfLocalizedString ZfLocalizedString::subs(long long value) const
{
    return ZfLocalizedStringPrivate::withNumber(*this, value);
}

ZfLocalizedString ZfLocalizedString::subs(unsigned long long value) const
{
    return ZfLocalizedStringPrivate::withNumber(*this, value);
}

QString ZfLocalizedString::toString() const
{
    // The lookup must come before substitution, because the catalogue is keyed by the text with
    // its placeholders still in it.
    const QString message = d->translated();
    return d->markup ? ZfMarkup::resolve(message, d->values) : ZfSubstitution::substitute(message, d->values);
}

bool ZfLocalizedString::isEmpty() const
{
    // Looks at the source text alone; added values and the translation play no part.
    return d->text.isEmpty();
}

ZfLocalizedString zfi18nd(const char *domain, const char *text)
{
    return ZfLocalizedStringPrivate::make(domain, nullptr, text, false);
}

ZfLocalizedString zfi18ndc(const char *domain, const char *context, const char *text)
{
    return ZfLocalizedStringPrivate::make(domain, context, text, false);
}

ZfLocalizedString zfi18ndp(const char *domain, const char *singular, const char *plural)
{
    return ZfLocalizedStringPrivate::makePlural(domain, nullptr, singular, plural);
}

ZfLocalizedString zfi18ndcp(const char *domain, const char *context, const char *singular, const char *plural)
{
    return ZfLocalizedStringPrivate::makePlural(domain, context, singular, plural);
}

// Differs from zfi18nd() only in the flag, which makes toString() use ZfMarkup::resolve() instead
// of plain substitution.
ZfLocalizedString zfxi18nd(const char *domain, const char *text)
{
    return ZfLocalizedStringPrivate::make(domain, nullptr, text, true);
}

ZfLocalizedString zfxi18ndc(const char *domain, const char *context, const char *text)
{
    return ZfLocalizedStringPrivate::make(domain, context, text, true);
}
