// Built with the library's strict string rules: the calls the library makes must compile there.
#include <zf/zfconfiggroup.h>

// Adds 1 for each failed check and returns the sum, so 0 means that the calls also worked at run
// time.
int strictUsage(ZfConfigGroup &group)
{
    group.writeEntry("text", "value");
    group.writeEntry("number", 7);
    group.writeEntry("flag", true);
    group.writeEntry(QStringLiteral("list"), QStringList{QStringLiteral("a"), QStringLiteral("b")});
    int failures = 0;
    failures += group.readEntry("text", "fallback") == QLatin1String("value") ? 0 : 1;
    failures += group.readEntry("text") == QLatin1String("value") ? 0 : 1;
    failures += group.readEntry("number", 0) == 7 ? 0 : 1;
    // The default is false, so true can come from nothing but the stored entry.
    failures += group.readEntry("flag", false) ? 0 : 1;
    failures += group.readEntry("list", QStringList()).size() == 2 ? 0 : 1;
    failures += group.readEntry("missing", QColor(1, 2, 3)) == QColor(1, 2, 3) ? 0 : 1;
    failures += group.readEntryUntranslated("text") == QLatin1String("value") ? 0 : 1;
    failures += group.hasKey("number") && !group.isEntryImmutable("number") ? 0 : 1;
    // The deletion has to follow the checks of "number" above, which need the entry to be there.
    group.deleteEntry("number");
    failures += group.hasKey("number") ? 1 : 0;
    return failures;
}
