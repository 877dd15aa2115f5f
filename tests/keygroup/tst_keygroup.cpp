/*
 * Exercises KeyGroup as a value type against real OpenPGP keys: construction, key set rules, copy
 * and move, use in containers, debug text and lookup through Qt's meta-type system. initTestCase()
 * generates three keys with gpg and stores them sorted by fingerprint in m_keys, which the tests
 * index but leave unchanged. Most tests start from makeGroup() and check key sets with
 * fingerprintsOf(), so both content and order are compared. GroupCarrier serves the
 * queued-connection test, and keyWithoutFingerprint() supplies the edge case of the key ordering.
 */
#include "testenvironment.h"

#include <keycache/keygroup.h>

#include <gpgme++/context.h>
#include <gpgme++/global.h>
#include <gpgme++/keylistresult.h>

#include <gpgme.h>

#include <QMetaType>
#include <QObject>
#include <QSignalSpy>
#include <QTest>
#include <QVariant>

#include <cstdlib>
#include <memory>
#include <utility>

using Tamber::KeyGroup;

namespace
{
// A key that is not null but carries no fingerprint at all, as a key built by hand may be.
GpgME::Key keyWithoutFingerprint()
{
    // calloc() zeroes the struct, so its pointers are null; that is why primaryFingerprint()
    // returns nullptr for this key, as insertAndErase() checks.
    auto *raw = static_cast<gpgme_key_t>(std::calloc(1, sizeof(struct _gpgme_key)));
    // The one reference counted here is handed to the Key below. Passing false makes the Key adopt
    // it without adding another, so the struct is released with the last Key copy; true would leak
    // it.
    raw->_refs = 1;
    return GpgME::Key(raw, false);
}

// Streams a marker after the group, so the result also shows whether the group's operator<< left
// the stream's spacing as it found it. A null group gives "Nullnext" without automatic spaces.
QString debugText(const KeyGroup &group, bool autoInsertSpaces)
{
    QString text;
    QDebug debug(&text);
    debug.setAutoInsertSpaces(autoInsertSpaces);
    debug << group << "next";
    return text;
}

// Copies into QByteArray so that vectors compare by text; raw const char pointers would compare by
// address. The order is the set's own iteration order, so callers check the sorting too.
std::vector<QByteArray> fingerprintsOf(const KeyGroup::Keys &keys)
{
    std::vector<QByteArray> fingerprints;
    for (const GpgME::Key &key : keys) {
        fingerprints.emplace_back(key.primaryFingerprint());
    }
    return fingerprints;
}

// Carries a group through a queued, string-based connection: the type is found by its name.
class GroupCarrier : public QObject
{
    Q_OBJECT
public:
    // Starts null and is filled by receive(), so isNull() turning false tells the test that the
    // queued call has arrived.
    KeyGroup received;
Q_SIGNALS:
    // The type is spelled with its namespace because moc records the parameter as written, and
    // that text must match both the SIGNAL() string and the registered type name.
    void send(const Tamber::KeyGroup &group);
public Q_SLOTS:
    void receive(const Tamber::KeyGroup &group)
    {
        received = group;
    }
};
}

// Qt Test calls initTestCase() ahead of the test functions wherever it is declared, and runs none
// of them if it fails. The tests can therefore index m_keys[0] to m_keys[2] without checking the
// size.
class KeyGroupTest : public QObject
{
    Q_OBJECT

    // Sorted by fingerprint.
    std::vector<GpgME::Key> m_keys;

    // Returns the keyring's public keys sorted by fingerprint, or an empty vector if no context or
    // listing can be started. Errors are not reported, so callers compare the size to notice them.
    static std::vector<GpgME::Key> listKeys(unsigned int mode)
    {
        std::vector<GpgME::Key> keys;
        std::unique_ptr<GpgME::Context> context(GpgME::Context::createForProtocol(GpgME::OpenPGP));
        if (!context) {
            return keys;
        }
        context->setKeyListMode(mode);
        if (context->startKeyListing().code() != 0) {
            return keys;
        }
        // The loop has no condition of its own: at the end of the listing nextKey() sets an error
        // and returns a null key. A real error midway ends it the same way and leaves a shorter
        // list.
        for (GpgME::Error error;;) {
            GpgME::Key key = context->nextKey(error);
            if (error.code() != 0 || key.isNull()) {
                break;
            }
            keys.push_back(key);
        }
        context->endKeyListing();
        // Fingerprints differ with each generated key, so sorting gives the indexes a meaning:
        // m_keys[0] has the lowest fingerprint and may belong to any of the three user IDs. Two
        // listings of the same keyring also line up index by index.
        std::sort(keys.begin(), keys.end(), Tamber::_detail::ByFingerprint<std::less>());
        return keys;
    }

    // debugOutput() and several other tests expect this id, name and source literally, so changing
    // them here means changing those expectations.
    KeyGroup makeGroup(const std::vector<GpgME::Key> &keys = {}) const
    {
        return KeyGroup(QStringLiteral("group-id"), QStringLiteral("Team"), keys, KeyGroup::ApplicationConfig);
    }

private Q_SLOTS:
    // Runs first, before anything in this program touched the types: only the library's own
    // registration can make the names known.
    void metaTypesAreKnownByName()
    {
        // The lookup by name has to come before fromType(): using the type that way may itself
        // make the name known, and the check would then prove nothing about the library's
        // registration.
        const QMetaType groupType = QMetaType::fromName("Tamber::KeyGroup");
        QVERIFY(groupType.isValid());
        QCOMPARE(groupType, QMetaType::fromType<KeyGroup>());
        const QMetaType vectorType = QMetaType::fromName("std::vector<Tamber::KeyGroup>");
        QVERIFY(vectorType.isValid());
        QCOMPARE(vectorType, QMetaType::fromType<std::vector<KeyGroup>>());
    }

    void initTestCase()
    {
        GpgME::initializeLibrary();
        // Batch mode and loopback pinentry let gpg run without a prompt. QCOMPARE leaves the
        // function at the first non-zero result, so a failed generation stops the whole test
        // program here.
        for (const char *uid : {"Ann <ann@example.org>", "Bob <bob@example.org>", "Cyd <cyd@example.org>"}) {
            QCOMPARE(Tamber::Tests::runGnuPG(QStringLiteral("gpg"),
                                             {QStringLiteral("--batch"), QStringLiteral("--pinentry-mode"),
                                              QStringLiteral("loopback"), QStringLiteral("--passphrase"), QString(),
                                              QStringLiteral("--quick-gen-key"), QString::fromLatin1(uid),
                                              QStringLiteral("ed25519"), QStringLiteral("sign"), QStringLiteral("never")}),
                     0);
        }
        m_keys = listKeys(GpgME::Local);
        // Exactly three also means that the keyring was empty before; a key already present would
        // shift the indexes.
        QCOMPARE(m_keys.size(), std::size_t(3));
    }

    void groupsTravelInVariantsAndQueuedConnections()
    {
        KeyGroup group = makeGroup({m_keys[0]});
        const QVariant variant = QVariant::fromValue(group);
        QCOMPARE(variant.metaType(), QMetaType::fromName("Tamber::KeyGroup"));
        QCOMPARE(variant.value<KeyGroup>().id(), group.id());

        const QVariant list = QVariant::fromValue(std::vector<KeyGroup>{group, makeGroup()});
        QCOMPARE(list.value<std::vector<KeyGroup>>().size(), std::size_t(2));

        GroupCarrier carrier;
        // For a queued connection the string-based connect() resolves the argument types by name
        // at once and fails for an unknown type, hence the check on its result.
        QVERIFY(QObject::connect(&carrier, SIGNAL(send(Tamber::KeyGroup)), &carrier, SLOT(receive(Tamber::KeyGroup)),
                                 Qt::QueuedConnection));
        // Emitting only posts an event holding a copy of the group; receive() runs once the QTRY
        // macro below processes events.
        Q_EMIT carrier.send(group);
        QTRY_VERIFY_WITH_TIMEOUT(!carrier.received.isNull(), 5000);
        QCOMPARE(carrier.received.name(), QStringLiteral("Team"));
        QCOMPARE(carrier.received.keys().size(), std::size_t(1));
    }

    void defaultConstructedGroupIsNull()
    {
        const KeyGroup group;
        QVERIFY(group.isNull());
        QVERIFY(group.id().isEmpty());
        QVERIFY(group.name().isEmpty());
        QVERIFY(group.keys().empty());
        QCOMPARE(group.source(), KeyGroup::UnknownSource);
        // A group without data reports itself immutable. moveHandsTheDataOver() expects the same
        // answers from a moved-from group.
        QVERIFY(group.isImmutable());
    }

    void constructorTakesFieldsAndKeepsFirstOfEqualKeys()
    {
        // The same key from another listing, told apart by the listing mode it was made with.
        const std::vector<GpgME::Key> withSignatures = listKeys(GpgME::Local | GpgME::Signatures);
        QCOMPARE(withSignatures.size(), m_keys.size());
        const GpgME::Key first = withSignatures[1];
        const GpgME::Key again = m_keys[1];
        QCOMPARE(QByteArray(first.primaryFingerprint()), QByteArray(again.primaryFingerprint()));
        // Guards the last check of this test: if both listings carried the same mode, it could not
        // tell which of the two equal keys was kept.
        QVERIFY(first.keyListMode() != again.keyListMode());
        // Given in the order 2, 1 with signatures, 1 without, 0; the group must end up with 0, 1,
        // 2.
        const KeyGroup group(QStringLiteral("id-1"), QStringLiteral("Name"), {m_keys[2], first, again, m_keys[0]},
                             KeyGroup::GnuPGConfig);
        QCOMPARE(group.id(), QStringLiteral("id-1"));
        QCOMPARE(group.name(), QStringLiteral("Name"));
        QCOMPARE(group.source(), KeyGroup::GnuPGConfig);
        QVERIFY(group.isImmutable());
        QVERIFY(!group.isNull());
        QCOMPARE(fingerprintsOf(group.keys()),
                 (std::vector<QByteArray>{m_keys[0].primaryFingerprint(), m_keys[1].primaryFingerprint(),
                                          m_keys[2].primaryFingerprint()}));
        // find() matches by fingerprint, so the plain key locates whichever object was stored, and
        // its listing mode reveals that it is the first one.
        QCOMPARE(group.keys().find(m_keys[1])->keyListMode(), first.keyListMode());
    }

    void emptyIdMakesGroupNull()
    {
        const KeyGroup group(QString(), QStringLiteral("Name"), {m_keys[0]}, KeyGroup::Tags);
        QVERIFY(group.isNull());
        // Being null depends on the id alone: the key passed in is still stored, although the
        // debug text is just "Null".
        QCOMPARE(group.keys().size(), std::size_t(1));
        QCOMPARE(debugText(group, false), QStringLiteral("Nullnext"));
    }

    void keyOrderPutsKeysWithoutFingerprintFirst()
    {
        const Tamber::_detail::ByFingerprint<std::less> less;
        const GpgME::Key noFingerprint = keyWithoutFingerprint();
        // These three checks are what a sorted set needs from its order: a missing fingerprint
        // sorts before a present one, never the reverse, and two missing ones are equivalent, so
        // neither is less.
        QVERIFY(less(noFingerprint, m_keys[0]));
        QVERIFY(!less(m_keys[0], noFingerprint));
        QVERIFY(!less(noFingerprint, keyWithoutFingerprint()));
        QVERIFY(less(m_keys[0], m_keys[1]));
        QVERIFY(!less(m_keys[1], m_keys[0]));
        // Compared as stored: a lower-case spelling is another fingerprint.
        const std::string lower = QByteArray(m_keys[0].primaryFingerprint()).toLower().toStdString();
        QVERIFY(!Tamber::_detail::ByFingerprint<std::equal_to>()(m_keys[0], lower));
        QVERIFY(Tamber::_detail::ByFingerprint<std::equal_to>()(m_keys[0], std::string(m_keys[0].primaryFingerprint())));
    }

    void insertAndErase()
    {
        KeyGroup group = makeGroup({m_keys[0]});
        QVERIFY(!group.insert(GpgME::Key()));
        QCOMPARE(group.keys().size(), std::size_t(1));
        // A copy of a stored key has the same fingerprint and counts as a duplicate, so insert()
        // returns false and the size stays 1.
        QVERIFY(!group.insert(GpgME::Key(m_keys[0])));
        QVERIFY(group.insert(m_keys[1]));
        QCOMPARE(group.keys().size(), std::size_t(2));

        QVERIFY(group.insert(keyWithoutFingerprint()));
        // Each call builds a separate key object, yet without fingerprints the two are equivalent,
        // so the group can hold at most one such key.
        QVERIFY(!group.insert(keyWithoutFingerprint()));
        QCOMPARE(group.keys().size(), std::size_t(3));
        QVERIFY(group.keys().begin()->primaryFingerprint() == nullptr);

        QVERIFY(!group.erase(GpgME::Key()));
        QVERIFY(!group.erase(m_keys[2]));
        QVERIFY(group.erase(GpgME::Key(m_keys[1])));
        QVERIFY(!group.erase(m_keys[1]));
        // The count runs 1, then 2 with m_keys[1], 3 with the key without fingerprint, and back to
        // 2 after the one successful erase.
        QCOMPARE(group.keys().size(), std::size_t(2));
    }

    void setters()
    {
        KeyGroup group = makeGroup({m_keys[0]});
        group.setName(QStringLiteral("Renamed"));
        QCOMPARE(group.name(), QStringLiteral("Renamed"));
        QCOMPARE(group.id(), QStringLiteral("group-id"));
        group.setIsImmutable(false);
        QVERIFY(!group.isImmutable());

        // Three entries, out of order and with one repeated, must become two sorted keys,
        // replacing the previous m_keys[0] rather than adding to it.
        group.setKeys(std::vector<GpgME::Key>{m_keys[2], m_keys[1], GpgME::Key(m_keys[2])});
        QCOMPARE(fingerprintsOf(group.keys()),
                 (std::vector<QByteArray>{m_keys[1].primaryFingerprint(), m_keys[2].primaryFingerprint()}));

        const KeyGroup other = makeGroup({m_keys[0]});
        group.setKeys(other.keys());
        QCOMPARE(fingerprintsOf(group.keys()), std::vector<QByteArray>{m_keys[0].primaryFingerprint()});
        // The group's own set: nothing to do, nothing lost.
        group.setKeys(group.keys());
        QCOMPARE(fingerprintsOf(group.keys()), std::vector<QByteArray>{m_keys[0].primaryFingerprint()});
    }

    void copiesAreDeep()
    {
        KeyGroup original(QStringLiteral("id"), QStringLiteral("Name"), {m_keys[0]}, KeyGroup::Tags);
        original.setIsImmutable(false);

        KeyGroup copy(original);
        // Starts with other keys, another id and another source, so the loop below shows that
        // assignment replaces all the fields and does not merge the key sets.
        KeyGroup assigned = makeGroup({m_keys[1], m_keys[2]});
        assigned = original;
        for (const KeyGroup *group : {&copy, &assigned}) {
            QCOMPARE(group->id(), QStringLiteral("id"));
            QCOMPARE(group->name(), QStringLiteral("Name"));
            QCOMPARE(group->source(), KeyGroup::Tags);
            QVERIFY(!group->isImmutable());
            QCOMPARE(fingerprintsOf(group->keys()), std::vector<QByteArray>{m_keys[0].primaryFingerprint()});
        }

        // Changes name, keys and flag of the original after copying; if data were shared, the
        // checks on copy and assigned would see "Changed", two keys or the immutable flag.
        original.setName(QStringLiteral("Changed"));
        original.insert(m_keys[1]);
        original.setIsImmutable(true);
        QCOMPARE(copy.name(), QStringLiteral("Name"));
        QCOMPARE(assigned.keys().size(), std::size_t(1));
        QVERIFY(!assigned.isImmutable());

        KeyGroup &self = assigned;
        // Goes through a reference so that operator= receives its own object. An implementation
        // that discarded its data before reading the source would lose the name here.
        assigned = self;
        QCOMPARE(assigned.name(), QStringLiteral("Name"));
    }

    void moveHandsTheDataOver_data()
    {
        QTest::addColumn<bool>("byAssignment");
        QTest::newRow("move constructor") << false;
        QTest::newRow("move assignment") << true;
    }

    void moveHandsTheDataOver()
    {
        QFETCH(bool, byAssignment);
        KeyGroup source = makeGroup({m_keys[0], m_keys[1]});
        source.setIsImmutable(false);
        KeyGroup target;
        if (byAssignment) {
            target = std::move(source);
        } else {
            // The constructed group is then copied into target, so the checks below serve both
            // data rows, and source is moved from in either case.
            KeyGroup constructed(std::move(source));
            target = constructed;
        }
        QCOMPARE(target.id(), QStringLiteral("group-id"));
        QCOMPARE(target.keys().size(), std::size_t(2));
        QVERIFY(!target.isImmutable());

        // The moved-from group has no data and ignores every setter.
        QVERIFY(source.isNull());
        QCOMPARE(source.source(), KeyGroup::UnknownSource);
        QVERIFY(source.keys().empty());
        QVERIFY(source.isImmutable());
        source.setName(QStringLiteral("x"));
        // Both setKeys() overloads, the one taking a vector and the one taking a key set, must
        // cope with a group that has no data.
        source.setKeys(std::vector<GpgME::Key>{m_keys[2]});
        source.setKeys(target.keys());
        source.setIsImmutable(false);
        QVERIFY(!source.insert(m_keys[2]));
        QVERIFY(!source.erase(m_keys[0]));
        QVERIFY(source.name().isEmpty());
        QVERIFY(source.keys().empty());
        QVERIFY(source.isImmutable());
        QCOMPARE(debugText(source, false), QStringLiteral("Nullnext"));
    }

    // Containers and algorithms copy, assign and move moved-from elements around.
    void movedFromGroupsCanBeCopiedAndAssigned()
    {
        KeyGroup movedFrom = makeGroup({m_keys[0]});
        KeyGroup taker(std::move(movedFrom));

        const KeyGroup copy(movedFrom);
        QVERIFY(copy.isNull());
        QVERIFY(copy.keys().empty());
        // Copying a group without data gives another one without data, not an empty group that
        // accepts keys. The insert goes to a temporary because copy is const.
        QVERIFY(!KeyGroup(copy).insert(m_keys[0]));

        KeyGroup assigned = makeGroup({m_keys[1]});
        // The target held a key before, so this shows that assigning from a moved-from group
        // clears it instead of leaving the old content.
        assigned = movedFrom;
        QVERIFY(assigned.isNull());
        QVERIFY(assigned.keys().empty());
        QCOMPARE(assigned.source(), KeyGroup::UnknownSource);

        KeyGroup moveAssigned = makeGroup({m_keys[1]});
        moveAssigned = std::move(assigned);
        QVERIFY(moveAssigned.isNull());

        // Assigning a value to a moved-from group brings it back to life.
        movedFrom = taker;
        QCOMPARE(movedFrom.id(), QStringLiteral("group-id"));
        // The revived group now has two keys while taker keeps one, so the assignment made its own
        // data. Those two keys are what moveAssigned holds afterwards.
        QVERIFY(movedFrom.insert(m_keys[2]));
        QCOMPARE(taker.keys().size(), std::size_t(1));
        moveAssigned = std::move(movedFrom);
        QCOMPARE(moveAssigned.keys().size(), std::size_t(2));
        QVERIFY(movedFrom.isNull());
        movedFrom = KeyGroup(QStringLiteral("new"), QStringLiteral("New"), {}, KeyGroup::Tags);
        QCOMPARE(movedFrom.id(), QStringLiteral("new"));

        KeyGroup &self = moveAssigned;
        // Self-move must keep the content. Moving the data out first and then storing the emptied
        // source would leave no keys instead of two.
        moveAssigned = std::move(self);
        QCOMPARE(moveAssigned.keys().size(), std::size_t(2));
    }

    void groupsInContainers()
    {
        std::vector<KeyGroup> groups;
        // Twenty push_back() calls make the vector grow repeatedly, so groups already stored are
        // relocated along the way.
        for (int i = 0; i < 20; ++i) {
            groups.push_back(KeyGroup(QString::number(i), QStringLiteral("G%1").arg(i), {m_keys[i % 3]},
                                      KeyGroup::ApplicationConfig));
        }
        // Names compare as text, descending: "G9" comes first and "G19" stands after "G2".
        std::sort(groups.begin(), groups.end(), [](const KeyGroup &lhs, const KeyGroup &rhs) {
            return lhs.name() > rhs.name();
        });
        // remove_if() moves the survivors forward over other elements, so groups are assigned onto
        // moved-from ones. Dropping the even ids 0 to 18 leaves ten, and "G9" stays in front as 9
        // is odd.
        groups.erase(std::remove_if(groups.begin(), groups.end(),
                                    [](const KeyGroup &group) {
                                        return group.id().toInt() % 2 == 0;
                                    }),
                     groups.end());
        QCOMPARE(groups.size(), std::size_t(10));
        QCOMPARE(groups.front().name(), QStringLiteral("G9"));
        // Catches a group that lost its data during sorting or removal: it would be null or have
        // no key.
        for (const KeyGroup &group : groups) {
            QVERIFY(!group.isNull());
            QCOMPARE(group.keys().size(), std::size_t(1));
        }
    }

    void debugOutput_data()
    {
        QTest::addColumn<bool>("autoInsertSpaces");
        QTest::addColumn<QString>("expected");
        // The two rows differ just after the closing parenthesis and after "next". Spacing inside
        // the group's text must stay the same whatever the stream's setting, and the setting must
        // be back in force afterwards.
        QTest::newRow("spaces") << true
                                << QStringLiteral("\"Team\" (id: \"group-id\", source: 1, keys: 2, isImmutable: false) next ");
        QTest::newRow("no spaces") << false
                                   << QStringLiteral("\"Team\" (id: \"group-id\", source: 1, keys: 2, isImmutable: false)next");
    }

    void debugOutput()
    {
        QFETCH(bool, autoInsertSpaces);
        QFETCH(QString, expected);
        KeyGroup group = makeGroup({m_keys[0], m_keys[1]});
        group.setIsImmutable(false);
        QCOMPARE(debugText(group, autoInsertSpaces), expected);
        // The null branch has to follow the stream's setting as well: with automatic spaces,
        // "Null" is followed by one.
        QVERIFY(debugText(KeyGroup(), true).startsWith(QLatin1String("Null ")));
    }
};

TAMBER_TEST_MAIN(KeyGroupTest)

#include "tst_keygroup.moc"
