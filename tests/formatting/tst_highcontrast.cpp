// The high-contrast flag under each value of TAMBER_HIGH_CONTRAST_MODE (one ctest run per value, the
// expected answer in TAMBER_EXPECT_HIGH_CONTRAST), the colour-scheme choice that overrides it, and
// the application palette watcher.
#include "environment/applicationpalettewatcher.h"
#include "environment/systeminfo.h"

#include "testenvironment.h"

#include <zf/zfcolorschememanager.h>

#include <QApplication>
#include <QEvent>
#include <QPalette>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

using namespace Tamber;

// The slots share one process, so the mode cached by the first call and the colour scheme
// manager's choice carry over from slot to slot. A slot that changes either must leave the later
// ones with what they expect.
class HighContrastTest : public QObject
{
    Q_OBJECT
private:
    // A missing or non-numeric variable reads as 0, so such a run expects the flag to be off.
    bool expected() const
    {
        return qEnvironmentVariableIntValue("TAMBER_EXPECT_HIGH_CONTRAST") != 0;
    }

private Q_SLOTS:
    void modeFollowsTheVariable()
    {
        QCOMPARE(SystemInfo::isHighContrastModeActive(), expected());
    }

    void modeIsReadOnce()
    {
        const bool first = SystemInfo::isHighContrastModeActive();
        // The variable now contradicts the answer already given: if the flag was true it becomes
        // "0", and the flag must still be true. It is not put back, so the later comparisons with
        // expected() also rely on the cached answer.
        qputenv("TAMBER_HIGH_CONTRAST_MODE", first ? "0" : "1");
        QCOMPARE(SystemInfo::isHighContrastModeActive(), first);
    }

    void chosenSchemeOverridesTheMode()
    {
        ZfColorSchemeManager *manager = ZfColorSchemeManager::instance();
        // The override can be seen only from a state with no scheme chosen. In a run that expects
        // 1, the flag then goes true, false, true; in a run that expects 0, it stays false
        // throughout.
        QVERIFY(manager->activeSchemeId().isEmpty());
        QCOMPARE(SystemInfo::isHighContrastColorSchemeInUse(), expected());

        manager->setActiveSchemeId(QStringLiteral("Dark Ocean"));
        QCOMPARE(manager->activeSchemeId(), QStringLiteral("Dark Ocean"));
        QVERIFY(!SystemInfo::isHighContrastColorSchemeInUse());

        // A blank identifier is no choice: the system's colours apply again.
        manager->setActiveSchemeId(QStringLiteral("  "));
        QVERIFY(manager->activeSchemeId().isEmpty());
        QCOMPARE(SystemInfo::isHighContrastColorSchemeInUse(), expected());
    }

    void watcherReportsApplicationPaletteChanges()
    {
        ApplicationPaletteWatcher first;
        ApplicationPaletteWatcher second;
        QSignalSpy firstSpy(&first, &ApplicationPaletteWatcher::paletteChanged);
        QSignalSpy secondSpy(&second, &ApplicationPaletteWatcher::paletteChanged);

        QPalette palette = QApplication::palette();
        // The colour has to differ from the present one, because Qt sends no change event for an
        // equal palette. A window colour that is already dark blue therefore becomes dark red.
        palette.setColor(QPalette::Window, palette.color(QPalette::Window) == Qt::darkBlue ? Qt::darkRed : Qt::darkBlue);
        QApplication::setPalette(palette);

        // No event loop runs in between, so the signal must be emitted before setPalette()
        // returns, once for each watcher.
        QCOMPARE(firstSpy.count(), 1);
        QCOMPARE(secondSpy.count(), 1);
    }

    void watcherIgnoresWidgetPalettes()
    {
        ApplicationPaletteWatcher watcher;
        QSignalSpy spy(&watcher, &ApplicationPaletteWatcher::paletteChanged);
        QWidget widget;
        QPalette palette = widget.palette();
        palette.setColor(QPalette::Window, Qt::darkGreen);
        widget.setPalette(palette);
        // A filter on the application object sees the events of other objects too. The event type
        // alone is therefore not enough: here it is the right type sent to the wrong receiver, and
        // the watcher must stay silent.
        QEvent event(QEvent::ApplicationPaletteChange);
        QApplication::sendEvent(&widget, &event);
        QCOMPARE(spy.count(), 0);
    }

    void watcherNeverConsumesTheEvent()
    {
        ApplicationPaletteWatcher watcher;
        QSignalSpy spy(&watcher, &ApplicationPaletteWatcher::paletteChanged);
        QEvent event(QEvent::ApplicationPaletteChange);
        // Returning true from an event filter would keep the event from the application. The
        // filter is called directly to see its result; of the two events, the first accounts for
        // the single signal counted below.
        QVERIFY(!watcher.eventFilter(qApp, &event));
        QEvent other(QEvent::PaletteChange);
        QVERIFY(!watcher.eventFilter(qApp, &other));
        QCOMPARE(spy.count(), 1);
    }

    void destroyedWatcherIsRemoved()
    {
        auto *watcher = new ApplicationPaletteWatcher;
        // The spy keeps its count after its sender is gone, so it can still be read at the end.
        QSignalSpy spy(watcher, &ApplicationPaletteWatcher::paletteChanged);
        delete watcher;
        // A filter left behind would be called on a deleted object here.
        QPalette palette = QApplication::palette();
        palette.setColor(QPalette::Base, palette.color(QPalette::Base) == Qt::yellow ? Qt::cyan : Qt::yellow);
        QApplication::setPalette(palette);
        QCOMPARE(spy.count(), 0);
    }
};

TAMBER_TEST_MAIN(HighContrastTest)
#include "tst_highcontrast.moc"
