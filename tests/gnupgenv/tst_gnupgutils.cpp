// gpgv checks of detached signatures made in the test's own GnuPG home, gpg-agent's secret key
// files, GnuPG output text and bare error codes.
#include "environment/gnupg.h"
#include "environment/gnupgutils.h"
#include "librarylogcapture.h"
#include "testenvironment.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Tamber;

namespace
{
// Has to stay the address inside the user ID that initTestCase generates, because the export there
// picks the key by it.
const QString signerAddress = QStringLiteral("signer@example.org");

// An empty passphrase given through loopback keeps gpg from asking anyone. The last element is the
// value of --passphrase, so callers must append their command after the list and never put
// anything between the two.
QStringList batchOptions()
{
    return {QStringLiteral("--batch"), QStringLiteral("--pinentry-mode"), QStringLiteral("loopback"),
            QStringLiteral("--passphrase"), QString()};
}

// A short write counts as failure, just like a file that cannot be opened. With the default
// permissions the mode of the file is left alone.
bool writeFile(const QString &path, const QByteArray &content, QFile::Permissions permissions = {})
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) {
        return false;
    }
    file.close();
    return !permissions || file.setPermissions(permissions);
}

// An unreadable file and an empty one both give an empty array, so a caller notices a missing file
// only by comparing the content.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
}

// The key, signatures and key files are made once in initTestCase and then only read by the tests.
// The fake gpgv scripts go into subfolders of their own, so the folder itself never holds a
// program called gpgv.
class GnuPGUtilsTest : public QObject
{
    Q_OBJECT
private:
    QString mFolder;

    // Works in the data functions too, since QtTest runs initTestCase, which sets the folder,
    // before them.
    QString path(const QString &name) const
    {
        return QDir(mFolder).filePath(name);
    }

    // A stand-in gpgv that writes its arguments, one a line, next to itself and ends as told.
    QString writeFakeGpgv(const QString &folderName, const QByteArray &ending)
    {
        const QString folder = path(folderName);
        QDir().mkpath(folder);
        // The shell's printf repeats its format for each argument, which gives one line per
        // argument. The script finds its folder through $0, quoted because folder names may
        // contain spaces. The ending is shell code that decides how the process finishes.
        const QByteArray script = "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/arguments\"\n" + ending + "\n";
        if (!writeFile(folder + QStringLiteral("/gpgv"), script, QFile::ReadOwner | QFile::ExeOwner)) {
            // An empty string tells the caller that the script could not be set up.
            return {};
        }
        return folder;
    }

private Q_SLOTS:
    void initTestCase()
    {
        mFolder = Tests::temporaryRoot() + QStringLiteral("/files");
        QVERIFY(QDir().mkpath(mFolder));

        QByteArray errors;
        // The key must exist before the export and the two signing calls below. It can sign and
        // never expires, so the results do not depend on the day of the run.
        QCOMPARE(Tests::runGnuPG(QStringLiteral("gpg"),
                                 batchOptions() << QStringLiteral("--quick-gen-key") << QStringLiteral("Signer <signer@example.org>")
                                                << QStringLiteral("ed25519") << QStringLiteral("sign") << QStringLiteral("never"),
                                 {}, nullptr, &errors),
                 0);
        QByteArray publicKey;
        // Without --armor the export is binary, and gpgv can read that file directly as a keyring.
        QCOMPARE(Tests::runGnuPG(QStringLiteral("gpg"), {QStringLiteral("--export"), signerAddress}, {}, &publicKey), 0);
        QVERIFY(writeFile(path(QStringLiteral("signer.gpg")), publicKey));
        QVERIFY(writeFile(path(QStringLiteral("empty.gpg")), QByteArray()));

        QVERIFY(writeFile(path(QStringLiteral("data.txt")), "signed data\n"));
        QVERIFY(writeFile(path(QStringLiteral("other.txt")), "other data\n"));
        // The name matters: gpgvVerify looks for the signature at the file name plus ".sig" when
        // it is given none.
        QCOMPARE(Tests::runGnuPG(QStringLiteral("gpg"),
                                 batchOptions() << QStringLiteral("--detach-sign") << QStringLiteral("-o")
                                                << path(QStringLiteral("data.txt.sig")) << path(QStringLiteral("data.txt"))),
                 0);
        // The same signature under a name that the default lookup cannot find, so the rows using
        // it depend on the signature argument.
        QVERIFY(QFile::copy(path(QStringLiteral("data.txt.sig")), path(QStringLiteral("detached.sig"))));
        // Here the data and the signature are packed into one message. It is validly signed, but
        // it is no detached signature.
        QCOMPARE(Tests::runGnuPG(QStringLiteral("gpg"),
                                 batchOptions() << QStringLiteral("--sign") << QStringLiteral("-o")
                                                << path(QStringLiteral("inline.gpg")) << path(QStringLiteral("data.txt"))),
                 0);

        const QString privateKeys = gnupgPrivateKeysDirectory();
        const QDir fixtures(QFINDTESTDATA("private-keys"));
        QVERIFY(fixtures.exists());
        const QStringList names = fixtures.entryList({QStringLiteral("*.key")}, QDir::Files);
        // Guards against an incomplete fixture folder. The three files belong to the first three
        // rows of secretKeyFile_data, and a missing one would otherwise look like the "no such
        // file" case.
        QCOMPARE(names.size(), 3);
        for (const QString &name : names) {
            // QFile::copy does not overwrite, so a file of that name has to go first.
            QFile::remove(QDir(privateKeys).filePath(name));
            QVERIFY(QFile::copy(fixtures.filePath(name), QDir(privateKeys).filePath(name)));
        }
        // Outside the private-keys folder: must never be reached through a keygrip.
        QVERIFY(writeFile(QDir(gnupgHomeDirectory()).filePath(QStringLiteral("outside.key")), "Token: outside\n"));
    }

    // An empty signature stands for "look beside the file", an empty keyring for "none given".
    void gpgvVerifies_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("signature");
        QTest::addColumn<QString>("keyring");
        QTest::addColumn<bool>("verified");
        QTest::newRow("good, signature beside the file") << "data.txt" << QString() << "signer.gpg" << true;
        QTest::newRow("good, signature named") << "data.txt" << "detached.sig" << "signer.gpg" << true;
        QTest::newRow("wrong file") << "other.txt" << "detached.sig" << "signer.gpg" << false;
        QTest::newRow("not a detached signature") << "data.txt" << "inline.gpg" << "signer.gpg" << false;
        QTest::newRow("signer not in the keyring") << "data.txt" << "detached.sig" << "empty.gpg" << false;
        QTest::newRow("no keyring, none trusted by default") << "data.txt" << "detached.sig" << QString() << false;
        // No other.txt.sig is ever written, so the default lookup has nothing to find.
        QTest::newRow("no signature beside the file") << "other.txt" << QString() << "signer.gpg" << false;
    }
    void gpgvVerifies()
    {
        QFETCH(QString, file);
        QFETCH(QString, signature);
        QFETCH(QString, keyring);
        QFETCH(bool, verified);
        // Empty names must stay empty: path() of an empty name would give the folder itself, and
        // gpgvVerify would take that for a signature file.
        const QString signaturePath = signature.isEmpty() ? QString() : path(signature);
        const QString keyringPath = keyring.isEmpty() ? QString() : path(keyring);
        QCOMPARE(gpgvVerify(path(file), signaturePath, keyringPath, {}), verified);
    }

    // The signature exists and only the file is missing. The empty log shows that no later step,
    // such as the search for gpgv, got far enough to complain.
    void missingFileIsRefusedBeforeLookingForGpgv()
    {
        LibraryLogCapture log;
        QVERIFY(!gpgvVerify(path(QStringLiteral("missing.txt")), path(QStringLiteral("detached.sig")), {}, {}));
        QVERIFY(log.lines().isEmpty());
    }

    // The suffix is added to the whole name, so other.txt leads to other.txt.sig and not to
    // other.sig.
    void missingSignatureIsNamed()
    {
        LibraryLogCapture log;
        QVERIFY(!gpgvVerify(path(QStringLiteral("other.txt")), {}, path(QStringLiteral("signer.gpg")), {}));
        QVERIFY(log.contains(QStringLiteral("No signature found at \"%1\"").arg(path(QStringLiteral("other.txt.sig")))));
    }

    // File, signature and keyring are the ones that verify in the first row of gpgvVerifies. A
    // fallback from the given folder to the usual places would therefore make this call succeed.
    void gpgvOnlyFromTheGivenFolders()
    {
        LibraryLogCapture log;
        QVERIFY(!gpgvVerify(path(QStringLiteral("data.txt")), {}, path(QStringLiteral("signer.gpg")), {mFolder}));
        QVERIFY(log.contains(QStringLiteral("Could not find gpgv")));
    }

    // The expected order is options, "--", signature, data. The keyring name is passed on
    // unchanged, while the other two become absolute.
    void gpgvArguments_data()
    {
        QTest::addColumn<QString>("keyring");
        QTest::addColumn<QStringList>("expected");
        const QString sig = path(QStringLiteral("data.txt.sig"));
        const QString data = path(QStringLiteral("data.txt"));
        QTest::newRow("no keyring") << QString() << QStringList{QStringLiteral("--"), sig, data};
        QTest::newRow("keyring") << QStringLiteral("pub.kbx")
                                 << QStringList{QStringLiteral("--keyring"), QStringLiteral("pub.kbx"), QStringLiteral("--"), sig, data};
    }
    void gpgvArguments()
    {
        QFETCH(QString, keyring);
        QFETCH(QStringList, expected);
        const QString folder = writeFakeGpgv(QStringLiteral("fake-ok"), "exit 0");
        QVERIFY(!folder.isEmpty());
        // Relative names become absolute paths for gpgv.
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(mFolder));
        // The result is kept and checked only after the folder is restored. A failing QVERIFY
        // returns at once and would leave later tests in the wrong current folder.
        const bool verified = gpgvVerify(QStringLiteral("data.txt"), {}, keyring, {folder});
        QDir::setCurrent(previous);
        QVERIFY(verified);
        // Skipping empty parts drops the piece after the last line feed, which would otherwise
        // count as an extra argument.
        QCOMPARE(QString::fromUtf8(readFile(folder + QStringLiteral("/arguments"))).split(QLatin1Char('\n'), Qt::SkipEmptyParts), expected);
    }

    void gpgvFailures_data()
    {
        QTest::addColumn<QByteArray>("ending");
        QTest::newRow("non-zero exit") << QByteArray("echo 'BAD signature' >&2; exit 1");
        // $$ is the process ID of the script's own shell, so the process dies from a signal
        // instead of returning an exit code.
        QTest::newRow("crash") << QByteArray("kill -SEGV $$");
    }
    void gpgvFailures()
    {
        QFETCH(QByteArray, ending);
        // The row's name doubles as the folder name, which gives each ending its own script.
        const QString folder = writeFakeGpgv(QString::fromLatin1(QTest::currentDataTag()), ending);
        LibraryLogCapture log;
        QVERIFY(!gpgvVerify(path(QStringLiteral("data.txt")), {}, {}, {folder}));
        QVERIFY(log.contains(QStringLiteral("Failed to verify file")));
    }

    void secretKeyFile_data()
    {
        QTest::addColumn<QString>("keyGrip");
        QTest::addColumn<QList<QByteArray>>("expected");
        QTest::newRow("three lines, last without line end")
            << QStringLiteral("6A1B2C3D4E5F60718293A4B5C6D7E8F901234ABC")
            << QList<QByteArray>{"Created: 20240105T101500\n",
                                 "Key: (shadowed-private-key (ecc (curve Ed25519)(flags eddsa)(q "
                                 "#40A1B2C3D4E5F60718293A4B5C6D7E8F90A1B2C3D4E5F60718293A4B5C6D7E8F90#)))\n",
                                 "Token: D2760001240103040006123456780000 OPENPGP.1 -"};
        QTest::newRow("CR LF line ends read as LF")
            << QStringLiteral("5DB4CFDA404C06661FA8E38A49A716EC4208F3DA")
            << QList<QByteArray>{"Key: (private-key (ecc (curve Ed25519)(flags eddsa)(q #40CAFE#)(d "
                                 "#C0FFEEC0FFEEC0FFEEC0FFEEC0FFEEC0FFEEC0FFEEC0FFEEC0FFEEC0FFEEC0FF#)))\n",
                                 "Token: D276000124010304000600000000BEEF OPENPGP.2 -\n"};
        // An empty file and a missing one give the same empty result; only the log can tell them
        // apart.
        QTest::newRow("empty file") << QStringLiteral("0000000000000000000000000000000000000000") << QList<QByteArray>{};
        QTest::newRow("no such file") << QStringLiteral("FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF") << QList<QByteArray>{};
    }
    void secretKeyFile()
    {
        QFETCH(QString, keyGrip);
        QFETCH(QList<QByteArray>, expected);
        const std::vector<QByteArray> lines = readSecretKeyFile(keyGrip);
        QCOMPARE(QList<QByteArray>(lines.begin(), lines.end()), expected);
    }

    // The files may hold a secret key in the clear.
    void secretKeyLinesAreNeverLogged()
    {
        LibraryLogCapture log;
        QCOMPARE(readSecretKeyFile(QStringLiteral("5DB4CFDA404C06661FA8E38A49A716EC4208F3DA")).size(), size_t(2));
        // This call must log something. It proves that the capture works, without which the two
        // negative checks below would pass for nothing.
        QCOMPARE(readSecretKeyFile(QStringLiteral("0000000000000000000000000000000000000000")).size(), size_t(0));
        QVERIFY(log.contains(QStringLiteral("is empty")));
        // These digits occur only in the secret part (d) of the key that was just read.
        QVERIFY(!log.contains(QStringLiteral("C0FFEE")));
        QVERIFY(!log.contains(QStringLiteral("Token")));
    }

    // The first three rows would lead to existing files if the text were simply joined to the
    // folder and ".key". The others miss the form of a keygrip, exactly 40 hex digits, by one
    // detail each.
    void onlyKeyGripsNameFiles_data()
    {
        QTest::addColumn<QString>("keyGrip");
        QTest::newRow("parent folder") << QStringLiteral("../outside");
        QTest::newRow("absolute path") << (gnupgHomeDirectory() + QStringLiteral("/outside"));
        QTest::newRow("keygrip with a folder")
            << QStringLiteral("../private-keys-v1.d/5DB4CFDA404C06661FA8E38A49A716EC4208F3DA");
        QTest::newRow("39 digits") << QStringLiteral("5D3E9F0B1C2A4D6E8F0A1B3C5D7E9F1A2B4C6D8");
        QTest::newRow("41 digits") << QStringLiteral("5DB4CFDA404C06661FA8E38A49A716EC4208F3DA0");
        QTest::newRow("not hex") << QStringLiteral("5D3E9F0B1C2A4D6E8F0A1B3C5D7E9F1A2B4C6D8G");
        // In a regular expression a plain $ also matches before a final line feed, so a check
        // built that way would let this row through.
        QTest::newRow("trailing line feed") << QStringLiteral("5DB4CFDA404C06661FA8E38A49A716EC4208F3DA\n");
        QTest::newRow("empty") << QString();
    }
    void onlyKeyGripsNameFiles()
    {
        QFETCH(QString, keyGrip);
        LibraryLogCapture log;
        QVERIFY(readSecretKeyFile(keyGrip).empty());
        QVERIFY(log.contains(QStringLiteral("readSecretKeyFile")));
        // An attempt to open the file would be too late: the text has to be refused before it
        // becomes a path.
        QVERIFY(!log.contains(QStringLiteral("Cannot open")));
    }

    void gpgOutputIsLocal8Bit()
    {
        // The tests run with a UTF-8 locale.
        QCOMPARE(stringFromGpgOutput("gpg: Schl\xc3\xbcssel erzeugt\n"), QStringLiteral("gpg: Schl\u00fcssel erzeugt\n"));
        QVERIFY(stringFromGpgOutput(QByteArray()).isEmpty());
    }

    // A gpg_error_t keeps the code in its low 16 bits and the error source further up. Thus 65536
    // + 276 leaves 276, and 65536 alone leaves 0, which reads as no error.
    void gnupgError_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<unsigned>("expected");
        QTest::newRow("no error") << 0 << 0u;
        QTest::newRow("no data") << 58 << 58u;
        QTest::newRow("invalid engine") << 150 << 150u;
        QTest::newRow("largest code") << 65535 << 65535u;
        QTest::newRow("above 16 bits") << (65536 + 276) << 276u;
        QTest::newRow("only bits above 16") << 65536 << 0u;
    }
    void gnupgError()
    {
        QFETCH(int, code);
        QFETCH(unsigned, expected);
        const gpg_error_t error = makeGnuPGError(code);
        // Compares the whole value, so stray bits above the code would fail here as well.
        QCOMPARE(static_cast<unsigned>(error), expected);
        QCOMPARE(static_cast<unsigned>(gpg_err_source(error)), 0u);
    }
};

TAMBER_TEST_MAIN(GnuPGUtilsTest)

#include "tst_gnupgutils.moc"
