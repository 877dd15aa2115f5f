// What a key or subkey can be used for, as a set of flags; also the usage that the key-selection
// widgets require of the keys they offer.
//
// A plain value: one flag set and nothing else, cheap to pass by value, so it has no private data
// object of its own.
#pragma once

#include <QFlags>
#include <QMetaType>

namespace Tamber
{
class KeyUsage
{
public:
    // The numbers are fixed: they are stored and passed between programs.
    enum Flag {
        Certify = 0x01,
        Sign = 0x02,
        Encrypt = 0x04,
        Authenticate = 0x08,
        GroupOwned = 0x10, // the key belongs to a group of people (a team key)
        Group = GroupOwned,
    };
    Q_DECLARE_FLAGS(Flags, Flag)

    // No usage.
    KeyUsage() = default;
    KeyUsage(Flags flags)
        : mFlags(flags)
    {
    }
    KeyUsage(Flag flag)
        : mFlags(flag)
    {
    }

    Flags value() const
    {
        return mFlags;
    }
    bool isEmpty() const
    {
        return !mFlags;
    }

    bool canCertify() const
    {
        return mFlags.testFlag(Certify);
    }
    bool canSign() const
    {
        return mFlags.testFlag(Sign);
    }
    bool canEncrypt() const
    {
        return mFlags.testFlag(Encrypt);
    }
    bool canAuthenticate() const
    {
        return mFlags.testFlag(Authenticate);
    }
    bool isGroupOwned() const
    {
        return mFlags.testFlag(GroupOwned);
    }

    void setCanCertify(bool on)
    {
        mFlags.setFlag(Certify, on);
    }
    void setCanSign(bool on)
    {
        mFlags.setFlag(Sign, on);
    }
    void setCanEncrypt(bool on)
    {
        mFlags.setFlag(Encrypt, on);
    }
    void setCanAuthenticate(bool on)
    {
        mFlags.setFlag(Authenticate, on);
    }
    void setIsGroupOwned(bool on)
    {
        mFlags.setFlag(GroupOwned, on);
    }

    friend bool operator==(const KeyUsage &a, const KeyUsage &b)
    {
        return a.mFlags == b.mFlags;
    }
    friend bool operator!=(const KeyUsage &a, const KeyUsage &b)
    {
        return !(a == b);
    }

private:
    Flags mFlags;
};
}

Q_DECLARE_OPERATORS_FOR_FLAGS(Tamber::KeyUsage::Flags)
Q_DECLARE_METATYPE(Tamber::KeyUsage)
