/*
 * Table tests for the finance text helpers that trim text, map channel codes, choose labels, check
 * and split parent numbers and word one message. Each _data slot fills the rows, and the slot of
 * the same name passes one row to the helper and compares the result, so rows share no state. The
 * helpers differ in strictness: trimming drops blanks only at the ends, a parent reference refuses
 * them inside, and splitting trims its fragments without checking them as references.
 */
#include "finance/models/finance_codes.h"
#include "finance/models/finance_trim.h"

#include <QTest>

using namespace quorvine::finance;

class FinanceCodesTest : public QObject
{
    Q_OBJECT

private slots:
    void trim_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("ascii blanks") << QStringLiteral(" \t a b \r\n") << QStringLiteral("a b");
        // U+FEFF is not white space to QString::trimmed(), so that call alone would leave both
        // marks in place.
        QTest::newRow("byte-order mark") << QStringLiteral("\uFEFFA1\uFEFF") << QStringLiteral("A1");
        QTest::newRow("ideographic and no-break space") << QStringLiteral("\u3000\u00A0A1\u2003") << QStringLiteral("A1");
        QTest::newRow("inner kept") << QStringLiteral("A\u3000B") << QStringLiteral("A\u3000B");
        // The expected value is a null string. QString compares null and empty as equal, so the
        // row accepts either.
        QTest::newRow("only blanks") << QStringLiteral("\uFEFF \u3000") << QString();
        QTest::newRow("nothing to trim") << QStringLiteral("A1") << QStringLiteral("A1");
    }

    void trim()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(financeTrim(text), expected);
    }

    void channelCodesAndLabels_data()
    {
        // Code and label are checked on the same input because they do not follow each other:
        // WECHAT becomes the code WXPAY, while its label stays WECHAT and only WXPAY is labelled
        // 微信.
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("channelCode");
        QTest::addColumn<QString>("label");
        QTest::newRow("wechat") << QStringLiteral("WECHAT") << QStringLiteral("WXPAY") << QStringLiteral("WECHAT");
        // Matching is exact. A lower-case code or one with a leading blank is not recognised and
        // comes back unchanged from both helpers.
        QTest::newRow("lower-case wechat") << QStringLiteral("wechat") << QStringLiteral("wechat")
                                           << QStringLiteral("wechat");
        QTest::newRow("wechat with blank") << QStringLiteral(" WECHAT") << QStringLiteral(" WECHAT")
                                           << QStringLiteral(" WECHAT");
        QTest::newRow("wxpay") << QStringLiteral("WXPAY") << QStringLiteral("WXPAY") << QStringLiteral("微信");
        QTest::newRow("alipay") << QStringLiteral("ALIPAY") << QStringLiteral("ALIPAY") << QStringLiteral("支付宝");
        QTest::newRow("bank") << QStringLiteral("BANK") << QStringLiteral("BANK") << QStringLiteral("银行");
        QTest::newRow("lower-case bank") << QStringLiteral("bank") << QStringLiteral("bank") << QStringLiteral("bank");
        // An unknown code passes through both helpers, so it still has something to show.
        QTest::newRow("unknown") << QStringLiteral("CASH") << QStringLiteral("CASH") << QStringLiteral("CASH");
        QTest::newRow("empty") << QString() << QString() << QString();
    }

    void channelCodesAndLabels()
    {
        QFETCH(QString, code);
        QFETCH(QString, channelCode);
        QFETCH(QString, label);
        QCOMPARE(financeChannelCode(code), channelCode);
        QCOMPARE(financeChannelLabel(code), label);
    }

    void categoryLabel_data()
    {
        // The name wins unless it merely repeats the code. Only then do the known codes get a
        // label of their own.
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        // Name and code are equal, so ORVIK is shown as Orvik; with the name 项目收入 the same code
        // shows that name instead.
        QTest::newRow("project code as name") << QStringLiteral("ORVIK") << QStringLiteral("ORVIK") << QStringLiteral("Orvik");
        QTest::newRow("develop as name") << QStringLiteral("DEVELOP") << QStringLiteral("DEVELOP")
                                         << QStringLiteral("公司内部");
        QTest::newRow("develop with a name") << QStringLiteral("DEVELOP") << QStringLiteral("研发")
                                             << QStringLiteral("研发");
        QTest::newRow("project with a name") << QStringLiteral("ORVIK") << QStringLiteral("项目收入")
                                             << QStringLiteral("项目收入");
        // A repeated code without a special label is shown as it is.
        QTest::newRow("other code as name") << QStringLiteral("SALARY") << QStringLiteral("SALARY")
                                            << QStringLiteral("SALARY");
        QTest::newRow("case matters") << QStringLiteral("develop") << QStringLiteral("develop")
                                      << QStringLiteral("develop");
        QTest::newRow("name differs") << QStringLiteral("SALARY") << QStringLiteral("工资") << QStringLiteral("工资");
    }

    void categoryLabel()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(financeCategoryLabel(code, name), expected);
    }

    void parentReference_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        // The limit of 128 holds for each part, not for the whole text: two parts of 128 joined by
        // a colon make 257 characters and are valid.
        const QString longest(128, QLatin1Char('a'));
        const QString tooLong(129, QLatin1Char('a'));
        QTest::newRow("order number") << QStringLiteral("2026010112345") << true;
        QTest::newRow("with refund number") << QStringLiteral("A1:R1") << true;
        QTest::newRow("with the word REFUND") << QStringLiteral("2026010112345:REFUND") << true;
        QTest::newRow("chinese text") << QStringLiteral("订单一") << true;
        QTest::newRow("128 characters") << longest << true;
        QTest::newRow("two parts of 128") << longest + QLatin1Char(':') + longest << true;
        QTest::newRow("129 characters") << tooLong << false;
        QTest::newRow("second part 129") << QStringLiteral("A:") + tooLong << false;
        // One colon may split the reference in two; a second colon makes it invalid.
        QTest::newRow("three parts") << QStringLiteral("A:B:C") << false;
        QTest::newRow("blank inside") << QStringLiteral("A 1") << false;
        QTest::newRow("ideographic space inside") << QStringLiteral("A\u30001") << false;
        QTest::newRow("no-break space inside") << QStringLiteral("A\u00A01") << false;
        QTest::newRow("byte-order mark inside") << QStringLiteral("A\uFEFF1") << false;
        QTest::newRow("tab") << QStringLiteral("A\t1") << false;
        // A pattern that ends in a dollar sign also matches just before a final line feed, so this
        // row catches a check that relies on one.
        QTest::newRow("final line feed") << QStringLiteral("A1\n") << false;
        // A colon is only allowed between two parts that both hold text.
        QTest::newRow("empty second part") << QStringLiteral("A1:") << false;
        QTest::newRow("empty first part") << QStringLiteral(":R1") << false;
        QTest::newRow("empty") << QString() << false;
    }

    void parentReference()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(isFinanceParentReference(text), valid);
    }

    void splitParentNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        // Both the ASCII and the full-width comma separate. The fragments A, B, A, an empty one
        // and C leave A, B and C: the gap is dropped and a repeat keeps its first place.
        QTest::newRow("mixed commas, repeat and gap") << QStringLiteral("A, B，A,,C") << QStringList{"A", "B", "C"};
        QTest::newRow("trimmed fragments") << QStringLiteral("\uFEFF A1 ，\u3000B2") << QStringList{"A1", "B2"};
        // Trimming does not reach inside a fragment, so "A 1" and "A1" count as two different
        // numbers.
        QTest::newRow("blank inside kept") << QStringLiteral("A 1,A1") << QStringList{"A 1", "A1"};
        // Repeats are looked for after trimming; before it the three fragments would differ.
        QTest::newRow("repeat after trim") << QStringLiteral("A1, A1 ,A1") << QStringList{"A1"};
        // Three parts would fail isFinanceParentReference(), but the splitter lets them through,
        // so a caller that needs valid references has to check each one.
        QTest::newRow("not checked as references") << QStringLiteral("A:B:C") << QStringList{"A:B:C"};
        QTest::newRow("empty") << QString() << QStringList();
        QTest::newRow("blank") << QStringLiteral("  ") << QStringList();
        QTest::newRow("only separators") << QStringLiteral(",，,") << QStringList();
    }

    void splitParentNumbers()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        QCOMPARE(splitFinanceParentNumbers(text), expected);
    }

    void completionProofMessage_data()
    {
        // The status opens the sentence and the proof name ends it. Two rows with different words
        // for both show that neither is fixed in the text.
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("proof");
        QTest::addColumn<QString>("expected");
        QTest::newRow("reimbursement") << QStringLiteral("报销") << QStringLiteral("报销凭证")
                                       << QStringLiteral("报销改为已完成前，请先上传报销凭证");
        QTest::newRow("invoice") << QStringLiteral("开票") << QStringLiteral("发票凭证")
                                 << QStringLiteral("开票改为已完成前，请先上传发票凭证");
    }

    void completionProofMessage()
    {
        QFETCH(QString, status);
        QFETCH(QString, proof);
        QFETCH(QString, expected);
        QCOMPARE(financeCompletionProofMessage(status, proof), expected);
    }
};

// Runs with a core application only, so widgets and other GUI classes cannot be used in this test.
QTEST_GUILESS_MAIN(FinanceCodesTest)
#include "tst_codes.moc"
