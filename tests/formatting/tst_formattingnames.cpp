// Names, addresses, distinguished names and IDs as one-line texts, and the algorithm names: over the
// fixture keys of the test home (mark-up and non-ASCII letters in names, DNs that need escaping) and
// hand-built records for user IDs GnuPG does not make here.
#include "presentation/formatting_algorithms.h"
#include "presentation/formatting_ids.h"
#include "presentation/formatting_names.h"

#include "environment/dnattributes.h"

#include "fixturekeys.h"
#include "handbuiltkey.h"
#include "keylisting.h"
#include "testenvironment.h"

#include <gpgme++/global.h>
#include <gpgme++/key.h>
#include <qgpgme/metatypes.h>

#include <QApplication>
#include <QTest>

#include <string>

using namespace Tamber;
namespace Fixtures = Tamber::Tests::Fixtures;

namespace
{
constexpr char keyIdA[] = "AAAAAAAAAAAAAAAA";
constexpr char fingerprintA[] = "0123456789ABCDEF0123456789ABCDEFAAAAAAAA";

// A user ID with its parsed fields as GPGME would fill them; texts must outlive the record.
gpgme_user_id_t addUserId(HandBuiltKey &built, const char *id, const char *name, const char *email,
                          const char *comment)
{
    // The raw id goes to the builder, while the three parsed fields are set straight on the
    // returned record and nothing here parses one from the other. A test may therefore let them
    // disagree, as plainEmailOfOpenPGPUserIds does with id "x" and name "Name". A null field
    // stands for a part that GPGME did not find.
    gpgme_user_id_t uid = built.addUserId(id);
    // The casts are needed because the C record declares its text fields as non-const pointers.
    // Only the pointer is stored, so the caller's array or literal stays the owner.
    uid->name = const_cast<char *>(name);
    uid->email = const_cast<char *>(email);
    uid->comment = const_cast<char *>(comment);
    return uid;
}

// Takes the key by reference, so a temporary such as built.key() can be passed. The returned
// UserID shares ownership of the key record, so it outlives that temporary.
GpgME::UserID userIdAt(const GpgME::Key &key, unsigned int index)
{
    return key.userID(index);
}
}

// Each slot with a _data() partner runs once per row of that table; the others run once, in order
// of declaration. The keys come from the test home or from HandBuiltKey. The state shared between
// slots is the order set through DNAttributes, which a test that changes it has to put back.
class FormattingNamesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs before every other slot and before their _data() functions, which already fetch fixture
    // keys while building rows. If a check fails here, Qt Test skips the remaining tests, so a
    // missing key is reported once by its name instead of as many wrong texts.
    void initTestCase()
    {
        // The expected DNs in this class are written for the order that an empty list gives: CN
        // first, then L, EMAIL, OU and O as present, with C last.
        DNAttributes::setOrder({});
        for (const Fixtures::OpenPGPKey *key : Fixtures::OpenPGP::all) {
            QVERIFY2(!Tests::fixtureKey(*key).isNull(), key->name);
        }
        for (const Fixtures::Certificate *certificate : Fixtures::CMS::all) {
            QVERIFY2(!Tests::fixtureKey(*certificate).isNull(), certificate->name);
        }
    }

    // The protocol is a plain int, 0 for OpenPGP and 1 for S/MIME, so that rows can also pass
    // values that name neither, such as 2 and -1. For OpenPGP the text is built from name and
    // comment; for S/MIME it is built from the DN in id.
    void nameOfOneIdentity_data()
    {
        QTest::addColumn<int>("protocol");
        QTest::addColumn<QByteArray>("id");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("comment");
        QTest::addColumn<QString>("expected");
        // Kept as a column of its own because QString() and an empty string compare equal:
        // comparing with the expected text alone would not show whether the result is null.
        QTest::addColumn<bool>("isNull");

        QTest::newRow("OpenPGP name") << 0 << QByteArray("Ann <ann@example.org>") << QByteArray("Ann") << QByteArray()
                                      << QStringLiteral("Ann") << false;
        QTest::newRow("OpenPGP name and comment")
            << 0 << QByteArray() << QByteArray("Ann") << QByteArray("work") << QStringLiteral("Ann (work)") << false;
        QTest::newRow("OpenPGP non-ASCII name")
            << 0 << QByteArray() << QByteArray("J\xc3\xb6rg") << QByteArray() << QStringLiteral("J\u00f6rg") << false;
        // A comment does not make a name by itself: without a name the result is null, although
        // the comment is there.
        QTest::newRow("OpenPGP comment only") << 0 << QByteArray() << QByteArray() << QByteArray("work") << QString() << true;
        QTest::newRow("OpenPGP nothing") << 0 << QByteArray() << QByteArray() << QByteArray() << QString() << true;
        // Name and comment are filled with a word that must not show up, which proves that only
        // the DN counts for S/MIME. The blanks around the CN value are cut off.
        QTest::newRow("S/MIME common name, trimmed")
            << 1 << QByteArray("CN=  Ann Smith ,O=Example,C=DE") << QByteArray("ignored") << QByteArray("ignored")
            << QStringLiteral("Ann Smith") << false;
        // A CN of three blanks is empty once trimmed, so it cannot serve as the name. The whole DN
        // is used instead, sorted from C,O,CN,L to CN,L,O,C, with the blank value printed as
        // nothing after "CN=".
        QTest::newRow("S/MIME blank common name: the whole DN in the configured order")
            << 1 << QByteArray("C=DE,O=Example,CN=   ,L=Berlin") << QByteArray() << QByteArray()
            << QStringLiteral("CN=,L=Berlin,O=Example,C=DE") << false;
        // Both the DN and the name are usable here, so the null result comes from the protocol
        // alone.
        QTest::newRow("unknown protocol") << 2 << QByteArray("CN=Ann") << QByteArray("Ann") << QByteArray() << QString() << true;
        QTest::newRow("negative protocol") << -1 << QByteArray() << QByteArray("Ann") << QByteArray() << QString() << true;
    }
    void nameOfOneIdentity()
    {
        QFETCH(int, protocol);
        QFETCH(QByteArray, id);
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, comment);
        QFETCH(QString, expected);
        QFETCH(bool, isNull);
        // A null QByteArray still returns a pointer to an empty string from constData(), so a
        // missing field has to be turned into nullptr by hand. The pointers stay valid because the
        // fetched arrays live until the slot returns.
        const auto text = [](const QByteArray &value) {
            return value.isNull() ? nullptr : value.constData();
        };
        const QString result = Formatting::prettyName(protocol, text(id), text(name), text(comment));
        QCOMPARE(result, expected);
        QCOMPARE(result.isNull(), isNull);
    }

    // The first eight rows are the full set of combinations of name, address and comment being
    // present or absent. The last two cover an address with a display name and an unknown
    // protocol.
    void nameAndAddressPatterns_data()
    {
        QTest::addColumn<int>("protocol");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("comment");
        QTest::addColumn<QString>("expected");

        const QString n = QStringLiteral("Ann");
        const QString e = QStringLiteral("ann@example.org");
        const QString c = QStringLiteral("work");
        // Default-constructed and therefore null, which stands for a missing part.
        const QString none;
        // The comment sits between name and address, as in the user ID.
        QTest::newRow("name, e-mail, comment") << 0 << n << e << c << QStringLiteral("Ann (work) <ann@example.org>");
        QTest::newRow("name, e-mail") << 0 << n << e << none << QStringLiteral("Ann <ann@example.org>");
        QTest::newRow("name, comment") << 0 << n << none << c << QStringLiteral("Ann (work)");
        QTest::newRow("name") << 0 << n << none << none << QStringLiteral("Ann");
        QTest::newRow("e-mail, comment") << 0 << none << e << c << QStringLiteral("(work) <ann@example.org>");
        QTest::newRow("e-mail") << 0 << none << e << none << QStringLiteral("<ann@example.org>");
        QTest::newRow("comment") << 0 << none << none << c << QString();
        QTest::newRow("nothing") << 0 << none << none << none << QString();
        // The QString form does not look inside the address: it puts the whole field in brackets,
        // so the brackets end up nested. The const char * form in nameAndAddressFromBackendFields
        // gets the same field and yields the bare address.
        QTest::newRow("e-mail taken verbatim") << 0 << n << QStringLiteral("Ann A. <ann@example.org>") << none
                                               << QStringLiteral("Ann <Ann A. <ann@example.org>>");
        QTest::newRow("unknown protocol") << 7 << n << e << c << QString();
    }
    void nameAndAddressPatterns()
    {
        QFETCH(int, protocol);
        QFETCH(QString, name);
        QFETCH(QString, email);
        QFETCH(QString, comment);
        QFETCH(QString, expected);
        // The id is a DN that must not reach the result, since for OpenPGP only the other three
        // fields are used.
        const QString result = Formatting::prettyNameAndEMail(protocol, QStringLiteral("CN=ignored"), name, email, comment);
        QCOMPARE(result, expected);
        // The expected value carries the null state as well: rows without a text use QString(),
        // which is null, while a QStringLiteral is not.
        QCOMPARE(result.isNull(), expected.isNull());
    }

    void nameAndAddressOfCertificateIgnoresAddress()
    {
        // For protocol 1 the CN alone is the result. The name "x", the address and the comment "c"
        // are all passed and all left out.
        QCOMPARE(Formatting::prettyNameAndEMail(1, QStringLiteral("CN=Ann Smith,O=Example"), QStringLiteral("x"),
                                                QStringLiteral("ann@example.org"), QStringLiteral("c")),
                 QStringLiteral("Ann Smith"));
    }

    // The backend form reduces the address field to its bare address before the pattern applies.
    void nameAndAddressFromBackendFields()
    {
        // The address field still has a display name of its own, "Ann A.", which is dropped; the
        // "Ann" in the result comes from the name field.
        QCOMPARE(Formatting::prettyNameAndEMail(0, "Ann <ann@example.org>", "Ann", "Ann A. <ann@example.org>", nullptr),
                 QStringLiteral("Ann <ann@example.org>"));
        // All three fields are decoded as UTF-8. The bytes c3 b6 become one letter, U+00F6; read
        // as Latin-1 they would give two.
        QCOMPARE(Formatting::prettyNameAndEMail(0, nullptr, "J\xc3\xb6rg", "j\xc3\xb6rg@example.org", "\xc3\xa9t\xc3\xa9"),
                 QStringLiteral("J\u00f6rg (\u00e9t\u00e9) <j\u00f6rg@example.org>"));
        QVERIFY(Formatting::prettyNameAndEMail(0, nullptr, nullptr, nullptr, "only a comment").isNull());
    }

    // The address field has priority. Only when it is missing or does not parse as an address is
    // the id read as a DN and its EMAIL attribute taken.
    void bareAddress_data()
    {
        QTest::addColumn<QByteArray>("email");
        QTest::addColumn<QByteArray>("id");
        QTest::addColumn<QString>("expected");

        QTest::newRow("plain") << QByteArray("ann@example.org") << QByteArray() << QStringLiteral("ann@example.org");
        // The quoted display name contains a comma, which must not be taken for a separator
        // between two addresses.
        QTest::newRow("display name and brackets")
            << QByteArray("\"Smith, Ann\" <ann@example.org>") << QByteArray() << QStringLiteral("ann@example.org");
        // The literal is split after \xbc because a hex escape takes in every hex digit that
        // follows, and the "c" of "cher" is one.
        QTest::newRow("non-ASCII") << QByteArray("j\xc3\xb6rg@b\xc3\xbc" "cher.example") << QByteArray()
                                   << QStringLiteral("j\u00f6rg@b\u00fccher.example");
        QTest::newRow("no address field: the DN's EMAIL")
            << QByteArray() << QByteArray("CN=Ann,EMAIL= ann@example.org ") << QStringLiteral("ann@example.org");
        QTest::newRow("unparsable address field: the DN's EMAIL")
            << QByteArray("b") << QByteArray("CN=Ann,EMAIL=ann@example.org") << QStringLiteral("ann@example.org");
        // The id is no DN, so the second source fails too. Its mark-up is not mistaken for an
        // address.
        QTest::newRow("neither") << QByteArray("not an address") << QByteArray("Zo\xc3\xab <b>Bold</b>") << QString();
        QTest::newRow("nothing at all") << QByteArray() << QByteArray() << QString();
    }
    void bareAddress()
    {
        QFETCH(QByteArray, email);
        QFETCH(QByteArray, id);
        QFETCH(QString, expected);
        QCOMPARE(Formatting::prettyEMail(email.isNull() ? nullptr : email.constData(), id.isNull() ? nullptr : id.constData()),
                 expected);
    }

    // One row per key with the results of the key overloads side by side. The null key is among
    // them, so each of those functions must cope with a key that has no user ID.
    void fixtureKeys_data()
    {
        QTest::addColumn<GpgME::Key>("key");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("nameAndEMail");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("userId");

        using namespace Fixtures;
        QTest::newRow("rita") << Tests::fixtureKey(OpenPGP::rita) << QStringLiteral("Rita Rsa")
                              << QStringLiteral("Rita Rsa <rita@example.com>") << QStringLiteral("rita@example.com")
                              << QStringLiteral("Rita Rsa <rita@example.com>");
        // GPGME takes the first '<' as the start of the address ("b"), which is no address; the text
        // stays as the key has it, mark-up included: escaping is the business of rich-text callers.
        QTest::newRow("zoe") << Tests::fixtureKey(OpenPGP::zoe) << QStringLiteral("Zo\u00eb")
                             << QStringLiteral("Zo\u00eb") << QString() << QStringLiteral("Zo\u00eb");
        // The characters "+" and "," inside attribute values stay escaped with a backslash in the
        // DN text, while "&" is left as it is. The address comes from the EMAIL attribute and is
        // not added to the name.
        QTest::newRow("S/MIME carla") << Tests::fixtureKey(CMS::carla) << QStringLiteral("Carla Comma")
                                      << QStringLiteral("Carla Comma") << QStringLiteral("carla@example.com")
                                      << QStringLiteral("CN=Carla Comma,EMAIL=carla@example.com,OU=R\\+D,O=Smith\\, Jones & Partners,C=DE");
        // The subject has no EMAIL attribute, so the address is empty while the other texts are
        // complete.
        QTest::newRow("S/MIME root") << Tests::fixtureKey(CMS::root) << QStringLiteral("Tamber Test Root CA")
                                     << QStringLiteral("Tamber Test Root CA") << QString()
                                     << QStringLiteral("CN=Tamber Test Root CA,O=Tamber Tests,C=DE");
        QTest::newRow("null key") << GpgME::Key() << QString() << QString() << QString() << QString();
    }
    void fixtureKeys()
    {
        QFETCH(GpgME::Key, key);
        QFETCH(QString, name);
        QFETCH(QString, nameAndEMail);
        QFETCH(QString, email);
        QFETCH(QString, userId);
        QCOMPARE(Formatting::prettyName(key), name);
        QCOMPARE(Formatting::prettyNameAndEMail(key), nameAndEMail);
        QCOMPARE(Formatting::prettyEMail(key), email);
        QCOMPARE(Formatting::prettyUserID(key.userID(0)), userId);
        // The name wins and the address is the fallback. For the null key both are empty, and so
        // is the result.
        QCOMPARE(Formatting::prettyNameOrEMail(key), name.isEmpty() ? email : name);
    }

    // The first user ID without a name; a later one has the address.
    void nameOrAddressFallsBackToLaterUserIds()
    {
        HandBuiltKey built;
        built.addSubkey(keyIdA, fingerprintA);
        // The first user ID has only a comment, so it yields neither a name nor an address.
        // prettyEMail() has to go on to the second one, and prettyNameOrEMail() then returns what
        // it finds there.
        addUserId(built, "(no name)", nullptr, nullptr, "no name");
        addUserId(built, "<later@example.org>", nullptr, "later@example.org", nullptr);
        const GpgME::Key key = built.key();
        QVERIFY(Formatting::prettyName(key).isNull());
        QCOMPARE(Formatting::prettyEMail(key), QStringLiteral("later@example.org"));
        QCOMPARE(Formatting::prettyNameOrEMail(key), QStringLiteral("later@example.org"));
    }

    // Sets three functions against each other on the same S/MIME user ID: prettyUserID(),
    // prettyEMail() and email(). They differ in how strictly they read a text that is not a DN.
    void certificateUserIds_data()
    {
        QTest::addColumn<QByteArray>("id");
        QTest::addColumn<QByteArray>("email");
        QTest::addColumn<QString>("prettyUserId");
        QTest::addColumn<QString>("prettyEMail");
        QTest::addColumn<QString>("plainEmail");

        QTest::newRow("free text keeps its leading blank")
            << QByteArray(" (Ann's \xc3\xa9quipe)") << QByteArray() << QStringLiteral(" (Ann's \u00e9quipe)") << QString()
            << QString();
        QTest::newRow("bracketed address")
            << QByteArray("<ann@example.org>") << QByteArray("<ann@example.org>") << QStringLiteral("ann@example.org")
            << QStringLiteral("ann@example.org") << QStringLiteral("ann@example.org");
        // Without the closing bracket this is neither a DN nor an address, so both pretty forms
        // are empty. email() returns the id unchanged, including the bracket.
        QTest::newRow("unclosed bracket is taken whole")
            << QByteArray("<ann@example.org") << QByteArray() << QString() << QString() << QStringLiteral("<ann@example.org");
        // The EMAIL attribute is found inside the DN although the record's address field is null.
        // Only prettyUserID() sorts the attributes, from O,CN,EMAIL to CN,EMAIL,O.
        QTest::newRow("DN with e-mail attribute")
            << QByteArray("O=Example,CN=Ann,EMAIL=ann@example.org") << QByteArray()
            << QStringLiteral("CN=Ann,EMAIL=ann@example.org,O=Example") << QStringLiteral("ann@example.org")
            << QStringLiteral("ann@example.org");
        QTest::newRow("DN without e-mail attribute")
            << QByteArray("CN=Ann,O=Example") << QByteArray() << QStringLiteral("CN=Ann,O=Example") << QString() << QString();
        QTest::newRow("non-ASCII address in brackets")
            << QByteArray("<j\xc3\xb6rg@example.org>") << QByteArray("<j\xc3\xb6rg@example.org>")
            << QStringLiteral("j\u00f6rg@example.org") << QStringLiteral("j\u00f6rg@example.org")
            << QStringLiteral("j\u00f6rg@example.org");
    }
    void certificateUserIds()
    {
        QFETCH(QByteArray, id);
        QFETCH(QByteArray, email);
        QFETCH(QString, prettyUserId);
        QFETCH(QString, prettyEMail);
        QFETCH(QString, plainEmail);
        HandBuiltKey built(GPGME_PROTOCOL_CMS);
        built.addSubkey(keyIdA, fingerprintA);
        // An empty column means that the record has no address field, so it is passed as null. The
        // id and address pointers refer to the fetched arrays, which outlive the record's use
        // below.
        addUserId(built, id.constData(), nullptr, email.isEmpty() ? nullptr : email.constData(), nullptr);
        const GpgME::UserID userId = userIdAt(built.key(), 0);
        QCOMPARE(Formatting::prettyUserID(userId), prettyUserId);
        QCOMPARE(Formatting::prettyEMail(userId), prettyEMail);
        QCOMPARE(Formatting::email(userId), plainEmail);
    }

    // Addresses are UTF-8 like every other user-ID field: read as Latin-1, a non-ASCII address would
    // never match the sender's.
    void plainEmailOfOpenPGPUserIds_data()
    {
        QTest::addColumn<QByteArray>("email");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << QByteArray("ann@example.org") << QStringLiteral("ann@example.org");
        QTest::newRow("brackets removed") << QByteArray("<ann@example.org>") << QStringLiteral("ann@example.org");
        QTest::newRow("non-ASCII") << QByteArray("<j\xc3\xb6rg@b\xc3\xbc" "cher.example>")
                                   << QStringLiteral("j\u00f6rg@b\u00fccher.example");
        // Brackets are removed as a pair. A single "<" has no partner and stays.
        QTest::newRow("lone bracket") << QByteArray("<") << QStringLiteral("<");
        // An empty field and a missing one are separate inputs, and both must give a null text.
        QTest::newRow("empty") << QByteArray("") << QString();
        QTest::newRow("none") << QByteArray() << QString();
    }
    void plainEmailOfOpenPGPUserIds()
    {
        QFETCH(QByteArray, email);
        QFETCH(QString, expected);
        HandBuiltKey built;
        built.addSubkey(keyIdA, fingerprintA);
        // The null check keeps these two rows apart: "" is passed as an empty string, and only the
        // null array becomes nullptr.
        addUserId(built, "x", "Name", email.isNull() ? nullptr : email.constData(), nullptr);
        const QString result = Formatting::email(userIdAt(built.key(), 0));
        QCOMPARE(result, expected);
        QCOMPARE(result.isNull(), expected.isNull());
    }

    void emailOfFixtureUserIds()
    {
        const GpgME::Key carla = Tests::fixtureKey(Fixtures::CMS::carla);
        // Carla's certificate has a DN and a bare address as separate user IDs. Both must lead to
        // the same address.
        for (const GpgME::UserID &userId : carla.userIDs()) {
            QCOMPARE(Formatting::email(userId), QStringLiteral("carla@example.com"));
        }
        QCOMPARE(Formatting::email(Tests::fixtureKey(Fixtures::OpenPGP::mia).userID(1)), QStringLiteral("mia@work.example.com"));
        QVERIFY(Formatting::email(Tests::fixtureKey(Fixtures::CMS::root).userID(0)).isEmpty());
    }

    void signerNames()
    {
        // Signatures have to be asked for when the key is listed; without that mode the user ID
        // has none to look at.
        const GpgME::Key rita = Tests::fixtureKey(Fixtures::OpenPGP::rita, GpgME::Signatures);
        GpgME::UserID::Signature byOwner;
        for (const GpgME::UserID::Signature &signature : rita.userID(0).signatures()) {
            // The signer is picked by key ID because the place of a signature in the list is not
            // fixed. qstrcmp() accepts a null pointer, so a signature without a key ID simply does
            // not match.
            if (qstrcmp(signature.signerKeyID(), Fixtures::OpenPGP::own.keyId) == 0) {
                byOwner = signature;
            }
        }
        // Stops the test if no signature by that key was found. Otherwise the comparisons below
        // would run on a null signature and hide the cause.
        QVERIFY(!byOwner.isNull());
        QCOMPARE(Formatting::prettyName(byOwner), QStringLiteral("Otto Owner"));
        QCOMPARE(Formatting::prettyEMail(byOwner), QStringLiteral("owner@example.net"));
        QVERIFY(Formatting::prettyName(GpgME::UserID::Signature()).isNull());
    }

    void distinguishedNames()
    {
        QCOMPARE(Formatting::prettyDN("C=DE,O=Example,CN=Ann,L=Berlin"), QStringLiteral("CN=Ann,L=Berlin,O=Example,C=DE"));
        QCOMPARE(Formatting::prettyDN(Fixtures::CMS::carla.subject),
                 QStringLiteral("CN=Carla Comma,EMAIL=carla@example.com,OU=R\\+D,O=Smith\\, Jones & Partners,C=DE"));
        // Null, empty and unparsable input all give an empty text; the unparsable one is not
        // handed back as it is.
        QVERIFY(Formatting::prettyDN(nullptr).isEmpty());
        QVERIFY(Formatting::prettyDN("").isEmpty());
        QVERIFY(Formatting::prettyDN("not a DN at all").isEmpty());

        // The list also selects: C is not in it, so "C=DE" disappears from the result instead of
        // moving to the end.
        DNAttributes::setOrder({QStringLiteral("O"), QStringLiteral("CN")});
        QCOMPARE(Formatting::prettyDN("C=DE,O=Example,CN=Ann"), QStringLiteral("O=Example,CN=Ann"));
        // The order applies to all later formatting in this process, so the value chosen in
        // initTestCase() is restored.
        DNAttributes::setOrder({});
    }

    void prefixedKeyIds()
    {
        QVERIFY(Formatting::prettyKeyID(nullptr).isNull());
        // Null and empty differ: null gives a null text, while an empty ID still gets the prefix.
        // The digits are put in upper case, but nothing checks that they are hex digits.
        QCOMPARE(Formatting::prettyKeyID(""), QStringLiteral("0x"));
        QCOMPARE(Formatting::prettyKeyID("403a9f52c749626d"), QStringLiteral("0x403A9F52C749626D"));
        QCOMPARE(Formatting::prettyKeyID("not hex"), QStringLiteral("0xNOT HEX"));
    }

    void groupedIds_data()
    {
        QTest::addColumn<QByteArray>("id");
        QTest::addColumn<QString>("pretty");
        QTest::addColumn<QString>("accessible");

        QTest::newRow("key ID") << QByteArray("403A9F52C749626D") << QStringLiteral("403A 9F52 C749 626D")
                                << QStringLiteral("4 0 3 A, 9 F 5 2, C 7 4 9, 6 2 6 D");
        // The visible form turns letters into upper case; the accessible form keeps them as given.
        QTest::newRow("lower case") << QByteArray("403a9f52") << QStringLiteral("403A 9F52") << QStringLiteral("4 0 3 a, 9 f 5 2");
        // A 40-digit fingerprint is cut into ten groups of four, with a second blank after the
        // fifth group, at 20 digits.
        QTest::newRow("40-digit fingerprint")
            << QByteArray(Fixtures::OpenPGP::rita.fingerprint)
            << QStringLiteral("F697 07FF A690 6D09 9632  5058 403A 9F52 C749 626D")
            << QStringLiteral("F 6 9 7, 0 7 F F, A 6 9 0, 6 D 0 9, 9 6 3 2, 5 0 5 8, 4 0 3 A, 9 F 5 2, C 7 4 9, 6 2 6 D");
        const QByteArray v5 = "0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF";
        // 64 digits are cut into groups of five, and only the first ten groups are shown. That
        // makes 50 digits, the last one being the "1" of "DEF01"; the remaining 14 are left out in
        // both forms.
        QTest::newRow("64-digit fingerprint")
            << v5 << QStringLiteral("01234 56789 ABCDE F0123 45678 9ABCD EF012 34567 89ABC DEF01")
            << QStringLiteral("0 1 2 3 4, 5 6 7 8 9, A B C D E, F 0 1 2 3, 4 5 6 7 8, 9 A B C D, E F 0 1 2, 3 4 5 6 7, "
                              "8 9 A B C, D E F 0 1");
        // The visible form puts what remains into a shorter last group. The accessible form
        // returns IDs of 5 or 10 characters unchanged, whereas those of 8, 16 and 40 are split
        // into groups of four.
        QTest::newRow("five characters") << QByteArray("ABCDE") << QStringLiteral("ABCD E") << QStringLiteral("ABCDE");
        QTest::newRow("ten characters") << QByteArray("0123456789") << QStringLiteral("0123 4567 89")
                                        << QStringLiteral("0123456789");
        QTest::newRow("empty") << QByteArray("") << QString::fromLatin1("") << QString::fromLatin1("");
    }
    void groupedIds()
    {
        QFETCH(QByteArray, id);
        QFETCH(QString, pretty);
        QFETCH(QString, accessible);
        QCOMPARE(Formatting::prettyID(id.constData()), pretty);
        QCOMPARE(Formatting::accessibleHexID(id.constData()), accessible);
    }

    void nullIds()
    {
        QVERIFY(Formatting::prettyID(nullptr).isNull());
        QVERIFY(Formatting::accessibleHexID(nullptr).isEmpty());
    }

    void algorithmNames_data()
    {
        QTest::addColumn<QByteArray>("algorithm");
        QTest::addColumn<QString>("expected");
        QTest::newRow("rsa3072") << QByteArray("rsa3072") << QStringLiteral("RSA 3072");
        QTest::newRow("ed25519") << QByteArray("ed25519") << QStringLiteral("ECC (Ed25519)");
        QTest::newRow("ietf27 is ed25519") << QByteArray("ietf27") << QStringLiteral("ECC (Ed25519)");
        QTest::newRow("ietf25 is cv25519") << QByteArray("ietf25") << QStringLiteral("ECC (Cv25519)");
        QTest::newRow("brainpool") << QByteArray("brainpoolP512r1") << QStringLiteral("ECC (Brainpool P-512)");
        QTest::newRow("elgamal") << QByteArray("elg4096") << QStringLiteral("Elgamal 4096");
        QTest::newRow("kyber") << QByteArray("ky1024_cv448") << QStringLiteral("Kyber 1024 (Curve448)");
        // The name carries no curve, yet the text gives Curve25519. With a suffix, as in the next
        // row, the curve follows the suffix.
        QTest::newRow("mlk768, context with trailing blank") << QByteArray("mlk768") << QStringLiteral("ML-KEM 768 (Curve25519)");
        QTest::newRow("mlk1024_bp512") << QByteArray("mlk1024_bp512") << QStringLiteral("ML-KEM 1024 (Brainpool P-512)");
        // The lookup is by exact spelling. A name that is not found comes back as it was, decoded
        // as UTF-8.
        QTest::newRow("letter case counts") << QByteArray("RSA3072") << QStringLiteral("RSA3072");
        QTest::newRow("unknown, UTF-8") << QByteArray("x\xc3\xa9") << QStringLiteral("x\u00e9");
        QTest::newRow("empty") << QByteArray("") << QString::fromLatin1("");
    }
    void algorithmNames()
    {
        QFETCH(QByteArray, algorithm);
        QFETCH(QString, expected);
        QCOMPARE(Formatting::prettyAlgorithmName(algorithm.toStdString()), expected);
    }

    // Engine names are byte strings: one with a zero byte inside is no table entry.
    void algorithmNameWithZeroByte()
    {
        // The explicit length keeps the zero byte and the "x" after it: 7 + 1 + 1 = 9. Without it
        // the string would end at the zero byte and be the known name "rsa3072".
        const std::string name("rsa3072\0x", 9);
        // The size tells the two outcomes apart: an unknown name keeps its 9 characters, while
        // "RSA 3072" has 8.
        QCOMPARE(Formatting::prettyAlgorithmName(name).size(), 9);
    }

    void fixtureAlgorithms()
    {
        // Here the names come from the engine through algoName(), so the test fails if the table's
        // spelling and the engine's drift apart.
        QCOMPARE(Formatting::prettyAlgorithmName(Tests::fixtureKey(Fixtures::OpenPGP::nina).subkey(0).algoName()),
                 QStringLiteral("ECC (NIST P-256)"));
        QCOMPARE(Formatting::prettyAlgorithmName(Tests::fixtureKey(Fixtures::OpenPGP::rita).subkey(0).algoName()),
                 QStringLiteral("RSA 2048"));
    }
};

TAMBER_TEST_MAIN_WITH_KEYS(FormattingNamesTest)
#include "tst_formattingnames.moc"
