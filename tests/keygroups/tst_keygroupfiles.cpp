// Export and import of key groups through key-group files, with the fixture keys in the shared cache.
#include "keygrouptesthelpers.h"
#include "testenvironment.h"

#include <keycache/keycache.h>
#include <keycache/keygroup.h>
#include <keycache/keygroupimportexport.h>

#include <QFileInfo>
#include <QObject>
#include <QRegularExpression>
#include <QSettings>
#include <QTest>

#include <memory>

using namespace KeyGroupTests;
using Tamber::KeyGroup;
using Tamber::WriteKeyGroupsResult;
namespace Fixtures = Tamber::Tests::Fixtures;

// Writes groups to INI files, reads them back and compares, and also gives the reader hand-written
// files, both valid and damaged. A file stores a group's members as fingerprints, so reading needs
// the shared cache to turn them into keys; the setup makes sure it has some before the first test.
// Each call of newFilePath() gives another path, which keeps the tests and their data rows from
// seeing each other's files.
Q_DECLARE_METATYPE(KeyGroup::Source)

class KeyGroupFilesTest : public QObject
{
    Q_OBJECT

private:
    // Not used again after the setup, but holding it keeps the shared cache alive with its keys,
    // which cachedKey() and the reading of files depend on.
    std::shared_ptr<Tamber::KeyCache> m_cache;
    int m_fileNumber = 0;

    // The counter goes up with every call, so a test that needs the same file twice has to keep
    // the path. The first call gives groups-1.ini.
    QString newFilePath()
    {
        return Tamber::Tests::temporaryRoot() + QStringLiteral("/exports/groups-%1.ini").arg(++m_fileNumber);
    }

    static QString fpr(const char *fingerprint)
    {
        return QString::fromLatin1(fingerprint);
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_cache = Tamber::KeyCache::mutableInstance();
        // With an empty cache every fingerprint would be unknown and each group would come back
        // without members, so the run stops here.
        QVERIFY(!m_cache->keys().empty());
    }

    // The source column is what goes into the file call, not what is expected back.
    void roundTrip_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<std::vector<GpgME::Key>>("keys");
        QTest::addColumn<KeyGroup::Source>("source");

        const GpgME::Key rita = cachedKey(Fixtures::OpenPGP::rita);
        const GpgME::Key nina = cachedKey(Fixtures::OpenPGP::nina);
        const GpgME::Key carla = cachedKey(Fixtures::CMS::carla);
        QTest::newRow("no keys") << QStringLiteral("Empty") << std::vector<GpgME::Key>{} << KeyGroup::ApplicationConfig;
        QTest::newRow("one key") << QStringLiteral("Single") << std::vector<GpgME::Key>{rita} << KeyGroup::ApplicationConfig;
        QTest::newRow("both protocols") << QStringLiteral("Mixed") << std::vector<GpgME::Key>{carla, nina, rita}
                                        << KeyGroup::ApplicationConfig;
        QTest::newRow("from gpg.conf") << QStringLiteral("Backend") << std::vector<GpgME::Key>{nina} << KeyGroup::GnuPGConfig;
        QTest::newRow("tag") << QStringLiteral("Tagged") << std::vector<GpgME::Key>{rita, nina} << KeyGroup::Tags;
        // Holds characters with a meaning in INI files (separator, comment sign, quotes, brackets,
        // line break) and an escape lookalike. The name has to come back unchanged, not merely
        // readable.
        QTest::newRow("odd name") << QStringLiteral("a, b; c = \"d\"\n[e] %41 \\ \u00e9") << std::vector<GpgME::Key>{rita}
                                  << KeyGroup::ApplicationConfig;
        // A group may lack a name; it is the missing id that makes a group null.
        QTest::newRow("empty name") << QString() << std::vector<GpgME::Key>{rita} << KeyGroup::ApplicationConfig;
    }

    void roundTrip()
    {
        QFETCH(QString, name);
        QFETCH(std::vector<GpgME::Key>, keys);
        QFETCH(KeyGroup::Source, source);
        const QString path = newFilePath();
        const KeyGroup group(QStringLiteral("g1"), name, keys, source);

        QCOMPARE(Tamber::writeKeyGroups(path, {group}), WriteKeyGroupsResult::Written);
        const std::vector<KeyGroup> groups = Tamber::readKeyGroups(path);

        QCOMPARE(groups.size(), std::size_t(1));
        QCOMPARE(groups.front().id(), group.id());
        QCOMPARE(groups.front().name(), name);
        QCOMPARE(fingerprintsOf(groups.front().keys()), fingerprintsOf(group.keys()));
        // The file does not keep the source: groups written as gpg's or as tags come back as the
        // application's as well. They are also marked immutable, which a caller has to lift before
        // offering them for editing.
        QCOMPARE(groups.front().source(), KeyGroup::ApplicationConfig);
        QVERIFY(groups.front().isImmutable());
    }

    void fileLayout()
    {
        const QString path = newFilePath();
        const KeyGroup none(QStringLiteral("none"), QStringLiteral("None"), {}, KeyGroup::ApplicationConfig);
        const KeyGroup one(QStringLiteral("one"), QStringLiteral("One"), {cachedKey(Fixtures::OpenPGP::rita)}, KeyGroup::ApplicationConfig);
        const KeyGroup two(QStringLiteral("two"), QStringLiteral("Two"),
                           {cachedKey(Fixtures::OpenPGP::rita), cachedKey(Fixtures::OpenPGP::nina)}, KeyGroup::ApplicationConfig);

        QCOMPARE(Tamber::writeKeyGroups(path, {none, one, two}), WriteKeyGroupsResult::Written);

        // Read with plain QSettings and not with readKeyGroups(), so that a change made to writer
        // and reader alike, which every round trip would pass, still shows up here.
        QSettings settings(path, QSettings::IniFormat);
        QCOMPARE(settings.childGroups(), (QStringList{QStringLiteral("KeyGroup-none"), QStringLiteral("KeyGroup-one"), QStringLiteral("KeyGroup-two")}));
        // Compared as a QVariant because the entry has to exist as a text. After toString() a
        // missing entry would look the same.
        QCOMPARE(settings.value(QStringLiteral("KeyGroup-none/Keys")), QVariant(QString(QLatin1String(""))));
        QCOMPARE(settings.value(QStringLiteral("KeyGroup-one/Keys")).toString(), fpr(Fixtures::OpenPGP::rita.fingerprint));
        // From two keys on the value is a list, which QSettings writes separated by commas; a
        // single key is stored as plain text. The reader has to cope with both forms.
        QCOMPARE(settings.value(QStringLiteral("KeyGroup-two/Keys")).toStringList(), fingerprintsOf(two.keys()));
        QCOMPARE(settings.value(QStringLiteral("KeyGroup-two/Name")).toString(), QStringLiteral("Two"));
    }

    // Writing merges into an existing file. Only the name and the keys of the given groups are
    // replaced; foreign sections, foreign entries within a group and groups not passed in stay. It
    // follows that writeKeyGroups() cannot be used to delete a group.
    void writeKeepsOtherContent()
    {
        const QString path = newFilePath();
        QVERIFY(writeFile(path, "[Other]\nsetting=kept\n\n[KeyGroup-old]\nName=Old\nKeys=\nExtra=kept too\n"));
        const KeyGroup first(QStringLiteral("first"), QStringLiteral("First"), {}, KeyGroup::ApplicationConfig);
        QCOMPARE(Tamber::writeKeyGroups(path, {first}), WriteKeyGroupsResult::Written);
        const KeyGroup renamedOld(QStringLiteral("old"), QStringLiteral("Renamed"), {}, KeyGroup::ApplicationConfig);

        // A vector without "first": it stays in the file.
        QCOMPARE(Tamber::writeKeyGroups(path, {renamedOld}), WriteKeyGroupsResult::Written);

        QSettings settings(path, QSettings::IniFormat);
        QCOMPARE(settings.value(QStringLiteral("Other/setting")).toString(), QStringLiteral("kept"));
        QCOMPARE(settings.value(QStringLiteral("KeyGroup-old/Extra")).toString(), QStringLiteral("kept too"));
        const std::vector<KeyGroup> groups = Tamber::readKeyGroups(path);
        // Ordered by id, although "old" was in the file before "first" was added.
        QCOMPARE(idsOf(groups), (QStringList{QStringLiteral("first"), QStringLiteral("old")}));
        QCOMPARE(findById(groups, QStringLiteral("old"))->name(), QStringLiteral("Renamed"));
    }

    void nullGroupIsSkipped()
    {
        const QString path = newFilePath();
        const KeyGroup a(QStringLiteral("a"), QStringLiteral("A"), {}, KeyGroup::ApplicationConfig);
        // The name and the key do not help: without an id there is no section to write to. Neither
        // this group nor the default-constructed one stops the writing of "b" after them, and the
        // result is still Written.
        const KeyGroup noId(QString(), QStringLiteral("No id"), {cachedKey(Fixtures::OpenPGP::rita)}, KeyGroup::ApplicationConfig);
        const KeyGroup b(QStringLiteral("b"), QStringLiteral("B"), {}, KeyGroup::ApplicationConfig);

        QCOMPARE(Tamber::writeKeyGroups(path, {a, noId, KeyGroup(), b}), WriteKeyGroupsResult::Written);

        QCOMPARE(idsOf(Tamber::readKeyGroups(path)), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    }

    // QSettings escapes every character of a group name except the separators of nested groups.
    void hostileIds_data()
    {
        QTest::addColumn<QString>("id");

        QTest::newRow("blanks") << QStringLiteral(" a b ");
        QTest::newRow("brackets") << QStringLiteral("[x]");
        QTest::newRow("equals") << QStringLiteral("x=y");
        QTest::newRow("semicolon and hash") << QStringLiteral(";#");
        // The percent sign itself has to be escaped. Written as it stands, this id would be read
        // back as "AB".
        QTest::newRow("percent escape lookalike") << QStringLiteral("%41%U0042");
        QTest::newRow("line break") << QStringLiteral("new\nline");
        QTest::newRow("non-ASCII") << QStringLiteral("Gr\u00fcn \u20ac \U0001F511");
        QTest::newRow("quotes") << QStringLiteral("\"q\"'");
        // QSettings treats a section called General in a special way. With the prefix it becomes
        // KeyGroup-General, an ordinary one.
        QTest::newRow("General") << QStringLiteral("General");
        QTest::newRow("at sign") << QStringLiteral("@Invalid()");
        // The section is called KeyGroup-KeyGroup-x, and the reader may take off the prefix only
        // once.
        QTest::newRow("prefix again") << QStringLiteral("KeyGroup-x");
    }

    void hostileIds()
    {
        QFETCH(QString, id);
        const QString path = newFilePath();
        const KeyGroup group(id, QStringLiteral("Named"), {cachedKey(Fixtures::OpenPGP::nina)}, KeyGroup::ApplicationConfig);
        // A second group shows that the unusual section name neither swallows nor damages what is
        // stored beside it.
        const KeyGroup neighbour(QStringLiteral("neighbour"), QStringLiteral("N"), {}, KeyGroup::ApplicationConfig);

        QCOMPARE(Tamber::writeKeyGroups(path, {group, neighbour}), WriteKeyGroupsResult::Written);
        const std::vector<KeyGroup> groups = Tamber::readKeyGroups(path);

        QCOMPARE(groups.size(), std::size_t(2));
        const KeyGroup *read = findById(groups, id);
        QVERIFY(read);
        QCOMPARE(read->name(), group.name());
        QCOMPARE(fingerprintsOf(read->keys()), fingerprintsOf(group.keys()));
        QVERIFY(findById(groups, neighbour.id()));
    }

    // A separator would make the group a nested one: written, it would come back under another id,
    // or as no group at all, and it could overwrite a group of that other id.
    void idsWithSeparatorsAreRefused_data()
    {
        QTest::addColumn<QString>("id");

        QTest::newRow("slash") << QStringLiteral("a/b");
        QTest::newRow("backslash") << QStringLiteral("a\\b");
        // QSettings drops a slash at the end, so this id would lead to the neighbour's own
        // section. The neighbour's name and key are checked below for that reason.
        QTest::newRow("trailing slash") << QStringLiteral("neighbour/");
        QTest::newRow("only a slash") << QStringLiteral("/");
    }

    void idsWithSeparatorsAreRefused()
    {
        QFETCH(QString, id);
        const QString path = newFilePath();
        const KeyGroup neighbour(QStringLiteral("neighbour"), QStringLiteral("N"), {cachedKey(Fixtures::OpenPGP::nina)}, KeyGroup::ApplicationConfig);
        const KeyGroup hostile(id, QStringLiteral("Hostile"), {}, KeyGroup::ApplicationConfig);

        // Refusing a group is reported by this warning alone: the call still returns Written,
        // because the other groups were stored. A caller that needs all of them in the file has to
        // check the ids beforehand.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^writeGroup Error: group id with a slash or backslash cannot be stored: ")));
        QCOMPARE(Tamber::writeKeyGroups(path, {neighbour, hostile}), WriteKeyGroupsResult::Written);

        const std::vector<KeyGroup> groups = Tamber::readKeyGroups(path);
        QCOMPARE(idsOf(groups), QStringList{neighbour.id()});
        QCOMPARE(groups.front().name(), neighbour.name());
        QCOMPARE(fingerprintsOf(groups.front().keys()), fingerprintsOf(neighbour.keys()));
        QSettings settings(path, QSettings::IniFormat);
        QCOMPARE(settings.childGroups(), QStringList{QStringLiteral("KeyGroup-neighbour")});
        // The neighbour's Name and Keys. allKeys() also counts entries in nested sections, where a
        // trace of the refused group would be.
        QCOMPARE(settings.allKeys().size(), 2);
    }

    void keysValueForms_data()
    {
        QTest::addColumn<QByteArray>("keysLine");
        QTest::addColumn<QStringList>("fingerprints");

        const QString rita = fpr(Fixtures::OpenPGP::rita.fingerprint);
        const QString nina = fpr(Fixtures::OpenPGP::nina.fingerprint);
        // No Keys line at all. The group is still expected, just without members.
        QTest::newRow("missing") << QByteArray() << QStringList();
        QTest::newRow("empty") << QByteArray("Keys=\n") << QStringList();
        // This is how QSettings writes an invalid value.
        QTest::newRow("invalid marker") << QByteArray("Keys=@Invalid()\n") << QStringList();
        QTest::newRow("one") << QByteArray("Keys=" + rita.toLatin1() + "\n") << QStringList{rita};
        QTest::newRow("two") << QByteArray("Keys=" + rita.toLatin1() + ", " + nina.toLatin1() + "\n") << sorted({rita, nina});
        // Empty items between the commas are dropped and do not count as unknown keys.
        QTest::newRow("empty items") << QByteArray("Keys=, " + rita.toLatin1() + ", , \n") << QStringList{rita};
        // An unknown fingerprint costs the group that one member and leaves the rest.
        QTest::newRow("unknown and known") << QByteArray(QByteArray("Keys=") + unknownFingerprint + ", " + nina.toLatin1() + "\n")
                                           << QStringList{nina};
        // Neither a text nor a list of texts: no fingerprints.
        QTest::newRow("byte array") << QByteArray("Keys=@ByteArray(" + rita.toLatin1() + ")\n") << QStringList();
        QTest::newRow("number variant") << QByteArray("Keys=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x5)\n") << QStringList();
        QTest::newRow("truncated variant") << QByteArray("Keys=@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\x5\n") << QStringList();
        QTest::newRow("rectangle") << QByteArray("Keys=@Rect(1 2 3 4)\n") << QStringList();
    }

    void keysValueForms()
    {
        QFETCH(QByteArray, keysLine);
        QFETCH(QStringList, fingerprints);
        const QString path = newFilePath();
        QVERIFY(writeFile(path, "[KeyGroup-g]\nName=G\n" + keysLine));

        const std::vector<KeyGroup> groups = Tamber::readKeyGroups(path);

        // Checked for all rows: however unusable the value is, only the members are lost and never
        // the group.
        QCOMPARE(idsOf(groups), QStringList{QStringLiteral("g")});
        QCOMPARE(fingerprintsOf(groups.front().keys()), fingerprints);
    }

    void readSkipsOtherGroups()
    {
        const QString path = newFilePath();
        // The prefix is case-sensitive and differs from the "Group-" of the application's store.
        // The nested section is no group of its own, and its name must not replace the "OK" of the
        // section above it.
        QVERIFY(writeFile(path, "[General]\nName=Root\n\n[keygroup-lower]\nName=L\n\n[Group-store]\nName=S\n\n[KeyGroup-]\nName=Empty id\n\n"
                                "[KeyGroup-ok]\nName=OK\n\n[KeyGroup-ok/nested]\nName=Nested\n"));

        QTest::ignoreMessage(QtWarningMsg, "readKeyGroups Config group \"KeyGroup-\" has empty group id");
        const std::vector<KeyGroup> groups = Tamber::readKeyGroups(path);

        QCOMPARE(idsOf(groups), QStringList{QStringLiteral("ok")});
        QCOMPARE(groups.front().name(), QStringLiteral("OK"));
    }

    void malformedFile_data()
    {
        QTest::addColumn<QByteArray>("content");

        QTest::newRow("binary") << QByteArray("\x00\xff\xfe[KeyGroup-\x00]\n\x01=\x02", 16);
        QTest::newRow("unclosed header") << QByteArray("[KeyGroup-a\nName=A\n");
        QTest::newRow("no equals") << QByteArray("[KeyGroup-a]\nName\nKeys\n");
        QTest::newRow("invalid UTF-8") << QByteArray("[KeyGroup-\xc3\x28]\nName=\xe2\x82\n");
        QTest::newRow("escapes") << QByteArray("[KeyGroup-%ZZ%U12]\nName=\\x\\\nKeys=\"unclosed, \\\n");
    }

    // What such a file should yield is left open, an empty result included. Required are that the
    // reading returns and that each group it does deliver has an id and the usual source, so that
    // callers need no checks of their own.
    void malformedFile()
    {
        QFETCH(QByteArray, content);
        const QString path = newFilePath();
        QVERIFY(writeFile(path, content));

        const std::vector<KeyGroup> groups = Tamber::readKeyGroups(path);

        for (const KeyGroup &group : groups) {
            QVERIFY(!group.isNull());
            QCOMPARE(group.source(), KeyGroup::ApplicationConfig);
        }
    }

    void missingFile()
    {
        const QString path = newFilePath();
        QTest::ignoreMessage(QtWarningMsg, QStringLiteral("readKeyGroups File \"%1\" does not exist").arg(path).toUtf8().constData());
        QVERIFY(Tamber::readKeyGroups(path).empty());
        // Reading must leave no trace, not even an empty file at the path asked for.
        QVERIFY(!QFileInfo::exists(path));
    }

    void emptyFileName()
    {
        // The pattern matches any warning with text in it. Unlike a missing file, an empty file
        // name is to be passed over in silence.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        QVERIFY(Tamber::readKeyGroups(QString()).empty());
        // Has a result of its own, so a caller can tell it from a failed write.
        QCOMPARE(Tamber::writeKeyGroups(QString(), {KeyGroup(QStringLiteral("g"), QStringLiteral("G"), {}, KeyGroup::ApplicationConfig)}),
                 WriteKeyGroupsResult::NoFileName);
    }

    void writeFailed()
    {
        const QString blocker = Tamber::Tests::temporaryRoot() + QStringLiteral("/exports/not-a-folder");
        QVERIFY(writeFile(blocker, "a file where a folder would have to be"));

        const KeyGroup group(QStringLiteral("g"), QStringLiteral("G"), {}, KeyGroup::ApplicationConfig);
        // The parent of the path is a regular file, so no folder can be created there. Unlike a
        // refused group id, this does reach the caller through the result.
        QCOMPARE(Tamber::writeKeyGroups(blocker + QStringLiteral("/groups.ini"), {group}), WriteKeyGroupsResult::WriteFailed);
    }
};

TAMBER_TEST_MAIN_WITH_KEYS(KeyGroupFilesTest)

#include "tst_keygroupfiles.moc"
