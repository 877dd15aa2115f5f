// Edits a list of directory services, the LDAP servers from which the backend fetches X.509
// certificates: a list with buttons to add an LDAP server (in the edit dialog) or the Active
// Directory of the local domain, to edit the selected LDAP server and to delete the selected
// service. Every change of the list emits changed(); the changes reach the backend only when the
// host writes keyservers() back.
#pragma once

#include <QWidget>

#include <memory>
#include <vector>

namespace Tamber
{
class KeyserverConfig;

class DirectoryServicesWidget : public QWidget
{
    Q_OBJECT
public:
    explicit DirectoryServicesWidget(QWidget *parent = nullptr);
    ~DirectoryServicesWidget() override;

    void setKeyservers(const std::vector<KeyserverConfig> &keyservers);
    // In display order, with every edit made so far.
    std::vector<KeyserverConfig> keyservers() const;

    // A read-only widget offers no buttons and no editing; setKeyservers() and clear() still work.
    void setReadOnly(bool readOnly);

public Q_SLOTS:
    void clear();

Q_SIGNALS:
    void changed();

private:
    class Private;
    std::unique_ptr<Private> d;
};
}
