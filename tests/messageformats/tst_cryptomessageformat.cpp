/*
 * Checks the conversions between message formats or encryption and signing preferences and their
 * stored strings and labels, by tables of rows that QtTest feeds to each test. Formats are bits:
 * 1, 2, 4 and 8 are single formats, while 3, 12 and 15 are groups of them. Values are written as
 * plain numbers and cast inside the tests, so the numbers are pinned along with the texts and
 * values outside the enumerations can be tried. Unknown texts fall back to 15, any format, or to
 * no preference. Reading ignores case for formats but not for preferences.
 */
#include "testenvironment.h"

#include "environment/cryptomessageformat.h"
#include "environment/cryptopreferences.h"

#include <QtTest>

using namespace Tamber;

class CryptoMessageFormatTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A null QByteArray marks a value that has no string, and its label must then be empty.
    void formatStringsAndLabels_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QByteArray>("string");
        QTest::addColumn<QString>("label");
        QTest::newRow("inline") << 1 << QByteArray("inline openpgp") << QStringLiteral("Inline OpenPGP (deprecated)");
        QTest::newRow("openpgp/mime") << 2 << QByteArray("openpgp/mime") << QStringLiteral("OpenPGP/MIME");
        QTest::newRow("s/mime") << 4 << QByteArray("s/mime") << QStringLiteral("S/MIME");
        QTest::newRow("opaque") << 8 << QByteArray("s/mime opaque") << QStringLiteral("S/MIME Opaque");
        // 4 | 8 = 12, both S/MIME formats. In the same way 1 | 2 = 3 gives the OpenPGP group in
        // the next row.
        QTest::newRow("any s/mime") << 12 << QByteArray("any s/mime") << QStringLiteral("Any S/MIME");
        QTest::newRow("any openpgp") << 3 << QByteArray("any openpgp") << QStringLiteral("Any OpenPGP");
        QTest::newRow("auto") << 15 << QByteArray("auto") << QStringLiteral("Any");
        // 5 is 1 | 4, inline OpenPGP with S/MIME. A string exists only for an exact value, so a
        // mix that is no named group has none.
        QTest::newRow("two bits of no row") << 5 << QByteArray() << QString();
        QTest::newRow("none") << 0 << QByteArray() << QString();
        QTest::newRow("beyond") << 16 << QByteArray() << QString();
    }
    void formatStringsAndLabels()
    {
        QFETCH(int, format);
        QFETCH(QByteArray, string);
        QFETCH(QString, label);
        const auto value = static_cast<CryptoMessageFormat>(format);
        const char *text = cryptoMessageFormatToString(value);
        // Tests for null, not for empty, because a null pointer is what the conversion has to
        // return for such values.
        if (string.isNull()) {
            QVERIFY(!text);
            QVERIFY(cryptoMessageFormatToLabel(value).isEmpty());
            return;
        }
        QVERIFY(text);
        QCOMPARE(QByteArray(text), string);
        QCOMPARE(cryptoMessageFormatToLabel(value), label);
        // Each named format but "auto" reads back from its string.
        if (format != Auto) {
            // Goes back through the string, so two formats with the same string, or a string
            // missing from the reading side, would show up here.
            QCOMPARE(int(stringToCryptoMessageFormat(QString::fromLatin1(string))), format);
        }
    }

    // The strings are expected in a fixed order, single formats first and then the groups. "auto"
    // is not listed even when all four bits are set.
    void formatsToStringList_data()
    {
        QTest::addColumn<unsigned int>("formats");
        QTest::addColumn<QStringList>("strings");
        QTest::newRow("none") << 0u << QStringList();
        // One shared bit is enough for a group to be listed: 1 & 3 is not zero, so "any openpgp"
        // comes along although bit 2 is not set.
        QTest::newRow("inline matches its group") << 1u << QStringList{"inline openpgp", "any openpgp"};
        QTest::newRow("opaque") << 8u << QStringList{"s/mime opaque", "any s/mime"};
        // 6 is 2 | 4. It shares bit 4 with the group 12 and bit 2 with the group 3, so both groups
        // follow the two single formats.
        QTest::newRow("openpgp/mime and s/mime") << 6u << QStringList{"openpgp/mime", "s/mime", "any s/mime", "any openpgp"};
        QTest::newRow("all") << 15u
                             << QStringList{"inline openpgp", "openpgp/mime", "s/mime", "s/mime opaque", "any s/mime", "any openpgp"};
        // 0xf0 has none of the four low bits, so nothing matches and the list is empty.
        QTest::newRow("unknown bits ignored") << 0xf0u << QStringList();
    }
    void formatsToStringList()
    {
        QFETCH(unsigned int, formats);
        QFETCH(QStringList, strings);
        QCOMPARE(cryptoMessageFormatsToStringList(formats), strings);
    }

    void stringToFormat_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("format");
        QTest::newRow("capitals") << "S/MIME" << 4;
        QTest::newRow("mixed case group") << "Any OpenPGP" << 3;
        QTest::newRow("no string form") << "openpgp" << 15;
        // The result is the fallback for unknown texts, which is the same number that "auto"
        // stands for.
        QTest::newRow("auto is not a table row") << "auto" << 15;
        QTest::newRow("empty") << "" << 15;
        QTest::newRow("null") << QString() << 15;
        // Blanks are not trimmed, so the text counts as unknown and gives 15 instead of 4.
        QTest::newRow("surrounding blanks") << " s/mime " << 15;
    }
    void stringToFormat()
    {
        QFETCH(QString, text);
        QFETCH(int, format);
        QCOMPARE(int(stringToCryptoMessageFormat(text)), format);
    }

    // The formats of the texts are combined bit by bit, starting from 0, which is what an empty
    // list gives.
    void stringListToFormats_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<unsigned int>("formats");
        QTest::newRow("empty list") << QStringList() << 0u;
        // 1 | 8 = 9; the mixed case of the second text makes no difference.
        QTest::newRow("two formats") << QStringList{"inline openpgp", "S/MIME opaque"} << 9u;
        // The unknown text reads as 15, and 4 | 15 = 15: one such entry widens the whole list to
        // any format.
        QTest::newRow("an unknown text means any") << QStringList{"s/mime", "smtp"} << 15u;
        // The way back is wider than the start: 2 becomes "openpgp/mime" and "any openpgp", and
        // these read as 2 | 3 = 3.
        QTest::newRow("round trip of a list") << cryptoMessageFormatsToStringList(OpenPGPMIME) << 3u;
    }
    void stringListToFormats()
    {
        QFETCH(QStringList, texts);
        QFETCH(unsigned int, formats);
        QCOMPARE(stringListToCryptoMessageFormats(texts), formats);
    }

    // Both preference types share the numbers and the strings, so one value column serves them
    // both; only the labels have a column each.
    void preferenceStrings_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QByteArray>("string");
        QTest::addColumn<QString>("encryptionLabel");
        QTest::addColumn<QString>("signingLabel");
        QTest::newRow("never") << 1 << QByteArray("never") << "Never Encrypt" << "Never Sign";
        QTest::newRow("always") << 2 << QByteArray("always") << "Always Encrypt" << "Always Sign";
        QTest::newRow("if possible") << 3 << QByteArray("alwaysIfPossible") << "Always Encrypt If Possible"
                                     << "Always Sign If Possible";
        QTest::newRow("ask") << 4 << QByteArray("askAlways") << "Ask" << "Ask";
        QTest::newRow("ask when possible") << 5 << QByteArray("askWhenPossible") << "Ask Whenever Possible"
                                           << "Ask Whenever Possible";
        // No preference has no string; its labels differ: mark-up resolved for encryption, the
        // plain text for signing.
        QTest::newRow("no preference") << 0 << QByteArray() << "<none>" << "<none>";
        QTest::newRow("beyond") << 6 << QByteArray() << "<none>" << "<none>";
        QTest::newRow("negative") << -1 << QByteArray() << "<none>" << "<none>";
    }
    void preferenceStrings()
    {
        QFETCH(int, value);
        QFETCH(QByteArray, string);
        QFETCH(QString, encryptionLabel);
        QFETCH(QString, signingLabel);
        const auto encryption = static_cast<EncryptionPreference>(value);
        const auto signing = static_cast<SigningPreference>(value);
        QCOMPARE(QByteArray(encryptionPreferenceToString(encryption)), string);
        QCOMPARE(QByteArray(signingPreferenceToString(signing)), string);
        // QByteArray compares null and empty as equal, so the comparisons above would accept ""
        // where a null pointer is due. This line and the next tell the two apart.
        QCOMPARE(encryptionPreferenceToString(encryption) == nullptr, string.isNull());
        QCOMPARE(signingPreferenceToString(signing) == nullptr, string.isNull());
        QCOMPARE(encryptionPreferenceToLabel(encryption), encryptionLabel);
        QCOMPARE(signingPreferenceToLabel(signing), signingLabel);
        // Values without a string have nothing to read back; what unknown texts give is checked in
        // unknownPreferenceStrings().
        if (!string.isNull()) {
            QCOMPARE(int(stringToEncryptionPreference(QString::fromLatin1(string))), value);
            QCOMPARE(int(stringToSigningPreference(QString::fromLatin1(string))), value);
        }
    }

    // Near misses of real strings: the match is exact in case and blanks, so "Always" is unknown
    // although "always" is 2.
    void unknownPreferenceStrings_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("capital first letter") << "Always";
        QTest::newRow("all lower case") << "alwaysifpossible";
        QTest::newRow("blank") << " never";
        QTest::newRow("empty") << "";
        QTest::newRow("null") << QString();
        QTest::newRow("other word") << "sometimes";
    }
    void unknownPreferenceStrings()
    {
        QFETCH(QString, text);
        QCOMPARE(stringToEncryptionPreference(text), EncryptionNoPreference);
        QCOMPARE(stringToSigningPreference(text), SigningNoPreference);
    }
};

TAMBER_TEST_MAIN(CryptoMessageFormatTest)
#include "tst_cryptomessageformat.moc"
