/*
 * Exercises gettext-backed localized strings from lookup to finished text: translation by domain,
 * context and plural count, filling of %1-style placeholders, resolving of mark-up, and the
 * language list derived from locale variables. The data-driven tests come in pairs, where a slot
 * ending in _data fills a table and Qt Test runs the slot of the same name once per row. The
 * selected language is process-wide state in the LANGUAGE variable, so a test that changes it
 * affects whatever runs next unless it is put back; cleanup() does that with "de". Expected texts
 * are therefore German unless a row or test selects another language. Slots run in declaration
 * order, which the threaded lookup test depends on.
 */
#include "environment/exception.h"
#include "environment/stringutils.h"
#include "testenvironment.h"

#include <zf/zflocalizedstring.h>

#include <QApplication>
#include <QFile>

#include <libintl.h>

#include <atomic>
#include <climits>
#include <thread>
#include <vector>

namespace
{
// This is also the base name of the zfi18ntest.mo files that initTestCase() looks for, so the two
// have to change together.
constexpr char domain[] = "zfi18ntest";

// gettext remembers found translations per locale, not per LANGUAGE; re-selecting the current text
// domain is its documented signal that the environment changed.
void switchLanguage(const QByteArray &language)
{
    qputenv("LANGUAGE", language);
    // The inner call with a null pointer merely returns the name of the current domain, and the
    // outer one selects that same name again. The default domain stays as it was, while gettext
    // gives up the translations it had remembered for the previous language.
    textdomain(textdomain(nullptr));
}

// Fills placeholders in list order, so the first entry belongs to %1. An empty list returns the
// string as it came.
ZfLocalizedString withValues(ZfLocalizedString s, const QStringList &values)
{
    for (const QString &value : values) {
        // subs() hands back a new string and leaves the one it is called on unchanged, so the
        // result has to be assigned for the values to add up.
        s = s.subs(value);
    }
    return s;
}

// The flag is separate from the context because an empty context is a valid one and differs from
// having none. The byte array could not carry that difference by itself: constData() of a null
// QByteArray points to an empty string and is not a null pointer.
ZfLocalizedString lookUp(bool hasContext, const QByteArray &context, const QByteArray &text)
{
    return hasContext ? zfi18ndc(domain, context.constData(), text.constData()) : zfi18nd(domain, text.constData());
}
}

// Qt Test calls initTestCase() once before the tests and cleanup() after each test function, or
// after each row of a data-driven one. The remaining slots run in the order they are declared
// here, so a new test that looks up a text belongs below concurrentFirstLookups().
class ZfI18nTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Checks what the later tests presuppose. If it fails, Qt Test runs none of them, which avoids
    // a long list of mismatches that all come from a missing catalogue.
    void initTestCase()
    {
        // The test's LANGUAGE=de must have overridden the empty default set before it.
        QCOMPARE(qgetenv("LANGUAGE"), QByteArray("de"));
        // An unset variable gives an empty folder name, and the paths below would then start at
        // the root directory.
        const QString folder = QFile::decodeName(qgetenv("TAMBER_LOCALEDIR"));
        QVERIFY(QFile::exists(folder + QStringLiteral("/de/LC_MESSAGES/zfi18ntest.mo")));
        QVERIFY(QFile::exists(folder + QStringLiteral("/pl/LC_MESSAGES/zfi18ntest.mo")));
    }

    // Restoring here and not at the end of a test also covers failures, because a failing QCOMPARE
    // returns from the test function at once.
    void cleanup()
    {
        switchLanguage("de");
    }

    // Runs first, so that the domain is bound by whichever thread comes first.
    void concurrentFirstLookups()
    {
        // The threads just count mismatches and the main thread judges the total. A QCOMPARE
        // inside the lambda would return from the lambda, not from the test.
        std::atomic<int> wrong{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; ++t) {
            threads.emplace_back([&wrong] {
                for (int i = 0; i < 200; ++i) {
                    // Two kinds of lookup alternate, one with a context and one with a plural. The
                    // count runs from 0 to 199, so i = 1 expects the singular "Eine Datei" and i =
                    // 0 expects "0 Dateien".
                    if (zfi18ndc(domain, "@title", "Open").toString() != QStringLiteral("Öffnen (Titel)")
                        || zfi18ndp(domain, "One file", "%1 files").subs(i).toString()
                            != (i == 1 ? QStringLiteral("Eine Datei") : QStringLiteral("%1 Dateien").arg(i))) {
                        ++wrong;
                    }
                }
            });
        }
        // The threads hold a reference to the counter, so they must have ended before it is read
        // and goes out of scope. Destroying a thread that is still joinable would also terminate
        // the program.
        for (std::thread &thread : threads) {
            thread.join();
        }
        QCOMPARE(wrong.load(), 0);
    }

    void lookup_data()
    {
        QTest::addColumn<bool>("hasContext");
        QTest::addColumn<QByteArray>("context");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no context") << false << QByteArray() << QByteArray("Open") << QStringLiteral("Öffnen");
        QTest::newRow("context @title") << true << QByteArray("@title") << QByteArray("Open") << QStringLiteral("Öffnen (Titel)");
        QTest::newRow("context @action") << true << QByteArray("@action") << QByteArray("Open") << QStringLiteral("Öffnen (Aktion)");
        QTest::newRow("context without blank") << true << QByteArray("@info") << QByteArray("Label") << QStringLiteral("Beschriftung");
        // The context is matched byte for byte: "@info" and "@info " are two different keys for
        // the same text and lead to different translations.
        QTest::newRow("context with trailing blank")
            << true << QByteArray("@info ") << QByteArray("Label") << QStringLiteral("Beschriftung (Kontext mit Leerzeichen)");
        // gettext stores context and text as one joined key. A miss has to return the text alone,
        // without the context in front of it.
        QTest::newRow("context miss gives the bare text") << true << QByteArray("@unknown") << QByteArray("Label") << QStringLiteral("Label");
        // "Hello" has the translation "Hallo" when asked for without a context. A lookup with an
        // unknown context does not fall back to it and returns the source text.
        QTest::newRow("context miss of a text known without context")
            << true << QByteArray("@unknown") << QByteArray("Hello") << QStringLiteral("Hello");
        QTest::newRow("text known only with a context") << false << QByteArray() << QByteArray("Context only") << QStringLiteral("Context only");
        QTest::newRow("empty context is a context") << true << QByteArray("") << QByteArray("Empty context") << QStringLiteral("Leerer Kontext");
        QTest::newRow("empty context differs from none") << false << QByteArray() << QByteArray("Empty context") << QStringLiteral("Empty context");
        QTest::newRow("untranslated text") << false << QByteArray() << QByteArray("Not in the catalogue") << QStringLiteral("Not in the catalogue");
        QTest::newRow("untranslated UTF-8 text") << false << QByteArray() << QByteArray("Grüße") << QStringLiteral("Grüße");
        // gettext keeps the catalogue's header under the empty message id, so passing an empty
        // text through would return that header and not an empty string.
        QTest::newRow("empty text is not the header") << false << QByteArray() << QByteArray("") << QString();
        QTest::newRow("empty text with context") << true << QByteArray("@info") << QByteArray("") << QString();
    }
    void lookup()
    {
        QFETCH(bool, hasContext);
        QFETCH(QByteArray, context);
        QFETCH(QByteArray, text);
        QFETCH(QString, expected);
        const ZfLocalizedString s = lookUp(hasContext, context, text);
        QCOMPARE(s.toString(), expected);
        // Emptiness follows the source text, so a text without a translation still counts as not
        // empty.
        QCOMPARE(s.isEmpty(), text.isEmpty());
        // The forms ending in S return a finished QString and have to agree with building the
        // string first and calling toString().
        const QString convenience = hasContext ? zfi18ndcS(domain, context.constData(), text.constData())
                                               : zfi18ndS(domain, text.constData());
        QCOMPARE(convenience, expected);
    }

    void nullArguments()
    {
        QCOMPARE(zfi18nd(domain, nullptr).toString(), QString());
        // The test domain does translate "Hello", so getting the English text back shows that a
        // null domain does not reach that catalogue.
        QCOMPARE(zfi18nd(nullptr, "Hello").toString(), QStringLiteral("Hello"));
        QCOMPARE(ZfLocalizedString().toString(), QString());
        QVERIFY(ZfLocalizedString().isEmpty());
        // Without a plural text the singular stands for every count.
        QCOMPARE(zfi18ndp(domain, "One thing", nullptr).subs(3).toString(), QStringLiteral("One thing"));
    }

    // The count column holds qlonglong, and Qt Test checks the type of a value against its column
    // at run time. The literals therefore need their LL suffix; a plain 1 would be an int.
    void plurals_data()
    {
        QTest::addColumn<QByteArray>("language");
        QTest::addColumn<bool>("hasContext");
        QTest::addColumn<QByteArray>("context");
        QTest::addColumn<qlonglong>("count");
        QTest::addColumn<QString>("expected");
        const QByteArray none;
        const QByteArray info("@info");
        QTest::newRow("de 1") << QByteArray("de") << false << none << 1LL << QStringLiteral("Eine Datei");
        QTest::newRow("de 0") << QByteArray("de") << false << none << 0LL << QStringLiteral("0 Dateien");
        QTest::newRow("de 2") << QByteArray("de") << false << none << 2LL << QStringLiteral("2 Dateien");
        QTest::newRow("de 5") << QByteArray("de") << false << none << 5LL << QStringLiteral("5 Dateien");
        // The plural form is chosen by magnitude while the inserted number keeps its sign. So -1
        // selects the singular, whose German text has no placeholder, and -3 selects the plural
        // and prints "-3 Dateien".
        QTest::newRow("de -1 counts as one") << QByteArray("de") << false << none << -1LL << QStringLiteral("Eine Datei");
        QTest::newRow("de -3 keeps its sign in the text") << QByteArray("de") << false << none << -3LL << QStringLiteral("-3 Dateien");
        QTest::newRow("pl 1") << QByteArray("pl") << false << none << 1LL << QStringLiteral("Jeden plik");
        QTest::newRow("pl 2") << QByteArray("pl") << false << none << 2LL << QStringLiteral("2 pliki");
        QTest::newRow("pl 4") << QByteArray("pl") << false << none << 4LL << QStringLiteral("4 pliki");
        QTest::newRow("pl 5") << QByteArray("pl") << false << none << 5LL << QStringLiteral("5 plików");
        QTest::newRow("pl 12") << QByteArray("pl") << false << none << 12LL << QStringLiteral("12 plików");
        // Polish has three forms: one for 1, one for numbers ending in 2 to 4 except 12 to 14, and
        // one for the rest. So 22 goes with 2 and 4, whereas 12 goes with 5 and 0.
        QTest::newRow("pl 22") << QByteArray("pl") << false << none << 22LL << QStringLiteral("22 pliki");
        QTest::newRow("pl 0") << QByteArray("pl") << false << none << 0LL << QStringLiteral("0 plików");
        // Shows whether the count survives in full width. Cut to 32 bits, 10000000022 becomes
        // 1410065430, which ends in 0 and would select "plików" instead of "pliki".
        QTest::newRow("pl beyond 32 bits") << QByteArray("pl") << false << none << 10000000022LL << QStringLiteral("10000000022 pliki");
        // The magnitude of this value does not fit into qlonglong, so it cannot be had by plain
        // negation. It is 9223372036854775808, which ends in 8 and takes the form "plików".
        QTest::newRow("pl most negative") << QByteArray("pl") << false << none << LLONG_MIN
                                          << QString::number(LLONG_MIN) + QStringLiteral(" plików");
        QTest::newRow("de context 1") << QByteArray("de") << true << info << 1LL << QStringLiteral("Ein Schlüssel ausgewählt");
        QTest::newRow("de context 3") << QByteArray("de") << true << info << 3LL << QStringLiteral("3 Schlüssel ausgewählt");
        QTest::newRow("pl context 3") << QByteArray("pl") << true << info << 3LL << QStringLiteral("Wybrano 3 klucze");
        QTest::newRow("pl context 7") << QByteArray("pl") << true << info << 7LL << QStringLiteral("Wybrano 7 kluczy");
        // On a miss the two source texts stand in for the translation, and the count picks between
        // them by the English rule: 1 gives the singular, 3 the plural.
        QTest::newRow("context miss 1") << QByteArray("de") << true << QByteArray("@other") << 1LL << QStringLiteral("1 key selected");
        QTest::newRow("context miss 3") << QByteArray("de") << true << QByteArray("@other") << 3LL << QStringLiteral("3 keys selected");
        QTest::newRow("no catalogue 1") << QByteArray("fr") << false << none << 1LL << QStringLiteral("One file");
        QTest::newRow("no catalogue 2") << QByteArray("fr") << false << none << 2LL << QStringLiteral("2 files");
        QTest::newRow("no catalogue, context 1") << QByteArray("fr") << true << info << 1LL << QStringLiteral("1 key selected");
    }
    void plurals()
    {
        QFETCH(QByteArray, language);
        QFETCH(bool, hasContext);
        QFETCH(QByteArray, context);
        QFETCH(qlonglong, count);
        QFETCH(QString, expected);
        // The language has to be in place before toString() below, where the translation is made.
        // cleanup() returns to German after the row.
        switchLanguage(language);
        // These texts are the lookup keys, so they have to match the catalogue entries exactly.
        // The singular with context contains %1, although its German translation leaves the number
        // out.
        const char *singular = hasContext ? "%1 key selected" : "One file";
        const char *plural = hasContext ? "%1 keys selected" : "%1 files";
        const ZfLocalizedString s = hasContext ? zfi18ndcp(domain, context.constData(), singular, plural)
                                               : zfi18ndp(domain, singular, plural);
        QCOMPARE(s.subs(count).toString(), expected);
    }

    void languageSwitchTakesEffect()
    {
        QCOMPARE(zfi18ndS(domain, "Hello"), QStringLiteral("Hallo"));
        switchLanguage("pl");
        QCOMPARE(zfi18ndS(domain, "Hello"), QStringLiteral("Cześć"));
        // The translation is made when the text is taken, in the language current then.
        const ZfLocalizedString hello = zfi18nd(domain, "Hello");
        // LANGUAGE is a list in order of preference. There is no French translation to find, so
        // the German entry answers; "Cześć" would mean that the text had been fixed when hello was
        // created under Polish.
        switchLanguage("fr:de");
        QCOMPARE(hello.toString(), QStringLiteral("Hallo"));
    }

    // The count is taken from the value for %1 if that is a number: 1 gives "1 Datei", 4 gives "4
    // Dateien". With a text in first place there is no count, and the plural form is used even if
    // a 1 follows.
    void pluralCountIsTheFirstValue()
    {
        QCOMPARE(zfi18ndp(domain, "%1 file in %2", "%1 files in %2").subs(1).subs(QStringLiteral("/tmp")).toString(),
                 QStringLiteral("1 Datei in /tmp"));
        QCOMPARE(zfi18ndp(domain, "%1 file in %2", "%1 files in %2").subs(4).subs(QStringLiteral("/tmp")).toString(),
                 QStringLiteral("4 Dateien in /tmp"));
        // A later number does not become the count.
        QCOMPARE(zfi18ndpS(domain, "%1 file in %2", "%1 files in %2", QStringLiteral("x"), 1), QStringLiteral("x Dateien in 1"));
        // Without any value the plural form is taken and its placeholder stays.
        QCOMPARE(zfi18ndp(domain, "One file", "%1 files").toString(), QStringLiteral("%1 Dateien"));
        // The German singular contains no placeholder, so the 1 chooses the form and then does not
        // appear in the result.
        QCOMPARE(zfi18ndcpS(domain, "@info", "%1 key selected", "%1 keys selected", 1), QStringLiteral("Ein Schlüssel ausgewählt"));
    }

    void substitution_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("expected");
        QTest::newRow("in order") << QByteArray("%1 and %2") << QStringList{QStringLiteral("a"), QStringLiteral("b")}
                                  << QStringLiteral("a and b");
        // Inserted values are not scanned for placeholders again. Replacing one after the other,
        // as chained QString::arg() calls do, would first give "%2 and %2" and then "b and b".
        QTest::newRow("value holding a later placeholder")
            << QByteArray("%1 and %2") << QStringList{QStringLiteral("%2"), QStringLiteral("b")} << QStringLiteral("%2 and b");
        QTest::newRow("value holding its own placeholder")
            << QByteArray("%1 and %2") << QStringList{QStringLiteral("x"), QStringLiteral("%1%2")} << QStringLiteral("x and %1%2");
        // The German text names %2 before %1, so numbers and not positions decide where a value
        // goes. Both values also contain the other's placeholder, which has to come through
        // untouched.
        QTest::newRow("translation reorders, hostile values")
            << QByteArray("Copy %1 to %2") << QStringList{QStringLiteral("%2.txt"), QStringLiteral("/tmp/%1")}
            << QStringLiteral("Nach /tmp/%1 kopieren: %2.txt");
        QTest::newRow("value without placeholder is dropped")
            << QByteArray("expired yesterday.") << QStringList{QStringLiteral("1")} << QStringLiteral("expired yesterday.");
        QTest::newRow("placeholder without value stays")
            << QByteArray("%1 of %2") << QStringList{QStringLiteral("a")} << QStringLiteral("a of %2");
        QTest::newRow("no values at all") << QByteArray("%1 of %2") << QStringList() << QStringLiteral("%1 of %2");
        QTest::newRow("placeholder used twice") << QByteArray("%1, again %1") << QStringList{QStringLiteral("v")} << QStringLiteral("v, again v");
        // Numbering starts at 1, so %0 is ordinary text, as is a percent sign followed by a blank
        // or by the end of the string.
        QTest::newRow("%0, a lone percent and one at the end")
            << QByteArray("%0 100% %") << QStringList{QStringLiteral("v")} << QStringLiteral("%0 100% %");
        QStringList ten;
        for (int i = 1; i <= 10; ++i) {
            ten << QStringLiteral("v%1").arg(i);
        }
        // Two digits are read as one number if there is a value for it. With ten values %10 is the
        // tenth, "v10", and not "v1" followed by a 0.
        QTest::newRow("%10 with ten values is the tenth") << QByteArray("%10|%1|%2") << ten << QStringLiteral("v10|v1|v2");
        // There is no tenth value here, so just the first digit counts: %1 becomes "a" and the 0
        // stays as text.
        QTest::newRow("%10 with two values is %1 and a 0")
            << QByteArray("%10") << QStringList{QStringLiteral("a"), QStringLiteral("b")} << QStringLiteral("a0");
        // 11 exceeds the ten values, so %1 gives "v1" and the second 1 is kept. The result "v11"
        // is made of these two parts, not of an eleventh value.
        QTest::newRow("%11 with ten values is %1 and a 1") << QByteArray("%11") << ten << QStringLiteral("v11");
    }
    void substitution()
    {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, values);
        QFETCH(QString, expected);
        QCOMPARE(withValues(zfi18nd(domain, text.constData()), values).toString(), expected);
    }

    // Covers the integer types at their limits, where a conversion through a narrower or
    // differently signed type would show: UINT_MAX taken as a signed int would print -1. Digits
    // appear without group separators.
    void numbers()
    {
        // One string serves the whole test because subs() does not change it; each call starts
        // again from the bare "%1".
        const ZfLocalizedString s = zfi18nd(domain, "%1");
        QCOMPARE(s.subs(-5).toString(), QStringLiteral("-5"));
        QCOMPARE(s.subs(1234567).toString(), QStringLiteral("1234567"));
        QCOMPARE(s.subs(UINT_MAX).toString(), QStringLiteral("4294967295"));
        // The width of long depends on the platform, so the expected text is computed here and not
        // written out.
        QCOMPARE(s.subs(LONG_MIN).toString(), QString::number(LONG_MIN));
        QCOMPARE(s.subs(ULONG_MAX).toString(), QString::number(ULONG_MAX));
        QCOMPARE(s.subs(LLONG_MIN).toString(), QStringLiteral("-9223372036854775808"));
        QCOMPARE(s.subs(ULLONG_MAX).toString(), QStringLiteral("18446744073709551615"));
        // qsizetype and std::size_t are aliases for different built-in types on different
        // platforms, so these calls also check that overload resolution stays unambiguous.
        QCOMPARE(s.subs(qsizetype(42)).toString(), QStringLiteral("42"));
        QCOMPARE(s.subs(std::size_t(43)).toString(), QStringLiteral("43"));
        QCOMPARE(zfi18ndS(domain, "%1 and %2", 7, QStringLiteral("x")), QStringLiteral("7 and x"));
    }

    void localizedValue()
    {
        // A localized string used as a value is translated itself, "Hello" to "Hallo". The second
        // value looks like a placeholder and must stay literal.
        QCOMPARE(zfi18nd(domain, "%1: %2").subs(zfi18nd(domain, "Hello")).subs(QStringLiteral("%1")).toString(),
                 QStringLiteral("Hallo: %1"));
    }

    void plainFormsKeepTheTranslationAsItIs()
    {
        // Callers build HTML around the plain forms: nothing is escaped or interpreted.
        QCOMPARE(zfi18ndS(domain, "<b>%1</b> is bold & <i>stays</i>", QStringLiteral("<a&b>")),
                 QStringLiteral("<b><a&b></b> ist fett & <i>bleibt</i>"));
        // The mark-up functions turn this same text into "<keiner>", as markup_data() expects;
        // here the tags are left standing.
        QCOMPARE(zfi18ndS(domain, "<placeholder>none</placeholder>"), QStringLiteral("<placeholder>keiner</placeholder>"));
    }

    // The text itself decides the output format. Elements that need layout, here para, list and
    // nl, make the result rich text inside <html>; with phrase elements such as filename or
    // interface alone it stays plain and their tags vanish. Escaping of values and entities
    // follows from that choice.
    void markup_data()
    {
        QTest::addColumn<QByteArray>("context");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("expected");
        // A null context makes markup() call the form without a context.
        const QByteArray none;
        // The tags belong to the lookup key, so the translation comes first and the element is
        // turned into angle brackets afterwards.
        QTest::newRow("placeholder, translated") << none << QByteArray("<placeholder>none</placeholder>") << QStringList()
                                                 << QStringLiteral("<keiner>");
        QTest::newRow("placeholder, untranslated") << none << QByteArray("<placeholder>unknown</placeholder>") << QStringList()
                                                   << QStringLiteral("<unknown>");
        QTest::newRow("para and list become rich text")
            << QByteArray("@info:tooltip")
            << QByteArray("<para>Select a reader.<list><item>The first one.</item><item>The last one.</item></list></para>")
            << QStringList() << QStringLiteral("<html><p>Leser wählen.<ul><li>Der erste.</li><li>Der letzte.</li></ul></p></html>");
        // The <nl/> makes this rich text, so the value has to be escaped: "<a&b>.txt" becomes
        // "&lt;a&amp;b&gt;.txt". Left as it is, a rich text display would read it as a tag.
        QTest::newRow("rich text escapes values")
            << none << QByteArray("Delete <filename>%1</filename>?<nl/><warning>This cannot be undone.</warning>")
            << QStringList{QStringLiteral("<a&b>.txt")}
            << QStringLiteral("<html><tt>&lt;a&amp;b&gt;.txt</tt> löschen?<br/><b>Das lässt sich nicht rückgängig machen.</b></html>");
        QTest::newRow("plain text keeps values as they are")
            << none << QByteArray("File <filename>%1</filename> is missing.") << QStringList{QStringLiteral("<a&b>")}
            << QStringLiteral("Die Datei <a&b> fehlt.");
        // A tag inside a value neither takes effect nor switches the result to rich text; that
        // depends on the translated text alone.
        QTest::newRow("value holding mark-up is not resolved")
            << none << QByteArray("File <filename>%1</filename> is missing.") << QStringList{QStringLiteral("<nl/>%1")}
            << QStringLiteral("Die Datei <nl/>%1 fehlt.");
        QTest::newRow("entities decoded in plain text")
            << none << QByteArray("a &lt;b&gt; &amp; &quot;c&quot; &#65;&#x42;") << QStringList() << QStringLiteral("a <b> & \"c\" AB");
        QTest::newRow("entities kept in rich text")
            << none << QByteArray("a &lt;b&gt; &amp; c<nl/>") << QStringList() << QStringLiteral("<html>a &lt;b&gt; &amp; c<br/></html>");
        // The entity stands for a percent sign. If entities were decoded before the values are
        // inserted, "%1 %1" would arise and the result would be "v v".
        QTest::newRow("decoded percent is no placeholder")
            << none << QByteArray("&#37;1 %1") << QStringList{QStringLiteral("v")} << QStringLiteral("%1 v");
        QTest::newRow("phrase elements leave their content in plain text")
            << none << QByteArray("<emphasis>Use</emphasis> <interface>OK</interface> for key <numid>%1</numid>")
            << QStringList{QStringLiteral("42")} << QStringLiteral("Use OK for key 42");
        // The strong attribute changes emphasis from <i> to <b>, and it is accepted in single
        // quotes. A numid leaves just its content in rich text too.
        QTest::newRow("phrase elements in rich text")
            << none << QByteArray("<para><emphasis strong='1'>Use</emphasis> <emphasis>the</emphasis> <interface>OK</interface> <numid>7</numid></para>")
            << QStringList() << QStringLiteral("<html><p><b>Use</b> <i>the</i> <i>OK</i> 7</p></html>");
        // The > inside the quoted attribute must not end the tag, or the rest of the attribute
        // would show up in front of "text".
        QTest::newRow("unknown element leaves its content")
            << none << QByteArray("<foo bar=\"x>y\">text</foo>") << QStringList() << QStringLiteral("text");
        QTest::newRow("lone angle brackets in plain text") << none << QByteArray("a < b > c & d") << QStringList()
                                                           << QStringLiteral("a < b > c & d");
        QTest::newRow("lone angle brackets in rich text")
            << none << QByteArray("a < b > c & d<nl/>") << QStringList() << QStringLiteral("<html>a &lt; b &gt; c &amp; d<br/></html>");
        QTest::newRow("unterminated tag is text") << none << QByteArray("<placeholder") << QStringList() << QStringLiteral("<placeholder");
        // An unknown name, the null character and a lone surrogate do not denote usable
        // characters, so the source is kept as written.
        QTest::newRow("unknown entity is text") << none << QByteArray("&bogus; &#0; &#xD800;") << QStringList()
                                                << QStringLiteral("&bogus; &#0; &#xD800;");
        QTest::newRow("empty") << none << QByteArray("") << QStringList() << QString();
    }
    void markup()
    {
        QFETCH(QByteArray, context);
        QFETCH(QByteArray, text);
        QFETCH(QStringList, values);
        QFETCH(QString, expected);
        // The test is for null, not for empty, so a row with an empty context would still take the
        // form with a context.
        const ZfLocalizedString s = context.isNull() ? zfxi18nd(domain, text.constData())
                                                     : zfxi18ndc(domain, context.constData(), text.constData());
        QCOMPARE(withValues(s, values).toString(), expected);
    }

    void markupConvenienceForms()
    {
        QCOMPARE(zfxi18ndS(domain, "File <filename>%1</filename> is missing.", QStringLiteral("a")),
                 QStringLiteral("Die Datei a fehlt."));
        QCOMPARE(zfxi18ndcS(domain, "@info", "<placeholder>%1</placeholder>", 3), QStringLiteral("<3>"));
    }

    // The first non-empty one of LC_ALL, LC_MESSAGES and LANG gives the locale. LANGUAGE takes its
    // place unless that locale is C or POSIX or there is none. A null column leaves the variable
    // unset, which is not the same as setting it empty.
    void uiLanguages_data()
    {
        QTest::addColumn<QByteArray>("lcAll");
        QTest::addColumn<QByteArray>("lcMessages");
        QTest::addColumn<QByteArray>("lang");
        QTest::addColumn<QByteArray>("language");
        QTest::addColumn<QStringList>("expected");
        const QByteArray unset;
        QTest::newRow("LANGUAGE under C.UTF-8") << QByteArray("C.UTF-8") << unset << unset << QByteArray("de") << QStringList{QStringLiteral("de")};
        // An entry with a country is followed by its bare language, so "de_DE:fr" yields de_DE,
        // de, fr.
        QTest::newRow("LANGUAGE list with countries")
            << QByteArray("C.UTF-8") << unset << unset << QByteArray("de_DE:fr")
            << QStringList{QStringLiteral("de_DE"), QStringLiteral("de"), QStringLiteral("fr")};
        // Both entries lead to "de", which stays at its first position; the result is de_AT, de,
        // de_DE.
        QTest::newRow("shared language listed once")
            << QByteArray("C.UTF-8") << unset << unset << QByteArray("de_AT:de_DE")
            << QStringList{QStringLiteral("de_AT"), QStringLiteral("de"), QStringLiteral("de_DE")};
        QTest::newRow("empty LANGUAGE entries skipped") << QByteArray("C.UTF-8") << unset << unset << QByteArray("::pl::")
                                                        << QStringList{QStringLiteral("pl")};
        // C stands for the untranslated source texts, so entries after it are not considered and
        // "fr" is missing from the result.
        QTest::newRow("C entry ends the list") << QByteArray("C.UTF-8") << unset << unset << QByteArray("de:C:fr")
                                               << QStringList{QStringLiteral("de")};
        QTest::newRow("LANGUAGE replaces the locale") << QByteArray("fr_FR.UTF-8") << unset << unset << QByteArray("pl")
                                                      << QStringList{QStringLiteral("pl")};
        // Plain C switches translation off, whereas C.UTF-8 in the rows above lets LANGUAGE take
        // effect.
        QTest::newRow("LANGUAGE ignored under C") << QByteArray("C") << unset << unset << QByteArray("de") << QStringList();
        QTest::newRow("LANGUAGE ignored under POSIX") << QByteArray("POSIX") << unset << unset << QByteArray("de") << QStringList();
        QTest::newRow("LANGUAGE ignored when LC_MESSAGES is C")
            << unset << QByteArray("C") << QByteArray("de_DE.UTF-8") << QByteArray("fr") << QStringList();
        QTest::newRow("LANGUAGE ignored without any locale") << unset << unset << unset << QByteArray("de") << QStringList();
        QTest::newRow("LC_ALL wins") << QByteArray("fr_FR.UTF-8") << QByteArray("de_DE.UTF-8") << QByteArray("pl_PL") << unset
                                     << QStringList{QStringLiteral("fr_FR"), QStringLiteral("fr")};
        QTest::newRow("LC_MESSAGES over LANG, charset and modifier cut")
            << unset << QByteArray("de_AT.UTF-8@euro") << QByteArray("fr_FR") << unset
            << QStringList{QStringLiteral("de_AT"), QStringLiteral("de")};
        QTest::newRow("empty LC_ALL counts as unset") << QByteArray("") << unset << QByteArray("pt_BR.UTF-8") << unset
                                                      << QStringList{QStringLiteral("pt_BR"), QStringLiteral("pt")};
        QTest::newRow("modifier without charset") << unset << unset << QByteArray("sr_RS@latin") << unset
                                                  << QStringList{QStringLiteral("sr_RS"), QStringLiteral("sr")};
        QTest::newRow("language without country") << unset << unset << QByteArray("de.UTF-8") << unset << QStringList{QStringLiteral("de")};
        QTest::newRow("C.UTF-8 alone names no language") << unset << unset << QByteArray("C.UTF-8") << unset << QStringList();
        QTest::newRow("nothing set") << unset << unset << unset << unset << QStringList();
    }
    void uiLanguages()
    {
        QFETCH(QByteArray, lcAll);
        QFETCH(QByteArray, lcMessages);
        QFETCH(QByteArray, lang);
        QFETCH(QByteArray, language);
        QFETCH(QStringList, expected);
        // The guard has to exist before the first variable is changed, and it needs a name, since
        // a temporary would be destroyed at the end of this statement. Its destructor also runs
        // when QCOMPARE returns early. cleanup() would not be enough, as it sets LANGUAGE and
        // leaves the other three alone.
        const EnvironmentGuard guard;
        setOrUnset("LC_ALL", lcAll);
        setOrUnset("LC_MESSAGES", lcMessages);
        setOrUnset("LANG", lang);
        setOrUnset("LANGUAGE", language);
        QCOMPARE(zfUiLanguages(), expected);
    }

    void libraryCatalogue()
    {
        // The shipped German catalogue, compiled from po/de.po, reaches the library's own texts.
        QCOMPARE(zfi18ndcS("zorizaridu6", "@info", "Libgcrypt is a general purpose cryptographic library."),
                 QStringLiteral("Libgcrypt ist eine allgemein einsetzbare kryptografische Bibliothek."));
        try {
            // G is not a hexadecimal digit, so decoding must throw. Without an exception, control
            // reaches QFAIL.
            Tamber::hexdecode(std::string("%G0"));
            QFAIL("hexdecode accepted an invalid escape");
        } catch (const GpgME::Exception &e) {
            // Looks for the translated sentence within the message, so other text around it in
            // what() does no harm. On failure the whole message is printed.
            QVERIFY2(QString::fromLocal8Bit(e.what()).contains(QStringLiteral("Ungültiges Hex-Zeichen „G“ im Eingabestrom.")), e.what());
        }
    }

private:
    // Restores the locale variables after a row that changed them.
    class EnvironmentGuard
    {
    public:
        // Takes a snapshot in the order of names, so that saved[i] belongs to names[i]. The flag
        // records whether the variable existed, which an empty value alone would not tell.
        EnvironmentGuard()
        {
            for (const char *name : names) {
                saved.push_back({qEnvironmentVariableIsSet(name), qgetenv(name)});
            }
        }
        ~EnvironmentGuard()
        {
            for (std::size_t i = 0; i < std::size(names); ++i) {
                if (saved[i].first) {
                    qputenv(names[i], saved[i].second);
                } else {
                    // A variable that was not set before is removed again. Setting it empty would
                    // leave the environment different from how it was found.
                    qunsetenv(names[i]);
                }
            }
        }

    private:
        static constexpr const char *names[] = {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"};
        std::vector<std::pair<bool, QByteArray>> saved;
    };

    // A null value unsets the variable; an empty one sets it empty.
    static void setOrUnset(const char *name, const QByteArray &value)
    {
        // QByteArray("") is empty but not null and so reaches the other branch. The row with an
        // empty LC_ALL depends on this difference.
        if (value.isNull()) {
            qunsetenv(name);
        } else {
            qputenv(name, value);
        }
    }
};

TAMBER_TEST_MAIN(ZfI18nTest)

#include "tst_zfi18n.moc"
