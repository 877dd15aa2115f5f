/*
 * Lets the user enter the name, address, protection, algorithm and expiration of a new OpenPGP key
 * and turns the entries into KeyParameters. Private first builds the widgets and then applies the
 * configuration to them; afterwards the widgets themselves hold the whole state, and the public
 * setters and getters work directly on them. OK runs checkAccept(), which closes the dialog only
 * when no error is found. keyParameters() translates the selected algorithm id into key types,
 * curves and lengths, and setKeyParameters() does the reverse, so a new algorithm has to be added
 * to both.
 */
#include "backendconfig/openpgpcertificatecreationdialog.h"

#include "backendconfig/keyparameters.h"
#include "backendconfig/nameandemailwidget.h"
#include "backendconfig/openpgpcertificatecreationconfig.h"
#include "environment/compliance.h"
#include "environment/cryptoconfigvalues.h"
#include "environment/i18n_p.h"
#include "environment/librarylog.h"
#include "presentation/expiration.h"
#include "widgets/animatedexpander.h"

#include <qgpgme/cryptoconfig.h>

#include <zf/zfadjustingscrollarea.h>
#include <zf/zfconfiggroup.h>
#include <zf/zfdatecombobox.h>
#include <zf/zfmessagebox.h>
#include <zf/zfsharedconfig.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

namespace Tamber
{
namespace
{
// The same group that OpenPGPCertificateCreationConfig uses. The key type and the RSA sizes are no
// items of that class and are read from the group directly.
const char settingsGroupName[] = "CertificateCreationWizard";

// gpgmepp 1.18 has no name for it yet; the number is GPGME's.
constexpr auto kyberAlgorithm = static_cast<GpgME::Subkey::PubkeyAlgo>(8);

// Built at the first dialog and kept: the compliance rules never change within a process.
const QStringList &allowedAlgorithms()
{
    // A function-local static is initialised once, on the first call, and lives until the process
    // ends, so the returned reference stays valid.
    static const QStringList algorithms = [] {
        QStringList list;
        for (const std::string &algorithm : DeVSCompliance::compliantAlgorithms(GpgME::OpenPGP)) {
            list.push_back(QString::fromStdString(algorithm));
        }
        return list;
    }();
    return algorithms;
}

// Compares whole entries, ignoring case: "name!" matches the marker "NAME!", but a plain "NAME"
// does not and leaves the field optional. The position in the list plays no part.
bool containsMarker(const QStringList &fields, const char *marker)
{
    return fields.contains(QLatin1String(marker), Qt::CaseInsensitive);
}

// A default that is not empty is also contained in the list. An empty one means no preference, and
// the dialog then selects the first entry.
struct AlgorithmChoice {
    QStringList algorithms;
    QString defaultAlgorithm;
};

// gpg's own default for new keys, in the ids of the algorithm list ("rsa3072", "curve25519", ...).
QString gpgDefaultAlgorithm()
{
    const QGpgME::CryptoConfigEntry *const entry =
        getCryptoConfigEntry(QGpgME::cryptoConfig(), "gpg", "default_pubkey_algo");
    if (!entry) {
        return QString();
    }
    // Keeps only the part before the first slash, the algorithm of the primary key:
    // "ed25519/cert,sign+cv25519/encr" gives "ed25519". The list names the pair of signing and
    // encryption curves by one id, hence the translation to "curve25519".
    QString algorithm = entry->stringValue().section(QLatin1Char('/'), 0, 0);
    if (algorithm == QLatin1String("ed25519")) {
        algorithm = QStringLiteral("curve25519");
    } else if (algorithm == QLatin1String("ed448")) {
        algorithm = QStringLiteral("curve448");
    }
    return algorithm;
}

// The algorithms to offer and the one to propose: the configured RSA sizes that are allowed,
// else every allowed algorithm.
AlgorithmChoice readAlgorithmChoice()
{
    const ZfConfigGroup settings(ZfSharedConfig::openConfig(), settingsGroupName);
    // Kept as written for the warning; the comparison uses the lower-case copy. An unsupported
    // type is treated like a missing one.
    const QString configuredKeyType = settings.readEntry("PGPKeyType", QString());
    QString keyType = configuredKeyType.toLower();
    if (!keyType.isEmpty() && keyType != QLatin1String("rsa")) {
        qCWarning(TAMBER_LOG) << "Ignoring unsupported PGPKeyType" << configuredKeyType;
        keyType.clear();
    }
    // A negative size marks the default, so these sizes offer 2048, 3072 and 4096 and propose
    // 3072. They apply only to the key type "rsa". Without a key type the list is empty, yet a
    // configured RSAKeySizes entry still restricts the choice.
    const QList<int> defaultSizes = keyType.isEmpty() ? QList<int>() : QList<int>{2048, -3072, 4096};
    const QList<int> sizes = settings.readEntry("RSAKeySizes", defaultSizes);

    const QStringList &allowed = allowedAlgorithms();
    AlgorithmChoice choice;
    if (sizes.isEmpty()) {
        choice.algorithms = allowed;
    } else {
        for (const int size : sizes) {
            const int bits = std::abs(size);
            const QString algorithm = QLatin1String("rsa") + QString::number(bits);
            if (!allowed.contains(algorithm)) {
                // The size is skipped before its sign is looked at, so a disallowed size can't
                // become the default. For the sizes 2048 and -1024, with only the first allowed,
                // the list holds just "rsa2048" and the default is found further down.
                qCWarning(TAMBER_LOG) << "Ignoring non-compliant RSA key size" << bits;
                continue;
            }
            choice.algorithms.push_back(algorithm);
            // With several negative sizes the last allowed one wins.
            if (size < 0) {
                choice.defaultAlgorithm = algorithm;
            }
        }
        if (choice.algorithms.isEmpty()) {
            qCWarning(TAMBER_LOG) << "Using default algorithms";
            choice.algorithms = allowed;
        } else if (choice.defaultAlgorithm.isEmpty()) {
            // No size was marked, so the first of these that is offered becomes the default: for
            // 2048 and 4096 that is "rsa2048". If none is offered, gpg's default is tried below.
            for (const char *preferred : {"rsa3072", "rsa2048", "rsa4096"}) {
                if (choice.algorithms.contains(QLatin1String(preferred))) {
                    choice.defaultAlgorithm = QLatin1String(preferred);
                    break;
                }
            }
        }
    }

    // Reached without a default when every allowed algorithm is offered or when the configured
    // sizes include none of the preferred ones. gpg's default counts only if it is in the list;
    // otherwise the default stays empty.
    if (choice.defaultAlgorithm.isEmpty()) {
        const QString gpgDefault = gpgDefaultAlgorithm();
        if (!gpgDefault.isNull()) {
            if (choice.algorithms.contains(gpgDefault)) {
                choice.defaultAlgorithm = gpgDefault;
            } else {
                qCWarning(TAMBER_LOG) << "Failed to find gpg's default algorithm" << gpgDefault << "in algorithm selection";
            }
        }
    }
    return choice;
}

// A missing gpg-agent entry counts as "not enforced".
bool agentEnforcesPassphraseConstraints()
{
    const QGpgME::CryptoConfigEntry *const entry =
        getCryptoConfigEntry(QGpgME::cryptoConfig(), "gpg-agent", "enforce-passphrase-constraints");
    return entry && entry->boolValue();
}
}

class OpenPGPCertificateCreationDialog::Private
{
public:
    explicit Private(OpenPGPCertificateCreationDialog *qq);

    void setUpWidgets();
    void applySettings();
    void setExpiryDate(QDate date);
    QDate chosenExpirationDate() const;
    void checkAccept();
    int dialogWidthFor(int contentWidth) const;

    // The pointers below don't own their widgets; these belong to the widget tree of the dialog
    // and are deleted with it.
    OpenPGPCertificateCreationDialog *const q;

    QLabel *infoLabel = nullptr;
    ZfAdjustingScrollArea *scrollArea = nullptr;
    NameAndEmailWidget *nameAndEmail = nullptr;
    QCheckBox *withPassCheckBox = nullptr;
    QDialogButtonBox *buttonBox = nullptr;
    QCheckBox *expiryCB = nullptr;
    QLabel *expiryLabel = nullptr;
    ZfDateComboBox *expiryDE = nullptr;
    QComboBox *keyAlgoCB = nullptr;
    QLabel *keyAlgoLabel = nullptr;
    AnimatedExpander *expander = nullptr;
    QCheckBox *groupCB = nullptr;
};

// The order matters: applySettings() writes to the widgets and makes connections to them, so they
// must all exist by then.
OpenPGPCertificateCreationDialog::Private::Private(OpenPGPCertificateCreationDialog *qq)
    : q(qq)
{
    setUpWidgets();
    applySettings();
}

// Builds the tree from the outside in: info text, scroll area and buttons lie directly in the
// dialog, everything else in the scrolled widget, so that the buttons stay reachable when the
// content is taller than the dialog. Only the list of algorithms is filled here; other values
// follow in applySettings().
void OpenPGPCertificateCreationDialog::Private::setUpWidgets()
{
    auto *const mainLayout = new QVBoxLayout(q);

    infoLabel = new QLabel(q);
    infoLabel->setWordWrap(true);
    mainLayout->addWidget(infoLabel);

    scrollArea = new ZfAdjustingScrollArea(q);
    scrollArea->setFocusPolicy(Qt::NoFocus);
    scrollArea->setFrameStyle(QFrame::NoFrame);
    scrollArea->setBackgroundRole(q->backgroundRole());
    scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollArea->setSizeAdjustPolicy(QScrollArea::AdjustToContents);
    // Created without a parent, because the scroll area takes it over in setWidget() below, after
    // its layout has been filled.
    auto *const widget = new QWidget;
    auto *const scrollLayout = new QVBoxLayout(widget);
    scrollLayout->setContentsMargins(0, 0, 0, 0);

    nameAndEmail = new NameAndEmailWidget(widget);
    // Needs the layout that the widget has set up in its constructor. Without its margins the
    // fields line up with the check box and the expander below.
    nameAndEmail->layout()->setContentsMargins(0, 0, 0, 0);
    scrollLayout->addWidget(nameAndEmail);

    withPassCheckBox = new QCheckBox(zfi18ndS(translationDomain, "Protect the generated key with a passphrase."), widget);
    withPassCheckBox->setToolTip(zfi18ndS(translationDomain,
                                          "Encrypts the secret key with an unrecoverable passphrase. You will be asked for the "
                                          "passphrase during key generation."));
    scrollLayout->addWidget(withPassCheckBox);

    expander = new AnimatedExpander(zfi18ndS(translationDomain, "Advanced options"), QString(), widget);
    scrollLayout->addWidget(expander);

    auto *const advancedLayout = new QVBoxLayout;

    keyAlgoLabel = new QLabel(zfi18ndcS(translationDomain, "The algorithm and strength of encryption key", "Key Material"));
    QFont font = keyAlgoLabel->font();
    font.setWeight(QFont::Bold);
    keyAlgoLabel->setFont(font);
    advancedLayout->addWidget(keyAlgoLabel);

    keyAlgoCB = new QComboBox;
    keyAlgoLabel->setBuddy(keyAlgoCB);
    advancedLayout->addWidget(keyAlgoCB);

    {
        auto *const hbox = new QHBoxLayout;
        // Has no text of its own, so that it can be hidden while the label stays beside the date
        // field. The accessible name tells screen readers what the bare box is for.
        expiryCB = new QCheckBox;
        expiryCB->setAccessibleName(Expiration::validUntilLabel());
        hbox->addWidget(expiryCB);
        expiryLabel = new QLabel(Expiration::validUntilLabel());
        hbox->addWidget(expiryLabel);
        expiryDE = new ZfDateComboBox;
        hbox->addWidget(expiryDE, 1);
        advancedLayout->addLayout(hbox);
    }

    groupCB = new QCheckBox(zfi18ndcS(translationDomain, "@option:check", "Set up this key for shared usage in teams"));
    // Hidden until showTeamKeyOption(true). Its check mark counts even while it is hidden.
    groupCB->setVisible(false);
    advancedLayout->addWidget(groupCB);

    expander->setContentLayout(advancedLayout);

    scrollLayout->addStretch(1);
    scrollArea->setWidget(widget);
    mainLayout->addWidget(scrollArea);

    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, q);
    mainLayout->addWidget(buttonBox);

    const AlgorithmChoice choice = readAlgorithmChoice();
    keyAlgoCB->addItems(choice.algorithms);
    // findText() returns -1 for an unknown text. The std::max() below turns this, and the -1 for a
    // missing default, into index 0, the first algorithm.
    const int defaultIndex = choice.defaultAlgorithm.isEmpty() ? -1 : keyAlgoCB->findText(choice.defaultAlgorithm);
    keyAlgoCB->setCurrentIndex(std::max(defaultIndex, 0));
}

// Reads the configuration once, so later changes to it don't reach an open dialog. The texts and
// values set here are starting values that the public setters can replace.
void OpenPGPCertificateCreationDialog::Private::applySettings()
{
    q->setWindowTitle(zfi18ndcS(translationDomain, "title:window", "Create OpenPGP Certificate"));

    const OpenPGPCertificateCreationConfig settings;
    const QStringList requiredFields = settings.requiredFields();
    const bool nameIsRequired = containsMarker(requiredFields, "NAME!");
    const bool emailIsRequired = containsMarker(requiredFields, "EMAIL!");

    infoLabel->setText(nameIsRequired || emailIsRequired
                           ? zfi18ndS(translationDomain, "Enter a name and an email address to use for the certificate.")
                           : zfi18ndS(translationDomain, "Enter a name and/or an email address to use for the certificate."));

    nameAndEmail->setNameIsRequired(nameIsRequired);
    nameAndEmail->setNameLabel(settings.nameLabel());
    const QString nameHint = settings.nameHint();
    // The placeholder serves as the hint only where no hint is configured; the same goes for the
    // address below.
    nameAndEmail->setNameHint(nameHint.isEmpty() ? settings.namePlaceholder() : nameHint);
    nameAndEmail->setNamePattern(settings.nameRegex());
    nameAndEmail->setEmailIsRequired(emailIsRequired);
    nameAndEmail->setEmailLabel(settings.emailLabel());
    const QString emailHint = settings.emailHint();
    nameAndEmail->setEmailHint(emailHint.isEmpty() ? settings.emailPlaceholder() : emailHint);
    nameAndEmail->setEmailPattern(settings.emailRegex());

    // Hiding the section doesn't switch it off: the algorithm and the expiration date in it still
    // go into keyParameters().
    expander->setVisible(!settings.hideAdvanced());

    // The agent's rule takes precedence over the WithPassphrase setting, so the box is checked and
    // locked whatever the configuration says. Otherwise the setting supplies the start value, and
    // the user may change it unless the entry is locked.
    if (agentEnforcesPassphraseConstraints()) {
        qCDebug(TAMBER_LOG) << "Disabling passphrase check box because of agent config.";
        withPassCheckBox->setEnabled(false);
        withPassCheckBox->setChecked(true);
    } else {
        withPassCheckBox->setChecked(settings.withPassphrase());
        withPassCheckBox->setEnabled(!settings.isImmutable(QStringLiteral("WithPassphrase")));
    }

    // OK goes through checkAccept() rather than straight to accept(), which is what keeps the
    // dialog open on errors.
    connect(buttonBox, &QDialogButtonBox::accepted, q, [this]() {
        checkAccept();
    });
    connect(buttonBox, &QDialogButtonBox::rejected, q, &QDialog::reject);

    // Comes before the date is set, because setExpiryDate() fits the date into the range that
    // expiryDE has at that time.
    Expiration::setUpExpirationDateComboBox(expiryDE, Expiration::DateRange());
    // setExpiryDate() touches the check mark only while the box is enabled. The box is therefore
    // enabled for the next call and disabled only afterwards, which freezes the mark that
    // chosenExpirationDate() later reads from the hidden box.
    expiryCB->setEnabled(true);
    setExpiryDate(Expiration::defaultExpirationDate(Expiration::UseDefaultPeriod));
    if (Expiration::maximumExpirationDate().isValid()) {
        // With a maximum the key must expire.
        expiryCB->setEnabled(false);
        expiryCB->setVisible(false);
    } else {
        // The toggled handler is connected only below, so the state resulting from the first
        // setExpiryDate() call has to be passed on by hand.
        expiryLabel->setEnabled(expiryCB->isChecked());
        expiryDE->setEnabled(expiryCB->isChecked());
    }
    connect(expiryCB, &QCheckBox::toggled, q, [this](bool on) {
        expiryLabel->setEnabled(on);
        expiryDE->setEnabled(on);
        // The date field can be empty when the box is switched on, for example after key
        // parameters without an expiration date were set. The default then fills it. If that
        // leaves a valid date, the setChecked(true) inside setExpiryDate() changes nothing, so
        // this handler isn't entered again.
        if (on && !expiryDE->isValid()) {
            setExpiryDate(Expiration::defaultExpirationDate(Expiration::UseDefaultPeriod));
        }
    });

    connect(expander, &AnimatedExpander::startExpanding, q, [this]() {
        q->resize(dialogWidthFor(expander->contentWidth()), q->sizeHint().height() + expander->contentHeight());
    });
}

// The width the advanced options need, including the margins of the dialog, but never less than
// the size hint. With a hint of 400, margins of 11 on both sides and a content width of 420 the
// result is 442; with a content width of 300 it is 400.
int OpenPGPCertificateCreationDialog::Private::dialogWidthFor(int contentWidth) const
{
    const QMargins margins = q->layout()->contentsMargins();
    return std::max(q->sizeHint().width(), margins.left() + margins.right() + contentWidth);
}

// Puts a date into the field and lets the check box follow. A valid date outside the range is
// moved to the nearer end: with tomorrow as the minimum, today becomes tomorrow. An invalid date
// means "no expiration".
void OpenPGPCertificateCreationDialog::Private::setExpiryDate(QDate date)
{
    if (date.isValid()) {
        if (expiryDE->minimumDate().isValid() && date < expiryDE->minimumDate()) {
            date = expiryDE->minimumDate();
        }
        if (expiryDE->maximumDate().isValid() && date > expiryDE->maximumDate()) {
            date = expiryDE->maximumDate();
        }
        expiryDE->setDate(date);
    } else if (!Expiration::maximumExpirationDate().isValid()) {
        // Reached only without a maximum. With one the key must expire, so a missing date leaves
        // the current one in place.
        expiryDE->setDate(date);
    }
    // The box is disabled when a maximum applies, and its mark then stays as it was set at the
    // start.
    if (expiryCB->isEnabled()) {
        expiryCB->setChecked(expiryDE->isValid());
    }
}

// An invalid date stands for a key that doesn't expire. The check box decides, not the field:
// switching it off leaves the date in the field, ready for switching it on again.
QDate OpenPGPCertificateCreationDialog::Private::chosenExpirationDate() const
{
    return expiryCB->isChecked() ? expiryDE->date() : QDate();
}

// Collects every problem before showing anything, so the user sees them together. The dialog
// closes only if the list stays empty.
void OpenPGPCertificateCreationDialog::Private::checkAccept()
{
    QStringList errors;
    // Covers only the case where both fields are optional. With a required field the widget
    // reports the missing entry itself, and a second message would say the same again.
    if (nameAndEmail->userID().isEmpty() && !nameAndEmail->nameIsRequired() && !nameAndEmail->emailIsRequired()) {
        errors.push_back(zfi18ndS(translationDomain, "Enter a name or an email address."));
    }
    // Check both fields now: an error that was never shown (a required field left untouched, a
    // prefilled value the user did not edit) must stop the dialog as well.
    nameAndEmail->isValid();
    const QString nameError = nameAndEmail->nameError();
    if (!nameError.isEmpty()) {
        errors.push_back(nameError);
    }
    const QString emailError = nameAndEmail->emailError();
    if (!emailError.isEmpty()) {
        errors.push_back(emailError);
    }
    // With the box unchecked this passes an invalid date, so a key without expiration is put to
    // the test as well.
    if (!Expiration::isValidExpirationDate(chosenExpirationDate())) {
        errors.push_back(Expiration::validityPeriodHint());
    }

    if (errors.isEmpty()) {
        q->accept();
    } else if (errors.size() == 1) {
        ZfMessageBox::error(q, errors.front(), QString(), ZfMessageBox::Notify);
    } else {
        ZfMessageBox::errorList(q, zfi18ndS(translationDomain, "There is a problem."), errors, QString(), ZfMessageBox::Notify);
    }
}

// While Private is being constructed, d isn't set yet. Its constructor may use the QDialog part
// through q, but not methods such as setName() or algoString(), which go through d.
OpenPGPCertificateCreationDialog::OpenPGPCertificateCreationDialog(QWidget *parent, Qt::WindowFlags f)
    : QDialog(parent, f)
    , d(std::make_unique<Private>(this))
{
    // Allows for the width of the advanced options from the start, although they are still
    // collapsed, so that opening them mainly adds height.
    resize(d->dialogWidthFor(d->expander->contentWidth()), sizeHint().height());
}

OpenPGPCertificateCreationDialog::~OpenPGPCertificateCreationDialog() = default;

void OpenPGPCertificateCreationDialog::setName(const QString &name)
{
    d->nameAndEmail->setName(name);
}

QString OpenPGPCertificateCreationDialog::name() const
{
    return d->nameAndEmail->name();
}

void OpenPGPCertificateCreationDialog::setEmail(const QString &email)
{
    d->nameAndEmail->setEmail(email);
}

QString OpenPGPCertificateCreationDialog::email() const
{
    return d->nameAndEmail->email();
}

// Replaces the configured label. An empty label brings back the one built into the widget, not the
// one from the configuration.
void OpenPGPCertificateCreationDialog::setNameLabel(const QString &label)
{
    d->nameAndEmail->setNameLabel(label);
}

void OpenPGPCertificateCreationDialog::setEmailLabel(const QString &label)
{
    d->nameAndEmail->setEmailLabel(label);
}

void OpenPGPCertificateCreationDialog::setInfoText(const QString &text)
{
    d->infoLabel->setText(text);
}

void OpenPGPCertificateCreationDialog::setProtectKeyWithPassword(bool protect)
{
    d->withPassCheckBox->setChecked(protect);
}

bool OpenPGPCertificateCreationDialog::protectKeyWithPassword() const
{
    return d->withPassCheckBox->isChecked();
}

void OpenPGPCertificateCreationDialog::showTeamKeyOption(bool show)
{
    d->groupCB->setVisible(show);
}

bool OpenPGPCertificateCreationDialog::isTeamKey() const
{
    return d->groupCB->isChecked();
}

// The entries of the combo box are the algorithm ids themselves, untranslated. keyParameters()
// parses this text, so the entries can't be given friendlier names without keeping the id
// elsewhere.
QString OpenPGPCertificateCreationDialog::algoString() const
{
    return d->keyAlgoCB->currentText();
}

// Describes a primary key for certifying and one subkey for encryption. It reads the widgets as
// they are and checks nothing, so the result is validated only after the dialog has been accepted.
KeyParameters OpenPGPCertificateCreationDialog::keyParameters() const
{
    KeyParameters parameters(KeyParameters::OpenPGP);
    const QString algorithm = algoString();
    if (algorithm.startsWith(QLatin1String("rsa"))) {
        bool ok = false;
        // Drops the "rsa" prefix: "rsa3072" gives 3072 for both keys. If the rest is no number,
        // the length is 0.
        const unsigned int length = algorithm.mid(3).toUInt(&ok);
        parameters.setKeyType(GpgME::Subkey::AlgoRSA);
        parameters.setKeyLength(ok ? length : 0);
        parameters.setSubkeyType(GpgME::Subkey::AlgoRSA);
        parameters.setSubkeyLength(ok ? length : 0);
    } else if (algorithm == QLatin1String("curve25519")) {
        // One id stands for two curves: ed25519 for the primary key, which can only sign, and
        // cv25519 for the encryption subkey. curve448 is split in the same way.
        parameters.setKeyType(GpgME::Subkey::AlgoEDDSA);
        parameters.setKeyCurve(QStringLiteral("ed25519"));
        parameters.setSubkeyType(GpgME::Subkey::AlgoECDH);
        parameters.setSubkeyCurve(QStringLiteral("cv25519"));
    } else if (algorithm == QLatin1String("curve448")) {
        parameters.setKeyType(GpgME::Subkey::AlgoEDDSA);
        parameters.setKeyCurve(QStringLiteral("ed448"));
        parameters.setSubkeyType(GpgME::Subkey::AlgoECDH);
        parameters.setSubkeyCurve(QStringLiteral("cv448"));
    } else if (algorithm == QLatin1String("ky768_bp256")) {
        // The subkey combines Kyber with an elliptic curve and therefore needs a curve and a
        // length: "ky768_bp256" gives brainpoolP256r1 and 768. The primary key is an ordinary
        // ECDSA key on the same curve.
        parameters.setKeyType(GpgME::Subkey::AlgoECDSA);
        parameters.setKeyCurve(QStringLiteral("brainpoolP256r1"));
        parameters.setSubkeyType(kyberAlgorithm);
        parameters.setSubkeyCurve(QStringLiteral("brainpoolP256r1"));
        parameters.setSubkeyLength(768);
    } else if (algorithm == QLatin1String("ky1024_bp384")) {
        parameters.setKeyType(GpgME::Subkey::AlgoECDSA);
        parameters.setKeyCurve(QStringLiteral("brainpoolP384r1"));
        parameters.setSubkeyType(kyberAlgorithm);
        parameters.setSubkeyCurve(QStringLiteral("brainpoolP384r1"));
        parameters.setSubkeyLength(1024);
    } else {
        // Any other id is taken as the name of a curve and used for both keys, so
        // "brainpoolP256r1" gives ECDSA and ECDH on that curve.
        parameters.setKeyType(GpgME::Subkey::AlgoECDSA);
        parameters.setKeyCurve(algorithm);
        parameters.setSubkeyType(GpgME::Subkey::AlgoECDH);
        parameters.setSubkeyCurve(algorithm);
    }

    // A team key gets the group usage in place of signing, not in addition to it.
    parameters.setKeyUsage(isTeamKey() ? KeyUsage(KeyUsage::Certify | KeyUsage::Group) : KeyUsage(KeyUsage::Certify | KeyUsage::Sign));
    parameters.setSubkeyUsage(KeyUsage(KeyUsage::Encrypt));
    parameters.setExpirationDate(d->chosenExpirationDate());

    const QString name = this->name();
    // An empty name or address is left out rather than set as an empty value.
    if (!name.isEmpty()) {
        parameters.setName(name);
    }
    const QString email = this->email();
    if (!email.isEmpty()) {
        parameters.setEmail(email);
    }
    return parameters;
}

// Reverses the mapping of keyParameters() and fills the widgets. Passphrase protection isn't part
// of this and keeps its state.
void OpenPGPCertificateCreationDialog::setKeyParameters(const KeyParameters &parameters)
{
    QString algorithm;
    const QString curve = parameters.keyCurve();
    if (parameters.keyType() == GpgME::Subkey::AlgoRSA) {
        algorithm = QLatin1String("rsa") + QString::number(parameters.keyLength());
    } else if (curve == QLatin1String("ed25519")) {
        algorithm = QStringLiteral("curve25519");
    } else if (curve == QLatin1String("ed448")) {
        algorithm = QStringLiteral("curve448");
    } else if (parameters.subkeyType() == kyberAlgorithm) {
        // Kyber has to be recognised before the general case below. The primary key alone, with
        // its curve brainpoolP256r1, would otherwise select the plain "brainpoolP256r1" entry and
        // lose the Kyber subkey.
        if (parameters.subkeyLength() == 768 && curve == QLatin1String("brainpoolP256r1")) {
            algorithm = QStringLiteral("ky768_bp256");
        } else if (parameters.subkeyLength() == 1024 && curve == QLatin1String("brainpoolP384r1")) {
            algorithm = QStringLiteral("ky1024_bp384");
        } else {
            qCDebug(TAMBER_LOG) << "setKeyParameters" << "Unsupported Kyber parameters" << parameters.subkeyLength() << curve;
        }
    } else {
        algorithm = curve;
    }
    // The selection stays as it is when no id was found, as for an unsupported Kyber combination,
    // or when the id isn't among the offered algorithms.
    if (!algorithm.isEmpty()) {
        const int index = d->keyAlgoCB->findText(algorithm, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (index >= 0) {
            d->keyAlgoCB->setCurrentIndex(index);
        }
    }

    // The date may end up different from the one given: it is fitted into the allowed range, and a
    // missing one is ignored if a maximum applies.
    d->setExpiryDate(parameters.expirationDate());
    d->nameAndEmail->setName(parameters.name());
    const std::vector<QString> &emails = parameters.emails();
    // Only the first address is used. Without one the field keeps its text, whereas the name above
    // is overwritten even by an empty one.
    if (!emails.empty()) {
        d->nameAndEmail->setEmail(emails.front());
    }
    d->groupCB->setChecked(parameters.keyUsage().isGroupOwned());
}
}
