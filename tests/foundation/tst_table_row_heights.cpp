/*
 * Checks the structure that keeps the row heights of a table in which some rows are measured and
 * the others count at a shared estimate. Small fixed cases pin down boundaries and return values.
 * A random test then applies the same changes to the structure and to a plain list and compares
 * both after each step. The list adds up its rows anew for each question, which is slow but simple
 * enough to serve as the reference.
 */
#include "foundation/components/table/table_row_heights.h"

#include <QRandomGenerator>
#include <QTest>

#include <vector>

using namespace quorvine::foundation;

namespace {

// The same bookkeeping done the plain way: a list of heights, -1 unmeasured.
struct PlainHeights
{
    // The marker is -1 because 0 is a real measured height, that of a row taking no space.
    std::vector<int> heights;
    qreal estimate = 1;

    qreal height(int row) const { return heights[row] >= 0 ? heights[row] : estimate; }
    // A row equal to the count is allowed and gives the total height.
    qreal top(int row) const
    {
        qreal sum = 0;
        for (int r = 0; r < row; ++r)
            sum += height(r);
        return sum;
    }
};

} // namespace

class TableRowHeightsTest : public QObject
{
    Q_OBJECT

private slots:
    void unmeasuredRowsCountTheEstimate()
    {
        TableRowHeights heights;
        heights.reset(4, 76);
        QCOMPARE(heights.total(), 4 * 76.0);
        QCOMPARE(heights.top(3), 3 * 76.0);
        // A row covers its top but not its bottom: 76 belongs to row 1, and 304, the end of the
        // four rows, to none.
        QCOMPARE(heights.rowAt(0), std::optional<int>(0));
        QCOMPARE(heights.rowAt(76), std::optional<int>(1));
        QCOMPARE(heights.rowAt(4 * 76 - 0.5), std::optional<int>(3));
        QCOMPARE(heights.rowAt(4 * 76), std::nullopt);
        QCOMPARE(heights.rowAt(-1), std::nullopt);
        QCOMPARE(heights.measuredMean(), std::nullopt);

        // The result tells whether the height changed, not whether the measurement was taken. Row
        // 2 at 76 gives false yet counts as measured, so the mean is (120 + 76) / 2 = 98.
        QVERIFY(heights.setMeasured(1, 120));
        QVERIFY(!heights.setMeasured(1, 120));
        QVERIFY(!heights.setMeasured(2, 76)); // measured at the estimate: nothing moves
        QCOMPARE(heights.measuredCount(), 2);
        QCOMPARE(heights.measuredMean(), std::optional<qreal>(98));
        QCOMPARE(heights.top(2), 76.0 + 120);
        QCOMPARE(heights.rowAt(76 + 119), std::optional<int>(1));
        QCOMPARE(heights.rowAt(76 + 120), std::optional<int>(2));

        heights.setEstimate(100); // rows 0 and 3 follow, measured ones keep their height
        QCOMPARE(heights.total(), 100.0 + 120 + 76 + 100);
        QCOMPARE(heights.height(2), 76.0);
    }

    void anEmptyTableHasNoRows()
    {
        TableRowHeights heights;
        heights.reset(0, 50);
        QCOMPARE(heights.total(), 0.0);
        QCOMPARE(heights.rowAt(0), std::nullopt);
        // Row 0 does not exist here, so nothing changes.
        QVERIFY(!heights.setMeasured(0, 10));
    }

    void zeroHeightRowsAreSkippedByPlaces()
    {
        TableRowHeights heights;
        heights.reset(3, 50);
        // Row 1 now starts and ends at 50, so that place belongs to row 2.
        heights.setMeasured(1, 0);
        QCOMPARE(heights.rowAt(49), std::optional<int>(0));
        QCOMPARE(heights.rowAt(50), std::optional<int>(2));
    }

    void agreesWithAPlainSum_data()
    {
        QTest::addColumn<int>("count");
        // A fixed seed repeats the same steps in each run, so a failure can be reproduced.
        QTest::addColumn<quint32>("seed");
        QTest::newRow("one row") << 1 << 1u;
        QTest::newRow("a power of two") << 64 << 2u;
        QTest::newRow("an odd count") << 1001 << 3u;
        QTest::newRow("many rows") << 20'000 << 4u;
    }

    void agreesWithAPlainSum()
    {
        QFETCH(int, count);
        QFETCH(quint32, seed);
        QRandomGenerator random(seed);
        TableRowHeights heights;
        heights.reset(count, 60);
        PlainHeights plain{std::vector<int>(std::size_t(count), -1), 60};

        for (int step = 0; step < 400; ++step) {
            // Eight of the 400 steps change the estimate, which must move the unmeasured rows
            // alone.
            if (step % 50 == 49) {
                const qreal estimate = 40 + random.bounded(80);
                heights.setEstimate(estimate);
                plain.estimate = estimate;
            } else {
                const int row = int(random.bounded(quint32(count)));
                const int height = step % 7 == 0 ? 0 : 30 + int(random.bounded(200u));
                // Read before the list is updated. For a row not yet measured this is the
                // estimate, so measuring it at exactly that height must report no change.
                const qreal before = plain.height(row);
                QCOMPARE(heights.setMeasured(row, height), before != height);
                plain.heights[std::size_t(row)] = height;
            }
            // The bound of count + 1 lets the row equal the count, which asks for the end of the
            // last row.
            const int row = int(random.bounded(quint32(count + 1)));
            QCOMPARE(heights.top(row), plain.top(row));
            const qreal total = plain.top(count);
            QCOMPARE(heights.total(), total);
            // Reached with a single row measured at zero, as in step 0 of the one-row case: no
            // place lies inside the table.
            if (total == 0) {
                QCOMPARE(heights.rowAt(0), std::nullopt);
                continue;
            }
            const qreal y = random.bounded(1.0) * total;
            const std::optional<int> found = heights.rowAt(y);
            QVERIFY(found);
            // A row of zero height cannot meet both conditions, so this also shows that such rows
            // are skipped.
            QVERIFY2(plain.top(*found) <= y && y < plain.top(*found) + plain.height(*found),
                     qPrintable(QStringLiteral("row %1 for %2").arg(*found).arg(y)));
        }
    }
};

QTEST_MAIN(TableRowHeightsTest)
#include "tst_table_row_heights.moc"
