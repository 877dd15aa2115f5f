/*
 * Works out the signing keys and, per address, the encryption keys of a message. The setters
 * collect the inputs under normalised addresses. Then resolve() fills two maps in stages:
 * prescribed keys, key groups, and finally the cache's best key for slots that are still empty.
 * From the filled maps it builds a solution for one protocol or, if neither protocol covers the
 * message and mixing is allowed, picks a key list for each address on its own. As the maps stay in
 * the object between the calls, the inputs have to be set before resolve().
 */
#include "resolver/keyresolvercore.h"

#include "resolver/keyacceptance_p.h"

#include "environment/librarylog.h"
#include "keycache/keycache.h"
#include "keycache/keygroup.h"
#include "presentation/formatting_keytexts.h"
#include "presentation/formatting_summaries.h"
#include "presentation/keydebug.h"

#include <gpgme++/key.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace Tamber
{
namespace
{
using Keys = std::vector<GpgME::Key>;
using KeysByProtocol = std::map<GpgME::Protocol, Keys>;

// The address's addr-spec as GPGME extracts it; empty when there is none.
QString normalize(const QString &address)
{
    // Drops a display name around the address, so that different spellings of a mailbox line lead
    // to the same map key.
    return QString::fromStdString(GpgME::UserID::addrSpecFromString(address.toUtf8().constData()));
}

// Reads without adding an entry, as operator[] would, and so works on const maps. A missing
// protocol looks like an empty list; that list is static to keep the returned reference valid.
const Keys &keysOf(const KeysByProtocol &map, GpgME::Protocol protocol)
{
    static const Keys none;
    const auto it = map.find(protocol);
    return it == map.end() ? none : it->second;
}

// An empty list passes. In mixedResult() an address without keys therefore rules out neither
// protocol.
bool allOfProtocol(const Keys &keys, GpgME::Protocol protocol)
{
    return std::all_of(keys.begin(), keys.end(), [protocol](const GpgME::Key &key) {
        return key.protocol() == protocol;
    });
}

bool anyOfProtocol(const Keys &keys, GpgME::Protocol protocol)
{
    return std::any_of(keys.begin(), keys.end(), [protocol](const GpgME::Key &key) {
        return key.protocol() == protocol;
    });
}

KeyResolverCore::Result emptyResult(int flags)
{
    KeyResolverCore::Result result;
    result.flags = flags;
    return result;
}
}

class KeyResolverCore::Private
{
public:
    Private(bool encrypt, bool sign, GpgME::Protocol format)
        : format(format)
        , encrypt(encrypt)
        , sign(sign)
        , cache(KeyCache::instance())
    {
    }

    void addRecipients(const QStringList &addresses);
    Result resolve();

    QString sender;
    // Includes the sender when encrypting. It serves only to test whether an override belongs to
    // this message, so repeated addresses do no harm.
    QStringList recipients;
    // Filled in order of precedence: keys from setSigningKeys(), taken without an acceptance test,
    // then a group's key, then the cache's best key.
    KeysByProtocol signingKeysByProtocol;
    // The entry under UnknownProtocol holds an address's common keys: those of a protocol-neutral
    // override or of a group, used for whichever protocol they all belong to.
    std::map<QString, KeysByProtocol> encryptionKeysByAddress;
    // Fingerprints are kept as given and looked up only in resolve(), so overrides may be set
    // before the recipients they belong to.
    std::map<QString, std::map<GpgME::Protocol, QStringList>> overridesByAddress;
    const GpgME::Protocol format;
    const bool encrypt;
    const bool sign;
    const std::shared_ptr<const KeyCache> cache;
    bool allowMixed = true;
    GpgME::Protocol preferredProtocol = GpgME::UnknownProtocol;
    // Applies to the encryption keys found through groups or by address; prescribed keys are not
    // measured against it.
    int minimumValidity = GpgME::UserID::Marginal;

private:
    void resolveOverrides();
    Keys lookUpOverrides(const QStringList &fingerprints, const QString &address, GpgME::Protocol protocol) const;
    bool overridesConflict() const;
    void resolveSigningGroups();
    Keys resolveSenderWithGroup(const QString &address, GpgME::Protocol protocol) const;
    void resolveEncryptionGroups();
    Keys resolveRecipientWithGroup(const QString &address, GpgME::Protocol protocol) const;
    void resolveSign(GpgME::Protocol protocol);
    void resolveEnc(GpgME::Protocol protocol);
    Keys resolveRecipient(const QString &address, GpgME::Protocol protocol) const;
    bool isComplete(GpgME::Protocol protocol) const;
    KeyResolver::Solution solutionFor(GpgME::Protocol protocol) const;
    Result mixedResult() const;
};

void KeyResolverCore::Private::addRecipients(const QStringList &addresses)
{
    // Without encryption no address is registered, so the address map stays empty and the loops
    // over it do nothing.
    if (!encrypt) {
        return;
    }
    for (const QString &address : addresses) {
        const QString normalized = normalize(address);
        if (normalized.isEmpty()) {
            continue;
        }
        recipients.append(normalized);
        // Both protocols start with an empty list. Assigning instead of inserting also resets an
        // address that was already registered.
        encryptionKeysByAddress[normalized] = KeysByProtocol{{GpgME::OpenPGP, {}}, {GpgME::CMS, {}}};
    }
}

Keys KeyResolverCore::Private::lookUpOverrides(const QStringList &fingerprints, const QString &address, GpgME::Protocol protocol) const
{
    Keys keys;
    for (const QString &fingerprint : fingerprints) {
        const GpgME::Key key = cache->findByKeyIDOrFingerprint(fingerprint.toUtf8().constData());
        // An unknown fingerprint is skipped and does not fail the resolution, so the result can be
        // shorter than the input or empty.
        if (key.isNull()) {
            qCDebug(TAMBER_LOG) << "Failed to find override key for:" << address << "fpr:" << fingerprint;
            continue;
        }
        // UnknownProtocol stands for a common override, which takes keys of either protocol.
        if (protocol != GpgME::UnknownProtocol && key.protocol() != protocol) {
            qCDebug(TAMBER_LOG) << "Ignoring key" << Formatting::summaryLine(key) << "given as" << Formatting::displayName(protocol)
                                << "override for" << address;
            continue;
        }
        qCDebug(TAMBER_LOG) << "Using key" << Formatting::summaryLine(key) << "as" << Formatting::displayName(protocol) << "override for"
                            << address;
        keys.push_back(key);
    }
    return keys;
}

void KeyResolverCore::Private::resolveOverrides()
{
    for (const auto &[address, fingerprintsByProtocol] : overridesByAddress) {
        // Has to come before the operator[] below. That would add a map entry for a stranger's
        // address, and isComplete() would then ask for a key for it too.
        if (!recipients.contains(address)) {
            qCDebug(TAMBER_LOG) << "Overrides provided for an address that is neither sender nor recipient. Address:" << address;
            continue;
        }
        KeysByProtocol &keys = encryptionKeysByAddress[address];
        // A C++17 lambda cannot capture a structured binding by its name, hence the capture with
        // an initialiser.
        const auto fingerprintsFor = [&fingerprintsByProtocol = fingerprintsByProtocol](GpgME::Protocol protocol) {
            const auto it = fingerprintsByProtocol.find(protocol);
            return it == fingerprintsByProtocol.end() ? QStringList() : it->second;
        };
        const QStringList common = fingerprintsFor(GpgME::UnknownProtocol);
        // The fingerprints given decide, not the keys found. If none of the common ones is found,
        // the protocol-specific overrides are still passed over, and the later stages search for
        // the address as if it had no override.
        if (!common.isEmpty()) {
            keys[GpgME::UnknownProtocol] = lookUpOverrides(common, address, GpgME::UnknownProtocol);
            if (fingerprintsByProtocol.count(GpgME::OpenPGP)) {
                qCDebug(TAMBER_LOG) << "Ignoring OpenPGP-specific override for" << address << "in favor of common override";
            }
            if (fingerprintsByProtocol.count(GpgME::CMS)) {
                qCDebug(TAMBER_LOG) << "Ignoring S/MIME-specific override for" << address << "in favor of common override";
            }
            continue;
        }
        // An open format fills both slots; a fixed format leaves the slot of the other protocol as
        // it is.
        if (format != GpgME::CMS) {
            keys[GpgME::OpenPGP] = lookUpOverrides(fingerprintsFor(GpgME::OpenPGP), address, GpgME::OpenPGP);
        }
        if (format != GpgME::OpenPGP) {
            keys[GpgME::CMS] = lookUpOverrides(fingerprintsFor(GpgME::CMS), address, GpgME::CMS);
        }
    }
}

// Has to run before the group stage, which writes to the same common slot. Protocol-specific
// overrides are not looked at, as they cannot contradict the format.
bool KeyResolverCore::Private::overridesConflict() const
{
    bool openPGPCommon = false;
    bool smimeCommon = false;
    for (const auto &[address, keys] : encryptionKeysByAddress) {
        const Keys &common = keysOf(keys, GpgME::UnknownProtocol);
        openPGPCommon = openPGPCommon || anyOfProtocol(common, GpgME::OpenPGP);
        smimeCommon = smimeCommon || anyOfProtocol(common, GpgME::CMS);
    }
    // With an open format, an OpenPGP key for one address and a certificate for another conflict
    // only if mixing is off. With the format OpenPGP, a single certificate among the common
    // overrides is enough.
    return (format == GpgME::OpenPGP && smimeCommon) || (format == GpgME::CMS && openPGPCommon) || (openPGPCommon && smimeCommon && !allowMixed);
}

Keys KeyResolverCore::Private::resolveSenderWithGroup(const QString &address, GpgME::Protocol protocol) const
{
    KeyGroup group = cache->findGroup(address, protocol, KeyCache::UsageSign);
    if (group.isNull()) {
        // A group found for the protocol itself comes first; the search without a protocol is the
        // fallback, and the filter below then picks out the key that fits.
        group = cache->findGroup(address, GpgME::UnknownProtocol, KeyCache::UsageSign);
    }
    if (group.isNull()) {
        return {};
    }
    const KeyGroup::Keys &members = group.keys();
    const auto it = std::find_if(members.begin(), members.end(), [protocol](const GpgME::Key &key) {
        return key.protocol() == protocol;
    });
    if (it == members.end()) {
        qCDebug(TAMBER_LOG) << "group" << group.name() << "has no" << Formatting::displayName(protocol) << "signing key";
        return {};
    }
    // Only the first key of the protocol is considered; the group names the sender's key, it is
    // not a pool to choose from.
    if (!KeyAcceptance::isAcceptableSigningKey(*it)) {
        qCDebug(TAMBER_LOG) << "group" << group.name() << "has unacceptable signing key" << *it;
        return {};
    }
    return {*it};
}

void KeyResolverCore::Private::resolveSigningGroups()
{
    for (const GpgME::Protocol protocol : {GpgME::OpenPGP, GpgME::CMS}) {
        // A fixed format skips the other protocol, so no group is searched for it.
        if ((format == GpgME::OpenPGP && protocol != GpgME::OpenPGP) || (format == GpgME::CMS && protocol != GpgME::CMS)) {
            continue;
        }
        Keys &keys = signingKeysByProtocol[protocol];
        // Signing keys the host prescribed for this protocol keep their place; the group is asked
        // only when there are none.
        if (keys.empty()) {
            keys = resolveSenderWithGroup(sender, protocol);
        }
    }
}

Keys KeyResolverCore::Private::resolveRecipientWithGroup(const QString &address, GpgME::Protocol protocol) const
{
    const KeyGroup group = cache->findGroup(address, protocol, KeyCache::UsageEncrypt);
    if (group.isNull()) {
        return {};
    }
    const KeyGroup::Keys &members = group.keys();
    // All or nothing: one unacceptable member rejects the group, because leaving that key out
    // would encrypt to only part of the group. The empty address makes the test look at the
    // member's own user IDs, since the group's name would not match them.
    const bool allAcceptable = std::all_of(members.begin(), members.end(), [this](const GpgME::Key &key) {
        return KeyAcceptance::isAcceptableEncryptionKey(key, QString(), minimumValidity);
    });
    if (!allAcceptable) {
        qCDebug(TAMBER_LOG) << "group" << group.name() << "has at least one unacceptable key";
        return {};
    }
    for (const GpgME::Key &key : members) {
        qCDebug(TAMBER_LOG) << "Resolved encrypt to" << address << "with key" << key.primaryFingerprint();
    }
    // A group without members passes the test above and gives an empty list, which the callers
    // treat like no group at all.
    return Keys(members.begin(), members.end());
}

void KeyResolverCore::Private::resolveEncryptionGroups()
{
    for (auto &[address, keys] : encryptionKeysByAddress) {
        // A common override settles the address, and no group is looked up for it.
        if (!keysOf(keys, GpgME::UnknownProtocol).empty()) {
            continue;
        }
        if (format == GpgME::OpenPGP || format == GpgME::CMS) {
            Keys &forFormat = keys[format];
            if (forFormat.empty()) {
                forFormat = resolveRecipientWithGroup(address, format);
            }
            continue;
        }
        Keys openPGP = resolveRecipientWithGroup(address, GpgME::OpenPGP);
        Keys smime = resolveRecipientWithGroup(address, GpgME::CMS);
        if (!openPGP.empty() && !smime.empty()) {
            // With a group for each protocol, both slots are filled and either protocol can still
            // serve this address.
            keys[GpgME::OpenPGP] = std::move(openPGP);
            keys[GpgME::CMS] = std::move(smime);
        } else if (!openPGP.empty()) {
            // A group for one protocol only goes to the common slot. Later resolveEnc() copies it
            // to the slot of its own protocol; for the other one it sees a list it cannot use and
            // does not search for a single key instead.
            keys[GpgME::UnknownProtocol] = std::move(openPGP);
        } else if (!smime.empty()) {
            keys[GpgME::UnknownProtocol] = std::move(smime);
        } else if (allowMixed) {
            // The last try, without a protocol, may give a group with keys of both kinds. Such a
            // list fits no single protocol, so it is of use only when mixing is allowed.
            keys[GpgME::UnknownProtocol] = resolveRecipientWithGroup(address, GpgME::UnknownProtocol);
        }
    }
}

void KeyResolverCore::Private::resolveSign(GpgME::Protocol protocol)
{
    Keys &keys = signingKeysByProtocol[protocol];
    // Prescribed keys or a group's key are already there, and the search by address would only
    // compete with them.
    if (!keys.empty()) {
        return;
    }
    const GpgME::Key key = cache->findBestByMailBox(sender.toUtf8().constData(), protocol, KeyCache::UsageSign);
    if (key.isNull()) {
        qCDebug(TAMBER_LOG) << "Failed to find" << Formatting::displayName(protocol) << "signing key for" << sender;
        return;
    }
    if (!KeyAcceptance::isAcceptableSigningKey(key)) {
        qCDebug(TAMBER_LOG) << "Unacceptable signing key" << key.primaryFingerprint() << "for" << sender;
        return;
    }
    // The search adds one key at most, while setSigningKeys() can prescribe several.
    keys = {key};
}

Keys KeyResolverCore::Private::resolveRecipient(const QString &address, GpgME::Protocol protocol) const
{
    // Only the cache's best key counts: trying lesser ones would pick a key the user may not expect.
    const GpgME::Key key = cache->findBestByMailBox(address.toUtf8().constData(), protocol, KeyCache::UsageEncrypt);
    if (key.isNull()) {
        qCDebug(TAMBER_LOG) << "Failed to find any" << Formatting::displayName(protocol) << "key for:" << address;
        return {};
    }
    // The address is passed along here, so a user ID with this very address has to reach the
    // minimum validity; a strong user ID for another address does not help.
    if (!KeyAcceptance::isAcceptableEncryptionKey(key, address, minimumValidity)) {
        qCDebug(TAMBER_LOG) << "key for:" << address << key.primaryFingerprint() << "has not enough validity";
        return {};
    }
    qCDebug(TAMBER_LOG) << "Resolved encrypt to" << address << "with key" << key.primaryFingerprint();
    return {key};
}

void KeyResolverCore::Private::resolveEnc(GpgME::Protocol protocol)
{
    for (auto &[address, keys] : encryptionKeysByAddress) {
        Keys &forProtocol = keys[protocol];
        if (!forProtocol.empty()) {
            continue;
        }
        const Keys &common = keysOf(keys, GpgME::UnknownProtocol);
        if (common.empty()) {
            forProtocol = resolveRecipient(address, protocol);
        } else if (allOfProtocol(common, protocol)) {
            // Copied into the protocol's own slot, so that isComplete() and solutionFor() need to
            // look only there.
            forProtocol = common;
        } else {
            // The slot stays empty, which makes this protocol incomplete. No single key is
            // searched for, as it would bypass the override or group.
            qCDebug(TAMBER_LOG) << "Common override/group for" << address << "is unusable for" << Formatting::displayName(protocol);
        }
    }
}

bool KeyResolverCore::Private::isComplete(GpgME::Protocol protocol) const
{
    if (encrypt) {
        // One address with an empty list makes the protocol incomplete. With no address
        // registered, only the signing key below decides.
        for (const auto &[address, keys] : encryptionKeysByAddress) {
            if (keysOf(keys, protocol).empty()) {
                return false;
            }
        }
    }
    return !sign || !keysOf(signingKeysByProtocol, protocol).empty();
}

KeyResolver::Solution KeyResolverCore::Private::solutionFor(GpgME::Protocol protocol) const
{
    KeyResolver::Solution solution;
    solution.protocol = protocol;
    solution.signingKeys = keysOf(signingKeysByProtocol, protocol);
    for (const auto &[address, keys] : encryptionKeysByAddress) {
        // An address without keys still gets an entry with an empty list. KeyResolver goes through
        // these entries to find the addresses it may fill from a group.
        solution.encryptionKeys.insert(address, keysOf(keys, protocol));
    }
    return solution;
}

KeyResolverCore::Result KeyResolverCore::Private::mixedResult() const
{
    QMap<QString, Keys> mixed;
    for (const auto &[address, keys] : encryptionKeysByAddress) {
        const Keys &common = keysOf(keys, GpgME::UnknownProtocol);
        const Keys &openPGP = keysOf(keys, GpgME::OpenPGP);
        const Keys &smime = keysOf(keys, GpgME::CMS);
        if (!common.empty()) {
            // A common override or group wins without any comparison of scores, and may itself
            // hold keys of both protocols.
            mixed.insert(address, common);
        } else if (smime.empty()) {
            mixed.insert(address, openPGP);
        } else if (openPGP.empty()) {
            mixed.insert(address, smime);
        } else {
            const int openPGPScore = KeyAcceptance::lowestValidityFor(openPGP, address);
            const int smimeScore = KeyAcceptance::lowestValidityFor(smime, address);
            // Two OpenPGP keys with scores 4 and 3 count as 3, so a certificate with score 4 wins.
            // At 3 against 3 the certificate wins only if CMS is preferred; with no preference the
            // OpenPGP keys stay.
            const bool smimeWins = smimeScore > openPGPScore || (smimeScore == openPGPScore && preferredProtocol == GpgME::CMS);
            mixed.insert(address, smimeWins ? smime : openPGP);
        }
    }

    const Keys &openPGPSigning = keysOf(signingKeysByProtocol, GpgME::OpenPGP);
    const Keys &smimeSigning = keysOf(signingKeysByProtocol, GpgME::CMS);
    Keys bothSigning = openPGPSigning;
    bothSigning.insert(bothSigning.end(), smimeSigning.begin(), smimeSigning.end());

    // In a mixed message some recipients get the OpenPGP form and others the S/MIME form, so
    // signing needs a key of each protocol.
    const bool senderSatisfied = !sign || (!openPGPSigning.empty() && !smimeSigning.empty());
    // Holds for an empty map too, as when only signing was asked for.
    const bool everyAddressHasKeys = std::none_of(mixed.cbegin(), mixed.cend(), [](const Keys &keys) {
        return keys.empty();
    });
    const bool allOpenPGP = std::all_of(mixed.cbegin(), mixed.cend(), [](const Keys &keys) {
        return allOfProtocol(keys, GpgME::OpenPGP);
    });
    const bool allSMIME = std::all_of(mixed.cbegin(), mixed.cend(), [](const Keys &keys) {
        return allOfProtocol(keys, GpgME::CMS);
    });

    Result result;
    result.solution.encryptionKeys = mixed;
    if (senderSatisfied && everyAddressHasKeys) {
        result.flags = Complete | UsesOpenPGP | UsesCMS;
        result.solution.protocol = GpgME::UnknownProtocol;
        result.solution.signingKeys = bothSigning;
    } else if (allOpenPGP) {
        // Incomplete from here on; the branches only decide which protocol the partial solution
        // names. If no address has a key, both tests hold, and OpenPGP is chosen because it comes
        // first.
        result.flags = UsesOpenPGP;
        result.solution.protocol = GpgME::OpenPGP;
        result.solution.signingKeys = openPGPSigning;
    } else if (allSMIME) {
        result.flags = UsesCMS;
        result.solution.protocol = GpgME::CMS;
        result.solution.signingKeys = smimeSigning;
    } else {
        // Keys of both protocols were chosen, but an address or a signing key is missing. The
        // partial solution keeps what was found, so that the user can fill the gaps.
        result.flags = UsesOpenPGP | UsesCMS;
        result.solution.protocol = GpgME::UnknownProtocol;
        result.solution.signingKeys = bothSigning;
    }
    return result;
}

KeyResolverCore::Result KeyResolverCore::Private::resolve()
{
    qCDebug(TAMBER_LOG) << "Starting ";
    if (!sign && !encrypt) {
        // With nothing asked for, the empty solution already is the whole answer.
        return emptyResult(Complete);
    }

    if (encrypt) {
        resolveOverrides();
    }
    // Contradictory overrides end the resolution before any group or address is searched. The
    // caller gets Failed with empty solutions, not a choice between the contradicting keys.
    if (overridesConflict()) {
        encryptionKeysByAddress.clear();
        return emptyResult(Failed);
    }
    if (sign) {
        resolveSigningGroups();
    }
    if (encrypt) {
        // Groups come before the passes below, which search by address only for slots that are
        // still empty. A matching group thus takes the place of the address's single key.
        resolveEncryptionGroups();
    }

    // Both passes look the sender's signing key up even when not signing, so that the solutions
    // carry it for the approval dialog.
    bool openPGPComplete = false;
    if (format != GpgME::CMS) {
        resolveSign(GpgME::OpenPGP);
        resolveEnc(GpgME::OpenPGP);
        openPGPComplete = isComplete(GpgME::OpenPGP);
        // A fixed format returns here, so the cache is not searched for certificates the message
        // could not use. For the same reason there is no alternative.
        if (format == GpgME::OpenPGP) {
            Result result;
            result.flags = UsesOpenPGP | (openPGPComplete ? Complete : 0);
            result.solution = solutionFor(GpgME::OpenPGP);
            return result;
        }
    }

    resolveSign(GpgME::CMS);
    resolveEnc(GpgME::CMS);
    const bool smimeComplete = isComplete(GpgME::CMS);
    if (format == GpgME::CMS) {
        Result result;
        result.flags = UsesCMS | (smimeComplete ? Complete : 0);
        result.solution = solutionFor(GpgME::CMS);
        return result;
    }

    // Mixing is the last resort. If one protocol covers the sender and all addresses, the code
    // below uses it alone, even when mixing is allowed.
    if (!openPGPComplete && !smimeComplete && allowMixed) {
        return mixedResult();
    }

    // One protocol serves the message; without mixing, the other one is offered as alternative.
    bool useCMS;
    if (openPGPComplete && smimeComplete) {
        // The preference decides between two complete protocols; without one, OpenPGP is used.
        useCMS = preferredProtocol == GpgME::CMS;
    } else if (openPGPComplete || smimeComplete) {
        // Exactly one protocol is complete, and it wins even against the preferred one: with CMS
        // preferred but one certificate missing, a complete OpenPGP solution is used.
        useCMS = smimeComplete;
    } else {
        // Neither is complete and mixing is off, so the preference picks the partial solution that
        // is offered first.
        useCMS = preferredProtocol == GpgME::CMS;
    }
    const bool complete = useCMS ? smimeComplete : openPGPComplete;
    Result result;
    result.flags = (useCMS ? UsesCMS : UsesOpenPGP) | (complete ? Complete : 0);
    result.solution = solutionFor(useCMS ? GpgME::CMS : GpgME::OpenPGP);
    if (!allowMixed) {
        // The alternative may have gaps of its own; the flags describe only the main solution.
        // When mixing is allowed it stays at its default.
        result.alternative = solutionFor(useCMS ? GpgME::OpenPGP : GpgME::CMS);
    }
    return result;
}

KeyResolverCore::KeyResolverCore(bool encrypt, bool sign, GpgME::Protocol format)
    : d(std::make_unique<Private>(encrypt, sign, format))
{
}

KeyResolverCore::~KeyResolverCore() = default;

void KeyResolverCore::setSender(const QString &address)
{
    const QString normalized = normalize(address);
    // An address that cannot be parsed changes nothing, so a sender set earlier stays in place.
    if (normalized.isEmpty()) {
        return;
    }
    d->sender = normalized;
    // The sender is registered as a recipient as well, so that the message is also encrypted to
    // the sender's own key. When not encrypting, this call has no effect.
    d->addRecipients({address});
}

QString KeyResolverCore::normalizedSender() const
{
    return d->sender;
}

void KeyResolverCore::setRecipients(const QStringList &addresses)
{
    d->addRecipients(addresses);
}

void KeyResolverCore::setSigningKeys(const QStringList &fingerprints)
{
    if (!d->sign) {
        return;
    }
    // The keys are sorted by their own protocol and keep the given order within it. A second call
    // adds to the lists and does not replace them.
    for (const QString &fingerprint : fingerprints) {
        const GpgME::Key key = d->cache->findByKeyIDOrFingerprint(fingerprint.toUtf8().constData());
        if (key.isNull()) {
            qCDebug(TAMBER_LOG) << "Failed to find signing key with fingerprint" << fingerprint;
            continue;
        }
        d->signingKeysByProtocol[key.protocol()].push_back(key);
    }
}

void KeyResolverCore::setOverrideKeys(const QMap<GpgME::Protocol, QMap<QString, QStringList>> &overrides)
{
    // A later call merges with an earlier one: the same address and protocol are replaced, other
    // entries stay. Spellings of one address that normalise alike share an entry, and the last one
    // read is kept.
    for (auto protocolIt = overrides.cbegin(); protocolIt != overrides.cend(); ++protocolIt) {
        const QMap<QString, QStringList> &byAddress = protocolIt.value();
        for (auto it = byAddress.cbegin(); it != byAddress.cend(); ++it) {
            // An address without addr-spec lands under the empty address, which no recipient has.
            d->overridesByAddress[normalize(it.key())][protocolIt.key()] = it.value();
        }
    }
}

void KeyResolverCore::setAllowMixedProtocols(bool allowMixed)
{
    d->allowMixed = allowMixed;
}

// Consulted only when both or neither of the protocols are complete, or when two scores in a mixed
// solution are equal.
void KeyResolverCore::setPreferredProtocol(GpgME::Protocol protocol)
{
    d->preferredProtocol = protocol;
}

// Has no effect on signing keys, whose acceptance test does not look at validity.
void KeyResolverCore::setMinimumValidity(int validity)
{
    d->minimumValidity = validity;
}

KeyResolverCore::Result KeyResolverCore::resolve()
{
    return d->resolve();
}
}
