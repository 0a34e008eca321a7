/*
 * Pins down how DecimalFormat turns doubles and integer counts of smaller units into text with a
 * fixed number of decimals. Each data function fills a table, and Qt Test runs the test function
 * of the same name once per row, fetching the columns by name and type. The expected texts cover
 * ties going away from zero, carries, the sign dropped from a zero result, and the limits of the
 * input types.
 */
#include "foundation/decimal_text.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace quorvine::foundation;

class DecimalFormatTest : public QObject
{
    Q_OBJECT

private slots:
    void real_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("expected");

        auto row = [](const char *name, double value, int decimals, const char *expected) {
            QTest::newRow(name) << value << decimals << QString::fromLatin1(expected);
        };
        // Ties of the shortest text go away from zero, whatever the binary value.
        row("eighth up", 0.125, 2, "0.13");
        row("half to a whole", 12.5, 0, "13");
        // The double nearest 1.005 lies slightly below the tie, so rounding the binary value would
        // give 1.00; the shortest text "1.005" is a true tie and goes up.
        row("binary tie below", 1.005, 2, "1.01");
        row("one decimal", 1.15, 1, "1.2");
        row("below the tie", 2.674, 2, "2.67");
        row("binary 2.675", 2.675, 2, "2.68");
        row("negative tie", -0.125, 2, "-0.13");
        row("negative half cent", -0.005, 2, "-0.01");
        // The digits round to zero, so no minus sign may be left in front of them.
        row("negative to zero", -0.004, 2, "0.00");
        row("negative to zero whole", -0.4, 0, "0");
        row("negative zero", -0.0, 2, "0.00");
        row("zero", 0.0, 2, "0.00");
        row("padded", 1.0, 2, "1.00");
        row("integer kept", 15.0, 2, "15.00");
        row("carry through nines", 9.995, 2, "10.00");
        // The carry runs through all three nines and adds a digit in front.
        row("carry to a new digit", 999.5, 0, "1000");
        row("negative carry", -99.995, 2, "-100.00");
        row("exponent form large", 1e21, 2, "1000000000000000000000.00");
        row("exponent form with digits", 1.5e22, 0, "15000000000000000000000");
        row("exponent form small", 1.5e-7, 2, "0.00");
        row("exponent form kept", 1.5e-7, 8, "0.00000015");
        // The shortest text is "1.5e-7", so the exponent has to be resolved before digits are cut:
        // 0.00000015 at seven decimals is a tie and becomes 0.0000002.
        row("exponent form rounded", 1.5e-7, 7, "0.0000002");
        row("smallest subnormal", std::numeric_limits<double>::denorm_min(), 2, "0.00");
        row("percentage", 35.2, 2, "35.20");
        row("many digits", 0.1 + 0.2, 2, "0.30");
        row("not a number", std::nan(""), 2, "NaN");
        row("infinity", -std::numeric_limits<double>::infinity(), 2, "-Infinity");
    }

    void real()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(QString, expected);
        QCOMPARE(DecimalFormat(decimals).real(value), expected);
    }

    void units_data()
    {
        QTest::addColumn<qint64>("units");
        QTest::addColumn<int>("unitDecimals");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("expected");

        // The value meant is units divided by ten to the power of unitDecimals: 12345 with 2
        // stands for 123.45.
        auto row = [](const char *name, qint64 units, int unitDecimals, int decimals, const char *expected) {
            QTest::newRow(name) << units << unitDecimals << decimals << QString::fromLatin1(expected);
        };
        row("cents", 12345, 2, 2, "123.45");
        row("five cents", 5, 2, 2, "0.05");
        row("minus five cents", -5, 2, 2, "-0.05");
        row("zero cents", 0, 2, 2, "0.00");
        row("cents with six decimals", 12345, 2, 6, "123.450000");
        row("cents to whole yuan", 12350, 2, 0, "124");
        row("negative half to whole", -150, 2, 0, "-2");
        row("negative to zero", -4, 2, 1, "0.0");
        row("millionths to one decimal", 123456789, 6, 1, "123.5");
        row("millionths to two", 123456789, 6, 2, "123.46");
        row("below a unit", 4, 6, 2, "0.00");
        // 5000 millionths are 0.005, a tie at two decimals, hence 0.01.
        row("half a hundredth", 5000, 6, 2, "0.01");
        row("ten thousandths", 12345, 4, 1, "1.2");
        row("exact ten thousand", 10000, 4, 1, "1.0");
        row("whole units", 42, 0, 2, "42.00");
        row("carry", 9999, 3, 2, "10.00");
        row("largest", std::numeric_limits<qint64>::max(), 2, 2, "92233720368547758.07");
        // The magnitude is one more than the largest qint64, so negating this value in that type
        // would overflow.
        row("smallest", std::numeric_limits<qint64>::min(), 2, 2, "-92233720368547758.08");
        row("smallest rounded", std::numeric_limits<qint64>::min(), 2, 0, "-92233720368547758");
    }

    void units()
    {
        QFETCH(qint64, units);
        QFETCH(int, unitDecimals);
        QFETCH(int, decimals);
        QFETCH(QString, expected);
        QCOMPARE(DecimalFormat(decimals).units(units, unitDecimals), expected);
    }

    void decimalsAreClamped()
    {
        // Decimals are held within 0 to 18 instead of being refused.
        QCOMPARE(DecimalFormat(-3).decimals(), 0);
        QCOMPARE(DecimalFormat(40).decimals(), 18);
        // With -1 raised to 0 decimals, 2.5 is a tie and becomes 3.
        QCOMPARE(DecimalFormat(-1).real(2.5), QStringLiteral("3"));
    }

    void realCountedInSmallerUnits_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("unitDecimals");
        QTest::addColumn<QString>("expected");

        QTest::newRow("real cents tie") << 12.5 << 2 << QStringLiteral("0.13");
        // 100.5 cents are 1.005, again a tie. Moving the point in the decimal text keeps it exact,
        // whereas the quotient 100.5 / 100 as a double lies below it.
        QTest::newRow("cents a division would round down") << 100.5 << 2 << QStringLiteral("1.01");
        QTest::newRow("negative real cents") << -0.5 << 2 << QStringLiteral("-0.01");
        QTest::newRow("whole cents") << 12345.0 << 2 << QStringLiteral("123.45");
        QTest::newRow("exponent form") << 1.5e21 << 2 << QStringLiteral("15000000000000000000.00");
    }

    void realCountedInSmallerUnits()
    {
        QFETCH(double, value);
        QFETCH(int, unitDecimals);
        QFETCH(QString, expected);
        QCOMPARE(DecimalFormat(2).real(value, unitDecimals), expected);
    }
};

QTEST_GUILESS_MAIN(DecimalFormatTest)
#include "tst_decimal_format.moc"
