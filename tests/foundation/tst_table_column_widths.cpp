/*
 * Checks the function that turns column limits, measured content widths and an available width
 * into final widths. Each data row holds a set of columns with the widths it must give, and one
 * shared test body runs them all. The rows fix the order of the calculation: widths are clamped
 * first, spare room then goes to the flexible columns, and what those cannot take is spread over
 * all columns. Too little room leaves the clamped widths as they are.
 */
#include "foundation/components/table/table_column.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace quorvine::foundation;

namespace {

constexpr qreal unbounded = std::numeric_limits<qreal>::infinity();
const qreal notANumber = std::numeric_limits<qreal>::quiet_NaN();

TableColumn flexible(qreal minWidth, qreal maxWidth = unbounded, qreal flex = 1)
{
    return TableColumn::flexible(minWidth, maxWidth, {}, flex);
}

} // namespace

class TableColumnWidthsTest : public QObject
{
    Q_OBJECT

private slots:
    void resolvesWidths_data()
    {
        QTest::addColumn<QList<TableColumn>>("columns");
        QTest::addColumn<QList<qreal>>("measured");
        QTest::addColumn<qreal>("available");
        QTest::addColumn<QList<qreal>>("expected");

        // The clamped widths 100 and 300 leave 600 of 1000 to share. Shared 1 to 3, the second
        // column would reach 750, so it stops at 320 and the first takes the rest, 680.
        const QList<TableColumn> capped{flexible(0), flexible(0, 320)};
        QTest::newRow("spare goes by weight, a capped column gives its excess on")
            << capped << QList<qreal>{100, 300} << qreal(1000) << QList<qreal>{680, 320};
        QTest::newRow("less room than the clamped sum keeps the widths")
            << capped << QList<qreal>{100, 300} << qreal(300) << QList<qreal>{100, 300};
        QTest::newRow("exactly the clamped sum keeps the widths")
            << capped << QList<qreal>{100, 300} << qreal(400) << QList<qreal>{100, 300};
        QTest::newRow("measured widths are clamped to the limits")
            << QList<TableColumn>{flexible(120, 200), flexible(0, 90)} << QList<qreal>{50, 400} << qreal(100)
            << QList<qreal>{120, 90};
        // The spare 600 splits 150 and 450 over widths of 100 and 300. The zero measurements have
        // no effect on fixed columns.
        QTest::newRow("fixed columns only take the spare in proportion")
            << QList<TableColumn>{TableColumn::fixed(100), TableColumn::fixed(300)} << QList<qreal>{0, 0}
            << qreal(1000) << QList<qreal>{250, 750};
        // The flexible column takes 50 to reach its cap of 150. The remaining 250 is split 100 to
        // 150 over both, and this last step may pass the maximum: the column ends at 300.
        QTest::newRow("what no flexible column can take is spread over all")
            << QList<TableColumn>{TableColumn::fixed(100), flexible(0, 150)} << QList<qreal>{0, 100} << qreal(500)
            << QList<qreal>{200, 300};
        QTest::newRow("no columns give no widths") << QList<TableColumn>{} << QList<qreal>{} << qreal(800)
                                                   << QList<qreal>{};
        // Widths of zero give no ratio to share by, yet the whole 500 must still be handed out.
        QTest::newRow("all-zero widths give the spare to the last column")
            << QList<TableColumn>{flexible(0), flexible(0)} << QList<qreal>{0, 0} << qreal(500)
            << QList<qreal>{0, 500};
        QTest::newRow("a minimum above the maximum wins")
            << QList<TableColumn>{flexible(200, 100)} << QList<qreal>{50} << qreal(150) << QList<qreal>{200};
        QTest::newRow("a minimum above the maximum does not grow")
            << QList<TableColumn>{flexible(200, 100), flexible(0)} << QList<qreal>{50, 100} << qreal(500)
            << QList<qreal>{200, 300};
        // A column without a usable flex takes its minimum, 50, and ignores the measured 300. The
        // other grows from 100 by the 250 left over.
        QTest::newRow("negative flex makes a fixed column")
            << QList<TableColumn>{flexible(50, unbounded, -1), flexible(0)} << QList<qreal>{300, 100} << qreal(400)
            << QList<qreal>{50, 350};
        QTest::newRow("NaN flex makes a fixed column")
            << QList<TableColumn>{flexible(50, unbounded, notANumber), flexible(0)} << QList<qreal>{300, 100}
            << qreal(400) << QList<qreal>{50, 350};
        // The weight is flex times width, so 100 and 300 share the spare 400 as 100 and 300.
        QTest::newRow("flex shares the spare with the width")
            << QList<TableColumn>{flexible(0, unbounded, 1), flexible(0, unbounded, 3)} << QList<qreal>{100, 100}
            << qreal(600) << QList<qreal>{200, 400};
        // The measured list may be shorter than the columns. Each column here starts from its
        // minimum, and the sum of 80 stays although only 10 is available.
        QTest::newRow("a missing or NaN measurement counts nothing")
            << QList<TableColumn>{flexible(40), flexible(10), flexible(30)} << QList<qreal>{notANumber} << qreal(10)
            << QList<qreal>{40, 10, 30};
    }

    void resolvesWidths()
    {
        QFETCH(QList<TableColumn>, columns);
        QFETCH(QList<qreal>, measured);
        QFETCH(qreal, available);
        QFETCH(QList<qreal>, expected);

        const QList<qreal> widths = resolveTableColumnWidths(columns, measured, available);
        // Must come before the loop, which indexes both lists by the same position.
        QCOMPARE(widths.size(), expected.size());
        qreal sum = 0;
        for (qsizetype i = 0; i < widths.size(); ++i) {
            QVERIFY2(std::isfinite(widths[i]), qPrintable(QStringLiteral("column %1").arg(i)));
            QVERIFY2(std::abs(widths[i] - expected[i]) < 1e-6,
                     qPrintable(QStringLiteral("column %1: %2 instead of %3").arg(i).arg(widths[i]).arg(expected[i])));
            sum += widths[i];
        }
        // Adds the expected widths. Where the columns fill the room this equals the available
        // width, and the total is checked too. With 400 expected for 300 available the check is
        // skipped, and without columns nothing can fill the 800.
        qreal clamped = 0;
        for (qreal width : expected)
            clamped += width;
        if (!widths.isEmpty() && available > clamped - 1e-6)
            QVERIFY(std::abs(sum - available) < 1e-6);
    }
};

QTEST_GUILESS_MAIN(TableColumnWidthsTest)
#include "tst_table_column_widths.moc"
