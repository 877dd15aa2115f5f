// A TreeView over the flat key list model with fixture keys: copying takes the model's clipboard
// texts (raw IDs), and the column menus carry the model's header texts.
#include "widgets/treeview.h"

#include "keylisting.h"
#include "models/abstractkeylistmodel.h"
#include "models/keylist.h"
#include "testenvironment.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QTest>

using namespace Tamber;

// Checks that a TreeView and the flat key list model fit together, with both tests building a
// fresh view and model. copyGivesRawIdentifiers() runs once per row of its _data slot, makes one
// cell of a one-key model current, sends the copy keys and compares the clipboard with the row's
// expected text. menusCarryTheModelsHeaders() needs no key, because the menu entries come from the
// header and not from the rows.
class TreeViewKeysTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void copyGivesRawIdentifiers_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("expected");
        QTest::newRow("fingerprint") << int(KeyList::FingerprintColumn) << QString::fromLatin1(Tests::Fixtures::OpenPGP::both.fingerprint);
        QTest::newRow("key ID") << int(KeyList::KeyIDColumn) << QString::fromLatin1(Tests::Fixtures::OpenPGP::both.keyId);
        QTest::newRow("name") << int(KeyList::NameColumn) << QStringLiteral("Bo Both");
    }
    void copyGivesRawIdentifiers()
    {
        QFETCH(int, column);
        QFETCH(QString, expected);
        const GpgME::Key key = Tests::fixtureKey(Tests::Fixtures::OpenPGP::both);
        QVERIFY(!key.isNull());
        TreeView view;
        AbstractKeyListModel *model = AbstractKeyListModel::createFlatKeyListModel(&view);
        model->setKeys({key});
        view.setModel(model);
        const QModelIndex cell = model->index(0, column);
        QVERIFY(cell.isValid());
        // Copying works on the current cell, so it has to be chosen before the keys are sent.
        view.setCurrentIndex(cell);

        // With this marker in place, a copy that does nothing fails instead of passing on text
        // left by an earlier row.
        QApplication::clipboard()->setText(QStringLiteral("untouched"));
        QTest::keySequence(&view, QKeySequence::Copy);
        QCOMPARE(QApplication::clipboard()->text(), expected);
        if (column != KeyList::NameColumn) {
            // What the cell shows is the grouped form, not what was copied.
            QVERIFY(cell.data(Qt::DisplayRole).toString() != expected);
        }
    }

    void menusCarryTheModelsHeaders()
    {
        TreeView view;
        AbstractKeyListModel *model = AbstractKeyListModel::createFlatKeyListModel(&view);
        view.setModel(model);
        const QList<QAction *> actions = view.columnVisibilityMenu()->actions();
        // The sizes are compared first because at() in the loop must not run past the end of the
        // list.
        QCOMPARE(actions.size(), model->columnCount());
        for (int column = 0; column < model->columnCount(); ++column) {
            QCOMPARE(actions.at(column)->text(), model->headerData(column, Qt::Horizontal).toString());
        }
    }
};

TAMBER_TEST_MAIN_WITH_KEYS(TreeViewKeysTest)
#include "tst_treeviewkeys.moc"
