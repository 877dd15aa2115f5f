// GnuPG's option tree as gpgconf lists it: components (gpg, gpgsm, gpg-agent, dirmngr, ...), each
// with named groups, each group with entries (the options), every entry with a typed value.
//
// The classes are interfaces so that a caller (or a test) can put its own tree in place of the one
// that gpgconf gives. cryptoConfig() returns the process-wide tree read through gpgconf.
//
// Ownership and lifetime: components, groups and entries belong to the configuration object. Their
// pointers stay valid across sync(); clear() drops the whole tree (every pointer obtained before it
// dangles) and the next access reads it anew.
//
// Values: the getters give the value in force, that is the value set in the option file, or the
// default when the option is not set, or the value given to a setter since the last sync(). A getter
// of another type than the entry's, or of a single value on a list (and the other way round), gives
// a neutral value (false, 0, an empty string, URL or list); the one exception is stringValue() and
// setStringValue() on numbers, which take a number or a list of numbers as comma-separated text.
// Setters of another type than the entry's are ignored, and so is a text with a line break. An empty
// text or list takes the option out of the option file, as resetToDefault() does. A read-only entry
// ignores every setter.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>

#include <vector>

namespace QGpgME
{
class CryptoConfigEntry
{
public:
    // The expert levels as gpgconf reports them.
    enum Level {
        Level_Basic = 0,
        Level_Advanced = 1,
        Level_Expert = 2,
        Level_Invisible = 3,
        Level_Internal = 4,
    };

    // The value types. gpgconf's own basic types keep their numbers (none 0, string 1, int 2,
    // unsigned int 3); its file name type is ArgType_Path, its LDAP server type ArgType_LDAPURL, and
    // its other complex types (fingerprints, key names, alias lists) appear as their basic type.
    // Number 5 (a plain URL once) is no longer used; gpgconf never gives ArgType_DirPath, which stays
    // for callers that offer folder choosers.
    enum ArgType {
        ArgType_None = 0,
        ArgType_String = 1,
        ArgType_Int = 2,
        ArgType_UInt = 3,
        ArgType_Path = 4,
        ArgType_LDAPURL = 6,
        ArgType_DirPath = 7,
        NumArgType
    };

    virtual ~CryptoConfigEntry();

    // The option name, e.g. "keyserver".
    virtual QString name() const = 0;
    // gpgconf's description text (already decoded), possibly empty.
    virtual QString description() const = 0;
    // component/group/option, e.g. "gpg/Keyserver/keyserver".
    virtual QString path() const = 0;

    // An optional argument: the option can be given without a value.
    virtual bool isOptional() const = 0;
    // gpgconf does not allow changing the option (an admin locked it, "no change" flag).
    virtual bool isReadOnly() const = 0;
    // The option takes several values (or, of type none, can be given several times).
    virtual bool isList() const = 0;
    // A change takes effect in the running program without a restart.
    virtual bool isRuntime() const = 0;

    virtual Level level() const = 0;
    virtual ArgType argType() const = 0;

    // The option has a value of its own (set in the option file, or by a setter since the last
    // sync()) rather than the default.
    virtual bool isSet() const = 0;

    // Single values.
    virtual bool boolValue() const = 0;
    virtual QString stringValue() const = 0;
    virtual int intValue() const = 0;
    virtual unsigned int uintValue() const = 0;
    // Paths give local-file URLs; LDAP server entries give "ldap://" URLs.
    virtual QUrl urlValue() const = 0;
    // How often an option of type none is given (0 or 1 for a single flag).
    virtual unsigned int numberOfTimesSet() const = 0;

    // Lists.
    virtual QStringList stringValueList() const = 0;
    virtual std::vector<int> intValueList() const = 0;
    virtual std::vector<unsigned int> uintValueList() const = 0;
    virtual QList<QUrl> urlValueList() const = 0;

    // Takes the default back: the option is removed from the option file at the next sync().
    virtual void resetToDefault() = 0;

    virtual void setBoolValue(bool value) = 0;
    virtual void setStringValue(const QString &value) = 0;
    virtual void setIntValue(int value) = 0;
    virtual void setUIntValue(unsigned int value) = 0;
    virtual void setURLValue(const QUrl &value) = 0;
    virtual void setNumberOfTimesSet(unsigned int count) = 0;
    virtual void setStringValueList(const QStringList &values) = 0;
    virtual void setIntValueList(const std::vector<int> &values) = 0;
    virtual void setUIntValueList(const std::vector<unsigned int> &values) = 0;
    virtual void setURLValueList(const QList<QUrl> &values) = 0;

    // A setter or resetToDefault() changed the entry since it was read or last synced.
    virtual bool isDirty() const = 0;

    // The default value is in force: the option is not set. gpgconf's "default" flag on a write
    // (resetToDefault()) makes this true.
    virtual bool isDefault() const;
    // gpgconf's default value, in the entry's type (a list for list entries); invalid when gpgconf
    // gives none.
    virtual QVariant defaultValue() const;

protected:
    CryptoConfigEntry() = default;
    CryptoConfigEntry(const CryptoConfigEntry &) = delete;
    CryptoConfigEntry &operator=(const CryptoConfigEntry &) = delete;
};

class CryptoConfigGroup
{
public:
    virtual ~CryptoConfigGroup();

    // The group's name as gpgconf gives it, e.g. "Keyserver".
    virtual QString name() const = 0;
    // A theme icon name; gpgconf gives none, so empty unless a tree provides one.
    virtual QString iconName() const = 0;
    virtual QString description() const = 0;
    // component/group.
    virtual QString path() const;
    virtual CryptoConfigEntry::Level level() const = 0;
    // The entry names in gpgconf's order.
    virtual QStringList entryList() const = 0;
    // Null for a name the group does not have.
    virtual CryptoConfigEntry *entry(const QString &name) const = 0;

protected:
    CryptoConfigGroup() = default;
    CryptoConfigGroup(const CryptoConfigGroup &) = delete;
    CryptoConfigGroup &operator=(const CryptoConfigGroup &) = delete;
};

class CryptoConfigComponent
{
public:
    virtual ~CryptoConfigComponent();

    // e.g. "gpg".
    virtual QString name() const = 0;
    // Empty unless a tree provides one.
    virtual QString iconName() const = 0;
    // e.g. "OpenPGP".
    virtual QString description() const = 0;
    // The group names in gpgconf's order.
    virtual QStringList groupList() const = 0;
    // Null for a name the component does not have.
    virtual CryptoConfigGroup *group(const QString &name) const = 0;

protected:
    CryptoConfigComponent() = default;
    CryptoConfigComponent(const CryptoConfigComponent &) = delete;
    CryptoConfigComponent &operator=(const CryptoConfigComponent &) = delete;
};

class CryptoConfig
{
public:
    virtual ~CryptoConfig();

    // The component names in gpgconf's order; empty when gpgconf could not be run or gave output
    // that could not be read.
    virtual QStringList componentList() const = 0;
    // Null for a name that is not a component.
    virtual CryptoConfigComponent *component(const QString &name) const = 0;

    // The entry of a component by its name, whichever group holds it; null when there is none.
    CryptoConfigEntry *entry(const QString &componentName, const QString &entryName) const;

    // Drops the tree and every value not yet synced; the next access reads gpgconf again.
    virtual void clear() = 0;
    // Writes every changed entry back through gpgconf. With runtime set, the running programs are
    // told to reread their options too. Afterwards the entries hold the values gpgconf then reports.
    virtual void sync(bool runtime) = 0;

protected:
    CryptoConfig() = default;
    CryptoConfig(const CryptoConfig &) = delete;
    CryptoConfig &operator=(const CryptoConfig &) = delete;
};

// The process-wide option tree of the installed GnuPG, read through gpgconf at the first access.
// Owned here and destroyed at process exit. Null when GnuPG's gpgconf is not available. Use on the
// GUI thread.
CryptoConfig *cryptoConfig();
}
