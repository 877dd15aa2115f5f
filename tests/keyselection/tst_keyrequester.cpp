// KeyRequester and its encryption and signing variants: the usage masks, the label and its tool tip,
// resolving fingerprints by listing, the erase button, and choosing in the selection dialog.
#include "widgets/keyrequester.h"

#include "keylisting.h"
#include "keyselectiontesthelpers.h"
#include "modalwatcher.h"
#include "testenvironment.h"

#include "environment/compliance.h"
#include "environment/fakecryptoconfigintvalue.h"
#include "environment/fakecryptoconfigstringvalue.h"
#include "presentation/formatting_icons.h"

#include <qgpgme/backendtesting.h>

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace Tamber;
namespace Fx = Tamber::Tests::Fixtures;

namespace
{
constexpr int listingTimeout = 30000;

// The requester offers no access to its label, so it is found by its sunken frame, which tells it
// from the compliance icon's label. Returns null if there is none; layout() checks that case.
QLabel *keyLabel(const KeyRequester &requester)
{
    const auto labels = requester.findChildren<QLabel *>();
    for (QLabel *label : labels) {
        if (label->frameShadow() == QFrame::Sunken) {
            return label;
        }
    }
    return nullptr;
}

QStringList fingerprintsOf(const std::vector<GpgME::Key> &keys)
{
    QStringList result;
    for (const GpgME::Key &key : keys) {
        result.push_back(QLatin1String(key.primaryFingerprint()));
    }
    return result;
}

// Counts the jobs that start while it lives.
class JobCounter
{
public:
    JobCounter()
    {
        // The hook captures this object, so the destructor must clear it; a job started later
        // would otherwise call into a dead counter. The count covers jobs from any source, not
        // just those of one requester.
        QGpgME::Tests::setJobStartedHook([this](QGpgME::Job *) {
            ++started;
        });
    }
    ~JobCounter()
    {
        QGpgME::Tests::setJobStartedHook({});
    }
    int started = 0;
};

bool sameImage(const QPixmap &pixmap, const QIcon &icon)
{
    // Pixmaps have no comparison of their own, so the pixels are compared as images. The icon is
    // rendered at 22 by 22; a label showing another size would not be equal.
    return pixmap.toImage() == icon.pixmap(22, 22).toImage();
}
}

class KeyRequesterTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void masks_data()
    {
        QTest::addColumn<int>("kind");
        // A set of bits: 1 stands for OpenPGP, 2 for S/MIME, 3 for both.
        QTest::addColumn<unsigned int>("protocols");
        QTest::addColumn<bool>("onlyTrusted");
        QTest::addColumn<bool>("onlyValid");
        QTest::addColumn<unsigned int>("mask");
        QTest::addColumn<QString>("caption");
        // The mask is a sum of parts: 0x005 for encryption, 0x100 for OpenPGP, 0x020 for trusted
        // and 0x010 for valid give 0x135. The signing rows start from 0x00a instead, and S/MIME
        // adds 0x200.
        QTest::newRow("encryption, OpenPGP, trusted, valid") << 0 << 1u << true << true << 0x135u << QStringLiteral("OpenPGP Key Selection");
        QTest::newRow("encryption, S/MIME") << 0 << 2u << false << false << 0x205u << QStringLiteral("S/MIME Key Selection");
        QTest::newRow("encryption, both, valid") << 0 << 3u << false << true << 0x315u << QStringLiteral("Key Selection");
        QTest::newRow("signing, OpenPGP, trusted") << 1 << 1u << true << false << 0x12au << QStringLiteral("OpenPGP Key Selection");
        // Without a protocol only the signing base 0x00a remains. The caption is the neutral one,
        // as it is for both protocols together.
        QTest::newRow("signing, no protocol") << 1 << 0u << false << false << 0x00au << QStringLiteral("Key Selection");
        // 6 is the S/MIME bit 2 plus an unknown bit 4. The unknown bit leaves no trace: 0x00a plus
        // 0x200 is 0x20a, and the caption names S/MIME alone.
        QTest::newRow("signing, extra bits ignored") << 1 << 6u << false << false << 0x20au << QStringLiteral("S/MIME Key Selection");
    }
    void masks()
    {
        QFETCH(int, kind);
        QFETCH(unsigned int, protocols);
        QFETCH(bool, onlyTrusted);
        QFETCH(bool, onlyValid);
        QFETCH(unsigned int, mask);
        QFETCH(QString, caption);
        std::unique_ptr<KeyRequester> requester;
        if (kind == 0) {
            requester = std::make_unique<EncryptionKeyRequester>(false, protocols, nullptr, onlyTrusted, onlyValid);
        } else {
            requester = std::make_unique<SigningKeyRequester>(false, protocols, nullptr, onlyTrusted, onlyValid);
        }
        QCOMPARE(requester->allowedKeys(), mask);

        // The same through setAllowedKeys, on a requester built with nothing allowed.
        if (kind == 0) {
            // Built without any choice, the requester starts at mask 0, so the value compared
            // afterwards comes from setAllowedKeys() alone.
            EncryptionKeyRequester later(nullptr);
            QCOMPARE(later.allowedKeys(), 0u);
            later.setAllowedKeys(protocols, onlyTrusted, onlyValid);
            QCOMPARE(later.allowedKeys(), mask);
        } else {
            SigningKeyRequester later(nullptr);
            later.setAllowedKeys(protocols, onlyTrusted, onlyValid);
            QCOMPARE(later.allowedKeys(), mask);
        }

        // The caption reaches the selection dialog.
        QString seenTitle;
        // Has to exist before the click, because click() does not return until the modal dialog is
        // closed. The cast passes over other boxes, like the information box that withoutBackend()
        // meets, and returning true says that the dialog is done with.
        Tests::ModalWatcher watcher([&seenTitle](QDialog *dialog) {
            if (qobject_cast<KeySelectionDialog *>(dialog)) {
                seenTitle = dialog->windowTitle();
            }
            return true;
        });
        requester->dialogButton()->click();
        QCOMPARE(seenTitle, caption);
    }

    void layout()
    {
        KeyRequester requester;
        QCOMPARE(requester.dialogButton()->text(), QStringLiteral("Change..."));
        QVERIFY(requester.eraseButton()->text().isEmpty());
        QCOMPARE(requester.eraseButton()->toolTip(), QStringLiteral("Clear"));
        // In a dialog, an auto-default button can be triggered by Return. Switching that off for
        // both buttons keeps Return from opening the selection or erasing the keys.
        QVERIFY(!requester.dialogButton()->autoDefault());
        QVERIFY(!requester.eraseButton()->autoDefault());
        QCOMPARE(requester.sizePolicy().horizontalPolicy(), QSizePolicy::MinimumExpanding);
        QCOMPARE(requester.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
        QVERIFY(keyLabel(requester));
        // Compliance mode is off here: no icon at the left.
        QCOMPARE(requester.findChildren<QLabel *>().size(), 1);
    }

    void withoutBackend()
    {
        // Mask 0 allows no protocol, so there is no backend to ask.
        KeyRequester requester;
        QCOMPARE(requester.allowedKeys(), 0u);
        JobCounter jobs;
        requester.setFingerprints({QLatin1String(Fx::OpenPGP::rita.fingerprint)});
        // With nothing to list, no job starts, and the buttons that a listing would disable stay
        // usable.
        QCOMPARE(jobs.started, 0);
        QVERIFY(requester.keys().empty());
        QVERIFY(requester.dialogButton()->isEnabled());

        // The dialog has nothing to list: its information box first, then the dialog itself.
        Tests::ModalWatcher watcher;
        QSignalSpy changed(&requester, &KeyRequester::changed);
        requester.dialogButton()->click();
        QCOMPARE(watcher.titles(), (QStringList{QStringLiteral("Key Listing Failed"), QStringLiteral("Key Selection")}));
        QCOMPARE(watcher.records().at(0).text, QStringLiteral("No backends found for listing keys. Check your installation."));
        QCOMPARE(changed.size(), 0);
    }

    void setKeys()
    {
        KeyRequester requester(KeySelectionDialog::AllKeys);
        QVERIFY(!requester.isMultipleKeysEnabled());
        const GpgME::Key rita = Tests::fixtureKey(Fx::OpenPGP::rita);
        const GpgME::Key carla = Tests::fixtureKey(Fx::CMS::carla);
        const GpgME::Key nina = Tests::fixtureKey(Fx::OpenPGP::nina);
        QSignalSpy changed(&requester, &KeyRequester::changed);

        // The null key in the middle is dropped and two remain. More than one key switches
        // multiple selection on by itself, although it was off before.
        requester.setKeys({rita, GpgME::Key(), carla});
        QCOMPARE(requester.keys().size(), std::size_t(2));
        QVERIFY(requester.isMultipleKeysEnabled());
        QLabel *const label = keyLabel(requester);
        // The label shows key IDs joined by a comma and a space; the user IDs are found only in
        // the tool tip.
        QCOMPARE(label->text(), QLatin1String(Fx::OpenPGP::rita.keyId) + QStringLiteral(", ") + QString::fromLatin1(carla.keyID()));
        // The tool tip is rich text, so the angle brackets around the mail address must appear as
        // entities.
        QVERIFY(label->toolTip().contains(QLatin1String(Fx::OpenPGP::rita.keyId) + QStringLiteral(": Rita Rsa &lt;rita@example.com&gt;")));
        QVERIFY(label->toolTip().contains(QStringLiteral("CN=Carla Comma")));
        QCOMPARE(requester.fingerprint(), QLatin1String(Fx::OpenPGP::rita.fingerprint));
        QCOMPARE(requester.fingerprints(),
                 (QStringList{QLatin1String(Fx::OpenPGP::rita.fingerprint), QLatin1String(Fx::CMS::carla.fingerprint)}));

        requester.setKeys({rita, carla, nina});
        // Switching multiple selection off cuts the held keys down to the first: of Rita, Carla
        // and Nina only Rita stays, and the label follows.
        requester.setMultipleKeysEnabled(false);
        QCOMPARE(fingerprintsOf(requester.keys()), QStringList{QLatin1String(Fx::OpenPGP::rita.fingerprint)});
        QCOMPARE(label->text(), QLatin1String(Fx::OpenPGP::rita.keyId));

        // Setting a null key empties the requester instead of storing the null key.
        requester.setKey(GpgME::Key());
        QVERIFY(requester.keys().empty());
        QVERIFY(requester.key().isNull());
        QVERIFY(requester.fingerprint().isEmpty());
        QVERIFY(label->text().isEmpty());
        // Setting keys from code never emits the signal; the tests see it only after the user's
        // own action, erasing or choosing.
        QCOMPARE(changed.size(), 0);
    }

    // A user ID with mark-up is shown as written in the tool tip.
    void toolTipEscapesUserIDs()
    {
        KeyRequester requester(KeySelectionDialog::AllKeys);
        requester.setKey(Tests::fixtureKey(Fx::OpenPGP::zoe));
        const QString toolTip = keyLabel(requester)->toolTip();
        // The fixture's user ID contains bold tags. Both checks are needed: the escaped form must
        // be there and the raw tag must not.
        QVERIFY(toolTip.contains(QStringLiteral("&lt;b&gt;Bold&lt;/b&gt;")));
        QVERIFY(!toolTip.contains(QStringLiteral("<b>")));
    }

    void eraseButton()
    {
        KeyRequester requester(KeySelectionDialog::AllKeys);
        QSignalSpy changed(&requester, &KeyRequester::changed);
        requester.eraseButton()->click();
        // Erasing an empty requester changes nothing and therefore stays silent.
        QCOMPARE(changed.size(), 0);

        requester.setKey(Tests::fixtureKey(Fx::OpenPGP::rita));
        QStringList seenByReceiver;
        // Records what keys() returns during the signal. It still gives Rita's key there, because
        // the signal is emitted before the keys are dropped; the requester is empty once click()
        // has returned.
        connect(&requester, &KeyRequester::changed, this, [&]() {
            seenByReceiver = fingerprintsOf(requester.keys());
        });
        requester.eraseButton()->click();
        QCOMPARE(changed.size(), 1);
        QCOMPARE(seenByReceiver, QStringList{QLatin1String(Fx::OpenPGP::rita.fingerprint)});
        QVERIFY(requester.keys().empty());
        QVERIFY(keyLabel(requester)->text().isEmpty());
    }

    void resolveFingerprints_data()
    {
        QTest::addColumn<unsigned int>("mask");
        QTest::addColumn<QStringList>("fingerprints");
        QTest::addColumn<QStringList>("expected");
        const QString rita = QLatin1String(Fx::OpenPGP::rita.fingerprint);
        const QString carla = QLatin1String(Fx::CMS::carla.fingerprint);
        const QString own = QLatin1String(Fx::OpenPGP::own.fingerprint);
        QTest::newRow("both protocols") << unsigned(KeySelectionDialog::AllKeys) << QStringList{rita, carla}
                                        << QStringList{rita, carla};
        // Carla's certificate is S/MIME, which this mask leaves out, so her fingerprint is not
        // resolved and only Rita's key is found.
        QTest::newRow("OpenPGP only") << unsigned(KeySelectionDialog::PublicKeys | KeySelectionDialog::OpenPGPKeys)
                                      << QStringList{rita, carla} << QStringList{rita};
        // Both fingerprints exist, but Rita's key has no secret part, so only the owner's key
        // remains.
        QTest::newRow("secret keys only") << unsigned(KeySelectionDialog::SecretKeys | KeySelectionDialog::OpenPGPKeys)
                                          << QStringList{rita, own} << QStringList{own};
        // Well-formed with its 40 hexadecimal digits, but belonging to no fixture key. The
        // requester must end up empty and usable again.
        QTest::newRow("unknown fingerprint") << unsigned(KeySelectionDialog::AllKeys)
                                             << QStringList{QStringLiteral("0123456789ABCDEF0123456789ABCDEF01234567")}
                                             << QStringList();
    }
    void resolveFingerprints()
    {
        QFETCH(unsigned int, mask);
        QFETCH(QStringList, fingerprints);
        QFETCH(QStringList, expected);
        KeyRequester requester(mask);
        QSignalSpy changed(&requester, &KeyRequester::changed);
        requester.setFingerprints(fingerprints);
        // The listing runs in the background. Both buttons are locked from the moment
        // setFingerprints() returns, so nobody can choose or erase while the answer is still to
        // come.
        QVERIFY(!requester.dialogButton()->isEnabled());
        QVERIFY(!requester.eraseButton()->isEnabled());
        // The button being enabled again is the sign that the listing is over; the keys may be
        // read only after that.
        QTRY_VERIFY_WITH_TIMEOUT(requester.dialogButton()->isEnabled(), listingTimeout);
        QVERIFY(requester.eraseButton()->isEnabled());
        QStringList found = fingerprintsOf(requester.keys());
        // Both lists are sorted because the order of the found keys is not part of what is tested.
        found.sort();
        expected.sort();
        QCOMPARE(found, expected);
        // Two keys found turn multiple selection on; one or none leaves it off.
        QCOMPARE(requester.isMultipleKeysEnabled(), expected.size() > 1);
        QCOMPARE(changed.size(), 0);
    }

    void blankFingerprintsEmptyTheRequester()
    {
        KeyRequester requester(KeySelectionDialog::AllKeys);
        // The requester starts with a key, so being empty afterwards proves that the blank
        // fingerprints cleared it.
        requester.setKey(Tests::fixtureKey(Fx::OpenPGP::rita));
        JobCounter jobs;
        requester.setFingerprints({QString(), QStringLiteral("   ")});
        QVERIFY(requester.keys().empty());
        requester.setKey(Tests::fixtureKey(Fx::OpenPGP::rita));
        requester.setFingerprints({});
        QVERIFY(requester.keys().empty());
        // Covers both calls, the one with blank strings and the one with an empty list: neither
        // may start a listing.
        QCOMPARE(jobs.started, 0);
        QVERIFY(requester.dialogButton()->isEnabled());
    }

    // Held keys are preselected in the dialog, which shows the requester's message; OK takes its choice.
    void chooseInTheDialog_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("accepted") << true;
        QTest::newRow("cancelled") << false;
    }
    void chooseInTheDialog()
    {
        QFETCH(bool, accept);
        // One key at most, OpenPGP, no parent, not limited to trusted keys but to valid ones. The
        // last point is why the dialog has to validate a key before it can be accepted.
        EncryptionKeyRequester requester(false, 1, nullptr, false, true);
        requester.setDialogMessage(QStringLiteral("Pick the recipient"));
        requester.setKey(Tests::fixtureKey(Fx::OpenPGP::nina));
        QSignalSpy changed(&requester, &KeyRequester::changed);

        bool messageShown = false;
        bool preselected = false;
        // Called again and again for an open dialog until it returns true, so it works in steps:
        // wait for Nina's row, move on to Rita's, wait for that one, then press a button. The
        // flags outside the lambda carry the progress between the calls.
        Tests::ModalWatcher watcher([&](QDialog *dialog) {
            auto *const selection = qobject_cast<KeySelectionDialog *>(dialog);
            if (!selection) {
                return true;
            }
            const auto labels = dialog->findChildren<QLabel *>();
            // The message must also be visible; a label that exists but is hidden does not count.
            messageShown = std::any_of(labels.begin(), labels.end(), [](const QLabel *label) {
                return label->text() == QStringLiteral("Pick the recipient") && label->isVisible();
            });
            KeyListViewItem *const nina = Tests::row(dialog, Fx::OpenPGP::nina.fingerprint);
            KeyListViewItem *const rita = Tests::row(dialog, Fx::OpenPGP::rita.fingerprint);
            // Wait for the listing and the validating check of the preselected key.
            if (!Tests::keyList(dialog)->isEnabled() || !Tests::okButton(dialog)->isEnabled() || !Tests::isValidated(nina)) {
                return false;
            }
            if (!preselected) {
                // Read before the selection moves on to Rita, since Nina's row is no longer
                // selected after that.
                preselected = nina->isSelected();
                Tests::keyList(dialog)->setCurrentItem(rita);
                return false;
            }
            // The newly chosen key gets its own validating check. Pressing OK before it is
            // finished would not test the accepted choice.
            if (!Tests::isValidated(rita)) {
                return false;
            }
            if (accept) {
                Tests::okButton(dialog)->click();
            } else {
                dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel)->click();
            }
            return true;
        });
        requester.dialogButton()->click();
        // Looked at after click() has returned, when the dialog is closed and the flags are final.
        QVERIFY(messageShown);
        QVERIFY(preselected);
        if (accept) {
            QCOMPARE(changed.size(), 1);
            QCOMPARE(fingerprintsOf(requester.keys()), QStringList{QLatin1String(Fx::OpenPGP::rita.fingerprint)});
        } else {
            // Cancelling keeps the key held before, Nina's, although Rita's row was the selected
            // one when the dialog closed.
            QCOMPARE(changed.size(), 0);
            QCOMPARE(fingerprintsOf(requester.keys()), QStringList{QLatin1String(Fx::OpenPGP::nina.fingerprint)});
        }
    }

    void complianceIcon()
    {
        // Both values have to be in place before the requester is built, because the icon label
        // exists only in compliance mode.
        Tests::FakeCryptoConfigStringValue compliance("gpg", "compliance", QStringLiteral("de-vs"));
        Tests::FakeCryptoConfigIntValue compliant("gpg", "compliance_de_vs", 1);
        KeyRequester requester(KeySelectionDialog::AllKeys);
        const auto labels = requester.findChildren<QLabel *>();
        QCOMPARE(labels.size(), 2);
        // The order of the two labels is not relied on: whichever is not the key label is the
        // icon.
        QLabel *const icon = labels.at(0) == keyLabel(requester) ? labels.at(1) : labels.at(0);
        // Three states are told apart. A new requester shows the question icon, a key that is not
        // compliant the warning, and a requester emptied through setKey() the unavailable icon
        // without a tool tip.
        QVERIFY(sameImage(icon->pixmap(), Formatting::questionIcon()));

        // An ed25519 key is not compliant.
        requester.setKey(Tests::fixtureKey(Fx::OpenPGP::own));
        QVERIFY(sameImage(icon->pixmap(), Formatting::warningIcon()));
        QCOMPARE(icon->toolTip(), DeVSCompliance::name(false));

        requester.setKey(GpgME::Key());
        QVERIFY(sameImage(icon->pixmap(), Formatting::unavailableIcon()));
        QVERIFY(icon->toolTip().isEmpty());
    }
};

TAMBER_TEST_MAIN_WITH_KEYS(KeyRequesterTest)
#include "tst_keyrequester.moc"
