// AbstractKeyListModel through its flat layout: the cells of every column and role for keys and
// groups, the interface lookups, the row signals of adding, replacing and removing, the reset
// bracket, the drag handler, and following the key cache of the fixture home.
#include "models/abstractkeylistmodel.h"
#include "models/keylistdraghandler.h"

#include "handbuiltkey.h"
#include "keycache/keycache.h"
#include "keylisting.h"
#include "modelsignalrecorder.h"
#include "testenvironment.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QDate>
#include <QIcon>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Tamber;
using namespace Tamber::Tests;
using namespace Tamber::Tests::Fixtures;

namespace
{
// Takes ownership of the raw pointer the factory returns, so each test works on a fresh model that
// goes with its scope.
std::unique_ptr<AbstractKeyListModel> flatModel()
{
    return std::unique_ptr<AbstractKeyListModel>(AbstractKeyListModel::createFlatKeyListModel());
}

// Top-level rows only, which is the whole of a flat model. A group row has no fingerprint and
// gives an empty string, so callers with groups cut the list with mid().
QStringList fingerprintsByRow(const QAbstractItemModel &model)
{
    QStringList result;
    for (int row = 0; row < model.rowCount(); ++row) {
        result << model.index(row, 0).data(FingerprintRole).toString();
    }
    return result;
}

// The source is part of a group's identity along with the id, so a group made with another source
// does not match one made with the default.
KeyGroup makeGroup(const QString &id, const QString &name, const std::vector<GpgME::Key> &keys,
                   KeyGroup::Source source = KeyGroup::ApplicationConfig)
{
    return KeyGroup(id, name, keys, source);
}

// Gives answers that the model would not give by itself, so that dragHandler() can tell whether a
// call was passed on.
class TestDragHandler : public DragHandler
{
public:
    QMimeData *mimeData(const QModelIndexList &indexes) const override
    {
        auto *data = new QMimeData;
        // Counts indexes, not rows: two cells of one row give "2".
        data->setText(QString::number(indexes.size()));
        return data;
    }
    Qt::ItemFlags flags(const QModelIndex &) const override
    {
        // Leaves out the selectable and enabled flags on purpose of the comparison in
        // dragHandler(), which shows that these flags replace the model's own instead of being
        // added to them.
        return Qt::ItemIsDragEnabled;
    }
    QStringList mimeTypes() const override
    {
        return {QStringLiteral("application/x-test-keys")};
    }
};
}

class KeyListModelTest : public QObject
{
    Q_OBJECT

    std::vector<GpgME::Key> openpgp;
    // Filled once by initTestCase(), like openpgp, and only read by the tests. Both were listed
    // without extra modes; a test that needs signatures, notations or keygrips lists its key again
    // with fixtureKey().
    std::vector<GpgME::Key> cms;

private Q_SLOTS:
    void initTestCase()
    {
        openpgp = listKeys(GpgME::OpenPGP);
        cms = listKeys(GpgME::CMS);
        // Later tests build on these counts: the cache test expects 15 rows for 10 plus 5 keys.
        QCOMPARE(openpgp.size(), size_t(10));
        QCOMPARE(cms.size(), size_t(5));
        // Uses the icon theme from the test data with no fallback paths, so the icon names
        // compared in groupCells() do not depend on the desktop's theme. The check at the end
        // catches a theme that was not found, which would otherwise show up there as empty icon
        // names.
        QIcon::setThemeSearchPaths({QFINDTESTDATA("icons")});
        QIcon::setFallbackSearchPaths({});
        QIcon::setThemeName(QStringLiteral("tambertest"));
        QVERIFY(QIcon::hasThemeIcon(QStringLiteral("group")));
    }

    void headers()
    {
        const auto model = flatModel();
        // Listed by column number, 0 to 16. The null string at 13 stands for the summary column,
        // for which the model must return an invalid variant and not an empty text.
        const QStringList expected = {"Name",          "E-Mail",   "Valid From", "Valid Until", "Protocol",
                                      "Key ID",        "Fingerprint", "Issuer",  "Serial Number",
                                      "Certification Trust", "Origin", "Last Update", "Status", QString(), "Tags",
                                      "Algorithm",     "Keygrip"};
        QCOMPARE(model->columnCount(), 17);
        for (int column = 0; column < 17; ++column) {
            for (int role : {int(Qt::DisplayRole), int(Qt::EditRole), int(Qt::ToolTipRole)}) {
                const QVariant header = model->headerData(column, Qt::Horizontal, role);
                if (expected[column].isNull()) {
                    QVERIFY2(!header.isValid(), "the summary column has no header");
                } else {
                    QCOMPARE(header.toString(), expected[column]);
                }
            }
            QVERIFY(!model->headerData(column, Qt::Horizontal, Qt::DecorationRole).isValid());
            QVERIFY(!model->headerData(column, Qt::Vertical, Qt::DisplayRole).isValid());
        }
        // Just outside both ends of the valid range 0 to 16.
        QVERIFY(!model->headerData(17, Qt::Horizontal).isValid());
        QVERIFY(!model->headerData(-1, Qt::Horizontal).isValid());
    }

    void keyCells()
    {
        const auto model = flatModel();
        // Listed separately because the keygrip cells checked below need a listing that includes
        // keygrips.
        const GpgME::Key rita = fixtureKey(OpenPGP::rita, GpgME::WithKeygrip);
        const GpgME::Key own = findKey(openpgp, OpenPGP::own.fingerprint);
        const GpgME::Key intermediate = findKey(cms, CMS::intermediate.fingerprint);
        model->setKeys({rita, own, intermediate});
        const QModelIndex ritaIndex = model->index(rita);
        QVERIFY(ritaIndex.isValid());
        // Goes through the key instead of a row number, since rows are ordered by fingerprint and
        // not by the order passed to setKeys().
        auto cell = [&](const GpgME::Key &key, int column, int role) {
            return model->data(model->index(key, column), role);
        };

        QCOMPARE(cell(rita, KeyList::NameColumn, Qt::DisplayRole).toString(), QStringLiteral("Rita Rsa"));
        QCOMPARE(cell(rita, KeyList::EMailColumn, Qt::DisplayRole).toString(), QStringLiteral("rita@example.com"));
        QCOMPARE(cell(rita, KeyList::ProtocolColumn, Qt::DisplayRole).toString(), QStringLiteral("OpenPGP"));
        QCOMPARE(cell(intermediate, KeyList::ProtocolColumn, Qt::DisplayRole).toString(), QStringLiteral("S/MIME"));

        // Dates: texts for display, QDates for sorting, an empty cell for a key that never expires.
        QCOMPARE(cell(rita, KeyList::ValidFromColumn, Qt::EditRole).toDate(), QDate(2024, 1, 15));
        QCOMPARE(cell(rita, KeyList::ValidUntilColumn, Qt::EditRole).toDate(), QDate(2036, 1, 1));
        QVERIFY(!cell(rita, KeyList::ValidUntilColumn, Qt::DisplayRole).toString().isEmpty());
        QCOMPARE(cell(rita, KeyList::ValidUntilColumn, Qt::AccessibleTextRole).toString(), QStringLiteral("January 1, 2036"));
        QCOMPARE(cell(own, KeyList::ValidUntilColumn, Qt::DisplayRole).toString(), QString());
        // An unlimited key still gives a QDate for sorting, only an invalid one, so the column
        // compares dates with dates. The type is checked apart from the value because an empty
        // variant would convert to an invalid date as well.
        const QVariant ownExpiry = cell(own, KeyList::ValidUntilColumn, Qt::EditRole);
        QCOMPARE(ownExpiry.metaType(), QMetaType::fromType<QDate>());
        QVERIFY(!ownExpiry.toDate().isValid());
        QCOMPARE(cell(own, KeyList::ValidUntilColumn, Qt::AccessibleTextRole).toString(), QStringLiteral("unlimited"));

        // IDs: grouped for display, spelt out for screen readers, raw for the clipboard.
        const QString fingerprint = QString::fromLatin1(OpenPGP::rita.fingerprint);
        QCOMPARE(cell(rita, KeyList::FingerprintColumn, ClipboardRole).toString(), fingerprint);
        // A non-const copy, because remove() changes the string in place. That is why the check
        // for the blanks fetches the cell again.
        QString prettyFingerprint = cell(rita, KeyList::FingerprintColumn, Qt::DisplayRole).toString();
        QCOMPARE(prettyFingerprint.remove(QLatin1Char(' ')), fingerprint);
        QVERIFY(cell(rita, KeyList::FingerprintColumn, Qt::DisplayRole).toString().contains(QLatin1Char(' ')));
        QCOMPARE(cell(rita, KeyList::FingerprintColumn, Qt::EditRole), cell(rita, KeyList::FingerprintColumn, Qt::DisplayRole));
        QCOMPARE(cell(rita, KeyList::KeyIDColumn, ClipboardRole).toString(), QString::fromLatin1(OpenPGP::rita.keyId));
        // The 16 digits in four groups of four. For screen readers the digits are separated by
        // blanks and the groups by commas, so 403A becomes "4 0 3 A,".
        QCOMPARE(cell(rita, KeyList::KeyIDColumn, Qt::DisplayRole).toString(), QStringLiteral("403A 9F52 C749 626D"));
        QCOMPARE(cell(rita, KeyList::KeyIDColumn, Qt::AccessibleTextRole).toString(),
                 QStringLiteral("4 0 3 A, 9 F 5 2, C 7 4 9, 6 2 6 D"));
        // Unlike key ID and fingerprint, the keygrip is displayed without grouping, so display and
        // clipboard give the same text; only the accessible text is spelt out.
        QCOMPARE(cell(rita, KeyList::KeygripColumn, Qt::DisplayRole).toString(), QString::fromLatin1(OpenPGP::rita.keyGrip));
        QCOMPARE(cell(rita, KeyList::KeygripColumn, ClipboardRole).toString(), QString::fromLatin1(OpenPGP::rita.keyGrip));
        QVERIFY(cell(rita, KeyList::KeygripColumn, Qt::AccessibleTextRole).toString().startsWith(QStringLiteral("4 0 8 D, F A 2 C, ")));

        QCOMPARE(cell(intermediate, KeyList::IssuerColumn, Qt::DisplayRole).toString(), QString::fromUtf8(CMS::intermediate.issuer));
        QCOMPARE(cell(intermediate, KeyList::SerialNumberColumn, Qt::DisplayRole).toString(),
                 QString::fromUtf8(CMS::intermediate.serial));
        QCOMPARE(cell(rita, KeyList::AlgorithmColumn, Qt::DisplayRole).toString(), QStringLiteral("RSA 2048"));
        QVERIFY(cell(rita, KeyList::SummaryColumn, Qt::DisplayRole).toString().contains(QStringLiteral("Rita Rsa")));

        // The other columns give one text for all four text roles.
        for (int column : {int(KeyList::ProtocolColumn), int(KeyList::CertificationTrustColumn), int(KeyList::StatusColumn),
                           int(KeyList::SummaryColumn), int(KeyList::IssuerColumn)}) {
            // Compared as whole variants, so the type has to match along with the text.
            const QVariant display = cell(intermediate, column, Qt::DisplayRole);
            for (int role : {int(Qt::EditRole), int(Qt::AccessibleTextRole), int(ClipboardRole)}) {
                QCOMPARE(cell(intermediate, column, role), display);
            }
        }

        // Roles that name the key, in any column; nothing beyond the last column.
        for (int column = 0; column < KeyList::NumColumns; ++column) {
            QCOMPARE(cell(rita, column, FingerprintRole).toString(), fingerprint);
            QCOMPARE(cell(rita, column, KeyRole).value<GpgME::Key>().primaryFingerprint(), rita.primaryFingerprint());
            // A key row answers neither for a group nor for a single user ID; groupCells() checks
            // the reverse, where KeyRole and FingerprintRole are empty.
            QVERIFY(!cell(rita, column, GroupRole).isValid());
            QVERIFY(!cell(rita, column, UserIDRole).isValid());
            QVERIFY(!cell(rita, column, Qt::ToolTipRole).toString().isEmpty());
            QCOMPARE(cell(rita, column, Qt::FontRole).metaType(), QMetaType::fromType<QFont>());
        }
        // Column 17 is one past the last, so data() has to cope with what index() returns for it.
        QVERIFY(!model->data(model->index(ritaIndex.row(), 17), Qt::DisplayRole).isValid());
        QCOMPARE(cell(rita, KeyList::FingerprintColumn, Qt::FontRole).value<QFont>().family(), QStringLiteral("monospace"));
        QVERIFY(!cell(rita, KeyList::EMailColumn, Qt::DecorationRole).isValid());
    }

    void emptyTextsForScreenReaders()
    {
        // A key without any user ID, so name and e-mail are empty. Sighted users see an empty
        // cell, while a screen reader gets a text that says what is missing.
        HandBuiltKey bare;
        bare.addSubkey("0123456789ABCDEF", "00112233445566778899AABBCCDDEEFF00112233");
        const auto model = flatModel();
        const QModelIndex row = model->addKey(bare.key());
        QCOMPARE(row.siblingAtColumn(KeyList::NameColumn).data(Qt::DisplayRole).toString(), QString());
        QCOMPARE(row.siblingAtColumn(KeyList::NameColumn).data(Qt::AccessibleTextRole).toString(), QStringLiteral("no name"));
        QCOMPARE(row.siblingAtColumn(KeyList::EMailColumn).data(Qt::AccessibleTextRole).toString(), QStringLiteral("no email"));
        // No user ID: no tags, even with remark keys.
        model->setRemarkKeys({findKey(openpgp, OpenPGP::own.fingerprint)});
        // Invalid rather than "Loading...", although remark keys are set and the key was listed
        // without notations: with no user ID there is nothing that could carry a tag.
        QVERIFY(!row.siblingAtColumn(KeyList::TagsColumn).data().isValid());
        // Drops the model's key while bare, from which it was made, still exists. For the same
        // reason bare is declared before the model.
        model->clear();
    }

    void tagsColumn()
    {
        const auto model = flatModel();
        const GpgME::Key plain = findKey(openpgp, OpenPGP::rita.fingerprint);
        // Both modes are needed to count as loaded; plain lacks them and shows the placeholder
        // instead.
        const GpgME::Key withNotations = fixtureKey(OpenPGP::mia, GpgME::Signatures | GpgME::SignatureNotations);
        const GpgME::Key certificate = findKey(cms, CMS::carla.fingerprint);
        model->setKeys({plain, withNotations, certificate});
        auto tags = [&](const GpgME::Key &key, int role = Qt::DisplayRole) {
            return model->index(key, KeyList::TagsColumn).data(role);
        };

        // The cell has three states: invalid when tags do not apply, "Loading..." when they apply
        // but the notations were not listed, and a text, possibly empty, once they were.
        QVERIFY2(!tags(plain).isValid(), "no remark keys");
        model->setRemarkKeys({findKey(openpgp, OpenPGP::own.fingerprint)});
        QCOMPARE(model->remarkKeys().size(), size_t(1));
        QCOMPARE(tags(plain).toString(), QStringLiteral("Loading..."));
        // S/MIME certificates have no tags, so remark keys make no difference here.
        QVERIFY(!tags(certificate).isValid());
        // Listed with notations but without remarks by the remark key: an empty text, not "Loading...".
        const QVariant none = tags(withNotations);
        // Checked before the text, because an invalid variant would turn into an empty string too
        // and could not be told from "loaded, no tags".
        QVERIFY(none.isValid());
        QCOMPARE(none.toString(), QString());
        QCOMPARE(tags(withNotations, ClipboardRole), none);
    }

    void groupCells()
    {
        const auto model = flatModel();
        const GpgME::Key rita = findKey(openpgp, OpenPGP::rita.fingerprint);
        const GpgME::Key sam = findKey(openpgp, OpenPGP::sam.fingerprint);
        model->setKeys({rita});
        // The one key takes row 0, so the groups get rows 1, 2 and 3 in the order they are added.
        const QModelIndex usable = model->addGroup(makeGroup("g1", "Friends", {rita}));
        const QModelIndex withSignOnly = model->addGroup(makeGroup("g2", "Mixed", {rita, sam}));
        const QModelIndex empty = model->addGroup(makeGroup("g3", "Nobody", {}));
        QCOMPARE(usable.row(), 1);
        QCOMPARE(model->rowCount(), 4);

        QCOMPARE(usable.data().toString(), QStringLiteral("Friends"));
        QCOMPARE(usable.siblingAtColumn(KeyList::ProtocolColumn).data().toString(), QStringLiteral("Group"));
        QVERIFY(!usable.siblingAtColumn(KeyList::StatusColumn).data().toString().isEmpty());
        QVERIFY(!usable.siblingAtColumn(KeyList::SummaryColumn).data().toString().isEmpty());
        QCOMPARE(model->group(usable).id(), QStringLiteral("g1"));
        // The row kinds exclude each other: a group row gives a null key, just as a key row gives
        // no group.
        QVERIFY(model->key(usable).isNull());
        for (int column = 0; column < KeyList::NumColumns; ++column) {
            const QModelIndex index = usable.siblingAtColumn(column);
            QCOMPARE(index.data(GroupRole).value<KeyGroup>().id(), QStringLiteral("g1"));
            QVERIFY(!index.data(FingerprintRole).isValid());
            QVERIFY(!index.data(KeyRole).isValid());
            QVERIFY(!index.data(ClipboardRole).isValid());
            QVERIFY(!index.data(Qt::BackgroundRole).isValid());
            QVERIFY(!index.data(Qt::ForegroundRole).isValid());
            QVERIFY(!index.data(Qt::ToolTipRole).toString().isEmpty());
            // Name, Protocol, Status and Summary by their numbers in headers(). The remaining
            // columns have no display text, and a screen reader hears "not applicable" there,
            // except in Algorithm and Keygrip, which give nothing at all.
            const bool filled = column == 0 || column == 4 || column == 12 || column == 13;
            const bool nothing = column == 15 || column == 16;
            QCOMPARE(index.data(Qt::DisplayRole).isValid(), filled);
            if (filled) {
                QCOMPARE(index.data(Qt::AccessibleTextRole), index.data(Qt::DisplayRole));
            } else if (nothing) {
                QVERIFY(!index.data(Qt::AccessibleTextRole).isValid());
            } else {
                QCOMPARE(index.data(Qt::AccessibleTextRole).toString(), QStringLiteral("not applicable"));
            }
            const bool decorated = column == 0 || column == 13;
            QCOMPARE(index.data(Qt::DecorationRole).isValid(), decorated);
        }
        // Works because a theme icon keeps its name; it relies on the theme set in initTestCase().
        auto iconName = [](const QModelIndex &index) {
            return index.data(Qt::DecorationRole).value<QIcon>().name();
        };
        QCOMPARE(iconName(usable), QStringLiteral("group"));
        // Adding sam is the only difference in members from the first group, and it is enough to
        // turn the icon of the whole group into a warning. An empty group keeps the normal icon.
        QCOMPARE(iconName(withSignOnly), QStringLiteral("data-warning"));
        QCOMPARE(iconName(withSignOnly.siblingAtColumn(KeyList::SummaryColumn)), QStringLiteral("data-warning"));
        QCOMPARE(iconName(empty), QStringLiteral("group"));
    }

    void keysAndIndexesOfTheInterface()
    {
        const auto model = flatModel();
        const GpgME::Key rita = findKey(openpgp, OpenPGP::rita.fingerprint);
        const GpgME::Key nina = findKey(openpgp, OpenPGP::nina.fingerprint);
        model->setKeys({rita, nina});
        const QModelIndex r = model->index(rita);
        const QModelIndex n = model->index(nina);

        // One row in several columns gives the key once; another key in between gives it twice.
        QCOMPARE(model->keys({r, r.siblingAtColumn(3), r.siblingAtColumn(6)}).size(), size_t(1));
        // Only neighbouring repeats are merged, so rita, nina, rita gives three keys. The invalid
        // index at the end adds none.
        const std::vector<GpgME::Key> separated = model->keys({r, n, r.siblingAtColumn(1), QModelIndex()});
        QCOMPARE(separated.size(), size_t(3));
        QCOMPARE(separated[2].primaryFingerprint(), rita.primaryFingerprint());

        QVERIFY(!model->index(GpgME::Key::null).isValid());
        QCOMPARE(model->index(rita, 16).column(), 16);
        QVERIFY(!model->index(rita, 17).isValid());
        QVERIFY(!model->index(rita, -1).isValid());
        // One result for each key asked for, in the order of the request, so callers can match
        // them by position. The null key and eve, which is not in the model, get an invalid index
        // instead of being left out.
        const QList<QModelIndex> both = model->indexes({nina, GpgME::Key::null, rita, findKey(openpgp, OpenPGP::eve.fingerprint)});
        QCOMPARE(both.size(), 4);
        QCOMPARE(both[0], n);
        QVERIFY(!both[1].isValid());
        QCOMPARE(both[2], r);
        QVERIFY(!both[3].isValid());
        QVERIFY(model->key(QModelIndex()).isNull());
        QVERIFY(model->group(QModelIndex()).isNull());
        QVERIFY(!model->index(KeyGroup()).isValid());

        // A fresh listing of the same key is found too: lookups go by fingerprint.
        QCOMPARE(model->index(fixtureKey(OpenPGP::rita)), r);
    }

    void flatRowsAndSignals()
    {
        const auto model = flatModel();
        // Checks the model's consistency on each signal for the rest of the test and reports a
        // violation as a test failure.
        QAbstractItemModelTester tester(model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        ModelSignalRecorder recorder(model.get());
        const GpgME::Key rita = findKey(openpgp, OpenPGP::rita.fingerprint);
        const GpgME::Key nina = findKey(openpgp, OpenPGP::nina.fingerprint);
        const GpgME::Key own = findKey(openpgp, OpenPGP::own.fingerprint);

        // Given in any order, shown by fingerprint (nina 920D < own A244 < rita F697).
        QList<QModelIndex> added = model->addKeys({rita, nina});
        QCOMPARE(added.size(), 2);
        // In fingerprint order.
        QCOMPARE(added[0].row(), 0);
        QCOMPARE(added[1].row(), 1);
        // One insert per key and not one range for both. Since they are handled in sorted order,
        // nina goes to row 0 and rita after it to row 1.
        QCOMPARE(recorder.take(), QStringList({"insert top 0-0", "inserted", "insert top 1-1", "inserted"}));

        const QModelIndex group = model->addGroup(makeGroup("g1", "Friends", {rita}));
        QCOMPARE(group.row(), 2);
        QCOMPARE(recorder.take(), QStringList({"insert top 2-2", "inserted"}));

        // A new key moves the groups one row down.
        QCOMPARE(model->addKey(own).row(), 1);
        // Takes the group from the row it should have moved to and looks it up again, so both
        // directions of the lookup must know the shifted row.
        QCOMPARE(model->index(model->group(model->index(3, 0))).row(), 3);
        QCOMPARE(recorder.take(), QStringList({"insert top 1-1", "inserted"}));
        QCOMPARE(fingerprintsByRow(*model).mid(0, 3),
                 QStringList({OpenPGP::nina.fingerprint, OpenPGP::own.fingerprint, OpenPGP::rita.fingerprint}));

        // The same fingerprint again: replaced in its row.
        const GpgME::Key ritaAgain = fixtureKey(OpenPGP::rita, GpgME::Signatures);
        // Neither a new row nor a remove and insert: a single change over all 17 columns keeps
        // selection and scroll position in attached views.
        QCOMPARE(model->addKey(ritaAgain).row(), 2);
        QCOMPARE(recorder.take(), QStringList({"changed [Rita Rsa] 2:0-16"}));
        // The listing mode shows that the new object took the place of the old one, which the
        // fingerprint could not tell.
        QVERIFY(model->key(model->index(2, 0)).keyListMode() & GpgME::Signatures);

        // Two versions of one key in one call: the later one is kept, the result names its row twice.
        const GpgME::Key ninaA = fixtureKey(OpenPGP::nina);
        const GpgME::Key ninaB = fixtureKey(OpenPGP::nina, GpgME::Signatures);
        // Both entries are applied in turn, hence two change signals for row 0; the signature mode
        // proves that ninaB was the last to be stored.
        added = model->addKeys({ninaA, ninaB});
        QCOMPARE(added, QList<QModelIndex>({model->index(0, 0), model->index(0, 0)}));
        QVERIFY(model->key(model->index(0, 0)).keyListMode() & GpgME::Signatures);
        QCOMPARE(recorder.take(), QStringList({"changed [Nina Nist] 0:0-16", "changed [Nina Nist] 0:0-16"}));

        model->removeKey(own);
        QCOMPARE(recorder.take(), QStringList({"remove top 1-1", "removed"}));
        // Removing a key that is no longer there, or a null key, is allowed and must stay silent.
        model->removeKey(own);
        model->removeKey(GpgME::Key::null);
        QVERIFY(recorder.take().isEmpty());

        // Groups are found by source and id, whatever their name.
        KeyGroup renamed = makeGroup("g1", "Renamed", {rita});
        QCOMPARE(model->index(renamed).row(), 2);
        // Same id but another source, then same source but another id: both have to match.
        QVERIFY(!model->index(makeGroup("g1", "Friends", {rita}, KeyGroup::GnuPGConfig)).isValid());
        QVERIFY(!model->index(makeGroup("other", "Friends", {rita})).isValid());

        // Row 2 is the group again now that own is gone. The column does not matter: a group set
        // through column 5 replaces the whole row, and the signal covers columns 0 to 16.
        QVERIFY(model->setData(model->index(2, 5), QVariant::fromValue(renamed)));
        QCOMPARE(model->index(2, 0).data().toString(), QStringLiteral("Renamed"));
        QCOMPARE(recorder.take(), QStringList({"changed [Renamed] 2:0-16"}));
        // Three refusals, each without a change or a signal: a value that is not a group, a row
        // that holds a key, and a null group.
        QVERIFY(!model->setData(model->index(2, 0), QStringLiteral("Friends")));
        QVERIFY(!model->setData(model->index(0, 0), QVariant::fromValue(renamed)));
        QVERIFY(!model->setData(model->index(2, 0), QVariant::fromValue(KeyGroup())));
        QCOMPARE(model->index(2, 0).data().toString(), QStringLiteral("Renamed"));
        QCOMPARE(model->index(0, 0).data().toString(), QStringLiteral("Nina Nist"));
        QVERIFY(recorder.take().isEmpty());

        QVERIFY(model->removeGroup(renamed));
        // The return value tells whether something was removed, so the second call gives false, as
        // does a null group.
        QVERIFY(!model->removeGroup(renamed));
        QVERIFY(!model->removeGroup(KeyGroup()));
        QVERIFY(!model->addGroup(KeyGroup()).isValid());
        QCOMPARE(recorder.take(), QStringList({"remove top 2-2", "removed"}));

        // Flat: no children anywhere.
        const QModelIndex first = model->index(0, 0);
        QCOMPARE(model->rowCount(first), 0);
        QVERIFY(!model->hasChildren(first));
        QVERIFY(!model->parent(first).isValid());
        QVERIFY(model->hasChildren());
        QVERIFY(!model->index(0, 17).isValid());
        // Two keys are left, so row 5 is past the end.
        QVERIFY(!model->index(5, 0).isValid());
    }

    void nullKeysOfAddKey()
    {
        const auto model = flatModel();
        const GpgME::Key rita = findKey(openpgp, OpenPGP::rita.fingerprint);
        // The list version drops null keys, so the model stays empty; the single-key version below
        // does not filter.
        QVERIFY(model->addKeys({GpgME::Key::null}).isEmpty());
        QCOMPARE(model->rowCount(), 0);
        model->addKey(rita);
        // addKey hands a null key on: it sorts first, and a second one replaces it.
        model->addKey(GpgME::Key::null);
        QCOMPARE(model->rowCount(), 2);
        QCOMPARE(model->index(1, 0).data(FingerprintRole).toString(), QString::fromLatin1(OpenPGP::rita.fingerprint));
        model->addKey(GpgME::Key::null);
        // Still two rows: the null key already there was replaced, just like any key with an equal
        // fingerprint.
        QCOMPARE(model->rowCount(), 2);
    }

    void resetBracket()
    {
        const auto model = flatModel();
        ModelSignalRecorder recorder(model.get());
        model->setGroups({makeGroup("g1", "Friends", {})});
        QCOMPARE(recorder.take(), QStringList({"reset-begin", "reset"}));

        // One reset for all keys; the groups come after them, and the extra origins by row.
        const GpgME::Key rita = findKey(openpgp, OpenPGP::rita.fingerprint);
        const GpgME::Key nina = findKey(openpgp, OpenPGP::nina.fingerprint);
        // The origins belong to the rows after sorting, not to the keys as listed here: nina comes
        // to row 0 and shows WKD, the first origin, although she is the second key.
        model->setKeys({rita, nina}, {GpgME::Key::OriginWKD, GpgME::Key::OriginKS});
        QCOMPARE(recorder.take(), QStringList({"reset-begin", "reset"}));
        QCOMPARE(model->rowCount(), 3);
        QCOMPARE(model->index(2, 0).data().toString(), QStringLiteral("Friends"));
        QCOMPARE(model->index(0, KeyList::OriginColumn).data().toString(), QStringLiteral("WKD"));
        QCOMPARE(model->index(1, KeyList::OriginColumn).data().toString(), QStringLiteral("Keyserver"));
        // The flag has to be back to false once the reset is over, or later changes would emit no
        // row signals.
        QVERIFY(!model->modelResetInProgress());

        // A reset begun by someone else: the model's changes inside it emit nothing of their own.
        bool inside = false;
        // Runs in the middle of the clear() below. The model holds nina, rita and Friends at this
        // point; the slot turns that into own, rita, Friends and More, and clear() then takes both
        // groups away, which leaves the two keys checked at the end.
        connect(model.get(), &QAbstractItemModel::modelAboutToBeReset, this, [&]() {
            // Stored and checked after clear(), so that the test sees whether the flag was already
            // set when the signal reached an outside receiver.
            inside = model->modelResetInProgress();
            model->addKey(findKey(openpgp, OpenPGP::own.fingerprint));
            model->removeKey(nina);
            model->addGroup(makeGroup("g2", "More", {}));
        });
        model->clear(AbstractKeyListModel::GroupItems);
        QVERIFY(inside);
        // Row signals inside a reset would break attached views and proxies, so the three changes
        // in the slot must leave no line between these two.
        QCOMPARE(recorder.take(), QStringList({"reset-begin", "reset"}));
        QCOMPARE(fingerprintsByRow(*model).mid(0, 2), QStringList({OpenPGP::own.fingerprint, OpenPGP::rita.fingerprint}));
        QCOMPARE(model->rowCount(), 2);
        QVERIFY(!model->modelResetInProgress());
    }

    void dragHandler()
    {
        const auto model = flatModel();
        model->setKeys({findKey(openpgp, OpenPGP::rita.fingerprint)});
        const QModelIndex index = model->index(0, 0);
        // Dragging is off as long as no handler is set, while the usual item flags are there.
        QVERIFY(!(model->flags(index) & Qt::ItemIsDragEnabled));
        QVERIFY(model->flags(index) & Qt::ItemIsSelectable);
        model->setDragHandler(std::make_shared<TestDragHandler>());
        QCOMPARE(model->flags(index), Qt::ItemFlags(Qt::ItemIsDragEnabled));
        QCOMPARE(model->mimeTypes(), QStringList({"application/x-test-keys"}));
        // The caller owns the returned data, hence the unique_ptr. The two cells of one row reach
        // the handler as two indexes, without being merged into one.
        std::unique_ptr<QMimeData> data(model->mimeData({index, index.siblingAtColumn(1)}));
        QCOMPARE(data->text(), QStringLiteral("2"));
        // An empty pointer takes the handler away and brings back the flags of the model itself.
        model->setDragHandler({});
        QVERIFY(!(model->flags(index) & Qt::ItemIsDragEnabled));
    }

    void toolTipOptions()
    {
        const auto model = flatModel();
        QCOMPARE(model->toolTipOptions(), 2);
        model->setKeys({findKey(openpgp, OpenPGP::rita.fingerprint)});
        const QString validityOnly = model->index(0, 0).data(Qt::ToolTipRole).toString();
        // Adds a bit to the default of 2. The tip must follow without the keys being set again,
        // since it is made when the role is asked for.
        model->setToolTipOptions(2 | 0x200);
        QCOMPARE(model->toolTipOptions(), 2 | 0x200);
        const QString withFingerprint = model->index(0, 0).data(Qt::ToolTipRole).toString();
        // F697 is how rita's fingerprint begins, so it can stand for the fingerprint being in the
        // tip or not.
        QVERIFY(!validityOnly.contains(QLatin1String("F697")));
        QVERIFY(withFingerprint.contains(QLatin1String("F697")));
    }

    void followsTheKeyCache()
    {
        // Held through the whole test, so the model and the changes made here work on one and the
        // same cache.
        const std::shared_ptr<KeyCache> cache = KeyCache::mutableInstance();
        const auto model = flatModel();
        QAbstractItemModelTester tester(model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        ModelSignalRecorder recorder(model.get());

        // The first load waits for the cache's first listing.
        model->useKeyCache(true, KeyList::AllCachedKeys);
        QVERIFY(cache->initialized());
        // All 10 OpenPGP and 5 S/MIME keys, loaded in a single reset.
        QCOMPARE(model->rowCount(), 15);
        QCOMPARE(recorder.take(), QStringList({"reset-begin", "reset"}));

        // Switched on twice, it still reloads once per change.
        model->useKeyCache(true, KeyList::OnlySecretKeys);
        QCOMPARE(model->rowCount(), 5); // own, both, eve, sam and the S/MIME "both"
        // Throws away what switching to secret keys emitted, so the next comparison sees the
        // reaction to insert() alone.
        recorder.take();
        // rita is no secret key, so the five rows stay, but the change still causes a reload. A
        // second connection left by the repeated useKeyCache() would make it two resets.
        cache->insert(findKey(openpgp, OpenPGP::rita.fingerprint));
        QCOMPARE(recorder.take(), QStringList({"reset-begin", "reset"}));
        QCOMPARE(model->rowCount(), 5);

        const GpgME::Key rita = findKey(openpgp, OpenPGP::rita.fingerprint);
        // Set while the model shows secret keys only; the switch to KeysAndGroups then has to load
        // the group, which follows the 15 keys as row 15.
        cache->setGroups({makeGroup("g1", "Friends", {rita})});
        model->useKeyCache(true, KeyList::KeysAndGroups);
        QCOMPARE(model->rowCount(), 16);
        QCOMPARE(model->index(15, 0).data().toString(), QStringLiteral("Friends"));
        recorder.take();

        // Off: keys and groups go, and later changes of the cache do nothing.
        model->useKeyCache(false, KeyList::KeysAndGroups);
        QCOMPARE(model->rowCount(), 0);
        QCOMPARE(recorder.take(), QStringList({"reset-begin", "reset"}));
        // The same call that caused a reset above; silence here shows that the model is
        // disconnected.
        cache->insert(rita);
        QVERIFY(recorder.take().isEmpty());
        QCOMPARE(model->rowCount(), 0);
        // Leaves the shared cache without the test's group.
        cache->setGroups({});
    }
};

TAMBER_TEST_MAIN_WITH_KEYS(KeyListModelTest)

#include "tst_keylistmodel.moc"
