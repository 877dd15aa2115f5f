// ProgressBar's reset, normal and busy states, and ProgressDialog bound to a job: progress reports,
// the delayed showing, cancelling and the deletion when the job is done.
#include "widgets/progressbar.h"
#include "widgets/progressdialog.h"

#include "testenvironment.h"

#include <qgpgme/job.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace Tamber;

namespace
{
// A job that does nothing by itself: the test reports its progress and its end.
class FakeJob : public QGpgME::Job
{
public:
    int cancelCalls = 0;

    // Only counts and does not end the job, so a test can tell the effect of cancelling from that
    // of done.
    void slotCancel() override
    {
        ++cancelCalls;
    }
    void reportProgress(int current, int total)
    {
        // Slots connected directly have run when this returns, which lets the tests compare the
        // dialog's range on the next line.
        Q_EMIT jobProgress(current, total);
    }
    void finish()
    {
        Q_EMIT done();
    }
};

QTimer *busyTimer(const ProgressBar &bar)
{
    // Found by type, as the timer has no accessor used here. Null if the bar has no timer child,
    // which newBarIsReset checks before using it.
    return bar.findChild<QTimer *>();
}

// Collects the lines of the widgets' logging category while it lives.
class UiLogCapture
{
public:
    UiLogCapture()
    {
        // Lines are cleared first, as the list is static and would still hold those of an earlier
        // capture. The rule turns on the category's debug output, which may be off by default.
        s_lines.clear();
        QLoggingCategory::setFilterRules(QStringLiteral("org.orvo.mox.tamber_ui.debug=true"));
        m_previous = qInstallMessageHandler(&UiLogCapture::handler);
    }
    ~UiLogCapture()
    {
        qInstallMessageHandler(m_previous);
        // Empties the rules instead of bringing back earlier ones set through setFilterRules.
        QLoggingCategory::setFilterRules(QString());
    }
    static QStringList lines()
    {
        return s_lines;
    }

private:
    static void handler(QtMsgType, const QMessageLogContext &context, const QString &message)
    {
        // Messages of other categories are dropped while the capture lives, not passed on to the
        // previous handler.
        if (qstrcmp(context.category, "org.orvo.mox.tamber_ui") == 0) {
            s_lines << message;
        }
    }
    // Static because Qt's message handler is a plain function pointer without an object. Two
    // captures alive at once would therefore share, and clear, one list.
    static inline QStringList s_lines;
    QtMessageHandler m_previous = nullptr;
};
}

class ProgressTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void newBarIsReset()
    {
        ProgressBar bar;
        // A plain QProgressBar supplies the expected values, so the test follows Qt's defaults
        // instead of repeating numbers.
        QProgressBar plain;
        QCOMPARE(bar.value(), plain.value());
        QCOMPARE(bar.minimum(), plain.minimum());
        QCOMPARE(bar.maximum(), plain.maximum());
        QVERIFY(busyTimer(bar));
        QVERIFY(!busyTimer(bar)->isActive());
    }

    void busyBarAdvancesByFive()
    {
        ProgressBar bar;
        // A maximum of 0 alone does not start the timer; the first value after it does.
        bar.setMaximum(0);
        QCOMPARE(bar.maximum(), 0);
        QVERIFY(!busyTimer(bar)->isActive());
        bar.setValue(10);
        QVERIFY(busyTimer(bar)->isActive());
        QCOMPARE(busyTimer(bar)->interval(), 100);
        QCOMPARE(bar.value(), 10);
        // Two ticks of the timer are enough: 10, 15, 20. Another tick may come before the next
        // check, so that one tests for a multiple of 5 and not for an exact value.
        QTRY_VERIFY_WITH_TIMEOUT(bar.value() >= 20, 5000);
        QCOMPARE(bar.value() % 5, 0);
        // A new value while busy keeps the animation going from where it is.
        const int before = bar.value();
        // No event loop runs between reading the value and comparing it, so no tick can interfere;
        // taking over the 3 would show.
        bar.setValue(3);
        QVERIFY(busyTimer(bar)->isActive());
        QCOMPARE(bar.value(), before);

        // Values leave the busy state once a total is set; -1 resets.
        bar.setRange(0, 100);
        bar.setValue(40);
        QVERIFY(!busyTimer(bar)->isActive());
        QCOMPARE(bar.value(), 40);
        bar.setMaximum(0);
        bar.setValue(50);
        QVERIFY(busyTimer(bar)->isActive());
        bar.setValue(-1);
        QVERIFY(!busyTimer(bar)->isActive());
        // A reset QProgressBar reports one below its minimum, here -1.
        QCOMPARE(bar.value(), bar.minimum() - 1);
    }

    void setMaximumOnlyDecidesWhetherToGoBusy_data()
    {
        QTest::addColumn<int>("maximumBefore");
        QTest::addColumn<int>("argument");
        QTest::addColumn<int>("maximumAfter");
        QTest::newRow("same maximum changes nothing") << 100 << 100 << 100;
        // The argument is compared, not stored: with a maximum of 50, asking for 100 gives 0,
        // which is the busy state.
        QTest::newRow("another maximum goes busy") << 50 << 100 << 0;
        QTest::newRow("a smaller one too") << 100 << 7 << 0;
        QTest::newRow("zero on zero") << 0 << 0 << 0;
    }
    void setMaximumOnlyDecidesWhetherToGoBusy()
    {
        QFETCH(int, maximumBefore);
        QFETCH(int, argument);
        QFETCH(int, maximumAfter);
        ProgressBar bar;
        bar.setRange(0, maximumBefore);
        bar.setValue(maximumBefore / 2);
        bar.setMaximum(argument);
        QCOMPARE(bar.maximum(), maximumAfter);
        QCOMPARE(bar.minimum(), 0);
    }

    void slotProgressSetsOnlyTheRange()
    {
        ProgressBar bar;
        bar.setRange(0, 100);
        // 5 lies within both ranges set below, 3 to 10 and 4 to 9. QProgressBar resets itself when
        // a new range leaves its value outside, which would hide what the slot does to the value.
        bar.setValue(5);
        bar.slotProgress(QStringLiteral("ignored"), 3, 10);
        QCOMPARE(bar.minimum(), 3);
        QCOMPARE(bar.maximum(), 10);
        QCOMPARE(bar.value(), 5);
        // In the form with four arguments the 42 has no effect on the range; the last two numbers
        // become minimum and maximum.
        bar.slotProgress(QStringLiteral("ignored"), 42, 4, 9);
        QCOMPARE(bar.minimum(), 4);
        QCOMPARE(bar.maximum(), 9);
        QCOMPARE(bar.value(), 5);
        QVERIFY(!busyTimer(bar)->isActive());
    }

    void slotsByNameReachTheBar()
    {
        // Connections and calls by name find the bar's own slots; a QProgressBar pointer the base's.
        ProgressBar bar;
        bar.setRange(0, 50);
        // The lookup by name starts at the most derived class, so 80 against a maximum of 50 makes
        // the bar busy, giving 0.
        QVERIFY(QMetaObject::invokeMethod(&bar, "setMaximum", Q_ARG(int, 80)));
        QCOMPARE(bar.maximum(), 0);

        ProgressBar other;
        // setMaximum is not virtual in QProgressBar, so through the base reference the 80 is
        // simply stored.
        static_cast<QProgressBar &>(other).setMaximum(80);
        QCOMPARE(other.maximum(), 80);

        bar.setRange(0, 100);
        QVERIFY(QMetaObject::invokeMethod(&bar, "setValue", Q_ARG(int, 30)));
        QCOMPARE(bar.value(), 30);
        QVERIFY(QMetaObject::invokeMethod(&bar, "reset"));
        QCOMPARE(bar.value(), bar.minimum() - 1);
    }

    void barWritesItsStatesToTheWidgetsCategory()
    {
        // Declared before the bar so that lines written during its construction are collected too.
        UiLogCapture capture;
        ProgressBar bar;
        bar.setMaximum(0);
        bar.setValue(10);
        const QStringList lines = UiLogCapture::lines();
        QVERIFY2(lines.contains(QStringLiteral("Tamber::ProgressBar::setMaximum( 0 )")), qPrintable(lines.join(QLatin1Char('\n'))));
        QVERIFY(lines.contains(QStringLiteral("Tamber::ProgressBar::setValue( 10 )")));
        QVERIFY(lines.contains(QStringLiteral("(new value) switch or stay in busy")));
        QVERIFY(lines.contains(QStringLiteral("switch to reset")));
        // Belongs to the moment when the maximum was already 0 but the value still the -1 of a
        // reset bar.
        QVERIFY(lines.contains(QStringLiteral("Tamber::ProgressBar::startStopBusyTimer() cur = -1 ; tot = 0 ; real = -1")));
    }

    void dialogStartsBusyAndFollowsTheJob()
    {
        FakeJob job;
        // On the heap because the dialog deletes itself after done; the QPointer tells when that
        // has happened. The job stays on the stack and belongs to the test.
        auto dialog = new ProgressDialog(&job, QStringLiteral("Checking keys ..."));
        QPointer<ProgressDialog> guard(dialog);
        QVERIFY(dialog->findChild<ProgressBar *>());
        QCOMPARE(dialog->labelText(), QStringLiteral("Checking keys ..."));
        QVERIFY(!dialog->isModal());
        QVERIFY(!dialog->autoReset());
        QVERIFY(!dialog->autoClose());
        QCOMPARE(dialog->minimumDuration(), 2000);
        QCOMPARE(dialog->minimum(), 0);
        QCOMPARE(dialog->maximum(), 0);

        job.reportProgress(3, 10);
        // The reported current value becomes the minimum and the total the maximum. A report of 0
        // and 0 makes the dialog busy again.
        QCOMPARE(dialog->minimum(), 3);
        QCOMPARE(dialog->maximum(), 10);
        job.reportProgress(0, 0);
        QCOMPARE(dialog->maximum(), 0);

        job.finish();
        QVERIFY(!dialog->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(guard.isNull(), 5000);
    }

    void dialogShowsAfterItsMinimumDuration_data()
    {
        QTest::addColumn<int>("minimumDuration");
        QTest::addColumn<int>("notBefore");
        // A duration of 0 means that the test leaves the dialog's default of 2000 ms alone. The
        // second column stays below the duration, so the check for "not yet visible" has room on a
        // slow machine.
        QTest::newRow("default two seconds") << 0 << 1500;
        QTest::newRow("half a second") << 500 << 300;
    }
    void dialogShowsAfterItsMinimumDuration()
    {
        QFETCH(int, minimumDuration);
        QFETCH(int, notBefore);
        FakeJob job;
        QElapsedTimer clock;
        clock.start();
        auto dialog = new ProgressDialog(&job, QStringLiteral("Working"));
        QPointer<ProgressDialog> guard(dialog);
        if (minimumDuration > 0) {
            dialog->setMinimumDuration(minimumDuration);
        }
        // Waits only for what is left: with 20 ms already gone, 1480 of the 1500.
        QTest::qWait(notBefore - static_cast<int>(clock.elapsed()));
        QVERIFY(!dialog->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(dialog->isVisible(), 10000);
        // The job reported nothing and the dialog came anyway, after the duration asked for (a
        // coarse Qt timer may fire up to 5 % early).
        const int asked = minimumDuration > 0 ? minimumDuration : 2000;
        // For 2000 ms the bound is 1900 - 10 = 1890, for 500 ms it is 475 - 10 = 465.
        QVERIFY2(clock.elapsed() >= asked * 95 / 100 - 10, qPrintable(QString::number(clock.elapsed())));
        job.finish();
        QTRY_VERIFY_WITH_TIMEOUT(guard.isNull(), 5000);
    }

    void cancelAsksTheJobAndDoneDeletes()
    {
        QWidget parent;
        FakeJob job;
        auto dialog = new ProgressDialog(&job, QStringLiteral("Generating key"), &parent);
        QPointer<ProgressDialog> guard(dialog);
        // One millisecond instead of two seconds, to have the dialog on screen soon for the click.
        dialog->setMinimumDuration(1);
        QTRY_VERIFY_WITH_TIMEOUT(dialog->isVisible(), 5000);
        auto cancelButton = dialog->findChild<QPushButton *>();
        QVERIFY(cancelButton);
        QTest::mouseClick(cancelButton, Qt::LeftButton);
        QCOMPARE(job.cancelCalls, 1);
        // Lets the event loop run, so a deletion scheduled by cancelling would take place now. The
        // dialog must outlive the cancel request and go only with the job's done.
        QTest::qWait(100);
        QVERIFY(!guard.isNull());

        job.finish();
        QTRY_VERIFY_WITH_TIMEOUT(guard.isNull(), 5000);
        // The parent is left as it was.
        QVERIFY(parent.findChildren<ProgressDialog *>().isEmpty());
    }

    void dialogLogsProgressAndEnd()
    {
        UiLogCapture capture;
        FakeJob job;
        auto dialog = new ProgressDialog(&job, QStringLiteral("Working"));
        QPointer<ProgressDialog> guard(dialog);
        job.reportProgress(2, 8);
        job.finish();
        QTRY_VERIFY_WITH_TIMEOUT(guard.isNull(), 5000);
        const QStringList lines = UiLogCapture::lines();
        QVERIFY2(lines.contains(QStringLiteral("Tamber::ProgressDialog::slotProgress( 2 , 8 )")), qPrintable(lines.join(QLatin1Char('\n'))));
        QVERIFY(lines.contains(QStringLiteral("Tamber::ProgressDialog::slotDone()")));
        // Both connections were made the usual way.
        QVERIFY(!lines.join(QLatin1Char('\n')).contains(QLatin1String("the old way")));
    }
};

TAMBER_TEST_MAIN(ProgressTest)
#include "tst_progress.moc"
