/*
 * Checks the money type that counts in whole fen: reading it from JSON, parsing yuan typed by a
 * person, writing it as text, and subtracting and comparing. The two readers are tested by tables
 * in which each row names either the expected fen or the expected failure message. Both readers
 * hold amounts to plus or minus 9007199254740991 fen, which is two to the 53 minus one, while the
 * constructor takes the whole 64-bit range, as the text and subtraction tests show.
 */
#include "finance/models/finance_money.h"
#include "foundation/failure.h"

#include <QTest>

#include <limits>

using namespace quorvine::finance;
using namespace quorvine::foundation;

namespace {

// The messages tell the causes apart: this one is for every refused JSON value, the next for yuan
// text of the wrong shape, and the last for well-formed yuan or a difference that is too large.
const QString unsafeAmount = QStringLiteral("接口金额必须为安全范围内的整数分");
const QString badAmount = QStringLiteral("请填写相关金额");
const QString outOfRange = QStringLiteral("金额超出可记录范围");

} // namespace

class FinanceMoneyTest : public QObject
{
    Q_OBJECT

private slots:
    void fromJson_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<qint64>("fen");
        // An empty text means the value must be accepted; otherwise fen is not looked at.
        QTest::addColumn<QString>("failure");

        QTest::newRow("integer") << QByteArray("12345") << qint64(12345) << QString();
        QTest::newRow("zero") << QByteArray("0") << qint64(0) << QString();
        QTest::newRow("negative") << QByteArray("-5") << qint64(-5) << QString();
        QTest::newRow("largest safe") << QByteArray("9007199254740991") << qint64(9007199254740991) << QString();
        QTest::newRow("smallest safe") << QByteArray("-9007199254740991") << qint64(-9007199254740991) << QString();
        // The first integer past the limit. From here on a double can no longer tell neighbouring
        // integers apart, so the amount is refused though it fits 64 bits.
        QTest::newRow("two to the 53") << QByteArray("9007199254740992") << qint64(0) << unsafeAmount;
        QTest::newRow("minus two to the 53") << QByteArray("-9007199254740992") << qint64(0) << unsafeAmount;
        QTest::newRow("int64 maximum") << QByteArray("9223372036854775807") << qint64(0) << unsafeAmount;
        // Too large for a signed 64-bit integer but not for an unsigned one; it must be refused
        // and not wrap round to -1.
        QTest::newRow("beyond int64") << QByteArray("18446744073709551615") << qint64(0) << unsafeAmount;
        // How the number is written matters, not only its value: 100.0 and 1e2 are whole, yet both
        // are refused because they are not integers in the JSON.
        QTest::newRow("real written whole") << QByteArray("100.0") << qint64(0) << unsafeAmount;
        QTest::newRow("exponent") << QByteArray("1e2") << qint64(0) << unsafeAmount;
        QTest::newRow("text") << QByteArray(R"("100")") << qint64(0) << unsafeAmount;
        QTest::newRow("null") << QByteArray("null") << qint64(0) << unsafeAmount;
        QTest::newRow("bool") << QByteArray("true") << qint64(0) << unsafeAmount;
        QTest::newRow("list") << QByteArray("[1]") << qint64(0) << unsafeAmount;
    }

    void fromJson()
    {
        QFETCH(QByteArray, value);
        QFETCH(qint64, fen);
        QFETCH(QString, failure);
        try {
            const FinanceMoney money = FinanceMoney::fromJson(Json::parse(value.toStdString()));
            // Reached only when nothing was thrown, so a row that expects a failure stops here and
            // prints the amount wrongly accepted.
            QVERIFY2(failure.isEmpty(), qPrintable(money.toString()));
            QCOMPARE(money.fen(), fen);
        } catch (const FormatFailure &caught) {
            // Also guards the rows that should succeed: a thrown message then differs from their
            // empty expected text.
            QCOMPARE(caught.message(), failure);
        }
    }

    void parseYuan_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("fen");
        QTest::addColumn<QString>("failure");

        auto row = [](const char *name, const QString &text, qint64 fen, const QString &failure = {}) {
            QTest::newRow(name) << text << fen << failure;
        };
        row("blanks around", QStringLiteral("  12.5 "), 1250);
        // Trimming covers more than ASCII blanks: the byte-order mark and the ideographic space go
        // too.
        row("byte-order mark and ideographic space", QStringLiteral("\uFEFF12\u3000"), 1200);
        row("whole yuan", QStringLiteral("12"), 1200);
        row("two decimals", QStringLiteral("12.34"), 1234);
        // The decimals keep their place value: "0.05" is 5 fen, while "12.5" above is 1250 and not
        // 1205.
        row("leading zero decimal", QStringLiteral("0.05"), 5);
        row("leading zeros", QStringLiteral("007.10"), 710);
        row("zero", QStringLiteral("0"), 0);
        row("largest", QStringLiteral("90071992547409.91"), 9007199254740991);
        // 90071992547409 * 100 = 9007199254740900, within the limit by 91 fen; one yuan more is
        // refused further down.
        row("largest whole yuan", QStringLiteral("90071992547409"), 9007199254740900);
        row("three decimals", QStringLiteral("12.345"), 0, badAmount);
        row("negative", QStringLiteral("-1"), 0, badAmount);
        row("plus sign", QStringLiteral("+1"), 0, badAmount);
        row("thousands separator", QStringLiteral("1,000"), 0, badAmount);
        row("trailing point", QStringLiteral("12."), 0, badAmount);
        row("leading point", QStringLiteral(".5"), 0, badAmount);
        row("empty", QString(), 0, badAmount);
        row("blank", QStringLiteral("   "), 0, badAmount);
        row("blank inside", QStringLiteral("1 2"), 0, badAmount);
        // Only ASCII digits count. A check by Unicode digit class would let these and the next row
        // through.
        row("full-width digits", QStringLiteral("１２"), 0, badAmount);
        row("arabic-indic digits", QStringLiteral("\u0661\u0662"), 0, badAmount);
        // A line feed at the end is trimmed as a blank, but one between digits makes the text
        // malformed.
        row("final line feed", QStringLiteral("12\n"), 1200);
        row("line feed inside", QStringLiteral("12\n3"), 0, badAmount);
        row("one fen too many", QStringLiteral("90071992547409.92"), 0, outOfRange);
        row("one yuan too many", QStringLiteral("90071992547410"), 0, outOfRange);
        // Fits 64 bits as yuan but not once multiplied by 100, so the range has to be checked
        // before or during the conversion.
        row("int64 maximum of yuan", QStringLiteral("9223372036854775807"), 0, outOfRange);
        // Longer than any 64-bit number, yet well formed, so the answer is the range message and
        // not the one for bad text.
        row("thirty digits", QStringLiteral("123456789012345678901234567890"), 0, outOfRange);
        row("thirty digits with decimals", QStringLiteral("999999999999999999999999999999.99"), 0, outOfRange);
    }

    void parseYuan()
    {
        QFETCH(QString, text);
        QFETCH(qint64, fen);
        QFETCH(QString, failure);
        try {
            const FinanceMoney money = FinanceMoney::parseYuan(text);
            QVERIFY2(failure.isEmpty(), qPrintable(money.toString()));
            QCOMPARE(money.fen(), fen);
        } catch (const FormatFailure &caught) {
            QCOMPARE(caught.message(), failure);
        }
    }

    void texts_data()
    {
        QTest::addColumn<qint64>("fen");
        QTest::addColumn<QString>("yuan");
        QTest::addColumn<QString>("text");

        QTest::newRow("zero") << qint64(0) << QStringLiteral("0.00") << QStringLiteral("0");
        QTest::newRow("five fen") << qint64(5) << QStringLiteral("0.05") << QStringLiteral("5");
        QTest::newRow("one yuan") << qint64(100) << QStringLiteral("1.00") << QStringLiteral("100");
        // Whole yuan are 0 here, and an integer 0 has no sign, so the minus must come from the fen
        // and not from the yuan part.
        QTest::newRow("minus one fen") << qint64(-1) << QStringLiteral("-0.01") << QStringLiteral("-1");
        QTest::newRow("minus five fen") << qint64(-5) << QStringLiteral("-0.05") << QStringLiteral("-5");
        QTest::newRow("negative yuan") << qint64(-123456) << QStringLiteral("-1234.56") << QStringLiteral("-123456");
        QTest::newRow("no separators") << qint64(12345) << QStringLiteral("123.45") << QStringLiteral("12345");
        QTest::newRow("smallest safe") << qint64(-9007199254740991) << QStringLiteral("-90071992547409.91")
                                       << QStringLiteral("-9007199254740991");
        // The smallest value has no positive counterpart in 64 bits, so text made by simply
        // negating the amount would overflow here.
        QTest::newRow("int64 minimum") << std::numeric_limits<qint64>::min()
                                       << QStringLiteral("-92233720368547758.08")
                                       << QStringLiteral("-9223372036854775808");
        QTest::newRow("int64 maximum") << std::numeric_limits<qint64>::max()
                                       << QStringLiteral("92233720368547758.07")
                                       << QStringLiteral("9223372036854775807");
    }

    void texts()
    {
        QFETCH(qint64, fen);
        QFETCH(QString, yuan);
        QFETCH(QString, text);
        const FinanceMoney money(fen);
        QCOMPARE(money.yuan(), yuan);
        QCOMPARE(money.toString(), text);
    }

    // What yuan() writes, parseYuan() must read back to the same fen: 7 becomes "0.07" and then 7
    // again. The last value needs all sixteen digits to survive.
    void yuanReadsBack()
    {
        for (const qint64 fen : {qint64(0), qint64(7), qint64(1999), qint64(9007199254740991)})
            QCOMPARE(FinanceMoney::parseYuan(FinanceMoney(fen).yuan()).fen(), fen);
    }

    void arithmeticAndOrder()
    {
        const FinanceMoney ten(1000);
        const FinanceMoney three(300);
        QCOMPARE((ten - three).fen(), qint64(700));
        QCOMPARE((three - ten).fen(), qint64(-700));
        QCOMPARE(FinanceMoney::zero.fen(), qint64(0));
        // From zero, the largest accepted amount gives the smallest one, so the limits mirror each
        // other.
        QCOMPARE((FinanceMoney::zero - FinanceMoney(9007199254740991)).fen(), qint64(-9007199254740991));
        // The result is exactly 1, -1 or 0, not just a sign.
        QCOMPARE(ten.compareTo(three), 1);
        QCOMPARE(three.compareTo(ten), -1);
        QCOMPARE(three.compareTo(FinanceMoney(300)), 0);
        QVERIFY(three < ten);
        QVERIFY(FinanceMoney(-1) < FinanceMoney::zero);
        QVERIFY(three == FinanceMoney(300));

        // A difference beyond 64 bits is refused instead of wrapping.
        try {
            // One below the smallest 64-bit value. The failure type differs from the one the
            // readers throw.
            const FinanceMoney wrapped = FinanceMoney(std::numeric_limits<qint64>::min()) - FinanceMoney(1);
            QFAIL(qPrintable(wrapped.toString()));
        } catch (const ArgumentFailure &caught) {
            QCOMPARE(caught.message(), outOfRange);
        }
    }
};

QTEST_GUILESS_MAIN(FinanceMoneyTest)
#include "tst_money.moc"
