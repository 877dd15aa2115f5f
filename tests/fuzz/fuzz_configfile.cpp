// Configuration files are edited by hand and by admins: the parser must survive any bytes, and a
// program's write must never add groups, keys or locks that the program did not write.
#include "zf/zfconfigfile_p.h"

#include <QLoggingCategory>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

// The fuzzer links the parser alone; localized lookups are not exercised here.
QStringList zfUiLanguages()
{
    return {};
}

namespace
{
void require(bool condition, int line)
{
    if (!condition) {
        std::fprintf(stderr, "invariant of line %d broken\n", line);
        std::abort();
    }
}
#define REQUIRE(condition) require((condition), __LINE__)

QStringList groupsOf(const ZfConfigDetail::Content &content)
{
    QStringList groups = content.groupList();
    groups.sort();
    return groups;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool quiet = [] {
        QLoggingCategory::setFilterRules(QStringLiteral("*=false"));
        return true;
    }();
    Q_UNUSED(quiet)

    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    using ZfConfigDetail::Document;
    Document document = Document::parse(bytes, QStringLiteral("fuzz"));
    const ZfConfigDetail::Content before = document.content();

    // What is written back parses to the same groups.
    const QByteArray written = document.toBytes();
    REQUIRE(groupsOf(Document::parse(written, QStringLiteral("fuzz")).content()) == groupsOf(before));

    // A program writes a group name, key and value taken from the input itself: exactly that
    // entry reads back, and no other group appears.
    const qsizetype third = bytes.size() / 3;
    const QString group = QString::fromUtf8(bytes.left(third));
    const QString key = QString::fromUtf8(bytes.mid(third, third)).trimmed();
    const QByteArray value = bytes.mid(2 * third);
    if (key.isEmpty() || before.isGroupImmutable(group) || before.isEntryImmutable(group, key)) {
        return 0;
    }
    document.setEntry(group, key, ZfConfigDetail::escapeValue(value));
    const ZfConfigDetail::Content after = Document::parse(document.toBytes(), QStringLiteral("fuzz")).content();
    const ZfConfigDetail::Key *writtenKey = after.findKey(group, key);
    REQUIRE(writtenKey != nullptr);
    REQUIRE(ZfConfigDetail::unescape(writtenKey->variants.value(QString()).raw) == value.trimmed()
            || ZfConfigDetail::unescape(writtenKey->variants.value(QString()).raw) == value);
    QStringList expected = groupsOf(before);
    if (!expected.contains(group)) {
        expected.push_back(group);
        expected.sort();
    }
    REQUIRE(groupsOf(after) == expected);
    return 0;
}
