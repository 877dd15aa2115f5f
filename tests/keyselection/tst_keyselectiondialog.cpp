// KeySelectionDialog on the fixture home: what it lists for a usage mask, the usability check after
// the validating listing, the search filter, the selection accessors, the saved state, and starting
// the certificate manager.
#include "widgets/keyselectiondialog.h"

#include "keylisting.h"
#include "keyselectiontesthelpers.h"
#include "modalwatcher.h"
#include "testenvironment.h"

#include "environment/fakecryptoconfigintvalue.h"
#include "environment/fakecryptoconfigstringvalue.h"

#include <zf/zfconfiggroup.h>
#include <zf/zfsharedconfig.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace Tamber;
using Tamber::Tests::keyList;
using Tamber::Tests::okButton;
using Tamber::Tests::row;
namespace Fx = Tamber::Tests::Fixtures;

namespace
{
// Upper bound in milliseconds for waits that include a key listing. The waits poll and end as soon
// as their condition holds, so a high value costs time only when a test fails. Steps that need no
// new listing use 5000 instead.
constexpr int listingTimeout = 30000;
// Keeps the listing to OpenPGP keys and asks for encryption. EncryptionKeys does not shorten the
// list: a sign-only key still gets a row and is refused only once it is selected and checked.
constexpr unsigned int openPGPEncryption =
    KeySelectionDialog::PublicKeys | KeySelectionDialog::EncryptionKeys | KeySelectionDialog::OpenPGPKeys;

// Both halves are needed. The list can be enabled with no rows when nothing was listed, and rows
// alone don't show that a listing has ended. A dialog whose list stays empty never satisfies this,
// so tests of that case compare the row count directly.
bool listingDone(const QDialog &dialog)
{
    KeyListView *const list = keyList(&dialog);
    return list->isEnabled() && list->topLevelItemCount() > 0;
}

// Reads what the filter leaves on screen: filtered rows stay in the tree as hidden items, so the
// row count alone would not show the effect. Returning a set keeps the comparisons independent of
// row order.
QSet<QString> visibleFingerprints(const QDialog &dialog)
{
    QSet<QString> result;
    KeyListView *const list = keyList(&dialog);
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        // The cast is unchecked, so it relies on every top-level row being a KeyListViewItem.
        auto *const item = static_cast<KeyListViewItem *>(list->topLevelItem(i));
        if (!item->isHidden()) {
            result.insert(QLatin1String(item->key().primaryFingerprint()));
        }
    }
    return result;
}

// What an AllKeys listing of the fixture home has to show: ten OpenPGP keys and five certificates.
// A key added to that home must be added here too, or the comparisons in filter() fail.
QSet<QString> allFingerprints()
{
    QSet<QString> result;
    for (const Fx::OpenPGPKey *key : {&Fx::OpenPGP::own, &Fx::OpenPGP::both, &Fx::OpenPGP::rita, &Fx::OpenPGP::nina,
                                      &Fx::OpenPGP::bruno, &Fx::OpenPGP::eve, &Fx::OpenPGP::rob, &Fx::OpenPGP::sam,
                                      &Fx::OpenPGP::mia, &Fx::OpenPGP::zoe}) {
        result.insert(QLatin1String(key->fingerprint));
    }
    for (const Fx::Certificate *certificate :
         {&Fx::CMS::root, &Fx::CMS::intermediate, &Fx::CMS::both, &Fx::CMS::carla, &Fx::CMS::ed}) {
        result.insert(QLatin1String(certificate->fingerprint));
    }
    return result;
}

// Selects the row as a click would and waits until its key was listed with validation.
bool selectAndValidate(QDialog &dialog, const char *fingerprint)
{
    // A missing row gives false at once instead of running into the timeout.
    KeyListView *const list = keyList(&dialog);
    KeyListViewItem *const item = row(&dialog, fingerprint);
    if (!item) {
        return false;
    }
    // In a single-selection list this also selects the row and drops the previous selection, which
    // is why the tests with several selected keys call setSelected() instead.
    list->setCurrentItem(item);
    // Looks the row up again on each poll, so the wait still works if the validating listing
    // replaces the items. True means validated, not usable: the state of the OK button is settled
    // separately, and callers wait for it themselves.
    return QTest::qWaitFor(
        [&]() {
            return list->isEnabled() && Tests::isValidated(row(&dialog, fingerprint));
        },
        listingTimeout);
}
}

// Qt Test runs each private slot as a test of its own, and a slot ending in _data supplies the
// rows for the one it is named after. Every test builds its own dialog, but the saved dialog state
// lives in a shared configuration, so sizes and column widths can carry over from one dialog to
// the next.
class KeySelectionDialogTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Follows one dialog through the two stages of a key: a quick listing that fills the rows
    // without judging them, then a validating listing of the selected key, whose result decides
    // the icon, the tool tip and the OK button.
    void usageMaskDecidesWhatIsListedAndUsable()
    {
        KeySelectionDialog dialog(QStringLiteral("Pick"), QStringLiteral("Choose a key"), std::vector<GpgME::Key>(),
                                  openPGPEncryption, false, false, nullptr, false);
        QTRY_VERIFY_WITH_TIMEOUT(listingDone(dialog), listingTimeout);
        KeyListView *const list = keyList(&dialog);
        // All ten OpenPGP fixture keys, including those that cannot encrypt. The five certificates
        // are left out by the OpenPGPKeys bit, as the check for a missing row below confirms.
        QCOMPARE(list->topLevelItemCount(), 10);
        QCOMPARE(list->columnCount(), 2);
        QCOMPARE(list->headerItem()->text(0), QStringLiteral("Key ID"));
        QCOMPARE(list->headerItem()->text(1), QStringLiteral("User ID"));
        QVERIFY(!row(&dialog, Fx::CMS::carla.fingerprint));
        // Listed without validation: every row says so.
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QVERIFY(Tests::hasIcon(list->topLevelItem(i), ":/libcorvane/key_unknown"));
        }
        KeyListViewItem *const rita = row(&dialog, Fx::OpenPGP::rita.fingerprint);
        QCOMPARE(rita->text(0), QStringLiteral("403A 9F52 C749 626D"));
        QCOMPARE(rita->text(1), QStringLiteral("Rita Rsa <rita@example.com>"));
        // The accessible text spells the ID out for screen readers: digits are separated by spaces
        // and groups by commas, so "403A 9F52" becomes "4 0 3 A, 9 F 5 2".
        QCOMPARE(rita->data(0, Qt::AccessibleTextRole).toString(),
                 QStringLiteral("4 0 3 A, 9 F 5 2, C 7 4 9, 6 2 6 D"));

        // A sign-only key: listed again with validation, then refused.
        QVERIFY(selectAndValidate(dialog, Fx::OpenPGP::sam.fingerprint));
        // Fetched only after the validation, so the pointer belongs to the current row even if the
        // listing replaced it.
        KeyListViewItem *const sam = row(&dialog, Fx::OpenPGP::sam.fingerprint);
        QVERIFY(Tests::hasIcon(sam, ":/libcorvane/key_bad"));
        QVERIFY(sam->toolTip(0).contains(QStringLiteral("<b>The key is not designated for encryption.</b>")));
        QVERIFY(sam->toolTip(1).startsWith(QStringLiteral("<qt><p style=\"style='white-space:pre'\">OpenPGP key for <b>")));
        // The check that sets the button runs with a delay after a selection change, so an enabled
        // list and a validated row don't yet mean the button is up to date.
        QTRY_VERIFY_WITH_TIMEOUT(!okButton(&dialog)->isEnabled(), 5000);
        // Refusing a key does not deselect it: selectedKeys() reports the selection whether or not
        // it is usable.
        QCOMPARE(dialog.selectedKeys().size(), std::size_t(1));

        // A key with full validity passes.
        QVERIFY(selectAndValidate(dialog, Fx::OpenPGP::rita.fingerprint));
        QTRY_VERIFY_WITH_TIMEOUT(okButton(&dialog)->isEnabled(), 5000);
        QVERIFY(Tests::hasIcon(row(&dialog, Fx::OpenPGP::rita.fingerprint), ":/libcorvane/key_ok"));
        QVERIFY(row(&dialog, Fx::OpenPGP::rita.fingerprint)->toolTip(0).contains(QStringLiteral("The key can be used.")));
        // With exactly one key selected, the singular and plural accessors have to agree on it.
        QCOMPARE(dialog.fingerprint(), QLatin1String(Fx::OpenPGP::rita.fingerprint));
        QCOMPARE(dialog.fingerprints(), QStringList{QLatin1String(Fx::OpenPGP::rita.fingerprint)});
        QCOMPARE(dialog.selectedKey().primaryFingerprint(), Fx::OpenPGP::rita.fingerprint);
    }

    // The tool tip is rich text: mark-up in a user ID is shown, not rendered.
    void toolTipEscapesUserIDs()
    {
        KeySelectionDialog dialog(QString(), QString(), std::vector<GpgME::Key>(), KeySelectionDialog::AllKeys, false,
                                  false, nullptr, false);
        QTRY_VERIFY_WITH_TIMEOUT(listingDone(dialog), listingTimeout);
        // This user ID contains mark-up itself. Both checks are needed, since the escaped form
        // could be present while the raw form also appears elsewhere in the tool tip.
        const QString toolTip = row(&dialog, Fx::OpenPGP::zoe.fingerprint)->toolTip(0);
        QVERIFY(toolTip.contains(QStringLiteral("&lt;b&gt;Bold&lt;/b&gt;")));
        QVERIFY(!toolTip.contains(QStringLiteral("<b>Bold</b>")));
        const QString carla = row(&dialog, Fx::CMS::carla.fingerprint)->toolTip(0);
        QVERIFY(carla.contains(QStringLiteral("S/MIME key for <b>")));
        // The bold tags the dialog adds itself must stay mark-up; only text taken from the
        // certificate is escaped, so "&" in the name turns into "&amp;".
        QVERIFY(carla.contains(QStringLiteral("<b>Issuer: </b>")));
        QVERIFY(carla.contains(QStringLiteral("Jones &amp; Partners")));
    }

    // Each row pairs the typed text with exactly the keys that may stay visible. The rows cover
    // the boundary between the two kinds of search: up to sixteen hexadecimal digits, with or
    // without 0x, are compared with the key ID, anything else with the user IDs.
    void filter_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("0x and eight lower-case digits")
            << QStringLiteral("0x") + QString::fromLatin1(Fx::OpenPGP::rita.keyId).left(8).toLower()
            << QStringList{QLatin1String(Fx::OpenPGP::rita.fingerprint)};
        // Digits without any letter still count as the start of a key ID. The next row types the
        // whole ID of the same certificate, in lower case.
        QTest::newRow("four decimal digits") << QStringLiteral("5009") << QStringList{QLatin1String(Fx::CMS::both.fingerprint)};
        QTest::newRow("sixteen digits") << QStringLiteral("5009098a47636548")
                                        << QStringList{QLatin1String(Fx::CMS::both.fingerprint)};
        // The first sixteen digits are the complete ID from the row above. One more makes the text
        // too long for a key ID, so it is looked for in user IDs and finds nothing; a search that
        // cut the text to sixteen digits would wrongly show the certificate.
        QTest::newRow("seventeen digits are a user-ID search") << QStringLiteral("5009098A476365480") << QStringList();
        QTest::newRow("name in any case") << QStringLiteral("rIt") << QStringList{QLatin1String(Fx::OpenPGP::rita.fingerprint)};
        // The text spans two words and begins in the middle of the name. Case is ignored here too,
        // and carla's certificate is the one that drops out.
        QTest::newRow("word inside a DN")
            << QStringLiteral("tamber tests")
            << QStringList{QLatin1String(Fx::CMS::root.fingerprint), QLatin1String(Fx::CMS::intermediate.fingerprint),
                           QLatin1String(Fx::CMS::both.fingerprint), QLatin1String(Fx::CMS::ed.fingerprint)};
        // Matches although the text belongs to a user ID other than the first, so all of a key's
        // user IDs have to be searched.
        QTest::newRow("a later user ID") << QStringLiteral("mia.old") << QStringList{QLatin1String(Fx::OpenPGP::mia.fingerprint)};
        // Counterpart of the "rIt" row: "ita" occurs inside "Rita" but does not begin a word, so
        // nothing stays visible.
        QTest::newRow("only at word starts") << QStringLiteral("ita") << QStringList();
    }
    void filter()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, expected);
        KeySelectionDialog dialog(QString(), QString(), std::vector<GpgME::Key>(), KeySelectionDialog::AllKeys, false,
                                  false, nullptr, false);
        QTRY_VERIFY_WITH_TIMEOUT(listingDone(dialog), listingTimeout);
        // Establishes that every key is visible before typing; otherwise a row missing from the
        // start could pass for one that was filtered out.
        QCOMPARE(visibleFingerprints(dialog), allFingerprints());

        auto *const search = dialog.findChild<QLineEdit *>();
        // Types character by character as a user would, so the filter may pass through
        // intermediate results. The comparison below polls until the final one is reached.
        QTest::keyClicks(search, typed);
        const QSet<QString> wanted(expected.begin(), expected.end());
        QTRY_COMPARE_WITH_TIMEOUT(visibleFingerprints(dialog), wanted, 5000);

        // An emptied search has to bring back every hidden row, also after a search that matched
        // nothing.
        search->clear();
        QTRY_COMPARE_WITH_TIMEOUT(visibleFingerprints(dialog), allFingerprints(), 5000);
    }

    // The initial query filters once the listing is done, and names the search button's query.
    void initialQuery()
    {
        // This constructor takes a query string in the place where the others take the preselected
        // keys.
        KeySelectionDialog dialog(QStringLiteral("Title"), QString(), QStringLiteral("nina"), KeySelectionDialog::AllKeys,
                                  false, false, nullptr, false);
        QTRY_VERIFY_WITH_TIMEOUT(listingDone(dialog), listingTimeout);
        QCOMPARE(dialog.findChild<QLineEdit *>()->text(), QStringLiteral("nina"));
        // Compared without a retry on purpose: the filter must already be in effect when the
        // listing ends, so that unfiltered rows are not left on screen.
        QCOMPARE(visibleFingerprints(dialog), QSet<QString>{QLatin1String(Fx::OpenPGP::nina.fingerprint)});
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Title"));
        // No text given: no label.
        const auto labels = dialog.findChildren<QLabel *>();
        // Uses isHidden() because the dialog is never shown. Every child of an unshown window
        // reports isVisible() as false, so a test with isVisible() would pass even if the label
        // were there.
        QVERIFY(std::none_of(labels.begin(), labels.end(), [](const QLabel *label) {
            return label->wordWrap() && !label->isHidden();
        }));
    }

    void preselectedKeys()
    {
        const std::vector<GpgME::Key> preselected = {Tests::fixtureKey(Fx::OpenPGP::nina)};
        KeySelectionDialog dialog(QStringLiteral("Pick"), QStringLiteral("Please choose"), preselected, openPGPEncryption,
                                  false, false, nullptr, false);
        // The label's isVisible() below can be true only in a window that is shown.
        dialog.show();
        QTRY_VERIFY_WITH_TIMEOUT(listingDone(dialog), listingTimeout);
        // The quick listing already restores the selection. It is checked again after the
        // validating listing, which must not lose it.
        QVERIFY(row(&dialog, Fx::OpenPGP::nina.fingerprint)->isSelected());
        // OK only once the validating listing confirmed the key.
        QTRY_VERIFY_WITH_TIMEOUT(okButton(&dialog)->isEnabled() && Tests::isValidated(row(&dialog, Fx::OpenPGP::nina.fingerprint)),
                                 listingTimeout);
        QVERIFY(row(&dialog, Fx::OpenPGP::nina.fingerprint)->isSelected());
        QCOMPARE(dialog.fingerprints(), QStringList{QLatin1String(Fx::OpenPGP::nina.fingerprint)});
        const auto labels = dialog.findChildren<QLabel *>();
        QVERIFY(std::any_of(labels.begin(), labels.end(), [](const QLabel *label) {
            return label->text() == QStringLiteral("Please choose") && label->isVisible();
        }));

        // The click is delivered before the call returns, so the result can be read without
        // waiting. A dialog that was not accepted would still have the result Rejected.
        QTest::mouseClick(okButton(&dialog), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    void doubleClickConfirmsOnlyUsableKeys()
    {
        KeySelectionDialog dialog(QStringLiteral("Pick"), QString(), std::vector<GpgME::Key>(), openPGPEncryption, false,
                                  false, nullptr, false);
        // Shown because the test reads isVisible() to tell whether a double click closed the
        // dialog.
        dialog.show();
        QTRY_VERIFY_WITH_TIMEOUT(listingDone(dialog), listingTimeout);
        KeyListView *const list = keyList(&dialog);

        QVERIFY(selectAndValidate(dialog, Fx::OpenPGP::sam.fingerprint));
        // Waits for the refusal first, so the double click meets a finished check and not a
        // pending one.
        QTRY_VERIFY_WITH_TIMEOUT(!okButton(&dialog)->isEnabled(), 5000);
        // Emits the signal directly instead of simulating two clicks, so the test doesn't depend
        // on row geometry or the double-click interval. The slot has run when the emission
        // returns.
        Q_EMIT list->itemDoubleClicked(row(&dialog, Fx::OpenPGP::sam.fingerprint), 1);
        QVERIFY(dialog.isVisible());

        QVERIFY(selectAndValidate(dialog, Fx::OpenPGP::own.fingerprint));
        QTRY_VERIFY_WITH_TIMEOUT(okButton(&dialog)->isEnabled(), 5000);
        Q_EMIT list->itemDoubleClicked(row(&dialog, Fx::OpenPGP::own.fingerprint), 1);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.selectedKey().primaryFingerprint(), Fx::OpenPGP::own.fingerprint);
    }

    // The two true arguments switch on multiple selection and the "Remember choice" check box.
    void extendedSelection()
    {
        KeySelectionDialog dialog(QString(), QString(), std::vector<GpgME::Key>(), KeySelectionDialog::AllKeys, true,
                                  true, nullptr, false);
        QTRY_VERIFY_WITH_TIMEOUT(listingDone(dialog), listingTimeout);
        QVERIFY(keyList(&dialog)->isMultiSelection());
        // setSelected() adds to the selection, so after the next line an OpenPGP key and a
        // certificate are selected together.
        row(&dialog, Fx::OpenPGP::rita.fingerprint)->setSelected(true);
        row(&dialog, Fx::CMS::carla.fingerprint)->setSelected(true);
        QTRY_VERIFY_WITH_TIMEOUT(dialog.selectedKeys().size() == 2 && Tests::isValidated(row(&dialog, Fx::CMS::carla.fingerprint))
                                     && okButton(&dialog)->isEnabled(),
                                 listingTimeout);
        // The singular accessors answer only for a selection of exactly one key. With two selected
        // they return a null key and an empty string instead of picking one.
        QVERIFY(dialog.selectedKey().isNull());
        QVERIFY(dialog.fingerprint().isEmpty());
        const QStringList fingerprints = dialog.fingerprints();
        // Compared as sets because the order of the selected keys is not part of the expectation.
        // The parentheses around the second set keep the comma in its braces from splitting the
        // macro argument.
        QCOMPARE(QSet<QString>(fingerprints.begin(), fingerprints.end()),
                 (QSet<QString>{QLatin1String(Fx::OpenPGP::rita.fingerprint), QLatin1String(Fx::CMS::carla.fingerprint)}));
        // The same selection split by protocol: each accessor returns its own kind and leaves out
        // the other.
        QCOMPARE(dialog.pgpKeyFingerprints(), QStringList{QLatin1String(Fx::OpenPGP::rita.fingerprint)});
        QCOMPARE(dialog.smimeFingerprints(), QStringList{QLatin1String(Fx::CMS::carla.fingerprint)});
        QVERIFY(row(&dialog, Fx::OpenPGP::rita.fingerprint)->isSelected());

        auto *const remember = dialog.findChild<QCheckBox *>();
        QVERIFY(remember);
        QCOMPARE(remember->text(), QStringLiteral("&Remember choice"));
        QVERIFY(!dialog.rememberSelection());
        remember->setChecked(true);
        QVERIFY(dialog.rememberSelection());
    }

    // An OK within the selection check's delay checks first: an unusable selection is not confirmed.
    void okChecksAPendingSelection()
    {
        // AllKeys lists everything, while EncryptionKeys makes the check demand encryption, so one
        // selection can mix a usable and an unusable key.
        KeySelectionDialog dialog(QString(), QString(), std::vector<GpgME::Key>(),
                                  KeySelectionDialog::AllKeys | KeySelectionDialog::EncryptionKeys, true, false, nullptr,
                                  false);
        dialog.show();
        QTRY_VERIFY_WITH_TIMEOUT(listingDone(dialog), listingTimeout);
        KeyListViewItem *const own = row(&dialog, Fx::OpenPGP::own.fingerprint);
        KeyListViewItem *const sam = row(&dialog, Fx::OpenPGP::sam.fingerprint);
        // The two keys are validated one after the other beforehand. A key not yet validated would
        // start a listing when selected, and the click below would then meet a busy dialog instead
        // of a pending check.
        sam->setSelected(true);
        QTRY_VERIFY_WITH_TIMEOUT(Tests::isValidated(row(&dialog, Fx::OpenPGP::sam.fingerprint)) && keyList(&dialog)->isEnabled()
                                     && !okButton(&dialog)->isEnabled(),
                                 listingTimeout);
        // Ends with only the usable key selected, so the OK button is enabled. This matters for
        // the last step, as a click on a disabled button does nothing.
        sam->setSelected(false);
        own->setSelected(true);
        QTRY_VERIFY_WITH_TIMEOUT(Tests::isValidated(row(&dialog, Fx::OpenPGP::own.fingerprint)) && keyList(&dialog)->isEnabled()
                                     && okButton(&dialog)->isEnabled(),
                                 listingTimeout);
        // Both validated: no listing, only the check, which OK runs at once.
        sam->setSelected(true);
        // Follows the selection change without returning to the event loop, so the delayed check
        // cannot have run and the button still shows the verdict for the previous selection. The
        // click itself has to trigger the check.
        QTest::mouseClick(okButton(&dialog), Qt::LeftButton);
        QVERIFY(dialog.isVisible());
        // The button being disabled right after the click shows that the check ran inside it and
        // refused the pair.
        QVERIFY(!okButton(&dialog)->isEnabled());
        QCOMPARE(dialog.selectedKeys().size(), std::size_t(2));
    }

    void recheckKeyListsItAgain()
    {
        KeySelectionDialog dialog(QString(), QString(), std::vector<GpgME::Key>(), KeySelectionDialog::AllKeys, false,
                                  false, nullptr, false);
        dialog.show();
        QTRY_VERIFY_WITH_TIMEOUT(listingDone(dialog), listingTimeout);
        KeyListView *const list = keyList(&dialog);
        KeyListViewItem *const bruno = row(&dialog, Fx::OpenPGP::bruno.fingerprint);
        // Makes sure the key starts out unvalidated; otherwise the final wait would succeed
        // without the menu entry doing anything.
        QVERIFY(!Tests::isValidated(bruno));
        // Brings the row into view first, so that the position computed from its rectangle lies
        // within the visible part of the list.
        list->scrollToItem(bruno);
        const QPoint center = list->visualItemRect(bruno).center();

        bool triggered = false;
        // The context menu runs its own event loop and holds up the signal emission below, so the
        // test cannot act on it from the next line. This timer fires inside that loop, triggers
        // the entry and closes the menu, which lets the emission return. It therefore has to be
        // started before the signal is emitted.
        QTimer menuCloser;
        QObject::connect(&menuCloser, &QTimer::timeout, [&]() {
            if (auto *const menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
                QCOMPARE(menu->actions().size(), 1);
                QCOMPARE(menu->actions().at(0)->text(), QStringLiteral("Recheck Key"));
                menu->actions().at(0)->trigger();
                menu->close();
                triggered = true;
            }
        });
        menuCloser.start(20);
        Q_EMIT list->customContextMenuRequested(center);
        // Set only in the timer's handler, after the entry was found and triggered, so it shows
        // that the menu opened at all.
        QVERIFY(triggered);
        QTRY_VERIFY_WITH_TIMEOUT(list->isEnabled() && Tests::isValidated(row(&dialog, Fx::OpenPGP::bruno.fingerprint)),
                                 listingTimeout);
    }

    void stateIsKeptAcrossDialogs()
    {
        {
            // Lives in its own scope because the state has to be written by the time the dialog is
            // destroyed, before the group is read and the second dialog is built.
            KeySelectionDialog dialog;
            dialog.resize(713, 517);
            keyList(&dialog)->header()->resizeSection(0, 151);
        }
        const ZfConfigGroup group(ZfSharedConfig::openStateConfig(), QStringLiteral("Key Selection Dialog"));
        // The default is an invalid size, so a missing entry fails the comparison. The unusual
        // numbers here and for the column are unlikely to be met by a default layout.
        QCOMPARE(group.readEntry("Dialog size", QSize()), QSize(713, 517));
        QVERIFY(!group.readEntry("header", QByteArray()).isEmpty());

        // Reads the saved state on construction: the size and column width are right without the
        // dialog being shown.
        KeySelectionDialog dialog;
        QCOMPARE(dialog.size(), QSize(713, 517));
        QCOMPARE(keyList(&dialog)->header()->sectionSize(0), 151);
        // Built with options only: nothing listed, no listing buttons.
        QCOMPARE(keyList(&dialog)->topLevelItemCount(), 0);
    }

    void hostFilledList()
    {
        // With this constructor the dialog lists nothing by itself; the host supplies the keys
        // through setKeys(). Each option adds its own button, so asking for RereadKeys alone must
        // not bring up the certificate manager button.
        KeySelectionDialog dialog(nullptr, KeySelectionDialog::RereadKeys);
        const auto buttons = dialog.findChildren<QPushButton *>();
        QVERIFY(std::any_of(buttons.begin(), buttons.end(), [](const QPushButton *button) {
            return button->text() == QStringLiteral("&Reread Keys");
        }));
        QVERIFY(std::none_of(buttons.begin(), buttons.end(), [](const QPushButton *button) {
            return button->text() == QStringLiteral("&Start Certificate Manager");
        }));
        dialog.setKeys({Tests::fixtureKey(Fx::OpenPGP::rita), Tests::fixtureKey(Fx::CMS::ed)});
        QTRY_COMPARE_WITH_TIMEOUT(keyList(&dialog)->topLevelItemCount(), 2, 5000);
        // Listed with validation already: checked at once. The expired certificate is fine without ValidKeys.
        QVERIFY(Tests::hasIcon(row(&dialog, Fx::CMS::ed.fingerprint), ":/libcorvane/key_ok"));
        QVERIFY(Tests::hasIcon(row(&dialog, Fx::OpenPGP::rita.fingerprint), ":/libcorvane/key_ok"));
    }

    void noBackend()
    {
        // Has to exist before the dialog, since the constructor starts the listing and the error
        // box appears during it. The records are complete once the constructor returns.
        Tests::ModalWatcher watcher;
        // Must be registered before the warning is issued. Qt Test also fails the test if the
        // announced message never arrives.
        QTest::ignoreMessage(QtWarningMsg, "KeySelectionDialog: keyUsage == 0. You want to use AllKeys instead.");
        KeySelectionDialog dialog(QStringLiteral("Key Selection"), QString(), std::vector<GpgME::Key>(), 0u, false, false,
                                  nullptr, false);
        QCOMPARE(watcher.records().size(), 1);
        QCOMPARE(watcher.records().at(0).title, QStringLiteral("Key Listing Failed"));
        QCOMPARE(watcher.records().at(0).text, QStringLiteral("No backends found for listing keys. Check your installation."));
        // A failed listing must leave the list enabled and not stuck in its busy state.
        QVERIFY(keyList(&dialog)->isEnabled());
        QCOMPARE(keyList(&dialog)->topLevelItemCount(), 0);
    }

    void certificateManager_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("no query") << QString() << QStringList();
        QTest::newRow("query") << QStringLiteral("Bo Both") << QStringList{QStringLiteral("--search"), QStringLiteral("Bo Both")};
        // Because "--search" comes first, a query that looks like an option is still passed on as
        // the text to search for.
        QTest::newRow("query like an option")
            << QStringLiteral("--help") << QStringList{QStringLiteral("--search"), QStringLiteral("--help")};
        // Expected to arrive unchanged as one single argument, neither split at the spaces nor
        // interpreted by a shell.
        QTest::newRow("shell characters")
            << QStringLiteral("$(touch x); `id` | a > b") << QStringList{QStringLiteral("--search"), QStringLiteral("$(touch x); `id` | a > b")};
    }
    // Puts a small script named corvane first in PATH that records its arguments, starts it
    // through the dialog and compares what arrived with the expected list.
    void certificateManager()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, arguments);
        QTemporaryDir bin;
        bin.setAutoRemove(true);
        QVERIFY(bin.isValid());
        const QString output = bin.filePath(QStringLiteral("arguments.txt"));
        QFile script(bin.filePath(QStringLiteral("corvane")));
        QVERIFY(script.open(QIODevice::WriteOnly));
        // Writes one argument per line to a temporary name and renames the file at the end, so
        // once the output file exists it is complete. Without arguments the redirection still
        // creates an empty file, which is how the "no query" row notices the start.
        script.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + output.toUtf8() + ".part\"\nmv \""
                     + output.toUtf8() + ".part\" \"" + output.toUtf8() + "\"\n");
        script.close();
        QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

        const QByteArray oldPath = qgetenv("PATH");
        // Prepended, so this corvane is found before an installed one, while the rest of PATH
        // stays available for the mv in the script.
        qputenv("PATH", QFile::encodeName(bin.path()) + ':' + oldPath);
        KeySelectionDialog dialog(nullptr, KeySelectionDialog::ExternalCertificateManager);
        // A link in the text starts it with the link as query; the button without one.
        dialog.setText(QStringLiteral("<a href=\"x\">search</a>"));
        if (query.isEmpty()) {
            const auto buttons = dialog.findChildren<QPushButton *>();
            const auto it = std::find_if(buttons.begin(), buttons.end(), [](const QPushButton *button) {
                return button->text() == QStringLiteral("&Start Certificate Manager");
            });
            QVERIFY(it != buttons.end());
            (*it)->click();
        } else {
            // Emits what the label would send when a link is clicked, with the query standing in
            // for the link target.
            Q_EMIT dialog.findChild<QLabel *>()->linkActivated(query);
        }
        // PATH matters only while the program is looked up and started, which happens during the
        // click or link activation above.
        qputenv("PATH", oldPath);

        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(output), 10000);
        QFile result(output);
        QVERIFY(result.open(QIODevice::ReadOnly));
        const QString written = QString::fromUtf8(result.readAll());
        // The output ends in a line break, so splitting leaves an empty last element:
        // "--search\nBo Both\n" gives three parts, of which two are kept. An empty file gives one
        // empty part and so ends up as an empty list, matching "no query".
        QStringList lines = written.split(QLatin1Char('\n'));
        lines.removeLast();
        QCOMPARE(lines, arguments);
        // Had a shell expanded the query with "$(touch x)", a file named x would have appeared in
        // the working directory.
        QVERIFY(!QFile::exists(QDir::current().filePath(QStringLiteral("x"))));
    }

    void certificateManagerMissing()
    {
        QTemporaryDir empty;
        QVERIFY(empty.isValid());
        const QByteArray oldPath = qgetenv("PATH");
        // Replaces PATH instead of extending it, so a corvane installed on the machine cannot be
        // found either.
        qputenv("PATH", QFile::encodeName(empty.path()));
        // Created before the click because the error box opens while the click is handled; its
        // record is read right afterwards without waiting.
        Tests::ModalWatcher watcher;
        KeySelectionDialog dialog(nullptr, KeySelectionDialog::ExternalCertificateManager);
        const auto buttons = dialog.findChildren<QPushButton *>();
        const auto it = std::find_if(buttons.begin(), buttons.end(), [](const QPushButton *button) {
            return button->text() == QStringLiteral("&Start Certificate Manager");
        });
        QVERIFY(it != buttons.end());
        QTest::ignoreMessage(QtWarningMsg, "Could not find corvane executable in PATH");
        (*it)->click();
        qputenv("PATH", oldPath);
        QCOMPARE(watcher.records().size(), 1);
        QCOMPARE(watcher.records().at(0).objectName, QStringLiteral("error"));
        QCOMPARE(watcher.records().at(0).title, QStringLiteral("Certificate Manager Error"));
        QCOMPARE(watcher.records().at(0).text, QStringLiteral("Could not start certificate manager; please check your installation."));
    }

    // With compliance mode active, a valid key that is not compliant gets the plain key icon.
    void complianceMode()
    {
        // Both settings are in place before the dialog is built and, being declared first, are
        // destroyed after it, so they cover its whole lifetime.
        Tests::FakeCryptoConfigStringValue compliance("gpg", "compliance", QStringLiteral("de-vs"));
        Tests::FakeCryptoConfigIntValue compliant("gpg", "compliance_de_vs", 1);
        KeySelectionDialog dialog(nullptr);
        dialog.setKeys({Tests::fixtureKey(Fx::OpenPGP::own)});
        QTRY_COMPARE_WITH_TIMEOUT(keyList(&dialog)->topLevelItemCount(), 1, 5000);
        KeyListViewItem *const rita = row(&dialog, Fx::OpenPGP::own.fingerprint);
        // Confirms the premise: the icon below means something only if the key really is not
        // compliant.
        QVERIFY(!rita->key().isDeVs());
        // The plain key icon sets this case apart from "key_ok" for a usable key outside
        // compliance mode and from "key_bad" for a refused one.
        QVERIFY(Tests::hasIcon(rita, ":/libcorvane/key"));
        QVERIFY(rita->toolTip(0).contains(QStringLiteral("<b>Compliance: </b>")));
    }
};

// The test class is declared in a .cpp file, so its generated meta-object code has to be included
// here, after the class definition.
TAMBER_TEST_MAIN_WITH_KEYS(KeySelectionDialogTest)
#include "tst_keyselectiondialog.moc"
