#include "demosections.h"

#include <backendconfig/directoryserviceswidget.h>
#include <backendconfig/editdirectoryservicedialog.h>
#include <backendconfig/keyserverconfig.h>

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QListView>
#include <QPushButton>
#include <QSpinBox>
#include <QUrl>

namespace
{
const char *authenticationName(Tamber::KeyserverAuthentication authentication)
{
    switch (authentication) {
    case Tamber::KeyserverAuthentication::Anonymous:
        return "anonymous";
    case Tamber::KeyserverAuthentication::ActiveDirectory:
        return "Active Directory";
    case Tamber::KeyserverAuthentication::Password:
        return "user and password";
    }
    return "?";
}

const char *connectionName(Tamber::KeyserverConnection connection)
{
    switch (connection) {
    case Tamber::KeyserverConnection::Default:
        return "default";
    case Tamber::KeyserverConnection::Plain:
        return "plain";
    case Tamber::KeyserverConnection::UseSTARTTLS:
        return "STARTTLS";
    case Tamber::KeyserverConnection::TunnelThroughTLS:
        return "TLS tunnel";
    }
    return "?";
}

// Passwords are never printed: the URL without it, and only whether there is one.
QString shownUrl(const Tamber::KeyserverConfig &k)
{
    return k.toUrl().toString(QUrl::RemovePassword | QUrl::FullyEncoded);
}

void showEntry(QTextStream &out, const QString &url)
{
    const Tamber::KeyserverConfig k = Tamber::KeyserverConfig::fromUrl(QUrl(url));
    out << "  " << url.section(QLatin1Char('@'), -1) << "\n";
    out << "    host \"" << k.host() << "\", port " << k.port() << ", " << authenticationName(k.authentication()) << ", user \""
        << k.user() << "\", password " << (k.password().isEmpty() ? "none" : "set") << ", connection " << connectionName(k.connection())
        << ", base DN \"" << k.ldapBaseDn() << "\", flags [" << k.additionalFlags().join(QStringLiteral(", ")) << "]\n";
    out << "    written back: " << shownUrl(k) << "\n";
}
}

static DemoSectionRegistration registration(85, QStringLiteral("Directory services"), [](QTextStream &out) {
    out << "LDAP URLs read as entries (the part before the host is not shown):\n";
    const QStringList urls{QStringLiteral("ldap://cn=reader:s3cret@ldap.example.org:636?o=Example,c=DE#ldaptls"),
                           QStringLiteral("ldap://dc.example.com#ntds,StartTLS"),
                           QStringLiteral("ldap://#ntds"),
                           // Escaped delimiters stay inside their field: no "ntds" flag, no second host.
                           QStringLiteral("ldap://x%40evil.example%3A1@h.example?o=a%23ntds#y%2Cntds")};
    for (const QString &url : urls) {
        showEntry(out, url);
    }

    std::vector<Tamber::KeyserverConfig> servers;
    for (const QString &url : urls) {
        servers.push_back(Tamber::KeyserverConfig::fromUrl(QUrl(url)));
    }
    Tamber::DirectoryServicesWidget widget;
    widget.setKeyservers(servers);
    const QAbstractItemModel *model = widget.findChild<QListView *>()->model();
    out << "The directory services widget lists:\n";
    for (int row = 0; row < model->rowCount(); ++row) {
        out << "  " << model->index(row, 0).data().toString() << "\n";
    }

    Tamber::EditDirectoryServiceDialog dialog;
    dialog.setKeyserver(servers.front());
    const auto port = dialog.findChild<QSpinBox *>(QStringLiteral("portSpinBox"));
    const auto useDefault = dialog.findChild<QCheckBox *>(QStringLiteral("useDefaultPortCheckBox"));
    const auto ok = dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Ok);
    out << "The edit dialog on the first entry: port " << port->value() << (useDefault->isChecked() ? " (default)" : "")
        << ", OK " << (ok->isEnabled() ? "enabled" : "disabled") << ", result " << shownUrl(dialog.keyserver()) << "\n";
    Tamber::KeyserverConfig blank;
    blank.setHost(QStringLiteral("not a host"));
    dialog.setKeyserver(blank);
    out << "  with the host \"not a host\": OK " << (ok->isEnabled() ? "enabled" : "disabled") << "\n";
    out << Qt::flush;
});
