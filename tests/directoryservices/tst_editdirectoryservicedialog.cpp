// The dialog that edits one directory service, driven like a user would: typing, ticking and
// choosing, with OK following what the input allows, and its size kept between dialogs.
#include "backendconfig/editdirectoryservicedialog.h"
#include "backendconfig/keyserverconfig.h"
#include "directoryservicestesthelpers.h"
#include "testenvironment.h"

#include <zf/zfcollapsiblegroupbox.h>
#include <zf/zfcolorscheme.h>
#include <zf/zfpasswordlineedit.h>
#include <zf/zfstandardguiitem.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

using namespace Tamber;
using DirectoryServicesTests::describe;
using DirectoryServicesTests::entry;
using A = KeyserverAuthentication;
using C = KeyserverConnection;

namespace
{
// The dialog's widgets, found the way the dialog names them.
struct Ui {
    // A name that no child carries gives a null pointer here. complete() reports that before a
    // test can use it.
    explicit Ui(EditDirectoryServiceDialog *dialog)
        : host(dialog->findChild<QLineEdit *>(QStringLiteral("hostEdit")))
        , port(dialog->findChild<QSpinBox *>(QStringLiteral("portSpinBox")))
        , useDefault(dialog->findChild<QCheckBox *>(QStringLiteral("useDefaultPortCheckBox")))
        , authentication(dialog->findChild<QButtonGroup *>(QStringLiteral("authenticationGroup")))
        , user(dialog->findChild<QLineEdit *>(QStringLiteral("userEdit")))
        , password(dialog->findChild<ZfPasswordLineEdit *>(QStringLiteral("passwordEdit")))
        , connection(dialog->findChild<QButtonGroup *>(QStringLiteral("connectionGroup")))
        , advanced(dialog->findChild<ZfCollapsibleGroupBox *>(QStringLiteral("advancedSettings")))
        , baseDn(dialog->findChild<QLineEdit *>(QStringLiteral("baseDnEdit")))
        , flags(dialog->findChild<QLineEdit *>(QStringLiteral("additionalFlagsEdit")))
        , buttons(dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox")))
    {
        // The error label is recognised by the start of its text. If that wording changes,
        // invalidHost stays null and every test fails in init().
        const auto labels = dialog->findChildren<QLabel *>();
        for (QLabel *label : labels) {
            if (label->text().startsWith(QLatin1String("Error: Enter a hostname in the correct format"))) {
                invalidHost = label;
            }
        }
    }

    bool complete() const
    {
        return host && port && useDefault && authentication && user && password && connection && advanced && baseDn && flags
            && buttons && invalidHost;
    }

    QPushButton *ok() const
    {
        return buttons->button(QDialogButtonBox::Ok);
    }

    // The ids of both groups are the enum values cast to int. Going through a real click lets the
    // group uncheck the other buttons and the dialog react.
    void choose(QButtonGroup *group, int id) const
    {
        click(group->button(id));
    }

    // On the indicator: the button may be wider than its text.
    static void click(QAbstractButton *button)
    {
        // Six pixels from the left edge, at half height. The default would be the centre, which
        // may lie outside the area that a check box or radio button reacts to.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }

    // Keys go where the keyboard focus would be: the password field's own line edit.
    void type(QWidget *edit, const QString &text) const
    {
        // The cast gives null for an ordinary line edit, which then gets the keys itself.
        // keyClicks() sends to the widget it is given and does not look for the focus.
        auto passwordEdit = qobject_cast<ZfPasswordLineEdit *>(edit);
        QTest::keyClicks(passwordEdit ? passwordEdit->lineEdit() : edit, text);
    }

    QLineEdit *host;
    QSpinBox *port;
    QCheckBox *useDefault;
    QButtonGroup *authentication;
    QLineEdit *user;
    ZfPasswordLineEdit *password;
    QButtonGroup *connection;
    ZfCollapsibleGroupBox *advanced;
    QLineEdit *baseDn;
    QLineEdit *flags;
    QDialogButtonBox *buttons;
    // Set in the constructor's body if the label is found, so it needs a value for the case that
    // it is not.
    QLabel *invalidHost = nullptr;
};

// The file name is the application name with "staterc" appended directly: an application called
// "demo" would give "demostaterc".
QString stateFile()
{
    // The test environment points XDG_STATE_HOME at its own folder.
    return QFile::decodeName(qgetenv("XDG_STATE_HOME")) + QLatin1Char('/') + QCoreApplication::applicationName()
        + QStringLiteral("staterc");
}
}

// Each test works on a fresh, visible dialog. Input goes in through the widgets that Ui has found,
// or through setKeyserver(), and comes out through keyserver(). Tests look at both sides, since
// the dialog may show something that it leaves out of the configuration, such as a default port or
// unused credentials.
class EditDirectoryServiceDialogTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<EditDirectoryServiceDialog> dialog;
    // Holds pointers into the dialog, so it has to be renewed together with it.
    std::unique_ptr<Ui> ui;

private Q_SLOTS:
    void init()
    {
        dialog = std::make_unique<EditDirectoryServiceDialog>();
        // isVisible() is false for every child of a hidden window, so the checks of the error
        // label and the advanced settings need the dialog on screen.
        dialog->show();
        ui = std::make_unique<Ui>(dialog.get());
        QVERIFY(ui->complete());
    }

    // Also called by keepsItsSize() in the middle of the test. QtTest then calls it once more,
    // which is harmless as resetting an empty pointer does nothing.
    void cleanup()
    {
        ui.reset();
        dialog.reset();
    }

    void initialState()
    {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Edit Directory Service"));
        QVERIFY(ui->host->text().isEmpty());
        // Without a host there is nothing to accept, but no error is shown for a field not yet
        // filled in.
        QVERIFY(!ui->ok()->isEnabled());
        QVERIFY(ui->buttons->button(QDialogButtonBox::Cancel)->isEnabled());
        QCOMPARE(ui->ok()->text(), ZfStandardGuiItem::ok().text());
        QCOMPARE(ui->buttons->button(QDialogButtonBox::Cancel)->text(), ZfStandardGuiItem::cancel().text());
        QVERIFY(!ui->invalidHost->isVisible());
        QVERIFY(ui->useDefault->isChecked());
        QVERIFY(!ui->port->isEnabled());
        // The disabled field still shows the port that would be used.
        QCOMPARE(ui->port->value(), 389);
        // The range leaves no room for -1. The default port is expressed by the check box alone.
        QCOMPARE(ui->port->minimum(), 1);
        QCOMPARE(ui->port->maximum(), 65535);
        QCOMPARE(ui->authentication->checkedId(), int(A::Anonymous));
        QVERIFY(!ui->user->isEnabled());
        QVERIFY(!ui->password->isEnabled());
        QCOMPARE(ui->connection->checkedId(), int(C::Default));
        QVERIFY(!ui->advanced->isExpanded());
        QVERIFY(!ui->baseDn->isVisible());
        // This GnuPG knows the flags: no hint about versions.
        QCOMPARE(ui->authentication->button(int(A::ActiveDirectory))->text(), QStringLiteral("Authenticate via Active Directory"));
        QVERIFY(ui->host->isClearButtonEnabled());
        QVERIFY(ui->password->isClearButtonEnabled());
        QVERIFY(ui->password->toolTip().contains(QLatin1String("saved in the clear")));
        QVERIFY(!ui->password->toolTip().contains(QLatin1String("<warning>")));
        // An untouched dialog describes an empty service. The comparison is made after writing it
        // as a URL and reading it back.
        QVERIFY(KeyserverConfig::fromUrl(dialog->keyserver().toUrl()) == KeyserverConfig());
    }

    // While the default is ticked, the port shown follows the connection: 636 for the TLS tunnel,
    // 389 for STARTTLS and plain connections.
    void defaultPortFollowsTheConnection()
    {
        ui->choose(ui->connection, int(C::TunnelThroughTLS));
        QCOMPARE(ui->port->value(), 636);
        ui->choose(ui->connection, int(C::UseSTARTTLS));
        QCOMPARE(ui->port->value(), 389);
        ui->choose(ui->connection, int(C::TunnelThroughTLS));

        // Unticking turns the number on display into a port of its own: the configuration now says
        // 636, where with the default ticked it would say -1.
        Ui::click(ui->useDefault);
        QVERIFY(ui->port->isEnabled());
        QCOMPARE(ui->port->value(), 636);
        QCOMPARE(dialog->keyserver().port(), 636);
        // A port of one's own stays when the connection changes.
        ui->port->setValue(1636);
        ui->choose(ui->connection, int(C::Plain));
        QCOMPARE(dialog->keyserver().port(), 1636);

        // Ticking the default again drops 1636. The connection is plain by now, so 389 is shown
        // and the configuration goes back to -1.
        Ui::click(ui->useDefault);
        QVERIFY(!ui->port->isEnabled());
        QCOMPARE(ui->port->value(), 389);
        QCOMPARE(dialog->keyserver().port(), -1);
    }

    // The last column is what keyserver() returns, also for input that OK refuses: blanks at the
    // ends are cut off, the rest is passed on as typed.
    void hostInput_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("acceptable");
        QTest::addColumn<bool>("invalidHostShown");
        QTest::addColumn<QString>("host");

        QTest::newRow("name") << "ldap.example.com" << true << false << "ldap.example.com";
        QTest::newRow("blanks around") << "  ldap.example.com " << true << false << "ldap.example.com";
        QTest::newRow("address") << "192.0.2.7" << true << false << "192.0.2.7";
        // Counts as empty after trimming: OK is off, but no error is shown.
        QTest::newRow("blanks only") << "   " << false << false << "";
        QTest::newRow("blank inside") << "ldap example" << false << true << "ldap example";
        // In this and the next two rows the text contains a character with a meaning of its own in
        // a URL: '#' starts the fragment, '@' ends the user info and ':' precedes the port. A
        // service is written as a URL, so a host must not contain them.
        QTest::newRow("URL delimiters") << "h#ntds" << false << true << "h#ntds";
        QTest::newRow("user info") << "u@h" << false << true << "u@h";
        QTest::newRow("port inside") << "h:389" << false << true << "h:389";
    }

    void hostInput()
    {
        QFETCH(QString, typed);
        QFETCH(bool, acceptable);
        QFETCH(bool, invalidHostShown);
        QFETCH(QString, host);

        ui->type(ui->host, typed);
        QCOMPARE(ui->ok()->isEnabled(), acceptable);
        QCOMPARE(ui->invalidHost->isVisible(), invalidHostShown);
        // In the colours of an error.
        const ZfColorScheme scheme(QPalette::Active, ZfColorScheme::View);
        // The colours are part of the label's palette whether it is visible or not, so they can be
        // checked for the good rows too.
        QCOMPARE(ui->invalidHost->palette().color(QPalette::WindowText), scheme.foreground(ZfColorScheme::NegativeText).color());
        QCOMPARE(ui->invalidHost->palette().color(QPalette::Window), scheme.background(ZfColorScheme::NegativeBackground).color());
        QCOMPARE(dialog->keyserver().host(), host);

        // Mending the text hides the message again.
        ui->host->clear();
        // A valid host has to bring back OK as well, whatever state the row had left the dialog
        // in.
        ui->type(ui->host, QStringLiteral("h"));
        QVERIFY(!ui->invalidHost->isVisible());
        QVERIFY(ui->ok()->isEnabled());
    }

    void credentialsNeededForPasswordAuthentication()
    {
        ui->type(ui->host, QStringLiteral("ldap.example.com"));
        QVERIFY(ui->ok()->isEnabled());
        // The host alone was enough until now. Choosing password authentication makes user and
        // password required, so OK goes off again.
        ui->choose(ui->authentication, int(A::Password));
        QVERIFY(ui->user->isEnabled());
        QVERIFY(ui->password->isEnabled());
        QVERIFY(!ui->ok()->isEnabled());

        // The user is trimmed before it is judged, so two blanks count as none. The password is
        // taken literally, as the check with a password of blanks further down shows.
        ui->type(ui->user, QStringLiteral("  "));
        ui->type(ui->password, QStringLiteral("secret"));
        QVERIFY2(!ui->ok()->isEnabled(), "a user of blanks is no user");
        ui->user->clear();
        ui->type(ui->user, QStringLiteral(" cn=reader "));
        QVERIFY(ui->ok()->isEnabled());
        ui->password->clear();
        QVERIFY(!ui->ok()->isEnabled());
        ui->type(ui->password, QStringLiteral("  "));
        QVERIFY2(ui->ok()->isEnabled(), "a password of blanks is a password");

        const KeyserverConfig k = dialog->keyserver();
        QCOMPARE(k.authentication(), A::Password);
        // " cn=reader " was typed: the user comes back without its blanks, the password with them.
        QCOMPARE(k.user(), QStringLiteral("cn=reader"));
        QCOMPARE(k.password(), QStringLiteral("  "));

        // Another authentication drops what is left in the disabled fields.
        for (const A other : {A::Anonymous, A::ActiveDirectory}) {
            // The fields still contain the reader and the blanks. They are merely disabled, so
            // keyserver() has to leave them out by looking at the authentication.
            ui->choose(ui->authentication, int(other));
            QVERIFY(!ui->user->isEnabled());
            QVERIFY(ui->ok()->isEnabled());
            const KeyserverConfig without = dialog->keyserver();
            QCOMPARE(without.authentication(), other);
            QVERIFY(without.user().isEmpty());
            QVERIFY(without.password().isEmpty());
            // Checked on the URL too, as that is the form in which a left-over user would be
            // passed on.
            QVERIFY(!without.toUrl().toString().contains(QLatin1String("cn=reader")));
        }
    }

    void loadsAService_data()
    {
        QTest::addColumn<KeyserverConfig>("service");
        QTest::addColumn<bool>("useDefault");
        QTest::addColumn<int>("shownPort");
        QTest::addColumn<bool>("expanded");
        QTest::addColumn<QString>("flagsText");

        // Any port other than -1 unticks the default and is shown as it is.
        QTest::newRow("own port, tunnel") << entry({QStringLiteral("h"), 390, A::Anonymous, {}, {}, C::TunnelThroughTLS}) << false << 390
                                          << false << "";
        // Port -1 ticks the default, and the number shown comes from the connection, here 636.
        QTest::newRow("default port, tunnel") << entry({QStringLiteral("h"), -1, A::Anonymous, {}, {}, C::TunnelThroughTLS}) << true
                                              << 636 << false << "";
        QTest::newRow("base DN opens the advanced settings")
            << entry({QStringLiteral("h"), -1, A::Anonymous, {}, {}, C::Default, QStringLiteral("o=Example")}) << true << 389 << true << "";
        // Port 389 is what STARTTLS would use anyway, but it was given explicitly, so the default
        // stays unticked. The flags x and a appear sorted, as "a,x".
        QTest::newRow("a flag opens them")
            << entry({QStringLiteral("h"), 389, A::ActiveDirectory, {}, {}, C::UseSTARTTLS, {}, {QStringLiteral("x"), QStringLiteral("a")}})
            << false << 389 << true << "a,x";
    }

    void loadsAService()
    {
        QFETCH(KeyserverConfig, service);
        QFETCH(bool, useDefault);
        QFETCH(int, shownPort);
        QFETCH(bool, expanded);
        QFETCH(QString, flagsText);

        // Start from the opposite, so that every widget has to change.
        dialog->setKeyserver(entry({QStringLiteral("other"), useDefault ? 1000 : -1, A::Password, QStringLiteral("u"),
                                    QStringLiteral("p"), C::Plain, expanded ? QString() : QStringLiteral("o=X")}));
        // Proves the opposite start. A row that expects the settings closed begins with a base DN,
        // which opens them, so the second setKeyserver() has to close them again.
        QCOMPARE(ui->advanced->isExpanded(), !expanded);

        dialog->setKeyserver(service);
        QCOMPARE(ui->host->text(), service.host());
        QCOMPARE(ui->useDefault->isChecked(), useDefault);
        QCOMPARE(ui->port->isEnabled(), !useDefault);
        QCOMPARE(ui->port->value(), shownPort);
        QCOMPARE(ui->authentication->checkedId(), int(service.authentication()));
        QCOMPARE(ui->connection->checkedId(), int(service.connection()));
        QCOMPARE(ui->advanced->isExpanded(), expanded);
        // The base DN field is inside the collapsible group and is seen when that is expanded.
        QCOMPARE(ui->baseDn->isVisible(), expanded);
        QCOMPARE(ui->flags->text(), flagsText);
        QVERIFY(ui->ok()->isEnabled());
        // The service loaded first used a password and no row does, so the user field must have
        // been switched off again.
        QVERIFY(!ui->user->isEnabled());
    }

    void flagsText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("flags");

        // The text is split at commas, the parts are trimmed and empty ones dropped: "a", " b", ""
        // and "c" become a, b, c.
        QTest::newRow("empty parts and blanks") << "a, b,,c" << QStringList{"a", "b", "c"};
        QTest::newRow("part of blanks") << "a, ,b" << QStringList{"a", "b"};
        // The order typed is not kept: z, a, z becomes a, z.
        QTest::newRow("sorted, duplicates dropped") << "z,a,z" << QStringList{"a", "z"};
        QTest::newRow("case kept") << "LDAPS" << QStringList{"LDAPS"};
        QTest::newRow("nothing") << " " << QStringList();
    }

    void flagsText()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, flags);
        // The settings start collapsed, and a user has to open them before typing a flag.
        ui->advanced->expand();
        ui->type(ui->flags, text);
        QCOMPARE(dialog->keyserver().additionalFlags(), flags);
    }

    void unchangedServiceComesBack_data()
    {
        QTest::addColumn<KeyserverConfig>("service");

        QTest::newRow("host only") << entry({QStringLiteral("ldap.example.com")});
        // Uses the highest port and a password with blanks at both ends, which must survive. The
        // flags are in sorted order already, as the dialog would return them sorted.
        QTest::newRow("everything with a password")
            << entry({QStringLiteral("ldap.example.com"), 65535, A::Password, QStringLiteral("cn=admin,o=Example"),
                      QStringLiteral(" pass word "), C::UseSTARTTLS, QStringLiteral("o=Example"), {QStringLiteral("f1"), QStringLiteral("f2")}});
        QTest::newRow("active directory with host") << entry({QStringLiteral("dc.example.com"), 1, A::ActiveDirectory, {}, {}, C::Plain});
        QTest::newRow("tunnel, default port") << entry({QStringLiteral("h"), -1, A::Anonymous, {}, {}, C::TunnelThroughTLS});
        // OK would be disabled for this one, but loading and reading back must work without a
        // host.
        QTest::newRow("empty host") << entry({QString()});
    }

    void unchangedServiceComesBack()
    {
        QFETCH(KeyserverConfig, service);
        dialog->setKeyserver(service);
        const KeyserverConfig back = dialog->keyserver();
        // Compares all that the equality operator covers. On failure, describe() prints the fields
        // so that the differing one can be found.
        QVERIFY2(back == service, qPrintable(describe(back)));
    }

    void okAndCancel()
    {
        QSignalSpy accepted(dialog.get(), &QDialog::accepted);
        QSignalSpy rejected(dialog.get(), &QDialog::rejected);
        ui->type(ui->host, QStringLiteral("h"));
        QTest::mouseClick(ui->ok(), Qt::LeftButton);
        QCOMPARE(accepted.count(), 1);
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        // The input can still be read after the dialog has closed.
        QCOMPARE(dialog->keyserver().host(), QStringLiteral("h"));

        // OK has hidden the dialog, so it is shown again for the second click. The same object can
        // be used more than once.
        dialog->show();
        QTest::mouseClick(ui->buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
        QCOMPARE(rejected.count(), 1);
        QCOMPARE(dialog->result(), int(QDialog::Rejected));
    }

    void keepsItsSize()
    {
        dialog->resize(613, 587);
        // Read back rather than assumed, as a minimum size of the layout may override the one
        // asked for.
        const QSize size = dialog->size();
        // Destroys the dialog, so that its size has been written by the time the file is read.
        // dialog and ui are null from here on.
        cleanup();

        QFile file(stateFile());
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(stateFile()));
        const QByteArray contents = file.readAll();
        QVERIFY(contents.contains("[EditDirectoryServiceDialog]"));
        // The size is stored as width and height with a comma between them, "Size=613,587" if the
        // resize was granted in full.
        QVERIFY(contents.contains(QStringLiteral("Size=%1,%2").arg(size.width()).arg(size.height()).toUtf8()));

        // The stored size is applied in the constructor: this dialog is not shown, yet has it.
        EditDirectoryServiceDialog next;
        QCOMPARE(next.size(), size);
    }
};

// The .moc include has to stay below the class, since it contains the meta-object code for the
// slots that QtTest calls by name.
TAMBER_TEST_MAIN(EditDirectoryServiceDialogTest)
#include "tst_editdirectoryservicedialog.moc"
