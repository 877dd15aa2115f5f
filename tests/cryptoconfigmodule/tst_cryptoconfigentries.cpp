// The option editors of the configuration module over trees held in memory: which editor an
// option gets, its label, how it loads and saves each type, and read-only options.
#include "fakecryptoconfig.h"
#include "logcapture.h"
#include "moduletesthelpers.h"
#include "testenvironment.h"

#include "backendconfig/readerportselection.h"
#include "environment/librarylog.h"
#include "widgets/filenamerequester.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTimer>

#include <functional>

using namespace Tamber;
using namespace ModuleTest;
using QGpgME::CryptoConfigEntry;

namespace
{
// A tree with one option, and a module over it.
struct OneOption {
    // Members are destroyed in reverse order, so the module goes before the tree whose address it
    // was given. Moving config below module would leave the module pointing at a destroyed tree
    // during its own destruction.
    FakeConfig::Config config;
    FakeConfig::Entry *entry = nullptr;
    // Null until build() runs; page(), gui(), editor() and label() dereference it, so they need
    // build() first.
    std::unique_ptr<CryptoConfigModule> module;

    // Fills the tree and nothing more. The value and the read-only flag have to be in place before
    // the module exists, since the editors load during its construction.
    OneOption(const QString &component, const QString &name, CryptoConfigEntry::ArgType type, bool list, const QVariant &value = QVariant(),
              bool readOnly = false, const QString &description = QStringLiteral("the option"))
    {
        entry = config.add(component)->add(QStringLiteral("Group"))->add(name, type, list, CryptoConfigEntry::Level_Basic, description);
        entry->mValue = value;
        entry->mReadOnly = readOnly;
    }

    CryptoConfigModule &build()
    {
        module = std::make_unique<CryptoConfigModule>(&config);
        return *module;
    }

    QWidget *page() const
    {
        return ModuleTest::page(*module, 0);
    }
    CryptoConfigEntryGUI *gui() const
    {
        // Looked up by the option's path, and null where the option got no editor; editorChoice()
        // uses that null to prove that the option was skipped.
        return ModuleTest::entryGUI(*module, entry->mPath);
    }
    // The widget in column 2 of the option's row, or the check box in column 1.
    QWidget *editor() const
    {
        QGridLayout *const layout = grid(page());
        for (int row = 0; row < layout->rowCount(); ++row) {
            // A flag's check box sits in column 1 and spans column 2 (see checkBox()), so column 1
            // is tried first in each row. A QLabel there fails the cast and the search moves on to
            // column 2.
            if (QWidget *const checkBox = qobject_cast<QCheckBox *>(widgetAt(layout, row, 1))) {
                return checkBox;
            }
            QLayoutItem *const item = layout->itemAtPosition(row, 2);
            if (item && item->widget()) {
                return item->widget();
            }
            // A cell may hold a nested layout in place of a widget. Its last item is then taken as
            // the editor, so a text standing before a button in the same cell is passed over. The
            // layout must not be empty: count() - 1 would be -1 and itemAt() would give null.
            if (item && item->layout()) {
                return item->layout()->itemAt(item->layout()->count() - 1)->widget();
            }
        }
        return nullptr;
    }
    // Null for an option shown as a check box, which carries its text itself, so callers test the
    // result. Column 0, where group icons stand, is not searched.
    QLabel *label() const
    {
        QGridLayout *const layout = grid(page());
        for (int row = 0; row < layout->rowCount(); ++row) {
            if (auto label = qobject_cast<QLabel *>(widgetAt(layout, row, 1))) {
                return label;
            }
        }
        return nullptr;
    }
};
}

// The numeric types in the data rows are cast to CryptoConfigEntry::ArgType: 0 is a flag, 1 a
// string, 2 and 3 signed and unsigned integers, 4 a path, 5 a URL, 6 an LDAP URL, 7 a directory.
// Each test builds its own tree and module, so no edit or log entry carries over from one row to
// the next.
class CryptoConfigEntriesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Type and list flag together pick the editor, but two names come first: "debug-level" in the
    // components tried here, and "reader-port" in scdaemon. A combination without an editor must
    // leave a warning that names the type number.
    void editorChoice_data()
    {
        QTest::addColumn<QString>("component");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("list");
        QTest::addColumn<QString>("editor"); // class name, empty for no row
        QTest::addColumn<QString>("warning");

        QTest::newRow("flag") << "gpg" << "opt" << 0 << false << "QCheckBox" << "";
        // A flag that may be repeated is a count, so its list form gets a spin box where the
        // single flag gets a check box.
        QTest::newRow("flag list") << "gpg" << "opt" << 0 << true << "QSpinBox" << "";
        QTest::newRow("string") << "gpg" << "opt" << 1 << false << "QLineEdit" << "";
        QTest::newRow("string list") << "gpg" << "opt" << 1 << true << "" << "No widget implemented for list of type 1";
        QTest::newRow("int") << "gpg" << "opt" << 2 << false << "QSpinBox" << "";
        QTest::newRow("int list") << "gpg" << "opt" << 2 << true << "QLineEdit" << "";
        QTest::newRow("uint") << "gpg" << "opt" << 3 << false << "QSpinBox" << "";
        QTest::newRow("uint list") << "gpg" << "opt" << 3 << true << "QLineEdit" << "";
        QTest::newRow("path") << "gpg" << "opt" << 4 << false << "Tamber::FileNameRequester" << "";
        QTest::newRow("path list") << "gpg" << "opt" << 4 << true << "" << "No widget implemented for list of type 4";
        QTest::newRow("url") << "gpg" << "opt" << 5 << false << "" << "No widget implemented for type 5";
        QTest::newRow("url list") << "gpg" << "opt" << 5 << true << "" << "No widget implemented for list of type 5";
        QTest::newRow("ldap url list") << "dirmngr" << "opt" << 6 << true << "QPushButton" << "";
        QTest::newRow("ldap url") << "dirmngr" << "opt" << 6 << false << "" << "No widget implemented for type 6";
        QTest::newRow("directory") << "gpg" << "opt" << 7 << false << "Tamber::FileNameRequester" << "";
        QTest::newRow("directory list") << "gpg" << "opt" << 7 << true << "" << "No widget implemented for list of type 7";
        QTest::newRow("unknown type") << "gpg" << "opt" << 9 << false << "" << "No widget implemented for type 9";
        // The number type would give a spin box; the name wins and gives a combo box. The next two
        // rows show that the list flag does not matter for this name and that its case does.
        QTest::newRow("debug-level of any type") << "dirmngr" << "debug-level" << 2 << false << "QComboBox" << "";
        QTest::newRow("debug-level list") << "gpgsm" << "debug-level" << 1 << true << "QComboBox" << "";
        QTest::newRow("Debug-Level is no debug level") << "gpg" << "Debug-Level" << 2 << false << "QSpinBox" << "";
        // Here name and component decide together: the same option in gpg-agent falls back to the
        // line edit of a plain string.
        QTest::newRow("reader-port of scdaemon") << "scdaemon" << "reader-port" << 1 << false << "Tamber::ReaderPortSelection" << "";
        QTest::newRow("reader-port of another program") << "gpg-agent" << "reader-port" << 1 << false << "QLineEdit" << "";
    }
    void editorChoice()
    {
        QFETCH(QString, component);
        QFETCH(QString, name);
        QFETCH(int, type);
        QFETCH(bool, list);
        QFETCH(QString, editor);
        QFETCH(QString, warning);
        OneOption option(component, name, static_cast<CryptoConfigEntry::ArgType>(type), list);
        // Installed after the tree is filled and before the module is built, because the choice of
        // editors, and with it the warning, happens in the module's constructor.
        LogCapture log(TAMBER_UI_LOG());
        option.build();
        if (editor.isEmpty()) {
            QVERIFY(!option.gui());
            QVERIFY(rowTexts(option.page()).isEmpty());
            QCOMPARE(log.count(warning), 1);
        } else {
            QVERIFY(option.gui());
            QCOMPARE(QString::fromLatin1(option.editor()->metaObject()->className()), editor);
            QVERIFY(!log.contains("No widget implemented"));
        }
    }

    void labels_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("label");
        QTest::newRow("first letter raised") << 1 << "opt" << "use the cache" << "Use the cache";
        QTest::newRow("no description") << 1 << "no-greeting" << "" << "\"no-greeting\"";
        // The first letter is outside ASCII, so raising it takes a Unicode conversion; one limited
        // to a-z would leave "été" as it is.
        QTest::newRow("non-ASCII") << 1 << "opt" << QStringLiteral("été") << QStringLiteral("Été");
        QTest::newRow("check box") << 0 << "opt" << "never consult a CRL" << "Never consult a CRL";
        QTest::newRow("debug level has its own") << 1 << "debug-level" << "set the debugging level to LEVEL" << "Set the debugging level to";
    }
    void labels()
    {
        QFETCH(int, type);
        QFETCH(QString, name);
        QFETCH(QString, description);
        QFETCH(QString, label);
        OneOption option("gpg", name, static_cast<CryptoConfigEntry::ArgType>(type), false, QVariant(), false, description);
        option.build();
        QCOMPARE(rowTexts(option.page()), QStringList{label});
        // label() is null for the check box row, whose text is part of the editor, so there is no
        // buddy to compare. In the other rows the buddy is what a mnemonic in the label would give
        // the focus to.
        if (QLabel *const rowLabel = option.label()) {
            QCOMPARE(rowLabel->buddy(), option.editor());
        }
    }

    // Each type loads its value, reports an edit and writes the editor's value back.
    void lineEdit()
    {
        OneOption option("gpg", "opt", CryptoConfigEntry::ArgType_String, false, QStringLiteral("stored value"));
        option.build();
        auto lineEdit = qobject_cast<QLineEdit *>(option.editor());
        QCOMPARE(lineEdit->text(), "stored value");
        // Loading sets the text too, but must not count as an edit; otherwise opening the dialog
        // and saving would write options nobody touched.
        QVERIFY(!option.gui()->isChanged());
        QSignalSpy changed(option.module.get(), &CryptoConfigModule::changed);
        lineEdit->setText("new");
        QCOMPARE(changed.size(), 1);
        QVERIFY(option.gui()->isChanged());
        // Saves through the entry object, without the module's save(), and must clear the mark.
        // The log then holds the kind of write and the value: "string new".
        option.gui()->save();
        QVERIFY(!option.gui()->isChanged());
        QCOMPARE(option.entry->mLog, QStringList{"string new"});
    }

    void spinBox_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("list");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<QString>("written");
        // The smallest int is spelled as -2147483647 - 1 because 2147483648 does not fit an int
        // before the minus sign is applied.
        QTest::newRow("int") << 2 << false << QVariant(-5) << -5 << int(-2147483647 - 1) << "int 7";
        QTest::newRow("uint") << 3 << false << QVariant(600u) << 600 << 0 << "uint 7";
        // A QSpinBox holds an int, so 4000000000 shows as the maximum 2147483647. The test then
        // checks that this cut does not mark the option, which keeps the larger stored value from
        // being overwritten by a save without an edit.
        QTest::newRow("uint beyond int") << 3 << false << QVariant(4000000000u) << 2147483647 << 0 << "uint 7";
        // Type 0 with the list flag is a counted flag: it starts at 0 and is written back as
        // "count" rather than "uint".
        QTest::newRow("flag count") << 0 << true << QVariant(3u) << 3 << 0 << "count 7";
    }
    void spinBox()
    {
        QFETCH(int, type);
        QFETCH(bool, list);
        QFETCH(QVariant, value);
        QFETCH(int, shown);
        QFETCH(int, minimum);
        QFETCH(QString, written);
        OneOption option("gpg", "opt", static_cast<CryptoConfigEntry::ArgType>(type), list, value);
        option.build();
        auto spinBox = qobject_cast<QSpinBox *>(option.editor());
        QCOMPARE(spinBox->value(), shown);
        QCOMPARE(spinBox->minimum(), minimum);
        QCOMPARE(spinBox->maximum(), 2147483647);
        QVERIFY(!option.gui()->isChanged());
        // 7 differs from each value shown after loading (-5, 600, 2147483647 and 3), so
        // valueChanged is sent in every row; setting the shown value again would send nothing and
        // leave no mark.
        spinBox->setValue(7);
        QVERIFY(option.gui()->isChanged());
        option.module->save();
        QCOMPARE(option.entry->mLog, QStringList{written});
    }

    void checkBox()
    {
        OneOption option("gpg", "opt", CryptoConfigEntry::ArgType_None, false, true);
        option.build();
        auto checkBox = qobject_cast<QCheckBox *>(option.editor());
        QVERIFY(checkBox->isChecked());
        QGridLayout *const layout = grid(option.page());
        int row = 0;
        int column = 0;
        int rowSpan = 0;
        int columnSpan = 0;
        // getItemPosition() wants the index of the item, hence indexOf(). Column 1 with a span of
        // 2 means that the check box takes the place of both label and editor.
        layout->getItemPosition(layout->indexOf(checkBox), &row, &column, &rowSpan, &columnSpan);
        QCOMPARE(column, 1);
        QCOMPARE(columnSpan, 2);
        checkBox->setChecked(false);
        option.module->save();
        QCOMPARE(option.entry->mLog, QStringList{"bool 0"});
    }

    // The stored string is compared exactly with the five known values. One that matches none, be
    // it "guru", "Basic" or the empty string, shows the first row, the same as "none".
    void debugLevelLoad_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("row");
        QTest::newRow("none") << "none" << 0;
        QTest::newRow("basic") << "basic" << 1;
        QTest::newRow("advanced") << "advanced" << 2;
        QTest::newRow("expert") << "expert" << 3;
        QTest::newRow("10") << "10" << 4;
        QTest::newRow("guru") << "guru" << 0;
        QTest::newRow("Basic") << "Basic" << 0;
        QTest::newRow("empty") << "" << 0;
    }
    void debugLevelLoad()
    {
        QFETCH(QString, value);
        QFETCH(int, row);
        OneOption option("gpg-agent", "debug-level", CryptoConfigEntry::ArgType_String, false, value);
        option.build();
        auto comboBox = qobject_cast<QComboBox *>(option.editor());
        QCOMPARE(comboBox->currentIndex(), row);
        // Falling back to row 0 must not mark the option: "guru" then stays in the tree unless the
        // user picks another level.
        QVERIFY(!option.gui()->isChanged());
    }

    void debugLevelSave()
    {
        OneOption option("gpg-agent", "debug-level", CryptoConfigEntry::ArgType_String, false, QStringLiteral("basic"));
        option.build();
        auto comboBox = qobject_cast<QComboBox *>(option.editor());
        QStringList items;
        for (int i = 0; i < comboBox->count(); ++i) {
            items.push_back(comboBox->itemText(i));
        }
        QCOMPARE(items, (QStringList{"0 - None", "1 - Basic", "2 - Verbose", "3 - More Verbose", "4 - All"}));
        const QStringList values{"none", "basic", "advanced", "expert", "10"};
        // Row i and values[i] belong together. Loading gave row 1, and the loop goes 4, 3, 2, 1,
        // 0, so each step lands on a different row than before and each save follows a real
        // change. The log grows with each save, hence last().
        for (int i = 4; i >= 0; --i) {
            comboBox->setCurrentIndex(i);
            option.gui()->save();
            QCOMPARE(option.entry->mLog.last(), QStringLiteral("string ") + values[i]);
        }
        // With no row selected there is no level to write, and an empty string is saved: "string "
        // with nothing after it.
        comboBox->setCurrentIndex(-1);
        option.gui()->save();
        QCOMPARE(option.entry->mLog.last(), "string ");
    }

    // A path option falls back to the URL's full text when it is not a local file, while a
    // directory option shows nothing. The space in "gpg agent.log" shows that the name appears
    // decoded, not with %20.
    void path_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QUrl>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("local file") << 4 << QUrl::fromLocalFile("/var/log/gpg agent.log") << "/var/log/gpg agent.log";
        QTest::newRow("file of another kind") << 4 << QUrl("socket://127.0.0.1:4711") << "socket://127.0.0.1:4711";
        QTest::newRow("local folder") << 7 << QUrl::fromLocalFile("/srv/gnupg") << "/srv/gnupg";
        QTest::newRow("folder of another kind") << 7 << QUrl("https://example.org/x") << "";
    }
    void path()
    {
        QFETCH(int, type);
        QFETCH(QUrl, value);
        QFETCH(QString, shown);
        OneOption option("gpg-agent", "log-file", static_cast<CryptoConfigEntry::ArgType>(type), false, value);
        option.build();
        auto requester = qobject_cast<FileNameRequester *>(option.editor());
        QCOMPARE(requester->fileName(), shown);
        QCOMPARE(requester->existingOnly(), false);
        QCOMPARE(requester->filter(), type == 4 ? QDir::Filters(QDir::Files) : QDir::Filters(QDir::Dirs));
        QVERIFY(!option.gui()->isChanged());
        requester->setFileName("/tmp/new name");
        QVERIFY(option.gui()->isChanged());
        option.module->save();
        QCOMPARE(option.entry->mLog, QStringList{"url file:///tmp/new name"});
    }

    // LDAP server lists are not among the rows: their button stays enabled when read-only, which
    // ldapReadOnly() checks.
    void readOnly_data()
    {
        QTest::addColumn<QString>("component");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("list");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("string") << "gpg" << "opt" << 1 << false << QVariant(QStringLiteral("x"));
        // 600 lies above 99, the default maximum of a QSpinBox. An editor whose range was not
        // widened for locked options would show 99.
        QTest::newRow("int") << "gpg" << "opt" << 2 << false << QVariant(600);
        QTest::newRow("uint") << "gpg" << "opt" << 3 << false << QVariant(600u);
        QTest::newRow("flag") << "gpg" << "opt" << 0 << false << QVariant(true);
        QTest::newRow("flag count") << "gpg" << "opt" << 0 << true << QVariant(2u);
        QTest::newRow("debug level") << "gpg" << "debug-level" << 1 << false << QVariant(QStringLiteral("expert"));
        QTest::newRow("path") << "gpg" << "opt" << 4 << false << QVariant(QUrl::fromLocalFile("/x"));
        QTest::newRow("directory") << "gpg" << "opt" << 7 << false << QVariant(QUrl::fromLocalFile("/x"));
    }
    // A read-only option shows its value in a disabled editor and is never marked.
    void readOnly()
    {
        QFETCH(QString, component);
        QFETCH(QString, name);
        QFETCH(int, type);
        QFETCH(bool, list);
        QFETCH(QVariant, value);
        OneOption option(component, name, static_cast<CryptoConfigEntry::ArgType>(type), list, value, true);
        option.build();
        QWidget *const editor = option.editor();
        QVERIFY(!editor->isEnabled());
        if (QLabel *const label = option.label()) {
            QVERIFY(!label->isEnabled());
        }
        QSignalSpy changed(option.module.get(), &CryptoConfigModule::changed);
        // Disabling a widget stops the user, not code: setters still change it and send its
        // signals. Each branch edits that way, so the checks below show that a locked option is
        // not marked even when its editor does change.
        if (auto spinBox = qobject_cast<QSpinBox *>(editor)) {
            // The locked value shows as it is, not cut to the widget's default range.
            QCOMPARE(spinBox->value(), value.toInt());
            spinBox->setValue(spinBox->value() + 1);
        } else if (auto lineEdit = qobject_cast<QLineEdit *>(editor)) {
            lineEdit->setText("y");
        } else if (auto checkBox = qobject_cast<QCheckBox *>(editor)) {
            checkBox->toggle();
        } else if (auto comboBox = qobject_cast<QComboBox *>(editor)) {
            QCOMPARE(comboBox->currentIndex(), 3);
            comboBox->setCurrentIndex(1);
        } else if (auto requester = qobject_cast<FileNameRequester *>(editor)) {
            requester->setFileName("/y");
        } else {
            QFAIL("unexpected editor");
        }
        QCOMPARE(changed.size(), 0);
        QVERIFY(!option.gui()->isChanged());
        option.module->save();
        QCOMPARE(option.config.mSyncs, 0);
        QVERIFY(option.entry->mLog.isEmpty());
    }

    void ldapSummary_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("summary");
        QTest::newRow("none") << 0 << "None configured";
        QTest::newRow("one") << 1 << "1 server configured";
        QTest::newRow("three") << 3 << "3 servers configured";
    }
    void ldapSummary()
    {
        QFETCH(int, count);
        QFETCH(QString, summary);
        QList<QUrl> urls;
        for (int i = 0; i < count; ++i) {
            urls.push_back(QUrl(QStringLiteral("ldap://ldap%1.example.com:389?o=Example").arg(i)));
        }
        OneOption option("dirmngr", "ldapserver", CryptoConfigEntry::ArgType_LDAPURL, true, QVariant::fromValue(urls));
        option.build();
        auto button = qobject_cast<QPushButton *>(option.editor());
        QCOMPARE(button->text(), "Edit...");
        QCOMPARE(option.label()->buddy(), button);
        const QList<QLabel *> labels = option.page()->findChildren<QLabel *>();
        QVERIFY(std::any_of(labels.cbegin(), labels.cend(), [&summary](const QLabel *label) {
            return label->text() == summary;
        }));
    }

    // Accepting the dialog takes its list and marks the entry even without an edit; cancelling
    // changes nothing; Restore Defaults empties the list.
    void ldapDialog()
    {
        const QList<QUrl> urls{QUrl("ldap://ldap.example.com:389?o=Example"), QUrl("ldap://ldap2.example.com?dc=example,dc=com#starttls")};
        OneOption option("dirmngr", "ldapserver", CryptoConfigEntry::ArgType_LDAPURL, true, QVariant::fromValue(urls));
        option.build();
        auto button = qobject_cast<QPushButton *>(option.editor());
        QSignalSpy changed(option.module.get(), &CryptoConfigModule::changed);

        // click() opens a modal dialog and returns once it is closed, so the second function has
        // to drive the dialog while the first is still running. The checks after the call see the
        // finished state.
        withModalDialog([button]() { button->click(); },
                        [](QDialog *dialog) {
                            QCOMPARE(dialog->windowTitle(), "Configure Directory Services");
                            auto box = dialog->findChild<QDialogButtonBox *>();
                            QCOMPARE(box->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::RestoreDefaults);
                            box->button(QDialogButtonBox::Cancel)->click();
                        });
        QCOMPARE(changed.size(), 0);
        QVERIFY(!option.gui()->isChanged());

        withModalDialog([button]() { button->click(); },
                        [](QDialog *dialog) {
                            dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
                        });
        QCOMPARE(changed.size(), 1);
        QVERIFY(option.gui()->isChanged());
        option.module->save();
        QCOMPARE(option.entry->mLog.size(), 1);
        QVERIFY(option.entry->mLog.front().startsWith("urls ldap://ldap.example.com:389"));
        QCOMPARE(option.entry->urlValueList().size(), 2);

        withModalDialog([button]() { button->click(); },
                        [](QDialog *dialog) {
                            auto box = dialog->findChild<QDialogButtonBox *>();
                            box->button(QDialogButtonBox::RestoreDefaults)->click();
                            box->button(QDialogButtonBox::Ok)->click();
                        });
        option.module->save();
        // An empty list is written as such, "urls " with nothing after it, rather than skipped.
        // The summary on the page has to follow without a reset().
        QCOMPARE(option.entry->mLog.last(), "urls ");
        const QList<QLabel *> labels = option.page()->findChildren<QLabel *>();
        QVERIFY(std::any_of(labels.cbegin(), labels.cend(), [](const QLabel *label) {
            return label->text() == QLatin1String("None configured");
        }));
    }

    // A read-only list can be looked at: "Show...", a disabled summary, a dialog with OK only.
    void ldapReadOnly()
    {
        const QList<QUrl> urls{QUrl("ldap://ldap.example.com:389?o=Example")};
        OneOption option("dirmngr", "ldapserver", CryptoConfigEntry::ArgType_LDAPURL, true, QVariant::fromValue(urls), true);
        option.build();
        auto button = qobject_cast<QPushButton *>(option.editor());
        QCOMPARE(button->text(), "Show...");
        // Unlike the editors in readOnly(), the button stays enabled, since it is the way to look
        // at the servers. The lock shows in the dialog, which offers no Cancel or Restore
        // Defaults.
        QVERIFY(button->isEnabled());
        const QList<QLabel *> labels = option.page()->findChildren<QLabel *>();
        const auto summary = std::find_if(labels.cbegin(), labels.cend(), [](const QLabel *label) {
            return label->text() == QLatin1String("1 server configured");
        });
        QVERIFY(summary != labels.cend());
        QVERIFY(!(*summary)->isEnabled());
        withModalDialog([button]() { button->click(); },
                        [](QDialog *dialog) {
                            auto box = dialog->findChild<QDialogButtonBox *>();
                            QCOMPARE(box->standardButtons(), QDialogButtonBox::Ok);
                            // OK would mark an editable list even without an edit; here the save
                            // after it must leave the list as it was.
                            box->button(QDialogButtonBox::Ok)->click();
                        });
        option.module->save();
        QCOMPARE(option.entry->urlValueList(), urls);
    }
};

TAMBER_TEST_MAIN(CryptoConfigEntriesTest)
#include "tst_cryptoconfigentries.moc"
