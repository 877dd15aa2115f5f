/*
 * Exercises QByteArrayDataProvider through a GpgME::Data, so that reads, writes, seeks and type
 * detection reach the byte array by way of GPGME's data callbacks. Each test makes the provider
 * first and the data object on top of it, because the data holds only a pointer and the provider
 * must outlive it. The functions ending in _data fill a table, and the test of the same name runs
 * once per row and fetches its columns. Position is state kept between calls, so the order of
 * seeks, reads and writes within a test decides the expected bytes.
 */
#include "testenvironment.h"

#include <qgpgme/qbytearraydataprovider.h>

#include <gpgme++/data.h>

#include <QApplication>
#include <QFile>

#include <cstdio>

namespace
{
// A file that cannot be opened gives an empty array, just like an empty file, so callers have to
// check for emptiness themselves.
QByteArray fixture(const QString &name)
{
    QFile file(QStringLiteral(CLASSIFY_FIXTURES_DIR "/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray readAll(GpgME::Data &data)
{
    QByteArray result;
    // The buffer is smaller than the test contents, which forces several reads: 20 bytes need at
    // least three, such as 7, 7 and 6, before a 0 ends the loop.
    char buffer[7];
    ssize_t count = 0;
    while ((count = data.read(buffer, sizeof buffer)) > 0) {
        result.append(buffer, count);
    }
    // A failed read drops the bytes gathered so far and returns a marker, so that a comparison
    // fails visibly.
    return count < 0 ? QByteArray("<read error>") : result;
}
}

class QByteArrayDataProviderTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void readsInPieces()
    {
        QGpgME::QByteArrayDataProvider provider(QByteArray("0123456789abcdefghij"));
        GpgME::Data data(&provider);
        QCOMPARE(readAll(data), QByteArray("0123456789abcdefghij"));
        char byte = 0;
        // Reading again at the end must report 0, meaning end of data, and not an error.
        QCOMPARE(data.read(&byte, 1), ssize_t(0));
    }

    void seeks_data()
    {
        QTest::addColumn<off_t>("offset");
        QTest::addColumn<int>("whence");
        QTest::addColumn<off_t>("position");
        QTest::addColumn<QByteArray>("rest");
        QTest::newRow("set") << off_t(3) << SEEK_SET << off_t(3) << QByteArray("3456789");
        // The test has read 4 bytes before it seeks, so the new position is 4 - 2 = 2.
        QTest::newRow("current") << off_t(-2) << SEEK_CUR << off_t(2) << QByteArray("23456789");
        QTest::newRow("end") << off_t(-4) << SEEK_END << off_t(6) << QByteArray("6789");
        // A position beyond the 10 bytes is allowed; reading there gives the end of data at once.
        QTest::newRow("past the end") << off_t(20) << SEEK_SET << off_t(20) << QByteArray();
    }
    void seeks()
    {
        QFETCH(off_t, offset);
        QFETCH(int, whence);
        QFETCH(off_t, position);
        QFETCH(QByteArray, rest);
        QGpgME::QByteArrayDataProvider provider(QByteArray("0123456789"));
        GpgME::Data data(&provider);
        char skipped[4];
        // Moves the position away from 0, so that SEEK_CUR and SEEK_SET give different results.
        QCOMPARE(data.read(skipped, sizeof skipped), ssize_t(4));
        QCOMPARE(data.seek(offset, whence), position);
        QCOMPARE(readAll(data), rest);
    }

    void refusesBadSeeks_data()
    {
        QTest::addColumn<off_t>("offset");
        QTest::addColumn<int>("whence");
        QTest::newRow("before the start") << off_t(-1) << SEEK_SET;
        // 10 - 11 = -1, one byte before the start.
        QTest::newRow("before the start from the end") << off_t(-11) << SEEK_END;
        QTest::newRow("unknown origin") << off_t(0) << 42;
    }
    void refusesBadSeeks()
    {
        QFETCH(off_t, offset);
        QFETCH(int, whence);
        QGpgME::QByteArrayDataProvider provider(QByteArray("0123456789"));
        GpgME::Data data(&provider);
        // Starting from 2 lets the last check tell an unmoved position from one reset to 0.
        QCOMPARE(data.seek(2, SEEK_SET), off_t(2));
        QCOMPARE(data.seek(offset, whence), off_t(-1));
        // The position is where it was.
        QCOMPARE(readAll(data), QByteArray("23456789"));
    }

    void writes()
    {
        QGpgME::QByteArrayDataProvider provider(QByteArray("0123456789"));
        {
            GpgME::Data data(&provider);
            QCOMPARE(data.seek(8, SEEK_SET), off_t(8));
            // Overwrites the bytes at 8 and 9 and appends two more, which makes the array 12 bytes
            // long.
            QCOMPARE(data.write("abcd", 4), ssize_t(4));
            QCOMPARE(data.seek(2, SEEK_SET), off_t(2));
            QCOMPARE(data.write("X", 1), ssize_t(1));
            // 12 + 3 = 15, so the next write leaves a gap at 12 to 14 and ends the array at 16
            // bytes.
            QCOMPARE(data.seek(3, SEEK_END), off_t(15));
            QCOMPARE(data.write("Z", 1), ssize_t(1));
        }
        // The gap reads as zero bytes, and releasing the data keeps what was written.
        QCOMPARE(provider.data(), QByteArray("01X34567abcd\0\0\0Z", 16));
    }

    void writesIntoAnEmptyProvider()
    {
        QGpgME::QByteArrayDataProvider provider;
        GpgME::Data data(&provider);
        QCOMPARE(data.write("hello", 5), ssize_t(5));
        // The write left the position at 5, so without going back the read would find nothing.
        QCOMPARE(data.seek(0, SEEK_SET), off_t(0));
        QCOMPARE(readAll(data), QByteArray("hello"));
        QCOMPARE(provider.data(), QByteArray("hello"));
    }

    // GPGME's identification reads the start and seeks back: it finds nothing without seeking.
    void identifiesContent_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("type");
        QTest::newRow("armored key") << "key.asc" << int(GpgME::Data::PGPKey);
        QTest::newRow("binary signature") << "data.txt.sig" << int(GpgME::Data::PGPSignature);
        QTest::newRow("DER certificate") << "cert.der" << int(GpgME::Data::X509Cert);
        QTest::newRow("PKCS#12") << "bundle.p12" << int(GpgME::Data::PKCS12);
    }
    void identifiesContent()
    {
        QFETCH(QString, file);
        QFETCH(int, type);
        const QByteArray content = fixture(file);
        // Without this a missing fixture would show up as a puzzling type mismatch.
        QVERIFY(!content.isEmpty());
        QGpgME::QByteArrayDataProvider provider(content);
        GpgME::Data data(&provider);
        QCOMPARE(int(data.type()), type);
        // Identification leaves the data to be read from the start.
        QCOMPARE(readAll(data), content);
    }
};

TAMBER_TEST_MAIN(QByteArrayDataProviderTest)
#include "tst_qbytearraydataprovider.moc"
