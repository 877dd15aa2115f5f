// The older key approval dialog: its rows with and without sender keys, the preference boxes and
// what the host reads back.
#include "keylisting.h"
#include "testenvironment.h"

#include <resolver/keyapprovaldialog.h>
#include <widgets/keyrequester.h>

#include <zf/zfseparator.h>

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>

using namespace Tamber;
using namespace Tamber::Tests;

namespace
{
// Builds the dialog from fixture keys, finds its widgets by row and column in the grid inside the
// scroll area, and compares them with what items() and senderKeys() return. The helpers answer an
// empty cell or a widget of another type with a null pointer or an empty string. Keys are compared
// as lists of fingerprints, so their order counts. Each test builds its own dialog, so no state
// passes between tests.
QGridLayout *gridOf(const KeyApprovalDialog &dialog)
{
    const auto *area = dialog.findChild<QScrollArea *>();
    return area && area->widget() ? qobject_cast<QGridLayout *>(area->widget()->layout()) : nullptr;
}

// An empty cell, a widget that is not a label and a label without text all give the same empty
// string, so compare only with text that is not empty.
QString labelAt(QGridLayout *grid, int row, int column)
{
    QLayoutItem *item = grid->itemAtPosition(row, column);
    const auto *label = item ? qobject_cast<QLabel *>(item->widget()) : nullptr;
    return label ? label->text() : QString();
}

template<typename T>
T *widgetAt(QGridLayout *grid, int row, int column)
{
    QLayoutItem *item = grid->itemAtPosition(row, column);
    return item ? qobject_cast<T *>(item->widget()) : nullptr;
}

// Keeps order and duplicates, so comparing two results also checks the order of the keys.
QStringList fingerprints(const std::vector<GpgME::Key> &keys)
{
    QStringList result;
    for (const GpgME::Key &key : keys) {
        result.push_back(QLatin1String(key.primaryFingerprint()));
    }
    return result;
}
}

// Since the class has Q_OBJECT in a source file, the .moc include at the end is needed for it to
// link.
class KeyApprovalDialogTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void layoutWithAndWithoutSender_data()
    {
        QTest::addColumn<bool>("withSender");
        QTest::newRow("sender keys") << true;
        QTest::newRow("no sender keys") << false;
    }

    void layoutWithAndWithoutSender()
    {
        QFETCH(bool, withSender);
        const GpgME::Key own = fixtureKey(Fixtures::OpenPGP::own);
        const GpgME::Key rita = fixtureKey(Fixtures::OpenPGP::rita);
        std::vector<GpgME::Key> sender;
        if (withSender) {
            sender.push_back(own);
        }
        KeyApprovalDialog dialog({{QStringLiteral("rita@example.com"), {rita}, EncryptionAlways}}, sender);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Encryption Key Approval"));
        QGridLayout *grid = gridOf(dialog);
        QVERIFY(grid);
        QCOMPARE(grid->columnStretch(1), 1);

        // Sender keys take row 0 and the separator row 1, so the recipient's three rows are 2, 3
        // and 4; without them they are 0, 1 and 2.
        const int first = withSender ? 2 : 0;
        if (withSender) {
            QCOMPARE(labelAt(grid, 0, 0), QStringLiteral("Your keys:"));
            QVERIFY(widgetAt<EncryptionKeyRequester>(grid, 0, 1));
            QVERIFY(widgetAt<ZfSeparator>(grid, 1, 0));
            QCOMPARE(fingerprints(dialog.senderKeys()), fingerprints({own}));
        } else {
            QVERIFY(dialog.findChildren<ZfSeparator *>().isEmpty());
            QVERIFY(dialog.senderKeys().empty());
            // The one requester left belongs to the recipient.
            QCOMPARE(dialog.findChildren<EncryptionKeyRequester *>().size(), 1);
        }
        QCOMPARE(labelAt(grid, first, 0), QStringLiteral("Recipient:"));
        QCOMPARE(labelAt(grid, first, 1), QStringLiteral("rita@example.com"));
        QCOMPARE(labelAt(grid, first + 1, 0), QStringLiteral("Encryption keys:"));
        QVERIFY(widgetAt<EncryptionKeyRequester>(grid, first + 1, 1));
        QCOMPARE(labelAt(grid, first + 2, 0), QStringLiteral("Encryption preference:"));
        auto *box = widgetAt<QComboBox>(grid, first + 2, 1);
        QVERIFY(box);
        QVERIFY(!box->isEditable());
        QCOMPARE(box->count(), 6);
        QCOMPARE(box->itemText(0), QStringLiteral("<none>"));
        QCOMPARE(box->itemText(5), QStringLiteral("Ask Whenever Encryption is Possible"));
        // The entry's index is the numeric value of the preference, so the order of the entries
        // must follow the enum.
        QCOMPARE(box->currentIndex(), int(EncryptionAlways));
    }

    // Preferences out of range show and give "none"; any pick, even of the current entry, counts
    // as a change; the items keep their order and the keys the user left.
    void itemsAndPreferences()
    {
        const GpgME::Key rita = fixtureKey(Fixtures::OpenPGP::rita);
        const GpgME::Key nina = fixtureKey(Fixtures::OpenPGP::nina);
        const GpgME::Key carla = fixtureKey(Fixtures::CMS::carla);
        // Without sender keys, item n has its address in row 3n, its keys in 3n+1 and its
        // preference in 3n+2. The box has indexes 0 to 5, so 7 lies outside it. The addresses are
        // deliberately unsorted, which would reveal any sorting.
        const std::vector<KeyApprovalDialog::Item> given = {
            {QStringLiteral("zed@example.com"), {rita, nina}, EncryptionNoPreference},
            {QStringLiteral("amy@example.com"), {carla}, static_cast<EncryptionPreference>(7)},
            {QStringLiteral("<b>x</b>@example.com"), {}, EncryptionAskWhenPossible},
        };
        KeyApprovalDialog dialog(given, {});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Showing the dialog and replacing the value 7 must not count as a change by the user.
        QVERIFY(!dialog.preferencesChanged());

        std::vector<KeyApprovalDialog::Item> items = dialog.items();
        QCOMPARE(items.size(), std::size_t(3));
        QCOMPARE(items[0].address, QStringLiteral("zed@example.com"));
        QCOMPARE(fingerprints(items[0].keys), fingerprints({rita, nina}));
        QCOMPARE(items[1].address, QStringLiteral("amy@example.com"));
        QCOMPARE(items[1].preference, EncryptionNoPreference);
        QCOMPARE(fingerprints(items[1].keys), fingerprints({carla}));
        QCOMPARE(items[2].preference, EncryptionAskWhenPossible);
        QVERIFY(items[2].keys.empty());

        // The address is shown as it is, never as mark-up.
        QGridLayout *grid = gridOf(dialog);
        // Row 6 is 3 * 2, the address of the third item.
        QCOMPARE(widgetAt<QLabel>(grid, 6, 1)->textFormat(), Qt::PlainText);

        const QList<EncryptionKeyRequester *> requesters = dialog.findChildren<EncryptionKeyRequester *>();
        QCOMPARE(requesters.size(), 3);
        // Row 4 is 3 * 1 + 1, the keys of the second item.
        widgetAt<EncryptionKeyRequester>(grid, 4, 1)->setKeys({nina});

        auto *box = widgetAt<QComboBox>(grid, 2, 1);
        QCOMPARE(box->currentIndex(), 0);
        // setCurrentIndex() does not emit activated(), which QComboBox keeps for picks by the
        // user, so the signal is emitted by hand; the index stays 0.
        Q_EMIT box->activated(0);
        QVERIFY(dialog.preferencesChanged());
        box->setCurrentIndex(EncryptionNever);

        // items() must read the widgets anew, as the first call came before both edits.
        items = dialog.items();
        QCOMPARE(items[0].preference, EncryptionNever);
        QCOMPARE(fingerprints(items[1].keys), fingerprints({nina}));
    }

    void sizeStaysOnScreen()
    {
        std::vector<KeyApprovalDialog::Item> many;
        // Three rows for each of 80 recipients make 240, far more than a screen can hold.
        for (int i = 0; i < 80; ++i) {
            many.push_back({QStringLiteral("recipient%1@example.com").arg(i), {}, EncryptionNoPreference});
        }
        KeyApprovalDialog dialog(many, {});
        const QRect screen = dialog.screen()->geometry();
        // The dialog is not shown here, so the limit must already hold after construction.
        // Multiplying before dividing keeps the integer result exact: a height of 1080 allows 945.
        QVERIFY(dialog.height() <= screen.height() * 7 / 8);
        QVERIFY(dialog.width() <= screen.width() * 3 / 4);
        QVERIFY(dialog.findChild<QScrollArea *>()->widgetResizable());
    }
};

TAMBER_TEST_MAIN_WITH_KEYS(KeyApprovalDialogTest)
#include "tst_keyapprovaldialog.moc"
