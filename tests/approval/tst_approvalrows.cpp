// The approval dialog's key rows: the five key filters on the fixture keys, the row widget's id
// filter switch and details button, and how the dialog configures its signing and encryption rows.
#include "approvaltesthelpers.h"
#include "keylisting.h"
#include "testenvironment.h"

#include <presentation/keyfilter.h>
#include <resolver/approvalcombowidget_p.h>
#include <resolver/approvalkeyfilters_p.h>
#include <resolver/newkeyapprovaldialog.h>
#include <widgets/keyselectioncombo.h>

#include <QPushButton>
#include <QToolTip>

using namespace Tamber;
using namespace Tamber::Tests;
using namespace ApprovalTests;

namespace
{
// Lets the data table name its filters by text. An unknown name gives a null pointer, which the
// test rejects before use. Since a reference is returned, that null pointer has to be static; a
// local one would be gone when the caller reads it.
const std::shared_ptr<const KeyFilter> &filterNamed(const QByteArray &name)
{
    static const std::shared_ptr<const KeyFilter> none;
    if (name == "encrypt") {
        return ApprovalKeyFilters::encryptFilter();
    } else if (name == "openpgp") {
        return ApprovalKeyFilters::openPGPFilter();
    } else if (name == "openpgp sign") {
        return ApprovalKeyFilters::openPGPSignFilter();
    } else if (name == "smime") {
        return ApprovalKeyFilters::smimeFilter();
    } else if (name == "smime sign") {
        return ApprovalKeyFilters::smimeSignFilter();
    }
    return none;
}

// As the cache holds it, with its secret part marked.
GpgME::Key cached(const char *fingerprint)
{
    return KeyCache::instance()->findByFingerprint(fingerprint);
}

// The names are short labels used in this file alone. The lookup needs the cache that
// initTestCase() has filled. An unknown label gives a null key, so a typing error in the table
// fails the test instead of passing as "does not match".
GpgME::Key keyNamed(const QByteArray &name)
{
    using namespace Fixtures;
    if (name == "own") {
        return cached(OpenPGP::own.fingerprint);
    } else if (name == "sam") {
        return cached(OpenPGP::sam.fingerprint);
    } else if (name == "rita") {
        return cached(OpenPGP::rita.fingerprint);
    } else if (name == "eve") {
        return cached(OpenPGP::eve.fingerprint);
    } else if (name == "rob") {
        return cached(OpenPGP::rob.fingerprint);
    } else if (name == "cms both") {
        return cached(CMS::both.fingerprint);
    } else if (name == "carla") {
        return cached(CMS::carla.fingerprint);
    } else if (name == "ed") {
        return cached(CMS::ed.fingerprint);
    }
    return {};
}

// Sets only what the dialogs here depend on; the other members of the solution keep their
// defaults.
KeyResolver::Solution solution(GpgME::Protocol protocol, const std::vector<GpgME::Key> &signingKeys,
                               const QMap<QString, std::vector<GpgME::Key>> &encryptionKeys)
{
    KeyResolver::Solution result;
    result.protocol = protocol;
    result.signingKeys = signingKeys;
    result.encryptionKeys = encryptionKeys;
    return result;
}

// Searches the whole widget tree below the dialog by object name. The tests address the result by
// position, so they also fix the order in which the dialog creates its rows.
QList<KeySelectionCombo *> combosNamed(const QWidget *dialog, const char *name)
{
    return dialog->findChildren<KeySelectionCombo *>(QLatin1String(name));
}

// Works because a row is the direct parent of its combo. The cast gives null for any other parent,
// and callers use the result unchecked.
ComboWidget *rowOf(const KeySelectionCombo *combo)
{
    return qobject_cast<ComboWidget *>(combo->parentWidget());
}
}

// All tests read one key cache, which is filled once at the start. The first part tests filters
// and a single row on their own, the last two tests whole dialogs.
class ApprovalRowsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // A failure here makes QtTest skip the remaining tests, which could find no keys anyway.
        QVERIFY(listedCache()->initialized());
    }

    void filters_data()
    {
        QTest::addColumn<QByteArray>("filter");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<bool>("matches");

        // Encryption filters ask only for an encryption subkey, whatever the key's state.
        QTest::newRow("encrypt: openpgp") << QByteArray("encrypt") << QByteArray("own") << true;
        // This filter sets no protocol, so a certificate passes as well as an OpenPGP key.
        QTest::newRow("encrypt: s/mime") << QByteArray("encrypt") << QByteArray("carla") << true;
        QTest::newRow("encrypt: sign-only") << QByteArray("encrypt") << QByteArray("sam") << false;
        QTest::newRow("encrypt: revoked") << QByteArray("encrypt") << QByteArray("rob") << true;
        // No secret part is needed to encrypt to a key: the same key fails the OpenPGP signing
        // filter below for lack of one.
        QTest::newRow("openpgp: public") << QByteArray("openpgp") << QByteArray("rita") << true;
        QTest::newRow("openpgp: s/mime") << QByteArray("openpgp") << QByteArray("cms both") << false;
        // The reverse of the signing filter, which accepts this key: it can sign but has no
        // encryption subkey.
        QTest::newRow("openpgp: sign-only") << QByteArray("openpgp") << QByteArray("sam") << false;
        QTest::newRow("smime: public") << QByteArray("smime") << QByteArray("carla") << true;
        QTest::newRow("smime: openpgp") << QByteArray("smime") << QByteArray("own") << false;
        // Signing filters want a usable key with a secret part of their protocol.
        QTest::newRow("openpgp sign: own") << QByteArray("openpgp sign") << QByteArray("own") << true;
        QTest::newRow("openpgp sign: sign-only") << QByteArray("openpgp sign") << QByteArray("sam") << true;
        QTest::newRow("openpgp sign: no secret") << QByteArray("openpgp sign") << QByteArray("rita") << false;
        // Having the secret part is not enough once the key has expired, whereas the encryption
        // filter above lets even a revoked key pass.
        QTest::newRow("openpgp sign: expired secret") << QByteArray("openpgp sign") << QByteArray("eve") << false;
        // Fails by protocol alone, as the same certificate passes the S/MIME signing filter in the
        // next row.
        QTest::newRow("openpgp sign: s/mime secret") << QByteArray("openpgp sign") << QByteArray("cms both") << false;
        QTest::newRow("smime sign: secret") << QByteArray("smime sign") << QByteArray("cms both") << true;
        QTest::newRow("smime sign: no secret") << QByteArray("smime sign") << QByteArray("carla") << false;
        QTest::newRow("smime sign: expired") << QByteArray("smime sign") << QByteArray("ed") << false;
        // The counterpart of the certificate tested against the OpenPGP signing filter: this key
        // is accepted there and refused here.
        QTest::newRow("smime sign: openpgp secret") << QByteArray("smime sign") << QByteArray("own") << false;
    }

    void filters()
    {
        QFETCH(QByteArray, filter);
        QFETCH(QByteArray, key);
        QFETCH(bool, matches);

        const std::shared_ptr<const KeyFilter> &keyFilter = filterNamed(filter);
        // Checked before the call below, since a misspelt filter name arrives here as a null
        // pointer.
        QVERIFY(keyFilter);
        const GpgME::Key listed = keyNamed(key);
        QVERIFY(!listed.isNull());
        QCOMPARE(keyFilter->matches(listed, KeyFilter::Filtering), matches);
        // No name, colours or icon: the filters never change how a key looks.
        QVERIFY(keyFilter->id().isEmpty());
        QVERIFY(keyFilter->name().isEmpty());
    }

    // The filter button takes the id filter away and brings the same one back.
    void filterButtonTogglesIdFilter()
    {
        // Created without a parent: the row takes the combo over as its child, as the check of
        // parentWidget() confirms, and deletes it when the row goes out of scope.
        auto *combo = new KeySelectionCombo(false, KeyUsage::Flags(KeyUsage::Encrypt));
        // Set before the row is built, because the row chooses the first label of its button by
        // the filter it finds.
        combo->setIdFilter(QStringLiteral("rita@example.com"));
        ComboWidget row(combo);
        QCOMPARE(combo->parentWidget(), &row);
        // The label names what the next click will do, not the present state: while the filter is
        // active it reads "Show All".
        QCOMPARE(row.filterButton()->accessibleName(), QStringLiteral("Show All"));
        QCOMPARE(row.filterButton()->toolTip(), QStringLiteral("Show all keys"));

        // The click is delivered directly, so the result can be compared without waiting for the
        // event loop.
        QTest::mouseClick(row.filterButton(), Qt::LeftButton);
        QCOMPARE(combo->idFilter(), QString());
        QCOMPARE(row.filterButton()->accessibleName(), QStringLiteral("Show Matching Keys"));
        QCOMPARE(row.filterButton()->toolTip(), QStringLiteral("Show keys matching the email address"));

        QTest::mouseClick(row.filterButton(), Qt::LeftButton);
        // The combo's filter was empty in between, so the text can only have come back from the
        // row's own memory.
        QCOMPARE(combo->idFilter(), QStringLiteral("rita@example.com"));
        QCOMPARE(row.filterButton()->accessibleName(), QStringLiteral("Show All"));

        // A row that started without an id filter has none to bring back.
        auto *unfiltered = new KeySelectionCombo(false, KeyUsage::Flags(KeyUsage::Encrypt));
        ComboWidget other(unfiltered);
        QCOMPARE(other.filterButton()->accessibleName(), QStringLiteral("Show Matching Keys"));
        QTest::mouseClick(other.filterButton(), Qt::LeftButton);
        // With nothing remembered, the click puts an empty filter in place of an empty one.
        QCOMPARE(unfiltered->idFilter(), QString());
    }

    void detailsButtonShowsCurrentToolTip()
    {
        auto *combo = new KeySelectionCombo(false, KeyUsage::Flags(KeyUsage::Encrypt));
        combo->setIdFilter(QStringLiteral("rita@example.com"));
        ComboWidget row(combo);
        // Waits before the row is shown and the key selected, because until the first listing is
        // taken in there is no entry for the key.
        QVERIFY(waitForCombos(&row));
        row.show();
        combo->setCurrentKey(QString::fromLatin1(Fixtures::OpenPGP::rita.fingerprint));
        const QString toolTip = combo->currentData(Qt::ToolTipRole).toString();
        // Makes the later comparison meaningful: two empty texts would be equal too.
        QVERIFY(!toolTip.isEmpty());

        QPushButton *details = nullptr;
        // The button is found by its accessible name, so this also checks what a screen reader is
        // told.
        for (QPushButton *button : row.findChildren<QPushButton *>()) {
            if (button->accessibleName() == QLatin1String("Show Details")) {
                details = button;
            }
        }
        QVERIFY(details);
        QVERIFY(details->isFlat());
        QTest::mouseClick(details, Qt::LeftButton);
        // The tool tip need not be visible as soon as the click returns, so this polls for up to
        // five seconds.
        QTRY_VERIFY_WITH_TIMEOUT(QToolTip::isVisible(), 5000);
        QCOMPARE(QToolTip::text(), toolTip);
        // The tool tip belongs to the whole application and would otherwise still be visible in
        // the next test.
        QToolTip::hideText();
    }

    // Signing rows: a key without the sender's address lists every usable secret key; a row without
    // a key offers to generate one only for OpenPGP.
    void signingRows()
    {
        const GpgME::Key own = fixtureKey(Fixtures::OpenPGP::own);
        // The first two arguments ask for encryption and signing rows; here only signing is
        // wanted. The sender's address is deliberately not one of the key's own.
        NewKeyApprovalDialog withKey(false, true, QStringLiteral("someone@example.org"), solution(GpgME::OpenPGP, {own}, {}), {}, false,
                                     GpgME::OpenPGP);
        withKey.show();
        QVERIFY(waitForCombos(&withKey));
        QList<KeySelectionCombo *> combos = combosNamed(&withKey, "signing key");
        QCOMPARE(combos.size(), 1);
        // Had the sender's address become the id filter, it would have hidden the very key that
        // the solution proposes. So the filter starts empty and the button offers to show matching
        // keys.
        QCOMPARE(combos[0]->idFilter(), QString());
        QCOMPARE(combos[0]->keyFilter(), ApprovalKeyFilters::openPGPSignFilter());
        QCOMPARE(combos[0]->property("address").toString(), QStringLiteral("someone@example.org"));
        QCOMPARE(combos[0]->currentKey().primaryFingerprint(), own.primaryFingerprint());
        QCOMPARE(rowOf(combos[0])->filterButton()->accessibleName(), QStringLiteral("Show Matching Keys"));
        QStringList listed = entries(combos[0]);
        // These three checks follow the signing filter: a sign-only key with a secret part is
        // listed, the expired key and the S/MIME certificate are not.
        QVERIFY(listed.contains(QLatin1String(Fixtures::OpenPGP::sam.fingerprint)));
        QVERIFY(!listed.contains(QLatin1String(Fixtures::OpenPGP::eve.fingerprint)));
        QVERIFY(!listed.contains(QLatin1String(Fixtures::CMS::both.fingerprint)));
        // In brackets stands the data of a custom entry: 2 is the choice to go without a key and
        // comes last, 1 is the offer to generate one, missing here because the row already has a
        // key.
        QCOMPARE(listed.last(), QStringLiteral("[2]"));
        QVERIFY(!listed.contains(QStringLiteral("[1]")));

        // Without any key, and with true and UnknownProtocol as the last arguments, the dialog
        // makes one row for each protocol, OpenPGP first, although the solution itself names
        // OpenPGP.
        NewKeyApprovalDialog withoutKeys(false, true, QStringLiteral("new@example.org"), solution(GpgME::OpenPGP, {}, {}), {}, true,
                                         GpgME::UnknownProtocol);
        withoutKeys.show();
        QVERIFY(waitForCombos(&withoutKeys));
        combos = combosNamed(&withoutKeys, "signing key");
        QCOMPARE(combos.size(), 2);
        for (KeySelectionCombo *combo : combos) {
            QCOMPARE(combo->idFilter(), QStringLiteral("new@example.org"));
            QCOMPARE(rowOf(combo)->filterButton()->accessibleName(), QStringLiteral("Show All"));
        }
        QCOMPARE(rowOf(combos[0])->fixedProtocol(), GpgME::OpenPGP);
        QCOMPARE(entries(combos[0]), QStringList({QStringLiteral("[1]"), QStringLiteral("[2]")}));
        QCOMPARE(combos[0]->itemText(0), QStringLiteral("Generate a new key pair"));
        // Only the beginning of this longer tool tip is fixed, so the rest of the text may change
        // without failing the test.
        QVERIFY(combos[0]->itemData(0, Qt::ToolTipRole).toString().startsWith(QLatin1String("Generate a new key using your email address.")));
        QCOMPARE(combos[0]->itemText(1), QStringLiteral("Do not sign this email"));
        QCOMPARE(combos[0]->itemData(1, Qt::ToolTipRole).toString(), QStringLiteral("The email will not be cryptographically signed."));
        QCOMPARE(rowOf(combos[1])->fixedProtocol(), GpgME::CMS);
        QCOMPARE(combos[1]->keyFilter(), ApprovalKeyFilters::smimeSignFilter());
        // The S/MIME row has the same address and just as little a key, yet only the entry with
        // data 2.
        QCOMPARE(entries(combos[1]), QStringList({QStringLiteral("[2]")}));
    }

    // Encryption rows: the sender's OpenPGP row without a key offers to generate one, another
    // recipient's never does; a row without protocol lists both protocols.
    void encryptionRows()
    {
        const QString sender = QStringLiteral("new@example.org");
        const QString stranger = QStringLiteral("stranger@example.org");
        // Neither address has a key. The sender gets one row per protocol and the other recipient
        // a single row without protocol, hence 2 + 1 = 3 combos below.
        NewKeyApprovalDialog dialog(true, false, sender, solution(GpgME::UnknownProtocol, {}, {{sender, {}}, {stranger, {}}}), {}, true,
                                    GpgME::UnknownProtocol);
        dialog.show();
        QVERIFY(waitForCombos(&dialog));
        const QList<KeySelectionCombo *> combos = combosNamed(&dialog, "encryption key");
        QCOMPARE(combos.size(), 3);

        QCOMPARE(combos[0]->property("address").toString(), sender);
        QCOMPARE(rowOf(combos[0])->fixedProtocol(), GpgME::OpenPGP);
        QCOMPARE(combos[0]->keyFilter(), ApprovalKeyFilters::openPGPFilter());
        QCOMPARE(entries(combos[0]), QStringList({QStringLiteral("[1]"), QStringLiteral("[2]")}));
        // The data 2 has its own wording here: in a signing row the entry reads "Do not sign this
        // email".
        QCOMPARE(combos[0]->itemText(1), QStringLiteral("No key. Recipient will be unable to decrypt."));
        QVERIFY(combos[0]->itemData(1, Qt::ToolTipRole).toString().startsWith(QLatin1String("Do not select a key for this recipient.")));
        QCOMPARE(rowOf(combos[1])->fixedProtocol(), GpgME::CMS);
        QCOMPARE(combos[1]->keyFilter(), ApprovalKeyFilters::smimeFilter());
        QCOMPARE(entries(combos[1]), QStringList({QStringLiteral("[2]")}));

        QCOMPARE(combos[2]->property("address").toString(), stranger);
        QCOMPARE(rowOf(combos[2])->fixedProtocol(), GpgME::UnknownProtocol);
        QCOMPARE(combos[2]->keyFilter(), ApprovalKeyFilters::encryptFilter());
        // With the id filter active nothing matches the stranger's address, and the entry to
        // generate a key, data 1, is missing since the address is not the sender's.
        QCOMPARE(entries(combos[2]), QStringList({QStringLiteral("[2]")}));

        // Without the id filter the protocol-less row lists OpenPGP keys and S/MIME certificates,
        // also revoked and expired ones.
        QTest::mouseClick(rowOf(combos[2])->filterButton(), Qt::LeftButton);
        const QStringList listed = entries(combos[2]);
        QVERIFY(listed.contains(QLatin1String(Fixtures::OpenPGP::rita.fingerprint)));
        QVERIFY(listed.contains(QLatin1String(Fixtures::OpenPGP::rob.fingerprint)));
        QVERIFY(listed.contains(QLatin1String(Fixtures::CMS::carla.fingerprint)));
        // The key filter stays in force when the id filter is taken away: a key without an
        // encryption subkey remains hidden.
        QVERIFY(!listed.contains(QLatin1String(Fixtures::OpenPGP::sam.fingerprint)));
        QVERIFY(!listed.contains(QStringLiteral("[1]")));
    }
};

// The include below is needed because the Q_OBJECT class is defined in a .cpp file, so its
// meta-object code must be compiled together with it.
TAMBER_TEST_MAIN_WITH_KEYS(ApprovalRowsTest)
#include "tst_approvalrows.moc"
