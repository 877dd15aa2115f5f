// Chooses, for one outgoing message, the keys to sign with for the sender and the keys to encrypt
// to for every recipient: OpenPGP, S/MIME or, where allowed, a mix of both. Synchronous, on the
// process-wide key cache (which it keeps alive); it starts no backend job.
//
// Construct, give the inputs in any order, then call resolve(). Inputs accumulate, and the keys a
// resolve() finds stay in the core: a second resolve() builds on them. A cache lookup made before
// the cache's first listing has ended waits for it in a nested event loop.
#pragma once

#include "resolver/keyresolver.h"

#include <gpgme++/global.h>

#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>

namespace Tamber
{
class KeyResolverCore
{
public:
    enum ResultFlags {
        Complete = 1,    // every key asked for is in the solution
        UsesOpenPGP = 2,
        UsesCMS = 4,
        Failed = 0x1000, // the overrides contradict the format or the mixing rule
    };

    struct Result {
        int flags = 0;
        KeyResolver::Solution solution;
        // A proposal for the other protocol for the approval dialog; empty when there is none.
        KeyResolver::Solution alternative;
    };

    // The encrypt and sign flags decide which of the setters have an effect.
    KeyResolverCore(bool encrypt, bool sign, GpgME::Protocol format = GpgME::UnknownProtocol);
    ~KeyResolverCore();

    KeyResolverCore(const KeyResolverCore &) = delete;
    KeyResolverCore &operator=(const KeyResolverCore &) = delete;

    // Addresses are reduced to their addr-spec ("Name <a@b>" gives "a@b"); one that has none is
    // dropped. A sender that has none leaves the earlier sender in place. When encrypting, the
    // sender also becomes a recipient, so that the message can be read by its author.
    void setSender(const QString &address);
    QString normalizedSender() const;
    // Adds to the recipients; repeats are kept.
    void setRecipients(const QStringList &addresses);

    // Keys by fingerprint or key ID, used as they are (no acceptability test); unknown ones are
    // dropped. Each key serves its own protocol.
    void setSigningKeys(const QStringList &fingerprints);
    // Fingerprints per protocol (UnknownProtocol: for whichever protocol they fit) and address, used
    // unchanged for recipients; merged into earlier overrides.
    void setOverrideKeys(const QMap<GpgME::Protocol, QMap<QString, QStringList>> &overrides);

    void setAllowMixedProtocols(bool allowMixed);
    void setPreferredProtocol(GpgME::Protocol protocol);
    // A GpgME::UserID::Validity; Marginal by default.
    void setMinimumValidity(int validity);

    Result resolve();

private:
    class Private;
    std::unique_ptr<Private> d;
};
}
