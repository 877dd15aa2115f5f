/*
 * Drives a real ZfDateComboBox through its line edit, its popup menu and its setters, and checks
 * which dates it accepts, shows and signals. init() builds a visible combo box with a German
 * locale, the range 2030 to 2040 and the date 15 June 2035, and cleanup() destroys it, so a test
 * may change locale, options or range freely. Typed input is held to the range, whereas setDate()
 * takes dates outside it and leaves the verdict to isValid().
 */
#include "testenvironment.h"

#include <zf/zfdatecombobox.h>

#include <QLineEdit>
#include <QMenu>
#include <QLocale>
#include <QSignalSpy>
#include <QtTest>

namespace
{
// Types text into the field and presses Return, as a user does.
void enter(ZfDateComboBox &combo, const QString &text)
{
    // The field already shows the current date, and without clearing it the typed text would be
    // added to that. With an empty text no key but Return is sent, which enters an empty field.
    combo.lineEdit()->clear();
    QTest::keyClicks(combo.lineEdit(), text);
    QTest::keyClick(combo.lineEdit(), Qt::Key_Return);
}
}

class ZfDateComboBoxTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        mCombo = std::make_unique<ZfDateComboBox>();
        // The locale decides how dates are written and read, so the typed texts below use the
        // order day, month, year.
        mCombo->setLocale(QLocale(QLocale::German, QLocale::Germany));
        mCombo->setOptions(ZfDateComboBox::EditDate | ZfDateComboBox::SelectDate | ZfDateComboBox::DatePicker
                           | ZfDateComboBox::DateKeywords | ZfDateComboBox::WarnOnInvalid);
        mCombo->setDateRange(QDate(2030, 1, 1), QDate(2040, 12, 31), QStringLiteral("too early"), QStringLiteral("too late"));
        mCombo->setDate(QDate(2035, 6, 15));
        mCombo->show();
        // The tests type into the window and open its popup, so it has to be on screen first. If
        // this fails, QtTest does not run the test function.
        QVERIFY(QTest::qWaitForWindowExposed(mCombo.get()));
    }
    void cleanup()
    {
        mCombo.reset();
    }

    void showsFourDigitYears()
    {
        QCOMPARE(mCombo->lineEdit()->text(), QStringLiteral("15.06.2035"));
        QCOMPARE(mCombo->formatDate(QDate(2099, 1, 2)), QStringLiteral("02.01.2099"));
        mCombo->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(mCombo->formatDate(QDate(2099, 1, 2)), QStringLiteral("1/2/2099"));
    }

    // Refused rows expect 15 June 2035, the date from init(), because a refused entry leaves the
    // date unchanged.
    void typedDates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("short format") << "01.02.2031" << QDate(2031, 2, 1) << true;
        QTest::newRow("two-digit year is this century") << "01.02.31" << QDate(2031, 2, 1) << true;
        QTest::newRow("ISO") << "2032-03-04" << QDate(2032, 3, 4) << true;
        QTest::newRow("name of the date map") << "in five years" << QDate(2036, 1, 1) << true;
        QTest::newRow("name in other case") << "IN FIVE YEARS" << QDate(2036, 1, 1) << true;
        QTest::newRow("at minimum") << "01.01.2030" << QDate(2030, 1, 1) << true;
        QTest::newRow("before minimum") << "31.12.2029" << QDate(2035, 6, 15) << false;
        QTest::newRow("after maximum") << "01.01.2041" << QDate(2035, 6, 15) << false;
        QTest::newRow("no date") << "someday" << QDate(2035, 6, 15) << false;
        // February has no 31st day, so the text is refused although it has the right form; it is
        // not moved on to March.
        QTest::newRow("impossible day") << "31.02.2031" << QDate(2035, 6, 15) << false;
        QTest::newRow("empty is no date") << "" << QDate() << true;
    }
    void typedDates()
    {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        QFETCH(bool, accepted);
        QMap<QDate, QString> dateMap;
        dateMap.insert(QDate(2036, 1, 1), QStringLiteral("In five years"));
        mCombo->setDateMap(dateMap);
        // Created after the set-up, so only the signal caused by the typed entry is counted: one
        // for an accepted text, none for a refused one.
        QSignalSpy entered(mCombo.get(), &ZfDateComboBox::dateEntered);

        enter(*mCombo, text);

        QCOMPARE(mCombo->date(), date);
        QCOMPARE(entered.count(), accepted ? 1 : 0);
        // A refused entry puts the last accepted date back into the field.
        QCOMPARE(mCombo->lineEdit()->text(), mCombo->formatDate(date));
    }

    void setDateTakesAnyDate()
    {
        QSignalSpy changed(mCombo.get(), &ZfDateComboBox::dateChanged);
        // Lies after the maximum of 31 December 2040, yet the date is kept and signalled; only
        // isValid() reports it.
        mCombo->setDate(QDate(2050, 1, 1));
        QCOMPARE(mCombo->date(), QDate(2050, 1, 1));
        QVERIFY(!mCombo->isValid());
        QCOMPARE(changed.count(), 1);
        mCombo->setDate(QDate(2050, 1, 1));
        // Setting the same date again is no change, so the count stays at 1.
        QCOMPARE(changed.count(), 1);
        mCombo->setDate(QDate(2031, 1, 1));
        QVERIFY(mCombo->isValid());
        mCombo->setDate(QDate());
        QVERIFY(mCombo->isNull());
        // A null date is not valid for isValid(), although emptying the field is an accepted entry
        // in typedDates().
        QVERIFY(!mCombo->isValid());
        QVERIFY(mCombo->lineEdit()->text().isEmpty());
    }

    void rangeRules()
    {
        // The minimum lies after the maximum, so the call is ignored as a whole: both old limits
        // and the warning text stay.
        mCombo->setDateRange(QDate(2045, 1, 1), QDate(2044, 1, 1));
        QCOMPARE(mCombo->minimumDate(), QDate(2030, 1, 1));
        QCOMPARE(mCombo->maximumDate(), QDate(2040, 12, 31));
        QCOMPARE(mCombo->minimumDateWarning(), QStringLiteral("too early"));

        // An invalid date removes this limit alone. The minimum and its warning stay, and the year
        // 2999 becomes valid.
        mCombo->setMaximumDate(QDate(), QStringLiteral("none"));
        QCOMPARE(mCombo->maximumDate(), QDate());
        QCOMPARE(mCombo->minimumDateWarning(), QStringLiteral("too early"));
        mCombo->setDate(QDate(2999, 1, 1));
        QVERIFY(mCombo->isValid());

        mCombo->resetDateRange();
        QCOMPARE(mCombo->minimumDate(), QDate());
        QVERIFY(mCombo->minimumDateWarning().isEmpty());
    }

    void optionsDecideEditing()
    {
        mCombo->setOptions(ZfDateComboBox::SelectDate);
        // Without EditDate the combo box is not editable and QComboBox has no line edit, so the
        // text is read with currentText(). enter() can be used again only after EditDate is back.
        QVERIFY(!mCombo->isEditable());
        QCOMPARE(mCombo->currentText(), QStringLiteral("15.06.2035"));
        mCombo->setOptions(ZfDateComboBox::EditDate);
        QVERIFY(mCombo->isEditable());
        enter(*mCombo, QStringLiteral("02.02.2032"));
        QCOMPARE(mCombo->date(), QDate(2032, 2, 2));
    }

    void namesNeedDateKeywords()
    {
        QMap<QDate, QString> dateMap;
        dateMap.insert(QDate(2036, 1, 1), QStringLiteral("later"));
        mCombo->setDateMap(dateMap);
        // Drops DateKeywords, which init() had set. The name is then ordinary text that is no
        // date, and the entry is refused.
        mCombo->setOptions(ZfDateComboBox::EditDate);
        enter(*mCombo, QStringLiteral("later"));
        QCOMPARE(mCombo->date(), QDate(2035, 6, 15));
    }

    void popupOffersTheNamedDates()
    {
        QMap<QDate, QString> dateMap;
        dateMap.insert(QDate(2036, 1, 1), QStringLiteral("In range"));
        dateMap.insert(QDate(2050, 1, 1), QStringLiteral("Out of range"));
        mCombo->setDateMap(dateMap);
        QSignalSpy entered(mCombo.get(), &ZfDateComboBox::dateEntered);
        mCombo->showPopup();
        // The popup is a QMenu that is a child of the combo box, looked up after showPopup() has
        // been called.
        QMenu *menu = mCombo->findChild<QMenu *>();
        QVERIFY(menu);
        QTRY_VERIFY_WITH_TIMEOUT(menu->isVisible(), 5000);
        QAction *inRange = nullptr;
        QAction *outOfRange = nullptr;
        for (QAction *action : menu->actions()) {
            if (action->text() == QLatin1String("In range")) {
                inRange = action;
            } else if (action->text() == QLatin1String("Out of range")) {
                outOfRange = action;
            }
        }
        // Both pointers are used below, so a missing action must end the test here.
        QVERIFY(inRange && outOfRange);
        QVERIFY(inRange->isEnabled());
        // 2050 lies after the maximum of 2040: the date is still listed, but cannot be chosen.
        QVERIFY(!outOfRange->isEnabled());
        // Choosing from the menu counts as an entry by the user, so dateEntered is sent once, as
        // for typed text.
        inRange->trigger();
        QCOMPARE(mCombo->date(), QDate(2036, 1, 1));
        QCOMPARE(entered.count(), 1);
        // trigger() does not close the menu by itself, so it is hidden before cleanup() destroys
        // the combo box.
        menu->hide();
    }

private:
    // Belongs to one test function or data row: made by init() and destroyed by cleanup().
    std::unique_ptr<ZfDateComboBox> mCombo;
};

TAMBER_TEST_MAIN(ZfDateComboBoxTest)
#include "tst_zfdatecombobox.moc"
