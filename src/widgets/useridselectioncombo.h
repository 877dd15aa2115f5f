// A compact widget with which the user picks one user ID of the keys in the key cache: a combo box
// with one entry per user ID (one per distinct e-mail address of an S/MIME certificate), sorted by
// name, and a button "Show certificate list" that asks the host for a fuller certificate selection.
//
// Filters, default keys, custom entries, the "Loading keys ..." entry and the keeping of the
// selection work as in KeySelectionCombo; the selection kept across model changes is the user ID.
//
// GUI thread only.
#pragma once

#include "environment/keyusage.h"

#include <gpgme++/global.h>
#include <gpgme++/key.h>

#include <QWidget>

#include <memory>

class QComboBox;

namespace Tamber
{
class KeyFilter;

class UserIDSelectionCombo : public QWidget
{
    Q_OBJECT
public:
    // User IDs of keys with a secret part only.
    explicit UserIDSelectionCombo(QWidget *parent = nullptr);
    explicit UserIDSelectionCombo(bool secretOnly, QWidget *parent = nullptr);
    // All keys; the usage only chooses the icons, it filters nothing.
    explicit UserIDSelectionCombo(KeyUsage::Flags usage, QWidget *parent = nullptr);
    explicit UserIDSelectionCombo(KeyUsage::Flag usage, QWidget *parent = nullptr);
    UserIDSelectionCombo(bool secretOnly, KeyUsage::Flags usage, QWidget *parent = nullptr);
    ~UserIDSelectionCombo() override;

    // Shows "Loading keys ..." (disabled) and reloads the key cache; a refresh already running is
    // not restarted.
    void refreshKeys();

    // May be empty: then every user ID passes.
    void setKeyFilter(const std::shared_ptr<const KeyFilter> &filter);
    std::shared_ptr<const KeyFilter> keyFilter() const;

    // A regular expression, matched as the key list proxies do.
    void setIdFilter(const QString &id);
    QString idFilter() const;

    // A null key for a custom entry.
    GpgME::Key currentKey() const;
    // Select the first entry of the key; fall-backs as in KeySelectionCombo.
    void setCurrentKey(const GpgME::Key &key);
    void setCurrentKey(const QString &fingerprint);

    // For a custom entry its data read as a user ID (null unless the data holds one).
    GpgME::UserID currentUserID() const;
    // The entry of the same user ID of the same key; failing that, the first entry whose e-mail
    // address is the id filter text, else the default key.
    void setCurrentUserID(const GpgME::UserID &userID);

    void setDefaultKey(const QString &fingerprint, GpgME::Protocol protocol);
    void setDefaultKey(const QString &fingerprint);
    QString defaultKey(GpgME::Protocol protocol) const;
    QString defaultKey() const;

    // Custom entries give their data under Qt::UserRole and the user-ID role; they have no key.
    void prependCustomItem(const QIcon &icon, const QString &text, const QVariant &data);
    void prependCustomItem(const QIcon &icon, const QString &text, const QVariant &data, const QString &toolTip);
    void appendCustomItem(const QIcon &icon, const QString &text, const QVariant &data);
    void appendCustomItem(const QIcon &icon, const QString &text, const QVariant &data, const QString &toolTip);
    void removeCustomItem(const QVariant &data);

    QComboBox *combo() const;
    // The first row with a user ID equal to this one (same key, same text, same self-signature
    // time); -1 when none.
    int findUserId(const GpgME::UserID &userID) const;

Q_SIGNALS:
    void customItemSelected(const QVariant &data);
    void currentKeyChanged(const GpgME::Key &key);
    void keyListingFinished();
    void certificateSelectionRequested();

protected:
    // Finishes the set-up once the event loop runs; the constructor schedules it.
    virtual void init();

private:
    class Private;
    std::unique_ptr<Private> d;
};
}
