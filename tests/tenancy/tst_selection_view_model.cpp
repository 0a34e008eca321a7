/*
 * Tests the permission tree in SelectionData and the selection state in SelectionViewModel,
 * without service or widgets. Backend stands behind the view model: each load waits until the test
 * completes or fails it, and each save is recorded and can be held or made to fail. This lets a
 * test end loads in any order and look at the model halfway through a save. A coroutine starts
 * running when it is called, so its load or record exists before runTask awaits the result.
 */
#include "foundation/async/async_completion.h"
#include "foundation/api_failure.h"
#include "foundation/failure.h"
#include "support/task_runner.h"
#include "tenancy/models/selection_data.h"
#include "tenancy/models/selection_view_model.h"

#include <QSignalSpy>
#include <QTest>

#include <deque>
#include <memory>

using namespace quorvine::foundation;
using namespace quorvine::tenancy;
using namespace quorvine::testing;

namespace {

using Names = QList<QPair<QString, QString>>;

// The order is code, name, group. The group is the code of the module the item belongs to.
SelectionItem item(const char *code, const char *name, const char *group)
{
    return {QString::fromUtf8(code), QString::fromUtf8(name), QString::fromUtf8(group)};
}

QStringList codesOf(const QList<SelectionItem> &items)
{
    QStringList codes;
    for (const SelectionItem &entry : items)
        codes.append(entry.code);
    return codes;
}

//! Two modules under one "产品" level, one plain module and an orphan group.
SelectionData sample(OrderedSet<QString> saved = {})
{
    // USERS items are deliberately split by one of CATALOG, so the list is not in module order and
    // the sorting has something to do.
    const QList<SelectionItem> items{
        item("U.READ", "查看用户", "USERS"),   item("P.READ", "查看目录", "CATALOG"),
        item("U.WRITE", "编辑用户", "USERS"),  item("S.READ", "查看库存", "STOCK"),
        item("X.RUN", "执行", "LOOSE"),
    };
    // A colon separates levels: two names share the prefix "产品", which has no module code of its
    // own. LOOSE is left out on purpose.
    const Names names{{"CATALOG", "产品:目录"}, {"STOCK", "产品:库存"}, {"USERS", "用户管理"}};
    return SelectionData::permissions(items, saved, names);
}

//! Loads handed out one at a time by the test; saves recorded.
struct Backend
{
    // A deque leaves its elements in place when one is added at the end, so a load that is still
    // waiting stays valid while later ones are started.
    std::deque<AsyncCompletion<SelectionData>> loads;
    QList<QStringList> saves;
    std::optional<QString> saveFailure;
    std::shared_ptr<AsyncCompletion<void>> saveGate;

    // Static with an explicit pointer, so the coroutine frame holds all it needs. The codes are
    // recorded before any wait, so an entry in `saves` proves that the save was started.
    static QCoro::Task<> save(Backend *backend, QStringList codes)
    {
        backend->saves.append(codes);
        if (backend->saveGate) {
            // The local copy shares ownership and keeps the gate alive while the coroutine waits
            // on it.
            auto gate = backend->saveGate;
            co_await gate->wait();
        }
        // Read after the gate opens, so a held save can still be turned into a failure.
        if (backend->saveFailure)
            throw ApiFailure(*backend->saveFailure);
    }

    // The caller owns the returned model. Both callbacks hold `this`, so the Backend must outlive
    // the model and must not move.
    SelectionViewModel *model()
    {
        SelectionViewModel::Load load = [this]() {
            loads.emplace_back();
            return loads.back().wait();
        };
        SelectionViewModel::Save store = [this](QStringList codes) { return save(this, std::move(codes)); };
        return new SelectionViewModel(std::move(load), std::move(store));
    }
};

//! A loaded view model over `data`.
struct Loaded
{
    // refresh() has already queued its load when it returns, so back() is that load. Completing it
    // before runTask lets the refresh end.
    explicit Loaded(SelectionData data)
        : model(backend.model())
    {
        auto refresh = model->refresh();
        backend.loads.back().complete(std::move(data));
        runTask(std::move(refresh));
    }
    // Deletes the model while `backend` still exists, since members are destroyed after this body.
    ~Loaded() { delete model; }
    // Declared before `model`, because the initializer of `model` calls into it.
    Backend backend;
    SelectionViewModel *model;
};

} // namespace

class TestSelectionViewModel : public QObject
{
    Q_OBJECT

private slots:
    void treeAndOrder()
    {
        const SelectionData data = sample();
        // Items follow the module order of the names, then the unnamed group.
        QCOMPARE(codesOf(data.items()), QStringList({"P.READ", "S.READ", "U.READ", "U.WRITE", "X.RUN"}));
        QCOMPARE(data.roots().size(), 3);
        // The key for "产品" is generated, so it is taken from the result and checked through its
        // label.
        const QString product = data.roots().at(0);
        QCOMPARE(data.labelOf(product), QStringLiteral("产品"));
        QCOMPARE(data.childrenOf(product), QStringList({"CATALOG", "STOCK"}));
        QCOMPARE(data.roots().mid(1), QStringList({"USERS", "LOOSE"}));
        // A group without a name is labelled with its own code.
        QCOMPARE(data.labelOf(QStringLiteral("LOOSE")), QStringLiteral("LOOSE"));
        // A group is the module with all its sub-modules.
        QCOMPARE(codesOf(data.itemsInGroup(product)), QStringList({"P.READ", "S.READ"}));
        QCOMPARE(codesOf(data.itemsInGroup(QStringLiteral("CATALOG"))), QStringList({"P.READ"}));
        // An unknown group gives an empty list, not an error.
        QVERIFY(data.itemsInGroup(QStringLiteral("NOWHERE")).isEmpty());
    }

    void orphansDuplicatesAndLoops()
    {
        // Hand-built data: a group no tree node names becomes a root, a code
        // listed twice keeps its first item, and a children map that loops
        // still ends.
        const QList<SelectionItem> items{item("A.1", "一", "A"), item("B.1", "二", "B"), item("A.1", "重复", "B"),
                                         item("O.1", "孤", "ORPHAN")};
        // B lists itself and its parent A, so following children without remembering visited nodes
        // would never end.
        const QHash<QString, QStringList> children{{"A", {"B"}}, {"B", {"A", "B"}}};
        const SelectionData data(items, {}, children, {{"A", "甲"}}, {"A"});
        QCOMPARE(codesOf(data.items()), QStringList({"A.1", "B.1", "O.1"}));
        QCOMPARE(data.item(QStringLiteral("A.1"))->name, QStringLiteral("一"));
        // "A" is a child of "B" in the hostile map, so it is no root; the orphan is.
        QCOMPARE(data.roots(), QStringList({"ORPHAN"}));
        QCOMPARE(codesOf(data.itemsInGroup(QStringLiteral("A"))), QStringList({"A.1", "B.1"}));
        // From B the walk reaches A through the loop, so both groups hold the same two items. They
        // come in item order, not in walk order.
        QCOMPARE(codesOf(data.itemsInGroup(QStringLiteral("B"))), QStringList({"A.1", "B.1"}));
    }

    void deepTree()
    {
        QList<SelectionItem> items;
        QString path;
        for (int level = 1; level <= 8; ++level) {
            path += (level > 1 ? QStringLiteral(":") : QString()) + QStringLiteral("L%1").arg(level);
            items.append({QStringLiteral("C%1").arg(level), QStringLiteral("权限%1").arg(level),
                          QStringLiteral("M%1").arg(level)});
        }
        Names names;
        QString name;
        // Module Mn is named L1:...:Ln, so each shorter prefix is the full name of an earlier
        // module. The real modules then act as parents, and M1 is the single root.
        for (int level = 1; level <= 8; ++level) {
            name += (level > 1 ? QStringLiteral(":") : QString()) + QStringLiteral("L%1").arg(level);
            names.append({QStringLiteral("M%1").arg(level), name});
        }
        const SelectionData data = SelectionData::permissions(items, {}, names);
        QCOMPARE(data.roots(), QStringList({"M1"}));
        // The group of M1 reaches through all eight levels. That of M7 holds its own item and the
        // one of M8.
        QCOMPARE(data.itemsInGroup(QStringLiteral("M1")).size(), 8);
        QCOMPARE(data.itemsInGroup(QStringLiteral("M7")).size(), 2);
    }

    void removedAndAcknowledge()
    {
        Loaded loaded(sample(OrderedSet<QString>({"U.READ", "GONE.A", "P.READ", "GONE.B"})));
        SelectionViewModel &model = *loaded.model;
        // Lost codes keep the order in which they were saved, while the selection follows the item
        // order: U.READ was saved first and is listed second.
        QCOMPARE(model.removed(), QStringList({"GONE.A", "GONE.B"}));
        QCOMPARE(model.selected(), QStringList({"P.READ", "U.READ"}));
        QVERIFY(!model.canSave());
        // Refused with false before the backend is called, so nothing is recorded.
        QVERIFY(!runTask(model.saveSelection()));
        QVERIFY(loaded.backend.saves.isEmpty());

        QSignalSpy changes(&model, &ChangeNotifier::changed);
        model.acknowledge(true);
        // Repeating the same value still notifies, which gives two signals; toggle() stays silent
        // when nothing changes.
        model.acknowledge(true);
        QCOMPARE(changes.size(), 2);
        QVERIFY(model.canSave());
        model.toggle(QStringLiteral("GONE.A"), true); // not offered: nothing happens
        QCOMPARE(changes.size(), 2);
        QVERIFY(runTask(model.saveSelection()));
        // The lost codes are not sent, even though they were part of the saved set.
        QCOMPARE(loaded.backend.saves, QList<QStringList>({{"P.READ", "U.READ"}}));
    }

    void toggleAndGroups()
    {
        Loaded loaded(sample(OrderedSet<QString>({"U.READ"})));
        SelectionViewModel &model = *loaded.model;
        QSignalSpy changes(&model, &ChangeNotifier::changed);
        const QString users = QStringLiteral("USERS");

        // Already selected, so there is no change and no signal.
        model.toggle(QStringLiteral("U.READ"), true);
        QCOMPARE(changes.size(), 0);
        // One of two items is selected, which gives nullopt for mixed.
        QCOMPARE(model.groupSelection(users), std::nullopt);
        QVERIFY(model.canToggleGroup(users));
        model.toggleGroup(users); // mixed: completed
        QCOMPARE(changes.size(), 1);
        QCOMPARE(model.groupSelection(users), std::optional<bool>(true));
        model.toggleGroup(users); // full: cleared
        QCOMPARE(model.groupSelection(users), std::optional<bool>(false));
        QCOMPARE(model.selected(), QStringList());

        // A group without items.
        const SelectionData bare(QList<SelectionItem>{}, {}, {{"EMPTY", {"EMPTY.CHILD"}}}, {}, {"EMPTY"});
        Loaded empty(bare);
        // With no items the answer is false, neither mixed nor full, and the group cannot be
        // toggled.
        QCOMPARE(empty.model->groupSelection(QStringLiteral("EMPTY")), std::optional<bool>(false));
        QVERIFY(!empty.model->canToggleGroup(QStringLiteral("EMPTY")));
    }

    void onlyLatestRefreshResets()
    {
        Backend backend;
        // Declared after `backend`, so it is destroyed first, as the callbacks require.
        std::unique_ptr<SelectionViewModel> model(backend.model());
        auto first = model->refresh();
        auto second = model->refresh();
        QCOMPARE(int(backend.loads.size()), 2);
        // The newer load ends first and sets the selection. The two edits after it are what a late
        // older result could overwrite.
        backend.loads.at(1).complete(sample(OrderedSet<QString>({"U.READ"})));
        runTask(std::move(second));
        QCOMPARE(model->selected(), QStringList({"U.READ"}));
        model->toggle(QStringLiteral("P.READ"), true);
        model->acknowledge(true);
        // The older load ends late: it changes neither data nor selection.
        backend.loads.at(0).complete(sample(OrderedSet<QString>({"S.READ"})));
        runTask(std::move(first));
        QCOMPARE(model->selected(), QStringList({"P.READ", "U.READ"}));
        QVERIFY(model->acknowledged());

        // A later successful refresh resets both.
        auto third = model->refresh();
        // back() is now the third load; the first two stay in the queue.
        backend.loads.back().complete(sample(OrderedSet<QString>({"S.READ"})));
        runTask(std::move(third));
        QCOMPARE(model->selected(), QStringList({"S.READ"}));
        QVERIFY(!model->acknowledged());

        // A failed refresh: no data, nothing to save, the selection kept in memory.
        auto fourth = model->refresh();
        backend.loads.back().fail(ApiFailure(QStringLiteral("加载失败")));
        runTask(std::move(fourth));
        QVERIFY(!model->data());
        QCOMPARE(model->error(), std::optional<QString>(QStringLiteral("加载失败")));
        // Saving needs loaded data, so the kept selection cannot be sent until a refresh succeeds.
        QVERIFY(!model->canSave());
        QVERIFY(model->isSelected(QStringLiteral("S.READ")));
    }

    void savingRefusesChangesAndFailureKeepsState()
    {
        Loaded loaded(sample(OrderedSet<QString>({"U.READ", "GONE"})));
        SelectionViewModel &model = *loaded.model;
        model.acknowledge(true);
        model.toggle(QStringLiteral("X.RUN"), true);
        // Must be set before saveSelection(), because the save looks for the gate as soon as it
        // starts.
        loaded.backend.saveGate = std::make_shared<AsyncCompletion<void>>();
        loaded.backend.saveFailure = QStringLiteral("保存失败");
        auto saving = model.saveSelection();
        QVERIFY(model.saving());
        QVERIFY(!model.canSave());
        // While a save runs, these three calls are ignored; the selection and acknowledgement
        // checked below are those from before it.
        model.toggle(QStringLiteral("P.READ"), true);
        model.toggleGroup(QStringLiteral("USERS"));
        model.acknowledge(false);
        QVERIFY(!model.canToggleGroup(QStringLiteral("USERS")));
        loaded.backend.saveGate->complete();
        // The exception from the backend does not reach the caller: the result is false and the
        // text is in error().
        QVERIFY(!runTask(std::move(saving)));
        QCOMPARE(model.error(), std::optional<QString>(QStringLiteral("保存失败")));
        QCOMPARE(model.selected(), QStringList({"U.READ", "X.RUN"}));
        QVERIFY(model.acknowledged());
        // Nothing was lost by the failure, so the same save can be tried again right away.
        QVERIFY(model.canSave());
        // One save was started, with the item added before it and without GONE.
        QCOMPARE(loaded.backend.saves, QList<QStringList>({{"U.READ", "X.RUN"}}));
    }
};

// Runs on QCoreApplication, which is enough while no test here creates a widget.
QTEST_GUILESS_MAIN(TestSelectionViewModel)
#include "tst_selection_view_model.moc"
