// The key list proxies: the interface mapped through a sorting proxy and through the column
// rearranging proxy (over the flat and the hierarchical model), the row test of the key filter
// proxy (texts, subkey fingerprints, groups, children, key filters), and ZfRearrangeColumnsProxyModel
// over a plain tree model.
#include "models/abstractkeylistmodel.h"
#include "models/keylistsortfilterproxymodel.h"
#include "models/keyrearrangecolumnsproxymodel.h"

#include "handbuiltkey.h"
#include "keylisting.h"
#include "presentation/defaultkeyfilter.h"
#include "testenvironment.h"

#include <zf/zfrearrangecolumnsproxymodel.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QStringListModel>
#include <QTest>

#include <memory>

using namespace Tamber;
using namespace Tamber::Tests;
using namespace Tamber::Tests::Fixtures;

namespace
{
// Reads the display role, the default of data(), for the rows directly under parent. Grandchildren
// are not visited, so a test of a tree calls this once for each level it wants to compare.
QStringList column(const QAbstractItemModel &model, int column = 0, const QModelIndex &parent = QModelIndex())
{
    QStringList result;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        result << model.index(row, column, parent).data().toString();
    }
    return result;
}

// NotSet demands that the property is absent, so the filter accepts keys that cannot encrypt. In
// keyFilter() it leaves sam and drops rita and own.
std::shared_ptr<DefaultKeyFilter> unableToEncrypt()
{
    auto filter = std::make_shared<DefaultKeyFilter>();
    filter->setCanEncrypt(DefaultKeyFilter::NotSet);
    return filter;
}

// Answers the user ID role for row 0 only, as a proxy that shows user IDs would.
class UserIDRoleProxy : public QSortFilterProxyModel, public KeyListModelInterface
{
public:
    // Set directly by the test. The assignment emits no signal, so a proxy on top keeps its old
    // rows until something makes it filter again, such as a new pattern.
    GpgME::UserID userID;
    QVariant data(const QModelIndex &index, int role) const override
    {
        // Children and later rows fall through to the base class, so they are still judged as
        // whole keys.
        if (role == UserIDRole && index.row() == 0 && !index.parent().isValid()) {
            return QVariant::fromValue(userID);
        }
        return QSortFilterProxyModel::data(index, role);
    }
    const KeyListModelInterface *klm() const
    {
        // Null if the source is missing or does not implement the interface. key() and group() use
        // the result unchecked, so a key list model has to be set before they are called.
        return dynamic_cast<const KeyListModelInterface *>(sourceModel());
    }
    GpgME::Key key(const QModelIndex &index) const override
    {
        return klm()->key(mapToSource(index));
    }
    // The reverse lookups return empty results. The tests using this class only filter by rows,
    // which goes from index to key or group.
    std::vector<GpgME::Key> keys(const QList<QModelIndex> &) const override
    {
        return {};
    }
    // Declaring index() here hides the row and column overloads of the base class, hence the using
    // declaration below.
    QModelIndex index(const GpgME::Key &) const override
    {
        return {};
    }
    using QSortFilterProxyModel::index;
    QList<QModelIndex> indexes(const std::vector<GpgME::Key> &) const override
    {
        return {};
    }
    KeyGroup group(const QModelIndex &index) const override
    {
        return klm()->group(mapToSource(index));
    }
    QModelIndex index(const KeyGroup &) const override
    {
        return {};
    }
};
}

class KeyListProxyModelsTest : public QObject
{
    Q_OBJECT

    std::vector<GpgME::Key> openpgp;
    // Both lists are filled once in initTestCase() and only read afterwards, so the test functions
    // do not depend on each other's order.
    std::vector<GpgME::Key> cms;

    // Looks the key up in the listed OpenPGP keys, so it needs initTestCase() to have run.
    GpgME::Key pgp(const OpenPGPKey &key) const
    {
        return findKey(openpgp, key.fingerprint);
    }

private Q_SLOTS:
    // Qt Test calls this before the first test function and runs none of them if it fails, so an
    // empty key listing is reported here and not as many confusing row mismatches.
    void initTestCase()
    {
        openpgp = listKeys(GpgME::OpenPGP);
        cms = listKeys(GpgME::CMS);
        QVERIFY(!openpgp.empty() && !cms.empty());
    }

    void interfaceThroughASortingProxy()
    {
        std::unique_ptr<AbstractKeyListModel> source(AbstractKeyListModel::createFlatKeyListModel());
        // eve is left out on purpose: she is the key without a row in the indexes() check below.
        source->setKeys({pgp(OpenPGP::rita), pgp(OpenPGP::nina), pgp(OpenPGP::own)});
        const KeyGroup group(QStringLiteral("g"), QStringLiteral("Team"), {pgp(OpenPGP::rita)}, KeyGroup::ApplicationConfig);
        source->addGroup(group);
        KeyListSortFilterProxyModel proxy;
        // The tester is attached before the source is set, so it also checks the signals of that
        // reset and of every later sort and filter change.
        QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
        proxy.setSourceModel(source.get());
        proxy.sort(KeyList::NameColumn, Qt::DescendingOrder);
        // These four rows are the basis of the numbers below: the group is row 0, rita row 1, own
        // row 2 and nina row 3.
        QCOMPARE(column(proxy), QStringList({"Team", "Rita Rsa", "Otto Owner", "Nina Nist"}));

        QCOMPARE(proxy.key(proxy.index(1, 0)).primaryFingerprint(), OpenPGP::rita.fingerprint);
        QCOMPARE(proxy.index(pgp(OpenPGP::nina)), proxy.index(3, 0));
        // The result has one entry per requested key, in the same order. A key that is not in the
        // model gives an invalid index and is not skipped, so positions can be matched up.
        QCOMPARE(proxy.indexes({pgp(OpenPGP::own), pgp(OpenPGP::eve)}), QList<QModelIndex>({proxy.index(2, 0), QModelIndex()}));
        // Four indexes give two keys: row 3 is named by two of its columns but counts once, and
        // the group in row 0 has no key. nina comes first because she was asked for first,
        // although rita's row is above hers.
        const std::vector<GpgME::Key> keys = proxy.keys({proxy.index(3, 0), proxy.index(3, 2), proxy.index(0, 0), proxy.index(1, 0)});
        QCOMPARE(keys.size(), size_t(2));
        QCOMPARE(keys[0].primaryFingerprint(), OpenPGP::nina.fingerprint);
        QCOMPARE(proxy.group(proxy.index(0, 0)).name(), QStringLiteral("Team"));
        QCOMPARE(proxy.index(group), proxy.index(0, 0));
        // Group rows exist beside key rows, so callers have to expect a null key from a valid
        // index.
        QVERIFY(proxy.key(proxy.index(0, 0)).isNull());

        // Dates sort by date, not by their texts.
        proxy.sort(KeyList::ValidFromColumn, Qt::AscendingOrder);
        // Only the three keys are compared. As they take rows 0 to 2 of four, the group, which has
        // no such date, must be last.
        QCOMPARE(column(proxy).mid(0, 3), QStringList({"Otto Owner", "Rita Rsa", "Nina Nist"}));

        // A clone: same kind and filter, no source, no parent, the defaults.
        const std::shared_ptr<const KeyFilter> filter = unableToEncrypt();
        proxy.setKeyFilter(filter);
        // clone() hands over ownership. The missing parent checked below matters for this: with a
        // QObject parent, both the parent and the unique_ptr would delete the object.
        std::unique_ptr<AbstractKeyListSortFilterProxyModel> clone(proxy.clone());
        auto *const typed = dynamic_cast<KeyListSortFilterProxyModel *>(clone.get());
        QVERIFY(typed);
        QCOMPARE(typed->keyFilter(), filter);
        QVERIFY(!clone->sourceModel());
        QVERIFY(!clone->parent());
        // QSortFilterProxyModel by itself starts with the display role for sorting and with case
        // sensitive matching, so these checks show that the clone has the defaults of the key list
        // proxy.
        QCOMPARE(clone->sortRole(), int(Qt::EditRole));
        QCOMPARE(clone->filterRole(), int(Qt::DisplayRole));
        QCOMPARE(clone->filterCaseSensitivity(), Qt::CaseInsensitive);
    }

    // Without a source every lookup has to give a null, empty or invalid result and must not reach
    // through a null model.
    void interfaceWithoutSource()
    {
        KeyListSortFilterProxyModel proxy;
        QVERIFY(proxy.key(QModelIndex()).isNull());
        QVERIFY(proxy.keys({QModelIndex()}).empty());
        QVERIFY(proxy.group(QModelIndex()).isNull());
        QVERIFY(!proxy.index(pgp(OpenPGP::rita)).isValid());
        // Here the list is empty. With a source, a key that is not found takes up an invalid entry
        // instead.
        QVERIFY(proxy.indexes({pgp(OpenPGP::rita)}).isEmpty());
        QVERIFY(!proxy.index(KeyGroup(QStringLiteral("g"), QStringLiteral("G"), {}, KeyGroup::ApplicationConfig)).isValid());

        KeyRearrangeColumnsProxyModel rearranged;
        QVERIFY(!rearranged.klm());
        QVERIFY(rearranged.key(QModelIndex()).isNull());
        QVERIFY(rearranged.keys({QModelIndex()}).empty());
        QVERIFY(rearranged.indexes({pgp(OpenPGP::rita)}).isEmpty());
        // A model that is set but does not implement the key list interface counts as no key list
        // model at all.
        QStandardItemModel plain;
        rearranged.setSourceModel(&plain);
        QVERIFY(!rearranged.klm());
    }

    // Qt Test runs textTest() once for each row added here. Column 0 stands for a search through
    // the whole key, other columns for a search in the text of that column alone.
    void textTest_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<int>("filterColumn");
        QTest::addColumn<QStringList>("shown");

        // The proxy is not sorted, so this is the order of the source model. It is not the order
        // of insertion: rita, nina and mia go in, and nina, mia and rita come out.
        QTest::newRow("everything") << QString() << 0 << QStringList({"Nina Nist", "Mia Multi", "Rita Rsa", "Team", "Nobody"});
        // Team contains rita but is not shown: a group is found by its own name and not by the
        // texts of its members.
        QTest::newRow("name, any case") << "rIta" << 0 << QStringList({"Rita Rsa"});
        // A user ID that is not the first one, and a revoked one.
        QTest::newRow("second user ID") << "work.example" << 0 << QStringList({"Mia Multi"});
        QTest::newRow("revoked user ID") << "mia.old" << 0 << QStringList({"Mia Multi"});
        QTest::newRow("primary fingerprint") << "f69707ffa6906d09" << 0 << QStringList({"Rita Rsa"});
        QTest::newRow("key ID") << QString::fromLatin1(OpenPGP::nina.keyId) << 0 << QStringList({"Nina Nist"});
        // Not shown in any column, still found.
        QTest::newRow("encryption subkey") << QString::fromLatin1(OpenPGP::rita.encryptionSubkeyFingerprint).mid(20) << 0
                                           << QStringList({"Rita Rsa"});
        QTest::newRow("group name") << "tea" << 0 << QStringList({"Team"});
        QTest::newRow("no match") << "nothing like this" << 0 << QStringList();
        // Another column: its text in the filter role.
        QTest::newRow("e-mail column") << "example.com" << int(KeyList::EMailColumn) << QStringList({"Nina Nist", "Mia Multi", "Rita Rsa"});
        // Key rows show another text in this column, so just the two groups remain, the one
        // without members included.
        QTest::newRow("protocol column") << "group" << int(KeyList::ProtocolColumn) << QStringList({"Team", "Nobody"});
    }

    void textTest()
    {
        QFETCH(QString, pattern);
        QFETCH(int, filterColumn);
        QFETCH(QStringList, shown);
        // The source is declared before the proxy and so is destroyed after it. The other tests
        // with a key list source keep the same order.
        std::unique_ptr<AbstractKeyListModel> source(AbstractKeyListModel::createFlatKeyListModel());
        source->setKeys({pgp(OpenPGP::rita), pgp(OpenPGP::nina), pgp(OpenPGP::mia)});
        source->addGroup(KeyGroup(QStringLiteral("g1"), QStringLiteral("Team"), {pgp(OpenPGP::rita)}, KeyGroup::ApplicationConfig));
        source->addGroup(KeyGroup(QStringLiteral("g2"), QStringLiteral("Nobody"), {}, KeyGroup::ApplicationConfig));
        KeyListSortFilterProxyModel proxy;
        proxy.setSourceModel(source.get());
        proxy.setFilterKeyColumn(filterColumn);
        proxy.setFilterFixedString(pattern);
        QCOMPARE(column(proxy), shown);
    }

    void keysWithoutUserIDs()
    {
        // With the empty expression everything matches: a key without user IDs passes through its
        // subkey fingerprints, a key without user IDs and subkeys does not.
        HandBuiltKey noUserIDs;
        noUserIDs.addSubkey("0123456789ABCDEF", "00000000000000000000000000000123456789AB");
        HandBuiltKey nothing;
        std::unique_ptr<AbstractKeyListModel> source(AbstractKeyListModel::createFlatKeyListModel());
        source->addKey(noUserIDs.key());
        source->addKey(nothing.key());
        // Both keys are in the source, so the row missing below was removed by the proxy.
        QCOMPARE(source->rowCount(), 2);
        {
            // The inner scope ends the proxy before the source is cleared, so clear() is not
            // filtered through it.
            KeyListSortFilterProxyModel proxy;
            proxy.setSourceModel(source.get());
            QCOMPARE(proxy.rowCount(), 1);
            QCOMPARE(proxy.key(proxy.index(0, 0)).primaryFingerprint(), noUserIDs.key().primaryFingerprint());
        }
        source->clear();
    }

    void keyFilter()
    {
        std::unique_ptr<AbstractKeyListModel> source(AbstractKeyListModel::createFlatKeyListModel());
        source->setKeys({pgp(OpenPGP::rita), pgp(OpenPGP::own), pgp(OpenPGP::sam)});
        // The three groups cover the cases of the filter: no member matches, one of two matches,
        // and there is no member at all.
        source->addGroup(KeyGroup(QStringLiteral("g1"), QStringLiteral("Public"), {pgp(OpenPGP::rita)}, KeyGroup::ApplicationConfig));
        source->addGroup(KeyGroup(QStringLiteral("g2"), QStringLiteral("Mixed"), {pgp(OpenPGP::rita), pgp(OpenPGP::sam)},
                                  KeyGroup::ApplicationConfig));
        source->addGroup(KeyGroup(QStringLiteral("g3"), QStringLiteral("Empty"), {}, KeyGroup::ApplicationConfig));
        KeyListSortFilterProxyModel proxy;
        QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
        proxy.setSourceModel(source.get());
        QCOMPARE(proxy.rowCount(), 6);

        const std::shared_ptr<const KeyFilter> filter = unableToEncrypt();
        // Connected after the source was filled, so only the changes made by setKeyFilter() are
        // counted.
        QSignalSpy layoutChanges(&proxy, &QAbstractItemModel::layoutChanged);
        proxy.setKeyFilter(filter);
        QCOMPARE(layoutChanges.count(), 1);
        // One matching member is enough for a group: Mixed stays because of sam although rita can
        // encrypt. Public has no such member and Empty has none to offer, so both go.
        QCOMPARE(column(proxy), QStringList({"Sam Signonly", "Mixed"}));
        // The same filter again changes nothing.
        proxy.setKeyFilter(filter);
        QCOMPARE(layoutChanges.count(), 1);
        // Null removes the filter, which counts as a change like any other and brings all six rows
        // back.
        proxy.setKeyFilter(nullptr);
        QCOMPARE(layoutChanges.count(), 2);
        QCOMPARE(proxy.rowCount(), 6);
        QVERIFY(!proxy.keyFilter());

        // A row that shows a user ID is judged by that user ID, by text and by the key filter.
        UserIDRoleProxy userIDs;
        userIDs.setSourceModel(source.get());
        const GpgME::Key mia = pgp(OpenPGP::mia);
        // The patterns used below occur in none of the group names added above, so the row counts
        // concern mia alone.
        source->setKeys({mia});
        userIDs.userID = mia.userID(2); // the revoked "Mia M." user ID
        KeyListSortFilterProxyModel onUserIDs;
        onUserIDs.setSourceModel(&userIDs);
        // textTest() finds mia by this text because there the whole key is searched. Here another
        // user ID is shown, and the rest of the key must not count.
        onUserIDs.setFilterFixedString(QStringLiteral("work.example"));
        QCOMPARE(onUserIDs.rowCount(), 0);
        onUserIDs.setFilterFixedString(QStringLiteral("mia.old"));
        QCOMPARE(onUserIDs.rowCount(), 1);
        auto notRevoked = std::make_shared<DefaultKeyFilter>();
        // NotSet asks for a user ID that is not revoked. The pattern still matches, so the row
        // disappears because of the key filter alone.
        notRevoked->setRevoked(DefaultKeyFilter::NotSet);
        onUserIDs.setKeyFilter(notRevoked);
        QCOMPARE(onUserIDs.rowCount(), 0);
        userIDs.userID = mia.userID(1);
        // Setting the pattern also makes the proxy evaluate the changed user ID. The key filter is
        // still active, so the row has to pass both tests.
        onUserIDs.setFilterFixedString(QStringLiteral("mia"));
        QCOMPARE(onUserIDs.rowCount(), 1);
    }

    void parentsOfMatchingChildren()
    {
        std::unique_ptr<AbstractKeyListModel> source(AbstractKeyListModel::createHierarchicalKeyListModel());
        source->setKeys(cms);
        KeyListSortFilterProxyModel proxy;
        QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
        proxy.setSourceModel(source.get());
        // Neither CA contains this text. They stay only because a descendant matches, as otherwise
        // carla would have no parent to hang from.
        proxy.setFilterFixedString(QStringLiteral("carla"));
        QCOMPARE(column(proxy), QStringList({"Tamber Test Root CA"}));
        const QModelIndex intermediate = proxy.index(0, 0, proxy.index(0, 0));
        QCOMPARE(intermediate.data().toString(), QStringLiteral("Tamber Test Intermediate CA"));
        // The other certificates of this CA are filtered out, which moves carla to row 0. In the
        // unfiltered tree she is row 1, as rearrangedColumns() shows.
        QCOMPARE(column(proxy, 0, intermediate), QStringList({"Carla Comma"}));
        QCOMPARE(proxy.key(proxy.index(0, 0, intermediate)).primaryFingerprint(), CMS::carla.fingerprint);
        QCOMPARE(proxy.index(findKey(cms, CMS::carla.fingerprint)), proxy.index(0, 0, intermediate));
        // The rule works upwards only: a matching CA keeps its own parent but does not pull in
        // children that do not match.
        proxy.setFilterFixedString(QStringLiteral("Tamber Test Intermediate"));
        // The path is looked up again from the root because changing the filter can invalidate the
        // plain index taken before.
        QCOMPARE(proxy.rowCount(intermediate.isValid() ? proxy.index(0, 0, proxy.index(0, 0)) : QModelIndex()), 0);
    }

    void rearrangedColumns()
    {
        std::unique_ptr<AbstractKeyListModel> source(AbstractKeyListModel::createHierarchicalKeyListModel());
        source->setKeys(cms);
        KeyRearrangeColumnsProxyModel proxy;
        QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
        proxy.setSourceModel(source.get());
        const GpgME::Key carla = findKey(cms, CMS::carla.fingerprint);
        // Without the source's column 0 the key has no index of its own, but its shown cells map.
        proxy.setSourceColumns({KeyList::ValidUntilColumn, KeyList::FingerprintColumn});
        QVERIFY(!proxy.index(carla).isValid());
        // carla is row 1 below the intermediate CA, which is row 0 below the root. Children hang
        // from proxy column 0, whichever source column that shows.
        QCOMPARE(proxy.key(proxy.index(1, 1, proxy.index(0, 0, proxy.index(0, 0)))).primaryFingerprint(), CMS::carla.fingerprint);

        proxy.setSourceColumns({KeyList::ValidUntilColumn, KeyList::NameColumn, KeyList::FingerprintColumn});
        QCOMPARE(proxy.klm(), static_cast<KeyListModelInterface *>(source.get()));
        QCOMPARE(proxy.columnCount(), 3);
        QCOMPARE(proxy.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Name"));
        QCOMPARE(proxy.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Valid Until"));

        const QModelIndex carlaIndex = proxy.index(carla);
        // The index of a key belongs to source column 0, the name, and that is now shown as proxy
        // column 1.
        QCOMPARE(carlaIndex.column(), 1);
        QCOMPARE(carlaIndex.data().toString(), QStringLiteral("Carla Comma"));
        const QModelIndex root = proxy.index(0, 1);
        QCOMPARE(root.data().toString(), QStringLiteral("Tamber Test Root CA"));
        const QModelIndex intermediate = proxy.index(0, 0, proxy.index(0, 0));
        QCOMPARE(proxy.key(intermediate).primaryFingerprint(), CMS::intermediate.fingerprint);
        // The clipboard role gives the bare fingerprint, so it can be compared with the fixture
        // directly.
        QCOMPARE(proxy.index(1, 2, intermediate).data(ClipboardRole).toString(), QString::fromLatin1(CMS::carla.fingerprint));
        // Two cells of one row are one key here too.
        QCOMPARE(proxy.keys({proxy.index(1, 0, intermediate), proxy.index(1, 1, intermediate)}).size(), size_t(1));
        // The parent is reported in column 0 even for a cell in column 2, as Qt models are
        // expected to do.
        QCOMPARE(proxy.parent(proxy.index(1, 2, intermediate)), intermediate);

        proxy.setSourceColumns({KeyList::NameColumn, KeyList::ValidUntilColumn});
        // With the name in front, the same key is now found in column 0. Indexes taken before
        // setSourceColumns() must not be reused.
        QCOMPARE(proxy.index(carla), proxy.index(1, 0, proxy.index(0, 0, proxy.index(0, 0))));
        // The null key gets an entry as well, so the result is as long as the request.
        QCOMPARE(proxy.indexes({carla, GpgME::Key::null}).size(), 2);
        QCOMPARE(proxy.index(KeyGroup()), QModelIndex());

        // Structural changes of the source come through with their parents.
        source->removeKey(findKey(cms, CMS::ed.fingerprint));
        // The intermediate CA has three children. Without ed two are left, and adding him again
        // restores the third.
        QCOMPARE(proxy.rowCount(proxy.index(0, 0, proxy.index(0, 0))), 2);
        source->addKey(findKey(cms, CMS::ed.fingerprint));
        QCOMPARE(proxy.rowCount(proxy.index(0, 0, proxy.index(0, 0))), 3);
    }

    void sortingByTheShownSourceColumn()
    {
        // A sorting proxy as source: sorting the rearranged proxy column 0 sorts the source by the
        // source column 3 that it shows, also while it is still empty.
        std::unique_ptr<AbstractKeyListModel> keys(AbstractKeyListModel::createFlatKeyListModel());
        KeyListSortFilterProxyModel sorter;
        sorter.setSourceModel(keys.get());
        KeyRearrangeColumnsProxyModel proxy;
        QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
        proxy.setSourceModel(&sorter);
        proxy.setSourceColumns({KeyList::ValidUntilColumn, KeyList::NameColumn});
        // There are no rows yet, so this checks that the column is translated and passed on by
        // number alone.
        proxy.sort(0, Qt::DescendingOrder);
        QCOMPARE(sorter.sortColumn(), int(KeyList::ValidUntilColumn));
        QCOMPARE(sorter.sortOrder(), Qt::DescendingOrder);

        // Nobody sorts again after this. The sorter keeps the order it was given and applies it to
        // the rows as they arrive.
        keys->setKeys({pgp(OpenPGP::rita), pgp(OpenPGP::own), pgp(OpenPGP::eve)});
        // rita ends in 2036, eve in 2024, own never (an invalid date sorts first).
        QCOMPARE(column(proxy, 1), QStringList({"Rita Rsa", "Eve Expired", "Otto Owner"}));
        proxy.sort(1, Qt::AscendingOrder);
        QCOMPARE(sorter.sortColumn(), int(KeyList::NameColumn));
        QCOMPARE(column(proxy, 1), QStringList({"Eve Expired", "Otto Owner", "Rita Rsa"}));
        // Column -1 stands for unsorted and shows up in no column mapping, so it has to be passed
        // on as it is.
        proxy.sort(-1);
        QCOMPARE(sorter.sortColumn(), -1);
    }

    void rearrangingAPlainTree()
    {
        QStandardItemModel source;
        // Row n gets n children, and each text names its place: r2.1c0 is column 0 of the second
        // child of row 2. Row 0 covers the case without children.
        for (int row = 0; row < 3; ++row) {
            QList<QStandardItem *> items;
            for (int c = 0; c < 4; ++c) {
                items << new QStandardItem(QStringLiteral("r%1c%2").arg(row).arg(c));
            }
            for (int child = 0; child < row; ++child) {
                // Children are attached to the item in column 0, where Qt's tree models keep them.
                items.front()->appendRow({new QStandardItem(QStringLiteral("r%1.%2c0").arg(row).arg(child)),
                                          new QStandardItem(QStringLiteral("r%1.%2c1").arg(row).arg(child)),
                                          new QStandardItem(QStringLiteral("r%1.%2c2").arg(row).arg(child)),
                                          new QStandardItem(QStringLiteral("r%1.%2c3").arg(row).arg(child))});
            }
            source.appendRow(items);
        }
        source.setHorizontalHeaderLabels({"A", "B", "C", "D"});
        ZfRearrangeColumnsProxyModel proxy;
        QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Set before the source, and with source column 2 shown twice, so a source column can have
        // more than one place in the proxy.
        proxy.setSourceColumns({2, 0, 2});
        proxy.setSourceModel(&source);
        QCOMPARE(proxy.sourceColumns(), QList<int>({2, 0, 2}));
        QCOMPARE(proxy.columnCount(), 3);
        // Of the two places of source column 2 the first one is returned.
        QCOMPARE(proxy.proxyColumnForSourceColumn(2), 0);
        QCOMPARE(proxy.proxyColumnForSourceColumn(3), -1);
        QCOMPARE(proxy.sourceColumnForProxyColumn(1), 0);
        QCOMPARE(proxy.sourceColumnForProxyColumn(3), -1);
        QCOMPARE(proxy.headerData(0, Qt::Horizontal).toString(), QStringLiteral("C"));
        QCOMPARE(proxy.headerData(1, Qt::Horizontal).toString(), QStringLiteral("A"));
        QCOMPARE(column(proxy, 1), QStringList({"r0c0", "r1c0", "r2c0"}));
        const QModelIndex second = proxy.index(2, 0);
        QCOMPARE(column(proxy, 0, second), QStringList({"r2.0c2", "r2.1c2"}));
        // Proxy column 1 shows source column 0, whose item does have children. Even so they are
        // offered under proxy column 0 only, so that views find them once.
        QCOMPARE(proxy.rowCount(proxy.index(2, 1)), 0);
        QCOMPARE(proxy.parent(proxy.index(1, 2, second)), second);
        QCOMPARE(proxy.mapToSource(proxy.index(1, 1, second)).data().toString(), QStringLiteral("r2.1c0"));
        // Source column 3 is not shown, so its cells have no counterpart.
        QVERIFY(!proxy.mapFromSource(source.index(0, 3)).isValid());
        QCOMPARE(proxy.sibling(0, 1, proxy.index(1, 0, second)).data().toString(), QStringLiteral("r2.0c0"));

        // Changes of the source: data, rows under a parent, moves, sorting, columns, reset.
        QSignalSpy changes(&proxy, &QAbstractItemModel::dataChanged);
        source.item(1, 2)->setText(QStringLiteral("changed"));
        // Source column 2 is visible in proxy columns 0 and 2. One signal spans both and includes
        // the unchanged column 1 between them.
        QCOMPARE(changes.count(), 1);
        QCOMPARE(changes.at(0).at(0).value<QModelIndex>(), proxy.index(1, 0));
        QCOMPARE(changes.at(0).at(1).value<QModelIndex>(), proxy.index(1, 2));
        // The proxy shows source column 2 in its column 0, so new2 is the text to expect and not
        // new0.
        source.item(2)->appendRow({new QStandardItem(QStringLiteral("new0")), new QStandardItem(), new QStandardItem(QStringLiteral("new2"))});
        QCOMPARE(column(proxy, 0, second), QStringList({"r2.0c2", "r2.1c2", "new2"}));
        source.item(2)->removeRow(0);
        QCOMPARE(column(proxy, 0, second), QStringList({"r2.1c2", "new2"}));
        // r0c0 is in row 0 now and moves to row 2 when the order is reversed. The persistent index
        // has to follow the item and not stay at its row.
        QPersistentModelIndex persistent(proxy.index(0, 1));
        source.sort(0, Qt::DescendingOrder);
        QCOMPARE(column(proxy, 1), QStringList({"r2c0", "r1c0", "r0c0"}));
        QCOMPARE(persistent.row(), 2);
        QCOMPARE(persistent.data().toString(), QStringLiteral("r0c0"));
        // The source columns are plain numbers and do not shift along. Proxy column 1 still shows
        // source column 0, which is now the inserted column without a label, so Qt's default
        // header, the section number plus one, appears.
        source.insertColumn(0);
        QCOMPARE(proxy.columnCount(), 3);
        QCOMPARE(proxy.headerData(1, Qt::Horizontal).toString(), QStringLiteral("1"));
        source.clear();
        QCOMPARE(proxy.rowCount(), 0);

        // A list model is used because its moveRows() reports a real row move, whereas sorting the
        // item model above reports a layout change.
        QStringListModel list({"a", "b", "c"});
        ZfRearrangeColumnsProxyModel listProxy;
        QAbstractItemModelTester listTester(&listProxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
        listProxy.setSourceModel(&list);
        listProxy.setSourceColumns({0});
        QPersistentModelIndex first(listProxy.index(0, 0));
        // The destination is the row before which the moved row is put, counted before the move.
        // So 3 means the end, and a, b, c becomes b, c, a with a in row 2.
        QVERIFY(list.moveRows(QModelIndex(), 0, 1, QModelIndex(), 3));
        QCOMPARE(column(listProxy), QStringList({"b", "c", "a"}));
        QCOMPARE(first.row(), 2);
    }
};

// The test class with Q_OBJECT is defined in a source file, so the output of moc has to be
// included below, after the class.
TAMBER_TEST_MAIN_WITH_KEYS(KeyListProxyModelsTest)

#include "tst_keylistproxymodels.moc"
