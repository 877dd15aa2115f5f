/*
 * Shows how the shared key cache picks one best key per protocol and usage for a mail address, and
 * how it stores and finds key groups. The registered section prints the best keys first, then
 * gives the cache a group configuration, adds a demo group if it is not there yet, and lists the
 * groups the cache knows. The cache is a shared instance, so the group settings made here stay in
 * effect after the section ends.
 */
#include "demosections.h"

#include <keycache/keycache.h>
#include <keycache/keygroup.h>
#include <keycache/keygroupconfig.h>
#include <presentation/formatting_keytexts.h>

#include <gpgme++/key.h>

#include <memory>

namespace
{
const char demoAddress[] = "both@example.com";


// There is no default case, so a compiler can warn when an enumerator is added; UnknownSource and
// values outside the enumeration both end at the last return.
QString sourceName(Tamber::KeyGroup::Source source)
{
    switch (source) {
    case Tamber::KeyGroup::ApplicationConfig:
        return QStringLiteral("application");
    case Tamber::KeyGroup::GnuPGConfig:
        return QStringLiteral("gpg.conf");
    case Tamber::KeyGroup::Tags:
        return QStringLiteral("tags");
    case Tamber::KeyGroup::UnknownSource:
        break;
    }
    return QStringLiteral("unknown");
}

void showBestKey(QTextStream &out, const Tamber::KeyCache &cache, GpgME::Protocol protocol, Tamber::KeyCache::KeyUsage usage)
{
    const GpgME::Key key = cache.findBestByMailBox(demoAddress, protocol, usage);
    // A field width stays in force for whatever is written next, so it is set back to 0 right
    // after the name. A name of seven letters is padded with one blank on its right.
    out << "  " << qSetFieldWidth(8) << Qt::left << Tamber::Formatting::displayName(protocol) << qSetFieldWidth(0)
        << (usage == Tamber::KeyCache::UsageSign ? "signing:    " : "encryption: ");
    if (key.isNull()) {
        out << "none\n";
        return;
    }
    out << key.primaryFingerprint() << "  " << QString::fromUtf8(key.userID(0).id()) << "\n";
}
}

static DemoSectionRegistration registration(35, QStringLiteral("Key groups and the best key for an address"), [](QTextStream &out) {
    const std::shared_ptr<Tamber::KeyCache> cache = Tamber::KeyCache::mutableInstance();

    out << "Best keys for " << demoAddress << " (the resolver's choice per protocol and usage):\n";
    for (const GpgME::Protocol protocol : {GpgME::OpenPGP, GpgME::CMS}) {
        showBestKey(out, *cache, protocol, Tamber::KeyCache::UsageEncrypt);
        showBestKey(out, *cache, protocol, Tamber::KeyCache::UsageSign);
    }

    // The application's own groups live in a configuration file of the host's choosing.
    cache->setGroupConfig(std::make_shared<Tamber::KeyGroupConfig>(QStringLiteral("tamber-demo-groupsrc")));
    cache->setGroupsEnabled(true);
    // The lookup goes by the group's ID, so the group is added once and a later run that finds it
    // skips this block.
    if (cache->group(QStringLiteral("demo-both")).isNull()) {
        const std::vector<GpgME::Key> keys = cache->findEncryptionKeysByMailbox(QString::fromLatin1(demoAddress));
        Tamber::KeyGroup group(QStringLiteral("demo-both"), QStringLiteral("Bo Both, both protocols"), keys, Tamber::KeyGroup::ApplicationConfig);
        out << "Adding the group \"" << group.name() << "\" with " << group.keys().size() << " keys: "
            << (cache->insert(group) ? "stored" : "failed") << "\n";
    }

    const std::vector<Tamber::KeyGroup> groups = cache->groups();
    out << "Groups the cache knows: " << groups.size() << "\n";
    for (const Tamber::KeyGroup &group : groups) {
        out << "  \"" << group.name() << "\" (" << sourceName(group.source()) << ", " << group.keys().size() << " keys"
            << (group.isImmutable() ? ", read-only" : "") << ")\n";
        for (const GpgME::Key &key : group.keys()) {
            out << "    " << qSetFieldWidth(8) << Qt::left << Tamber::Formatting::displayName(key.protocol()) << qSetFieldWidth(0) << key.primaryFingerprint() << "\n";
        }
    }
    // This search takes the group's display name, not the ID used above, and a null group means
    // that no match suits the protocol and usage.
    const Tamber::KeyGroup forEncryption = cache->findGroup(QStringLiteral("Bo Both, both protocols"), GpgME::OpenPGP, Tamber::KeyCache::UsageEncrypt);
    out << "As an OpenPGP encryption group: " << (forEncryption.isNull() ? "no, it holds an S/MIME certificate" : "yes") << "\n";
});
