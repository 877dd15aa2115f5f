// Directory-service entries and their LDAP URLs: the fields each URL part gives, the URL each entry
// writes, and that no field's text ever lands in another field, neither in the URL nor in the colon
// form that gpgconf keeps.
#include "backendconfig/keyserverconfig.h"
#include "directoryservicestesthelpers.h"
#include "testenvironment.h"

#include <qgpgme/ldapserverurl_p.h>

#include <QApplication>

using namespace Tamber;

Q_DECLARE_METATYPE(Tamber::KeyserverAuthentication)
Q_DECLARE_METATYPE(Tamber::KeyserverConnection)

using DirectoryServicesTests::describe;
using DirectoryServicesTests::entry;

namespace
{
// The URL as it travels: written out in full and read again, as the option tree does.
KeyserverConfig throughText(const KeyserverConfig &k)
{
    return KeyserverConfig::fromUrl(QUrl(k.toUrl().toString(QUrl::FullyEncoded), QUrl::StrictMode));
}
}

class KeyserverConfigUrlTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void defaultEntry()
    {
        const KeyserverConfig k;
        QVERIFY(k.host().isNull());
        QCOMPARE(k.port(), -1);
        QCOMPARE(k.authentication(), KeyserverAuthentication::Anonymous);
        QVERIFY(k.user().isNull());
        QVERIFY(k.password().isNull());
        QCOMPARE(k.connection(), KeyserverConnection::Default);
        QVERIFY(k.ldapBaseDn().isNull());
        QVERIFY(k.additionalFlags().isEmpty());

        const QUrl url = k.toUrl();
        QCOMPARE(url.toString(QUrl::FullyEncoded), QStringLiteral("ldap://"));
        QCOMPARE(url.port(), -1);
        QVERIFY(!url.hasQuery());
        QVERIFY(!url.hasFragment());
        QVERIFY(url.userInfo().isEmpty());
        QVERIFY(KeyserverConfig::fromUrl(url) == k);
    }

    void toUrl_data()
    {
        QTest::addColumn<KeyserverConfig>("config");
        QTest::addColumn<QString>("url");

        using A = KeyserverAuthentication;
        using C = KeyserverConnection;
        QTest::newRow("host only") << entry({QStringLiteral("ldap.example.org")}) << "ldap://ldap.example.org";
        QTest::newRow("port 0 is a port") << entry({QStringLiteral("h"), 0}) << "ldap://h:0";
        QTest::newRow("all parts")
            << entry({QStringLiteral("h.example"), 636, A::Password, QStringLiteral("cn=admin"), QStringLiteral("secret"),
                      C::TunnelThroughTLS, QStringLiteral("o=Example"), {QStringLiteral("x")}})
            << "ldap://cn=admin:secret@h.example:636?o=Example#ldaptls,x";
        QTest::newRow("flags in order: connection, ntds, the rest sorted")
            << entry({QStringLiteral("h"), -1, A::ActiveDirectory, {}, {}, C::UseSTARTTLS, {},
                      {QStringLiteral("zeta"), QStringLiteral("alpha")}})
            << "ldap://h#starttls,ntds,alpha,zeta";
        QTest::newRow("plain connection") << entry({QStringLiteral("h"), -1, A::Anonymous, {}, {}, C::Plain}) << "ldap://h#plain";
        QTest::newRow("user and password whatever the authentication")
            << entry({QStringLiteral("h"), -1, A::Anonymous, QStringLiteral("u"), QStringLiteral("p")}) << "ldap://u:p@h";
        QTest::newRow("password without user")
            << entry({QStringLiteral("h"), -1, A::Password, {}, QStringLiteral("p")}) << "ldap://:p@h";
        QTest::newRow("escape in the base DN stays an escape")
            << entry({QStringLiteral("h"), -1, A::Anonymous, {}, {}, C::Default, QStringLiteral("o=A%20B")})
            << "ldap://h?o=A%20B";
        QTest::newRow("delimiters inside fields are encoded")
            << entry({QStringLiteral("h"), -1, A::Password, QStringLiteral("a@b:c#d?e/f"), QStringLiteral("p:@#?"), C::Default,
                      QStringLiteral("o=x#ntds")})
            << "ldap://a%40b%3Ac%23d%3Fe%2Ff:p:%40%23%3F@h?o=x%23ntds";
        QTest::newRow("comma inside a flag stays inside it")
            << entry({QStringLiteral("h"), -1, A::Anonymous, {}, {}, C::Default, {}, {QStringLiteral("x,ntds")}})
            << "ldap://h#x%2Cntds";
    }

    void toUrl()
    {
        QFETCH(KeyserverConfig, config);
        QFETCH(QString, url);
        QCOMPARE(config.toUrl().toString(QUrl::FullyEncoded), url);
    }

    void fromUrl_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<KeyserverConfig>("expected");

        using A = KeyserverAuthentication;
        using C = KeyserverConnection;
        QTest::newRow("host and port") << "ldap://ldap.example.org:389" << entry({QStringLiteral("ldap.example.org"), 389});
        QTest::newRow("user gives password authentication")
            << "ldap://cn=u:p%20w@h" << entry({QStringLiteral("h"), -1, A::Password, QStringLiteral("cn=u"), QStringLiteral("p w")});
        QTest::newRow("ntds overrides the user's password authentication")
            << "ldap://cn=u@h#ntds" << entry({QStringLiteral("h"), -1, A::ActiveDirectory, QStringLiteral("cn=u")});
        QTest::newRow("flags trimmed, lower-cased, empty parts dropped, last connection wins")
            << "ldap://h#StartTLS,,PLAIN,%20Foo" << entry({QStringLiteral("h"), -1, A::Anonymous, {}, {}, C::Plain, {}, {QStringLiteral("foo")}});
        QTest::newRow("a part of blanks is no flag") << "ldap://h#a,%20,%20%20,b" << entry({QStringLiteral("h"), -1, A::Anonymous, {}, {}, C::Default, {}, {QStringLiteral("a"), QStringLiteral("b")}});
        QTest::newRow("tunnel") << "ldap://h#ldaptls" << entry({QStringLiteral("h"), -1, A::Anonymous, {}, {}, C::TunnelThroughTLS});
        QTest::newRow("base DN") << "ldap://h?dc=example,dc=com" << entry({QStringLiteral("h"), -1, A::Anonymous, {}, {}, C::Default, QStringLiteral("dc=example,dc=com")});
        QTest::newRow("any scheme, path ignored") << "ldaps://h:10/some/path" << entry({QStringLiteral("h"), 10});
        QTest::newRow("encoded delimiters stay in their field")
            << "ldap://a%40b%3Ac@h?o=x%23ntds#y%2Cntds"
            << entry({QStringLiteral("h"), -1, A::Password, QStringLiteral("a@b:c"), {}, C::Default, QStringLiteral("o=x#ntds"),
                      {QStringLiteral("y%2cntds")}});
        QTest::newRow("no authority") << "mailto:x" << entry({QLatin1String("")});
    }

    void fromUrl()
    {
        QFETCH(QString, url);
        QFETCH(KeyserverConfig, expected);
        const KeyserverConfig actual = KeyserverConfig::fromUrl(QUrl(url));
        QVERIFY2(actual == expected, qPrintable(describe(actual)));
    }

    void emptyQueryGivesEmptyBaseDn()
    {
        const KeyserverConfig k = KeyserverConfig::fromUrl(QUrl(QStringLiteral("ldap://h?")));
        QVERIFY(!k.ldapBaseDn().isNull());
        QVERIFY(k.ldapBaseDn().isEmpty());
        QVERIFY(!k.toUrl().hasQuery());
        QVERIFY(KeyserverConfig::fromUrl(QUrl(QStringLiteral("ldap://h"))).ldapBaseDn().isNull());
    }

    // Texts with the delimiters of every URL part and of the colon form, in every field.
    void hostileFieldsStayInPlace_data()
    {
        QTest::addColumn<KeyserverConfig>("config");

        using A = KeyserverAuthentication;
        using C = KeyserverConnection;
        const QStringList hostile{QStringLiteral("a@b"), QStringLiteral("x#ntds"), QStringLiteral("q?o=evil"),
                                  QStringLiteral("p/q"), QStringLiteral("100%25"), QStringLiteral("50% off"),
                                  QStringLiteral("u,ldaptls"), QStringLiteral("üñí")};
        for (const QString &text : hostile) {
            QTest::addRow("user %s", qPrintable(text)) << entry({QStringLiteral("h"), -1, A::Password, text, QStringLiteral("pw")});
            QTest::addRow("password %s", qPrintable(text)) << entry({QStringLiteral("h"), -1, A::Password, QStringLiteral("u"), text});
            QTest::addRow("base DN %s", qPrintable(text))
                << entry({QStringLiteral("h"), 389, A::Anonymous, {}, {}, C::UseSTARTTLS, QStringLiteral("o=") + text});
        }
        QTest::newRow("flag with a comma and a connection word")
            << entry({QStringLiteral("h"), -1, A::Anonymous, {}, {}, C::Default, {}, {QStringLiteral("a,plain,ntds")}});
    }

    void hostileFieldsStayInPlace()
    {
        QFETCH(KeyserverConfig, config);
        const KeyserverConfig back = throughText(config);
        QCOMPARE(back.host(), config.host());
        QCOMPARE(back.port(), config.port());
        QCOMPARE(back.authentication(), config.authentication());
        QCOMPARE(back.connection(), config.connection());
        QCOMPARE(back.user(), config.user());
        QCOMPARE(back.password(), config.password());
        QCOMPARE(back.additionalFlags().size(), config.additionalFlags().size());
        // The base DN is written as already encoded text, so an escape in it may come back decoded;
        // what the backend reads of it stays the same, and nothing leaves the query.
        QCOMPARE(back.toUrl().query(QUrl::FullyDecoded), config.toUrl().query(QUrl::FullyDecoded));
    }

    // gpgconf keeps the services in a colon form: an entry either fits it whole or is refused, and
    // never comes back with one field's text in another.
    void throughTheColonForm_data()
    {
        QTest::addColumn<KeyserverConfig>("config");
        QTest::addColumn<bool>("fits");

        using A = KeyserverAuthentication;
        using C = KeyserverConnection;
        QTest::newRow("plain entry") << entry({QStringLiteral("h.example"), 636, A::Password, QStringLiteral("cn=u"), QStringLiteral("p w"),
                                               C::TunnelThroughTLS, QStringLiteral("dc=x,dc=y")})
                                     << true;
        QTest::newRow("at sign and hash") << entry({QStringLiteral("h"), -1, A::Password, QStringLiteral("a@b#c"), QStringLiteral("#x")}) << true;
        QTest::newRow("colon in the user") << entry({QStringLiteral("h"), -1, A::Password, QStringLiteral("cn=a:b"), QStringLiteral("p")}) << false;
        QTest::newRow("colon in the password") << entry({QStringLiteral("h"), -1, A::Password, QStringLiteral("u"), QStringLiteral("a:389:x")}) << false;
        QTest::newRow("encoded colon in the base DN") << entry({QStringLiteral("h"), -1, A::Anonymous, {}, {}, C::Default, QStringLiteral("o=a%3Ab")}) << false;
        QTest::newRow("line break in the user") << entry({QStringLiteral("h"), -1, A::Password, QStringLiteral("u\nx"), QStringLiteral("p")}) << false;
        QTest::newRow("IPv6 host") << entry({QStringLiteral("::1")}) << false;
    }

    void throughTheColonForm()
    {
        QFETCH(KeyserverConfig, config);
        QFETCH(bool, fits);
        QString server;
        QCOMPARE(QGpgME::GpgConf::urlToLdapServer(config.toUrl(), &server), fits);
        if (fits) {
            const KeyserverConfig back = KeyserverConfig::fromUrl(QGpgME::GpgConf::ldapServerToUrl(server));
            QVERIFY2(back == config, qPrintable(describe(back)));
        }
    }

    void additionalFlags()
    {
        KeyserverConfig k;
        k.setAdditionalFlags({QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("B")});
        QCOMPARE(k.additionalFlags(), QStringList({QStringLiteral("B"), QStringLiteral("a"), QStringLiteral("b")}));

        // Verbatim, also a connection word; it is read as that connection from the URL.
        k.setHost(QStringLiteral("h"));
        k.setAdditionalFlags({QStringLiteral("Plain")});
        QCOMPARE(k.additionalFlags(), QStringList{QStringLiteral("Plain")});
        QCOMPARE(k.connection(), KeyserverConnection::Default);
        const KeyserverConfig back = KeyserverConfig::fromUrl(k.toUrl());
        QCOMPARE(back.connection(), KeyserverConnection::Plain);
        QVERIFY(back.additionalFlags().isEmpty());
    }

    void setterIndependence()
    {
        KeyserverConfig k;
        k.setUser(QStringLiteral("u"));
        QCOMPARE(k.authentication(), KeyserverAuthentication::Anonymous);
        k.setAuthentication(KeyserverAuthentication::Password);
        k.setPassword(QStringLiteral("p"));
        k.setAuthentication(KeyserverAuthentication::ActiveDirectory);
        QCOMPARE(k.user(), QStringLiteral("u"));
        QCOMPARE(k.password(), QStringLiteral("p"));
        QCOMPARE(k.toUrl().toString(), QStringLiteral("ldap://u:p@#ntds"));
    }

    void equality_data()
    {
        QTest::addColumn<KeyserverConfig>("a");
        QTest::addColumn<KeyserverConfig>("b");
        QTest::addColumn<bool>("equal");

        using A = KeyserverAuthentication;
        using C = KeyserverConnection;
        const DirectoryServicesTests::Fields base{QStringLiteral("h"), 389, A::Password, QStringLiteral("u"), QStringLiteral("p"), C::Plain,
                          QStringLiteral("o=X"), {QStringLiteral("f")}};
        QTest::newRow("same") << entry(base) << entry(base) << true;
        QTest::newRow("null and empty base DN") << entry({QStringLiteral("h")}) << entry({QStringLiteral("h"), -1, A::Anonymous, {}, {}, C::Default, QLatin1String("")}) << true;
        QTest::newRow("null and empty host") << KeyserverConfig() << entry({QLatin1String("")}) << true;
        DirectoryServicesTests::Fields other = base;
        other.host = QStringLiteral("H");
        QTest::newRow("host case") << entry(base) << entry(other) << false;
        other = base;
        other.port = -1;
        QTest::newRow("port") << entry(base) << entry(other) << false;
        other = base;
        other.authentication = A::ActiveDirectory;
        QTest::newRow("authentication") << entry(base) << entry(other) << false;
        other = base;
        other.user = QStringLiteral("U");
        QTest::newRow("user") << entry(base) << entry(other) << false;
        other = base;
        other.password = QStringLiteral("q");
        QTest::newRow("password") << entry(base) << entry(other) << false;
        other = base;
        other.connection = C::UseSTARTTLS;
        QTest::newRow("connection") << entry(base) << entry(other) << false;
        other = base;
        other.baseDn = QStringLiteral("o=Y");
        QTest::newRow("base DN") << entry(base) << entry(other) << false;
        other = base;
        other.flags = QStringList{QStringLiteral("F")};
        QTest::newRow("flag case") << entry(base) << entry(other) << false;
        other = base;
        other.flags = QStringList{QStringLiteral("f"), QStringLiteral("g")};
        QTest::newRow("one flag more") << entry(base) << entry(other) << false;
    }

    void equality()
    {
        QFETCH(KeyserverConfig, a);
        QFETCH(KeyserverConfig, b);
        QFETCH(bool, equal);
        QCOMPARE(a == b, equal);
        QCOMPARE(b == a, equal);
        QCOMPARE(a != b, !equal);
    }

    void copiesShareNothing()
    {
        KeyserverConfig a = entry({QStringLiteral("h"), 1, KeyserverAuthentication::Password, QStringLiteral("u"), QStringLiteral("p")});
        KeyserverConfig b = a;
        b.setHost(QStringLiteral("other"));
        b.setAdditionalFlags({QStringLiteral("x")});
        QCOMPARE(a.host(), QStringLiteral("h"));
        QVERIFY(a.additionalFlags().isEmpty());

        KeyserverConfig c;
        c = a;
        QVERIFY(c == a);
        const KeyserverConfig &self = c;
        c = self; // self-assignment keeps the value
        QVERIFY(c == a);

        KeyserverConfig moved = std::move(c);
        QVERIFY(moved == a);
        c = b; // a moved-from entry can be assigned to
        QVERIFY(c == b);
        KeyserverConfig target;
        target = std::move(moved);
        QVERIFY(target == a);
    }
};

TAMBER_TEST_MAIN(KeyserverConfigUrlTest)
#include "tst_keyserverconfigurl.moc"
