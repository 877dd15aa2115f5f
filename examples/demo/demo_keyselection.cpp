/*
 * Drives the widgets for choosing keys as a user would and prints what they show: a plain key list
 * view, the key selection dialog and the encryption key requester. These widgets load their keys
 * asynchronously, so each step waits in short event loops for a visible condition, such as a list
 * that is enabled again, before it reads anything. The dialog is shown without blocking, which
 * lets the code search and select in it while it is open.
 */
#include "demosections.h"

#include <widgets/keylistview.h>
#include <widgets/keyrequester.h>
#include <widgets/keyselectiondialog.h>

#include <qgpgme/keylistjob.h>
#include <qgpgme/protocol.h>

#include <gpgme++/key.h>
#include <gpgme++/keylistresult.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <functional>

namespace
{
constexpr int timeoutMs = 60000;

// Runs the event loop until the condition holds or the time is up.
bool waitFor(const std::function<bool()> &condition, int ms = timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    // The condition is tested before the time, so one that already holds returns at once without
    // running any events.
    while (!condition()) {
        if (timer.elapsed() > ms) {
            return false;
        }
        QEventLoop loop;
        // Slices of 20 ms let signals and timers be delivered between two tests; the limit can be
        // passed by about one slice.
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// For changes that follow after a delay and have no condition to test here, such as the filtering
// after typing; events keep running for the whole time.
void pause(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

QString iconName(const QTreeWidgetItem *item)
{
    // An item's icon does not tell which resource it came from, so its pixels are compared with
    // the known icons. Both sides must be rendered at the same size, or equal icons would differ.
    const QImage shown = item->icon(0).pixmap(22, 22).toImage();
    for (const char *name : {"key_ok", "key_bad", "key_unknown", "key"}) {
        if (QIcon(QStringLiteral(":/libcorvane/") + QLatin1String(name)).pixmap(22, 22).toImage() == shown) {
            return QLatin1String(name);
        }
    }
    // Also the result for an item without an icon; if two resources looked the same, the first
    // name in the list would be given.
    return QStringLiteral("-");
}

void printRows(QTextStream &out, const QTreeWidget *list, bool visibleOnly)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = list->topLevelItem(i);
        if (visibleOnly && item->isHidden()) {
            continue;
        }
        out << "    " << item->text(0) << " | " << item->text(1) << " | " << iconName(item) << "\n";
    }
}

// A two-column strategy for the plain KeyListView: the user ID and whether the key is a root.
class ChainColumns : public Tamber::KeyListView::ColumnStrategy
{
public:
    // Columns 0 and 1 have a title; from column 2 on it is a null string.
    QString title(int column) const override
    {
        return column == 0 ? QStringLiteral("Subject") : column == 1 ? QStringLiteral("Root") : QString();
    }
    // Column 0 is the user ID, and any other column is answered as the root column.
    QString text(const GpgME::Key &key, int column) const override
    {
        return column == 0 ? QString::fromUtf8(key.userID(0).id()) : (key.isRoot() ? QStringLiteral("yes") : QStringLiteral("no"));
    }
    QString accessibleText(const GpgME::Key &, int) const override
    {
        return QString();
    }
};

void printTree(QTextStream &out, const QTreeWidgetItem *item, int depth)
{
    // The root rows have depth 0 and get 4 blanks, their children 6, the next level 8.
    out << "    " << QString(depth * 2, QLatin1Char(' ')) << item->text(0) << (item->isExpanded() ? " (expanded)" : "") << "\n";
    for (int i = 0; i < item->childCount(); ++i) {
        printTree(out, item->child(i), depth + 1);
    }
}

void keyListViewDemo(QTextStream &out)
{
    Tamber::KeyListView view(new ChainColumns);
    view.setHierarchical(true);
    // The arguments ask for a local listing without signatures but with validation.
    QGpgME::KeyListJob *job = QGpgME::smime()->keyListJob(false, false, true);
    bool done = false;
    // Connected before start(), so that neither the first keys nor the result can be lost.
    QObject::connect(job, &QGpgME::KeyListJob::nextKey, &view, &Tamber::KeyListView::slotAddKey);
    QObject::connect(job, &QGpgME::KeyListJob::result, &view, [&done]() {
        done = true;
    });
    job->start({});
    waitFor([&done]() {
        return done;
    });
    out << "KeyListView right after the S/MIME listing: " << view.topLevelItemCount() << " rows (keys wait for the batch)\n";
    // The view collects incoming keys and adds them in batches. Calling the slot by hand adds the
    // waiting ones now, so the output does not depend on when the view's own timer fires.
    view.slotUpdateTimeout();
    out << "after the batch, certificates under their issuers:\n";
    for (int i = 0; i < view.topLevelItemCount(); ++i) {
        printTree(out, view.topLevelItem(i), 0);
    }
    view.setHierarchical(false);
    out << "flat again: " << view.topLevelItemCount() << " top-level rows\n";
}

void dialogDemo(QTextStream &out)
{
    // The flags are combined into one mask: public keys, able to encrypt, OpenPGP.
    constexpr unsigned int usage = Tamber::KeySelectionDialog::PublicKeys | Tamber::KeySelectionDialog::EncryptionKeys
        | Tamber::KeySelectionDialog::OpenPGPKeys;
    Tamber::KeySelectionDialog dialog(QStringLiteral("Encryption key"), QStringLiteral("Choose the recipient's key."),
                                      std::vector<GpgME::Key>(), usage, false, false, nullptr, false);
    dialog.show();
    auto *const list = dialog.findChild<Tamber::KeyListView *>(QStringLiteral("mKeyListView"));
    QPushButton *const ok = dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
    // An enabled list with no rows does not count as loaded, so the wait goes on until keys have
    // arrived as well.
    waitFor([list]() {
        return list->isEnabled() && list->topLevelItemCount() > 0;
    });
    out << "KeySelectionDialog \"" << dialog.windowTitle() << "\" for OpenPGP encryption keys, " << list->topLevelItemCount()
        << " rows sorted by user ID (Key ID | User ID | icon):\n";
    printRows(out, list, false);

    auto *const search = dialog.findChild<QLineEdit *>();
    search->setText(QStringLiteral("mi"));
    // The filter is applied some time after the last change of the text, so the rows are read
    // after a pause.
    pause(400);
    out << "typing \"mi\" shows the rows with a user-ID word starting with it:\n";
    printRows(out, list, true);
    // Emptying the search brings the hidden rows back before the selection starts; this also takes
    // effect with a delay.
    search->clear();
    pause(400);

    for (const char *name : {"Sam Signonly", "Rita Rsa"}) {
        Tamber::KeyListViewItem *item = nullptr;
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            // Column 1 holds the user ID. The loop has no break, so among several matches the last
            // row is taken; a name that is not found is skipped below.
            if (list->topLevelItem(i)->text(1).startsWith(QLatin1String(name))) {
                item = static_cast<Tamber::KeyListViewItem *>(list->topLevelItem(i));
            }
        }
        if (!item) {
            continue;
        }
        // Copied before the selection, because selecting makes the dialog list the key again and
        // the item may then be replaced. From here on the item is looked up by this fingerprint
        // and the old pointer is not used after the selection.
        const QByteArray fingerprint = item->key().primaryFingerprint();
        list->setCurrentItem(item);
        waitFor([&]() {
            Tamber::KeyListViewItem *current = list->itemByFingerprint(fingerprint);
            // The validation flag in the key's list mode tells that the row now holds the freshly
            // listed key and not the one from the first listing.
            return list->isEnabled() && current && (current->key().keyListMode() & GpgME::Validate);
        });
        pause(400);
        Tamber::KeyListViewItem *current = list->itemByFingerprint(fingerprint);
        QString status = current->toolTip(0);
        const int at = status.indexOf(QStringLiteral("Status: </b></td><td>"));
        // 21 is the length of the marker searched for above, so the text now starts right behind
        // it. From "Status: </b></td><td><b>good</b></td>" this leaves "<b>good</b></td>", the
        // next step cuts at "</td>", and removing the bold tags gives "good". A change to the tool
        // tip's markup has to be followed here.
        status = status.mid(at + 21);
        status = status.left(status.indexOf(QStringLiteral("</td>")));
        status.remove(QStringLiteral("<b>")).remove(QStringLiteral("</b>"));
        out << "selecting " << name << ": validated and checked, icon " << iconName(current) << ", status \"" << status
            << "\", OK " << (ok->isEnabled() ? "enabled" : "disabled") << "\n";
    }
    dialog.reject();
}

void requesterDemo(QTextStream &out)
{
    Tamber::EncryptionKeyRequester requester(false, 3, nullptr, false, false);
    // Setting fingerprints starts a listing to resolve them, so the keys are not available right
    // after the call.
    requester.setFingerprints({QStringLiteral("F69707FFA6906D0996325058403A9F52C749626D"),
                               QStringLiteral("9B2DDA1ECA359732B216DC1E3A46A58875F59E1A")});
    out << "EncryptionKeyRequester (mask 0x" << QString::number(requester.allowedKeys(), 16)
        << ") resolving two fingerprints; buttons " << (requester.dialogButton()->isEnabled() ? "enabled" : "disabled")
        << " while listing\n";
    // The button is disabled during the listing, and its being enabled again is taken as the end.
    waitFor([&requester]() {
        return requester.dialogButton()->isEnabled();
    });
    const auto labels = requester.findChildren<QLabel *>();
    for (const QLabel *label : labels) {
        // The sunken frame marks the labels that display keys; other labels in the widget are
        // passed over.
        if (label->frameShadow() == QFrame::Sunken) {
            out << "  label: " << label->text() << "\n";
        }
    }
    out << "  found " << requester.keys().size() << " keys, multiple keys " << (requester.isMultipleKeysEnabled() ? "on" : "off")
        << "; fingerprints: " << requester.fingerprints().join(QStringLiteral(", ")) << "\n";
}
}

static DemoSectionRegistration registration(74, QStringLiteral("Key selection"), [](QTextStream &out) {
    keyListViewDemo(out);
    dialogDemo(out);
    requesterDemo(out);
});
