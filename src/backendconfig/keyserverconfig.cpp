#include "backendconfig/keyserverconfig.h"

#include <set>

namespace Tamber
{
namespace
{
const QLatin1String plainFlag("plain");
const QLatin1String startTlsFlag("starttls");
const QLatin1String ldapTlsFlag("ldaptls");
const QLatin1String activeDirectoryFlag("ntds");

QLatin1String connectionFlag(KeyserverConnection connection)
{
    switch (connection) {
    case KeyserverConnection::Plain:
        return plainFlag;
    case KeyserverConnection::UseSTARTTLS:
        return startTlsFlag;
    case KeyserverConnection::TunnelThroughTLS:
        return ldapTlsFlag;
    case KeyserverConnection::Default:
        break;
    }
    return QLatin1String();
}

// The flags are joined with commas, so a comma inside one flag is written as an escape: it stays
// inside that flag instead of adding one (such as "ntds") of its own.
QString escapedFlag(const QString &flag)
{
    QString escaped = flag;
    return escaped.replace(QLatin1Char(','), QLatin1String("%2C"));
}
}

class KeyserverConfig::Private
{
public:
    QString host;
    int port = -1;
    KeyserverAuthentication authentication = KeyserverAuthentication::Anonymous;
    QString user;
    QString password;
    KeyserverConnection connection = KeyserverConnection::Default;
    QString ldapBaseDn;
    std::set<QString> additionalFlags;
};

KeyserverConfig::KeyserverConfig()
    : d(std::make_unique<Private>())
{
}

KeyserverConfig::~KeyserverConfig() = default;

KeyserverConfig::KeyserverConfig(const KeyserverConfig &other)
    : d(std::make_unique<Private>(*other.d))
{
}

KeyserverConfig &KeyserverConfig::operator=(const KeyserverConfig &other)
{
    if (this != &other) {
        d = std::make_unique<Private>(*other.d);
    }
    return *this;
}

KeyserverConfig::KeyserverConfig(KeyserverConfig &&other) noexcept = default;
KeyserverConfig &KeyserverConfig::operator=(KeyserverConfig &&other) noexcept = default;

KeyserverConfig KeyserverConfig::fromUrl(const QUrl &url)
{
    KeyserverConfig config;
    Private &p = *config.d;
    p.host = url.host(QUrl::FullyDecoded);
    p.port = url.port();
    p.user = url.userName(QUrl::FullyDecoded);
    p.password = url.password(QUrl::FullyDecoded);
    if (!p.user.isEmpty()) {
        p.authentication = KeyserverAuthentication::Password;
    }
    if (url.hasFragment()) {
        // In the pretty-decoded form an escaped comma stays escaped, so it never splits a flag.
        const QStringList parts = url.fragment().split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (const QString &part : parts) {
            const QString flag = part.trimmed().toLower();
            if (flag.isEmpty()) {
                // Blanks alone name no flag, and an empty one would not survive the entry's URL.
                continue;
            }
            if (flag == activeDirectoryFlag) {
                p.authentication = KeyserverAuthentication::ActiveDirectory;
            } else if (flag == plainFlag) {
                p.connection = KeyserverConnection::Plain;
            } else if (flag == startTlsFlag) {
                p.connection = KeyserverConnection::UseSTARTTLS;
            } else if (flag == ldapTlsFlag) {
                p.connection = KeyserverConnection::TunnelThroughTLS;
            } else {
                p.additionalFlags.insert(flag);
            }
        }
    }
    if (url.hasQuery()) {
        p.ldapBaseDn = url.query();
        if (p.ldapBaseDn.isNull()) {
            p.ldapBaseDn = QLatin1String("");
        }
    }
    return config;
}

QUrl KeyserverConfig::toUrl() const
{
    QUrl url;
    url.setScheme(QStringLiteral("ldap"));
    // An empty, non-null host keeps the "//" of the authority part.
    url.setHost(d->host.isNull() ? QLatin1String("") : d->host, QUrl::DecodedMode);
    if (d->port != -1) {
        url.setPort(d->port);
    }
    if (!d->user.isEmpty()) {
        url.setUserName(d->user, QUrl::DecodedMode);
    }
    if (!d->password.isEmpty()) {
        url.setPassword(d->password, QUrl::DecodedMode);
    }
    if (!d->ldapBaseDn.isEmpty()) {
        url.setQuery(d->ldapBaseDn, QUrl::TolerantMode);
    }
    QStringList flags;
    const QLatin1String connection = connectionFlag(d->connection);
    if (connection.size() > 0) {
        flags.push_back(connection);
    }
    if (d->authentication == KeyserverAuthentication::ActiveDirectory) {
        flags.push_back(activeDirectoryFlag);
    }
    for (const QString &flag : d->additionalFlags) {
        flags.push_back(escapedFlag(flag));
    }
    if (!flags.isEmpty()) {
        url.setFragment(flags.join(QLatin1Char(',')), QUrl::TolerantMode);
    }
    return url;
}

QString KeyserverConfig::host() const
{
    return d->host;
}

void KeyserverConfig::setHost(const QString &host)
{
    d->host = host;
}

int KeyserverConfig::port() const
{
    return d->port;
}

void KeyserverConfig::setPort(int port)
{
    d->port = port;
}

KeyserverAuthentication KeyserverConfig::authentication() const
{
    return d->authentication;
}

void KeyserverConfig::setAuthentication(KeyserverAuthentication authentication)
{
    d->authentication = authentication;
}

QString KeyserverConfig::user() const
{
    return d->user;
}

void KeyserverConfig::setUser(const QString &user)
{
    d->user = user;
}

QString KeyserverConfig::password() const
{
    return d->password;
}

void KeyserverConfig::setPassword(const QString &password)
{
    d->password = password;
}

KeyserverConnection KeyserverConfig::connection() const
{
    return d->connection;
}

void KeyserverConfig::setConnection(KeyserverConnection connection)
{
    d->connection = connection;
}

QString KeyserverConfig::ldapBaseDn() const
{
    return d->ldapBaseDn;
}

void KeyserverConfig::setLdapBaseDn(const QString &baseDn)
{
    d->ldapBaseDn = baseDn;
}

QStringList KeyserverConfig::additionalFlags() const
{
    return QStringList(d->additionalFlags.begin(), d->additionalFlags.end());
}

void KeyserverConfig::setAdditionalFlags(const QStringList &flags)
{
    d->additionalFlags = std::set<QString>(flags.begin(), flags.end());
}

bool operator==(const KeyserverConfig &lhs, const KeyserverConfig &rhs)
{
    return lhs.host() == rhs.host() && lhs.port() == rhs.port() && lhs.authentication() == rhs.authentication()
        && lhs.user() == rhs.user() && lhs.password() == rhs.password() && lhs.connection() == rhs.connection()
        && lhs.ldapBaseDn() == rhs.ldapBaseDn() && lhs.additionalFlags() == rhs.additionalFlags();
}

bool operator!=(const KeyserverConfig &lhs, const KeyserverConfig &rhs)
{
    return !(lhs == rhs);
}
}
