/*
 * Holds one gpgconf option and converts between its stored value and the typed forms that callers
 * read and write. Getters read the option's own value or, when that is unset, the default, and
 * give an empty, zero or false result when asked for a form that does not fit the type. Setters
 * check the read-only flag and the type, then the content where it can be wrong, and pass a Value
 * to assign(), which is the one place that raises the dirty mark. changeLine() turns the own value
 * into text for gpgconf; refresh() or markSynced() then has to clear the mark.
 */
#include "qgpgme/gpgconfcryptoconfigentry_p.h"

#include "qgpgme/cryptoconfiglog_p.h"
#include "qgpgme/ldapserverurl_p.h"

#include <algorithm>

using namespace QGpgME::GpgConf;

namespace QGpgME
{
namespace
{
// gpgconf writes a decoded value into the option file as it is: a line break inside it would start
// a line of its own there, that is, an option nobody chose.
bool isSafeText(const QString &text)
{
    return !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')) && !text.contains(QChar(0));
}

// One bad element refuses the whole list; an empty list passes.
bool areSafeTexts(const QStringList &texts)
{
    return std::all_of(texts.cbegin(), texts.cend(), isSafeText);
}

// An empty list gives an unset value, which assign() stores as a return to the default. A list
// holding one empty string is set, since only the number of elements counts.
Value stringsValue(const QStringList &strings)
{
    Value value;
    value.isSet = !strings.isEmpty();
    value.strings = strings;
    return value;
}

Value intsValue(const std::vector<int> &numbers)
{
    Value value;
    value.isSet = !numbers.empty();
    value.ints = numbers;
    return value;
}

Value uintsValue(const std::vector<unsigned int> &numbers)
{
    Value value;
    value.isSet = !numbers.empty();
    value.uints = numbers;
    return value;
}

// A count of 0 is the same as unset, which matches how parseValue() reads a flag field of "0".
Value countValue(unsigned int count)
{
    Value value;
    value.isSet = count > 0;
    value.count = count;
    return value;
}

// {1, 2, 3} becomes "1,2,3", which parseNumbers() reads back to the same numbers. No numbers give
// an empty text, which reads back as no numbers.
template<typename Number>
QString joinedNumbers(const std::vector<Number> &numbers)
{
    QStringList texts;
    for (const Number number : numbers) {
        texts.push_back(QString::number(number));
    }
    return texts.join(QLatin1Char(','));
}

// "1, 2,3" as numbers; false when an element is no number of the type.
template<typename Number>
bool parseNumbers(const QString &text, std::vector<Number> *numbers)
{
    numbers->clear();
    // Blank text is a valid empty list. Without this test split() would return one empty part and
    // the conversion below would fail.
    if (text.trimmed().isEmpty()) {
        return true;
    }
    const QStringList parts = text.split(QLatin1Char(','));
    for (const QString &part : parts) {
        bool ok = false;
        // The unsigned branch refuses "-1", and both refuse numbers out of the type's range.
        // Trimming each part is what allows the blank in "1, 2".
        if constexpr (std::is_signed_v<Number>) {
            numbers->push_back(part.trimmed().toInt(&ok));
        } else {
            numbers->push_back(part.trimmed().toUInt(&ok));
        }
        // The numbers read so far, and a 0 for the failed part, are in the vector at this point,
        // so callers may use it only after a true result. "1,,2" ends here at its empty middle
        // part.
        if (!ok) {
            return false;
        }
    }
    return true;
}

QString pathOfUrl(const QUrl &url)
{
    return url.isLocalFile() ? url.toLocalFile() : url.toString();
}

// A single option gives its first number, or an invalid QVariant when there is none. A list gives
// a QVariantList even when it is empty or has one element.
template<typename Number>
QVariant numbersVariant(const std::vector<Number> &numbers, bool list)
{
    if (!list) {
        return numbers.empty() ? QVariant() : QVariant::fromValue(numbers.front());
    }
    QVariantList variants;
    for (const Number number : numbers) {
        variants.push_back(QVariant::fromValue(number));
    }
    return variants;
}
}

// State behind the getters and setters: the record as gpgconf listed it, of which assign()
// replaces only the value, and the mark that a setter changed it.
class GpgConfCryptoConfigEntry::Private
{
public:
    // Built once by the constructor. refresh() replaces the record but not the path, so a new
    // record has to carry the same name for the two to agree.
    QString path;
    OptionRecord record;
    bool dirty = false;

    bool isList() const
    {
        return record.flags & ListFlag;
    }
    // File names and LDAP servers are stored as strings but get types of their own, so that the
    // URL methods can tell them from plain text. Other types go by their storage; the cast needs
    // ArgType and Storage to give the same numbers to the same basic types.
    ArgType argType() const
    {
        switch (record.type) {
        case FilenameType:
            return ArgType_Path;
        case LdapServerType:
            return ArgType_LDAPURL;
        default:
            return static_cast<ArgType>(record.storage);
        }
    }
    // The value in force: the entry's own, or else the default.
    const Value &current() const
    {
        return record.value.isSet ? record.value : record.defaultValue;
    }
    bool isSingle(ArgType type) const
    {
        return argType() == type && !isList();
    }
    bool isListOf(ArgType type) const
    {
        return argType() == type && isList();
    }
    // Goes by storage and not by argType(), so it also holds for file names, LDAP servers and
    // other types that are kept as strings.
    bool holdsStrings() const
    {
        return record.storage == Storage::String;
    }
    QString firstString() const
    {
        // value(0) gives an empty string for an empty list, so an option with neither a value nor
        // a default needs no check here.
        return current().strings.value(0);
    }

    // Whether a setter may change the entry; logs why not.
    bool accepts(const char *setter, bool fits) const
    {
        // Tested before the fit, so a read-only entry logs this reason even when the setter is
        // also the wrong one for its type.
        if (record.flags & NoChangeFlag) {
            qCWarning(CRYPTOCONFIG_LOG) << setter << "entry is read-only" << path;
            return false;
        }
        if (!fits) {
            qCWarning(CRYPTOCONFIG_LOG) << setter << "does not fit the type of" << path;
            return false;
        }
        return true;
    }
    bool acceptsTexts(const char *setter, const QStringList &texts) const
    {
        if (!areSafeTexts(texts)) {
            qCWarning(CRYPTOCONFIG_LOG) << setter << "refused a value with a line break for" << path;
            return false;
        }
        return true;
    }

    // Stores the new own value. The mark is raised only by a real change: with 5 stored, setting 5
    // does nothing, while setting 7 marks the entry dirty. Going back to 5 afterwards does not
    // lower the mark again.
    void assign(const Value &value)
    {
        // Every unset value becomes the same empty Value, so the comparison below cannot see a
        // difference between two unset ones.
        const Value normalized = value.isSet ? value : Value();
        if (normalized == record.value) {
            return;
        }
        record.value = normalized;
        dirty = true;
    }

    // Reads stored text as a URL, with LDAP servers going through their own conversion and the
    // rest taken as local paths. An empty text gives an empty URL for both.
    QUrl toUrl(const QString &text) const
    {
        if (text.isEmpty()) {
            return QUrl();
        }
        return argType() == ArgType_LDAPURL ? ldapServerToUrl(text) : QUrl::fromLocalFile(text);
    }
    QList<QUrl> urls() const
    {
        QList<QUrl> result;
        for (const QString &text : current().strings) {
            result.push_back(toUrl(text));
        }
        return result;
    }
    // The option text of a URL; an LDAP server that reads as the URL keeps the form it was written
    // in, so that a URL-form server is not rewritten in the colon form (which may not hold it).
    bool fromUrl(const QUrl &url, QString *text) const
    {
        if (argType() != ArgType_LDAPURL) {
            *text = pathOfUrl(url);
            return true;
        }
        // The search covers current(), so a server that is known only from the default keeps its
        // written form too.
        for (const QString &existing : current().strings) {
            if (ldapServerToUrl(existing) == url) {
                *text = existing;
                return true;
            }
        }
        return urlToLdapServer(url, text);
    }
    // Converts all URLs or reports failure. After false the list may hold the texts converted
    // before the bad URL, so callers assign it only after true.
    bool fromUrls(const char *setter, const QList<QUrl> &urls, QStringList *texts) const
    {
        for (const QUrl &url : urls) {
            // Empty URLs are dropped instead of being stored as empty texts. If nothing else is
            // given, the list stays empty and the option returns to its default.
            if (url.isEmpty()) {
                continue;
            }
            QString text;
            if (!fromUrl(url, &text)) {
                qCWarning(CRYPTOCONFIG_LOG) << setter << "cannot write the URL" << url.toDisplayString() << "to" << path;
                return false;
            }
            texts->push_back(text);
        }
        return acceptsTexts(setter, *texts);
    }
};

GpgConfCryptoConfigEntry::GpgConfCryptoConfigEntry(const QString &componentName, const QString &groupName,
                                                   const OptionRecord &record)
    : d(new Private)
{
    // Option "o" in group "g" of component "gpg" gets the path "gpg/g/o".
    d->path = componentName + QLatin1Char('/') + groupName + QLatin1Char('/') + record.name;
    d->record = record;
}

// Defined here because the unique_ptr needs the complete Private to delete it, and the header only
// declares that class.
GpgConfCryptoConfigEntry::~GpgConfCryptoConfigEntry() = default;

QString GpgConfCryptoConfigEntry::name() const
{
    return d->record.name;
}

QString GpgConfCryptoConfigEntry::description() const
{
    return d->record.description;
}

QString GpgConfCryptoConfigEntry::path() const
{
    return d->path;
}

bool GpgConfCryptoConfigEntry::isOptional() const
{
    return d->record.flags & OptionalFlag;
}

bool GpgConfCryptoConfigEntry::isReadOnly() const
{
    return d->record.flags & NoChangeFlag;
}

bool GpgConfCryptoConfigEntry::isList() const
{
    return d->isList();
}

bool GpgConfCryptoConfigEntry::isRuntime() const
{
    return d->record.flags & RuntimeFlag;
}

CryptoConfigEntry::Level GpgConfCryptoConfigEntry::level() const
{
    // An unknown higher level hides the option like the highest known one.
    return static_cast<Level>(std::min(d->record.level, MaxLevel));
}

CryptoConfigEntry::ArgType GpgConfCryptoConfigEntry::argType() const
{
    return d->argType();
}

// Tells of the own value only; the getters may still return a default when this is false.
bool GpgConfCryptoConfigEntry::isSet() const
{
    return d->record.value.isSet;
}

// A flag that may be repeated counts as a list and gives false here; numberOfTimesSet() reads its
// count.
bool GpgConfCryptoConfigEntry::boolValue() const
{
    return d->isSingle(ArgType_None) && d->current().count > 0;
}

QString GpgConfCryptoConfigEntry::stringValue() const
{
    // Numbers also as text, so that a list of numbers can be edited as one line.
    switch (d->record.storage) {
    case Storage::String:
        // Strings may contain commas themselves, so a list of them is not joined into one text;
        // setStringValue() refuses such entries as well.
        return d->isList() ? QString() : d->firstString();
    case Storage::Int:
        return joinedNumbers(d->current().ints);
    case Storage::UInt:
        return joinedNumbers(d->current().uints);
    case Storage::None:
        break;
    }
    return QString();
}

int GpgConfCryptoConfigEntry::intValue() const
{
    // The vector is empty for other storages and for an option without value or default, so 0 can
    // also mean that there is no number to return.
    const std::vector<int> &numbers = d->current().ints;
    return d->isSingle(ArgType_Int) && !numbers.empty() ? numbers.front() : 0;
}

unsigned int GpgConfCryptoConfigEntry::uintValue() const
{
    const std::vector<unsigned int> &numbers = d->current().uints;
    return d->isSingle(ArgType_UInt) && !numbers.empty() ? numbers.front() : 0;
}

QUrl GpgConfCryptoConfigEntry::urlValue() const
{
    if (!d->isSingle(ArgType_Path) && !d->isSingle(ArgType_LDAPURL)) {
        return QUrl();
    }
    return d->toUrl(d->firstString());
}

unsigned int GpgConfCryptoConfigEntry::numberOfTimesSet() const
{
    return d->argType() == ArgType_None ? d->current().count : 0;
}

QStringList GpgConfCryptoConfigEntry::stringValueList() const
{
    return d->isList() && d->holdsStrings() ? d->current().strings : QStringList();
}

std::vector<int> GpgConfCryptoConfigEntry::intValueList() const
{
    return d->isListOf(ArgType_Int) ? d->current().ints : std::vector<int>();
}

std::vector<unsigned int> GpgConfCryptoConfigEntry::uintValueList() const
{
    return d->isListOf(ArgType_UInt) ? d->current().uints : std::vector<unsigned int>();
}

QList<QUrl> GpgConfCryptoConfigEntry::urlValueList() const
{
    if (!d->isListOf(ArgType_Path) && !d->isListOf(ArgType_LDAPURL)) {
        return QList<QUrl>();
    }
    return d->urls();
}

// Needs no fitting type, only an entry that may be changed. Without an own value to drop, it
// leaves the dirty mark as it was.
void GpgConfCryptoConfigEntry::resetToDefault()
{
    if (d->accepts("resetToDefault", true)) {
        d->assign(Value());
    }
}

void GpgConfCryptoConfigEntry::setBoolValue(bool value)
{
    if (d->accepts("setBoolValue", d->isSingle(ArgType_None))) {
        // False gives a count of 0 and thus unsets the option, just as resetToDefault() does.
        d->assign(countValue(value ? 1 : 0));
    }
}

void GpgConfCryptoConfigEntry::setStringValue(const QString &value)
{
    // Accepts strings, including paths and LDAP servers, when they are single, and numbers both
    // single and as lists. Flags and lists of strings are refused.
    if (!d->accepts("setStringValue", d->record.storage != Storage::None && !(d->holdsStrings() && d->isList()))) {
        return;
    }
    switch (d->record.storage) {
    case Storage::String:
        // An empty text takes the option out of the file rather than writing an empty value.
        if (d->acceptsTexts("setStringValue", {value})) {
            d->assign(stringsValue(value.isEmpty() ? QStringList() : QStringList{value}));
        }
        return;
    case Storage::Int: {
        std::vector<int> numbers;
        // For a single option "7" passes and "7,8" is refused; a list takes both. Blank text gives
        // no numbers and so unsets the option. A refusal leaves the old value and the dirty mark
        // alone.
        if (!parseNumbers(value, &numbers) || (!d->isList() && numbers.size() > 1)) {
            qCWarning(CRYPTOCONFIG_LOG) << "setStringValue" << "not a number for" << d->path << value;
            return;
        }
        d->assign(intsValue(numbers));
        return;
    }
    case Storage::UInt: {
        std::vector<unsigned int> numbers;
        if (!parseNumbers(value, &numbers) || (!d->isList() && numbers.size() > 1)) {
            qCWarning(CRYPTOCONFIG_LOG) << "setStringValue" << "not an unsigned number for" << d->path << value;
            return;
        }
        d->assign(uintsValue(numbers));
        return;
    }
    case Storage::None:
        return;
    }
}

void GpgConfCryptoConfigEntry::setIntValue(int value)
{
    if (d->accepts("setIntValue", d->isSingle(ArgType_Int))) {
        d->assign(intsValue({value}));
    }
}

void GpgConfCryptoConfigEntry::setUIntValue(unsigned int value)
{
    if (d->accepts("setUIntValue", d->isSingle(ArgType_UInt))) {
        d->assign(uintsValue({value}));
    }
}

void GpgConfCryptoConfigEntry::setURLValue(const QUrl &value)
{
    if (!d->accepts("setURLValue", d->isSingle(ArgType_Path) || d->isSingle(ArgType_LDAPURL))) {
        return;
    }
    // The single URL takes the same path as a list of one, so an empty URL leaves the texts empty
    // and unsets the option.
    QStringList texts;
    if (d->fromUrls("setURLValue", {value}, &texts)) {
        d->assign(stringsValue(texts));
    }
}

void GpgConfCryptoConfigEntry::setNumberOfTimesSet(unsigned int count)
{
    if (d->accepts("setNumberOfTimesSet", d->argType() == ArgType_None)) {
        // gpgconf takes a single flag only once.
        d->assign(countValue(d->isList() ? count : std::min(count, 1u)));
    }
}

void GpgConfCryptoConfigEntry::setStringValueList(const QStringList &values)
{
    // The type is checked before the texts, and one element with a line break keeps the whole list
    // from being stored.
    if (d->accepts("setStringValueList", d->isList() && d->holdsStrings())
        && d->acceptsTexts("setStringValueList", values)) {
        d->assign(stringsValue(values));
    }
}

void GpgConfCryptoConfigEntry::setIntValueList(const std::vector<int> &values)
{
    if (d->accepts("setIntValueList", d->isListOf(ArgType_Int))) {
        d->assign(intsValue(values));
    }
}

void GpgConfCryptoConfigEntry::setUIntValueList(const std::vector<unsigned int> &values)
{
    if (d->accepts("setUIntValueList", d->isListOf(ArgType_UInt))) {
        d->assign(uintsValue(values));
    }
}

void GpgConfCryptoConfigEntry::setURLValueList(const QList<QUrl> &values)
{
    if (!d->accepts("setURLValueList", d->isListOf(ArgType_Path) || d->isListOf(ArgType_LDAPURL))) {
        return;
    }
    QStringList texts;
    if (d->fromUrls("setURLValueList", values, &texts)) {
        d->assign(stringsValue(texts));
    }
}

bool GpgConfCryptoConfigEntry::isDirty() const
{
    return d->dirty;
}

bool GpgConfCryptoConfigEntry::isDefault() const
{
    return !d->record.value.isSet;
}

// Here an invalid QVariant means that gpgconf listed no default. Otherwise a flag gives a bool, or
// its count if it is repeatable, and other types give one element or the list.
QVariant GpgConfCryptoConfigEntry::defaultValue() const
{
    const Value &value = d->record.defaultValue;
    if (!value.isSet) {
        return QVariant();
    }
    switch (d->record.storage) {
    case Storage::None:
        return d->isList() ? QVariant(value.count) : QVariant(value.count > 0);
    case Storage::String:
        return d->isList() ? QVariant(value.strings) : QVariant(value.strings.value(0));
    case Storage::Int:
        return numbersVariant(value.ints, d->isList());
    case Storage::UInt:
        return numbersVariant(value.uints, d->isList());
    }
    return QVariant();
}

QByteArray GpgConfCryptoConfigEntry::changeLine() const
{
    // Passes the own value and not current(): an option that merely shows its default is written
    // as a reset, so the default does not become a fixed setting.
    return GpgConf::changeLine(d->record.name, d->record.value, d->record.storage);
}

void GpgConfCryptoConfigEntry::refresh(const OptionRecord &record)
{
    // Replaces the value as well, so a change made by a setter and not yet written is lost here.
    d->record = record;
    d->dirty = false;
}

void GpgConfCryptoConfigEntry::markSynced()
{
    d->dirty = false;
}
}
