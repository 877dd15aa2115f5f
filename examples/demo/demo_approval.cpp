/*
 * Drives key approval dialogs without a user: it builds solutions by hand, shows the newer dialog,
 * clicks its buttons from code and prints what the widgets then hold. The combos of that dialog
 * report their listing through a signal, so the section waits for them after show() and before it
 * prints rows. Widgets are found by type, object name and property, so these names must match the
 * ones the dialogs set. The section ends early if either sample key is missing from the cache.
 */
#include "demosections.h"

#include <keycache/keycache.h>
#include <presentation/formatting_keytexts.h>
#include <presentation/formatting_summaries.h>
#include <resolver/keyapprovaldialog.h>
#include <resolver/keyresolver.h>
#include <resolver/newkeyapprovaldialog.h>
#include <widgets/keyselectioncombo.h>

#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <memory>
#include <vector>

namespace
{
// Limit for one whole wait, shared by the combos of a dialog: 60000 ms is one minute.
constexpr int listingTimeoutMs = 60000;
const QString owner = QStringLiteral("owner@example.net");
const QString rita = QStringLiteral("rita@example.com");
const QString carla = QStringLiteral("carla@example.com");

// Lets every combo of the dialog take in its first listing.
bool waitForCombos(const QWidget &dialog)
{
    const QList<Tamber::KeySelectionCombo *> combos = dialog.findChildren<Tamber::KeySelectionCombo *>();
    // Counts the combos that still have to report. Three combos take it through 2 and 1 to 0, and
    // the last one ends the loop; with no combo the loop is skipped and the result is true.
    int pending = int(combos.size());
    QEventLoop loop;
    for (Tamber::KeySelectionCombo *combo : combos) {
        // Single-shot, because a combo that lists twice would otherwise be counted twice and stand
        // in for one that has not reported yet.
        QObject::connect(combo, &Tamber::KeySelectionCombo::keyListingFinished, &loop, [&pending, &loop]() {
            if (--pending == 0) {
                loop.quit();
            }
        }, Qt::SingleShotConnection);
    }
    bool timedOut = false;
    // The loop is the context object, so when the listings come first the timer callback is
    // dropped together with the loop and cannot touch the captured locals after the return.
    QTimer::singleShot(listingTimeoutMs, &loop, [&]() {
        timedOut = true;
        loop.quit();
    });
    if (pending > 0) {
        loop.exec();
    }
    return !timedOut;
}

// A solution of no single protocol is mixed, or has no keys.
QString protocolName(GpgME::Protocol protocol)
{
    return protocol == GpgME::UnknownProtocol ? QStringLiteral("any") : Tamber::Formatting::displayName(protocol);
}

void printRows(QTextStream &out, const Tamber::NewKeyApprovalDialog &dialog)
{
    for (const QRadioButton *button : dialog.findChildren<QRadioButton *>()) {
        out << "    (" << (button->isChecked() ? "x" : " ") << ") " << button->text() << "\n";
    }
    for (const Tamber::KeySelectionCombo *combo : dialog.findChildren<Tamber::KeySelectionCombo *>()) {
        // isVisible() is true only when the dialog itself is shown, so rows appear here only after
        // show().
        if (!combo->isVisible()) {
            continue;
        }
        const bool signing = combo->objectName() == QLatin1String("signing key");
        out << "    " << (signing ? "sign as     " : "encrypt to  ") << qSetFieldWidth(20) << Qt::left
            << combo->property("address").toString() << qSetFieldWidth(0) << combo->currentText() << "\n";
        QStringList custom;
        for (int row = 0; row < combo->count(); ++row) {
            // Rows whose user data is a number above zero count as own entries, the others as
            // keys: 5 rows with 2 such entries give "3 keys listed".
            if (combo->itemData(row, Qt::UserRole).isValid() && combo->itemData(row, Qt::UserRole).toInt() > 0) {
                custom << combo->itemText(row);
            }
        }
        out << "                " << combo->count() - custom.size() << " keys listed; own entries: " << custom.join(QStringLiteral(", ")) << "\n";
    }
    const auto *ok = dialog.findChild<QPushButton *>(QStringLiteral("ok button"));
    out << "    OK button: \"" << ok->text() << "\"" << (ok->isEnabled() ? "" : " (disabled)") << "\n";
}

void printSolution(QTextStream &out, const Tamber::KeyResolver::Solution &solution)
{
    out << "    accepted: " << protocolName(solution.protocol) << "\n";
    for (const GpgME::Key &key : solution.signingKeys) {
        out << "      sign with  " << Tamber::Formatting::summaryLine(key) << "\n";
    }
    // An address with an empty key list prints no line, since the inner loop has nothing to run
    // over.
    for (auto it = solution.encryptionKeys.cbegin(); it != solution.encryptionKeys.cend(); ++it) {
        for (const GpgME::Key &key : it.value()) {
            out << "      encrypt to " << it.key() << ": " << Tamber::Formatting::summaryLine(key) << "\n";
        }
    }
}
}

static DemoSectionRegistration registration(81, QStringLiteral("Approving the keys of a message"), [](QTextStream &out) {
    const std::shared_ptr<const Tamber::KeyCache> cache = Tamber::KeyCache::instance();
    const GpgME::Key own = cache->findByFingerprint("A244C897CED41597772727E59D06CDE58F6FB7EF");
    const GpgME::Key ritaKey = cache->findByFingerprint("F69707FFA6906D0996325058403A9F52C749626D");
    if (own.isNull() || ritaKey.isNull()) {
        out << "  the sample keys are missing\n";
        return;
    }

    Tamber::KeyResolver::Solution preferred;
    preferred.protocol = GpgME::OpenPGP;
    preferred.signingKeys = {own};
    // Carla has an entry without keys, so the dialog also has to deal with a recipient for whom
    // nothing was found.
    preferred.encryptionKeys = {{owner, {own}}, {rita, {ritaKey}}, {carla, {}}};
    Tamber::KeyResolver::Solution alternative;
    alternative.protocol = GpgME::CMS;

    out << "  Sender " << owner << ", recipients " << rita << " and " << carla << ", OpenPGP proposed:\n";
    Tamber::NewKeyApprovalDialog dialog(true, true, owner, preferred, alternative, false, GpgME::UnknownProtocol);
    dialog.show();
    if (!waitForCombos(dialog)) {
        out << "  the key rows got no listing\n";
        return;
    }
    out << "  Window \"" << dialog.windowTitle() << "\"\n";
    printRows(out, dialog);

    out << "  The user switches to S/MIME:\n";
    // click() calls directly connected slots before it returns, so the rows can be printed right
    // after it.
    dialog.findChild<QRadioButton *>(QStringLiteral("smime button"))->click();
    printRows(out, dialog);
    out << "  ... and back to OpenPGP, then presses OK:\n";
    dialog.findChild<QRadioButton *>(QStringLiteral("openpgp button"))->click();
    // The dialog was opened with show(), not exec(), so control comes straight back here and the
    // object is still alive when result() is read.
    dialog.findChild<QPushButton *>(QStringLiteral("ok button"))->click();
    printSolution(out, dialog.result());

    out << "  A sender without a key, S/MIME not offered (new@example.org):\n";
    Tamber::KeyResolver::Solution none;
    none.protocol = GpgME::OpenPGP;
    none.encryptionKeys = {{QStringLiteral("new@example.org"), {}}};
    Tamber::NewKeyApprovalDialog fresh(true, true, QStringLiteral("new@example.org"), none, {}, false, GpgME::OpenPGP);
    fresh.show();
    if (waitForCombos(fresh)) {
        for (const QLabel *label : fresh.findChildren<QLabel *>()) {
            if (label->isVisible() && label->text().startsWith(QLatin1String("The message"))) {
                out << "    \"" << label->text() << "\"\n";
            }
        }
        printRows(out, fresh);
    }

    out << "  The older approval dialog, for " << rita << " with a preference:\n";
    // This dialog is neither shown nor waited for: its title, sender keys and items are read right
    // after construction.
    Tamber::KeyApprovalDialog older({{rita, {ritaKey}, Tamber::EncryptionAlways}}, {own});
    out << "    window \"" << older.windowTitle() << "\", your keys: " << older.senderKeys().size() << "\n";
    for (const Tamber::KeyApprovalDialog::Item &item : older.items()) {
        out << "    " << item.address << ": " << item.keys.size() << " key(s), preference "
            << Tamber::encryptionPreferenceToString(item.preference) << "\n";
    }
});
