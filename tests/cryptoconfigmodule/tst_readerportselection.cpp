// The smart-card reader choice over a stand-in scdaemon (fake-scdaemon.sh) that reports the readers
// a test gives it, and the reader-port editor of the configuration module.
#include "fakecryptoconfig.h"
#include "logcapture.h"
#include "moduletesthelpers.h"
#include "testenvironment.h"

#include "backendconfig/readerportselection.h"
#include "environment/librarylog.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>

using namespace Tamber;
using namespace ModuleTest;
using QGpgME::CryptoConfigEntry;

namespace
{
// Holds the copied script and the files that steer it: "readers" lists the reader names it
// reports, and "fail" makes the query fail just by existing.
QString fakeFolder()
{
    return Tests::temporaryRoot() + QStringLiteral("/fake-scdaemon");
}

// Replaces the whole file, so a test never sees leftovers of an earlier one. Empty contents count
// as success, since zero bytes written equals size zero. The file is closed on return, before
// anything else reads it.
bool writeFile(const QString &path, const QByteArray &contents)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(contents) == contents.size();
}

QStringList itemTexts(const QComboBox *comboBox)
{
    QStringList texts;
    for (int i = 0; i < comboBox->count(); ++i) {
        texts.push_back(comboBox->itemText(i));
    }
    return texts;
}

// The combo box is a child of the selection, so the pointer must not outlive it.
QComboBox *comboOf(const ReaderPortSelection &selection)
{
    return selection.findChild<QComboBox *>();
}

// Takes the first argument of each recorded signal in order, so comparing the list checks the
// number and sequence of emissions as well as their values.
QStringList values(const QSignalSpy &spy)
{
    QStringList result;
    for (const QList<QVariant> &arguments : spy) {
        result.push_back(arguments.at(0).toString());
    }
    return result;
}
}

// The tests share the files in the fake folder. A ReaderPortSelection has its items as soon as it
// is constructed, so a test must write "readers" or "fail" before it creates one. With the default
// file the items are the default reader at index 0, three readers at 1 to 3 and the custom entry
// at 4.
class ReaderPortSelectionTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // The folder has to exist first, as QFile::copy creates no directories.
        QVERIFY(QDir().mkpath(fakeFolder()));
        const QString program = fakeFolder() + QStringLiteral("/scdaemon");
        QVERIFY(QFile::copy(QFINDTESTDATA("fake-scdaemon.sh"), program));
        // The copy must be executable whatever permissions the test data has, because gpg-agent
        // starts it as its scdaemon.
        QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner));
        QVERIFY(writeFile(Tests::gnupgHome() + QStringLiteral("/gpg-agent.conf"), "scdaemon-program " + QFile::encodeName(program) + '\n'));
    }

    // Runs before each test and each data row, undoing what queryFails() and noReaders() leave
    // behind. The result of remove() is ignored because "fail" usually doesn't exist.
    void init()
    {
        QFile::remove(fakeFolder() + QStringLiteral("/fail"));
        // The two escapes are the UTF-8 bytes of ñ. The space after them matters: a hex digit
        // there would be read as part of the escape.
        QVERIFY(writeFile(fakeFolder() + QStringLiteral("/readers"), "Reader A\nReader B\nLector \xc3\xb1 01\n"));
    }

    void items()
    {
        ReaderPortSelection selection;
        QComboBox *const comboBox = comboOf(selection);
        QCOMPARE(itemTexts(comboBox), (QStringList{"Default reader", "Reader A", "Reader B", QStringLiteral("Lector ñ 01"), QString()}));
        // The default and custom items carry no data, while a reader's item holds its name.
        QCOMPARE(comboBox->itemData(0), QVariant());
        QCOMPARE(comboBox->itemData(3).toString(), QStringLiteral("Lector ñ 01"));
        QCOMPARE(comboBox->itemData(4), QVariant());
        QCOMPARE(comboBox->currentIndex(), 0);
        QVERIFY(!comboBox->isEditable());
        QCOMPARE(selection.value(), QString());
        QVERIFY(comboBox->toolTip().contains("Select the smart card reader that GnuPG shall use."));
        QVERIFY(!comboBox->toolTip().contains("<item>"));
    }

    void setValue_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("editable");
        QTest::addColumn<QStringList>("emitted");
        // A known reader is selected by its exact name and signalled once.
        QTest::newRow("reader") << "Reader B" << 2 << false << QStringList{"Reader B"};
        QTest::newRow("non-ASCII reader") << QStringLiteral("Lector ñ 01") << 3 << false << QStringList{QStringLiteral("Lector ñ 01")};
        // No item equals "reader b", so it becomes custom text. Two signals are expected: an empty
        // value when the still empty custom item becomes current, then the text itself.
        QTest::newRow("case matters") << "reader b" << 4 << true << QStringList{"", "reader b"};
        QTest::newRow("custom") << "32768" << 4 << true << QStringList{"", "32768"};
        // The default item is already current, so nothing changes and nothing is emitted.
        QTest::newRow("empty stays default") << "" << 0 << false << QStringList{};
    }
    void setValue()
    {
        QFETCH(QString, value);
        QFETCH(int, index);
        QFETCH(bool, editable);
        QFETCH(QStringList, emitted);
        ReaderPortSelection selection;
        QSignalSpy spy(&selection, &ReaderPortSelection::valueChanged);
        selection.setValue(value);
        QComboBox *const comboBox = comboOf(selection);
        QCOMPARE(comboBox->currentIndex(), index);
        QCOMPARE(comboBox->isEditable(), editable);
        QCOMPARE(selection.value(), value);
        QCOMPARE(values(spy), emitted);
        // Only an editable combo box has a line edit; otherwise lineEdit() returns null.
        if (editable) {
            QCOMPARE(comboBox->lineEdit()->text(), value);
            QCOMPARE(comboBox->lineEdit()->placeholderText(), "Custom reader ID or port number");
        }
    }

    // The custom item keeps its text while another item is chosen.
    void customTextIsKept()
    {
        ReaderPortSelection selection;
        QComboBox *const comboBox = comboOf(selection);
        selection.setValue("my reader");
        selection.setValue(QString());
        QCOMPARE(comboBox->currentIndex(), 0);
        QVERIFY(!comboBox->isEditable());
        QCOMPARE(selection.value(), QString());
        // Chooses the custom item by index, as a user would, so the text can only come from what
        // the item kept.
        comboBox->setCurrentIndex(comboBox->count() - 1);
        QVERIFY(comboBox->isEditable());
        QCOMPARE(comboBox->lineEdit()->text(), "my reader");
        QCOMPARE(selection.value(), "my reader");
        // A second custom value replaces the first.
        selection.setValue("Reader A");
        selection.setValue("other");
        QCOMPARE(comboBox->itemText(comboBox->count() - 1), "other");
        QCOMPARE(comboBox->count(), 5);
    }

    void typingUpdatesValue()
    {
        ReaderPortSelection selection;
        selection.show();
        QComboBox *const comboBox = comboOf(selection);
        comboBox->setCurrentIndex(comboBox->count() - 1);
        // Created after the switch to the custom item, so that only the signals caused by typing
        // are recorded, one per key.
        QSignalSpy spy(&selection, &ReaderPortSelection::valueChanged);
        QTest::keyClicks(comboBox->lineEdit(), "p7");
        QCOMPARE(values(spy), (QStringList{"p", "p7"}));
        QCOMPARE(selection.value(), "p7");
        QTest::keyClick(comboBox->lineEdit(), Qt::Key_Backspace);
        QCOMPARE(selection.value(), "p");
        // Return keeps the text in the last item rather than adding an item after it.
        QTest::keyClick(comboBox->lineEdit(), Qt::Key_Return);
        QCOMPARE(comboBox->count(), 5);
        QCOMPARE(comboBox->currentIndex(), 4);
        QCOMPARE(selection.value(), "p");
    }

    void queryFails()
    {
        QVERIFY(writeFile(fakeFolder() + QStringLiteral("/fail"), ""));
        // The capture must be in place before the selection is constructed, since that is when the
        // readers are queried and the failure is logged.
        LogCapture log(TAMBER_LOG());
        ReaderPortSelection selection;
        QCOMPARE(itemTexts(comboOf(selection)), (QStringList{"Default reader", QString()}));
        QVERIFY(log.contains("Getting available smart card readers failed:"));
        selection.setValue("Reader A");
        // Without a reader list even "Reader A" is a custom value, here at index 1, and a
        // configured reader is still not lost.
        QCOMPARE(comboOf(selection)->currentIndex(), 1);
        QCOMPARE(selection.value(), "Reader A");
    }

    void noReaders()
    {
        QVERIFY(writeFile(fakeFolder() + QStringLiteral("/readers"), ""));
        ReaderPortSelection selection;
        QCOMPARE(itemTexts(comboOf(selection)), (QStringList{"Default reader", QString()}));
    }

    // scdaemon's reader-port option gets the selector, whatever its description says.
    void moduleEntry()
    {
        FakeConfig::Config config;
        FakeConfig::Group *const group = config.add("scdaemon")->add("Configuration");
        FakeConfig::Entry *const entry = group->add("reader-port", CryptoConfigEntry::ArgType_String, false, CryptoConfigEntry::Level_Basic,
                                                    "connect to reader at port N");
        // Set before the module is built, which reads the entry's value into the editor.
        entry->mValue = QStringLiteral("Reader B");
        // Only scdaemon's.
        config.add("gpg-agent")->add("Configuration")->add("reader-port", CryptoConfigEntry::ArgType_String);
        CryptoConfigModule module(&config);
        QCOMPARE(rowTexts(page(module, "scdaemon")), QStringList{"Reader to connect to"});
        QVERIFY(editorOf<QLineEdit>(page(module, "gpg-agent"), "An option"));

        auto selection = editorOf<ReaderPortSelection>(page(module, "scdaemon"), "Reader to connect to");
        QVERIFY(selection);
        QCOMPARE(selection->value(), "Reader B");
        CryptoConfigEntryGUI *const gui = entryGUI(module, "scdaemon/Configuration/reader-port");
        QVERIFY(!gui->isChanged());
        // The option's label is found in the second to last grid row, not in the last.
        auto label = qobject_cast<QLabel *>(widgetAt(grid(page(module, "scdaemon")), grid(page(module, "scdaemon"))->rowCount() - 2, 1));
        QCOMPARE(label->buddy(), selection);

        QSignalSpy changed(&module, &CryptoConfigModule::changed);
        selection->setValue(QString());
        QCOMPARE(changed.size(), 1);
        QVERIFY(gui->isChanged());
        module.save();
        // Choosing the default reader is saved as one write of an empty string.
        QCOMPARE(entry->mLog, QStringList{"string "});
        QCOMPARE(config.mSyncs, 1);

        selection->setValue("9");
        module.save();
        // The log keeps growing over both saves, so only its last entry belongs to this one. The
        // same module goes on working after a save.
        QCOMPARE(entry->mLog.last(), "string 9");
    }

    void readOnlyModuleEntry()
    {
        FakeConfig::Config config;
        FakeConfig::Entry *const entry = config.add("scdaemon")->add("Configuration")->add("reader-port", CryptoConfigEntry::ArgType_String);
        entry->mReadOnly = true;
        entry->mValue = QStringLiteral("Reader A");
        CryptoConfigModule module(&config);
        auto selection = editorOf<ReaderPortSelection>(page(module, "scdaemon"), "Reader to connect to");
        QVERIFY(!selection->isEnabled());
        QCOMPARE(selection->value(), "Reader A");
        // A disabled widget only stops user input; setValue() still gets through. The entry must
        // nevertheless count as unchanged, and neither its own save() nor the module's may write
        // or sync anything.
        selection->setValue("Reader B");
        CryptoConfigEntryGUI *const gui = entryGUI(module, "scdaemon/Configuration/reader-port");
        QVERIFY(!gui->isChanged());
        gui->save();
        module.save();
        QVERIFY(entry->mLog.isEmpty());
        QCOMPARE(config.mSyncs, 0);
    }
};

TAMBER_TEST_MAIN(ReaderPortSelectionTest)
#include "tst_readerportselection.moc"
