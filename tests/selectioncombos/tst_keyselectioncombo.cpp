// KeySelectionCombo on the fixture home: the loading entry until the cache's first listing, the
// keys in name order, custom entries and the selection signals, default keys against the filters,
// and the selection across reloads.
#include "combotesthelpers.h"
#include "keylisting.h"
#include "testenvironment.h"

#include <keycache/keycache.h>
#include <models/keylist.h>
#include <presentation/defaultkeyfilter.h>
#include <presentation/formatting.h>
#include <widgets/keyselectioncombo.h>

#include <qgpgme/metatypes.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <memory>

using namespace Tamber;
using namespace Tamber::Tests;
using namespace ComboTests;

namespace
{
// A combo whose first listing is in.
std::unique_ptr<KeySelectionCombo> readyCombo(bool secretOnly = false)
{
    // The listing is delivered through the event loop after the constructor has returned, so a spy
    // created next is early enough. A timeout only warns; the combo is returned all the same and
    // the caller's own checks then fail.
    auto combo = std::make_unique<KeySelectionCombo>(secretOnly, KeyUsage::Flags());
    QSignalSpy finished(combo.get(), &KeySelectionCombo::keyListingFinished);
    if (!finished.wait(listingTimeoutMs)) {
        qWarning("the combo got no key listing");
    }
    return combo;
}

// The argument picks the protocol: Set lets OpenPGP keys pass and NotSet lets S/MIME keys pass, as
// defaultKeyAndFilters() checks on every row.
std::shared_ptr<const KeyFilter> protocolFilter(DefaultKeyFilter::TriState isOpenPGP)
{
    auto filter = std::make_shared<DefaultKeyFilter>();
    filter->setIsOpenPGP(isOpenPGP);
    return filter;
}

QString fpr(const char *fingerprint)
{
    return QLatin1String(fingerprint);
}
}

// The tests share one process-wide cache, so their order matters: the loading entry can only be
// seen before the first listing. The later tests start from a listed cache and make a new combo
// each.
class KeySelectionComboTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // QSignalSpy stores signal arguments as QVariant and needs their types registered, so this
        // happens before any spy watches currentKeyChanged.
        qRegisterMetaType<GpgME::Key>();
    }

    // Every test but the first wants the cache listed, also when run alone.
    void init()
    {
        // init() also runs before every data row, and the check of mCache keeps it to one listing.
        // The first test is left out because listing here would end the state it looks at.
        if (qstrcmp(QTest::currentTestFunction(), "loadingEntryUntilTheFirstListing") != 0 && !mCache) {
            mCache = listedCache();
        }
    }

    // Runs first: the cache has not listed yet.
    void loadingEntryUntilTheFirstListing()
    {
        QVERIFY(!KeyCache::instance()->initialized());

        KeySelectionCombo all(false, KeyUsage::Flags());
        KeySelectionCombo secret; // the host keeps this one disabled
        // Disabled by its host before the listing starts, this combo must still be disabled when
        // the loading is over; leaving the loading state may not enable it.
        secret.setEnabled(false);
        QCOMPARE(all.accessibleDescription(), QStringLiteral(" "));
        QAbstractItemModelTester tester(all.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);

        // The loading state is gone by the time the wait below returns, so it is recorded while it
        // lasts. "enabled" starts as true, so the check also fails if nothing was ever recorded.
        struct Shown {
            QStringList entries;
            QString text;
            bool enabled = true;
        } whileLoading;
        connect(all.model(), &QAbstractItemModel::rowsInserted, this, [&]() {
            // Only the first insertion is kept; rows that come in later must not overwrite the
            // snapshot.
            if (whileLoading.entries.isEmpty()) {
                whileLoading = {entries(*all.model()), all.itemText(0), all.isEnabled()};
            }
        });
        QSignalSpy finished(&all, &KeySelectionCombo::keyListingFinished);
        QSignalSpy secretFinished(&secret, &KeySelectionCombo::keyListingFinished);
        QVERIFY(finished.wait(listingTimeoutMs));

        // Exactly one row is expected: the loading entry, with no key beside it yet.
        QCOMPARE(whileLoading.entries, QStringList(QLatin1Char('[') + loadingData + QLatin1Char(']')));
        QCOMPARE(whileLoading.text, QStringLiteral("Loading keys ..."));
        QVERIFY(!whileLoading.enabled);

        QVERIFY(KeyCache::instance()->initialized());
        QCOMPARE(loadingEntries(*all.model()), 0);
        QVERIFY(all.isEnabled());
        QCOMPARE(all.count(), int(std::size(Fixtures::OpenPGP::all) + std::size(Fixtures::CMS::all)));

        // The parent-only constructor lists the keys with a secret part.
        QTRY_VERIFY_WITH_TIMEOUT(secretFinished.count() > 0, listingTimeoutMs);
        QVERIFY(!secret.isEnabled());
        QCOMPARE(loadingEntries(*secret.model()), 0);
        // Both lists are sorted before comparing, as this test is about which keys are listed;
        // listsTheKeysByName() checks the order.
        QStringList secretKeys = entries(*secret.model());
        secretKeys.sort();
        QStringList expected = {fpr(Fixtures::OpenPGP::own.fingerprint), fpr(Fixtures::OpenPGP::both.fingerprint),
                                fpr(Fixtures::OpenPGP::eve.fingerprint), fpr(Fixtures::OpenPGP::sam.fingerprint),
                                fpr(Fixtures::CMS::both.fingerprint)};
        expected.sort();
        QCOMPARE(secretKeys, expected);
        // The cache is listed by now, so this returns at once and only keeps the pointer for the
        // tests that follow.
        mCache = listedCache();
    }

    void listsTheKeysByName()
    {
        const auto combo = readyCombo();
        QAbstractItemModelTester tester(combo->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);

        // By "name <e-mail>" of the first user ID (the CN and EMAIL of a certificate); the OpenPGP
        // and the S/MIME key of Bo Both tie there, and the higher validity (ultimate) comes first.
        namespace P = Fixtures::OpenPGP;
        namespace C = Fixtures::CMS;
        const QStringList expected = {fpr(P::both.fingerprint), fpr(C::both.fingerprint), fpr(P::bruno.fingerprint), fpr(C::carla.fingerprint),
                                      fpr(C::ed.fingerprint),   fpr(P::eve.fingerprint),  fpr(P::mia.fingerprint),   fpr(P::nina.fingerprint),
                                      fpr(P::own.fingerprint),  fpr(P::rita.fingerprint), fpr(P::rob.fingerprint),   fpr(P::sam.fingerprint),
                                      fpr(C::intermediate.fingerprint), fpr(C::root.fingerprint), fpr(P::zoe.fingerprint)};
        QCOMPARE(entries(*combo->model()), expected);

        // There are no custom entries in this combo, so every row must hold a key. The texts are
        // compared with what the formatting functions give for that same key.
        for (int row = 0; row < combo->count(); ++row) {
            const QModelIndex index = combo->model()->index(row, 0);
            const GpgME::Key key = index.data(KeyRole).value<GpgME::Key>();
            QVERIFY(!key.isNull());
            QCOMPARE(index.data().toString(), Formatting::summaryLine(key));
            QCOMPARE(index.data(Qt::AccessibleTextRole).toString(), Formatting::summaryLine(key));
            QCOMPARE(index.data(Qt::ToolTipRole).toString(), Formatting::toolTip(key, 0x672));
        }
    }

    void customEntriesAndSelectionSignals()
    {
        const auto combo = readyCombo();
        QAbstractItemModelTester tester(combo->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Besides the keys there is one entry on each side: "No key" at row 0, the keys at rows 1
        // to keys, and the appended entry at row keys + 1.
        combo->prependCustomItem(QIcon(), QStringLiteral("No key"), QStringLiteral("none"));
        combo->appendCustomItem(QIcon(), QStringLiteral("Generate a new key pair"), QStringLiteral("generate"), QStringLiteral("Makes a key"));
        const int keys = int(std::size(Fixtures::OpenPGP::all) + std::size(Fixtures::CMS::all));
        QCOMPARE(combo->count(), keys + 2);
        QCOMPARE(combo->itemText(0), QStringLiteral("No key"));
        QCOMPARE(combo->itemText(keys + 1), QStringLiteral("Generate a new key pair"));
        // A custom entry answers neither key role. The helper entries() relies on that: an empty
        // fingerprint makes it show the UserRole data in brackets instead.
        QVERIFY(!combo->model()->index(0, 0).data(KeyRole).isValid());
        QVERIFY(!combo->model()->index(0, 0).data(FingerprintRole).isValid());

        QSignalSpy custom(combo.get(), &KeySelectionCombo::customItemSelected);
        QSignalSpy keyChanged(combo.get(), &KeySelectionCombo::currentKeyChanged);
        // The tool tip is noted at the moment of the signal, since afterwards it could no longer
        // be told which of the two changed first.
        QStringList toolTipsAtSignal;
        connect(combo.get(), &KeySelectionCombo::currentKeyChanged, this, [&]() {
            toolTipsAtSignal.push_back(combo->toolTip());
        });

        combo->setCurrentIndex(keys + 1);
        QCOMPARE(custom.count(), 1);
        QCOMPARE(custom.at(0).at(0).toString(), QStringLiteral("generate"));
        // With a custom entry selected there is no current key, and the tool tip is the one given
        // with the entry.
        QVERIFY(combo->currentKey().isNull());
        QCOMPARE(combo->toolTip(), QStringLiteral("Makes a key"));

        // The signal comes first, then the tool tip follows the new entry.
        const int ritaRow = rowOf(*combo->model(), Fixtures::OpenPGP::rita.fingerprint);
        combo->setCurrentIndex(ritaRow);
        QCOMPARE(keyChanged.count(), 1);
        QCOMPARE(keyChanged.at(0).at(0).value<GpgME::Key>().primaryFingerprint(), Fixtures::OpenPGP::rita.fingerprint);
        QCOMPARE(toolTipsAtSignal, QStringList(QStringLiteral("Makes a key")));
        QCOMPARE(combo->toolTip(), combo->model()->index(ritaRow, 0).data(Qt::ToolTipRole).toString());
        QVERIFY(combo->toolTip().contains(Formatting::prettyID(Fixtures::OpenPGP::rita.fingerprint)));

        // Asking for the key shown already tells about it again and changes nothing.
        combo->setCurrentKey(fpr(Fixtures::OpenPGP::rita.fingerprint));
        // The index does not change here, so QComboBox has nothing to announce; the second signal
        // has to come from setCurrentKey() itself.
        QCOMPARE(keyChanged.count(), 2);
        QCOMPARE(combo->currentIndex(), ritaRow);

        // A fingerprint not listed (and no id filter) selects row 0, here a custom entry.
        combo->setCurrentKey(QStringLiteral("0123456789ABCDEF0123456789ABCDEF01234567"));
        QCOMPARE(combo->currentIndex(), 0);
        QCOMPARE(custom.count(), 2);
        QCOMPARE(custom.at(1).at(0).toString(), QStringLiteral("none"));

        // The selection stays on its key while entries come and go.
        combo->setCurrentKey(fixtureKey(Fixtures::OpenPGP::mia));
        QCOMPARE(QLatin1String(combo->currentKey().primaryFingerprint()), QLatin1String(Fixtures::OpenPGP::mia.fingerprint));
        // Removing the first entry moves every key up one row, and prepending another moves them
        // down again. The selection is therefore compared by fingerprint and not by row.
        combo->removeCustomItem(QStringLiteral("none"));
        combo->prependCustomItem(QIcon(), QStringLiteral("Another"), 7);
        QCOMPARE(QLatin1String(combo->currentKey().primaryFingerprint()), QLatin1String(Fixtures::OpenPGP::mia.fingerprint));
        // "Another" and "generate" are now the two custom entries. The data of an entry need not
        // be a string: "Another" carries the number 7.
        QCOMPARE(combo->count(), keys + 2);
        combo->removeCustomItem(QStringLiteral("generate"));
        QCOMPARE(combo->count(), keys + 1);
    }

    void defaultKeyAndFilters_data()
    {
        namespace P = Fixtures::OpenPGP;
        namespace C = Fixtures::CMS;
        // Each row below streams its values in the order of these columns. An empty default means
        // that none is set.
        QTest::addColumn<int>("filterProtocol"); // 0 none, else DefaultKeyFilter::TriState of isOpenPGP
        QTest::addColumn<QString>("idFilter");
        QTest::addColumn<QString>("openpgpDefault");
        QTest::addColumn<QString>("cmsDefault");
        QTest::addColumn<QString>("anyDefault");
        QTest::addColumn<int>("expectedRows"); // -1: all keys
        QTest::addColumn<QStringList>("mustBeListed");
        QTest::addColumn<QString>("expectedCurrent"); // empty: row 0

        QTest::newRow("default key, no filters") << 0 << QString() << QString() << QString() << fpr(P::rita.fingerprint) << -1
                                                 << QStringList() << fpr(P::rita.fingerprint);
        // The id filter alone leaves one row, Nina's. The default key is added to it, which makes
        // two, and it is the one selected.
        QTest::newRow("default key outside the id filter stays")
            << 0 << QStringLiteral("nina@example.com") << QString() << QString() << fpr(P::rita.fingerprint) << 2
            << QStringList({fpr(P::nina.fingerprint), fpr(P::rita.fingerprint)}) << fpr(P::rita.fingerprint);
        QTest::newRow("id filter match without a default")
            << 0 << QStringLiteral("nina@example.com") << QString() << QString() << QString() << 1 << QStringList({fpr(P::nina.fingerprint)})
            << fpr(P::nina.fingerprint);
        // Read as a pattern, the dot matches any character, such as an @; a literal search would
        // want a dot in that place. Without a default key the only match is at row 0.
        QTest::newRow("the id filter is a pattern") << 0 << QStringLiteral("rita.example") << QString() << QString() << QString() << 1
                                                    << QStringList({fpr(P::rita.fingerprint)}) << QString();
        // A default for the protocol of the filter goes before the general one, which is an S/MIME
        // key here and could not be listed.
        QTest::newRow("OpenPGP filter: the OpenPGP default wins")
            << int(DefaultKeyFilter::Set) << QString() << fpr(P::rita.fingerprint) << QString() << fpr(C::both.fingerprint)
            << int(std::size(P::all)) << QStringList() << fpr(P::rita.fingerprint);
        QTest::newRow("OpenPGP filter: an S/MIME default is not forced in")
            << int(DefaultKeyFilter::Set) << QString() << QString() << QString() << fpr(C::both.fingerprint) << int(std::size(P::all))
            << QStringList() << QString();
        // The address belongs to an OpenPGP and an S/MIME key. The key filter drops the second
        // although it is the default, so one row is left and the id filter match is selected.
        QTest::newRow("OpenPGP filter, S/MIME default: the id filter match")
            << int(DefaultKeyFilter::Set) << QStringLiteral("both@example.com") << QString() << QString() << fpr(C::both.fingerprint) << 1
            << QStringList({fpr(P::both.fingerprint)}) << fpr(P::both.fingerprint);
        // Ed is listed through the id filter and Carla as the S/MIME default, which makes two
        // rows. The other two defaults are OpenPGP keys and stay out.
        QTest::newRow("S/MIME filter: the S/MIME default, kept outside the id filter")
            << int(DefaultKeyFilter::NotSet) << QStringLiteral("ed@example.com") << fpr(P::rita.fingerprint) << fpr(C::carla.fingerprint)
            << fpr(P::nina.fingerprint) << 2 << QStringList({fpr(C::ed.fingerprint), fpr(C::carla.fingerprint)}) << fpr(C::carla.fingerprint);
        QTest::newRow("S/MIME filter: the fall-back default of the wrong protocol")
            << int(DefaultKeyFilter::NotSet) << QString() << QString() << QString() << fpr(P::rita.fingerprint) << int(std::size(C::all))
            << QStringList() << QString();
    }

    void defaultKeyAndFilters()
    {
        QFETCH(int, filterProtocol);
        QFETCH(QString, idFilter);
        QFETCH(QString, openpgpDefault);
        QFETCH(QString, cmsDefault);
        QFETCH(QString, anyDefault);
        QFETCH(int, expectedRows);
        QFETCH(QStringList, mustBeListed);
        QFETCH(QString, expectedCurrent);

        const auto combo = readyCombo();
        QAbstractItemModelTester tester(combo->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Zero stands for no key filter at all and is not passed on as a TriState.
        if (filterProtocol != 0) {
            combo->setKeyFilter(protocolFilter(DefaultKeyFilter::TriState(filterProtocol)));
        }
        // The filters are in place before the defaults, so each default key is judged against them
        // when it is set.
        combo->setIdFilter(idFilter);
        if (!openpgpDefault.isEmpty()) {
            combo->setDefaultKey(openpgpDefault, GpgME::OpenPGP);
        }
        if (!cmsDefault.isEmpty()) {
            combo->setDefaultKey(cmsDefault, GpgME::CMS);
        }
        // The general default is set in every case, even when empty, and last.
        combo->setDefaultKey(anyDefault);

        QCOMPARE(combo->idFilter(), idFilter);
        QCOMPARE(combo->defaultKey(), anyDefault);
        // The defaults are stored apart: asking for one protocol gives only what was set for it,
        // and an empty string if nothing was, even when a general default exists.
        QCOMPARE(combo->defaultKey(GpgME::OpenPGP), openpgpDefault);
        QCOMPARE(combo->defaultKey(GpgME::CMS), cmsDefault);

        const QStringList listed = entries(*combo->model());
        QCOMPARE(listed.size(), expectedRows < 0 ? int(std::size(Fixtures::OpenPGP::all) + std::size(Fixtures::CMS::all)) : expectedRows);
        for (const QString &fingerprint : mustBeListed) {
            QVERIFY2(listed.contains(fingerprint), qPrintable(fingerprint));
        }
        // The key filter holds for every row, including one that is listed only because it is the
        // default key.
        if (filterProtocol != 0) {
            for (int row = 0; row < combo->count(); ++row) {
                const GpgME::Key key = combo->model()->index(row, 0).data(KeyRole).value<GpgME::Key>();
                QCOMPARE(key.protocol(), filterProtocol == DefaultKeyFilter::Set ? GpgME::OpenPGP : GpgME::CMS);
            }
        }
        // An empty expectation stands for row 0; otherwise the row is looked up, as the test data
        // name keys and not positions.
        QCOMPARE(combo->currentIndex(), expectedCurrent.isEmpty() ? 0 : listed.indexOf(expectedCurrent));
    }

    void selectionAcrossReloads()
    {
        const auto combo = readyCombo();
        QAbstractItemModelTester tester(combo->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        combo->appendCustomItem(QIcon(), QStringLiteral("No key"), QStringLiteral("none"));
        // The default and the selected key differ on purpose. If a reload lost the selection and
        // fell back to the default, Rita would show up in place of Mia.
        combo->setDefaultKey(fpr(Fixtures::OpenPGP::rita.fingerprint));
        combo->setCurrentKey(fixtureKey(Fixtures::OpenPGP::mia));

        // A reload of the cache resets the key list; the key stays selected, and so does a custom entry.
        QSignalSpy finished(combo.get(), &KeySelectionCombo::keyListingFinished);
        mCache->reload(GpgME::UnknownProtocol, KeyCache::ReloadOption(0));
        QVERIFY(finished.wait(listingTimeoutMs));
        QCOMPARE(QLatin1String(combo->currentKey().primaryFingerprint()), QLatin1String(Fixtures::OpenPGP::mia.fingerprint));

        // The appended entry is the last row, behind all keys.
        combo->setCurrentIndex(combo->count() - 1);
        mCache->reload(GpgME::UnknownProtocol, KeyCache::ReloadOption(0));
        QVERIFY(finished.wait(listingTimeoutMs));
        QCOMPARE(combo->currentData(Qt::UserRole).toString(), QStringLiteral("none"));

        // Each refresh shows one more loading entry and disables the combo; each listing takes one away.
        QSignalSpy custom(combo.get(), &KeySelectionCombo::customItemSelected);
        // Two refreshes without returning to the event loop, so neither listing can arrive in
        // between and both loading entries are present at the checks.
        combo->refreshKeys();
        combo->refreshKeys();
        QCOMPARE(custom.count(), 0); // the loading entry is selected silently
        QCOMPARE(loadingEntries(*combo->model()), 2);
        QCOMPARE(combo->currentData(Qt::UserRole).toString(), loadingData);
        QVERIFY(!combo->isEnabled());
        // The two listings may arrive separately, so the test waits until no loading entry is left
        // instead of waiting for one signal. Only then must the combo be enabled again.
        QTRY_COMPARE_WITH_TIMEOUT(loadingEntries(*combo->model()), 0, listingTimeoutMs);
        QVERIFY(combo->isEnabled());
        // What was selected, the loading entry, is gone: the default key takes its place.
        QCOMPARE(QLatin1String(combo->currentKey().primaryFingerprint()), QLatin1String(Fixtures::OpenPGP::rita.fingerprint));
    }

private:
    // Empty until the first listing is done; init() uses that to decide whether a listing is
    // needed.
    std::shared_ptr<KeyCache> mCache;
};

TAMBER_TEST_MAIN_WITH_KEYS(KeySelectionComboTest)
#include "tst_keyselectioncombo.moc"
