/*
 * Turns a mask of allowed keys, a list of fingerprints or a dialog choice into one list of
 * non-null keys and draws it in a label. The mask decides which backends can be asked, so it has
 * to be set before fingerprints are resolved. A listing is asynchronous: startKeyListJob() starts
 * at most one job per backend, slotNextKey() gathers the keys aside, and slotKeyListResult()
 * installs them after the last job. Every change of the list ends in updateKeys(), which redraws
 * the row. The two variants at the end only compute a mask.
 */
#include "widgets/keyrequester.h"

#include "environment/compliance.h"
#include "environment/i18n_p.h"
#include "presentation/formatting_icons.h"
#include "presentation/formatting_import.h"
#include "presentation/formatting_names.h"
#include "widgets/keyselectiondialog.h"

#include <qgpgme/keylistjob.h>
#include <qgpgme/protocol.h>

#include <zf/zfmessagebox.h>

#include <gpgme++/keylistresult.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <algorithm>

namespace
{
using Tamber::KeySelectionDialog;
using Tamber::translationDomain;

constexpr int complianceIconSize = 22;

QString listingErrorCaption()
{
    return zfi18ndcS(translationDomain, "@title:window", "Key Listing Failed");
}

// Moves the protocol numbers up to bits 8 and 9 and adds the usage bits: protocols 3 gives 0x300,
// 1 gives 0x100. Higher bits are cut off, so 5 counts as 1 and 4 as no protocol. The result
// depends on KeySelectionDialog having OpenPGPKeys and SMIMEKeys at those two positions.
unsigned int variantMask(unsigned int protocols, bool onlyTrusted, bool onlyValid, unsigned int variantBits)
{
    unsigned int mask = ((protocols & 3) << 8) | variantBits;
    if (onlyTrusted) {
        mask |= KeySelectionDialog::TrustedKeys;
    }
    if (onlyValid) {
        mask |= KeySelectionDialog::ValidKeys;
    }
    return mask;
}

// PublicKeys also steers the look-up of fingerprints: startKeyListJob() asks for secret keys only
// when SecretKeys is set without PublicKeys, which holds for the signing mask and not for this
// one.
constexpr unsigned int encryptionBits = KeySelectionDialog::PublicKeys | KeySelectionDialog::EncryptionKeys;
constexpr unsigned int signingBits = KeySelectionDialog::SecretKeys | KeySelectionDialog::SigningKeys;
}

namespace Tamber
{
class KeyRequester::Private
{
public:
    // Null while the protocol is not allowed. The object belongs to QGpgME and is not deleted
    // here.
    const QGpgME::Protocol *openPGPBackend = nullptr;
    const QGpgME::Protocol *smimeBackend = nullptr;
    // Null unless compliance was in force when init() ran, so test it before use.
    QLabel *complianceIcon = nullptr;
    QLabel *label = nullptr;
    QPushButton *eraseButton = nullptr;
    QPushButton *dialogButton = nullptr;
    // Rewritten by setAllowedKeys(), so a host that wants its own caption or message has to set it
    // afterwards.
    QString dialogCaption;
    QString dialogMessage;
    QString initialQuery;
    bool multipleKeys = false;
    unsigned int allowedKeys = 0;
    // Jobs started and not yet finished; the listing is complete when this returns to 0.
    int jobs = 0;
    // Holds no null key, because setKeys() and setKey() filter them out.
    std::vector<GpgME::Key> keys;
    // Collects the keys of a running listing, so that the old choice stays visible until the
    // listing is complete.
    std::vector<GpgME::Key> tmpKeys;
};

KeyRequester::KeyRequester(unsigned int allowedKeys, bool multipleKeys, QWidget *parent)
    : QWidget(parent)
    , d(std::make_unique<Private>())
{
    d->multipleKeys = multipleKeys;
    d->allowedKeys = allowedKeys;
    init();
}

KeyRequester::KeyRequester(QWidget *parent)
    : KeyRequester(0u, false, parent)
{
}

// Defined here because unique_ptr needs the complete Private to delete it.
KeyRequester::~KeyRequester() = default;

void KeyRequester::init()
{
    auto *const layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    // Asked once, at construction. The question icon stays until the first updateKeys(), which
    // init() does not call.
    if (DeVSCompliance::isCompliant()) {
        d->complianceIcon = new QLabel(this);
        d->complianceIcon->setPixmap(Formatting::questionIcon().pixmap(complianceIconSize, complianceIconSize));
        layout->addWidget(d->complianceIcon);
    }

    d->label = new QLabel(this);
    d->label->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    layout->addWidget(d->label, 1);

    d->eraseButton = new QPushButton(this);
    // Push buttons in a dialog are auto-default, so without this Enter could clear the choice.
    d->eraseButton->setAutoDefault(false);
    d->eraseButton->setSizePolicy(QSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum));
    // The icon names tell where the arrow points, so a left-to-right interface takes the "rtl" one.
    d->eraseButton->setIcon(QIcon::fromTheme(QApplication::isRightToLeft() ? QStringLiteral("edit-clear-locationbar-ltr")
                                                                          : QStringLiteral("edit-clear-locationbar-rtl")));
    d->eraseButton->setToolTip(zfi18ndcS(translationDomain, "@info:tooltip", "Clear"));
    layout->addWidget(d->eraseButton, 0);

    d->dialogButton = new QPushButton(zfi18ndcS(translationDomain, "@action:button", "Change..."), this);
    d->dialogButton->setAutoDefault(false);
    layout->addWidget(d->dialogButton, 0);

    connect(d->eraseButton, &QPushButton::clicked, this, &KeyRequester::slotEraseButtonClicked);
    connect(d->dialogButton, &QPushButton::clicked, this, &KeyRequester::slotDialogButtonClicked);

    setSizePolicy(QSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed));

    setAllowedKeys(d->allowedKeys);
}

// Keys already held stay, even if the new mask would not allow them; no listing is started.
void KeyRequester::setAllowedKeys(unsigned int allowedKeys)
{
    d->allowedKeys = allowedKeys;
    d->openPGPBackend = (allowedKeys & KeySelectionDialog::OpenPGPKeys) ? QGpgME::openpgp() : nullptr;
    d->smimeBackend = (allowedKeys & KeySelectionDialog::SMIMEKeys) ? QGpgME::smime() : nullptr;

    const bool openPGP = allowedKeys & KeySelectionDialog::OpenPGPKeys;
    const bool smime = allowedKeys & KeySelectionDialog::SMIMEKeys;
    if (openPGP && !smime) {
        d->dialogCaption = zfi18ndS(translationDomain, "OpenPGP Key Selection");
        d->dialogMessage = zfi18ndS(translationDomain, "Please select an OpenPGP key to use.");
    } else if (smime && !openPGP) {
        d->dialogCaption = zfi18ndS(translationDomain, "S/MIME Key Selection");
        d->dialogMessage = zfi18ndS(translationDomain, "Please select an S/MIME key to use.");
    } else {
        // Reached when both protocols are allowed and also when neither is, as with mask 0.
        d->dialogCaption = zfi18ndS(translationDomain, "Key Selection");
        d->dialogMessage = zfi18ndS(translationDomain, "Please select an (OpenPGP or S/MIME) key to use.");
    }
}

unsigned int KeyRequester::allowedKeys() const
{
    return d->allowedKeys;
}

const std::vector<GpgME::Key> &KeyRequester::keys() const
{
    return d->keys;
}

// The null key is static so that a reference can be returned for an empty requester too. Otherwise
// the reference points into the list and is good only until the keys change.
const GpgME::Key &KeyRequester::key() const
{
    static const GpgME::Key null;
    return d->keys.empty() ? null : d->keys.front();
}

// Several keys are accepted even in single-key mode: updateKeys() then switches the mode instead
// of dropping keys.
void KeyRequester::setKeys(const std::vector<GpgME::Key> &keys)
{
    d->keys.clear();
    std::copy_if(keys.begin(), keys.end(), std::back_inserter(d->keys), [](const GpgME::Key &key) {
        return !key.isNull();
    });
    updateKeys();
}

void KeyRequester::setKey(const GpgME::Key &key)
{
    d->keys.clear();
    if (!key.isNull()) {
        d->keys.push_back(key);
    }
    updateKeys();
}

QString KeyRequester::fingerprint() const
{
    if (d->keys.empty()) {
        return QString();
    }
    return QLatin1String(d->keys.front().primaryFingerprint());
}

// Keys without a primary fingerprint are left out, so positions need not match those in keys().
QStringList KeyRequester::fingerprints() const
{
    QStringList result;
    for (const GpgME::Key &key : d->keys) {
        if (key.isNull()) {
            continue;
        }
        if (const char *const fingerprint = key.primaryFingerprint()) {
            result.push_back(QLatin1String(fingerprint));
        }
    }
    return result;
}

void KeyRequester::setFingerprint(const QString &fingerprint)
{
    startKeyListJob(QStringList(fingerprint));
}

void KeyRequester::setFingerprints(const QStringList &fingerprints)
{
    startKeyListJob(fingerprints);
}

void KeyRequester::setMultipleKeysEnabled(bool enable)
{
    if (enable == d->multipleKeys) {
        return;
    }
    // The surplus has to go before updateKeys() runs, which would otherwise find several keys in
    // single-key mode and switch multiple keys on again.
    if (!enable && d->keys.size() > 1) {
        d->keys.erase(d->keys.begin() + 1, d->keys.end());
    }
    d->multipleKeys = enable;
    updateKeys();
}

bool KeyRequester::isMultipleKeysEnabled() const
{
    return d->multipleKeys;
}

void KeyRequester::setDialogCaption(const QString &caption)
{
    d->dialogCaption = caption;
}

void KeyRequester::setDialogMessage(const QString &message)
{
    d->dialogMessage = message;
}

void KeyRequester::setInitialQuery(const QString &query)
{
    d->initialQuery = query;
}

const QString &KeyRequester::initialQuery() const
{
    return d->initialQuery;
}

QPushButton *KeyRequester::dialogButton()
{
    return d->dialogButton;
}

QPushButton *KeyRequester::eraseButton()
{
    return d->eraseButton;
}

void KeyRequester::updateKeys()
{
    if (d->keys.empty()) {
        if (d->complianceIcon) {
            d->complianceIcon->setPixmap(Formatting::unavailableIcon().pixmap(complianceIconSize, complianceIconSize));
            d->complianceIcon->setToolTip(QString());
        }
        d->label->clear();
        return;
    }
    // The nested updateKeys() finds multipleKeys set and does the drawing, so the recursion ends
    // after one level.
    if (d->keys.size() > 1 && !d->multipleKeys) {
        setMultipleKeysEnabled(true);
        return; // setMultipleKeysEnabled() came back here
    }

    QStringList labelTexts;
    // Rich text, so that mark-up in a user ID is shown as written and not rendered.
    QStringList toolTipLines;
    for (const GpgME::Key &key : std::as_const(d->keys)) {
        if (key.isNull()) {
            continue;
        }
        const QString keyID = QLatin1String(key.keyID());
        labelTexts.push_back(keyID);
        const char *const uid = key.userID(0).id();
        QString uidText;
        if (!uid || !*uid) {
            uidText = zfxi18ndS(translationDomain, "<placeholder>unknown</placeholder>");
        } else if (key.protocol() == GpgME::OpenPGP) {
            uidText = QString::fromUtf8(uid);
        } else {
            uidText = Formatting::prettyDN(uid);
        }
        toolTipLines.push_back(QString(keyID + QLatin1String(": ") + uidText).toHtmlEscaped());
    }

    if (d->complianceIcon) {
        // One non-compliant key among several is enough for the warning icon. The list is not
        // empty here, so all_of() cannot succeed for want of keys.
        const bool compliant = std::all_of(d->keys.begin(), d->keys.end(), [](const GpgME::Key &key) {
            return DeVSCompliance::keyIsCompliant(key);
        });
        const QIcon icon = compliant ? Formatting::successIcon() : Formatting::warningIcon();
        d->complianceIcon->setPixmap(icon.pixmap(complianceIconSize, complianceIconSize));
        d->complianceIcon->setToolTip(DeVSCompliance::name(compliant));
    }

    d->label->setText(labelTexts.join(QLatin1String(", ")));
    d->label->setToolTip(QLatin1String("<qt>") + toolTipLines.join(QLatin1String("<br/>")) + QLatin1String("</qt>"));
}

void KeyRequester::slotDialogButtonClicked()
{
    // The requester may be destroyed inside exec(), and the dialog with it. The guarded pointer is
    // then null, the condition below fails before a member is touched, and deleting null does
    // nothing.
    QPointer<KeySelectionDialog> dialog;
    if (d->keys.empty()) {
        dialog = new KeySelectionDialog(d->dialogCaption, d->dialogMessage, d->initialQuery, d->allowedKeys,
                                        d->multipleKeys, false, this, true);
    } else {
        dialog = new KeySelectionDialog(d->dialogCaption, d->dialogMessage, d->keys, d->allowedKeys, d->multipleKeys,
                                        false, this, true);
    }
    // A dialog destroyed while it runs (with the requester) ends exec() with Rejected.
    if (dialog->exec() == QDialog::Accepted && dialog) {
        if (d->multipleKeys) {
            setKeys(dialog->selectedKeys());
        } else {
            setKey(dialog->selectedKey());
        }
        // Sent once the new keys are in place, so a slot can read them; accepting the same keys
        // again also sends it.
        Q_EMIT changed();
    }
    delete dialog;
}

void KeyRequester::slotEraseButtonClicked()
{
    if (!d->keys.empty()) {
        Q_EMIT changed();
    }
    d->keys.clear();
    updateKeys();
}

void KeyRequester::showListingError(const GpgME::Error &error)
{
    // The error text is inserted into rich text, so it is escaped first; a "<" in it could
    // otherwise be read as a tag.
    ZfMessageBox::error(this,
                        zfi18ndS(translationDomain,
                                 "<qt><p>An error occurred while fetching the keys from the backend:</p><p><b>%1</b></p></qt>",
                                 Formatting::errorAsString(error).toHtmlEscaped()),
                        listingErrorCaption());
}

void KeyRequester::startKeyListJob(const QStringList &fingerprints)
{
    // Without an allowed backend the call has no effect and the present keys stay. A requester
    // built with mask 0 therefore needs setAllowedKeys() first.
    if (!d->openPGPBackend && !d->smimeBackend) {
        return;
    }
    d->tmpKeys.clear();
    d->jobs = 0;

    const bool anyPattern = std::any_of(fingerprints.begin(), fingerprints.end(), [](const QString &fingerprint) {
        return !fingerprint.trimmed().isEmpty();
    });
    // any_of() is false for an empty list too, so no fingerprints and only blank ones both clear
    // the requester without starting a job.
    if (!anyPattern) {
        setKey(GpgME::Key());
        return;
    }

    const bool secretOnly = (d->allowedKeys & KeySelectionDialog::SecretKeys)
        && !(d->allowedKeys & KeySelectionDialog::PublicKeys);
    const auto listFrom = [&](const QGpgME::Protocol *backend, const char *noJobText) {
        if (!backend) {
            return;
        }
        QGpgME::KeyListJob *const job = backend->keyListJob(false, false, false);
        if (!job) {
            ZfMessageBox::error(this, zfi18ndS(translationDomain, noJobText), listingErrorCaption());
            return;
        }
        connect(job, &QGpgME::KeyListJob::result, this, &KeyRequester::slotKeyListResult);
        connect(job, &QGpgME::KeyListJob::nextKey, this, &KeyRequester::slotNextKey);
        const GpgME::Error error = job->start(fingerprints, secretOnly);
        if (error.code() != 0) {
            // Never started, so it will not delete itself.
            delete job;
            showListingError(error);
            return;
        }
        // Counts only jobs that did start, since no result will come from the others.
        ++d->jobs;
    };
    listFrom(d->openPGPBackend, "The OpenPGP backend does not support listing keys. Check your installation.");
    listFrom(d->smimeBackend, "The S/MIME backend does not support listing keys. Check your installation.");

    // If nothing was started, no result would arrive to enable the buttons again, so they are left
    // alone; the keys held so far stay as well.
    if (d->jobs > 0) {
        d->eraseButton->setEnabled(false);
        d->dialogButton->setEnabled(false);
    }
}

void KeyRequester::slotNextKey(const GpgME::Key &key)
{
    if (!key.isNull()) {
        d->tmpKeys.push_back(key);
    }
}

// With two jobs the first result takes the count from 2 to 1 and returns; the second takes it to 0
// and installs the keys of both. A failed job is counted down like the others, and keys that
// arrived before the error are still used. If none arrived, the requester becomes empty.
void KeyRequester::slotKeyListResult(const GpgME::KeyListResult &result)
{
    if (result.error().code() != 0) {
        showListingError(result.error());
    }
    if (--d->jobs > 0) {
        return;
    }
    d->eraseButton->setEnabled(true);
    d->dialogButton->setEnabled(true);
    setKeys(d->tmpKeys);
    d->tmpKeys.clear();
}

// ---- variants ----

class EncryptionKeyRequester::Private
{
};

EncryptionKeyRequester::EncryptionKeyRequester(bool multipleKeys, unsigned int protocols, QWidget *parent,
                                               bool onlyTrusted, bool onlyValid)
    : KeyRequester(variantMask(protocols, onlyTrusted, onlyValid, encryptionBits), multipleKeys, parent)
{
}

EncryptionKeyRequester::EncryptionKeyRequester(QWidget *parent)
    : KeyRequester(0u, false, parent)
{
}

EncryptionKeyRequester::~EncryptionKeyRequester() = default;

void EncryptionKeyRequester::setAllowedKeys(unsigned int protocols, bool onlyTrusted, bool onlyValid)
{
    // The qualification is essential: the method of this class hides the base one and has defaults
    // for its last two parameters, so an unqualified call would call itself without end.
    KeyRequester::setAllowedKeys(variantMask(protocols, onlyTrusted, onlyValid, encryptionBits));
}

class SigningKeyRequester::Private
{
};

SigningKeyRequester::SigningKeyRequester(bool multipleKeys, unsigned int protocols, QWidget *parent, bool onlyTrusted,
                                         bool onlyValid)
    : KeyRequester(variantMask(protocols, onlyTrusted, onlyValid, signingBits), multipleKeys, parent)
{
}

SigningKeyRequester::SigningKeyRequester(QWidget *parent)
    : KeyRequester(0u, false, parent)
{
}

SigningKeyRequester::~SigningKeyRequester() = default;

void SigningKeyRequester::setAllowedKeys(unsigned int protocols, bool onlyTrusted, bool onlyValid)
{
    // Qualified to reach the base class, as in EncryptionKeyRequester. Fingerprints set after this
    // are looked up among the secret keys only, as signingBits lacks PublicKeys.
    KeyRequester::setAllowedKeys(variantMask(protocols, onlyTrusted, onlyValid, signingBits));
}
}
