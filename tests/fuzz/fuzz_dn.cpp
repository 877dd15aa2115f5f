// Feeds arbitrary bytes to the distinguished-name parser and checks what must hold for any input:
// no crash or undefined behaviour, no zero byte getting through, the zero-terminated form agreeing
// with the sized one, and the text form parsing back to the same attributes where the escaping
// rules promise that it does.
#include <qgpgme/dnparser_p.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

using namespace QGpgME::DNText;

namespace
{
void check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

bool isPlainName(const QString &name)
{
    if (name.isEmpty()) {
        return false;
    }
    for (const QChar c : name) {
        const bool plain = (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            || c == QLatin1Char('.');
        if (!plain) {
            return false;
        }
    }
    return true;
}

// "=" and "#" are not escaped and blanks at the ends are trimmed, so only values without them are
// promised to come back unchanged.
bool survivesTextForm(const ParsedAttribute &attribute)
{
    const QString value = attribute.value.trimmed();
    return isPlainName(attribute.name) && !value.isEmpty() && !value.contains(QLatin1Char('='))
        && !value.contains(QLatin1Char('#'));
}

void checkRoundTrip(const ParsedAttributes &parsed)
{
    QStringList texts;
    ParsedAttributes expected;
    for (const ParsedAttribute &attribute : parsed) {
        if (survivesTextForm(attribute)) {
            texts.append(attributeText(attribute.name, attribute.value));
            expected.append({attribute.name, attribute.value.trimmed()});
        }
    }
    const ParsedAttributes reparsed = parse(texts.join(QLatin1Char(',')).toUtf8());
    check(reparsed.size() == expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        check(reparsed[i].name == expected[i].name);
        check(reparsed[i].value == expected[i].value);
    }
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const ParsedAttributes parsed = parse(input);

    if (input.contains('\0')) {
        check(parsed.isEmpty());
    } else {
        const ParsedAttributes terminated = parse(input.constData());
        check(terminated.size() == parsed.size());
    }
    for (const ParsedAttribute &attribute : parsed) {
        check(!attribute.name.contains(QChar(0)) && !attribute.value.contains(QChar(0)));
        check(attribute.name == attribute.name.toUpper());
    }
    checkRoundTrip(parsed);
    return 0;
}
