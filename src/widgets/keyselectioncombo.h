// A combo box from which the user picks one key of the key cache: one entry per OpenPGP key or
// S/MIME certificate, sorted by name, each with a one-line summary, a tool tip and an icon.
//
// The host may restrict the entries with a key filter and an id filter (a regular expression,
// typically an e-mail address), preselect a default key per protocol, and add entries of its own
// before and after the keys ("Generate a new key pair", "No key", ...). A default key stays listed
// even when the filters would hide it, as long as the cache holds it and its protocol suits the key
// filter.
//
// Until the key cache has finished its first listing the combo shows only "Loading keys ..." and is
// disabled. The selection survives reloads of the cache and filter changes; when it cannot be kept,
// the default key is selected.
//
// GUI thread only.
#pragma once

#include "environment/keyusage.h"

#include <gpgme++/global.h>
#include <gpgme++/key.h>

#include <QComboBox>

#include <memory>

namespace Tamber
{
class KeyFilter;

class KeySelectionCombo : public QComboBox
{
    Q_OBJECT
public:
    // Keys with a secret part only.
    explicit KeySelectionCombo(QWidget *parent = nullptr);
    explicit KeySelectionCombo(bool secretOnly, QWidget *parent = nullptr);
    // All keys; the usage only chooses the icons, it filters nothing.
    explicit KeySelectionCombo(KeyUsage::Flags usage, QWidget *parent = nullptr);
    explicit KeySelectionCombo(KeyUsage::Flag usage, QWidget *parent = nullptr);
    KeySelectionCombo(bool secretOnly, KeyUsage::Flags usage, QWidget *parent = nullptr);
    ~KeySelectionCombo() override;

    // Shows "Loading keys ..." (disabled) and reloads the key cache; a refresh already running is
    // not restarted.
    void refreshKeys();

    // May be empty: then every key passes.
    void setKeyFilter(const std::shared_ptr<const KeyFilter> &filter);
    std::shared_ptr<const KeyFilter> keyFilter() const;

    // A regular expression (its dots match any character), matched against the user IDs and key
    // texts as the key list proxies do.
    void setIdFilter(const QString &id);
    QString idFilter() const;

    // A null key for a custom entry.
    GpgME::Key currentKey() const;
    // Selects the key's entry; failing that, the first entry whose e-mail address is the id filter
    // text, else the default key.
    void setCurrentKey(const GpgME::Key &key);
    // Selects the entry of the fingerprint; failing that, the first entry whose e-mail address is the
    // id filter text, else row 0. When the current entry already shows that key, only
    // currentKeyChanged() is emitted again.
    void setCurrentKey(const QString &fingerprint);

    // The default key for a protocol is used while the key filter insists on that protocol; the one
    // for GpgME::UnknownProtocol otherwise and as the fall-back.
    void setDefaultKey(const QString &fingerprint, GpgME::Protocol protocol);
    void setDefaultKey(const QString &fingerprint);
    // Exactly the one stored for the protocol; empty when none.
    QString defaultKey(GpgME::Protocol protocol) const;
    QString defaultKey() const;

    // Custom entries give their data under Qt::UserRole; they have no key.
    void prependCustomItem(const QIcon &icon, const QString &text, const QVariant &data);
    void prependCustomItem(const QIcon &icon, const QString &text, const QVariant &data, const QString &toolTip);
    void appendCustomItem(const QIcon &icon, const QString &text, const QVariant &data);
    void appendCustomItem(const QIcon &icon, const QString &text, const QVariant &data, const QString &toolTip);
    // The first entry with this data: a front entry before a back entry.
    void removeCustomItem(const QVariant &data);

Q_SIGNALS:
    void customItemSelected(const QVariant &data);
    void currentKeyChanged(const GpgME::Key &key);
    // A listing of the key cache has been taken in; from init() at once when the cache was complete.
    void keyListingFinished();

protected:
    // Finishes the set-up once the event loop runs; the constructor schedules it.
    virtual void init();

private:
    class Private;
    std::unique_ptr<Private> d;
};
}
