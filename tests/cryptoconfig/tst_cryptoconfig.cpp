// The option tree of the installed gpgconf, over option files written into the test's own GnuPG
// home before the tree is first read.
#include "testenvironment.h"

#include <qgpgme/cryptoconfig.h>
#include <qgpgme/gpgconfcryptoconfig_p.h>

#include <QApplication>
#include <QFile>
#include <QSignalSpy>

using QGpgME::CryptoConfigEntry;

Q_DECLARE_METATYPE(CryptoConfigEntry::ArgType)

namespace
{
const char gpgConf[] =
    "keyserver hkp://keys.example.org:11371/a%2Cb,c\n"
    "completes-needed 3\n"
    "group team=AAAA BBBB\n"
    "group other=CCCC\n"
    "verbose\n"
    "verbose\n"
    "auto-key-import\n";
const char agentConf[] = "default-cache-ttl 900\n";
const char dirmngrConf[] =
    "keyserver hkps://k1.example.net\n"
    "ldapserver ldap.example.com:389:::o=Example\n"
    "ldapserver ldap2.example.com::::dc=example,dc=com:starttls\n";

void writeHomeFile(const QString &name, const QByteArray &contents)
{
    QFile file(Tamber::Tests::gnupgHome() + QLatin1Char('/') + name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(contents), contents.size());
}

QByteArray readHomeFile(const QString &name)
{
    QFile file(Tamber::Tests::gnupgHome() + QLatin1Char('/') + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The value line of an option as a separate gpgconf process lists it.
QByteArray listedLine(const QString &component, const QByteArray &option)
{
    QByteArray output;
    if (Tamber::Tests::runGnuPG(QStringLiteral("gpgconf"), {QStringLiteral("--list-options"), component}, {}, &output) != 0) {
        return QByteArray("gpgconf failed");
    }
    for (const QByteArray &line : output.split('\n')) {
        if (line.startsWith(option + ':')) {
            return line;
        }
    }
    return QByteArray();
}

QByteArray listedValue(const QString &component, const QByteArray &option)
{
    return listedLine(component, option).split(':').value(9);
}

QGpgME::GpgConfCryptoConfig *gpgconfTree()
{
    return dynamic_cast<QGpgME::GpgConfCryptoConfig *>(QGpgME::cryptoConfig());
}
}

class CryptoConfigTest : public QObject
{
    Q_OBJECT

    QGpgME::CryptoConfig *config = nullptr;

    CryptoConfigEntry *entry(const char *component, const char *name) const
    {
        return config->entry(QString::fromLatin1(component), QString::fromLatin1(name));
    }

private Q_SLOTS:
    void initTestCase()
    {
        writeHomeFile(QStringLiteral("gpg.conf"), gpgConf);
        writeHomeFile(QStringLiteral("gpg-agent.conf"), agentConf);
        writeHomeFile(QStringLiteral("dirmngr.conf"), dirmngrConf);
        config = QGpgME::cryptoConfig();
        QVERIFY(config);
        QVERIFY(gpgconfTree());
        QCOMPARE(QGpgME::cryptoConfig(), config);
    }

    void components()
    {
        const QStringList components = config->componentList();
        for (const char *name : {"gpg", "gpgsm", "gpg-agent", "dirmngr", "scdaemon"}) {
            QVERIFY2(components.contains(QString::fromLatin1(name)), name);
        }
        QCOMPARE(config->component(QStringLiteral("gpg"))->name(), QStringLiteral("gpg"));
        QCOMPARE(config->component(QStringLiteral("gpg"))->description(), QStringLiteral("OpenPGP"));
        QVERIFY(!config->component(QStringLiteral("no-such-component")));
        QVERIFY2(gpgconfTree()->errors().isEmpty(), qPrintable(gpgconfTree()->errors().join(QLatin1Char('\n'))));
    }

    void groups()
    {
        const QGpgME::CryptoConfigComponent *const gpg = config->component(QStringLiteral("gpg"));
        const QStringList groups = gpg->groupList();
        QVERIFY(groups.contains(QStringLiteral("Monitor")));
        QVERIFY(groups.contains(QStringLiteral("Configuration")));
        const QGpgME::CryptoConfigGroup *const monitor = gpg->group(QStringLiteral("Monitor"));
        QVERIFY(monitor);
        QCOMPARE(monitor->name(), QStringLiteral("Monitor"));
        QCOMPARE(monitor->description(), QStringLiteral("Options controlling the diagnostic output"));
        QCOMPARE(monitor->level(), CryptoConfigEntry::Level_Basic);
        QCOMPARE(monitor->path(), QStringLiteral("gpg/Monitor"));
        QVERIFY(monitor->entryList().contains(QStringLiteral("verbose")));
        QCOMPARE(monitor->entry(QStringLiteral("verbose"))->path(), QStringLiteral("gpg/Monitor/verbose"));
        QVERIFY(!monitor->entry(QStringLiteral("keyserver")));
        QVERIFY(!gpg->group(QStringLiteral("NoSuchGroup")));
        // A component without options has no group.
        if (const QGpgME::CryptoConfigComponent *const pinentry = config->component(QStringLiteral("pinentry"))) {
            QVERIFY(pinentry->groupList().isEmpty());
        }
    }

    void entryLookup()
    {
        QVERIFY(entry("gpg", "completes-needed"));
        QVERIFY(!entry("gpg", "no-such-option"));
        QVERIFY(!entry("no-such-component", "verbose"));
        QVERIFY(!entry("gpg", ""));
    }

    void attributes_data()
    {
        QTest::addColumn<QString>("component");
        QTest::addColumn<QString>("name");
        QTest::addColumn<CryptoConfigEntry::ArgType>("argType");
        QTest::addColumn<bool>("isList");
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("isReadOnly");
        QTest::addColumn<bool>("isRuntime");

        // gpgconf's type 37 (alias list) appears as its alternate type, string.
        QTest::newRow("gpg group") << "gpg" << "group" << CryptoConfigEntry::ArgType_String << true << 1 << false << false;
        QTest::newRow("gpg verbose") << "gpg" << "verbose" << CryptoConfigEntry::ArgType_None << true << 0 << false << false;
        QTest::newRow("gpg completes-needed") << "gpg" << "completes-needed" << CryptoConfigEntry::ArgType_Int << false << 3 << false << false;
        QTest::newRow("gpg log-file") << "gpg" << "log-file" << CryptoConfigEntry::ArgType_Path << false << 1 << false << false;
        QTest::newRow("gpg compliance_de_vs") << "gpg" << "compliance_de_vs" << CryptoConfigEntry::ArgType_Int << false << 3 << true << false;
        QTest::newRow("agent default-cache-ttl") << "gpg-agent" << "default-cache-ttl" << CryptoConfigEntry::ArgType_UInt << false << 0 << false << true;
        QTest::newRow("dirmngr ldapserver") << "dirmngr" << "ldapserver" << CryptoConfigEntry::ArgType_LDAPURL << true << 0 << false << false;
    }
    void attributes()
    {
        QFETCH(QString, component);
        QFETCH(QString, name);
        const CryptoConfigEntry *const e = config->entry(component, name);
        QVERIFY(e);
        QTEST(e->argType(), "argType");
        QTEST(e->isList(), "isList");
        QTEST(static_cast<int>(e->level()), "level");
        QTEST(e->isReadOnly(), "isReadOnly");
        QTEST(e->isRuntime(), "isRuntime");
        QCOMPARE(e->name(), name);
        QVERIFY(e->path().startsWith(component + QLatin1Char('/')));
        QVERIFY(e->path().endsWith(QLatin1Char('/') + name));
        QVERIFY(!e->isDirty());
    }

    void valuesFromOptionFiles()
    {
        // gpgconf escapes "%" and ","; the entry gives the text as written in the file.
        QCOMPARE(entry("gpg", "keyserver")->stringValue(), QStringLiteral("hkp://keys.example.org:11371/a%2Cb,c"));
        QVERIFY(entry("gpg", "keyserver")->isSet());
        QCOMPARE(entry("gpg", "completes-needed")->intValue(), 3);
        QCOMPARE(entry("gpg", "group")->stringValueList(),
                 (QStringList{QStringLiteral("team=AAAA BBBB"), QStringLiteral("other=CCCC")}));
        QCOMPARE(entry("gpg", "verbose")->numberOfTimesSet(), 2u);
        QVERIFY(entry("gpg", "auto-key-import")->boolValue());
        QVERIFY(!entry("gpg", "include-key-block")->boolValue());
        QCOMPARE(entry("gpg-agent", "default-cache-ttl")->uintValue(), 900u);
        QCOMPARE(entry("dirmngr", "keyserver")->stringValue(), QStringLiteral("hkps://k1.example.net"));
        const QList<QUrl> servers = entry("dirmngr", "ldapserver")->urlValueList();
        QCOMPARE(servers.size(), 2);
        QCOMPARE(servers.at(0).scheme(), QStringLiteral("ldap"));
        QCOMPARE(servers.at(0).host(), QStringLiteral("ldap.example.com"));
        QCOMPARE(servers.at(0).port(), 389);
        QCOMPARE(servers.at(0).query(), QStringLiteral("o=Example"));
        QCOMPARE(servers.at(1).host(), QStringLiteral("ldap2.example.com"));
        QCOMPARE(servers.at(1).port(), -1);
        QCOMPARE(servers.at(1).query(), QStringLiteral("dc=example,dc=com"));
        QCOMPARE(servers.at(1).fragment(), QStringLiteral("starttls"));
    }

    void defaultsWhenNotSet()
    {
        const CryptoConfigEntry *const timeout = entry("dirmngr", "ldaptimeout");
        QVERIFY(!timeout->isSet());
        QVERIFY(timeout->isDefault());
        QCOMPARE(timeout->intValue(), 15);
        QCOMPARE(timeout->defaultValue(), QVariant(15));
        const CryptoConfigEntry *const compliance = entry("gpg", "compliance");
        QCOMPARE(compliance->stringValue(), QStringLiteral("gnupg"));
        QVERIFY(!entry("gpg", "default-key")->isSet());
        QCOMPARE(entry("gpg", "default-key")->stringValue(), QString());
        QVERIFY(!entry("gpg", "default-key")->defaultValue().isValid());
    }

    // Getters of another type or shape than the entry's give neutral values.
    void neutralValuesForOtherTypes()
    {
        const CryptoConfigEntry *const keyserver = entry("gpg", "keyserver");
        QCOMPARE(keyserver->intValue(), 0);
        QVERIFY(!keyserver->boolValue());
        QVERIFY(keyserver->stringValueList().isEmpty());
        QVERIFY(keyserver->urlValue().isEmpty());
        const CryptoConfigEntry *const group = entry("gpg", "group");
        QCOMPARE(group->stringValue(), QString());
        QVERIFY(!entry("gpg", "verbose")->boolValue());
        QVERIFY(entry("gpg", "completes-needed")->intValueList().empty());
    }

    void readOnlyEntryIgnoresSetters()
    {
        CryptoConfigEntry *const deVs = entry("gpg", "compliance_de_vs");
        QVERIFY(deVs->isReadOnly());
        const int before = deVs->intValue();
        deVs->setIntValue(before + 1);
        deVs->resetToDefault();
        QCOMPARE(deVs->intValue(), before);
        QVERIFY(!deVs->isDirty());
    }

    void lineBreaksAreRefused()
    {
        CryptoConfigEntry *const keyserver = entry("gpg", "keyserver");
        const QString before = keyserver->stringValue();
        keyserver->setStringValue(QStringLiteral("hkps://a.example\nexec-path /tmp"));
        QCOMPARE(keyserver->stringValue(), before);
        QVERIFY(!keyserver->isDirty());
        CryptoConfigEntry *const group = entry("gpg", "group");
        group->setStringValueList({QStringLiteral("a=B"), QStringLiteral("c=D\rverbose")});
        QCOMPARE(group->stringValueList().size(), 2);
        QVERIFY(!group->isDirty());
    }

    void changeAndSync()
    {
        const QString keyserverValue = QStringLiteral("hkps://k.example.org/p%20q,r:s\"t");
        CryptoConfigEntry *const keyserver = entry("gpg", "keyserver");
        CryptoConfigEntry *const completes = entry("gpg", "completes-needed");
        CryptoConfigEntry *const group = entry("gpg", "group");
        CryptoConfigEntry *const autoImport = entry("gpg", "auto-key-import");
        CryptoConfigEntry *const includeKeyBlock = entry("gpg", "include-key-block");
        CryptoConfigEntry *const verbose = entry("gpg", "verbose");
        CryptoConfigEntry *const ttl = entry("gpg-agent", "default-cache-ttl");
        CryptoConfigEntry *const ldap = entry("dirmngr", "ldapserver");

        keyserver->setStringValue(keyserverValue);
        completes->setIntValue(5);
        group->setStringValueList({QStringLiteral("crew=DDDD"), QStringLiteral("x,y=E:F")});
        autoImport->setBoolValue(false);
        includeKeyBlock->setBoolValue(true);
        verbose->setNumberOfTimesSet(1);
        ttl->setUIntValue(1200);
        QUrl server;
        server.setScheme(QStringLiteral("ldap"));
        server.setHost(QStringLiteral("new.example.org"));
        server.setPort(636);
        server.setQuery(QStringLiteral("o=New"));
        ldap->setURLValueList({ldap->urlValueList().at(1), server});
        for (const CryptoConfigEntry *e : {keyserver, completes, group, autoImport, includeKeyBlock, verbose, ttl, ldap}) {
            QVERIFY2(e->isDirty(), qPrintable(e->path()));
        }

        config->sync(false);
        QVERIFY2(gpgconfTree()->errors().isEmpty(), qPrintable(gpgconfTree()->errors().join(QLatin1Char('\n'))));

        // The same entry objects, now clean, hold what gpgconf lists after the write.
        QVERIFY(!keyserver->isDirty());
        QCOMPARE(keyserver->stringValue(), keyserverValue);
        QCOMPARE(completes->intValue(), 5);
        QVERIFY(!autoImport->boolValue());
        QVERIFY(!autoImport->isSet());

        // A second process reads the files gpgconf wrote.
        QCOMPARE(listedValue(QStringLiteral("gpg"), "keyserver"), QByteArray("\"hkps%3a//k.example.org/p%2520q%2cr%3as\"t"));
        QCOMPARE(listedValue(QStringLiteral("gpg"), "completes-needed"), QByteArray("5"));
        QCOMPARE(listedValue(QStringLiteral("gpg"), "group"), QByteArray("\"crew=DDDD,\"x%2cy=E%3aF"));
        QCOMPARE(listedValue(QStringLiteral("gpg"), "auto-key-import"), QByteArray());
        QCOMPARE(listedValue(QStringLiteral("gpg"), "include-key-block"), QByteArray("1"));
        QCOMPARE(listedValue(QStringLiteral("gpg"), "verbose"), QByteArray("1"));
        QCOMPARE(listedValue(QStringLiteral("gpg-agent"), "default-cache-ttl"), QByteArray("1200"));
        QCOMPARE(listedValue(QStringLiteral("dirmngr"), "ldapserver"),
                 QByteArray("\"ldap2.example.com%3a%3a%3a%3adc=example%2cdc=com%3astarttls,\"new.example.org%3a636%3a%3a%3ao=New"));

        // And a tree read anew gives the same values.
        config->clear();
        QCOMPARE(entry("gpg", "keyserver")->stringValue(), keyserverValue);
        QCOMPARE(entry("gpg", "group")->stringValueList(), (QStringList{QStringLiteral("crew=DDDD"), QStringLiteral("x,y=E:F")}));
        QCOMPARE(entry("gpg", "verbose")->numberOfTimesSet(), 1u);
        QVERIFY(entry("gpg", "include-key-block")->boolValue());
        QCOMPARE(entry("gpg-agent", "default-cache-ttl")->uintValue(), 1200u);
        const QList<QUrl> servers = entry("dirmngr", "ldapserver")->urlValueList();
        QCOMPARE(servers.size(), 2);
        QCOMPARE(servers.at(1), server);
    }

    void resetToDefaultRemovesTheOption()
    {
        CryptoConfigEntry *const completes = entry("gpg", "completes-needed");
        QVERIFY(completes->isSet());
        completes->resetToDefault();
        QVERIFY(completes->isDirty());
        QVERIFY(completes->isDefault());
        config->sync(true);
        QVERIFY(gpgconfTree()->errors().isEmpty());
        QVERIFY(!completes->isSet());
        QCOMPARE(listedValue(QStringLiteral("gpg"), "completes-needed"), QByteArray());
        // gpgconf leaves the old line behind as a comment.
        for (const QByteArray &line : readHomeFile(QStringLiteral("gpg.conf")).split('\n')) {
            QVERIFY2(!line.startsWith("completes-needed"), line.constData());
        }
    }

    void emptyTextUnsetsTheOption()
    {
        CryptoConfigEntry *const keyserver = entry("gpg", "keyserver");
        keyserver->setStringValue(QString());
        QVERIFY(keyserver->isDirty());
        QVERIFY(!keyserver->isSet());
        config->sync(false);
        QCOMPARE(listedValue(QStringLiteral("gpg"), "keyserver"), QByteArray());
    }

    void syncWithoutChangesRunsNothing()
    {
        const QByteArray before = readHomeFile(QStringLiteral("gpg.conf"));
        config->sync(false);
        QCOMPARE(readHomeFile(QStringLiteral("gpg.conf")), before);
    }

    void clearDropsUnsyncedValues()
    {
        entry("gpg", "completes-needed")->setIntValue(7);
        config->clear();
        QVERIFY(!entry("gpg", "completes-needed")->isSet());
        QVERIFY(!entry("gpg", "completes-needed")->isDirty());
    }
};

TAMBER_TEST_MAIN(CryptoConfigTest)

#include "tst_cryptoconfig.moc"
