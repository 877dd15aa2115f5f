// The demo host: shows, section by section, what the library offers a certificate manager.
#include "demosections.h"

#include <QApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tamber-demo"));
    QTextStream out(stdout);
    for (const DemoSection &section : demoSections()) {
        out << "== " << section.title << " ==\n";
        out.flush();
        section.run(out);
        out << "\n";
    }
    out.flush();
    return 0;
}
