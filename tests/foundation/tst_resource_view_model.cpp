/*
 * Drives a resource view model through overlapping, failing and abandoned loads and writes, with
 * each test choosing the moment an operation ends. A test calls refresh() or mutate(), ends the
 * matching completion, passes the kept task to runTask(), then compares the model's state and its
 * number of changed signals. A load's completion sits in `loads` as soon as refresh() returns, so
 * it can be ended before the task is run. The expected texts in the tables follow the exceptions
 * built by failureOf().
 */
#include "foundation/api_failure.h"
#include "foundation/async/async_completion.h"
#include "foundation/failure.h"
#include "foundation/view_models/resource_view_model.h"
#include "support/task_runner.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace quorvine::foundation;
using namespace quorvine::testing;

namespace {

// Every fetch waits on a completion the test ends by hand.
class CountViewModel final : public ResourceViewModel<int>
{
public:
    // One entry per fetch() in call order: loads[0] belongs to the first load, and the size tells
    // how many loads really started.
    QList<AsyncCompletion<int>> loads;

protected:
    QCoro::Task<int> fetch() override
    {
        // The copy in the list and this one share a single outcome, so ending loads[i] later ends
        // the task returned here.
        AsyncCompletion<int> load;
        loads.append(load);
        return load.wait();
    }
};

// A write whose outcome the test decides by hand.
struct Write
{
    // Counts runs of the action, not calls of mutate(): 0 proves that a refused write never began.
    int started = 0;
    AsyncCompletion<void> done;

    // The lambda keeps a pointer to this Write, which must therefore outlive every mutate() that
    // can still run the action.
    ResourceViewModel<int>::Action action()
    {
        return [this] {
            ++started;
            return done.wait();
        };
    }
};

// Any kind other than "api" and "format" gives the StateFailure, so a misspelt kind in a table
// does not fail here.
std::exception_ptr failureOf(const QString &kind)
{
    if (kind == QLatin1String("api"))
        return std::make_exception_ptr(ApiFailure(QStringLiteral("服务暂不可用"), {}));
    if (kind == QLatin1String("format"))
        return std::make_exception_ptr(FormatFailure(QStringLiteral("字段 items 必须是数组")));
    return std::make_exception_ptr(StateFailure(QStringLiteral("状态不允许")));
}

} // namespace

class ResourceViewModelTest : public QObject
{
    Q_OBJECT

private slots:
    void lateAnswerOfASupersededLoadChangesNothing_data()
    {
        QTest::addColumn<bool>("lateFails");
        QTest::newRow("late success") << false;
        QTest::newRow("late failure") << true;
    }

    // Ends the newer load first, so the older answer arrives when the model already holds 2 and
    // must be dropped whether it is a value or a failure.
    void lateAnswerOfASupersededLoadChangesNothing()
    {
        QFETCH(bool, lateFails);
        CountViewModel model;
        QSignalSpy spy(&model, &ChangeNotifier::changed);
        auto first = model.refresh();
        auto second = model.refresh();
        QCOMPARE(model.loads.size(), 2);
        QVERIFY(model.loading());

        model.loads[1].complete(2);
        runTask(std::move(second));
        QCOMPARE(model.data(), std::optional<int>(2));
        QVERIFY(!model.loading());
        // Taken once the second load has settled: the late answer must not add even one signal,
        // besides leaving the values alone.
        const int notified = spy.count();

        if (lateFails)
            model.loads[0].fail(failureOf(QStringLiteral("api")));
        else
            model.loads[0].complete(1);
        runTask(std::move(first));
        QCOMPARE(model.data(), std::optional<int>(2));
        QVERIFY(!model.error());
        QVERIFY(!model.loading());
        QCOMPARE(spy.count(), notified);
    }

    // Here the older load ends first. Its 1 is dropped and loading stays true, because a flag
    // cleared by whichever load ends would hide the one still running.
    void onlyTheCurrentLoadClearsLoading()
    {
        CountViewModel model;
        auto first = model.refresh();
        auto second = model.refresh();
        model.loads[0].complete(1);
        runTask(std::move(first));
        QVERIFY(model.loading());
        QVERIFY(!model.data());
        model.loads[1].complete(2);
        runTask(std::move(second));
        QVERIFY(!model.loading());
    }

    void failedLoadEmptiesDataAndShowsTheFailureText_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("service failure") << "api" << QStringLiteral("服务暂不可用");
        // The only row whose shown text differs from the exception's own: a format failure is
        // replaced by a general message.
        QTest::newRow("format failure") << "format" << QStringLiteral("请联系管理员");
        QTest::newRow("state failure") << "state" << QStringLiteral("状态不允许");
    }

    void failedLoadEmptiesDataAndShowsTheFailureText()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        CountViewModel model;
        auto load = model.refresh();
        // Loads 7 first, so that empty data after the failure means it was cleared, not that it
        // was never set.
        model.loads[0].complete(7);
        runTask(std::move(load));
        QCOMPARE(model.data(), std::optional<int>(7));

        QSignalSpy spy(&model, &ChangeNotifier::changed);
        auto failing = model.refresh();
        QCOMPARE(spy.count(), 1); // loading shown at once
        QVERIFY(model.loading());
        model.loads[1].fail(failureOf(kind));
        runTask(std::move(failing)); // never throws
        QVERIFY(!model.data());
        QCOMPARE(model.error(), std::optional<QString>(message));
        QVERIFY(!model.loading());
        // One signal for the start and one for the end: data, error and loading change under a
        // single notification.
        QCOMPARE(spy.count(), 2);

        // The next load clears the error as it starts.
        auto retry = model.refresh();
        QVERIFY(!model.error());
        model.loads[2].complete(8);
        runTask(std::move(retry));
        QCOMPARE(model.data(), std::optional<int>(8));
    }

    void disposedViewModelChangesAndNotifiesNothing()
    {
        CountViewModel model;
        auto load = model.refresh();
        // Attached after refresh() has already announced loading, so both counts have to stay at
        // 0.
        QSignalSpy spy(&model, &ChangeNotifier::changed);
        int listenerCalls = 0;
        QObject context;
        connect(&model, &ChangeNotifier::changed, &context, [&] { ++listenerCalls; });

        model.dispose();
        model.loads[0].complete(3);
        runTask(std::move(load));
        QVERIFY(!model.data());
        QCOMPARE(spy.count(), 0);
        QCOMPARE(listenerCalls, 0);

        // After dispose() the task still ends, but without reaching fetch(); mutate() likewise
        // answers false without running its action.
        runTask(model.refresh());
        QCOMPARE(model.loads.size(), 1); // no load after dispose
        Write write;
        QCOMPARE(runTask(model.mutate(write.action())), false);
        QCOMPARE(write.started, 0);
        QCOMPARE(spy.count(), 0);
    }

    void viewModelDeletedDuringALoadIsNotTouchedWhenItEnds()
    {
        auto model = std::make_unique<CountViewModel>();
        auto load = model->refresh();
        // `loads` dies with the model, so a copy is taken out; it still ends the same waiting
        // task.
        AsyncCompletion<int> pending = model->loads[0];
        model.reset();
        pending.complete(1); // the sanitizer reports any touch of the freed model
        runTask(std::move(load));
    }

    // The changed signal that announces loading deletes the model in the middle of refresh(). No
    // completion is ended here, so the task can finish only by noticing the deletion and not
    // waiting for a fetch.
    void listenerDeletingTheViewModelStopsTheLoad()
    {
        auto *model = new CountViewModel;
        // A QPointer turns null when its object is destroyed, which shows that the listener really
        // ran.
        QPointer<CountViewModel> watch(model);
        QObject context;
        connect(model, &ChangeNotifier::changed, &context, [model] { delete model; });
        runTask(model->refresh());
        QVERIFY(!watch);
    }

    void mutateWhileAnotherWriteRunsIsRefusedWithoutRunningItsAction()
    {
        CountViewModel model;
        Write first;
        Write second;
        // The false turns off the reload, so the write alone decides when saving ends.
        auto running = model.mutate(first.action(), false);
        QVERIFY(model.saving());
        QCOMPARE(first.started, 1);

        QCOMPARE(runTask(model.mutate(second.action(), false)), false);
        QCOMPARE(second.started, 0);
        // The refused call must not clear the flag that belongs to the first write.
        QVERIFY(model.saving());

        first.done.complete();
        QCOMPARE(runTask(std::move(running)), true);
        QVERIFY(!model.saving());
    }

    void aRunningLoadDoesNotBlockAWrite()
    {
        CountViewModel model;
        auto load = model.refresh();
        Write write;
        auto running = model.mutate(write.action(), false);
        QVERIFY(model.loading());
        QVERIFY(model.saving());
        write.done.complete();
        QCOMPARE(runTask(std::move(running)), true);
        model.loads[0].complete(1);
        runTask(std::move(load));
    }

    // `answer` is what mutate() returns, `error` the text left on the model and `loads` the number
    // of fetch() calls.
    void mutateOutcomes_data()
    {
        QTest::addColumn<bool>("actionFails");
        QTest::addColumn<bool>("refreshAfter");
        QTest::addColumn<bool>("reloadFails");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("loads");

        QTest::newRow("write and reload") << false << true << false << true << QString() << 1;
        QTest::newRow("write without reload") << false << false << false << true << QString() << 0;
        QTest::newRow("failed write is not reloaded") << true << true << false << false << "服务暂不可用" << 0;
        // The write is done: answering false would invite the operator to repeat it.
        QTest::newRow("failed reload after a done write") << false << true << true << true << "服务暂不可用" << 1;
    }

    void mutateOutcomes()
    {
        QFETCH(bool, actionFails);
        QFETCH(bool, refreshAfter);
        QFETCH(bool, reloadFails);
        QFETCH(bool, answer);
        QFETCH(QString, error);
        QFETCH(int, loads);

        CountViewModel model;
        QSignalSpy spy(&model, &ChangeNotifier::changed);
        Write write;
        auto running = model.mutate(write.action(), refreshAfter);
        QVERIFY(model.saving());
        QCOMPARE(spy.count(), 1);

        if (actionFails)
            write.done.fail(failureOf(QStringLiteral("api")));
        else
            write.done.complete();
        // Ending the write carries mutate() on into its reload at once, so the load is already
        // listed before runTask() is called.
        QCOMPARE(model.loads.size(), loads);
        if (loads > 0) {
            QVERIFY(model.saving()); // still saving while the reload runs
            if (reloadFails)
                model.loads[0].fail(failureOf(QStringLiteral("api")));
            else
                model.loads[0].complete(5);
        }
        QCOMPARE(runTask(std::move(running)), answer);
        QVERIFY(!model.saving());
        QCOMPARE(model.error().value_or(QString()), error);
        if (loads > 0 && !reloadFails)
            QCOMPARE(model.data(), std::optional<int>(5));
    }

    void writeFinishingAfterDisposeLeavesNoError()
    {
        CountViewModel model;
        QSignalSpy spy(&model, &ChangeNotifier::changed);
        Write write;
        auto running = model.mutate(write.action());
        model.dispose();
        // Counted after dispose(), so the signal sent when the write began is left out of the
        // comparison.
        const int notified = spy.count();
        write.done.fail(failureOf(QStringLiteral("api")));
        QCOMPARE(runTask(std::move(running)), false);
        QVERIFY(!model.error());
        QCOMPARE(model.loads.size(), 0);
        QCOMPARE(spy.count(), notified);
    }
};

// No widget is made here, so the test runs without a GUI application object. The moc include below
// is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(ResourceViewModelTest)
#include "tst_resource_view_model.moc"
