// The new key approval dialog on the fixture home: the format choice and which rows it shows, the
// OK button's state and text, the compliance decoration, the accepted result, key generation from
// the dialog, and the dialog that KeyResolver shows.
#include "approvaltesthelpers.h"
#include "keylisting.h"
#include "testenvironment.h"

#include <environment/compliance.h>
#include <environment/fakecryptoconfigintvalue.h>
#include <environment/fakecryptoconfigstringvalue.h>
#include <presentation/formatting_import.h>
#include <resolver/approvalcombowidget_p.h>
#include <resolver/approvalkeyfilters_p.h>
#include <resolver/keyresolver.h>
#include <resolver/newkeyapprovaldialog.h>
#include <widgets/progressdialog.h>

#include <qgpgme/backendtesting.h>
#include <qgpgme/job.h>
#include <qgpgme/quickjob.h>

#include <gpgme++/context.h>
#include <gpgme++/interfaces/passphraseprovider.h>

#include <gpg-error.h>

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <cstring>

using namespace Tamber;
using namespace Tamber::Tests;
using namespace ApprovalTests;

namespace
{
// Drives the approval dialog with real keys from the cache: a test builds one or two solutions,
// shows the dialog, waits until its combos have loaded, picks entries, clicks OK and compares the
// result as one line of text. A hook installed before the first test sees each job as it starts;
// it counts the key generations, answers their passphrase requests and can cancel them. The
// counter and the cancel switch are reset before each test. The last test reaches the dialog
// through KeyResolver instead of constructing it.
constexpr int generationTimeoutMs = 120000;

const QString owner = QStringLiteral("owner@example.net");
const QString bothAddress = QStringLiteral("both@example.com");
const QString ritaAddress = QStringLiteral("rita@example.com");
const QString miaAddress = QStringLiteral("mia@example.com");

// Reads the shared cache, so it must not run before initTestCase() has had the keys listed.
GpgME::Key cached(const char *fingerprint)
{
    return KeyCache::instance()->findByFingerprint(fingerprint);
}

// Sets the three fields the tests compare; anything else in the solution keeps its default.
KeyResolver::Solution solution(GpgME::Protocol protocol, const std::vector<GpgME::Key> &signingKeys,
                               const QMap<QString, std::vector<GpgME::Key>> &encryptionKeys)
{
    KeyResolver::Solution result;
    result.protocol = protocol;
    result.signingKeys = signingKeys;
    result.encryptionKeys = encryptionKeys;
    return result;
}

// "OpenPGP sign[own] enc[a=x,y; b=z]" with the fixture names of the keys.
QString describe(const KeyResolver::Solution &solution)
{
    // Certificates get a prefix because the name "both" exists for either protocol. A key outside
    // the two lists, such as a freshly generated one, becomes "new", and so does a null key, since
    // qstrcmp() accepts its null fingerprint.
    const auto nameOf = [](const GpgME::Key &key) {
        for (const Fixtures::OpenPGPKey *fixture : {&Fixtures::OpenPGP::own, &Fixtures::OpenPGP::both, &Fixtures::OpenPGP::rita,
                                                    &Fixtures::OpenPGP::nina, &Fixtures::OpenPGP::mia}) {
            if (qstrcmp(key.primaryFingerprint(), fixture->fingerprint) == 0) {
                return QString::fromLatin1(fixture->name);
            }
        }
        for (const Fixtures::Certificate *fixture : {&Fixtures::CMS::both, &Fixtures::CMS::carla}) {
            if (qstrcmp(key.primaryFingerprint(), fixture->fingerprint) == 0) {
                return QStringLiteral("cms-") + QString::fromLatin1(fixture->name);
            }
        }
        return QStringLiteral("new");
    };
    // Keeps the order of the keys, which the tests rely on to check row order; no keys give an
    // empty pair of brackets.
    const auto names = [&nameOf](const std::vector<GpgME::Key> &keys) {
        QStringList result;
        for (const GpgME::Key &key : keys) {
            result.push_back(nameOf(key));
        }
        return result.join(QLatin1Char(','));
    };
    QStringList encryption;
    // QMap iterates in key order, so the addresses come out sorted however the solution was
    // filled: owner, rita, mia is written as mia, owner, rita.
    for (auto it = solution.encryptionKeys.cbegin(); it != solution.encryptionKeys.cend(); ++it) {
        encryption.push_back(it.key() + QLatin1Char('=') + names(it.value()));
    }
    // Whatever is neither OpenPGP nor CMS reads "any", both for a mixed result and for one not
    // filled yet.
    const QString protocol = solution.protocol == GpgME::OpenPGP ? QStringLiteral("OpenPGP")
        : solution.protocol == GpgME::CMS                        ? QStringLiteral("S/MIME")
                                                                 : QStringLiteral("any");
    return QStringLiteral("%1 sign[%2] enc[%3]").arg(protocol, names(solution.signingKeys), encryption.join(QStringLiteral("; ")));
}

// Looks the button up by object name because its text changes between OK and "Generate".
QPushButton *okButton(const QWidget *dialog)
{
    return dialog->findChild<QPushButton *>(QStringLiteral("ok button"));
}

// Works only while the combo is a direct child of its row widget; otherwise the cast gives null,
// which shownRows() would dereference.
ComboWidget *rowOf(const KeySelectionCombo *combo)
{
    return qobject_cast<ComboWidget *>(combo->parentWidget());
}

// Finds hidden combos too, so callers that care about the chosen format must check isVisible()
// themselves.
QList<KeySelectionCombo *> combosNamed(const QWidget *dialog, const char *name)
{
    return dialog->findChildren<KeySelectionCombo *>(QLatin1String(name));
}

// The visible rows as "address/protocol", protocol 0, 1 or 2 as the row's fixed one.
QStringList shownRows(const QWidget *dialog)
{
    QStringList result;
    for (const KeySelectionCombo *combo : dialog->findChildren<KeySelectionCombo *>()) {
        // isVisible() also needs all parents to be shown, so the list is empty until the dialog
        // itself has been shown.
        if (combo->isVisible()) {
            result.push_back(combo->objectName().left(1) + QLatin1Char(':') + combo->property("address").toString() + QLatin1Char('/')
                             + QString::number(rowOf(combo)->fixedProtocol()));
        }
    }
    return result;
}

// Takes the text from a fresh button box, as the style and the translation decide how a standard
// OK button reads.
QString plainOkText()
{
    QDialogButtonBox box(QDialogButtonBox::Ok);
    return box.button(QDialogButtonBox::Ok)->text();
}

// QVERIFY returns from this helper only, so after a failure here the calling test goes on with the
// old selection.
void selectData(KeySelectionCombo *combo, int data)
{
    const int row = rowOfData(combo, data);
    QVERIFY(row >= 0);
    combo->setCurrentIndex(row);
}

// gpgme++ releases the returned buffer with free(), so it has to come from strdup() and not from
// new or a literal.
class EmptyPassphrase : public GpgME::PassphraseProvider
{
public:
    char *getPassphrase(const char *, const char *, bool, bool &canceled) override
    {
        canceled = false;
        return strdup("");
    }
};

// Answers the next modal dialog with the title by closing it, and remembers its text.
class ModalCloser
{
public:
    // The expected box keeps the click that opens it from returning, so nothing after the click
    // could close it. Create the closer before the click; its timer then fires inside the box's
    // own event loop.
    explicit ModalCloser(const QString &title)
    {
        // The timer is both sender and context and is a member, so the callback that captures this
        // cannot run after the closer is gone.
        QObject::connect(&mTimer, &QTimer::timeout, &mTimer, [this, title]() {
            auto *box = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            // A modal dialog with another title is left open, and the timer looks again 50 ms
            // later.
            if (box && box->windowTitle() == title) {
                const QList<QLabel *> labels = box->findChildren<QLabel *>();
                // The texts are collected before reject(), while the box and its labels are sure
                // to exist.
                for (const QLabel *label : labels) {
                    texts.push_back(label->text());
                }
                box->reject();
                ++closed;
            }
        });
        mTimer.start(50);
    }

    QStringList texts;
    // Lets a test check that exactly one box appeared, not just that the click returned.
    int closed = 0;

private:
    QTimer mTimer;
};
}

// Qt Test runs the private slots in the order they are declared, with init() before each test
// function and each data row.
class NewKeyApprovalDialogTest : public QObject
{
    Q_OBJECT
    int startedJobs = 0;
    // When set, the hook cancels a generation as soon as it starts, which gives a quick failure
    // that can be repeated.
    bool cancelJobs = false;
    // The contexts keep only a pointer to the provider, so it is a member and outlives the jobs of
    // a single test.
    EmptyPassphrase passphrase;

private Q_SLOTS:
    void initTestCase()
    {
        // Registration lets the key type travel through queued signals and signal spies.
        qRegisterMetaType<GpgME::Key>();
        // The tests fetch their keys from the cache by fingerprint, so a cache that is not filled
        // has to stop the run here.
        QVERIFY(listedCache()->initialized());
        QGpgME::Tests::setJobStartedHook([this](QGpgME::Job *job) {
            // Key listings of the cache run through here too.
            if (!qobject_cast<QGpgME::QuickJob *>(job)) {
                return;
            }
            // Counted before any cancelling, so a cancelled generation still counts as started.
            ++startedJobs;
            if (GpgME::Context *context = QGpgME::Job::context(job)) {
                // In loopback mode the passphrase request comes to this process and its provider
                // instead of opening a pinentry window, which would leave the test waiting for a
                // person.
                context->setPinentryMode(GpgME::Context::PinentryLoopback);
                context->setPassphraseProvider(&passphrase);
            }
            if (cancelJobs) {
                job->slotCancel();
            }
        });
    }

    void cleanupTestCase()
    {
        // The hook captures this, so it must be removed before the test object is destroyed.
        QGpgME::Tests::setJobStartedHook({});
    }

    void init()
    {
        startedJobs = 0;
        cancelJobs = false;
    }

    // A fixed format hides the choice, names it, and gives the sender rows of that protocol only;
    // a recipient with two keys gets two rows and two keys, in row order.
    void forcedOpenPGP()
    {
        const GpgME::Key own = cached(Fixtures::OpenPGP::own.fingerprint);
        const GpgME::Key rita = cached(Fixtures::OpenPGP::rita.fingerprint);
        const GpgME::Key nina = cached(Fixtures::OpenPGP::nina.fingerprint);
        const GpgME::Key mia = cached(Fixtures::OpenPGP::mia.fingerprint);
        // The first two flags ask for encrypting and signing. After the sender come the preferred
        // and the alternative solution, whether formats may be mixed, and the forced protocol.
        NewKeyApprovalDialog dialog(true, true, owner,
                                    solution(GpgME::OpenPGP, {own}, {{owner, {own}}, {ritaAddress, {rita}}, {miaAddress, {mia, nina}}}), {}, false,
                                    GpgME::OpenPGP);
        dialog.show();
        QVERIFY(waitForCombos(&dialog));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Security approval"));

        QVERIFY(!dialog.findChild<QRadioButton *>(QStringLiteral("smime button")));
        QVERIFY(!dialog.findChild<QRadioButton *>(QStringLiteral("both protocols button")));
        auto *openpgp = dialog.findChild<QRadioButton *>(QStringLiteral("openpgp button"));
        // The button exists and is checked though hidden, so the chosen format can still be read
        // from it.
        QVERIFY(openpgp && openpgp->isChecked());
        QVERIFY(!openpgp->isVisible());
        bool named = false;
        for (const QLabel *label : dialog.findChildren<QLabel *>()) {
            named = named || (label->isVisible() && label->text() == QLatin1String("The message will be composed in OpenPGP format."));
        }
        QVERIFY(named);
        QVERIFY(dialog.findChild<QGroupBox *>(QStringLiteral("encrypt-to-self box")));
        QVERIFY(dialog.findChild<QGroupBox *>(QStringLiteral("encrypt-to-others box")));
        // The sender's signing and encryption rows come first, then the other recipients in the
        // address order of the map, so mia precedes rita. Mia's two keys give two rows.
        QCOMPARE(shownRows(&dialog),
                 QStringList({QStringLiteral("s:owner@example.net/0"), QStringLiteral("e:owner@example.net/0"), QStringLiteral("e:mia@example.com/0"),
                              QStringLiteral("e:mia@example.com/0"), QStringLiteral("e:rita@example.com/0")}));

        // The result stays empty until the dialog is accepted, although the rows already show
        // keys.
        QCOMPARE(describe(dialog.result()), QStringLiteral("any sign[] enc[]"));
        QVERIFY(okButton(&dialog)->isEnabled());
        QCOMPARE(okButton(&dialog)->text(), plainOkText());
        QSignalSpy accepted(&dialog, &QDialog::accepted);
        QTest::mouseClick(okButton(&dialog), Qt::LeftButton);
        QCOMPARE(accepted.count(), 1);
        // Mia's keys appear as mia,nina, the order of her rows, and her address is listed once.
        QCOMPARE(describe(dialog.result()),
                 QStringLiteral("OpenPGP sign[own] enc[mia@example.com=mia,nina; owner@example.net=own; rita@example.com=rita]"));
    }

    // With mixing allowed all three formats are offered; "both" shows every row and the protocol
    // labels, and the other recipients' rows then list keys of either protocol.
    void mixedFormats()
    {
        const GpgME::Key both = cached(Fixtures::OpenPGP::both.fingerprint);
        const GpgME::Key bothCms = cached(Fixtures::CMS::both.fingerprint);
        const GpgME::Key rita = cached(Fixtures::OpenPGP::rita.fingerprint);
        const GpgME::Key carla = cached(Fixtures::CMS::carla.fingerprint);
        // The alternative solution supplies the S/MIME keys for the same two addresses, so both
        // formats have something to show.
        NewKeyApprovalDialog dialog(true, true, bothAddress, solution(GpgME::OpenPGP, {both}, {{bothAddress, {both}}, {ritaAddress, {rita}}}),
                                    solution(GpgME::CMS, {bothCms}, {{bothAddress, {bothCms}}, {ritaAddress, {carla}}}), true,
                                    GpgME::UnknownProtocol);
        dialog.show();
        QVERIFY(waitForCombos(&dialog));
        auto *openpgp = dialog.findChild<QRadioButton *>(QStringLiteral("openpgp button"));
        auto *smime = dialog.findChild<QRadioButton *>(QStringLiteral("smime button"));
        auto *mixed = dialog.findChild<QRadioButton *>(QStringLiteral("both protocols button"));
        QVERIFY(openpgp && smime && mixed);
        QVERIFY(openpgp->isChecked());
        QVERIFY(openpgp->isVisible());
        QCOMPARE(mixed->text(), QStringLiteral("Both OpenPGP and S/MIME"));

        const auto protocolLabelsShown = [&dialog]() {
            const QList<QLabel *> labels = dialog.findChildren<QLabel *>(QStringLiteral("protocol label"));
            // The count is needed because all_of() is true for an empty list, so missing labels
            // would otherwise pass as shown.
            return labels.size() == 4 && std::all_of(labels.begin(), labels.end(), [](const QLabel *label) {
                       return label->isVisible();
                   });
        };
        QVERIFY(!protocolLabelsShown());
        // Mixing gives the other recipients' rows no protocol, so they are shown for every format.
        QCOMPARE(shownRows(&dialog),
                 QStringList({QStringLiteral("s:both@example.com/0"), QStringLiteral("e:both@example.com/0"), QStringLiteral("e:rita@example.com/2"),
                              QStringLiteral("e:rita@example.com/2")}));

        mixed->click();
        QVERIFY(protocolLabelsShown());
        // To the four rows seen before, "both" adds the sender's S/MIME signing row and S/MIME
        // encryption row.
        QCOMPARE(shownRows(&dialog).size(), 6);
        for (const KeySelectionCombo *combo : combosNamed(&dialog, "encryption key")) {
            if (combo->property("address").toString() == ritaAddress) {
                QCOMPARE(combo->keyFilter(), ApprovalKeyFilters::encryptFilter());
            }
        }
        // With rows of both protocols accepted, the result carries no single protocol, and each
        // address collects its OpenPGP key first and then its certificate.
        QTest::mouseClick(okButton(&dialog), Qt::LeftButton);
        QCOMPARE(describe(dialog.result()),
                 QStringLiteral("any sign[both,cms-both] enc[both@example.com=both,cms-both; rita@example.com=rita,cms-carla]"));
    }

    // S/MIME chosen: only the S/MIME rows count, and an address whose row says "No key" is left out.
    void acceptSMIME()
    {
        const GpgME::Key both = cached(Fixtures::OpenPGP::both.fingerprint);
        const GpgME::Key bothCms = cached(Fixtures::CMS::both.fingerprint);
        const GpgME::Key rita = cached(Fixtures::OpenPGP::rita.fingerprint);
        // The S/MIME solution has no entry for rita, though the OpenPGP one does, so her S/MIME
        // row has no key to preselect.
        NewKeyApprovalDialog dialog(true, true, bothAddress, solution(GpgME::OpenPGP, {both}, {{bothAddress, {both}}, {ritaAddress, {rita}}}),
                                    solution(GpgME::CMS, {bothCms}, {{bothAddress, {bothCms}}}), false, GpgME::UnknownProtocol);
        dialog.show();
        QVERIFY(waitForCombos(&dialog));
        QVERIFY(!dialog.findChild<QRadioButton *>(QStringLiteral("both protocols button")));
        dialog.findChild<QRadioButton *>(QStringLiteral("smime button"))->click();
        // Without mixing, rita's row is bound to protocol 1, unlike in mixedFormats(), where her
        // rows have 2 and stay shown for any format.
        QCOMPARE(shownRows(&dialog),
                 QStringList({QStringLiteral("s:both@example.com/1"), QStringLiteral("e:both@example.com/1"), QStringLiteral("e:rita@example.com/1")}));
        for (const KeySelectionCombo *combo : combosNamed(&dialog, "encryption key")) {
            // The search also returns the rows hidden by the format choice, so only the visible
            // one for rita is checked.
            if (combo->isVisible() && combo->property("address").toString() == ritaAddress) {
                QCOMPARE(combo->keyFilter(), ApprovalKeyFilters::smimeFilter());
                QCOMPARE(combo->currentData(Qt::UserRole).toInt(), int(ApprovalItem::NoKey));
            }
        }
        // One encryption row with a key is enough: the sender's certificate keeps OK enabled while
        // rita has none.
        QVERIFY(okButton(&dialog)->isEnabled());
        QTest::mouseClick(okButton(&dialog), Qt::LeftButton);
        QCOMPARE(describe(dialog.result()), QStringLiteral("S/MIME sign[cms-both] enc[both@example.com=cms-both]"));
    }

    // A preferred solution without protocol checks no format when mixing is not allowed: only the
    // rows without a fixed protocol are shown.
    void noFormatChosen()
    {
        const GpgME::Key rita = cached(Fixtures::OpenPGP::rita.fingerprint);
        const GpgME::Key carla = cached(Fixtures::CMS::carla.fingerprint);
        // Both keys, one of each protocol, stand under one address in a solution without protocol,
        // which gives two rows with no fixed protocol.
        NewKeyApprovalDialog dialog(true, false, bothAddress, solution(GpgME::UnknownProtocol, {}, {{ritaAddress, {rita, carla}}}), {}, false,
                                    GpgME::UnknownProtocol);
        dialog.show();
        QVERIFY(waitForCombos(&dialog));
        for (const QRadioButton *button : dialog.findChildren<QRadioButton *>()) {
            QVERIFY(!button->isChecked());
        }
        QCOMPARE(shownRows(&dialog), QStringList({QStringLiteral("e:rita@example.com/2"), QStringLiteral("e:rita@example.com/2")}));
        QTest::mouseClick(okButton(&dialog), Qt::LeftButton);
        // OK works with no format checked, and the result keeps both keys without naming a
        // protocol.
        QCOMPARE(describe(dialog.result()), QStringLiteral("any sign[] enc[rita@example.com=rita,cms-carla]"));
    }

    // Encrypting, OK needs some shown encryption row with a key; signing only, it does not.
    void okNeedsAKeyToEncryptTo_data()
    {
        QTest::addColumn<bool>("encrypt");
        QTest::newRow("encrypt and sign") << true;
        QTest::newRow("sign only") << false;
    }

    void okNeedsAKeyToEncryptTo()
    {
        QFETCH(bool, encrypt);
        // Neither address has a key in the solution, so all combos start at "No key" and the
        // encrypt flag alone decides about OK.
        NewKeyApprovalDialog dialog(encrypt, true, QStringLiteral("new@example.org"),
                                    solution(GpgME::CMS, {}, {{QStringLiteral("new@example.org"), {}}, {QStringLiteral("nobody@example.org"), {}}}),
                                    {}, false, GpgME::CMS);
        dialog.show();
        QVERIFY(waitForCombos(&dialog));
        for (const KeySelectionCombo *combo : dialog.findChildren<KeySelectionCombo *>()) {
            QCOMPARE(combo->currentData(Qt::UserRole).toInt(), int(ApprovalItem::NoKey));
        }
        QCOMPARE(okButton(&dialog)->isEnabled(), !encrypt);
    }

    // A shown "Generate a new key pair" makes OK generate; another choice brings OK back.
    void okTextFollowsGenerateEntry()
    {
        // With encrypting off and no signing key given, the dialog has just the one signing combo.
        NewKeyApprovalDialog dialog(false, true, QStringLiteral("new@example.org"), solution(GpgME::OpenPGP, {}, {}), {}, false, GpgME::OpenPGP);
        dialog.show();
        QVERIFY(waitForCombos(&dialog));
        QList<KeySelectionCombo *> combos = combosNamed(&dialog, "signing key");
        QCOMPARE(combos.size(), 1);
        selectData(combos[0], ApprovalItem::Generate);
        QCOMPARE(okButton(&dialog)->text(), QStringLiteral("Generate"));
        QVERIFY(okButton(&dialog)->isEnabled());
        // Going back to an entry that does not generate must restore the standard text, not only
        // leave the button enabled.
        selectData(combos[0], ApprovalItem::NoKey);
        QCOMPARE(okButton(&dialog)->text(), plainOkText());
    }

    // In compliance mode OK and the label say whether the shown keys are compliant (the fixture
    // keys are not); not signing drops the decoration.
    void complianceDecoration()
    {
        // Both values are set before the dialog is built, and isActive() confirms that they took
        // effect; otherwise the label checks would run outside compliance mode.
        const FakeCryptoConfigStringValue mode("gpg", "compliance", QStringLiteral("de-vs"));
        const FakeCryptoConfigIntValue value("gpg", "compliance_de_vs", 1);
        QVERIFY(Tamber::DeVSCompliance::isActive());
        const GpgME::Key own = cached(Fixtures::OpenPGP::own.fingerprint);
        NewKeyApprovalDialog dialog(false, true, owner, solution(GpgME::OpenPGP, {own}, {}), {}, false, GpgME::OpenPGP);
        dialog.show();
        QVERIFY(waitForCombos(&dialog));
        auto *label = dialog.findChild<QLabel *>(QStringLiteral("compliance label"));
        QVERIFY(label);
        QVERIFY(label->isVisible());
        QCOMPARE(label->text(), Tamber::DeVSCompliance::name(false));
        // Guards the comparison above, which would also pass if both texts were empty.
        QVERIFY(!label->text().isEmpty());

        selectData(combosNamed(&dialog, "signing key").at(0), ApprovalItem::NoKey);
        QVERIFY(!label->isVisible());
        // The style sheet must be cleared along with the label, or OK would keep a compliance
        // colour with no key left to judge.
        QVERIFY(okButton(&dialog)->styleSheet().isEmpty());
    }

    // OK generates a key for the sender's address, once; the rows that asked for it then hold it.
    void generateKey()
    {
        const QString address = QStringLiteral("fresh@example.org");
        // The sender is the only recipient, so there are two rows for one address: signing and
        // encrypting to self.
        NewKeyApprovalDialog dialog(true, true, address, solution(GpgME::OpenPGP, {}, {{address, {}}}), {}, false, GpgME::OpenPGP);
        dialog.show();
        QVERIFY(waitForCombos(&dialog));
        const QList<KeySelectionCombo *> combos = dialog.findChildren<KeySelectionCombo *>();
        QCOMPARE(combos.size(), 2);
        for (KeySelectionCombo *combo : combos) {
            selectData(combo, ApprovalItem::Generate);
        }
        QCOMPARE(okButton(&dialog)->text(), QStringLiteral("Generate"));

        QSignalSpy accepted(&dialog, &QDialog::accepted);
        QTest::mouseClick(okButton(&dialog), Qt::LeftButton);
        // Two rows ask for a key but share the address, so one click starts one job. It has
        // already started when the click returns.
        QCOMPARE(startedJobs, 1);
        auto *progress = dialog.findChild<ProgressDialog *>();
        QVERIFY(progress);
        QCOMPARE(progress->labelText(), QStringLiteral("Generating key for 'fresh@example.org'...\n\nThis can take several minutes."));
        QCOMPARE(progress->windowTitle(), QStringLiteral("Key generation"));
        QVERIFY(progress->isModal());
        // Neither a second job nor acceptance while this one runs.
        okButton(&dialog)->click();
        // click() calls the button directly, so this checks the dialog's own guard and not only
        // that the modal progress dialog takes the input.
        QCOMPARE(startedJobs, 1);
        QCOMPARE(accepted.count(), 0);

        // Generation makes a real key, hence the two-minute limit. Waiting this way keeps the
        // event loop running, which the job needs to finish, and both combos must have finished
        // reloading before their keys are read.
        QVERIFY(QTest::qWaitFor(
            [&combos]() {
                return std::all_of(combos.begin(), combos.end(), [](const KeySelectionCombo *combo) {
                    return !combo->currentKey().isNull() && !isLoading(combo);
                });
            },
            generationTimeoutMs));
        const GpgME::Key generated = combos[0]->currentKey();
        QCOMPARE(QString::fromUtf8(generated.userID(0).id()), address);
        // QCOMPARE compares the text behind char pointers, so equal fingerprints in different key
        // objects match.
        QCOMPARE(combos[1]->currentKey().primaryFingerprint(), generated.primaryFingerprint());
        // The new key is also the combo's default for OpenPGP, not just its current entry.
        QCOMPARE(combos[0]->defaultKey(GpgME::OpenPGP), QString::fromLatin1(generated.primaryFingerprint()));
        QCOMPARE(okButton(&dialog)->text(), plainOkText());

        // The first OK only generated; it takes this second one to accept, and the job count below
        // shows that no other key is made.
        QTest::mouseClick(okButton(&dialog), Qt::LeftButton);
        QCOMPARE(accepted.count(), 1);
        QCOMPARE(describe(dialog.result()), QStringLiteral("OpenPGP sign[new] enc[fresh@example.org=new]"));
        QCOMPARE(startedJobs, 1);
    }

    // A failed generation shows nothing at once and leaves the entry offered; the next OK that
    // does not generate reports the error and keeps the dialog open, the one after accepts.
    void failedGeneration()
    {
        // Must be set before OK is clicked, because the hook reads it at the moment the job
        // starts.
        cancelJobs = true;
        NewKeyApprovalDialog dialog(false, true, QStringLiteral("failing@example.org"), solution(GpgME::OpenPGP, {}, {}), {}, false, GpgME::OpenPGP);
        dialog.show();
        QVERIFY(waitForCombos(&dialog));
        KeySelectionCombo *combo = combosNamed(&dialog, "signing key").at(0);
        selectData(combo, ApprovalItem::Generate);
        QTest::mouseClick(okButton(&dialog), Qt::LeftButton);
        QCOMPARE(startedJobs, 1);
        // The progress dialog disappearing is the sign that the cancelled job has been dealt with.
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.findChild<ProgressDialog *>(), generationTimeoutMs);
        QCOMPARE(combo->currentData(Qt::UserRole).toInt(), int(ApprovalItem::Generate));
        QCOMPARE(okButton(&dialog)->text(), QStringLiteral("Generate"));

        selectData(combo, ApprovalItem::NoKey);
        QSignalSpy accepted(&dialog, &QDialog::accepted);
        {
            // Lives in its own block so that its timer stops before the second click, which must
            // be accepted without any box.
            ModalCloser closer(QStringLiteral("Operation Failed"));
            QTest::mouseClick(okButton(&dialog), Qt::LeftButton);
            QCOMPARE(closer.closed, 1);
            // Builds the expected text with the same formatter, so the check does not depend on
            // the language or wording of the library's error.
            const QString cancelled = Formatting::errorAsString(GpgME::Error::fromCode(GPG_ERR_CANCELED));
            QVERIFY2(closer.texts.contains(cancelled), qPrintable(closer.texts.join(QLatin1Char('|'))));
        }
        QCOMPARE(accepted.count(), 0);
        QVERIFY(dialog.isVisible());

        // The error is reported once: the same choice is now accepted, with an empty signing list.
        QTest::mouseClick(okButton(&dialog), Qt::LeftButton);
        QCOMPARE(accepted.count(), 1);
        QCOMPARE(describe(dialog.result()), QStringLiteral("OpenPGP sign[] enc[]"));
    }

    // KeyResolver shows this dialog when it needs approval and takes the accepted keys.
    void shownByKeyResolver()
    {
        QWidget parent;
        // Encrypts without signing, for OpenPGP and without mixing, which is why the result below
        // has no signing key.
        KeyResolver resolver(true, false, GpgME::OpenPGP, false);
        resolver.setSender(owner);
        resolver.setRecipients({ritaAddress});
        // The spy is attached before start(), so a signal sent during that call would be counted
        // too.
        QSignalSpy resolved(&resolver, &KeyResolver::keysResolved);
        resolver.start(true, &parent);
        // The dialog is a child of the widget given to start(), which is how the test finds it. It
        // must exist when start() returns, but it may become visible later.
        auto *dialog = parent.findChild<NewKeyApprovalDialog *>();
        QVERIFY(dialog);
        QVERIFY(waitForCombos(dialog));
        QTRY_VERIFY_WITH_TIMEOUT(dialog->isVisible(), 5000);
        QVERIFY(okButton(dialog)->isEnabled());
        QTest::mouseClick(okButton(dialog), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(resolved.count(), 1, 5000);
        QCOMPARE(resolved.at(0).at(0).toBool(), true);
        // The sender's own key is included although only rita was set as a recipient.
        QCOMPARE(describe(resolver.result()), QStringLiteral("OpenPGP sign[] enc[owner@example.net=own; rita@example.com=rita]"));
    }
};

TAMBER_TEST_MAIN_WITH_KEYS(NewKeyApprovalDialogTest)
#include "tst_newkeyapprovaldialog.moc"
