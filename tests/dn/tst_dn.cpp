#include "environment/dn.h"
#include "environment/dnattributes.h"
#include "testenvironment.h"

#include <qgpgme/dn.h>

#include <QApplication>

using namespace Tamber;

namespace
{
// "NAME=value" per stored attribute, so that blanks and escapes inside values show in a failure.
template<typename Dn>
QStringList storedAttributes(const Dn &dn)
{
    QStringList result;
    for (const auto &attribute : dn) {
        result.append(attribute.name() + QLatin1Char('|') + attribute.value());
    }
    return result;
}

const QStringList defaultOrder{"CN", "L", "_X_", "OU", "O", "C"};
}

class DnTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs first: nothing in this program has set an order yet.
    void orderBeforeAnySetOrderIsTheDefault()
    {
        QCOMPARE(DNAttributes::order(), DNAttributes::defaultOrder());
        QCOMPARE(DNAttributes::defaultOrder(), defaultOrder);
    }

    void parse_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QStringList>("attributes");
        QTest::addColumn<QString>("text");

        QTest::newRow("blank after comma") << QByteArray("CN=Alice, O=Example")
                                           << QStringList{"CN|Alice", "O|Example"} << "CN=Alice,O=Example";
        QTest::newRow("blanks around name and value") << QByteArray("cn  = Bob ") << QStringList{"CN| Bob "} << "CN=Bob";
        QTest::newRow("blanks inside value kept") << QByteArray("CN=a  b") << QStringList{"CN|a  b"} << "CN=a  b";
        QTest::newRow("hex value") << QByteArray("CN=#414243") << QStringList{"CN|ABC"} << "CN=ABC";
        QTest::newRow("hex value lower case, then blanks")
            << QByteArray("CN=#c3bc , O=x") << QStringList{"CN|\u00fc", "O|x"} << "CN=\u00fc,O=x";
        QTest::newRow("escaped comma") << QByteArray("CN=a\\,b") << QStringList{"CN|a,b"} << "CN=a\\,b";
        QTest::newRow("hex escape") << QByteArray("CN=\\4F\\4b") << QStringList{"CN|OK"} << "CN=OK";
        QTest::newRow("escaped quotation mark") << QByteArray("CN=a\\\"b") << QStringList{"CN|a\"b"} << "CN=a\\\"b";
        QTest::newRow("every escapable character")
            << QByteArray("CN=\\ \\\"\\#\\+\\,\\;\\<\\=\\>\\\\") << QStringList{"CN| \"#+,;<=>\\"}
            << "CN=\\\"#\\+\\,\\;\\<=\\>\\\\";
        QTest::newRow("plus and semicolon separate")
            << QByteArray("CN=a+O=b;C=c") << QStringList{"CN|a", "O|b", "C|c"} << "CN=a,O=b,C=c";
        QTest::newRow("trailing comma and blanks") << QByteArray("CN=a,  ") << QStringList{"CN|a"} << "CN=a";
        QTest::newRow("empty value left out of text")
            << QByteArray("CN=,O=x") << QStringList{"CN|", "O|x"} << "O=x";
        QTest::newRow("blank value") << QByteArray("CN=\\  ") << QStringList{"CN|  "} << "CN=";
        QTest::newRow("numeric type") << QByteArray("2.5.4.4=Smith") << QStringList{"SN|Smith"} << "SN=Smith";
        QTest::newRow("e-mail type") << QByteArray("1.2.840.113549.1.9.1=a@example.org")
                                     << QStringList{"EMAIL|a@example.org"} << "EMAIL=a@example.org";
        QTest::newRow("serial number type") << QByteArray("2.5.4.5=42") << QStringList{"SERIALNUMBER|42"} << "SERIALNUMBER=42";
        QTest::newRow("ST becomes SP") << QByteArray("ST=Bavaria,st=Hesse,sT=Saxony")
                                       << QStringList{"SP|Bavaria", "SP|Hesse", "SP|Saxony"}
                                       << "SP=Bavaria,SP=Hesse,SP=Saxony";
        QTest::newRow("name holds everything up to the equals sign")
            << QByteArray("x,y+CN=a") << QStringList{"X,Y+CN|a"} << "X,Y+CN=a";
        QTest::newRow("second comma starts a name")
            << QByteArray("CN=a,,O=b") << QStringList{"CN|a", ",O|b"} << "CN=a,,O=b";
        QTest::newRow("equals sign as first name character") << QByteArray("==a") << QStringList{"=|a"} << "==a";
        QTest::newRow("tab before name is kept") << QByteArray("\tcn=a") << QStringList{"\tCN|a"} << "CN=a";
        QTest::newRow("UTF-8") << QByteArray("CN=J\xc3\xbcrgen") << QStringList{"CN|J\u00fcrgen"} << "CN=J\u00fcrgen";
        QTest::newRow("empty input") << QByteArray("") << QStringList{} << "";
        QTest::newRow("blanks only") << QByteArray("   ") << QStringList{} << "";

        // Invalid UTF-8 is decoded with replacement characters, never passed on as raw bytes.
        QTest::newRow("invalid UTF-8 value") << QByteArray("CN=a\xff\xfe") << QStringList{"CN|a\ufffd\ufffd"} << "CN=a\ufffd\ufffd";
        QTest::newRow("truncated UTF-8 sequence") << QByteArray("CN=\xc3") << QStringList{"CN|\ufffd"} << "CN=\ufffd";
        QTest::newRow("invalid UTF-8 from hex") << QByteArray("CN=#ff") << QStringList{"CN|\ufffd"} << "CN=\ufffd";

        // Malformed: the whole DN is empty, also the attributes read before the fault.
        const QStringList none;
        QTest::newRow("no equals sign") << QByteArray("CN") << none << "";
        QTest::newRow("hex with five digits") << QByteArray("CN=#41424") << none << "";
        QTest::newRow("number sign then comma") << QByteArray("CN=#,O=x") << none << "";
        QTest::newRow("number sign at the end") << QByteArray("CN=#") << none << "";
        QTest::newRow("hex followed by letters") << QByteArray("CN=#4142xy") << none << "";
        QTest::newRow("unknown escape") << QByteArray("CN=\\q") << none << "";
        QTest::newRow("one hex digit escape") << QByteArray("CN=\\4x") << none << "";
        QTest::newRow("unterminated hex escape") << QByteArray("CN=\\4") << none << "";
        QTest::newRow("unterminated escape") << QByteArray("CN=a\\") << none << "";
        QTest::newRow("unescaped quotation mark") << QByteArray("CN=a\"b") << none << "";
        QTest::newRow("second equals sign") << QByteArray("CN=a=b") << none << "";
        QTest::newRow("number sign inside value") << QByteArray("CN=a#b") << none << "";
        QTest::newRow("less-than sign") << QByteArray("CN=a<b") << none << "";
        QTest::newRow("greater-than sign") << QByteArray("CN=a>b") << none << "";
        QTest::newRow("earlier attributes dropped") << QByteArray("CN=ok,O=Example,C=\\q") << none << "";
        QTest::newRow("two trailing commas") << QByteArray("CN=a,,") << none << "";

        // A zero byte in any form: cutting the value there would show "www.bank.example".
        QTest::newRow("raw zero byte") << QByteArray("CN=www.bank.example\0.evil.example", 33) << none << "";
        QTest::newRow("raw zero byte in name") << QByteArray("C\0N=a", 5) << none << "";
        QTest::newRow("escaped zero byte") << QByteArray("CN=www.bank.example\\00.evil.example") << none << "";
        QTest::newRow("zero byte in hex value") << QByteArray("CN=#410042") << none << "";
        QTest::newRow("zero byte at hex start") << QByteArray("CN=#0041") << none << "";
    }

    void parse()
    {
        QFETCH(QByteArray, input);
        QFETCH(QStringList, attributes);
        QFETCH(QString, text);

        const QString asText = QString::fromUtf8(input);
        QCOMPARE(storedAttributes(DN(asText)), attributes);
        QCOMPARE(DN(asText).dn(), text);
        QCOMPARE(storedAttributes(QGpgME::DN(asText)), attributes);
        QCOMPARE(QGpgME::DN(asText).dn(), text);
        if (!input.contains('\0')) {
            QCOMPARE(storedAttributes(DN(input.constData())), attributes);
            QCOMPARE(storedAttributes(QGpgME::DN(input.constData())), attributes);
        }
    }

    void nullPointerGivesEmptyDn()
    {
        const char *null = nullptr;
        QCOMPARE(DN(null).begin(), DN(null).end());
        QVERIFY(DN(null).dn().isEmpty());
        QVERIFY(QGpgME::DN(null).prettyDN().isEmpty());
        QCOMPARE(DN().dn(), QString());
    }

    void veryLongInput()
    {
        const QByteArray longValue(1 << 20, 'a');
        const DN single(QString::fromLatin1("CN=" + longValue));
        QCOMPARE(single[QStringLiteral("CN")].size(), longValue.size());

        QByteArray many;
        for (int i = 0; i < 100000; ++i) {
            many += "OU=unit,";
        }
        const DN manyAttributes(many.constData());
        QCOMPARE(std::distance(manyAttributes.begin(), manyAttributes.end()), 100000);
        QCOMPARE(DN(QString::fromLatin1(many + "CN=\\")).dn(), QString());

        const QByteArray noEquals(1 << 20, ',');
        QCOMPARE(DN(noEquals.constData()).dn(), QString());
        const QByteArray longHex = "CN=#" + QByteArray(1 << 20, 'A');
        QCOMPARE(DN(longHex.constData())[QStringLiteral("cn")].size(), 1 << 19);
    }

    void escape_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("escaped");
        QTest::newRow("plus") << "a+b" << "a\\+b";
        QTest::newRow("less-than") << "<a>" << "\\<a\\>";
        QTest::newRow("all seven") << "\"+,;<>\\" << "\\\"\\+\\,\\;\\<\\>\\\\";
        QTest::newRow("equals sign, number sign and blanks stay") << " =#a " << " =#a ";
        QTest::newRow("non-ASCII") << "\u00e4\u20ac" << "\u00e4\u20ac";
        QTest::newRow("empty") << "" << "";
    }
    void escape()
    {
        QFETCH(QString, value);
        QFETCH(QString, escaped);
        QCOMPARE(DN::escape(value), escaped);
        QCOMPARE(QGpgME::DN::escape(value), escaped);
    }

    void textFormsSurviveTheParser_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("separators") << "Example, Inc.; Sales + Support";
        QTest::newRow("angle brackets") << "<admin@example.org>";
        QTest::newRow("quotation marks and backslash") << "say \"hi\" \\ bye";
    }
    // Every character that ends or breaks a plain value is escaped, so dn() parses back to the value.
    void textFormsSurviveTheParser()
    {
        QFETCH(QString, value);
        DN dn;
        dn.append(DN::Attribute(QStringLiteral("O"), value));
        QCOMPARE(DN(dn.dn())[QStringLiteral("O")], value);
        QCOMPARE(DN(dn.prettyDN())[QStringLiteral("O")], value);
    }

    void separator()
    {
        const QString input = QStringLiteral("CN=Alice,O=Example\\, Inc.,C=DE");
        QCOMPARE(DN(input).dn(QStringLiteral(" / ")), QStringLiteral("CN=Alice / O=Example\\, Inc. / C=DE"));
        QCOMPARE(QGpgME::DN(input).dn(QStringLiteral(" / ")), QStringLiteral("CN=Alice / O=Example\\, Inc. / C=DE"));
    }

    void lookup_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("attribute");
        QTest::addColumn<QString>("value");
        QTest::newRow("lower-case query") << "Cn=Alice" << "cn" << "Alice";
        QTest::newRow("value not trimmed") << "CN= Alice " << "CN" << " Alice ";
        QTest::newRow("first of two") << "OU=one,OU=two" << "ou" << "one";
        QTest::newRow("mapped type") << "1.2.840.113549.1.9.1=a@example.org" << "email" << "a@example.org";
        QTest::newRow("missing") << "CN=Alice" << "O" << "";
        QTest::newRow("malformed") << "CN=Alice,EMAIL=a\\00" << "CN" << "";
    }
    void lookup()
    {
        QFETCH(QString, input);
        QFETCH(QString, attribute);
        QFETCH(QString, value);
        QCOMPARE(DN(input)[attribute], value);
        QCOMPARE(QGpgME::DN(input)[attribute], value);
    }

    void pretty_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QStringList>("order");
        QTest::addColumn<QStringList>("pretty");
        const QString full = QStringLiteral("CN=Alice,O=Example,OU=Sales,L=Berlin,C=DE,SN=Smith");
        QTest::newRow("default order") << full << QStringList()
                                       << QStringList{"CN=Alice", "L=Berlin", "SN=Smith", "OU=Sales", "O=Example", "C=DE"};
        QTest::newRow("only CN") << full << QStringList{"CN"} << QStringList{"CN=Alice"};
        QTest::newRow("lower-case entries match nothing") << full << QStringList{"cn", "o"} << QStringList{};
        QTest::newRow("placeholder first") << "CN=a,X=b,O=c,Y=d" << QStringList{"_X_", "CN"}
                                           << QStringList{"X=b", "O=c", "Y=d", "CN=a"};
        QTest::newRow("entry twice, placeholder twice")
            << "CN=a,X=b" << QStringList{"CN", "_X_", "CN", "_X_"} << QStringList{"CN=a", "X=b", "CN=a"};
        QTest::newRow("several attributes of one name keep their order")
            << "OU=one,CN=a,OU=two" << QStringList{"OU", "CN"} << QStringList{"OU=one", "OU=two", "CN=a"};
        QTest::newRow("values escaped and trimmed") << "CN= a\\,b ,O=x\\+y" << QStringList()
                                                    << QStringList{"CN=a\\,b", "O=x\\+y"};
        QTest::newRow("empty value left out") << "CN=,O=x" << QStringList() << QStringList{"O=x"};
        QTest::newRow("hostile input") << "CN=www.bank.example\\00.evil.example" << QStringList() << QStringList{};
    }
    void pretty()
    {
        QFETCH(QString, input);
        QFETCH(QStringList, order);
        QFETCH(QStringList, pretty);

        DNAttributes::setOrder(order);
        const DN dn(input);
        QCOMPARE(dn.prettyAttributes(), pretty);
        QCOMPARE(dn.prettyDN(), pretty.join(QLatin1Char(',')));

        // The display texts' way: the binding's DN given the configured order.
        const QGpgME::DN bindingDn(input);
        bindingDn.setAttributeOrder(DNAttributes::order());
        QCOMPARE(bindingDn.prettyDN(), dn.prettyDN());
        DNAttributes::setOrder({});
    }

    void bindingWithoutOrderUsesTheDefault()
    {
        const QGpgME::DN dn(QStringLiteral("C=DE,O=Example,CN=Alice"));
        QCOMPARE(dn.attributeOrder(), defaultOrder);
        QCOMPARE(dn.prettyDN(), QStringLiteral("CN=Alice,O=Example,C=DE"));
        dn.setAttributeOrder({QStringLiteral("C")});
        QCOMPARE(dn.attributeOrder(), QStringList{"C"});
        QCOMPARE(dn.prettyDN(), QStringLiteral("C=DE"));
        // The order belongs to the handle, not to the data its copies share.
        const QGpgME::DN copy(dn);
        copy.setAttributeOrder({QStringLiteral("O")});
        QCOMPARE(dn.prettyDN(), QStringLiteral("C=DE"));
        QCOMPARE(copy.prettyDN(), QStringLiteral("O=Example"));
    }

    void prettyOrderIsKeptOnceComputed()
    {
        DN dn(QStringLiteral("O=Example,CN=Alice"));
        QCOMPARE(dn.prettyDN(), QStringLiteral("CN=Alice,O=Example"));
        DNAttributes::setOrder({QStringLiteral("O")});
        QCOMPARE(dn.prettyDN(), QStringLiteral("CN=Alice,O=Example"));
        QCOMPARE(DN(QStringLiteral("O=Example,CN=Alice")).prettyDN(), QStringLiteral("O=Example"));

        // append starts the pretty order afresh.
        dn.append(DN::Attribute(QStringLiteral("O"), QStringLiteral("Second")));
        QCOMPARE(dn.prettyDN(), QStringLiteral("O=Example,O=Second"));
        DNAttributes::setOrder({});
    }

    void sharingAndDetaching()
    {
        const DN original(QStringLiteral("CN=Alice"));
        DN copy = original;
        copy.append(DN::Attribute(QStringLiteral("o"), QStringLiteral("Example")));
        QCOMPARE(original.dn(), QStringLiteral("CN=Alice"));
        QCOMPARE(copy.dn(), QStringLiteral("CN=Alice,O=Example"));

        DN assigned;
        assigned = copy;
        assigned = assigned;
        QCOMPARE(assigned.dn(), copy.dn());
        assigned.detach();
        assigned.append(DN::Attribute(QStringLiteral("C"), QStringLiteral("DE")));
        QCOMPARE(copy.dn(), QStringLiteral("CN=Alice,O=Example"));
        QCOMPARE(assigned.dn(), QStringLiteral("CN=Alice,O=Example,C=DE"));

        DN moved = std::move(assigned);
        QCOMPARE(moved.dn(), QStringLiteral("CN=Alice,O=Example,C=DE"));
        // A moved-from DN is still usable.
        QCOMPARE(assigned.prettyDN(), moved.prettyDN());

        QGpgME::DN binding(QStringLiteral("CN=Alice"));
        QGpgME::DN bindingCopy = binding;
        bindingCopy.append(QGpgME::DN::Attribute(QStringLiteral("C"), QStringLiteral("DE")));
        QCOMPARE(binding.dn(), QStringLiteral("CN=Alice"));
        QCOMPARE(bindingCopy.dn(), QStringLiteral("CN=Alice,C=DE"));
    }

    void oidForAttributeName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("oid");
        QTest::newRow("sp") << "sp" << QByteArray("ST");
        QTest::newRow("email") << "Email" << QByteArray("1.2.840.113549.1.9.1");
        QTest::newRow("serialnumber") << "SERIALNUMBER" << QByteArray("2.5.4.5");
        QTest::newRow("pseudo") << "pseudo" << QByteArray("2.5.4.65");
        QTest::newRow("CN is not in the table") << "CN" << QByteArray();
        QTest::newRow("prefix") << "S" << QByteArray();
        QTest::newRow("longer") << "SPX" << QByteArray();
        QTest::newRow("only ASCII letters fold") << "\u017fp" << QByteArray(); // long s upper-cases to S
        QTest::newRow("embedded zero") << QString::fromUtf8("SP\0x", 4) << QByteArray();
        QTest::newRow("empty") << "" << QByteArray();
    }
    void oidForAttributeName()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, oid);
        QCOMPARE(QByteArray(Tamber::oidForAttributeName(name)), oid);
        QCOMPARE(Tamber::oidForAttributeName(name) == nullptr, oid.isNull());
    }

    void attributeNameForOID_data()
    {
        QTest::addColumn<QByteArray>("oid");
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("surname") << QByteArray("2.5.4.4") << QByteArray("SN");
        QTest::newRow("alias in lower case") << QByteArray("st") << QByteArray("SP");
        QTest::newRow("name distinguisher") << QByteArray("0.2.262.1.10.7.20") << QByteArray("NameDistinguisher");
        QTest::newRow("given name") << QByteArray("2.5.4.42") << QByteArray("GN");
        QTest::newRow("common name is not in the table") << QByteArray("2.5.4.3") << QByteArray();
        QTest::newRow("prefix of an identifier") << QByteArray("2.5.4") << QByteArray();
        QTest::newRow("empty") << QByteArray("") << QByteArray();
    }
    void attributeNameForOID()
    {
        QFETCH(QByteArray, oid);
        QFETCH(QByteArray, name);
        QCOMPARE(QByteArray(Tamber::attributeNameForOID(oid.constData())), name);
        QCOMPARE(Tamber::attributeNameForOID(oid.constData()) == nullptr, name.isNull());
    }

    void attributeNameForNullOid()
    {
        QCOMPARE(Tamber::attributeNameForOID(nullptr), nullptr);
    }

    void setOrder()
    {
        DNAttributes::setOrder({});
        QCOMPARE(DNAttributes::order(), defaultOrder);
        const QStringList lowerCase{"cn", "o", "cn"};
        DNAttributes::setOrder(lowerCase);
        QCOMPARE(DNAttributes::order(), lowerCase);
        QCOMPARE(DNAttributes::defaultOrder(), defaultOrder);
        DNAttributes::setOrder({});
        QCOMPARE(DNAttributes::order(), defaultOrder);
    }

    void names()
    {
        const QStringList names = DNAttributes::names();
        QCOMPARE(names.size(), 19);
        QCOMPARE(names.mid(0, 3), (QStringList{"BC", "C", "CN"}));
        QCOMPARE(names.mid(16), (QStringList{"T", "TEL", "UID"}));
        QStringList sorted = names;
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(names, sorted);
        QVERIFY(!names.contains(QStringLiteral("_X_")));
        for (const QString &name : names) {
            QVERIFY2(!DNAttributes::nameToLabel(name).isEmpty(), qPrintable(name));
        }
    }

    void labels_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("label");
        QTest::newRow("cn with blanks") << " cn\t" << QByteArray("Common name");
        QTest::newRow("SP") << "SP" << QByteArray("State or province");
        QTest::newRow("uid") << "uid" << QByteArray("Unique ID");
        QTest::newRow("placeholder") << "_X_" << QByteArray();
        QTest::newRow("ST has no label") << "ST" << QByteArray();
        QTest::newRow("unknown") << "XYZ" << QByteArray();
        QTest::newRow("empty") << "" << QByteArray();
    }
    // Untranslated here (no catalogue, C locale); tst_dnlabels checks the translations.
    void labels()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, label);
        QCOMPARE(DNAttributes::nameToLabel(name), QString::fromLatin1(label));
    }
};

TAMBER_TEST_MAIN(DnTest)
#include "tst_dn.moc"
