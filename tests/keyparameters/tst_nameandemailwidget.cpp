/*
 * Drives the widget through its public setters, and in one test through typed keys, then compares
 * validity, error texts, labels and the assembled user ID with fixed expectations. Most tests are
 * table-driven: a slot ending in _data supplies rows, and Qt Test runs the slot of the same name
 * once for each. In the validation tests a row's expected error text also decides the expected
 * validity, and isValid() is called before the error texts are read, because that call makes the
 * fields show them. Every test builds a fresh widget, so nothing carries over between rows.
 */
#include "backendconfig/nameandemailwidget.h"
#include "testenvironment.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>

using Tamber::NameAndEmailWidget;

namespace
{
// These texts are compared in full with what the widget reports, so a change of wording there has
// to be repeated here.
const QString plainNameError = QStringLiteral("The name must not include <, >, and @.");
// Expected whenever a pattern is set, even if the pattern itself is met and the ban on <, > and @
// is what rejects the name.
const QString organizationNameError =
    QStringLiteral("The name must be in the format required by your organization and it must not include <, >, and @.");
const QString plainEmailError = QStringLiteral("Enter an email address in the correct format, like name@example.net.");
const QString organizationEmailError = QStringLiteral("Enter an email address in the correct format required by your organization.");

// Depends on the widget's child order: the name field has to be found before the email field.
// value() yields a null pointer instead of asserting when there are too few line edits.
QLineEdit *nameEdit(const NameAndEmailWidget &widget)
{
    return widget.findChildren<QLineEdit *>().value(0);
}

QLineEdit *emailEdit(const NameAndEmailWidget &widget)
{
    return widget.findChildren<QLineEdit *>().value(1);
}
}

class NameAndEmailWidgetTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // An empty pattern means that only the built-in rule applies, and an empty error means that
    // the name is accepted.
    void nameChecks_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("error");

        QTest::newRow("plain") << QString() << QStringLiteral("Ann Example") << QString();
        QTest::newRow("less-than") << QString() << QStringLiteral("Ann <x") << plainNameError;
        QTest::newRow("greater-than") << QString() << QStringLiteral("Ann x>") << plainNameError;
        QTest::newRow("at sign") << QString() << QStringLiteral("ann@home") << plainNameError;
        // The blanks around the name must not count against the pattern, which has no room for
        // them at either end.
        QTest::newRow("pattern met") << QStringLiteral("[A-Z][a-z]+ [A-Z][a-z]+") << QStringLiteral("  Ann Example ") << QString();
        // "ann" would pass without a pattern, so this error comes from the pattern alone: there is
        // no capital and no second word.
        QTest::newRow("pattern missed") << QStringLiteral("[A-Z][a-z]+ [A-Z][a-z]+") << QStringLiteral("ann") << organizationNameError;
        // ".*" accepts everything, which leaves the built-in rule to reject the @. The pattern
        // cannot loosen that rule, it only changes the message.
        QTest::newRow("pattern met, at sign") << QStringLiteral(".*") << QStringLiteral("ann@home") << organizationNameError;
    }

    void nameChecks()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, name);
        QFETCH(QString, error);

        // The email field stays empty and is not required, so validity depends on the name alone
        // and emailError() has to remain empty.
        NameAndEmailWidget widget;
        widget.setNamePattern(pattern);
        widget.setName(name);
        QCOMPARE(widget.isValid(), error.isEmpty());
        QCOMPARE(widget.nameError(), error);
        QCOMPARE(widget.emailError(), QString());
    }

    void emailChecks_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("error");

        QTest::newRow("address") << QString() << QStringLiteral(" ann@example.net ") << QString();
        QTest::newRow("no address") << QString() << QStringLiteral("ann") << plainEmailError;
        QTest::newRow("two at signs") << QString() << QStringLiteral("a@b@example.net") << plainEmailError;
        // The doubled backslash reaches the regular expression as "\.", a literal dot. The address
        // in the next row is well formed but ends in .net, so it fails on the pattern only.
        QTest::newRow("pattern met") << QStringLiteral(".*@example\\.org") << QStringLiteral("ann@example.org") << QString();
        QTest::newRow("pattern missed") << QStringLiteral(".*@example\\.org") << QStringLiteral("ann@example.net") << organizationEmailError;
        // The counterpart of the ".*" row for names: "ann" meets the pattern but is still no
        // address, and the organization's message is shown.
        QTest::newRow("pattern met, no address") << QStringLiteral(".*") << QStringLiteral("ann") << organizationEmailError;
    }

    void emailChecks()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, email);
        QFETCH(QString, error);

        // Mirrors nameChecks(): here the name stays empty and must not produce an error.
        NameAndEmailWidget widget;
        widget.setEmailPattern(pattern);
        widget.setEmail(email);
        QCOMPARE(widget.isValid(), error.isEmpty());
        QCOMPARE(widget.emailError(), error);
        QCOMPARE(widget.nameError(), QString());
    }

    void requiredFields_data()
    {
        QTest::addColumn<bool>("nameRequired");
        QTest::addColumn<bool>("emailRequired");
        QTest::addColumn<QString>("nameError");
        QTest::addColumn<QString>("emailError");

        QTest::newRow("neither") << false << false << QString() << QString();
        QTest::newRow("name") << true << false << QStringLiteral("Enter a name.") << QString();
        QTest::newRow("email") << false << true << QString() << QStringLiteral("Enter an email address.");
        // isValid() asks both fields, so both show their errors.
        QTest::newRow("both") << true << true << QStringLiteral("Enter a name.") << QStringLiteral("Enter an email address.");
    }

    void requiredFields()
    {
        QFETCH(bool, nameRequired);
        QFETCH(bool, emailRequired);
        QFETCH(QString, nameError);
        QFETCH(QString, emailError);

        NameAndEmailWidget widget;
        // Both fields start out optional; the other tests rely on this when they fill in just one
        // of them.
        QVERIFY(!widget.nameIsRequired());
        QVERIFY(!widget.emailIsRequired());
        widget.setNameIsRequired(nameRequired);
        widget.setEmailIsRequired(emailRequired);
        QCOMPARE(widget.nameIsRequired(), nameRequired);
        QCOMPARE(widget.emailIsRequired(), emailRequired);
        // Blanks alone are no value.
        widget.setName(QStringLiteral("   "));
        // The name holds only blanks and the email was never set, so the widget is valid only if
        // neither is required. In the row "name" this gives !true && !false, which is false,
        // together with "Enter a name.".
        QCOMPARE(widget.isValid(), !nameRequired && !emailRequired);
        QCOMPARE(widget.nameError(), nameError);
        QCOMPARE(widget.emailError(), emailError);
    }

    void userID_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("userID");

        // With both parts present the result is "name <email>", built from the trimmed values.
        // With one part missing, the rows below expect the other alone, without angle brackets.
        QTest::newRow("both") << QStringLiteral("  Ann Example ") << QStringLiteral(" ann@example.net  ")
                              << QStringLiteral("Ann Example <ann@example.net>");
        QTest::newRow("email only") << QString() << QStringLiteral("ann@example.net ") << QStringLiteral("ann@example.net");
        QTest::newRow("name only") << QStringLiteral("\tAnn") << QStringLiteral("   ") << QStringLiteral("Ann");
        QTest::newRow("neither") << QString() << QString() << QString();
        // One substitution pass: placeholders in the values stay.
        QTest::newRow("percent signs") << QStringLiteral("Ann %2") << QStringLiteral("a%1@example.net")
                                       << QStringLiteral("Ann %2 <a%1@example.net>");
    }

    void userID()
    {
        QFETCH(QString, name);
        QFETCH(QString, email);
        QFETCH(QString, userID);

        NameAndEmailWidget widget;
        widget.setName(name);
        widget.setEmail(email);
        // The line edit keeps the text as it was set, while the accessors trim: "  Ann Example "
        // stays in the field, but name() returns "Ann Example".
        QCOMPARE(nameEdit(widget)->text(), name);
        QCOMPARE(widget.name(), name.trimmed());
        QCOMPARE(widget.email(), email.trimmed());
        QCOMPARE(widget.userID(), userID);
    }

    void labelsAndHints()
    {
        NameAndEmailWidget widget;
        QCOMPARE(widget.nameLabel(), QStringLiteral("Name"));
        QCOMPARE(widget.emailLabel(), QStringLiteral("Email address"));

        widget.setNameLabel(QStringLiteral("Full name"));
        widget.setEmailLabel(QStringLiteral("Work address"));
        QCOMPARE(widget.nameLabel(), QStringLiteral("Full name"));
        QCOMPARE(widget.emailLabel(), QStringLiteral("Work address"));
        // An empty label brings back the default text instead of leaving the field unlabelled.
        widget.setNameLabel(QString());
        widget.setEmailLabel(QString());
        QCOMPARE(widget.nameLabel(), QStringLiteral("Name"));
        QCOMPARE(widget.emailLabel(), QStringLiteral("Email address"));

        widget.setNameHint(QStringLiteral("First and last name"));
        widget.setEmailHint(QStringLiteral("Your work address"));
        QCOMPARE(widget.nameHint(), QStringLiteral("First and last name"));
        QCOMPARE(widget.emailHint(), QStringLiteral("Your work address"));
    }

    void userIDChangedFollowsBothFields()
    {
        NameAndEmailWidget widget;
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        // The spy is created after the window is shown, so it counts only the changes made below.
        QSignalSpy spy(&widget, &NameAndEmailWidget::userIDChanged);

        nameEdit(widget)->setFocus();
        QTest::keyClicks(nameEdit(widget), QStringLiteral("Ann"));
        // One signal is expected per change of text: three keys make 3, three more in the email
        // field 6, Backspace 7. Each setter then replaces a whole text but adds just one, which
        // gives 9.
        QCOMPARE(spy.size(), 3);
        QTest::keyClicks(emailEdit(widget), QStringLiteral("a@b"));
        QCOMPARE(spy.size(), 6);
        QTest::keyClick(emailEdit(widget), Qt::Key_Backspace);
        QCOMPARE(spy.size(), 7);
        widget.setName(QStringLiteral("Bea"));
        widget.setEmail(QStringLiteral("bea@example.net"));
        QCOMPARE(spy.size(), 9);
        QCOMPARE(widget.userID(), QStringLiteral("Bea <bea@example.net>"));
    }
};

TAMBER_TEST_MAIN(NameAndEmailWidgetTest)

#include "tst_nameandemailwidget.moc"
