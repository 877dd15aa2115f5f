// The list of directory services: adding the Active Directory and LDAP servers through the edit
// dialog, editing and deleting the selected service, read-only mode, and one changed() per change
// of the list.
#include "backendconfig/directoryserviceswidget.h"
#include "backendconfig/editdirectoryservicedialog.h"
#include "backendconfig/keyserverconfig.h"
#include "directoryservicestesthelpers.h"
#include "testenvironment.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListView>
#include <QLoggingCategory>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

using namespace Tamber;
using DirectoryServicesTests::describe;
using DirectoryServicesTests::entry;
using A = KeyserverAuthentication;
using C = KeyserverConnection;

namespace
{
// A plain server: default port, no credentials, default connection.
KeyserverConfig ldap(const QString &host)
{
    return entry({host});
}

// The entry that the "Active Directory" action adds. The empty host is what tells it from an LDAP
// server that merely authenticates through Active Directory.
KeyserverConfig localActiveDirectory()
{
    return entry({QString(), -1, A::ActiveDirectory});
}
}

// Each test gets a fresh widget from init() and drives it through its actions, buttons and list
// view. The results are read back in three ways: the rows the model shows, keyservers(), and the
// number of changed() signals. Tests that first fill the list clear the spy afterwards, so that
// the counts cover just the step under test.
class DirectoryServicesWidgetTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<DirectoryServicesWidget> widget;
    // Watches the model during the whole test and checks its signals and indexes at every
    // insertion and removal, including those a test does not look at itself.
    std::unique_ptr<QAbstractItemModelTester> tester;
    std::unique_ptr<QSignalSpy> changed;
    // This and the pointers below belong to the widget. They are looked up again in init() and
    // must not be used after cleanup().
    QListView *list = nullptr;
    QToolButton *addButton = nullptr;
    QAction *activeDirectoryAction = nullptr;
    QAction *ldapServerAction = nullptr;
    QPushButton *editButton = nullptr;
    QPushButton *deleteButton = nullptr;

    // Reads the display role through the model, so it gives the texts in row order, whatever part
    // of the list is scrolled into view.
    QStringList shownRows() const
    {
        QStringList rows;
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            rows.push_back(list->model()->index(row, 0).data().toString());
        }
        return rows;
    }

    // In a single-selection view, making an index current also selects it, and the Edit and Delete
    // buttons follow the selection.
    void select(int row)
    {
        list->setCurrentIndex(list->model()->index(row, 0));
    }

    // As a user does it: the press of the first click, then the double-click.
    bool doubleClick(int row)
    {
        // The spy proves that the view took the double-click. Without it, a test that expects no
        // dialog would also pass when the click had missed the row.
        QSignalSpy doubleClicked(list, &QAbstractItemView::doubleClicked);
        const QPoint centre = list->visualRect(list->model()->index(row, 0)).center();
        // The view reports a double-click only for the row that was pressed before, hence the
        // single click at the same point. It also moves the selection to that row.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, centre);
        return doubleClicked.count() == 1;
    }

    // The edit dialog that the widget has open, if any.
    EditDirectoryServiceDialog *openDialog() const
    {
        // Dialogs are children of the widget and may outlive their closing for a moment, so being
        // a child is not enough: the visible one counts.
        const auto dialogs = widget->findChildren<EditDirectoryServiceDialog *>();
        for (EditDirectoryServiceDialog *dialog : dialogs) {
            if (dialog->isVisible()) {
                return dialog;
            }
        }
        return nullptr;
    }

    // Presses a button and waits until the dialog is gone. The caller's pointer dangles afterwards
    // and has to be fetched anew with openDialog().
    void finish(EditDirectoryServiceDialog *dialog, QDialogButtonBox::StandardButton button)
    {
        // Becomes null when the dialog is destroyed. The wait below keeps the event loop running,
        // which a deferred deletion needs.
        QPointer<EditDirectoryServiceDialog> guard(dialog);
        QTest::mouseClick(dialog->findChild<QDialogButtonBox *>()->button(button), Qt::LeftButton);
        // It deletes itself once closed.
        QTRY_VERIFY_WITH_TIMEOUT(guard.isNull(), 5000);
    }

    void typeHost(EditDirectoryServiceDialog *dialog, const QString &host)
    {
        auto edit = dialog->findChild<QLineEdit *>(QStringLiteral("hostEdit"));
        // With the old text selected, the first key replaces it. This serves both an empty field
        // and the host of a service being edited.
        edit->selectAll();
        QTest::keyClicks(edit, host);
    }

private Q_SLOTS:
    // QtTest runs this before every test function and before every row of a data-driven one, so no
    // list content carries over.
    void init()
    {
        widget = std::make_unique<DirectoryServicesWidget>();
        widget->show();
        list = widget->findChild<QListView *>();
        QVERIFY(list);
        // In this mode a broken model rule counts as a failure of the running test.
        tester = std::make_unique<QAbstractItemModelTester>(list->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        changed = std::make_unique<QSignalSpy>(widget.get(), &DirectoryServicesWidget::changed);
        addButton = widget->findChild<QToolButton *>();
        QVERIFY(addButton && addButton->menu());
        const QList<QAction *> actions = addButton->menu()->actions();
        // The actions are told apart by position, so their number is checked here and their texts
        // in initialState().
        QCOMPARE(actions.size(), 2);
        activeDirectoryAction = actions.at(0);
        ldapServerAction = actions.at(1);
        for (QPushButton *button : widget->findChildren<QPushButton *>()) {
            if (button->text() == QLatin1String("Edit")) {
                editButton = button;
            } else if (button->text() == QLatin1String("Delete")) {
                deleteButton = button;
            }
        }
        QVERIFY(editButton && deleteButton);
    }

    // The tester and the spy observe objects reached through the widget, so they go first and the
    // widget last.
    void cleanup()
    {
        tester.reset();
        changed.reset();
        widget.reset();
    }

    void initialState()
    {
        QVERIFY(shownRows().isEmpty());
        QVERIFY(widget->keyservers().empty());
        QVERIFY(addButton->isEnabled());
        QCOMPARE(addButton->text(), QStringLiteral("Add"));
        QCOMPARE(addButton->popupMode(), QToolButton::InstantPopup);
        QCOMPARE(activeDirectoryAction->text(), QStringLiteral("Active Directory"));
        QCOMPARE(ldapServerAction->text(), QStringLiteral("LDAP Server"));
        // This GnuPG is 2.2.28 or later.
        QVERIFY(activeDirectoryAction->isEnabled());
        // Both buttons need a selection, and an empty list has none.
        QVERIFY(!editButton->isEnabled());
        QVERIFY(!deleteButton->isEnabled());
        QCOMPARE(list->accessibleName(), QStringLiteral("Directory services"));
        QCOMPARE(list->selectionMode(), QAbstractItemView::SingleSelection);
    }

    void activeDirectoryOfTheDomain()
    {
        // No dialog is involved: the entry is in the list as soon as the action has run, with one
        // signal.
        activeDirectoryAction->trigger();
        QCOMPARE(changed->count(), 1);
        QCOMPARE(shownRows(), QStringList{QStringLiteral("Active Directory")});
        QCOMPARE(widget->keyservers().size(), std::size_t(1));
        QVERIFY(widget->keyservers().front() == localActiveDirectory());
        // The list takes one local Active Directory. The action stays off while the entry is there
        // and comes back once it is deleted below.
        QVERIFY(!activeDirectoryAction->isEnabled());

        select(0);
        QVERIFY(deleteButton->isEnabled());
        QVERIFY(!editButton->isEnabled());
        // Neither the button nor a double-click opens a dialog for it.
        editButton->click();
        // The double-click does reach the view, so the missing dialog is the widget's decision
        // about this entry.
        QVERIFY(doubleClick(0));
        QVERIFY(!openDialog());

        deleteButton->click();
        QCOMPARE(changed->count(), 2);
        QVERIFY(activeDirectoryAction->isEnabled());
    }

    // The fragment "ntds" selects Active Directory authentication, but the URL also names a host.
    // Such a service is listed under its host, can be edited, and does not use up the place of the
    // local Active Directory.
    void activeDirectoryWithAHostIsAnLdapServer()
    {
        const KeyserverConfig server = KeyserverConfig::fromUrl(QUrl(QStringLiteral("ldap://dc.example.com#ntds")));
        QCOMPARE(server.authentication(), A::ActiveDirectory);
        widget->setKeyservers({server});
        QCOMPARE(shownRows(), QStringList{QStringLiteral("dc.example.com")});
        QVERIFY(activeDirectoryAction->isEnabled());
        select(0);
        QVERIFY(editButton->isEnabled());
        editButton->click();
        EditDirectoryServiceDialog *dialog = openDialog();
        QVERIFY(dialog);
        QVERIFY(dialog->keyserver() == server);
        finish(dialog, QDialogButtonBox::Cancel);
    }

    // Replacing the list counts as up to two changes: emptying it, if it had rows, and filling it,
    // if there are new ones. Two replaced by three gives 1 + 1 = 2, however many rows are
    // involved; none replaced by none gives 0.
    void setKeyserversSignals_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");
        QTest::addColumn<int>("signals");

        QTest::newRow("two replaced by three") << 2 << 3 << 2;
        QTest::newRow("none replaced by three") << 0 << 3 << 1;
        QTest::newRow("two replaced by none") << 2 << 0 << 1;
        QTest::newRow("none by none") << 0 << 0 << 0;
    }

    void setKeyserversSignals()
    {
        QFETCH(int, before);
        QFETCH(int, after);
        QFETCH(int, signals);

        std::vector<KeyserverConfig> old;
        for (int i = 0; i < before; ++i) {
            old.push_back(ldap(QStringLiteral("old%1.example").arg(i)));
        }
        widget->setKeyservers(old);
        // Filling the old list may have signalled already, and that must not count.
        changed->clear();

        std::vector<KeyserverConfig> servers;
        for (int i = 0; i < after; ++i) {
            // Host, port and user depend on the index, so a mixed-up order shows. For i = 2 they
            // are new2.example, 391 and u2.
            servers.push_back(entry({QStringLiteral("new%1.example").arg(i), 389 + i, A::Password, QStringLiteral("u%1").arg(i),
                                     QStringLiteral("p"), C::UseSTARTTLS, QStringLiteral("o=X"), {QStringLiteral("f")}}));
        }
        widget->setKeyservers(servers);
        QCOMPARE(changed->count(), signals);
        const std::vector<KeyserverConfig> shown = widget->keyservers();
        QCOMPARE(shown.size(), servers.size());
        for (std::size_t i = 0; i < servers.size(); ++i) {
            QVERIFY2(shown[i] == servers[i], qPrintable(describe(shown[i])));
        }
    }

    void addLdapServer()
    {
        // An existing row shows that the new server is appended and replaces nothing.
        widget->setKeyservers({ldap(QStringLiteral("first.example"))});
        changed->clear();

        ldapServerAction->trigger();
        EditDirectoryServiceDialog *dialog = openDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("LDAP Directory Service"));
        QCOMPARE(dialog->windowModality(), Qt::WindowModal);
        // Adding starts from an empty configuration, not from the service already listed.
        QVERIFY(dialog->keyserver() == KeyserverConfig());
        typeHost(dialog, QStringLiteral("second.example"));
        finish(dialog, QDialogButtonBox::Ok);

        QCOMPARE(changed->count(), 1);
        QCOMPARE(shownRows(), QStringList({QStringLiteral("first.example"), QStringLiteral("second.example")}));

        ldapServerAction->trigger();
        dialog = openDialog();
        QVERIFY(dialog);
        typeHost(dialog, QStringLiteral("ignored.example"));
        finish(dialog, QDialogButtonBox::Cancel);
        // Cancel neither adds a row nor signals: the count is still the one from OK.
        QCOMPARE(changed->count(), 1);
        QCOMPARE(widget->keyservers().size(), std::size_t(2));
    }

    void editSelectedServer()
    {
        const KeyserverConfig second = entry({QStringLiteral("b.example"), 3890, A::Password, QStringLiteral("cn=u"), QStringLiteral("pw"),
                                              C::TunnelThroughTLS, QStringLiteral("o=B")});
        // The server to edit lies between two others, so taking the first or the last row by
        // mistake would be noticed.
        widget->setKeyservers({ldap(QStringLiteral("a.example")), second, ldap(QStringLiteral("c.example"))});
        changed->clear();

        // With the button on the selection, and with a double-click on any row.
        select(1);
        editButton->click();
        EditDirectoryServiceDialog *dialog = openDialog();
        QVERIFY(dialog);
        QVERIFY2(dialog->keyserver() == second, qPrintable(describe(dialog->keyserver())));
        typeHost(dialog, QStringLiteral("b2.example"));
        finish(dialog, QDialogButtonBox::Ok);
        QCOMPARE(changed->count(), 1);
        // Just the host was typed over. All other fields, password included, must come through the
        // dialog unchanged.
        KeyserverConfig expected = second;
        expected.setHost(QStringLiteral("b2.example"));
        QVERIFY(widget->keyservers().at(1) == expected);

        // Row 1 was edited last. The dialog has to open for the row under the mouse, not for the
        // earlier selection.
        QVERIFY(doubleClick(2));
        dialog = openDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->keyserver().host(), QStringLiteral("c.example"));
        typeHost(dialog, QStringLiteral("c2.example"));
        finish(dialog, QDialogButtonBox::Ok);
        QCOMPARE(shownRows(), QStringList({QStringLiteral("a.example"), QStringLiteral("b2.example"), QStringLiteral("c2.example")}));
        QCOMPARE(changed->count(), 2);
    }

    void deleteSelectedServer()
    {
        widget->setKeyservers({ldap(QStringLiteral("a.example")), ldap(QStringLiteral("b.example"))});
        changed->clear();
        select(0);
        deleteButton->click();
        QCOMPARE(changed->count(), 1);
        QCOMPARE(shownRows(), QStringList{QStringLiteral("b.example")});

        // After the first deletion the remaining server has moved up to row 0. It is selected
        // explicitly, so the test does not depend on what the view selects after a removal.
        select(0);
        deleteButton->click();
        QCOMPARE(changed->count(), 2);
        QVERIFY(shownRows().isEmpty());
        QVERIFY(!editButton->isEnabled());
        QVERIFY(!deleteButton->isEnabled());
    }

    void readOnly()
    {
        widget->setKeyservers({ldap(QStringLiteral("a.example"))});
        select(0);
        QVERIFY(editButton->isEnabled());
        changed->clear();

        widget->setReadOnly(true);
        QVERIFY(!addButton->isEnabled());
        QVERIFY(!editButton->isEnabled());
        QVERIFY(!deleteButton->isEnabled());
        // Read-only mode must also stop the way to the dialog that does not go through a button.
        QVERIFY(doubleClick(0));
        QVERIFY(!openDialog());
        QCOMPARE(changed->count(), 0);

        // The list itself can still be replaced and cleared.
        widget->setKeyservers({ldap(QStringLiteral("b.example")), ldap(QStringLiteral("c.example"))});
        widget->clear();
        QVERIFY(widget->keyservers().empty());
        // Replacing one server by two gives two signals, one for emptying and one for filling, and
        // clear() gives the third. Clearing the empty list again adds none.
        QCOMPARE(changed->count(), 3);
        widget->clear();
        QCOMPARE(changed->count(), 3);

        widget->setReadOnly(false);
        QVERIFY(addButton->isEnabled());
        QCOMPARE(changed->count(), 3);
    }

    // Debug lines name rows and ids, never what a service holds.
    void noPasswordInTheLog()
    {
        // Static, because a message handler is a plain function pointer and its lambda cannot
        // capture. The list outlives the test function, so it is emptied before use.
        static QStringList messages;
        messages.clear();
        // Debug output has to be on for this test, or there would be nothing to search for the
        // password.
        QLoggingCategory::setFilterRules(QStringLiteral("org.orvo.mox.*.debug=true"));
        const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &message) {
            messages.push_back(message);
        });

        const QString password = QStringLiteral("Pa55-w0rd-in-clear");
        // Row 0 holds the password, row 1 is the local Active Directory, which cannot be edited.
        widget->setKeyservers({entry({QStringLiteral("h.example"), -1, A::Password, QStringLiteral("cn=u"), password}), localActiveDirectory()});
        // The guards behind the disabled buttons: nothing selected, the local Active Directory.
        Q_EMIT editButton->clicked(false);
        // A disabled button ignores click(), so the signals are emitted directly to reach the
        // checks in the slots.
        Q_EMIT deleteButton->clicked(false);
        select(1);
        Q_EMIT editButton->clicked(false);
        QVERIFY(!openDialog());
        QCOMPARE(widget->keyservers().size(), std::size_t(2));
        select(0);
        editButton->click();
        EditDirectoryServiceDialog *dialog = openDialog();
        QVERIFY(dialog);
        finish(dialog, QDialogButtonBox::Ok);

        // Put back before the log is checked, so that a failing check below cannot leave the
        // handler in place for later tests.
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(QString());
        // An empty log would pass the search for the password without proving anything.
        QVERIFY2(messages.size() >= 2, qPrintable(messages.join(QLatin1Char('\n'))));
        const QString log = messages.join(QLatin1Char('\n'));
        QVERIFY(log.contains(QLatin1String("editKeyserver selection is empty")));
        QVERIFY(log.contains(QLatin1String("deleteKeyserver selection is empty")));
        // The row is named by its id, here 1. QDebug puts the blanks around the number.
        QVERIFY(log.contains(QLatin1String("editKeyserver selected keyserver (id: 1 ) cannot be modified")));
        for (const QString &message : std::as_const(messages)) {
            QVERIFY2(!message.contains(password), qPrintable(message));
        }
        // The password is still in the list after the dialog's OK, so its absence from the log is
        // not due to its having been lost.
        QCOMPARE(widget->keyservers().front().password(), password);
    }

    void displayTexts()
    {
        // User and password are filled in to show that the row's text is the host and nothing
        // else.
        widget->setKeyservers({entry({QStringLiteral("h.example"), 636, A::Password, QStringLiteral("cn=secret-user"),
                                      QStringLiteral("secret-password"), C::TunnelThroughTLS, QStringLiteral("o=X")}),
                               localActiveDirectory()});
        const QModelIndex first = list->model()->index(0, 0);
        QCOMPARE(first.data(Qt::DisplayRole).toString(), QStringLiteral("h.example"));
        QCOMPARE(first.data(Qt::EditRole).toString(), QStringLiteral("h.example"));
        QVERIFY(!first.data(Qt::ToolTipRole).isValid());
        QCOMPARE(list->model()->index(1, 0).data().toString(), QStringLiteral("Active Directory"));
        // An invalid index must give an empty QVariant rather than reach for a row.
        QVERIFY(!list->model()->data(QModelIndex()).isValid());
    }
};

TAMBER_TEST_MAIN(DirectoryServicesWidgetTest)
#include "tst_directoryserviceswidget.moc"
