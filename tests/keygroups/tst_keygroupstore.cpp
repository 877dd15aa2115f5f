// The store of the application's key groups on a real configuration file, with the fixture keys
// in the shared cache.
#include "keygrouptesthelpers.h"
#include "testenvironment.h"

#include <keycache/keycache.h>
#include <keycache/keygroup.h>
#include <keycache/keygroupconfig.h>

#include <zf/zfconfiggroup.h>
#include <zf/zfsharedconfig.h>

#include <QFileInfo>
#include <QObject>
#include <QRegularExpression>
#include <QTest>

#include <memory>

using namespace KeyGroupTests;
using Tamber::KeyGroup;
using Tamber::KeyGroupConfig;
namespace Fixtures = Tamber::Tests::Fixtures;

// Runs KeyGroupConfig on real configuration files and checks what it reads, stores, keeps and
// refuses. A test writes raw text or a KeyGroup, reads it back through KeyGroupConfig and, where
// the file format matters, also looks at the raw Keys entry or the file's bytes. Members are
// stored as fingerprints and turned into keys through the shared key cache, so initTestCase has to
// find the fixtures there before the tests that compare members mean anything. Tests share the
// cache and a file counter but no store file, and KeyHiddenFromCache changes the cache for the
// length of a scope.
class KeyGroupStoreTest : public QObject
{
    Q_OBJECT

private:
    // Keeps a share of the cache from initTestCase until the test object goes, so the instance
    // cannot be destroyed between two tests.
    std::shared_ptr<Tamber::KeyCache> m_cache;
    // Raised before use, so the first path ends in "groups-1rc". A data-driven test asks for a
    // path in its body and so gets a new number for each row.
    int m_fileNumber = 0;

    // A fresh file for every test, so that no test sees another's groups.
    QString newStorePath()
    {
        // Makes a name and nothing else: neither the file nor its folder is created here. The
        // tests for null and empty input depend on that when they check that no file has appeared.
        return Tamber::Tests::temporaryRoot() + QStringLiteral("/stores/groups-%1rc").arg(++m_fileNumber);
    }

    // Reads the Keys entry past KeyGroupConfig, so fingerprints that the cache cannot resolve show
    // up as well. A missing entry gives an empty list.
    static QStringList storedKeys(const QString &path, const QString &groupId)
    {
        return ZfConfigGroup(ZfSharedConfig::openConfig(path), QStringLiteral("Group-") + groupId)
            .readEntry(QStringLiteral("Keys"), QStringList());
    }

private Q_SLOTS:
    // Qt Test calls this before the other functions and runs none of them if it fails, so missing
    // fixtures are not mistaken for faults of the store.
    void initTestCase()
    {
        m_cache = Tamber::KeyCache::mutableInstance();
        QVERIFY(!m_cache->keys().empty());
        // One OpenPGP key and one S/MIME certificate, so that a listing that failed for either
        // protocol is noticed here.
        QVERIFY(!cachedKey(Fixtures::OpenPGP::rita).isNull());
        QVERIFY(!cachedKey(Fixtures::CMS::carla).isNull());
    }

    void readGroups_takesOnlyGroupsWithThePrefix()
    {
        const QString path = newStorePath();
        // Of four groups one may be read. "Group-a" gives the ID "a"; "group-b" fails on the case
        // of its prefix; "Other" has no prefix; "Group-" leaves an empty ID and causes the warning
        // expected below.
        const QByteArray content = QByteArray("[Group-a]\nName=Team A\nKeys=") + Fixtures::OpenPGP::rita.fingerprint
            + "\n\n[group-b]\nName=Lower case prefix\n\n[Other]\nName=No prefix\n\n[Group-]\nName=No id\n";
        QVERIFY(writeFile(path, content));

        // Has to be registered before the call that logs. Qt Test also fails the function if the
        // message does not come.
        QTest::ignoreMessage(QtWarningMsg, "Config group \"Group-\" has empty group id");
        const std::vector<KeyGroup> groups = KeyGroupConfig(path).readGroups();

        // Comes before front(): QCOMPARE leaves the function on a mismatch, so an empty vector is
        // not accessed.
        QCOMPARE(idsOf(groups), QStringList{QStringLiteral("a")});
        const KeyGroup &group = groups.front();
        QCOMPARE(group.name(), QStringLiteral("Team A"));
        QCOMPARE(group.source(), KeyGroup::ApplicationConfig);
        QCOMPARE(fingerprintsOf(group.keys()), QStringList{QString::fromLatin1(Fixtures::OpenPGP::rita.fingerprint)});
        QVERIFY(!group.isImmutable());
    }

    void readGroups_leavesOutKeysTheCacheDoesNotHold()
    {
        const QString path = newStorePath();
        // The unknown fingerprint stands first, so the reader has to skip it and go on to nina
        // rather than stop there.
        QVERIFY(writeFile(path, QByteArray("[Group-g]\nName=G\nKeys=") + unknownFingerprint + ","
                                    + Fixtures::OpenPGP::nina.fingerprint + "\n"));

        const std::vector<KeyGroup> groups = KeyGroupConfig(path).readGroups();

        QCOMPARE(groups.size(), std::size_t(1));
        QCOMPARE(fingerprintsOf(groups.front().keys()), QStringList{QString::fromLatin1(Fixtures::OpenPGP::nina.fingerprint)});
    }

    // "[$i]" locks what it follows: a whole group after a header, a single entry after a key. One
    // locked entry is enough to make the group immutable.
    void immutability_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("immutable");

        QTest::newRow("no marks") << QByteArray("[Group-g]\nName=G\nKeys=\n") << false;
        QTest::newRow("group locked") << QByteArray("[Group-g][$i]\nName=G\nKeys=\n") << true;
        QTest::newRow("name locked") << QByteArray("[Group-g]\nName[$i]=G\nKeys=\n") << true;
        QTest::newRow("keys locked") << QByteArray("[Group-g]\nName=G\nKeys[$i]=\n") << true;
        // The lock sits on an entry that is neither Name nor Keys, yet the group still counts as
        // immutable.
        QTest::newRow("other entry locked") << QByteArray("[Group-g]\nName=G\nComment[$i]=x\n") << true;
        // The lock is on Group-h, so g has to stay changeable: locks do not spill over to other
        // groups.
        QTest::newRow("other group locked") << QByteArray("[Group-g]\nName=G\n\n[Group-h][$i]\nName=H\n") << false;
    }

    void immutability()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, immutable);
        const QString path = newStorePath();
        QVERIFY(writeFile(path, content));

        const std::vector<KeyGroup> groups = KeyGroupConfig(path).readGroups();

        // Looked up by ID because the last row yields two groups. The pointer refers into the
        // vector, which therefore has to stay alive until the checks are done.
        const KeyGroup *group = findById(groups, QStringLiteral("g"));
        QVERIFY(group);
        QCOMPARE(group->isImmutable(), immutable);
    }

    void immutability_fromSystemWideFile()
    {
        // A relative name cascades over $XDG_CONFIG_DIRS, where an administrator locks a group.
        const QString fileName = QStringLiteral("tamber-lockedgroupsrc");
        // Splitting an empty string still gives one, empty, element, so constFirst() is valid with
        // the variable unset and the next check reports it.
        const QString systemFolder = qEnvironmentVariable("XDG_CONFIG_DIRS").split(QLatin1Char(':')).constFirst();
        QVERIFY(!systemFolder.isEmpty());
        QVERIFY(writeFile(systemFolder + QLatin1Char('/') + fileName, "[Group-admin][$i]\nName=Set by the admin\n"));

        const std::vector<KeyGroup> groups = KeyGroupConfig(fileName).readGroups();

        const KeyGroup *group = findById(groups, QStringLiteral("admin"));
        QVERIFY(group);
        QCOMPARE(group->name(), QStringLiteral("Set by the admin"));
        QVERIFY(group->isImmutable());
    }

    void writeGroup_storesAndReadsBack()
    {
        const QString path = newStorePath();
        KeyGroupConfig store(path);
        // Added in descending order: the file lists the fingerprints ascending all the same.
        const KeyGroup group(QStringLiteral("team"), QStringLiteral("Team, with; odd = chars\nand a line"),
                             {cachedKey(Fixtures::OpenPGP::rita), cachedKey(Fixtures::OpenPGP::nina), cachedKey(Fixtures::CMS::carla)},
                             KeyGroup::GnuPGConfig);

        const KeyGroup written = store.writeGroup(group);

        QCOMPARE(written.id(), group.id());
        QCOMPARE(written.name(), group.name());
        QCOMPARE(written.source(), KeyGroup::ApplicationConfig);
        QVERIFY(!written.isImmutable());
        QCOMPARE(fingerprintsOf(written.keys()), fingerprintsOf(group.keys()));
        const QStringList inFile = storedKeys(path, group.id());
        // Checks the order of the stored list; the next comparison checks that it holds exactly
        // the group's members.
        QCOMPARE(inFile, sorted(inFile));
        QCOMPARE(inFile, fingerprintsOf(group.keys()));

        // Read through a second KeyGroupConfig, so the result cannot come from state kept inside
        // the first one.
        const std::vector<KeyGroup> reread = KeyGroupConfig(path).readGroups();
        QCOMPARE(idsOf(reread), QStringList{group.id()});
        QCOMPARE(reread.front().name(), group.name());
        QCOMPARE(fingerprintsOf(reread.front().keys()), fingerprintsOf(group.keys()));
    }

    void writeGroup_keepsOtherEntries()
    {
        const QString path = newStorePath();
        QVERIFY(writeFile(path, "# hand-written\n[Group-g]\nName=Old\nComment=kept\n"));

        // Replaces the name and stores an empty member list. The Comment entry and the comment
        // line are unknown to KeyGroup and have to survive the write.
        const KeyGroup written = KeyGroupConfig(path).writeGroup(KeyGroup(QStringLiteral("g"), QStringLiteral("New"), {}, KeyGroup::ApplicationConfig));

        QCOMPARE(written.name(), QStringLiteral("New"));
        const ZfConfigGroup configGroup(ZfSharedConfig::openConfig(path), QStringLiteral("Group-g"));
        QCOMPARE(configGroup.readEntry(QStringLiteral("Comment"), QString()), QStringLiteral("kept"));
        QVERIFY(readFile(path).contains("# hand-written"));
    }

    void writeGroup_memberUnknownToCache()
    {
        const QString path = newStorePath();
        const GpgME::Key rita = cachedKey(Fixtures::OpenPGP::rita);
        const GpgME::Key nina = cachedKey(Fixtures::OpenPGP::nina);
        KeyGroup written;
        {
            // Hides nina for the inner scope. The group still contains her key, so the store is
            // handed a member that the cache cannot find.
            const KeyHiddenFromCache hidden(nina);
            written = KeyGroupConfig(path).writeGroup(KeyGroup(QStringLiteral("g"), QStringLiteral("G"), {rita, nina}, KeyGroup::ApplicationConfig));
        }

        // The two results differ on purpose: the returned group lacks nina, as a read at that
        // moment would, while the file keeps both fingerprints so that nothing is lost.
        QCOMPARE(fingerprintsOf(written.keys()), QStringList{QString::fromLatin1(rita.primaryFingerprint())});
        QCOMPARE(storedKeys(path, QStringLiteral("g")), sorted({QString::fromLatin1(rita.primaryFingerprint()), QString::fromLatin1(nina.primaryFingerprint())}));
    }

    // A group read while some members are missing from the cache lacks them; writing it back
    // (after an edit) must not remove those members from the file for good.
    void writeGroup_keepsStoredMembersTheCacheDoesNotHold()
    {
        const QString path = newStorePath();
        const QString rita = QString::fromLatin1(Fixtures::OpenPGP::rita.fingerprint);
        const QString nina = QString::fromLatin1(Fixtures::OpenPGP::nina.fingerprint);
        const QString carla = QString::fromLatin1(Fixtures::CMS::carla.fingerprint);
        // Three stored members: one the cache does not know at all, rita, and carla, who is hidden
        // for a while below.
        QVERIFY(writeFile(path, QStringLiteral("[Group-g]\nName=G\nKeys=%1,%2,%3\n").arg(QLatin1String(unknownFingerprint), rita, carla).toUtf8()));
        KeyGroupConfig store(path);

        KeyGroup group;
        {
            // As after a failed S/MIME listing.
            const KeyHiddenFromCache hidden(cachedKey(Fixtures::CMS::carla));
            const std::vector<KeyGroup> groups = store.readGroups();
            QCOMPARE(groups.size(), std::size_t(1));
            group = groups.front();
            QCOMPARE(fingerprintsOf(group.keys()), QStringList{rita});

            // The user adds nina and drops rita.
            QVERIFY(group.insert(cachedKey(Fixtures::OpenPGP::nina)));
            QVERIFY(group.erase(cachedKey(Fixtures::OpenPGP::rita)));
            const KeyGroup written = store.writeGroup(group);
            // Carla is still hidden here, so the returned group has nina alone although the file
            // holds more.
            QCOMPARE(fingerprintsOf(written.keys()), QStringList{nina});
        }

        // The file had unknown, rita and carla, and the edited group has nina. Rita is in the
        // cache but not in the group, so she was removed on purpose and goes. Unknown and carla
        // could not be resolved, so they stay. The result is unknown, carla and nina, sorted.
        QCOMPARE(storedKeys(path, QStringLiteral("g")), sorted({QLatin1String(unknownFingerprint), carla, nina}));
        const std::vector<KeyGroup> reread = store.readGroups();
        // With the hiding over, carla resolves again without another write; the unknown
        // fingerprint is still left out.
        QCOMPARE(fingerprintsOf(reread.front().keys()), sorted({carla, nina}));
    }

    void writeGroup_nullGroup()
    {
        const QString path = newStorePath();
        // An empty ID makes the group null, whatever its name and members. It comes back with its
        // name, and no file is created for it.
        const KeyGroup null(QString(), QStringLiteral("No id"), {cachedKey(Fixtures::OpenPGP::rita)}, KeyGroup::ApplicationConfig);

        const KeyGroup written = KeyGroupConfig(path).writeGroup(null);

        QVERIFY(written.isNull());
        QCOMPARE(written.name(), null.name());
        QVERIFY(!QFileInfo::exists(path));
    }

    void writeGroups_data()
    {
        QTest::addColumn<std::vector<KeyGroup>>("groups");
        QTest::addColumn<QStringList>("storedIds");

        const KeyGroup a(QStringLiteral("a"), QStringLiteral("A"), {}, KeyGroup::ApplicationConfig);
        const KeyGroup b(QStringLiteral("b"), QStringLiteral("B"), {}, KeyGroup::ApplicationConfig);
        QTest::newRow("none") << std::vector<KeyGroup>{} << QStringList();
        // Given as b, a and expected as b, a: groups come back in the order of writing, not sorted
        // by ID.
        QTest::newRow("two") << std::vector<KeyGroup>{b, a} << QStringList{QStringLiteral("b"), QStringLiteral("a")};
        // The null group in the middle must not keep b, which follows it, from being stored.
        QTest::newRow("null skipped") << std::vector<KeyGroup>{a, KeyGroup(), b} << QStringList{QStringLiteral("a"), QStringLiteral("b")};
    }

    void writeGroups()
    {
        QFETCH(std::vector<KeyGroup>, groups);
        QFETCH(QStringList, storedIds);
        const QString path = newStorePath();
        KeyGroupConfig store(path);

        store.writeGroups(groups);

        QCOMPARE(idsOf(store.readGroups()), storedIds);
        // With nothing to store there must be no file, which also shows that reading a missing
        // file does not create it.
        QCOMPARE(QFileInfo::exists(path), !storedIds.isEmpty());
    }

    // The configuration layer escapes group names, so any id survives the file.
    void hostileIds_roundTrip_data()
    {
        QTest::addColumn<QString>("id");

        QTest::newRow("slash") << QStringLiteral("a/b");
        QTest::newRow("backslash") << QStringLiteral("a\\b");
        QTest::newRow("brackets") << QStringLiteral("[x]");
        QTest::newRow("closing bracket") << QStringLiteral("x]y");
        // Without escaping, the header would read "[Group-g][$i]", which is a locked group g.
        QTest::newRow("lock lookalike") << QStringLiteral("g][$i");
        QTest::newRow("dollar first") << QStringLiteral("$i");
        QTest::newRow("line break") << QStringLiteral("new\nline");
        // Blanks at the ends would be lost if the name were trimmed on reading.
        QTest::newRow("blanks at the ends") << QStringLiteral(" both ");
        QTest::newRow("equals and hash") << QStringLiteral("#a=b");
        QTest::newRow("non-ASCII") << QStringLiteral("Gr\u00fcn \u20ac");
        // The header becomes "Group-Group-x", so the prefix may be taken off just once.
        QTest::newRow("prefix again") << QStringLiteral("Group-x");
        // The ID is the text \x41\n with real backslashes. If those were not escaped themselves,
        // reading would turn it into a letter and a line break.
        QTest::newRow("escape lookalike") << QStringLiteral("\\x41\\n");
    }

    void hostileIds_roundTrip()
    {
        QFETCH(QString, id);
        const QString path = newStorePath();
        KeyGroupConfig store(path);
        const KeyGroup group(id, QStringLiteral("Name of ") + id, {cachedKey(Fixtures::OpenPGP::rita)}, KeyGroup::ApplicationConfig);
        // Shows that writing or removing the group with the odd ID leaves another group alone.
        const KeyGroup neighbour(QStringLiteral("neighbour"), QStringLiteral("N"), {}, KeyGroup::ApplicationConfig);

        store.writeGroups({group, neighbour});
        // Written a second time: this has to replace the stored group, not add another under a
        // differently escaped name.
        const KeyGroup written = store.writeGroup(group);

        QCOMPARE(written.id(), id);
        const std::vector<KeyGroup> groups = store.readGroups();
        // The parentheses are needed because the preprocessor would take the comma inside the
        // braces as separating macro arguments.
        QCOMPARE(idsOf(groups), (QStringList{id, neighbour.id()}));
        QCOMPARE(groups.front().name(), group.name());
        QCOMPARE(fingerprintsOf(groups.front().keys()), fingerprintsOf(group.keys()));

        QVERIFY(store.removeGroup(group));
        QCOMPARE(idsOf(store.readGroups()), QStringList{neighbour.id()});
    }

    void removeGroup()
    {
        const QString path = newStorePath();
        KeyGroupConfig store(path);
        const KeyGroup a(QStringLiteral("a"), QStringLiteral("A"), {cachedKey(Fixtures::OpenPGP::rita)}, KeyGroup::ApplicationConfig);
        const KeyGroup b(QStringLiteral("b"), QStringLiteral("B"), {}, KeyGroup::ApplicationConfig);
        store.writeGroups({a, b});

        QVERIFY(store.removeGroup(a));
        QCOMPARE(idsOf(store.readGroups()), QStringList{QStringLiteral("b")});
        // Gone already: nothing to delete, which still counts as done.
        QVERIFY(store.removeGroup(a));
        // A null group is refused with false, unlike a group that is merely absent.
        QVERIFY(!store.removeGroup(KeyGroup()));
        QCOMPARE(idsOf(KeyGroupConfig(path).readGroups()), QStringList{QStringLiteral("b")});
    }

    void emptyFileName()
    {
        QTest::ignoreMessage(QtWarningMsg, "Private Warning: name of configuration file is empty");
        // Braces, because with parentheses this line would declare a function.
        KeyGroupConfig store{QString()};
        const KeyGroup group(QStringLiteral("g"), QStringLiteral("G"), {}, KeyGroup::ApplicationConfig);

        // Each operation reports the failure in its own way: no groups, a null group, false.
        QVERIFY(store.readGroups().empty());
        QVERIFY(store.writeGroup(group).isNull());
        QVERIFY(!store.removeGroup(group));
    }

    // A group that could not be stored must not come back as stored.
    void unwritableFile()
    {
        // A plain file in the place of the folder makes the write fail whatever rights the user
        // running the test has.
        const QString blocker = Tamber::Tests::temporaryRoot() + QStringLiteral("/stores/not-a-folder");
        QVERIFY(writeFile(blocker, "a file where a folder would have to be"));
        KeyGroupConfig store(blocker + QStringLiteral("/groupsrc"));
        const KeyGroup group(QStringLiteral("g"), QStringLiteral("G"), {cachedKey(Fixtures::OpenPGP::rita)}, KeyGroup::ApplicationConfig);

        // Matches just the beginning, so the reason given after the colon may vary.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^writeGroup Error: writing the file failed:")));
        QVERIFY(store.writeGroup(group).isNull());
    }
};

// The class with Q_OBJECT is defined in this .cpp file, so the code that moc generates for it has
// to be included below.
TAMBER_TEST_MAIN_WITH_KEYS(KeyGroupStoreTest)

#include "tst_keygroupstore.moc"
