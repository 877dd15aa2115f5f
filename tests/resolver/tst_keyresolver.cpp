// KeyResolver on the fixture home: when it reports at once and when it asks the user, what the
// approval dialog is given (groups expanded for addresses without keys), and what the dialog's end
// makes of the result. The dialog is a stand-in that records its request.
#include "resolvertesthelpers.h"

#include "librarylogcapture.h"

#include <resolver/approvaldialogs_p.h>
#include <resolver/keyresolver.h>
#include <resolver/keyresolvercore.h>

#include <QDialog>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <memory>
#include <vector>

using namespace ResolverTests;
using Tamber::ApprovalDialog;
using Tamber::ApprovalDialogRequest;
using Tamber::KeyResolver;
using Tamber::KeyResolverCore;

namespace
{
// Upper bound in milliseconds for the wait on a dialog that is deleted later from the event loop.
// The wait ends as soon as the dialog is gone.
constexpr int dialogTimeout = 5000;

// Records what the resolver asked for and hands back a prepared solution when accepted.
class DialogStandIn
{
public:
    DialogStandIn()
    {
        Tamber::Tests::ApprovalDialogs::setFactory([this](const ApprovalDialogRequest &request) {
            requests.push_back(request);
            auto *dialog = new QDialog(request.parent, request.flags);
            dialogs.push_back(dialog);
            // Reads accepted when it is called, not when the dialog is made, so a test may fill in
            // the solution at any point before the dialog is accepted.
            return ApprovalDialog{dialog, [this]() {
                                      return accepted;
                                  }};
        });
    }
    ~DialogStandIn()
    {
        Tamber::Tests::ApprovalDialogs::setFactory({});
    }
    // A copy would not be the object the factory writes to, and its destructor would remove the
    // factory while the first one is still in use.
    DialogStandIn(const DialogStandIn &) = delete;
    DialogStandIn &operator=(const DialogStandIn &) = delete;

    // The newest dialog, or null if none was made or if the newest has been deleted already.
    QDialog *last() const
    {
        return dialogs.empty() ? nullptr : dialogs.back().data();
    }

    std::vector<ApprovalDialogRequest> requests;
    // A deleted dialog leaves a null entry behind, so the size counts the dialogs made so far and
    // not those still alive.
    std::vector<QPointer<QDialog>> dialogs;
    KeyResolver::Solution accepted;
};


// Copies the recorded emissions into a plain list through the spy's iterators. Each inner list
// holds the arguments of one emission.
QList<QList<QVariant>> emissions(const QSignalSpy &spy)
{
    return QList<QList<QVariant>>(spy.begin(), spy.end());
}

// Writes each emission as its two bool arguments, 1 or 0: a single one with true and false gives
// "(1, 0)", none gives an empty text. Comparing the text therefore checks the number of emissions
// as well as their values.
QString signalsOf(const QSignalSpy &spy)
{
    QStringList texts;
    for (const QList<QVariant> &arguments : emissions(spy)) {
        texts << QStringLiteral("(%1, %2)").arg(arguments.at(0).toBool()).arg(arguments.at(1).toBool());
    }
    return texts.join(QLatin1Char(' '));
}

const QString rita = QStringLiteral("rita@example.com");
const QString carla = QStringLiteral("carla@example.com");
const QString owner = QStringLiteral("owner@example.net");
}

// Qt Test runs the private slots in the order of their declaration and takes the rows of a test
// from the slot of the same name ending in _data. Each test makes its own resolver; only the key
// cache is shared.
class KeyResolverTest : public QObject
{
    Q_OBJECT

private:
    std::shared_ptr<Tamber::KeyCache> m_cache;

private Q_SLOTS:
    void initTestCase()
    {
        m_cache = cacheWithTestGroups();
        // No test waits for the cache, so it has to be filled by now. A failure here keeps Qt Test
        // from running the other test functions.
        QVERIFY(m_cache->initialized());
    }

    void cleanupTestCase()
    {
        m_cache.reset();
    }

    void nothingToDo()
    {
        DialogStandIn standIn;
        // Neither encryption nor signing is asked for. The recipient and the request for approval
        // below then make no difference: no dialog opens and the result stays empty.
        KeyResolver resolver(false, false, GpgME::UnknownProtocol, true);
        resolver.setRecipients({rita});
        QSignalSpy spy(&resolver, &KeyResolver::keysResolved);
        resolver.start(true);
        // Read straight after start() with no event loop in between, so the signal must have come
        // during the call. The second argument is true here, unlike in the runs that end with
        // keys.
        QCOMPARE(signalsOf(spy), QStringLiteral("(1, 1)"));
        QVERIFY(standIn.requests.empty());
        QCOMPARE(describe(resolver.result()), emptySolution());
    }

    // Without approval a complete result is reported during start(), the alternative dropped.
    void completeWithoutApproval_data()
    {
        QTest::addColumn<bool>("allowMixed");
        QTest::addColumn<QStringList>("recipients");
        QTest::addColumn<QString>("solution");

        // The sender is added to the recipients and its signing key is looked up although signing
        // is off, hence own in both places. Addresses appear in sorted order, not as given.
        QTest::newRow("OpenPGP, no mixing") << false << QStringList{rita}
                                            << QStringLiteral("OpenPGP sign[own] enc[owner@example.net=own rita@example.com=rita]");
        QTest::newRow("mixed") << true << QStringList{rita, carla}
                               << QStringLiteral("any sign[own] enc[carla@example.com=x509:carla owner@example.net=own rita@example.com=rita]");
    }
    void completeWithoutApproval()
    {
        QFETCH(bool, allowMixed);
        QFETCH(QStringList, recipients);
        QFETCH(QString, solution);

        // the same inputs straight through the core, for comparison
        KeyResolverCore core(true, false, GpgME::UnknownProtocol);
        core.setAllowMixedProtocols(allowMixed);
        core.setSender(owner);
        core.setRecipients(recipients);
        const KeyResolverCore::Result expected = core.resolve();
        // Tests the one bit only, because the flags also carry the protocols used and these differ
        // between the rows.
        QVERIFY(expected.flags & KeyResolverCore::Complete);
        QCOMPARE(describe(expected.solution), solution);

        DialogStandIn standIn;
        KeyResolver resolver(true, false, GpgME::UnknownProtocol, allowMixed);
        resolver.setSender(owner);
        resolver.setRecipients(recipients);
        QSignalSpy spy(&resolver, &KeyResolver::keysResolved);
        resolver.start(false);
        QCOMPARE(signalsOf(spy), QStringLiteral("(1, 0)"));
        QVERIFY(standIn.requests.empty());
        // The same text was compared with the core's own solution above, so a failure only here
        // lies in what the resolver makes of the core's result.
        QCOMPARE(describe(resolver.result()), solution);
    }

    // Asked for approval, the resolver opens the dialog window-modal with its inputs and the
    // core's proposal, and reports nothing until the dialog ends.
    void approvalAskedFor()
    {
        DialogStandIn standIn;
        QWidget parent;
        KeyResolver resolver(true, true, GpgME::UnknownProtocol, false);
        resolver.setSender(QStringLiteral("Otto Owner <owner@example.net>"));
        resolver.setRecipients({rita});
        // A flag that the test can recognise in the request, to show that the resolver passes the
        // window flags on.
        resolver.setDialogWindowFlags(Qt::Tool);
        QSignalSpy spy(&resolver, &KeyResolver::keysResolved);
        LibraryLogCapture log;
        resolver.start(true, &parent);

        // The result is complete, which is what the message reports; the dialog opens all the same
        // because start() was called with true.
        QVERIFY(log.contains(QStringLiteral("No need for the user showing approval anyway.")));
        QCOMPARE(spy.count(), 0);
        QCOMPARE(standIn.requests.size(), std::size_t(1));
        const ApprovalDialogRequest &request = standIn.requests.front();
        QVERIFY(request.encrypt);
        QVERIFY(request.sign);
        // The display name is gone: the request carries the bare address.
        QCOMPARE(request.sender, owner);
        QCOMPARE(describe(request.preferredSolution), QStringLiteral("OpenPGP sign[own] enc[owner@example.net=own rita@example.com=rita]"));
        // With mixing off the core also proposes the other protocol. Neither address has a usable
        // certificate, so both entries are present but empty.
        QCOMPARE(describe(request.alternativeSolution), QStringLiteral("CMS sign[-] enc[owner@example.net=- rita@example.com=-]"));
        QVERIFY(!request.allowMixed);
        QCOMPARE(request.forcedProtocol, GpgME::UnknownProtocol);
        QCOMPARE(request.parent, &parent);
        QCOMPARE(request.flags, Qt::WindowFlags(Qt::Tool));

        QDialog *dialog = standIn.last();
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->windowModality(), Qt::WindowModal);
        // Nothing has been stored yet. The proposal reaches result() only by way of the dialog.
        QCOMPARE(describe(resolver.result()), emptySolution());
    }

    // An incomplete or contradictory result goes to the dialog whatever showApproval says.
    void incompleteGoesToTheDialog_data()
    {
        QTest::addColumn<GpgME::Protocol>("format");
        QTest::addColumn<QString>("recipient");
        QTest::addColumn<QString>("overrideFingerprint");
        QTest::addColumn<QString>("preferred");

        QTest::newRow("no key") << GpgME::OpenPGP << QStringLiteral("unknown@example.com") << QString()
                                << QStringLiteral("OpenPGP sign[-] enc[unknown@example.com=-]");
        // A certificate as common override contradicts the format OpenPGP. The core fails and
        // proposes nothing, yet the dialog still opens, with an empty solution.
        QTest::newRow("contradicting override") << GpgME::OpenPGP << rita << fpr(Fixtures::CMS::carla) << emptySolution();
        // the core rejected the group for mia's validity; the dialog offers all its keys, by name
        QTest::newRow("rejected group, expanded") << GpgME::UnknownProtocol << QStringLiteral("nomatch@example.com") << QString()
                                                  << QStringLiteral("OpenPGP sign[-] enc[nomatch@example.com=mia,nina]");
        QTest::newRow("rejected group, expanded for OpenPGP") << GpgME::OpenPGP << QStringLiteral("lowteam@example.com") << QString()
                                                              << QStringLiteral("OpenPGP sign[-] enc[lowteam@example.com=mia,rita]");
        // bruno's own key is too weak, and a key of his own means no group expansion
        QTest::newRow("weak own key, no expansion") << GpgME::OpenPGP << QStringLiteral("bruno@example.com") << QString()
                                                    << QStringLiteral("OpenPGP sign[-] enc[bruno@example.com=-]");
        // The group holds OpenPGP keys only, so there is nothing to expand for S/MIME and the
        // entry stays empty.
        QTest::newRow("OpenPGP group, format S/MIME") << GpgME::CMS << QStringLiteral("team@example.com") << QString()
                                                      << QStringLiteral("CMS sign[-] enc[team@example.com=-]");
    }
    void incompleteGoesToTheDialog()
    {
        QFETCH(GpgME::Protocol, format);
        QFETCH(QString, recipient);
        QFETCH(QString, overrideFingerprint);
        QFETCH(QString, preferred);

        DialogStandIn standIn;
        KeyResolver resolver(true, false, format, true);
        resolver.setRecipients({recipient});
        // Stored under UnknownProtocol, the override is common to both protocols, which is what
        // lets it clash with the format.
        if (!overrideFingerprint.isEmpty()) {
            resolver.setOverrideKeys({{GpgME::UnknownProtocol, {{recipient, {overrideFingerprint}}}}});
        }
        QSignalSpy spy(&resolver, &KeyResolver::keysResolved);
        LibraryLogCapture log;
        resolver.start(false);
        QCOMPARE(spy.count(), 0);
        QCOMPARE(standIn.requests.size(), std::size_t(1));
        QCOMPARE(describe(standIn.requests.front().preferredSolution), preferred);
        QCOMPARE(standIn.requests.front().forcedProtocol, format);
        // In these texts a comma occurs only between two keys of one address, that is in the rows
        // with an expanded group. The log line must appear for exactly those rows.
        QCOMPARE(log.contains(QStringLiteral("Expanding unresolved")), preferred.contains(QLatin1Char(',')));
    }

    void dialogEnds_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::addColumn<QString>("signalsGiven");
        QTest::addColumn<QString>("result");

        QTest::newRow("accepted") << true << QStringLiteral("(1, 0)") << QStringLiteral("CMS sign[x509:both] enc[carla@example.com=x509:carla]");
        // A rejected dialog leaves the result of the earlier run in place, which is why the test
        // first runs without approval.
        QTest::newRow("rejected") << false << QStringLiteral("(0, 0)")
                                  << QStringLiteral("OpenPGP sign[-] enc[rita@example.com=rita]");
    }
    void dialogEnds()
    {
        QFETCH(bool, accept);
        QFETCH(QString, signalsGiven);
        QFETCH(QString, result);

        DialogStandIn standIn;
        // Protocol, address and keys all differ from what the resolver was set up with, so the
        // accepted solution cannot be mistaken for the core's proposal.
        standIn.accepted.protocol = GpgME::CMS;
        standIn.accepted.signingKeys = {cachedKey(fpr(Fixtures::CMS::both))};
        standIn.accepted.encryptionKeys.insert(carla, {cachedKey(fpr(Fixtures::CMS::carla))});

        KeyResolver resolver(true, false, GpgME::OpenPGP, false);
        resolver.setRecipients({rita});
        QSignalSpy spy(&resolver, &KeyResolver::keysResolved);
        // a first run stores its result without asking
        resolver.start(false);
        QCOMPARE(describe(resolver.result()), QStringLiteral("OpenPGP sign[-] enc[rita@example.com=rita]"));
        // Drops the signal of the first run, so that the count below covers only the end of the
        // dialog.
        spy.clear();

        resolver.start(true);
        QPointer<QDialog> dialog = standIn.last();
        QVERIFY(dialog);
        // the result is read when the signal comes
        connect(&resolver, &KeyResolver::keysResolved, this, [&resolver, &result]() {
            // Runs inside accept() or reject(). A result stored only after the signal would fail
            // here, even though the comparison after the dialog's end would pass.
            QCOMPARE(describe(resolver.result()), result);
        });
        if (accept) {
            dialog->accept();
        } else {
            dialog->reject();
        }
        QCOMPARE(signalsOf(spy), signalsGiven);
        QCOMPARE(describe(resolver.result()), result);
        // the dialog stays until it is replaced or the resolver goes
        QVERIFY(dialog);
    }

    // A new dialog replaces the old one, also when the new run starts from the old dialog's
    // signal; the resolver deletes the last one when it goes.
    void dialogLifetime()
    {
        DialogStandIn standIn;
        auto resolver = std::make_unique<KeyResolver>(true, false, GpgME::OpenPGP, false);
        // No key exists for this address, so start(false) has to open a dialog.
        resolver->setRecipients({QStringLiteral("unknown@example.com")});
        QSignalSpy spy(resolver.get(), &KeyResolver::keysResolved);
        resolver->start(false);
        QPointer<QDialog> first = standIn.last();
        QVERIFY(first);

        KeyResolver *raw = resolver.get();
        connect(raw, &KeyResolver::keysResolved, this, [raw, &spy]() {
            // The spy was connected first and has already counted the emission when this slot
            // runs. The condition limits the restart to the first signal; without it each later
            // signal would start another run.
            if (spy.count() == 1) {
                raw->start(false);
            }
        });
        first->accept();
        QCOMPARE(standIn.dialogs.size(), std::size_t(2));
        QPointer<QDialog> second = standIn.last();
        QVERIFY(second && second != first);
        QVERIFY(second->isVisible());
        // The first dialog is replaced while its own signal is still being handled, so its
        // deletion may be deferred. The event loop gets time to carry it out.
        QTRY_VERIFY_WITH_TIMEOUT(first.isNull(), dialogTimeout);
        // the old dialog no longer speaks for the resolver
        QCOMPARE(signalsOf(spy), QStringLiteral("(1, 0)"));

        resolver.reset();
        // Checked without returning to the event loop, so the resolver's destructor has to delete
        // the dialog at once.
        QVERIFY(second.isNull());
    }

    // A parent that goes first takes the dialog with it; the resolver then has nothing to delete.
    void parentGoesFirst()
    {
        DialogStandIn standIn;
        auto parent = std::make_unique<QWidget>();
        KeyResolver resolver(true, false, GpgME::OpenPGP, false);
        resolver.setRecipients({QStringLiteral("unknown@example.com")});
        resolver.start(false, parent.get());
        QPointer<QDialog> dialog = standIn.last();
        QVERIFY(dialog);
        // A widget deletes its children, and the dialog was made with this parent. The resolver is
        // destroyed after this at the end of the test and must not delete the dialog again.
        parent.reset();
        QVERIFY(dialog.isNull());
    }

    // Without a dialog to show, keys that need approval count as not approved.
    void noDialogAvailable()
    {
        Tamber::Tests::ApprovalDialogs::setFactory([](const ApprovalDialogRequest &) {
            return ApprovalDialog{};
        });
        // Resets the factory also when a failed check returns early; otherwise the later tests
        // would get the one without a dialog.
        const auto restore = qScopeGuard([]() {
            Tamber::Tests::ApprovalDialogs::setFactory({});
        });
        KeyResolver resolver(true, false, GpgME::OpenPGP, false);
        resolver.setRecipients({rita});
        QSignalSpy spy(&resolver, &KeyResolver::keysResolved);
        resolver.start(false);
        QCOMPARE(signalsOf(spy), QStringLiteral("(1, 0)"));
        spy.clear();

        // Has to be announced before the call that logs it. Qt Test also fails the test if the
        // message does not come.
        QTest::ignoreMessage(QtWarningMsg, "No approval dialog available; the keys count as not approved.");
        resolver.start(true);
        QCOMPARE(signalsOf(spy), QStringLiteral("(0, 0)"));
        // The failed approval leaves the keys of the first run in the result, as a rejected dialog
        // does.
        QCOMPARE(describe(resolver.result()), QStringLiteral("OpenPGP sign[-] enc[rita@example.com=rita]"));
    }
};

TAMBER_TEST_MAIN_WITH_KEYS(KeyResolverTest)
#include "tst_keyresolver.moc"
