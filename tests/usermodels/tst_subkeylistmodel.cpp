// SubkeyListModel: the cells of real fixture subkeys, the three ways setKey() announces a new key
// (data change, layout change, reset) with what they do to selections, and the subkey lookups.
#include "models/subkeylistmodel.h"

#include "handbuiltkey.h"
#include "keylisting.h"
#include "testenvironment.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QDateTime>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QTest>

using namespace Tamber;
using namespace Tamber::Tests;

namespace
{
// Converts in the local time zone, so the day can differ from the UTC one for a time near
// midnight.
QDate localDate(unsigned long secondsSinceEpoch)
{
    return QDateTime::fromSecsSinceEpoch(static_cast<qint64>(secondsSinceEpoch)).date();
}

// The spies count from their construction on, so a new object in each block starts again at zero
// and sees just the setKey() call of that block.
struct Signals {
    explicit Signals(SubkeyListModel *model)
        : reset(model, &QAbstractItemModel::modelReset)
        , layout(model, &QAbstractItemModel::layoutChanged)
        , data(model, &QAbstractItemModel::dataChanged)
    {
    }
    QSignalSpy reset;
    QSignalSpy layout;
    QSignalSpy data;
};
}

// QtTest runs each private slot as a test and feeds it the rows of the slot with the same name
// plus _data. Each test builds its own model, so none depends on what another left behind.
class SubkeyListModelTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void headers()
    {
        SubkeyListModel model;
        const QStringList expected = {"ID", "Type", "Valid From", "Valid Until", "Status", "Strength", "Usage"};
        QCOMPARE(model.columnCount(), 7);
        for (int section = 0; section < expected.size(); ++section) {
            // The three text roles share one header string, while the decoration role and the
            // vertical header give nothing.
            for (int role : {Qt::DisplayRole, Qt::EditRole, Qt::ToolTipRole}) {
                QCOMPARE(model.headerData(section, Qt::Horizontal, role).toString(), expected.at(section));
            }
            QVERIFY(!model.headerData(section, Qt::Horizontal, Qt::DecorationRole).isValid());
            QVERIFY(!model.headerData(section, Qt::Vertical, Qt::DisplayRole).isValid());
        }
        // Valid sections run from 0 to 6; these are the neighbours on both sides.
        QVERIFY(!model.headerData(7, Qt::Horizontal).isValid());
        QVERIFY(!model.headerData(-1, Qt::Horizontal).isValid());
    }

    void cellsOfRealSubkeys_data()
    {
        // Names and types here must match the QFETCH lines of the test, which looks the columns up
        // by name.
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("strength");
        QTest::addColumn<QString>("usage");

        // Row 0 is the primary key, which GPGME lists as the first subkey; row 1 is the first real
        // subkey. Status and usage are therefore checked for each subkey, not for the key as a
        // whole.
        QTest::newRow("rita primary") << "rita" << 0 << "OK" << "rsa2048" << "Certify, Sign";
        QTest::newRow("rita encryption") << "rita" << 1 << "OK" << "rsa2048" << "Encrypt";
        QTest::newRow("own encryption") << "own" << 1 << "OK" << "cv25519" << "Encrypt";
        QTest::newRow("eve expired") << "eve" << 0 << "expired" << "ed25519" << "Certify, Sign";
        QTest::newRow("rob revoked") << "rob" << 0 << "revoked" << "ed25519" << "Certify, Sign";
    }
    void cellsOfRealSubkeys()
    {
        QFETCH(QString, name);
        QFETCH(int, row);
        QFETCH(QString, status);
        QFETCH(QString, strength);
        QFETCH(QString, usage);

        const Fixtures::OpenPGPKey &fixture = openPGPFixture(name);
        const GpgME::Key key = fixtureKey(fixture);
        QVERIFY(!key.isNull());
        SubkeyListModel model;
        // Attached while the model is still empty, so that it also checks the signals that
        // setKey() sends.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setKey(key);
        QCOMPARE(model.rowCount(), static_cast<int>(key.numSubkeys()));
        const GpgME::Subkey subkey = key.subkey(row);

        auto cell = [&](int column, int role = Qt::DisplayRole) {
            return model.data(model.index(row, column), role);
        };
        QCOMPARE(cell(SubkeyListModel::ID).toString(), QString::fromLatin1(subkey.keyID()));
        // The fixture's ID and times are compared for the primary key only. For other rows the
        // expected ID and type come from the listed subkey itself.
        if (row == 0) {
            QCOMPARE(cell(SubkeyListModel::ID).toString(), QString::fromLatin1(fixture.keyId));
            QCOMPARE(cell(SubkeyListModel::ValidFrom, Qt::EditRole).toDate(), localDate(fixture.creationTime));
            // Zero stands for a key that never expires, which has no date to compare.
            if (fixture.expirationTime) {
                QCOMPARE(cell(SubkeyListModel::ValidUntil, Qt::EditRole).toDate(), localDate(fixture.expirationTime));
            }
        }
        QCOMPARE(cell(SubkeyListModel::Type).toString(), QString::fromLatin1(subkey.publicKeyAlgorithmAsString()));
        QVERIFY(!cell(SubkeyListModel::ValidFrom).toString().isEmpty());
        // toDate() would also convert a date written as text, so the type of the edit value needs
        // a check of its own.
        QCOMPARE(cell(SubkeyListModel::ValidFrom, Qt::EditRole).metaType(), QMetaType::fromType<QDate>());
        QCOMPARE(cell(SubkeyListModel::Status).toString(), status);
        QCOMPARE(cell(SubkeyListModel::Strength).toString(), strength);
        QCOMPARE(cell(SubkeyListModel::Usage).toString(), usage);

        for (int column = 0; column < 7; ++column) {
            // Tool tips repeat the cell; the edit role differs only for the two dates.
            QCOMPARE(cell(column, Qt::ToolTipRole), cell(column));
            if (column != SubkeyListModel::ValidFrom && column != SubkeyListModel::ValidUntil) {
                QCOMPARE(cell(column, Qt::EditRole), cell(column));
            }
            for (int role : {Qt::DecorationRole, Qt::FontRole, Qt::AccessibleTextRole, Qt::UserRole}) {
                QVERIFY(!cell(column, role).isValid());
            }
        }
        // One past the last column, 6.
        QVERIFY(!model.index(row, 7).isValid());
    }

    void neverExpiringSubkeyHasEmptyValidUntil()
    {
        SubkeyListModel model;
        model.setKey(fixtureKey(Fixtures::OpenPGP::own));
        const QModelIndex validUntil = model.index(0, SubkeyListModel::ValidUntil);
        // An invalid variant would also turn into an empty string, so validity is checked first:
        // the cell exists and its text is empty. Its edit value holds no valid date.
        QVERIFY(validUntil.data().isValid());
        QCOMPARE(validUntil.data().toString(), QString());
        QVERIFY(!validUntil.data(Qt::EditRole).toDate().isValid());
    }

    void setKeyAnnouncesChanges()
    {
        // Two records of one key (same fingerprint, in lower case in the second) with one and with
        // two subkeys, and a record of another key.
        HandBuiltKey oneSubkey;
        oneSubkey.addSubkey("1111222233334444", "AAAABBBBCCCCDDDDEEEEFFFF1111222233334444");
        HandBuiltKey twoSubkeys;
        twoSubkeys.addSubkey("1111222233334444", "aaaabbbbccccddddeeeeffff1111222233334444");
        twoSubkeys.addSubkey("5555666677778888", "9999AAAABBBBCCCCDDDD00005555666677778888");
        {
            // The inner scope ends the model before the hand-built keys it was given.
            SubkeyListModel model;
            QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);

            {
                // A null key on an empty model: the missing fingerprints are the same.
                Signals spies(&model);
                model.setKey(GpgME::Key());
                QCOMPARE(spies.layout.count(), 1);
                QCOMPARE(spies.reset.count(), 0);
                QCOMPARE(model.rowCount(), 0);
            }
            {
                Signals spies(&model);
                // From no fingerprint to a real one is a change of key, hence a reset.
                model.setKey(oneSubkey.key());
                QCOMPARE(spies.reset.count(), 1);
                QCOMPARE(model.rowCount(), 1);
            }
            QItemSelectionModel selection(&model);
            selection.select(model.index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
            {
                // A subkey was added: a layout change, and the selected row stays selected.
                Signals spies(&model);
                // The fingerprint now comes in lower case, so the missing reset also shows that
                // letter case does not make it another key.
                model.setKey(twoSubkeys.key());
                QCOMPARE(spies.layout.count(), 1);
                QCOMPARE(spies.reset.count(), 0);
                QCOMPARE(spies.data.count(), 0);
                QCOMPARE(model.rowCount(), 2);
                QVERIFY(selection.isRowSelected(0, QModelIndex()));
            }
            // Row 0 is still selected from the step before. Without clearing it, the selection
            // could not become empty when row 1 goes.
            selection.clearSelection();
            selection.select(model.index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
            QPersistentModelIndex secondRow(model.index(1, SubkeyListModel::Usage));
            {
                // The subkey went again: its persistent index becomes invalid rather than pointing
                // past the last row.
                Signals spies(&model);
                model.setKey(oneSubkey.key());
                QCOMPARE(spies.layout.count(), 1);
                QCOMPARE(model.rowCount(), 1);
                // Two rows shrink to one, so row 1 no longer exists. Both the index and the
                // selection, which held only that row, must let go of it.
                QVERIFY(!secondRow.isValid());
                QVERIFY(!selection.hasSelection());
            }
        }
    }

    void freshListingOfTheSameKeyKeepsSelection()
    {
        const GpgME::Key first = fixtureKey(Fixtures::OpenPGP::rita);
        const GpgME::Key fresh = fixtureKey(Fixtures::OpenPGP::rita);
        // This compares two addresses, not texts: each listing has its own copy of the same
        // fingerprint. The model can thus recognize the key only by the content.
        QVERIFY(first.primaryFingerprint() != fresh.primaryFingerprint());
        SubkeyListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setKey(first);
        QItemSelectionModel selection(&model);
        selection.select(model.index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);

        Signals spies(&model);
        model.setKey(fresh);
        QCOMPARE(spies.reset.count(), 0);
        QCOMPARE(spies.layout.count(), 0);
        // The same number of subkeys means that no row comes or goes, so a single data change is
        // enough. It spans the whole table, from row 0, column 0 to row 1, column 6.
        QCOMPARE(spies.data.count(), 1);
        const QList<QVariant> arguments = spies.data.first();
        QCOMPARE(arguments.at(0).toModelIndex(), model.index(0, 0));
        QCOMPARE(arguments.at(1).toModelIndex(), model.index(1, 6));
        // An empty role list is Qt's way of saying that all roles may have changed.
        QVERIFY(arguments.at(2).value<QList<int>>().isEmpty());
        QVERIFY(selection.isRowSelected(1, QModelIndex()));
        // QCOMPARE would compare two char pointers as text, which is equal for both records. The
        // casts make it compare addresses and so prove that the model now holds the fresh record,
        // not the first one.
        QCOMPARE(static_cast<const void *>(model.key().primaryFingerprint()), static_cast<const void *>(fresh.primaryFingerprint()));

        // Another key resets the model and with it the selection.
        model.setKey(fixtureKey(Fixtures::OpenPGP::own));
        // The spies have been counting since before the fresh key was set, so this is the only
        // reset so far.
        QCOMPARE(spies.reset.count(), 1);
        QVERIFY(!selection.hasSelection());
        QCOMPARE(QString::fromLatin1(model.key().primaryFingerprint()), QString::fromLatin1(Fixtures::OpenPGP::own.fingerprint));

        // Signals watches only the end of a reset; this spy catches its beginning. clear() must
        // announce itself even though it leaves no rows.
        QSignalSpy aboutToReset(&model, &QAbstractItemModel::modelAboutToBeReset);
        model.clear();
        QCOMPARE(aboutToReset.count(), 1);
        QVERIFY(model.key().isNull());
        QCOMPARE(model.rowCount(), 0);
    }

    void lookups()
    {
        const GpgME::Key rita = fixtureKey(Fixtures::OpenPGP::rita);
        const GpgME::Key own = fixtureKey(Fixtures::OpenPGP::own);
        SubkeyListModel model;
        model.setKey(rita);

        QCOMPARE(model.subkey(model.index(1, 3)).keyID(), rita.subkey(1).keyID());
        QVERIFY(model.subkey(QModelIndex()).isNull());
        // The model is a flat table: a valid parent index has no children.
        QVERIFY(model.rowCount(model.index(0, 0)) == 0);

        // Key IDs match without regard to letter case; other keys' subkeys have no row.
        HandBuiltKey lowerCase;
        // The same ID as rita's second subkey, in lower case, but with a made-up fingerprint, so
        // the match has to come from the key ID.
        const QByteArray lowerId = QByteArray(rita.subkey(1).keyID()).toLower();
        lowerCase.addSubkey(lowerId.constData(), "00112233445566778899AABBCCDDEEFF00112233");
        {
            const GpgME::Subkey lower = lowerCase.key().subkey(0);
            // The second argument picks the column of the index found; without it the column is 0,
            // as the results of indexes() below show.
            QCOMPARE(model.index(lower, 4), model.index(1, 4));
            QVERIFY(!model.index(own.subkey(0)).isValid());
            QVERIFY(!model.index(GpgME::Subkey()).isValid());

            // The result has one entry for each subkey asked for, in the same order. An unknown
            // subkey leaves an invalid index in its place: here entry 0 is row 0, entry 1 is
            // invalid and entry 2 is row 1.
            const QList<QModelIndex> found = model.indexes({rita.subkey(0), own.subkey(1), lower});
            QCOMPARE(found.size(), 3);
            QCOMPARE(found.at(0), model.index(0, 0));
            QVERIFY(!found.at(1).isValid());
            QCOMPARE(found.at(2), model.index(1, 0));
        }

        // The opposite direction keeps size and order too, with a null subkey for an invalid
        // index. Only the row matters: column 2 of row 0 still gives subkey 0.
        const std::vector<GpgME::Subkey> subkeys = model.subkeys({model.index(1, 0), QModelIndex(), model.index(0, 2)});
        QCOMPARE(subkeys.size(), std::size_t(3));
        QCOMPARE(subkeys.at(0).keyID(), rita.subkey(1).keyID());
        QVERIFY(subkeys.at(1).isNull());
        QCOMPARE(subkeys.at(2).keyID(), rita.subkey(0).keyID());
    }

private:
    // Not a slot, so QtTest does not run it as a test. Only the fixtures in this list can be named
    // in the data rows; a row for another one needs it added here.
    static const Fixtures::OpenPGPKey &openPGPFixture(const QString &name)
    {
        for (const Fixtures::OpenPGPKey *key : {&Fixtures::OpenPGP::own, &Fixtures::OpenPGP::rita, &Fixtures::OpenPGP::eve,
                                                &Fixtures::OpenPGP::rob}) {
            if (name == QLatin1String(key->name)) {
                return *key;
            }
        }
        // qFatal() does not return, so no value is needed after it. A misspelled name ends the
        // whole program rather than failing one row.
        qFatal("no fixture key %s", qPrintable(name));
    }
};

// Defines main(), which imports the fixture keys before the test object exists, so each test can
// list them at once.
TAMBER_TEST_MAIN_WITH_KEYS(SubkeyListModelTest)

#include "tst_subkeylistmodel.moc"
