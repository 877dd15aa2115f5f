// Engine versions and backend components against a gpgconf of another version that can also fail,
// crash or hang. Each run simulates one version (TAMBER_FAKE_GPGCONF_VERSION); a case meant for
// another version is skipped.
#include "environment/backendcomponents.h"
#include "environment/engineversion.h"
#include "environment/gnupg.h"
#include "fakegpgconf.h"
#include "librarylogcapture.h"
#include "testenvironment.h"

#include <gpgme++/engineinfo.h>
#include <gpgme++/error.h>
#include <gpgme++/global.h>

#include <QApplication>

using namespace Tamber;

// QSKIP returns from the enclosing function, so the macro belongs directly in the test slot,
// before any other step. The argument must be a string literal because it is joined to the skip
// message at compile time. The block closes itself, so no semicolon follows.
#define REQUIRE_FAKE_VERSION(v)                                                                                        \
    if (FakeGpgconf::version() != v) {                                                                                 \
        QSKIP("for gpgconf " v);                                                                                       \
    }

// The cases share the simulated version in the environment, the fake's mode file, its growing list
// of calls and the library's version cache. Each case therefore sets the mode it needs, and one
// that changes the version for others puts it back.
class FakeGpgconfTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Qt Test runs this slot before all others, so the fake is in place before the library
        // asks for an engine version. If it fails, the other cases are not run.
        QVERIFY(FakeGpgconf::install());
    }

    void gpgConfPathIsTheEngineProgram()
    {
        QCOMPARE(gpgConfPath(), FakeGpgconf::programPath());
    }

    void versionWithSuffix()
    {
        REQUIRE_FAKE_VERSION("2.4.5-beta2")
        QVERIFY(engineIsVersion(2, 4, 5, GpgME::GpgConfEngine));
        // The minor number 4 beats 2, although the patch number 5 is below 24.
        QVERIFY(engineIsVersion(2, 2, 24, GpgME::GpgConfEngine));
        QVERIFY(!engineIsVersion(2, 4, 6, GpgME::GpgConfEngine));
        QVERIFY(!engineIsVersion(2, 5, 0, GpgME::GpgConfEngine));
    }

    // An upgrade during the life of the process is not seen.
    void versionIsKeptForTheProcess()
    {
        REQUIRE_FAKE_VERSION("2.4.5-beta2")
        QVERIFY(engineIsVersion(2, 4, 5, GpgME::GpgConfEngine));
        QVERIFY(FakeGpgconf::setVersion("2.2.0"));
        // Makes sure that GPGME itself already reports the new version. Otherwise the next check
        // would not show that the answer comes from the library's own cache.
        QCOMPARE(QByteArray(GpgME::engineInfo(GpgME::GpgConfEngine).version()), QByteArray("2.2.0"));
        QVERIFY(engineIsVersion(2, 4, 5, GpgME::GpgConfEngine));
        // Later cases compare the environment with their required version and would be skipped if
        // 2.2.0 stayed there.
        QVERIFY(FakeGpgconf::setVersion("2.4.5-beta2"));
    }

    void showVersions_data()
    {
        QTest::addColumn<QByteArray>("mode");
        QTest::addColumn<QStringList>("versionInfo");
        QTest::addColumn<QString>("logLine");
        const QStringList both{QStringLiteral("GnuPG 2.4.5"), QStringLiteral("Libgcrypt 1.10.3")};
        QTest::newRow("LF") << QByteArray("lf") << both << QStringLiteral("gpgconf stdout:");
        // The same list as for LF, so the carriage return must not end up in a version.
        QTest::newRow("CR LF") << QByteArray("crlf") << both << QStringLiteral("gpgconf stdout:");
        // The entry stays in the list with its name and the separating blank, followed by an empty
        // version.
        QTest::newRow("GnuPG without version") << QByteArray("no-version")
                                               << QStringList{QStringLiteral("GnuPG "), QStringLiteral("Libgcrypt 1.10.3")}
                                               << QStringLiteral("gpgconf stdout:");
        QTest::newRow("non-zero exit") << QByteArray("fail") << QStringList() << QStringLiteral("Running gpgconf --show-versions failed:");
        QTest::newRow("crash") << QByteArray("crash") << QStringList() << QStringLiteral("Running gpgconf --show-versions failed:");
        // This row waits for the library's time-out of one second.
        QTest::newRow("time-out") << QByteArray("hang") << QStringList()
                                  << QStringLiteral("Running gpgconf --show-versions timed out after 1 second.");
    }
    void showVersions()
    {
        REQUIRE_FAKE_VERSION("2.4.5-beta2")
        QFETCH(QByteArray, mode);
        QFETCH(QStringList, versionInfo);
        QFETCH(QString, logLine);
        // The mode stays in its file until it is overwritten, so it is set before every call under
        // test.
        QVERIFY(FakeGpgconf::setShowVersionsMode(mode));
        LibraryLogCapture log;
        QCOMPARE(backendVersionInfo(), versionInfo);
        // On failure the captured lines are printed, since the bare result would not tell which
        // message came instead.
        QVERIFY2(log.contains(logLine), qPrintable(log.lines().join(QLatin1Char('\n'))));
    }

    void componentVersionIsEmptyWithoutField()
    {
        REQUIRE_FAKE_VERSION("2.4.5-beta2")
        QVERIFY(FakeGpgconf::setShowVersionsMode("no-version"));
        const QList<ZfAboutComponent> components = backendComponents();
        QCOMPARE(components.size(), 2);
        QCOMPARE(components.at(0).name(), QStringLiteral("GnuPG"));
        QVERIFY(components.at(0).version().isEmpty());
    }

    void gpgconfRunsOnEveryCall()
    {
        REQUIRE_FAKE_VERSION("2.4.5-beta2")
        QVERIFY(FakeGpgconf::setShowVersionsMode("lf"));
        // The list covers all runs since installation, so only the difference counts: two calls
        // must add exactly two entries.
        const int before = FakeGpgconf::calls().count(QStringLiteral("--show-versions"));
        backendComponents();
        backendComponents();
        QCOMPARE(FakeGpgconf::calls().count(QStringLiteral("--show-versions")), before + 2);
    }

    void noComponentsBefore_2_2_24()
    {
        REQUIRE_FAKE_VERSION("2.2.23")
        QVERIFY(FakeGpgconf::setShowVersionsMode("lf"));
        // The fake would answer in this mode, so the empty lists come from the version check:
        // 2.2.23 is one patch short of 2.2.24. The last check confirms that gpgconf wasn't even
        // started for it.
        QVERIFY(backendComponents().isEmpty());
        QVERIFY(backendVersionInfo().isEmpty());
        QVERIFY(!FakeGpgconf::calls().contains(QStringLiteral("--show-versions")));
    }

    void componentsFrom_2_2_24()
    {
        REQUIRE_FAKE_VERSION("2.2.24")
        QVERIFY(FakeGpgconf::setShowVersionsMode("lf"));
        // The engine is 2.2.24 while the list says GnuPG 2.4.5: the reported version is taken from
        // the output of "--show-versions". The extra parentheses keep the commas inside the braces
        // from splitting the macro's arguments.
        QCOMPARE(backendVersionInfo(), (QStringList{QStringLiteral("GnuPG 2.4.5"), QStringLiteral("Libgcrypt 1.10.3")}));
    }

    // Nothing is kept for an invalid engine: once gpgconf is usable its version is read.
    void invalidEngineIsAskedEveryTime()
    {
        REQUIRE_FAKE_VERSION("not-a-version")
        QCOMPARE(GpgME::checkEngine(GpgME::GpgConfEngine).code(), 150);
        LibraryLogCapture log;
        // The failing calls have to come first, since a version once read successfully is kept for
        // the process.
        QVERIFY(!engineIsVersion(2, 0, 0, GpgME::GpgConfEngine));
        QVERIFY(!engineIsVersion(2, 0, 0, GpgME::GpgConfEngine));
        QCOMPARE(log.count(QStringLiteral("isVersion: invalid engine.")), 2);
        QVERIFY(backendComponents().isEmpty());

        QVERIFY(FakeGpgconf::setVersion("2.2.30"));
        QVERIFY(engineIsVersion(2, 2, 30, GpgME::GpgConfEngine));
        // Together with the line above this fixes the version read as exactly 2.2.30.
        QVERIFY(!engineIsVersion(2, 2, 31, GpgME::GpgConfEngine));
    }
};

TAMBER_TEST_MAIN(FakeGpgconfTest)

#include "tst_fakegpgconf.moc"
