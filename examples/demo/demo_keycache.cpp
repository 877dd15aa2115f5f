/*
 * Runs the key cache's first listing and prints what it loaded, then looks up one mail address and
 * follows each match to its root certificate. The listing is asynchronous, so the section blocks
 * in a nested event loop until the cache reports the end or the time runs out.
 */
#include "demosections.h"

#include <keycache/keycache.h>
#include <presentation/formatting_keytexts.h>

#include <gpgme++/key.h>
#include <gpgme++/keylistresult.h>

#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <memory>

namespace
{
constexpr int listingTimeoutMs = 60000;


// The first listing runs on the engines' threads; the section waits for it in an event loop of its
// own, so that the listing's results (queued signals) can arrive.
bool waitForFirstListing(Tamber::KeyCache &cache, GpgME::KeyListResult &result)
{
    QEventLoop loop;
    bool done = false;
    // Connected before the listing starts, so the signal cannot be missed. With the loop as
    // context the connection ends when the loop is destroyed, so a late signal cannot write to
    // locals that are gone.
    QObject::connect(&cache, &Tamber::KeyCache::keyListingDone, &loop, [&](const GpgME::KeyListResult &listed) {
        result = listed;
        done = true;
        loop.quit();
    });
    QTimer::singleShot(listingTimeoutMs, &loop, &QEventLoop::quit);
    cache.startKeyListing();
    loop.exec();
    // Still false when the timer ended the loop; the result is then untouched and the caller
    // cancels the listing.
    return done;
}
}

static DemoSectionRegistration registration(30, QStringLiteral("Key cache"), [](QTextStream &out) {
    const std::shared_ptr<Tamber::KeyCache> cache = Tamber::KeyCache::mutableInstance();
    GpgME::KeyListResult result;
    if (!waitForFirstListing(*cache, result)) {
        cache->cancelKeyListing();
        out << "The first key listing did not end within " << listingTimeoutMs / 1000 << " seconds.\n";
        return;
    }
    out << "First listing: " << (result.error().code() ? QString::fromLocal8Bit(result.error().asString()) : QStringLiteral("complete"))
        << ", " << cache->keys().size() << " keys and certificates\n";
    for (const GpgME::Key &key : cache->keys()) {
        out << key.primaryFingerprint() << "  " << qSetFieldWidth(8) << Qt::left << Tamber::Formatting::displayName(key.protocol())
            << qSetFieldWidth(0) << QString::fromUtf8(key.userID(0).id()) << "\n";
    }
    const std::vector<GpgME::Key> both = cache->findByEMailAddress("Both@Example.com");
    out << "Keys for Both@Example.com (case ignored): " << both.size() << "\n";
    for (const GpgME::Key &key : both) {
        const std::vector<GpgME::Key> chain = cache->findIssuers(key, Tamber::KeyCache::FollowChain);
        out << "  " << Tamber::Formatting::displayName(key.protocol()) << ", issuers up to the root: " << chain.size() << "\n";
    }
});
