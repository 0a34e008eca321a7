/*
 * Checks the shortest decimal text of a double: just enough digits to read back as the same value,
 * written plainly from 1e-6 up to just below 1e21 and with an exponent for larger and for smaller
 * nonzero magnitudes. The rows fix the expected text; the test function then parses finite results
 * again to prove that nothing was lost.
 */
#include "foundation/decimal_text.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace quorvine::foundation;

class DecimalTextTest : public QObject
{
    Q_OBJECT

private slots:
    void shortestText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");

        auto row = [](const char *name, double value, const char *expected) {
            QTest::newRow(name) << value << QString::fromLatin1(expected);
        };
        row("whole number", 12.0, "12");
        row("negative whole", -7.0, "-7");
        row("zero", 0.0, "0");
        row("negative zero", -0.0, "-0");
        row("half", 0.5, "0.5");
        row("shortest of a tenth", 0.1, "0.1");
        // The sum is not the double nearest 0.3, so all 17 digits are needed to tell the two
        // apart.
        row("sum with binary error", 0.1 + 0.2, "0.30000000000000004");
        row("fraction with whole part", 123.456, "123.456");
        row("large integral", 123456789012345680000.0, "123456789012345680000");
        row("just below the exponent limit", 999999999999999900000.0, "999999999999999900000");
        // 1e21 itself already takes the exponent form, so the plain range excludes its upper end.
        row("exponent limit", 1e21, "1e+21");
        row("above the limit", 1.5e22, "1.5e+22");
        row("smallest fixed", 1e-6, "0.000001");
        row("small fixed with digits", 1.25e-6, "0.00000125");
        row("below the fixed range", 1e-7, "1e-7");
        row("below with digits", -1.5e-7, "-1.5e-7");
        row("two to the 53", 9007199254740992.0, "9007199254740992");
        row("largest double", std::numeric_limits<double>::max(), "1.7976931348623157e+308");
        row("smallest subnormal", std::numeric_limits<double>::denorm_min(), "5e-324");
        row("not a number", std::nan(""), "NaN");
        row("infinity", std::numeric_limits<double>::infinity(), "Infinity");
        row("negative infinity", -std::numeric_limits<double>::infinity(), "-Infinity");
    }

    void shortestText()
    {
        QFETCH(double, value);
        QFETCH(QString, expected);
        const QString text = shortestDecimalText(value);
        QCOMPARE(text, expected);
        // Every finite text reads back as the very same double.
        if (std::isfinite(value)) {
            bool ok = false;
            const double read = text.toDouble(&ok);
            QVERIFY(ok);
            // 0.0 == -0.0 holds, so a lost sign would go unnoticed without this separate check.
            QCOMPARE(std::signbit(read), std::signbit(value));
            // Plain == is used because QCOMPARE accepts doubles that are merely close.
            QVERIFY(read == value);
        }
    }
};

QTEST_GUILESS_MAIN(DecimalTextTest)
#include "tst_decimal_text.moc"
