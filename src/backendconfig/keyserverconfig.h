// One directory service (an LDAP server the backend asks for certificates and keys) and its URL form,
// the form in which the backend keeps its list of directory services:
//
//   ldap://USER:PASSWORD@HOST:PORT?BASE_DN#FLAG,FLAG,...
//
// Each part only appears when it is set. The flags carry the connection ("plain", "starttls",
// "ldaptls"), "ntds" for Active Directory authentication, and whatever else the entry keeps as
// additional flags. Every field is encoded into its own part of the URL and decoded from it, so that
// no field's text can turn into another field.
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>

namespace Tamber
{
enum class KeyserverAuthentication : int {
    Anonymous = 0,
    ActiveDirectory = 1, // as the current user
    Password = 2,        // with the entry's user and password
};

enum class KeyserverConnection : int {
    Default = 0,          // whatever the backend uses by default
    Plain = 1,            // no TLS
    UseSTARTTLS = 2,      // TLS started on the LDAP connection
    TunnelThroughTLS = 3, // LDAP inside a TLS connection
};

class KeyserverConfig
{
public:
    KeyserverConfig();
    ~KeyserverConfig();
    KeyserverConfig(const KeyserverConfig &other);
    KeyserverConfig &operator=(const KeyserverConfig &other);
    // A moved-from entry may only be destroyed or assigned to.
    KeyserverConfig(KeyserverConfig &&other) noexcept;
    KeyserverConfig &operator=(KeyserverConfig &&other) noexcept;

    // Reads any scheme alike; never fails: the parts a URL lacks keep their defaults.
    static KeyserverConfig fromUrl(const QUrl &url);
    // Always an "ldap" URL with an authority part, also for an empty host.
    QUrl toUrl() const;

    // The setters store the value as given: a user does not switch the authentication to Password,
    // and another authentication does not clear user and password.
    QString host() const;
    void setHost(const QString &host);

    // -1: not set, the backend's default port.
    int port() const;
    void setPort(int port);

    KeyserverAuthentication authentication() const;
    void setAuthentication(KeyserverAuthentication authentication);

    // The user name or bind DN.
    QString user() const;
    void setUser(const QString &user);

    QString password() const;
    void setPassword(const QString &password);

    KeyserverConnection connection() const;
    void setConnection(KeyserverConnection connection);

    QString ldapBaseDn() const;
    void setLdapBaseDn(const QString &baseDn);

    // The flags that have no field of their own, sorted (case-sensitive) and without duplicates.
    QStringList additionalFlags() const;
    // Stored verbatim: a flag that reads like a connection word becomes that connection once the
    // entry has gone through its URL.
    void setAdditionalFlags(const QStringList &flags);

private:
    class Private;
    std::unique_ptr<Private> d;
};

// Field by field; strings case-sensitively, a null string equal to an empty one.
bool operator==(const KeyserverConfig &lhs, const KeyserverConfig &rhs);
bool operator!=(const KeyserverConfig &lhs, const KeyserverConfig &rhs);
}
