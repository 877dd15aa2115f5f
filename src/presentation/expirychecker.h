// Tells a mail client, before it signs or encrypts, whether a key or certificate it is about to use
// has expired or expires soon, with a ready-made rich-text warning for the user.
//
//     Tamber::ExpiryChecker checker(Tamber::ExpiryCheckerConfig().settings(), this);
//     connect(&checker, &Tamber::ExpiryChecker::expiryMessage, this, &Composer::showExpiryWarning);
//     checker.checkKey(signingKey, Tamber::ExpiryChecker::OwnSigningKey | Tamber::ExpiryChecker::CheckChain);
//
// checkKey() emits expiryMessage() for every key and issuer certificate that is expired or within
// its threshold, before it returns, and returns the whole outcome as well. The checker remembers the
// certificates it has warned about (isNewMessage is false from the second warning on) for as long
// as it lives; make a new checker for fresh warnings.
//
// The warnings are HTML fragments. User IDs, distinguished names and serial numbers in them are
// HTML-escaped, so a user ID such as "Alice <alice@example.org>" shows as written and one holding
// mark-up cannot add links or change the text.
//
// Issuers of S/MIME certificates are looked up in the process-wide KeyCache; a check made before
// its first listing has ended waits for it in a nested event loop. Use a checker on one thread.
#pragma once

#include "environment/chronodays.h"
#include "presentation/expirycheckersettings.h"

#include <gpgme++/key.h>

#include <QFlags>
#include <QObject>
#include <QString>

#include <memory>
#include <vector>

namespace Tamber
{
class TimeProvider;

class ExpiryChecker : public QObject
{
    Q_OBJECT
public:
    enum CheckFlag {
        EncryptionKey = 1,
        SigningKey = 2,
        CertificationKey = 4,
        OwnKey = 8,
        OwnEncryptionKey = OwnKey | EncryptionKey,
        OwnSigningKey = OwnKey | SigningKey,
        // Also check the issuers of an S/MIME certificate, up to the root.
        CheckChain = 16,
        // The bits that say what the key is used for; a check needs at least one.
        UsageMask = EncryptionKey | SigningKey | CertificationKey,
    };
    Q_DECLARE_FLAGS(CheckFlags, CheckFlag)
    Q_FLAG(CheckFlags)

    enum ExpirationStatus {
        NotNearExpiry,
        ExpiresSoon,
        Expired,
        // No subkey can do what the flags ask (all revoked, invalid, disabled or without the capability).
        NoSuitableSubkey,
        InvalidKey,
        InvalidCheckFlags,
        NoStatus,
    };
    Q_ENUM(ExpirationStatus)

    enum ExpiryInformation {
        OwnKeyExpired,
        OwnKeyNearExpiry,
        OtherKeyExpired,
        OtherKeyNearExpiry,
    };
    Q_ENUM(ExpiryInformation)

    struct KeyExpiry {
        GpgME::Key certificate;
        ExpirationStatus status = NoStatus;
        // Days until the expiry for ExpiresSoon, days since it for Expired, 0 otherwise (also for a
        // key that expires or expired on the current day).
        days duration{0};
    };

    struct CheckResult {
        CheckFlags checkFlags;
        KeyExpiry keyExpiry;
        // The issuer certificates that are expired or within their threshold, issuer first.
        std::vector<KeyExpiry> chainExpiries;
    };

    ExpiryChecker(const ExpiryCheckerSettings &settings, QObject *parent = nullptr);
    ~ExpiryChecker() override;

    ExpiryCheckerSettings settings() const;

    CheckResult checkKey(const GpgME::Key &key, CheckFlags flags) const;

    // Reads "now" from the provider from here on; an empty pointer restores the system clock.
    void setTimeProviderForTest(const std::shared_ptr<TimeProvider> &provider);

Q_SIGNALS:
    // key: the certificate the warning is about (an issuer's for a chain warning); isNewMessage is
    // false when this checker has warned about the same certificate before.
    void expiryMessage(const GpgME::Key &key, QString msg, Tamber::ExpiryChecker::ExpiryInformation info,
                       bool isNewMessage) const;

private:
    class Private;
    std::unique_ptr<Private> d;
};
}

Q_DECLARE_OPERATORS_FOR_FLAGS(Tamber::ExpiryChecker::CheckFlags)
