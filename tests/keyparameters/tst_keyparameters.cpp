/*
 * Checks the text block that KeyParameters::toString() builds, as plain text and without running
 * GnuPG. The tests fill an object through its setters, split the block into lines and compare
 * these with the expected keywords, values and order. Others cover what the setters themselves
 * replace, keep or drop, and how copied and moved objects behave. Values with control characters
 * are stored as given but make toString() return an empty string, whereas bad control statements
 * are already dropped by their setter. Expected warnings have to be announced just before the call
 * that gives them.
 */
#include "backendconfig/keyparameters.h"
#include "testenvironment.h"

#include <QApplication>

using Tamber::KeyParameters;
using Tamber::KeyUsage;

namespace
{
// The block has no line feed at its end, so the last entry is the closing tag and not an empty
// string. A refused block would give a list with one empty entry.
QStringList blockLines(const KeyParameters &parameters)
{
    return parameters.toString().split(QLatin1Char('\n'));
}

// The two tags frame even a block without a key type.
const QString openingTag = QStringLiteral("<GnupgKeyParms format=\"internal\">");
const QString closingTag = QStringLiteral("</GnupgKeyParms>");
}

class KeyParametersTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void defaultObjectGivesTheSmallestBlock()
    {
        const KeyParameters parameters;
        QCOMPARE(parameters.protocol(), KeyParameters::NoProtocol);
        // A missing key type is reported but does not stop the block from being written, unlike a
        // value with a line break.
        QTest::ignoreMessage(QtWarningMsg, "KeyParameters::toString(): Key type is unset/empty");
        const QString block = parameters.toString();
        // Key-Usage is written even when no usage is set, with nothing after the colon. Other
        // unset values leave no line at all.
        QCOMPARE(block, openingTag + QStringLiteral("\nKey-Usage:\n") + closingTag);
        // Code that appends to the block or splits it depends on there being no line feed after
        // the closing tag.
        QVERIFY(!block.endsWith(QLatin1Char('\n')));
    }

    void openPGPKeyWithSubkeyInFixedOrder()
    {
        KeyParameters parameters(KeyParameters::OpenPGP);
        // Set in another order than the block's, to show that the order is the block's own.
        parameters.setEmail(QStringLiteral("ann@example.org"));
        parameters.setName(QStringLiteral("Ann Example"));
        // The date has to come out as year, month and day with leading zeros: 2031-02-03.
        parameters.setExpirationDate(QDate(2031, 2, 3));
        parameters.setSubkeyUsage(KeyUsage::Encrypt);
        parameters.setSubkeyLength(3072);
        parameters.setSubkeyType(GpgME::Subkey::AlgoRSA);
        // The words follow a fixed order and not the order of the flags here, so Certify and Sign
        // become "sign cert".
        parameters.setKeyUsage(KeyUsage(KeyUsage::Certify | KeyUsage::Sign));
        parameters.setKeyLength(3072);
        parameters.setKeyType(GpgME::Subkey::AlgoRSA);

        // The passphrase request comes directly after the opening tag for OpenPGP. For the primary
        // key the length comes before the usage, for the subkey after it, so the two groups cannot
        // be compared with one shared pattern.
        const QStringList expected{
            openingTag,
            QStringLiteral("%ask-passphrase"),
            QStringLiteral("Key-Type:RSA"),
            QStringLiteral("Key-Length:3072"),
            QStringLiteral("Key-Usage:sign cert"),
            QStringLiteral("Subkey-Type:RSA"),
            QStringLiteral("Subkey-Usage:encrypt"),
            QStringLiteral("Subkey-Length:3072"),
            QStringLiteral("Expire-Date:2031-02-03"),
            QStringLiteral("Name-Real:Ann Example"),
            QStringLiteral("Name-Email:ann@example.org"),
            closingTag,
        };
        QCOMPARE(blockLines(parameters), expected);
    }

    void usageWords_data()
    {
        // The flags travel as a plain int, a type that test columns support as it is, and
        // usageWords() turns them back into flags.
        QTest::addColumn<int>("flags");
        QTest::addColumn<QString>("words");
        QTest::newRow("none") << 0 << QString();
        QTest::newRow("certify+sign") << int(KeyUsage::Certify | KeyUsage::Sign) << QStringLiteral("sign cert");
        QTest::newRow("certify+group") << int(KeyUsage::Certify | KeyUsage::Group) << QStringLiteral("cert group");
        // 0x1f is binary 11111, so all five usages are set at once. The row fixes the complete
        // order of the words.
        QTest::newRow("all") << 0x1f << QStringLiteral("sign encrypt auth cert group");
        QTest::newRow("auth") << int(KeyUsage::Authenticate) << QStringLiteral("auth");
    }

    void usageWords()
    {
        QFETCH(int, flags);
        QFETCH(QString, words);
        KeyParameters parameters(KeyParameters::CMS);
        parameters.setKeyType(GpgME::Subkey::AlgoRSA);
        parameters.setKeyUsage(KeyUsage(KeyUsage::Flags::fromInt(flags)));
        // contains() on a string list compares whole entries, so the row without flags matches a
        // line that ends right after the colon, and an extra word fails the test.
        QVERIFY(blockLines(parameters).contains(QStringLiteral("Key-Usage:") + words));
    }

    void keyAndSubkeyLines_data()
    {
        QTest::addColumn<QString>("cardKeyRef");
        QTest::addColumn<int>("keyType");
        QTest::addColumn<int>("subkeyType");
        QTest::addColumn<QStringList>("expected");

        // The card reference takes over the Key-Type line, so the RSA type given with it leaves no
        // trace in the block.
        QTest::newRow("card wins over type") << QStringLiteral("OPENPGP.1") << int(GpgME::Subkey::AlgoRSA) << 0
                                             << QStringList{QStringLiteral("Key-Type:card:OPENPGP.1"), QStringLiteral("Key-Usage:")};
        // The names come out as GPGME spells them, with a small d in EdDSA.
        QTest::newRow("curves") << QString() << int(GpgME::Subkey::AlgoEDDSA) << int(GpgME::Subkey::AlgoECDH)
                                << QStringList{QStringLiteral("Key-Type:EdDSA"), QStringLiteral("Key-Curve:ed25519"),
                                               QStringLiteral("Key-Usage:"), QStringLiteral("Subkey-Type:ECDH"),
                                               QStringLiteral("Subkey-Curve:cv25519")};
        // Length, curve and usage of a subkey without a type write nothing.
        QTest::newRow("no subkey type") << QString() << int(GpgME::Subkey::AlgoEDDSA) << 0
                                        << QStringList{QStringLiteral("Key-Type:EdDSA"), QStringLiteral("Key-Curve:ed25519"),
                                                       QStringLiteral("Key-Usage:")};
        // GPGME has no name for this number: the keyword stays, with an empty value.
        QTest::newRow("unnamed algorithm") << QString() << 8 << 0 << QStringList{QStringLiteral("Key-Type:"), QStringLiteral("Key-Curve:ed25519"), QStringLiteral("Key-Usage:")};
    }

    void keyAndSubkeyLines()
    {
        QFETCH(QString, cardKeyRef);
        QFETCH(int, keyType);
        QFETCH(int, subkeyType);
        QFETCH(QStringList, expected);

        // With CMS no passphrase line follows the opening tag, so the expected rows can begin with
        // Key-Type.
        KeyParameters parameters(KeyParameters::CMS);
        parameters.setCardKeyRef(cardKeyRef);
        parameters.setKeyType(static_cast<GpgME::Subkey::PubkeyAlgo>(keyType));
        // The card row expects no Key-Curve line, so no curve is set for it.
        if (cardKeyRef.isEmpty()) {
            parameters.setKeyCurve(QStringLiteral("ed25519"));
        }
        parameters.setSubkeyType(static_cast<GpgME::Subkey::PubkeyAlgo>(subkeyType));
        parameters.setSubkeyCurve(QStringLiteral("cv25519"));
        // With a subkey type the length is 0, which leaves out Subkey-Length. Without one, a real
        // length and the usage below are set, to show that they are ignored.
        parameters.setSubkeyLength(subkeyType ? 0 : 4096);
        if (!subkeyType) {
            parameters.setSubkeyUsage(KeyUsage::Encrypt);
        }
        QStringList lines = blockLines(parameters);
        // takeFirst() and takeLast() remove the tags while checking them, so that what remains can
        // be compared with the row directly.
        QCOMPARE(lines.takeFirst(), openingTag);
        QCOMPARE(lines.takeLast(), closingTag);
        QCOMPARE(lines, expected);
    }

    void emailsAndAlternativeNames_data()
    {
        QTest::addColumn<int>("protocol");
        QTest::addColumn<QStringList>("expectedEmails");

        // Only the domain is converted: müller.example becomes xn--mller-kva.example, while jörg
        // before the at sign stays. The quoted address shows that the last at sign is the one that
        // counts, and text without an at sign goes through unchanged.
        QTest::newRow("CMS converts domains") << int(KeyParameters::CMS)
                                              << QStringList{QStringLiteral("Name-Email:jörg@xn--mller-kva.example"),
                                                             QStringLiteral("Name-Email:\"a@b\"@xn--bcher-kva.example"),
                                                             QStringLiteral("Name-Email:no-at-sign")};
        // For OpenPGP the same three inputs have to come out as they went in.
        QTest::newRow("OpenPGP keeps addresses") << int(KeyParameters::OpenPGP)
                                                 << QStringList{QStringLiteral("Name-Email:jörg@müller.example"),
                                                                QStringLiteral("Name-Email:\"a@b\"@bücher.example"),
                                                                QStringLiteral("Name-Email:no-at-sign")};
    }

    void emailsAndAlternativeNames()
    {
        QFETCH(int, protocol);
        QFETCH(QStringList, expectedEmails);

        KeyParameters parameters(static_cast<KeyParameters::Protocol>(protocol));
        parameters.setKeyType(GpgME::Subkey::AlgoRSA);
        parameters.addEmail(QStringLiteral("dropped@example.org"));
        // setEmail() replaces the whole list, so the address added before it must not appear in
        // the block.
        parameters.setEmail(QStringLiteral("jörg@müller.example"));
        parameters.addEmail(QStringLiteral("\"a@b\"@bücher.example"));
        parameters.addEmail(QStringLiteral("no-at-sign"));
        parameters.addDomainName(QStringLiteral("straße.example"));
        // Added twice on purpose: repeated names are kept, and two equal lines are expected.
        parameters.addDomainName(QStringLiteral("straße.example"));
        parameters.addURI(QStringLiteral("https://bücher.example/ä"));
        // One address from setEmail() and two from addEmail() make three. The dropped one would
        // make four.
        QCOMPARE(parameters.emails().size(), size_t(3));

        const QStringList lines = blockLines(parameters);
        QStringList emails;
        QStringList others;
        // Lines are sorted out by keyword, which keeps their order within each group but leaves
        // open where the groups stand in the block.
        for (const QString &line : lines) {
            if (line.startsWith(QLatin1String("Name-Email:"))) {
                emails.append(line);
            } else if (line.startsWith(QLatin1String("Name-DNS:")) || line.startsWith(QLatin1String("Name-URI:"))) {
                others.append(line);
            }
        }
        QCOMPARE(emails, expectedEmails);
        // Domain names are converted for every protocol (in the default, non-transitional way), URIs never.
        QCOMPARE(others,
                 (QStringList{QStringLiteral("Name-DNS:xn--strae-oqa.example"), QStringLiteral("Name-DNS:xn--strae-oqa.example"),
                              QStringLiteral("Name-URI:https://bücher.example/ä")}));
    }

    void certificateLines_data()
    {
        QTest::addColumn<QString>("issuerDN");
        QTest::addColumn<QString>("signingKey");
        QTest::addColumn<QStringList>("expected");

        // These two lines are expected in all rows. The serial comes first and the subject name
        // last, with the issuer and the signing key between them when they are set.
        const QString serial = QStringLiteral("Serial:random");
        const QString dn = QStringLiteral("Name-DN:CN=Ann,O=Example");
        QTest::newRow("both") << QStringLiteral("CN=CA") << QStringLiteral("ABCD")
                              << QStringList{serial, QStringLiteral("Issuer-DN:CN=CA"), QStringLiteral("Signing-Key:ABCD"), dn};
        // A null issuer or signing key writes no line, not even the bare keyword.
        QTest::newRow("issuer only") << QStringLiteral("CN=CA") << QString() << QStringList{serial, QStringLiteral("Issuer-DN:CN=CA"), dn};
        QTest::newRow("signing key only") << QString() << QStringLiteral("ABCD") << QStringList{serial, QStringLiteral("Signing-Key:ABCD"), dn};
    }

    void certificateLines()
    {
        QFETCH(QString, issuerDN);
        QFETCH(QString, signingKey);
        QFETCH(QStringList, expected);

        KeyParameters parameters(KeyParameters::CMS);
        parameters.setKeyType(GpgME::Subkey::AlgoRSA);
        parameters.setDN(QStringLiteral("CN=Ann,O=Example"));
        parameters.setIssuerDN(issuerDN);
        parameters.setSigningKey(signingKey);
        parameters.setSerial(QStringLiteral("0x1234"));
        // Called after setSerial(), so it has to win: the number is given up and the serial reads
        // "random".
        parameters.setUseRandomSerial();
        QCOMPARE(parameters.serial(), QStringLiteral("random"));

        QStringList lines = blockLines(parameters);
        QCOMPARE(lines.mid(0, 3), (QStringList{openingTag, QStringLiteral("Key-Type:RSA"), QStringLiteral("Key-Usage:")}));
        // Three lines at the start and one at the end are checked separately, hence size - 4. In
        // the "both" row the block has 8 lines, which leaves the 4 expected ones.
        QCOMPARE(lines.mid(3, lines.size() - 4), expected);
        QCOMPARE(lines.last(), closingTag);
    }

    void controlStatements()
    {
        KeyParameters parameters(KeyParameters::OpenPGP);
        parameters.setKeyType(GpgME::Subkey::AlgoEDDSA);
        parameters.setComment(QStringLiteral("work"));
        QTest::ignoreMessage(QtWarningMsg, "Invalid control statement \"no-protection\". Control statements start with a %");
        // The middle entry lacks the percent sign. It is dropped with a warning by the setter, and
        // the others keep their order.
        parameters.setControlStatements({QStringLiteral("%no-protection"), QStringLiteral("no-protection"), QStringLiteral("%transient-key")});
        QCOMPARE(parameters.controlStatements(), (QStringList{QStringLiteral("%no-protection"), QStringLiteral("%transient-key")}));

        const QStringList lines = blockLines(parameters);
        // Control statements from the caller go to the end of the block, after the name lines,
        // while the automatic passphrase request stands at the top.
        QCOMPARE(lines.mid(lines.size() - 4),
                 (QStringList{QStringLiteral("Name-Comment:work"), QStringLiteral("%no-protection"), QStringLiteral("%transient-key"), closingTag}));

        // A new list replaces the old one.
        parameters.setControlStatements({QStringLiteral("%dry-run")});
        QCOMPARE(parameters.controlStatements(), QStringList{QStringLiteral("%dry-run")});
    }

    void copiesAreIndependent()
    {
        KeyParameters original(KeyParameters::CMS);
        original.setName(QStringLiteral("Ann"));
        original.addEmail(QStringLiteral("ann@example.org"));
        original.setControlStatements({QStringLiteral("%commit")});

        // The copy is changed after it is made, and the original has to keep its own name and its
        // single address. A copy sharing its data with the original would fail here.
        KeyParameters copy(original);
        copy.setName(QStringLiteral("Bob"));
        copy.addEmail(QStringLiteral("bob@example.org"));
        QCOMPARE(original.name(), QStringLiteral("Ann"));
        QCOMPARE(original.emails().size(), size_t(1));

        KeyParameters assigned;
        // Assigning to a default object has to carry over the protocol as well, which is otherwise
        // given to the constructor.
        assigned = original;
        QCOMPARE(assigned.protocol(), KeyParameters::CMS);
        QCOMPARE(assigned.controlStatements(), QStringList{QStringLiteral("%commit")});

        KeyParameters moved(std::move(copy));
        QCOMPARE(moved.name(), QStringLiteral("Bob"));
        // The address taken over from the original and the one added to the copy.
        QCOMPARE(moved.emails().size(), size_t(2));
        copy = moved; // a moved-from object may be assigned to
        QCOMPARE(copy.name(), QStringLiteral("Bob"));
    }

    // The block has no escapes: a value with a line break would add a parameter of its own, so
    // such parameters give no block at all.
    void lineBreakingValuesAreRefused_data()
    {
        QTest::addColumn<QString>("field");
        // The keyword that the warning names, which is the one the value would have been written
        // under.
        QTest::addColumn<QString>("keyword");

        QTest::newRow("name, line feed") << QStringLiteral("name") << QStringLiteral("Name-Real");
        QTest::newRow("comment") << QStringLiteral("comment") << QStringLiteral("Name-Comment");
        QTest::newRow("email") << QStringLiteral("email") << QStringLiteral("Name-Email");
        QTest::newRow("dn") << QStringLiteral("dn") << QStringLiteral("Name-DN");
        QTest::newRow("uri") << QStringLiteral("uri") << QStringLiteral("Name-URI");
        QTest::newRow("curve") << QStringLiteral("curve") << QStringLiteral("Key-Curve");
        // A card reference is written on the Key-Type line, so that is the keyword reported for
        // it.
        QTest::newRow("card") << QStringLiteral("card") << QStringLiteral("Key-Type");
    }

    void lineBreakingValuesAreRefused()
    {
        QFETCH(QString, field);
        QFETCH(QString, keyword);

        // Each field is tried with six separators, which makes 42 blocks for the seven rows.
        // U+0085, the next-line character, lies outside ASCII, so a check for codes below 32 would
        // not catch it. The NUL is built from a QChar, as a string literal would end at it when
        // read as plain text.
        for (const QString &separator : {QStringLiteral("\n"), QStringLiteral("\r"), QStringLiteral("\r\n"), QString(QChar(0)),
                                         QStringLiteral("\t"), QString(QChar(0x85))}) {
            // With a line feed, a name written as it stands would become two lines,
            // "Name-Real:Ann" and "Passphrase:owned".
            const QString evil = QStringLiteral("Ann") + separator + QStringLiteral("Passphrase:owned");
            KeyParameters parameters(KeyParameters::OpenPGP);
            // With a key type set, toString() has no reason to warn about a missing one.
            parameters.setKeyType(GpgME::Subkey::AlgoEDDSA);
            if (field == QLatin1String("name")) {
                parameters.setName(evil);
            } else if (field == QLatin1String("comment")) {
                parameters.setComment(evil);
            } else if (field == QLatin1String("email")) {
                // A valid address goes first, so the list has a good and a bad entry. One bad
                // entry is enough to refuse the whole block.
                parameters.addEmail(QStringLiteral("ann@example.org"));
                parameters.addEmail(evil);
            } else if (field == QLatin1String("dn")) {
                parameters.setDN(evil);
            } else if (field == QLatin1String("uri")) {
                parameters.addURI(evil);
            } else if (field == QLatin1String("curve")) {
                parameters.setKeyCurve(evil);
            } else if (field == QLatin1String("card")) {
                parameters.setCardKeyRef(evil);
            }
            // The value is stored as given ...
            QVERIFY(parameters.name() == evil || parameters.comment() == evil || parameters.dn() == evil
                    || parameters.keyCurve() == evil || parameters.cardKeyRef() == evil
                    || (!parameters.emails().empty() && parameters.emails().back() == evil)
                    || (!parameters.uris().empty() && parameters.uris().back() == evil));
            // ... but never written.
            QTest::ignoreMessage(QtWarningMsg,
                                 qPrintable(QStringLiteral("KeyParameters::toString(): refusing a value with a line break or "
                                                           "control character for \"%1\"")
                                                .arg(keyword)));
            // A null and an empty string compare as equal here, so this checks that there is no
            // text at all, not even the tags.
            QCOMPARE(parameters.toString(), QString());
        }
    }

    void multiLineControlStatementsAreDropped()
    {
        KeyParameters parameters(KeyParameters::OpenPGP);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Invalid control statement .*single line")));
        // The first statement begins with a percent sign and would pass that check, but it spans
        // two lines. It is dropped when it is set, so toString() never sees it, and the valid
        // statement after it stays.
        parameters.setControlStatements({QStringLiteral("%no-protection\nPassphrase:owned"), QStringLiteral("%commit")});
        QCOMPARE(parameters.controlStatements(), QStringList{QStringLiteral("%commit")});
    }

    // Only control characters count: other text, blanks and "%" signs go through as they are.
    void plainValuesAreWrittenAsStored()
    {
        KeyParameters parameters(KeyParameters::OpenPGP);
        parameters.setKeyType(GpgME::Subkey::AlgoEDDSA);
        // U+2028 separates lines in Unicode but does not count as a control character, so it is
        // let through. The blanks at both ends must not be trimmed, and "%1" must not be taken for
        // a placeholder.
        parameters.setName(QStringLiteral("  Ann %1 \u2028 <b>Ex</b>  "));
        QVERIFY(blockLines(parameters).contains(QStringLiteral("Name-Real:  Ann %1 \u2028 <b>Ex</b>  ")));
    }
};

TAMBER_TEST_MAIN(KeyParametersTest)

#include "tst_keyparameters.moc"
