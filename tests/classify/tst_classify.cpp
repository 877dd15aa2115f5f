/*
 * Exercises the file classification functions and their settings class against fixture files,
 * generated files and plain values. Most tests are pairs: a slot ending in _data fills a table of
 * rows, and the slot of the same name fetches one row and compares the result with its expected
 * column. Fixtures are read in place when their own name fits, or copied under another name into
 * one temporary folder to play name and content against each other. Settings tests write real
 * configuration files, which are removed after each row so that the next one starts from the
 * defaults. The checksum definitions must be on disk before the first call that reads them, so
 * they are written in the initial setup.
 */
#include "testenvironment.h"

#include <presentation/classify.h>
#include <presentation/classifyconfig.h>

#include <qgpgme/qbytearraydataprovider.h>

#include <gpgme++/data.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace Tamber;

namespace
{
QString fixture(const QString &name)
{
    // The macro must expand to a string literal, because it is joined with "/" at compile time.
    return QStringLiteral(CLASSIFY_FIXTURES_DIR "/") + name;
}

QByteArray fixtureContent(const QString &name)
{
    QFile file(fixture(name));
    // A fixture that can't be opened yields an empty array, the same as an empty file. Tests whose
    // expected value is also reached by empty content must therefore check for this themselves.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &content)
{
    // The result is not needed here: if the folder could not be created, opening the file below
    // fails and the function returns false.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // Truncating lets a row reuse a name from an earlier row without old bytes staying behind. A
    // short or failed write differs from content.size() and gives false.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

QString userSettingsFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/tamber-classifyrc");
}

QString systemSettingsFile()
{
    // The locations are listed by falling priority, so the last one stands for the system-wide
    // file, which a user file would override. The test has to be able to write there.
    return QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation).last() + QStringLiteral("/tamber-classifyrc");
}

// Returns void because QVERIFY leaves the function with a plain return. A failure is recorded but
// ends only this helper, not the test that called it.
void setP7mSetting(const QString &path, const char *value)
{
    // With "false" as value the file holds the group line "[General]" and then
    // "p7mWithoutExtensionAreEmail=false".
    QVERIFY(writeFile(path, QByteArray("[General]\np7mWithoutExtensionAreEmail=") + value + "\n"));
}

// The configured checksum definitions, read once per process by isChecksumFile(): so they are
// written before the first test runs.
const char checksumDefinitions[] = "[Checksum Definition #sha256sum]\n"
                                   "id=sha256sum\n"
                                   "output-file=sha256sum.txt\n"
                                   "file-patterns=sha256sum.txt,.*\\.sha256,SHA256SUMS|CHECKSUMS\n"
                                   "create-command=sha256sum\n"
                                   "verify-command=sha256sum -c\n"
                                   "\n"
                                   "[Checksum Definition #broken]\n"
                                   "id=broken\n"
                                   "output-file=x.txt\n"
                                   "file-patterns=(unclosed,.*\\.md5\n"
                                   "create-command=md5sum\n"
                                   "verify-command=md5sum -c\n";
}

// QTest calls the private slots in the order of their declaration, on one object. Files made in
// the shared folder by one test are thus still there for the later ones.
class ClassifyTest : public QObject
{
    Q_OBJECT
private:
    // Removed with its content when the test object is destroyed. Names in it are shared by all
    // tests that use copy() or file().
    QTemporaryDir m_dir;

    // A copy of a fixture under another name in the test's folder.
    QString copy(const QString &fixtureName, const QString &name)
    {
        // A failed write gives a null string, for which classify() returns 0, so rows that expect
        // a class then fail. An unreadable fixture is copied as an empty file instead.
        const QString path = m_dir.filePath(name);
        return writeFile(path, fixtureContent(fixtureName)) ? path : QString();
    }
    // The default content is text the engine doesn't recognise, so the result then depends on the
    // name alone.
    QString file(const QString &name, const QByteArray &content = QByteArray("no known content\n"))
    {
        const QString path = m_dir.filePath(name);
        return writeFile(path, content) ? path : QString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Goes to the user's configuration folder and is not touched by cleanup(), so it stays in
        // place for the whole run.
        QVERIFY(writeFile(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/libcorvanerc"),
                          checksumDefinitions));
    }

    // QTest runs this after each data row as well as after each plain test, so a setting written
    // for one row can't leak into the next. Removing a file that doesn't exist just returns false,
    // which is ignored.
    void cleanup()
    {
        QFile::remove(userSettingsFile());
        QFile::remove(systemSettingsFile());
    }

    void classifiesFixtures_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<unsigned int>("expected");
        // The expected value comes from the content, not from the extension: .sig alone would give
        // 0x001E, while the recognised signature gives only OpenPGP and DetachedSignature, which
        // is 0x0012.
        QTest::newRow("binary detached signature") << "data.txt.sig" << (Class::OpenPGP | Class::DetachedSignature);
        QTest::newRow("armored detached signature") << "data.txt.asc" << (Class::OpenPGP | Class::DetachedSignature);
        QTest::newRow("signed message") << "signed.gpg" << (Class::OpenPGP | Class::OpaqueSignature);
        // The engine reports the same type for clear-signed text as for other signed messages, so
        // ClearsignedMessage is not set here.
        QTest::newRow("clear-signed text") << "clearsigned.asc" << (Class::OpenPGP | Class::OpaqueSignature);
        QTest::newRow("encrypted message") << "message.gpg" << (Class::OpenPGP | Class::CipherText);
        // The engine reports a lone subkey as "other" OpenPGP data, and that type is classed as
        // CipherText.
        QTest::newRow("subkey without its primary key") << "subkey.gpg" << (Class::OpenPGP | Class::CipherText);
        QTest::newRow("armored encrypted message") << "message-armored.asc" << (Class::OpenPGP | Class::CipherText);
        QTest::newRow("symmetrically encrypted") << "symmetric.gpg" << (Class::OpenPGP | Class::CipherText);
        QTest::newRow("binary key") << "key.gpg" << (Class::OpenPGP | Class::Certificate);
        QTest::newRow("armored key") << "key.asc" << (Class::OpenPGP | Class::Certificate);
        QTest::newRow("DER certificate") << "cert.der" << (Class::CMS | Class::Certificate);
        QTest::newRow("PEM certificate") << "cert.pem" << (Class::CMS | Class::Certificate);
        QTest::newRow("PKCS#12") << "bundle.p12" << (Class::CMS | Class::Binary | Class::ExportedPSM);
        // The engine has one type for signed CMS data and doesn't tell detached from opaque, so
        // all three signature flags are set, here and in the next row.
        QTest::newRow("CMS detached signature")
            << "cms-detached.p7s" << (Class::CMS | Class::DetachedSignature | Class::OpaqueSignature | Class::ClearsignedMessage);
        QTest::newRow("CMS opaque signature")
            << "cms-opaque.txt.p7m" << (Class::CMS | Class::DetachedSignature | Class::OpaqueSignature | Class::ClearsignedMessage);
        QTest::newRow("CMS enveloped") << "cms-enveloped.txt.p7m" << (Class::CMS | Class::CipherText);
        QTest::newRow("plain CMS data") << "cms-data.txt.p7m" << (Class::CMS | Class::CipherText);
        // GPGME takes a PEM request for a certificate, and the content decides.
        QTest::newRow("certificate request") << "request.p10" << (Class::CMS | Class::Certificate);
        QTest::newRow("plain text") << "plain.txt" << 0u;
        QTest::newRow("mail") << "mail.eml" << (Class::MimeFile | Class::Ascii);
        QTest::newRow("mailbox") << "mailbox.mbox" << (Class::MimeFile | Class::Ascii);
    }
    void classifiesFixtures()
    {
        QFETCH(QString, name);
        QFETCH(unsigned int, expected);
        // classify() returns 0 for a missing file, which is just what the plain text row expects.
        // Without this check that row would pass with no fixture at all.
        QVERIFY(QFileInfo::exists(fixture(name)));
        QCOMPARE(classify(fixture(name)), expected);
    }

    // One fixture for every data type of the content table: the engine must really report that
    // type for the fixture, or the row would test another one.
    void classifiesContent_data()
    {
        QTest::addColumn<QString>("name");
        // The engine's enum is carried as int, which QTest can store and print. The test converts
        // the reported type in the same way before comparing.
        QTest::addColumn<int>("dataType");
        QTest::addColumn<unsigned int>("expected");
        QTest::newRow("OpenPGP signed") << "signed.gpg" << int(GpgME::Data::PGPSigned) << (Class::OpenPGP | Class::OpaqueSignature);
        QTest::newRow("OpenPGP clear-signed")
            << "clearsigned.asc" << int(GpgME::Data::PGPSigned) << (Class::OpenPGP | Class::OpaqueSignature);
        QTest::newRow("other OpenPGP") << "subkey.gpg" << int(GpgME::Data::PGPOther) << (Class::OpenPGP | Class::CipherText);
        QTest::newRow("OpenPGP key") << "key.asc" << int(GpgME::Data::PGPKey) << (Class::OpenPGP | Class::Certificate);
        QTest::newRow("CMS signed") << "cms-detached.p7s" << int(GpgME::Data::CMSSigned)
                                    << (Class::CMS | Class::DetachedSignature | Class::OpaqueSignature | Class::ClearsignedMessage);
        QTest::newRow("CMS encrypted") << "cms-enveloped.txt.p7m" << int(GpgME::Data::CMSEncrypted) << (Class::CMS | Class::CipherText);
        QTest::newRow("other CMS") << "cms-data.txt.p7m" << int(GpgME::Data::CMSOther) << (Class::CMS | Class::CipherText);
        QTest::newRow("X.509 certificate") << "cert.der" << int(GpgME::Data::X509Cert) << (Class::CMS | Class::Certificate);
        QTest::newRow("PKCS#12") << "bundle.p12" << int(GpgME::Data::PKCS12) << (Class::CMS | Class::Binary | Class::ExportedPSM);
        QTest::newRow("OpenPGP encrypted") << "message.gpg" << int(GpgME::Data::PGPEncrypted) << (Class::OpenPGP | Class::CipherText);
        QTest::newRow("OpenPGP detached signature")
            << "data.txt.sig" << int(GpgME::Data::PGPSignature) << (Class::OpenPGP | Class::DetachedSignature);
        QTest::newRow("text") << "plain.txt" << int(GpgME::Data::Unknown) << 0u;
        // The engine doesn't know mail, so the content alone gives 0. For the same fixture
        // classify() still returns MimeFile and Ascii, as it looks at more than the engine's
        // answer.
        QTest::newRow("mail") << "mail.eml" << int(GpgME::Data::Unknown) << 0u;
    }
    void classifiesContent()
    {
        QFETCH(QString, name);
        QFETCH(int, dataType);
        QFETCH(unsigned int, expected);
        const QByteArray content = fixtureContent(name);
        // Empty content is classified as 0, so an unreadable fixture could otherwise pass in the
        // rows that expect 0.
        QVERIFY(!content.isEmpty());
        QCOMPARE(classifyContent(content), expected);
        // The data object only points to the provider, so the provider needs a name and must live
        // at least as long.
        QGpgME::QByteArrayDataProvider provider(content);
        QCOMPARE(int(GpgME::Data(&provider).type()), dataType);
    }

    void classifiesNoContent()
    {
        QCOMPARE(classifyContent(QByteArray()), 0u);
        // The length is given explicitly, since without it the array would end at the first zero
        // byte and repeat the empty case.
        QCOMPARE(classifyContent(QByteArray("\0\0\0", 3)), 0u);
    }

    // Content the engine does not know leaves the extension's value.
    void extensionValues_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::addColumn<unsigned int>("expected");
        // The values are written as numbers so that a changed flag or table entry shows up here.
        // For example 0x0305 is CMS, Binary, Certificate and ExportedPSM, as the printable() test
        // spells out. "SIG" has the value of "sig" because case doesn't matter, and the last two
        // extensions have no class.
        const std::pair<const char *, unsigned int> table[] = {
            {"arl", 0x1005},  {"asc", 0x87BA}, {"cer", 0x0305}, {"crl", 0x1005}, {"crt", 0x0305}, {"der", 0x1305}, {"eml", 0x2008},
            {"gpg", 0x87A6},  {"mbox", 0x2008}, {"mim", 0x2008}, {"mime", 0x2008}, {"p10", 0x0809}, {"p12", 0x0505}, {"p7c", 0x0305},
            {"p7m", 0x008D},  {"p7s", 0x007D}, {"pem", 0x9FF9}, {"pfx", 0x0305}, {"pgp", 0x87A6}, {"sig", 0x001E}, {"SIG", 0x001E},
            {"txt", 0},       {"tar", 0},
        };
        for (const auto &[extension, value] : table) {
            QTest::newRow(extension) << QString::fromLatin1(extension) << value;
        }
    }
    void extensionValues()
    {
        QFETCH(QString, extension);
        QFETCH(unsigned int, expected);
        // "x.y.p7m" so that the p7m mail rule stays out of it.
        QCOMPARE(classify(file("x.y." + extension)), expected);
    }

    void mailFileNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<unsigned int>("expected");
        const unsigned int mail = Class::MimeFile | Class::Ascii;
        QTest::newRow("msg.asc") << "msg.asc" << mail;
        // The counter "(2)" is dropped before the comparison, so the name is looked up as
        // "msg.asc".
        QTest::newRow("copy counter removed") << "msg(2).asc" << mail;
        QTest::newRow("smime.p7m") << "smime.p7m" << mail;
        QTest::newRow("openpgp-encrypted-message.asc") << "openpgp-encrypted-message.asc" << mail;
        QTest::newRow("Tirrel_MIME_structure.txt") << "Tirrel_MIME_structure.txt" << mail;
        QTest::newRow("Tirrel_MIME_structure.mime") << "Tirrel_MIME_structure.mime" << mail;
        QTest::newRow("OpenPGP encrypted message.asc") << "OpenPGP encrypted message.asc" << mail;
        // These names are compared with case, unlike extensions. "MSG.asc" is therefore no mail
        // name, and the copied signature decides.
        QTest::newRow("case matters") << "MSG.asc" << (Class::OpenPGP | Class::DetachedSignature);
        QTest::newRow("letters are no counter") << "msg(a).asc" << (Class::OpenPGP | Class::DetachedSignature);
    }
    void mailFileNames()
    {
        QFETCH(QString, name);
        QFETCH(unsigned int, expected);
        // Whatever the content: here a detached signature.
        QCOMPARE(classify(copy("data.txt.sig", name)), expected);
    }

    // "message" and "Inbox" have no extension and the engine reports mail as unknown, so neither
    // of these two sources can give the expected class.
    void mailByMimeType_data()
    {
        QTest::addColumn<QString>("fixtureName");
        QTest::addColumn<QString>("name");
        QTest::newRow("mail without extension") << "mail.eml" << "message";
        QTest::newRow("mail with another extension") << "mail.eml" << "message.dat";
        QTest::newRow("mailbox without extension") << "mailbox.mbox" << "Inbox";
    }
    void mailByMimeType()
    {
        QFETCH(QString, fixtureName);
        QFETCH(QString, name);
        QCOMPARE(classify(copy(fixtureName, name)), Class::MimeFile | Class::Ascii);
    }

    void p7mWithoutOtherExtension_data()
    {
        // A null setting means that no settings file is written. settingValue is what the settings
        // class must report, and expected is what classify() must make of it for this name.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("setting");
        QTest::addColumn<bool>("inSystemFile");
        QTest::addColumn<bool>("settingValue");
        QTest::addColumn<unsigned int>("expected");
        const unsigned int mail = Class::MimeFile | Class::Ascii;
        const unsigned int enveloped = Class::CMS | Class::CipherText;
        QTest::newRow("default") << "letter.p7m" << QByteArray() << false << true << mail;
        QTest::newRow("upper case") << "LETTER.P7M" << QByteArray() << false << true << mail;
        // The copy counter doesn't count as another extension: the name is treated like
        // "letter.p7m".
        QTest::newRow("copy counter") << "letter(3).p7m" << QByteArray() << false << true << mail;
        // The setting is on, but ".pdf" stands before ".p7m", so the mail rule doesn't apply and
        // the enveloped content decides.
        QTest::newRow("other extension before") << "report.pdf.p7m" << QByteArray() << false << true << enveloped;
        QTest::newRow("on") << "letter.p7m" << QByteArray("true") << false << true << mail;
        QTest::newRow("off") << "letter.p7m" << QByteArray("false") << false << false << enveloped;
        // Only the system file exists in this row, which shows that it is read when the user has
        // no file of their own.
        QTest::newRow("off in the system file") << "letter.p7m" << QByteArray("false") << true << false << enveloped;
        // A value that can't be read as a boolean falls back to the default, true.
        QTest::newRow("unreadable value") << "letter.p7m" << QByteArray("perhaps") << false << true << mail;
    }
    void p7mWithoutOtherExtension()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, setting);
        QFETCH(bool, inSystemFile);
        QFETCH(bool, settingValue);
        QFETCH(unsigned int, expected);
        // Tests for null rather than empty, since null is the mark for "write no file".
        if (!setting.isNull()) {
            setP7mSetting(inSystemFile ? systemSettingsFile() : userSettingsFile(), setting.constData());
        }
        // Checked before the classification, so that a failure tells a wrongly read setting from a
        // wrongly applied one.
        QCOMPARE(ClassifyConfig().p7mWithoutExtensionAreEmail(), settingValue);
        QCOMPARE(classify(copy("cms-enveloped.txt.p7m", name)), expected);
    }

    // Each classification sees the file as it is now.
    void settingChangesAreSeen()
    {
        // The letter is written once and never changed. Each different result below can only come
        // from the settings file.
        const QString letter = copy("cms-enveloped.txt.p7m", "letter.p7m");
        const unsigned int mail = Class::MimeFile | Class::Ascii;
        QCOMPARE(classify(letter), mail);
        // If classify() kept the settings from the call above, the next comparison would still see
        // mail.
        setP7mSetting(userSettingsFile(), "false");
        QCOMPARE(classify(letter), Class::CMS | Class::CipherText);
        setP7mSetting(userSettingsFile(), "true");
        QCOMPARE(classify(letter), mail);
        // "0" is read as false, like the word.
        setP7mSetting(userSettingsFile(), "0");
        QCOMPARE(classify(letter), Class::CMS | Class::CipherText);
        QFile::remove(userSettingsFile());
        QCOMPARE(classify(letter), mail);
    }

    void settingsDefaults()
    {
        // No settings file exists at this point, as cleanup() has run after the earlier tests, so
        // the values seen are the built-in ones.
        const ClassifyConfig config;
        QVERIFY(config.p7mWithoutExtensionAreEmail());
        QVERIFY(config.defaultP7mWithoutExtensionAreEmailValue_helper());
        // findItem() returns a pointer, null for an unknown name, so this checks that the entry is
        // registered under exactly this key.
        QVERIFY(config.findItem(QStringLiteral("p7mWithoutExtensionAreEmail")));
    }

    void contentBeatsExtension()
    {
        QCOMPARE(classify(copy("data.txt.sig", "x.sig")), Class::OpenPGP | Class::DetachedSignature);
        // The recognised content replaces the extension's value and isn't merged with it: no CMS
        // flag of .p7s is left.
        QCOMPARE(classify(copy("key.asc", "x.p7s")), Class::OpenPGP | Class::Certificate);
        // With unknown content the value of .p7s stands unchanged.
        QCOMPARE(classify(file("x.p7s")), 0x007Du);
    }

    void notRegularFiles()
    {
        const QString folder = m_dir.filePath("folder.p7s");
        QVERIFY(QDir().mkpath(folder));
        // A folder has no content to read, so only its name counts and it gets the full value of
        // .p7s.
        QCOMPARE(classify(folder), 0x007Du);
        // Reading a pipe would wait for a writer that never comes.
        const QString pipe = m_dir.filePath("pipe.sig");
        // mkfifo() takes the path in the file system's encoding and fails if the name already
        // exists, so no other test may create "pipe.sig" in the shared folder.
        QCOMPARE(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        QCOMPARE(classify(pipe), 0x001Eu);
    }

    void missingFiles()
    {
        // The extension's value is given only to something that exists, otherwise .sig would yield
        // 0x001E here.
        QCOMPARE(classify(m_dir.filePath("missing.sig")), 0u);
        QCOMPARE(classify(QString()), 0u);
    }

    void listsShareClasses_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<unsigned int>("expected");
        // An empty list has no class in common and gives 0, not all flags.
        QTest::newRow("empty") << QStringList{} << 0u;
        QTest::newRow("one") << QStringList{"key.asc"} << (Class::OpenPGP | Class::Certificate);
        QTest::newRow("two signatures") << QStringList{"data.txt.sig", "data.txt.asc"} << (Class::OpenPGP | Class::DetachedSignature);
        // The result keeps the flags all files share: (OpenPGP | DetachedSignature) and (OpenPGP |
        // Certificate) leave OpenPGP. The cast is needed because QTest checks the type of a value
        // against its column, and a lone flag is not an unsigned int.
        QTest::newRow("signature and key") << QStringList{"data.txt.sig", "key.gpg"} << unsigned(Class::OpenPGP);
        // A missing file counts as 0 and so clears the result for the whole list.
        QTest::newRow("a missing file") << QStringList{"key.asc", "missing.asc"} << 0u;
        QTest::newRow("different protocols") << QStringList{"key.asc", "cert.der"} << unsigned(Class::Certificate);
    }
    void listsShareClasses()
    {
        QFETCH(QStringList, names);
        QFETCH(unsigned int, expected);
        QStringList paths;
        for (const QString &name : names) {
            paths.push_back(fixture(name));
        }
        QCOMPARE(classify(paths), expected);
    }

    void printable_data()
    {
        QTest::addColumn<unsigned int>("classification");
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing") << 0u << "";
        QTest::newRow("certificate") << 0x0305u << "CMS, Binary, Certificate, ExportedPSM";
        QTest::newRow("revocation list") << 0x1000u << "";
        QTest::newRow("generic container and unused bit") << 0xC000u << "";
        QTest::newRow("signature") << 0x0012u << "OpenPGP, DetachedSignature";
        // This bit shares its name with another one: 0x0305 prints ExportedPSM without having
        // 0x0400 set.
        QTest::newRow("PKCS#12 bit") << 0x0400u << "ExportedPSM";
        // Sixteen bits give twelve names: 0x1000, 0x4000 and 0x8000 have none, and the two
        // ExportedPSM bits are named once.
        QTest::newRow("everything") << 0xFFFFu
                                    << "CMS, OpenPGP, Binary, Ascii, DetachedSignature, OpaqueSignature, ClearsignedMessage, "
                                       "CipherText, Certificate, ExportedPSM, CertificateRequest, MimeFile";
    }
    void printable()
    {
        QFETCH(unsigned int, classification);
        QFETCH(QString, text);
        QCOMPARE(printableClassification(classification), text);
    }

    void findsSignatures()
    {
        // A folder of its own, because files left in the shared one by other tests could turn up
        // as signatures.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString data = dir.filePath("data.txt");
        // The last two must not be found: .gpg is no signature extension here, and
        // "data.txt.p7s.x" has more after the extension. The content "x" is no signature either,
        // so only names count.
        for (const char *name : {"data.txt", "data.txt.sig", "data.txt.asc", "data.txt.gpg", "data.txt.p7s.x"}) {
            QVERIFY(writeFile(dir.filePath(name), "x"));
        }
        QCOMPARE(findSignatures(data), (QStringList{data + ".asc", data + ".sig"}));
        QVERIFY(writeFile(data + ".pem", "x"));
        QVERIFY(writeFile(data + ".p7s", "x"));
        // The result is ordered by extension, not by the time the files were created.
        QCOMPARE(findSignatures(data), (QStringList{data + ".asc", data + ".p7s", data + ".pem", data + ".sig"}));
        QCOMPARE(findSignatures(dir.filePath("other.txt")), QStringList{});
    }

    void findsSignedData_data()
    {
        QTest::addColumn<QString>("signatureName");
        QTest::addColumn<QString>("signatureFixture");
        QTest::addColumn<QString>("dataName");
        QTest::addColumn<QString>("expected");
        QTest::newRow("detached signature") << "data.txt.sig" << "data.txt.sig" << "data.txt" << "data.txt";
        QTest::newRow("armored") << "data.txt.asc" << "data.txt.asc" << "data.txt" << "data.txt";
        // The CMS fixture carries the opaque and clear-signed flags too, so DetachedSignature has
        // to be looked for among other flags, not compared as the whole value.
        QTest::newRow("CMS") << "data.txt.p7s" << "cms-detached.p7s" << "data.txt" << "data.txt";
        QTest::newRow("upper case extension") << "data.txt.SIG" << "data.txt.sig" << "data.txt" << "data.txt";
        QTest::newRow("no signed data") << "data.txt.sig" << "data.txt.sig" << "" << "";
        // The name fits and data.txt exists, but the content is a key, so nothing may be returned.
        QTest::newRow("not a detached signature") << "data.txt.asc" << "key.asc" << "data.txt" << "";
        // "signatur" is the name without its last letter. It exists so that cutting one character
        // off a name without a dot would be noticed.
        QTest::newRow("no dot") << "signature" << "data.txt.sig" << "signatur" << "";
        // Cutting off the extension would leave an empty name, that is the folder itself, which
        // exists but is not signed data.
        QTest::newRow("only an extension") << ".sig" << "data.txt.sig" << "" << "";
    }
    void findsSignedData()
    {
        QFETCH(QString, signatureName);
        QFETCH(QString, signatureFixture);
        QFETCH(QString, dataName);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(writeFile(dir.filePath(signatureName), fixtureContent(signatureFixture)));
        if (!dataName.isEmpty()) {
            QVERIFY(writeFile(dir.filePath(dataName), fixtureContent("data.txt")));
        }
        // An empty expected name can't go through filePath(), which would return the folder's path
        // instead of an empty string.
        QCOMPARE(findSignedData(dir.filePath(signatureName)), expected.isEmpty() ? QString() : dir.filePath(expected));
    }

    void outputNames_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("output");
        QTest::newRow("archive") << "/tmp/archive.tar.gpg" << "/tmp/archive.tar";
        // A name whose extension has no class is kept whole and gets ".out" added, so the output
        // never has the name of the input.
        QTest::newRow("unknown extension") << "notes.txt" << "notes.txt.out";
        QTest::newRow("upper case") << "X.GPG" << "X";
        QTest::newRow("signature") << "dir/data.txt.sig" << "dir/data.txt";
        QTest::newRow("no extension") << "dir/data" << "dir/data.out";
        // Nothing would be left of the file name without the extension, so it is treated like an
        // unknown one.
        QTest::newRow("only an extension") << "dir/.gpg" << "dir/.gpg.out";
        QTest::newRow("only an extension, no folder") << ".asc" << ".asc.out";
        // The extension after the dot is empty and thus unknown. The dot stays, which gives two in
        // a row.
        QTest::newRow("trailing dot") << "dir/data." << "dir/data..out";
    }
    void outputNames()
    {
        QFETCH(QString, input);
        QFETCH(QString, output);
        QCOMPARE(outputFileName(input), output);
    }

    void outputExtensions_data()
    {
        QTest::addColumn<unsigned int>("classification");
        QTest::addColumn<bool>("usePGPFileExt");
        QTest::addColumn<QString>("extension");
        const unsigned int pgpBinaryCipher = Class::OpenPGP | Class::Binary | Class::CipherText;
        // .gpg and .pgp have the same value, 0x87A6, so both cover this class and only the flag
        // decides between them. It has no effect on armored output, as the row for "asc" shows.
        QTest::newRow("OpenPGP binary, pgp preferred") << pgpBinaryCipher << true << "pgp";
        QTest::newRow("OpenPGP binary") << pgpBinaryCipher << false << "gpg";
        QTest::newRow("OpenPGP armored") << (Class::OpenPGP | Class::Ascii | Class::CipherText) << true << "asc";
        QTest::newRow("CMS binary") << (Class::CMS | Class::Binary | Class::CipherText) << false << "p7m";
        QTest::newRow("CMS signature") << (Class::CMS | Class::Binary | Class::DetachedSignature) << false << "p7s";
        // The signature flags are 0x0012. The value of .gpg shares only 0x0002 with them, while
        // 0x001E of .sig contains both.
        QTest::newRow("OpenPGP signature") << (Class::OpenPGP | Class::Binary | Class::DetachedSignature) << false << "sig";
        // No flag is asked for, so every extension fits and the first in the table is returned.
        QTest::newRow("nothing") << 0u << false << "arl";
        QTest::newRow("no extension covers it") << (Class::CMS | Class::OpenPGP) << false << "";
    }
    void outputExtensions()
    {
        QFETCH(unsigned int, classification);
        QFETCH(bool, usePGPFileExt);
        QFETCH(QString, extension);
        QCOMPARE(outputFileExtension(classification, usePGPFileExt), extension);
    }

    void fingerprints_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("expected");
        // Forty digits in both cases of letters: 22 up to the first "F", 10 more numerals, then
        // "abcdef" and "AB".
        const QString forty = "0123456789abcdefABCDEF0123456789abcdefAB";
        QTest::newRow("40") << forty << true;
        QTest::newRow("64") << forty + "0123456789ABCDEF0123abcd" << true;
        QTest::newRow("39") << forty.left(39) << false;
        QTest::newRow("41") << forty + "0" << false;
        // This row and the next two are still 40 characters long, so it is the check of the
        // characters that must reject them, not the length.
        QTest::newRow("letter beyond f") << forty.left(39) + "g" << false;
        QTest::newRow("blank") << forty.left(39) + " " << false;
        QTest::newRow("line feed at the end") << forty.left(39) + "\n" << false;
        QTest::newRow("empty") << "" << false;
    }
    void fingerprints()
    {
        QFETCH(QString, text);
        QFETCH(bool, expected);
        QCOMPARE(isFingerprint(text), expected);
    }

    void checksumFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("expected");
        QTest::newRow("output file") << "sha256sum.txt" << true;
        QTest::newRow("pattern") << "release.sha256" << true;
        // The pattern is found within this name, but it has to match the whole name.
        QTest::newRow("match inside only") << "my-sha256sum.txt" << false;
        QTest::newRow("match at the start only") << "sha256sum.txt.bak" << false;
        QTest::newRow("case matters") << "SHA256SUM.TXT" << false;
        QTest::newRow("first alternative") << "SHA256SUMS" << true;
        QTest::newRow("second alternative") << "CHECKSUMS" << true;
        // The pattern is "SHA256SUMS|CHECKSUMS". Anchors put around it without a group would bind
        // to one alternative each, and then this name and "OLDCHECKSUMS" would match.
        QTest::newRow("alternative not anchored alone") << "SHA256SUMS.asc" << false;
        QTest::newRow("alternative at the end only") << "OLDCHECKSUMS" << false;
        // This pattern follows the invalid one in the same definition, so one bad entry must not
        // discard the rest of the list.
        QTest::newRow("pattern after an invalid one") << "data.md5" << true;
        QTest::newRow("invalid pattern never matches") << "(unclosed" << false;
    }
    void checksumFiles()
    {
        QFETCH(QString, name);
        QFETCH(bool, expected);
        // The patterns are compiled at the first call, which warns about the invalid one.
        static bool warned = false;
        // QTest fails a test whose announced message doesn't arrive, so it may be announced for
        // the first row only. A test that compiled the patterns earlier would use up the warning
        // and make this one fail.
        if (!warned) {
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^isChecksumFile ignoring the invalid pattern \"\\(unclosed\""));
            warned = true;
        }
        QCOMPARE(isChecksumFile(file(name)), expected);
    }

    void missingChecksumFile()
    {
        // The name alone would match. The subfolder is needed because the shared folder already
        // holds a sha256sum.txt from the test above.
        QVERIFY(!isChecksumFile(m_dir.filePath("missing/sha256sum.txt")));
    }
};

// The moc file is included below because a class with Q_OBJECT is defined in this source file and
// not in a header.
TAMBER_TEST_MAIN(ClassifyTest)
#include "tst_classify.moc"
