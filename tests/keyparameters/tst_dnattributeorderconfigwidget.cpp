/*
 * Drives a DNAttributeOrderConfigWidget through setAttributeOrder(), its buttons and its slots,
 * then reads the outcome back from attributeOrder(), the two tree widgets and the changed()
 * signal. The child widgets are found by accessible name, so those names are part of what the
 * tests fix. An attribute is held by one of the two lists at a time, and most checks look at both
 * sides of such a move. Setting an order from code must stay silent, while an edit that really
 * alters the order must emit changed() once. Each test builds its own widget, so nothing carries
 * over between them.
 */
#include "backendconfig/dnattributeorderconfigwidget.h"
#include "environment/dnattributes.h"
#include "testenvironment.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTreeWidget>

#include <algorithm>

using Tamber::DNAttributeOrderConfigWidget;

namespace
{
// Searches the widget's children anew on each call and returns the first match, or null if no tree
// has that accessible name. construction() checks both lists for null; the other tests use the
// result directly.
QTreeWidget *list(const DNAttributeOrderConfigWidget &widget, const QString &accessibleName)
{
    const QList<QTreeWidget *> lists = widget.findChildren<QTreeWidget *>();
    for (QTreeWidget *candidate : lists) {
        if (candidate->accessibleName() == accessibleName) {
            return candidate;
        }
    }
    return nullptr;
}

QTreeWidget *availableList(const DNAttributeOrderConfigWidget &widget)
{
    return list(widget, QStringLiteral("available attributes"));
}

QTreeWidget *currentList(const DNAttributeOrderConfigWidget &widget)
{
    return list(widget, QStringLiteral("current attribute order"));
}

// The name must match exactly, including case and blanks. Callers use the result without a null
// check, so a renamed button has to be renamed here too.
QPushButton *button(const DNAttributeOrderConfigWidget &widget, const char *accessibleName)
{
    const QList<QPushButton *> buttons = widget.findChildren<QPushButton *>();
    for (QPushButton *candidate : buttons) {
        if (candidate->accessibleName() == QLatin1String(accessibleName)) {
            return candidate;
        }
    }
    return nullptr;
}

// Column 0 holds the attribute name and column 1 its label, so this gives the names from top to
// bottom, in the form attributeOrder() uses.
QStringList names(const QTreeWidget *list)
{
    QStringList result;
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        result.append(list->topLevelItem(row)->text(0));
    }
    return result;
}

QTreeWidgetItem *find(const QTreeWidget *list, const QString &name)
{
    const QList<QTreeWidgetItem *> found = list->findItems(name, Qt::MatchExactly, 0);
    // value(0) on an empty list gives a null pointer instead of asserting. Tests use that to show
    // that an attribute is missing from a list.
    return found.value(0);
}

// Enabled states of Add, Remove, Move to Top, Move Up, Move Down, Move to Bottom.
QString enabledButtons(const DNAttributeOrderConfigWidget &widget)
{
    QString states;
    // The order of the names fixes the meaning of each digit. "110011" reads as Add and Remove on,
    // both upward moves off, both downward moves on. Callers that use mid(1) leave out Add and
    // look at the five buttons of the current order.
    for (const char *name : {"Add", "Remove", "Move to Top", "Move Up", "Move Down", "Move to Bottom"}) {
        states.append(button(widget, name)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0'));
    }
    return states;
}
}

// Qt Test runs the private slots as test functions, and a slot named like another with "_data"
// added supplies that one's rows. As the class has Q_OBJECT in a source file, the moc output has
// to be included at the end.
class DNAttributeOrderConfigWidgetTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void construction()
    {
        DNAttributeOrderConfigWidget widget;
        QVERIFY(availableList(widget));
        QVERIFY(currentList(widget));
        // Before the first setAttributeOrder() the placeholder is the sole entry. The known
        // attributes are filled in by that call, as emptyOrderOffersEverything() shows.
        QCOMPARE(names(availableList(widget)), QStringList{QStringLiteral("_X_")});
        QCOMPARE(availableList(widget)->topLevelItem(0)->text(1), QStringLiteral("All others"));
        // For the placeholder the accessible text is the bare label, while the other entries get
        // the label, a comma and the name.
        QCOMPARE(availableList(widget)->topLevelItem(0)->data(0, Qt::AccessibleTextRole).toString(), QStringLiteral("All others"));
        QCOMPARE(currentList(widget)->headerItem()->text(1), QStringLiteral("Description"));
        // Add is off too, although the available list already has an entry. It comes on after
        // setAttributeOrder().
        QCOMPARE(enabledButtons(widget), QStringLiteral("000000"));
        // The single-step buttons repeat while held down. The jump buttons reach the end in one
        // go, so repeating them would gain nothing.
        QVERIFY(button(widget, "Move Up")->autoRepeat());
        QVERIFY(button(widget, "Move Down")->autoRepeat());
        QVERIFY(!button(widget, "Move to Top")->autoRepeat());
        QCOMPARE(button(widget, "Add")->toolTip(), QStringLiteral("Add to current attribute order"));
        // The buttons show no text, which leaves the accessible name as the handle by which
        // button() finds them.
        QVERIFY(button(widget, "Add")->text().isEmpty());
        QVERIFY(widget.attributeOrder().isEmpty());
    }

    void emptyOrderOffersEverything()
    {
        DNAttributeOrderConfigWidget widget;
        QSignalSpy changed(&widget, &DNAttributeOrderConfigWidget::changed);
        widget.setAttributeOrder({});
        // The placeholder is not part of DNAttributes::names(), so it has to be added to the
        // expected list by hand.
        QCOMPARE(names(availableList(widget)), Tamber::DNAttributes::names() << QStringLiteral("_X_"));
        QVERIFY(widget.attributeOrder().isEmpty());
        // The first available attribute is current: it can be added, and nothing else applies.
        QCOMPARE(enabledButtons(widget), QStringLiteral("100000"));
        QCOMPARE(changed.size(), 0);
    }

    void orderIsUpperCasedAndSplitBetweenTheLists()
    {
        DNAttributeOrderConfigWidget widget;
        QSignalSpy changed(&widget, &DNAttributeOrderConfigWidget::changed);
        // The input mixes known attributes, the placeholder and an unknown name, all in lower
        // case. All four must come back in the given order, in upper case, with the unknown one
        // kept.
        widget.setAttributeOrder({QStringLiteral("cn"), QStringLiteral("_x_"), QStringLiteral("o"), QStringLiteral("zz")});
        QCOMPARE(widget.attributeOrder(),
                 (QStringList{QStringLiteral("CN"), QStringLiteral("_X_"), QStringLiteral("O"), QStringLiteral("ZZ")}));

        const QStringList available = names(availableList(widget));
        // Only CN and O need taking out: the placeholder and ZZ are in the current order, but
        // names() holds neither of them.
        QStringList expected = Tamber::DNAttributes::names();
        expected.removeAll(QStringLiteral("CN"));
        expected.removeAll(QStringLiteral("O"));
        QCOMPARE(available, expected);

        QTreeWidgetItem *cn = find(currentList(widget), QStringLiteral("CN"));
        const QString cnLabel = Tamber::DNAttributes::nameToLabel(QStringLiteral("CN"));
        QVERIFY(!cnLabel.isEmpty());
        QCOMPARE(cn->text(1), cnLabel);
        // The label comes before the name. With no label, as for ZZ below, the comma and the name
        // remain.
        QCOMPARE(cn->data(0, Qt::AccessibleTextRole).toString(), cnLabel + QStringLiteral(", CN"));
        // An attribute nobody knows has no label.
        QTreeWidgetItem *unknown = find(currentList(widget), QStringLiteral("ZZ"));
        QCOMPARE(unknown->text(1), QString());
        QCOMPARE(unknown->data(0, Qt::AccessibleTextRole).toString(), QStringLiteral(", ZZ"));

        // CN is current: it can be removed and moved down, not up.
        QCOMPARE(currentList(widget)->currentItem(), cn);
        // Add is on as well, because the available list has a current entry of its own,
        // independent of the one in the current order.
        QCOMPARE(enabledButtons(widget), QStringLiteral("110011"));
        QCOMPARE(changed.size(), 0);

        // A new order rebuilds both lists, and the placeholder goes back to the available list.
        widget.setAttributeOrder({QStringLiteral("L")});
        QCOMPARE(widget.attributeOrder(), QStringList{QStringLiteral("L")});
        QCOMPARE(names(availableList(widget)).last(), QStringLiteral("_X_"));
        // With n known attributes, L is gone and the placeholder is back, so n - 1 + 1 = n entries
        // remain. If ZZ from the earlier order had been moved over to the available list, there
        // would be n + 1.
        QCOMPARE(names(availableList(widget)).size(), Tamber::DNAttributes::names().size());
    }

    void moves_data()
    {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("buttonName");
        QTest::addColumn<QStringList>("order");
        QTest::addColumn<int>("changes");

        const auto order = [](const char *text) {
            return QString::fromLatin1(text).split(QLatin1Char(','));
        };
        // All rows start from CN,O,L,C, which moves() sets up. The last column counts changed()
        // signals: 1 for a move that alters the order, 0 where the item is already at that end.
        QTest::newRow("to top") << QStringLiteral("L") << QStringLiteral("Move to Top") << order("L,CN,O,C") << 1;
        QTest::newRow("up") << QStringLiteral("L") << QStringLiteral("Move Up") << order("CN,L,O,C") << 1;
        QTest::newRow("down") << QStringLiteral("O") << QStringLiteral("Move Down") << order("CN,L,O,C") << 1;
        QTest::newRow("to bottom") << QStringLiteral("O") << QStringLiteral("Move to Bottom") << order("CN,L,C,O") << 1;
        // CN passes three other items here, yet the jump must count as a single change.
        QTest::newRow("to bottom from the top") << QStringLiteral("CN") << QStringLiteral("Move to Bottom") << order("O,L,C,CN") << 1;
        QTest::newRow("top up") << QStringLiteral("CN") << QStringLiteral("Move Up") << order("CN,O,L,C") << 0;
        QTest::newRow("top to top") << QStringLiteral("CN") << QStringLiteral("Move to Top") << order("CN,O,L,C") << 0;
        QTest::newRow("bottom down") << QStringLiteral("C") << QStringLiteral("Move Down") << order("CN,O,L,C") << 0;
        QTest::newRow("bottom to bottom") << QStringLiteral("C") << QStringLiteral("Move to Bottom") << order("CN,O,L,C") << 0;
    }

    // Through the slots, so that the cases where the buttons would be disabled are reached too.
    void moves()
    {
        // The names and types given to QFETCH have to match the columns declared in moves_data().
        QFETCH(QString, selected);
        QFETCH(QString, buttonName);
        QFETCH(QStringList, order);
        QFETCH(int, changes);

        DNAttributeOrderConfigWidget widget;
        widget.setAttributeOrder({QStringLiteral("CN"), QStringLiteral("O"), QStringLiteral("L"), QStringLiteral("C")});
        QTreeWidgetItem *item = find(currentList(widget), selected);
        currentList(widget)->setCurrentItem(item);
        // The spy is made after the order and the selection are set, so that it counts the move
        // alone.
        QSignalSpy changed(&widget, &DNAttributeOrderConfigWidget::changed);

        if (buttonName == QLatin1String("Move to Top")) {
            widget.slotDoubleUpButtonClicked();
        } else if (buttonName == QLatin1String("Move Up")) {
            widget.slotUpButtonClicked();
        } else if (buttonName == QLatin1String("Move Down")) {
            widget.slotDownButtonClicked();
        } else {
            // Any button name not matched above ends up here, so a new row for another button
            // needs a branch of its own.
            widget.slotDoubleDownButtonClicked();
        }
        QCOMPARE(widget.attributeOrder(), order);
        QCOMPARE(changed.size(), changes);
        // The pointers are compared, not the names: the item must be moved as the same object and
        // stay current, so that repeated clicks go on moving the same attribute.
        QCOMPARE(currentList(widget)->currentItem(), item);
        const int row = currentList(widget)->indexOfTopLevelItem(item);
        const bool above = row > 0;
        // With four attributes, row 3 gives 3 + 1 < 4, which is false, so both downward buttons
        // must be off for the last item.
        const bool below = row + 1 < order.size();
        QCOMPARE(button(widget, "Remove")->isEnabled(), true);
        QCOMPARE(button(widget, "Move Up")->isEnabled(), above);
        QCOMPARE(button(widget, "Move to Top")->isEnabled(), above);
        QCOMPARE(button(widget, "Move Down")->isEnabled(), below);
        QCOMPARE(button(widget, "Move to Bottom")->isEnabled(), below);
    }

    void addGoesInFrontOfTheSelection()
    {
        DNAttributeOrderConfigWidget widget;
        widget.setAttributeOrder({QStringLiteral("CN"), QStringLiteral("O")});
        QSignalSpy changed(&widget, &DNAttributeOrderConfigWidget::changed);

        currentList(widget)->setCurrentItem(find(currentList(widget), QStringLiteral("O")));
        availableList(widget)->setCurrentItem(find(availableList(widget), QStringLiteral("L")));
        // The neighbour below L has to be noted before the click, because L then leaves this list
        // and the neighbour becomes current in its place.
        const QString belowL = availableList(widget)->itemBelow(find(availableList(widget), QStringLiteral("L")))->text(0);
        button(widget, "Add")->click();
        // L takes the row of the selected O and pushes O down: CN,O becomes CN,L,O.
        QCOMPARE(widget.attributeOrder(), (QStringList{QStringLiteral("CN"), QStringLiteral("L"), QStringLiteral("O")}));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(currentList(widget)->currentItem()->text(0), QStringLiteral("L"));
        QCOMPARE(availableList(widget)->currentItem()->text(0), belowL);
        QVERIFY(!find(availableList(widget), QStringLiteral("L")));

        // Without a selection in the current order the attribute goes to the end.
        currentList(widget)->clearSelection();
        availableList(widget)->setCurrentItem(find(availableList(widget), QStringLiteral("_X_")));
        button(widget, "Add")->click();
        // clearSelection() leaves the current item as it was, so it is the selection and not the
        // current item that decides where an attribute goes in. The check below also relies on the
        // last known attribute being none of CN, L and O, which have left the available list.
        QCOMPARE(widget.attributeOrder().last(), QStringLiteral("_X_"));
        // The placeholder was the last available entry: the one above it is next.
        QCOMPARE(availableList(widget)->currentItem()->text(0), Tamber::DNAttributes::names().last());
    }

    void addingTheLastAvailableDisablesAdd()
    {
        DNAttributeOrderConfigWidget widget;
        QStringList everything = Tamber::DNAttributes::names();
        // With UID held back and the placeholder included, UID is the one entry left to add.
        everything.removeAll(QStringLiteral("UID"));
        everything.append(QStringLiteral("_X_"));
        widget.setAttributeOrder(everything);
        QCOMPARE(names(availableList(widget)), QStringList{QStringLiteral("UID")});
        QVERIFY(button(widget, "Add")->isEnabled());
        button(widget, "Add")->click();
        QVERIFY(!button(widget, "Add")->isEnabled());
        QCOMPARE(availableList(widget)->topLevelItemCount(), 0);
        // The slot is called directly because click() does nothing on a disabled button.
        widget.slotRightButtonClicked(); // nothing to add: nothing happens
        // For n known attributes, everything holds n - 1 of them plus the placeholder, so n
        // entries. Adding UID makes n + 1, and the extra slot call must not raise that.
        QCOMPARE(widget.attributeOrder().size(), everything.size() + 1);
    }

    void removeSortsTheAvailableList()
    {
        DNAttributeOrderConfigWidget widget;
        widget.setAttributeOrder({QStringLiteral("_X_"), QStringLiteral("CN"), QStringLiteral("O")});
        QSignalSpy changed(&widget, &DNAttributeOrderConfigWidget::changed);

        currentList(widget)->setCurrentItem(find(currentList(widget), QStringLiteral("_X_")));
        button(widget, "Remove")->click();
        currentList(widget)->setCurrentItem(find(currentList(widget), QStringLiteral("O")));
        button(widget, "Remove")->click();
        QCOMPARE(changed.size(), 2);
        QCOMPARE(widget.attributeOrder(), QStringList{QStringLiteral("CN")});

        QStringList expected = Tamber::DNAttributes::names();
        expected.removeAll(QStringLiteral("CN"));
        expected.append(QStringLiteral("_X_"));
        // Sorting goes by character code. The underscore comes after the capital letters, so the
        // placeholder sorts behind the names in capitals and O returns to its place among them.
        std::sort(expected.begin(), expected.end());
        QCOMPARE(names(availableList(widget)), expected);
        // A removed attribute becomes current in the available list, so that Add can put it
        // straight back.
        QCOMPARE(availableList(widget)->currentItem()->text(0), QStringLiteral("O"));
        // O was last: the item above it is next.
        QCOMPARE(currentList(widget)->currentItem()->text(0), QStringLiteral("CN"));
        QCOMPARE(enabledButtons(widget).mid(1), QStringLiteral("10000"));

        // Removing the only item leaves nothing to act on.
        button(widget, "Remove")->click();
        QVERIFY(widget.attributeOrder().isEmpty());
        // Remove goes off together with the four move buttons once the current order is empty.
        QCOMPARE(enabledButtons(widget).mid(1), QStringLiteral("00000"));
        QCOMPARE(changed.size(), 3);
        widget.slotLeftButtonClicked(); // nothing selected: nothing happens
        QCOMPARE(changed.size(), 3);
    }

    void placeHolderSurvivesBeingTakenOut()
    {
        // Declared outside the inner block, so that it can tell afterwards whether the tree was
        // destroyed along with the widget.
        QPointer<QTreeWidget> current;
        {
            DNAttributeOrderConfigWidget widget;
            widget.setAttributeOrder({QStringLiteral("CN"), QStringLiteral("_X_")});
            widget.takePlaceHolderItem();
            QCOMPARE(widget.attributeOrder(), QStringList{QStringLiteral("CN")});
            // The order no longer has the placeholder and the available list did not get it back,
            // so at this point it belongs to neither tree.
            QVERIFY(!find(availableList(widget), QStringLiteral("_X_")));
            widget.takePlaceHolderItem(); // in no list: nothing to do
            // An order that names the placeholder must be able to show it again after it was taken
            // out of both lists.
            widget.setAttributeOrder({QStringLiteral("_X_")});
            QCOMPARE(widget.attributeOrder(), QStringList{QStringLiteral("_X_")});
            // Taken out once more just before the widget goes. A tree deletes the items it holds,
            // but this one is in no tree, so the widget has to delete it itself.
            widget.takePlaceHolderItem();
            current = currentList(widget);
        }
        // The widget deleted the placeholder that no list held (the sanitizer build checks this).
        QVERIFY(current.isNull());
    }
};

TAMBER_TEST_MAIN(DNAttributeOrderConfigWidgetTest)

#include "tst_dnattributeorderconfigwidget.moc"
