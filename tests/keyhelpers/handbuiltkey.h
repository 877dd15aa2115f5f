// Key records filled in by hand, for states that the GnuPG of the test home cannot produce: GnuPG's
// de-vs mark, keys without key IDs or fingerprints, user IDs without text, unusual signature sets.
//
// The record belongs to the HandBuiltKey object, which frees it. key() hands out GpgME::Key values
// that take a reference on the record; the object keeps one of its own, so GPGME never frees it
// (it could not: the memory is not GPGME's). Let every GpgME value made from it go before the
// object; one still alive at that point is reported and the record is leaked rather than freed under
// it.
#pragma once

#include <gpgme++/key.h>
#include <gpgme.h>

#include <QtGlobal>

#include <cstring>
#include <memory>
#include <vector>

class HandBuiltKey
{
public:
    explicit HandBuiltKey(gpgme_protocol_t protocol = GPGME_PROTOCOL_OpenPGP,
                          gpgme_keylist_mode_t mode = GPGME_KEYLIST_MODE_LOCAL | GPGME_KEYLIST_MODE_VALIDATE)
        : mKey(new _gpgme_key{})
    {
        mKey->_refs = 1;
        mKey->protocol = protocol;
        mKey->keylist_mode = mode;
    }
    ~HandBuiltKey()
    {
        if (mKey->_refs != 1) {
            qWarning("HandBuiltKey: %u GpgME values still use the record; leaking it", mKey->_refs - 1);
            return;
        }
        for (gpgme_user_id_t uid = mKey->uids; uid;) {
            for (gpgme_key_sig_t sig = uid->signatures; sig;) {
                const gpgme_key_sig_t next = sig->next;
                delete sig;
                sig = next;
            }
            const gpgme_user_id_t next = uid->next;
            delete uid;
            uid = next;
        }
        for (gpgme_subkey_t subkey = mKey->subkeys; subkey;) {
            const gpgme_subkey_t next = subkey->next;
            delete subkey;
            subkey = next;
        }
        delete mKey;
    }
    HandBuiltKey(const HandBuiltKey &) = delete;
    HandBuiltKey &operator=(const HandBuiltKey &) = delete;

    gpgme_key_t record() const
    {
        return mKey;
    }

    GpgME::Key key() const
    {
        return GpgME::Key(mKey, true);
    }

    // The first subkey added is the primary key; its ID and fingerprint become the key's.
    gpgme_subkey_t addSubkey(const char *keyId, const char *fingerprint)
    {
        auto *subkey = new _gpgme_subkey{};
        subkey->keyid = text(keyId);
        subkey->fpr = text(fingerprint);
        if (!mKey->subkeys) {
            mKey->subkeys = subkey;
            mKey->fpr = subkey->fpr;
        } else {
            mKey->_last_subkey->next = subkey;
        }
        mKey->_last_subkey = subkey;
        return subkey;
    }

    gpgme_user_id_t addUserId(const char *uidText, gpgme_validity_t validity = GPGME_VALIDITY_UNKNOWN)
    {
        auto *uid = new _gpgme_user_id{};
        uid->uid = text(uidText);
        uid->validity = validity;
        if (!mKey->uids) {
            mKey->uids = uid;
        } else {
            mKey->_last_uid->next = uid;
        }
        mKey->_last_uid = uid;
        return uid;
    }

    gpgme_key_sig_t addSignature(gpgme_user_id_t uid, const char *signerKeyId, long timestamp = 0,
                                 unsigned int sigClass = 0x13)
    {
        auto *sig = new _gpgme_key_sig{};
        sig->keyid = text(signerKeyId);
        sig->timestamp = timestamp;
        sig->sig_class = sigClass;
        sig->revoked = sigClass == 0x30;
        sig->exportable = 1;
        if (!uid->signatures) {
            uid->signatures = sig;
        } else {
            uid->_last_keysig->next = sig;
        }
        uid->_last_keysig = sig;
        return sig;
    }

private:
    // Copies live as long as the object; null stays null.
    char *text(const char *value)
    {
        if (!value) {
            return nullptr;
        }
        mTexts.emplace_back(new char[std::strlen(value) + 1]);
        std::strcpy(mTexts.back().get(), value);
        return mTexts.back().get();
    }

    gpgme_key_t mKey;
    std::vector<std::unique_ptr<char[]>> mTexts;
};
