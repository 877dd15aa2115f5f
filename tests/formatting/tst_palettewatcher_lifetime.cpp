// A palette watcher outlives the application object, or is made before it: neither may reach for an
// application object that is not there. A plain program, since the test framework needs the
// application object for all of its run.
#include "environment/applicationpalettewatcher.h"

#include "testenvironment.h"

#include <QApplication>
#include <QSignalSpy>

#include <cstdio>
#include <memory>

namespace
{
int failures = 0;

void check(bool condition, const char *what)
{
    std::printf("%s: %s\n", condition ? "PASS" : "FAIL", what);
    if (!condition) {
        ++failures;
    }
}
}

int main(int argc, char *argv[])
{
    Tamber::Tests::setUpEnvironment(Tamber::Tests::GnuPGHome::Empty);
    {
        auto early = std::make_unique<ApplicationPaletteWatcher>();
        std::unique_ptr<ApplicationPaletteWatcher> late;
        int earlySignals = 0;
        QObject::connect(early.get(), &ApplicationPaletteWatcher::paletteChanged, [&earlySignals] {
            ++earlySignals;
        });
        {
            QApplication app(argc, argv);
            late = std::make_unique<ApplicationPaletteWatcher>();
            QSignalSpy lateSpy(late.get(), &ApplicationPaletteWatcher::paletteChanged);
            QPalette palette = QApplication::palette();
            palette.setColor(QPalette::Window, Qt::darkCyan);
            QApplication::setPalette(palette);
            check(lateSpy.count() == 1, "a watcher made with the application reports its palette change");
            check(earlySignals == 0, "a watcher made before the application watches nothing");
        }
        late.reset();
        check(true, "a watcher destroyed after the application object went");
        early.reset();
        check(true, "a watcher made before the application object is destroyed after it");
    }
    Tamber::Tests::tearDownEnvironment();
    return failures == 0 ? 0 : 1;
}
