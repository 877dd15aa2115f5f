// dirmngr's LDAP server option values as URLs, the form the option tree gives callers.
//
// dirmngr takes either an LDAP URL or the colon form "HOST:PORT:USER:PASS:BASE_DN:FLAGS", optionally
// after "ldap:". The colon form becomes "ldap://USER:PASS@HOST:PORT?BASE_DN#FLAGS" (each part only
// when given), the form that directory-service editors read and write; a URL stays as it is.
#pragma once

#include <QString>
#include <QUrl>

namespace QGpgME::GpgConf
{
QUrl ldapServerToUrl(const QString &server);
// The colon form of a URL; false when a part holds a ":" (which the colon form cannot carry) or a
// line break.
bool urlToLdapServer(const QUrl &url, QString *server);
}
