// Shared pieces of the directory-service tests: building entries field by field and describing them
// in failure messages.
#pragma once

#include "backendconfig/keyserverconfig.h"

#include <QMetaType>
#include <QString>
#include <QStringList>

// Turns a short list of fields into a KeyserverConfig and a KeyserverConfig into one line of text.
// Registering the type lets whole services travel through QTest::addColumn() and QFETCH(). The
// macro specialises a template of Qt's global namespace, so it has to stay outside the namespace
// below.
Q_DECLARE_METATYPE(Tamber::KeyserverConfig)

namespace DirectoryServicesTests
{
struct Fields {
    // Not explicit, so that entry({host, port}) converts a braced list. Values go by position: to
    // give a later field, give those before it too. Port -1 stands for the default port of the
    // connection.
    Fields(const QString &host = QString(), int port = -1,
           Tamber::KeyserverAuthentication authentication = Tamber::KeyserverAuthentication::Anonymous,
           const QString &user = QString(), const QString &password = QString(),
           Tamber::KeyserverConnection connection = Tamber::KeyserverConnection::Default, const QString &baseDn = QString(),
           const QStringList &flags = QStringList())
        : host(host)
        , port(port)
        , authentication(authentication)
        , user(user)
        , password(password)
        , connection(connection)
        , baseDn(baseDn)
        , flags(flags)
    {
    }
    QString host;
    int port;
    Tamber::KeyserverAuthentication authentication;
    QString user;
    QString password;
    Tamber::KeyserverConnection connection;
    QString baseDn;
    QStringList flags;
};

inline Tamber::KeyserverConfig entry(const Fields &f)
{
    Tamber::KeyserverConfig k;
    k.setHost(f.host);
    k.setPort(f.port);
    k.setAuthentication(f.authentication);
    k.setUser(f.user);
    k.setPassword(f.password);
    k.setConnection(f.connection);
    k.setLdapBaseDn(f.baseDn);
    k.setAdditionalFlags(f.flags);
    return k;
}

// Enums appear as their numbers, and the password in clear, so pass test data only.
inline QString describe(const Tamber::KeyserverConfig &k)
{
    return QStringLiteral("host=%1 port=%2 auth=%3 user=%4 password=%5 conn=%6 base=%7 flags=%8")
        .arg(k.host())
        .arg(k.port())
        .arg(int(k.authentication()))
        .arg(k.user(), k.password())
        .arg(int(k.connection()))
        .arg(k.ldapBaseDn(), k.additionalFlags().join(QLatin1Char('|')));
}
}
