/*
 * Checks the rules that turn the configured validity periods into dates: the allowed range, the
 * proposed date, the check of a chosen date, the texts shown to the user and the set-up of a date
 * combo box. The tests write the periods in days to the main configuration file and then call the
 * functions of Expiration, which read the settings anew at the next call. Expected dates are
 * counted from today, except for the fixed last date. Configuration file and default locale are
 * shared by the whole process, so init() and cleanup() put them back around each test.
 */
#include "mainconfigfile.h"

#include "testenvironment.h"

#include "presentation/expiration.h"

#include <zf/zfdatecombobox.h>

#include <QLocale>
#include <QtTest>

using namespace Tamber;

namespace
{
// Written out instead of taken from Expiration::maximumAllowedDate(), so that a change of that
// date is noticed.
const QDate lastDate(2106, 2, 5);

QDate today()
{
    return QDate::currentDate();
}

// Builds the lines for writeCertificateCreationSettings(). An empty argument leaves its entry out,
// which is not the same as "0", a value that gets written. The arguments are strings so that
// unreadable values such as "soon" can be written too. Three empty arguments give an empty list,
// for which the helper removes the file.
QStringList settings(const QString &days, const QString &minimum, const QString &maximum)
{
    QStringList lines;
    if (!days.isEmpty()) {
        lines << QStringLiteral("ValidityPeriodInDays=") + days;
    }
    if (!minimum.isEmpty()) {
        lines << QStringLiteral("ValidityPeriodInDaysMin=") + minimum;
    }
    if (!maximum.isEmpty()) {
        lines << QStringLiteral("ValidityPeriodInDaysMax=") + maximum;
    }
    return lines;
}
}

class ExpirationTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // texts() changes the default locale of the process. Without this reset the rows after it, and
    // the hints such as "1/2/2030" expected further down, would depend on the order of the tests.
    void init()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void cleanup()
    {
        QVERIFY(writeCertificateCreationSettings({}));
    }

    void maximumAllowedDateIsFixed()
    {
        QCOMPARE(Expiration::maximumAllowedDate(), lastDate);
    }

    // An invalid date means no upper limit in the column "maximum" and no expiration in the column
    // "keepingUnlimited". The last two columns differ only in the row "unlimited".
    void rangeAndDefault_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QDate>("minimum");
        QTest::addColumn<QDate>("maximum");
        QTest::addColumn<QDate>("withDefaultPeriod");
        QTest::addColumn<QDate>("keepingUnlimited");

        const QDate d = today();
        const QDate none;
        QTest::newRow("no settings") << QStringList() << d.addDays(1) << none << d.addYears(3) << d.addYears(3);
        QTest::newRow("defaults written") << settings("-1", "1", "-1") << d.addDays(1) << none << d.addYears(3) << d.addYears(3);
        QTest::newRow("minimum 0") << settings("", "0", "") << d.addDays(1) << none << d.addYears(3) << d.addYears(3);
        QTest::newRow("minimum negative") << settings("", "-5", "") << d.addDays(1) << none << d.addYears(3) << d.addYears(3);
        QTest::newRow("minimum 30") << settings("", "30", "") << d.addDays(30) << none << d.addYears(3) << d.addYears(3);
        // A maximum below the minimum is raised to it: with 30 and 10 both ends are today plus 30
        // days, and that one date is also the proposal.
        QTest::newRow("maximum below minimum") << settings("", "30", "10") << d.addDays(30) << d.addDays(30) << d.addDays(30)
                                               << d.addDays(30);
        // 0 is a real maximum, unlike -1. It would end the range today, before the minimum of
        // tomorrow, so it is raised to tomorrow.
        QTest::newRow("maximum 0") << settings("", "1", "0") << d.addDays(1) << d.addDays(1) << d.addDays(1) << d.addDays(1);
        // The configured period is clamped to the range: 3650 days are cut to 365 here, and 5 days
        // are raised to 30 in the next row.
        QTest::newRow("long default lowered to maximum") << settings("3650", "", "365") << d.addDays(1) << d.addDays(365)
                                                         << d.addDays(365) << d.addDays(365);
        QTest::newRow("short default raised to minimum") << settings("5", "30", "") << d.addDays(30) << none << d.addDays(30)
                                                         << d.addDays(30);
        QTest::newRow("explicit default") << settings("90", "", "") << d.addDays(1) << none << d.addDays(90) << d.addDays(90);
        // A period of 0 days asks for no expiration. Only KeepUnlimited hands that on as an
        // invalid date; UseDefaultPeriod proposes three years instead.
        QTest::newRow("unlimited") << settings("0", "", "") << d.addDays(1) << none << d.addYears(3) << none;
        // No expiration is not allowed with a maximum: the built-in period, clamped, is proposed.
        QTest::newRow("unlimited with maximum") << settings("0", "", "365") << d.addDays(1) << d.addDays(365) << d.addDays(365)
                                                << d.addDays(365);
        // 2000 days are about five and a half years, so the built-in three years already lie
        // inside the range and stay as they are.
        QTest::newRow("unlimited with long maximum") << settings("0", "", "2000") << d.addDays(1) << d.addDays(2000)
                                                     << d.addYears(3) << d.addYears(3);
        // Nothing lies after the last allowed date, whatever the settings say.
        QTest::newRow("very long default") << settings("50000", "", "") << d.addDays(1) << none << lastDate << lastDate;
        // 50000 days are about 136 years, which leads past 2106, so the minimum itself is cut to
        // the last date. The maximum stays open, because none is configured.
        QTest::newRow("very long minimum") << settings("", "50000", "") << lastDate << none << lastDate << lastDate;
        QTest::newRow("very long maximum") << settings("50000", "", "60000") << d.addDays(1) << lastDate << lastDate << lastDate;
        // The entries are read as whole numbers, so "1e3" is not taken as 1000. All three fall
        // back to their defaults, and the row expects the same dates as "no settings".
        QTest::newRow("unreadable values") << settings("soon", "x", "1e3") << d.addDays(1) << none << d.addYears(3) << d.addYears(3);
    }
    void rangeAndDefault()
    {
        QFETCH(QStringList, lines);
        QFETCH(QDate, minimum);
        QFETCH(QDate, maximum);
        QFETCH(QDate, withDefaultPeriod);
        QFETCH(QDate, keepingUnlimited);
        QVERIFY(writeCertificateCreationSettings(lines));

        const Expiration::DateRange range = Expiration::expirationDateRange();
        QCOMPARE(range.minimum, minimum);
        QCOMPARE(range.maximum, maximum);
        // The single functions have to agree with the range returned as a whole.
        QCOMPARE(Expiration::minimumExpirationDate(), minimum);
        QCOMPARE(Expiration::maximumExpirationDate(), maximum);

        const QDate proposed = Expiration::defaultExpirationDate(Expiration::UseDefaultPeriod);
        QCOMPARE(proposed, withDefaultPeriod);
        const QDate proposedUnlimited = Expiration::defaultExpirationDate(Expiration::KeepUnlimited);
        QCOMPARE(proposedUnlimited, keepingUnlimited);
        // Whatever is proposed passes the check.
        QVERIFY(Expiration::isValidExpirationDate(proposed));
        // In the row "unlimited" this date is invalid, and it passes because no maximum is
        // configured.
        QVERIFY(Expiration::isValidExpirationDate(proposedUnlimited));
    }

    void check_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<bool>("valid");
        const QDate d = today();
        // An invalid date stands for no expiration. It is accepted as long as no maximum is set,
        // and refused in the row with a maximum of 365 days.
        QTest::newRow("no expiration without maximum") << QStringList() << QDate() << true;
        QTest::newRow("today") << QStringList() << d << false;
        QTest::newRow("tomorrow") << QStringList() << d.addDays(1) << true;
        QTest::newRow("last date") << QStringList() << lastDate << true;
        // The last date limits the choice even when no maximum is configured.
        QTest::newRow("after last date") << QStringList() << lastDate.addDays(1) << false;
        QTest::newRow("no expiration with maximum") << settings("", "", "365") << QDate() << false;
        QTest::newRow("at maximum") << settings("", "", "365") << d.addDays(365) << true;
        QTest::newRow("after maximum") << settings("", "", "365") << d.addDays(366) << false;
        QTest::newRow("before minimum") << settings("", "30", "") << d.addDays(29) << false;
        // Minimum 30 and maximum 10 leave a single date, so day 30 is valid while days 29 and 31
        // are not.
        QTest::newRow("fixed date") << settings("", "30", "10") << d.addDays(30) << true;
        QTest::newRow("after fixed date") << settings("", "30", "10") << d.addDays(31) << false;
        QTest::newRow("before fixed date") << settings("", "30", "10") << d.addDays(29) << false;
    }
    void check()
    {
        QFETCH(QStringList, lines);
        QFETCH(QDate, date);
        QFETCH(bool, valid);
        QVERIFY(writeCertificateCreationSettings(lines));
        QCOMPARE(Expiration::isValidExpirationDate(date), valid);
    }

    void settingsApplyAtTheNextCall()
    {
        // Relies on the file being absent at the start, so that there is no maximum yet. The later
        // calls must follow each rewrite of the file, which would fail if the settings were kept
        // from the first call.
        QCOMPARE(Expiration::maximumExpirationDate(), QDate());
        QVERIFY(writeCertificateCreationSettings(settings("", "", "100")));
        QCOMPARE(Expiration::maximumExpirationDate(), today().addDays(100));
        QVERIFY(writeCertificateCreationSettings(settings("", "", "200")));
        QCOMPARE(Expiration::maximumExpirationDate(), today().addDays(200));
    }

    void texts_data()
    {
        QTest::addColumn<QString>("localeName");
        QTest::addColumn<QString>("format");
        // The short formats have two-digit years ("M/d/yy", "dd.MM.yy") or four ("yyyy-MM-dd").
        QTest::newRow("en_US") << "en_US" << "M/d/yyyy";
        QTest::newRow("de_DE") << "de_DE" << "dd.MM.yyyy";
        QTest::newRow("sv_SE") << "sv_SE" << "yyyy-MM-dd";
    }
    // Runs through three kinds of range for each locale: the default one, one with both ends
    // configured, and one that shrinks to a single date.
    void texts()
    {
        QFETCH(QString, localeName);
        QFETCH(QString, format);
        const QLocale locale(localeName);
        // The texts are expected in the default locale, so it has to be set before they are
        // requested.
        QLocale::setDefault(locale);
        const auto text = [&locale, &format](const QDate &date) {
            return locale.toString(date, format);
        };
        const QDate d = today();

        QVERIFY(writeCertificateCreationSettings({}));
        // Without a configured maximum the text names the last allowed date as the upper end.
        QCOMPARE(Expiration::validUntilLabel(), QStringLiteral("Valid until (between %1 and %2):").arg(text(d.addDays(1)), text(lastDate)));
        QCOMPARE(Expiration::validityPeriodHint(), QStringLiteral("Enter a date between %1 and %2.").arg(text(d.addDays(1)), text(lastDate)));
        // The full year must appear: with two digits 2106 would read as "06".
        QVERIFY(Expiration::validUntilLabel().contains(QLatin1String("2106")));

        QVERIFY(writeCertificateCreationSettings(settings("", "7", "365")));
        QCOMPARE(Expiration::validUntilLabel(), QStringLiteral("Valid until (between %1 and %2):").arg(text(d.addDays(7)), text(d.addDays(365))));
        QCOMPARE(Expiration::validityPeriodHint(), QStringLiteral("Enter a date between %1 and %2.").arg(text(d.addDays(7)), text(d.addDays(365))));

        QVERIFY(writeCertificateCreationSettings(settings("", "30", "10")));
        // Both ends fall on today plus 30 days, so the label shows one date and the hint says that
        // there is no choice.
        QCOMPARE(Expiration::validUntilLabel(), QStringLiteral("Valid until (%1):").arg(text(d.addDays(30))));
        QCOMPARE(Expiration::validityPeriodHint(), QStringLiteral("The date cannot be changed."));
    }

    void comboBoxWithConfiguredRange()
    {
        QVERIFY(writeCertificateCreationSettings(settings("", "7", "")));
        ZfDateComboBox combo;
        // Set before the set-up call, which formats the hint with the locale the combo box has at
        // that moment.
        combo.setLocale(QLocale(QStringLiteral("de_DE")));
        const QDate shown = today().addDays(100);
        combo.setDate(shown);

        // An empty range means that the configured one is used, here from day 7 with an open end.
        // The open end becomes the last allowed date in the combo box.
        Expiration::setUpExpirationDateComboBox(&combo, Expiration::DateRange());

        const QDate d = today();
        // Compared as a plain integer, so an option added or dropped by the set-up fails here.
        QCOMPARE(int(combo.options()), 31);
        QCOMPARE(combo.minimumDate(), d.addDays(7));
        QCOMPARE(combo.maximumDate(), lastDate);
        // The hint is written in the combo box's locale, not the default one.
        const QString hint = QStringLiteral("Enter a date between %1 and 05.02.2106.").arg(d.addDays(7).toString(QStringLiteral("dd.MM.yyyy")));
        QCOMPARE(combo.minimumDateWarning(), hint);
        QCOMPARE(combo.maximumDateWarning(), hint);
        QCOMPARE(combo.toolTip(), hint);
        QMap<QDate, QString> dateMap;
        dateMap.insert(d.addYears(1), QStringLiteral("One year from now"));
        dateMap.insert(d.addYears(2), QStringLiteral("Two years from now"));
        dateMap.insert(d.addYears(3), QStringLiteral("Three years from now"));
        QCOMPARE(combo.dateMap(), dateMap);
        // The set-up leaves a date chosen beforehand alone.
        QCOMPARE(combo.date(), shown);
    }

    void comboBoxWithGivenRange_data()
    {
        QTest::addColumn<QDate>("minimum");
        QTest::addColumn<QDate>("maximum");
        QTest::addColumn<QDate>("expectedMaximum");
        QTest::addColumn<QString>("hint");
        const QDate min(2030, 1, 2);
        QTest::newRow("open end") << min << QDate() << lastDate << "Enter a date between 1/2/2030 and 2/5/2106.";
        QTest::newRow("closed") << min << QDate(2031, 3, 4) << QDate(2031, 3, 4) << "Enter a date between 1/2/2030 and 3/4/2031.";
        QTest::newRow("one date") << min << min << min << "The date cannot be changed.";
    }
    void comboBoxWithGivenRange()
    {
        QFETCH(QDate, minimum);
        QFETCH(QDate, maximum);
        QFETCH(QDate, expectedMaximum);
        QFETCH(QString, hint);
        // These settings must have no effect, since a range passed by the caller replaces the
        // configured one. In the row "open end" the maximum is therefore the last allowed date and
        // not today plus 60 days.
        QVERIFY(writeCertificateCreationSettings(settings("", "50", "60")));
        // No locale is set on this combo box, so the hints come in the English format of the
        // default locale from init().
        ZfDateComboBox combo;
        Expiration::setUpExpirationDateComboBox(&combo, {minimum, maximum});
        QCOMPARE(combo.minimumDate(), minimum);
        QCOMPARE(combo.maximumDate(), expectedMaximum);
        QCOMPARE(combo.toolTip(), hint);
        QCOMPARE(combo.dateMap().size(), 3);
        // No date was set before, and the set-up does not choose one.
        QVERIFY(!combo.date().isValid());
    }

    void nullComboBoxIsIgnored()
    {
        // There is nothing to compare: the test passes when the call returns.
        Expiration::setUpExpirationDateComboBox(nullptr, Expiration::DateRange());
    }
};

TAMBER_TEST_MAIN(ExpirationTest)
#include "tst_expiration.moc"
