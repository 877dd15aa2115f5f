/*
 * Fills a key combo and a user ID combo from the key cache, narrows them with filters and prints
 * the rows they then hold. Each combo is first waited for in a local event loop, and the section
 * ends early when no listing comes in time. The later calls change the same combo step by step, so
 * each printout shows the state left by all calls before it.
 */
#include "demosections.h"

#include <keycache/keycache.h>
#include <models/keylist.h>
#include <presentation/defaultkeyfilter.h>
#include <widgets/keyselectioncombo.h>
#include <widgets/useridselectioncombo.h>

#include <gpgme++/key.h>

#include <QAbstractItemModel>
#include <QComboBox>
#include <QEventLoop>
#include <QTimer>

#include <memory>

namespace
{
// In milliseconds; the timeout message divides it by 1000 and so says 60 s.
constexpr int listingTimeoutMs = 60000;

// Runs the event loop until the combo has taken in a key listing (or the time is up).
template<typename Combo>
bool waitForListing(Combo &combo)
{
    QEventLoop loop;
    bool done = false;
    // Only this slot sets done, which tells a finished listing from the timer's plain quit. The
    // loop is the context object here and for the timer, so neither can reach the local variables
    // after the function has returned.
    QObject::connect(&combo, &Combo::keyListingFinished, &loop, [&]() {
        done = true;
        loop.quit();
    });
    QTimer::singleShot(listingTimeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return done;
}

void printEntries(QTextStream &out, const QComboBox &combo)
{
    for (int row = 0; row < combo.count(); ++row) {
        // Without a selection currentIndex() is -1, and no row gets the mark.
        out << (row == combo.currentIndex() ? "  > " : "    ") << combo.itemText(row) << "\n";
    }
}
}

static DemoSectionRegistration registration(73, QStringLiteral("Key and user ID selection combos"), [](QTextStream &out) {
    using namespace Tamber;

    KeySelectionCombo keys(false, KeyUsage::Encrypt);
    // Before the event loop runs, the combo is empty; then it shows the loading entry until the
    // cache has listed its keys.
    const bool wasListed = KeyCache::instance()->initialized();
    if (!waitForListing(keys)) {
        out << "    (no key listing within " << listingTimeoutMs / 1000 << " s)\n";
        return;
    }
    out << "A key selection combo (the cache was " << (wasListed ? "already listed" : "listed for it") << "): " << keys.count()
        << " keys, sorted by name\n";
    printEntries(out, keys);

    keys.prependCustomItem(QIcon(), QStringLiteral("No key"), QStringLiteral("none"));
    keys.appendCustomItem(QIcon(), QStringLiteral("Generate a new key pair"), QStringLiteral("generate"));
    auto openpgpOnly = std::make_shared<DefaultKeyFilter>();
    openpgpOnly->setIsOpenPGP(DefaultKeyFilter::Set);
    openpgpOnly->setHasEncrypt(DefaultKeyFilter::Set);
    keys.setKeyFilter(openpgpOnly);
    keys.setIdFilter(QStringLiteral("example.com"));
    keys.setDefaultKey(QStringLiteral("F69707FFA6906D0996325058403A9F52C749626D"), GpgME::OpenPGP);
    out << "OpenPGP keys that can encrypt, id filter \"example.com\", Rita's key as the OpenPGP default, with custom entries:\n";
    printEntries(out, keys);
    // Connected after the set-up above, so only selections made from here on are written out.
    QObject::connect(&keys, &KeySelectionCombo::customItemSelected, &keys, [&out](const QVariant &data) {
        out << "    customItemSelected(\"" << data.toString() << "\")\n";
    });
    // The appended entry comes last, so count() - 1 finds it however many keys the filters leave.
    keys.setCurrentIndex(keys.count() - 1);
    out << "    currentKey() is null after choosing a custom entry: " << (keys.currentKey().isNull() ? "yes" : "no") << "\n";

    UserIDSelectionCombo userIDs(false, KeyUsage::Sign);
    if (!waitForListing(userIDs)) {
        return;
    }
    out << "A user ID selection combo: " << userIDs.combo()->count() << " user IDs (one per e-mail address of a certificate)\n";
    userIDs.setIdFilter(QStringLiteral("mia"));
    const std::vector<GpgME::Key> &cached = KeyCache::instance()->keys();
    for (const GpgME::Key &key : cached) {
        // User IDs are counted from 0, so userID(1) is the second one.
        if (qstrcmp(key.primaryFingerprint(), "9D03B7F8C6EA23655B1130D5CC2AAE7D5166144D") == 0) {
            userIDs.setCurrentUserID(key.userID(1));
        }
    }
    out << "Filtered by \"mia\", Mia's second user ID selected:\n";
    printEntries(out, *userIDs.combo());
    out << "    currentUserID(): " << QString::fromUtf8(userIDs.currentUserID().id()) << "\n";
});
