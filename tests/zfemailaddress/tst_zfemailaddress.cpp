#include "testenvironment.h"

#include <zf/zfemailaddress.h>

#include <QtTest>

using namespace ZfEmailAddress;

Q_DECLARE_METATYPE(ZfEmailAddress::EmailParseResult)

class ZfEmailAddressTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void simpleAddress_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << "alice@example.com" << true;
        QTest::newRow("single-label domain") << "root@localhost" << true;
        QTest::newRow("sub-address") << "alice+tag@mail.example.co.uk" << true;
        QTest::newRow("atext specials") << "!#$%&'*+-/=?^_`{|}~@example.com" << true;
        QTest::newRow("quoted local part") << "\"alice smith\"@example.com" << true;
        QTest::newRow("quoted local part with at") << "\"a@b\"@example.com" << true;
        QTest::newRow("domain literal") << "alice@[192.0.2.1]" << true;
        QTest::newRow("non-ASCII local part and domain") << "jörg@bücher.example" << true;
        QTest::newRow("hyphen inside label") << "a@my-host.example" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("no at") << "alice.example.com" << false;
        QTest::newRow("two ats") << "alice@bob@example.com" << false;
        QTest::newRow("no local part") << "@example.com" << false;
        QTest::newRow("no domain") << "alice@" << false;
        QTest::newRow("leading dot") << ".alice@example.com" << false;
        QTest::newRow("double dot") << "al..ice@example.com" << false;
        QTest::newRow("trailing dot in domain") << "alice@example.com." << false;
        QTest::newRow("empty label") << "alice@example..com" << false;
        QTest::newRow("label starts with hyphen") << "alice@-example.com" << false;
        QTest::newRow("label of 64 characters") << QStringLiteral("a@%1.com").arg(QString(64, QLatin1Char('x'))) << false;
        QTest::newRow("blank inside") << "alice smith@example.com" << false;
        QTest::newRow("blank around") << " alice@example.com" << false;
        QTest::newRow("with display name") << "Alice <alice@example.com>" << false;
        QTest::newRow("in angle brackets") << "<alice@example.com>" << false;
        QTest::newRow("with comment") << "alice@example.com (work)" << false;
        QTest::newRow("comma") << "alice,bob@example.com" << false;
        QTest::newRow("unclosed quote") << "\"alice@example.com" << false;
        QTest::newRow("control character") << QStringLiteral("ali\u0001ce@example.com") << false;
        QTest::newRow("broken domain literal") << "alice@[192.0.2.1" << false;
    }
    void simpleAddress()
    {
        QFETCH(QString, address);
        QFETCH(bool, valid);
        QCOMPARE(isValidSimpleAddress(address), valid);
    }

    void split_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<EmailParseResult>("result");
        QTest::addColumn<QString>("displayName");
        QTest::addColumn<QString>("addrSpec");
        QTest::addColumn<QString>("comment");
        QTest::newRow("bare") << "alice@example.com" << AddressOk << "" << "alice@example.com" << "";
        QTest::newRow("name and address") << "Alice Smith <alice@example.com>" << AddressOk << "Alice Smith"
                                          << "alice@example.com" << "";
        QTest::newRow("name, comment, address") << "Alice (Work) <alice@example.com>" << AddressOk << "Alice"
                                                << "alice@example.com" << "Work";
        QTest::newRow("quoted name with comma") << "\"Smith, Alice\" <alice@example.com>" << AddressOk << "Smith, Alice"
                                                << "alice@example.com" << "";
        QTest::newRow("escaped quote in name") << "\"Al \\\"the\\\" Ice\" <alice@example.com>" << AddressOk
                                               << "Al \"the\" Ice" << "alice@example.com" << "";
        QTest::newRow("bare with comment") << "alice@example.com (home)" << AddressOk << "" << "alice@example.com" << "home";
        QTest::newRow("nested comment") << "Alice (a (b) c) <alice@example.com>" << AddressOk << "Alice"
                                        << "alice@example.com" << "a (b) c";
        QTest::newRow("angle only") << "<alice@example.com>" << AddressOk << "" << "alice@example.com" << "";
        QTest::newRow("blanks in angle") << "Alice < alice@example.com >" << AddressOk << "Alice" << "alice@example.com" << "";
        QTest::newRow("quoted local part in angle") << "A <\"a b\"@example.com>" << AddressOk << "A" << "\"a b\"@example.com"
                                                    << "";
        QTest::newRow("non-ASCII name") << "Zoë Ünal <zoe@example.org>" << AddressOk << "Zoë Ünal" << "zoe@example.org" << "";
        QTest::newRow("empty") << "  " << AddressEmpty << "" << "" << "";
        QTest::newRow("name only") << "Alice Smith" << NoAddressSpec << "" << "Alice Smith" << "";
        QTest::newRow("word only") << "alice" << NoAddressSpec << "" << "alice" << "";
        QTest::newRow("empty angle") << "Alice <>" << NoAddressSpec << "Alice" << "" << "";
        QTest::newRow("unclosed angle") << "Alice <alice@example.com" << UnclosedAngleAddr << "Alice" << "alice@example.com" << "";
        QTest::newRow("unopened angle") << "Alice alice@example.com>" << UnopenedAngleAddr << "" << "Alice alice@example.com" << "";
        QTest::newRow("unclosed comment") << "Alice (work <alice@example.com>" << UnbalancedParens << "" << "Alice" << "work <alice@example.com>";
        QTest::newRow("stray parenthesis") << "Alice) <alice@example.com>" << UnbalancedParens << "" << "Alice" << "";
        QTest::newRow("unclosed quote") << "\"Alice <alice@example.com>" << UnbalancedQuote << "" << "" << "";
        QTest::newRow("list") << "alice@example.com, bob@example.com" << UnexpectedComma << "" << "alice@example.com" << "";
        QTest::newRow("text after address") << "Alice <alice@example.com> Smith" << UnexpectedText << "Alice"
                                            << "alice@example.com" << "";
        QTest::newRow("two angle addresses") << "Zoë <b>Bold</b> <zoe@example.org>" << UnexpectedText << "Zoë" << "b" << "";
        QTest::newRow("bad address in angle") << "Alice <alice@@example.com>" << TooManyAts << "Alice" << "alice@@example.com" << "";
        QTest::newRow("no domain in angle") << "Alice <alice@>" << MissingDomainPart << "Alice" << "alice@" << "";
        QTest::newRow("no local part in angle") << "Alice <@example.com>" << MissingLocalPart << "Alice" << "@example.com" << "";
        QTest::newRow("bad domain") << "Alice <alice@exa mple.com>" << InvalidDomain << "Alice" << "alice@exa mple.com" << "";
    }
    void split()
    {
        QFETCH(QString, address);
        QFETCH(EmailParseResult, result);
        QFETCH(QString, displayName);
        QFETCH(QString, addrSpec);
        QFETCH(QString, comment);
        QString name = QStringLiteral("junk");
        QString spec = QStringLiteral("junk");
        QString remark = QStringLiteral("junk");
        QCOMPARE(splitAddress(address, name, spec, remark), result);
        QCOMPARE(spec, addrSpec);
        QCOMPARE(isValidAddress(address), result);
        if (result == AddressOk) {
            QCOMPARE(name, displayName);
            QCOMPARE(remark, comment);
        }
    }

    void splitUtf8()
    {
        QByteArray name;
        QByteArray spec;
        QByteArray comment;
        QCOMPARE(splitAddress(QByteArray("J\xc3\xb6rg (IT) <j\xc3\xb6rg@example.com>"), name, spec, comment), AddressOk);
        QCOMPARE(name, QByteArray("J\xc3\xb6rg"));
        QCOMPARE(spec, QByteArray("j\xc3\xb6rg@example.com"));
        QCOMPARE(comment, QByteArray("IT"));
    }

    void addressList_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("addresses");
        QTest::newRow("empty") << "" << QStringList();
        QTest::newRow("one") << "alice@example.com" << QStringList{"alice@example.com"};
        QTest::newRow("two with blanks") << " alice@example.com ,  Bob <bob@example.com> "
                                         << QStringList{"alice@example.com", "Bob <bob@example.com>"};
        QTest::newRow("comma in quoted name") << "\"Smith, Alice\" <alice@example.com>, bob@example.com"
                                              << QStringList{"\"Smith, Alice\" <alice@example.com>", "bob@example.com"};
        QTest::newRow("comma in comment") << "alice@example.com (home, work), bob@example.com"
                                          << QStringList{"alice@example.com (home, work)", "bob@example.com"};
        QTest::newRow("empty parts dropped") << ",, alice@example.com,," << QStringList{"alice@example.com"};
        QTest::newRow("escaped quote") << "\"a\\\", b\" <a@example.com>, c@example.com"
                                       << QStringList{"\"a\\\", b\" <a@example.com>", "c@example.com"};
        QTest::newRow("unclosed quote keeps the rest") << "\"a, b@example.com" << QStringList{"\"a, b@example.com"};
    }
    void addressList()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, addresses);
        QCOMPARE(splitAddressList(text), addresses);
    }

    void extract_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("address");
        QTest::addColumn<EmailParseResult>("result");
        QTest::newRow("first of a list") << "Alice <alice@example.com>, bob@example.com" << "alice@example.com" << AddressOk;
        QTest::newRow("bare") << "bob@example.com" << "bob@example.com" << AddressOk;
        QTest::newRow("empty") << "" << "" << AddressEmpty;
        QTest::newRow("no address") << "Alice" << "" << NoAddressSpec;
        QTest::newRow("invalid") << "Alice <alice@>" << "" << MissingDomainPart;
    }
    void extract()
    {
        QFETCH(QString, text);
        QFETCH(QString, address);
        QFETCH(EmailParseResult, result);
        EmailParseResult actual = AddressOk;
        QCOMPARE(extractEmailAddress(text, &actual), address);
        QCOMPARE(actual, result);
        QCOMPARE(extractEmailAddress(text), address);
    }
};

TAMBER_TEST_MAIN(ZfEmailAddressTest)
#include "tst_zfemailaddress.moc"
