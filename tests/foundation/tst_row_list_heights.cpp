/*
 * Checks a row list whose row heights come from a function, through the positions it reports and
 * the row widgets it builds, and closes with a collapsible section that remembers whether it was
 * open. The shared height function repeats 20, 30, 40, so three rows take 90 and expected offsets
 * can be summed by hand. The list calls the function with a row's index and the width, adds the
 * heights up into row tops and a content height, and builds widgets around the current offset.
 * Tests that count measurements wrap the function in a lambda that writes to local variables.
 */
#include "foundation/components/panels/collapsible_section.h"
#include "foundation/components/panels/expansion_memory.h"
#include "foundation/components/panels/fixed_row_list.h"

#include <QAbstractButton>
#include <QLabel>
#include <QSet>
#include <QTest>

using namespace quorvine::foundation;

namespace {

//! Row i is 20, 30 or 40 high; at a width below 200 every row is twice as high.
int heightOf(int index, int width)
{
    return (20 + (index % 3) * 10) * (width < 200 ? 2 : 1);
}

// The list has no parent, so the caller owns it and keeps it in a unique_ptr. Row keys equal the
// object names, which lets a test tell which row a widget found by key shows. If the window is not
// exposed in time, the list is still returned after a warning.
FixedRowList *makeList(int count, int width, int height)
{
    auto *list = new FixedRowList(
        FixedRowList::RowHeight(heightOf), [](QWidget *parent) -> QWidget * { return new QLabel(parent); },
        [](QWidget *row, int index) {
            static_cast<QLabel *>(row)->setText(QString::number(index));
            row->setObjectName(QStringLiteral("row-") + QString::number(index));
        });
    list->setRowKeys([](int index) { return QStringLiteral("row-") + QString::number(index); });
    list->resize(width, height);
    list->setRowCount(count);
    list->show();
    if (!QTest::qWaitForWindowExposed(list))
        qWarning("list not exposed");
    return list;
}

} // namespace

// Qt Test runs each private slot as a test; where a slot has a partner ending in _data, it runs
// once for each table row added there.
class RowListHeightsTest : public QObject
{
    Q_OBJECT

private slots:
    void offsetsFollowTheSummedHeights()
    {
        std::unique_ptr<FixedRowList> list(makeList(100, 300, 100));
        // No single height holds for all rows, and the list reports that as 0.
        QCOMPARE(list->rowHeight(), 0);
        QCOMPARE(list->rowTop(0), 0);
        QCOMPARE(list->rowTop(3), 20 + 30 + 40);
        // 100 rows make 33 groups of 90 and one more row of 20, so 2990; with a view of 100 the
        // largest offset is 2890.
        QCOMPARE(list->contentHeight(), 33 * 90 + 20);
        QCOMPARE(list->maxOffset(), list->contentHeight() - 100);
        // Rows 0 to 3 are in view (0-90 and 90-110); only they are built.
        QVERIFY(list->rowWidget(3));
        QVERIFY(!list->rowWidget(4));
        QCOMPARE(list->rowWidget(2)->geometry(), QRect(0, 50, 300, 40));
        list->setOffset(95);
        // Row 3 spans 90 to 110, so at offset 95 its first 5 pixels are cut off. The view then
        // ends at 195, inside row 6 (180 to 200).
        QCOMPARE(list->rowWidget(3)->geometry(), QRect(0, -5, 300, 20));
        QVERIFY(list->rowWidget(6));
        QVERIFY(!list->rowWidget(2));
        QVERIFY(list->builtRows() <= 8);
    }

    void aNewWidthMeasuresAgain()
    {
        std::unique_ptr<FixedRowList> list(makeList(10, 300, 100));
        const int wide = list->contentHeight();
        list->resize(150, 100);
        // Ten rows are 290 high; 150 is below the limit of 200, so they become 580.
        QTRY_COMPARE(list->contentHeight(), 2 * wide);
        QCOMPARE(list->rowWidget(1)->geometry(), QRect(0, 40, 150, 60));
    }

    void rowForKeyScrollsTheRowIntoView_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("offset");

        // Row 10 starts at 290 and is 30 high. Its lower edge at 320 must meet the lower edge of a
        // view of 100, which gives offset 220.
        QTest::newRow("below the view") << 10 << (3 * 90 + 20 + 30) - 100;
        // Row 1 spans 20 to 50 and is already whole in view, so the list must not move.
        QTest::newRow("already shown") << 1 << 0;
    }

    void rowForKeyScrollsTheRowIntoView()
    {
        QFETCH(int, index);
        std::unique_ptr<FixedRowList> list(makeList(100, 300, 100));
        QWidget *row = list->rowForKey(QStringLiteral("row-") + QString::number(index));
        QVERIFY(row);
        QCOMPARE(row->objectName(), QStringLiteral("row-") + QString::number(index));
        QTEST(list->offset(), "offset");
        QVERIFY(list->rowWhollyVisible(index));
        QVERIFY(!list->rowForKey(QStringLiteral("row-100")));
    }

    void aGrowingListMeasuresOnlyWhatIsNew_data()
    {
        QTest::addColumn<int>("unchanged");
        QTest::addColumn<int>("measured");
        QTest::addColumn<int>("topOfLast");

        // 10 rows, then 20 where every row from 5 on grew by 10: rows kept
        // keep their old heights, the rest are measured again. Rows 0-18 are
        // 7 x 20, 6 x 30 and 6 x 40 high before growing.
        const int before = 7 * 20 + 6 * 30 + 6 * 40;
        QTest::newRow("ten kept") << 10 << 10 << before + 9 * 10;
        QTest::newRow("five kept") << 5 << 15 << before + 14 * 10;
        // Rows 0 to 4 never grow, so measuring them again raises the count to 20 but leaves the
        // top of row 19 as in the case above.
        QTest::newRow("none kept") << 0 << 20 << before + 14 * 10;
        // Only ten rows have a height to keep, so 40 has the same effect as 10.
        QTest::newRow("more than there were") << 40 << 10 << before + 9 * 10;
    }

    void aGrowingListMeasuresOnlyWhatIsNew()
    {
        QFETCH(int, unchanged);
        int measured = 0;
        int grown = 0;
        // The height function refers to measured and grown, so both are declared before the list
        // and outlive it.
        FixedRowList list(
            FixedRowList::RowHeight([&](int index, int width) {
                ++measured;
                return heightOf(index, width) + (index >= 5 ? grown : 0);
            }),
            [](QWidget *parent) -> QWidget * { return new QLabel(parent); }, [](QWidget *, int) {});
        list.resize(300, 100);
        list.setRowCount(10);
        QCOMPARE(measured, 10);
        measured = 0;
        grown = 10;
        list.setRowCount(20, unchanged);
        QTEST(measured, "measured");
        QTEST(list.rowTop(19), "topOfLast");
        // A new width measures every row again.
        measured = 0;
        list.resize(150, 100);
        // The view is 100 high, hence the sum. The count of exactly 20 also shows that these
        // queries measure no row twice.
        QCOMPARE(list.maxOffset() + 100, list.contentHeight());
        QCOMPARE(measured, 20);
    }

    void estimatedRowsAreMeasuredNearTheView_data()
    {
        QTest::addColumn<int>("scrollTo");

        QTest::newRow("top") << 0;
        QTest::newRow("middle") << 20000;
        QTest::newRow("end") << 1000000;
    }

    void estimatedRowsAreMeasuredNearTheView()
    {
        QFETCH(int, scrollTo);
        QSet<int> measured;
        FixedRowList list(
            FixedRowList::RowHeight([&](int index, int width) {
                measured.insert(index);
                return heightOf(index, width);
            }),
            [](QWidget *parent) -> QWidget * { return new QLabel(parent); }, [](QWidget *, int) {});
        list.resize(300, 100);
        list.setEstimatedRowHeight(25);
        list.setRowCount(1000);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        // The view holds just a few rows, so a small set shows that the others still stand at
        // their estimate of 25.
        QVERIFY(measured.size() < 40);
        list.setOffset(scrollTo);
        QVERIFY(measured.size() < 80);
        // Every row laid out is measured and placed at its measured height,
        // and the rows in view sit edge to edge.
        const int first = list.offset();
        int shown = 0;
        for (int index = 0; index < list.rowCount(); ++index) {
            QWidget *row = list.rowWidget(index);
            if (!row)
                continue;
            ++shown;
            QVERIFY2(measured.contains(index), qPrintable(QString::number(index)));
            QCOMPARE(row->height(), heightOf(index, 300));
            QCOMPARE(row->y(), list.rowTop(index) - first);
            // For row 999 this asks for the top of row 1000, so an index equal to the row count
            // must give the end of the content.
            QCOMPARE(list.rowTop(index + 1) - list.rowTop(index), heightOf(index, 300));
        }
        QVERIFY(shown >= 3);
        // At the end the content height is the real one: nothing is left below.
        if (scrollTo >= list.maxOffset()) {
            QCOMPARE(list.offset(), list.maxOffset());
            // 990 is a multiple of 3, so rows 990 to 998 are three full groups and row 999 adds
            // 20.
            QCOMPARE(list.rowTop(1000) - list.rowTop(990), 3 * 90 + 20);
            QVERIFY(list.rowWidget(999));
            // QRect::bottom() is one less than top plus height, hence the + 1.
            QCOMPARE(list.rowWidget(999)->geometry().bottom() + 1, 100);
        }
    }

    void rowsMeasuredAboveTheViewKeepTheViewInPlace()
    {
        FixedRowList list(
            FixedRowList::RowHeight(heightOf), [](QWidget *parent) -> QWidget * { return new QLabel(parent); },
            [](QWidget *, int) {});
        list.resize(300, 100);
        list.setEstimatedRowHeight(25);
        list.setRowCount(1000);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        // Far down, then up step by step: rows measured above the view as
        // they come near must not move what is shown.
        list.setOffset(25 * 500 + 7);
        for (int step = 0; step < 12; ++step) {
            const int before = list.offset();
            int shown = -1;
            for (int index = 0; index < list.rowCount() && shown < 0; ++index) {
                // Finds the first row whose top is in view. Rows are at most 40 high, so it starts
                // at most 39 down and is still in view after scrolling up by 40.
                if (list.rowWidget(index) && list.rowWidget(index)->y() >= 0)
                    shown = index;
            }
            QVERIFY(shown >= 0);
            const int y = list.rowWidget(shown)->y();
            list.setOffset(before - 40);
            QVERIFY(list.rowWidget(shown));
            // A row above that measures 30 instead of 25 moves all later tops down by 5, and the
            // offset has to take up the same 5. So the test compares positions in the view and
            // does not expect the offset to be before - 40.
            QCOMPARE(list.rowWidget(shown)->y(), y + 40);
            QCOMPARE(list.rowTop(shown) - list.offset(), y + 40);
        }
    }

    void fixedRowsKeepTheirHeight()
    {
        // A number in place of the height function gives equal rows: rowHeight() returns it, and
        // row 4 starts at 4 * 25 = 100.
        FixedRowList list(25, [](QWidget *parent) -> QWidget * { return new QLabel(parent); }, [](QWidget *, int) {});
        list.resize(100, 100);
        list.setRowCount(10);
        QCOMPARE(list.rowHeight(), 25);
        QCOMPARE(list.contentHeight(), 250);
        QCOMPARE(list.rowTop(4), 100);
        QCOMPARE(list.maxOffset(), 150);
    }

    void aSectionBuildsItsContentOnceAndRemembersItsState()
    {
        // The sections reach memory and builds by pointer and reference, so both are declared
        // first and outlive them.
        ExpansionMemory memory;
        int builds = 0;
        const auto make = [&memory, &builds] {
            CollapsibleSection::Options options;
            options.title = new QLabel(QStringLiteral("标题"));
            options.key = QStringLiteral("section-expand");
            options.memoryKey = QStringLiteral("section-group");
            options.memory = &memory;
            options.content = [&builds] {
                ++builds;
                return new QLabel(QStringLiteral("内容"));
            };
            return new CollapsibleSection(std::move(options));
        };
        std::unique_ptr<CollapsibleSection> first(make());
        QVERIFY(!first->expanded());
        QVERIFY(!first->content());
        QTest::mouseClick(first->titleButton(), Qt::LeftButton);
        QVERIFY(first->expanded());
        QVERIFY(first->content());
        QTest::mouseClick(first->titleButton(), Qt::LeftButton);
        QTest::mouseClick(first->titleButton(), Qt::LeftButton);
        // The clicks open, close and open again; the second opening reuses the content built by
        // the first.
        QCOMPARE(builds, 1);
        // A tile made again under the same key opens as it was left.
        std::unique_ptr<CollapsibleSection> second(make());
        // Nobody clicked this section: its state comes from the memory, where the first one's last
        // click left it open.
        QVERIFY(second->expanded());
        QCOMPARE(memory.expanded(QStringLiteral("section-group")), std::optional<bool>(true));
        QCOMPARE(second->titleButton()->objectName(), QStringLiteral("section-expand"));
    }
};

// Widgets need a QApplication, which this macro creates.
QTEST_MAIN(RowListHeightsTest)
#include "tst_row_list_heights.moc"
