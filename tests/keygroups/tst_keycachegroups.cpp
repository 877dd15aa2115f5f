// The key cache's groups: gpg's "group" option in both of its forms, the application's groups in
// the store, their edits through the cache with the signals they emit, and the group finders.
#include "keygrouptesthelpers.h"
#include "testenvironment.h"

#include <keycache/keycache.h>
#include <keycache/keygroup.h>
#include <keycache/keygroupconfig.h>

#include <QLoggingCategory>
#include <QObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace KeyGroupTests;
using Tamber::KeyCache;
using Tamber::KeyGroup;
using Tamber::KeyGroupConfig;
namespace Fixtures = Tamber::Tests::Fixtures;

// Runs one shared key cache through its group features against two sources, gpg.conf and a store
// file, and compares the groups, the signals and the store's content after each step. The setup
// writes both sources before anything can start the first listing; before each test function the
// store file is rewritten and, once the cache has listed, the groups are read anew. That gives a
// baseline of six groups: five from gpg.conf, then "stored". The order of the slots matters: the
// first test needs a cache that has not listed yet, and the last one replaces the cache's keys.
Q_DECLARE_METATYPE(KeyCache::KeyUsage)

namespace
{
// In milliseconds. QSignalSpy::wait() returns as soon as the signal comes, so the large value
// costs time only when a listing does not end.
constexpr int listingTimeout = 60000;

QString fpr(const Fixtures::OpenPGPKey &key)
{
    return QString::fromLatin1(key.fingerprint);
}

// Gives the group the source that the cache's edits accept. Groups with another source are built
// with the KeyGroup constructor directly where a test needs them, mostly to see them refused.
KeyGroup appGroup(const QString &id, const QString &name, const std::vector<GpgME::Key> &keys)
{
    KeyGroup group(id, name, keys, KeyGroup::ApplicationConfig);
    group.setIsImmutable(false);
    return group;
}

// The cache's signals in the order they came, with the group they carried.
class SignalRecorder
{
public:
    // The connections are direct ones within one thread, so the events are in the list by the time
    // the cache's call returns and tests can compare them without waiting. Signals sent before the
    // recorder was created are not in it, which tests use to leave their preparation out.
    explicit SignalRecorder(KeyCache *cache)
    {
        QObject::connect(cache, &KeyCache::keysMayHaveChanged, &m_context, [this]() {
            events << QStringLiteral("keysMayHaveChanged");
        });
        QObject::connect(cache, &KeyCache::groupAdded, &m_context, [this](const KeyGroup &group) {
            events << QStringLiteral("groupAdded ") + group.id();
            groups.push_back(group);
        });
        QObject::connect(cache, &KeyCache::groupUpdated, &m_context, [this](const KeyGroup &group) {
            events << QStringLiteral("groupUpdated ") + group.id();
            groups.push_back(group);
        });
        QObject::connect(cache, &KeyCache::groupRemoved, &m_context, [this](const KeyGroup &group) {
            events << QStringLiteral("groupRemoved ") + group.id();
            groups.push_back(group);
        });
    }

    QStringList events;
    // Filled by the three group signals only. Its indices therefore do not follow those of the
    // events: after "groupAdded new", "keysMayHaveChanged" there are two events but one group.
    std::vector<KeyGroup> groups;

private:
    // Receiver of the connections, so they end with the recorder although the cache lives on; the
    // lambdas would otherwise write through a dangling pointer. Declared last, it is destroyed
    // first, while both lists still exist.
    QObject m_context;
};

// Debug lines of the library while the object lives, so that tests can expect them.
class LibraryDebugOutput
{
public:
    // setFilterRules() replaces the rules of an earlier call instead of adding to them. Two of
    // these objects must not overlap: the first one destroyed would end the debug lines for the
    // other as well.
    LibraryDebugOutput()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("org.orvo.mox.dezivuzod.debug=true"));
    }
    ~LibraryDebugOutput()
    {
        QLoggingCategory::setFilterRules(QString());
    }
    // A copy's destructor would reset the rules while the first object still counts on them.
    LibraryDebugOutput(const LibraryDebugOutput &) = delete;
    LibraryDebugOutput &operator=(const LibraryDebugOutput &) = delete;
};
}

class KeyCacheGroupsTest : public QObject
{
    Q_OBJECT

private:
    // Held from the setup on, so that all test functions work on the same cache. Its listed keys,
    // group configuration and group list carry over from one function to the next unless init()
    // resets them.
    std::shared_ptr<KeyCache> m_cache;
    // The same object is given to the cache and used by the tests to read the file back. That
    // shows whether an edit reached the store and not just the cache's own list.
    std::shared_ptr<KeyGroupConfig> m_store;
    QString m_storePath;

    // Puts the store back to a single group with one member. The group counts in the tests (five
    // from gpg.conf plus one) and the names and keys expected of "stored" rest on this content.
    void writeBaseStore()
    {
        QVERIFY(writeFile(m_storePath, QByteArray("[Group-stored]\nName=Stored\nKeys=") + Fixtures::OpenPGP::rita.fingerprint + "\n"));
    }

    // The groups as the two sources hold them.
    void rereadGroups()
    {
        // The configuration has to be set first, because enabling the groups is what reads them,
        // and it does so even when they were enabled already. This also takes back a configuration
        // that a test such as withoutStore() left in the cache.
        m_cache->setGroupConfig(m_store);
        m_cache->setGroupsEnabled(true);
    }

private Q_SLOTS:
    // Nothing in here may ask the cache for keys or call groups(): that would start the first
    // listing, and groupsAfterListing() is there to see it happen.
    void initTestCase()
    {
        // gpg's own syntax (name, blanks, several key IDs or fingerprints) and gpgconf's
        // (name=fingerprint, one line per key). Written before the first listing and before the
        // first reading of gpgconf's option tree.
        QFile gpgConf(Tamber::Tests::gnupgHome() + QStringLiteral("/gpg.conf"));
        // Appending keeps what the file holds already.
        QVERIFY(gpgConf.open(QIODevice::Append));
        // Seven lines that end up as five groups. The two "alpha" lines merge into one group with
        // both keys, and "odd=a=b" is dropped because of its second equals sign. "team" loses its
        // unknown third member but keeps the other two, and "ghost" stays although its only member
        // is unknown.
        const QByteArray groupLines = QByteArray("group alpha=") + Fixtures::OpenPGP::nina.fingerprint + "\n"
            + "group alpha=" + Fixtures::OpenPGP::rita.fingerprint + "\n"
            + "group beta=" + Fixtures::OpenPGP::bruno.fingerprint + "\n"
            + "group team = " + Fixtures::OpenPGP::rita.keyId + " 0x" + QByteArray(Fixtures::OpenPGP::nina.keyId).toLower()
            + " DEADBEEFDEADBEEF\n"
            + "group   spaced   =   " + Fixtures::OpenPGP::sam.fingerprint + "\t " + Fixtures::OpenPGP::mia.fingerprint + "  \n"
            + "group odd=a=b\n"
            + "group ghost=" + unknownFingerprint + "\n";
        // The full length is compared, as a line cut short would only show up later as a puzzling
        // difference in the groups.
        QVERIFY(gpgConf.write(groupLines) == groupLines.size());
        // QFile buffers what is written, so the lines are sure to be in the file only after
        // closing, and gpg has to find them there.
        gpgConf.close();

        m_storePath = Tamber::Tests::temporaryRoot() + QStringLiteral("/groupstore/groupsrc");
        writeBaseStore();
        m_store = std::make_shared<KeyGroupConfig>(m_storePath);

        m_cache = KeyCache::mutableInstance();
        m_cache->setGroupConfig(m_store);
        // Before the first listing this only sets the flag.
        m_cache->setGroupsEnabled(true);
        QVERIFY(!m_cache->initialized());
        // Empty although "stored" is in the file already: unlike groups(), this call does not wait
        // for the first listing.
        QVERIFY(m_cache->configurableGroups().empty());
    }

    // Qt Test calls this before each data row as well, so a row never sees the edits of the row
    // before it.
    void init()
    {
        writeBaseStore();
        // Before the first test the cache has not listed, and the setup has already handed over
        // the store and set the flag. Reading again makes sense only after the listing.
        if (m_cache->initialized()) {
            rereadGroups();
        }
    }

    // The first test: groups() waits for the first listing, which reads both sources.
    void groupsAfterListing()
    {
        const std::vector<KeyGroup> groups = m_cache->groups();

        QVERIFY(m_cache->initialized());
        // The groups from gpg.conf come first, ordered by id and not as in the file, where "team"
        // stands before "spaced" and "ghost" comes last. The group of the store follows them.
        // Later tests rely on this when they look for "stored" at the end.
        QCOMPARE(idsOf(groups), (QStringList{QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("ghost"), QStringLiteral("spaced"),
                                             QStringLiteral("team"), QStringLiteral("stored")}));
        for (const KeyGroup &group : groups) {
            const bool fromGpg = group.id() != QLatin1String("stored");
            QCOMPARE(group.source(), fromGpg ? KeyGroup::GnuPGConfig : KeyGroup::ApplicationConfig);
            if (fromGpg) {
                // gpg knows one name per group, which serves as both id and name here.
                QCOMPARE(group.name(), group.id());
                QVERIFY(group.isImmutable());
            }
        }
        QCOMPARE(fingerprintsOf(groups.at(0).keys()), sorted({fpr(Fixtures::OpenPGP::nina), fpr(Fixtures::OpenPGP::rita)}));
        QCOMPARE(fingerprintsOf(groups.at(1).keys()), QStringList{fpr(Fixtures::OpenPGP::bruno)});
        // An unknown member does not remove the group, it only leaves it without that key.
        QVERIFY(groups.at(2).keys().empty());
        QCOMPARE(fingerprintsOf(groups.at(3).keys()), sorted({fpr(Fixtures::OpenPGP::sam), fpr(Fixtures::OpenPGP::mia)}));
        // Key IDs, with and without "0x" and in either case, name keys as well as fingerprints.
        QCOMPARE(fingerprintsOf(groups.at(4).keys()), sorted({fpr(Fixtures::OpenPGP::rita), fpr(Fixtures::OpenPGP::nina)}));
        QCOMPARE(groups.at(5).name(), QStringLiteral("Stored"));
        QCOMPARE(fingerprintsOf(groups.at(5).keys()), QStringList{fpr(Fixtures::OpenPGP::rita)});
        QCOMPARE(idsOf(m_cache->configurableGroups()), QStringList{QStringLiteral("stored")});
    }

    // ignoreMessage() is the check here: Qt Test fails the function if an announced message does
    // not come. The messages have to be announced, and the debug category switched on, before
    // rereadGroups() reads gpg's groups.
    void backendGroupLogLines()
    {
        const LibraryDebugOutput debugOutput;
        QTest::ignoreMessage(QtDebugMsg, "Ignoring invalid group config: \"odd=a=b\"");
        QTest::ignoreMessage(QtDebugMsg, "readGroupsFromBackendConfig Ignoring unknown key in group \"team\" : \"DEADBEEFDEADBEEF\"");
        QTest::ignoreMessage(QtDebugMsg, QStringLiteral("readGroupsFromBackendConfig Ignoring unknown key in group \"ghost\" : \"%1\"")
                                             .arg(QLatin1String(unknownFingerprint))
                                             .toUtf8()
                                             .constData());
        rereadGroups();
    }

    // Switching off empties the list and switching on reads both sources again, five groups and
    // one. Neither sends a signal, not even keysMayHaveChanged, so a user of the cache has to
    // fetch the groups itself after changing this setting.
    void setGroupsEnabled()
    {
        SignalRecorder recorder(m_cache.get());

        m_cache->setGroupsEnabled(false);
        QVERIFY(m_cache->groups().empty());
        m_cache->setGroupsEnabled(true);
        QCOMPARE(m_cache->groups().size(), std::size_t(6));
        QVERIFY(recorder.events.isEmpty());
    }

    // Two rows have a source other than the application's, one has no id. The last has the source
    // and id of the existing group; its other name and missing keys do not make it a new one,
    // since source and id alone tell groups apart.
    void insert_refused_data()
    {
        QTest::addColumn<KeyGroup>("group");

        QTest::newRow("from gpg.conf") << KeyGroup(QStringLiteral("new"), QStringLiteral("New"), {}, KeyGroup::GnuPGConfig);
        QTest::newRow("tag") << KeyGroup(QStringLiteral("new"), QStringLiteral("New"), {}, KeyGroup::Tags);
        QTest::newRow("null") << KeyGroup(QString(), QStringLiteral("No id"), {}, KeyGroup::ApplicationConfig);
        QTest::newRow("already present") << appGroup(QStringLiteral("stored"), QStringLiteral("Again"), {});
    }

    void insert_refused()
    {
        QFETCH(KeyGroup, group);
        SignalRecorder recorder(m_cache.get());

        // A refusal has to leave all three places as they were: no signal, the same number of
        // groups in the cache, the same group in the store.
        QVERIFY(!m_cache->insert(group));

        QVERIFY(recorder.events.isEmpty());
        QCOMPARE(m_cache->groups().size(), std::size_t(6));
        QCOMPARE(idsOf(m_store->readGroups()), QStringList{QStringLiteral("stored")});
    }

    void insert()
    {
        SignalRecorder recorder(m_cache.get());
        // One OpenPGP and one S/MIME key: a group of the application may mix the protocols.
        const KeyGroup group = appGroup(QStringLiteral("new"), QStringLiteral("New group"),
                                        {cachedKey(Fixtures::OpenPGP::nina), cachedKey(Fixtures::CMS::carla)});

        QVERIFY(m_cache->insert(group));

        // The specific signal comes before the general one, so a receiver of keysMayHaveChanged
        // has already been told which group it was.
        QCOMPARE(recorder.events, (QStringList{QStringLiteral("groupAdded new"), QStringLiteral("keysMayHaveChanged")}));
        QCOMPARE(recorder.groups.front().source(), KeyGroup::ApplicationConfig);
        QCOMPARE(fingerprintsOf(recorder.groups.front().keys()), fingerprintsOf(group.keys()));
        QCOMPARE(idsOf(m_cache->groups()).constLast(), QStringLiteral("new"));
        QCOMPARE(m_cache->group(QStringLiteral("new")).name(), group.name());
        // findById() returns a pointer, so the vector needs a name to outlive the checks on the
        // group found.
        const std::vector<KeyGroup> storedGroups = m_store->readGroups();
        const KeyGroup *stored = findById(storedGroups, QStringLiteral("new"));
        QVERIFY(stored);
        QCOMPARE(stored->name(), group.name());
        // Now the id is taken. The second insert must fail and add no event to the two recorded
        // above.
        QVERIFY(!m_cache->insert(group));
        QCOMPARE(recorder.events.size(), 2);
    }

    void update()
    {
        SignalRecorder recorder(m_cache.get());
        // Starts from the group as the cache holds it, so that rita remains a member. With nina
        // added, the updated group has to have both keys.
        KeyGroup changed = m_cache->group(QStringLiteral("stored"));
        changed.setName(QStringLiteral("Renamed"));
        QVERIFY(changed.insert(cachedKey(Fixtures::OpenPGP::nina)));

        QVERIFY(m_cache->update(changed));

        QCOMPARE(recorder.events, (QStringList{QStringLiteral("groupUpdated stored"), QStringLiteral("keysMayHaveChanged")}));
        QCOMPARE(recorder.groups.front().name(), QStringLiteral("Renamed"));
        const std::vector<KeyGroup> groups = m_cache->groups();
        QCOMPARE(idsOf(groups).constLast(), QStringLiteral("stored"));
        QCOMPARE(groups.back().name(), QStringLiteral("Renamed"));
        QCOMPARE(fingerprintsOf(groups.back().keys()), sorted({fpr(Fixtures::OpenPGP::nina), fpr(Fixtures::OpenPGP::rita)}));
        // The temporary vector lives until the end of the comparison, which is long enough for
        // this pointer but not for one kept in a variable.
        QCOMPARE(findById(m_store->readGroups(), QStringLiteral("stored"))->name(), QStringLiteral("Renamed"));

        // update() does not create a group: an unknown id is refused. The next line names a group
        // the cache does hold, but gpg's groups cannot be changed through it.
        QVERIFY(!m_cache->update(appGroup(QStringLiteral("unknown"), QStringLiteral("U"), {})));
        QVERIFY(!m_cache->update(KeyGroup(QStringLiteral("alpha"), QStringLiteral("alpha"), {}, KeyGroup::GnuPGConfig)));
        QCOMPARE(recorder.events.size(), 2);
    }

    void remove()
    {
        SignalRecorder recorder(m_cache.get());
        // Same source and id, other name and keys: still the same group.
        const KeyGroup callersGroup = appGroup(QStringLiteral("stored"), QStringLiteral("Other name"), {cachedKey(Fixtures::OpenPGP::mia)});

        QVERIFY(m_cache->remove(callersGroup));

        QCOMPARE(recorder.events, (QStringList{QStringLiteral("groupRemoved stored"), QStringLiteral("keysMayHaveChanged")}));
        // The signal carries the group as the caller passed it, not the one from the cache's list,
        // which was called "Stored".
        QCOMPARE(recorder.groups.front().name(), QStringLiteral("Other name"));
        QVERIFY(m_cache->group(QStringLiteral("stored")).isNull());
        QVERIFY(m_store->readGroups().empty());
        // The group is gone by now, so a second removal fails; gpg's own "alpha" is refused
        // because of its source. Neither adds an event.
        QVERIFY(!m_cache->remove(callersGroup));
        QVERIFY(!m_cache->remove(KeyGroup(QStringLiteral("alpha"), QStringLiteral("alpha"), {}, KeyGroup::GnuPGConfig)));
        QCOMPARE(recorder.events.size(), 2);
    }

    void saveConfigurableGroups()
    {
        const GpgME::Key rita = cachedKey(Fixtures::OpenPGP::rita);
        const GpgME::Key nina = cachedKey(Fixtures::OpenPGP::nina);
        // The given groups replace the application's groups as a whole: "stored" is not among them
        // and disappears. They are passed as b, a and come back as a, b.
        m_cache->saveConfigurableGroups({appGroup(QStringLiteral("b"), QStringLiteral("B"), {rita}), appGroup(QStringLiteral("a"), QStringLiteral("A"), {nina})});
        QCOMPARE(idsOf(m_cache->configurableGroups()), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
        SignalRecorder recorder(m_cache.get());

        // Against the existing a and b, this set lacks a (removed), has b again (updated) and
        // brings c (added). d is skipped because of its source. The events come in that order
        // whatever the order of the arguments, with one keysMayHaveChanged for the whole call.
        m_cache->saveConfigurableGroups({appGroup(QStringLiteral("c"), QStringLiteral("C"), {}), appGroup(QStringLiteral("b"), QStringLiteral("B2"), {nina}),
                                         KeyGroup(QStringLiteral("d"), QStringLiteral("From gpg"), {}, KeyGroup::GnuPGConfig)});

        QCOMPARE(recorder.events, (QStringList{QStringLiteral("groupRemoved a"), QStringLiteral("groupUpdated b"), QStringLiteral("groupAdded c"),
                                               QStringLiteral("keysMayHaveChanged")}));
        QCOMPARE(idsOf(m_cache->configurableGroups()), (QStringList{QStringLiteral("b"), QStringLiteral("c")}));
        QCOMPARE(m_cache->group(QStringLiteral("b")).name(), QStringLiteral("B2"));
        QCOMPARE(idsOf(m_store->readGroups()), (QStringList{QStringLiteral("b"), QStringLiteral("c")}));
        QVERIFY(m_cache->group(QStringLiteral("d")).isNull());
    }

    // Saving does not compare contents: a group that exists before and after counts as updated
    // even if nothing in it differs. Receivers must not take groupUpdated as proof of a change.
    void saveConfigurableGroups_unchanged()
    {
        SignalRecorder recorder(m_cache.get());

        m_cache->saveConfigurableGroups(m_cache->configurableGroups());

        QCOMPARE(recorder.events, (QStringList{QStringLiteral("groupUpdated stored"), QStringLiteral("keysMayHaveChanged")}));
    }

    // A group read while some of its keys were missing from the cache (a failed S/MIME listing)
    // lacks them; saving the groups must not remove them from the store for good.
    void saveConfigurableGroups_keepsMembersMissingFromCache()
    {
        const QString carla = QString::fromLatin1(Fixtures::CMS::carla.fingerprint);
        QVERIFY(writeFile(m_storePath, QStringLiteral("[Group-mixed]\nName=Mixed\nKeys=%1,%2\n").arg(carla, fpr(Fixtures::OpenPGP::rita)).toUtf8()));
        {
            // Carla's key is hidden for this block only. The groups are read and saved within it,
            // so the group being saved has one member while the store names two.
            const KeyHiddenFromCache hidden(cachedKey(Fixtures::CMS::carla));
            rereadGroups();
            QCOMPARE(fingerprintsOf(m_cache->group(QStringLiteral("mixed")).keys()), QStringList{fpr(Fixtures::OpenPGP::rita)});

            m_cache->saveConfigurableGroups(m_cache->configurableGroups());
        }

        // With the key back in the cache, a fresh reading shows what the store really holds. Had
        // the save written just the visible member, carla would be missing here.
        rereadGroups();
        QCOMPARE(fingerprintsOf(m_cache->group(QStringLiteral("mixed")).keys()), sorted({carla, fpr(Fixtures::OpenPGP::rita)}));
    }

    void withoutStore()
    {
        // Only the store goes away: the five groups from gpg.conf are still read, and the reading
        // warns about the missing configuration.
        m_cache->setGroupConfig(nullptr);
        QTest::ignoreMessage(QtWarningMsg, "readGroupsFromGroupsConfig group config not set");
        m_cache->setGroupsEnabled(true);
        QVERIFY(m_cache->configurableGroups().empty());
        QCOMPARE(m_cache->groups().size(), std::size_t(5));
        SignalRecorder recorder(m_cache.get());
        const KeyGroup group = appGroup(QStringLiteral("g"), QStringLiteral("G"), {});

        QTest::ignoreMessage(QtWarningMsg, "writeGroupToGroupsConfig group config not set");
        QVERIFY(!m_cache->insert(group));
        // Setting groups needs no store. It makes "g" known to the cache, so that the update and
        // the removal below fail for want of a store and not because the group is unknown.
        m_cache->setGroups({group});
        QTest::ignoreMessage(QtWarningMsg, "writeGroupToGroupsConfig group config not set");
        QVERIFY(!m_cache->update(group));
        QTest::ignoreMessage(QtWarningMsg, "removeGroupFromGroupsConfig group config not set");
        QVERIFY(!m_cache->remove(group));

        // The one event comes from setGroups(). The three failed edits send none, and the failed
        // removal leaves "g" in the list.
        QCOMPARE(recorder.events, QStringList{QStringLiteral("keysMayHaveChanged")});
        QCOMPARE(idsOf(m_cache->groups()), QStringList{QStringLiteral("g")});
    }

    // A store that cannot write: the edit fails and is not announced.
    void storeThatCannotWrite()
    {
        // A path below a regular file can be neither opened nor created, whatever the rights of
        // the user running the test.
        const QString blocker = Tamber::Tests::temporaryRoot() + QStringLiteral("/groupstore/not-a-folder");
        QVERIFY(writeFile(blocker, "a file where a folder would have to be"));
        // The groups are not read again here, so the cache keeps its list and only the next write
        // meets the new configuration. init() puts the usual store back before the next test.
        m_cache->setGroupConfig(std::make_shared<KeyGroupConfig>(blocker + QStringLiteral("/groupsrc")));
        SignalRecorder recorder(m_cache.get());

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^writeGroup Error: writing the file failed:")));
        QVERIFY(!m_cache->insert(appGroup(QStringLiteral("g"), QStringLiteral("G"), {})));

        QVERIFY(recorder.events.isEmpty());
        QVERIFY(m_cache->group(QStringLiteral("g")).isNull());
    }

    // The groups searched are those set in findGroup(). Several share a name, so the expected id
    // tells which one was found; a row without an id expects a null group.
    void findGroup_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<GpgME::Protocol>("protocol");
        QTest::addColumn<KeyCache::KeyUsage>("usage");
        QTest::addColumn<QString>("id");

        QTest::newRow("OpenPGP encryption skips S/MIME") << QStringLiteral("team") << GpgME::OpenPGP << KeyCache::UsageEncrypt << QStringLiteral("pgp");
        QTest::newRow("S/MIME encryption") << QStringLiteral("team") << GpgME::CMS << KeyCache::UsageEncrypt << QStringLiteral("cms");
        // Both groups named "team" fit, and the first in the list wins. In the first row that same
        // group is passed over because its key is an S/MIME one.
        QTest::newRow("any") << QStringLiteral("team") << GpgME::UnknownProtocol << KeyCache::UsageAny << QStringLiteral("cms");
        // One unfit member rules out the whole group: sam cannot encrypt, so "signonly" fails in
        // spite of its other key, and the search goes on to the next group of that name.
        QTest::newRow("sign-only member cannot encrypt") << QStringLiteral("signers") << GpgME::OpenPGP << KeyCache::UsageEncrypt
                                                         << QStringLiteral("encrypters");
        QTest::newRow("sign-only member signs") << QStringLiteral("signers") << GpgME::OpenPGP << KeyCache::UsageSign << QStringLiteral("signonly");
        QTest::newRow("certify") << QStringLiteral("signers") << GpgME::OpenPGP << KeyCache::UsageCertify << QStringLiteral("signonly");
        // The condition is on each member, so a group without members meets any protocol and any
        // valid usage.
        QTest::newRow("empty group fits all") << QStringLiteral("empty") << GpgME::CMS << KeyCache::UsageAuthenticate << QStringLiteral("empty");
        QTest::newRow("nobody authenticates") << QStringLiteral("team") << GpgME::UnknownProtocol << KeyCache::UsageAuthenticate << QString();
        QTest::newRow("case matters") << QStringLiteral("Team") << GpgME::UnknownProtocol << KeyCache::UsageAny << QString();
        QTest::newRow("unknown name") << QStringLiteral("nobody") << GpgME::UnknownProtocol << KeyCache::UsageAny << QString();
    }

    void findGroup()
    {
        QFETCH(QString, name);
        QFETCH(GpgME::Protocol, protocol);
        QFETCH(KeyCache::KeyUsage, usage);
        QFETCH(QString, id);
        // The order is part of the test: "cms" has to stand before "pgp", and "signonly" before
        // "encrypters", for the rows to show when a first match is taken or skipped.
        m_cache->setGroups({
            KeyGroup(QStringLiteral("cms"), QStringLiteral("team"), {cachedKey(Fixtures::CMS::carla)}, KeyGroup::GnuPGConfig),
            appGroup(QStringLiteral("pgp"), QStringLiteral("team"), {cachedKey(Fixtures::OpenPGP::rita), cachedKey(Fixtures::OpenPGP::nina)}),
            appGroup(QStringLiteral("signonly"), QStringLiteral("signers"), {cachedKey(Fixtures::OpenPGP::sam), cachedKey(Fixtures::OpenPGP::own)}),
            appGroup(QStringLiteral("encrypters"), QStringLiteral("signers"), {cachedKey(Fixtures::OpenPGP::own)}),
            appGroup(QStringLiteral("empty"), QStringLiteral("empty"), {}),
        });

        const KeyGroup group = m_cache->findGroup(name, protocol, usage);

        QCOMPARE(group.id(), id);
        QCOMPARE(group.isNull(), id.isEmpty());
    }

    void findGroup_invalidUsage()
    {
        // All groups are empty, and still none is found: the usage is checked even where there is
        // no key to apply it to. "other" adds no third message because the name is compared first.
        m_cache->setGroups({appGroup(QStringLiteral("one"), QStringLiteral("same"), {}), appGroup(QStringLiteral("two"), QStringLiteral("same"), {}),
                            appGroup(QStringLiteral("three"), QStringLiteral("other"), {})});
        const LibraryDebugOutput debugOutput;
        // Once per group of that name.
        QTest::ignoreMessage(QtDebugMsg, "allKeysAllowUsage called with invalid usage 5");
        QTest::ignoreMessage(QtDebugMsg, "allKeysAllowUsage called with invalid usage 5");

        QVERIFY(m_cache->findGroup(QStringLiteral("same"), GpgME::UnknownProtocol, KeyCache::KeyUsage(5)).isNull());
    }

    void getGroupKeys()
    {
        const GpgME::Key rita = cachedKey(Fixtures::OpenPGP::rita);
        const GpgME::Key nina = cachedKey(Fixtures::OpenPGP::nina);
        // Keys are collected from all groups of the name, whatever their source: {rita} and {rita,
        // nina} give two keys, with rita once. The group "other" between them adds nothing.
        m_cache->setGroups({appGroup(QStringLiteral("one"), QStringLiteral("dup"), {rita}), appGroup(QStringLiteral("two"), QStringLiteral("other"), {cachedKey(Fixtures::OpenPGP::mia)}),
                            KeyGroup(QStringLiteral("three"), QStringLiteral("dup"), {rita, nina}, KeyGroup::GnuPGConfig)});

        QCOMPARE(fingerprintsOf(m_cache->getGroupKeys(QStringLiteral("dup"))), sorted({fpr(Fixtures::OpenPGP::rita), fpr(Fixtures::OpenPGP::nina)}));
        QVERIFY(m_cache->getGroupKeys(QStringLiteral("Dup")).empty());
    }

    void groupById()
    {
        // An id is unique only within a source. For the shared id the first group in the list is
        // returned, here gpg's, while configurableGroups() picks by source and so still lists the
        // one of the store.
        m_cache->setGroups({appGroup(QStringLiteral("x"), QStringLiteral("X"), {}), KeyGroup(QStringLiteral("shared"), QStringLiteral("From gpg"), {}, KeyGroup::GnuPGConfig),
                            appGroup(QStringLiteral("shared"), QStringLiteral("From the store"), {})});

        QCOMPARE(m_cache->group(QStringLiteral("shared")).source(), KeyGroup::GnuPGConfig);
        QVERIFY(m_cache->group(QStringLiteral("none")).isNull());
        QVERIFY(m_cache->group(QString()).isNull());
        QCOMPARE(idsOf(m_cache->configurableGroups()), (QStringList{QStringLiteral("x"), QStringLiteral("shared")}));
    }

    // Groups set by hand last until the next completed listing, which reads the sources again.
    void listingReplacesSetGroups()
    {
        // Connected before reload(), so that the signal cannot be missed. reload() only starts the
        // listing, and wait() runs the event loop until it ends.
        QSignalSpy done(m_cache.get(), &KeyCache::keyListingDone);
        m_cache->setGroups({appGroup(QStringLiteral("temporary"), QStringLiteral("T"), {})});
        QCOMPARE(idsOf(m_cache->groups()), QStringList{QStringLiteral("temporary")});

        m_cache->reload();

        QVERIFY(done.wait(listingTimeout));
        QCOMPARE(m_cache->groups().size(), std::size_t(6));
        QVERIFY(m_cache->group(QStringLiteral("temporary")).isNull());
    }

    // Last: the cache holds only the given keys from here on.
    void setKeys()
    {
        const std::vector<KeyGroup> groupsBefore = m_cache->groups();
        QSignalSpy done(m_cache.get(), &KeyCache::keyListingDone);
        QSignalSpy changed(m_cache.get(), &KeyCache::keysMayHaveChanged);

        // The arguments are looked up while the cache still has all its keys. The call then sends
        // both signals before it returns, so the spies are read without waiting.
        m_cache->setKeys({cachedKey(Fixtures::OpenPGP::rita), cachedKey(Fixtures::CMS::carla)});

        QCOMPARE(fingerprintsOf(m_cache->keys()), sorted({fpr(Fixtures::OpenPGP::rita), QString::fromLatin1(Fixtures::CMS::carla.fingerprint)}));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(done.count(), 1);
        // The signal's first argument is the listing's result. Code that waits for a listing gets
        // one without an error here too, although gpg was not asked.
        QCOMPARE(done.at(0).at(0).value<GpgME::KeyListResult>().error().code(), 0);
        QCOMPARE(m_cache->refreshInterval(), 0);
        QVERIFY(m_cache->initialized());
        // Replacing the keys leaves the group list alone, even for groups whose members are no
        // longer in the cache.
        QCOMPARE(idsOf(m_cache->groups()), idsOf(groupsBefore));
    }
};

TAMBER_TEST_MAIN_WITH_KEYS(KeyCacheGroupsTest)

#include "tst_keycachegroups.moc"
