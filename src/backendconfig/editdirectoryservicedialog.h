// A dialog that edits one directory service (an LDAP server): host, port, authentication,
// connection security, base DN and additional URL flags. Hand it a service with setKeyserver(),
// show it, and read keyserver() once it is accepted. OK is enabled only while the input forms a
// usable service. The dialog keeps its size in the state configuration, group
// "EditDirectoryServiceDialog", entry "Size".
#pragma once

#include <QDialog>

#include <memory>

namespace Tamber
{
class KeyserverConfig;

class EditDirectoryServiceDialog : public QDialog
{
    Q_OBJECT
public:
    explicit EditDirectoryServiceDialog(QWidget *parent = nullptr, Qt::WindowFlags f = {});
    ~EditDirectoryServiceDialog() override;

    void setKeyserver(const KeyserverConfig &keyserver);
    // Read from the widgets at the time of the call. User and password are only part of it with
    // password authentication.
    KeyserverConfig keyserver() const;

private:
    class Private;
    std::unique_ptr<Private> d;
};
}
