// The option tree over a stand-in gpgconf that prints what each test gives it and records what it is
// asked to write: odd and broken listings, the decoding of gpgconf's format, the encoding of writes.
#include "testenvironment.h"

#include <qgpgme/cryptoconfig.h>
#include <qgpgme/gpgconfcryptoconfig_p.h>
#include <qgpgme/gpgconfformat_p.h>
#include <qgpgme/ldapserverurl_p.h>

#include <QApplication>
#include <QDir>
#include <QFile>

#include <gpgme.h>

using QGpgME::CryptoConfigEntry;

Q_DECLARE_METATYPE(CryptoConfigEntry::ArgType)

namespace
{
// Answers like gpgconf from files beside it; "changes" collects the arguments and input of every
// write.
const char fakeGpgConf[] =
    "#!/bin/sh\n"
    "here=$(dirname \"$0\")\n"
    "case \"$1\" in\n"
    "--version) echo 'gpgconf (GnuPG) 2.2.40'; exit 0 ;;\n"
    "--list-components) cat \"$here/components\"; exit \"$(cat \"$here/components.exit\" 2>/dev/null || echo 0)\" ;;\n"
    "--list-options)\n"
    "  if [ -f \"$here/options-$2\" ]; then cat \"$here/options-$2\"; exit 0; fi\n"
    "  echo 'Component not found' >&2; exit 1 ;;\n"
    "--runtime|--change-options)\n"
    "  echo \"$*\" >> \"$here/changes\"; cat >> \"$here/changes\"\n"
    "  if [ -f \"$here/change.exit\" ]; then echo 'gpgconf: value refused' >&2; exit 1; fi\n"
    "  exit 0 ;;\n"
    "esac\n"
    "exit 2\n";

QString fakeFolder()
{
    return Tamber::Tests::temporaryRoot() + QStringLiteral("/fakegpgconf");
}

QString fakeFile(const QString &name)
{
    return fakeFolder() + QLatin1Char('/') + name;
}

bool writeFile(const QString &path, const QByteArray &contents)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(contents) == contents.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QGpgME::GpgConfCryptoConfig *tree()
{
    return dynamic_cast<QGpgME::GpgConfCryptoConfig *>(QGpgME::cryptoConfig());
}

// The "group/entry" names of a component, in the tree's order.
QStringList entryPaths(const QGpgME::CryptoConfigComponent *component)
{
    QStringList paths;
    if (!component) {
        return paths;
    }
    for (const QString &groupName : component->groupList()) {
        for (const QString &entryName : component->group(groupName)->entryList()) {
            paths.push_back(groupName + QLatin1Char('/') + entryName);
        }
    }
    return paths;
}

const QByteArray gpgComponent = "gpg:OpenPGP:/usr/bin/gpg\n";
const QByteArray monitorGroup = "Monitor:1:0:Diagnostics:0:0::::\n";
}

class CryptoConfigOutputTest : public QObject
{
    Q_OBJECT

    // Clears the stand-in's files and the tree, then gives the stand-in a listing.
    void useListing(const QByteArray &components, const QByteArray &gpgOptions,
                    const QByteArray &gpgsmOptions = QByteArray())
    {
        QDir folder(fakeFolder());
        for (const QString &name : folder.entryList({QStringLiteral("options-*"), QStringLiteral("*.exit"), QStringLiteral("changes")})) {
            QVERIFY(folder.remove(name));
        }
        QVERIFY(writeFile(fakeFile(QStringLiteral("components")), components));
        if (!gpgOptions.isNull()) {
            QVERIFY(writeFile(fakeFile(QStringLiteral("options-gpg")), gpgOptions));
        }
        if (!gpgsmOptions.isNull()) {
            QVERIFY(writeFile(fakeFile(QStringLiteral("options-gpgsm")), gpgsmOptions));
        }
        QGpgME::cryptoConfig()->clear();
    }

    CryptoConfigEntry *gpgEntry(const char *name) const
    {
        return QGpgME::cryptoConfig()->entry(QStringLiteral("gpg"), QString::fromLatin1(name));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(QDir().mkpath(fakeFolder()));
        const QString script = fakeFile(QStringLiteral("gpgconf"));
        QVERIFY(writeFile(script, fakeGpgConf));
        QVERIFY(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        // Before anything asks GPGME for its gpgconf.
        gpgme_check_version(nullptr);
        QCOMPARE(gpgme_set_engine_info(GPGME_PROTOCOL_GPGCONF, QFile::encodeName(script).constData(), nullptr), 0u);
        QVERIFY(QGpgME::cryptoConfig());
        QVERIFY(tree());
    }

    void oddListings_data()
    {
        QTest::addColumn<QByteArray>("components");
        QTest::addColumn<QByteArray>("options");
        QTest::addColumn<QStringList>("expectedComponents");
        QTest::addColumn<QStringList>("expectedEntries");
        QTest::addColumn<bool>("expectErrors");

        const QStringList gpg{QStringLiteral("gpg")};
        static const char garbage[] = "\x01\x02\xff:::\n\x00\x00\xfe";
        QTest::newRow("component line without fields after a good one")
            << QByteArray(gpgComponent + "broken\n") << QByteArray(monitorGroup + "verbose:0:0:v:0:0::::\n") << gpg
            << QStringList{QStringLiteral("Monitor/verbose")} << true;
        QTest::newRow("only component, option line with too few fields")
            << gpgComponent << QByteArray("short:0:0\n") << gpg << QStringList() << true;
        QTest::newRow("flags not a number")
            << gpgComponent << QByteArray(monitorGroup + "verbose:x:0:v:0:0::::\nquiet:0:0:q:0:0::::\n") << gpg
            << QStringList{QStringLiteral("Monitor/quiet")} << true;
        QTest::newRow("unknown type with a basic alternate type")
            << gpgComponent << QByteArray(monitorGroup + "future:0:0:f:40:1::::\"abc\n") << gpg
            << QStringList{QStringLiteral("Monitor/future")} << false;
        QTest::newRow("unknown type without a basic alternate type")
            << gpgComponent << QByteArray(monitorGroup + "future:0:0:f:40:9::::\n") << gpg << QStringList() << true;
        QTest::newRow("file name type with a numeric alternate type")
            << gpgComponent << QByteArray(monitorGroup + "log-file:0:0:f:32:2::::7\n") << gpg << QStringList() << true;
        QTest::newRow("unsigned number too large")
            << gpgComponent << QByteArray(monitorGroup + "big:0:0:b:3:3::::99999999999999\n") << gpg << QStringList() << true;
        QTest::newRow("negative unsigned number")
            << gpgComponent << QByteArray(monitorGroup + "big:0:0:b:3:3::::-1\n") << gpg << QStringList() << true;
        QTest::newRow("int value not a number")
            << gpgComponent << QByteArray(monitorGroup + "num:0:0:n:2:2::::notanumber\n") << gpg << QStringList() << true;
        QTest::newRow("default not a number")
            << gpgComponent << QByteArray(monitorGroup + "num:16:0:n:2:2::x::\n") << gpg << QStringList() << true;
        QTest::newRow("options before any group")
            << gpgComponent << QByteArray("early:0:0:e:1:1::::\"x\n" + monitorGroup + "verbose:0:0:v:0:0::::\n") << gpg
            << QStringList{QStringLiteral("<nogroup>/early"), QStringLiteral("Monitor/verbose")} << false;
        QTest::newRow("carriage returns")
            << QByteArray("gpg:OpenPGP:/usr/bin/gpg\r\n") << QByteArray("Monitor:1:0:d:0:0::::\r\nverbose:0:0:v:0:0::::\r\n")
            << gpg << QStringList{QStringLiteral("Monitor/verbose")} << false;
        QTest::newRow("option listed twice")
            << gpgComponent << QByteArray(monitorGroup + "verbose:0:0:v:0:0::::\nverbose:0:0:v:0:0::::\n") << gpg
            << QStringList{QStringLiteral("Monitor/verbose")} << true;
        QTest::newRow("group listed twice continues it")
            << gpgComponent << QByteArray(monitorGroup + "a:0:0:a:0:0::::\nOther:1:0:o:0:0::::\nb:0:0:b:0:0::::\n" + monitorGroup + "c:0:0:c:0:0::::\n")
            << gpg << QStringList{QStringLiteral("Monitor/a"), QStringLiteral("Monitor/c"), QStringLiteral("Other/b")} << false;
        QTest::newRow("fields added by a later version")
            << QByteArray("gpg:OpenPGP:/usr/bin/gpg:1:1:extra\n") << QByteArray(monitorGroup + "verbose:0:0:v:0:0::::1:new:fields\n")
            << gpg << QStringList{QStringLiteral("Monitor/verbose")} << false;
        QTest::newRow("option without a name")
            << gpgComponent << QByteArray(monitorGroup + ":0:0:n:1:1::::\n") << gpg << QStringList() << true;
        QTest::newRow("binary garbage")
            << gpgComponent << QByteArray(garbage, sizeof garbage - 1) << gpg << QStringList() << true;
        QTest::newRow("component listed twice")
            << QByteArray(gpgComponent + gpgComponent) << QByteArray(monitorGroup + "verbose:0:0:v:0:0::::\n") << gpg
            << QStringList{QStringLiteral("Monitor/verbose")} << true;
        QTest::newRow("no components") << QByteArray("") << QByteArray() << QStringList() << QStringList() << false;
    }
    void oddListings()
    {
        QFETCH(QByteArray, components);
        QFETCH(QByteArray, options);
        QFETCH(bool, expectErrors);
        useListing(components, options);
        const QGpgME::CryptoConfig *const config = QGpgME::cryptoConfig();
        QTEST(config->componentList(), "expectedComponents");
        QTEST(entryPaths(config->component(QStringLiteral("gpg"))), "expectedEntries");
        QCOMPARE(!tree()->errors().isEmpty(), expectErrors);
    }

    void componentListingFails()
    {
        useListing(gpgComponent, monitorGroup);
        QVERIFY(writeFile(fakeFile(QStringLiteral("components.exit")), "1\n"));
        QVERIFY(QGpgME::cryptoConfig()->componentList().isEmpty());
        QCOMPARE(tree()->errors().size(), 1);
        QVERIFY(tree()->errors().first().contains(QLatin1String("exit code 1")));
    }

    void optionListingFailsForOneComponent()
    {
        useListing(gpgComponent + "gpgsm:S/MIME:/usr/bin/gpgsm\n", monitorGroup + "verbose:0:0:v:0:0::::\n");
        const QGpgME::CryptoConfig *const config = QGpgME::cryptoConfig();
        QCOMPARE(config->componentList(), (QStringList{QStringLiteral("gpg"), QStringLiteral("gpgsm")}));
        QVERIFY(config->component(QStringLiteral("gpgsm"))->groupList().isEmpty());
        QCOMPARE(entryPaths(config->component(QStringLiteral("gpg"))), QStringList{QStringLiteral("Monitor/verbose")});
        QCOMPARE(tree()->errors().size(), 1);
        QVERIFY(tree()->errors().first().contains(QLatin1String("Component not found")));
    }

    void textsArePercentDecoded()
    {
        useListing("gpg:Open%3aPGP %25 %c3%a4:/usr/bin/gpg\n",
                   "Monitor:1:2:Diagnostic%3a output:0:0::::\n"
                   "name:0:0:a%3a b%2c c %zz %4:1:1::\"d%3ae::\"v%2cw%3ax%25y\n");
        const QGpgME::CryptoConfig *const config = QGpgME::cryptoConfig();
        QCOMPARE(config->component(QStringLiteral("gpg"))->description(), QStringLiteral("Open:PGP % \u00e4"));
        const QGpgME::CryptoConfigGroup *const group = config->component(QStringLiteral("gpg"))->group(QStringLiteral("Monitor"));
        QCOMPARE(group->description(), QStringLiteral("Diagnostic: output"));
        QCOMPARE(group->level(), CryptoConfigEntry::Level_Expert);
        const CryptoConfigEntry *const e = gpgEntry("name");
        QCOMPARE(e->description(), QStringLiteral("a: b, c %zz %4"));
        QCOMPARE(e->stringValue(), QStringLiteral("v,w:x%y"));
        QCOMPARE(e->defaultValue(), QVariant(QStringLiteral("d:e")));
    }

    void argTypes_data()
    {
        QTest::addColumn<QByteArray>("types");
        QTest::addColumn<CryptoConfigEntry::ArgType>("argType");
        QTest::newRow("none") << QByteArray("0:0") << CryptoConfigEntry::ArgType_None;
        QTest::newRow("string") << QByteArray("1:1") << CryptoConfigEntry::ArgType_String;
        QTest::newRow("int32") << QByteArray("2:2") << CryptoConfigEntry::ArgType_Int;
        QTest::newRow("uint32") << QByteArray("3:3") << CryptoConfigEntry::ArgType_UInt;
        QTest::newRow("pathname") << QByteArray("32:1") << CryptoConfigEntry::ArgType_Path;
        QTest::newRow("ldap server") << QByteArray("33:1") << CryptoConfigEntry::ArgType_LDAPURL;
        QTest::newRow("key fingerprint") << QByteArray("34:1") << CryptoConfigEntry::ArgType_String;
        QTest::newRow("public key") << QByteArray("35:1") << CryptoConfigEntry::ArgType_String;
        QTest::newRow("secret key") << QByteArray("36:1") << CryptoConfigEntry::ArgType_String;
        QTest::newRow("alias list") << QByteArray("37:1") << CryptoConfigEntry::ArgType_String;
        QTest::newRow("unknown, int alternate") << QByteArray("50:2") << CryptoConfigEntry::ArgType_Int;
    }
    void argTypes()
    {
        QFETCH(QByteArray, types);
        useListing(gpgComponent, monitorGroup + "opt:0:0:o:" + types + "::::\n");
        const CryptoConfigEntry *const e = gpgEntry("opt");
        QVERIFY(e);
        QTEST(e->argType(), "argType");
    }

    void flagsAndLevels_data()
    {
        QTest::addColumn<QByteArray>("flagsAndLevel");
        QTest::addColumn<bool>("isOptional");
        QTest::addColumn<bool>("isList");
        QTest::addColumn<bool>("isRuntime");
        QTest::addColumn<bool>("isReadOnly");
        QTest::addColumn<int>("level");
        QTest::newRow("plain basic") << QByteArray("0:0") << false << false << false << false << 0;
        QTest::newRow("optional advanced") << QByteArray("2:1") << true << false << false << false << 1;
        QTest::newRow("list runtime expert") << QByteArray("12:2") << false << true << true << false << 2;
        QTest::newRow("no change invisible") << QByteArray("128:3") << false << false << false << true << 3;
        QTest::newRow("internal") << QByteArray("0:4") << false << false << false << false << 4;
        QTest::newRow("unknown level counts as internal") << QByteArray("0:9") << false << false << false << false << 4;
    }
    void flagsAndLevels()
    {
        QFETCH(QByteArray, flagsAndLevel);
        const QList<QByteArray> parts = flagsAndLevel.split(':');
        useListing(gpgComponent, monitorGroup + "opt:" + parts.at(0) + ':' + parts.at(1) + ":o:1:1::::\n");
        const CryptoConfigEntry *const e = gpgEntry("opt");
        QVERIFY(e);
        QTEST(e->isOptional(), "isOptional");
        QTEST(e->isList(), "isList");
        QTEST(e->isRuntime(), "isRuntime");
        QTEST(e->isReadOnly(), "isReadOnly");
        QTEST(static_cast<int>(e->level()), "level");
    }

    void valuesFallBackToTheDefault()
    {
        useListing(gpgComponent,
                   monitorGroup + "count:16:0:c:2:2::7::\n"
                   "countset:16:0:c:2:2::7::-3\n"
                   "ids:20:0:i:3:3::1,2::\n"
                   "flag:0:0:f:0:0::::\n"
                   "odd:0:0:o:2:2::::4,5\n");
        QCOMPARE(gpgEntry("count")->intValue(), 7);
        QVERIFY(!gpgEntry("count")->isSet());
        QCOMPARE(gpgEntry("countset")->intValue(), -3);
        QVERIFY(gpgEntry("countset")->isSet());
        QCOMPARE(gpgEntry("ids")->uintValueList(), (std::vector<unsigned int>{1, 2}));
        QCOMPARE(gpgEntry("ids")->stringValue(), QStringLiteral("1,2"));
        QCOMPARE(gpgEntry("ids")->defaultValue(), QVariant(QVariantList{1u, 2u}));
        QVERIFY(!gpgEntry("flag")->boolValue());
        QVERIFY(!gpgEntry("flag")->defaultValue().isValid());
        // A single value listed with several elements: the first counts.
        QCOMPARE(gpgEntry("odd")->intValue(), 4);
    }

    void numberListsAsText()
    {
        useListing(gpgComponent, monitorGroup + "ids:4:0:i:2:2::::1,-2\n");
        CryptoConfigEntry *const ids = gpgEntry("ids");
        QCOMPARE(ids->stringValue(), QStringLiteral("1,-2"));
        ids->setStringValue(QStringLiteral("3, 4 ,5"));
        QCOMPARE(ids->intValueList(), (std::vector<int>{3, 4, 5}));
        ids->setStringValue(QStringLiteral("6,x"));
        QCOMPARE(ids->intValueList(), (std::vector<int>{3, 4, 5}));
        ids->setStringValue(QString());
        QVERIFY(!ids->isSet());
    }

    void writeEncoding()
    {
        useListing(gpgComponent,
                   monitorGroup + "verbose:4:0:v:0:0::::2\n"
                   "quiet:0:0:q:0:0::::1\n"
                   "keyserver:0:0:k:1:1::::\n"
                   "group:4:0:g:37:1::::\n"
                   "count:0:0:c:2:2::::\n"
                   "ttl:0:0:t:3:3::::5\n"
                   "file:0:0:f:32:1::::\n"
                   "ldap:4:0:l:33:1::::\n");
        gpgEntry("verbose")->setNumberOfTimesSet(3);
        gpgEntry("quiet")->setBoolValue(false);
        gpgEntry("keyserver")->setStringValue(QStringLiteral("hkps://a:b,c%d\"e \u00e4"));
        gpgEntry("group")->setStringValueList({QStringLiteral("a=B"), QString(), QStringLiteral("c,d=E")});
        gpgEntry("count")->setIntValue(-4);
        gpgEntry("ttl")->resetToDefault();
        gpgEntry("file")->setURLValue(QUrl::fromLocalFile(QStringLiteral("/var/log/g p,g.log")));
        QUrl server;
        server.setScheme(QStringLiteral("ldap"));
        server.setHost(QStringLiteral("ldap.example.org"));
        server.setUserName(QStringLiteral("cn=admin"));
        server.setPassword(QStringLiteral("se cret"));
        server.setQuery(QStringLiteral("o=Example"));
        server.setFragment(QStringLiteral("starttls,ntds"));
        gpgEntry("ldap")->setURLValueList({server});

        QGpgME::cryptoConfig()->sync(true);
        QVERIFY2(tree()->errors().isEmpty(), qPrintable(tree()->errors().join(QLatin1Char('\n'))));
        QCOMPARE(readFile(fakeFile(QStringLiteral("changes"))),
                 QByteArray("--runtime --change-options gpg\n"
                            "verbose:0:3\n"
                            "quiet:16:\n"
                            "keyserver:0:\"hkps%3a//a%3ab%2cc%25d%22e \xc3\xa4\n"
                            "group:0:\"a=B,\",\"c%2cd=E\n"
                            "count:0:-4\n"
                            "ttl:16:\n"
                            "file:0:\"/var/log/g p%2cg.log\n"
                            "ldap:0:\"ldap.example.org%3a%3acn=admin%3ase cret%3ao=Example%3astarttls%2cntds\n"));
    }

    void syncWithoutRuntime()
    {
        useListing(gpgComponent, monitorGroup + "count:0:0:c:2:2::::1\n");
        gpgEntry("count")->setIntValue(2);
        QGpgME::cryptoConfig()->sync(false);
        QCOMPARE(readFile(fakeFile(QStringLiteral("changes"))), QByteArray("--change-options gpg\ncount:0:2\n"));
    }

    // After a write the entries hold what gpgconf lists, which the stand-in leaves unchanged.
    void syncRereadsTheListing()
    {
        useListing(gpgComponent, monitorGroup + "count:0:0:c:2:2::::1\n");
        CryptoConfigEntry *const count = gpgEntry("count");
        count->setIntValue(2);
        QVERIFY(count->isDirty());
        QGpgME::cryptoConfig()->sync(false);
        QCOMPARE(gpgEntry("count"), count);
        QVERIFY(!count->isDirty());
        QCOMPARE(count->intValue(), 1);
    }

    void syncOnlyWritesChangedComponents()
    {
        useListing(gpgComponent + "gpgsm:S/MIME:/usr/bin/gpgsm\n", monitorGroup + "count:0:0:c:2:2::::1\n",
                   monitorGroup + "other:0:0:o:2:2::::1\n");
        QGpgME::cryptoConfig()->entry(QStringLiteral("gpgsm"), QStringLiteral("other"))->setIntValue(8);
        QGpgME::cryptoConfig()->sync(false);
        QCOMPARE(readFile(fakeFile(QStringLiteral("changes"))), QByteArray("--change-options gpgsm\nother:0:8\n"));
    }

    void refusedWriteKeepsTheValues()
    {
        useListing(gpgComponent, monitorGroup + "count:0:0:c:2:2::::1\n");
        QVERIFY(writeFile(fakeFile(QStringLiteral("change.exit")), "1\n"));
        CryptoConfigEntry *const count = gpgEntry("count");
        count->setIntValue(9);
        QGpgME::cryptoConfig()->sync(false);
        QVERIFY(count->isDirty());
        QCOMPARE(count->intValue(), 9);
        QCOMPARE(tree()->errors().size(), 1);
        QVERIFY(tree()->errors().first().contains(QLatin1String("value refused")));
    }

    void settersOfAnotherTypeAreIgnored()
    {
        useListing(gpgComponent, monitorGroup + "count:0:0:c:2:2::::1\nname:0:0:n:1:1::::\"x\nflag:0:0:f:0:0::::\n");
        CryptoConfigEntry *const count = gpgEntry("count");
        count->setUIntValue(5);
        count->setBoolValue(true);
        count->setStringValueList({QStringLiteral("7")});
        count->setURLValue(QUrl(QStringLiteral("file:///x")));
        QCOMPARE(count->intValue(), 1);
        QVERIFY(!count->isDirty());
        CryptoConfigEntry *const name = gpgEntry("name");
        name->setIntValue(3);
        name->setNumberOfTimesSet(2);
        QCOMPARE(name->stringValue(), QStringLiteral("x"));
        QVERIFY(!name->isDirty());
        CryptoConfigEntry *const flag = gpgEntry("flag");
        flag->setStringValue(QStringLiteral("1"));
        QVERIFY(!flag->isDirty());
        // A single flag is given at most once.
        flag->setNumberOfTimesSet(4);
        QCOMPARE(flag->numberOfTimesSet(), 1u);
    }

    void settingTheSameValueChangesNothing()
    {
        useListing(gpgComponent, monitorGroup + "count:0:0:c:2:2::::1\nother:16:0:o:2:2::3::\n");
        gpgEntry("count")->setIntValue(1);
        QVERIFY(!gpgEntry("count")->isDirty());
        gpgEntry("other")->resetToDefault();
        QVERIFY(!gpgEntry("other")->isDirty());
        // Writing the default explicitly is a change: the option then stands in the file.
        gpgEntry("other")->setIntValue(3);
        QVERIFY(gpgEntry("other")->isDirty());
        QVERIFY(gpgEntry("other")->isSet());
    }

    void urlsOfPaths()
    {
        useListing(gpgComponent, monitorGroup + "file:0:0:f:32:1::::\"/tmp/a b\nfiles:4:0:f:32:1::::\"/x,\"/y\n");
        QCOMPARE(gpgEntry("file")->urlValue(), QUrl::fromLocalFile(QStringLiteral("/tmp/a b")));
        QCOMPARE(gpgEntry("file")->stringValue(), QStringLiteral("/tmp/a b"));
        QCOMPARE(gpgEntry("files")->urlValueList(),
                 (QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/x")), QUrl::fromLocalFile(QStringLiteral("/y"))}));
        gpgEntry("file")->setURLValue(QUrl());
        QVERIFY(!gpgEntry("file")->isSet());
    }

    void ldapServerUrls_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("url");
        QTest::newRow("host and port") << "ldap.example.com:389" << "ldap://ldap.example.com:389";
        QTest::newRow("base DN") << "ldap.example.com:389:::o=Example" << "ldap://ldap.example.com:389?o=Example";
        QTest::newRow("user, password, flags")
            << "h.example:636:cn=u:p w:dc=x,dc=y:ldaptls,ntds" << "ldap://cn=u:p%20w@h.example:636?dc=x,dc=y#ldaptls,ntds";
        QTest::newRow("host only") << "h.example" << "ldap://h.example";
        QTest::newRow("ldap: before the colon form") << "ldap:h.example:389" << "ldap://h.example:389";
        QTest::newRow("empty port field") << "h.example::::o=X" << "ldap://h.example?o=X";
    }
    void ldapServerUrls()
    {
        QFETCH(QString, server);
        QFETCH(QString, url);
        const QUrl converted = QGpgME::GpgConf::ldapServerToUrl(server);
        QCOMPARE(converted.toString(QUrl::FullyEncoded), url);
        QString back;
        QVERIFY(QGpgME::GpgConf::urlToLdapServer(converted, &back));
        QCOMPARE(QGpgME::GpgConf::ldapServerToUrl(back), converted);
    }

    void ldapServerUrlForms()
    {
        // A URL-form server stays as written, also when written back unchanged.
        useListing(gpgComponent, monitorGroup + "ldap:4:0:l:33:1::::\"ldap%3a//h.example/dc=x????bindname=a,\"o.example%3a389\n");
        CryptoConfigEntry *const ldap = gpgEntry("ldap");
        const QList<QUrl> urls = ldap->urlValueList();
        QCOMPARE(urls.size(), 2);
        QCOMPARE(urls.at(0), QUrl(QStringLiteral("ldap://h.example/dc=x????bindname=a")));
        ldap->setURLValueList({urls.at(1), urls.at(0)});
        QCOMPARE(ldap->stringValueList(),
                 (QStringList{QStringLiteral("o.example:389"), QStringLiteral("ldap://h.example/dc=x????bindname=a")}));
        // The colon form cannot hold a colon inside a part: such a list is refused as a whole.
        QUrl colonPassword(QStringLiteral("ldap://u@n.example"));
        colonPassword.setPassword(QStringLiteral("a:b"));
        ldap->setURLValueList({colonPassword, urls.at(1)});
        QCOMPARE(ldap->stringValueList().size(), 2);
        QCOMPARE(ldap->stringValueList().at(0), QStringLiteral("o.example:389"));
    }

    void percentCodec_data()
    {
        QTest::addColumn<QByteArray>("decoded");
        QTest::addColumn<QByteArray>("encoded");
        QTest::newRow("plain") << QByteArray("abc/def=g h") << QByteArray("abc/def=g h");
        QTest::newRow("separators") << QByteArray("a:b,c%d\"e") << QByteArray("a%3ab%2cc%25d%22e");
        QTest::newRow("control characters") << QByteArray("\n\r\t\x7f") << QByteArray("%0a%0d%09%7f");
        QTest::newRow("UTF-8 stays") << QByteArray("\xc3\xa4") << QByteArray("\xc3\xa4");
        QTest::newRow("empty") << QByteArray("") << QByteArray("");
    }
    void percentCodec()
    {
        QFETCH(QByteArray, decoded);
        QFETCH(QByteArray, encoded);
        QCOMPARE(QGpgME::GpgConf::percentEncode(decoded), encoded);
        QCOMPARE(QGpgME::GpgConf::percentDecode(encoded), decoded);
    }

    void percentDecodeLeavesBrokenEscapes_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("decoded");
        QTest::newRow("trailing percent") << QByteArray("a%") << QByteArray("a%");
        QTest::newRow("one digit at the end") << QByteArray("a%4") << QByteArray("a%4");
        QTest::newRow("not hexadecimal") << QByteArray("%zz%4g") << QByteArray("%zz%4g");
        QTest::newRow("upper case digits") << QByteArray("%3A%2C") << QByteArray(":,");
    }
    void percentDecodeLeavesBrokenEscapes()
    {
        QFETCH(QByteArray, text);
        QTEST(QGpgME::GpgConf::percentDecode(text), "decoded");
    }
};

TAMBER_TEST_MAIN(CryptoConfigOutputTest)

#include "tst_cryptoconfigoutput.moc"
