// The hierarchical key list model over the fixture S/MIME chain (root, intermediate, three person
// certificates) and hand-built certificates whose issuer links form cycles: where each key hangs,
// the signals of moving a certificate under an issuer that arrives late, removal, and the model
// staying consistent (QAbstractItemModelTester) through all of it.
#include "models/abstractkeylistmodel.h"

#include "handbuiltkey.h"
#include "keylisting.h"
#include "modelsignalrecorder.h"
#include "testenvironment.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QRegularExpression>
#include <QTest>

#include <memory>

using namespace Tamber;
using namespace Tamber::Tests;
using namespace Tamber::Tests::Fixtures;

namespace
{
const QString rootName = QStringLiteral("[Tamber Test Root CA]");
const QString intermediateName = QStringLiteral("[Tamber Test Intermediate CA]");

std::unique_ptr<AbstractKeyListModel> treeModel()
{
    return std::unique_ptr<AbstractKeyListModel>(AbstractKeyListModel::createHierarchicalKeyListModel());
}

// The tree as indented lines of names, groups included.
void describe(const QAbstractItemModel &model, const QModelIndex &parent, int depth, QStringList &lines)
{
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        lines << QString(depth * 2, QLatin1Char(' ')) + index.data().toString();
        describe(model, index, depth + 1, lines);
    }
}

QStringList tree(const QAbstractItemModel &model)
{
    QStringList lines;
    describe(model, QModelIndex(), 0, lines);
    return lines;
}

// An S/MIME certificate whose chain ID names the given issuer.
struct HandBuiltCertificate {
    HandBuiltCertificate(const char *name, const char *fingerprint, const char *issuer)
        : key(GPGME_PROTOCOL_CMS)
    {
        key.addSubkey(fingerprint + 24, fingerprint);
        key.addUserId(name);
        key.record()->chain_id = const_cast<char *>(issuer);
    }
    HandBuiltKey key;
};
}

class HierarchicalKeyListModelTest : public QObject
{
    Q_OBJECT

    std::vector<GpgME::Key> cms;
    GpgME::Key root, intermediate, both, carla, ed, rita;

private Q_SLOTS:
    void initTestCase()
    {
        cms = listKeys(GpgME::CMS);
        root = findKey(cms, CMS::root.fingerprint);
        intermediate = findKey(cms, CMS::intermediate.fingerprint);
        both = findKey(cms, CMS::both.fingerprint);
        carla = findKey(cms, CMS::carla.fingerprint);
        ed = findKey(cms, CMS::ed.fingerprint);
        rita = fixtureKey(OpenPGP::rita);
        QVERIFY(!root.isNull() && !intermediate.isNull() && !both.isNull() && !carla.isNull() && !ed.isNull());
        QVERIFY(root.isRoot());
    }

    void chainAddedTogether()
    {
        const auto model = treeModel();
        QAbstractItemModelTester tester(model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        ModelSignalRecorder recorder(model.get());
        // Children first in the call: the sort places issuers first anyway, so nothing moves.
        model->addKeys({carla, ed, both, intermediate, root, rita});
        QVERIFY(!recorder.lines.join(QLatin1Char('\n')).contains(QLatin1String("move")));
        model->addGroup(KeyGroup(QStringLiteral("g1"), QStringLiteral("Team"), {rita}, KeyGroup::ApplicationConfig));
        QCOMPARE(tree(*model), QStringList({"Tamber Test Root CA", "  Tamber Test Intermediate CA", "    Bo Both",
                                            "    Carla Comma", "    Ed Expired", "Rita Rsa", "Team"}));

        const QModelIndex rootIndex = model->index(root);
        const QModelIndex intermediateIndex = model->index(intermediate);
        QCOMPARE(model->parent(intermediateIndex), rootIndex);
        QCOMPARE(model->parent(model->index(carla)), intermediateIndex);
        QVERIFY(!model->parent(rootIndex).isValid());
        QVERIFY(!model->parent(model->index(rita)).isValid());
        QCOMPARE(model->rowCount(intermediateIndex), 3);
        QCOMPARE(model->rowCount(intermediateIndex.siblingAtColumn(3)), 0);
        QVERIFY(!model->hasChildren(intermediateIndex.siblingAtColumn(3)));
        QCOMPARE(model->index(carla, 6).parent(), intermediateIndex);
        QCOMPARE(model->key(model->index(1, 0, intermediateIndex)).primaryFingerprint(), carla.primaryFingerprint());
        QVERIFY(!model->index(3, 0, intermediateIndex).isValid());
        QVERIFY(!model->index(0, 17, intermediateIndex).isValid());

        // Group rows follow the top-level keys, and only there.
        const QModelIndex group = model->index(2, 0);
        QCOMPARE(model->group(group).name(), QStringLiteral("Team"));
        QVERIFY(model->group(model->index(0, 0, intermediateIndex)).isNull());
        QVERIFY(!model->setData(model->index(0, 0, intermediateIndex),
                                QVariant::fromValue(KeyGroup(QStringLiteral("g1"), QStringLiteral("X"), {}, KeyGroup::ApplicationConfig))));
        QVERIFY(model->setData(group, QVariant::fromValue(KeyGroup(QStringLiteral("g1"), QStringLiteral("Crew"), {},
                                                                   KeyGroup::ApplicationConfig))));
        QCOMPARE(group.data().toString(), QStringLiteral("Crew"));

        // A fresh listing of the whole chain keeps every key where it is and only updates cells.
        recorder.take();
        model->addKeys(listKeys(GpgME::CMS));
        const QStringList lines = recorder.take();
        QVERIFY(!lines.isEmpty());
        for (const QString &line : lines) {
            QVERIFY2(line.startsWith(QLatin1String("changed")), qPrintable(line));
        }
        QCOMPARE(tree(*model).size(), 7);
    }

    void issuerArrivesLater()
    {
        const auto model = treeModel();
        QAbstractItemModelTester tester(model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        ModelSignalRecorder recorder(model.get());

        model->addKey(intermediate);
        QCOMPARE(tree(*model), QStringList({"Tamber Test Intermediate CA"}));
        QCOMPARE(recorder.take(), QStringList({"insert top 0-0", "inserted"}));

        // The root arrives: the intermediate leaves the top level and goes under it.
        model->addKey(root);
        QCOMPARE(tree(*model), QStringList({"Tamber Test Root CA", "  Tamber Test Intermediate CA"}));
        QCOMPARE(recorder.take(), QStringList({"about-to-move top 0", "remove top 0-0", "removed", "insert top 0-0", "inserted",
                                               "insert " + rootName + " 0-0", "inserted", "changed " + rootName + " 0:0-16",
                                               "moved " + rootName + " 0"}));

        // A certificate whose issuer is missing waits at the top level; two of them move together.
        const auto other = treeModel();
        QAbstractItemModelTester otherTester(other.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        other->addKeys({carla, ed, rita});
        QCOMPARE(tree(*other), QStringList({"Carla Comma", "Ed Expired", "Rita Rsa"}));
        ModelSignalRecorder otherRecorder(other.get());
        other->addKey(intermediate);
        QCOMPARE(tree(*other), QStringList({"Tamber Test Intermediate CA", "  Carla Comma", "  Ed Expired", "Rita Rsa"}));
        const QStringList lines = otherRecorder.take();
        QCOMPARE(lines.filter(QLatin1String("about-to-move")), QStringList({"about-to-move top 0", "about-to-move top 0"}));
        QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("^moved "))), QStringList({"moved " + intermediateName + " 1", "moved " + intermediateName + " 0"}));

        // And further up once the root comes: the whole branch moves.
        other->addKey(root);
        QCOMPARE(tree(*other), QStringList({"Tamber Test Root CA", "  Tamber Test Intermediate CA", "    Carla Comma",
                                            "    Ed Expired", "Rita Rsa"}));
        QCOMPARE(other->parent(other->index(ed)), other->index(intermediate));
    }

    void removal()
    {
        const auto model = treeModel();
        QAbstractItemModelTester tester(model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        model->addKeys({root, intermediate, carla, ed, rita});
        ModelSignalRecorder recorder(model.get());

        // A leaf: one row under its parent.
        model->removeKey(ed);
        QCOMPARE(recorder.take(), QStringList({"remove " + intermediateName + " 1-1", "removed"}));
        QCOMPARE(tree(*model), QStringList({"Tamber Test Root CA", "  Tamber Test Intermediate CA", "    Carla Comma", "Rita Rsa"}));
        model->removeKey(ed);
        QVERIFY(recorder.take().isEmpty());

        // An issuer with children: rebuilt in one reset, its children wait at the top level.
        model->removeKey(intermediate);
        const QStringList lines = recorder.take();
        QCOMPARE(lines.mid(0, 2), QStringList({"reset-begin", "reset"}));
        QVERIFY(!lines.mid(2).join(QLatin1Char('\n')).contains(QLatin1String("reset")));
        QCOMPARE(tree(*model), QStringList({"Carla Comma", "Tamber Test Root CA", "Rita Rsa"}));

        // It comes back: the waiting certificate goes under it again.
        model->addKey(intermediate);
        QCOMPARE(tree(*model), QStringList({"Tamber Test Root CA", "  Tamber Test Intermediate CA", "    Carla Comma", "Rita Rsa"}));

        model->removeKey(rita);
        model->removeKey(carla);
        QCOMPARE(tree(*model), QStringList({"Tamber Test Root CA", "  Tamber Test Intermediate CA"}));
        model->clear();
        QCOMPARE(model->rowCount(), 0);
    }

    void cyclesAreBroken()
    {
        // A and B name each other as issuer; C is issued by B. In fingerprint order the link of B
        // (added second) closes the cycle and is ignored.
        HandBuiltCertificate a("CN=A", "AAAA000000000000000000000000000000000000", "BBBB000000000000000000000000000000000000");
        HandBuiltCertificate b("CN=B", "BBBB000000000000000000000000000000000000", "AAAA000000000000000000000000000000000000");
        HandBuiltCertificate c("CN=C", "CCCC000000000000000000000000000000000000", "BBBB000000000000000000000000000000000000");
        {
            const auto model = treeModel();
            QAbstractItemModelTester tester(model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
            model->addKeys({c.key.key(), a.key.key(), b.key.key()});
            QCOMPARE(tree(*model), QStringList({"B", "  A", "  C"}));

            // A second model with the same keys one by one: each model keeps its own marks, so
            // clearing this one leaves the other as it is.
            const auto second = treeModel();
            QAbstractItemModelTester secondTester(second.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
            second->addKey(a.key.key());
            second->addKey(b.key.key());
            second->addKey(c.key.key());
            QCOMPARE(tree(*second), QStringList({"B", "  A", "  C"}));
            second->clear();
            QCOMPARE(tree(*model), QStringList({"B", "  A", "  C"}));
            QCOMPARE(model->parent(model->index(a.key.key())), model->index(b.key.key()));
            QVERIFY(!model->parent(model->index(b.key.key())).isValid());
            QCOMPARE(model->rowCount(model->index(b.key.key())), 2);
        }
        {
            // A key placed long ago whose link a later key closes into a cycle: everything is placed
            // afresh instead of leaving a row behind.
            HandBuiltCertificate z("CN=Z", "FFFF000000000000000000000000000000000000", "1111000000000000000000000000000000000000");
            HandBuiltCertificate y("CN=Y", "1111000000000000000000000000000000000000", nullptr);
            HandBuiltCertificate yIssuedByZ("CN=Y", "1111000000000000000000000000000000000000", "FFFF000000000000000000000000000000000000");
            const auto model = treeModel();
            QAbstractItemModelTester tester(model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
            model->addKeys({y.key.key(), z.key.key()});
            QCOMPARE(tree(*model), QStringList({"Y", "  Z"}));
            model->addKey(yIssuedByZ.key.key());
            QCOMPARE(tree(*model), QStringList({"Z", "  Y"}));
            QCOMPARE(model->rowCount(), 1);
            model->clear();
        }
    }

    void certificateListedWithAnotherIssuer()
    {
        HandBuiltCertificate first("CN=Issuer One", "1000000000000000000000000000000000000000", nullptr);
        HandBuiltCertificate second("CN=Issuer Two", "2000000000000000000000000000000000000000", nullptr);
        HandBuiltCertificate leaf("CN=Leaf", "3000000000000000000000000000000000000000", "1000000000000000000000000000000000000000");
        HandBuiltCertificate reissued("CN=Leaf", "3000000000000000000000000000000000000000", "2000000000000000000000000000000000000000");
        const auto model = treeModel();
        QAbstractItemModelTester tester(model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        model->addKeys({first.key.key(), second.key.key(), leaf.key.key()});
        QCOMPARE(tree(*model), QStringList({"Issuer One", "  Leaf", "Issuer Two"}));
        model->addKey(reissued.key.key());
        QCOMPARE(tree(*model), QStringList({"Issuer One", "Issuer Two", "  Leaf"}));
        model->clear();
    }

    void resetsAndOpenPGPKeys()
    {
        const auto model = treeModel();
        QAbstractItemModelTester tester(model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        ModelSignalRecorder recorder(model.get());
        std::vector<GpgME::Key> all = listKeys(GpgME::OpenPGP);
        all.insert(all.end(), cms.begin(), cms.end());
        model->setKeys(all);
        // One reset, no row signals, but move announcements are not suppressed and none happen here.
        QCOMPARE(recorder.take(), QStringList({"reset-begin", "reset"}));
        QCOMPARE(model->rowCount(), 11); // ten OpenPGP keys and the root
        for (int row = 0; row < model->rowCount(); ++row) {
            const GpgME::Key key = model->key(model->index(row, 0));
            QVERIFY(key.protocol() == GpgME::OpenPGP ? model->rowCount(model->index(row, 0)) == 0 : key.isRoot());
        }
        model->setGroups({KeyGroup(QStringLiteral("g"), QStringLiteral("G"), {}, KeyGroup::ApplicationConfig)});
        QCOMPARE(model->rowCount(), 12);
        QCOMPARE(model->index(11, 0).data().toString(), QStringLiteral("G"));
        QVERIFY(model->removeGroup(model->group(model->index(11, 0))));
        QCOMPARE(model->rowCount(), 11);
    }
};

TAMBER_TEST_MAIN_WITH_KEYS(HierarchicalKeyListModelTest)

#include "tst_hierarchicalkeylistmodel.moc"
