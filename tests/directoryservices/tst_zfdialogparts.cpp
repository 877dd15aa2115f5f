// The two dialog parts of the platform layer that the directory-service dialog uses: the password
// field and the group box that folds its contents away.
#include "testenvironment.h"

#include <zf/zfcollapsiblegroupbox.h>
#include <zf/zfpasswordlineedit.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

class ZfDialogPartsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void passwordIsMaskedUntilRevealed()
    {
        ZfPasswordLineEdit edit;
        edit.show();
        QSignalSpy changed(&edit, &ZfPasswordLineEdit::passwordChanged);
        QCOMPARE(edit.lineEdit()->echoMode(), QLineEdit::Password);
        QVERIFY(!edit.isPasswordRevealed());

        QTest::keyClicks(edit.lineEdit(), QStringLiteral(" se cret "));
        QCOMPARE(edit.password(), QStringLiteral(" se cret "));
        QCOMPARE(changed.count(), 9);
        QCOMPARE(changed.last().at(0).toString(), QStringLiteral(" se cret "));

        edit.toggleEchoModeAction()->trigger();
        QVERIFY(edit.isPasswordRevealed());
        QCOMPARE(edit.lineEdit()->echoMode(), QLineEdit::Normal);
        edit.toggleEchoModeAction()->trigger();
        QVERIFY(!edit.isPasswordRevealed());

        // Without the reveal action the password cannot be shown, and showing it ends.
        edit.toggleEchoModeAction()->trigger();
        edit.setRevealPasswordAvailable(false);
        QVERIFY(!edit.isPasswordRevealed());
        QVERIFY(!edit.toggleEchoModeAction()->isVisible());
        edit.toggleEchoModeAction()->trigger();
        QVERIFY(!edit.isPasswordRevealed());

        edit.setPassword(QStringLiteral("other"));
        QCOMPARE(changed.count(), 10);
        edit.clear();
        QVERIFY(edit.password().isEmpty());
        QCOMPARE(changed.count(), 11);

        edit.setClearButtonEnabled(true);
        QVERIFY(edit.isClearButtonEnabled());
        QVERIFY(edit.lineEdit()->isClearButtonEnabled());
    }

    void groupBoxFoldsItsContents()
    {
        QWidget window;
        auto windowLayout = new QVBoxLayout(&window);
        auto box = new ZfCollapsibleGroupBox(QStringLiteral("Advanced"), &window);
        windowLayout->addWidget(box);
        auto layout = new QVBoxLayout(box);
        auto shown = new QLabel(QStringLiteral("shown"), box);
        auto keptHidden = new QLabel(QStringLiteral("kept hidden"), box);
        layout->addWidget(shown);
        layout->addWidget(keptHidden);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto title = box->findChild<QToolButton *>(QStringLiteral("titleButton"));
        QVERIFY(title);
        QCOMPARE(title->text(), QStringLiteral("Advanced"));
        QVERIFY(!box->isExpanded());
        QVERIFY(!shown->isVisible());
        QVERIFY(!keptHidden->isVisible());

        box->expand();
        QVERIFY(keptHidden->isVisible());
        keptHidden->hide();
        box->collapse();
        QSignalSpy expandedChanged(box, &ZfCollapsibleGroupBox::expandedChanged);
        QVERIFY(!shown->isVisible());
        QCOMPARE(box->sizeHint().height(), title->sizeHint().height());

        QTest::mouseClick(title, Qt::LeftButton);
        QVERIFY(box->isExpanded());
        QCOMPARE(expandedChanged.count(), 1);
        QVERIFY(shown->isVisible());
        QVERIFY2(!keptHidden->isVisible(), "a child its owner hid stays hidden");
        QVERIFY(box->sizeHint().height() > title->sizeHint().height());
        // The contents lie below the title.
        QVERIFY(shown->geometry().top() >= title->geometry().bottom());

        QTest::keyClick(title, Qt::Key_Space);
        QVERIFY(!box->isExpanded());
        QCOMPARE(expandedChanged.count(), 2);
        QVERIFY(!shown->isVisible());

        // Contents added while folded stay folded until the box opens.
        auto late = new QLabel(QStringLiteral("late"), box);
        layout->addWidget(late);
        QVERIFY(!late->isVisible());
        QCoreApplication::processEvents();
        QVERIFY(!late->isVisible());
        box->setExpanded(true);
        QVERIFY(late->isVisible());
        QVERIFY(shown->isVisible());

        // Setting the same state again changes nothing.
        box->setExpanded(true);
        QCOMPARE(expandedChanged.count(), 3);
        QVERIFY(title->isChecked());
        box->collapse();
        box->expand();
        QCOMPARE(expandedChanged.count(), 5);

        QSignalSpy titleChanged(box, &ZfCollapsibleGroupBox::titleChanged);
        box->setTitle(QStringLiteral("More"));
        QCOMPARE(box->title(), QStringLiteral("More"));
        QCOMPARE(titleChanged.count(), 1);
    }
};

TAMBER_TEST_MAIN(ZfDialogPartsTest)
#include "tst_zfdialogparts.moc"
