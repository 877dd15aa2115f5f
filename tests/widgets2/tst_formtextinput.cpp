/*
 * Tests FormTextInput, which ties a QLineEdit to a label, a hint label and an error label, and the
 * colours of ErrorLabel. Most tests build a Form, change the input through its setters, type or
 * emit editingFinished, and then read the texts, visibility and accessibility strings of the
 * widgets. No error appears while a first entry is typed; it appears when editing finishes, and
 * once shown, further typing changes or removes it at once. The widgets belong to the parent
 * window and not to the input, so either may go first.
 */
#include "testenvironment.h"
#include "widgets/errorlabel.h"
#include "widgets/formtextinput.h"

#include <zf/zfcolorscheme.h>

#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

using Tamber::ErrorLabel;
using Tamber::FormTextInput;

namespace
{
const QString invalidEntry = QStringLiteral("invalid entry");
// The "Error: " prefix is what the error label shows; currentError() returns the same message
// without it.
const QString valueRequiredError = QStringLiteral("Error: Enter a value.");
const QString invalidEntryError = QStringLiteral("Error: Enter a value in the correct format.");

// A form as the using dialog builds it: the input's widgets in a layout of a shown window.
struct Form {
    Form()
    {
        input = FormTextInput<QLineEdit>::create(&window);
        auto layout = new QVBoxLayout(&window);
        layout->addWidget(input->label());
        layout->addWidget(input->hintLabel());
        layout->addWidget(input->widget());
        layout->addWidget(input->errorLabel());
        window.show();
    }

    // Null once the line edit has been deleted, as deletedWidgets() does.
    QLineEdit *edit() const
    {
        return input->widget();
    }

    bool errorShown() const
    {
        // isHidden() tells whether the label itself is hidden, while isVisible() would also depend
        // on the window around it.
        return !input->errorLabel()->isHidden();
    }

    void type(const QString &text)
    {
        QTest::keyClicks(edit(), text);
    }

    void finish()
    {
        // Emitted directly, because QLineEdit does not emit it on Return while a validator set on
        // it rejects the text, and several tests need to finish with just such a text.
        Q_EMIT edit()->editingFinished();
    }

    // Members are destroyed in reverse order: the input goes first, then the window together with
    // the widgets it owns. Keep the window above the input.
    QWidget window;
    std::unique_ptr<FormTextInput<QLineEdit>> input;
};

std::shared_ptr<QValidator> mailValidator()
{
    return std::make_shared<QRegularExpressionValidator>(QRegularExpression(QStringLiteral("[a-z]+@[a-z]+\\.[a-z]+")));
}
}

class FormTextInputTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void createsItsLabels()
    {
        QWidget parent;
        auto input = FormTextInput<QLineEdit>::create(&parent);
        QLineEdit *edit = input->widget();
        QVERIFY(edit);
        QCOMPARE(edit->parentWidget(), &parent);
        // The cast gives the three pointers one type, which the braced list needs.
        for (QLabel *label : {input->label(), input->hintLabel(), static_cast<QLabel *>(input->errorLabel())}) {
            QVERIFY(label);
            QCOMPARE(label->parentWidget(), &parent);
            QCOMPARE(label->buddy(), edit);
            QCOMPARE(label->textFormat(), Qt::PlainText);
            QVERIFY(label->wordWrap());
        }
        QCOMPARE(input->label()->font().weight(), QFont::Bold);
        QVERIFY(input->hintLabel()->isHidden());
        QVERIFY(input->errorLabel()->isHidden());
        QVERIFY(!input->isRequired());
        QVERIFY(input->currentError().isEmpty());
        // No value and no validator: nothing wrong.
        QVERIFY(input->isValid());

        // The labels belong to the parent: the input goes, they stay.
        QPointer<QLabel> label = input->label();
        input.reset();
        QVERIFY(label);
        QVERIFY(edit);
    }

    void requiredEmptyInputAfterEditing()
    {
        Form form;
        form.input->setLabelText(QStringLiteral("Name"));
        form.input->setIsRequired(true);
        form.edit()->setFocus();
        // Being required and having the focus is not enough for an error; editing has to finish
        // first.
        QVERIFY(!form.errorShown());

        // A real Return key, unlike Form::finish(), also covers the line edit's own route to
        // editingFinished. It works here because no validator is set.
        QTest::keyClick(form.edit(), Qt::Key_Return);
        QVERIFY(form.errorShown());
        QCOMPARE(form.input->errorLabel()->text(), valueRequiredError);
        QCOMPARE(form.input->errorLabel()->accessibleName(), valueRequiredError);
        QCOMPARE(form.input->currentError(), QStringLiteral("Enter a value."));
        QCOMPARE(form.input->label()->text(), QStringLiteral("Name (required)"));
        // The suffixes have a fixed order: the name, then the required mark, then the invalid
        // state. The visible label text carries the mark but not the state.
        QCOMPARE(form.input->label()->accessibleName(), QStringLiteral("Name (required), ") + invalidEntry);
        QCOMPARE(form.edit()->accessibleName(), QStringLiteral("Name (required), ") + invalidEntry);
        // Only the tail is compared here; descriptionDoesNotGrow() checks the complete string.
        QVERIFY2(form.edit()->accessibleDescription().endsWith(QLatin1Char(' ') + valueRequiredError),
                 qPrintable(form.edit()->accessibleDescription()));
        QVERIFY(!form.input->isValid());
    }

    void onlySpacesIsNoValue()
    {
        Form form;
        form.input->setIsRequired(true);
        // Three spaces count as empty. The later "a" makes the text "   a", which has a value, and
        // the error goes without another finish().
        form.type(QStringLiteral("   "));
        form.finish();
        QCOMPARE(form.input->errorLabel()->text(), valueRequiredError);
        QVERIFY(!form.input->isValid());
        form.type(QStringLiteral("a"));
        QVERIFY(!form.errorShown());
        QVERIFY(form.input->isValid());
    }

    void noNewErrorWhileTyping()
    {
        Form form;
        form.input->setLabelText(QStringLiteral("E-mail"));
        form.input->setValidator(mailValidator());

        // Intermediate input is invalid, but the error waits until editing has finished.
        form.type(QStringLiteral("anna@"));
        QVERIFY(!form.errorShown());
        // Besides being hidden, the label must have no text yet, and the accessible name no
        // invalid mark, so that a screen reader does not announce an error early either.
        QVERIFY(form.input->errorLabel()->text().isEmpty());
        QCOMPARE(form.edit()->accessibleName(), QStringLiteral("E-mail"));
        form.finish();
        QVERIFY(form.errorShown());
        QCOMPARE(form.input->errorLabel()->text(), invalidEntryError);
        QCOMPARE(form.edit()->accessibleName(), QStringLiteral("E-mail, ") + invalidEntry);

        // A shown error goes at once when the entry becomes valid.
        form.type(QStringLiteral("example.org"));
        QVERIFY(!form.errorShown());
        QVERIFY(form.input->errorLabel()->text().isEmpty());
        QCOMPARE(form.edit()->accessibleName(), QStringLiteral("E-mail"));
        QVERIFY(form.input->isValid());
    }

    void shownErrorFollowsTheEntry()
    {
        Form form;
        form.input->setIsRequired(true);
        form.input->setValidator(mailValidator());
        // The empty text also fails the pattern, but for a required input the missing value is
        // reported first.
        form.finish();
        QCOMPARE(form.input->errorLabel()->text(), valueRequiredError);
        // Still wrong, but in another way: the shown error changes while typing.
        form.type(QStringLiteral("x"));
        QCOMPARE(form.input->errorLabel()->text(), invalidEntryError);
        QCOMPARE(form.input->currentError(), QStringLiteral("Enter a value in the correct format."));
    }

    void errorMessages()
    {
        Form form;
        form.input->setValidator(mailValidator());
        // The first message is for the eye, the second becomes the accessible name of the error
        // label. Both get the "Error: " prefix.
        form.input->setInvalidEntryErrorMessage(QStringLiteral("Enter an e-mail address."),
                                                QStringLiteral("Enter an e-mail address, like anna at example dot org."));
        form.type(QStringLiteral("nope"));
        form.finish();
        QCOMPARE(form.input->errorLabel()->text(), QStringLiteral("Error: Enter an e-mail address."));
        QCOMPARE(form.input->errorLabel()->accessibleName(),
                 QStringLiteral("Error: Enter an e-mail address, like anna at example dot org."));
        QCOMPARE(form.input->currentError(), QStringLiteral("Enter an e-mail address."));

        // Without an accessible message the message is used; an empty message brings back the default.
        form.input->setInvalidEntryErrorMessage(QStringLiteral("Wrong."));
        // isValid() stands between each later setter and the label checks, so the test does not
        // require a setter to refresh the shown text by itself.
        QVERIFY(!form.input->isValid());
        QCOMPARE(form.input->errorLabel()->accessibleName(), QStringLiteral("Error: Wrong."));
        form.input->setInvalidEntryErrorMessage(QString());
        QVERIFY(!form.input->isValid());
        QCOMPARE(form.input->errorLabel()->text(), invalidEntryError);
        QCOMPARE(form.input->errorLabel()->accessibleName(), invalidEntryError);

        // The entry has to be empty from here on, because "nope" would still select the message
        // for a wrong format.
        form.edit()->clear();
        form.input->setIsRequired(true);
        form.input->setValueRequiredErrorMessage(QStringLiteral("Enter your address."), QStringLiteral("Address needed."));
        QVERIFY(!form.input->isValid());
        QCOMPARE(form.input->errorLabel()->text(), QStringLiteral("Error: Enter your address."));
        QCOMPARE(form.input->errorLabel()->accessibleName(), QStringLiteral("Error: Address needed."));
        form.input->setValueRequiredErrorMessage(QString());
        QVERIFY(!form.input->isValid());
        QCOMPARE(form.input->errorLabel()->text(), valueRequiredError);
    }

    void labelTextAndRequiredMark()
    {
        Form form;
        form.input->setLabelText(QStringLiteral("Name"));
        QCOMPARE(form.input->labelText(), QStringLiteral("Name"));
        QCOMPARE(form.input->accessibleName(), QStringLiteral("Name"));
        QCOMPARE(form.input->label()->text(), QStringLiteral("Name"));
        QCOMPARE(form.input->label()->accessibleName(), QStringLiteral("Name"));
        QCOMPARE(form.edit()->accessibleName(), QStringLiteral("Name"));

        form.input->setIsRequired(true);
        QVERIFY(form.input->isRequired());
        // labelText() returns the text as it was set; the mark is added only to what the widgets
        // show and announce.
        QCOMPARE(form.input->labelText(), QStringLiteral("Name"));
        QCOMPARE(form.input->label()->text(), QStringLiteral("Name (required)"));
        QCOMPARE(form.input->label()->accessibleName(), QStringLiteral("Name (required)"));
        QCOMPARE(form.edit()->accessibleName(), QStringLiteral("Name (required)"));
        // Marking as required does not check the entry yet.
        QVERIFY(!form.errorShown());

        form.input->setLabelText(QStringLiteral("Full name"), QStringLiteral("Your full name"));
        QCOMPARE(form.input->label()->text(), QStringLiteral("Full name (required)"));
        // With a second argument the visible and the accessible name part ways: the label shows
        // "Full name (required)" while the line edit announces "Your full name (required)".
        // accessibleName() leaves the mark out.
        QCOMPARE(form.input->accessibleName(), QStringLiteral("Your full name"));
        QCOMPARE(form.edit()->accessibleName(), QStringLiteral("Your full name (required)"));

        form.input->setIsRequired(false);
        // Both names must be rebuilt from the stored texts, so that the mark disappears
        // completely.
        QCOMPARE(form.input->label()->text(), QStringLiteral("Full name"));
        QCOMPARE(form.edit()->accessibleName(), QStringLiteral("Your full name"));
    }

    void widgetsOwnNameIsTaken()
    {
        Form form;
        // Set before the input first touches the accessible name. With no label text, this name
        // becomes the base: "Mailbox" turns into "Mailbox (required)", and accessibleName() still
        // returns "Mailbox".
        form.edit()->setAccessibleName(QStringLiteral("Mailbox"));
        form.input->setIsRequired(true);
        QCOMPARE(form.input->accessibleName(), QStringLiteral("Mailbox"));
        QCOMPARE(form.edit()->accessibleName(), QStringLiteral("Mailbox (required)"));
    }

    void hintAndDescription()
    {
        Form form;
        form.input->setHint(QStringLiteral("As on your passport"), QStringLiteral("Your name as on your passport"));
        QVERIFY(!form.input->hintLabel()->isHidden());
        QCOMPARE(form.input->hint(), QStringLiteral("As on your passport"));
        QCOMPARE(form.input->accessibleDescription(), QStringLiteral("Your name as on your passport"));
        QCOMPARE(form.edit()->accessibleDescription(), QStringLiteral("Your name as on your passport"));

        form.input->setIsRequired(true);
        form.finish();
        // The error follows the accessible hint after a single space and does not replace it.
        QCOMPARE(form.edit()->accessibleDescription(), QStringLiteral("Your name as on your passport ") + valueRequiredError);

        form.input->setHint(QString());
        QVERIFY(form.input->hintLabel()->isHidden());
        QVERIFY(form.input->hint().isEmpty());

        // Without a hint label there is nothing to set.
        delete form.input->hintLabel();
        // The input has to notice that the label was deleted behind its back. The call is then
        // dropped entirely, and no accessible description is kept either.
        form.input->setHint(QStringLiteral("ignored"));
        QVERIFY(form.input->hint().isEmpty());
        QVERIFY(form.input->accessibleDescription().isEmpty());
    }

    // Without a hint the description starts from the widget's own; updates never repeat the error.
    void descriptionDoesNotGrow()
    {
        Form form;
        // Must come before the calls on the input, which takes this text as the base of the
        // description.
        form.edit()->setAccessibleDescription(QStringLiteral("Used in the certificate"));
        form.input->setLabelText(QStringLiteral("Name"));
        form.input->setIsRequired(true);
        form.finish();
        const QString withError = QStringLiteral("Used in the certificate ") + valueRequiredError;
        QCOMPARE(form.edit()->accessibleDescription(), withError);
        // Repeating the setters while the error is shown makes the input compose its strings
        // again. If it started from the current description instead of the original one, the error
        // text would appear twice.
        form.input->setIsRequired(true);
        form.input->setLabelText(QStringLiteral("Name"));
        QCOMPARE(form.edit()->accessibleDescription(), withError);
        QCOMPARE(form.edit()->accessibleName(), QStringLiteral("Name (required), ") + invalidEntry);

        form.type(QStringLiteral("Anna"));
        QVERIFY(!form.errorShown());
        // Removing the error has to restore the original description exactly, without a trailing
        // space.
        QCOMPARE(form.edit()->accessibleDescription(), QStringLiteral("Used in the certificate"));
        QCOMPARE(form.edit()->accessibleName(), QStringLiteral("Name (required)"));
    }

    void enabling()
    {
        Form form;
        form.input->setIsRequired(true);
        form.input->setHint(QStringLiteral("hint"));
        form.finish();
        QVERIFY(form.errorShown());

        // Disabling hides the error but does not forget it: enabling shows it again without
        // another finish().
        form.input->setEnabled(false);
        QVERIFY(!form.errorShown());
        QVERIFY(!form.input->label()->isEnabled());
        QVERIFY(!form.edit()->isEnabled());
        // The hint label is left out of the switch and stays readable while the input is disabled.
        QVERIFY(form.input->hintLabel()->isEnabled());
        form.input->setEnabled(true);
        QVERIFY(form.errorShown());
        QVERIFY(form.input->label()->isEnabled());
        QVERIFY(form.edit()->isEnabled());

        // Enabling shows nothing when there is no error.
        form.type(QStringLiteral("x"));
        form.input->setEnabled(false);
        form.input->setEnabled(true);
        QVERIFY(!form.errorShown());
    }

    void toolTip()
    {
        Form form;
        form.input->setToolTip(QStringLiteral("Your name"));
        QCOMPARE(form.input->label()->toolTip(), QStringLiteral("Your name"));
        QCOMPARE(form.edit()->toolTip(), QStringLiteral("Your name"));
    }

    void deletedWidgets()
    {
        Form form;
        form.input->setIsRequired(true);
        form.finish();
        QVERIFY(!form.input->isValid());

        // Without error label the state is no longer recomputed.
        delete form.input->errorLabel();
        QVERIFY(!form.input->errorLabel());
        form.type(QStringLiteral("Anna"));
        QVERIFY(!form.input->isValid());
        QCOMPARE(form.input->currentError(), QStringLiteral("Enter a value."));

        delete form.input->label();
        // With the label and the line edit gone too, the setters below must cope with missing
        // widgets.
        delete form.edit();
        QVERIFY(!form.input->widget());
        form.input->setLabelText(QStringLiteral("Name"));
        form.input->setToolTip(QStringLiteral("tip"));
        form.input->setEnabled(false);
        // The text set after the label was deleted can still be read, so it has to be stored
        // outside the label.
        QCOMPARE(form.input->labelText(), QStringLiteral("Name"));
    }

    void widgetsOutliveTheInput()
    {
        QWidget window;
        auto input = FormTextInput<QLineEdit>::create(&window);
        // Makes the input one that would react to editing, so a connection left behind after
        // reset() would have something to do.
        input->setIsRequired(true);
        QLineEdit *edit = input->widget();
        input.reset();
        // Typing and finishing no longer reach the input that has gone.
        QTest::keyClicks(edit, QStringLiteral("abc"));
        Q_EMIT edit->editingFinished();
        QCOMPARE(edit->text(), QStringLiteral("abc"));
    }

    void errorLabelColours()
    {
        ErrorLabel label;
        // Builds the scheme anew on each call, so the label is compared with the colours of the
        // application palette in force at that moment.
        const auto check = [&label]() {
            for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Disabled, QPalette::Inactive}) {
                const ZfColorScheme scheme(group, ZfColorScheme::View);
                QCOMPARE(label.palette().brush(group, QPalette::Window).color(),
                         scheme.background(ZfColorScheme::NegativeBackground).color());
                QCOMPARE(label.palette().brush(group, QPalette::WindowText).color(),
                         scheme.foreground(ZfColorScheme::NegativeText).color());
            }
        };
        check();
        // The palette holds the background colour, but filling the background automatically must
        // stay off.
        QVERIFY(!label.autoFillBackground());

        // A new application palette (here a dark one) gives new colours.
        const QPalette original = QApplication::palette();
        const QColor before = label.palette().brush(QPalette::Active, QPalette::Window).color();
        QPalette dark(QColor(40, 40, 40), QColor(30, 30, 30));
        // The expected colours come from the View set, so the view colours Base and Text are
        // darkened too, not just the window and button colours given to the constructor.
        dark.setColor(QPalette::Base, QColor(20, 20, 20));
        dark.setColor(QPalette::Text, QColor(230, 230, 230));
        dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
        QApplication::setPalette(dark);
        QCoreApplication::processEvents();
        // check() alone would also pass if both palettes led to the same colours; this shows that
        // the label's background really changed.
        QVERIFY(label.palette().brush(QPalette::Active, QPalette::Window).color() != before);
        check();

        QEvent change(QEvent::ApplicationPaletteChange);
        // The filter may react to the event but must return false, since true would stop it from
        // reaching the application object.
        QVERIFY(!label.eventFilter(qApp, &change));
        // The application palette is global, so the original is put back; the last check() shows
        // that the label follows this change as well.
        QApplication::setPalette(original);
        QCoreApplication::processEvents();
        check();
    }
};

TAMBER_TEST_MAIN(FormTextInputTest)
#include "tst_formtextinput.moc"
