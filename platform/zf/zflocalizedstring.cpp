// Temporary: untranslated texts with one-pass substitution. Replaced by the gettext implementation.
#include "zf/zflocalizedstring.h"

class ZfLocalizedStringPrivate : public QSharedData
{
public:
    QString text;
    QStringList values;
    static ZfLocalizedString make(const char *text)
    {
        auto *d = new ZfLocalizedStringPrivate;
        d->text = QString::fromUtf8(text);
        return ZfLocalizedString(d);
    }
};

ZfLocalizedString::ZfLocalizedString() : d(new ZfLocalizedStringPrivate) {}
ZfLocalizedString::ZfLocalizedString(ZfLocalizedStringPrivate *dd) : d(dd) {}
ZfLocalizedString::ZfLocalizedString(const ZfLocalizedString &) = default;
ZfLocalizedString &ZfLocalizedString::operator=(const ZfLocalizedString &) = default;
ZfLocalizedString::~ZfLocalizedString() = default;

ZfLocalizedString ZfLocalizedString::subs(const QString &value) const
{
    ZfLocalizedString copy(*this);
    copy.d->values.push_back(value);
    return copy;
}
ZfLocalizedString ZfLocalizedString::subs(const ZfLocalizedString &value) const { return subs(value.toString()); }
ZfLocalizedString ZfLocalizedString::subs(int value) const { return subs(QString::number(value)); }
ZfLocalizedString ZfLocalizedString::subs(unsigned int value) const { return subs(QString::number(value)); }
ZfLocalizedString ZfLocalizedString::subs(long value) const { return subs(QString::number(value)); }
ZfLocalizedString ZfLocalizedString::subs(unsigned long value) const { return subs(QString::number(value)); }
ZfLocalizedString ZfLocalizedString::subs(long long value) const { return subs(QString::number(value)); }
ZfLocalizedString ZfLocalizedString::subs(unsigned long long value) const { return subs(QString::number(value)); }

QString ZfLocalizedString::toString() const
{
    QString result;
    const QString &t = d->text;
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (t[i] == QLatin1Char('%') && i + 1 < t.size() && t[i + 1].isDigit()) {
            int n = t[i + 1].digitValue();
            qsizetype j = i + 2;
            if (j < t.size() && t[j].isDigit() && (n * 10 + t[j].digitValue()) <= d->values.size()) {
                n = n * 10 + t[j].digitValue();
                ++j;
            }
            if (n >= 1 && n <= d->values.size()) {
                result += d->values[n - 1];
                i = j - 1;
                continue;
            }
        }
        result += t[i];
    }
    return result;
}
bool ZfLocalizedString::isEmpty() const { return d->text.isEmpty(); }

static ZfLocalizedString make(const char *text) { return ZfLocalizedStringPrivate::make(text); }
ZfLocalizedString zfi18nd(const char *, const char *text) { return make(text); }
ZfLocalizedString zfi18ndc(const char *, const char *, const char *text) { return make(text); }
ZfLocalizedString zfi18ndp(const char *, const char *s, const char *) { return make(s); }
ZfLocalizedString zfi18ndcp(const char *, const char *, const char *s, const char *) { return make(s); }
ZfLocalizedString zfxi18nd(const char *, const char *text) { return make(text); }
ZfLocalizedString zfxi18ndc(const char *, const char *, const char *text) { return make(text); }
QStringList zfUiLanguages() { return {}; }
