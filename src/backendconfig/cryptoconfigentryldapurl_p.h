// A list of LDAP servers (dirmngr's and gpgsm's directory services): a summary of how many are
// configured, and a button that edits them in a directory-services dialog.
#pragma once

#include "backendconfig/cryptoconfigentrygui_p.h"

#include <QList>
#include <QUrl>

class QLabel;
class QPushButton;

namespace Tamber
{
class CryptoConfigEntryLDAPURL : public CryptoConfigEntryGUI
{
    Q_OBJECT
public:
    CryptoConfigEntryLDAPURL(CryptoConfigModule *module, QGpgME::CryptoConfigEntry *entry, const QString &entryName, QGridLayout *layout,
                             QWidget *widget);

protected:
    void doSave() override;
    void doLoad() override;

private Q_SLOTS:
    // Modal; an accepted dialog (also a read-only one, with OK) takes its list and marks the entry
    // as changed, a cancelled one changes nothing.
    void slotOpenDialog();

private:
    void setURLList(const QList<QUrl> &urls);

    QLabel *const mLabel;
    QPushButton *const mPushButton;
    QList<QUrl> mURLList;
};
}
