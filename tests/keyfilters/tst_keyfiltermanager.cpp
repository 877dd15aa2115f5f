// KeyFilterManager over a real "libcorvanerc" (the user's file and a system-wide one that locks a
// filter) and the fixture keys: the built-in filters, the order of the configured ones, the protocol
// restriction, the lookups, the appearance answers and the list model.
#include "presentation/keyfiltermanager.h"

#include "environment/fakecryptoconfigintvalue.h"
#include "environment/fakecryptoconfigstringvalue.h"
#include "fixturekeys.h"
#include "handbuiltkey.h"
#include "keyfilterconfigfiles.h"
#include "keylisting.h"
#include "presentation/defaultkeyfilter.h"
#include "testenvironment.h"

#include <qgpgme/metatypes.h>
#include <zf/zfconfiggroup.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QLoggingCategory>
#include <QPointer>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>

#include <limits>

using namespace Tamber;
namespace Fixtures = Tamber::Tests::Fixtures;

namespace
{
// The built-in filters in list order. The position counts: builtInFiltersOnly pairs names and
// specificities with it by index, and its size, 7, is the row where the configured filters start.
const QStringList builtInIds = {
    QStringLiteral("my-certificates"),       QStringLiteral("trusted-certificates"),
    QStringLiteral("other-certificates"),    QStringLiteral("all-certificates"),
    QStringLiteral("not-certified-certificates"), QStringLiteral("full-certificates"),
    QStringLiteral("not-validated-certificates"),
};

// Asks for the instance at every call. secondManager deletes the instance the other tests used, so
// a pointer kept from an earlier call could dangle.
KeyFilterManager *manager()
{
    return KeyFilterManager::instance();
}

// Keeps the order of the given vector, so a comparison checks the ranking as well as the set of
// filters. An empty vector gives an empty list, and a null entry would be dereferenced.
QStringList idsOf(const std::vector<std::shared_ptr<KeyFilter>> &filters)
{
    QStringList ids;
    for (const std::shared_ptr<KeyFilter> &filter : filters) {
        ids.push_back(filter->id());
    }
    return ids;
}

// The ids in list order, through the list model as a combo box would read them.
QStringList listedIds()
{
    QStringList ids;
    const QAbstractItemModel *model = manager()->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        // The id is under Qt::UserRole; the display role holds the translated or configured name
        // instead.
        ids.push_back(model->index(row, 0).data(Qt::UserRole).toString());
    }
    return ids;
}

// What follows the built-in filters. With just the seven built-in rows mid(7) starts at the end
// and gives an empty list, not an error.
QStringList configuredIds()
{
    return listedIds().mid(builtInIds.size());
}

// Finds a fixture by name. OpenPGP keys go by their plain name, certificates by "cms-" and theirs,
// so "cms-root" is the certificate "root" and cannot be mistaken for an OpenPGP key. An unknown
// name gives a null key.
GpgME::Key fixture(const QString &name)
{
    for (const Fixtures::OpenPGPKey *key : Fixtures::OpenPGP::all) {
        if (name == QLatin1String(key->name)) {
            // Secret key information has to be asked for in the listing. Without it a user's own
            // key would look like anybody's, and "my-certificates" and has-secret-key could not be
            // told apart from the rest.
            return Tests::fixtureKey(*key, GpgME::WithSecret);
        }
    }
    for (const Fixtures::Certificate *certificate : Fixtures::CMS::all) {
        if (name == QLatin1String("cms-") + QLatin1String(certificate->name)) {
            return Tests::fixtureKey(*certificate, GpgME::WithSecret);
        }
    }
    return GpgME::Key();
}

// The keys of both protocols in one vector, OpenPGP first, for checks that must hold whatever the
// protocol.
std::vector<GpgME::Key> allFixtureKeys()
{
    std::vector<GpgME::Key> keys = Tests::listKeys(GpgME::OpenPGP, GpgME::WithSecret);
    const std::vector<GpgME::Key> certificates = Tests::listKeys(GpgME::CMS, GpgME::WithSecret);
    keys.insert(keys.end(), certificates.begin(), certificates.end());
    return keys;
}

// A small icon theme in the test's folder, so that theme icons are found by name.
bool installTestIconTheme()
{
    const QString themes = Tests::temporaryRoot() + QStringLiteral("/icons");
    const QString theme = themes + QStringLiteral("/tambertest");
    // Creates the theme folder and its missing parents in one call, so the index file below has a
    // place to go.
    if (!QDir().mkpath(theme + QStringLiteral("/16x16"))) {
        return false;
    }
    QFile index(theme + QStringLiteral("/index.theme"));
    // write() returns the number of bytes, or -1 on failure, hence the comparison with 0. The
    // index names the single folder 16x16, where the image is saved further down.
    if (!index.open(QIODevice::WriteOnly)
        || index.write("[Icon Theme]\nName=tambertest\nDirectories=16x16\n\n[16x16]\nSize=16\n") < 0) {
        return false;
    }
    // Closing writes out what QFile still buffers. The index must be on disk before Qt reads the
    // theme.
    index.close();
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::red);
    if (!image.save(theme + QStringLiteral("/16x16/emblem-favorite.png"))) {
        return false;
    }
    // Replaces Qt's search paths instead of adding to them, so the icons installed on the machine
    // are not found through these. The theme name set next must equal the folder name below this
    // path.
    QIcon::setThemeSearchPaths({themes});
    QIcon::setThemeName(QStringLiteral("tambertest"));
    return true;
}

// Puts the given configuration in place and makes the manager read it. An empty system file means
// that none is written, while an empty user file is written as an empty file. On a write error it
// returns false before the reload, so callers wrap it in QVERIFY.
bool reloadWith(const QByteArray &userFile, const QByteArray &systemFile = QByteArray())
{
    // Removal comes first so that a system-wide file from an earlier call does not stay below the
    // new user file and add its groups.
    KeyFilterConfigFiles::removeAll();
    if (!KeyFilterConfigFiles::writeUser(userFile)) {
        return false;
    }
    if (!systemFile.isEmpty() && !KeyFilterConfigFiles::writeSystem(systemFile)) {
        return false;
    }
    manager()->reload();
    return true;
}
}

// Qt Test runs the private slots in the order of declaration, and all of them share the
// process-wide manager. init() brings it back to a known state before each function and each data
// row. secondManager stands last because it deletes that shared instance. As the class has
// Q_OBJECT in a source file, the .moc file is included at the end.
class KeyFilterManagerTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Checks one key of each protocol and the icon theme up front. A failure here stops the run,
    // instead of letting many tests fail on null keys or missing icons.
    void initTestCase()
    {
        QVERIFY(!fixture(QStringLiteral("own")).isNull());
        QVERIFY(!fixture(QStringLiteral("cms-root")).isNull());
        QVERIFY(installTestIconTheme());
    }

    // Gives each test the unrestricted list of built-in filters, with no configuration files left
    // over. The files go first, since the reload reads them.
    void init()
    {
        KeyFilterConfigFiles::removeAll();
        manager()->alwaysFilterByProtocol(GpgME::UnknownProtocol);
        // Needed although the line above may rebuild the list: setting the protocol that is
        // already set does nothing, as restrictionToSMIME checks, and the filters of the previous
        // test would remain.
        manager()->reload();
    }

    void builtInFiltersOnly()
    {
        QCOMPARE(listedIds(), builtInIds);
        const unsigned int most = std::numeric_limits<unsigned int>::max();
        // In the order of builtInIds. The values count down from the largest unsigned int, so they
        // outrank the small counts that configured filters get from their criteria. The row order
        // is not the order of specificity: "all-certificates" is in row 3 and has the highest
        // value.
        const QList<unsigned int> specificities = {most - 2, most - 4, most - 6, most, most - 7, most - 3, most - 5};
        const QStringList names = {QStringLiteral("My Own"),        QStringLiteral("Certified"),
                                   QStringLiteral("Not Certified"), QStringLiteral("All"),
                                   QStringLiteral("To Certify"),    QStringLiteral("Fully Certified"),
                                   QStringLiteral("Not Fully Certified")};
        for (int row = 0; row < builtInIds.size(); ++row) {
            const std::shared_ptr<KeyFilter> filter = manager()->keyFilterByID(builtInIds[row]);
            QVERIFY(filter);
            QCOMPARE(filter->name(), names[row]);
            QCOMPARE(filter->specificity(), specificities[row]);
            // Built-in filters are offered for filtering alone, which is why
            // builtInFiltersStyleNothing finds none for the appearance.
            QCOMPARE(filter->availableMatchContexts(), KeyFilter::MatchContexts(KeyFilter::Filtering));
            QVERIFY(filter->description().endsWith(QLatin1String("(except disabled ones)")));
            QVERIFY(filter->icon().isEmpty());
            // The tri-state criteria belong to DefaultKeyFilter, not to the KeyFilter interface,
            // so a cast is needed to read them.
            const auto defaultFilter = std::dynamic_pointer_cast<DefaultKeyFilter>(filter);
            QVERIFY(defaultFilter);
            // NotSet demands that a key is not disabled, which is what the "(except disabled
            // ones)" in the description says. DoesNotMatter would let disabled keys through.
            QCOMPARE(defaultFilter->disabled(), DefaultKeyFilter::NotSet);
        }
        QCOMPARE(manager()->keyFilterByID(QStringLiteral("all-certificates"))->description(),
                 QStringLiteral("All certificates (except disabled ones)"));
    }

    // The built-in filters select keys and never style them.
    void builtInFiltersStyleNothing()
    {
        const QFont base(QStringLiteral("Sans"), 10);
        for (const GpgME::Key &key : allFixtureKeys()) {
            QVERIFY(!manager()->filterMatching(key, KeyFilter::Appearance));
            // With no matching appearance filter the base font must come back unchanged, and the
            // colors and the icon must be invalid or null, so that a view can use its own
            // defaults.
            QCOMPARE(manager()->font(key, base), base);
            QVERIFY(!manager()->fgColor(key).isValid());
            QVERIFY(!manager()->bgColor(key).isValid());
            // The lookup for a user ID is an overload of its own and is checked apart from the one
            // for the key.
            QVERIFY(!manager()->bgColor(key.userID(0)).isValid());
            QVERIFY(manager()->icon(key).isNull());
        }
    }

    void builtInFiltersOnFixtureKeys_data()
    {
        // The ids must be in list order, as the test also takes the first one as the answer of
        // filterMatching().
        QTest::addColumn<QString>("keyName");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("own key") << "own" << QStringList{"my-certificates", "trusted-certificates", "all-certificates", "full-certificates"};
        QTest::newRow("certified public key") << "rita" << QStringList{"trusted-certificates", "all-certificates", "full-certificates"};
        // Compare this row with "rob" and "eve": a key of unknown validity is waiting to be
        // certified, whereas a revoked or expired one is not fully valid either but is kept out of
        // "not-certified-certificates".
        QTest::newRow("key of unknown validity")
            << "bruno" << QStringList{"other-certificates", "all-certificates", "not-certified-certificates", "not-validated-certificates"};
        QTest::newRow("revoked key") << "rob" << QStringList{"other-certificates", "all-certificates", "not-validated-certificates"};
        // The own key stays under "my-certificates" after its expiry. It is no longer trusted, yet
        // it does not move to "other-certificates", which leaves out own keys.
        QTest::newRow("expired own key") << "eve" << QStringList{"my-certificates", "all-certificates", "not-validated-certificates"};
        QTest::newRow("several user IDs, one revoked")
            << "mia" << QStringList{"other-certificates", "all-certificates", "not-certified-certificates", "not-validated-certificates"};
        QTest::newRow("S/MIME root") << "cms-root" << QStringList{"trusted-certificates", "all-certificates", "full-certificates"};
        QTest::newRow("own certificate") << "cms-both"
                                         << QStringList{"my-certificates", "trusted-certificates", "all-certificates", "full-certificates"};
        QTest::newRow("expired certificate") << "cms-ed" << QStringList{"other-certificates", "all-certificates", "not-validated-certificates"};
    }
    void builtInFiltersOnFixtureKeys()
    {
        QFETCH(QString, keyName);
        QFETCH(QStringList, ids);
        const GpgME::Key key = fixture(keyName);
        QVERIFY(!key.isNull());
        QCOMPARE(idsOf(manager()->filtersMatching(key, KeyFilter::Filtering)), ids);
        // filterMatching() must agree with filtersMatching(): it gives the first match in list
        // order. For "bruno" that is "other-certificates", although "all-certificates" has the
        // higher specificity.
        QCOMPARE(manager()->filterMatching(key, KeyFilter::Filtering)->id(), ids.first());
    }

    // The user-ID forms of the last three built-ins judge the key by its criteria and the user ID
    // by its own validity.
    void builtInFiltersOnUserIDs()
    {
        // Built by hand because the test needs one key with two user IDs of different validity and
        // must change the key's record later.
        HandBuiltKey handBuilt;
        handBuilt.addSubkey("1111222233334444", "AAAABBBBCCCCDDDDEEEEFFFF1111222233334444");
        handBuilt.addUserId("Full <full@example.net>", GPGME_VALIDITY_FULL);
        handBuilt.addUserId("Marginal <marginal@example.net>", GPGME_VALIDITY_MARGINAL);
        const GpgME::Key key = handBuilt.key();
        const std::shared_ptr<KeyFilter> toCertify = manager()->keyFilterByID(QStringLiteral("not-certified-certificates"));
        const std::shared_ptr<KeyFilter> fully = manager()->keyFilterByID(QStringLiteral("full-certificates"));
        const std::shared_ptr<KeyFilter> notFully = manager()->keyFilterByID(QStringLiteral("not-validated-certificates"));
        // The key as a whole, with one user ID of full and one of marginal validity, counts as "To
        // Certify" and "Not Fully Certified", but not as "Fully Certified".
        QVERIFY(toCertify->matches(key, KeyFilter::Filtering));
        QVERIFY(!fully->matches(key, KeyFilter::Filtering));
        QVERIFY(notFully->matches(key, KeyFilter::Filtering));
        // Taken one by one, the user IDs part ways: number 0 is full and matches just the "full"
        // filter, number 1 is marginal and matches the two others. The key matched both of those
        // others, so a user ID does not simply inherit the key's answer.
        QVERIFY(!toCertify->matches(key.userID(0), KeyFilter::Filtering));
        QVERIFY(toCertify->matches(key.userID(1), KeyFilter::Filtering));
        QVERIFY(fully->matches(key.userID(0), KeyFilter::Filtering));
        QVERIFY(!fully->matches(key.userID(1), KeyFilter::Filtering));
        QVERIFY(!notFully->matches(key.userID(0), KeyFilter::Filtering));
        QVERIFY(notFully->matches(key.userID(1), KeyFilter::Filtering));
        // Not in the appearance context.
        QVERIFY(!fully->matches(key.userID(0), KeyFilter::Appearance));

        // A disabled key is in none of them, whatever its user IDs.
        handBuilt.record()->disabled = true;
        // The key obtained earlier shows the change, since it refers to the same record. The user
        // ID checked here is the fully valid one, so its validity cannot be the reason for the
        // refusal by "full-certificates". The id in the message tells which filter failed.
        for (const QString &id : builtInIds) {
            QVERIFY2(!manager()->keyFilterByID(id)->matches(key, KeyFilter::Filtering), qPrintable(id));
            QVERIFY2(!manager()->keyFilterByID(id)->matches(key.userID(0), KeyFilter::Filtering), qPrintable(id));
        }
    }

    void configuredOrder_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("ids");
        // "ten" states three criteria and "two" states one, so "ten" goes first despite its higher
        // number and its later place in the file.
        QTest::newRow("more criteria first")
            << QByteArray("[Key Filter #2]\nid=two\nis-revoked=true\n"
                          "[Key Filter #10]\nid=ten\nis-revoked=false\ncan-sign=true\nhas-secret-key=true\n")
            << QStringList{"ten", "two"};
        // One criterion each, so the number decides. It is compared as a number: as text, "10"
        // would come before "2".
        QTest::newRow("equal specificity by number, not by file order")
            << QByteArray("[Key Filter #10]\nid=ten\nis-revoked=true\n[Key Filter #2]\nid=two\ncan-sign=true\n")
            << QStringList{"two", "ten"};
        // A stated specificity replaces the count of criteria: 100 puts "two", which has none,
        // before "one", which has two. The specificity is unsigned, so -1 wraps around to the
        // largest value and goes to the very front.
        QTest::newRow("stated specificity")
            << QByteArray("[Key Filter #1]\nid=one\nis-revoked=true\nis-expired=true\n[Key Filter #2]\nid=two\nspecificity=100\n"
                          "[Key Filter #3]\nid=three\nspecificity=-1\n")
            << QStringList{"three", "two", "one"};
        // "02" and "2" are the same number 2, and the second group is left out altogether instead
        // of being listed as a twin.
        QTest::newRow("same number twice: the first group wins")
            << QByteArray("[Key Filter #02]\nid=first\n[Key Filter #2]\nid=second\n") << QStringList{"first"};
        // 99999999999 does not fit into an int, whose largest value is 2147483647. The group is
        // kept with number 0 and therefore stands before number 1.
        QTest::newRow("number beyond int counts as 0")
            << QByteArray("[Key Filter #1]\nid=one\n[Key Filter #99999999999]\nid=huge\n") << QStringList{"huge", "one"};
        // The name must match as a whole and in its exact case, with digits alone after the "#". A
        // missing number, a letter, a trailing space, a minus sign or a word in front each rule a
        // group out, so just number 8 remains.
        QTest::newRow("other group names are no filters")
            << QByteArray("[Key Filter #]\nid=a\n[Key Filter #x]\nid=b\n[Key Filter #4 ]\nid=c\n[key filter #5]\nid=d\n"
                          "[Key Filter #-6]\nid=e\n[My Key Filter #7]\nid=f\n[Key Filter #8]\nid=g\n")
            << QStringList{"g"};
        // Without an id entry the whole group name serves as the id, even where Name is given.
        QTest::newRow("group name as name and id") << QByteArray("[Key Filter #3]\nName=Three\n") << QStringList{"Key Filter #3"};
    }
    void configuredOrder()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, ids);
        QVERIFY(reloadWith(file));
        // Checked for every data row: no specificity or number in the file moves a configured
        // filter in front of the built-in ones, not even the -1 above.
        QCOMPARE(listedIds().mid(0, builtInIds.size()), builtInIds);
        QCOMPARE(configuredIds(), ids);
    }

    void loadKeyFilterConfigGroupsDirectly()
    {
        QVERIFY(reloadWith("[Key Filter #1]\nid=any\n[Key Filter #2]\nid=pgp\nis-openpgp-key=true\n"
                           "[Key Filter #3]\nid=cms\nis-openpgp-key=false\n"));
        // Calls the static loader, which returns the configuration groups in their final order
        // without making filters of them.
        const auto namesFor = [](GpgME::Protocol protocol) {
            QStringList names;
            for (const ZfConfigGroup &group : KeyFilterManager::loadKeyFilterConfigGroups(protocol)) {
                names.push_back(group.name());
            }
            return names;
        };
        // Groups 2 and 3 have one criterion each and go before group 1, which has none. A protocol
        // then takes out just the group that demands the other one; group 1 names no protocol and
        // stays under both.
        QCOMPARE(namesFor(GpgME::UnknownProtocol),
                 (QStringList{"Key Filter #2", "Key Filter #3", "Key Filter #1"}));
        QCOMPARE(namesFor(GpgME::OpenPGP), (QStringList{"Key Filter #2", "Key Filter #1"}));
        QCOMPARE(namesFor(GpgME::CMS), (QStringList{"Key Filter #3", "Key Filter #1"}));
    }

    void missingOrBrokenFile_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("empty") << QByteArray();
        // The length is given because the data starts with a zero byte, at which a plain C string
        // would end, leaving the same empty file as in the row above.
        QTest::newRow("not a configuration") << QByteArray("\x00\x01\xff garbage [[[ \n=\n", 17);
        // Without the closing bracket the line starts no group, so the id after it must not bring
        // a filter into being.
        QTest::newRow("unterminated group") << QByteArray("[Key Filter #1\nid=x\n");
    }
    void missingOrBrokenFile()
    {
        QFETCH(QByteArray, file);
        QVERIFY(reloadWith(file));
        QCOMPARE(listedIds(), builtInIds);
    }

    void unreadableFile()
    {
        // Starts from a working file, so that the list holds one configured filter that has to
        // disappear.
        QVERIFY(reloadWith("[Key Filter #1]\nid=x\n"));
        QFile::remove(KeyFilterConfigFiles::userFile());
        // A folder in the file's place cannot be read as a file by any user. Taking away read
        // permission would not stop a test that runs as root.
        QVERIFY(QDir().mkpath(KeyFilterConfigFiles::userFile()));
        // Reloads directly, because reloadWith() would first clear the files and then try to write
        // to this path.
        manager()->reload();
        // The list falls back to the built-in filters; the filters read before do not linger after
        // a failed read.
        QCOMPARE(listedIds(), builtInIds);
        // The folder has to go before another test writes the user's file to the same path.
        QVERIFY(QDir().rmdir(KeyFilterConfigFiles::userFile()));
    }

    // A system-wide file below the user's file: its locked group cannot be changed by the user.
    void systemWideFileLocksAFilter()
    {
        // The [$i] after the group name locks the whole group 1. Group 2 carries no such mark, so
        // there the user's entries win over the system-wide ones.
        const QByteArray systemFile = "[Key Filter #1][$i]\nid=locked\nName=Locked by the admin\nis-revoked=true\n"
                                      "[Key Filter #2]\nid=open\nName=Open\n";
        const QByteArray userFile = "[Key Filter #1]\nName=Changed by the user\nis-revoked=false\ncan-sign=true\n"
                                    "[Key Filter #2]\nName=Renamed by the user\n"
                                    "[Key Filter #3]\nid=own\n";
        QVERIFY(reloadWith(userFile, systemFile));
        // "locked" has one criterion and leads. "open" and "own" have none and follow by number,
        // which shows that groups of both files are merged and ranked together.
        QCOMPARE(configuredIds(), (QStringList{"locked", "open", "own"}));
        const auto locked = std::dynamic_pointer_cast<DefaultKeyFilter>(manager()->keyFilterByID(QStringLiteral("locked")));
        QVERIFY(locked);
        QCOMPARE(locked->name(), QStringLiteral("Locked by the admin"));
        // The user's is-revoked=false does not replace the locked true, and can-sign, which the
        // locked group does not mention, is not added either. So one criterion is left and the
        // specificity is 1; with the user's line it would be 2.
        QCOMPARE(locked->revoked(), DefaultKeyFilter::Set);
        QCOMPARE(locked->canSign(), DefaultKeyFilter::DoesNotMatter);
        QCOMPARE(locked->specificity(), 1u);
        QCOMPARE(manager()->keyFilterByID(QStringLiteral("open"))->name(), QStringLiteral("Renamed by the user"));
    }

    void complianceFiltersNeedTheCompliantMode()
    {
        const QByteArray file = "[Key Filter #1]\nid=de-vs\nis-de-vs=true\n[Key Filter #2]\nid=not-de-vs\nis-de-vs=false\n"
                                "[Key Filter #3]\nid=plain\n";
        QVERIFY(reloadWith(file));
        // Both filters that mention is-de-vs are dropped, also the one that asks for false.
        // Outside the compliant mode the question has no meaning in either direction.
        QCOMPARE(configuredIds(), QStringList{"plain"});
        {
            // Active but GnuPG not compliant: still dropped.
            const Tests::FakeCryptoConfigStringValue mode("gpg", "compliance", QStringLiteral("de-vs"));
            // The mode is looked at while the list is built, so the fakes have to be alive during
            // the reload. Each block sets up both values for itself.
            const Tests::FakeCryptoConfigIntValue notCompliant("gpg", "compliance_de_vs", 0);
            manager()->reload();
            QCOMPARE(configuredIds(), QStringList{"plain"});
        }
        {
            const Tests::FakeCryptoConfigStringValue mode("gpg", "compliance", QStringLiteral("de-vs"));
            const Tests::FakeCryptoConfigIntValue compliant("gpg", "compliance_de_vs", 1);
            manager()->reload();
            // With the mode active and GnuPG compliant, both filters are back, in the order of
            // their numbers.
            QCOMPARE(configuredIds(), (QStringList{"de-vs", "not-de-vs", "plain"}));
        }
    }

    void restrictionToSMIME()
    {
        QVERIFY(reloadWith("[Key Filter #1]\nid=pgp-only\nis-openpgp-key=true\n[Key Filter #2]\nid=cms-only\nis-openpgp-key=false\n"
                           "[Key Filter #3]\nid=either\nhas-secret-key=true\n"));
        // The spies are set up after reloadWith(), so that its model reset is not counted.
        QSignalSpy changed(manager(), &KeyFilterManager::alwaysFilterByProtocolChanged);
        QSignalSpy reset(manager()->model(), &QAbstractItemModel::modelReset);
        manager()->alwaysFilterByProtocol(GpgME::CMS);
        QCOMPARE(manager()->protocol(), GpgME::CMS);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).value<GpgME::Protocol>(), GpgME::CMS);
        // One reset covers the whole change of protocol, although filters are both removed and
        // altered.
        QCOMPARE(reset.count(), 1);
        QStringList expected = builtInIds;
        // Certifying is an OpenPGP matter, so this built-in is left out under S/MIME. "pgp-only"
        // is missing from the expected list for its own criterion.
        expected.removeOne(QStringLiteral("not-certified-certificates"));
        expected << QStringLiteral("cms-only") << QStringLiteral("either");
        QCOMPARE(listedIds(), expected);
        for (const QString &id : expected) {
            const auto filter = std::dynamic_pointer_cast<DefaultKeyFilter>(manager()->keyFilterByID(id));
            // The filters that remain, also those that named no protocol such as "either", are
            // narrowed to S/MIME. That is why the OpenPGP key below matches nothing, not even
            // "all-certificates", in any context.
            QCOMPARE(filter->isOpenPGP(), DefaultKeyFilter::NotSet);
        }
        QVERIFY(!manager()->filterMatching(fixture(QStringLiteral("own")), KeyFilter::AnyMatchContext));
        QCOMPARE(manager()->filterMatching(fixture(QStringLiteral("cms-both")), KeyFilter::Filtering)->id(),
                 QStringLiteral("my-certificates"));

        // The same protocol again must neither emit the signal nor reset the model, or views would
        // lose their selection for nothing.
        manager()->alwaysFilterByProtocol(GpgME::CMS);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(reset.count(), 1);
    }

    void restrictionToOpenPGPAndBack()
    {
        QVERIFY(reloadWith("[Key Filter #1]\nid=pgp-only\nis-openpgp-key=true\n[Key Filter #2]\nid=cms-only\nis-openpgp-key=false\n"));
        manager()->alwaysFilterByProtocol(GpgME::OpenPGP);
        QCOMPARE(configuredIds(), QStringList{"pgp-only"});
        // Unlike under S/MIME, all seven built-in filters stay, "To Certify" included.
        QCOMPARE(listedIds().mid(0, builtInIds.size()), builtInIds);
        for (const QString &id : listedIds()) {
            const auto filter = std::dynamic_pointer_cast<DefaultKeyFilter>(manager()->keyFilterByID(id));
            QCOMPARE(filter->isOpenPGP(), DefaultKeyFilter::Set);
        }
        QVERIFY(!manager()->filterMatching(fixture(QStringLiteral("cms-root")), KeyFilter::AnyMatchContext));

        // Without a restriction the list is built anew as configured.
        manager()->alwaysFilterByProtocol(GpgME::UnknownProtocol);
        // "cms-only" was dropped under OpenPGP and is back, so the restriction removes nothing for
        // good.
        QCOMPARE(configuredIds(), (QStringList{"pgp-only", "cms-only"}));
        const auto all = std::dynamic_pointer_cast<DefaultKeyFilter>(manager()->keyFilterByID(QStringLiteral("all-certificates")));
        // The Set that the restriction had put here is gone as well. Had the old filter objects
        // been kept, it would have stuck.
        QCOMPARE(all->isOpenPGP(), DefaultKeyFilter::DoesNotMatter);
    }

    void appearance()
    {
        // The two filters with a criterion come first, then those without one, each pair by
        // number. "any-red" states no match-contexts and still counts for the appearance. Each
        // property is left out somewhere, so the answers have to come from different filters.
        QVERIFY(reloadWith("[Key Filter #1]\nid=secret-bold\nmatch-contexts=appearance\nhas-secret-key=true\nfont-bold=true\n"
                           "foreground-color=10,20,30\n"
                           "[Key Filter #2]\nid=pgp-italic\nmatch-contexts=appearance\nis-openpgp-key=true\nfont-italic=true\n"
                           "background-color=200,0,0\nicon=emblem-favorite\n"
                           "[Key Filter #3]\nid=any-red\nbackground-color=255,0,0\nforeground-color=1,2,3\nicon=dialog-warning\n"
                           "[Key Filter #4]\nid=filtering-only\nmatch-contexts=filtering\nfont-strikeout=true\n"
                           "background-color=0,0,255\n"));
        QCOMPARE(configuredIds(), (QStringList{"secret-bold", "pgp-italic", "any-red", "filtering-only"}));
        const QFont base(QStringLiteral("Sans"), 10);

        const GpgME::Key own = fixture(QStringLiteral("own"));
        // Font flags add up over the matching filters: bold comes from "secret-bold", italic from
        // "pgp-italic". The strike-out of "filtering-only" must not appear.
        QFont expected = base;
        expected.setWeight(QFont::Bold);
        expected.setItalic(true);
        QCOMPARE(manager()->font(own, base), expected);
        // Colors do not mix: the first matching filter with a valid one decides, so 10,20,30 wins
        // over the 1,2,3 of "any-red".
        QCOMPARE(manager()->fgColor(own), QColor(10, 20, 30));
        // The first matching filter has no background: the next one's counts.
        QCOMPARE(manager()->bgColor(own), QColor(200, 0, 0));
        QCOMPARE(manager()->filterMatching(own, KeyFilter::Appearance)->id(), QStringLiteral("secret-bold"));

        // Without a secret key "secret-bold" drops out. "pgp-italic" gives the italics and the
        // background but has no foreground, so that one comes from "any-red", two filters down
        // from the top.
        const GpgME::Key rita = fixture(QStringLiteral("rita"));
        expected = base;
        expected.setItalic(true);
        QCOMPARE(manager()->font(rita, base), expected);
        QCOMPARE(manager()->fgColor(rita), QColor(1, 2, 3));
        QCOMPARE(manager()->fgColor(rita.userID(0)), QColor(1, 2, 3));
        QCOMPARE(manager()->bgColor(rita.userID(0)), QColor(200, 0, 0));

        // A matching filter without font flags changes nothing; filtering-only filters never count.
        const GpgME::Key carla = fixture(QStringLiteral("cms-carla"));
        QCOMPARE(manager()->font(carla, base), base);
        QCOMPARE(manager()->bgColor(carla), QColor(255, 0, 0));
        QCOMPARE(manager()->filterMatching(carla, KeyFilter::Appearance)->id(), QStringLiteral("any-red"));
        QCOMPARE(idsOf(manager()->filtersMatching(carla, KeyFilter::Appearance)), QStringList{"any-red"});
    }

    void icons()
    {
        QVERIFY(reloadWith("[Key Filter #1]\nid=no-icon\nmatch-contexts=appearance\n"
                           "[Key Filter #2]\nid=secret-icon\nhas-secret-key=true\nmatch-contexts=appearance\nicon=emblem-favorite\n"
                           "[Key Filter #3]\nid=filtering-icon\nmatch-contexts=filtering\nicon=dialog-error\n"));
        // "secret-icon" has a criterion and so stands before "no-icon" in spite of its higher
        // number. The name is found because initTestCase installed a theme with this one icon.
        const QIcon ownIcon = manager()->icon(fixture(QStringLiteral("own")));
        QVERIFY(!ownIcon.isNull());
        QCOMPARE(ownIcon.name(), QStringLiteral("emblem-favorite"));
        // This key matches "no-icon" alone in the appearance context. The result is a null icon;
        // the filtering filter's icon does not step in.
        QVERIFY(manager()->icon(fixture(QStringLiteral("rita"))).isNull());
        QVERIFY(manager()->icon(fixture(QStringLiteral("rita"))).name().isEmpty());
    }

    void keyFilterByID()
    {
        QVERIFY(reloadWith("[Key Filter #1]\nid=all-certificates\nName=Configured twin\n"));
        // The configured filter has the same id and is in the list too, but the search goes from
        // the front and finds the built-in one. A configuration cannot replace a built-in filter
        // this way.
        QCOMPARE(manager()->keyFilterByID(QStringLiteral("all-certificates"))->name(), QStringLiteral("All"));
        // Ids are compared with case, and the null string below matches no filter.
        QVERIFY(!manager()->keyFilterByID(QStringLiteral("All-Certificates")));
        QVERIFY(!manager()->keyFilterByID(QStringLiteral("unknown")));
        QVERIFY(!manager()->keyFilterByID(QString()));
        // Lookups that find nothing hand out the same lasting empty pointer.
        QCOMPARE(&manager()->keyFilterByID(QStringLiteral("unknown")), &manager()->keyFilterByID(QStringLiteral("other")));
    }

    void modelRows()
    {
        QVERIFY(reloadWith("[Key Filter #1]\nid=custom\nName=Custom\nDescription=A configured filter\nicon=emblem-favorite\n"
                           "match-contexts=appearance\n"));
        const QAbstractItemModel *model = manager()->model();
        // Seven built-in filters and the configured one, whose row is therefore 7.
        QCOMPARE(model->rowCount(), 8);
        QCOMPARE(model->columnCount(), 1);
        const QModelIndex row = model->index(7, 0);
        QCOMPARE(row.data(Qt::DisplayRole).toString(), QStringLiteral("Custom"));
        QCOMPARE(row.data(Qt::EditRole).toString(), QStringLiteral("Custom"));
        // The decoration is the icon's name as a string, not a QIcon; turning it into a picture is
        // left to the reader of the model.
        QCOMPARE(row.data(Qt::DecorationRole).toString(), QStringLiteral("emblem-favorite"));
        QCOMPARE(row.data(Qt::ToolTipRole).toString(), QStringLiteral("A configured filter"));
        QCOMPARE(row.data(Qt::UserRole).toString(), QStringLiteral("custom"));
        const QVariant contexts = row.data(Qt::UserRole + 1);
        // The type names are compared literally, so that a change of the type stored in the
        // variant is noticed even if the value could still be converted.
        QCOMPARE(QByteArray(contexts.metaType().name()), QByteArray("QFlags<Tamber::KeyFilter::MatchContext>"));
        QCOMPARE(contexts.value<KeyFilter::MatchContexts>(), KeyFilter::MatchContexts(KeyFilter::Appearance));
        const QVariant filter = row.data(Qt::UserRole + 2);
        QCOMPARE(QByteArray(filter.metaType().name()), QByteArray("std::shared_ptr<Tamber::KeyFilter>"));
        // Compares pointers: the role hands out the very object in the list, not a copy of it.
        QCOMPARE(filter.value<std::shared_ptr<KeyFilter>>(), manager()->keyFilterByID(QStringLiteral("custom")));
        // The filter pointer is the last of the model's own roles. Roles beyond it, and standard
        // ones it does not serve, give an invalid variant.
        QVERIFY(!row.data(Qt::UserRole + 3).isValid());
        QVERIFY(!row.data(Qt::FontRole).isValid());
        QVERIFY(!model->index(8, 0).isValid());
        QVERIFY(!model->data(QModelIndex(), Qt::DisplayRole).isValid());
    }

    // A flat list: nothing under a row, so that trees of it never repeat the list.
    void modelIsFlat()
    {
        const QAbstractItemModel *model = manager()->model();
        const QModelIndex first = model->index(0, 0);
        QVERIFY(first.isValid());
        QCOMPARE(model->rowCount(first), 0);
        QVERIFY(!model->index(0, 0, first).isValid());
        QVERIFY(!model->hasChildren(first));
    }

    void modelTester()
    {
        // The tester listens to the model's signals and checks its consistency around each change;
        // in this mode a violation fails the test. The steps below let the list grow, narrow,
        // widen again and shrink back to the built-in filters.
        QAbstractItemModelTester tester(manager()->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(reloadWith("[Key Filter #1]\nid=one\n[Key Filter #2]\nid=two\n"));
        manager()->alwaysFilterByProtocol(GpgME::CMS);
        manager()->alwaysFilterByProtocol(GpgME::UnknownProtocol);
        QVERIFY(reloadWith(QByteArray()));
    }

    void modelIndexes()
    {
        QVERIFY(reloadWith("[Key Filter #1]\nid=custom\n"));
        const std::shared_ptr<KeyFilter> custom = manager()->keyFilterByID(QStringLiteral("custom"));
        const QModelIndex index = manager()->toModelIndex(custom);
        QCOMPARE(index.row(), 7);
        QCOMPARE(index.column(), 0);
        QCOMPARE(index.model(), manager()->model());
        // The way back from the index must end at the same object, so the two mappings are each
        // other's inverse for filters in the list.
        QCOMPARE(manager()->fromModelIndex(index), custom);
        QCOMPARE(manager()->fromModelIndex(manager()->model()->index(0, 0))->id(), QStringLiteral("my-certificates"));

        // The same id is not the same filter.
        auto twin = std::make_shared<DefaultKeyFilter>();
        twin->setId(QStringLiteral("custom"));
        // The search compares pointers, not ids. The null filter is likewise in no row and gives
        // an invalid index.
        QVERIFY(!manager()->toModelIndex(twin).isValid());
        QVERIFY(!manager()->toModelIndex(nullptr).isValid());

        QVERIFY(!manager()->fromModelIndex(QModelIndex()));
        QStandardItemModel other;
        other.appendRow(new QStandardItem(QStringLiteral("x")));
        // Row 0 of a foreign model would be a valid row here as well. Without a check of the
        // index's model the answer would be "my-certificates".
        QVERIFY(!manager()->fromModelIndex(other.index(0, 0)));
    }

    // A reload builds new filter objects; a filter kept by shared pointer stays usable.
    void filtersKeptAcrossReload()
    {
        QVERIFY(reloadWith("[Key Filter #1]\nid=custom\nName=Before\n"));
        // The shared pointer keeps the old object alive after the manager has let go of it, and
        // the reload leaves its name untouched.
        const std::shared_ptr<KeyFilter> kept = manager()->keyFilterByID(QStringLiteral("custom"));
        QVERIFY(reloadWith("[Key Filter #1]\nid=custom\nName=After\n"));
        QCOMPARE(kept->name(), QStringLiteral("Before"));
        QCOMPARE(manager()->keyFilterByID(QStringLiteral("custom"))->name(), QStringLiteral("After"));
        // The kept filter is no longer in the list. Whoever stores a filter across a reload has to
        // find its row again by id.
        QVERIFY(!manager()->toModelIndex(kept).isValid());
    }

    void reloadLogsTheCount()
    {
        // Debug output of this category has to be switched on first, or the messages expected
        // below would not be emitted.
        QLoggingCategory::setFilterRules(QStringLiteral("org.orvo.mox.dezivuzod.debug=true"));
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^loadKeyFilterConfigGroups result:")));
        // Announced before the reload, as an expected message that does not arrive fails the test.
        // The count is the seven built-in filters and one configured. The message above is matched
        // by its beginning alone.
        QTest::ignoreMessage(QtDebugMsg, "KeyFilterManager:: reload final filter count is 8");
        QVERIFY(reloadWith("[Key Filter #1]\nid=one\n"));
        // An empty rule set takes back the change, so that later tests do not print the debug
        // lines.
        QLoggingCategory::setFilterRules(QString());
    }

    // The process-wide instance stays the one that was made last, until that one goes.
    void secondManager()
    {
        QPointer<KeyFilterManager> first = KeyFilterManager::instance();
        QObject host;
        // The constructor itself makes the new object the instance; no call to instance() is
        // needed for that.
        auto *second = new KeyFilterManager(&host);
        QCOMPARE(KeyFilterManager::instance(), second);
        // The older manager's destructor must leave the instance alone, because it is no longer
        // the one registered.
        delete first.data();
        QCOMPARE(KeyFilterManager::instance(), second);
        // Deleted by hand while the host still lives. A child takes itself off its parent, so the
        // host does not delete it a second time.
        delete second;
        QPointer<KeyFilterManager> third = KeyFilterManager::instance();
        QVERIFY(third);
        QVERIFY(third != second);
        // This one was made on demand by instance(), as no manager was left, and it has no parent
        // to delete it. Its list is filled without a call to reload().
        QCOMPARE(third->parent(), nullptr);
        QCOMPARE(listedIds(), builtInIds);
    }
};

// The variant of the main macro that provides the fixture keys, which this class looks up from
// initTestCase on.
TAMBER_TEST_MAIN_WITH_KEYS(KeyFilterManagerTest)
#include "tst_keyfiltermanager.moc"
