/*
 * Edits a list of directory servers that is too large for a grid row. The working copy is
 * mURLList: loading fills it from the option, the dialog replaces it when accepted, and saving
 * writes it back. The row itself shows only the number of servers, which setURLList() keeps in
 * step with the list.
 */
#include "backendconfig/cryptoconfigentryldapurl_p.h"

#include "backendconfig/directoryserviceswidget.h"
#include "backendconfig/keyserverconfig.h"
#include "environment/i18n_p.h"

#include <qgpgme/cryptoconfig.h>

#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <vector>

namespace Tamber
{
CryptoConfigEntryLDAPURL::CryptoConfigEntryLDAPURL(CryptoConfigModule *module, QGpgME::CryptoConfigEntry *entry, const QString &entryName,
                                                   QGridLayout *layout, QWidget *widget)
    : CryptoConfigEntryGUI(module, entry, entryName)
    , mLabel(new QLabel(widget))
    , mPushButton(new QPushButton(entry->isReadOnly() ? zfi18ndS(translationDomain, "Show...") : zfi18ndS(translationDomain, "Edit..."), widget))
{
    // The row is laid out by hand because its editor is a pair of widgets, and addRow() would
    // disable the button for a locked option.
    const int row = layout->rowCount();
    auto label = new QLabel(description(), widget);
    label->setBuddy(mPushButton);
    layout->addWidget(label, row, 1);
    auto hlay = new QHBoxLayout;
    layout->addLayout(hlay, row, 2);
    hlay->addWidget(mLabel, 1);
    hlay->addWidget(mPushButton);

    // Only the summary is greyed out; the button stays usable so that a locked list can still be
    // looked at.
    if (isReadOnly()) {
        mLabel->setEnabled(false);
    }
    connect(mPushButton, &QPushButton::clicked, this, &CryptoConfigEntryLDAPURL::slotOpenDialog);
}

void CryptoConfigEntryLDAPURL::doLoad()
{
    setURLList(mEntry->urlValueList());
}

void CryptoConfigEntryLDAPURL::doSave()
{
    mEntry->setURLValueList(mURLList);
}

// Both loading and the dialog go through here, so list and summary cannot drift apart. One URL
// gives "1 server configured", three give "3 servers configured".
void CryptoConfigEntryLDAPURL::setURLList(const QList<QUrl> &urls)
{
    mURLList = urls;
    if (mURLList.isEmpty()) {
        mLabel->setText(zfi18ndS(translationDomain, "None configured"));
    } else {
        mLabel->setText(zfi18ndpS(translationDomain, "1 server configured", "%1 servers configured", mURLList.size()));
    }
}

void CryptoConfigEntryLDAPURL::slotOpenDialog()
{
    // On the heap and watched: the nested event loop may see the component widget (the dialog's
    // parent) or this object go away.
    QPointer<CryptoConfigEntryLDAPURL> self(this);
    QPointer<QDialog> dialog(new QDialog(mPushButton->parentWidget()));
    dialog->setModal(true);
    dialog->setWindowTitle(zfi18ndcS(translationDomain, "@title:window", "Configure Directory Services"));

    auto layout = new QVBoxLayout(dialog);
    auto dirserv = new DirectoryServicesWidget(dialog);
    layout->addWidget(dirserv);

    auto buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok, dialog);
    // A locked option gets OK as its only button, as there is nothing to cancel or reset.
    if (!isReadOnly()) {
        buttonBox->addButton(QDialogButtonBox::Cancel);
        QPushButton *const defaultsButton = buttonBox->addButton(QDialogButtonBox::RestoreDefaults);
        // This empties the widget in the dialog only; mURLList keeps its servers until the dialog
        // is accepted, so Cancel still undoes it.
        connect(defaultsButton, &QPushButton::clicked, dirserv, &DirectoryServicesWidget::clear);
        connect(buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    }
    connect(buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    layout->addWidget(buttonBox);

    dirserv->setReadOnly(isReadOnly());
    std::vector<KeyserverConfig> servers;
    servers.reserve(mURLList.size());
    for (const QUrl &url : std::as_const(mURLList)) {
        servers.push_back(KeyserverConfig::fromUrl(url));
    }
    dirserv->setKeyservers(servers);

    const int result = dialog->exec();
    // Tested before anything else is used: without the dialog dirserv is gone as well, and without
    // this object its members are.
    if (!dialog || !self) {
        return;
    }
    if (result == QDialog::Accepted) {
        QList<QUrl> urls;
        // Read while the dialog still exists, because dirserv is its child and is deleted with it.
        const std::vector<KeyserverConfig> edited = dirserv->keyservers();
        for (const KeyserverConfig &server : edited) {
            urls.push_back(server.toUrl());
        }
        setURLList(urls);
        // Setting the summary label signals no edit, so the change has to be reported by hand.
        slotChanged();
    }
    // Without this each opened dialog would stay around until its parent widget is destroyed.
    delete dialog;
}
}
