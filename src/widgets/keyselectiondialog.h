// A dialog in which the user picks one key, or several, from the keys of the OpenPGP and S/MIME
// backends.
//
// The dialog lists the keys itself with key-list jobs (not from the key cache) and shows them in a
// KeyListView. Typing filters the rows by key ID or user ID. Every selected key is checked against
// the requested usage before OK is enabled; a selected key whose validity is not known yet is
// listed again with validation first. The dialog can start the certificate manager "corvane" to
// search for more certificates. Its size and header layout are kept in the group
// "Key Selection Dialog" of the application's state configuration.
#pragma once

#include <gpgme++/key.h>

#include <QDialog>
#include <QFlags>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <vector>

class QCheckBox;
class QLabel;
class QPoint;
class QPushButton;
class QTimer;
class QVBoxLayout;

namespace GpgME
{
class KeyListResult;
}

namespace QGpgME
{
class Job;
class Protocol;
}

namespace Tamber
{
class KeyListView;
class KeyListViewItem;

class KeySelectionDialog : public QDialog
{
    Q_OBJECT
public:
    // The key usage mask.
    enum KeyUsage : unsigned int {
        PublicKeys = 0x001,
        SecretKeys = 0x002,
        EncryptionKeys = 0x004,
        SigningKeys = 0x008,
        ValidKeys = 0x010,
        TrustedKeys = 0x020,
        CertificationKeys = 0x040,
        AuthenticationKeys = 0x080,
        OpenPGPKeys = 0x100,
        SMIMEKeys = 0x200,
        AllKeys = PublicKeys | SecretKeys | OpenPGPKeys | SMIMEKeys,
    };

    enum Option {
        RereadKeys = 0x01,
        ExternalCertificateManager = 0x02,
        ExtendedSelection = 0x04,
        RememberChoice = 0x08,
    };
    Q_DECLARE_FLAGS(Options, Option)

    // Lists nothing: the host fills the list with setKeys().
    explicit KeySelectionDialog(QWidget *parent = nullptr, Options options = Options());
    // These list the keys of the backends that keyUsage names at once.
    KeySelectionDialog(const QString &title, const QString &text, const std::vector<GpgME::Key> &selectedKeys = {},
                       unsigned int keyUsage = AllKeys, bool extendedSelection = false, bool rememberChoice = false,
                       QWidget *parent = nullptr, bool modal = true);
    KeySelectionDialog(const QString &title, const QString &text, const QString &initialPattern,
                       const std::vector<GpgME::Key> &selectedKeys, unsigned int keyUsage = AllKeys,
                       bool extendedSelection = false, bool rememberChoice = false, QWidget *parent = nullptr,
                       bool modal = true);
    KeySelectionDialog(const QString &title, const QString &text, const QString &initialPattern,
                       unsigned int keyUsage = AllKeys, bool extendedSelection = false, bool rememberChoice = false,
                       QWidget *parent = nullptr, bool modal = true);
    ~KeySelectionDialog() override;

    // Shown exactly when it is not empty.
    void setText(const QString &text);
    // The keys appear with the list's next batch.
    void setKeys(const std::vector<GpgME::Key> &keys);

    // The null key in multiple-selection mode and when nothing is selected.
    const GpgME::Key &selectedKey() const;
    const std::vector<GpgME::Key> &selectedKeys() const;
    QString fingerprint() const;
    QStringList fingerprints() const;
    QStringList pgpKeyFingerprints() const;
    QStringList smimeFingerprints() const;

    bool rememberSelection() const;

protected Q_SLOTS:
    void slotRereadKeys();
    // Starts "corvane --search <query>" (or without arguments for an empty query).
    void slotStartCertificateManager(const QString &query = QString());
    void slotStartSearchForExternalCertificates();
    void slotKeyListResult(const GpgME::KeyListResult &result);
    void slotSelectionChanged();
    void slotCheckSelection(Tamber::KeyListViewItem *item);
    void slotRMB(Tamber::KeyListViewItem *item, const QPoint &position);
    void slotRecheckKey();
    void slotTryOk();
    void slotOk();
    void slotCancel();
    void slotSearch(const QString &text);
    void slotSearch();
    void slotFilter();

private:
    void filterByKeyID(const QString &keyID);
    void filterByKeyIDOrUID(const QString &text);
    void filterByUID(const QString &text);
    void showAllItems();

    void connectSignals();
    void disconnectSignals();

    void startKeyListJobForBackend(const QGpgME::Protocol *backend, const std::vector<GpgME::Key> &keys, bool validate);
    void startValidatingKeyListing();

    void setUpUI(Options options, const QString &initialQuery);
    void init(bool rememberChoice, bool extendedSelection, const QString &text, const QString &initialQuery);
    // After a listing that could not start: the list is usable again.
    void endListingState();
    void showListingError(const GpgME::Error &error);

    QVBoxLayout *mTopLayout = nullptr;
    QLabel *mTextLabel = nullptr;
    KeyListView *mKeyListView = nullptr;
    KeyListViewItem *mCurrentContextMenuItem = nullptr;
    QCheckBox *mRememberCB = nullptr;
    QPushButton *mOkButton = nullptr;

    const QGpgME::Protocol *mOpenPGPBackend = nullptr;
    const QGpgME::Protocol *mSMIMEBackend = nullptr;
    std::vector<GpgME::Key> mSelectedKeys;
    std::vector<GpgME::Key> mKeysToCheck;
    unsigned int mKeyUsage = AllKeys;
    QTimer *mCheckSelectionTimer = nullptr;
    QTimer *mStartSearchTimer = nullptr;
    QString mSearchText;
    QString mInitialQuery;
    int mTruncated = 0;
    int mListJobCount = 0;
    int mSavedOffsetY = 0;
    bool mSignalsConnected = false;
    // Fingerprints of selected keys that a validating listing was already asked for; a key that
    // listing did not return (deleted meanwhile) is not asked for again and counts as unusable.
    QStringList mValidationRequested;
    // The listings that still run, canceled when the dialog goes.
    std::vector<QPointer<QGpgME::Job>> mRunningJobs;
};
}

Q_DECLARE_OPERATORS_FOR_FLAGS(Tamber::KeySelectionDialog::Options)
