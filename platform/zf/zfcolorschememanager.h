// The maker's colour-scheme manager: which of the framework's colour schemes the user has chosen.
//
// The host records the user's choice (for instance from its settings) with setActiveSchemeId; the
// identifier stays empty while no scheme of the framework is chosen, that is while the system's own
// colours apply. Callers rely on exactly that: an empty identifier means "system colours".
// Safe to use from any thread.
#pragma once

#include <QString>

#include <memory>

class ZfColorSchemeManager
{
public:
    // The process-wide manager; it lives until the process ends.
    static ZfColorSchemeManager *instance();

    ZfColorSchemeManager(const ZfColorSchemeManager &) = delete;
    ZfColorSchemeManager &operator=(const ZfColorSchemeManager &) = delete;

    // Empty while the system's colours apply.
    QString activeSchemeId() const;
    // An empty identifier goes back to the system's colours. Surrounding blanks are dropped, so that
    // a blank setting read from a file does not count as a choice.
    void setActiveSchemeId(const QString &id);

private:
    ZfColorSchemeManager();
    ~ZfColorSchemeManager();

    class Private;
    std::unique_ptr<Private> d;
};
