/*
 * Checks how refund receipts, recovery batches and recovery previews are read from JSON, and when
 * a preview expires. The table test starts from valid samples, applies small edits row by row, and
 * names the reader to run and the message expected, or ok. readsOrFails passes the table of
 * lambdas in readers(), for which throwing or not is the whole result. The remaining tests look at
 * the values read: defaults for absent keys, the nested batch and the exact expiry instant against
 * a settable clock.
 */
#include "analytics/data/orvik_order_refund.h"
#include "analytics/data/orvik_refund_recovery_preview.h"
#include "analytics/orvik_replies.h"
#include "analytics/record_reading.h"
#include "support/fake_scheduler.h"

#include <QTest>

#include <limits>

using namespace quorvine::analytics;
using namespace quorvine::foundation;
using namespace quorvine::testing;
using namespace quorvine::testing::reader_messages;

namespace {

// Maps the reader names used in the rows to the parsers. The parsed value is dropped, since these
// rows are about acceptance and error text.
const QHash<QString, RecordReader> &readers()
{
    static const QHash<QString, RecordReader> table = {
        {"receipt", [](const Json &j) { OrvikOrderRefund::fromJson(j); }},
        {"batch", [](const Json &j) { OrvikRefundRecoveryBatch::fromJson(j); }},
        {"preview", [](const Json &j) { OrvikRefundRecoveryPreview::fromJson(j); }},
    };
    return table;
}

// The five texts are distinct, so a row shows which level refused the input: the receipt, the
// batch, a single outcome, the preview or a single item.
const QString receiptRule = QStringLiteral("无效的退款回执");
const QString batchRule = QStringLiteral("无效的退款恢复批次结果");
const QString outcomeRule = QStringLiteral("无效的退款恢复结果");
const QString previewRule = QStringLiteral("无效的退款恢复批次");
const QString itemRule = QStringLiteral("无效的退款恢复候选");

} // namespace

class RefundRecordsTest : public QObject
{
    Q_OBJECT

private slots:
    void readsOrFails_data()
    {
        readerColumns();
        // The columns are the row's title, a key of readers(), the input, and the expected message
        // or ok.
        const auto row = readerRow;
        const QString ok = QStringLiteral("ok");
        const Json receipt = refundReceipt();
        row("receipt", "receipt", receipt, ok);
        // An amount has to be above zero; this row and the next cover zero and the negative side.
        row("receipt: amount 0", "receipt", with(receipt, "amount_cent", 0), receiptRule);
        row("receipt: negative amount", "receipt", with(receipt, "amount_cent", -1), receiptRule);
        row("receipt: status FAILED", "receipt", with(receipt, "status", "FAILED"), receiptRule);
        row("receipt: no refund id", "receipt", without(receipt, "refund_id"), idText);
        row("receipt: numeric refund id", "receipt", with(receipt, "refund_id", 9001), idText);
        row("receipt: refund id zero", "receipt", with(receipt, "refund_id", "0"),
            QStringLiteral("ID 必须为正数 long 的十进制字符串"));
        row("receipt: hint a number", "receipt", with(receipt, "resolution_hint", 1),
            QStringLiteral("接口字段 resolution_hint 必须为字符串"));
        row("receipt: can_resume text", "receipt", with(receipt, "can_resume", "true"),
            QStringLiteral("接口字段 can_resume 必须为布尔值"));
        row("receipt: batch a list", "receipt", with(receipt, "recovery_batch", Json::array()),
            QStringLiteral("接口对象格式不正确"));
        // The nested batch claims two restored refunds although its results hold one. The batch's
        // own message is expected, so the receipt passes it on unchanged.
        row("receipt: batch bad inside", "receipt",
            with(receipt, "recovery_batch", with(recoveryBatch(), "restored_count", 2)), batchRule);
        // The amount is checked after every key: a bad key before it decides.
        row("receipt: keys first", "receipt", with(with(receipt, "amount_cent", 0), "attempt_status", 5),
            QStringLiteral("接口字段 attempt_status 必须为字符串"));

        const Json batch = recoveryBatch();
        row("batch", "batch", batch, ok);
        row("batch: blank id", "batch", with(batch, "id", "  "), batchRule);
        // 2 + 0 still equals the two results, so a check of the total alone would pass. The reader
        // has to count each outcome, and there is one RESTORED and one SKIPPED.
        row("batch: counts add up, outcomes differ", "batch",
            with(with(batch, "restored_count", 2), "skipped_count", 0), batchRule);
        // With one restored and one skipped, a rejected count of 1 makes 3 for two results.
        row("batch: one count too many", "batch", with(batch, "rejected_count", 1), batchRule);
        // -1 + 3 gives the right total of 2, so this row too needs more than a check of the sum.
        row("batch: negative count", "batch",
            with(with(batch, "restored_count", -1), "skipped_count", 3), batchRule);
        // The path in with() reaches into arrays by zero-based index: this gives the second result
        // the refund number of the first, and numbers must be unique within a batch.
        row("batch: repeated refund", "batch", with(batch, "results/1/refund_no", "R1"), batchRule);
        row("batch: unknown outcome", "batch", with(batch, "results/1/outcome", "LOST"), outcomeRule);
        row("batch: blank refund number", "batch", with(batch, "results/0/refund_no", " "), outcomeRule);
        row("batch: result revision text", "batch", with(batch, "results/0/recovery_revision", "3"),
            QStringLiteral("接口字段 recovery_revision 必须为整数"));
        // An empty batch is valid as long as its counts are zero as well.
        row("batch: empty", "batch",
            with(with(with(batch, "results", Json::array()), "restored_count", 0), "skipped_count", 0), ok);

        const Json preview = recoveryPreview();
        row("preview", "preview", preview, ok);
        // The items add up to 9900 + 50 = 9950 cents, so 9949 has to be refused.
        row("preview: sum one cent off", "preview", with(preview, "amount_cent", 9949), previewRule);
        row("preview: count off", "preview", with(preview, "count", 3), previewRule);
        row("preview: no truncated", "preview", without(preview, "truncated"),
            QStringLiteral("接口字段 truncated 必须为布尔值"));
        row("preview: no scope label", "preview", without(preview, "scope_label"),
            QStringLiteral("接口字段 scope_label 必须为字符串"));
        row("preview: blank batch", "preview", with(preview, "batch_id", "\t"), previewRule);
        // A repeated number breaks a rule between items and gets the preview's message; a blank
        // one is wrong by itself and gets the item's message, as the next row shows.
        row("preview: repeated refund", "preview", with(preview, "items/1/refund_no", "R1"), previewRule);
        row("preview: item of blank refund", "preview", with(preview, "items/1/refund_no", "  "), itemRule);
        row("preview: item of 0", "preview", with(preview, "items/1/amount_cent", 0), itemRule);
        // Without an offset the text does not name one instant, so it is refused and no local zone
        // is assumed.
        row("preview: expiry without zone", "preview", with(preview, "expires_at", "2025-03-07 10:00:00"),
            QStringLiteral("时间点必须携带 Z 或明确偏移，最多三位毫秒"));
        row("preview: empty", "preview",
            with(with(with(preview, "items", Json::array()), "count", 0), "amount_cent", 0), ok);
        // Twice the largest qint64 wraps around to -2 in 64 bits, and the row states -2 as the
        // total. A sum that was left to wrap would match, so the overflow itself has to be
        // noticed.
        const qint64 most = std::numeric_limits<qint64>::max();
        row("preview: item sum overflows", "preview",
            with(with(with(preview, "items/0/amount_cent", most), "items/1/amount_cent", most), "amount_cent", -2),
            previewRule);
    }

    void readsOrFails()
    {
        checkReaderRow(readers());
    }

    void readsAReceiptWithDefaults()
    {
        const OrvikOrderRefund receipt = OrvikOrderRefund::fromJson(refundReceipt());
        QCOMPARE(receipt.orderId, orvikId("501"));
        QCOMPARE(receipt.attemptStatus, std::optional<QString>(QStringLiteral("UNKNOWN")));
        QVERIFY(receipt.canResume);
        QCOMPARE(receipt.recoveryRevision, std::optional<qint64>(2));
        QCOMPARE(receipt.recoveryBatch, std::nullopt);

        // Absent optional keys are not errors: can_resume falls back to false and the revision to
        // no value. The refund_id row above shows the opposite for a required key.
        const Json bare = without(without(without(refundReceipt(), "can_resume"), "recovery_revision"),
                                  "recovery_batch");
        const OrvikOrderRefund plain = OrvikOrderRefund::fromJson(bare);
        QVERIFY(!plain.canResume);
        QCOMPARE(plain.recoveryRevision, std::nullopt);

        const OrvikOrderRefund batched =
            OrvikOrderRefund::fromJson(with(refundReceipt(), "recovery_batch", recoveryBatch()));
        QVERIFY(batched.recoveryBatch);
        QCOMPARE(batched.recoveryBatch->results.size(), 2);
        QCOMPARE(batched.recoveryBatch->results.at(1).outcome, QStringLiteral("SKIPPED"));
    }

    void previewExpiresExactlyAtItsInstant()
    {
        const OrvikRefundRecoveryPreview preview = OrvikRefundRecoveryPreview::fromJson(recoveryPreview());
        QCOMPARE(preview.count, 2);
        QCOMPARE(preview.items.at(1).orderId, orvikId("502"));
        const QDateTime expiry(QDate(2025, 3, 7), QTime(2, 0), Qt::UTC);
        QCOMPARE(preview.expiresAt, expiry);
        // The boundary belongs to the expired side: 01:59:59.999 is still valid, 02:00:00.000 is
        // not, and a minute later it remains expired.
        FakeClock clock(expiry.addMSecs(-1));
        QVERIFY(!preview.expired(clock));
        clock.set(expiry);
        QVERIFY(preview.expired(clock));
        clock.set(expiry.addSecs(60));
        QVERIFY(preview.expired(clock));
    }
};

QTEST_GUILESS_MAIN(RefundRecordsTest)
#include "tst_refund_records.moc"
