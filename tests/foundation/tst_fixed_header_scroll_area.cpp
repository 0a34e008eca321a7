/*
 * Shows a scroll area with a fixed header over a body 700 pixels wide at three window widths, and
 * checks the horizontal bar, the content's width and its height. The data slot feeds one row per
 * run to the slot of the same name.
 */
#include "foundation/components/panels/fixed_header_scroll_area.h"

#include <QLabel>
#include <QScrollBar>
#include <QTest>

using namespace quorvine::foundation;

class FixedHeaderScrollAreaTest : public QObject
{
    Q_OBJECT

private slots:
    void horizontalBarOnlyWhenTheContentIsWider_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("bar");
        QTest::newRow("wider than the content") << 900 << false;
        QTest::newRow("exactly the content") << 700 << false;
        QTest::newRow("narrower") << 500 << true;
    }

    void horizontalBarOnlyWhenTheContentIsWider()
    {
        QFETCH(int, width);
        QFETCH(bool, bar);
        auto *header = new QLabel(QStringLiteral("表头"));
        header->setFixedHeight(42);
        auto *body = new QLabel(QStringLiteral("内容"));
        body->setMinimumHeight(100);
        FixedHeaderScrollArea area(header, body, 700);
        area.resize(width, 400);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        QTRY_COMPARE(area.horizontalScrollBar()->isVisible(), bar);
        QWidget *content = area.widget();
        // The content is never narrower than 700 and otherwise stretches with the window: 900
        // gives 900, while 500 keeps 700 and leaves 200 to scroll.
        QCOMPARE(content->width(), std::max(700, width));
        // The content never reaches under the bar.
        QCOMPARE(content->height(), area.viewport()->height());
    }
};

QTEST_MAIN(FixedHeaderScrollAreaTest)
#include "tst_fixed_header_scroll_area.moc"
