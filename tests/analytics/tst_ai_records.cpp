/*
 * Feeds JSON replies to the readers of the AI records and checks which are accepted, which are
 * refused and with what message. Most cases take a canned reply and change a single field by its
 * path, so a failure points at that field; a table maps a short name to the reader under test. The
 * remaining tests look at the values that come out: defaults for absent fields, kinds derived from
 * labels, the split between a task and its latest attempt, and times without an offset.
 */
#include "analytics/data/orvik_ai_avatar_detail.h"
#include "analytics/data/orvik_ai_balance.h"
#include "analytics/data/orvik_ai_task_content.h"
#include "analytics/orvik_replies.h"
#include "analytics/record_reading.h"

#include <QTest>

using namespace quorvine::analytics;
using namespace quorvine::foundation;
using namespace quorvine::testing;
using namespace quorvine::testing::reader_messages;

namespace {

// The lambdas drop the record they read, since the rows care only whether reading throws and what
// it says. The table is built on first use and lives until exit, so the returned reference stays
// valid.
const QHash<QString, RecordReader> &readers()
{
    static const QHash<QString, RecordReader> table = {
        {"avatar", [](const Json &j) { OrvikAiAvatar::fromJson(j); }},
        {"image", [](const Json &j) { OrvikAiImage::fromJson(j); }},
        {"task", [](const Json &j) { OrvikAiTask::fromJson(j); }},
        {"detail", [](const Json &j) { OrvikAiAvatarDetail::fromJson(j); }},
        {"page", [](const Json &j) { OrvikAiAvatarsPage::fromJson(j); }},
        {"history", [](const Json &j) { OrvikAiTaskHistory::fromJson(j); }},
        {"content", [](const Json &j) { OrvikAiTaskContent::fromJson(j); }},
        {"rerun", [](const Json &j) { OrvikAiRerunResult::fromJson(j); }},
        {"balances", [](const Json &j) { OrvikAiBalance::listFromJson(j); }},
    };
    return table;
}

} // namespace

class AiRecordsTest : public QObject
{
    Q_OBJECT

private slots:
    void readsOrFails_data()
    {
        // Declares the columns and must run before the first row is added.
        readerColumns();
        const auto row = readerRow;
        // A row holds its title, a key of readers(), the JSON and the expected failure message;
        // this word in the last place means the reader must accept.
        const QString ok = QStringLiteral("ok");
        const Json avatar = aiAvatar();
        row("avatar", "avatar", avatar, ok);
        // Ids travel as decimal text. The number 31 is refused, and so is "0123", because of its
        // leading zero.
        row("avatar: id a number", "avatar", with(avatar, "id", 31), idText);
        row("avatar: id 0123", "avatar", with(avatar, "id", "0123"), QStringLiteral("ID 必须为正数 long 的十进制字符串"));
        row("avatar: status missing", "avatar", without(avatar, "status"), text("status"));
        row("avatar: missing flag as text", "avatar", with(avatar, "has_missing_ai_content", "true"),
            flag("has_missing_ai_content"));
        // A kind makes the label unnecessary for classifying, but the label is still required.
        row("image: no label though a kind", "image", without(with(aiImage(), "kind", "ORIGINAL"), "label"),
            text("label"));
        row("image: kind a number", "image", with(aiImage(), "kind", 1), text("kind"));

        const Json task = aiTask();
        row("task", "task", task, ok);
        // An attempt that is present must be an object; an empty list is not taken for "no
        // attempt".
        row("task: attempt a list", "task", with(task, "latest_attempt", Json::array()), objectShape);
        // A slash in the path steps into a nested value. With an attempt present, can_rerun is
        // read from the attempt.
        row("task: attempt without can_rerun", "task", without(task, "latest_attempt/can_rerun"),
            flag("can_rerun"));
        // Without an attempt the flag is looked for on the task itself. The canned task has none
        // there, so the row fails until the next one adds it.
        row("task: no attempt, can_rerun required on the task", "task", without(task, "latest_attempt"),
            flag("can_rerun"));
        row("task: no attempt with can_rerun", "task", with(without(task, "latest_attempt"), "can_rerun", false), ok);
        row("task: attempt id a number", "task", with(task, "latest_attempt/id", 42), idText);
        row("task: history count text", "task", with(task, "history_count", "2"), integer("history_count"));
        row("task: parent id a number", "task", with(task, "parent_id", 1), idText);
        row("task: avatar url a number", "task", with(task, "avatar_url", 1), text("avatar_url"));
        // Costs may be fractional, but they must be JSON numbers; digits in quotes are refused.
        row("task: cost as text", "task", with(task, "cost_cent", "1.5"), QStringLiteral("无效的数值字段 cost_cent"));
        row("task: call count missing", "task", without(task, "call_count"), integer("call_count"));
        // Unlike has_missing_ai_content above, this flag tolerates a value that is not a boolean.
        // Making it strict would turn a readable task into a failure.
        row("task: input missing as text", "task", with(task, "input_missing", "true"), ok);
        row("task: models missing", "task", without(task, "models"), listShape);
        // calls/0 is the first entry of the list. One bad call fails the whole task; it is not
        // skipped.
        row("task: call cost as text", "task", with(task, "calls/0/cost_cent", "1"),
            QStringLiteral("无效的数值字段 cost_cent"));
        row("task: call status missing", "task", without(task, "calls/0/call_status"), text("call_status"));
        row("task: call finished bad", "task", with(task, "calls/0/finished_at", "yesterday"),
            QStringLiteral("时间点必须携带 Z 或明确偏移，最多三位毫秒"));

        const Json detail = aiAvatarDetail();
        row("detail", "detail", detail, ok);
        row("detail: avatar missing", "detail", without(detail, "avatar"), objectShape);
        // Empty lists are valid, for an avatar with neither images nor tasks; a missing list is a
        // different matter, as the rows for models and data show.
        row("detail: empty lists", "detail", with(with(detail, "images", Json::array()), "tasks", Json::array()), ok);
        row("detail: unpriced calls missing", "detail", without(detail, "unpriced_calls"), integer("unpriced_calls"));
        row("page", "page", orvikPage(Json::array({aiAvatar()}), 1, 1, 100), ok);
        row("page: data missing", "page", without(orvikPage(Json::array(), 0), "data"), listShape);
        row("history", "history", aiTaskHistory(), ok);
        row("history: subject id null", "history", with(aiTaskHistory(), "subject_id", nullptr), idText);
        row("content", "content", aiTaskContent(), ok);
        row("content: raw response a number", "content", with(aiTaskContent(), "raw_response", 1),
            text("raw_response"));
        row("rerun", "rerun", aiRerunResult(), ok);
        row("rerun: parent missing", "rerun", without(aiRerunResult(), "parent_id"), idText);

        const Json balances = aiBalances();
        row("balances", "balances", balances, ok);
        row("balances: a list", "balances", Json::array(), objectShape);
        row("balances: items missing", "balances", Json::object(), listShape);
        // Balances are whole cents, so 1.5 is refused just like text, with the same message. Null
        // is allowed and means that no amount is known.
        row("balances: balance real", "balances", with(balances, "items/0/balance_cent", 1.5),
            QStringLiteral("余额必须是整数分"));
        row("balances: balance text", "balances", with(balances, "items/0/balance_cent", "1"),
            QStringLiteral("余额必须是整数分"));
        row("balances: balance null", "balances", with(balances, "items/0/balance_cent", nullptr), ok);
        // Changes the second entry, which shows that reading does not stop at checking the first.
        row("balances: threshold missing", "balances", without(balances, "items/1/alert_threshold_cent"),
            integer("alert_threshold_cent"));
        // Statuses form a closed set: an unknown word and a missing field give the same failure.
        row("balances: status unknown", "balances", with(balances, "items/0/status", "EMPTY"),
            QStringLiteral("未知的余额状态"));
        row("balances: status missing", "balances", without(balances, "items/0/status"),
            QStringLiteral("未知的余额状态"));
        // Two messages for two faults: a value that is not text at all, and text that does not
        // hold a time.
        row("balances: checked at a number", "balances", with(balances, "items/0/checked_at", 1),
            QStringLiteral("时间格式无效"));
        row("balances: failed at garbage", "balances", with(balances, "items/0/failed_at", "later"),
            QStringLiteral("时间点必须携带 Z 或明确偏移，最多三位毫秒"));
    }

    void readsOrFails()
    {
        // Looks up the row's reader by name and compares the outcome with the expected text.
        checkReaderRow(readers());
    }

    void missingContentOfAnAvatar_data()
    {
        // The flag is raw JSON text: empty means that the key is removed, "null" that it is
        // present with a null. Both must behave alike.
        QTest::addColumn<QByteArray>("flag");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("expected");
        // Without a usable flag the status decides: FAILED counts as missing content, SUCCEEDED
        // does not. An explicit true or false wins over the status, as the last two rows show.
        QTest::newRow("absent, failed") << QByteArray() << QStringLiteral("FAILED") << true;
        QTest::newRow("null, failed") << QByteArray("null") << QStringLiteral("FAILED") << true;
        QTest::newRow("absent, succeeded") << QByteArray() << QStringLiteral("SUCCEEDED") << false;
        QTest::newRow("false, failed") << QByteArray("false") << QStringLiteral("FAILED") << false;
        QTest::newRow("true, succeeded") << QByteArray("true") << QStringLiteral("SUCCEEDED") << true;
    }

    void missingContentOfAnAvatar()
    {
        QFETCH(QByteArray, flag);
        QFETCH(QString, status);
        QFETCH(bool, expected);
        Json avatar = with(aiAvatar(), "status", status.toStdString());
        avatar = flag.isEmpty() ? without(avatar, "has_missing_ai_content")
                                : with(avatar, "has_missing_ai_content", Json::parse(flag.toStdString()));
        QCOMPARE(OrvikAiAvatar::fromJson(avatar).hasMissingAiContent, expected);
    }

    void imageKinds_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("expected");
        // A null kind means that the reply carries no kind, so it has to come from the label.
        // Several labels lead to the same kind, and an unlisted label gives UNKNOWN instead of a
        // failure.
        QTest::newRow("原图") << QStringLiteral("原图") << QString() << QStringLiteral("ORIGINAL");
        QTest::newRow("原头像") << QStringLiteral("原头像") << QString() << QStringLiteral("ORIGINAL");
        QTest::newRow("原始头像") << QStringLiteral("原始头像") << QString() << QStringLiteral("ORIGINAL");
        QTest::newRow("四象图") << QStringLiteral("四象图") << QString() << QStringLiteral("FOUR_SYMBOLS_MARKED");
        QTest::newRow("四象标记图") << QStringLiteral("四象标记图") << QString()
                                 << QStringLiteral("FOUR_SYMBOLS_MARKED");
        QTest::newRow("九宫图") << QStringLiteral("九宫图") << QString() << QStringLiteral("NINE_PALACES_MARKED");
        QTest::newRow("九宫标记图") << QStringLiteral("九宫标记图") << QString()
                                 << QStringLiteral("NINE_PALACES_MARKED");
        QTest::newRow("other label") << QStringLiteral("侧脸") << QString() << QStringLiteral("UNKNOWN");
        QTest::newRow("kind wins") << QStringLiteral("九宫图") << QStringLiteral("ORIGINAL")
                                   << QStringLiteral("ORIGINAL");
        // A kind in the reply is kept word for word, even one that no label maps to, so code using
        // it must cope with unfamiliar values.
        QTest::newRow("any kind kept") << QStringLiteral("原图") << QStringLiteral("SKETCH")
                                       << QStringLiteral("SKETCH");
    }

    void imageKinds()
    {
        QFETCH(QString, label);
        QFETCH(QString, kind);
        QFETCH(QString, expected);
        Json image = with(aiImage(), "label", label.toStdString());
        // Null, not empty, marks the rows without a kind. They rely on the canned image carrying
        // no kind of its own.
        if (!kind.isNull())
            image = with(image, "kind", kind.toStdString());
        QCOMPARE(OrvikAiImage::fromJson(image).kind, expected);
    }

    void taskReadsItsAttempt()
    {
        // The canned task and its attempt differ in id and status, 41 SUCCEEDED against 42 DEAD,
        // so reading one in place of the other would show.
        const OrvikAiTask task = OrvikAiTask::fromJson(aiTask());
        QCOMPARE(task.id, orvikId("41"));
        QCOMPARE(task.attemptId, orvikId("42"));
        QCOMPARE(task.attemptStatus, QStringLiteral("DEAD"));
        QCOMPARE(task.status, QStringLiteral("SUCCEEDED"));
        QVERIFY(task.canRerun);
        QVERIFY(!task.isExecuting());
        QCOMPARE(task.historyCount, 2);
        // The number type keeps fractions and whole numbers apart: 1.5 is held as a real and 1 as
        // a qint64.
        QCOMPARE(task.costCent, std::optional<OrvikNumber>(1.5));
        QCOMPARE(task.inputCostCent, std::optional<OrvikNumber>(qint64(1)));
        QVERIFY(task.outputMissing);
        QCOMPARE(task.calls.size(), 1);
        // Unknown token counts stay empty and do not become 0, which would read as a real count.
        QCOMPARE(task.calls.first().outputTokens, std::nullopt);

        // A task that has not been run again: can_rerun moves to the task itself and the history
        // count is dropped.
        const Json running = without(with(with(aiTask(), "can_rerun", false), "status", "RUNNING"), "history_count");
        // A null attempt and an absent one mean the same. The task then stands in as its own
        // attempt, lending its id and status, and the missing history count becomes 1, for the
        // task itself.
        for (const Json &own : {with(running, "latest_attempt", nullptr), without(running, "latest_attempt")}) {
            const OrvikAiTask itself = OrvikAiTask::fromJson(own);
            QCOMPARE(itself.attemptId, itself.id);
            QCOMPARE(itself.attemptStatus, QStringLiteral("RUNNING"));
            QVERIFY(!itself.canRerun);
            QVERIFY(itself.isExecuting());
            QCOMPARE(itself.historyCount, 1);
        }
    }

    void repliesOfTheAiEndpoints()
    {
        const OrvikAiTaskHistory history = OrvikAiTaskHistory::fromJson(aiTaskHistory());
        QCOMPARE(history.records.size(), 2);
        QCOMPARE(history.subjectId, orvikId("31"));
        const OrvikAiTaskContent content = OrvikAiTaskContent::fromJson(aiTaskContent());
        QCOMPARE(content.callId, std::optional<DomainId>(orvikId("51")));
        QCOMPARE(content.inputImages.first().kind, QStringLiteral("NINE_PALACES_MARKED"));
        const OrvikAiRerunResult rerun = OrvikAiRerunResult::fromJson(aiRerunResult());
        // The new task and its parent have different ids, 44 and 42, so swapped fields would be
        // noticed.
        QCOMPARE(rerun.taskId, orvikId("44"));
        QCOMPARE(rerun.parentId, orvikId("42"));
    }

    void balancesKeepTheirOrderAndReadWallTimes()
    {
        Json data = aiBalances();
        data = with(data, "items/1/status", "LOW");
        // The second entry has no offset and the first has +08:00. Both name 09:05 in Beijing,
        // which is 01:05 UTC, so the two must give the same instant.
        data = with(data, "items/1/checked_at", "2025-03-07T09:05:00");
        data = with(data, "items/0/checked_at", "2025-03-07T09:05:00+08:00");
        const QList<OrvikAiBalance> balances = OrvikAiBalance::listFromJson(data);
        QCOMPARE(balances.size(), 2);
        // The entries must come out in the order of the reply; the list is not sorted by status or
        // amount, though the second account is low.
        QCOMPARE(balances.at(0).code, QStringLiteral("OPENAI"));
        QCOMPARE(balances.at(1).code, QStringLiteral("ZHIPU"));
        QCOMPARE(balances.at(1).status, AiBalanceStatus::low);
        QCOMPARE(balances.at(0).balanceCent, std::optional<qint64>(50000));
        // Without an offset the text is Beijing time, whatever the host's zone.
        const QDateTime instant(QDate(2025, 3, 7), QTime(1, 5), Qt::UTC);
        QCOMPARE(balances.at(0).checkedAt, std::optional<QDateTime>(instant));
        QCOMPARE(balances.at(1).checkedAt, std::optional<QDateTime>(instant));
        // Together with LOW above, this covers the mapping from the service's upper-case words to
        // the enum.
        QCOMPARE(OrvikAiBalance::listFromJson(with(aiBalances(), "items/0/status", "FAILED")).first().status,
                 AiBalanceStatus::failed);
    }
};

// Reading records needs no window, so the main without a GUI is used.
QTEST_GUILESS_MAIN(AiRecordsTest)
#include "tst_ai_records.moc"
