/*
 * Shows one LDAP server configuration in a form and builds a new configuration from what the form
 * holds. The constructor creates the widgets, connects their signals and then brings the form into
 * a consistent state; setKeyserver() fills it and keyserver() reads it back. Nearly every change
 * of an input that affects others runs updateWidgets(), which derives the port shown, the enabled
 * inputs, the host error and the state of the Ok button afresh from the widgets. The ids of the
 * radio buttons are the values of the configuration's enums, which links the form to the data
 * without a mapping table. The window size is kept in the state configuration from one dialog to
 * the next.
 */
#include "backendconfig/editdirectoryservicedialog.h"

#include "backendconfig/keyserverconfig.h"
#include "environment/engineversion.h"
#include "environment/i18n_p.h"

#include <zf/zfcollapsiblegroupbox.h>
#include <zf/zfcolorscheme.h>
#include <zf/zfconfiggroup.h>
#include <zf/zfguiitem.h>
#include <zf/zfpasswordlineedit.h>
#include <zf/zfsharedconfig.h>
#include <zf/zfstandardguiitem.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QUrl>
#include <QVBoxLayout>

namespace Tamber
{
namespace
{
// The standard ports of LDAP and of LDAP inside a TLS tunnel.
constexpr int defaultLdapPort = 389;
constexpr int defaultLdapTlsPort = 636;

// The size is stored under these names, so changing one loses the size remembered so far.
const char stateGroupName[] = "EditDirectoryServiceDialog";
const char sizeEntry[] = "Size";

// Older engines do not know the authentication and connection flags; the texts say so.
bool engineHasLdapFlags()
{
    return engineIsVersion(2, 2, 28, GpgME::GpgSMEngine);
}

// Takes the button id, that is, the enum value as int. STARTTLS begins on the ordinary LDAP port
// and switches to TLS there, so only the tunnel has its own port: TunnelThroughTLS gives 636, any
// other value 389.
int defaultPort(int connection)
{
    return connection == int(KeyserverConnection::TunnelThroughTLS) ? defaultLdapTlsPort : defaultLdapPort;
}

QString tooltip(const char *text)
{
    return zfi18ndcS(translationDomain, "@info:tooltip", text);
}

// The id must be the int value of the enum that the button stands for, because keyserver() casts
// checkedId() back to that enum. The button starts without a parent and gets one when it joins the
// layout, which must already be installed on a widget.
QRadioButton *addRadioButton(QButtonGroup *group, QLayout *layout, int id, const QString &text, const QString &toolTip)
{
    auto button = new QRadioButton(text);
    button->setToolTip(toolTip);
    group->addButton(button, id);
    layout->addWidget(button);
    return button;
}

// The edit has no parent yet; the caller must add it to an installed layout, which gives it one
// and so an owner.
QLineEdit *newLineEdit(const char *objectName, const QString &toolTip)
{
    auto edit = new QLineEdit;
    edit->setObjectName(QLatin1String(objectName));
    edit->setClearButtonEnabled(true);
    edit->setToolTip(toolTip);
    return edit;
}
}

// Holds pointers to the inputs that are read or changed after construction. The dialog's widget
// tree owns them, so nothing is deleted here.
class EditDirectoryServiceDialog::Private
{
public:
    explicit Private(EditDirectoryServiceDialog *q);

    // Creates the widgets and sets the fields; it connects nothing. It must run once, before any
    // other method of this class that uses an input.
    void setUpUi();
    // Can be called at any time after setUpUi(); a second call without a change in between alters
    // nothing.
    void updateWidgets();
    bool hostIsWellFormed() const;
    void restoreSize();
    void saveSize();

    EditDirectoryServiceDialog *const q;
    QLineEdit *hostEdit = nullptr;
    QSpinBox *portSpinBox = nullptr;
    QCheckBox *useDefaultPortCheckBox = nullptr;
    QButtonGroup *authenticationGroup = nullptr;
    QLineEdit *userEdit = nullptr;
    ZfPasswordLineEdit *passwordEdit = nullptr;
    QButtonGroup *connectionGroup = nullptr;
    ZfCollapsibleGroupBox *advancedSettings = nullptr;
    QLineEdit *baseDnEdit = nullptr;
    QLineEdit *additionalFlagsEdit = nullptr;
    QDialogButtonBox *buttonBox = nullptr;
    QLabel *invalidHostLabel = nullptr;
};

EditDirectoryServiceDialog::Private::Private(EditDirectoryServiceDialog *q)
    : q(q)
{
}

void EditDirectoryServiceDialog::Private::setUpUi()
{
    // The engine version changes two texts and nothing else: the choices stay selectable with an
    // older engine.
    const bool hasLdapFlags = engineHasLdapFlags();
    auto mainLayout = new QVBoxLayout(q);

    {
        auto hostWidget = new QWidget(q);
        auto grid = new QGridLayout(hostWidget);
        grid->setContentsMargins(0, 0, 0, 0);
        // The third column takes the spare width, so the port box stays narrow beside its check
        // box.
        grid->setColumnStretch(2, 1);

        grid->addWidget(new QLabel(zfi18ndS(translationDomain, "Host:"), hostWidget), 0, 0);
        hostEdit = newLineEdit("hostEdit", tooltip("Enter the name or IP address of the server hosting the directory service."));
        // The column span of -1 extends the edit to the right edge, over the columns of the port
        // box and the check box below.
        grid->addWidget(hostEdit, 0, 1, 1, -1);

        invalidHostLabel = new QLabel(hostWidget);
        invalidHostLabel->setText(
            zfi18ndcS(translationDomain, "@info:label", "Error: Enter a hostname in the correct format, like ldap.example.com."));
        QPalette palette = invalidHostLabel->palette();
        ZfColorScheme::adjustBackground(palette, ZfColorScheme::NegativeBackground, QPalette::Window, ZfColorScheme::View);
        ZfColorScheme::adjustForeground(palette, ZfColorScheme::NegativeText, QPalette::WindowText, ZfColorScheme::View);
        invalidHostLabel->setPalette(palette);
        // A label does not paint its background by default; without this the background colour set
        // above would not show.
        invalidHostLabel->setAutoFillBackground(true);
        invalidHostLabel->setWordWrap(true);
        invalidHostLabel->setVisible(false);
        grid->addWidget(invalidHostLabel, 1, 1, 1, 2);

        grid->addWidget(new QLabel(zfi18ndS(translationDomain, "Port:"), hostWidget), 2, 0);
        portSpinBox = new QSpinBox(hostWidget);
        portSpinBox->setObjectName(QStringLiteral("portSpinBox"));
        // The range has no value for "default", which the configuration writes as port -1; the
        // check box carries that state instead.
        portSpinBox->setRange(1, 65535);
        portSpinBox->setToolTip(tooltip("<b>(Optional, the default is fine in most cases)</b> "
                                        "Pick the port number the directory service is listening on."));
        grid->addWidget(portSpinBox, 2, 1);
        useDefaultPortCheckBox = new QCheckBox(zfi18ndS(translationDomain, "Use default"), hostWidget);
        useDefaultPortCheckBox->setObjectName(QStringLiteral("useDefaultPortCheckBox"));
        useDefaultPortCheckBox->setChecked(true);
        grid->addWidget(useDefaultPortCheckBox, 2, 2);

        mainLayout->addWidget(hostWidget);
    }

    {
        auto groupBox = new QGroupBox(zfi18ndS(translationDomain, "Authentication"), q);
        auto layout = new QVBoxLayout(groupBox);
        // The group draws nothing; it keeps one button checked at a time and maps buttons to ids.
        authenticationGroup = new QButtonGroup(q);
        authenticationGroup->setObjectName(QStringLiteral("authenticationGroup"));
        // One choice is checked from the start, and an exclusive group does not let the user clear
        // it, so checkedId() gives a real enum value and not -1.
        addRadioButton(authenticationGroup, layout, int(KeyserverAuthentication::Anonymous), zfi18ndS(translationDomain, "Anonymous"),
                       tooltip("Use an anonymous LDAP server that does not require authentication."))
            ->setChecked(true);
        addRadioButton(authenticationGroup, layout, int(KeyserverAuthentication::ActiveDirectory),
                       hasLdapFlags ? zfi18ndS(translationDomain, "Authenticate via Active Directory")
                                    : zfi18ndS(translationDomain, "Authenticate via Active Directory (requires GnuPG 2.2.28 or later)"),
                       tooltip("On Windows, authenticate to the LDAP server using the Active Directory with the current user."));
        addRadioButton(authenticationGroup, layout, int(KeyserverAuthentication::Password),
                       zfi18ndS(translationDomain, "Authenticate with user and password"),
                       tooltip("Authenticate to the LDAP server with your LDAP credentials."));

        // User and password share one container inside the group box, below the radio button they
        // belong to.
        auto credentials = new QWidget(groupBox);
        auto grid = new QGridLayout(credentials);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setColumnStretch(1, 1);
        grid->addWidget(new QLabel(zfi18ndS(translationDomain, "User:"), credentials), 0, 0);
        userEdit = newLineEdit("userEdit", tooltip("Enter your LDAP user resp. Bind DN for authenticating to the LDAP server."));
        grid->addWidget(userEdit, 0, 1);
        grid->addWidget(new QLabel(zfi18ndS(translationDomain, "Password:"), credentials), 1, 0);
        passwordEdit = new ZfPasswordLineEdit(credentials);
        passwordEdit->setObjectName(QStringLiteral("passwordEdit"));
        passwordEdit->setClearButtonEnabled(true);
        passwordEdit->setToolTip(zfxi18ndcS(translationDomain, "@info:tooltip",
                                            "Enter your password for authenticating to the LDAP server.<nl/>"
                                            "<warning>The password will be saved in the clear in a configuration file "
                                            "in your home directory.</warning>"));
        grid->addWidget(passwordEdit, 1, 1);
        layout->addWidget(credentials);

        mainLayout->addWidget(groupBox);
    }

    {
        auto groupBox = new QGroupBox(hasLdapFlags ? zfi18ndS(translationDomain, "Connection Security")
                                                   : zfi18ndS(translationDomain, "Connection Security (requires GnuPG 2.2.28 or later)"),
                                      q);
        auto layout = new QVBoxLayout(groupBox);
        connectionGroup = new QButtonGroup(q);
        connectionGroup->setObjectName(QStringLiteral("connectionGroup"));
        // As with authentication, an initial choice keeps checkedId() valid; updateWidgets() needs
        // it to find the default port.
        addRadioButton(connectionGroup, layout, int(KeyserverConnection::Default),
                       zfi18ndS(translationDomain, "Use default connection (probably not TLS secured)"),
                       tooltip("Use GnuPG's default to connect to the LDAP server. By default, GnuPG 2.3 and earlier use a plain, "
                               "not TLS secured connection. <b>(Not recommended)</b>"))
            ->setChecked(true);
        addRadioButton(connectionGroup, layout, int(KeyserverConnection::Plain), zfi18ndS(translationDomain, "Do not use a TLS secured connection"),
                       tooltip("Use a plain, not TLS secured connection to connect to the LDAP server. <b>(Not recommended)</b>"));
        addRadioButton(connectionGroup, layout, int(KeyserverConnection::UseSTARTTLS), zfi18ndS(translationDomain, "Use TLS secured connection"),
                       tooltip("Use a standard TLS secured connection (initiated with STARTTLS) to connect to the LDAP server. "
                               "<b>(Recommended)</b>"));
        addRadioButton(connectionGroup, layout, int(KeyserverConnection::TunnelThroughTLS),
                       zfi18ndS(translationDomain, "Tunnel LDAP through a TLS connection"),
                       tooltip("Use a TLS secured connection through which the connection to the LDAP server is tunneled. "
                               "<b>(Not recommended)</b>"));
        mainLayout->addWidget(groupBox);
    }

    {
        // The section can be folded away, so setKeyserver() opens it when it has something to
        // show.
        advancedSettings = new ZfCollapsibleGroupBox(zfi18ndS(translationDomain, "Advanced Settings"), q);
        advancedSettings->setObjectName(QStringLiteral("advancedSettings"));
        auto grid = new QGridLayout(advancedSettings);
        grid->setColumnStretch(1, 1);
        grid->addWidget(new QLabel(zfi18ndS(translationDomain, "Base DN:"), advancedSettings), 0, 0);
        baseDnEdit = newLineEdit("baseDnEdit",
                                 tooltip("<b>(Optional, can usually be left empty)</b> Enter the base DN for this LDAP server to "
                                         "limit searches to only that subtree of the directory."));
        grid->addWidget(baseDnEdit, 0, 1);
        grid->addWidget(new QLabel(zfi18ndS(translationDomain, "Additional flags:"), advancedSettings), 1, 0);
        additionalFlagsEdit = newLineEdit("additionalFlagsEdit",
                                          tooltip("Here you can enter additional flags that are not yet (or no longer) supported by "
                                                  "Corvane. For example, older versions of GnuPG use <code>ldaps</code> to request a "
                                                  "TLS secured connection."));
        grid->addWidget(additionalFlagsEdit, 1, 1);
        mainLayout->addWidget(advancedSettings);
    }

    // Takes up spare height, so that the groups stay together at the top and the buttons at the
    // bottom.
    mainLayout->addStretch(1);

    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, q);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    ZfGuiItem::assign(buttonBox->button(QDialogButtonBox::Ok), ZfStandardGuiItem::ok());
    ZfGuiItem::assign(buttonBox->button(QDialogButtonBox::Cancel), ZfStandardGuiItem::cancel());
    mainLayout->addWidget(buttonBox);
}

bool EditDirectoryServiceDialog::Private::hostIsWellFormed() const
{
    QUrl url;
    url.setHost(hostEdit->text().trimmed());
    return url.isValid();
}

void EditDirectoryServiceDialog::Private::updateWidgets()
{
    const bool useDefaultPort = useDefaultPortCheckBox->isChecked();
    portSpinBox->setEnabled(!useDefaultPort);
    // While the default is in use, the number follows the connection: choosing the tunnel shows
    // 636, going back to another choice 389. A port chosen by hand is left as it is.
    if (useDefaultPort) {
        portSpinBox->setValue(defaultPort(connectionGroup->checkedId()));
    }

    // The inputs are disabled but not emptied, so what was typed comes back when the user returns
    // to password authentication.
    const bool withPassword = authenticationGroup->checkedId() == int(KeyserverAuthentication::Password);
    userEdit->setEnabled(withPassword);
    passwordEdit->setEnabled(withPassword);

    const bool wellFormedHost = hostIsWellFormed();
    // Emptiness is tested apart from the form of the host, so an empty host blocks Ok whatever
    // QUrl makes of it. With password authentication both credentials are needed as well. The user
    // name is trimmed but the password is not, since blanks may be part of it.
    const bool acceptable = !hostEdit->text().trimmed().isEmpty() && wellFormedHost
        && (!withPassword || (!userEdit->text().trimmed().isEmpty() && !passwordEdit->password().isEmpty()));
    buttonBox->button(QDialogButtonBox::Ok)->setEnabled(acceptable);
    // The message depends on the form of the host alone; missing credentials disable Ok without a
    // message.
    invalidHostLabel->setVisible(!wellFormedHost);
}

void EditDirectoryServiceDialog::Private::restoreSize()
{
    const ZfConfigGroup group(ZfSharedConfig::openStateConfig(), stateGroupName);
    // Without a stored entry this yields the invalid QSize(), and the dialog keeps the size its
    // layout gives it.
    const QSize size = group.readEntry(sizeEntry, QSize());
    if (size.isValid()) {
        q->resize(size);
    }
}

// Called from the destructor, so the size is stored however the dialog was closed, also after
// Cancel.
void EditDirectoryServiceDialog::Private::saveSize()
{
    ZfConfigGroup group(ZfSharedConfig::openStateConfig(), stateGroupName);
    group.writeEntry(sizeEntry, q->size());
    group.sync();
}

EditDirectoryServiceDialog::EditDirectoryServiceDialog(QWidget *parent, Qt::WindowFlags f)
    : QDialog(parent, f)
    , d(std::make_unique<Private>(this))
{
    setWindowTitle(zfi18ndcS(translationDomain, "@title:window", "Edit Directory Service"));
    // Must come before the connections, which need the widgets to exist.
    d->setUpUi();

    const auto update = [this]() {
        d->updateWidgets();
    };
    // textEdited reports typing but not setText(), which is why setKeyserver() has to call
    // updateWidgets() itself.
    connect(d->hostEdit, &QLineEdit::textEdited, this, update);
    connect(d->useDefaultPortCheckBox, &QCheckBox::toggled, this, update);
    // A change of choice toggles two buttons, the old and the new one, and so runs the update
    // twice; the second run finds nothing to change.
    connect(d->authenticationGroup, &QButtonGroup::idToggled, this, update);
    connect(d->userEdit, &QLineEdit::textEdited, this, update);
    connect(d->passwordEdit, &ZfPasswordLineEdit::passwordChanged, this, update);
    connect(d->connectionGroup, &QButtonGroup::idToggled, this, update);
    connect(d->buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(d->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // No signal has reached the lambda yet, so this sets the initial state: default port shown,
    // credentials disabled, and Ok disabled because the host is empty.
    d->updateWidgets();
    d->restoreSize();
}

EditDirectoryServiceDialog::~EditDirectoryServiceDialog()
{
    // Needs both d and the still intact dialog, so it stands in the destructor's body.
    d->saveSize();
    // The children outlive d: their last signals must not reach it.
    d->passwordEdit->disconnect(this);
    d->authenticationGroup->disconnect(this);
    d->connectionGroup->disconnect(this);
    d->useDefaultPortCheckBox->disconnect(this);
}

// Fills every input from the configuration. The check boxes and radio buttons emit signals on the
// way, so updateWidgets() may run on a half-filled form; the call at the end settles the state.
void EditDirectoryServiceDialog::setKeyserver(const KeyserverConfig &keyserver)
{
    d->hostEdit->setText(keyserver.host());

    const bool useDefaultPort = keyserver.port() == -1;
    // Must be set before the connection is chosen below. Were the box still checked then, the
    // connection's signal would put the default over an explicit port such as 3890.
    d->useDefaultPortCheckBox->setChecked(useDefaultPort);
    d->portSpinBox->setValue(useDefaultPort ? defaultPort(int(keyserver.connection())) : keyserver.port());

    // button() gives null for a value without a radio button; the choice made before then stays.
    if (QAbstractButton *button = d->authenticationGroup->button(int(keyserver.authentication()))) {
        button->setChecked(true);
    }
    if (QAbstractButton *button = d->connectionGroup->button(int(keyserver.connection()))) {
        button->setChecked(true);
    }

    d->userEdit->setText(keyserver.user());
    d->passwordEdit->setPassword(keyserver.password());

    d->baseDnEdit->setText(keyserver.ldapBaseDn());
    const QStringList flags = keyserver.additionalFlags();
    // The comma separates flags here and in keyserver(), so a flag that itself holds a comma would
    // be read back as two.
    d->additionalFlagsEdit->setText(flags.join(QLatin1Char(',')));
    d->advancedSettings->setExpanded(!keyserver.ldapBaseDn().isEmpty() || !flags.isEmpty());

    // Needed even after the signals above: setText() does not emit textEdited, and a button that
    // was already checked does not toggle.
    d->updateWidgets();
}

// Starts from a default configuration, so nothing is carried over from the one given to
// setKeyserver() except what the inputs show. The input is not checked here; that is left to the
// state of the Ok button.
KeyserverConfig EditDirectoryServiceDialog::keyserver() const
{
    KeyserverConfig keyserver;
    keyserver.setHost(d->hostEdit->text().trimmed());
    // With the default in use -1 is stored and not the number shown, so that setKeyserver()
    // recognises the default again.
    keyserver.setPort(d->useDefaultPortCheckBox->isChecked() ? -1 : d->portSpinBox->value());
    const auto authentication = static_cast<KeyserverAuthentication>(d->authenticationGroup->checkedId());
    keyserver.setAuthentication(authentication);
    // Credentials typed before switching to another kind of authentication stay in the disabled
    // inputs but do not enter the result.
    if (authentication == KeyserverAuthentication::Password) {
        keyserver.setUser(d->userEdit->text().trimmed());
        keyserver.setPassword(d->passwordEdit->password());
    }
    keyserver.setConnection(static_cast<KeyserverConnection>(d->connectionGroup->checkedId()));
    keyserver.setLdapBaseDn(d->baseDnEdit->text().trimmed());

    QStringList flags;
    // For "a,, b , " the split drops the empty part and leaves "a", " b " and " "; trimming then
    // gives the flags "a" and "b".
    const QStringList parts = d->additionalFlagsEdit->text().split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        // A part of blanks alone names no flag.
        const QString flag = part.trimmed();
        if (!flag.isEmpty()) {
            flags.push_back(flag);
        }
    }
    keyserver.setAdditionalFlags(flags);
    return keyserver;
}
}
