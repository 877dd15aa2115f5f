// What the resolver tests share: the fixture keys by name, solutions in a comparable text form, and
// the key groups that the tests resolve, stored through the cache's group store.
#pragma once

#include "fixturekeys.h"
#include "testenvironment.h"

#include <keycache/keycache.h>
#include <keycache/keygroup.h>
#include <keycache/keygroupconfig.h>
#include <resolver/keyresolver.h>

#include <gpgme++/key.h>

#include <QMap>
#include <QStringList>
#include <QTest>

#include <cstring>
#include <memory>
#include <vector>

namespace ResolverTests
{
namespace Fixtures = Tamber::Tests::Fixtures;

inline QString fpr(const Fixtures::OpenPGPKey &key)
{
    return QString::fromLatin1(key.fingerprint);
}
inline QString fpr(const Fixtures::Certificate &certificate)
{
    return QString::fromLatin1(certificate.fingerprint);
}

inline GpgME::Key cachedKey(const QString &fingerprint)
{
    return Tamber::KeyCache::instance()->findByFingerprint(fingerprint.toLatin1().constData());
}

// The fixture name of a key: the OpenPGP name, "x509:" and the name for a certificate.
inline QString nameOf(const GpgME::Key &key)
{
    if (key.isNull()) {
        return QStringLiteral("null");
    }
    const char *fingerprint = key.primaryFingerprint();
    for (const Fixtures::OpenPGPKey *fixture : Fixtures::OpenPGP::all) {
        if (fingerprint && std::strcmp(fixture->fingerprint, fingerprint) == 0) {
            return QString::fromLatin1(fixture->name);
        }
    }
    for (const Fixtures::Certificate *fixture : Fixtures::CMS::all) {
        if (fingerprint && std::strcmp(fixture->fingerprint, fingerprint) == 0) {
            return QStringLiteral("x509:") + QString::fromLatin1(fixture->name);
        }
    }
    return QString::fromLatin1(fingerprint);
}

inline QString namesOf(const std::vector<GpgME::Key> &keys)
{
    if (keys.empty()) {
        return QStringLiteral("-");
    }
    QStringList names;
    for (const GpgME::Key &key : keys) {
        names << nameOf(key);
    }
    return names.join(QLatin1Char(','));
}

inline QString protocolName(GpgME::Protocol protocol)
{
    switch (protocol) {
    case GpgME::OpenPGP:
        return QStringLiteral("OpenPGP");
    case GpgME::CMS:
        return QStringLiteral("CMS");
    default:
        return QStringLiteral("any");
    }
}

// "OpenPGP sign[own] enc[owner@example.net=own rita@example.com=rita]", "-" for an empty list.
inline QString describe(const Tamber::KeyResolver::Solution &solution)
{
    QStringList addresses;
    for (auto it = solution.encryptionKeys.cbegin(); it != solution.encryptionKeys.cend(); ++it) {
        addresses << it.key() + QLatin1Char('=') + namesOf(it.value());
    }
    return protocolName(solution.protocol) + QStringLiteral(" sign[") + namesOf(solution.signingKeys) + QStringLiteral("] enc[")
        + addresses.join(QLatin1Char(' ')) + QLatin1Char(']');
}

inline const QString emptySolution()
{
    return QStringLiteral("any sign[-] enc[]");
}

struct GroupDefinition {
    const char *id;
    const char *name;
    QStringList fingerprints;
};

// The groups the tests resolve, named like addresses. In fingerprint order, which is how the cache
// hands out a group's keys.
inline std::vector<GroupDefinition> testGroups()
{
    using namespace Fixtures;
    return {
        {"team", "team@example.com", {fpr(OpenPGP::nina), fpr(OpenPGP::rita)}},
        // mia's user IDs have unknown validity
        {"lowteam", "lowteam@example.com", {fpr(OpenPGP::mia), fpr(OpenPGP::rita)}},
        {"mixed", "mixed@example.com", {fpr(CMS::carla), fpr(OpenPGP::rita)}},
        {"duo-pgp", "duo@example.com", {fpr(OpenPGP::rita)}},
        {"duo-smime", "duo@example.com", {fpr(CMS::carla)}},
        {"signer", "signer@example.com", {fpr(OpenPGP::sam)}},
        // eve comes first and is expired; own is never tried
        {"badsigner", "badsigner@example.com", {fpr(OpenPGP::eve), fpr(OpenPGP::own)}},
        // rejected for mia; nina comes first by fingerprint, mia first by name
        {"nomatch", "nomatch@example.com", {fpr(OpenPGP::nina), fpr(OpenPGP::mia)}},
        // named like a key of its own
        {"bruno", "bruno@example.com", {fpr(OpenPGP::mia)}},
    };
}

// Stores the groups through the cache into a group file of the test home; call from initTestCase
// and keep the cache.
inline std::shared_ptr<Tamber::KeyCache> cacheWithTestGroups()
{
    const std::shared_ptr<Tamber::KeyCache> cache = Tamber::KeyCache::mutableInstance();
    cache->setGroupConfig(std::make_shared<Tamber::KeyGroupConfig>(Tamber::Tests::temporaryRoot() + QStringLiteral("/resolver-groupsrc")));
    cache->setGroupsEnabled(true);
    for (const GroupDefinition &definition : testGroups()) {
        std::vector<GpgME::Key> keys;
        for (const QString &fingerprint : definition.fingerprints) {
            keys.push_back(cache->findByFingerprint(fingerprint.toLatin1().constData()));
        }
        Tamber::KeyGroup group(QString::fromLatin1(definition.id), QString::fromLatin1(definition.name), keys,
                               Tamber::KeyGroup::ApplicationConfig);
        group.setIsImmutable(false);
        if (!cache->insert(group)) {
            qWarning() << "could not store the test group" << definition.id;
        }
    }
    return cache;
}
}
