/*
 * Keeps the list of demo sections, which static objects fill before main() runs, sorted by order
 * number.
 */
#include "demosections.h"

#include <algorithm>

std::vector<DemoSection> &demoSections()
{
    // Created at the first call, so it exists whichever file registers first.
    static std::vector<DemoSection> sections;
    return sections;
}

DemoSectionRegistration::DemoSectionRegistration(int order, const QString &title, std::function<void(QTextStream &)> run)
{
    auto &sections = demoSections();
    sections.push_back({order, title, std::move(run)});
    // Sections with equal numbers stay in the order they were registered.
    std::stable_sort(sections.begin(), sections.end(), [](const DemoSection &a, const DemoSection &b) {
        return a.order < b.order;
    });
}
