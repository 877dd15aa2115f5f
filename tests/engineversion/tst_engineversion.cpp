// Version strings, their order, and the versions and components of the installed GnuPG.
#include "environment/backendcomponents.h"
#include "environment/engineversion.h"
#include "librarylogcapture.h"
#include "testenvironment.h"

#include <gpgme++/engineinfo.h>

#include <QApplication>

using namespace Tamber;

namespace
{
// If gpgconf writes nothing, the output stays empty, and the size checks in the callers then fail:
// an empty version parses to one number instead of three, and no component line is found.
QByteArray installedGpgconfOutput(const QStringList &arguments)
{
    QByteArray output;
    Tamber::Tests::runGnuPG(QStringLiteral("gpgconf"), arguments, {}, &output);
    return output;
}

// "gpgconf (GnuPG) 2.2.40" -> 2, 2, 40
QList<int> installedGpgconfVersion()
{
    // split() on empty output still returns one empty part, and value(0) would also cope with an
    // empty list, so this line needs no check of its own.
    const QByteArray firstLine = installedGpgconfOutput({QStringLiteral("--version")}).split('\n').value(0);
    QList<int> numbers;
    // Takes the text after the last blank: "gpgconf (GnuPG) 2.2.40" gives "2.2.40". Without a
    // blank lastIndexOf() returns -1, so mid(0) keeps the whole line.
    const QList<QByteArray> parts = firstLine.mid(firstLine.lastIndexOf(' ') + 1).split('.');
    for (const QByteArray &part : parts) {
        numbers.append(part.toInt());
    }
    return numbers;
}
}

// Expected values for the installed engines are worked out from gpgconf's own output, so the cases
// are not tied to one GnuPG release. Engine versions are cached for the whole process, which means
// an earlier case may already have filled the cache that a later one reads.
class EngineVersionTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void versionIsAtLeast_data()
    {
        QTest::addColumn<QByteArray>("minimum");
        QTest::addColumn<QByteArray>("actual");
        QTest::addColumn<bool>("atLeast");
        QTest::newRow("equal") << QByteArray("2.2.28") << QByteArray("2.2.28") << true;
        // The patch number decides here: 27 is below 28, whatever the suffix says.
        QTest::newRow("pre-release of an older patch") << QByteArray("2.2.28") << QByteArray("2.2.27-beta") << false;
        QTest::newRow("suffix ignored") << QByteArray("2.2.28") << QByteArray("2.2.28-beta") << true;
        QTest::newRow("svn build") << QByteArray("2.2.28") << QByteArray("2.2.28-svn1234") << true;
        QTest::newRow("newer patch") << QByteArray("2.2.28") << QByteArray("2.2.29") << true;
        QTest::newRow("major decides") << QByteArray("2.9.9") << QByteArray("3.0.0") << true;
        // The minor number 2 is below 3, so the higher patch number 99 is not considered.
        QTest::newRow("minor decides") << QByteArray("2.3.0") << QByteArray("2.2.99") << false;
        // A missing number counts as zero: "2.3" asks for 2.3.0. In the next row an actual "2.3"
        // is likewise 2.3.0 and falls short of 2.3.1.
        QTest::newRow("minimum of two numbers") << QByteArray("2.3") << QByteArray("2.3.0") << true;
        QTest::newRow("actual of two numbers") << QByteArray("2.3.1") << QByteArray("2.3") << false;
        QTest::newRow("lone major") << QByteArray("2") << QByteArray("2.0.0") << true;
        // Compared as text, "2.9.9" would sort after "2.10.0" because '9' is greater than '1'. As
        // numbers, 9 is below 10.
        QTest::newRow("numbers, not text") << QByteArray("2.10.0") << QByteArray("2.9.9") << false;
        QTest::newRow("numbers, not text, other way") << QByteArray("2.9.9") << QByteArray("2.10.0") << true;
        // A version that can't be parsed gives false on either side, even here, where the leading
        // 1 of the minimum is below the 2 of the actual version.
        QTest::newRow("unparsable minimum") << QByteArray("1.x") << QByteArray("2.0.0") << false;
        QTest::newRow("unparsable actual") << QByteArray("2.0.0") << QByteArray("two") << false;
        QTest::newRow("empty actual") << QByteArray("2.0.0") << QByteArray("") << false;
        QTest::newRow("leading text") << QByteArray("2.0.0") << QByteArray("v2.4.0") << false;
        // 3000000000 is above the largest int, 2147483647. As a number it would satisfy the
        // minimum, so the expected false shows that overflow counts as unparsable.
        QTest::newRow("major beyond int") << QByteArray("2.0.0") << QByteArray("3000000000.0.0") << false;
        QTest::newRow("patch beyond int") << QByteArray("2.0.0") << QByteArray("2.0.3000000000") << false;
        QTest::newRow("largest int") << QByteArray("2.0.0") << QByteArray("2147483647.0.0") << true;
    }
    void versionIsAtLeast()
    {
        QFETCH(QByteArray, minimum);
        QFETCH(QByteArray, actual);
        QFETCH(bool, atLeast);
        QCOMPARE(Tamber::versionIsAtLeast(minimum.constData(), actual.constData()), atLeast);
    }

    void nullVersions()
    {
        // A null pointer is handled like an unparsable version. Two nulls give false as well,
        // although they are equal.
        QVERIFY(!Tamber::versionIsAtLeast(nullptr, "2.0.0"));
        QVERIFY(!Tamber::versionIsAtLeast("2.0.0", nullptr));
        QVERIFY(!Tamber::versionIsAtLeast(nullptr, nullptr));
    }

    void unparsableVersionIsLogged()
    {
        // The capture has to exist before the call whose message it should record.
        LibraryLogCapture log;
        QVERIFY(!Tamber::versionIsAtLeast("2.0.0", "1.x"));
        QVERIFY(log.contains(QStringLiteral("Can't parse version 1.x")));
    }

    void installedEngines_data()
    {
        const QList<int> installed = installedGpgconfVersion();
        // A failed comparison leaves the function here, before at(0) to at(2) could read beyond a
        // shorter list.
        QCOMPARE(installed.size(), 3);
        const int major = installed.at(0);
        const int minor = installed.at(1);
        const int patch = installed.at(2);
        QTest::addColumn<int>("engine");
        // Major, minor and patch, in this order.
        QTest::addColumn<QList<int>>("asked");
        QTest::addColumn<bool>("atLeast");
        // Both engines are measured against the version of gpgconf, so the rows also expect the
        // installed gpg to have that same version.
        for (const int engine : {int(GpgME::GpgConfEngine), int(GpgME::GpgEngine)}) {
            const QByteArray name = engine == GpgME::GpgConfEngine ? "gpgconf" : "gpg";
            QTest::newRow(name + " same") << engine << QList<int>{major, minor, patch} << true;
            QTest::newRow(name + " older patch") << engine << QList<int>{major, minor, 0} << true;
            // With 2.2.40 installed this asks for 1.99.99: the lower major decides, however high
            // the other numbers are.
            QTest::newRow(name + " older major") << engine << QList<int>{major - 1, 99, 99} << true;
            QTest::newRow(name + " newer patch") << engine << QList<int>{major, minor, patch + 1} << false;
            QTest::newRow(name + " newer minor") << engine << QList<int>{major, minor + 1, 0} << false;
            QTest::newRow(name + " newer major") << engine << QList<int>{major + 1, 0, 0} << false;
        }
    }
    void installedEngines()
    {
        QFETCH(int, engine);
        QFETCH(QList<int>, asked);
        QFETCH(bool, atLeast);
        QCOMPARE(engineIsVersion(asked.at(0), asked.at(1), asked.at(2), static_cast<GpgME::Engine>(engine)), atLeast);
    }

    void invalidEngineIsAskedEveryTime()
    {
        LibraryLogCapture log;
        // Any readable version would be at least 0.0.0, so false can only come from the engine
        // being invalid. Two log entries for two calls show that this failure is not cached.
        QVERIFY(!engineIsVersion(0, 0, 0, GpgME::UnknownEngine));
        QVERIFY(!engineIsVersion(0, 0, 0, GpgME::UnknownEngine));
        QCOMPARE(log.count(QStringLiteral("isVersion: invalid engine.")), 2);
    }

    // The version is read from GPGME once; later answers come from the cache.
    void versionIsReadOnce()
    {
        // Fills the cache before the capture starts, so the log lines of a first read stay out of
        // it, also when this case is run alone.
        QVERIFY(engineIsVersion(2, 0, 0, GpgME::GpgConfEngine));
        LibraryLogCapture log;
        QVERIFY(engineIsVersion(2, 0, 0, GpgME::GpgConfEngine));
        QVERIFY(!log.contains(QStringLiteral("Parsed")));
    }

    void backendVersionInfoMatchesGpgconf()
    {
        QStringList expected;
        const QList<QByteArray> lines = installedGpgconfOutput({QStringLiteral("--show-versions")}).split('\n');
        for (const QByteArray &line : lines) {
            // The blank at the end of each prefix guarantees a third field: "* GnuPG 2.2.40"
            // splits into "*", "GnuPG" and "2.2.40", and a line ending after the blank would give
            // an empty version.
            if (line.startsWith("* GnuPG ") || line.startsWith("* Libgcrypt ")) {
                const QList<QByteArray> fields = line.split(' ');
                expected.append(QString::fromLatin1(fields.at(1) + ' ' + fields.at(2)));
            }
        }
        // Without this check, two empty lists would compare equal and the test would pass without
        // having seen a version.
        QCOMPARE(expected.size(), 2);
        QCOMPARE(backendVersionInfo(), expected);
    }

    void componentRecords()
    {
        const QList<ZfAboutComponent> components = backendComponents();
        QCOMPARE(components.size(), 2);
        QCOMPARE(components.at(0).name(), QStringLiteral("GnuPG"));
        QCOMPARE(components.at(0).description(), QStringLiteral("GnuPG provides support for OpenPGP/LibrePGP and S/MIME."));
        QCOMPARE(components.at(0).licenseKey(), ZfAboutComponent::GPL_V3);
        // Pins the number behind the enumerator too, so renumbering the enum is noticed.
        QCOMPARE(int(components.at(0).licenseKey()), 5);
        QVERIFY(components.at(0).webAddress().startsWith(QLatin1String("https://")));
        QCOMPARE(components.at(1).name(), QStringLiteral("Libgcrypt"));
        QCOMPARE(components.at(1).description(), QStringLiteral("Libgcrypt is a general purpose cryptographic library."));
        QCOMPARE(int(components.at(1).licenseKey()), 7);
        QVERIFY(components.at(1).webAddress().startsWith(QLatin1String("https://")));
        QVERIFY(components.at(0).webAddress() != components.at(1).webAddress());
    }
};

TAMBER_TEST_MAIN(EngineVersionTest)

#include "tst_engineversion.moc"
