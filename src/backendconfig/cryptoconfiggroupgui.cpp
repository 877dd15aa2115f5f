/*
 * Builds one editor per option of a configuration group inside a grid that the caller supplies,
 * then passes save, load and reset requests on to those editors. The constructor does the layout
 * work and fills the editor list; the other methods just walk that list in display order. save()
 * also reports whether an editor had been changed, so that a caller can tell whether there is
 * anything to apply.
 */
#include "backendconfig/cryptoconfiggroupgui_p.h"

#include "backendconfig/cryptoconfigentryfactory_p.h"
#include "backendconfig/cryptoconfigentrygui_p.h"
#include "backendconfig/cryptoconfigmodule.h"

#include <qgpgme/cryptoconfig.h>

#include <QGridLayout>
#include <QIcon>
#include <QLabel>

namespace Tamber
{
namespace
{
// Theme icon names are plain words; anything else in a tree's icon name becomes a dash.
QString themeIconName(QString name)
{
    // Works on a copy, one UTF-16 unit at a time: "a/b c" becomes "a-b-c". A dash is replaced by
    // itself, and accented letters count as not plain.
    for (QChar &c : name) {
        const char16_t u = c.unicode();
        const bool plain = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_';
        if (!plain) {
            c = QLatin1Char('-');
        }
    }
    return name;
}
}

CryptoConfigGroupGUI::CryptoConfigGroupGUI(CryptoConfigModule *module, QGpgME::CryptoConfigGroup *group,
                                           const std::vector<QGpgME::CryptoConfigEntry *> &entries, QGridLayout *layout, QWidget *widget)
    : QObject(module)
{
    // The editors add their own rows, so the group's rows are found by comparing counts: with 3
    // before and 5 after, the icon spans rows 3 and 4 of column 0.
    const int startRow = layout->rowCount();
    for (QGpgME::CryptoConfigEntry *const entry : entries) {
        CryptoConfigEntryGUI *const entryGUI = createEntryGUI(module, entry, entry->name(), layout, widget);
        // An option without an editor is left out of the list, so the later loops need no null
        // test.
        if (!entryGUI) {
            continue;
        }
        mEntryGUIs.append(entryGUI);
        entryGUI->load();
    }

    const int endRow = layout->rowCount();
    const QString iconName = group->iconName();
    // Without new rows the icon would span zero rows, so it is left out.
    if (endRow > startRow && !iconName.isEmpty()) {
        auto iconLabel = new QLabel(widget);
        iconLabel->setPixmap(QIcon::fromTheme(themeIconName(iconName)).pixmap(QSize(32, 32), QIcon::Normal, QIcon::Off));
        layout->addWidget(iconLabel, startRow, 0, endRow - startRow, 1, Qt::AlignTop);
    }
}

bool CryptoConfigGroupGUI::save()
{
    bool saved = false;
    for (CryptoConfigEntryGUI *const entryGUI : std::as_const(mEntryGUIs)) {
        // Untouched options are not written.
        if (entryGUI->isChanged()) {
            entryGUI->save();
            saved = true;
        }
    }
    return saved;
}

void CryptoConfigGroupGUI::load()
{
    for (CryptoConfigEntryGUI *const entryGUI : std::as_const(mEntryGUIs)) {
        entryGUI->load();
    }
}

void CryptoConfigGroupGUI::defaults()
{
    for (CryptoConfigEntryGUI *const entryGUI : std::as_const(mEntryGUIs)) {
        entryGUI->resetToDefault();
    }
}
}
