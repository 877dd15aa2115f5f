/*
 * Builds the configuration page of one backend component and forwards page-wide actions to its
 * sections. The constructor walks the component's groups in sorted order, picks the options to
 * show from each, and gives every group that has some a section in one shared grid. Saving,
 * loading and resetting then run over those sections alone, so options filtered out at
 * construction are not touched from here.
 */
#include "backendconfig/cryptoconfigcomponentgui_p.h"

#include "backendconfig/cryptoconfiggroupgui_p.h"
#include "backendconfig/cryptoconfigmodule.h"
#include "environment/compliance.h"
#include "environment/engineversion.h"
#include "environment/librarylog.h"

#include <qgpgme/cryptoconfig.h>
#include <zf/zfseparator.h>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpression>

#include <set>

namespace Tamber
{
namespace
{
// "component/group/option" without the group, lower-cased: "gpg/keyserver".
QString normalizedPath(const QString &path)
{
    // The match is greedy and runs from the first slash to the last: "gpg/Keyserver/keyserver"
    // becomes "gpg/keyserver". A path with fewer than two slashes is only lower-cased.
    static const QRegularExpression groupPart(QStringLiteral("/.*/"));
    QString normalized = path;
    normalized.replace(groupPart, QStringLiteral("/"));
    return normalized.toLower();
}

// Options that have a page of their own (the keyserver settings) rather than a row here. gpgsm's
// keyserver option went over to dirmngr's LDAP servers in 2.2.34 and 2.3.5.
const std::set<QString> &excludedPaths()
{
    // Filled on the first call and kept, so the engine version is not asked for again with each
    // option.
    static const std::set<QString> paths = [] {
        std::set<QString> result{QStringLiteral("gpg/keyserver")};
        // The second test needs its upper bound: 2.3.0 to 2.3.4 are also newer than 2.2.34 but
        // lack the change, so gpgsm's option must keep its row there.
        if (engineIsVersion(2, 3, 5, GpgME::GpgConfEngine)
            || (engineIsVersion(2, 2, 34, GpgME::GpgConfEngine) && !engineIsVersion(2, 3, 0, GpgME::GpgConfEngine))) {
            result.insert(QStringLiteral("gpgsm/keyserver"));
        }
        return result;
    }();
    return paths;
}

// Keeps the order of entryList() and skips names without an entry. With the compliance mode active
// an expert option (level 2) is left out; otherwise only level 4 is. The pointers still belong to
// the group.
std::vector<QGpgME::CryptoConfigEntry *> selectEntries(const QGpgME::CryptoConfigGroup *group)
{
    // gpgconf's levels: 0 basic, 1 advanced, 2 expert, 3 invisible, 4 internal.
    const int maxLevel = DeVSCompliance::isActive() ? 1 : 3;
    std::vector<QGpgME::CryptoConfigEntry *> entries;
    const QStringList names = group->entryList();
    for (const QString &name : names) {
        QGpgME::CryptoConfigEntry *const entry = group->entry(name);
        if (!entry) {
            continue;
        }
        if (entry->level() <= maxLevel && excludedPaths().count(normalizedPath(entry->path())) == 0) {
            entries.push_back(entry);
        } else {
            qCDebug(TAMBER_UI_LOG) << "entry" << entry->path() << "too advanced or excluded explicitly, skipping";
        }
    }
    return entries;
}

// Puts the description, or the group's name when that is empty, in front of a line that takes up
// the remaining width.
void addTitleRow(QGridLayout *layout, QWidget *widget, const QGpgME::CryptoConfigGroup *group, const QString &groupName)
{
    const QString description = group->description();
    auto titleRow = new QHBoxLayout;
    titleRow->addWidget(new QLabel(description.isEmpty() ? groupName : description, widget), 0);
    titleRow->addWidget(new ZfSeparator(Qt::Horizontal, widget), 1);
    // rowCount() is the first row below everything added so far. The title spans columns 0 to 2,
    // while the editors use columns 1 and 2.
    layout->addLayout(titleRow, layout->rowCount(), 0, 1, 3);
}
}

CryptoConfigComponentGUI::CryptoConfigComponentGUI(CryptoConfigModule *module, QGpgME::CryptoConfigComponent *component, QWidget *parent)
    : QWidget(parent)
    , mComponent(component)
{
    auto layout = new QGridLayout(this);
    const QStringList groups = CryptoConfigModule::sortGroupList(mComponent->name(), mComponent->groupList());

    if (groups.size() > 1) {
        // Column 0 holds nothing but the start of the titles, so its minimum width indents the
        // options below them.
        layout->setColumnMinimumWidth(0, 30);
        for (const QString &groupName : groups) {
            QGpgME::CryptoConfigGroup *const group = mComponent->group(groupName);
            if (!group) {
                continue;
            }
            // Selected before the title is added, since a group with nothing to show must not
            // leave a title behind.
            const std::vector<QGpgME::CryptoConfigEntry *> entries = selectEntries(group);
            if (entries.empty()) {
                continue;
            }
            addTitleRow(layout, this, group, groupName);
            mGroupGUIs.append(new CryptoConfigGroupGUI(module, group, entries, layout, this));
        }
    } else if (!groups.empty()) {
        // A lone group needs no title; a name without a group is skipped like one among several.
        if (QGpgME::CryptoConfigGroup *const group = mComponent->group(groups.front())) {
            const std::vector<QGpgME::CryptoConfigEntry *> entries = selectEntries(group);
            if (!entries.empty()) {
                mGroupGUIs.append(new CryptoConfigGroupGUI(module, group, entries, layout, this));
            }
        }
    }
    // This has to come after the last section: the empty row below it takes the spare height and
    // keeps the options at the top.
    layout->setRowStretch(layout->rowCount(), 1);
}

bool CryptoConfigComponentGUI::save()
{
    bool saved = false;
    for (CryptoConfigGroupGUI *const groupGUI : std::as_const(mGroupGUIs)) {
        // Each section is saved even when an earlier one has already reported a write.
        if (groupGUI->save()) {
            saved = true;
        }
    }
    return saved;
}

void CryptoConfigComponentGUI::load()
{
    for (CryptoConfigGroupGUI *const groupGUI : std::as_const(mGroupGUIs)) {
        groupGUI->load();
    }
}

void CryptoConfigComponentGUI::defaults()
{
    for (CryptoConfigGroupGUI *const groupGUI : std::as_const(mGroupGUIs)) {
        groupGUI->defaults();
    }
}
}
