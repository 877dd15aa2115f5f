// Each section of the demo lives in a file of its own (demo_<area>.cpp) and registers itself here.
#pragma once

#include <QString>
#include <QTextStream>

#include <functional>
#include <vector>

struct DemoSection {
    int order;
    QString title;
    std::function<void(QTextStream &)> run;
};

std::vector<DemoSection> &demoSections();

struct DemoSectionRegistration {
    DemoSectionRegistration(int order, const QString &title, std::function<void(QTextStream &)> run);
};
