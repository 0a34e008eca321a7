/*
 * Runs the finance categories view model against a fake service that answers known paths with
 * prepared JSON, and checks the model's state together with the requests it sent. The Categories
 * fixture registers the answers before it builds the model, and its loaded() does the first
 * refresh and empties the request log, so what is recorded afterwards belongs to the action under
 * test. Model actions are coroutine tasks: runTask drives them to a bool result, and a refusal is
 * told from a failed write by whether a request was recorded. Requests and ids are compared as
 * ordered string lists, so sequence counts as much as content.
 */
#include "finance/data/repositories/remote_finance_repository.h"
#include "finance/models/categories/finance_categories_view_model.h"
#include "finance/models/categories/finance_icon_catalog.h"
#include "finance/models/categories/finance_icon_selection.h"
#include "finance_service_fixture.h"
#include "support/task_runner.h"

#include <QTest>

#include <memory>

using namespace quorvine::finance;
using namespace quorvine::foundation;
using namespace quorvine::testing;

namespace {

QCoro::Task<PickedFile> noDownload(QString, QString)
{
    co_return PickedFile{};
}

QCoro::Task<std::optional<PickedFile>> pickNothing()
{
    co_return std::nullopt;
}

// A missing parent or icon is written as an explicit JSON null, not left out. Both branches of
// each conditional build a Json, because a plain char pointer would turn the missing case into a
// null string pointer.
Json categoryJson(const char *id, const char *code, const char *parent = nullptr, int sort = 0,
                  const char *icon = nullptr)
{
    Json made{{"id", id}, {"code", code}, {"name", std::string(code) + "名"}, {"sort", sort}};
    made["parent_id"] = parent ? Json(parent) : Json(nullptr);
    made["icon_asset_id"] = icon ? Json(icon) : Json(nullptr);
    return made;
}

//! Four top-level categories a, b, c, d (ids 1 to 4) and two children of a.
Json catalogJson()
{
    // Category 1 is the only one with an icon, 9, which the "same icon", "icon removed" and in-use
    // tests depend on. The sort numbers start again at 1 for the children 5 and 6, as order counts
    // within one parent.
    return Json::array({categoryJson("1", "A", nullptr, 1, "9"), categoryJson("2", "B", nullptr, 2),
                        categoryJson("3", "C", nullptr, 3), categoryJson("4", "D", nullptr, 4),
                        categoryJson("5", "A_ONE", "1", 1), categoryJson("6", "A_TWO", "1", 2)});
}

QStringList texts(const Json &list)
{
    QStringList out;
    for (const Json &each : list)
        out.append(QString::fromStdString(each.get<std::string>()));
    return out;
}

// Returns the keys in the object's own iteration order, so comparing two results checks field
// order and not just which fields are present.
QStringList keysOf(const Json &object)
{
    QStringList keys;
    for (auto it = object.begin(); it != object.end(); ++it)
        keys.append(QString::fromStdString(it.key()));
    return keys;
}

// Joins method and path into strings such as "GET /api/finance/icons", so one list comparison
// covers which calls went out, how many, and in what order.
QStringList paths(const QList<RecordedRequest> &requests)
{
    QStringList out;
    for (const RecordedRequest &request : requests)
        out.append(QString::fromLatin1(request.method) + QLatin1Char(' ') + request.path);
    return out;
}

const QString catalogPath = QStringLiteral("/api/finance/category-catalog");
const QString iconsPath = QStringLiteral("/api/finance/icons");

struct Categories : FinanceServiceFixture
{
    // Declaration order matters here: the catalog is built on the repository, and the model,
    // declared last, is destroyed before the two objects it was given.
    RemoteFinanceRepository repository{client, &noDownload};
    FinanceIconCatalog catalog{repository};
    std::unique_ptr<FinanceCategoriesViewModel> model;

    explicit Categories(bool canWrite = true)
    {
        // These are defaults. A test calls on() again for the same method and path to put its own
        // answer in place, and must do so before the action that triggers the request.
        service.on("GET", catalogPath, FakeService::envelope(catalogJson()));
        service.on("GET", iconsPath,
                   FakeService::envelope(Json::array({Json{{"id", "9"}, {"url", "https://img.test/9.png"}}})));
        service.on("PUT", QStringLiteral("/api/finance/categories"), FakeService::envelope(catalogJson()));
        model = std::make_unique<FinanceCategoriesViewModel>(repository, canWrite, &catalog, &pickNothing);
    }

    void loaded()
    {
        runTask(model->refresh());
        QVERIFY(model->data());
        service.takeRequests();
    }

    // The id must be in a tree that is already loaded, because the lookup result is dereferenced
    // directly. The category is returned by value, so it stays usable after a reload replaces the
    // tree.
    FinanceCategory category(const char *id) const
    {
        return *model->loadedData()->byId().constFind(DomainId(QString::fromLatin1(id)));
    }

    QList<FinanceCategory> topRows() const { return model->data()->childrenByParent().roots; }
};

} // namespace

class FinanceCategoriesModelTest : public QObject
{
    Q_OBJECT

private slots:
    void fetchLoadsTheTreeAndTheIconsTogether()
    {
        Categories c;
        runTask(c.model->refresh());
        const QStringList sent = paths(c.service.takeRequests());
        // The two reads belong to one refresh and may go out in either order, so the test checks
        // the count and the membership, not the sequence.
        QCOMPARE(sent.size(), 2);
        QVERIFY(sent.contains(QStringLiteral("GET ") + catalogPath));
        QVERIFY(sent.contains(QStringLiteral("GET ") + iconsPath));
        QCOMPARE(c.model->data()->categories().size(), 6);
        QCOMPARE(c.model->iconUrl(DomainId(QStringLiteral("9"))), QStringLiteral("https://img.test/9.png"));
        // An id the icon list does not have gives an empty URL, not an error.
        QCOMPARE(c.model->iconUrl(DomainId(QStringLiteral("8"))), QString());
    }

    void anIconFailureLeavesThePageLoaded()
    {
        Categories c;
        // Only the icon answer is replaced, so the category tree still loads. Icons are optional
        // to the page: their failure must neither drop the data nor show up in error().
        c.service.on("GET", iconsPath, FakeService::failure(500, 50000, QStringLiteral("图标服务异常")));
        runTask(c.model->refresh());
        QVERIFY(c.model->data());
        QCOMPARE(c.model->error(), std::nullopt);
    }

    void aCatalogFailureIsTheError()
    {
        Categories c;
        // The counterpart of the icon failure: without the tree there is nothing to show, so
        // data() stays empty and the service's message becomes the model's error.
        c.service.on("GET", catalogPath, FakeService::failure(500, 50000, QStringLiteral("分类加载失败")));
        runTask(c.model->refresh());
        QVERIFY(!c.model->data());
        QCOMPARE(c.model->error(), std::optional<QString>("分类加载失败"));
    }

    void catalogChangesReachTheListeners()
    {
        Categories c;
        int notified = 0;
        connect(c.model.get(), &ChangeNotifier::changed, c.model.get(), [&] { ++notified; });
        // Replacing the icon list must reach those who listen to the model, since the URLs they
        // show come from iconUrl(). After dispose() the model no longer passes the change on, so
        // the count stays at 1 after the second replace.
        c.catalog.replace({});
        QCOMPARE(notified, 1);
        c.model->dispose();
        c.catalog.replace({});
        QCOMPARE(notified, 1);
    }

    void saveSendsItsFieldsInOrder_data()
    {
        QTest::addColumn<std::optional<DomainId>>("icon");
        QTest::addColumn<std::optional<DomainId>>("category");
        QTest::addColumn<std::optional<DomainId>>("parent");
        // The body is the complete JSON expected on the wire. A new category has no "id" key at
        // all, while a missing parent or icon is sent as null.
        QTest::addColumn<QByteArray>("body");
        const std::optional<DomainId> none;
        const auto some = [](const char *id) { return std::optional<DomainId>(DomainId(QString::fromLatin1(id))); };
        QTest::newRow("new top level") << none << none << none
                                       << QByteArray(R"({"code":"NEW","name":"新","parent_id":null,"icon_asset_id":null})");
        QTest::newRow("new child with icon")
            << some("9") << none << some("1")
            << QByteArray(R"({"code":"NEW","name":"新","parent_id":"1","icon_asset_id":"9"})");
        // Editing category 5 adds its id as the last field; the other fields keep the same order
        // as for a new category.
        QTest::newRow("edited")
            << none << some("5") << some("1")
            << QByteArray(R"({"code":"NEW","name":"新","parent_id":"1","icon_asset_id":null,"id":"5"})");
    }

    void saveSendsItsFieldsInOrder()
    {
        QFETCH(std::optional<DomainId>, icon);
        QFETCH(std::optional<DomainId>, category);
        QFETCH(std::optional<DomainId>, parent);
        QFETCH(QByteArray, body);
        Categories c;
        c.loaded();
        QVERIFY(runTask(c.model->saveCategory(QStringLiteral("NEW"), QStringLiteral("新"), icon, category, parent)));
        const QList<RecordedRequest> sent = c.service.takeRequests();
        // Only the first request is the write, as the reload of the tree follows it in the same
        // list.
        QCOMPARE(paths(sent).first(), QStringLiteral("PUT /api/finance/categories"));
        // Both sides pass through the same parse and dump, so spacing and escaping cannot differ
        // and a mismatch means a different value, field or field order.
        QCOMPARE(QString::fromStdString(sent.first().json().dump()), QString::fromStdString(Json::parse(body).dump()));
        QCOMPARE(keysOf(sent.first().json()), keysOf(Json::parse(body)));
        // The tree is read again after the write.
        QVERIFY(paths(sent).contains(QStringLiteral("GET ") + catalogPath));
    }

    void setIconSendsOnlyAChange_data()
    {
        QTest::addColumn<QByteArray>("categoryId");
        QTest::addColumn<std::optional<DomainId>>("icon");
        // An empty sentIcon means that no request may go out. The text "null" is different: it
        // expects a request whose icon_asset_id is JSON null, which removes the icon.
        QTest::addColumn<QByteArray>("sentIcon");
        const std::optional<DomainId> none;
        // Category 1 already has icon 9 in catalogJson(), so choosing 9 again is no change.
        // Category 2 has no icon, so choosing none is no change either.
        QTest::newRow("same icon") << QByteArray("1") << std::optional<DomainId>(DomainId(QStringLiteral("9")))
                                   << QByteArray();
        QTest::newRow("both none") << QByteArray("2") << none << QByteArray();
        QTest::newRow("icon removed") << QByteArray("1") << none << QByteArray("null");
        QTest::newRow("icon set") << QByteArray("5") << std::optional<DomainId>(DomainId(QStringLiteral("9")))
                                  << QByteArray("\"9\"");
    }

    void setIconSendsOnlyAChange()
    {
        QFETCH(QByteArray, categoryId);
        QFETCH(std::optional<DomainId>, icon);
        QFETCH(QByteArray, sentIcon);
        Categories c;
        c.loaded();
        const FinanceCategory category = c.category(categoryId.constData());
        // The result tells whether a save took place: setIcon returns false when the icon is the
        // one the category already has.
        QCOMPARE(runTask(c.model->setIcon(category, icon)), !sentIcon.isEmpty());
        const QList<RecordedRequest> sent = c.service.takeRequests();
        if (sentIcon.isEmpty()) {
            QVERIFY(sent.isEmpty());
            return;
        }
        const Json body = sent.first().json();
        // The value is compared as dumped text, so that null and "9" with its quotes go through
        // the same check without a type test.
        QCOMPARE(QByteArray::fromStdString(body["icon_asset_id"].dump()), sentIcon);
        // The write carries the category as a whole, not just the icon. Code, id and parent must
        // therefore go along unchanged: for category 1 parent_id is null, for category 5 it is
        // not.
        QCOMPARE(QString::fromStdString(body["code"].get<std::string>()), category.code);
        QCOMPARE(QString::fromStdString(body["id"].get<std::string>()), category.id.value());
        QCOMPARE(body["parent_id"].is_null(), !category.parentId);
    }

    // A delete needs a loaded tree, an id found in that tree and a model that is not loading;
    // otherwise it returns false.
    void deleteRefusals()
    {
        Categories c;
        // No tree yet.
        QVERIFY(!runTask(c.model->deleteCategory(DomainId(QStringLiteral("1")))));
        c.loaded();
        // Unknown id.
        QVERIFY(!runTask(c.model->deleteCategory(DomainId(QStringLiteral("77")))));
        // While loading.
        auto loading = c.model->refresh();
        // A QCoro task starts running when it is called and not when it is awaited, so the model
        // is already loading here, before runTask takes the task over.
        QVERIFY(c.model->loading());
        QVERIFY(!runTask(c.model->deleteCategory(DomainId(QStringLiteral("1")))));
        runTask(std::move(loading));
        c.service.takeRequests();
        QVERIFY(c.service.requests().isEmpty());
    }

    void deleteReloadsOnConflictOrGone_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("reloadsFirst");
        // 404 and 409 both mean that the tree on screen no longer matches the service, so the
        // model reads it again. A 400 says nothing about the tree, which then stays as it is.
        QTest::newRow("not found") << 404 << true;
        QTest::newRow("conflict") << 409 << true;
        QTest::newRow("refused") << 400 << false;
    }

    void deleteReloadsOnConflictOrGone()
    {
        QFETCH(int, status);
        QFETCH(bool, reloadsFirst);
        Categories c;
        c.loaded();
        c.service.on("DELETE", QStringLiteral("/api/finance/categories/2"),
                     FakeService::failure(status, 1, QStringLiteral("分类已被使用")));
        // The reload answers the service's current tree, without b.
        Json current = catalogJson();
        // Index 1 of the array is category 2, so a reload leaves five categories. The size, 5 or
        // 6, then shows whether the model took the new tree.
        current.erase(1);
        c.service.on("GET", catalogPath, FakeService::envelope(current));
        QVERIFY(!runTask(c.model->deleteCategory(DomainId(QStringLiteral("2")))));
        // The message of the failed delete must survive the reload, although that reload itself
        // succeeds and would otherwise leave no trace of why the delete was refused.
        QCOMPARE(c.model->error(), std::optional<QString>("分类已被使用"));
        const QStringList sent = paths(c.service.takeRequests());
        if (reloadsFirst) {
            QCOMPARE(sent, (QStringList{"DELETE /api/finance/categories/2", QStringLiteral("GET ") + catalogPath}));
            QCOMPARE(c.model->data()->categories().size(), 5);
        } else {
            QCOMPARE(sent, QStringList{"DELETE /api/finance/categories/2"});
            QCOMPARE(c.model->data()->categories().size(), 6);
        }
    }

    void deleteSucceedsAndReloads()
    {
        Categories c;
        c.loaded();
        c.service.on("DELETE", QStringLiteral("/api/finance/categories/2"), FakeService::envelope());
        QVERIFY(runTask(c.model->deleteCategory(DomainId(QStringLiteral("2")))));
        QCOMPARE(paths(c.service.takeRequests()),
                 (QStringList{"DELETE /api/finance/categories/2", QStringLiteral("GET ") + catalogPath}));
    }

    void reorderSendsBothOrdersAndShowsThePendingOne()
    {
        Categories c;
        c.loaded();
        c.service.on("PUT", QStringLiteral("/api/finance/categories/order"), FakeService::envelope());
        // Filled while the service answers the reload. It shows that the pending order is still
        // held at that moment, so rows don't jump back to the old order between the write and the
        // new tree.
        QHash<DomainId, qint64> pendingDuringReload;
        c.service.on("GET", catalogPath, [&c, &pendingDuringReload](const RecordedRequest &) {
            pendingDuringReload = c.model->pendingSortOrders();
            return FakeService::envelope(catalogJson());
        });
        const QList<FinanceCategory> rows = c.topRows();
        QCOMPARE(rows.size(), 4);
        // Moves the row at index 2 to index 0, so 1, 2, 3, 4 becomes 3, 1, 2, 4. The pending map
        // gives each id its new place counted from 1, hence 3 has 1 and 1 has 2.
        auto reordering = c.model->reorder(rows, 2, 0);
        const QHash<DomainId, qint64> expected{{DomainId(QStringLiteral("3")), 1},
                                               {DomainId(QStringLiteral("1")), 2},
                                               {DomainId(QStringLiteral("2")), 3},
                                               {DomainId(QStringLiteral("4")), 4}};
        // Checked before the task is awaited: the new order is available at once, without waiting
        // for the service.
        QCOMPARE(c.model->pendingSortOrders(), expected);
        QVERIFY(runTask(std::move(reordering)));
        QCOMPARE(pendingDuringReload, expected);
        QVERIFY(c.model->pendingSortOrders().isEmpty());

        const QList<RecordedRequest> sent = c.service.takeRequests();
        QCOMPARE(paths(sent),
                 (QStringList{"PUT /api/finance/categories/order", QStringLiteral("GET ") + catalogPath}));
        const Json body = sent.first().json();
        // previous_ids is the order the move started from and ordered_ids the wanted one, both
        // complete lists of the siblings. A null parent_id stands for the top level.
        QCOMPARE(keysOf(body), (QStringList{"parent_id", "previous_ids", "ordered_ids"}));
        QVERIFY(body["parent_id"].is_null());
        QCOMPARE(texts(body["previous_ids"]), (QStringList{"1", "2", "3", "4"}));
        QCOMPARE(texts(body["ordered_ids"]), (QStringList{"3", "1", "2", "4"}));
    }

    void reorderAmongChildrenNamesTheParent()
    {
        Categories c;
        c.loaded();
        c.service.on("PUT", QStringLiteral("/api/finance/categories/order"), FakeService::envelope());
        // Rows as a tree page shows them: a, its children, then the rest.
        const QList<FinanceCategory> rows{c.category("1"), c.category("5"), c.category("6"), c.category("2")};
        // Indexes count in the mixed list, so this moves 6 onto 5. Only the siblings under parent
        // 1 are sent: 5, 6 becomes 6, 5, and the rows of 1 and 2 take no part.
        QVERIFY(runTask(c.model->reorder(rows, 2, 1)));
        const Json body = c.service.takeRequests().first().json();
        QCOMPARE(QString::fromStdString(body["parent_id"].get<std::string>()), QStringLiteral("1"));
        QCOMPARE(texts(body["previous_ids"]), (QStringList{"5", "6"}));
        QCOMPARE(texts(body["ordered_ids"]), (QStringList{"6", "5"}));
    }

    void reorderAcrossParentsIsRefused()
    {
        Categories c;
        c.loaded();
        const QList<FinanceCategory> rows{c.category("1"), c.category("5"), c.category("6"), c.category("2")};
        // Row 1 is category 5, a child of 1, while row 3 is the top-level category 2. The second
        // call moves a row onto itself. Both return false with no request and no pending order
        // left behind.
        QVERIFY(!runTask(c.model->reorder(rows, 1, 3)));
        QVERIFY(!runTask(c.model->reorder(rows, 0, 0)));
        QVERIFY(c.service.requests().isEmpty());
        QVERIFY(c.model->pendingSortOrders().isEmpty());
    }

    void aConflictingReorderReloadsFirst()
    {
        Categories c;
        c.loaded();
        c.service.on("PUT", QStringLiteral("/api/finance/categories/order"),
                     FakeService::failure(409, 40900, QStringLiteral("分类顺序已变更")));
        // After a 409 the tree is read again before the task ends, the pending order is dropped
        // and the service's message stays, so the rows shown are the service's own.
        QVERIFY(!runTask(c.model->reorder(c.topRows(), 3, 0)));
        QCOMPARE(c.model->error(), std::optional<QString>("分类顺序已变更"));
        QCOMPARE(paths(c.service.takeRequests()),
                 (QStringList{"PUT /api/finance/categories/order", QStringLiteral("GET ") + catalogPath}));
        QVERIFY(c.model->pendingSortOrders().isEmpty());
        QVERIFY(c.model->data());
    }

    void withoutWriteNothingIsSent()
    {
        Categories c(false);
        // Reading needs no write permission, so the tree loads as usual. The refusals that follow
        // thus come from the missing permission and not from a missing tree.
        c.loaded();
        QVERIFY(!runTask(c.model->saveCategory(QStringLiteral("X"), QStringLiteral("x"), std::nullopt, std::nullopt,
                                               std::nullopt)));
        QVERIFY(!runTask(c.model->setIcon(c.category("2"), DomainId(QStringLiteral("9")))));
        QVERIFY(!runTask(c.model->deleteCategory(DomainId(QStringLiteral("2")))));
        QVERIFY(!runTask(c.model->reorder(c.topRows(), 2, 0)));
        QVERIFY(c.service.requests().isEmpty());
        // The caller owns the selection it gets back, hence the unique_ptr. Without write
        // permission a selection is still given, but one that cannot upload.
        std::unique_ptr<FinanceIconSelection> selection(c.model->iconSelection(std::nullopt));
        QVERIFY(selection);
        QVERIFY(!selection->canUpload());
    }

    void iconSelectionsKnowWhichIconsAreUsed()
    {
        Categories c;
        c.loaded();
        QList<std::optional<DomainId>> told;
        std::unique_ptr<FinanceIconSelection> selection(
            c.model->iconSelection(std::nullopt, [&told](std::optional<DomainId> id) { told.append(id); }));
        QVERIFY(selection->canUpload());
        // Icon 9 belongs to category 1, so marking it for deletion is refused with the in-use
        // message. Selecting it is allowed and calls the callback once with its id.
        selection->toggleDeleteCandidate(DomainId(QStringLiteral("9")));
        QCOMPARE(selection->actionError(), std::optional<QString>(FinanceIconSelection::inUseMessage));
        selection->select(DomainId(QStringLiteral("9")));
        QCOMPARE(told, (QList<std::optional<DomainId>>{DomainId(QStringLiteral("9"))}));
    }

    void aNonCatalogCountsAsNone()
    {
        FinanceServiceFixture f;
        RemoteFinanceRepository repository{f.client, &noDownload};
        // The model accepts a guard of the general type but uses it only if it is an icon catalog.
        // With any other object there is no icon selection, and a refresh asks for the tree alone.
        DisposeGuard other;
        FinanceCategoriesViewModel model(repository, true, &other, &pickNothing);
        QVERIFY(!model.iconCatalog());
        QVERIFY(!model.iconSelection(std::nullopt));
        f.service.on("GET", catalogPath, FakeService::envelope(catalogJson()));
        runTask(model.refresh());
        QVERIFY(model.data());
        QCOMPARE(paths(f.service.takeRequests()), QStringList{QStringLiteral("GET ") + catalogPath});
    }
};

// No widgets are needed, so the test runs on a core application without a display. The moc include
// below is required because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(FinanceCategoriesModelTest)
#include "tst_categories_model.moc"
