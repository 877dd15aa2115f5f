// The key filter made of independent criteria: each tests one property of a key (or of a user ID
// and its key) and either does not matter, must hold or must not hold; two more compare the owner
// trust and the validity with a reference level. A new filter matches everything in every context.
//
// The configured filters and the built-in filters of the key filter manager are all of this kind.
#pragma once

#include "presentation/keyfilter.h"

#include <memory>

namespace Tamber
{
class DefaultKeyFilter : public KeyFilter
{
public:
    // The numbers are fixed.
    enum TriState : int {
        DoesNotMatter = 0,
        Set = 1,
        NotSet = 2,
    };

    // How the tested level must relate to the reference level. Levels compare as the numbers of
    // GpgME::Key::OwnerTrust and GpgME::UserID::Validity (Unknown 0 ... Ultimate 5).
    enum LevelState : int {
        LevelDoesNotMatter = 0,
        Is = 1,
        IsNot = 2,
        IsAtLeast = 3,
        IsAtMost = 4,
    };

    DefaultKeyFilter();
    ~DefaultKeyFilter() override;

    bool matches(const GpgME::Key &key, MatchContexts contexts) const override;
    bool matches(const GpgME::UserID &userID, MatchContexts contexts) const override;

    unsigned int specificity() const override;
    void setSpecificity(unsigned int specificity);
    QString id() const override;
    void setId(const QString &id);
    MatchContexts availableMatchContexts() const override;
    void setMatchContexts(MatchContexts contexts);

    QColor fgColor() const override;
    void setFgColor(const QColor &color);
    QColor bgColor() const override;
    void setBgColor(const QColor &color);

    QString name() const override;
    void setName(const QString &name);
    QString icon() const override;
    void setIcon(const QString &icon);
    QString description() const override;
    void setDescription(const QString &description);

    FontDescription fontDescription() const override;
    bool bold() const;
    void setBold(bool value);
    bool italic() const;
    void setItalic(bool value);
    bool strikeOut() const;
    void setStrikeOut(bool value);

    TriState revoked() const;
    void setRevoked(TriState value);
    TriState expired() const;
    void setExpired(TriState value);
    TriState invalid() const;
    void setInvalid(TriState value);
    TriState disabled() const;
    void setDisabled(TriState value);
    TriState root() const;
    void setRoot(TriState value);
    // Usable now for the operation (GPGME's key-level flags).
    TriState canEncrypt() const;
    void setCanEncrypt(TriState value);
    TriState canSign() const;
    void setCanSign(TriState value);
    TriState canCertify() const;
    void setCanCertify(TriState value);
    TriState canAuthenticate() const;
    void setCanAuthenticate(TriState value);
    // Some subkey has the capability, usable now or not.
    TriState hasEncrypt() const;
    void setHasEncrypt(TriState value);
    TriState hasSign() const;
    void setHasSign(TriState value);
    TriState hasCertify() const;
    void setHasCertify(TriState value);
    TriState hasAuthenticate() const;
    void setHasAuthenticate(TriState value);
    TriState qualified() const;
    void setQualified(TriState value);
    // A subkey lives on a smart card (restricted-encryption card subkeys do not count). Only Set and
    // NotSet test anything.
    TriState cardKey() const;
    void setCardKey(TriState value);
    TriState hasSecret() const;
    void setHasSecret(TriState value);
    TriState isOpenPGP() const;
    void setIsOpenPGP(TriState value);
    // The key was listed with validation.
    TriState wasValidated() const;
    void setWasValidated(TriState value);
    // Compliant in GnuPG's "de-vs" mode (everything is, outside the mode).
    TriState isDeVS() const;
    void setIsDeVs(TriState value);
    // Null, revoked, expired, disabled or invalid (for a user ID: it or its key).
    TriState isBad() const;
    void setIsBad(TriState value);
    // Full validity or better; tested on S/MIME certificates only.
    TriState validIfSMIME() const;
    void setValidIfSMIME(TriState value);

    LevelState ownerTrust() const;
    void setOwnerTrust(LevelState state);
    GpgME::Key::OwnerTrust ownerTrustReferenceLevel() const;
    void setOwnerTrustReferenceLevel(GpgME::Key::OwnerTrust level);

    // Of the key's first user ID when a key is asked, of the user ID itself when a user ID is.
    LevelState validity() const;
    void setValidity(LevelState state);
    GpgME::UserID::Validity validityReferenceLevel() const;
    void setValidityReferenceLevel(GpgME::UserID::Validity level);

private:
    class Private;
    std::unique_ptr<Private> d;
};
}
