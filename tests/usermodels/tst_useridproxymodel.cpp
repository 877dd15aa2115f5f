// UserIDProxyModel over a flat key list model of the fixture keys and of hand-built certificates:
// one row per OpenPGP user ID, per distinct S/MIME address and per group, the columns it answers
// itself, the mapping both ways, and when it rebuilds its rows. Run a second time with
// TAMBER_HIGH_CONTRAST_MODE=1, where the colours come from the key list model instead of the
// key filters.
#include "models/useridproxymodel.h"

#include "handbuiltkey.h"
#include "keycache/keygroup.h"
#include "keylisting.h"
#include "models/abstractkeylistmodel.h"
#include "models/keylist.h"
#include "presentation/formatting.h"
#include "presentation/keyfiltermanager.h"
#include "testenvironment.h"

#include <qgpgme/metatypes.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <memory>

using namespace Tamber;
using namespace Tamber::Tests;

namespace
{
// An unset, empty or non-numeric variable counts as 0, so the normal colours are expected unless
// the variable holds a number other than 0.
bool highContrast()
{
    return qEnvironmentVariableIntValue("TAMBER_HIGH_CONTRAST_MODE") != 0;
}

// Keys and user IDs that are not revoked get colours; a revoked user ID of a valid key has none.
constexpr char revokedUserIDColours[] =
    "[Key Filter #1]\nid=not-revoked\nName=Not revoked\nis-revoked=false\nmatch-contexts=appearance\n"
    "background-color=255,0,0\nforeground-color=0,0,255\n";

// Replaces the whole file and reports a short write as a failure. The file is closed when the
// function returns, so the content is on disk before the caller reloads the filters. A failed
// mkpath() shows up as a failed open().
bool writeKeyFilterConfig(const QByteArray &content)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    QDir().mkpath(folder);
    QFile file(folder + QStringLiteral("/libcorvanerc"));
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == qint64(qstrlen(content));
}

QString text(const QModelIndex &index, int role = Qt::DisplayRole)
{
    return index.data(role).toString();
}

// The key is a temporary that ends with this statement, so its fingerprint is copied. A row
// without a key, such as a group, gives an empty array.
QByteArray fingerprintOf(const QModelIndex &index)
{
    return QByteArray(index.data(KeyRole).value<GpgME::Key>().primaryFingerprint());
}

// A row that has no value for the role yields a default-constructed user ID, which is null. The
// tests use that to tell group rows from the rest.
GpgME::UserID userIDOf(const QModelIndex &index)
{
    return index.data(UserIDRole).value<GpgME::UserID>();
}

// A certificate whose user IDs carry, in this order: a subject without address, the address A,
// A again, and the address B.
class CertificateWithRepeatedAddress
{
public:
    // Built as an S/MIME certificate because the proxy reduces repeated addresses for that
    // protocol. The email fields are set by hand, and the two A records share one buffer.
    CertificateWithRepeatedAddress()
        : mKey(GPGME_PROTOCOL_CMS)
    {
        mKey.addSubkey("1122334455667788", "11223344556677889900AABBCCDDEEFF11223344");
        mKey.addUserId("CN=Repeated Address,O=Tamber Tests,C=DE");
        mKey.addUserId("<a@example.com>")->email = mA.data();
        mKey.addUserId("<a@example.com>")->email = mA.data();
        mKey.addUserId("<b@example.com>")->email = mB.data();
    }
    GpgME::Key key() const
    {
        return mKey.key();
    }

private:
    // The records in mKey point into these two arrays. Being declared first, they are filled
    // before the constructor body runs and are destroyed after mKey.
    QByteArray mA = "a@example.com";
    QByteArray mB = "b@example.com";
    HandBuiltKey mKey;
};
}

// The tests share the four fixture keys and the group, which initTestCase() fills once; a test
// that wants a changed group works on a copy. Each test builds its own source model and proxy, and
// the source is declared first because the proxy refers to it by a bare pointer. Expected row
// numbers follow from the source's order, with one row per user ID counted out.
class UserIDProxyModelTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(writeKeyFilterConfig(revokedUserIDColours));
        // The filters have to be read again after the file is written. Without this the colours
        // expected in colours() might not be loaded.
        KeyFilterManager::instance()->reload();
        mMia = fixtureKey(Fixtures::OpenPGP::mia);
        mOwn = fixtureKey(Fixtures::OpenPGP::own);
        mCarla = fixtureKey(Fixtures::CMS::carla);
        mRoot = fixtureKey(Fixtures::CMS::root);
        // Stops the run at the start when a fixture key is missing, instead of letting later tests
        // compare null keys with each other.
        QVERIFY(!mMia.isNull() && !mOwn.isNull() && !mCarla.isNull() && !mRoot.isNull());
        // Both members are also keys of their own in some tests. The group still adds just one row
        // and does not repeat the user IDs of its members.
        mGroup = KeyGroup(QStringLiteral("group-1"), QStringLiteral("Friends"), {mOwn, mMia}, KeyGroup::ApplicationConfig);
    }

    // index(0, 0) is invalid here, as there are no rows. Each lookup is thus asked with an invalid
    // index and must return something null, empty or invalid.
    void withoutSource()
    {
        UserIDProxyModel proxy;
        QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(proxy.rowCount(), 0);
        QCOMPARE(proxy.columnCount(), 0);
        QVERIFY(proxy.key(proxy.index(0, 0)).isNull());
        QVERIFY(proxy.group(proxy.index(0, 0)).isNull());
        QVERIFY(proxy.keys({proxy.index(0, 0)}).empty());
        QVERIFY(!proxy.mapToSource(proxy.index(0, 0)).isValid());
        QVERIFY(!proxy.data(proxy.index(0, 0)).isValid());
    }

    void rowsPerUserID()
    {
        // Sorted by fingerprint in the source: carla (9B2D...), mia (9D03...), own (A244...), root
        // (BB58...), then the group.
        std::unique_ptr<AbstractKeyListModel> source(AbstractKeyListModel::createFlatKeyListModel());
        // The keys are handed over in another order than the rows are expected in, so the test
        // shows that the source's sorting decides. The rows come out as 0 carla, 1 to 3 mia, 4
        // own, 5 root and 6 the group.
        source->setKeys({mOwn, mMia, mCarla, mRoot});
        source->addGroup(mGroup);
        UserIDProxyModel proxy;
        QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
        proxy.setSourceModel(source.get());
        QCOMPARE(proxy.columnCount(), int(KeyList::NumColumns));

        // carla's subject has no address of its own; root has none at all and keeps its subject.
        const QList<QByteArray> fingerprints = {Fixtures::CMS::carla.fingerprint, Fixtures::OpenPGP::mia.fingerprint,
                                                Fixtures::OpenPGP::mia.fingerprint, Fixtures::OpenPGP::mia.fingerprint,
                                                Fixtures::OpenPGP::own.fingerprint, Fixtures::CMS::root.fingerprint};
        QCOMPARE(proxy.rowCount(), fingerprints.size() + 1);
        for (int row = 0; row < fingerprints.size(); ++row) {
            QCOMPARE(fingerprintOf(proxy.index(row, 0)), fingerprints.at(row));
            // Column 3 instead of 0: the key belongs to the row, whichever column is asked.
            QCOMPARE(proxy.key(proxy.index(row, 3)).primaryFingerprint(), fingerprints.at(row).constData());
            QVERIFY(proxy.group(proxy.index(row, 0)).isNull());
        }
        QCOMPARE(text(proxy.index(0, KeyList::EMailColumn)), QStringLiteral("carla@example.com"));
        // The user ID keeps the address as the certificate gives it, in angle brackets, while the
        // e-mail column above shows it without them.
        QCOMPARE(userIDOf(proxy.index(0, 7)).email(), QByteArray("<carla@example.com>").constData());
        // A certificate with no address at all must not vanish from the list, so it keeps one row,
        // which carries its subject.
        QCOMPARE(QByteArray(userIDOf(proxy.index(5, 0)).id()), QByteArray(Fixtures::CMS::root.subject));
        for (int uid = 0; uid < 3; ++uid) {
            // Within a key the rows keep the order of its user IDs: rows 1, 2 and 3 are user IDs
            // 0, 1 and 2.
            QCOMPARE(QByteArray(userIDOf(proxy.index(1 + uid, 0)).id()), QByteArray(Fixtures::OpenPGP::mia.userIds[uid]));
        }
        QVERIFY(userIDOf(proxy.index(6, 0)).isNull());
        QCOMPARE(proxy.group(proxy.index(6, 2)).id(), mGroup.id());
        QVERIFY(proxy.key(proxy.index(6, 0)).isNull());

        // Every row of a key maps to the key's source row; the key maps back to its first row.
        const QModelIndex miaSource = source->index(mMia, KeyList::EMailColumn);
        // The mapping is not one to one. Rows 1, 2 and 3 go to the same source index, and the way
        // back leads to row 1, so going there and back from row 3 does not return to row 3. The
        // column is kept in both directions.
        for (int row = 1; row <= 3; ++row) {
            QCOMPARE(proxy.mapToSource(proxy.index(row, KeyList::EMailColumn)), miaSource);
        }
        QCOMPARE(proxy.mapFromSource(miaSource), proxy.index(1, KeyList::EMailColumn));
        QCOMPARE(proxy.mapFromSource(source->index(mGroup)), proxy.index(6, 0));
        QVERIFY(!proxy.mapFromSource(QModelIndex()).isValid());
        // The results come in the order in which the keys were asked for, not in row order, and
        // each key is represented by its first row.
        QCOMPARE(proxy.indexes({mRoot, mMia}), (QList<QModelIndex>{proxy.index(5, 0), proxy.index(1, 0)}));
        // keys() reduces adjacent rows of one key to the key.
        QCOMPARE(proxy.keys({proxy.index(1, 0), proxy.index(2, 0), proxy.index(3, 0), proxy.index(4, 0)}).size(), std::size_t(2));

        // The interface's own lookups find nothing: a key may have several rows here.
        QVERIFY(!proxy.index(mMia).isValid());
        QVERIFY(!proxy.index(mGroup).isValid());

        // The proxy is a flat list: a row has no parent and no children, even when it is one of
        // several rows of the same key.
        QVERIFY(!proxy.parent(proxy.index(1, 0)).isValid());
        QCOMPARE(proxy.rowCount(proxy.index(1, 0)), 0);
        QVERIFY(!proxy.index(0, 0, proxy.index(1, 0)).isValid());
    }

    void certificateAddresses()
    {
        CertificateWithRepeatedAddress certificate;
        {
            std::unique_ptr<AbstractKeyListModel> source(AbstractKeyListModel::createFlatKeyListModel());
            source->setKeys({certificate.key()});
            UserIDProxyModel proxy;
            proxy.setSourceModel(source.get());
            // Four user IDs leave two rows: the subject has no address, and the second A repeats
            // the first.
            QCOMPARE(proxy.rowCount(), 2);
            QCOMPARE(userIDOf(proxy.index(0, 0)).email(), QByteArray("a@example.com").constData());
            QCOMPARE(userIDOf(proxy.index(0, 0)).id(), certificate.key().userID(1).id());
            QCOMPARE(userIDOf(proxy.index(1, 0)).email(), QByteArray("b@example.com").constData());
            // The name of a certificate's row is the certificate's, not that of the address.
            QCOMPARE(text(proxy.index(1, KeyList::NameColumn)), Formatting::prettyName(certificate.key()));
            QCOMPARE(text(proxy.index(1, KeyList::NameColumn)), QStringLiteral("Repeated Address"));
            QCOMPARE(text(proxy.index(1, KeyList::EMailColumn)), QStringLiteral("b@example.com"));
            source->clear();
        }
    }

    void userIDColumns()
    {
        std::unique_ptr<AbstractKeyListModel> source(AbstractKeyListModel::createFlatKeyListModel());
        source->setKeys({mMia});
        source->addGroup(mGroup);
        UserIDProxyModel proxy;
        proxy.setSourceModel(source.get());
        const GpgME::UserID work = mMia.userID(1);
        // Builds the index anew on each call, so the helper stays usable after the resets that the
        // setKeys() calls below cause.
        auto cell = [&proxy](int row, int column, int role = Qt::DisplayRole) {
            return proxy.index(row, column).data(role);
        };

        // The casts to int let Qt's roles and the project's own share one list. For these columns
        // the four roles give the same text, and it belongs to the user ID of the row: row 1 is
        // user ID 1, called work above, and row 2 is the revoked one.
        for (int role : {int(Qt::DisplayRole), int(Qt::EditRole), int(Qt::AccessibleTextRole), int(ClipboardRole)}) {
            QCOMPARE(cell(1, KeyList::NameColumn, role).toString(), QStringLiteral("Mia Multi"));
            QCOMPARE(cell(2, KeyList::NameColumn, role).toString(), QStringLiteral("Mia M."));
            QCOMPARE(cell(1, KeyList::EMailColumn, role).toString(), QStringLiteral("mia@work.example.com"));
            QCOMPARE(cell(1, KeyList::OriginColumn, role).toString(), Formatting::origin(work.origin()));
            QCOMPARE(cell(1, KeyList::StatusColumn, role).toString(), Formatting::complianceStringShort(work));
            QCOMPARE(cell(2, KeyList::StatusColumn, role).toString(), QStringLiteral("revoked"));
            QCOMPARE(cell(1, KeyList::SummaryColumn, role).toString(), Formatting::summaryLine(work));
            // Guards the comparison above against two equally wrong texts: the summary has to name
            // this row's address.
            QVERIFY(cell(1, KeyList::SummaryColumn, role).toString().contains(QLatin1String("mia@work.example.com")));
        }
        // The last update: spelt out for screen readers, short elsewhere.
        QCOMPARE(cell(1, KeyList::LastUpdateColumn).toString(), Formatting::dateString(work.lastUpdate()));
        QCOMPARE(cell(1, KeyList::LastUpdateColumn, ClipboardRole).toString(), Formatting::dateString(work.lastUpdate()));
        QCOMPARE(cell(1, KeyList::LastUpdateColumn, Qt::AccessibleTextRole).toString(),
                 Formatting::accessibleDate(work.lastUpdate()));
        // A hand-built key gives the update time a known value instead of depending on what the
        // fixture key carries.
        HandBuiltKey updated;
        updated.addSubkey("0123456789ABCDEF", "00112233445566778899AABBCCDDEEFF01234567");
        // 1717200000 seconds after the epoch is 1 June 2024, 00:00 UTC, the date that the
        // accessible text is compared with below.
        updated.addUserId("Updated <updated@example.com>")->last_update = 1717200000;
        {
            source->setKeys({updated.key()});
            QCOMPARE(cell(0, KeyList::LastUpdateColumn).toString(), Formatting::dateString(1717200000));
            // Two empty strings would also be equal, so the text is required to have content.
            QVERIFY(!cell(0, KeyList::LastUpdateColumn).toString().isEmpty());
            QCOMPARE(cell(0, KeyList::LastUpdateColumn, Qt::AccessibleTextRole).toString(),
                     Formatting::accessibleDate(QDate(2024, 6, 1)));
            // Puts mia back for the checks that follow and takes the hand-built key out of the
            // source before its records are destroyed.
            source->setKeys({mMia});
        }

        // Everything else comes from the key's source row.
        const QModelIndex keyRow = source->index(mMia);
        // These columns describe the key as a whole, so row 2 shows what the key's source row
        // shows, although its own user ID is revoked.
        for (int column : {int(KeyList::ValidFromColumn), int(KeyList::FingerprintColumn), int(KeyList::KeyIDColumn),
                           int(KeyList::ProtocolColumn)}) {
            for (int role : {int(Qt::DisplayRole), int(Qt::AccessibleTextRole), int(ClipboardRole)}) {
                QCOMPARE(cell(2, column, role), keyRow.siblingAtColumn(column).data(role));
            }
        }
        // Roles other than the text roles above are passed on from the key's row, even in a column
        // whose text belongs to the user ID.
        for (int role : {int(Qt::ToolTipRole), int(Qt::FontRole), int(Qt::DecorationRole), int(FingerprintRole)}) {
            QCOMPARE(cell(2, KeyList::NameColumn, role), keyRow.data(role));
        }
        QCOMPARE(cell(2, KeyList::NameColumn, KeyRole).value<GpgME::Key>().primaryFingerprint(), mMia.primaryFingerprint());
        QCOMPARE(cell(2, KeyList::NameColumn, FingerprintRole).toString(), QString::fromLatin1(Fixtures::OpenPGP::mia.fingerprint));
        // itemData() collects several roles in one map and has to agree with data(): row 2 gives
        // its own user ID's name there too.
        QCOMPARE(proxy.itemData(proxy.index(2, KeyList::NameColumn)).value(Qt::DisplayRole).toString(), QStringLiteral("Mia M."));

        // A group row is the source's group row in every role.
        const QModelIndex groupRow = source->index(mGroup);
        // Three rows for mia and one for the group: the setKeys() calls above replaced the keys
        // and left the group in the source.
        QCOMPARE(proxy.rowCount(), 4);
        for (int column : {int(KeyList::NameColumn), int(KeyList::EMailColumn), int(KeyList::StatusColumn), int(KeyList::SummaryColumn)}) {
            for (int role : {int(Qt::DisplayRole), int(Qt::ToolTipRole), int(Qt::AccessibleTextRole), int(Qt::BackgroundRole)}) {
                QCOMPARE(cell(3, column, role), groupRow.siblingAtColumn(column).data(role));
            }
            const QVariant icon = cell(3, column, Qt::DecorationRole);
            const QVariant sourceIcon = groupRow.siblingAtColumn(column).data(Qt::DecorationRole);
            // QIcon has no comparison operator, so two variants holding icons cannot be compared
            // directly. Type and icon name are compared instead.
            QCOMPARE(icon.metaType(), sourceIcon.metaType());
            QCOMPARE(icon.value<QIcon>().name(), sourceIcon.value<QIcon>().name());
            QCOMPARE(cell(3, column, GroupRole).value<KeyGroup>().id(), mGroup.id());
        }
        QCOMPARE(cell(3, KeyList::NameColumn).toString(), QStringLiteral("Friends"));
        // The role must be invalid here, not a valid variant with a null user ID. userIDOf() would
        // hide that difference.
        QVERIFY(!cell(3, 0, UserIDRole).isValid());
    }

    // The filter written in initTestCase() matches what is not revoked and gives it a red
    // background and a blue foreground. User ID 0 of mia matches and user ID 2 does not, which
    // makes rows 0 and 2 the two cases to compare.
    void colours()
    {
        std::unique_ptr<AbstractKeyListModel> source(AbstractKeyListModel::createFlatKeyListModel());
        source->setKeys({mMia});
        UserIDProxyModel proxy;
        proxy.setSourceModel(source.get());
        const QModelIndex keyRow = source->index(mMia);
        const QModelIndex revoked = proxy.index(2, KeyList::EMailColumn);
        const QModelIndex valid = proxy.index(0, KeyList::EMailColumn);
        const QVariant keyBackground = keyRow.siblingAtColumn(KeyList::EMailColumn).data(Qt::BackgroundRole);
        const QVariant keyForeground = keyRow.siblingAtColumn(KeyList::EMailColumn).data(Qt::ForegroundRole);
        // The mode is read from the environment of the process, so a single run checks one of the
        // branches. In high contrast the filter still has a colour for the user ID, but the proxy
        // must not use it.
        if (highContrast()) {
            // The source's colours for the key (none in this mode), not the filters' for the user ID.
            QCOMPARE(KeyFilterManager::instance()->bgColor(mMia.userID(0)), QColor(255, 0, 0));
            QVERIFY(!keyBackground.isValid());
            for (const QModelIndex &index : {valid, revoked}) {
                QCOMPARE(index.data(Qt::BackgroundRole), keyBackground);
                QCOMPARE(index.data(Qt::ForegroundRole), keyForeground);
            }
        } else {
            // The key itself is coloured. This has to hold first, or the missing colours of the
            // revoked row below would prove nothing about that row.
            QCOMPARE(keyBackground, QVariant(QColor(255, 0, 0)));
            QCOMPARE(valid.data(Qt::BackgroundRole), QVariant(QColor(255, 0, 0)));
            QCOMPARE(valid.data(Qt::ForegroundRole), QVariant(QColor(0, 0, 255)));
            // The key has colours, its revoked user ID none.
            QVERIFY(!revoked.data(Qt::BackgroundRole).isValid());
            QVERIFY(!revoked.data(Qt::ForegroundRole).isValid());
        }
    }

    void followsTheSource()
    {
        std::unique_ptr<AbstractKeyListModel> source(AbstractKeyListModel::createFlatKeyListModel());
        source->setKeys({mOwn});
        UserIDProxyModel proxy;
        proxy.setSourceModel(source.get());
        // Counts how often the rows were rebuilt. The tests ask for at least one reset after a
        // change and not for an exact number, since one change in the source may lead to several.
        QSignalSpy resets(&proxy, &QAbstractItemModel::modelReset);
        // The sort and filter base announces the source's new rows under its own row numbers before
        // the rows are rebuilt; a view that reads them then gets nothing rather than stale rows.
        int announcedReads = 0;
        // Plays the part of a view that reads new rows as soon as they are announced. The values
        // are dropped: what counts is that reading them at this moment does no harm. The lambda
        // refers to locals of this method, and the connection ends with the proxy, which is one of
        // them.
        connect(&proxy, &QAbstractItemModel::rowsInserted, this, [&](const QModelIndex &parent, int first, int last) {
            for (int row = first; row <= last; ++row) {
                for (int column = 0; column < proxy.columnCount(parent); ++column) {
                    proxy.index(row, column, parent).data();
                    proxy.index(row, column, parent).data(UserIDRole);
                    ++announcedReads;
                }
            }
        });
        QCOMPARE(proxy.rowCount(), 1);

        // Setting the source that is already set is no change and sends no reset.
        proxy.setSourceModel(source.get());
        QCOMPARE(resets.count(), 0);

        source->addKey(mMia);
        QVERIFY(resets.count() >= 1);
        QCOMPARE(proxy.rowCount(), 4);
        // Shows that the handler above did run. Otherwise the reads during the announcement would
        // go untested without a failure.
        QVERIFY(announcedReads > 0);

        resets.clear();
        source->setKeys({mMia, mCarla});
        QVERIFY(resets.count() >= 1);
        QCOMPARE(proxy.rowCount(), 4);
        // The count is 4 before and after, one own and three mia rows, then three mia rows and one
        // for carla. Only the first row's fingerprint tells that the rows are new.
        QCOMPARE(fingerprintOf(proxy.index(0, 0)), QByteArray(Fixtures::CMS::carla.fingerprint));

        // Changed data rebuilds the rows too: a group renamed in the source.
        source->addGroup(mGroup);
        QCOMPARE(proxy.rowCount(), 5);
        resets.clear();
        // The copy keeps the group's ID, so the source still finds its row, and mGroup keeps its
        // name for the other tests.
        KeyGroup renamed = mGroup;
        renamed.setName(QStringLiteral("Renamed"));
        QVERIFY(source->setData(source->index(mGroup), QVariant::fromValue(renamed)));
        QVERIFY(resets.count() >= 1);
        QCOMPARE(text(proxy.index(4, KeyList::NameColumn)), QStringLiteral("Renamed"));

        // Removed rows are not followed: the rows stay until the next rebuild.
        resets.clear();
        // Carla's row is now out of date: the proxy still has five rows where the source's
        // contents would make four. Code that removes keys cannot rely on the proxy to follow by
        // itself.
        source->removeKey(mCarla);
        QCOMPARE(resets.count(), 0);
        QCOMPARE(proxy.rowCount(), 5);
        // The rebuild drops carla and adds own, so the count stays at 5: three mia rows, own and
        // the group. The fingerprint in row 0, now mia's, shows that carla is gone.
        source->addKey(mOwn);
        QCOMPARE(proxy.rowCount(), 5);
        QCOMPARE(fingerprintOf(proxy.index(0, 0)), QByteArray(Fixtures::OpenPGP::mia.fingerprint));

        // Another source: the old one is no longer followed.
        std::unique_ptr<AbstractKeyListModel> other(AbstractKeyListModel::createFlatKeyListModel());
        other->setKeys({mRoot});
        proxy.setSourceModel(other.get());
        QCOMPARE(proxy.rowCount(), 1);
        resets.clear();
        source->addKey(mCarla);
        QCOMPARE(resets.count(), 0);
        QCOMPARE(proxy.rowCount(), 1);

        // Detaches the proxy before other is destroyed, which happens first because it was
        // declared later. Without a source the proxy is back at no rows and no columns.
        proxy.setSourceModel(nullptr);
        QCOMPARE(proxy.rowCount(), 0);
        QCOMPARE(proxy.columnCount(), 0);
    }

    void cloneKeepsParentAndSource()
    {
        // Declared first and so destroyed last. It owns the proxy created below and deletes it.
        QObject owner;
        std::unique_ptr<AbstractKeyListModel> source(AbstractKeyListModel::createFlatKeyListModel());
        source->setKeys({mMia});
        auto *proxy = new UserIDProxyModel(&owner);
        proxy->setSourceModel(source.get());
        std::unique_ptr<AbstractKeyListSortFilterProxyModel> copy(proxy->clone());
        // clone() is declared to return the base type. The cast shows that the copy is a
        // UserIDProxyModel and splits keys into user IDs as well.
        QVERIFY(qobject_cast<UserIDProxyModel *>(copy.get()));
        QCOMPARE(copy->parent(), &owner);
        QCOMPARE(copy->sourceModel(), source.get());
        // The clone builds its rows at once, three for mia, without another setSourceModel() call.
        QCOMPARE(copy->rowCount(), 3);
        // The copy has owner as its parent and is held by the unique_ptr too. Taking the parent
        // away leaves the unique_ptr as the one owner.
        copy->setParent(nullptr);
    }

private:
    GpgME::Key mMia;
    GpgME::Key mOwn;
    GpgME::Key mCarla;
    GpgME::Key mRoot;
    KeyGroup mGroup;
};

TAMBER_TEST_MAIN_WITH_KEYS(UserIDProxyModelTest)

#include "tst_useridproxymodel.moc"
