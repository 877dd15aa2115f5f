// The configuration module over option trees held in memory: the order of tabs and sections, which
// options get a row, the error page, and how save, reset, defaults and cancel reach the tree.
#include "fakecryptoconfig.h"
#include "logcapture.h"
#include "moduletesthelpers.h"
#include "testenvironment.h"

#include "environment/fakecryptoconfigstringvalue.h"
#include "environment/librarylog.h"

#include <zf/zfseparator.h>

#include <QApplication>
#include <QBoxLayout>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>

using namespace Tamber;
using namespace ModuleTest;
using QGpgME::CryptoConfigEntry;

namespace
{
// One component with one group holding a text option per name.
FakeConfig::Group *addTextOptions(FakeConfig::Config &config, const QString &component, const QString &group, const QStringList &names)
{
    // Adds a component on each call, so a test calls it once per component. The entries keep the
    // order of names: mEntries[0] is the first name. The description is the name plus " option",
    // which the label shows with a raised first letter, so "one" becomes "One option".
    FakeConfig::Group *const g = config.add(component)->add(group);
    for (const QString &name : names) {
        g->add(name, CryptoConfigEntry::ArgType_String, false, CryptoConfigEntry::Level_Basic, name + QStringLiteral(" option"));
    }
    return g;
}
}

// Row texts are compared from top to bottom, with section titles marked by "title:" in front. On
// the tree, mLog tells what reached an option, mSyncs how often the tree was synced and mClears
// how often it was cleared, so a test can tell an edited option from a saved one.
class CryptoConfigModuleTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sortComponentList_data()
    {
        QTest::addColumn<QStringList>("input");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("known before unknown, unknown sorted")
            << QStringList{"scdaemon", "foo", "gpg", "Bar"} << QStringList{"gpg", "scdaemon", "Bar", "foo"};
        // A known name appears once in the result, so the second "gpg" is dropped, while both
        // "zeta" are kept among the unknown ones.
        QTest::newRow("known once, unknown duplicates stay")
            << QStringList{"gpg", "gpg", "zeta", "zeta"} << QStringList{"gpg", "zeta", "zeta"};
        QTest::newRow("full table order")
            << QStringList{"scdaemon", "pinentry", "dirmngr", "gpg-agent", "gpgsm", "gpg"}
            << QStringList{"gpg", "gpgsm", "gpg-agent", "dirmngr", "pinentry", "scdaemon"};
        // "GPG" is not the known "gpg": it lands among the unknown names behind it, though it
        // comes first in the input and in plain sorting.
        QTest::newRow("case matters") << QStringList{"GPG", "gpg"} << QStringList{"gpg", "GPG"};
        QTest::newRow("empty") << QStringList{} << QStringList{};
    }
    void sortComponentList()
    {
        QFETCH(QStringList, input);
        QFETCH(QStringList, expected);
        QCOMPARE(CryptoConfigModule::sortComponentList(input), expected);
    }

    void sortGroupList_data()
    {
        QTest::addColumn<QString>("component");
        QTest::addColumn<QStringList>("input");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("logged");
        QTest::newRow("gpg") << "gpg" << QStringList{"Debug", "Misc", "Keyserver"} << QStringList{"Keyserver", "Debug", "Misc"} << false;
        // "A" would sort first by name but comes last, because groups with a set place go before
        // those without one.
        QTest::newRow("gpgsm") << "gpgsm" << QStringList{"Monitor", "Security", "A"} << QStringList{"Security", "Monitor", "A"} << false;
        QTest::newRow("gpg-agent") << "gpg-agent" << QStringList{"Configuration", "Passphrase policy", "Security"}
                                   << QStringList{"Security", "Passphrase policy", "Configuration"} << false;
        QTest::newRow("dirmngr") << "dirmngr" << QStringList{"Debug", "Tor", "LDAP", "Keyserver", "Network"}
                                 << QStringList{"Keyserver", "LDAP", "Tor", "Debug", "Network"} << false;
        QTest::newRow("scdaemon") << "scdaemon" << QStringList{"Security", "Configuration", "Monitor"}
                                  << QStringList{"Monitor", "Configuration", "Security"} << false;
        // Without an order for the component the groups are sorted by character code, which puts
        // the capital in "Monitor" before "a" and "b". This case is logged.
        QTest::newRow("pinentry has no order") << "pinentry" << QStringList{"b", "Monitor", "a"} << QStringList{"Monitor", "a", "b"} << true;
        QTest::newRow("names compared exactly") << "GPG" << QStringList{"Monitor", "Keyserver"} << QStringList{"Keyserver", "Monitor"} << true;
    }
    void sortGroupList()
    {
        QFETCH(QString, component);
        QFETCH(QStringList, input);
        QFETCH(QStringList, expected);
        QFETCH(bool, logged);
        LogCapture log(TAMBER_UI_LOG());
        QCOMPARE(CryptoConfigModule::sortGroupList(component, input), expected);
        // Counted rather than just searched for: one message per call for a component without an
        // order, none for a known one.
        QCOMPARE(log.count(QStringLiteral("Configuration groups order is not defined for \"%1\"").arg(component)), logged ? 1 : 0);
    }

    // Tabs in component order with the components' descriptions; components without groups have none.
    void tabs()
    {
        FakeConfig::Config config;
        addTextOptions(config, "scdaemon", "Monitor", {"s"});
        // Has no groups and therefore gets no tab: four components give three tabs.
        config.add("empty");
        addTextOptions(config, "zeta", "Z", {"z"});
        addTextOptions(config, "gpg", "Configuration", {"g"});
        CryptoConfigModule module(&config);
        QVERIFY(!module.hasError());
        QVERIFY(module.documentMode());
        QCOMPARE(module.count(), 3);
        QStringList texts;
        QStringList names;
        for (int i = 0; i < module.count(); ++i) {
            texts.push_back(module.tabText(i));
            // The page's object name is the component's name, while the tab shows its description,
            // here the name plus " tab".
            names.push_back(page(module, i)->objectName());
            auto scrollArea = qobject_cast<QScrollArea *>(module.widget(i));
            QVERIFY(scrollArea->widgetResizable());
            QCOMPARE(scrollArea->sizePolicy().horizontalPolicy(), QSizePolicy::MinimumExpanding);
            QCOMPARE(scrollArea->sizePolicy().verticalPolicy(), QSizePolicy::Preferred);
        }
        QCOMPARE(texts, (QStringList{"gpg tab", "scdaemon tab", "zeta tab"}));
        QCOMPARE(names, (QStringList{"gpg", "scdaemon", "zeta"}));
    }

    // Both cases show the same text but suggest a different command: with no components at all the
    // listing of components, otherwise the options of one of them, here gpg, the first.
    void errorPage_data()
    {
        QTest::addColumn<bool>("withComponents");
        QTest::addColumn<QString>("command");
        QTest::newRow("no components") << false << "gpgconf --list-components";
        QTest::newRow("no component with a group") << true << "gpgconf --list-options gpg";
    }
    void errorPage()
    {
        QFETCH(bool, withComponents);
        QFETCH(QString, command);
        FakeConfig::Config config;
        if (withComponents) {
            config.add("gpg");
            config.add("gpgsm");
        }
        CryptoConfigModule module(&config);
        QVERIFY(module.hasError());
        QCOMPARE(module.count(), 0);
        // Direct children only, so that a label inside a tab page would not be counted. The error
        // page is a single label placed on the module itself, with no tab.
        const QList<QLabel *> labels = module.findChildren<QLabel *>(Qt::FindDirectChildrenOnly);
        QCOMPARE(labels.size(), 1);
        QVERIFY(labels.front()->wordWrap());
        QCOMPARE(labels.front()->text(),
                 QStringLiteral("The gpgconf tool used to provide the information for this dialog does not seem to be installed properly. It did "
                                "not return any components. Try running \"%1\" on the command line for more information.")
                     .arg(command));
        QCOMPARE(labels.front()->minimumHeight(), QFontMetrics(module.font()).lineSpacing() * 5);
        // On the error page these calls must do nothing. After defaults() a save() otherwise syncs
        // even with no edit, as defaultsResetAndApply() shows, so the last save() here checks that
        // nothing is left to apply.
        module.save();
        module.reset();
        module.defaults();
        module.save();
        QCOMPARE(config.mSyncs, 0);
    }

    // Sections in group order, titled by description or name; empty and missing groups are left out.
    void sections()
    {
        FakeConfig::Config config;
        FakeConfig::Component *const gpg = config.add("gpg");
        // Added first but expected last, as in sortGroupList_data(). It is given no description,
        // so its title is the bare name.
        gpg->add("Misc")->add("misc-opt", CryptoConfigEntry::ArgType_String, false, CryptoConfigEntry::Level_Basic, "misc option");
        gpg->add("Monitor", "Diagnostics")->add("verbose", CryptoConfigEntry::ArgType_None, false, CryptoConfigEntry::Level_Basic, "verbose");
        gpg->add("Debug"); // no entries: no section
        gpg->add("Configuration", "Options controlling the configuration")
            ->add("default-key", CryptoConfigEntry::ArgType_String, false, CryptoConfigEntry::Level_Basic, "use NAME as default secret key");
        gpg->mGroupNames.push_back("Keyserver"); // listed but not there
        // Hidden entries only: no section.
        gpg->add("Hidden")->add("internal", CryptoConfigEntry::ArgType_String, false, CryptoConfigEntry::Level_Internal);
        CryptoConfigModule module(&config);

        QWidget *const gpgPage = page(module, "gpg");
        QCOMPARE(rowTexts(gpgPage),
                 (QStringList{"title:Options controlling the configuration",
                              "Use NAME as default secret key",
                              "title:Diagnostics",
                              "Verbose",
                              "title:Misc",
                              "Misc option"}));
        // With several groups column 0 is kept 30 pixels wide, which sets the rows in from their
        // titles; a single group has no such indent (see singleGroupHasNoTitle()).
        QCOMPARE(grid(gpgPage)->columnMinimumWidth(0), 30);
        // The title row spans the three columns and ends in a line.
        int row = -1;
        int column = -1;
        int rowSpan = 0;
        int columnSpan = 0;
        QGridLayout *const layout = grid(gpgPage);
        for (int i = 0; i < layout->count(); ++i) {
            // A title is a nested layout in the grid, so the first item with a layout() leads to
            // the first section's title.
            if (layout->itemAt(i)->layout()) {
                layout->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
                break;
            }
        }
        QCOMPARE(column, 0);
        QCOMPARE(columnSpan, 3);
        QLayout *const titleRow = layout->itemAtPosition(row, 0)->layout();
        QCOMPARE(titleRow->count(), 2);
        // Item 0 is the title's text, item 1 the line. With stretch 0 and 1 the text keeps its own
        // width and the line takes the rest of the row.
        auto line = qobject_cast<ZfSeparator *>(titleRow->itemAt(1)->widget());
        QVERIFY(line);
        QCOMPARE(line->orientation(), Qt::Horizontal);
        auto box = qobject_cast<QBoxLayout *>(titleRow);
        QCOMPARE(box->stretch(0), 0);
        QCOMPARE(box->stretch(1), 1);
        // The line sits in a nested layout, yet its parent is the page: a layout owns no widgets,
        // and Qt gives them to the widget the outer layout is set on.
        QCOMPARE(line->parentWidget(), gpgPage);
        // The rows stay at the top.
        QCOMPARE(layout->rowStretch(layout->rowCount() - 1), 1);
    }

    void singleGroupHasNoTitle()
    {
        FakeConfig::Config config;
        addTextOptions(config, "gpgsm", "Security", {"a", "b"});
        CryptoConfigModule module(&config);
        // Titles tell groups apart, so a lone group goes without one, and without the indent of
        // column 0.
        QCOMPARE(rowTexts(page(module, "gpgsm")), (QStringList{"A option", "B option"}));
        QCOMPARE(grid(page(module, "gpgsm"))->columnMinimumWidth(0), 0);
    }

    // A lone group that the component does not give, or whose entries are all hidden: an empty page.
    void singleGroupMissing()
    {
        FakeConfig::Config config;
        // The component lists the name but gives no group for it. The listed name is enough for a
        // tab and keeps the error page away, although the page stays without rows.
        config.add("gpg")->mGroupNames.push_back("Ghost");
        CryptoConfigModule module(&config);
        QVERIFY(!module.hasError());
        QCOMPARE(module.count(), 1);
        QVERIFY(rowTexts(page(module, "gpg")).isEmpty());
    }

    void levels_data()
    {
        QTest::addColumn<bool>("compliance");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("normal mode") << false << QStringList{"Basic", "Advanced", "Expert", "Invisible"};
        // Compliance mode drops the expert and invisible levels; the internal one is hidden in
        // both modes.
        QTest::newRow("compliance mode") << true << QStringList{"Basic", "Advanced"};
    }
    void levels()
    {
        QFETCH(bool, compliance);
        QFETCH(QStringList, shown);
        // Filled in the compliance row alone, and before the module is built, since the mode
        // affects which rows the module creates. The pointer is declared out here so that the
        // object outlives the if block.
        std::unique_ptr<Tests::FakeCryptoConfigStringValue> mode;
        if (compliance) {
            mode = std::make_unique<Tests::FakeCryptoConfigStringValue>("gpg", "compliance", QStringLiteral("de-vs"));
        }
        FakeConfig::Config config;
        FakeConfig::Group *const group = config.add("gpg-agent")->add("Security");
        const char *const names[] = {"basic", "advanced", "expert", "invisible", "internal"};
        // The loop index is both the level and the index of its name, so names must stay in the
        // order of the enum, 0 to 4.
        for (int level = 0; level <= 4; ++level) {
            group->add(names[level], CryptoConfigEntry::ArgType_String, false, static_cast<CryptoConfigEntry::Level>(level), names[level]);
        }
        LogCapture log(TAMBER_UI_LOG());
        CryptoConfigModule module(&config);
        QCOMPARE(rowTexts(page(module, "gpg-agent")), shown);
        // One message per hidden option: 5 - 4 = 1 in normal mode, 5 - 2 = 3 in compliance mode.
        QCOMPARE(log.count("too advanced or excluded explicitly, skipping"), 5 - shown.size());
        QVERIFY(log.contains("\"gpg-agent/Security/internal\""));
    }

    // gpg's keyserver (any group, any case) has a page of its own; gpgsm's is left out with this
    // gpgconf (2.2.34 and later in the 2.2 series; the other versions are runs of tst_cryptoconfigmodule_versions).
    void keyserverOptionsHidden()
    {
        FakeConfig::Config config;
        FakeConfig::Component *const gpg = config.add("gpg");
        gpg->add("Keyserver")->add("keyserver", CryptoConfigEntry::ArgType_String, false, CryptoConfigEntry::Level_Basic, "gpg keyserver");
        // Another group and another case, yet left out as well; "keyserver-options" in the next
        // line stays, so the whole name is compared.
        gpg->add("Other")->add("KeyServer", CryptoConfigEntry::ArgType_String, false, CryptoConfigEntry::Level_Basic, "gpg keyserver 2");
        gpg->add("Configuration")->add("keyserver-options", CryptoConfigEntry::ArgType_String, false, CryptoConfigEntry::Level_Basic, "options");
        FakeConfig::Component *const gpgsm = config.add("gpgsm");
        gpgsm->add("Keyserver")->add("keyserver", CryptoConfigEntry::ArgType_String, false, CryptoConfigEntry::Level_Basic, "gpgsm keyserver");
        gpgsm->add("Security")->add("x", CryptoConfigEntry::ArgType_String, false, CryptoConfigEntry::Level_Basic, "x");
        // dirmngr's keyserver is not one of them.
        addTextOptions(config, "dirmngr", "Keyserver", {"keyserver"});
        CryptoConfigModule module(&config);
        // Configuration is the one section left and still has its title: the number of groups the
        // component has decides that, not the number of sections shown. dirmngr, with a single
        // group, has none.
        QCOMPARE(rowTexts(page(module, "gpg")), (QStringList{"title:Configuration", "Options"}));
        QCOMPARE(rowTexts(page(module, "gpgsm")), (QStringList{"title:Security", "X"}));
        QCOMPARE(rowTexts(page(module, "dirmngr")), (QStringList{"Keyserver option"}));
    }

    // The group's icon stands beside its rows; a group whose options have no editor gets none.
    void groupIcons()
    {
        FakeConfig::Config config;
        FakeConfig::Component *const gpg = config.add("gpg");
        FakeConfig::Group *const first = gpg->add("Configuration");
        first->mIconName = "preferences-other";
        first->add("a", CryptoConfigEntry::ArgType_String, false, CryptoConfigEntry::Level_Basic, "a");
        first->add("b", CryptoConfigEntry::ArgType_None, false, CryptoConfigEntry::Level_Basic, "b");
        // A list of strings has no editor, so this group keeps its title but has no row an icon
        // could stand beside. The third group has a row but is given no icon name.
        FakeConfig::Group *const second = gpg->add("Monitor");
        second->mIconName = "no-rows";
        second->add("urls", CryptoConfigEntry::ArgType_String, true);
        FakeConfig::Group *const third = gpg->add("Debug");
        third->add("c", CryptoConfigEntry::ArgType_String, false, CryptoConfigEntry::Level_Basic, "c");

        // Announces the expected warning: it is kept out of the output, and the test fails if it
        // does not come.
        QTest::ignoreMessage(QtWarningMsg, "No widget implemented for list of type 1");
        CryptoConfigModule module(&config);
        QWidget *const gpgPage = page(module, "gpg");
        QGridLayout *const layout = grid(gpgPage);
        QCOMPARE(rowTexts(gpgPage), (QStringList{"title:Configuration", "A", "B", "title:Monitor", "title:Debug", "C"}));
        int firstRow = -1;
        for (int row = 0; row < layout->rowCount() && firstRow < 0; ++row) {
            if (rowText(layout, row) == QLatin1String("A")) {
                firstRow = row;
            }
        }
        QList<QLabel *> icons;
        for (int i = 0; i < layout->count(); ++i) {
            int row = 0;
            int column = 0;
            int rowSpan = 0;
            int columnSpan = 0;
            layout->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
            // A title is a layout item, so its widget() is null and the cast gives null; option
            // labels sit in column 1. The labels that remain in column 0 are the icons.
            auto label = qobject_cast<QLabel *>(layout->itemAt(i)->widget());
            if (label && column == 0) {
                icons.push_back(label);
                QCOMPARE(row, firstRow);
                QCOMPARE(rowSpan, 2);
                QCOMPARE(layout->itemAt(i)->alignment(), Qt::AlignTop);
            }
        }
        QCOMPARE(icons.size(), 1);
    }

    // Edits reach the tree only through save(), which syncs once with the runtime flag.
    void saveWritesEditedOptions()
    {
        FakeConfig::Config config;
        FakeConfig::Group *const gpg = addTextOptions(config, "gpg", "Configuration", {"one", "two"});
        FakeConfig::Group *const agent = config.add("gpg-agent")->add("Security");
        FakeConfig::Entry *const ttl = agent->add("default-cache-ttl", CryptoConfigEntry::ArgType_UInt, false, CryptoConfigEntry::Level_Basic, "ttl");
        ttl->mValue = 600u;
        CryptoConfigModule module(&config);
        QSignalSpy changed(&module, &CryptoConfigModule::changed);

        // No option is marked yet, so this must not sync.
        module.save();
        QCOMPARE(config.mSyncs, 0);

        editorOf<QLineEdit>(page(module, "gpg"), "One option")->setText("first");
        auto spinBox = editorOf<QSpinBox>(page(module, "gpg-agent"), "Ttl");
        QCOMPARE(spinBox->value(), 600);
        spinBox->setValue(900);
        QCOMPARE(changed.size(), 2);
        module.save();
        // Two edited options in two components still give one sync. The second option of gpg was
        // not edited and must not be written, as its empty log shows.
        QCOMPARE(config.mSyncs, 1);
        QVERIFY(config.mLastSyncRuntime);
        QCOMPARE(gpg->mEntries[0]->mLog, QStringList{"string first"});
        QVERIFY(gpg->mEntries[1]->mLog.isEmpty());
        QCOMPARE(ttl->mLog, QStringList{"uint 900"});

        // Saved marks are cleared.
        module.save();
        QCOMPARE(config.mSyncs, 1);
    }

    // reset() shows the tree's values again and forgets the edits; a load that changes an editor
    // is reported but leaves no mark.
    void resetForgetsEdits()
    {
        FakeConfig::Config config;
        FakeConfig::Group *const group = addTextOptions(config, "gpg", "Configuration", {"one"});
        group->mEntries[0]->mValue = QStringLiteral("stored");
        CryptoConfigModule module(&config);
        auto lineEdit = editorOf<QLineEdit>(page(module, "gpg"), "One option");
        QCOMPARE(lineEdit->text(), "stored");
        lineEdit->setText("edited");
        CryptoConfigEntryGUI *const gui = entryGUI(module, "gpg/Configuration/one");
        QVERIFY(gui->isChanged());

        // Created after the edit, so the one signal counted comes from reset() putting "stored"
        // back into the editor.
        QSignalSpy changed(&module, &CryptoConfigModule::changed);
        module.reset();
        QCOMPARE(changed.size(), 1);
        QCOMPARE(lineEdit->text(), "stored");
        // Putting the old text back makes the line edit report a change like any edit, so the mark
        // has to be cleared after the load, not before it.
        QVERIFY(!gui->isChanged());
        module.save();
        QCOMPARE(config.mSyncs, 0);
        QVERIFY(group->mEntries[0]->mLog.isEmpty());
    }

    // defaults() resets every shown option in the tree and shows the defaults; the following
    // save() applies them.
    void defaultsResetAndApply()
    {
        FakeConfig::Config config;
        FakeConfig::Group *const group = addTextOptions(config, "gpg", "Configuration", {"one", "two"});
        group->mEntries[0]->mValue = QStringLiteral("stored");
        group->mEntries[0]->mDefault = QStringLiteral("default");
        // Gets no row at its level, so defaults() must pass it by; it is mEntries[2], whose log
        // stays empty below.
        group->add("hidden", CryptoConfigEntry::ArgType_String, false, CryptoConfigEntry::Level_Internal);
        FakeConfig::Entry *const locked = group->add("locked", CryptoConfigEntry::ArgType_String, false, CryptoConfigEntry::Level_Basic, "locked");
        locked->mReadOnly = true;
        locked->mValue = QStringLiteral("admin's");
        CryptoConfigModule module(&config);
        auto lineEdit = editorOf<QLineEdit>(page(module, "gpg"), "One option");
        lineEdit->setText("edited");

        module.defaults();
        QCOMPARE(lineEdit->text(), "default");
        // The reset goes to the tree at once, while the sync waits for save(); the edited text is
        // dropped without being written.
        QCOMPARE(group->mEntries[0]->mLog, QStringList{"reset"});
        QCOMPARE(group->mEntries[1]->mLog, QStringList{"reset"});
        QVERIFY(group->mEntries[2]->mLog.isEmpty());
        // A locked option is not asked to reset.
        QVERIFY(locked->mLog.isEmpty());
        QCOMPARE(editorOf<QLineEdit>(page(module, "gpg"), "Locked")->text(), "admin's");
        const QList<CryptoConfigEntryGUI *> guis = entryGUIs(module);
        QVERIFY(std::none_of(guis.cbegin(), guis.cend(), [](const CryptoConfigEntryGUI *gui) {
            return gui->isChanged();
        }));
        // No editor is marked, yet this save() must sync: the module has to remember the pending
        // reset apart from the marks. The second save() finds nothing pending, so the count stays
        // 1.
        module.save();
        QCOMPARE(config.mSyncs, 1);
        module.save();
        QCOMPARE(config.mSyncs, 1);
    }

    // cancel() drops the tree's unsaved values and leaves the editors alone.
    void cancelClearsTree()
    {
        FakeConfig::Config config;
        addTextOptions(config, "gpg", "Configuration", {"one"});
        CryptoConfigModule module(&config);
        auto lineEdit = editorOf<QLineEdit>(page(module, "gpg"), "One option");
        lineEdit->setText("edited");
        // The editor still shows "edited" afterwards, so cancel() does not load the tree's values
        // again; that is what reset() does.
        module.cancel();
        QCOMPARE(config.mClears, 1);
        QCOMPARE(config.mSyncs, 0);
        QCOMPARE(lineEdit->text(), "edited");
    }

    // Editors, labels and section parts belong to the page; entry objects to the module.
    void ownership()
    {
        FakeConfig::Config config;
        addTextOptions(config, "gpg", "Configuration", {"one", "two"});
        addTextOptions(config, "gpgsm", "Security", {"three"});
        CryptoConfigModule module(&config);
        // The entry objects of both pages are counted together: two in gpg and one in gpgsm.
        QCOMPARE(entryGUIs(module).size(), 3);
        QWidget *const gpgPage = page(module, "gpg");
        // The editor's parent is the page itself, so deleting the page takes the editor with it.
        QCOMPARE(editorOf<QLineEdit>(gpgPage, "Two option")->parentWidget(), gpgPage);
        QCOMPARE(page(module, "gpgsm")->findChildren<QLineEdit *>().size(), 1);
    }
};

// The Q_OBJECT class is defined in this .cpp file, so its moc output is included after it.
TAMBER_TEST_MAIN(CryptoConfigModuleTest)
#include "tst_cryptoconfigmodule.moc"
