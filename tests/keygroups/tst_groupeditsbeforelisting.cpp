// Group edits through a key cache that has not finished its first listing: writing a group reads it
// back from the store, which waits for that listing, and the listing reads the store's groups anew,
// the new group among them. The edit must not leave the group in the cache's list twice.
#include "keygrouptesthelpers.h"
#include "keylisting.h"
#include "testenvironment.h"

#include <keycache/keycache.h>
#include <keycache/keygroup.h>
#include <keycache/keygroupconfig.h>

#include <QObject>
#include <QTest>

#include <memory>

using namespace KeyGroupTests;
using Tamber::KeyCache;
using Tamber::KeyGroup;
using Tamber::KeyGroupConfig;
namespace Fixtures = Tamber::Tests::Fixtures;

class GroupEditsBeforeListingTest : public QObject
{
    Q_OBJECT

private:
    std::shared_ptr<KeyCache> m_cache;
    QString m_storePath;
    QStringList m_events;

    // A new cache that has not listed yet (the last holder of the previous one lets go first), over
    // the store with the group "old".
    void freshCache()
    {
        m_cache.reset();
        m_events.clear();
        QVERIFY(writeFile(m_storePath, QByteArray("[Group-old]\nName=Old\nKeys=") + Fixtures::OpenPGP::nina.fingerprint + "\n"));
        m_cache = KeyCache::mutableInstance();
        QVERIFY(!m_cache->initialized());
        m_cache->setGroupConfig(std::make_shared<KeyGroupConfig>(m_storePath));
        m_cache->setGroupsEnabled(true);
        QObject::connect(m_cache.get(), &KeyCache::keyListingDone, this, [this]() {
            m_events << QStringLiteral("keyListingDone");
        });
        QObject::connect(m_cache.get(), &KeyCache::groupAdded, this, [this](const KeyGroup &group) {
            m_events << QStringLiteral("groupAdded ") + group.id();
        });
        QObject::connect(m_cache.get(), &KeyCache::groupUpdated, this, [this](const KeyGroup &group) {
            m_events << QStringLiteral("groupUpdated ") + group.id();
        });
    }

    static KeyGroup applicationGroup(const QString &id, const QString &name, const std::vector<GpgME::Key> &keys)
    {
        KeyGroup group(id, name, keys, KeyGroup::ApplicationConfig);
        group.setIsImmutable(false);
        return group;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_storePath = Tamber::Tests::temporaryRoot() + QStringLiteral("/groupstore/groupsrc");
    }

    void insertBeforeTheFirstListing()
    {
        freshCache();
        // Listed here directly, so that asking for it does not start the cache's listing.
        const GpgME::Key rita = Tamber::Tests::fixtureKey(Fixtures::OpenPGP::rita);
        QVERIFY(!rita.isNull());

        QVERIFY(m_cache->insert(applicationGroup(QStringLiteral("new"), QStringLiteral("New"), {rita})));

        QVERIFY(m_cache->initialized());
        QCOMPARE(m_events, (QStringList{QStringLiteral("keyListingDone"), QStringLiteral("groupAdded new")}));
        const std::vector<KeyGroup> groups = m_cache->groups();
        QCOMPARE(idsOf(groups), (QStringList{QStringLiteral("old"), QStringLiteral("new")}));
        QCOMPARE(fingerprintsOf(groups.back().keys()), QStringList{QString::fromLatin1(Fixtures::OpenPGP::rita.fingerprint)});
    }

    // A group set by the host before the first listing, changed before that listing ended.
    void updateBeforeTheFirstListing()
    {
        freshCache();
        const GpgME::Key nina = Tamber::Tests::fixtureKey(Fixtures::OpenPGP::nina);
        QVERIFY(!nina.isNull());
        m_cache->setGroups({applicationGroup(QStringLiteral("old"), QStringLiteral("Old"), {nina})});
        QVERIFY(!m_cache->initialized());

        QVERIFY(m_cache->update(applicationGroup(QStringLiteral("old"), QStringLiteral("Renamed"), {nina})));

        QVERIFY(m_cache->initialized());
        QCOMPARE(m_events, (QStringList{QStringLiteral("keyListingDone"), QStringLiteral("groupUpdated old")}));
        const std::vector<KeyGroup> groups = m_cache->groups();
        QCOMPARE(idsOf(groups), QStringList{QStringLiteral("old")});
        QCOMPARE(groups.front().name(), QStringLiteral("Renamed"));
    }

    void cleanupTestCase()
    {
        m_cache.reset();
    }
};

TAMBER_TEST_MAIN_WITH_KEYS(GroupEditsBeforeListingTest)

#include "tst_groupeditsbeforelisting.moc"
