// UserIDListModel and UserIDListProxyModel: the tree of user IDs and certifications of fixture keys
// and of hand-built records (signers repeated, remarks, trust signatures), its odd column counts,
// and the filter that keeps only the certifications made with one's own keys.
#include "models/useridlistmodel.h"
#include "models/useridlistproxymodel.h"

#include "handbuiltkey.h"
#include "keycache/keycache.h"
#include "keylisting.h"
#include "testenvironment.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QDateTime>
#include <QIcon>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>

#include <list>
#include <memory>

using namespace Tamber;
using namespace Tamber::Tests;

namespace
{
// The position in this list is the column number: the tests look headings up with at(section), so
// the order has to match the Column enum below.
const QStringList headerTexts = {"User ID / Certification Key ID", "Name", "Email", "Status", "Exportable",
                                 "Valid From", "Valid Until", "Tags", "Trust Signature For"};

// Values run from 0 for SignerColumn to 8 for TrustColumn. A new column needs an entry here, a
// heading at the same place in headerTexts, and a change of the literal 9 in the tests, which
// serves both as the column count and as the first column out of range.
enum Column { SignerColumn, NameColumn, EMailColumn, StatusColumn, ExportableColumn, ValidFromColumn, ValidUntilColumn,
              TagsColumn, TrustColumn };

// The certifications are part of the key only when they are asked for in the listing. With a plain
// fixtureKey() the model has no certification rows and a single column, as
// columnCountFollowsTheFirstUserID() shows.
GpgME::Key withSignatures(const Fixtures::OpenPGPKey &key)
{
    return fixtureKey(key, GpgME::Signatures | GpgME::SignatureNotations);
}

// The conversion to a string makes an invalid value and an empty string look alike. Where that
// difference matters, the tests compare the QVariant itself or call isValid().
QString cell(const QAbstractItemModel &model, int row, int column, const QModelIndex &parent, int role = Qt::DisplayRole)
{
    return model.index(row, column, parent).data(role).toString();
}

// The signer's key ID is a bare char pointer behind Qt::UserRole. It is read from column 0, so an
// index of any column of the row will do, and it is copied, so the result does not depend on how
// long the signature lives. The null pointer of a user ID row becomes an empty array.
QByteArray signerOf(const QModelIndex &index)
{
    return QByteArray(index.siblingAtColumn(0).data(Qt::UserRole).value<const char *>());
}

// Notations live beside a HandBuiltKey, which frees only its own records.
class Notations
{
public:
    // Appends one notation to the certification, so the order of calls is the order in which the
    // model meets them. A null name makes the record a policy URL, which in GPGME is a notation
    // with a value alone. The signature gets bare pointers to the record and its texts, so this
    // object has to outlive each use of the signature's notations.
    void add(gpgme_key_sig_t sig, const char *name, const char *value)
    {
        auto notation = std::make_unique<_gpgme_sig_notation>();
        *notation = {};
        notation->name = name ? copy(name) : nullptr;
        notation->name_len = name ? static_cast<int>(qstrlen(name)) : 0;
        notation->value = copy(value);
        notation->value_len = static_cast<int>(qstrlen(value));
        notation->human_readable = 1;
        // The pointer to a pointer treats the empty list like any other: on the first call it
        // still points at sig->notations, later at the next field of the last record, and the
        // assignment after the loop fills whichever it is.
        gpgme_sig_notation_t *tail = &sig->notations;
        while (*tail) {
            tail = &(*tail)->next;
        }
        *tail = notation.get();
        // The move hands over ownership but leaves the record where it is, so the pointer just
        // linked into the list stays good, also when the vector grows.
        mNotations.push_back(std::move(notation));
    }

private:
    char *copy(const char *text)
    {
        // The returned pointer leads into the array stored here. A std::list does not move its
        // elements, so texts handed out earlier stay in place as more are added.
        mTexts.emplace_back(text);
        return mTexts.back().data();
    }
    std::vector<std::unique_ptr<_gpgme_sig_notation>> mNotations;
    std::list<QByteArray> mTexts;
};
}

// Most tests set a key on a fresh model and read back rows, columns and roles, with
// QAbstractItemModelTester watching the model's signals and indexes in many of them. Level one of
// the tree is the user IDs, level two their certifications. Hand-built keys borrow memory from
// local objects, so a test must see that the model drops such a key before these objects are
// destroyed.
class UserIDListModelTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The proxy asks the key cache; hold it through the tests, so that it lists once.
        mCache = KeyCache::instance();
        // The proxy tests count certifications by this key as the user's own. If it is missing,
        // the failure here makes Qt Test skip the test functions instead of letting them fail one
        // by one.
        QVERIFY(!mCache->findByFingerprint(Fixtures::OpenPGP::own.fingerprint).isNull());
    }

    // Without a key the model has neither rows nor columns, which differs from a key without user
    // IDs, where the columns are there.
    void emptyBeforeTheFirstKey()
    {
        UserIDListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.columnCount(), 0);
        // Covers the nine sections and one beyond each end, -1 and 9: no heading is given out
        // before there is a key.
        for (int section = -1; section < 10; ++section) {
            QVERIFY(!model.headerData(section, Qt::Horizontal).isValid());
        }
        QVERIFY(model.key().isNull());
        QVERIFY(!model.index(0, 0).isValid());
    }

    // A key with no user IDs gives no rows but the full nine columns. The one-column case needs a
    // first user ID that has no certifications.
    void keyWithoutUserIDs()
    {
        HandBuiltKey handBuilt;
        handBuilt.addSubkey("0123456789ABCDEF", "00112233445566778899AABBCCDDEEFF01234567");
        {
            // The model and its tester are destroyed at the end of this block, while handBuilt and
            // the records behind the key still exist.
            UserIDListModel model;
            QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
            model.setKey(handBuilt.key());
            QCOMPARE(model.rowCount(), 0);
            QCOMPARE(model.columnCount(), 9);
            for (int section = 0; section < 9; ++section) {
                // The three text roles share one heading. The checks after this loop pin down that
                // accessible text, decoration and vertical headers have no value of their own.
                for (int role : {Qt::DisplayRole, Qt::EditRole, Qt::ToolTipRole}) {
                    QCOMPARE(model.headerData(section, Qt::Horizontal, role).toString(), headerTexts.at(section));
                }
                QVERIFY(!model.headerData(section, Qt::Horizontal, Qt::AccessibleTextRole).isValid());
                QVERIFY(!model.headerData(section, Qt::Horizontal, Qt::DecorationRole).isValid());
                QVERIFY(!model.headerData(section, Qt::Vertical).isValid());
            }
            QVERIFY(!model.headerData(9, Qt::Horizontal).isValid());
        }
    }

    void certificationsOfRealKeys()
    {
        // rita: her self-signature, then Otto Owner's exportable certification (sorted by signer).
        // nina: the same with Otto's local certification.
        UserIDListModel model;
        // One model serves both keys, so the second setKey() replaces a filled tree and the tester
        // sees that reset as well.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        for (const Fixtures::OpenPGPKey *fixture : {&Fixtures::OpenPGP::rita, &Fixtures::OpenPGP::nina}) {
            const bool exportable = fixture == &Fixtures::OpenPGP::rita;
            const GpgME::Key key = withSignatures(*fixture);
            model.setKey(key);
            QCOMPARE(model.rowCount(), 1);
            QCOMPARE(model.columnCount(), 9);
            const QModelIndex uidRow = model.index(0, 0);
            QCOMPARE(uidRow.data().toString(), QString::fromUtf8(fixture->userIds[0]));
            // id() returns a char pointer, and QCOMPARE compares the text of two such pointers,
            // not their addresses.
            QCOMPARE(model.userID(uidRow).id(), key.userID(0).id());
            QVERIFY(model.signature(uidRow).isNull());
            QCOMPARE(model.rowCount(uidRow), 2);
            // Only column 0 of a user ID has children. A view that asks with column 1 of the same
            // row gets no certifications.
            QCOMPARE(model.rowCount(model.index(0, 1)), 0);

            const QModelIndex self = model.index(0, 0, uidRow);
            const QModelIndex owner = model.index(1, 0, uidRow);
            QCOMPARE(signerOf(self), QByteArray(fixture->keyId));
            QCOMPARE(signerOf(owner), QByteArray(Fixtures::OpenPGP::own.keyId));
            QCOMPARE(model.parent(owner), uidRow);
            QVERIFY(!model.parent(uidRow).isValid());
            // The two lookups exclude each other by level: a certification row has no user ID,
            // just as the user ID row above has no signature.
            QVERIFY(model.userID(owner).isNull());
            QCOMPARE(model.signature(owner).signerKeyID(), Fixtures::OpenPGP::own.keyId);

            // The key ID is shown in groups of four. The accessible text puts a space between the
            // characters and a comma between the groups, so 9D06 becomes "9 D 0 6,".
            QCOMPARE(cell(model, 1, SignerColumn, uidRow), QStringLiteral("9D06 CDE5 8F6F B7EF"));
            QCOMPARE(cell(model, 1, SignerColumn, uidRow, Qt::AccessibleTextRole),
                     QStringLiteral("9 D 0 6, C D E 5, 8 F 6 F, B 7 E F"));
            QCOMPARE(cell(model, 1, NameColumn, uidRow), QStringLiteral("Otto Owner"));
            QCOMPARE(cell(model, 1, EMailColumn, uidRow), QStringLiteral("owner@example.net"));
            QCOMPARE(cell(model, 1, StatusColumn, uidRow), QStringLiteral("valid"));
            // A local certification leaves the cell empty, which a screen reader could not tell
            // from a missing value. The accessible text therefore says yes or no.
            QCOMPARE(cell(model, 1, ExportableColumn, uidRow), exportable ? QStringLiteral("\u2713") : QString());
            QCOMPARE(cell(model, 1, ExportableColumn, uidRow, Qt::AccessibleTextRole),
                     exportable ? QStringLiteral("yes") : QStringLiteral("no"));

            const GpgME::UserID::Signature sig = model.signature(owner);
            // The expected date is worked out from the signature itself and in local time, so the
            // test depends neither on a fixed date nor on the time zone of the machine.
            const QDate created = QDateTime::fromSecsSinceEpoch(sig.creationTime()).date();
            // Compared as a QVariant, because an invalid value would pass for an empty string
            // after toString(). The same holds for the empty cells below: their data is a valid,
            // empty string.
            QCOMPARE(model.index(1, ValidFromColumn, uidRow).data(), QVariant(QLocale().toString(created, QLocale::ShortFormat)));
            QCOMPARE(cell(model, 1, ValidFromColumn, uidRow, Qt::AccessibleTextRole),
                     QLocale().toString(created, QStringLiteral("MMMM d, yyyy")));
            // Certifications without expiry, remarks or trust scope.
            QCOMPARE(model.index(1, ValidUntilColumn, uidRow).data(), QVariant(QString()));
            // Each empty cell has its own words for accessibility: "unlimited" for no expiry,
            // "none" for no remarks, "not applicable" for no trust scope.
            QCOMPARE(cell(model, 1, ValidUntilColumn, uidRow, Qt::AccessibleTextRole), QStringLiteral("unlimited"));
            QCOMPARE(model.index(1, TagsColumn, uidRow).data(), QVariant(QString()));
            QCOMPARE(cell(model, 1, TagsColumn, uidRow, Qt::AccessibleTextRole), QStringLiteral("none"));
            QCOMPARE(model.index(1, TrustColumn, uidRow).data(), QVariant(QString()));
            QCOMPARE(cell(model, 1, TrustColumn, uidRow, Qt::AccessibleTextRole), QStringLiteral("not applicable"));
            QCOMPARE(model.index(1, TrustColumn, uidRow).data(Qt::ToolTipRole), QVariant(QString()));

            // Non-empty name, e-mail and the status leave the accessible text to the display text.
            for (int column : {NameColumn, EMailColumn, StatusColumn}) {
                QVERIFY(!model.index(1, column, uidRow).data(Qt::AccessibleTextRole).isValid());
            }
            for (int column = 0; column < 9; ++column) {
                const QModelIndex index = model.index(1, column, uidRow);
                QCOMPARE(index.data(Qt::EditRole), index.data());
                // The trust column is left out because its tool tip may be a whole sentence while
                // the cell shows just the domain, as in remarksAndTrustSignatures().
                if (column != TrustColumn) {
                    QCOMPARE(index.data(Qt::ToolTipRole), index.data());
                }
                QCOMPARE(signerOf(index), QByteArray(Fixtures::OpenPGP::own.keyId));
                // The status cell alone carries an icon. An icon in any other column fails here,
                // and so does a status without one.
                QCOMPARE(index.data(Qt::DecorationRole).isValid(), column == StatusColumn);
                QVERIFY(!index.data(Qt::FontRole).isValid());
            }
            QCOMPARE(model.index(1, StatusColumn, uidRow).data(Qt::DecorationRole).metaType(), QMetaType::fromType<QIcon>());
            QVERIFY(!model.index(1, 9, uidRow).isValid());
        }
    }

    // A user ID fills column 0 only. The other eight cells of its row exist and can be indexed,
    // but they have no display text and tell a screen reader merely that the row is a user ID.
    void userIDRows()
    {
        UserIDListModel model;
        model.setKey(withSignatures(Fixtures::OpenPGP::rita));
        const QModelIndex uidRow = model.index(0, 0);
        QCOMPARE(uidRow.data(Qt::AccessibleTextRole), uidRow.data());
        QCOMPARE(uidRow.data(Qt::ToolTipRole), uidRow.data());
        QCOMPARE(uidRow.data(Qt::EditRole), uidRow.data());
        for (int column = 1; column < 9; ++column) {
            const QModelIndex index = model.index(0, column);
            QVERIFY(index.isValid());
            QVERIFY(!index.data().isValid());
            QVERIFY(!index.data(Qt::ToolTipRole).isValid());
            QCOMPARE(index.data(Qt::AccessibleTextRole).toString(), QStringLiteral("User ID"));
            QVERIFY(!index.data(Qt::DecorationRole).isValid());
        }
        // The signer role still answers, with the null signer of no certification.
        const QVariant signer = uidRow.data(Qt::UserRole);
        // The type has to be checked next to the value: an invalid QVariant would also convert to
        // a null pointer, but here a valid variant that holds a null char pointer is expected.
        QCOMPARE(signer.metaType(), QMetaType::fromType<const char *>());
        QCOMPARE(signer.value<const char *>(), nullptr);
        QVERIFY(!model.data(QModelIndex()).isValid());
    }

    // The list lookups skip what does not fit their level and keep the order of the indexes given
    // to them.
    void lookupsOverIndexLists()
    {
        UserIDListModel model;
        const GpgME::Key mia = withSignatures(Fixtures::OpenPGP::mia);
        model.setKey(mia);
        QCOMPARE(model.rowCount(), 3);
        const QModelIndex first = model.index(0, 0);
        // Column 3 is deliberate: an index of any column of a row stands for the user ID of that
        // row.
        const QModelIndex third = model.index(2, 3);
        const QModelIndex certification = model.index(0, 2, first);
        // From this list userIDs() takes the first and the last entry, giving user IDs 2 and 0 in
        // that order, and signatures() takes the third entry alone. The invalid index adds nothing
        // to either result.
        const QList<QModelIndex> indexes = {third, QModelIndex(), certification, first};

        const QList<GpgME::UserID> uids = model.userIDs(indexes);
        QCOMPARE(uids.size(), 2);
        QCOMPARE(uids.at(0).id(), mia.userID(2).id());
        QCOMPARE(uids.at(1).id(), mia.userID(0).id());
        const QList<GpgME::UserID::Signature> sigs = model.signatures(indexes);
        QCOMPARE(sigs.size(), 1);
        QCOMPARE(sigs.at(0).signerKeyID(), Fixtures::OpenPGP::mia.keyId);
        QVERIFY(model.userID(QModelIndex()).isNull());
        QVERIFY(model.signature(QModelIndex()).isNull());
    }

    void repeatedSignersLeaveTheLastCertification()
    {
        // mia's revoked user ID carries her certification and its later revocation: one row, the
        // revocation.
        UserIDListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setKey(withSignatures(Fixtures::OpenPGP::mia));
        const QModelIndex revokedUid = model.index(2, 0);
        QCOMPARE(revokedUid.data().toString(), QStringLiteral("Mia M. <mia.old@example.com>"));
        QCOMPARE(model.rowCount(revokedUid), 1);
        QCOMPARE(cell(model, 0, StatusColumn, revokedUid), QStringLiteral("revoked"));
        QVERIFY(model.signature(model.index(0, 0, revokedUid)).isRevokation());

        // Signer IDs that differ only in letter case are one signer; "B..." sorts between "A..."
        // and "a..." and so keeps them apart.
        HandBuiltKey handBuilt;
        handBuilt.addSubkey("0123456789ABCDEF", "00112233445566778899AABBCCDDEEFF01234567");
        // In byte order capitals come before small letters, so the three signatures sort as A, A,
        // a. All three are neighbours that count as one signer, and the last of them stays. That
        // is the "a..." one from 1700000100, although it is the oldest: the place in the sort
        // order decides here, not the date.
        gpgme_user_id_t same = handBuilt.addUserId("Same Signer <same@example.com>");
        handBuilt.addSignature(same, "AAAAAAAAAAAAAAAA", 1700000300);
        handBuilt.addSignature(same, "aaaaaaaaaaaaaaaa", 1700000100);
        handBuilt.addSignature(same, "AAAAAAAAAAAAAAAA", 1700000200);
        // Sorted, these are A, B, a. Only neighbours are merged, and B stands between the two
        // spellings of one signer, so all three rows remain.
        gpgme_user_id_t apart = handBuilt.addUserId("Apart <apart@example.com>");
        handBuilt.addSignature(apart, "aaaaaaaaaaaaaaaa", 1700000100);
        handBuilt.addSignature(apart, "BBBBBBBBBBBBBBBB", 1700000100);
        handBuilt.addSignature(apart, "AAAAAAAAAAAAAAAA", 1700000200);
        {
            model.setKey(handBuilt.key());
            const QModelIndex sameRow = model.index(0, 0);
            QCOMPARE(model.rowCount(sameRow), 1);
            QCOMPARE(signerOf(model.index(0, 0, sameRow)), QByteArray("aaaaaaaaaaaaaaaa"));
            QCOMPARE(model.signature(model.index(0, 0, sameRow)).creationTime(), 1700000100);

            const QModelIndex apartRow = model.index(1, 0);
            QCOMPARE(model.rowCount(apartRow), 3);
            QCOMPARE(signerOf(model.index(0, 0, apartRow)), QByteArray("AAAAAAAAAAAAAAAA"));
            QCOMPARE(signerOf(model.index(1, 0, apartRow)), QByteArray("BBBBBBBBBBBBBBBB"));
            QCOMPARE(signerOf(model.index(2, 0, apartRow)), QByteArray("aaaaaaaaaaaaaaaa"));
            // The model was declared before handBuilt and so outlives it. It has to give up the
            // key here, before the records behind it are freed.
            model.setKey(GpgME::Key());
        }
    }

    // The top level has nine columns when the first user ID has certifications and one when it has
    // none. Below a user ID the count goes by that user ID.
    void columnCountFollowsTheFirstUserID()
    {
        UserIDListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);

        // Listed without signatures, or an S/MIME certificate: no certifications, one column.
        model.setKey(fixtureKey(Fixtures::OpenPGP::mia));
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.columnCount(), 1);
        QVERIFY(!model.index(0, 1).isValid());
        // The heading texts do not follow the column count: section 8 still answers although the
        // model has one column.
        QCOMPARE(model.headerData(8, Qt::Horizontal).toString(), headerTexts.at(8));

        model.setKey(fixtureKey(Fixtures::CMS::carla));
        QVERIFY(model.rowCount() >= 1);
        QCOMPARE(model.columnCount(), 1);

        // A first user ID without certifications decides even when a later one has some.
        HandBuiltKey handBuilt;
        handBuilt.addSubkey("0123456789ABCDEF", "00112233445566778899AABBCCDDEEFF01234567");
        handBuilt.addUserId("Bare <bare@example.com>");
        // addUserId() returns the new record, so the signature is attached to the second user ID
        // and the first stays bare.
        handBuilt.addSignature(handBuilt.addUserId("Signed <signed@example.com>"), "0123456789ABCDEF", 1700000000);
        {
            model.setKey(handBuilt.key());
            QCOMPARE(model.columnCount(), 1);
            const QModelIndex signedRow = model.index(1, 0);
            // The certifications below have nine columns under a top level with one. Code that
            // takes the root's column count for the children would miss eight of them.
            QCOMPARE(model.columnCount(signedRow), 9);
            QVERIFY(model.index(0, 8, signedRow).isValid());
            model.setKey(GpgME::Key());
        }
    }

    void remarksAndTrustSignatures()
    {
        // Locals are destroyed in reverse order, so being declared before handBuilt keeps the
        // notations alive longer than the signatures that point at them.
        Notations notations;
        HandBuiltKey handBuilt;
        handBuilt.addSubkey("0123456789ABCDEF", "00112233445566778899AABBCCDDEEFF01234567");
        gpgme_user_id_t uid = handBuilt.addUserId("Remarked <remarked@example.com>");
        gpgme_key_sig_t remarked = handBuilt.addSignature(uid, "1111111111111111", 1700000000);
        notations.add(remarked, "rem@gnupg.org", "first");
        notations.add(remarked, nullptr, "https://example.com/policy");
        notations.add(remarked, "other@example.com", "not a remark");
        notations.add(remarked, "rem@gnupg.org", "zweite Bemerkung \xc3\xa4");
        gpgme_key_sig_t trust = handBuilt.addSignature(uid, "2222222222222222", 1700000000);
        // The tool tip check below expects these two values to be worded as "fully trusted
        // introducer".
        trust->trust_depth = 1;
        trust->trust_value = 120;
        // The scope is a regular expression, from which the model is to show just example.com,
        // without brackets and backslashes. The signature borrows the bytes, so this array has to
        // last until the model has dropped the key.
        QByteArray scope("<[^>]+[@.]example\\.com>$");
        trust->trust_scope = scope.data();
        {
            UserIDListModel model;
            QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
            model.setKey(handBuilt.key());
            const QModelIndex uidRow = model.index(0, 0);
            QCOMPARE(model.rowCount(uidRow), 2);
            QCOMPARE(cell(model, 0, TagsColumn, uidRow), QString());

            // Switching remarks on changes nothing until the key is set again.
            QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
            // The switch takes effect when setKey() next builds the rows. Until then the tree, its
            // indexes and the empty remark cell stay as they are, and no reset is sent.
            model.enableRemarks(true);
            QCOMPARE(reset.count(), 0);
            QCOMPARE(cell(model, 0, TagsColumn, uidRow), QString());
            // Setting the key that is already set must not be cut short: it is the way to make the
            // switch take effect, and it sends one reset.
            model.setKey(model.key());
            QCOMPARE(reset.count(), 1);
            // The reset made uidRow stale, so the index is fetched again.
            const QModelIndex row = model.index(0, 0);
            QCOMPARE(cell(model, 0, TagsColumn, row), QStringLiteral("zweite Bemerkung \u00e4"));
            QVERIFY(!model.index(0, TagsColumn, row).data(Qt::AccessibleTextRole).isValid());
            QCOMPARE(cell(model, 1, TagsColumn, row), QString());
            QCOMPARE(cell(model, 1, TagsColumn, row, Qt::AccessibleTextRole), QStringLiteral("none"));

            QCOMPARE(cell(model, 1, TrustColumn, row), QStringLiteral("example.com"));
            QVERIFY(!model.index(1, TrustColumn, row).data(Qt::AccessibleTextRole).isValid());
            QCOMPARE(cell(model, 1, TrustColumn, row, Qt::ToolTipRole),
                     QStringLiteral("Certifies this key as fully trusted introducer for 'example.com'."));
            // A signer not in the listing: no name, no address.
            QCOMPARE(cell(model, 1, NameColumn, row, Qt::AccessibleTextRole), QStringLiteral("no name"));
            QCOMPARE(cell(model, 1, EMailColumn, row, Qt::AccessibleTextRole), QStringLiteral("no email"));

            model.enableRemarks(false);
            model.setKey(model.key());
            QCOMPARE(cell(model, 0, TagsColumn, model.index(0, 0)), QString());
            model.setKey(GpgME::Key());
        }
    }

    // Qt Test calls this function first and then runs the test once per row. The two signer lists
    // are in the model's row order, without and with the filter.
    void proxyShowsOnlyOwnCertifications_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArrayList>("allSigners");
        QTest::addColumn<QByteArrayList>("ownSigners");

        const QByteArray own = Fixtures::OpenPGP::own.keyId;
        // rita's own self-signature is not the user's: she has no secret key here.
        QTest::newRow("rita") << "rita" << QByteArrayList{Fixtures::OpenPGP::rita.keyId, own} << QByteArrayList{own};
        // Here the self-signature is kept by the filter, since this is the key that the user owns.
        QTest::newRow("own") << "own" << QByteArrayList{own} << QByteArrayList{own};
        // Certified by a key that the cache does not hold.
        QTest::newRow("bruno") << "bruno" << QByteArrayList{Fixtures::OpenPGP::bruno.keyId, "EDA4992B3D3E8413"}
                               << QByteArrayList{};
    }
    void proxyShowsOnlyOwnCertifications()
    {
        QFETCH(QString, name);
        QFETCH(QByteArrayList, allSigners);
        QFETCH(QByteArrayList, ownSigners);

        // A name other than "rita" and "own" selects bruno, so a new data row needs a branch here
        // as well.
        const Fixtures::OpenPGPKey *fixture = name == QLatin1String("rita") ? &Fixtures::OpenPGP::rita
            : name == QLatin1String("own")                                    ? &Fixtures::OpenPGP::own
                                                                             : &Fixtures::OpenPGP::bruno;
        UserIDListModel model;
        model.setKey(withSignatures(*fixture));
        UserIDListProxyModel proxy;
        // Created before the source is set, so the tester also follows the proxy while it takes
        // over the source's rows.
        QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
        proxy.setSourceModel(&model);

        // Reads the rows afresh on each call, including the user ID's index, so the result
        // reflects the filter as it is at that moment.
        auto signers = [&proxy]() {
            QByteArrayList result;
            const QModelIndex uidRow = proxy.index(0, 0);
            for (int row = 0; row < proxy.rowCount(uidRow); ++row) {
                result.append(signerOf(proxy.index(row, 0, uidRow)));
            }
            return result;
        };
        QCOMPARE(signers(), allSigners);

        QSignalSpy aboutToChange(&proxy, &QAbstractItemModel::rowsAboutToBeRemoved);
        proxy.setShowOnlyOwnCertifications(true);
        // The filter applies to certifications. The user ID row stays even when nothing is left
        // under it, as with bruno.
        QCOMPARE(proxy.rowCount(), 1);
        QCOMPARE(signers(), ownSigners);
        QCOMPARE(proxy.userID(proxy.index(0, 0)).id(), model.key().userID(0).id());
        // With bruno no certification passes the filter, so there is no row to look up.
        if (!ownSigners.isEmpty()) {
            // The proxy's lookups take proxy indexes and map them to the source themselves. As in
            // the model, any column of the row will do, here column 3.
            const QModelIndex certification = proxy.index(0, 3, proxy.index(0, 0));
            QCOMPARE(proxy.signature(certification).signerKeyID(), ownSigners.constFirst().constData());
            QVERIFY(proxy.userID(certification).isNull());
        }
        QVERIFY(proxy.signature(proxy.index(0, 0)).isNull());

        // Every call filters again, also with the same value.
        proxy.setShowOnlyOwnCertifications(true);
        QCOMPARE(signers(), ownSigners);
        proxy.setShowOnlyOwnCertifications(false);
        QCOMPARE(signers(), allSigners);
    }

    // Without a source model the lookups have nothing to ask and must return null objects.
    void proxyWithoutAUserIDListModel()
    {
        UserIDListProxyModel proxy;
        QVERIFY(proxy.userID(QModelIndex()).isNull());
        QVERIFY(proxy.signature(QModelIndex()).isNull());
    }

    void cleanupTestCase()
    {
        // Gives up the test's hold on the cache at the end of the run instead of leaving it to the
        // destruction of the test object.
        mCache.reset();
    }

private:
    std::shared_ptr<const KeyCache> mCache;
};

TAMBER_TEST_MAIN_WITH_KEYS(UserIDListModelTest)

#include "tst_useridlistmodel.moc"
