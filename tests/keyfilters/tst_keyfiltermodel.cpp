// KeyFilterModel: the manager's filters behind custom filters of the host, row mapping and roles,
// the protocol restriction of the custom filters, and Qt's model checks over all of it.
#include "presentation/keyfiltermodel.h"

#include "keyfilterconfigfiles.h"
#include "presentation/defaultkeyfilter.h"
#include "presentation/keyfiltermanager.h"
#include "testenvironment.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using namespace Tamber;

namespace
{
// Not stored anywhere, as managerGoesFirst deletes the instance and a later call has to get a live
// one.
KeyFilterManager *manager()
{
    return KeyFilterManager::instance();
}

// Makes a filter with a value for each role the model serves. By default it names no protocol, so
// a restriction narrows it instead of removing it.
std::shared_ptr<DefaultKeyFilter> customFilter(const QString &name,
                                               DefaultKeyFilter::TriState openPGP = DefaultKeyFilter::DoesNotMatter)
{
    auto filter = std::make_shared<DefaultKeyFilter>();
    filter->setName(name);
    // The id is the name in lower case: "Mine" gives "mine". Name and id thus differ, and a mix-up
    // of their roles shows.
    filter->setId(name.toLower());
    filter->setDescription(name + QStringLiteral(" described"));
    filter->setIcon(QStringLiteral("emblem-favorite"));
    // The built-in filters are for filtering, so the appearance context tells a custom row from a
    // row of the manager.
    filter->setMatchContexts(KeyFilter::Appearance);
    filter->setIsOpenPGP(openPGP);
    return filter;
}

// A filter of the host's own making, not built on DefaultKeyFilter.
class PlainFilter : public KeyFilter
{
public:
    // Looks at the context alone and ignores the key, so any key matches as long as Filtering is
    // among the contexts asked for. The user ID form does the same.
    bool matches(const GpgME::Key &, MatchContexts contexts) const override
    {
        return contexts & Filtering;
    }
    bool matches(const GpgME::UserID &, MatchContexts contexts) const override
    {
        return contexts & Filtering;
    }
    // A fixed value that gives the filter no rank in the model: custom filters stand in the order
    // of their prepending, the latest in front.
    unsigned int specificity() const override
    {
        return 5;
    }
    QString id() const override
    {
        return QStringLiteral("plain");
    }
    MatchContexts availableMatchContexts() const override
    {
        return Filtering;
    }
    QColor fgColor() const override
    {
        return QColor();
    }
    QColor bgColor() const override
    {
        return QColor();
    }
    QString name() const override
    {
        return QStringLiteral("Plain");
    }
    QString icon() const override
    {
        return QString();
    }
    QString description() const override
    {
        return QStringLiteral("Not a default filter");
    }
    FontDescription fontDescription() const override
    {
        return FontDescription();
    }
};

// Reads the display role, which data() uses when none is given, for the top-level rows in order.
QStringList names(const QAbstractItemModel &model)
{
    QStringList result;
    for (int row = 0; row < model.rowCount(); ++row) {
        result.push_back(model.index(row, 0).data().toString());
    }
    return result;
}

// Counted anew at each call, because a restriction can take rows out of the manager's list.
// Expectations built on it hold under each protocol.
int managerRows()
{
    return manager()->model()->rowCount();
}
}

// The tests share one manager, while each makes its own model, so custom filters do not carry over
// from one test to the next. The restriction and the configuration would, and init() clears them.
class KeyFilterModelTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        KeyFilterConfigFiles::removeAll();
        manager()->alwaysFilterByProtocol(GpgME::UnknownProtocol);
        // Called explicitly, since setting an unchanged protocol above does not rebuild the list.
        manager()->reload();
    }

    void customRowsInFront()
    {
        KeyFilterModel model;
        QCOMPARE(model.rowCount(), managerRows());
        // Each filter goes to the very front, so after A and B the rows are B, A and then the
        // manager's.
        model.prependCustomFilter(customFilter(QStringLiteral("A")));
        model.prependCustomFilter(customFilter(QStringLiteral("B")));
        QCOMPARE(model.rowCount(), managerRows() + 2);
        QCOMPARE(model.columnCount(), 1);
        QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("B"));
        QCOMPARE(model.index(1, 0).data().toString(), QStringLiteral("A"));
        QCOMPARE(model.index(2, 0).data().toString(), QStringLiteral("My Own"));
        QCOMPARE(names(model).mid(2), names(*manager()->model()));
        // Custom rows are those from 0 up to the number of custom filters, here 0 and 1. Both
        // neighbours, -1 and 2, have to be refused.
        QVERIFY(!model.isCustomFilter(-1));
        QVERIFY(model.isCustomFilter(0));
        QVERIFY(model.isCustomFilter(1));
        QVERIFY(!model.isCustomFilter(2));
        // A custom row has no counterpart in the manager's model. Code that maps rows has to
        // expect an invalid index here.
        QVERIFY(!model.mapToSource(model.index(1, 0)).isValid());
        // The mapping shifts by the number of custom rows: row 2 here is row 0 of the manager, and
        // the manager's row 3 is row 5 here.
        const QModelIndex source = model.mapToSource(model.index(2, 0));
        QCOMPARE(source.model(), manager()->model());
        QCOMPARE(source.row(), 0);
        QCOMPARE(model.mapFromSource(manager()->model()->index(3, 0)), model.index(5, 0));
        QVERIFY(!model.mapFromSource(QModelIndex()).isValid());
        // One row past the end, a second column and a negative row each give an invalid index
        // instead of one that points nowhere.
        QVERIFY(!model.index(model.rowCount(), 0).isValid());
        QVERIFY(!model.index(0, 1).isValid());
        QVERIFY(!model.index(-1, 0).isValid());
    }

    void customRowRoles()
    {
        KeyFilterModel model;
        const auto filter = customFilter(QStringLiteral("Mine"));
        model.prependCustomFilter(filter);
        const QModelIndex row = model.index(0, 0);
        QCOMPARE(row.data(Qt::DisplayRole).toString(), QStringLiteral("Mine"));
        QCOMPARE(row.data(Qt::EditRole).toString(), QStringLiteral("Mine"));
        QCOMPARE(row.data(Qt::DecorationRole).toString(), QStringLiteral("emblem-favorite"));
        QCOMPARE(row.data(Qt::ToolTipRole).toString(), QStringLiteral("Mine described"));
        QCOMPARE(row.data(Qt::UserRole).toString(), QStringLiteral("mine"));
        QCOMPARE(row.data(Qt::UserRole + 1).value<KeyFilter::MatchContexts>(), KeyFilter::MatchContexts(KeyFilter::Appearance));
        // The role holds a pointer to the base class, so the expected value is converted before
        // the two are compared.
        QCOMPARE(row.data(Qt::UserRole + 2).value<std::shared_ptr<KeyFilter>>(), std::shared_ptr<KeyFilter>(filter));
        QVERIFY(!row.data(Qt::UserRole + 3).isValid());
        QVERIFY(!row.data(Qt::BackgroundRole).isValid());
        // Since a custom row maps to no source index, its item data and flags have to be answered
        // by this model itself.
        QCOMPARE(model.itemData(row).value(Qt::DisplayRole).toString(), QStringLiteral("Mine"));
        QCOMPARE(model.flags(row), Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren);
        // A row of the manager has the same flags as a custom one, so a view treats both kinds
        // alike.
        QCOMPARE(model.flags(model.index(1, 0)), Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren);
        QCOMPARE(model.flags(QModelIndex()), Qt::NoItemFlags);

        // The manager's rows answer with the manager's data.
        const QModelIndex managerRow = model.index(1, 0);
        QCOMPARE(managerRow.data(Qt::UserRole).toString(), QStringLiteral("my-certificates"));
        QCOMPARE(managerRow.data(Qt::UserRole + 2).value<std::shared_ptr<KeyFilter>>(),
                 manager()->keyFilterByID(QStringLiteral("my-certificates")));
        QVERIFY(!model.data(QModelIndex(), Qt::DisplayRole).isValid());
    }

    void siblings()
    {
        KeyFilterModel model;
        model.prependCustomFilter(customFilter(QStringLiteral("A")));
        // Goes from a custom row to one of the manager, and the next line goes the other way. A
        // sibling looked up in the source model would miss the custom rows.
        QCOMPARE(model.sibling(2, 0, model.index(0, 0)), model.index(2, 0));
        QCOMPARE(model.sibling(0, 0, model.index(3, 0)).data().toString(), QStringLiteral("A"));
        QVERIFY(!model.sibling(0, 1, model.index(0, 0)).isValid());
        QVERIFY(!model.sibling(0, 0, QModelIndex()).isValid());
    }

    // A flat list: no rows and no valid indexes under any row.
    void flatList()
    {
        KeyFilterModel model;
        model.prependCustomFilter(customFilter(QStringLiteral("A")));
        // Row 0 is the custom filter and row 1 the manager's first, as both kinds of row have to
        // be without children.
        for (const int row : {0, 1}) {
            const QModelIndex parent = model.index(row, 0);
            QCOMPARE(model.rowCount(parent), 0);
            QCOMPARE(model.columnCount(parent), 0);
            QVERIFY(!model.hasChildren(parent));
            QVERIFY(!model.index(0, 0, parent).isValid());
            QVERIFY(!model.parent(parent).isValid());
        }
        QVERIFY(model.hasChildren());
    }

    void nullFilterIsIgnored()
    {
        KeyFilterModel model;
        // A null pointer must not take up a row, since reading any role of that row would
        // dereference it.
        model.prependCustomFilter(nullptr);
        QCOMPARE(model.rowCount(), managerRows());
        QVERIFY(!model.isCustomFilter(0));
    }

    void prependUnderARestriction_data()
    {
        // The enumerations travel as int columns and are cast back in the test. "tested" is the
        // criterion expected afterwards; where the filter does not stay it is not compared, and 0
        // just fills the column.
        QTest::addColumn<int>("protocol");
        QTest::addColumn<int>("openPGP");
        QTest::addColumn<bool>("stays");
        QTest::addColumn<int>("tested");
        const int unknown = GpgME::UnknownProtocol;
        const int cms = GpgME::CMS;
        const int openPGP = GpgME::OpenPGP;
        const int doesNotMatter = DefaultKeyFilter::DoesNotMatter;
        const int set = DefaultKeyFilter::Set;
        const int notSet = DefaultKeyFilter::NotSet;
        // A filter that demands the other protocol could not match anything under the restriction,
        // so it is not taken in at all.
        QTest::newRow("OpenPGP-only under S/MIME") << cms << set << false << 0;
        QTest::newRow("OpenPGP-only without a restriction") << unknown << set << true << set;
        QTest::newRow("S/MIME-only without a restriction") << unknown << notSet << true << notSet;
        QTest::newRow("S/MIME-only under OpenPGP") << openPGP << notSet << false << 0;
        // A filter open to both protocols is narrowed: to Set under OpenPGP, to NotSet under
        // S/MIME.
        QTest::newRow("either under OpenPGP") << openPGP << doesNotMatter << true << set;
        QTest::newRow("either under S/MIME") << cms << doesNotMatter << true << notSet;
    }
    void prependUnderARestriction()
    {
        QFETCH(int, protocol);
        QFETCH(int, openPGP);
        QFETCH(bool, stays);
        QFETCH(int, tested);
        // The restriction is in force before the model exists, so no change signal reaches the
        // model. It has to ask the manager for the protocol when a filter is prepended.
        manager()->alwaysFilterByProtocol(static_cast<GpgME::Protocol>(protocol));
        KeyFilterModel model;
        const auto filter = customFilter(QStringLiteral("Custom"), static_cast<DefaultKeyFilter::TriState>(openPGP));
        model.prependCustomFilter(filter);
        QCOMPARE(model.isCustomFilter(0), stays);
        QCOMPARE(model.rowCount(), managerRows() + (stays ? 1 : 0));
        if (stays) {
            // Read from the filter the test holds: the model changes the given object and does not
            // work on a copy.
            QCOMPARE(int(filter->isOpenPGP()), tested);
        }
    }

    void followsProtocolChanges()
    {
        KeyFilterModel model;
        const auto either = customFilter(QStringLiteral("Either"));
        const auto pgpOnly = customFilter(QStringLiteral("PGP only"), DefaultKeyFilter::Set);
        model.prependCustomFilter(either);
        model.prependCustomFilter(pgpOnly);

        manager()->alwaysFilterByProtocol(GpgME::OpenPGP);
        // A change of protocol keeps the order of the custom filters.
        QCOMPARE(names(model).mid(0, 2), (QStringList{"PGP only", "Either"}));
        QCOMPARE(either->isOpenPGP(), DefaultKeyFilter::Set);
        QCOMPARE(pgpOnly->isOpenPGP(), DefaultKeyFilter::Set);
        QCOMPARE(model.rowCount(), managerRows() + 2);

        // The filter that did not care about the protocol stays for S/MIME; the OpenPGP-only one goes.
        manager()->alwaysFilterByProtocol(GpgME::CMS);
        // By now the filter tests for OpenPGP, which would rule it out under S/MIME. It stays
        // because the model goes by the criterion the filter had when it was prepended.
        QVERIFY(model.isCustomFilter(0));
        QVERIFY(!model.isCustomFilter(1));
        QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("Either"));
        QCOMPARE(either->isOpenPGP(), DefaultKeyFilter::NotSet);
        QCOMPARE(model.rowCount(), managerRows() + 1);

        // Removed filters do not come back; without a restriction the remaining one tests what it
        // tested when it was prepended.
        manager()->alwaysFilterByProtocol(GpgME::OpenPGP);
        QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("Either"));
        QVERIFY(!model.isCustomFilter(1));
        QCOMPARE(either->isOpenPGP(), DefaultKeyFilter::Set);
        manager()->alwaysFilterByProtocol(GpgME::UnknownProtocol);
        // The criterion it was prepended with has survived three restrictions, whereas the filter
        // dropped for S/MIME does not return.
        QCOMPARE(either->isOpenPGP(), DefaultKeyFilter::DoesNotMatter);
        QCOMPARE(model.rowCount(), managerRows() + 1);
    }

    void plainFiltersStayUnchanged()
    {
        KeyFilterModel model;
        const auto plain = std::make_shared<PlainFilter>();
        // Without a DefaultKeyFilter behind it there is no protocol criterion to read or set, so
        // no restriction narrows or removes this filter.
        model.prependCustomFilter(plain);
        // Starts with a real change, since init() lifted the restriction, and ends with S/MIME
        // once more after a phase without one.
        for (const GpgME::Protocol protocol : {GpgME::CMS, GpgME::OpenPGP, GpgME::UnknownProtocol, GpgME::CMS}) {
            manager()->alwaysFilterByProtocol(protocol);
            QVERIFY(model.isCustomFilter(0));
            QCOMPARE(model.index(0, 0).data(Qt::UserRole).toString(), QStringLiteral("plain"));
            QCOMPARE(model.index(0, 0).data(Qt::UserRole + 1).value<KeyFilter::MatchContexts>(),
                     KeyFilter::MatchContexts(KeyFilter::Filtering));
        }
    }

    void resetsAroundChanges()
    {
        KeyFilterModel model;
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        model.prependCustomFilter(customFilter(QStringLiteral("A")));
        // A prepended filter is announced by a reset of the whole model, not by an inserted row.
        QCOMPARE(reset.count(), 1);
        manager()->alwaysFilterByProtocol(GpgME::CMS);
        // One for the manager's new list, one for the custom list.
        QCOMPARE(reset.count(), 3);
        // Written straight to the file, without clearing the S/MIME restriction; the new group
        // names no protocol and so gets through it.
        QVERIFY(KeyFilterConfigFiles::writeUser("[Key Filter #1]\nid=configured\nName=Configured\n"));
        manager()->reload();
        // A plain reload leaves the protocol alone, so just the manager's list is reset and the
        // custom one is not touched: 3 becomes 4.
        QCOMPARE(reset.count(), 4);
        QCOMPARE(model.index(model.rowCount() - 1, 0).data().toString(), QStringLiteral("Configured"));
    }

    void modelTester()
    {
        KeyFilterModel model;
        // Attached before the first change, so that the checks run around each of them. The three
        // filters differ in how they react: one is narrowed, one is left alone and one is removed
        // under S/MIME.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.prependCustomFilter(customFilter(QStringLiteral("A")));
        model.prependCustomFilter(std::make_shared<PlainFilter>());
        model.prependCustomFilter(customFilter(QStringLiteral("PGP only"), DefaultKeyFilter::Set));
        manager()->alwaysFilterByProtocol(GpgME::CMS);
        manager()->alwaysFilterByProtocol(GpgME::OpenPGP);
        QVERIFY(KeyFilterConfigFiles::writeUser("[Key Filter #1]\nid=configured\n"));
        manager()->reload();
        manager()->alwaysFilterByProtocol(GpgME::UnknownProtocol);
    }

    void modelTesterWithoutCustomFilters()
    {
        KeyFilterModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // With no custom rows the model is the manager's list and nothing more, and the reset of a
        // reload has to pass through on its own.
        manager()->reload();
    }

    // The model keeps its custom rows when its manager goes, say at the end of the application.
    void managerGoesFirst()
    {
        QPointer<KeyFilterManager> first = manager();
        KeyFilterModel model;
        // Still attached when the manager is deleted, so the loss of the source rows has to be
        // announced correctly too.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.prependCustomFilter(customFilter(QStringLiteral("A")));
        delete first.data();
        // The manager's rows are gone and the custom one is all that is left.
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("A"));
        // Prepending must also work without a manager to ask for the protocol.
        model.prependCustomFilter(customFilter(QStringLiteral("B")));
        QCOMPARE(names(model), (QStringList{"B", "A"}));
    }
};

// The plain main macro is enough, as no test here looks up a fixture key.
TAMBER_TEST_MAIN(KeyFilterModelTest)
#include "tst_keyfiltermodel.moc"
