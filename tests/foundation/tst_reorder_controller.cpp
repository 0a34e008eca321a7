#include "foundation/api_failure.h"
#include "foundation/async/async_completion.h"
#include "foundation/view_models/reorder_controller.h"
#include "support/task_runner.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace quorvine::foundation;
using namespace quorvine::testing;

namespace {

struct Item
{
    DomainId id;
    QString name;
};

DomainId idOf(const Item &item)
{
    return item.id;
}

QList<DomainId> ids(const QStringList &texts)
{
    QList<DomainId> result;
    for (const QString &text : texts)
        result.append(DomainId(text));
    return result;
}

QStringList names(const QList<Item> &items)
{
    QStringList result;
    for (const Item &item : items)
        result.append(item.name);
    return result;
}

// A list view model that shows the pending order while one is being saved.
class ItemsViewModel final : public ResourceViewModel<QList<Item>>
{
public:
    ItemsViewModel()
    {
        loaded = {{DomainId(QStringLiteral("11")), QStringLiteral("A")},
                  {DomainId(QStringLiteral("12")), QStringLiteral("B")},
                  {DomainId(QStringLiteral("13")), QStringLiteral("C")}};
    }

    QList<Item> loaded;
    bool manual = false;
    QList<AsyncCompletion<QList<Item>>> loads;
    ReorderController<Item> reorder;

    std::optional<QList<Item>> data() const override
    {
        if (reorder.pending())
            return reorder.pending();
        return loadedData();
    }

    QStringList shown() const { return names(data().value_or(QList<Item>{})); }

protected:
    QCoro::Task<QList<Item>> fetch() override
    {
        AsyncCompletion<QList<Item>> load;
        loads.append(load);
        if (!manual)
            load.complete(loaded);
        return load.wait();
    }
};

// The save operation: records what was sent and waits for the test.
struct SaveService
{
    QList<QList<DomainId>> previous;
    QList<QList<DomainId>> ordered;
    AsyncCompletion<void> answer;

    ReorderController<Item>::Save save()
    {
        return [this](QList<DomainId> previousIds, QList<DomainId> orderedIds) {
            previous.append(previousIds);
            ordered.append(orderedIds);
            return answer.wait();
        };
    }
};

ReorderController<Item>::Reload reloadOf(ItemsViewModel *model)
{
    return [model] { return model->refresh(); };
}

QCoro::Task<> failingReload()
{
    throw ApiFailure(QStringLiteral("刷新失败"));
    co_return;
}

} // namespace

class ReorderControllerTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        model = std::make_unique<ItemsViewModel>();
        runTask(model->refresh());
    }

    void moveShowsTheNewOrderAtOnceAndSendsBothOrders_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QStringList>("order");
        QTest::addColumn<QStringList>("orderedIds");
        QTest::newRow("first to last") << 0 << 2 << QStringList{"B", "C", "A"} << QStringList{"12", "13", "11"};
        QTest::newRow("last to first") << 2 << 0 << QStringList{"C", "A", "B"} << QStringList{"13", "11", "12"};
        QTest::newRow("one down") << 0 << 1 << QStringList{"B", "A", "C"} << QStringList{"12", "11", "13"};
    }

    void moveShowsTheNewOrderAtOnceAndSendsBothOrders()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QStringList, order);
        QFETCH(QStringList, orderedIds);
        SaveService service;
        QSignalSpy spy(model.get(), &ChangeNotifier::changed);
        QStringList shownAtNotice;
        QObject context;
        connect(model.get(), &ChangeNotifier::changed, &context, [&] { shownAtNotice << model->shown().join(""); });

        auto saving = model->reorder.reorder(true, idOf, model->loaded, to, from, model.get(), reloadOf(model.get()),
                                             service.save());
        QVERIFY(model->saving());
        QCOMPARE(model->shown(), order);
        QCOMPARE(shownAtNotice, QStringList{order.join("")});
        QCOMPARE(service.previous, QList<QList<DomainId>>{ids({"11", "12", "13"})});
        QCOMPARE(service.ordered, QList<QList<DomainId>>{ids(orderedIds)});

        model->loaded = {model->loaded[1], model->loaded[2], model->loaded[0]};
        service.answer.complete();
        QCOMPARE(runTask(std::move(saving)), true);
        QVERIFY(!model->reorder.pending());
        QVERIFY(!model->saving());
        QCOMPARE(model->loads.size(), 2); // reloaded after the save
        QCOMPARE(model->shown(), (QStringList{"B", "C", "A"}));
        QVERIFY(!model->error());
        QVERIFY(spy.count() >= 2);
    }

    void refusalsChangeNothing_data()
    {
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("state");
        QTest::newRow("not allowed") << false << 0 << 2 << "";
        QTest::newRow("same index") << true << 1 << 1 << "";
        QTest::newRow("from below zero") << true << -1 << 1 << "";
        QTest::newRow("to below zero") << true << 1 << -1 << "";
        QTest::newRow("from past the end") << true << 3 << 0 << "";
        QTest::newRow("to past the end") << true << 0 << 3 << "";
        QTest::newRow("owner loading") << true << 0 << 2 << "loading";
        QTest::newRow("owner saving") << true << 0 << 2 << "saving";
        QTest::newRow("owner disposed") << true << 0 << 2 << "disposed";
        QTest::newRow("another order being saved") << true << 0 << 2 << "pending";
    }

    void refusalsChangeNothing()
    {
        QFETCH(bool, allowed);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, state);
        SaveService first;
        AsyncCompletion<void> write;
        std::optional<QCoro::Task<bool>> busy;
        std::optional<QCoro::Task<>> loading;
        if (state == QLatin1String("loading")) {
            model->manual = true;
            loading.emplace(model->refresh());
        } else if (state == QLatin1String("saving")) {
            busy.emplace(model->mutate([write] { return write.wait(); }, false));
        } else if (state == QLatin1String("disposed")) {
            model->dispose();
        } else if (state == QLatin1String("pending")) {
            busy.emplace(model->reorder.reorder(true, idOf, model->loaded, 1, 0, model.get(), reloadOf(model.get()),
                                                first.save()));
        }
        const std::optional<QList<Item>> pendingBefore = model->reorder.pending();

        SaveService second;
        const bool answer = runTask(model->reorder.reorder(allowed, idOf, model->loaded, to, from, model.get(),
                                                           reloadOf(model.get()), second.save()));
        QCOMPARE(answer, false);
        QVERIFY(second.previous.isEmpty());
        QCOMPARE(model->reorder.pending().has_value(), pendingBefore.has_value());

        write.complete();
        first.answer.complete();
        if (loading) {
            model->loads.last().complete(model->loaded);
            runTask(std::move(*loading));
        }
        if (busy)
            runTask(std::move(*busy));
    }

    void failedSaveOrReloadFallsBackToTheLoadedOrder_data()
    {
        QTest::addColumn<bool>("saveFails");
        QTest::addColumn<QString>("error");
        QTest::newRow("save fails") << true << QStringLiteral("排序已被他人修改");
        QTest::newRow("reload fails") << false << QStringLiteral("刷新失败");
    }

    void failedSaveOrReloadFallsBackToTheLoadedOrder()
    {
        QFETCH(bool, saveFails);
        QFETCH(QString, error);
        SaveService service;
        ReorderController<Item>::Reload reload = saveFails ? reloadOf(model.get()) : failingReload;
        auto saving = model->reorder.reorder(true, idOf, model->loaded, 2, 0, model.get(), reload, service.save());
        QCOMPARE(model->shown(), (QStringList{"B", "C", "A"}));
        if (saveFails)
            service.answer.fail(ApiFailure(error));
        else
            service.answer.complete();
        QCOMPARE(runTask(std::move(saving)), false);
        QVERIFY(!model->reorder.pending());
        QCOMPARE(model->shown(), (QStringList{"A", "B", "C"}));
        QCOMPARE(model->error(), std::optional<QString>(error));
        QVERIFY(!model->saving());
    }

    void ownerDeletedWhileSavingIsNotTouched()
    {
        SaveService service;
        auto saving = model->reorder.reorder(true, idOf, model->loaded, 2, 0, model.get(), reloadOf(model.get()),
                                             service.save());
        model.reset(); // the controller dies with its owner
        service.answer.complete();
        runTask(std::move(saving));
    }

private:
    std::unique_ptr<ItemsViewModel> model;
};

QTEST_GUILESS_MAIN(ReorderControllerTest)
#include "tst_reorder_controller.moc"
