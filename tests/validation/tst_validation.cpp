/*
 * Runs validators built by the Validation factories against a table of inputs, and checks the log
 * and a line edit separately. A table row gives the kind of validator, a pattern, flags, an input
 * and the expected state; makeValidator() turns the first three into a validator, and validate()
 * asks it twice, with the cursor at the end and at the start. The two other tests call the
 * factories directly, because they look at effects a state cannot show: a logged warning, and what
 * stays in a QLineEdit while someone types.
 */
#include "../gnupgenv/librarylogcapture.h"

#include "testenvironment.h"

#include "presentation/validation.h"

#include <QLineEdit>
#include <QtTest>

using namespace Tamber;

namespace
{
// Typed constants, so that a row streams exactly the type the "state" column was declared with.
const QValidator::State Invalid = QValidator::Invalid;
const QValidator::State Intermediate = QValidator::Intermediate;
const QValidator::State Acceptable = QValidator::Acceptable;

// The validators by name, so that the tables can say which one a row means.
std::shared_ptr<QValidator> makeValidator(const QString &kind, const QString &pattern, Validation::Flags flags)
{
    // A null pattern selects the overload without a pattern. The test is isNull(), not isEmpty(),
    // so a non-null string goes to the overload that takes a pattern even if it has no characters.
    if (kind == QLatin1String("pgpName")) {
        return pattern.isNull() ? Validation::pgpName(flags) : Validation::pgpName(pattern, flags);
    }
    if (kind == QLatin1String("simpleName")) {
        return pattern.isNull() ? Validation::simpleName(flags) : Validation::simpleName(pattern, flags);
    }
    if (kind == QLatin1String("email")) {
        return pattern.isNull() ? Validation::email(flags) : Validation::email(pattern, flags);
    }
    // A kind not matched above ends here, "regex" as well as a misspelt name. A new factory
    // therefore needs a branch of its own.
    return Validation::regularExpressionValidator(pattern, flags);
}
}

// addColumn() and QFETCH carry values through QVariant-style metatypes, so both types must be
// declared, and at global scope.
Q_DECLARE_METATYPE(QValidator::State)
Q_DECLARE_METATYPE(Tamber::Validation::Flags)

class ValidationTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before validate(), which then runs once per row.
    void validate_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<Validation::Flags>("flags");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QValidator::State>("state");

        const auto req = Validation::Required;
        const auto opt = Validation::Optional;
        const QString none; // no additional pattern

        // Intermediate means that more typing can still lead to an accepted name, Invalid that it
        // cannot. So "Alic" waits for a fifth letter, while the leading digit of "1Alice" cannot
        // be mended by typing on.
        QTest::newRow("pgpName five letters") << "pgpName" << none << req << "Alice" << Acceptable;
        QTest::newRow("pgpName with blanks around") << "pgpName" << none << req << "  Alice Smith \t" << Acceptable;
        QTest::newRow("pgpName two letters") << "pgpName" << none << req << "Al" << Intermediate;
        QTest::newRow("pgpName four letters") << "pgpName" << none << req << "Alic" << Intermediate;
        QTest::newRow("pgpName starts with digit") << "pgpName" << none << req << "1Alice" << Invalid;
        QTest::newRow("pgpName with <") << "pgpName" << none << req << "Ali<ce" << Invalid;
        QTest::newRow("pgpName with >") << "pgpName" << none << req << "Alice>" << Invalid;
        QTest::newRow("pgpName starts with <") << "pgpName" << none << req << "<Alice" << Invalid;
        // The @ counts by position: refused after other characters, accepted as the first one in
        // the next row.
        QTest::newRow("pgpName @ later") << "pgpName" << none << req << "Alice@home" << Invalid;
        QTest::newRow("pgpName @ first") << "pgpName" << none << req << "@lice" << Acceptable;
        QTest::newRow("pgpName non-ASCII") << "pgpName" << none << req << "Zoë Ünal" << Acceptable;
        // Blanks alone count as empty. A required field must answer Intermediate here, since a
        // line edit undoes a change that its validator calls Invalid and the user could then not
        // clear the field.
        QTest::newRow("pgpName empty required") << "pgpName" << none << req << "" << Intermediate;
        QTest::newRow("pgpName blanks required") << "pgpName" << none << req << "   " << Intermediate;
        QTest::newRow("pgpName empty optional") << "pgpName" << none << opt << "" << Acceptable;
        QTest::newRow("pgpName blanks optional") << "pgpName" << none << opt << "   " << Acceptable;
        // Optional excuses only an empty field; a name that has been started must still reach its
        // full length.
        QTest::newRow("pgpName two letters optional") << "pgpName" << none << opt << "Al" << Intermediate;
        QTest::newRow("pgpName other flag bits ignored") << "pgpName" << none << Validation::Flags(0x10) << "" << Acceptable;

        // Unlike pgpName, this kind has no minimum length, so even a required field accepts empty
        // text.
        QTest::newRow("simpleName empty required") << "simpleName" << none << req << "" << Acceptable;
        QTest::newRow("simpleName one letter") << "simpleName" << none << req << "A" << Acceptable;
        QTest::newRow("simpleName digit first") << "simpleName" << none << req << "4 Non Blondes" << Acceptable;
        QTest::newRow("simpleName with @") << "simpleName" << none << req << "a@b" << Invalid;
        QTest::newRow("simpleName with <") << "simpleName" << none << opt << "a<b" << Invalid;

        QTest::newRow("email valid") << "email" << none << req << "alice@example.com" << Acceptable;
        QTest::newRow("email valid with blanks") << "email" << none << req << " alice@example.com  " << Acceptable;
        QTest::newRow("email without at") << "email" << none << req << "alice" << Intermediate;
        QTest::newRow("email with name is no simple address") << "email" << none << req << "A <a@example.com>" << Intermediate;
        QTest::newRow("email empty required") << "email" << none << req << "" << Intermediate;
        QTest::newRow("email empty optional") << "email" << none << opt << "" << Acceptable;
        QTest::newRow("email half typed optional") << "email" << none << opt << "alice@" << Intermediate;

        const QString exampleOnly = QStringLiteral(".*@example\\.com");
        QTest::newRow("email+pattern both accept") << "email" << exampleOnly << req << "alice@example.com" << Acceptable;
        // With a pattern the stricter of two verdicts wins. For "Alice" the address check alone
        // says Intermediate, as for "alice" above, but the capital can never match [a-z]+, so the
        // result is Invalid.
        QTest::newRow("email+pattern rejects") << "email" << QStringLiteral("[a-z]+@example\\.com") << req << "Alice" << Invalid;
        // The reverse case: the address is complete, but the pattern still waits for ".au", which
        // pulls the result down to Intermediate.
        QTest::newRow("email+pattern partial match") << "email" << QStringLiteral("[a-z]+@example\\.com\\.au") << req
                                                     << "alice@example.com" << Intermediate;
        QTest::newRow("email+pattern other domain") << "email" << QStringLiteral("[a-z]+@example\\.com") << req << "alice@example.org" << Invalid;
        QTest::newRow("email+pattern empty optional") << "email" << exampleOnly << opt << "" << Acceptable;
        QTest::newRow("email+pattern empty required") << "email" << exampleOnly << req << "" << Intermediate;
        // This string is not null, so makeValidator() takes the overload with a pattern, unlike
        // the rows that use none.
        QTest::newRow("email+empty pattern") << "email" << QString(QLatin1String("")) << req << "a@example.org" << Acceptable;

        QTest::newRow("pgpName+pattern both") << "pgpName" << QStringLiteral("[A-Z].*") << req << "Alice" << Acceptable;
        QTest::newRow("pgpName+pattern rejects") << "pgpName" << QStringLiteral("[A-Z].*") << req << "alice" << Invalid;
        QTest::newRow("pgpName+pattern name short") << "pgpName" << QStringLiteral("[A-Z].*") << req << "Al" << Intermediate;
        QTest::newRow("simpleName+pattern") << "simpleName" << QStringLiteral("[a-z]*") << req << "abc" << Acceptable;
        QTest::newRow("simpleName+pattern rejects") << "simpleName" << QStringLiteral("[a-z]*") << req << "ABC" << Invalid;
        // The pattern has no room for blanks, so this row passes only if the text is trimmed
        // before the pattern sees it.
        QTest::newRow("simpleName+pattern sees trimmed text") << "simpleName" << QStringLiteral("[a-z]*") << req << " abc "
                                                              << Acceptable;

        QTest::newRow("regex whole input") << "regex" << QStringLiteral("ab") << req << "abc" << Invalid;
        QTest::newRow("regex prefix") << "regex" << QStringLiteral("abc") << req << "ab" << Intermediate;
        QTest::newRow("regex is case-sensitive") << "regex" << QStringLiteral("abc") << req << "ABC" << Invalid;
        QTest::newRow("regex trimmed") << "regex" << QStringLiteral("abc") << req << "\n abc \n" << Acceptable;
        QTest::newRow("regex empty required") << "regex" << QStringLiteral("a+") << req << "" << Intermediate;
        QTest::newRow("regex empty optional") << "regex" << QStringLiteral("a+") << opt << " " << Acceptable;
        // A pattern that does not compile matches nothing, not even its own literal text in the
        // next row. Empty optional input is still accepted, so that rule does not depend on the
        // pattern.
        QTest::newRow("invalid pattern rejects text") << "regex" << QStringLiteral("a(b") << req << "ab" << Invalid;
        QTest::newRow("invalid pattern rejects match") << "regex" << QStringLiteral("a(b") << req << "a(b" << Invalid;
        QTest::newRow("invalid pattern empty optional") << "regex" << QStringLiteral("[") << opt << "" << Acceptable;
        QTest::newRow("email+invalid pattern") << "email" << QStringLiteral("*x") << req << "alice@example.com" << Invalid;
    }
    void validate()
    {
        QFETCH(QString, kind);
        QFETCH(QString, pattern);
        QFETCH(Validation::Flags, flags);
        QFETCH(QString, input);
        QFETCH(QValidator::State, state);

        const std::shared_ptr<QValidator> validator = makeValidator(kind, pattern, flags);
        QVERIFY(validator);
        // The shared pointer is the sole owner. A QObject parent would delete the validator a
        // second time.
        QVERIFY(!validator->parent());
        // QValidator::validate() takes text and cursor by non-const reference and may change them,
        // hence the copy to compare with afterwards.
        QString text = input;
        int position = int(input.size());
        QCOMPARE(validator->validate(text, position), state);
        // The caller's text and cursor stay as they were, whatever the inner validators did.
        QCOMPARE(text, input);
        QCOMPARE(position, int(input.size()));

        // Trimming leading blanks could shift the cursor, so a second pass starts at 0. Neither
        // the state nor the position may depend on where the cursor stands.
        int startPosition = 0;
        QCOMPARE(validator->validate(text, startPosition), state);
        QCOMPARE(startPosition, 0);
    }

    void invalidPatternIsLogged()
    {
        LibraryLogCapture log;
        // The returned validator is dropped unused, so the one expected message must come from
        // building it, not from validating.
        Validation::regularExpressionValidator(QStringLiteral("a(b"), Validation::Required);
        QCOMPARE(log.count(QStringLiteral("regularExpressionValidator invalid pattern \"a(b\"")), 1);
        // Without this the warning from the bad pattern would still be there and fail the check of
        // the good one.
        log.clear();
        Validation::regularExpressionValidator(QStringLiteral("a(b)"), Validation::Required);
        QVERIFY(log.lines().isEmpty());
    }

    void lineEditKeepsBlanks()
    {
        QLineEdit edit;
        const std::shared_ptr<QValidator> validator = Validation::pgpName(Validation::Required);
        edit.setValidator(validator.get());
        // The keys arrive one by one and the validator judges each stage: " " and " Al" must be
        // Intermediate, or the line edit would swallow the character.
        QTest::keyClicks(&edit, QStringLiteral(" Alice "));
        QCOMPARE(edit.text(), QStringLiteral(" Alice "));
        QVERIFY(edit.hasAcceptableInput());
        // Typing a forbidden character is refused by the line edit.
        QTest::keyClicks(&edit, QStringLiteral("<"));
        QCOMPARE(edit.text(), QStringLiteral(" Alice "));
        // The line edit does not own the validator, and the shared pointer, declared later, is
        // destroyed first. The edit lets go of it before that.
        edit.setValidator(nullptr);
    }
};

TAMBER_TEST_MAIN(ValidationTest)
#include "tst_validation.moc"
