// The scroll area that asks for the room of its widget: the hint follows the widget as its layout
// changes, and only a widget taller than the screen allows makes it scroll.
#include <zf/zfadjustingscrollarea.h>

#include "testenvironment.h"

#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>

class ZfAdjustingScrollAreaTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void hintFollowsTheWidget()
    {
        ZfAdjustingScrollArea area;
        area.setFrameStyle(QFrame::NoFrame);
        QVERIFY(area.widgetResizable());
        auto *const content = new QWidget;
        auto *const layout = new QVBoxLayout(content);
        auto *const label = new QLabel(QStringLiteral("One line"));
        layout->addWidget(label);
        area.setWidget(content);
        area.show();
        QCOMPARE(area.sizeHint(), content->sizeHint());

        // A widget added to the layout makes the hint grow once the layout has been redone.
        const int before = area.sizeHint().height();
        auto *const extra = new QLabel(QStringLiteral("Another line"));
        extra->setMinimumHeight(120);
        layout->addWidget(extra);
        QTRY_VERIFY_WITH_TIMEOUT(area.sizeHint().height() >= before + 120, 5000);
        QCOMPARE(area.sizeHint(), content->sizeHint());
        QVERIFY(area.minimumSizeHint().width() >= content->minimumSizeHint().width());
    }

    void tallWidgetsScroll()
    {
        ZfAdjustingScrollArea area;
        area.setFrameStyle(QFrame::NoFrame);
        auto *const content = new QWidget;
        content->setMinimumSize(100, 10000);
        area.setWidget(content);
        const int screenHeight = area.screen()->availableGeometry().height();
        QCOMPARE(area.sizeHint().height(), screenHeight * 2 / 3);
        QCOMPARE(area.sizeHint().width(), content->minimumWidth()
                                              + area.verticalScrollBar()->sizeHint().width());
    }

    void withoutWidget()
    {
        const ZfAdjustingScrollArea area;
        QVERIFY(area.sizeHint().isValid());
        QVERIFY(area.minimumSizeHint().isValid());
    }
};

TAMBER_TEST_MAIN(ZfAdjustingScrollAreaTest)

#include "tst_zfadjustingscrollarea.moc"
