/*
 * Condenses a verified signature into one record with a single verdict. assessSignature() looks
 * the signer up in the key cache first, because the choice of user ID depends on that key, and
 * then reduces the summary bits and the status error to one status. The verdict does not depend on
 * the lookup, so a record can be Valid while its key is null.
 */
#include "environment/signaturedata.h"

#include "environment/signaturedata_p.h"
#include "keycache/keycache.h"
#include "presentation/formatting_names.h"

#include <gpgme++/error.h>

#include <cstdint>
#include <vector>

namespace Tamber
{
namespace
{
// libgpg-error codes, compared by number.
constexpr int badSignatureCode = 8;     // GPG_ERR_BAD_SIGNATURE
constexpr int certRevokedCode = 94;     // GPG_ERR_CERT_REVOKED
constexpr int keyExpiredCode = 153;     // GPG_ERR_KEY_EXPIRED
constexpr int sigExpiredCode = 154;     // GPG_ERR_SIG_EXPIRED

bool has(unsigned int summary, GpgME::Signature::Summary bit)
{
    return (summary & bit) != 0;
}

GpgME::UserID userIdForSender(const GpgME::Key &key, const QString &sender)
{
    if (key.isNull()) {
        return GpgME::UserID();
    }
    // An empty sender must skip the search, because it would match a user ID whose address is
    // empty too.
    if (!sender.isEmpty()) {
        const std::vector<GpgME::UserID> userIds = key.userIDs();
        for (const GpgME::UserID &userId : userIds) {
            if (Formatting::email(userId).compare(sender, Qt::CaseInsensitive) == 0) {
                return userId;
            }
        }
    }
    return key.userID(0);
}
}

namespace Detail
{
SignatureStatus signatureStatus(unsigned int summary, const GpgME::Error &status)
{
    if (has(summary, GpgME::Signature::Valid)) {
        return Valid;
    }
    if (has(summary, GpgME::Signature::Red)) {
        // Red is settled before the error codes below: a red signature with code 94 ends as
        // NotTrustworthy, not as CertificateRevoked.
        return status.code() == badSignatureCode ? BadSignature : NotTrustworthy;
    }
    if (has(summary, GpgME::Signature::KeyMissing)) {
        return CertificateMissing;
    }
    // By the code alone: the boolean test of GpgME::Error is false for a cancellation as well, which
    // would pass a canceled check off as a good signature.
    switch (status.code()) {
    case 0:
        return NotTrusted;
    case sigExpiredCode:
        return SignatureExpired;
    case keyExpiredCode:
        return CertificateExpired;
    case certRevokedCode:
        return CertificateRevoked;
    default:
        return GeneralError;
    }
}
}

QDateTime signatureCreationTime(const GpgME::Signature &signature)
{
    const time_t created = signature.creationTime();
    if (created == 0) {
        return QDateTime();
    }
    // The unsigned cast undoes sign extension: a time_t of -1 becomes 4294967295 seconds instead
    // of a moment before the epoch.
    return QDateTime::fromSecsSinceEpoch(static_cast<qint64>(static_cast<std::uint32_t>(created)));
}

SignatureData assessSignature(const GpgME::Signature &signature, const QString &sender)
{
    SignatureData data;
    data.signature = signature;
    // The default record already says NoSignature, so the key cache is not consulted.
    if (signature.isNull()) {
        return data;
    }
    data.key = KeyCache::instance()->findSigner(signature);
    data.userID = userIdForSender(data.key, sender);
    data.creationTime = signatureCreationTime(signature);
    data.status = Detail::signatureStatus(signature.summary(), signature.status());
    return data;
}
}
