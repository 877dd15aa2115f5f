#include "demosections.h"

#include <keycache/keycache.h>
#include <models/keylist.h>
#include <presentation/formatting.h>
#include <widgets/animatedexpander.h>
#include <widgets/progressbar.h>
#include <widgets/progressdialog.h>
#include <widgets/treewidget.h>

#include <qgpgme/listallkeysjob.h>
#include <qgpgme/protocol.h>

#include <zf/zfconfiggroup.h>
#include <zf/zfsharedconfig.h>

#include <gpgme++/key.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QEventLoop>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace
{
constexpr int listingTimeoutMs = 60000;

void wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void printRows(QTextStream &out, const QTreeWidget &view)
{
    for (int row = 0; row < view.topLevelItemCount(); ++row) {
        const QTreeWidgetItem *item = view.topLevelItem(row);
        out << "    ";
        for (int column = 0; column < view.columnCount(); ++column) {
            if (!view.isColumnHidden(column)) {
                out << item->text(column) << " | ";
            }
        }
        out << "\n";
    }
}

void printMenu(QTextStream &out, QMenu *menu)
{
    out << "  menu" << (menu->title().isEmpty() ? QString() : QStringLiteral(" \"%1\"").arg(menu->title())) << ":";
    const QList<QAction *> actions = menu->actions();
    for (const QAction *action : actions) {
        if (action->isSeparator() && action->text().isEmpty()) {
            continue;
        }
        if (action->isSeparator()) {
            out << " -- " << action->text() << " --";
        } else if (action->isVisible()) {
            out << " [" << (action->isChecked() ? "x" : " ") << "]" << action->text() << (action->isEnabled() ? "" : " (locked)");
        }
    }
    out << "\n";
}

void setUpKeyList(Tamber::TreeWidget &view)
{
    view.setHeaderLabels({QStringLiteral("Name"), QStringLiteral("E-Mail"), QStringLiteral("Key ID"), QStringLiteral("Fingerprint")});
    view.setSortingEnabled(true);
    // So that the widths printed are the ones the view chose, not the stretch of the last column.
    view.header()->setStretchLastSection(false);
    const std::shared_ptr<const Tamber::KeyCache> cache = Tamber::KeyCache::instance();
    int shown = 0;
    for (const GpgME::Key &key : cache->keys()) {
        if (key.protocol() != GpgME::OpenPGP || shown == 4) {
            continue;
        }
        ++shown;
        auto item = new QTreeWidgetItem(&view);
        item->setText(0, Tamber::Formatting::prettyName(key));
        item->setText(1, Tamber::Formatting::prettyEMail(key));
        item->setText(2, Tamber::Formatting::prettyID(key.keyID()));
        item->setText(3, Tamber::Formatting::prettyID(key.primaryFingerprint()));
        // Copying gives the IDs without the blanks of their display form.
        item->setData(2, Tamber::ClipboardRole, QString::fromLatin1(key.keyID()));
        item->setData(3, Tamber::ClipboardRole, QString::fromLatin1(key.primaryFingerprint()));
    }
    view.resize(1000, 300);
    view.show();
}

void treeWidgetDemo(QTextStream &out)
{
    const QString groupName = QStringLiteral("Demo Key List");
    ZfConfigGroup(ZfSharedConfig::openStateConfig(), groupName).deleteGroup();

    Tamber::TreeWidget view;
    setUpKeyList(view);
    out << "TreeWidget with " << view.topLevelItemCount() << " OpenPGP keys of the cache; saved layout found: "
        << (view.restoreColumnLayout(groupName) ? "yes" : "no") << " (sorted by column 0)\n";
    printRows(out, view);

    QMenu *columns = view.columnVisibilityMenu();
    columns->actions().at(3)->trigger();
    columns->actions().at(2)->trigger();
    out << "Hiding \"Fingerprint\" and \"Key ID\" through the header's menu:\n";
    printMenu(out, view.columnVisibilityMenu());
    columns->actions().at(1)->trigger();
    out << "and \"E-Mail\" too; the last visible column cannot be hidden:\n";
    printMenu(out, view.columnVisibilityMenu());
    columns->actions().at(1)->trigger();
    columns->actions().at(3)->trigger();
    out << "With \"E-Mail\" and \"Fingerprint\" back (fitted to their contents, at most 400 pixels: "
        << view.columnWidth(3) << "):\n";
    printRows(out, view);

    QMenu *sorting = view.columnSortingMenu();
    for (QAction *action : sorting->actions()) {
        if (action->text() == QLatin1String("E-Mail") || action->text() == QLatin1String("Descending")) {
            action->trigger();
        }
    }
    out << "Sorted through the sorting menu:\n";
    printMenu(out, view.columnSortingMenu());
    printRows(out, view);

    if (view.topLevelItemCount() > 0) {
        view.setCurrentItem(view.topLevelItem(0), 3);
        view.copyCellContentsAction()->trigger();
        out << "Copy on the first fingerprint cell: shown \"" << view.topLevelItem(0)->text(3) << "\", clipboard \""
            << QApplication::clipboard()->text() << "\"\n";
        view.setCurrentItem(view.topLevelItem(0), 0);
        view.copyCellContentsAction()->trigger();
        out << "Copy on the first name cell: clipboard \"" << QApplication::clipboard()->text() << "\"\n";
    }

    const ZfConfigGroup saved(ZfSharedConfig::openStateConfig(), groupName);
    out << "Saved at once in the state file, group \"" << groupName << "\":\n";
    for (const char *key : {"ColumnVisibility", "ColumnOrder", "ColumnWidths", "SortAscending", "SortColumn"}) {
        out << "    " << key << " = " << saved.readEntry(QString::fromLatin1(key), QStringList()).join(QLatin1Char(',')) << "\n";
    }

    Tamber::TreeWidget another;
    setUpKeyList(another);
    out << "Another TreeWidget restoring that group: found " << (another.restoreColumnLayout(groupName) ? "yes" : "no") << "\n";
    printRows(out, another);
}

void progressDemo(QTextStream &out)
{
    Tamber::ProgressBar bar;
    bar.setMaximum(0);
    bar.setValue(0);
    out << "ProgressBar without a total: busy, value " << bar.value();
    wait(350);
    out << ", after 350 ms " << bar.value() << "\n";
    bar.setRange(0, 100);
    bar.setValue(40);
    out << "with a total of 100 and 40 done: " << bar.value() << " of " << bar.maximum() << "\n";

    const QGpgME::Protocol *openpgp = QGpgME::openpgp();
    if (!openpgp) {
        out << "ProgressDialog: no OpenPGP engine to run a job on\n";
        return;
    }
    QGpgME::ListAllKeysJob *job = openpgp->listAllKeysJob();
    QPointer<Tamber::ProgressDialog> dialog = new Tamber::ProgressDialog(job, QStringLiteral("Listing keys ..."));
    out << "ProgressDialog for a key listing: \"" << dialog->labelText() << "\", busy (range " << dialog->minimum() << ".."
        << dialog->maximum() << "), visible: " << (dialog->isVisible() ? "yes" : "no") << "\n";
    QEventLoop loop;
    QObject::connect(job, &QGpgME::Job::done, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    QTimer::singleShot(listingTimeoutMs, &loop, &QEventLoop::quit);
    if (job->start().code() != 0) {
        out << "  the listing did not start\n";
        delete job;
        delete dialog;
        return;
    }
    loop.exec();
    wait(50);
    out << "  after the job was done the dialog " << (dialog ? "still exists" : "has deleted itself") << "\n";
}

void expanderDemo(QTextStream &out)
{
    QWidget window;
    auto layout = new QVBoxLayout(&window);
    // The window keeps its size while the expander's height changes.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    auto expander = new AnimatedExpander(QStringLiteral("Advanced Settings"), QStringLiteral("Show the advanced settings"), &window);
    layout->addWidget(expander);
    layout->addStretch();
    auto content = new QVBoxLayout;
    content->setContentsMargins(5, 6, 7, 8);
    for (const char *text : {"Algorithm: ed25519", "Valid until: 2030-01-01", "Protect with a passphrase"}) {
        content->addWidget(new QLabel(QString::fromLatin1(text)));
    }
    expander->setContentLayout(content);
    window.resize(400, 400);
    window.show();
    wait(50);
    const QMargins margins = content->contentsMargins();
    out << "AnimatedExpander \"Advanced Settings\": shut, " << expander->height() << " pixels high; content "
        << expander->contentHeight() << " pixels, margins " << margins.left() << "," << margins.top() << ","
        << margins.right() << "," << margins.bottom() << "\n";
    QObject::connect(expander, &AnimatedExpander::startExpanding, expander, [&out]() {
        out << "  startExpanding()\n";
    });
    expander->setExpanded(true);
    out << "  opening: " << expander->maximumHeight() << " pixels at the start";
    wait(500);
    out << ", " << expander->height() << " after 500 ms; expanded: " << (expander->isExpanded() ? "yes" : "no") << "\n";
    expander->setExpanded(false);
    wait(500);
    out << "  shut again: " << expander->height() << " pixels\n";
}
}

static DemoSectionRegistration registration(70, QStringLiteral("Common widgets"), [](QTextStream &out) {
    treeWidgetDemo(out);
    progressDemo(out);
    expanderDemo(out);
});
