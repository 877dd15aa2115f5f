/*
 * Lets the user pick one or more OpenPGP or S/MIME keys that satisfy a usage mask, with a search
 * field that hides rows that do not match. A plain listing fills the view first; selecting rows
 * then leads to slotCheckSelection(), which collects the keys and starts a second, validating
 * listing for those not validated yet. Once nothing is left to validate, checkKeyUsage() decides
 * whether OK is enabled, and the same function drives row icons and tooltips. While jobs run, the
 * view is disabled and its selection signals are disconnected; mListJobCount counts the
 * outstanding jobs, and the last result undoes both.
 */
#include "widgets/keyselectiondialog.h"

#include "environment/compliance.h"
#include "environment/i18n_p.h"
#include "environment/keyhelpers.h"
#include "environment/librarylog.h"
#include "presentation/formatting_dates.h"
#include "presentation/formatting_ids.h"
#include "presentation/formatting_import.h"
#include "presentation/formatting_names.h"
#include "widgets/keylistview.h"
#include "widgets/progressdialog.h"

#include <qgpgme/keylistjob.h>
#include <qgpgme/protocol.h>

#include <zf/zfconfiggroup.h>
#include <zf/zfmessagebox.h>
#include <zf/zfsharedconfig.h>

#include <gpgme++/keylistresult.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace
{
using Tamber::KeySelectionDialog;
using Tamber::translationDomain;

// Each change of the search text restarts this delay, so the rows are filtered 250 ms after the
// last keystroke and not once per character.
constexpr int searchDelayMs = 250;
// Used by slotSelectionChanged(): several selection changes in a row end in a single check, which
// may start backend jobs.
constexpr int selectionCheckDelayMs = 250;

// Shared by setUpUI(), which reads the saved size and header state, and the destructor, which
// writes them; both must use the same group.
const QString &stateGroupName()
{
    static const QString name = QStringLiteral("Key Selection Dialog");
    return name;
}

QString translated(const char *text)
{
    return zfi18ndS(translationDomain, text);
}

QString unknownText()
{
    return zfxi18ndS(translationDomain, "<placeholder>unknown</placeholder>");
}

// Text of the first user ID. For OpenPGP it is free UTF-8 text, and a null or empty ID gives an
// empty string, which toolTip() replaces with "unknown". For other protocols the ID is a
// distinguished name and is formatted as such.
QString userIDText(const GpgME::Key &key)
{
    const char *const uid = key.userID(0).id();
    if (key.protocol() == GpgME::OpenPGP) {
        return uid && *uid ? QString::fromUtf8(uid) : QString();
    }
    return Tamber::Formatting::prettyDN(uid);
}

// The key itself records the mode it was listed with, so this tells a row from the plain listing
// apart from one refreshed by a validating listing. slotCheckSelection() relies on it to decide
// what still has to be validated.
bool listedWithValidation(const GpgME::Key &key)
{
    return key.keyListMode() & GpgME::Validate;
}

// True only if secret keys are asked for without public ones. A mask holding both flags places no
// restriction, so the listing and checkKeyUsage() then accept keys without a secret part.
bool secretKeysOnly(unsigned int keyUsage)
{
    return (keyUsage & KeySelectionDialog::SecretKeys) && !(keyUsage & KeySelectionDialog::PublicKeys);
}

// Tests the key against each flag set in the mask and stops at the first failure, so the status
// names one reason even if several apply. When a status string is passed it is set on success too.
// A flag that is not set is not tested; a mask of 0 therefore accepts any key.
bool checkKeyUsage(const GpgME::Key &key, unsigned int keyUsage, QString *statusString = nullptr)
{
    const auto fail = [statusString](const char *status, const char *debugText) {
        if (statusString) {
            *statusString = translated(status);
        }
        qCDebug(TAMBER_UI_LOG) << "checkKeyUsage(): " << debugText;
        return false;
    };
    if (keyUsage & KeySelectionDialog::ValidKeys) {
        if (key.isInvalid()) {
            // Invalidity counts only for a key listed with validation. A key from the plain
            // listing that reports itself invalid is logged and goes on to the expiry, revocation
            // and disabled tests.
            if (listedWithValidation(key)) {
                return fail("The key is not valid.", "key is invalid");
            }
            qCDebug(TAMBER_UI_LOG) << "checkKeyUsage(): key is invalid - ignoring";
        }
        if (key.isExpired()) {
            return fail("The key is expired.", "key is expired");
        }
        if (key.isRevoked()) {
            return fail("The key is revoked.", "key is revoked");
        }
        if (key.isDisabled()) {
            return fail("The key is disabled.", "key is disabled");
        }
    }
    if ((keyUsage & KeySelectionDialog::EncryptionKeys) && !Tamber::keyHasEncrypt(key)) {
        return fail("The key is not designated for encryption.", "key can't encrypt");
    }
    if ((keyUsage & KeySelectionDialog::SigningKeys) && !Tamber::keyHasSign(key)) {
        return fail("The key is not designated for signing.", "key can't sign");
    }
    if ((keyUsage & KeySelectionDialog::CertificationKeys) && !Tamber::keyHasCertify(key)) {
        return fail("The key is not designated for certifying.", "key can't certify");
    }
    if ((keyUsage & KeySelectionDialog::AuthenticationKeys) && !Tamber::keyHasAuthenticate(key)) {
        return fail("The key is not designated for authentication.", "key can't authenticate");
    }
    if (secretKeysOnly(keyUsage) && !key.hasSecret()) {
        return fail("The key is not secret.", "key isn't secret");
    }
    // Trust is tested for OpenPGP keys without a secret part; S/MIME keys and the user's own keys
    // skip it. One user ID that is not revoked and has at least marginal validity is enough: a key
    // with one revoked Full ID and one Marginal ID passes, while one with only the revoked Full ID
    // fails.
    if ((keyUsage & KeySelectionDialog::TrustedKeys) && key.protocol() == GpgME::OpenPGP && !key.hasSecret()) {
        const std::vector<GpgME::UserID> uids = key.userIDs();
        const bool trusted = std::any_of(uids.begin(), uids.end(), [](const GpgME::UserID &uid) {
            return !uid.isRevoked() && uid.validity() >= GpgME::UserID::Marginal;
        });
        if (!trusted) {
            return fail("The key is not trusted enough.", "key has no UIDs with validity >= Marginal");
        }
    }
    if (statusString) {
        *statusString = translated("The key can be used.");
    }
    return true;
}

// True for an empty list, since no key fails. The callers that decide about OK therefore test for
// an empty selection themselves.
bool checkKeyUsage(const std::vector<GpgME::Key> &keys, unsigned int keyUsage)
{
    return std::all_of(keys.begin(), keys.end(), [keyUsage](const GpgME::Key &key) {
        return checkKeyUsage(key, keyUsage);
    });
}

// Supplies the view with titles, widths, texts, tooltips and icons for two columns, key ID and
// user ID. It keeps its own copy of the usage mask from construction, so changing the dialog's
// mask later would not reach it.
class ColumnStrategy : public Tamber::KeyListView::ColumnStrategy
{
public:
    explicit ColumnStrategy(unsigned int keyUsage)
        : mKeyGoodPix(QStringLiteral(":/libcorvane/key_ok"))
        , mKeyBadPix(QStringLiteral(":/libcorvane/key_bad"))
        , mKeyUnknownPix(QStringLiteral(":/libcorvane/key_unknown"))
        , mKeyValidPix(QStringLiteral(":/libcorvane/key"))
        , mKeyUsage(keyUsage)
    {
        // A mask of 0 restricts nothing in checkKeyUsage(), yet it also makes init() choose no
        // backend, so the dialog would have nothing to list.
        if (keyUsage == 0) {
            qCWarning(TAMBER_UI_LOG) << "KeySelectionDialog: keyUsage == 0. You want to use AllKeys instead.";
        }
    }

    QString title(int column) const override
    {
        switch (column) {
        case 0:
            return translated("Key ID");
        case 1:
            return translated("User ID");
        default:
            return QString();
        }
    }

    int width(int column, const QFontMetrics &metrics) const override
    {
        // Only the key ID column has a computed width; the others fall back to the base class.
        if (column != 0) {
            return Tamber::KeyListView::ColumnStrategy::width(column, metrics);
        }
        int maxWidth = 0;
        for (char c = '0'; c <= '9'; ++c) {
            maxWidth = std::max(maxWidth, metrics.boundingRect(QLatin1Char(c)).width());
        }
        for (char c = 'A'; c <= 'F'; ++c) {
            maxWidth = std::max(maxWidth, metrics.boundingRect(QLatin1Char(c)).width());
        }
        // Room for eight digits of the widest hexadecimal glyph plus a fixed 32 pixels. If the
        // widest of 0-9 and A-F is 9 pixels, the column gets 8 * 9 + 32 = 104 pixels.
        return 8 * maxWidth + 32;
    }

    QString text(const GpgME::Key &key, int column) const override
    {
        switch (column) {
        case 0:
            if (const char *const keyID = key.keyID()) {
                return Tamber::Formatting::prettyID(keyID);
            }
            return unknownText();
        case 1:
            return userIDText(key);
        default:
            return QString();
        }
    }

    // Gives an accessible form for the key ID only. An empty result is returned for the user ID
    // column and for a key without an ID.
    QString accessibleText(const GpgME::Key &key, int column) const override
    {
        if (column == 0) {
            if (const char *const keyID = key.keyID()) {
                return Tamber::Formatting::accessibleHexID(keyID);
            }
        }
        return QString();
    }

    // Rich text: every value from the key is escaped, a user ID may hold mark-up.
    QString toolTip(const GpgME::Key &key, int) const override
    {
        const QString uid = userIDText(key);
        const QString shownUid = (uid.isEmpty() ? translated("unknown") : uid).toHtmlEscaped();
        QString html = QStringLiteral("<qt><p style=\"style='white-space:pre'\">");
        if (key.protocol() == GpgME::OpenPGP) {
            html += zfi18ndS(translationDomain, "OpenPGP key for <b>%1</b>", shownUid);
        } else {
            html += zfi18ndS(translationDomain, "S/MIME key for <b>%1</b>", shownUid);
        }
        html += QStringLiteral("</p><table>");

        // Both arguments go into one arg() call, which replaces the markers in a single pass. With
        // two chained calls, a value that itself contains "%2" would be altered. The value is
        // inserted as it is, so callers must escape whatever comes from the key.
        const auto row = [&html](const QString &label, const QString &value) {
            html += QStringLiteral("<tr><td align=\"right\"><b>%1: </b></td><td>%2</td></tr>").arg(label, value);
        };
        const GpgME::Subkey subkey = key.subkey(0);
        row(translated("Valid from"), Tamber::Formatting::creationDateString(subkey).toHtmlEscaped());
        row(translated("Valid until"), Tamber::Formatting::expirationDateString(subkey, QString()).toHtmlEscaped());
        const char *const fingerprint = key.primaryFingerprint();
        row(zfi18ndcS(translationDomain, "Key fingerprint", "Fingerprint"),
            fingerprint ? QString::fromLatin1(fingerprint).toHtmlEscaped() : translated("unknown"));
        if (key.protocol() != GpgME::OpenPGP) {
            const char *const issuer = key.issuerName();
            row(zfi18ndcS(translationDomain, "Key issuer", "Issuer"),
                issuer ? Tamber::Formatting::prettyDN(issuer).toHtmlEscaped() : translated("unknown"));
        }
        QString status;
        // Uses the same mask as icon(). The status comes from the translated strings in
        // checkKeyUsage() and not from the key, so it is inserted without escaping; a failure is
        // shown in bold.
        const bool usable = checkKeyUsage(key, mKeyUsage, &status);
        row(zfi18ndcS(translationDomain, "Key status", "Status"),
            usable ? status : QStringLiteral("<b>") + status + QStringLiteral("</b>"));
        if (Tamber::DeVSCompliance::isActive()) {
            row(zfi18ndcS(translationDomain, "Compliance of key", "Compliance"),
                Tamber::DeVSCompliance::name(key.isDeVs()).toHtmlEscaped());
        }
        html += QStringLiteral("</table></qt>");
        return html;
    }

    // The order of the tests matters. A key that was not validated shows the unknown icon before
    // its usage is looked at, because its validity is not established yet. A validated key that
    // fails the usage check is bad whatever its validity, and only OpenPGP keys go on to the
    // validity of their user ID.
    QIcon icon(const GpgME::Key &key, int column) const override
    {
        if (column != 0) {
            return QIcon();
        }
        if (!listedWithValidation(key)) {
            return mKeyUnknownPix;
        }
        if (!checkKeyUsage(key, mKeyUsage)) {
            return mKeyBadPix;
        }
        if (key.protocol() != GpgME::OpenPGP) {
            return mKeyGoodPix;
        }
        // Looks at the first user ID alone, unlike the TrustedKeys test in checkKeyUsage(), which
        // accepts any user ID that is good enough. The two can therefore differ for a key with
        // several user IDs.
        switch (key.userID(0).validity()) {
        case GpgME::UserID::Marginal:
        case GpgME::UserID::Full:
        case GpgME::UserID::Ultimate:
            // With compliance mode active, a sufficiently valid key that is not compliant gets the
            // plain key icon in place of the good one.
            if (Tamber::DeVSCompliance::isActive() && !key.isDeVs()) {
                return mKeyValidPix;
            }
            return mKeyGoodPix;
        case GpgME::UserID::Never:
            return mKeyValidPix;
        default:
            return mKeyUnknownPix;
        }
    }

private:
    const QIcon mKeyGoodPix;
    const QIcon mKeyBadPix;
    const QIcon mKeyUnknownPix;
    const QIcon mKeyValidPix;
    const unsigned int mKeyUsage;
};

// Turns the displayed key ID back into bare upper-case digits for prefix comparison: "1234 abcd"
// becomes "1234ABCD". Without removing the spaces, a search for "1234AB" would miss that row.
QString keyIDText(const QTreeWidgetItem *item)
{
    QString text = item->text(0);
    text.remove(QLatin1Char(' '));
    return text.toUpper();
}

// Checks every user ID of the key, so a row can match through an address that its User ID column
// does not show. User IDs without text are skipped.
bool anyUserIDMatches(const GpgME::Key &key, const QRegularExpression &expression)
{
    const std::vector<GpgME::UserID> uids = key.userIDs();
    return std::any_of(uids.begin(), uids.end(), [&expression](const GpgME::UserID &uid) {
        const char *const id = uid.id();
        return id && expression.match(QString::fromUtf8(id)).hasMatch();
    });
}

// Matches the text at a word boundary, ignoring case: "ali" finds "Alice" but not "Natalie". The
// input is escaped, so a dot or plus sign typed by the user stands for itself and cannot form an
// invalid pattern.
QRegularExpression wordStartExpression(const QString &text)
{
    return QRegularExpression(QStringLiteral("\\b") + QRegularExpression::escape(text),
                              QRegularExpression::CaseInsensitiveOption);
}

// Keeps the order of the keys and leaves out those without a fingerprint, so the result can be
// shorter than the input. The filter is a plain function pointer; lambdas passed here must not
// capture anything.
QStringList fingerprintsOf(const std::vector<GpgME::Key> &keys, bool (*accept)(const GpgME::Key &))
{
    QStringList result;
    for (const GpgME::Key &key : keys) {
        const char *const fingerprint = key.primaryFingerprint();
        if (fingerprint && *fingerprint && accept(key)) {
            result.push_back(QString::fromLatin1(fingerprint));
        }
    }
    return result;
}
}

namespace Tamber
{
// Sets up both backends but starts no listing. The view stays empty until keys are added with
// setKeys() or a reread is triggered.
KeySelectionDialog::KeySelectionDialog(QWidget *parent, Options options)
    : QDialog(parent)
    , mOpenPGPBackend(QGpgME::openpgp())
    , mSMIMEBackend(QGpgME::smime())
    , mKeyUsage(AllKeys)
{
    setUpUI(options, QString());
}

// The usage mask is set in the initializer list because init() builds the column strategy from it.
// The given keys are kept in mSelectedKeys, and their rows are selected when the first listing
// ends.
KeySelectionDialog::KeySelectionDialog(const QString &title, const QString &text,
                                       const std::vector<GpgME::Key> &selectedKeys, unsigned int keyUsage,
                                       bool extendedSelection, bool rememberChoice, QWidget *parent, bool modal)
    : QDialog(parent)
    , mSelectedKeys(selectedKeys)
    , mKeyUsage(keyUsage)
{
    setWindowTitle(title);
    setModal(modal);
    init(rememberChoice, extendedSelection, text, QString());
}

// Takes keys to preselect as well as a query. The query is stored twice: mSearchText follows the
// search field as the user edits it, while mInitialQuery stays unchanged for the external
// certificate search.
KeySelectionDialog::KeySelectionDialog(const QString &title, const QString &text, const QString &initialQuery,
                                       const std::vector<GpgME::Key> &selectedKeys, unsigned int keyUsage,
                                       bool extendedSelection, bool rememberChoice, QWidget *parent, bool modal)
    : QDialog(parent)
    , mSelectedKeys(selectedKeys)
    , mKeyUsage(keyUsage)
    , mSearchText(initialQuery)
    , mInitialQuery(initialQuery)
{
    setWindowTitle(title);
    setModal(modal);
    init(rememberChoice, extendedSelection, text, initialQuery);
}

// Starts with a query but no preselected keys, so nothing is selected after the first listing
// until the user picks a row.
KeySelectionDialog::KeySelectionDialog(const QString &title, const QString &text, const QString &initialQuery,
                                       unsigned int keyUsage, bool extendedSelection, bool rememberChoice,
                                       QWidget *parent, bool modal)
    : QDialog(parent)
    , mKeyUsage(keyUsage)
    , mSearchText(initialQuery)
    , mInitialQuery(initialQuery)
{
    setWindowTitle(title);
    setModal(modal);
    init(rememberChoice, extendedSelection, text, initialQuery);
}

// Cancels jobs that are still running. Finished jobs have deleted themselves and left a null
// QPointer in the list, hence the test before each cancel. Size and header layout are saved
// whether the dialog was accepted or rejected.
KeySelectionDialog::~KeySelectionDialog()
{
    disconnectSignals();
    for (const QPointer<QGpgME::Job> &job : std::as_const(mRunningJobs)) {
        if (job) {
            job->slotCancel();
        }
    }
    ZfConfigGroup dialogConfig(ZfSharedConfig::openStateConfig(), stateGroupName());
    dialogConfig.writeEntry("Dialog size", size());
    dialogConfig.writeEntry("header", mKeyListView->header()->saveState());
    dialogConfig.sync();
}

// Common part of the constructors that list keys at once. The widgets must exist before setText()
// and slotRereadKeys() use them, and the backends must be chosen before the listing starts,
// because slotRereadKeys() skips a null backend.
void KeySelectionDialog::init(bool rememberChoice, bool extendedSelection, const QString &text,
                              const QString &initialQuery)
{
    Options options = {RereadKeys, ExternalCertificateManager};
    options.setFlag(ExtendedSelection, extendedSelection);
    options.setFlag(RememberChoice, rememberChoice);

    setUpUI(options, initialQuery);
    setText(text);

    // A backend is set only if the mask asks for its protocol; this is what limits the listing to
    // OpenPGP or S/MIME keys.
    if (mKeyUsage & OpenPGPKeys) {
        mOpenPGPBackend = QGpgME::openpgp();
    }
    if (mKeyUsage & SMIMEKeys) {
        mSMIMEBackend = QGpgME::smime();
    }

    slotRereadKeys();
}

// Builds the widgets and wires them up; must run once, before any method that touches the view,
// the timers or the OK button. The mask has to be set by then, since the column strategy copies
// it.
void KeySelectionDialog::setUpUI(Options options, const QString &initialQuery)
{
    auto *const mainLayout = new QVBoxLayout(this);
    auto *const page = new QFrame(this);
    auto *const buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    mainLayout->addWidget(page);
    mainLayout->addWidget(buttonBox);

    mOkButton = buttonBox->button(QDialogButtonBox::Ok);
    mOkButton->setDefault(true);
    mOkButton->setShortcut(Qt::CTRL | Qt::Key_Return);

    mCheckSelectionTimer = new QTimer(this);
    mStartSearchTimer = new QTimer(this);

    mTopLayout = new QVBoxLayout(page);
    mTopLayout->setContentsMargins(0, 0, 0, 0);

    mTextLabel = new QLabel(page);
    mTextLabel->setWordWrap(true);
    mTextLabel->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    // The target of a clicked link arrives as the query argument, so a link in the text opens the
    // certificate manager searching for that target.
    connect(mTextLabel, &QLabel::linkActivated, this, &KeySelectionDialog::slotStartCertificateManager);
    mTopLayout->addWidget(mTextLabel);
    // Stays hidden until setText() is given a non-empty text.
    mTextLabel->hide();

    auto *const searchExternalButton = new QPushButton(
        zfi18ndcS(translationDomain, "@action:button", "Search for &External Certificates"), page);
    mTopLayout->addWidget(searchExternalButton, 0, Qt::AlignLeft);
    connect(searchExternalButton, &QPushButton::clicked, this, &KeySelectionDialog::slotStartSearchForExternalCertificates);
    // The external search uses the initial query only, so the button is of no use without one.
    if (initialQuery.isEmpty()) {
        searchExternalButton->hide();
    }

    auto *const searchLayout = new QHBoxLayout;
    mTopLayout->addLayout(searchLayout);
    auto *const searchLabel = new QLabel(zfi18ndcS(translationDomain, "@label:textbox", "&Search for:"), page);
    searchLayout->addWidget(searchLabel);
    auto *const searchText = new QLineEdit(page);
    searchText->setClearButtonEnabled(true);
    // Set before textChanged is connected, so the initial query does not start the search timer.
    // The constructors put it into mSearchText directly, and it takes effect when the first
    // listing ends in slotFilter().
    searchText->setText(initialQuery);
    searchLabel->setBuddy(searchText);
    searchLayout->addWidget(searchText, 1);
    searchText->setFocus();
    connect(searchText, &QLineEdit::textChanged, this, qOverload<const QString &>(&KeySelectionDialog::slotSearch));
    connect(mStartSearchTimer, &QTimer::timeout, this, &KeySelectionDialog::slotFilter);

    mKeyListView = new KeyListView(new ColumnStrategy(mKeyUsage), nullptr, page);
    mKeyListView->setObjectName(QStringLiteral("mKeyListView"));
    mKeyListView->setRootIsDecorated(true);
    mKeyListView->setSortingEnabled(true);
    mKeyListView->header()->setSortIndicatorShown(true);
    mKeyListView->sortByColumn(1, Qt::AscendingOrder);
    // Has to happen before connectSignals(), which picks the signal to connect according to the
    // selection mode.
    if (options & ExtendedSelection) {
        mKeyListView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    }
    mTopLayout->addWidget(mKeyListView, 10);

    if (options & RememberChoice) {
        mRememberCB = new QCheckBox(zfi18ndcS(translationDomain, "@option:check", "&Remember choice"), page);
        mRememberCB->setWhatsThis(translated("<qt><p>If you check this box your choice will be stored and you will not "
                                     "be asked again.</p></qt>"));
        mTopLayout->addWidget(mRememberCB);
    }

    // The timer carries no item, so the check is run with a null one and takes the selection from
    // the rows.
    connect(mCheckSelectionTimer, &QTimer::timeout, this, [this]() {
        slotCheckSelection(nullptr);
    });
    // These are the connections that get cut during a listing. The double-click and context menu
    // connections below are made once and stay in place.
    connectSignals();
    connect(mKeyListView, &KeyListView::doubleClicked, this, &KeySelectionDialog::slotTryOk);
    connect(mKeyListView, &KeyListView::contextMenu, this, &KeySelectionDialog::slotRMB);

    if (options & RereadKeys) {
        QPushButton *const button =
            buttonBox->addButton(zfi18ndcS(translationDomain, "@action:button", "&Reread Keys"), QDialogButtonBox::ActionRole);
        connect(button, &QPushButton::clicked, this, &KeySelectionDialog::slotRereadKeys);
    }
    if (options & ExternalCertificateManager) {
        QPushButton *const button = buttonBox->addButton(
            zfi18ndcS(translationDomain, "@action:button", "&Start Certificate Manager"), QDialogButtonBox::ActionRole);
        // clicked() passes a bool, which does not fit the query parameter; the lambda starts the
        // manager without a query.
        connect(button, &QPushButton::clicked, this, [this]() {
            slotStartCertificateManager();
        });
    }
    connect(mOkButton, &QPushButton::clicked, this, &KeySelectionDialog::slotOk);
    connect(buttonBox->button(QDialogButtonBox::Cancel), &QPushButton::clicked, this, &KeySelectionDialog::slotCancel);
    mTopLayout->activate();

    if (qApp) {
        const ZfConfigGroup dialogConfig(ZfSharedConfig::openStateConfig(), stateGroupName());
        const QSize dialogSize = dialogConfig.readEntry("Dialog size", sizeHint());
        const QByteArray headerState = dialogConfig.readEntry("header", QByteArray());
        // Restored after the default sorting by user ID was set up above, so a saved header layout
        // takes precedence over it. Without saved state the defaults remain.
        if (!headerState.isEmpty()) {
            mKeyListView->header()->restoreState(headerState);
        }
        resize(dialogSize);
    }
}

void KeySelectionDialog::setText(const QString &text)
{
    mTextLabel->setText(text);
    mTextLabel->setVisible(!text.isEmpty());
}

// Adds the keys to whatever is already listed; nothing is removed first.
void KeySelectionDialog::setKeys(const std::vector<GpgME::Key> &keys)
{
    for (const GpgME::Key &key : keys) {
        mKeyListView->slotAddKey(key);
    }
}

// Does nothing when already connected, since a second connection would make Qt call the slot twice
// for each change.
void KeySelectionDialog::connectSignals()
{
    if (mSignalsConnected) {
        return;
    }
    // With multiple selection the signal names no item, and the check is delayed by a timer. With
    // single selection the view hands over the item and the check runs at once.
    if (mKeyListView->isMultiSelection()) {
        connect(mKeyListView, &QTreeWidget::itemSelectionChanged, this, &KeySelectionDialog::slotSelectionChanged);
    } else {
        connect(mKeyListView, &KeyListView::selectionChanged, this,
                qOverload<KeyListViewItem *>(&KeySelectionDialog::slotCheckSelection));
    }
    mSignalsConnected = true;
}

// Must cut exactly what connectSignals() made, so the selection mode must not change while the
// signals are connected.
void KeySelectionDialog::disconnectSignals()
{
    if (!mSignalsConnected) {
        return;
    }
    if (mKeyListView->isMultiSelection()) {
        disconnect(mKeyListView, &QTreeWidget::itemSelectionChanged, this, &KeySelectionDialog::slotSelectionChanged);
    } else {
        disconnect(mKeyListView, &KeyListView::selectionChanged, this,
                   qOverload<KeyListViewItem *>(&KeySelectionDialog::slotCheckSelection));
    }
    mSignalsConnected = false;
}

// Meant for single selection: with multiple selection, or with nothing selected, it returns a null
// key. That key is static because a reference is returned.
const GpgME::Key &KeySelectionDialog::selectedKey() const
{
    static const GpgME::Key nullKey;
    if (mKeyListView->isMultiSelection()) {
        return nullKey;
    }
    const KeyListViewItem *const item = mKeyListView->selectedItem();
    return item ? item->key() : nullKey;
}

const std::vector<GpgME::Key> &KeySelectionDialog::selectedKeys() const
{
    return mSelectedKeys;
}

// Empty when selectedKey() returns the null key, which includes any dialog with multiple
// selection; fingerprints() covers that case.
QString KeySelectionDialog::fingerprint() const
{
    return QString::fromLatin1(selectedKey().primaryFingerprint());
}

// Reflects mSelectedKeys as slotCheckSelection() last filled it, not the rows selected at this
// moment.
QStringList KeySelectionDialog::fingerprints() const
{
    return fingerprintsOf(mSelectedKeys, [](const GpgME::Key &) {
        return true;
    });
}

QStringList KeySelectionDialog::pgpKeyFingerprints() const
{
    return fingerprintsOf(mSelectedKeys, [](const GpgME::Key &key) {
        return key.protocol() == GpgME::OpenPGP;
    });
}

QStringList KeySelectionDialog::smimeFingerprints() const
{
    return fingerprintsOf(mSelectedKeys, [](const GpgME::Key &key) {
        return key.protocol() == GpgME::CMS;
    });
}

// False as well when the dialog was built without the check box.
bool KeySelectionDialog::rememberSelection() const
{
    return mRememberCB && mRememberCB->isChecked();
}

// Lists all keys of the chosen backends again, without validation. Ends in slotKeyListResult()
// once the last job has reported.
void KeySelectionDialog::slotRereadKeys()
{
    mKeyListView->clear();
    mListJobCount = 0;
    mTruncated = 0;
    // The new rows come from a plain listing, so every key may be validated once more; with the
    // old entries left in, selecting such a key would count as unconfirmed and keep OK disabled.
    mValidationRequested.clear();
    mSavedOffsetY = mKeyListView->verticalScrollBar()->value();

    // Rows are about to be added, and the selection is set by code afterwards; neither should
    // trigger a check of a half-filled list.
    disconnectSignals();
    mKeyListView->setEnabled(false);

    if (mOpenPGPBackend) {
        startKeyListJobForBackend(mOpenPGPBackend, {}, false);
    }
    if (mSMIMEBackend) {
        startKeyListJobForBackend(mSMIMEBackend, {}, false);
    }

    // Only jobs that really started are counted. At zero no result will arrive to end the listing,
    // so the view and the signals have to be restored here.
    if (mListJobCount == 0) {
        mKeyListView->setEnabled(true);
        ZfMessageBox::information(this, translated("No backends found for listing keys. Check your installation."),
                                  zfi18ndcS(translationDomain, "@title:window", "Key Listing Failed"));
        connectSignals();
    }
}

void KeySelectionDialog::slotStartCertificateManager(const QString &query)
{
    QStringList args;
    if (!query.isEmpty()) {
        // "--search" takes the query as its value, so a query that starts with "-" is no option.
        args << QStringLiteral("--search") << query;
    }
    const QString executable = QStandardPaths::findExecutable(QStringLiteral("corvane"));
    if (executable.isEmpty()) {
        qCWarning(TAMBER_UI_LOG) << "Could not find corvane executable in PATH";
        ZfMessageBox::error(this, translated("Could not start certificate manager; please check your installation."),
                            zfi18ndcS(translationDomain, "@title:window", "Certificate Manager Error"));
        return;
    }
    // Started directly, never through a shell.
    QProcess::startDetached(executable, args);
    qCDebug(TAMBER_UI_LOG) << "\nslotStartCertManager(): certificate manager started.";
}

void KeySelectionDialog::slotStartSearchForExternalCertificates()
{
    slotStartCertificateManager(mInitialQuery);
}

// The message is rich text, so the backend's error text is escaped before it is inserted.
void KeySelectionDialog::showListingError(const GpgME::Error &error)
{
    ZfMessageBox::error(this,
                        zfi18ndS(translationDomain,
                                 "<qt><p>An error occurred while fetching the keys from the backend:</p><p><b>%1</b></p></qt>",
                                 Formatting::errorAsString(error).toHtmlEscaped()),
                        zfi18ndcS(translationDomain, "@title:window", "Key Listing Failed"));
}

// Starts one job on a backend and counts it in mListJobCount if it started. A plain listing adds
// rows; a validating one refreshes the rows that exist. Callers reset the counter beforehand and
// must handle it still being zero afterwards.
void KeySelectionDialog::startKeyListJobForBackend(const QGpgME::Protocol *backend,
                                                   const std::vector<GpgME::Key> &keys, bool validate)
{
    Q_ASSERT(backend);
    // The first two arguments ask for the local key ring and for no signatures.
    QGpgME::KeyListJob *const job = backend->keyListJob(false, false, validate);
    if (!job) {
        return;
    }
    connect(job, &QGpgME::KeyListJob::result, this, &KeySelectionDialog::slotKeyListResult);
    if (validate) {
        connect(job, &QGpgME::KeyListJob::nextKey, mKeyListView, &KeyListView::slotRefreshKey);
    } else {
        connect(job, &QGpgME::KeyListJob::nextKey, mKeyListView, &KeyListView::slotAddKey);
    }

    QStringList fingerprints;
    for (const GpgME::Key &key : keys) {
        if (const char *const fingerprint = key.primaryFingerprint()) {
            fingerprints.push_back(QString::fromLatin1(fingerprint));
        }
    }

    // An empty pattern list makes the backend return all its keys, which is how slotRereadKeys()
    // uses it. With fingerprints given, only those keys are listed.
    const GpgME::Error error = job->start(fingerprints, secretKeysOnly(mKeyUsage));
    if (error.code() != 0) {
        // Never started, so it will not delete itself.
        delete job;
        showListingError(error);
        return;
    }
    // Finished jobs have left null pointers behind; dropping them keeps the list from growing with
    // each listing.
    mRunningJobs.erase(std::remove(mRunningJobs.begin(), mRunningJobs.end(), nullptr), mRunningJobs.end());
    mRunningJobs.emplace_back(job);
    (void)new ProgressDialog(job, validate ? translated("Checking selected keys...") : translated("Fetching keys..."), this);
    // Paired with the decrement in slotKeyListResult(), which ends the listing when the count is
    // back at zero.
    ++mListJobCount;
}

void KeySelectionDialog::slotKeyListResult(const GpgME::KeyListResult &result)
{
    if (result.error().code() != 0) {
        showListingError(result.error());
    } else if (result.isTruncated()) {
        ++mTruncated;
    }

    // A failed job counts down too, so one failing backend cannot keep the listing open. With two
    // backends the count goes from 2 to 1, which returns here, and then to 0, which completes the
    // listing.
    if (--mListJobCount > 0) {
        return;
    }

    if (mTruncated > 0) {
        ZfMessageBox::information(this,
                                  zfi18ndpS(translationDomain,
                                            "<qt>One backend returned truncated output.<p>Not all available keys are shown</p></qt>",
                                            "<qt>%1 backends returned truncated output.<p>Not all available keys are shown</p></qt>",
                                            mTruncated),
                                  translated("Key List Result"));
    }

    mKeyListView->slotUpdateTimeout();
    mKeyListView->setEnabled(true);
    mListJobCount = 0;
    mTruncated = 0;
    mKeysToCheck.clear();

    // The selection signals are still disconnected here, so clearing the selection does not empty
    // mSelectedKeys before the loop has selected its rows again. Keys that are no longer listed
    // are skipped.
    mKeyListView->clearSelection();
    for (const GpgME::Key &key : std::as_const(mSelectedKeys)) {
        if (KeyListViewItem *item = mKeyListView->itemByFingerprint(QByteArray(key.primaryFingerprint()))) {
            item->setSelected(true);
        }
    }
    // New rows are visible by default; the current search text has to be applied to them.
    slotFilter();
    connectSignals();
    // The signals missed the selection made above, so the check is requested by hand. It reads the
    // keys from the rows again and so picks up those refreshed by a validating listing.
    slotSelectionChanged();

    mKeyListView->verticalScrollBar()->setValue(mSavedOffsetY);
    mSavedOffsetY = 0;
}

void KeySelectionDialog::endListingState()
{
    mKeyListView->setEnabled(true);
    connectSignals();
}

// Starting the timer again while it runs resets it, so the check happens 250 ms after the last
// change.
void KeySelectionDialog::slotSelectionChanged()
{
    qCDebug(TAMBER_UI_LOG) << "KeySelectionDialog::slotSelectionChanged()";
    mCheckSelectionTimer->start(selectionCheckDelayMs);
}

// Rebuilds mSelectedKeys from the view and then either starts validation or sets the state of OK.
// When validation starts, the method returns early and is run again after the results arrive,
// through slotKeyListResult() and the timer.
void KeySelectionDialog::slotCheckSelection(KeyListViewItem *item)
{
    qCDebug(TAMBER_UI_LOG) << "KeySelectionDialog::slotCheckSelection()";
    // The timer is not single-shot, so without this it would fire again every 250 ms.
    mCheckSelectionTimer->stop();

    mSelectedKeys.clear();
    // The item the view names comes first; it is not taken a second time as a selected row.
    if (!mKeyListView->isMultiSelection() && item) {
        mSelectedKeys.push_back(item->key());
    }
    for (int i = 0; i < mKeyListView->topLevelItemCount(); ++i) {
        QTreeWidgetItem *const row = mKeyListView->topLevelItem(i);
        // The type test guards the cast below: only rows of this type hold a key.
        if (row->isSelected() && row != item && row->type() == KeyListViewItem::RTTI) {
            mSelectedKeys.push_back(static_cast<KeyListViewItem *>(row)->key());
        }
    }

    mKeysToCheck.clear();
    bool unconfirmed = false;
    for (const GpgME::Key &key : std::as_const(mSelectedKeys)) {
        if (listedWithValidation(key)) {
            continue;
        }
        // Such a key was already sent to a validating listing and still lacks validation.
        // Requesting it again would repeat listing and check without end, so it only blocks OK.
        if (mValidationRequested.contains(QLatin1String(key.primaryFingerprint()))) {
            unconfirmed = true;
        } else {
            mKeysToCheck.push_back(key);
        }
    }

    if (!mKeysToCheck.empty()) {
        startValidatingKeyListing();
        return;
    }
    // A key its validating listing did not return (deleted meanwhile) cannot be confirmed.
    mOkButton->setEnabled(!mSelectedKeys.empty() && !unconfirmed && checkKeyUsage(mSelectedKeys, mKeyUsage));
}

// Validates the keys in mKeysToCheck, with one job per protocol, since a backend handles only its
// own kind of key. The results refresh the existing rows.
void KeySelectionDialog::startValidatingKeyListing()
{
    if (mKeysToCheck.empty()) {
        return;
    }
    mListJobCount = 0;
    mTruncated = 0;
    // slotKeyListResult() scrolls back to this position when the listing is finished.
    mSavedOffsetY = mKeyListView->verticalScrollBar()->value();

    disconnectSignals();
    mKeyListView->setEnabled(false);

    std::vector<GpgME::Key> openPGPKeys;
    std::vector<GpgME::Key> otherKeys;
    for (const GpgME::Key &key : std::as_const(mKeysToCheck)) {
        // Recorded before any job starts. If no job can be started, the check below finds the
        // selected keys here and does not call this method again, so the two cannot recurse
        // endlessly.
        mValidationRequested.push_back(QString::fromLatin1(key.primaryFingerprint()));
        if (key.protocol() == GpgME::OpenPGP) {
            openPGPKeys.push_back(key);
        } else {
            otherKeys.push_back(key);
        }
    }

    if (!openPGPKeys.empty() && mOpenPGPBackend) {
        startKeyListJobForBackend(mOpenPGPBackend, openPGPKeys, true);
    }
    if (!otherKeys.empty() && mSMIMEBackend) {
        startKeyListJobForBackend(mSMIMEBackend, otherKeys, true);
    }

    if (mListJobCount == 0) {
        // Nothing listed: the list must not stay disabled; the check runs again on what is known.
        endListingState();
        slotCheckSelection(nullptr);
    }
}

// The item must be stored before the menu opens: exec() blocks until the menu closes, and
// slotRecheckKey() runs from inside it. The position has to be in global coordinates.
void KeySelectionDialog::slotRMB(KeyListViewItem *item, const QPoint &position)
{
    if (!item) {
        return;
    }
    mCurrentContextMenuItem = item;
    QMenu menu;
    menu.addAction(translated("Recheck Key"), this, &KeySelectionDialog::slotRecheckKey);
    menu.exec(position);
}

// Lists the key again with validation, so that its row shows what the backend says now.
void KeySelectionDialog::slotRecheckKey()
{
    if (!mCurrentContextMenuItem || mCurrentContextMenuItem->key().isNull()) {
        return;
    }
    // Goes past the record of validated keys on purpose: a recheck lists the key again even if it
    // was validated before. The row need not be selected.
    mKeysToCheck.clear();
    mKeysToCheck.push_back(mCurrentContextMenuItem->key());
    // The key has been taken over, so the pointer to the row is no longer needed and cannot
    // outlive it.
    mCurrentContextMenuItem = nullptr;
    startValidatingKeyListing();
}

// A double-click confirms only if the last collected selection is non-empty and usable; otherwise
// it is ignored without a message.
void KeySelectionDialog::slotTryOk()
{
    if (!mSelectedKeys.empty() && checkKeyUsage(mSelectedKeys, mKeyUsage)) {
        slotOk();
    }
}

void KeySelectionDialog::slotOk()
{
    if (mCheckSelectionTimer->isActive()) {
        // Runs the delayed check now. If that starts a validating listing, it returns without
        // touching the OK button, whose state is then from the earlier selection; this is why the
        // job count is tested as well.
        slotCheckSelection(nullptr);
        // The selection changed since OK was last enabled: one that is unusable, or still being
        // validated, is not confirmed.
        if (!mOkButton->isEnabled() || mListJobCount > 0) {
            return;
        }
    }
    mStartSearchTimer->stop();
    accept();
}

void KeySelectionDialog::slotCancel()
{
    mCheckSelectionTimer->stop();
    mStartSearchTimer->stop();
    reject();
}

// Upper case matches the form keyIDText() returns, which is compared with case. The search in user
// IDs ignores case, so it is not affected.
void KeySelectionDialog::slotSearch(const QString &text)
{
    mSearchText = text.trimmed().toUpper();
    slotSearch();
}

// Restarts the delay, so only the last of several quick changes leads to slotFilter().
void KeySelectionDialog::slotSearch()
{
    mStartSearchTimer->setSingleShot(true);
    mStartSearchTimer->start(searchDelayMs);
}

// Chooses the search by the form of the text. "0XABCD" can only be a key ID and is compared
// without its prefix as "ABCD". "ADA" consists of hexadecimal digits but may also be a name, so
// key IDs and user IDs are both searched. "BOB" is not hexadecimal and is looked up in user IDs
// alone.
void KeySelectionDialog::slotFilter()
{
    if (mSearchText.isEmpty()) {
        showAllItems();
        return;
    }
    static const QRegularExpression keyIdPattern(QStringLiteral("\\A(?:0x)?[A-F0-9]{1,16}\\z"),
                                                 QRegularExpression::CaseInsensitiveOption);
    if (keyIdPattern.match(mSearchText).hasMatch()) {
        if (mSearchText.startsWith(QLatin1String("0X"))) {
            filterByKeyID(mSearchText.mid(2));
        } else {
            filterByKeyIDOrUID(mSearchText);
        }
    } else {
        filterByUID(mSearchText);
    }
}

// Compares from the start of the key ID: "12AB" shows "12AB34CD" but hides "3412ABCD".
void KeySelectionDialog::filterByKeyID(const QString &keyID)
{
    if (keyID.isEmpty()) {
        showAllItems();
        return;
    }
    for (int i = 0; i < mKeyListView->topLevelItemCount(); ++i) {
        QTreeWidgetItem *const row = mKeyListView->topLevelItem(i);
        row->setHidden(!keyIDText(row).startsWith(keyID));
    }
}

// A row stays visible if either its key ID starts with the text or a word in one of its user IDs
// does. The type test comes before the cast, because rows of another type hold no key to search.
void KeySelectionDialog::filterByKeyIDOrUID(const QString &text)
{
    const QRegularExpression expression = wordStartExpression(text);
    for (int i = 0; i < mKeyListView->topLevelItemCount(); ++i) {
        QTreeWidgetItem *const row = mKeyListView->topLevelItem(i);
        const bool shown = keyIDText(row).startsWith(text)
            || (row->type() == KeyListViewItem::RTTI
                && anyUserIDMatches(static_cast<KeyListViewItem *>(row)->key(), expression));
        row->setHidden(!shown);
    }
}

// Rows of another type than key items are hidden, as they have no user ID that could match.
void KeySelectionDialog::filterByUID(const QString &text)
{
    const QRegularExpression expression = wordStartExpression(text);
    for (int i = 0; i < mKeyListView->topLevelItemCount(); ++i) {
        QTreeWidgetItem *const row = mKeyListView->topLevelItem(i);
        const bool shown =
            row->type() == KeyListViewItem::RTTI && anyUserIDMatches(static_cast<KeyListViewItem *>(row)->key(), expression);
        row->setHidden(!shown);
    }
}

// Undoes an earlier filter when the search text is empty; rows hidden before would otherwise stay
// hidden.
void KeySelectionDialog::showAllItems()
{
    for (int i = 0; i < mKeyListView->topLevelItemCount(); ++i) {
        mKeyListView->topLevelItem(i)->setHidden(false);
    }
}
}
