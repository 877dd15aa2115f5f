#include "qgpgme/ldapserverurl_p.h"

#include <QStringList>

namespace QGpgME::GpgConf
{
namespace
{
enum ColonField { HostField = 0, PortField, UserField, PasswordField, BaseDnField, FlagsField };

bool isUrl(const QString &server)
{
    return server.startsWith(QLatin1String("ldap://"), Qt::CaseInsensitive)
        || server.startsWith(QLatin1String("ldaps://"), Qt::CaseInsensitive);
}

// dirmngr allows "ldap:" before the colon form (without the slashes of a URL).
QString withoutColonFormPrefix(const QString &server)
{
    const QLatin1String prefix("ldap:");
    return server.startsWith(prefix, Qt::CaseInsensitive) ? server.mid(prefix.size()) : server;
}

bool fitsColonForm(const QString &part)
{
    return !part.contains(QLatin1Char(':')) && !part.contains(QLatin1Char('\n')) && !part.contains(QLatin1Char('\r'));
}
}

QUrl ldapServerToUrl(const QString &server)
{
    if (isUrl(server)) {
        return QUrl(server, QUrl::TolerantMode);
    }
    const QStringList fields = withoutColonFormPrefix(server).split(QLatin1Char(':'));
    QUrl url;
    url.setScheme(QStringLiteral("ldap"));
    url.setHost(fields.value(HostField), QUrl::DecodedMode);
    bool portOk = false;
    const int port = fields.value(PortField).toInt(&portOk);
    if (portOk && port >= 0 && port <= 65535) {
        url.setPort(port);
    }
    if (!fields.value(UserField).isEmpty()) {
        url.setUserName(fields.value(UserField), QUrl::DecodedMode);
    }
    if (!fields.value(PasswordField).isEmpty()) {
        url.setPassword(fields.value(PasswordField), QUrl::DecodedMode);
    }
    if (!fields.value(BaseDnField).isEmpty()) {
        url.setQuery(fields.value(BaseDnField), QUrl::TolerantMode);
    }
    if (!fields.value(FlagsField).isEmpty()) {
        url.setFragment(fields.value(FlagsField), QUrl::TolerantMode);
    }
    return url;
}

bool urlToLdapServer(const QUrl &url, QString *server)
{
    const QString host = url.host(QUrl::FullyDecoded);
    const QString port = url.port() == -1 ? QString() : QString::number(url.port());
    const QString user = url.userName(QUrl::FullyDecoded);
    const QString password = url.password(QUrl::FullyDecoded);
    const QString baseDn = url.query(QUrl::FullyDecoded);
    const QString flags = url.fragment(QUrl::FullyDecoded);
    for (const QString &part : {host, user, password, baseDn, flags}) {
        if (!fitsColonForm(part)) {
            return false;
        }
    }
    QStringList fields{host, port, user, password, baseDn};
    if (!flags.isEmpty()) {
        fields.push_back(flags);
    }
    *server = fields.join(QLatin1Char(':'));
    return true;
}
}
