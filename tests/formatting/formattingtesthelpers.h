// What the formatting tests share: hand-built user IDs with their parsed fields, compliance mode on
// for a scope, and the fixture keys listed as the key list models list them.
#pragma once

#include "environment/fakecryptoconfigintvalue.h"
#include "environment/fakecryptoconfigstringvalue.h"

#include "handbuiltkey.h"
#include "keylisting.h"

#include <gpgme++/global.h>
#include <gpgme++/key.h>

#include <QString>

namespace FormattingTests
{
// A user ID with the fields GPGME parses out of it; the texts must outlive the record (literals).
inline gpgme_user_id_t addUserId(HandBuiltKey &built, const char *id, const char *name, const char *email,
                                 const char *comment = nullptr, gpgme_validity_t validity = GPGME_VALIDITY_FULL)
{
    gpgme_user_id_t uid = built.addUserId(id, validity);
    uid->name = const_cast<char *>(name);
    uid->email = const_cast<char *>(email);
    uid->comment = const_cast<char *>(comment);
    return uid;
}

// A primary key that can certify and sign, and an encryption subkey.
inline void addUsualSubkeys(HandBuiltKey &built, const char *keyId, const char *fingerprint, long created = 1706000000)
{
    gpgme_subkey_t primary = built.addSubkey(keyId, fingerprint);
    primary->can_certify = 1;
    primary->can_sign = 1;
    primary->timestamp = created;
    primary->pubkey_algo = GPGME_PK_EDDSA;
    primary->length = 255;
    gpgme_subkey_t encryption = built.addSubkey("EEEEEEEEEEEEEEEE", nullptr);
    encryption->can_encrypt = 1;
    encryption->timestamp = created;
    built.record()->can_certify = 1;
    built.record()->can_sign = 1;
    built.record()->can_encrypt = 1;
}

// gpg's compliance mode "de-vs" while the object lives, with a GnuPG that reports itself compliant.
class CompliantMode
{
public:
    CompliantMode()
        : mMode("gpg", "compliance", QStringLiteral("de-vs"))
        , mCompliance("gpg", "compliance_de_vs", 1)
    {
    }

private:
    Tamber::Tests::FakeCryptoConfigStringValue mMode;
    Tamber::Tests::FakeCryptoConfigIntValue mCompliance;
};

// The mode is on, but the installed GnuPG is not compliant.
class NonCompliantMode
{
public:
    NonCompliantMode()
        : mMode("gpg", "compliance", QStringLiteral("de-vs"))
        , mCompliance("gpg", "compliance_de_vs", 0)
    {
    }

private:
    Tamber::Tests::FakeCryptoConfigStringValue mMode;
    Tamber::Tests::FakeCryptoConfigIntValue mCompliance;
};
}
