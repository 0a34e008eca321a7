/*
 * Checks the editor's view model without any widgets: how it starts saves and actions, turns their
 * failures into errors, and behaves once disposed. The tests hand it a save that ends in a chosen
 * outcome, and a gate holds that save open until the test completes it. Between start and gate
 * they read the busy state and the count of notifications, and afterwards the result and the
 * errors. Operations start within the call, so these checks need no event loop until the task is
 * run.
 */
#include "foundation/api_failure.h"
#include "foundation/async/async_completion.h"
#include "foundation/failure.h"
#include "support/task_runner.h"
#include "tenancy/models/editor_view_model.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace quorvine::foundation;
using namespace quorvine::tenancy;
using namespace quorvine::testing;

namespace {

// The last two differ in where they fail: ThrowsBeforeTask leaves the save function before a task
// exists, ThrowsAtOnce fails inside the coroutine ahead of its first wait.
enum class Outcome { Success, Fields, EmptyFields, UnknownFields, Api, Format, ThrowsBeforeTask, ThrowsAtOnce };

QCoro::Task<> waitFor(AsyncCompletion<void> gate)
{
    co_await gate.wait();
}

QCoro::Task<> finishWith(Outcome outcome, AsyncCompletion<void> gate)
{
    // Thrown inside a coroutine, so the failure is kept in the task and surfaces when that is
    // awaited.
    if (outcome == Outcome::ThrowsAtOnce)
        throw ApiFailure(QStringLiteral("立即失败"));
    // The remaining outcomes pause here, so the test decides when the operation ends.
    co_await gate.wait();
    switch (outcome) {
    case Outcome::Fields:
        // The name appears twice on purpose: the view model is expected to keep the first message
        // and drop the second.
        throw FieldFailures({{QStringLiteral("name"), QStringLiteral("名称重复")},
                             {QStringLiteral("name"), QStringLiteral("第二条")},
                             {QStringLiteral("phone"), QStringLiteral("手机号无效")}});
    case Outcome::EmptyFields:
        throw FieldFailures({});
    case Outcome::UnknownFields:
        throw FieldFailures({{QStringLiteral("ghost"), QStringLiteral("无此字段")}});
    case Outcome::Api:
        throw ApiFailure(QStringLiteral("服务繁忙"));
    case Outcome::Format:
        throw FormatFailure(QStringLiteral("bad reply"));
    // Success ends here. The two throwing outcomes don't get this far.
    default:
        co_return;
    }
}

//! What the save was called with, and how often.
struct SaveLog
{
    int calls = 0;
    EditorValues values;
};

EditorViewModel::Save saveThat(Outcome outcome, AsyncCompletion<void> gate, std::shared_ptr<SaveLog> log)
{
    // This lambda has no co_await and so is a plain function: its throw reaches the caller
    // directly. Made into a coroutine, it would store the failure in a task, and ThrowsBeforeTask
    // would no longer test its case.
    return [outcome, gate, log](EditorValues values) -> QCoro::Task<> {
        // Counted before anything can throw, so an early failure still shows as one call.
        ++log->calls;
        log->values = values;
        if (outcome == Outcome::ThrowsBeforeTask)
            throw StateFailure(QStringLiteral("无法开始保存"));
        return finishWith(outcome, gate);
    };
}

using Errors = QMap<QString, QString>;

AsyncCompletion<void> completed()
{
    AsyncCompletion<void> done;
    done.complete();
    return done;
}

} // namespace

// Needed to use the enum as a column of test data; the macro has to stand outside any namespace.
Q_DECLARE_METATYPE(Outcome)

class EditorViewModelTest : public QObject
{
    Q_OBJECT

private slots:
    void saveOutcomes_data()
    {
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<QString>("error");
        QTest::addColumn<Errors>("fieldErrors");

        QTest::newRow("success") << Outcome::Success << true << QString() << Errors{};
        QTest::newRow("field failures: first message per key")
            << Outcome::Fields << false << QString()
            << Errors{{"name", "名称重复"}, {"phone", "手机号无效"}};
        QTest::newRow("empty field failures show nothing") << Outcome::EmptyFields << false << QString() << Errors{};
        QTest::newRow("keys of no field are kept")
            << Outcome::UnknownFields << false << QString() << Errors{{"ghost", "无此字段"}};
        QTest::newRow("service failure") << Outcome::Api << false << "服务繁忙" << Errors{};
        // The text of a format failure, "bad reply" here, isn't shown; a fixed message takes its
        // place.
        QTest::newRow("format failure") << Outcome::Format << false << "请联系管理员" << Errors{};
        QTest::newRow("save throws before its task") << Outcome::ThrowsBeforeTask << false << "无法开始保存" << Errors{};
        QTest::newRow("save fails before its first pause") << Outcome::ThrowsAtOnce << false << "立即失败" << Errors{};
    }

    void saveOutcomes()
    {
        QFETCH(Outcome, outcome);
        QFETCH(bool, saved);
        QFETCH(QString, error);
        QFETCH(Errors, fieldErrors);

        AsyncCompletion<void> gate;
        auto log = std::make_shared<SaveLog>();
        EditorViewModel model(saveThat(outcome, gate, log));
        // Attached before submit, so that the notification of the start is counted too.
        QSignalSpy changes(&model, &ChangeNotifier::changed);

        const EditorValues values{{"name", "  张三 "}, {"phone", ""}};
        auto submitted = model.submit(values);
        // Started within the call, and marked busy as a save.
        QCOMPARE(log->calls, 1);
        QCOMPARE(log->values, values);
        // A failure before the first pause has ended the operation already.
        const bool immediate = outcome == Outcome::ThrowsBeforeTask || outcome == Outcome::ThrowsAtOnce;
        // One notification marks the start and one the end. A save held at the gate has sent the
        // first, an immediate failure both.
        QCOMPARE(changes.count(), immediate ? 2 : 1);
        if (!immediate)
            QCOMPARE(model.operation(), std::optional<EditorOperation>(EditorOperation::Save));
        gate.complete();

        QCOMPARE(runTask(std::move(submitted)), saved);
        QCOMPARE(model.operation(), std::nullopt);
        QCOMPARE(model.error().value_or(QString()), error);
        // Comparing the text alone would let an error with an empty message pass as no error.
        QCOMPARE(model.error().has_value(), !error.isEmpty());
        QCOMPARE(model.fieldErrors(), fieldErrors);
        QCOMPARE(changes.count(), 2);
        QVERIFY(model.pending() && model.pending()->isCompleted());
    }

    void startsAreRefusedWhileBusy()
    {
        AsyncCompletion<void> failing;
        auto log = std::make_shared<SaveLog>();
        EditorViewModel model(saveThat(Outcome::Api, failing, log));
        // With the gate completed first, the save fails without pausing and leaves an error for
        // the next start to clear.
        failing.complete();
        QVERIFY(!runTask(model.submit({{"name", "a"}})));
        QCOMPARE(model.error(), std::optional<QString>(QStringLiteral("服务繁忙")));

        AsyncCompletion<void> action;
        auto running = model.runAction([action] { return waitFor(action); });
        QCOMPARE(model.operation(), std::optional<EditorOperation>(EditorOperation::Action));
        QCOMPARE(model.error(), std::nullopt);

        model.clearField(QStringLiteral("name"));
        // Attached after the action has started, so it counts what the refused starts send, which
        // must be nothing.
        QSignalSpy changes(&model, &ChangeNotifier::changed);
        auto refusedSave = model.submit({{"name", "b"}});
        auto refusedAction = model.runAction([action] { return waitFor(action); });
        // Both refused tasks finish while the action still waits at its gate, so a refusal doesn't
        // queue behind the running operation.
        QVERIFY(!runTask(std::move(refusedSave)));
        QVERIFY(!runTask(std::move(refusedAction)));
        // The single call is the failed save from the beginning.
        QCOMPARE(log->calls, 1);
        QCOMPARE(changes.count(), 0);
        QCOMPARE(model.operation(), std::optional<EditorOperation>(EditorOperation::Action));

        action.complete();
        QVERIFY(runTask(std::move(running)));
        QCOMPARE(model.operation(), std::nullopt);
    }

    void disposalDropsOutcomes()
    {
        AsyncCompletion<void> gate;
        auto log = std::make_shared<SaveLog>();
        EditorViewModel model(saveThat(Outcome::Api, gate, log));
        auto submitted = model.submit({{"name", "a"}});
        const AsyncCompletion<void> pending = *model.pending();
        model.dispose();
        QSignalSpy changes(&model, &ChangeNotifier::changed);

        QVERIFY(!runTask(model.submit({{"name", "b"}})));
        QCOMPARE(log->calls, 1);
        // Disposal doesn't cancel the save: its work is still pending until the gate opens.
        QVERIFY(!pending.isCompleted());

        gate.complete();
        QVERIFY(!runTask(std::move(submitted)));
        // After disposal the state stays as it was: the failure sets no error, sends no
        // notification, and the operation still reads as Save.
        QCOMPARE(changes.count(), 0);
        QCOMPARE(model.error(), std::nullopt);
        QCOMPARE(model.operation(), std::optional<EditorOperation>(EditorOperation::Save));
        QVERIFY(pending.isCompleted());
        runTask(pending.wait());
    }

    void pendingOutlivesTheViewModel()
    {
        AsyncCompletion<void> gate;
        auto log = std::make_shared<SaveLog>();
        auto *model = new EditorViewModel(saveThat(Outcome::Format, gate, log));
        // There is nothing pending before the first operation.
        QCOMPARE(model->pending(), std::nullopt);
        auto submitted = model->submit({{"name", "a"}});
        const AsyncCompletion<void> pending = *model->pending();
        model->dispose();
        delete model;

        // The save resumes after its view model has been deleted, so finishing must not touch it;
        // the result is false and the copied completion still ends.
        gate.complete();
        QVERIFY(!runTask(std::move(submitted)));
        // Awaiting the finished work completes at once and never throws.
        QVERIFY(pending.isCompleted());
        runTask(pending.wait());
    }

    void clearingReplacesTheMapAndNotifiesOnlyOnChange()
    {
        AsyncCompletion<void> gate;
        gate.complete();
        auto log = std::make_shared<SaveLog>();
        EditorViewModel model(saveThat(Outcome::Fields, gate, log));
        QVERIFY(!runTask(model.submit({})));
        // Three failures were thrown, but two share the key name, which leaves two entries.
        QCOMPARE(model.fieldErrors().size(), 2);
        QSignalSpy changes(&model, &ChangeNotifier::changed);

        // Neither an unknown key nor an absent general error changes anything, so no notification
        // may follow.
        model.clearField(QStringLiteral("missing"));
        model.clearError();
        QCOMPARE(changes.count(), 0);

        model.clearField(QStringLiteral("name"));
        QCOMPARE(changes.count(), 1);
        QCOMPARE(model.fieldErrors(), (Errors{{"phone", "手机号无效"}}));

        model.dispose();
        model.clearField(QStringLiteral("phone"));
        // The phone entry remains, because clearing has no effect after disposal.
        QCOMPARE(model.fieldErrors().size(), 1);
    }

    void runActionFailuresBecomeTheError()
    {
        // The save can be empty because this test runs actions alone.
        EditorViewModel model({});
        // The gate is never completed, which doesn't matter: this outcome throws before waiting on
        // it.
        QVERIFY(!runTask(model.runAction([] { return finishWith(Outcome::ThrowsAtOnce, AsyncCompletion<void>()); })));
        QCOMPARE(model.error(), std::optional<QString>(QStringLiteral("立即失败")));
        QCOMPARE(model.operation(), std::nullopt);
        QVERIFY(runTask(model.runAction([] { return finishWith(Outcome::Success, completed()); })));
        QCOMPARE(model.error(), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(EditorViewModelTest)
#include "tst_editor_view_model.moc"
