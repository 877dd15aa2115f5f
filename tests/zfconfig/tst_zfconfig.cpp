/*
 * Runs a Qt Test suite that drives the configuration classes through real files below a temporary
 * root and often compares the resulting bytes exactly. A test usually takes a fresh name, puts
 * content into the user's file and the system files, opens the configuration by that name and
 * checks what is read, refused or written. initTestCase() has to run first, because it sets the
 * application name and the system folders that later lookups depend on. Holders in one thread
 * share a configuration object, and its pending changes go out when the last holder goes. Inner
 * blocks therefore end the life of an object before a test looks at the file or opens it again.
 */
#include "testenvironment.h"

#include <zf/zfconfigfile_p.h>
#include <zf/zfconfigskeleton.h>
#include <zf/zflocalizedstring.h>
#include <zf/zfsharedconfig.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QThread>

#include <atomic>

#include <sys/stat.h>

// Defined in strictusage.cpp and declared here by hand, so a change of its signature has to be
// made in both places or the link fails.
int strictUsage(ZfConfigGroup &group);

namespace
{
// The tests expect a configuration opened by a bare name to have its user file in this folder, so
// the environment of the test program has to point the library here.
QString configHome()
{
    return Tamber::Tests::temporaryRoot() + QStringLiteral("/config");
}

// Two system folders: the first one has the higher priority.
QString systemFolder(int index)
{
    // Index 0 gives the first folder and any other index the second. initTestCase() lists them in
    // the same order, which is what gives index 0 its higher priority.
    return Tamber::Tests::temporaryRoot() + (index == 0 ? QStringLiteral("/sysconfig") : QStringLiteral("/sysconfig2"));
}

QString userFile(const QString &name)
{
    return configHome() + QLatin1Char('/') + name;
}

QString systemFile(const QString &name, int index = 0)
{
    return systemFolder(index) + QLatin1Char('/') + name;
}

// Replaces the whole file and makes missing parent folders first. The result of mkpath() is not
// checked because a missing folder makes open() fail, which returns false. The QFile is closed
// when the function returns, so a configuration opened next sees the new bytes.
bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The mark "<unreadable>" keeps a missing file apart from an empty one and shows up in the output
// of a failed comparison.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Gives test1rc, test2rc and so on. Files stay in place between data rows, so a reused name would
// let one row see the content of another. The counter is not synchronized: threads in the tests
// capture a finished name instead of calling this.
QString uniqueName()
{
    static int counter = 0;
    return QStringLiteral("test%1rc").arg(++counter);
}

// The type of the default chooses the readEntry() overload, and the result goes back into a
// QVariant so that one table can hold rows of many types. A default of QVariant(-7), for example,
// leads to the int overload. A new type needs a branch here and in writeTyped().
QVariant readTyped(const ZfConfigGroup &group, const QString &key, const QVariant &aDefault)
{
    const int type = aDefault.typeId();
    if (type == QMetaType::QString) {
        return group.readEntry(key, aDefault.toString());
    }
    if (type == QMetaType::QStringList) {
        return group.readEntry(key, aDefault.toStringList());
    }
    if (type == QMetaType::Int) {
        return group.readEntry(key, aDefault.toInt());
    }
    if (type == QMetaType::Bool) {
        return group.readEntry(key, aDefault.toBool());
    }
    if (type == QMetaType::QColor) {
        return group.readEntry(key, aDefault.value<QColor>());
    }
    if (type == QMetaType::QSize) {
        return group.readEntry(key, aDefault.toSize());
    }
    if (type == QMetaType::QByteArray) {
        return group.readEntry(key, aDefault.toByteArray());
    }
    if (type == QMetaType::QVariantList) {
        return group.readEntry(key, aDefault.toList());
    }
    // QList<int> has no constant in QMetaType, so its id is asked for at run time, and the result
    // has to be wrapped with fromValue().
    if (type == qMetaTypeId<QList<int>>()) {
        return QVariant::fromValue(group.readEntry(key, aDefault.value<QList<int>>()));
    }
    qFatal("readTyped: unsupported type");
    return QVariant();
}

// Chooses the overload by the type of the value, where readTyped() goes by the type of the
// default. A round trip therefore needs a value and a default of the same type, or the entry is
// written in one format and read in another.
void writeTyped(ZfConfigGroup &group, const QString &key, const QVariant &value)
{
    const int type = value.typeId();
    if (type == QMetaType::QString) {
        group.writeEntry(key, value.toString());
    } else if (type == QMetaType::QStringList) {
        group.writeEntry(key, value.toStringList());
    } else if (type == QMetaType::Int) {
        group.writeEntry(key, value.toInt());
    } else if (type == QMetaType::Bool) {
        group.writeEntry(key, value.toBool());
    } else if (type == QMetaType::QColor) {
        group.writeEntry(key, value.value<QColor>());
    } else if (type == QMetaType::QSize) {
        group.writeEntry(key, value.toSize());
    } else if (type == QMetaType::QByteArray) {
        group.writeEntry(key, value.toByteArray());
    } else if (type == QMetaType::QVariantList) {
        group.writeEntry(key, value.toList());
    } else if (type == qMetaTypeId<QList<int>>()) {
        group.writeEntry(key, value.value<QList<int>>());
    } else {
        // Stops the whole run: a row with an unknown type would otherwise write nothing and fail
        // later in a confusing place.
        qFatal("writeTyped: unsupported type");
    }
}

// Fixes the languages of localized reads for the lifetime of the object.
class LanguageScope
{
public:
    explicit LanguageScope(const QStringList &languages)
    {
        ZfConfigDetail::overrideEntryLanguages(&languages);
    }
    // Clears the fixed list instead of bringing back an earlier one, so scopes must not be nested:
    // the end of an inner scope would also end the outer one. As a destructor it runs when a
    // failed check leaves the test early, which keeps the languages from leaking into the next
    // test.
    ~LanguageScope()
    {
        ZfConfigDetail::overrideEntryLanguages(nullptr);
    }
};
}

// Tests stay independent of each other by taking their file names from uniqueName(). The exception
// is mainAndStateConfiguration(), whose file names follow from the application name.
class ZfConfigTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // The names of the main and state files are built from this name, for example cfgtestrc,
        // so it has to be set before those configurations are opened.
        QCoreApplication::setApplicationName(QStringLiteral("cfgtest"));
        // The list is separated by colons with the most important folder first. It has to be set
        // before a configuration is opened that should find system files.
        qputenv("XDG_CONFIG_DIRS", QFile::encodeName(systemFolder(0) + QLatin1Char(':') + systemFolder(1)));
        QDir().mkpath(systemFolder(1));
    }

    // --- Reading the format ------------------------------------------------------------------

    void syntax_data()
    {
        // Each row gives a file, the group and key to look up, and what should be found. Where
        // "present" is false the "value" column is not used, because syntax() then expects its own
        // fallback text.
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("value");

        // A plain literal is stored as a QString in the row, which is why it fits the QString
        // columns. File content needs an explicit QByteArray to match its column.
        QTest::newRow("plain") << QByteArray("[General]\nkey=value\n") << "General" << "key" << true << "value";
        // Blanks and tabs around the key and at both ends of the value are dropped, while the
        // blank inside "a value" stays.
        QTest::newRow("blanks around") << QByteArray("[General]\n  key  =  a value \t\n") << "General" << "key" << true << "a value";
        QTest::newRow("key with blanks") << QByteArray("[General]\nDialog size=3\n") << "General" << "Dialog size" << true << "3";
        QTest::newRow("group with blanks and hash") << QByteArray("[Key Filter #1]\nName=x\n") << "Key Filter #1" << "Name" << true << "x";
        // The last bracket closes the header, so the name is "a]b". The row "escaped group name
        // and key" below spells the same group with \x5d.
        QTest::newRow("bracket inside a hand-written name") << QByteArray("[a]b]\nk=v\n") << "a]b" << "k" << true << "v";
        // A comment is a line whose first character after any blanks is a hash. The next row shows
        // that a hash further on belongs to the value.
        QTest::newRow("comment line") << QByteArray("[G]\n# k=v\n  #k=w\n") << "G" << "k" << false << "";
        QTest::newRow("hash and semicolon are data") << QByteArray("[G]\nk=a#b;c\n") << "G" << "k" << true << "a#b;c";
        // The first equals sign separates key and value: "k=a=b" gives the key "k" and the value
        // "a=b". A key that holds an equals sign has to be written with \x3d, as in a row below.
        QTest::newRow("equals sign in value") << QByteArray("[G]\nk=a=b\n") << "G" << "k" << true << "a=b";
        QTest::newRow("empty value") << QByteArray("[G]\nk=\n") << "G" << "k" << true << "";
        // Entries above the first header belong to a group that goes by the name "<default>".
        QTest::newRow("entry before any group") << QByteArray("k=v\n[G]\nx=1\n") << "<default>" << "k" << true << "v";
        QTest::newRow("duplicate key, last wins") << QByteArray("[G]\nk=1\nk=2\n") << "G" << "k" << true << "2";
        QTest::newRow("duplicate group merges") << QByteArray("[G]\na=1\n[H]\nb=2\n[G]\nk=3\n") << "G" << "a" << true << "1";
        QTest::newRow("duplicate group, second part") << QByteArray("[G]\na=1\n[H]\nb=2\n[G]\nk=3\n") << "G" << "k" << true << "3";
        QTest::newRow("CRLF line ends") << QByteArray("[G]\r\nk=v\r\n") << "G" << "k" << true << "v";
        QTest::newRow("byte order mark") << QByteArray("\xef\xbb\xbf[G]\nk=v\n") << "G" << "k" << true << "v";
        QTest::newRow("no final line break") << QByteArray("[G]\nk=v") << "G" << "k" << true << "v";
        // The literal is split before the last "e" because a hex escape takes as many hex digits
        // as follow, and "e" is one of them.
        QTest::newRow("UTF-8") << QByteArray("[Gr\xc3\xbc\xc3\x9f""e]\nk=\xe2\x82\xac\n") << QString::fromUtf8("Grüße") << "k" << true << QString::fromUtf8("€");
        // \s stands for a blank. At the ends of a value it is the way to keep blanks that the
        // trimming would remove, so this value starts and ends with one.
        QTest::newRow("escapes") << QByteArray("[G]\nk=\\sa\\tb\\nc\\\\d\\re\\s\n") << "G" << "k" << true << " a\tb\nc\\d\re ";
        QTest::newRow("hex escape") << QByteArray("[G]\nk=\\x41\\x5d\n") << "G" << "k" << true << "A]";
        // An escape without two valid hex digits stays as text, so neither \xZZ nor \x4 loses a
        // character.
        QTest::newRow("broken hex escape kept") << QByteArray("[G]\nk=\\xZZ\\x4\n") << "G" << "k" << true << "\\xZZ\\x4";
        // A backslash before a character with no escape meaning is kept, so a regular expression
        // typed by hand such as .*\.sha256$ reads back unchanged.
        QTest::newRow("other backslashes kept") << QByteArray("[G]\nk=.*\\.sha256$\n") << "G" << "k" << true << ".*\\.sha256$";
        QTest::newRow("trailing backslash kept") << QByteArray("[G]\nk=a\\\n") << "G" << "k" << true << "a\\";
        QTest::newRow("escaped group name and key") << QByteArray("[a\\x5db]\nk\\x3dx=v\n") << "a]b" << "k=x" << true << "v";
        QTest::newRow("no variable expansion") << QByteArray("[G]\nk=$HOME/$(id)\n") << "G" << "k" << true << "$HOME/$(id)";
        // The $e flag is dropped from the key, so the entry is found as "k", and its value stays
        // plain text: no command is run and no variable is replaced.
        QTest::newRow("expansion flag ignored") << QByteArray("[G]\nk[$e]=$(touch /tmp/zf-never)\n") << "G" << "k" << true << "$(touch /tmp/zf-never)";
        // A blank cannot be part of a locale name, so the brackets stay in the key instead of
        // making this a localized variant of "k".
        QTest::newRow("not a locale") << QByteArray("[G]\nk[a b]=v\n") << "G" << "k[a b]" << true << "v";
        // Three kinds of bad line are covered: no equals sign, a header without its closing
        // bracket and an empty key. Each is skipped alone, so "j" is still found in G.
        QTest::newRow("malformed lines skipped") << QByteArray("[G]\ngarbage\nk=v\n[broken\n=nokey\nj=w\n") << "G" << "j" << true << "w";
        QTest::newRow("malformed header keeps the group") << QByteArray("[G]\n[broken\nk=v\n") << "G" << "k" << true << "v";
        // The mark removes a value set earlier in the same file. The same mark in the user's file
        // hides a system entry, see deleteEntriesAndGroups().
        QTest::newRow("deletion mark") << QByteArray("[G]\nk=v\nk[$d]\n") << "G" << "k" << false << "";
    }
    void syntax()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, group);
        QFETCH(QString, key);
        QFETCH(bool, present);
        QFETCH(QString, value);
        const QString name = uniqueName();
        QVERIFY(writeBytes(userFile(name), content));
        const ZfSharedConfig::Ptr config = ZfSharedConfig::openConfig(name);
        const ZfConfigGroup g(config, group);
        QCOMPARE(g.hasKey(key), present);
        // The fallback text differs from the expected values, so an entry that is present but
        // empty cannot be mistaken for a missing one.
        QCOMPARE(g.readEntry(key, QStringLiteral("<missing>")), present ? value : QStringLiteral("<missing>"));
        // Reading alone must not leave anything to write, even when the file holds malformed lines
        // or deletion marks.
        QVERIFY(!config->isDirty());
    }

    void malformedLineIsReported()
    {
        const QString name = uniqueName();
        QVERIFY(writeBytes(userFile(name), "[G]\nnot an entry\nk=v\n"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("skipped a malformed line .*line 2")));
        const ZfSharedConfig::Ptr config = ZfSharedConfig::openConfig(name);
        QCOMPARE(config->group("G").readEntry("k", QString()), QStringLiteral("v"));
    }

    void groupAndKeyLists()
    {
        const QString name = uniqueName();
        // The group Locked has a lock but no entries, so it must not show up in the group list.
        QVERIFY(writeBytes(systemFile(name, 1), "[A]\na=1\n[Locked][$i]\n"));
        QVERIFY(writeBytes(systemFile(name, 0), "[B]\nb=1\n"));
        // "y[de]" belongs to the key "y" and adds no second name. "onlyLocalized" has a French
        // variant but no bare value, so neither keyList() nor hasKey() counts it as a key.
        QVERIFY(writeBytes(userFile(name), "[C]\nz=1\ny=2\ny[de]=3\nonlyLocalized[fr]=4\n[Empty]\n# nothing\n"));
        const ZfSharedConfig::Ptr config = ZfSharedConfig::openConfig(name);
        // Groups come in the order in which the files are read, lowest priority first, and keys in
        // the order of the file: "z" before "y". The parentheses are needed because the
        // preprocessor would take the commas inside the braces for separators of macro arguments.
        QCOMPARE(config->groupList(), (QStringList{"A", "B", "C"}));
        QCOMPARE(config->group("C").keyList(), (QStringList{"z", "y"}));
        QVERIFY(!config->group("C").hasKey("onlyLocalized"));
        QVERIFY(config->group("C").exists());
        QVERIFY(!config->group("Empty").exists());
        QVERIFY(!config->group("Missing").exists());
        QCOMPARE(config->group("Missing").readEntry("x", 5), 5);
    }

    // --- Typed reads and writes ------------------------------------------------------------------

    void typedReads_data()
    {
        QTest::addColumn<QByteArray>("stored");  // without the "key=" prefix; a null array: no entry
        QTest::addColumn<QVariant>("aDefault");
        QTest::addColumn<QVariant>("expected");

        // No stored number in these rows is -7, so a result of -7 shows that the default was used.
        const QVariant intDefault(-7);
        QTest::newRow("int") << QByteArray("42") << intDefault << QVariant(42);
        QTest::newRow("int negative") << QByteArray("-3") << intDefault << QVariant(-3);
        QTest::newRow("int with plus") << QByteArray("+5") << intDefault << QVariant(5);
        QTest::newRow("int unparsable") << QByteArray("abc") << intDefault << intDefault;
        QTest::newRow("int trailing text") << QByteArray("12px") << intDefault << intDefault;
        // The number is larger than the greatest int, 2147483647. Such an entry counts as
        // unparsable and gives the default, with no clamping and no wrap-around.
        QTest::newRow("int overflow") << QByteArray("99999999999") << intDefault << intDefault;
        // An empty QByteArray is not null, so this row writes "key=" while the next one writes no
        // such entry. For an int both give the default. The lists below treat the two cases
        // differently.
        QTest::newRow("int empty") << QByteArray("") << intDefault << intDefault;
        QTest::newRow("int missing") << QByteArray() << intDefault << intDefault;

        // Upper and lower case do not matter for these words. The default is the opposite of the
        // expected value, so a word that was not recognized would make the row fail.
        QTest::newRow("bool true") << QByteArray("true") << QVariant(false) << QVariant(true);
        QTest::newRow("bool On") << QByteArray("On") << QVariant(false) << QVariant(true);
        QTest::newRow("bool YES") << QByteArray("YES") << QVariant(false) << QVariant(true);
        QTest::newRow("bool 1") << QByteArray("1") << QVariant(false) << QVariant(true);
        QTest::newRow("bool false") << QByteArray("False") << QVariant(true) << QVariant(false);
        QTest::newRow("bool off") << QByteArray("off") << QVariant(true) << QVariant(false);
        QTest::newRow("bool no") << QByteArray("no") << QVariant(true) << QVariant(false);
        QTest::newRow("bool 0") << QByteArray("0") << QVariant(true) << QVariant(false);
        QTest::newRow("bool unparsable") << QByteArray("maybe") << QVariant(true) << QVariant(true);
        QTest::newRow("bool missing") << QByteArray() << QVariant(true) << QVariant(true);

        const QVariant colorDefault = QVariant::fromValue(QColor(1, 1, 1));
        QTest::newRow("color rgb") << QByteArray("255,0,0") << colorDefault << QVariant::fromValue(QColor(255, 0, 0));
        QTest::newRow("color rgba") << QByteArray("1, 2, 3, 4") << colorDefault << QVariant::fromValue(QColor(1, 2, 3, 4));
        QTest::newRow("color hex") << QByteArray("#00ff00") << colorDefault << QVariant::fromValue(QColor(0, 255, 0));
        // In the hex form alpha comes first: 80 is alpha 128, followed by ff, 00 and 00 for red,
        // green and blue. In the list form above alpha is the fourth number.
        QTest::newRow("color hex with alpha") << QByteArray("#80ff0000") << colorDefault << QVariant::fromValue(QColor(255, 0, 0, 128));
        QTest::newRow("color name") << QByteArray("blue") << colorDefault << QVariant::fromValue(QColor(0, 0, 255));
        // The word "invalid" is a stored value of its own and gives an invalid color instead of
        // the default. The "invalid color" row of the round trip needs that difference.
        QTest::newRow("color invalid keyword") << QByteArray("invalid") << colorDefault << QVariant::fromValue(QColor());
        // One component above 255 rejects the whole entry. The color is not clamped to 255,0,0.
        QTest::newRow("color component too large") << QByteArray("300,0,0") << colorDefault << colorDefault;
        QTest::newRow("color two components") << QByteArray("1,2") << colorDefault << colorDefault;
        QTest::newRow("color nonsense") << QByteArray("nonsense") << colorDefault << colorDefault;
        QTest::newRow("color empty") << QByteArray("") << QVariant::fromValue(QColor()) << QVariant::fromValue(QColor());

        const QVariant sizeDefault(QSize(1, 1));
        QTest::newRow("size") << QByteArray("640,480") << sizeDefault << QVariant(QSize(640, 480));
        QTest::newRow("size one number") << QByteArray("640") << sizeDefault << sizeDefault;
        QTest::newRow("size letters") << QByteArray("a,b") << sizeDefault << sizeDefault;

        const QVariant intListDefault = QVariant::fromValue(QList<int>{9});
        QTest::newRow("int list") << QByteArray("1,-2,3") << intListDefault << QVariant::fromValue(QList<int>{1, -2, 3});
        // A single bad element discards the whole list, so the caller gets the default and not the
        // shortened list 1,3.
        QTest::newRow("int list bad element") << QByteArray("1,x,3") << intListDefault << intListDefault;
        // An empty value is a valid list without elements and therefore beats the default, unlike
        // an empty value read as an int.
        QTest::newRow("int list empty") << QByteArray("") << intListDefault << QVariant::fromValue(QList<int>());

        const QVariant listDefault(QStringList{"default"});
        QTest::newRow("string list") << QByteArray("a,b\\,c,d\\\\") << listDefault << QVariant(QStringList{"a", "b,c", "d\\"});
        QTest::newRow("string list blanks kept") << QByteArray("a, b") << listDefault << QVariant(QStringList{"a", " b"});
        QTest::newRow("string list empty") << QByteArray("") << listDefault << QVariant(QStringList());
        // \0 marks a list with one empty string. Without it such a list would look like the empty
        // list in the row above. Two empty strings need no mark, since the comma between them
        // already tells.
        QTest::newRow("string list one empty") << QByteArray("\\0") << listDefault << QVariant(QStringList{""});
        QTest::newRow("string list empty elements") << QByteArray(",") << listDefault << QVariant(QStringList{"", ""});
        QTest::newRow("string list missing") << QByteArray() << listDefault << listDefault;

        // The length 4 is passed because the data holds a zero byte, where the constructor would
        // otherwise stop. The literal is split before "b", which would otherwise count as a digit
        // of the hex escape.
        QTest::newRow("bytes") << QByteArray("a\\x00\\xffb") << QVariant(QByteArray("d")) << QVariant(QByteArray("a\0\xff" "b", 4));
        // The file keeps no element types, so 10 and true come back as strings.
        QTest::newRow("variant list") << QByteArray("10,true") << QVariant(QVariantList{}) << QVariant(QVariantList{QStringLiteral("10"), QStringLiteral("true")});
        QTest::newRow("string") << QByteArray("text") << QVariant(QStringLiteral("d")) << QVariant(QStringLiteral("text"));
    }
    void typedReads()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QVariant, aDefault);
        QFETCH(QVariant, expected);
        const QString name = uniqueName();
        // A null array stands for a missing entry: the group still exists, but with another key in
        // it.
        QVERIFY(writeBytes(userFile(name), stored.isNull() ? QByteArray("[G]\nother=1\n") : "[G]\nkey=" + stored + '\n'));
        const ZfSharedConfig::Ptr config = ZfSharedConfig::openConfig(name);
        QCOMPARE(readTyped(config->group("G"), QStringLiteral("key"), aDefault), expected);
    }

    void roundTrip_data()
    {
        QTest::addColumn<QVariant>("value");
        // The default differs from the value in each row, so a read that silently falls back to it
        // cannot pass.
        QTest::addColumn<QVariant>("otherDefault");

        const QVariant stringDefault(QStringLiteral("<default>"));
        QTest::newRow("plain string") << QVariant(QStringLiteral("hello")) << stringDefault;
        QTest::newRow("edge blanks") << QVariant(QStringLiteral("  two  ")) << stringDefault;
        QTest::newRow("single blank") << QVariant(QStringLiteral(" ")) << stringDefault;
        QTest::newRow("line breaks and tabs") << QVariant(QStringLiteral("a\nb\r\nc\td")) << stringDefault;
        // This text already looks like escapes. If the backslashes were not escaped themselves,
        // \x41 would come back as "A" and \n as a line break.
        QTest::newRow("backslashes") << QVariant(QStringLiteral("\\ \\n \\x41 \\s \\")) << stringDefault;
        QTest::newRow("control characters") << QVariant(QStringLiteral("a\x01\x1f\x7f" "b")) << stringDefault;
        // With the line breaks written raw, this value would start a group "Evil" of its own in
        // the file. roundTrip() checks the number of lines and the group list for that reason.
        QTest::newRow("looks like a header") << QVariant(QStringLiteral("x\n[Evil]\nk=v")) << stringDefault;
        QTest::newRow("hash and flags") << QVariant(QStringLiteral("#[$i]=$HOME")) << stringDefault;
        QTest::newRow("unicode") << QVariant(QString::fromUtf8("Grüße € 漢字")) << stringDefault;
        // A null string comes back as an empty one. QString treats the two as equal, so the
        // comparison holds.
        QTest::newRow("empty string") << QVariant(QString()) << stringDefault;

        const QVariant listDefault(QStringList{"default"});
        QTest::newRow("list with commas") << QVariant(QStringList{"a,b", "c", ",", "d\\,e"}) << listDefault;
        QTest::newRow("list edge blanks") << QVariant(QStringList{" a ", " b "}) << listDefault;
        // Together with "empty list" this checks that a list of one empty string and a list of
        // nothing stay different on disk.
        QTest::newRow("list of one empty string") << QVariant(QStringList{""}) << listDefault;
        QTest::newRow("list of empty strings") << QVariant(QStringList{"", "", ""}) << listDefault;
        QTest::newRow("list ending in a backslash") << QVariant(QStringList{"a\\", "b"}) << listDefault;
        QTest::newRow("list with line breaks") << QVariant(QStringList{"a\nb", "c"}) << listDefault;
        QTest::newRow("empty list") << QVariant(QStringList()) << listDefault;

        // Covers each possible byte value once, including zero, line breaks and bytes that are not
        // valid UTF-8 on their own.
        QByteArray allBytes;
        for (int i = 0; i < 256; ++i) {
            allBytes += char(i);
        }
        QTest::newRow("all bytes") << QVariant(allBytes) << QVariant(QByteArray("d"));
        // The smallest int is written as a subtraction because 2147483648 does not fit an int. Its
        // negation would have a wider type, and writeTyped() would not know the QVariant.
        QTest::newRow("int") << QVariant(-2147483647 - 1) << QVariant(1);
        QTest::newRow("bool true") << QVariant(true) << QVariant(false);
        QTest::newRow("bool false") << QVariant(false) << QVariant(true);
        QTest::newRow("color") << QVariant::fromValue(QColor(10, 20, 30)) << QVariant::fromValue(QColor(1, 1, 1));
        QTest::newRow("color with alpha") << QVariant::fromValue(QColor(10, 20, 30, 40)) << QVariant::fromValue(QColor(1, 1, 1));
        QTest::newRow("invalid color") << QVariant::fromValue(QColor()) << QVariant::fromValue(QColor(1, 1, 1));
        QTest::newRow("size") << QVariant(QSize(-1, 7)) << QVariant(QSize(1, 1));
        QTest::newRow("int list") << QVariant::fromValue(QList<int>{3, -1, 0}) << QVariant::fromValue(QList<int>{9});
        // The elements are strings on purpose: numbers would come back as strings and the
        // comparison would fail.
        QTest::newRow("variant list") << QVariant(QVariantList{QStringLiteral("a,b"), QStringLiteral("2")}) << QVariant(QVariantList{});
    }
    void roundTrip()
    {
        QFETCH(QVariant, value);
        QFETCH(QVariant, otherDefault);
        const QString name = uniqueName();
        {
            // The pointer from openConfig() is a temporary, so the group is what keeps the
            // configuration alive in this block. When the block ends the object goes, and the
            // reads further down have to come from the file.
            ZfConfigGroup group(ZfSharedConfig::openConfig(name), "G");
            writeTyped(group, QStringLiteral("key"), value);
            writeTyped(group, QStringLiteral("after"), QVariant(QStringLiteral("intact")));
            // Read once from memory before the file exists, so a fault in the typed conversion
            // shows apart from a fault in the file format.
            QCOMPARE(readTyped(group, QStringLiteral("key"), otherDefault), value);
            QVERIFY(group.sync());
        }
        const QByteArray bytes = fileBytes(userFile(name));
        // One line per entry: nothing a value holds may start a line of its own.
        QCOMPARE(bytes.count('\n'), 3);
        // Checks that the file is valid UTF-8. Invalid bytes decode to a replacement character,
        // which encodes to other bytes than the original ones.
        QVERIFY(QString::fromUtf8(bytes).toUtf8() == bytes);
        const ZfConfigGroup group(ZfSharedConfig::openConfig(name), "G");
        QCOMPARE(readTyped(group, QStringLiteral("key"), otherDefault), value);
        QCOMPARE(group.readEntry("after", QString()), QStringLiteral("intact"));
        QCOMPARE(group.config()->groupList(), QStringList{"G"});
    }

    void hostileNames_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("key");

        QTest::newRow("closing bracket") << "a]b" << "k]";
        QTest::newRow("lock in a name") << "x][$i]" << "k[$i]";
        QTest::newRow("file lock as a name") << "$i" << "$i";
        QTest::newRow("bracketed") << "[y]" << "[z]";
        // Written raw, this group name would create a locked group "Canary" and the key would add
        // a locked entry. hostileNames() writes a real group of that name and checks that it stays
        // unlocked with its one key.
        QTest::newRow("line breaks") << "a\n[Canary][$i]\n[b" << "k\nCanary[$i]=x\nj";
        QTest::newRow("locale in a key") << "G" << "Name[de]";
        QTest::newRow("deletion in a key") << "G" << "Name[$d]";
        QTest::newRow("equals in a key") << "G" << "a=b";
        QTest::newRow("comment key") << "G" << "# not a comment";
        QTest::newRow("blanks at the ends") << "  spaced  " << "  key  ";
        // The names hold the text \x5d and \x3d. They must come back as those four characters and
        // not as a bracket and an equals sign.
        QTest::newRow("backslashes") << "a\\x5d\\" << "b\\x3d\\";
        QTest::newRow("carriage return and tab") << "a\rb\tc" << "d\re\tf";
        QTest::newRow("default group") << "<default>" << "k";
        // The empty name is a group of its own and must not turn into "<default>", the name in the
        // row above.
        QTest::newRow("empty group name") << "" << "k";
        QTest::newRow("leading byte-order mark") << QString(QChar(0xFEFF)) + "g" << QString(QChar(0xFEFF)) + "k";
    }
    void hostileNames()
    {
        QFETCH(QString, group);
        QFETCH(QString, key);
        const QString name = uniqueName();
        {
            const ZfSharedConfig::Ptr config = ZfSharedConfig::openConfig(name);
            // "Canary" is written next to the odd names as a witness: a name that breaks out of
            // its line would show here as an extra key or a lock.
            config->group("Canary").writeEntry("k", "1");
            config->group(group).writeEntry(key, "v");
            QVERIFY(config->sync());
        }
        const ZfSharedConfig::Ptr config = ZfSharedConfig::openConfig(name);
        QStringList expectedGroups{group, "Canary"};
        QStringList groups = config->groupList();
        // Both lists are sorted because the order of groups is not the point here and can depend
        // on the name, as entries of "<default>" stand before the first header.
        expectedGroups.sort();
        groups.sort();
        QCOMPARE(groups, expectedGroups);
        // Demanding exactly one key shows both that the name survived in full and that it did not
        // split into several entries.
        QCOMPARE(config->group(group).keyList(), QStringList{key});
        QCOMPARE(config->group(group).readEntry(key, QString()), QStringLiteral("v"));
        QCOMPARE(config->group("Canary").keyList(), QStringList{"k"});
        QVERIFY(!config->isImmutable());
        QVERIFY(!config->group("Canary").isImmutable());
        QVERIFY(!config->group("Canary").isEntryImmutable("k"));
        QVERIFY(!config->group(group).isEntryImmutable(key));
    }

    void charKeyOverloadsUnderStrictStrings()
    {
        const ZfSharedConfig::Ptr config = ZfSharedConfig::openConfig(uniqueName());
        ZfConfigGroup group(config, "Strict");
        // strictUsage() counts its failed checks, so 0 means that all of them passed.
        QCOMPARE(strictUsage(group), 0);
    }

    // --- Localized entries ---------------------------------------------------------------------

    void localizedVariant_data()
    {
        QTest::addColumn<QStringList>("languages");
        QTest::addColumn<QString>("expected");

        QTest::newRow("none") << QStringList() << "Hello";
        QTest::newRow("language") << QStringList{"fr"} << "Bonjour";
        // The list is tried in order and de_DE has its own text in the user's file. With de_AT in
        // the next row there is no exact match, so the territory is cut off and the variant "de"
        // is used.
        QTest::newRow("territory first") << QStringList{"de_DE", "de"} << "Servus";
        QTest::newRow("territory falls back to language") << QStringList{"de_AT"} << "Hallo";
        // The charset after the dot, the modifier after the at sign and finally the territory are
        // dropped until "fr" is left, which has a variant.
        QTest::newRow("charset and modifier") << QStringList{"fr_FR.UTF-8@euro"} << "Bonjour";
        // Italian has no variant, so the next language counts. French comes before German in the
        // list and wins, whatever the order in the file.
        QTest::newRow("order of preference") << QStringList{"it", "fr", "de"} << "Bonjour";
        QTest::newRow("unknown language") << QStringList{"it"} << "Hello";
        QTest::newRow("C locale") << QStringList{"C"} << "Hello";
    }
    void localizedVariant()
    {
        QFETCH(QStringList, languages);
        QFETCH(QString, expected);
        const QString name = uniqueName();
        // The variants are spread over two files: de_DE comes from the user's file, the bare value
        // and the other variants from the system file. The lookup has to work on the merged entry.
        QVERIFY(writeBytes(systemFile(name), "[G]\nName=Hello\nName[de]=Hallo\nName[fr]=Bonjour\nList=a,b\nList[fr]=c,d\n"));
        QVERIFY(writeBytes(userFile(name), "[G]\nName[de_DE]=Servus\n"));
        const LanguageScope scope(languages);
        const ZfConfigGroup group(ZfSharedConfig::openConfig(name), "G");
        QCOMPARE(group.readEntry("Name", QString()), expected);
        QCOMPARE(group.readEntryUntranslated("Name", QString()), QStringLiteral("Hello"));
        // "List" has just a French variant, and "Bonjour" is the sign that French was chosen. The
        // other rows fall back to the bare list a,b.
        const QStringList expectedList = expected == QLatin1String("Bonjour") ? QStringList{"c", "d"} : QStringList{"a", "b"};
        QCOMPARE(group.readEntry("List", QStringList()), expectedList);
        QCOMPARE(group.keyList(), (QStringList{"Name", "List"}));
    }

    void localizedReadFollowsTheTranslationFramework()
    {
        // Without a fixed list the variant is chosen by the user interface languages of the
        // translation framework.
        const QString name = uniqueName();
        QVERIFY(writeBytes(userFile(name), "[G]\nName=Hello\nName[de]=Hallo\nName[fr]=Bonjour\nName[en]=Hi\n"));
        // The languages of the machine are not known, so the expected text is worked out from the
        // same candidate list that the library offers. The first candidate with a variant wins,
        // and "Hello" remains if there is none.
        const QStringList candidates = ZfConfigDetail::localeCandidates(zfUiLanguages());
        QString expected = QStringLiteral("Hello");
        // Has to match the variants in the file above, or the expected text is wrong on machines
        // that use the language left out.
        const QHash<QString, QString> variants{{"de", "Hallo"}, {"fr", "Bonjour"}, {"en", "Hi"}};
        for (const QString &locale : candidates) {
            if (variants.contains(locale)) {
                expected = variants.value(locale);
                break;
            }
        }
        QCOMPARE(ZfSharedConfig::openConfig(name)->group("G").readEntry("Name", QString()), expected);
    }

    void writeReplacesVariants()
    {
        // A written value must read back in every language, not be shadowed by an old variant.
        const QString name = uniqueName();
        QVERIFY(writeBytes(systemFile(name), "[G]\nName=Hello\nName[de]=Hallo\n"));
        QVERIFY(writeBytes(userFile(name), "[G]\nName[de]=Moin\n"));
        // With German fixed, a variant left in either file would hide the written value. This is
        // the case that the test is about.
        const LanguageScope scope({"de"});
        {
            ZfConfigGroup group(ZfSharedConfig::openConfig(name), "G");
            QCOMPARE(group.readEntry("Name", QString()), QStringLiteral("Moin"));
            group.writeEntry("Name", "Written");
            QCOMPARE(group.readEntry("Name", QString()), QStringLiteral("Written"));
        }
        // No sync() was called: the group was the last holder and its end wrote the file. The old
        // "Name[de]" line is gone from it.
        QCOMPARE(fileBytes(userFile(name)), QByteArray("[G]\nName=Written\n"));
        // The system file still has "Name[de]=Hallo". A bare value in the user's file has to win
        // over a variant from a lower file.
        QCOMPARE(ZfSharedConfig::openConfig(name)->group("G").readEntry("Name", QString()), QStringLiteral("Written"));
    }

    // --- System files and locks --------------------------------------------------------------------

    void cascade()
    {
        const QString name = uniqueName();
        // "k" is set in all three files and the user's value wins. "low" and "middle" each stand
        // in one system file and show that files are merged key by key, not replaced as a whole.
        QVERIFY(writeBytes(systemFile(name, 1), "[G]\nk=low\nlow=1\n"));
        QVERIFY(writeBytes(systemFile(name, 0), "[G]\nk=middle\nmiddle=1\n"));
        QVERIFY(writeBytes(userFile(name), "[G]\nk=user\n"));
        const ZfConfigGroup full(ZfSharedConfig::openConfig(name), "G");
        QCOMPARE(full.readEntry("k", QString()), QStringLiteral("user"));
        QCOMPARE(full.readEntry("low", 0), 1);
        QCOMPARE(full.readEntry("middle", 0), 1);
        // With SimpleConfig the system files are left out, so the keys "low" and "middle" are
        // missing.
        const ZfConfigGroup simple(ZfSharedConfig::openConfig(name, ZfConfigBase::SimpleConfig), "G");
        QCOMPARE(simple.keyList(), QStringList{"k"});
        // An absolute path opens that one file without a cascade. The key "low" from the other
        // system folder must therefore not appear.
        const ZfConfigGroup absolute(ZfSharedConfig::openConfig(systemFile(name, 0)), "G");
        QCOMPARE(absolute.readEntry("k", QString()), QStringLiteral("middle"));
        QVERIFY(!absolute.hasKey("low"));

        // A change is written to the user's file only, and no system value is copied into it.
        ZfConfigGroup writer(ZfSharedConfig::openConfig(name), "G");
        writer.writeEntry("new", 1);
        QVERIFY(writer.sync());
        QCOMPARE(fileBytes(userFile(name)), QByteArray("[G]\nk=user\nnew=1\n"));
        QCOMPARE(fileBytes(systemFile(name, 1)), QByteArray("[G]\nk=low\nlow=1\n"));
    }

    void locks_data()
    {
        // Up to three files per row, from lowest to highest priority. A null array means that the
        // system file is not created at all.
        QTest::addColumn<QByteArray>("lowSystem");
        QTest::addColumn<QByteArray>("highSystem");
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<QString>("expected");   // G/k read with the language "de"
        QTest::addColumn<QString>("untranslated");
        QTest::addColumn<bool>("configLocked");
        QTest::addColumn<bool>("groupLocked");
        QTest::addColumn<bool>("entryLocked");
        QTest::addColumn<QString>("afterDelete");  // G/k after a write and a delete were tried

        // The last column is empty although the system file still has "k=sys": a delete in an
        // unlocked group hides the system value too.
        QTest::newRow("no lock") << QByteArray("[G]\nk=sys\n") << QByteArray() << QByteArray("[G]\nk=user\n")
                                 << "user" << "user" << false << false << false << "";
        QTest::newRow("entry") << QByteArray("[G]\nk[$i]=sys\n") << QByteArray() << QByteArray("[G]\nk=user\n")
                               << "sys" << "sys" << false << false << true << "sys";
        // A lock on the bare key also covers its variants. The user's German text is ignored,
        // although German is the language in use.
        QTest::newRow("entry covers the variants") << QByteArray("[G]\nk[$i]=sys\n") << QByteArray() << QByteArray("[G]\nk[de]=user\n")
                                                   << "sys" << "sys" << false << false << true << "sys";
        // Here the lock covers the German variant alone. The bare value is still the user's and
        // can be changed, so the entry does not count as immutable, but the German read gives
        // "Sys" before and after the delete.
        QTest::newRow("locked variant") << QByteArray("[G]\nk[de][$i]=Sys\n") << QByteArray() << QByteArray("[G]\nk=user\nk[de]=Nutzer\n")
                                        << "Sys" << "user" << false << false << false << "Sys";
        QTest::newRow("group") << QByteArray("[G][$i]\nk=sys\n") << QByteArray() << QByteArray("[G]\nk=user\nother=1\n")
                               << "sys" << "sys" << false << true << true << "sys";
        QTest::newRow("file") << QByteArray("[$i]\n[G]\nk=sys\n") << QByteArray() << QByteArray("[G]\nk=user\n[H]\nx=1\n")
                              << "sys" << "sys" << true << true << true << "sys";
        // The file lock shuts out the user's file as a whole. The group G exists nowhere else, so
        // "k" is empty instead of "user".
        QTest::newRow("file lock without the group") << QByteArray("[$i]\n[Other]\na=1\n") << QByteArray() << QByteArray("[G]\nk=user\n")
                                                     << "" << "" << true << true << true << "";
        // A lock stops files read later, so the lowest system file wins here over the higher one
        // as well as over the user.
        QTest::newRow("lower system file wins over a higher one") << QByteArray("[G]\nk[$i]=low\n") << QByteArray("[G]\nk=high\n")
                                                                  << QByteArray("[G]\nk=user\n") << "low" << "low" << false << false << true << "low";
        QTest::newRow("lock in a higher system file") << QByteArray("[G]\nk=low\n") << QByteArray("[G][$i]\nk=high\n")
                                                      << QByteArray("[G]\nk=user\n") << "high" << "high" << false << true << true << "high";
        // A lock in the user's own file counts too: the value stands, and later writes through the
        // program are refused.
        QTest::newRow("lock in the user's own file") << QByteArray() << QByteArray() << QByteArray("[G]\nk[$i]=user\n")
                                                     << "user" << "user" << false << false << true << "user";
    }
    void locks()
    {
        QFETCH(QByteArray, lowSystem);
        QFETCH(QByteArray, highSystem);
        QFETCH(QByteArray, user);
        QFETCH(QString, expected);
        QFETCH(QString, untranslated);
        QFETCH(bool, configLocked);
        QFETCH(bool, groupLocked);
        QFETCH(bool, entryLocked);
        QFETCH(QString, afterDelete);
        const QString name = uniqueName();
        if (!lowSystem.isNull()) {
            QVERIFY(writeBytes(systemFile(name, 1), lowSystem));
        }
        if (!highSystem.isNull()) {
            QVERIFY(writeBytes(systemFile(name, 0), highSystem));
        }
        QVERIFY(writeBytes(userFile(name), user));
        const LanguageScope scope({"de"});
        {
            const ZfSharedConfig::Ptr config = ZfSharedConfig::openConfig(name);
            ZfConfigGroup group(config, "G");
            QCOMPARE(config->isImmutable(), configLocked);
            QCOMPARE(group.isImmutable(), groupLocked);
            QCOMPARE(group.isEntryImmutable("k"), entryLocked);
            QCOMPARE(group.readEntry("k", QString()), expected);
            QCOMPARE(group.readEntryUntranslated("k", QString()), untranslated);
            if (groupLocked) {
                // With the group locked, keys that stand only in the user's file are ignored as
                // well. The second check covers the file lock rows, where the user's group H must
                // not appear.
                QVERIFY(!group.hasKey("other"));
                QVERIFY(!config->group("H").hasKey("x"));
            }

            // Changes of locked entries are refused and never reach the file.
            group.writeEntry("k", "changed");
            group.deleteEntry("k");
            // Both a write and a delete were tried. In an unlocked row the delete comes last and
            // leaves nothing, in a locked row the locked value is still there.
            QCOMPARE(group.readEntry("k", QString()), afterDelete);
            if (groupLocked) {
                group.writeEntry("fresh", "x");
                group.deleteGroup();
                QVERIFY(!group.hasKey("fresh"));
                QCOMPARE(group.readEntryUntranslated("k", QString()), untranslated);
                // A refused change must not leave the configuration dirty, or a later sync would
                // rewrite the file for nothing.
                QVERIFY(!config->isDirty());
            }
            QVERIFY(config->sync());
        }
        if (entryLocked) {
            // The user's file keeps its bytes even where its content is overridden by a lock.
            QCOMPARE(fileBytes(userFile(name)), user);
        }
    }

    // --- Writing -----------------------------------------------------------------------------------

    void syncKeepsForeignContent()
    {
        const QString name = uniqueName();
        const QByteArray before = "# comment at the top\n"
                                  "[Keep]\n"
                                  "a=1\n"
                                  "# inner comment\n"
                                  "garbage line\n"
                                  "loc[de]=x\n"
                                  "\n"
                                  "[Edit]\n"
                                  "x = old \n"
                                  "y=1\n"
                                  "z=remove\n"
                                  "z[de]=entfernen\n";
        QVERIFY(writeBytes(userFile(name), before));
        // One expectation covers one message. The warning for the garbage line comes at the
        // opening and then again for each new read of the file, so the expectation is repeated
        // below.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("skipped a malformed line")));
        const ZfSharedConfig::Ptr config = ZfSharedConfig::openConfig(name);
        ZfConfigGroup edit(config, "Edit");
        edit.writeEntry("x", "new");
        edit.writeEntry("w", "added");
        edit.deleteEntry("z");
        edit.writeEntry("y", "1");  // unchanged: not rewritten
        config->group("New").writeEntry("n", 1);
        // The file is read again under the lock, and once more after the write.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("skipped a malformed line")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("skipped a malformed line")));
        QVERIFY(config->sync());
        // Only touched lines differ. "x = old " becomes "x=new", "w" goes to the end of its group,
        // "z" leaves with its German variant, and the new group follows after a blank line.
        // Comments, garbage and the order of the rest stay.
        QCOMPARE(fileBytes(userFile(name)), QByteArray("# comment at the top\n"
                                                       "[Keep]\n"
                                                       "a=1\n"
                                                       "# inner comment\n"
                                                       "garbage line\n"
                                                       "loc[de]=x\n"
                                                       "\n"
                                                       "[Edit]\n"
                                                       "x=new\n"
                                                       "y=1\n"
                                                       "w=added\n"
                                                       "\n"
                                                       "[New]\n"
                                                       "n=1\n"));
        QVERIFY(!config->isDirty());
    }

    void syncWritesOnlyItsOwnChanges()
    {
        const QString name = uniqueName();
        QVERIFY(writeBytes(userFile(name), "[G]\na=1\nb=1\n"));
        const ZfSharedConfig::Ptr config = ZfSharedConfig::openConfig(name);
        ZfConfigGroup group(config, "G");
        // Makes sure that the object has the old value of "b" in memory. If it wrote its whole
        // content back at the sync, the 5 written below would be lost.
        QCOMPARE(group.readEntry("b", 0), 1);
        group.writeEntry("a", 2);

        // Another program edits the file meanwhile.
        QVERIFY(writeBytes(userFile(name), "[G]\na=1\nb=5\n[Other]\nc=3\n"));
        // And an object of another thread writes its own change.
        QThread *thread = QThread::create([name] {
            ZfConfigGroup other(ZfSharedConfig::openConfig(name), "Other");
            other.writeEntry("d", 4);
        });
        thread->start();
        QVERIFY(thread->wait(QDeadlineTimer(30000)));
        delete thread;

        // The sync reads the file again and applies its one pending change: "a" becomes 2, while
        // "b", "c" and "d" come from the other writers.
        QVERIFY(config->sync());
        QCOMPARE(fileBytes(userFile(name)), QByteArray("[G]\na=2\nb=5\n[Other]\nc=3\nd=4\n"));
        // After the sync the object sees the file as it is.
        QCOMPARE(group.readEntry("b", 0), 5);
        QCOMPARE(config->group("Other").readEntry("d", 0), 4);
    }

    void syncWaitsForTheLock()
    {
        const QString name = uniqueName();
        const QString path = userFile(name);
        QVERIFY(writeBytes(path, "[G]\na=1\n"));
        const ZfSharedConfig::Ptr config = ZfSharedConfig::openConfig(name);
        config->group("G").writeEntry("mine", 1);

        // A writer that holds the lock and writes late: a sync that ignored the lock would read the
        // file first and then lose the writer's entry or its own.
        std::atomic<bool> locked{false};
        QThread *writer = QThread::create([path, &locked] {
            // The name of the lock file has to be the one that the library uses, or the two sides
            // do not exclude each other and the test proves nothing.
            QLockFile lock(path + QStringLiteral(".lock"));
            if (!lock.lock()) {
                return;
            }
            locked = true;
            // Gives sync() time to arrive at the lock while this thread still holds it and has not
            // written yet.
            QThread::msleep(300);
            writeBytes(path, "[G]\na=1\ntheirs=1\n");
        });
        writer->start();
        // The sync must not start before the writer holds the lock. Otherwise it could finish
        // first, and the writer would then replace the file without the entry "mine".
        QTRY_VERIFY_WITH_TIMEOUT(locked, 10000);
        QVERIFY(config->sync());
        QVERIFY(writer->wait(QDeadlineTimer(30000)));
        delete writer;
        QCOMPARE(fileBytes(path), QByteArray("[G]\na=1\ntheirs=1\nmine=1\n"));
    }

    void lastReleaseSyncs()
    {
        const QString name = uniqueName();
        {
            const ZfSharedConfig::Ptr config = ZfSharedConfig::openConfig(name);
            config->group("G").writeEntry("k", "v");
            // A write stays in memory until a sync or the release of the last holder, so there is
            // no file yet.
            QVERIFY(!QFile::exists(userFile(name)));
        }
        QCOMPARE(fileBytes(userFile(name)), QByteArray("[G]\nk=v\n"));
    }

    void groupKeepsTemporaryConfigAlive()
    {
        const QString name = uniqueName();
        {
            // The configuration pointer is a temporary that ends with this statement. From here on
            // the group alone keeps the object alive.
            ZfConfigGroup group(ZfSharedConfig::openConfig(name), "ChecksumOperations");
            group.writeEntry("checksum-definition-id", "sha256sum");
            QVERIFY(group.config());
            QVERIFY(group.sync());
            // Written after the sync and not synced again, so this entry depends on the release at
            // the end of the block.
            group.writeEntry("second", 2);
        }
        // The second write reached the file when the group, the last holder, went.
        QCOMPARE(fileBytes(userFile(name)), QByteArray("[ChecksumOperations]\nchecksum-definition-id=sha256sum\nsecond=2\n"));

        // A group made from the configuration's own group() holds it as well.
        ZfConfigGroup fromRaw = ZfSharedConfig::openConfig(name)->group("ChecksumOperations");
        QCOMPARE(fromRaw.readEntry("second", 0), 2);
        fromRaw.writeEntry("third", 3);
        QVERIFY(fromRaw.sync());
        QVERIFY(fileBytes(userFile(name)).endsWith("third=3\n"));
    }

    void sharedWithinAThread()
    {
        const QString name = uniqueName();
        const ZfSharedConfig::Ptr first = ZfSharedConfig::openConfig(name);
        first->group("G").writeEntry("k", "pending");
        const ZfSharedConfig::Ptr second = ZfSharedConfig::openConfig(name);
        // Compares addresses: the second call has to give the same object, because a separate one
        // would not know the pending change, which has not been written to the file.
        QCOMPARE(second.data(), first.data());
        QCOMPARE(second->group("G").readEntry("k", QString()), QStringLiteral("pending"));
    }

    void freshContentAfterExternalEdit()
    {
        const QString name = uniqueName();
        const QString path = userFile(name);
        QVERIFY(writeBytes(path, "[G]\nk=1\n"));
        const ZfSharedConfig::Ptr held = ZfSharedConfig::openConfig(name);
        QCOMPARE(held->group("G").readEntry("k", 0), 1);
        held->group("G").writeEntry("mine", "pending");

        // Same size, and the same time stamp as before: nothing but the content tells the change.
        const QDateTime stamp = QFileInfo(path).lastModified();
        QVERIFY(writeBytes(path, "[G]\nk=2\n"));
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(stamp, QFileDevice::FileModificationTime));
        }
        // The object is still held, so opening it again has to read the file anew and lay the
        // pending entry over it: "k" becomes 2 and "mine" stays.
        const ZfSharedConfig::Ptr reopened = ZfSharedConfig::openConfig(name);
        QCOMPARE(reopened->group("G").readEntry("k", 0), 2);
        QCOMPARE(reopened->group("G").readEntry("mine", QString()), QStringLiteral("pending"));
        // Deleting what only this object wrote leaves nothing to write.
        held->group("G").deleteEntry("mine");
        QVERIFY(!held->isDirty());
    }

    void freshContentAfterRelease()
    {
        const QString name = uniqueName();
        const QString path = userFile(name);
        QVERIFY(writeBytes(path, "[G]\nk=1\n"));
        // The temporaries end with the statement, so nothing holds the object any more. The next
        // opening must not find old content in some cache.
        QCOMPARE(ZfSharedConfig::openConfig(name)->group("G").readEntry("k", 0), 1);
        QVERIFY(writeBytes(path, "[G]\nk=3\n"));
        QCOMPARE(ZfSharedConfig::openConfig(name)->group("G").readEntry("k", 0), 3);
    }

    void deleteEntriesAndGroups()
    {
        const QString name = uniqueName();
        // Three cases: Sys stands in the system file, Mine in the user's file and Mixed in both.
        // Keep shows that neighbours are left alone.
        QVERIFY(writeBytes(systemFile(name), "[Sys]\ns=1\nt=2\n[Mixed]\nfromSystem=1\n"));
        QVERIFY(writeBytes(userFile(name), "[Mine]\nm=1\n# about Mine\n[Mixed]\nfromUser=1\n[Keep]\nk=1\n"));
        {
            const ZfSharedConfig::Ptr config = ZfSharedConfig::openConfig(name);
            config->group("Mine").deleteGroup();
            config->group("Mixed").deleteGroup();
            config->group("Sys").deleteEntry("s");
            QCOMPARE(config->groupList(), (QStringList{"Sys", "Keep"}));
            QVERIFY(!config->group("Sys").hasKey("s"));
            QVERIFY(config->sync());
        }
        const ZfSharedConfig::Ptr config = ZfSharedConfig::openConfig(name);
        QCOMPARE(config->groupList(), (QStringList{"Sys", "Keep"}));
        QCOMPARE(config->group("Sys").keyList(), QStringList{"t"});
        QCOMPARE(fileBytes(systemFile(name)), QByteArray("[Sys]\ns=1\nt=2\n[Mixed]\nfromSystem=1\n"));
        // Entries of the user's file are simply removed, and Mine goes with its comment. Entries
        // from the system file cannot be removed there, so a [$d] mark in the user's file hides
        // them. The file shows this for "fromSystem" and "s".
        QCOMPARE(fileBytes(userFile(name)), QByteArray("[Keep]\nk=1\n\n[Mixed]\nfromSystem[$d]\n\n[Sys]\ns[$d]\n"));

        // A deleted entry can be written again.
        config->group("Sys").writeEntry("s", 5);
        QVERIFY(config->sync());
        QCOMPARE(ZfSharedConfig::openConfig(name)->group("Sys").readEntry("s", 0), 5);
    }

    void deleteThenWriteInOneSync()
    {
        const QString name = uniqueName();
        QVERIFY(writeBytes(userFile(name), "[G]\nold=1\n"));
        const ZfSharedConfig::Ptr config = ZfSharedConfig::openConfig(name);
        ZfConfigGroup group(config, "G");
        // Order matters: the deletion covers what was there before it, and the entry written
        // afterwards must survive the same sync.
        group.deleteGroup();
        group.writeEntry("new", 2);
        QCOMPARE(group.keyList(), QStringList{"new"});
        QVERIFY(config->sync());
        QCOMPARE(fileBytes(userFile(name)), QByteArray("[G]\nnew=2\n"));
    }

    void nonPersistentChange()
    {
        const QString name = uniqueName();
        QVERIFY(writeBytes(userFile(name), "[G]\nk=1\n"));
        const ZfSharedConfig::Ptr config = ZfSharedConfig::openConfig(name);
        // Empty flags leave out the persistent flag, so the value 2 lives in memory alone and the
        // configuration does not become dirty.
        config->group("G").writeEntry("k", 2, ZfConfigBase::WriteConfigFlags());
        QCOMPARE(config->group("G").readEntry("k", 0), 2);
        QVERIFY(!config->isDirty());
        config->group("G").writeEntry("other", 3);
        QVERIFY(config->sync());
        QCOMPARE(fileBytes(userFile(name)), QByteArray("[G]\nk=1\nother=3\n"));
        // The sync reads the file, which still says 1, but the change that lives in memory must
        // stay in force.
        QCOMPARE(config->group("G").readEntry("k", 0), 2);
    }

    // --- Failures ------------------------------------------------------------------------------------

    void unreadableFileIsNeverOverwritten_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("folder") << "folder";
        QTest::newRow("loop of links") << "loop";
        QTest::newRow("fifo") << "fifo";
    }
    void unreadableFileIsNeverOverwritten()
    {
        QFETCH(QString, kind);
        const QString name = uniqueName();
        const QString path = userFile(name);
        QVERIFY(writeBytes(systemFile(name), "[G]\nsys=1\n"));
        if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(path + QStringLiteral("/inside")));
        } else if (kind == QLatin1String("loop")) {
            // The two links point at each other, so opening the path can never reach a file. The
            // first link may be made although its target does not exist yet.
            QVERIFY(QFile::link(path + QStringLiteral(".other"), path));
            QVERIFY(QFile::link(path, path + QStringLiteral(".other")));
        } else {
            // A plain blocking open for reading would wait here for a writer that never comes, so
            // the library has to notice the fifo instead of hanging.
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        }
        const QRegularExpression cannotRead(QStringLiteral("cannot read the configuration file"));
        QTest::ignoreMessage(QtWarningMsg, cannotRead);
        const ZfSharedConfig::Ptr config = ZfSharedConfig::openConfig(name);
        ZfConfigGroup group(config, "G");
        // The system file still counts when the user's file cannot be read.
        QCOMPARE(group.readEntry("sys", 0), 1);
        group.writeEntry("k", "v");
        QTest::ignoreMessage(QtWarningMsg, cannotRead);
        // Treating the unreadable file as empty would put a new file in its place. The sync has to
        // fail instead and keep the change pending.
        QVERIFY(!config->sync());
        QVERIFY(config->isDirty());
        const QFileInfo info(path);
        if (kind == QLatin1String("folder")) {
            QVERIFY(info.isDir());
            QVERIFY(QFileInfo::exists(path + QStringLiteral("/inside")));
        } else if (kind == QLatin1String("loop")) {
            QVERIFY(info.isSymLink());
            QCOMPARE(info.symLinkTarget(), path + QStringLiteral(".other"));
        } else {
            // lstat() looks at the entry itself without opening it, so the check neither blocks
            // nor changes the fifo.
            struct stat st {};
            QCOMPARE(::lstat(QFile::encodeName(path).constData(), &st), 0);
            QVERIFY(S_ISFIFO(st.st_mode));
        }

        // Once the file can be read, the pending change goes out.
        QVERIFY(kind == QLatin1String("folder") ? QDir(path).removeRecursively() : QFile::remove(path));
        QVERIFY(config->sync());
        QCOMPARE(fileBytes(path), QByteArray("[G]\nk=v\n"));
    }

    void byteOrderMarksSurvive()
    {
        // A file that begins with two marks keeps both through a write, and a value that begins
        // with one reads back with it (Qt's UTF-8 decoding drops a leading mark).
        const QString name = uniqueName();
        // The first mark is the byte order mark of the file and the second is data at the start of
        // the first key. That entry stands before any header, hence "<default>" in the list at the
        // end.
        QVERIFY(writeBytes(userFile(name), "\xef\xbb\xbf\xef\xbb\xbfodd=1\n[G]\nk=v\n"));
        const QString markedValue = QString(QChar(0xFEFF)) + "value";
        {
            const ZfSharedConfig::Ptr config = ZfSharedConfig::openConfig(name);
            config->group("G").writeEntry("b", markedValue);
            QVERIFY(config->sync());
        }
        QVERIFY(fileBytes(userFile(name)).startsWith("\xef\xbb\xbf\xef\xbb\xbfodd=1\n"));
        const ZfSharedConfig::Ptr config = ZfSharedConfig::openConfig(name);
        QCOMPARE(config->group("G").readEntry("b", QString()), markedValue);
        QCOMPARE(config->groupList(), (QStringList{"<default>", "G"}));
    }

    void garbageSurvivesAWrite_data()
    {
        QTest::addColumn<QByteArray>("garbage");
        // Lines of the characters that matter to the parser, no "$": a lock would be no garbage.
        const char characters[] = "[]=\\#; \tab\r\n\n\0\xff\xc3";
        // The size is passed because of the zero byte in the middle. The subtraction leaves out
        // the terminator of the literal.
        const QByteArray alphabet(characters, sizeof characters - 1);
        // Fixed seeds give the same 600 characters on each run, so a failing row can be repeated
        // by its seed.
        for (quint32 seed = 1; seed <= 12; ++seed) {
            QRandomGenerator random(seed);
            QByteArray garbage;
            for (int i = 0; i < 600; ++i) {
                garbage += alphabet.at(random.bounded(int(alphabet.size())));
            }
            QTest::addRow("seed %u", seed) << garbage;
        }
    }
    void garbageSurvivesAWrite()
    {
        // Whatever a hand-edited file holds, a program's write keeps every byte of it and adds its
        // own entry where it can be read back.
        QFETCH(QByteArray, garbage);
        const QString name = uniqueName();
        QVERIFY(writeBytes(userFile(name), garbage));
        // How many malformed lines the random text holds differs from row to row, so the warnings
        // are switched off instead of being expected one by one.
        QLoggingCategory::setFilterRules(QStringLiteral("org.orvo.mox.dezivuzod.warning=false"));
        {
            const ZfSharedConfig::Ptr config = ZfSharedConfig::openConfig(name);
            for (const QString &group : config->groupList()) {
                for (const QString &key : config->group(group).keyList()) {
                    // The value is thrown away: the call just sends each odd entry through the
                    // list parser.
                    config->group(group).readEntry(key, QStringList());
                }
            }
            config->group("Fresh Group").writeEntry("k", "v");
            QVERIFY(config->sync());
        }
        const QString fresh = ZfSharedConfig::openConfig(name)->group("Fresh Group").readEntry("k", QString());
        // Reset before the next check, because a failed QCOMPARE returns at once and would leave
        // the filter on for later tests.
        QLoggingCategory::setFilterRules(QString());
        QCOMPARE(fresh, QStringLiteral("v"));
        // If the text does not end in a line break, the writer has to add one before its own
        // group, or the new header would join the last line.
        QByteArray kept = garbage.endsWith('\n') ? garbage : garbage + '\n';
        QVERIFY(fileBytes(userFile(name)).startsWith(kept));
    }

    void unreadableSystemFileIsSkipped()
    {
        const QString name = uniqueName();
        // A folder stands where the system file should be. It is skipped with a warning, and the
        // user's file still works.
        QVERIFY(QDir().mkpath(systemFile(name)));
        QVERIFY(writeBytes(userFile(name), "[G]\nk=1\n"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cannot read the configuration file")));
        const ZfSharedConfig::Ptr config = ZfSharedConfig::openConfig(name);
        QCOMPARE(config->group("G").readEntry("k", 0), 1);
    }

    void writeFailureIsReported()
    {
        // The folder of the file cannot be made: a plain file stands in its place.
        const QString name = uniqueName();
        QVERIFY(writeBytes(userFile(name), "not a folder"));
        // The path runs through the plain file, as in test5rc/inner-rc, so the library cannot
        // create the folder that it needs.
        const QString nested = name + QStringLiteral("/inner-rc");
        {
            const ZfSharedConfig::Ptr config = ZfSharedConfig::openConfig(nested);
            config->group("G").writeEntry("k", 1);
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cannot create the folder")));
            QVERIFY(!config->sync());
            QVERIFY(config->isDirty());
            config->group("G").deleteEntry("k");  // nothing left to lose at release
            QVERIFY(!config->isDirty());
        }
        QCOMPARE(fileBytes(userFile(name)), QByteArray("not a folder"));
    }

    void changesLostAtReleaseAreReported()
    {
        const QString name = uniqueName();
        QVERIFY(writeBytes(userFile(name), "blocker"));
        {
            // As in the test before, the folder cannot be made, but here the change is left
            // pending. The release at the end of the block tries to write it, fails and then has
            // to report the loss.
            const ZfSharedConfig::Ptr config = ZfSharedConfig::openConfig(name + QStringLiteral("/x"));
            config->group("G").writeEntry("k", 1);
            // Both expectations are set before the block ends, because the messages come from the
            // release of the configuration there.
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cannot create the folder")));
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("changes could not be written and are lost")));
        }
    }

    // --- Main and state configuration ----------------------------------------------------------------

    void mainAndStateConfiguration()
    {
        {
            // The temporaries are the only holders here, so each statement also writes its file
            // when it ends. The state entry goes to a separate file in another folder.
            ZfSharedConfig::openConfig()->group("G").writeEntry("main", 1);
            ZfSharedConfig::openStateConfig()->group("G").writeEntry("state", 2);
        }
        QCOMPARE(fileBytes(userFile(QStringLiteral("cfgtestrc"))), QByteArray("[G]\nmain=1\n"));
        QCOMPARE(fileBytes(Tamber::Tests::temporaryRoot() + QStringLiteral("/state/cfgteststaterc")), QByteArray("[G]\nstate=2\n"));
    }

    // --- Settings skeleton ---------------------------------------------------------------------------

    void skeletonIntBounds_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("expected");
        // The bounds are -1 to 999 and the default is 14. A number outside is moved to the nearest
        // bound: -50 gives -1 and 1500 gives 999. Text that is no number gives the default, as a
        // missing entry does.
        QTest::newRow("inside") << QByteArray("Threshold=20") << 20;
        QTest::newRow("at the lower bound") << QByteArray("Threshold=-1") << -1;
        QTest::newRow("below") << QByteArray("Threshold=-50") << -1;
        QTest::newRow("above") << QByteArray("Threshold=1500") << 999;
        QTest::newRow("unparsable") << QByteArray("Threshold=lots") << 14;
        QTest::newRow("missing") << QByteArray("") << 14;
    }
    void skeletonIntBounds()
    {
        QFETCH(QByteArray, stored);
        QFETCH(int, expected);
        const QString name = uniqueName();
        QVERIFY(writeBytes(userFile(name), "[General]\n" + stored + '\n'));
        ZfCoreConfigSkeleton skeleton(name);
        skeleton.setCurrentGroup(QStringLiteral("General"));
        int threshold = 0;
        auto *item = new ZfCoreConfigSkeleton::ItemInt(skeleton.currentGroup(), QStringLiteral("Threshold"), threshold, 14);
        // The bounds are set before addItem(), which reads the stored value into "threshold". The
        // next test covers the other order.
        item->setMinValue(-1);
        item->setMaxValue(999);
        skeleton.addItem(item, QStringLiteral("Threshold"));
        QCOMPARE(threshold, expected);
        QCOMPARE(item->value(), expected);
    }

    void skeletonBoundsSetAfterReading()
    {
        const QString name = uniqueName();
        QVERIFY(writeBytes(userFile(name), "[General]\nThreshold=1500\n"));
        ZfCoreConfigSkeleton skeleton(name);
        skeleton.setCurrentGroup(QStringLiteral("General"));
        int threshold = 0;
        ZfCoreConfigSkeleton::ItemInt *item = skeleton.addItemInt(QStringLiteral("Threshold"), threshold, 14);
        // addItemInt() reads at once, and no bounds are set yet, so the raw 1500 arrives. Each
        // bound set later then corrects the current value: 1500 becomes 999, and -5000 becomes -1.
        QCOMPARE(threshold, 1500);
        item->setMaxValue(999);
        QCOMPARE(threshold, 999);
        item->setValue(-5000);
        item->setMinValue(-1);
        QCOMPARE(threshold, -1);
    }

    void skeletonReadFindSave()
    {
        const QString name = uniqueName();
        // "Locked" can be read but not changed by the user. "SystemName" is overridden nowhere, so
        // it must be read from here and not copied into the user's file by save().
        QVERIFY(writeBytes(systemFile(name), "[General]\nLocked[$i]=true\nSystemName=admin\n"));
        QVERIFY(writeBytes(userFile(name), "[General]\nFlag=true\nName=user\nList=a,b\n[Other]\nkeep=1\n"));
        bool flag = false;
        bool locked = false;
        QString userName;
        QString systemName;
        QStringList list;
        QColor color;
        ZfConfigSkeleton skeleton(name);
        skeleton.setCurrentGroup(QStringLiteral("General"));
        skeleton.addItemBool(QStringLiteral("Flag"), flag, false);
        // The item has the name "LockedItem" and the key "Locked". Lookups below go by the item
        // name, so searching for "Locked" finds nothing.
        skeleton.addItemBool(QStringLiteral("LockedItem"), locked, false, QStringLiteral("Locked"));
        skeleton.addItemString(QStringLiteral("Name"), userName, QStringLiteral("nobody"));
        skeleton.addItemString(QStringLiteral("SystemName"), systemName, QStringLiteral("nobody"));
        skeleton.addItemStringList(QStringLiteral("List"), list);
        skeleton.addItemColor(QStringLiteral("Color"), color, QColor(1, 2, 3));

        QVERIFY(flag);
        QVERIFY(locked);
        QCOMPARE(userName, QStringLiteral("user"));
        QCOMPARE(systemName, QStringLiteral("admin"));
        QCOMPARE(list, (QStringList{"a", "b"}));
        QCOMPARE(color, QColor(1, 2, 3));
        QVERIFY(skeleton.findItem(QStringLiteral("LockedItem")));
        QCOMPARE(skeleton.findItem(QStringLiteral("LockedItem"))->key(), QStringLiteral("Locked"));
        QVERIFY(!skeleton.findItem(QStringLiteral("Locked")));
        QVERIFY(skeleton.isImmutable(QStringLiteral("LockedItem")));
        QVERIFY(!skeleton.isImmutable(QStringLiteral("Flag")));
        // An unknown name answers false and does not fail.
        QVERIFY(!skeleton.isImmutable(QStringLiteral("NoSuchItem")));
        QCOMPARE(skeleton.items().size(), 6);

        flag = false;           // equal to the default: the entry goes
        locked = false;         // locked: not written
        userName = QStringLiteral("changed");
        list = QStringList{"x,y"};
        color = QColor(9, 8, 7);
        // The spy has to exist before save(), or it would miss the signal. One save gives one
        // signal, however many items changed.
        QSignalSpy changed(&skeleton, &ZfCoreConfigSkeleton::configChanged);
        QVERIFY(skeleton.save());
        QCOMPARE(changed.count(), 1);
        // "Flag" is gone because it equals its default, the comma in "x,y" is escaped, and "Color"
        // is new at the end of its group. Neither "Locked" nor the unchanged "SystemName" appears,
        // and the group Other is untouched.
        QCOMPARE(fileBytes(userFile(name)), QByteArray("[General]\nName=changed\nList=x\\,y\nColor=9,8,7\n[Other]\nkeep=1\n"));

        // Another skeleton on the same file reads what was saved.
        bool flag2 = true;
        QString name2;
        QStringList list2;
        ZfCoreConfigSkeleton second(name);
        second.setCurrentGroup(QStringLiteral("General"));
        second.addItemBool(QStringLiteral("Flag"), flag2, false);
        second.addItemString(QStringLiteral("Name"), name2);
        second.addItemStringList(QStringLiteral("List"), list2);
        QVERIFY(!flag2);
        QCOMPARE(name2, QStringLiteral("changed"));
        QCOMPARE(list2, QStringList{"x,y"});
    }

    void skeletonLoadSeesExternalEdits()
    {
        const QString name = uniqueName();
        QVERIFY(writeBytes(userFile(name), "[General]\nValue=1\n"));
        int value = 0;
        ZfCoreConfigSkeleton skeleton(name);
        skeleton.setCurrentGroup(QStringLiteral("General"));
        skeleton.addItemInt(QStringLiteral("Value"), value);
        QCOMPARE(value, 1);
        QVERIFY(writeBytes(userFile(name), "[General]\nValue=2\n"));
        // read() takes the values from the configuration already in memory and still gives 1.
        // load() reads the file again first and gives 2.
        skeleton.read();
        QCOMPARE(value, 1);
        skeleton.load();
        QCOMPARE(value, 2);
        skeleton.setDefaults();
        // No default was passed to addItemInt(), so the item falls back to 0.
        QCOMPARE(value, 0);
    }

    void skeletonLocalizedString()
    {
        const QString name = uniqueName();
        QVERIFY(writeBytes(userFile(name), "[General]\nTitle=Title\nTitle[de]=Titel\n"));
        const LanguageScope scope({"de"});
        QString title;
        ZfCoreConfigSkeleton skeleton(name);
        skeleton.setCurrentGroup(QStringLiteral("General"));
        skeleton.addItemString(QStringLiteral("Title"), title);
        // The variable holds the German text while the file has a different bare value. A save
        // that compared against the bare value would see a change and overwrite "Title".
        QCOMPARE(title, QStringLiteral("Titel"));
        // An unchanged localized value is not written back as the bare value.
        QVERIFY(skeleton.save());
        QCOMPARE(fileBytes(userFile(name)), QByteArray("[General]\nTitle=Title\nTitle[de]=Titel\n"));
    }
};

// The class with Q_OBJECT is defined in a source file, so the generated code has to be included
// below, after the class is complete.
TAMBER_TEST_MAIN(ZfConfigTest)
#include "tst_zfconfig.moc"
