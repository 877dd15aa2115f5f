// Typed reads of GnuPG's options from option files written into the test's GnuPG home, and the test
// overrides of int and string values.
#include "environment/cryptoconfigvalues.h"
#include "environment/fakecryptoconfigintvalue.h"
#include "environment/fakecryptoconfigstringvalue.h"
#include "environment/keyserverconfig.h"
#include "testenvironment.h"

#include <qgpgme/cryptoconfig.h>

#include <QApplication>
#include <QDir>
#include <QFile>

using namespace Tamber;

namespace
{
bool writeOptionFile(const char *name, const QByteArray &content)
{
    // The name is resolved inside the test's GnuPG home, so the file lands where the option tree
    // of this run reads it.
    QFile file(QDir(Tests::gnupgHome()).filePath(QString::fromLatin1(name)));
    // WriteOnly alone truncates, so a shorter text leaves no tail of an earlier one. A failed open
    // or a short write gives false, and the QFile closes itself on return, before anyone rereads
    // the options.
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// Option files as a user writes them; read at the first use of the option tree.
bool writeOptionFiles(const QByteArray &gpgKeyserver, bool withDirectoryServers)
{
    // One option of each kind that the data rows need: a plain flag, a flag that counts as a list,
    // and a string.
    QByteArray gpg = "disable-dirmngr\nverbose\ncompliance gnupg\n";
    // An empty argument leaves the option out altogether, which differs from writing it with an
    // empty value.
    if (!gpgKeyserver.isEmpty()) {
        gpg += "keyserver " + gpgKeyserver + '\n';
    }
    QByteArray gpgsm = "include-certs 1\n";
    // Stays empty without directory servers but is written all the same, so that entries of an
    // earlier call disappear from dirmngr.conf.
    QByteArray dirmngr;
    if (withDirectoryServers) {
        // The hosts differ on purpose: example.net for gpgsm and example.com for dirmngr, so
        // urlLists() can tell which component a list came from.
        gpgsm += "keyserver ldap.example.net:389::::o=Example\n";
        dirmngr += "ldapserver ldap.example.com:389:::dc=example,dc=com\n";
    }
    // The chain stops at the first failure and leaves the remaining files as they were, so a
    // caller must check the result before it trusts any of them.
    return writeOptionFile("gpg.conf", gpg) && writeOptionFile("gpgsm.conf", gpgsm) && writeOptionFile("dirmngr.conf", dirmngr);
}

// Drops the tree read so far, so that the next read sees the option files as they are now.
void rereadOptions()
{
    // Clearing discards the components and entries of the tree, so a pointer from
    // getCryptoConfigEntry() must not be used after this call.
    if (QGpgME::CryptoConfig *config = QGpgME::cryptoConfig()) {
        config->clear();
    }
}
}

// QtTest runs the slots in the order of their declaration. The tests up to
// nullNamesAreEmptyNames() share the files that initTestCase() wrote, so a test that rewrites them
// belongs after those.
class CryptoConfigValuesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Must precede the first call of cryptoConfig(): the tree is kept once read, and files
        // written later would go unnoticed until rereadOptions().
        QVERIFY(writeOptionFiles("hkps://keys.example.org", true));
        // A failure in initTestCase() makes QtTest skip the test functions, so they may rely on a
        // tree that is not null.
        QVERIFY(QGpgME::cryptoConfig());
    }

    void entryLookup()
    {
        const QGpgME::CryptoConfig *config = QGpgME::cryptoConfig();
        const QGpgME::CryptoConfigEntry *entry = getCryptoConfigEntry(config, "gpg", "keyserver");
        QVERIFY(entry);
        QCOMPARE(entry->name(), QStringLiteral("keyserver"));
        // The misses one by one: no tree, an unknown option in a known component, an unknown
        // component, and null names with a valid tree. Each must end in a null pointer and not in
        // a crash.
        QVERIFY(!getCryptoConfigEntry(nullptr, "gpg", "keyserver"));
        QVERIFY(!getCryptoConfigEntry(config, "gpg", "no-such-option"));
        QVERIFY(!getCryptoConfigEntry(config, "no-such-component", "keyserver"));
        QVERIFY(!getCryptoConfigEntry(config, nullptr, nullptr));
    }

    void boolValues_data()
    {
        QTest::addColumn<QByteArray>("component");
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<bool>("value");
        QTest::newRow("set flag") << QByteArray("gpg") << QByteArray("disable-dirmngr") << true;
        // The same option name is set in gpg.conf but not in gpgsm.conf, so this row also shows
        // that components are not mixed up.
        QTest::newRow("flag not set") << QByteArray("gpgsm") << QByteArray("disable-dirmngr") << false;
        // gpg.conf does contain "verbose", yet the result is false: the option may be repeated and
        // so is no plain flag.
        QTest::newRow("flag that is a list") << QByteArray("gpg") << QByteArray("verbose") << false;
        QTest::newRow("string option") << QByteArray("gpg") << QByteArray("keyserver") << false;
        QTest::newRow("no such option") << QByteArray("gpg") << QByteArray("no-such-option") << false;
        QTest::newRow("no such component") << QByteArray("no-such-component") << QByteArray("verbose") << false;
    }
    void boolValues()
    {
        QFETCH(QByteArray, component);
        QFETCH(QByteArray, entry);
        QFETCH(bool, value);
        QCOMPARE(getCryptoConfigBoolValue(component.constData(), entry.constData()), value);
    }

    void intValues_data()
    {
        QTest::addColumn<QByteArray>("component");
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<int>("value");
        // The file says 1 while intValues() passes 42 as the default, so the result tells whether
        // the option was read or the default was returned.
        QTest::newRow("set int") << QByteArray("gpgsm") << QByteArray("include-certs") << 1;
        QTest::newRow("string option gives the default") << QByteArray("gpg") << QByteArray("keyserver") << 42;
        // A number too, but an unsigned one: the int read treats it as a type mismatch and does
        // not convert.
        QTest::newRow("unsigned option gives the default") << QByteArray("gpg-agent") << QByteArray("default-cache-ttl") << 42;
        QTest::newRow("no such option") << QByteArray("gpgsm") << QByteArray("no-such-option") << 42;
    }
    void intValues()
    {
        QFETCH(QByteArray, component);
        QFETCH(QByteArray, entry);
        QFETCH(int, value);
        QCOMPARE(getCryptoConfigIntValue(component.constData(), entry.constData(), 42), value);
    }

    void stringValues_data()
    {
        QTest::addColumn<QByteArray>("component");
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QString>("value");
        QTest::newRow("set string") << QByteArray("gpg") << QByteArray("keyserver") << QStringLiteral("hkps://keys.example.org");
        QTest::newRow("another set string") << QByteArray("gpg") << QByteArray("compliance") << QStringLiteral("gnupg");
        // A set option of another type gives a null string, not the text "1".
        QTest::newRow("int option") << QByteArray("gpgsm") << QByteArray("include-certs") << QString();
        QTest::newRow("no such option") << QByteArray("gpg") << QByteArray("no-such-option") << QString();
    }
    void stringValues()
    {
        QFETCH(QByteArray, component);
        QFETCH(QByteArray, entry);
        QFETCH(QString, value);
        const QString read = getCryptoConfigStringValue(component.constData(), entry.constData());
        QCOMPARE(read, value);
        // QCOMPARE takes a null and an empty QString as equal, so only this line tells "no value"
        // from "empty value".
        QCOMPARE(read.isNull(), value.isNull());
    }

    void urlLists_data()
    {
        QTest::addColumn<QByteArray>("component");
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QString>("host");
        QTest::newRow("dirmngr's LDAP servers") << QByteArray("dirmngr") << QByteArray("ldapserver") << QStringLiteral("ldap.example.com");
        QTest::newRow("gpgsm's keyservers") << QByteArray("gpgsm") << QByteArray("keyserver") << QStringLiteral("ldap.example.net");
        // Rows with a null host expect an empty list: this option is a string but no list, and the
        // next is a list but holds no strings.
        QTest::newRow("single string") << QByteArray("gpg") << QByteArray("keyserver") << QString();
        QTest::newRow("list of flags") << QByteArray("gpg") << QByteArray("verbose") << QString();
        QTest::newRow("no such option") << QByteArray("dirmngr") << QByteArray("LDAP Server") << QString();
    }
    void urlLists()
    {
        QFETCH(QByteArray, component);
        QFETCH(QByteArray, entry);
        QFETCH(QString, host);
        const QList<QUrl> urls = getCryptoConfigUrlList(component.constData(), entry.constData());
        if (host.isEmpty()) {
            QVERIFY(urls.isEmpty());
        } else {
            // The size comes first because a failed QCOMPARE leaves the function, which keeps
            // first() from being called on an empty list.
            QCOMPARE(urls.size(), 1);
            QCOMPARE(urls.first().host(), host);
        }
    }

    void settingsFromOptionFiles()
    {
        QCOMPARE(keyserver(), QStringLiteral("hkps://keys.example.org"));
        QVERIFY(haveX509DirectoryServerConfigured());
    }

    void overridesWinOverOptionFiles()
    {
        {
            // The values differ from both the file's 1 and the default 42, so each comparison
            // identifies its source. The objects live only to the end of the inner block.
            const Tests::FakeCryptoConfigIntValue fakeInt("gpgsm", "include-certs", -1);
            const Tests::FakeCryptoConfigStringValue fakeString("gpg", "keyserver", QStringLiteral("hkp://fake.example"));
            QCOMPARE(getCryptoConfigIntValue("gpgsm", "include-certs", 42), -1);
            QCOMPARE(getCryptoConfigStringValue("gpg", "keyserver"), QStringLiteral("hkp://fake.example"));
            QCOMPARE(keyserver(), QStringLiteral("hkp://fake.example"));
        }
        // The file values are back without a reread: ending the overrides is enough.
        QCOMPARE(getCryptoConfigIntValue("gpgsm", "include-certs", 42), 1);
        QCOMPARE(getCryptoConfigStringValue("gpg", "keyserver"), QStringLiteral("hkps://keys.example.org"));
    }

    // Overrides are kept apart by type, component and exact name.
    void overridesMatchExactly()
    {
        // The types are crossed deliberately: an int for a string option and a string for an int
        // option. Each override answers only reads of its own type; the other read still reaches
        // the file.
        const Tests::FakeCryptoConfigIntValue fakeInt("gpg", "keyserver", 7);
        const Tests::FakeCryptoConfigStringValue fakeString("gpgsm", "include-certs", QStringLiteral("seven"));
        QCOMPARE(getCryptoConfigIntValue("gpg", "keyserver", 42), 7);
        QCOMPARE(getCryptoConfigStringValue("gpg", "keyserver"), QStringLiteral("hkps://keys.example.org"));
        QCOMPARE(getCryptoConfigIntValue("gpgsm", "include-certs", 42), 1);
        QCOMPARE(getCryptoConfigStringValue("gpgsm", "include-certs"), QStringLiteral("seven"));
        // A different case matches neither the override nor an option, so the default 42 comes
        // back and not 7.
        QCOMPARE(getCryptoConfigIntValue("GPG", "keyserver", 42), 42);
        QCOMPARE(getCryptoConfigIntValue("gpg", "Keyserver", 42), 42);
    }

    // Destroying the later object removes the pair's override; the earlier value is not restored.
    void nestedOverridesOfOnePair()
    {
        // Held by pointer so that it can outlive the inner object and still be destroyed at a
        // chosen point.
        auto first = std::make_unique<Tests::FakeCryptoConfigStringValue>("gpg", "compliance", QStringLiteral("de-vs"));
        {
            const Tests::FakeCryptoConfigStringValue second("gpg", "compliance", QStringLiteral("openpgp"));
            QCOMPARE(getCryptoConfigStringValue("gpg", "compliance"), QStringLiteral("openpgp"));
        }
        // The value of gpg.conf shows through although the first object is still alive with
        // "de-vs".
        QCOMPARE(getCryptoConfigStringValue("gpg", "compliance"), QStringLiteral("gnupg"));
        // The pair has no override left at this point, so the destructor must cope with finding
        // nothing to remove.
        first.reset();
        QCOMPARE(getCryptoConfigStringValue("gpg", "compliance"), QStringLiteral("gnupg"));
    }

    void overrideKeepsItsOwnNames()
    {
        QByteArray component("gpgsm");
        QByteArray entry("include-certs");
        const Tests::FakeCryptoConfigIntValue fake(component.constData(), entry.constData(), 3);
        // Overwrites the very buffers whose pointers went to the constructor. Had the override
        // kept the pointers, the read below would miss it and return 1 from gpgsm.conf.
        component.fill('x');
        entry.fill('x');
        QCOMPARE(getCryptoConfigIntValue("gpgsm", "include-certs", 42), 3);
    }

    void nullNamesAreEmptyNames()
    {
        const Tests::FakeCryptoConfigIntValue fake(nullptr, nullptr, 5);
        // Null and "" are the same key, so either spelling finds the override. The reads of other
        // types below get their "nothing" result, since the override is an int.
        QCOMPARE(getCryptoConfigIntValue(nullptr, nullptr, 42), 5);
        QCOMPARE(getCryptoConfigIntValue("", "", 42), 5);
        QVERIFY(getCryptoConfigStringValue(nullptr, nullptr).isNull());
        QVERIFY(!getCryptoConfigBoolValue(nullptr, nullptr));
        QVERIFY(getCryptoConfigUrlList(nullptr, nullptr).isEmpty());
    }

    // Keep last: rewrites the option files.
    void changedOptionFiles_data()
    {
        QTest::addColumn<QByteArray>("gpgKeyserver");
        QTest::addColumn<QString>("keyserver");
        QTest::newRow("none by scheme") << QByteArray("hkp://none") << QStringLiteral("none");
        QTest::newRow("upper case NONE") << QByteArray("hkp://NONE") << QStringLiteral("hkp://NONE");
    }
    void changedOptionFiles()
    {
        QFETCH(QByteArray, gpgKeyserver);
        QFETCH(QString, keyserver);
        QVERIFY(writeOptionFiles(gpgKeyserver, false));
        // Without this the tree cached by the earlier tests would still answer with the old
        // server.
        rereadOptions();
        // Qualified because the fetched local variable of the same name hides the function.
        QCOMPARE(Tamber::keyserver(), keyserver);
        QVERIFY(!haveX509DirectoryServerConfigured());
    }

    void dirmngrKeyserverWhenGpgHasNone()
    {
        QVERIFY(writeOptionFiles(QByteArray(), false));
        // Must follow writeOptionFiles(), which writes an empty dirmngr.conf and would wipe this
        // line.
        QVERIFY(writeOptionFile("dirmngr.conf", "keyserver hkps://dirmngr.example.org\n"));
        rereadOptions();
        // Pins the precondition: with nothing from gpg, the value below can only come from
        // dirmngr.
        QVERIFY(getCryptoConfigStringValue("gpg", "keyserver").isEmpty());
        QCOMPARE(keyserver(), QStringLiteral("hkps://dirmngr.example.org"));
    }
};

TAMBER_TEST_MAIN(CryptoConfigValuesTest)

#include "tst_cryptoconfigvalues.moc"
