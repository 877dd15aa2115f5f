/*
 * Checks how text is escaped and unescaped, cut into parts, converted and read as a number, and
 * what the exception for bad input carries. Most cases are tables: a data slot supplies the rows,
 * and the slot of the same name without the suffix runs once for each. Encoding rows are checked
 * in both directions, so each must be reversible. The cases are independent of each other; the one
 * that looks at a log message changes the process-wide logging rules and replaces them again at
 * its end.
 */
#include "environment/exception.h"
#include "environment/stringutils.h"
#include "testenvironment.h"

#include <QApplication>

using namespace Tamber;

class StringUtilsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void encode_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("encoded");
        // A blank becomes a plus sign, which is why a literal plus has to be escaped as %2B in the
        // next row: decoding would otherwise turn it into a blank.
        QTest::newRow("blank and equals") << QByteArray("a b=c") << QByteArray("a+b%3Dc");
        QTest::newRow("reserved") << QByteArray("\"#$%'+=") << QByteArray("%22%23%24%25%27%2B%3D");
        QTest::newRow("line feed") << QByteArray("\n") << QByteArray("%0A");
        QTest::newRow("DEL") << QByteArray("\x7f") << QByteArray("%7F");
        QTest::newRow("U with diaeresis") << QByteArray("\xc3\x9c") << QByteArray("\xc3%9C");
        // Bytes are judged one by one, not as UTF-8 characters: of e2 82 ac only 82 is escaped.
        // The encoded text need not be valid UTF-8 until it is decoded again.
        QTest::newRow("euro sign") << QByteArray("\xe2\x82\xac") << QByteArray("\xe2%82\xac");
        QTest::newRow("0xA0 and 0xA1") << QByteArray("\xa0\xa1") << QByteArray("%A0\xa1");
        QTest::newRow("plain") << QByteArray("abc~/:") << QByteArray("abc~/:");
        QTest::newRow("empty") << QByteArray("") << QByteArray("");
    }
    void encode()
    {
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, encoded);
        QCOMPARE(hexencode(input), encoded);
        // The overload for std::string must agree with the one for QByteArray.
        QCOMPARE(hexencode(input.toStdString()), encoded.toStdString());
        QCOMPARE(hexdecode(encoded), input);
    }

    void encodeRoundTripsEveryByte()
    {
        std::string all;
        // Starts at 1 because encoding stops at a NUL byte. The counter is an int, as a char could
        // never reach 256.
        for (int c = 1; c < 256; ++c) {
            all += static_cast<char>(c);
        }
        QCOMPARE(hexdecode(hexencode(all)), all);
    }

    void encodeReadsUpToNul()
    {
        // The explicit length 3 puts the NUL inside the array; only the "a" before it is encoded.
        QCOMPARE(hexencode(QByteArray("a\0b", 3)), QByteArray("a"));
        QCOMPARE(hexencode(static_cast<const char *>(nullptr)), std::string());
        // isNull() is stricter than isEmpty(): a null array must come back as null, not merely as
        // empty.
        QVERIFY(hexencode(QByteArray()).isNull());
        QVERIFY(hexdecode(QByteArray()).isNull());
        QCOMPARE(hexdecode(static_cast<const char *>(nullptr)), std::string());
    }

    void decodeAcceptsBothCases()
    {
        QCOMPARE(hexdecode(std::string("a+b%3dc")), std::string("a b=c"));
        QCOMPARE(hexdecode(std::string("a+b%3Dc")), std::string("a b=c"));
    }

    void decodeErrors_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("message");
        const QString premature = QStringLiteral("Premature end of hex-encoded char in input stream");
        QTest::newRow("lone percent") << QByteArray("%") << premature;
        // An escape needs two digits. The valid "ab" before it doesn't help: the whole call throws
        // and returns no partial result.
        QTest::newRow("one digit") << QByteArray("ab%4") << premature;
        QTest::newRow("invalid first") << QByteArray("%G") << QStringLiteral("Invalid hex char 'G' in input stream.");
        // The message names the offending character, not the valid digit 4 before it.
        QTest::newRow("invalid second") << QByteArray("%4G") << QStringLiteral("Invalid hex char 'G' in input stream.");
    }
    void decodeErrors()
    {
        QFETCH(QByteArray, input);
        QFETCH(QString, message);
        try {
            hexdecode(input);
            // Without this line a call that doesn't throw would let the case pass.
            QFAIL("no exception");
        } catch (const Tamber::Exception &e) {
            // The mask keeps the lower 16 bits; 276 fits into them and stays 276.
            QCOMPARE(e.error().code(), 276 & 0xffff);
            QCOMPARE(QString::fromLocal8Bit(e.message().c_str()), message);
        }
    }

    void exceptionKeepsTheBareCodeAndCutsAtNul()
    {
        const Tamber::Exception e(90, QStringLiteral("bad") + QChar(0) + QStringLiteral("tail"), GpgME::Exception::MessageOnly);
        // encodedError() returns the whole value, so this shows that no error source was added to
        // the 90.
        QCOMPARE(static_cast<unsigned>(e.error().encodedError()), 90u);
        QCOMPARE(e.message(), std::string("bad"));
        QCOMPARE(std::string(e.what()), std::string("bad"));
        try {
            throw Tamber::Exception(276, QStringLiteral("x"));
        } catch (const std::exception &caught) {
            // Built without MessageOnly, the text may hold more than the message, so the message
            // is only searched for. Catching by the base class checks that what() works through
            // it.
            QVERIFY(std::string(caught.what()).find('x') != std::string::npos);
        }
    }

    void split_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<unsigned>("maxParts");
        QTest::addColumn<QList<QByteArray>>("parts");
        // A limit of 0 means no limit.
        QTest::newRow("empty part") << QByteArray("a,,b") << 0u << QList<QByteArray>{"a", "", "b"};
        // The last permitted part takes the rest, separators included: "a,b,c" gives "a" and
        // "b,c".
        QTest::newRow("limit 2") << QByteArray("a,b,c") << 2u << QList<QByteArray>{"a", "b,c"};
        QTest::newRow("limit 1") << QByteArray("a,b") << 1u << QList<QByteArray>{"a,b"};
        // Empty input gives one empty part, not an empty list.
        QTest::newRow("empty") << QByteArray("") << 0u << QList<QByteArray>{""};
        QTest::newRow("lone comma") << QByteArray(",") << 0u << QList<QByteArray>{"", ""};
        QTest::newRow("limit above count") << QByteArray("a,b") << 5u << QList<QByteArray>{"a", "b"};
        QTest::newRow("trailing") << QByteArray("a,") << 0u << QList<QByteArray>{"a", ""};
    }
    void split()
    {
        QFETCH(QByteArray, input);
        QFETCH(unsigned, maxParts);
        QFETCH(QList<QByteArray>, parts);
        // The views point into this string, so it needs a name and must outlive them; a temporary
        // would be gone before the loop reads them.
        const std::string text = input.toStdString();
        const auto views = Tamber::split(text, ',', maxParts);
        QList<QByteArray> actual;
        for (const auto &v : views) {
            // Copies by length, since a view into the middle of the text has no NUL at its end.
            actual.push_back(QByteArray(v.data(), static_cast<qsizetype>(v.size())));
        }
        QCOMPARE(actual, parts);
        QCOMPARE(toStrings(views).size(), views.size());
    }

    void conversions()
    {
        const auto strings = toStdStrings({QStringLiteral("ä"), QStringLiteral("b")});
        QCOMPARE(strings, (std::vector<std::string>{"\xc3\xa4", "b"}));
    }

    void svToInt_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("value");
        QTest::newRow("42") << QByteArray("42") << true << 42;
        QTest::newRow("-7") << QByteArray("-7") << true << -7;
        // A minus sign is accepted but a plus sign is not.
        QTest::newRow("+7") << QByteArray("+7") << false << 0;
        QTest::newRow("blank") << QByteArray(" 7") << false << 0;
        QTest::newRow("empty") << QByteArray("") << false << 0;
        // One above the largest int. The next row, the smallest int, still fits.
        QTest::newRow("overflow") << QByteArray("2147483648") << false << 0;
        QTest::newRow("min") << QByteArray("-2147483648") << true << std::numeric_limits<int>::min();
        // Leading digits are not enough: the whole input has to be a number.
        QTest::newRow("trailing") << QByteArray("12ab") << false << 0;
    }
    void svToInt()
    {
        QFETCH(QByteArray, input);
        QFETCH(bool, valid);
        QFETCH(int, value);
        const auto result = Tamber::svToInt(std::string_view(input.constData(), static_cast<std::size_t>(input.size())));
        QCOMPARE(result.has_value(), valid);
        // For invalid rows the 0 in the value column is only a filler, and reading an empty
        // optional would be undefined.
        if (valid) {
            QCOMPARE(*result, value);
        }
    }

    void svToIntLogsThePosition()
    {
        // The debug message has to be enabled first, because ignoreMessage() fails the test if the
        // announced message never arrives. Positions count from 0: in "12ab" the 'a' is at 2.
        QLoggingCategory::setFilterRules(QStringLiteral("org.orvo.mox.dezivuzod.debug=true"));
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("svToInt.*invalid character at position 2")));
        QVERIFY(!Tamber::svToInt("12ab"));
        QLoggingCategory::setFilterRules(QString());
    }
};

TAMBER_TEST_MAIN(StringUtilsTest)
#include "tst_stringutils.moc"
