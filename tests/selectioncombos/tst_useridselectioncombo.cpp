// UserIDSelectionCombo on the fixture home: one entry per user ID in name order, the loading entry,
// the certificate-list button, finding and selecting user IDs, custom entries standing for a user
// ID, filters with the default key, and the user ID kept across reloads.
#include "combotesthelpers.h"
#include "keylisting.h"
#include "testenvironment.h"

#include <environment/keyhelpers.h>
#include <keycache/keycache.h>
#include <models/keylist.h>
#include <presentation/formatting.h>
#include <widgets/useridselectioncombo.h>

#include <qgpgme/metatypes.h>

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>

#include <memory>

using namespace Tamber;
using namespace Tamber::Tests;
using namespace ComboTests;

namespace
{
// Waits for the combo's own listing, which arrives only after the constructor has returned. With
// secretOnly set, the combo lists just the user IDs of keys with a secret part.
std::unique_ptr<UserIDSelectionCombo> readyCombo(bool secretOnly = false)
{
    auto combo = std::make_unique<UserIDSelectionCombo>(secretOnly, KeyUsage::Flags());
    QSignalSpy finished(combo.get(), &UserIDSelectionCombo::keyListingFinished);
    if (!finished.wait(listingTimeoutMs)) {
        qWarning("the combo got no key listing");
    }
    return combo;
}

// The model belongs to the inner QComboBox, reached through combo(). A row without user ID data
// gives a null user ID, as value() then returns a default-constructed one.
GpgME::UserID userIDAt(const UserIDSelectionCombo &combo, int row)
{
    return combo.combo()->model()->index(row, 0).data(UserIDRole).value<GpgME::UserID>();
}

// "fingerprint/user ID text" of each row.
QStringList userIDEntries(const UserIDSelectionCombo &combo)
{
    // A key has one row for each of its user IDs, so the fingerprint alone would not tell the rows
    // apart and the user ID text is added.
    QStringList result;
    for (int row = 0; row < combo.combo()->count(); ++row) {
        const GpgME::UserID userID = userIDAt(combo, row);
        result.push_back(QLatin1String(userID.parent().primaryFingerprint()) + QLatin1Char('/') + QString::fromUtf8(userID.id()));
    }
    return result;
}

// Must build the same form as userIDEntries(), since the results are looked up in its list.
QString entry(const char *fingerprint, const char *userID)
{
    return QLatin1String(fingerprint) + QLatin1Char('/') + QString::fromUtf8(userID);
}

// Mia's second user ID is used on purpose: selecting merely by key would end at a different row,
// so the tests can tell the two apart.
GpgME::UserID miaAtWork()
{
    return fixtureKey(Fixtures::OpenPGP::mia).userID(1);
}
}

// The tests share the process-wide cache and depend on their order, as the first one needs it
// unlisted. Most checks go through the inner combo box and its model, while the selection calls go
// to the outer widget.
class UserIDSelectionComboTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        qRegisterMetaType<GpgME::Key>();
        // Several tests expect this address behind index 1, so a changed fixture is noticed here
        // first.
        QCOMPARE(QString::fromUtf8(miaAtWork().email()), QStringLiteral("mia@work.example.com"));
    }

    void init()
    {
        // Listing the cache before the first test would take away the loading state, so that test
        // is skipped here; for the others one listing is enough.
        if (qstrcmp(QTest::currentTestFunction(), "loadingEntryUntilTheFirstListing") != 0 && !mCache) {
            mCache = listedCache();
        }
    }

    // Runs first: the cache has not listed yet.
    void loadingEntryUntilTheFirstListing()
    {
        QVERIFY(!KeyCache::instance()->initialized());
        UserIDSelectionCombo secret;
        QAbstractItemModelTester tester(secret.combo()->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QStringList whileLoading;
        // Starts as true, so the check after the wait also fails if the lambda below never ran.
        bool enabledWhileLoading = true;
        connect(secret.combo()->model(), &QAbstractItemModel::rowsInserted, this, [&]() {
            // Only the first insertion is recorded. The list gets the row's data first and then
            // its visible text, and is compared as a pair after the wait, when the loading entry
            // itself is gone.
            if (whileLoading.isEmpty()) {
                whileLoading = entries(*secret.combo()->model());
                enabledWhileLoading = secret.isEnabled();
                whileLoading.push_back(secret.combo()->itemText(0));
            }
        });
        QSignalSpy finished(&secret, &UserIDSelectionCombo::keyListingFinished);
        QVERIFY(finished.wait(listingTimeoutMs));

        QCOMPARE(whileLoading, QStringList({QLatin1Char('[') + loadingData + QLatin1Char(']'), QStringLiteral("Loading keys ...")}));
        QVERIFY(!enabledWhileLoading);
        QVERIFY(secret.isEnabled());
        QCOMPARE(loadingEntries(*secret.combo()->model()), 0);

        // The parent-only constructor lists the user IDs of keys with a secret part.
        QStringList listed = entries(*secret.combo()->model());
        listed.sort();
        QStringList expected = {QLatin1String(Fixtures::OpenPGP::own.fingerprint), QLatin1String(Fixtures::OpenPGP::both.fingerprint),
                                QLatin1String(Fixtures::OpenPGP::eve.fingerprint), QLatin1String(Fixtures::OpenPGP::sam.fingerprint),
                                QLatin1String(Fixtures::CMS::both.fingerprint)};
        expected.sort();
        QCOMPARE(listed, expected);
        mCache = listedCache();
    }

    void listsUserIDsByName()
    {
        const auto combo = readyCombo();
        QAbstractItemModelTester tester(combo->combo()->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        namespace P = Fixtures::OpenPGP;
        namespace C = Fixtures::CMS;
        const QStringList listed = userIDEntries(*combo);

        // Every user ID of an OpenPGP key (a revoked one too), one entry per certificate here.
        int expectedRows = int(std::size(C::all));
        // Three user IDs of one key count as three rows, while each certificate has been counted
        // as one above.
        for (const Fixtures::OpenPGPKey *key : P::all) {
            expectedRows += int(key->userIdCount);
        }
        QCOMPARE(listed.size(), expectedRows);

        // Mia's user IDs by name and e-mail.
        const int miaOld = listed.indexOf(entry(P::mia.fingerprint, P::mia.userIds[2]));
        const int mia = listed.indexOf(entry(P::mia.fingerprint, P::mia.userIds[0]));
        const int miaWork = listed.indexOf(entry(P::mia.fingerprint, P::mia.userIds[1]));
        QVERIFY(miaOld >= 0);
        QCOMPARE(mia, miaOld + 1);
        QCOMPARE(miaWork, mia + 1);

        // The certificates sort by their CN (and EMAIL): Carla between Bruno and Ed, the CAs after Sam.
        const auto rowOfKey = [&](const char *fingerprint) {
            // For a key with several user IDs this is the row of the first one listed.
            return rowOf(*combo->combo()->model(), fingerprint);
        };
        QVERIFY(rowOfKey(P::bruno.fingerprint) < rowOfKey(C::carla.fingerprint));
        QVERIFY(rowOfKey(C::carla.fingerprint) < rowOfKey(C::ed.fingerprint));
        QVERIFY(rowOfKey(C::ed.fingerprint) < rowOfKey(P::eve.fingerprint));
        QVERIFY(rowOfKey(P::sam.fingerprint) < rowOfKey(C::intermediate.fingerprint));
        QVERIFY(rowOfKey(C::intermediate.fingerprint) < rowOfKey(C::root.fingerprint));
        // Bo Both's two keys are next to each other.
        QCOMPARE(qAbs(rowOfKey(P::both.fingerprint) - rowOfKey(C::both.fingerprint)), 1);

        for (int row = 0; row < combo->combo()->count(); ++row) {
            const QModelIndex index = combo->combo()->model()->index(row, 0);
            const GpgME::UserID userID = index.data(UserIDRole).value<GpgME::UserID>();
            // Text and tool tip come from the user ID and not from its key, so rows of one key can
            // differ.
            QCOMPARE(index.data().toString(), Formatting::summaryLine(userID));
            QCOMPARE(index.data(Qt::ToolTipRole).toString(), Formatting::toolTip(userID, 0x672));
        }
    }

    void theButtonAsksForTheCertificateList()
    {
        const auto combo = readyCombo();
        QCOMPARE(combo->accessibleDescription(), QStringLiteral(" "));
        QPushButton *const button = combo->findChild<QPushButton *>();
        QVERIFY(button);
        QCOMPARE(button->toolTip(), QStringLiteral("Show certificate list"));
        QCOMPARE(button->accessibleName(), QStringLiteral("Show certificate list"));
        // The inner combo box is a child of the widget, so it is destroyed together with it and
        // must not be deleted by a caller.
        QCOMPARE(combo->combo()->parentWidget(), combo.get());
        QSignalSpy requested(combo.get(), &UserIDSelectionCombo::certificateSelectionRequested);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(requested.count(), 1);
    }

    void findingAndSelectingUserIDs()
    {
        const auto combo = readyCombo();
        QAbstractItemModelTester tester(combo->combo()->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy keyChanged(combo.get(), &UserIDSelectionCombo::currentKeyChanged);

        const GpgME::UserID wanted = miaAtWork();
        // findUserId() gives the row in the inner combo box, or -1 if the user ID is not listed.
        const int row = combo->findUserId(wanted);
        QVERIFY(row >= 0);
        QVERIFY(userIDsAreEqual(userIDAt(*combo, row), wanted));

        combo->setCurrentUserID(wanted);
        QCOMPARE(combo->combo()->currentIndex(), row);
        QCOMPARE(QString::fromUtf8(combo->currentUserID().id()), QString::fromUtf8(wanted.id()));
        QCOMPARE(QLatin1String(combo->currentKey().primaryFingerprint()), QLatin1String(Fixtures::OpenPGP::mia.fingerprint));
        // One selection gives one signal, and that signal carries the key, not the user ID.
        QCOMPARE(keyChanged.count(), 1);
        QCOMPARE(keyChanged.at(0).at(0).value<GpgME::Key>().primaryFingerprint(), Fixtures::OpenPGP::mia.fingerprint);
        QCOMPARE(combo->toolTip(), Formatting::toolTip(userIDAt(*combo, row), 0x672));

        // A key selects its first entry.
        combo->setCurrentKey(QLatin1String(Fixtures::OpenPGP::rita.fingerprint));
        QCOMPARE(QLatin1String(combo->currentKey().primaryFingerprint()), QLatin1String(Fixtures::OpenPGP::rita.fingerprint));

        // Not listed in a combo of secret keys.
        const auto secret = readyCombo(true);
        // There is no secret part for Mia's key, so her user ID is missing here. A null user ID is
        // not found either and must not match some row by chance.
        QCOMPARE(secret->findUserId(wanted), -1);
        QCOMPARE(secret->findUserId(GpgME::UserID()), -1);
    }

    void customEntriesStandForUserIDs()
    {
        const auto combo = readyCombo();
        QAbstractItemModelTester tester(combo->combo()->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        const GpgME::UserID stand = miaAtWork();
        // The entry's data is a user ID wrapped in a QVariant, which lets a custom entry stand for
        // one without being a row of the key list.
        combo->prependCustomItem(QIcon(), QStringLiteral("Mia at work"), QVariant::fromValue(stand), QStringLiteral("the work address"));
        combo->appendCustomItem(QIcon(), QStringLiteral("No key"), QStringLiteral("none"));

        QSignalSpy custom(combo.get(), &UserIDSelectionCombo::customItemSelected);
        // Prepending moved the selected user ID to row 1, so going to row 0 is a real change and
        // is announced.
        combo->combo()->setCurrentIndex(0);
        QCOMPARE(custom.count(), 1);
        // The entry is no key, so there is no current key; currentUserID() still returns the user
        // ID held in the entry's data.
        QVERIFY(combo->currentKey().isNull());
        QCOMPARE(QString::fromUtf8(combo->currentUserID().id()), QString::fromUtf8(stand.id()));
        QCOMPARE(combo->toolTip(), QStringLiteral("the work address"));

        combo->combo()->setCurrentIndex(combo->combo()->count() - 1);
        QCOMPARE(custom.count(), 2);
        QCOMPARE(custom.at(1).at(0).toString(), QStringLiteral("none"));
        // This entry holds a plain string, so there is no user ID to return and the result is
        // null.
        QVERIFY(combo->currentUserID().isNull());
    }

    void filtersAndTheDefaultKey()
    {
        const auto combo = readyCombo();
        QAbstractItemModelTester tester(combo->combo()->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        namespace P = Fixtures::OpenPGP;

        // Without a default key the user ID with exactly that address is selected.
        combo->setIdFilter(QStringLiteral("mia@work.example.com"));
        QCOMPARE(userIDEntries(*combo), QStringList(entry(P::mia.fingerprint, P::mia.userIds[1])));
        QCOMPARE(combo->combo()->currentIndex(), 0);

        // The default key stays listed outside the id filter and is selected.
        combo->setDefaultKey(QLatin1String(P::rita.fingerprint));
        // One row comes from the id filter and one from the default key, which is listed although
        // its address does not match.
        QCOMPARE(userIDEntries(*combo).size(), 2);
        QCOMPARE(QLatin1String(combo->currentKey().primaryFingerprint()), QLatin1String(P::rita.fingerprint));

        // A user ID that is not listed falls back to the id filter match before the default key.
        QCOMPARE(combo->idFilter(), QStringLiteral("mia@work.example.com"));
        // Nina is hidden by the id filter. Both Mia's work address and the default key Rita are
        // listed, so the result shows which of them is tried first.
        combo->setCurrentUserID(fixtureKey(P::nina).userID(0));
        QCOMPARE(QString::fromUtf8(combo->currentUserID().email()), QStringLiteral("mia@work.example.com"));

        // Without the id filter every user ID is back, and the default key is selected again.
        combo->setIdFilter(QString());
        // Each key gives one row, and Mia's three user IDs account for the two more.
        QCOMPARE(userIDEntries(*combo).size(), listedCache()->keys().size() + 2);
        QCOMPARE(QLatin1String(combo->currentKey().primaryFingerprint()), QLatin1String(P::rita.fingerprint));
    }

    void theUserIDSurvivesAReload()
    {
        const auto combo = readyCombo();
        QAbstractItemModelTester tester(combo->combo()->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Her second user ID is chosen so that restoring only the key, at its first row, would be
        // noticed after the reload.
        combo->setCurrentUserID(miaAtWork());
        QSignalSpy finished(combo.get(), &UserIDSelectionCombo::keyListingFinished);
        mCache->reload(GpgME::UnknownProtocol, KeyCache::ReloadOption(0));
        QVERIFY(finished.wait(listingTimeoutMs));
        QCOMPARE(QString::fromUtf8(combo->currentUserID().email()), QStringLiteral("mia@work.example.com"));

        // The loading entry is added and selected within this call, before any event is processed,
        // so the state can be checked at once.
        combo->refreshKeys();
        QVERIFY(!combo->isEnabled());
        QCOMPARE(combo->combo()->currentData(Qt::UserRole).toString(), loadingData);
        // The listing arrives through the event loop, so the model is polled until the entry is
        // gone; the widget must be enabled by then.
        QTRY_COMPARE_WITH_TIMEOUT(loadingEntries(*combo->combo()->model()), 0, listingTimeoutMs);
        QVERIFY(combo->isEnabled());
    }

private:
    // Null until a listing is done, and then held for the remaining tests, which also start their
    // reloads through it.
    std::shared_ptr<KeyCache> mCache;
};

TAMBER_TEST_MAIN_WITH_KEYS(UserIDSelectionComboTest)
#include "tst_useridselectioncombo.moc"
