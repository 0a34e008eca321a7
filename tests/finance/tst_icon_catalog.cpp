/*
 * Tests a shared catalog of finance icons and the per-chooser selection built on it, against a
 * fake HTTP service that records requests and returns canned replies. Fixtures wire client,
 * repository, catalog and optionally a selection; a test registers replies, runs the returned
 * tasks, then checks list order, chosen id, errors and recorded requests. Taking the recorded
 * requests also empties the record, so each count covers what was sent since the last take.
 * Several tests hold a started task unfinished to look at the state between the call and its
 * reply.
 */
#include "finance/data/repositories/remote_finance_repository.h"
#include "finance/models/categories/finance_icon_catalog.h"
#include "finance/models/categories/finance_icon_selection.h"
#include "finance_service_fixture.h"
#include "foundation/api_failure.h"
#include "foundation/async/async_completion.h"
#include "foundation/failure.h"
#include "support/task_runner.h"

#include <QTest>

using namespace quorvine::finance;
using namespace quorvine::foundation;
using namespace quorvine::testing;

namespace {

// Fills the repository's second constructor argument with a coroutine that finishes at once with
// an empty file, as these tests check no downloads.
QCoro::Task<PickedFile> noDownload(QString, QString)
{
    co_return PickedFile{};
}

// Builds one icon as the service sends it. The id is written as a string because a numeric id
// makes the whole list fail to parse, as badListsChangeNothing checks.
Json iconJson(int id, QString url = {})
{
    // Tests for null, not empty: the default argument is a null string and gets a derived address,
    // while QStringLiteral("") is empty but not null and is kept. With isEmpty() here,
    // anEmptyAddressKeepsTheCatalogUnready would lose its empty address.
    if (url.isNull())
        url = QStringLiteral("https://img.test/%1.png").arg(id);
    return Json{{"id", QString::number(id).toStdString()}, {"url", url.toStdString()}};
}

Json iconList(std::initializer_list<int> ids)
{
    Json list = Json::array();
    for (int id : ids)
        list.push_back(iconJson(id));
    return list;
}

// Uses the same address pattern as iconJson, so an icon built here equals the one parsed from the
// service for the same id.
FinanceIcon icon(int id)
{
    return FinanceIcon{.id = DomainId(QString::number(id)), .url = QStringLiteral("https://img.test/%1.png").arg(id)};
}

QList<FinanceIcon> icons(std::initializer_list<int> ids)
{
    QList<FinanceIcon> made;
    for (int id : ids)
        made.append(icon(id));
    return made;
}

QStringList idsOf(const QList<FinanceIcon> &list)
{
    QStringList ids;
    for (const FinanceIcon &each : list)
        ids.append(each.id.value());
    return ids;
}

// Dereferences the shared list without a check, so it must not be null. The catalog meets this
// even before its first load and after disposal, when the list is empty.
QStringList idsOf(const FinanceIconCatalog::Icons &list)
{
    return idsOf(*list);
}

QStringList texts(const Json &list)
{
    QStringList out;
    for (const Json &each : list)
        out.append(QString::fromStdString(each.get<std::string>()));
    return out;
}

// Member order matters: the catalog is built from the repository and the repository from the base
// fixture's client, so each must be constructed before the one that uses it.
struct Catalog : FinanceServiceFixture
{
    RemoteFinanceRepository repository{client, &noDownload};
    FinanceIconCatalog catalog{repository};

    // Default list of icons 1 to 4. A test that calls on() again with the same method and path
    // gets its own reply instead.
    Catalog() { service.on("GET", QStringLiteral("/api/finance/icons"), FakeService::envelope(iconList({1, 2, 3, 4}))); }

    // Brings the catalog to its ready state and discards the GET this caused, so a test's later
    // request counts start from zero.
    void loaded()
    {
        runTask(catalog.load());
        service.takeRequests();
    }
};

//! A file picker whose answer the test gives when it likes.
struct HeldPicker
{
    // The picker's coroutine stays suspended on this until the test calls complete() or fail(),
    // which lets a test look at an upload halfway through.
    AsyncCompletion<std::optional<PickedFile>> answer;
    // Counts how often the picker was opened, which shows whether a refused upload stopped before
    // asking for a file.
    int calls = 0;

    // The returned function captures this holder's address, so the holder must outlive every
    // selection that was given the picker.
    FinanceIconPicker picker()
    {
        return [this] {
            ++calls;
            return answer.wait();
        };
    }
};

// Adds a selection whose callbacks read and write this fixture's fields. They look at the fields
// when called, so a test may change writable or used after make().
struct Selection : Catalog
{
    bool writable = true;
    QSet<QString> used;
    // One entry for each time the selection reports a choice, in order; nullopt stands for a
    // cleared choice.
    QList<std::optional<DomainId>> told;
    HeldPicker held;
    // Declared last so that it is destroyed first, while the flags, the picker and the catalog
    // that its callbacks refer to still exist.
    std::unique_ptr<FinanceIconSelection> selection;

    // Builds the selection late, so a test can load the catalog and register replies first.
    // Calling it again replaces the selection; withPicker false passes an empty function as the
    // picker.
    void make(std::optional<DomainId> initial = std::nullopt, bool withPicker = true)
    {
        selection = std::make_unique<FinanceIconSelection>(
            catalog, [this] { return writable; }, [this](const DomainId &id) { return used.contains(id.value()); },
            [this](std::optional<DomainId> id) { told.append(id); }, withPicker ? held.picker() : FinanceIconPicker(),
            std::move(initial));
    }
};

} // namespace

class FinanceIconCatalogTest : public QObject
{
    Q_OBJECT

private slots:
    // Before the first load the list pointer is already valid though the catalog is not ready.
    // After it, load() answers from memory.
    void aReadyCatalogAnswersAtOnce()
    {
        Catalog c;
        QVERIFY(c.catalog.icons());
        QVERIFY(!c.catalog.ready());
        const FinanceIconCatalog::Icons first = runTask(c.catalog.load());
        QCOMPARE(idsOf(first), (QStringList{"1", "2", "3", "4"}));
        QVERIFY(c.catalog.ready());
        const QList<RecordedRequest> sent = c.service.takeRequests();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().method, QByteArray("GET"));
        QCOMPARE(sent.first().path, QStringLiteral("/api/finance/icons"));

        // The task is finished before anything runs it and yields the very same list object, hence
        // the pointer comparison and the empty request record.
        auto again = c.catalog.load();
        QVERIFY(again.isReady());
        QCOMPARE(runTask(std::move(again)).get(), first.get());
        QVERIFY(c.service.requests().isEmpty());
    }

    void oneListRequestAtATime_data()
    {
        QTest::addColumn<bool>("secondRefreshes");
        QTest::newRow("plain") << false;
        QTest::newRow("refresh") << true;
    }

    // Both loads start before either is run to its end, so the second finds a request under way
    // and shares its result. That holds even when the second asks for a refresh.
    void oneListRequestAtATime()
    {
        QFETCH(bool, secondRefreshes);
        Catalog c;
        auto first = c.catalog.load();
        auto second = c.catalog.load(secondRefreshes);
        QCOMPARE(idsOf(runTask(std::move(first))), (QStringList{"1", "2", "3", "4"}));
        QCOMPARE(idsOf(runTask(std::move(second))), (QStringList{"1", "2", "3", "4"}));
        QCOMPARE(c.service.takeRequests().size(), 1);
        // Once it ended, a refresh asks again.
        runTask(c.catalog.load(true));
        QCOMPARE(c.service.takeRequests().size(), 1);
    }

    // One icon without an address is enough to keep the catalog unready, so the next plain load
    // asks the service again.
    void anEmptyAddressKeepsTheCatalogUnready()
    {
        Catalog c;
        Json list = iconList({1});
        list.push_back(iconJson(2, QStringLiteral("")));
        c.service.on("GET", QStringLiteral("/api/finance/icons"), FakeService::envelope(list));
        runTask(c.catalog.load());
        QVERIFY(!c.catalog.ready());
        // A known icon with no address gives a filled optional holding an empty string, unlike an
        // unknown id, which gives nullopt.
        QCOMPARE(c.catalog.url(DomainId(QStringLiteral("2"))), std::optional<QString>(QString()));
        runTask(c.catalog.load());
        // Two requests: the first load's, and the second's, which was not answered from memory.
        QCOMPARE(c.service.takeRequests().size(), 2);
    }

    void badListsChangeNothing_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("message");
        // The first record is valid and the second is not, so the row shows that one bad record
        // rejects the list as a whole.
        QTest::newRow("number id") << QByteArray("[{\"id\":\"1\",\"url\":\"https://img.test/1.png\"},{\"id\":2,\"url\":\"x\"}]")
                                   << QStringLiteral("后端 ID 必须字符串化");
        // An empty message means the failure's text is not compared, just its type.
        QTest::newRow("not a list") << QByteArray("{\"id\":\"1\"}") << QString();
    }

    void badListsChangeNothing()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, message);
        Catalog c;
        c.loaded();
        const FinanceIconCatalog::Icons before = c.catalog.icons();
        c.service.on("GET", QStringLiteral("/api/finance/icons"), FakeService::envelope(Json::parse(reply)));
        // The refresh flag is needed: the catalog is ready, so a plain load would return the old
        // list and never fetch the bad reply.
        const FormatFailure failure = runTaskExpectingFailure<FormatFailure>(c.catalog.load(true));
        if (!message.isEmpty())
            QCOMPARE(QString::fromUtf8(failure.what()), message);
        // Compares pointers, so even replacing the list with an equal copy would fail the test.
        QCOMPARE(c.catalog.icons().get(), before.get());
        QVERIFY(c.catalog.ready());
    }

    // Repeated ids stay in the list, which keeps all three records, but looking up an address by
    // id finds the last one: id 1 gives again.png, not 1.png.
    void aLaterRecordWinsTheIndex()
    {
        Catalog c;
        Json list = iconList({1, 2});
        list.push_back(Json{{"id", "1"}, {"url", "https://img.test/again.png"}});
        c.service.on("GET", QStringLiteral("/api/finance/icons"), FakeService::envelope(list));
        runTask(c.catalog.load());
        QCOMPARE(c.catalog.icons()->size(), 3);
        QCOMPARE(c.catalog.url(DomainId(QStringLiteral("1"))), std::optional<QString>("https://img.test/again.png"));
        QCOMPARE(c.catalog.url(DomainId(QStringLiteral("9"))), std::nullopt);
    }

    void anUploadGoesFirstAndNowhereElse_data()
    {
        QTest::addColumn<int>("replied");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("new id") << 9 << QStringList{"9", "1", "2", "3", "4"};
        // When the service replies with a known id, the icon moves to the front and its old place
        // goes: 1,2,3,4 becomes 3,1,2,4, still four icons.
        QTest::newRow("known id") << 3 << QStringList{"3", "1", "2", "4"};
    }

    void anUploadGoesFirstAndNowhereElse()
    {
        QFETCH(int, replied);
        QFETCH(QStringList, order);
        Catalog c;
        c.loaded();
        c.service.on("POST", QStringLiteral("/api/finance/icons"), FakeService::envelope(iconJson(replied)));
        const FinanceIcon made = runTask(c.catalog.upload(PickedFile{QStringLiteral("a.png"), QByteArray("png")}));
        QCOMPARE(made.id.value(), QString::number(replied));
        QCOMPARE(idsOf(c.catalog.icons()), order);
        // loaded() emptied the record, so the first request here is the upload itself. Its body
        // must hold a single part named file that carries the picked file's name.
        const QList<MultipartPart> parts = c.service.takeRequests().first().multipart();
        QCOMPARE(parts.size(), 1);
        QCOMPARE(parts.first().name(), QStringLiteral("file"));
        QCOMPARE(parts.first().fileName(), std::optional<QString>("a.png"));
    }

    // Follows a conflict through three visible states: the new order at once, the old order when
    // the service refuses, then the service's own list, fetched because of the 409.
    void aReorderShowsAtOnceAndRollsBackOnFailure()
    {
        Catalog c;
        c.loaded();
        QList<QStringList> shown;
        connect(&c.catalog, &ChangeNotifier::changed, &c.catalog,
                [&] { shown.append(idsOf(c.catalog.icons())); });
        // The service moved on meanwhile: 1 is gone there and 5 is new.
        c.service.on("PUT", QStringLiteral("/api/finance/icons/order"),
                     FakeService::failure(409, 40900, QStringLiteral("顺序已变更")));
        c.service.on("GET", QStringLiteral("/api/finance/icons"), FakeService::envelope(iconList({5, 4, 3, 2})));
        auto saving = c.catalog.reorder(icons({4, 1, 2, 3}));
        // Checked before the task is run to its end, so the new order cannot depend on the
        // service's answer.
        QCOMPARE(idsOf(c.catalog.icons()), (QStringList{"4", "1", "2", "3"}));
        const ApiFailure failure = runTaskExpectingFailure<ApiFailure>(std::move(saving));
        QCOMPARE(failure.status(), std::optional<int>(409));
        // One notification per state. The middle entry shows that the rollback is published before
        // the reload finishes, and the last that 1 is dropped and 5 taken over from the service.
        QCOMPARE(shown, (QList<QStringList>{{"4", "1", "2", "3"}, {"1", "2", "3", "4"}, {"5", "4", "3", "2"}}));
        const QList<RecordedRequest> sent = c.service.takeRequests();
        QCOMPARE(sent.size(), 2);
        // The request carries the order from before the move as well as the new one, so
        // previous_ids must be captured before the list is changed.
        QCOMPARE(texts(sent[0].json()["previous_ids"]), (QStringList{"1", "2", "3", "4"}));
        QCOMPARE(texts(sent[0].json()["ordered_ids"]), (QStringList{"4", "1", "2", "3"}));
        QCOMPARE(sent[1].method, QByteArray("GET"));
    }

    // The rollback must work on the list as it is when the failure arrives, not restore the old
    // one. From 9,4,1,3 the survivors return to their earlier order 1,3,4 and the new 9 follows;
    // the deleted 2 does not come back.
    void aFailedReorderKeepsWhatChangedMeanwhile()
    {
        Catalog c;
        c.loaded();
        // Another chooser deletes 2 and uploads 9 while the order is on its way.
        c.service.on("PUT", QStringLiteral("/api/finance/icons/order"), [&c](const RecordedRequest &) {
            c.catalog.replace(icons({9, 4, 1, 3}));
            return FakeService::failure(500, 50000, QStringLiteral("服务异常"));
        });
        runTaskExpectingFailure<ApiFailure>(c.catalog.reorder(icons({4, 1, 2, 3})));
        QCOMPARE(idsOf(c.catalog.icons()), (QStringList{"1", "3", "4", "9"}));
        // No reload for other failures.
        QCOMPARE(c.service.takeRequests().size(), 1);
    }

    // The rule in rows: icons still present take their previous order, then icons that are new
    // follow in their current order. For previous 1,2,3 and current 7,3,1, icon 2 is skipped, 1
    // and 3 lead, and 7 goes last. An id that occurs twice appears once in the result.
    void rollBackOrder_data()
    {
        QTest::addColumn<QList<FinanceIcon>>("previous");
        QTest::addColumn<QList<FinanceIcon>>("current");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("unchanged set") << icons({1, 2, 3}) << icons({3, 1, 2}) << QStringList{"1", "2", "3"};
        QTest::newRow("one gone, one new") << icons({1, 2, 3}) << icons({7, 3, 1}) << QStringList{"1", "3", "7"};
        QTest::newRow("all new") << icons({1}) << icons({8, 9}) << QStringList{"8", "9"};
        QTest::newRow("repeated ids once") << icons({1, 1, 2}) << icons({2, 1, 1}) << QStringList{"1", "2"};
    }

    void rollBackOrder()
    {
        QFETCH(QList<FinanceIcon>, previous);
        QFETCH(QList<FinanceIcon>, current);
        QFETCH(QStringList, order);
        QCOMPARE(idsOf(rolledBackIconOrder(previous, current)), order);
    }

    void deleteDropsTheIconOrReloadsWhenGone_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("order");
        QTest::addColumn<int>("requests");
        QTest::newRow("deleted") << 200 << QStringList{"1", "3", "4"} << 1;
        // The reloaded list lacks 4 as well as 2, so the result 1,3 can be told apart from merely
        // dropping 2, which would give 1,3,4. The two requests are the DELETE and the reload.
        QTest::newRow("gone") << 404 << QStringList{"1", "3"} << 2;
        // Here a 409 does not cause a reload, unlike a 409 on reorder: one request is sent and the
        // list stays as it was.
        QTest::newRow("refused") << 409 << QStringList{"1", "2", "3", "4"} << 1;
    }

    // A missing icon still reaches the caller as an ApiFailure with status 404, even though the
    // catalog has already reloaded itself.
    void deleteDropsTheIconOrReloadsWhenGone()
    {
        QFETCH(int, status);
        QFETCH(QStringList, order);
        QFETCH(int, requests);
        Catalog c;
        c.loaded();
        c.service.on("DELETE", QStringLiteral("/api/finance/icons/2"),
                     status == 200 ? FakeService::envelope()
                                   : FakeService::failure(status, status * 100, QStringLiteral("不能删除")));
        c.service.on("GET", QStringLiteral("/api/finance/icons"), FakeService::envelope(iconList({1, 3})));
        if (status == 200)
            runTask(c.catalog.deleteIcon(DomainId(QStringLiteral("2"))));
        else
            QCOMPARE(runTaskExpectingFailure<ApiFailure>(c.catalog.deleteIcon(DomainId(QStringLiteral("2")))).status(),
                     std::optional<int>(status));
        QCOMPARE(idsOf(c.catalog.icons()), order);
        QCOMPARE(c.service.takeRequests().size(), requests);
    }

    // Disposal while a load is under way does not break the waiting caller, who still gets the
    // fetched icons. The catalog itself keeps its empty list, stays unready and notifies no one.
    void aLateListAfterDisposalReplacesNothing()
    {
        Catalog c;
        int notified = 0;
        connect(&c.catalog, &ChangeNotifier::changed, &c.catalog, [&] { ++notified; });
        auto loading = c.catalog.load();
        c.catalog.dispose();
        QCOMPARE(idsOf(runTask(std::move(loading))), (QStringList{"1", "2", "3", "4"}));
        QVERIFY(c.catalog.icons()->isEmpty());
        QVERIFY(!c.catalog.ready());
        QCOMPARE(notified, 0);
    }

    // -- selection -----------------------------------------------------------

    void selectTakesKnownIdsOnly()
    {
        Selection s;
        s.loaded();
        s.make(DomainId(QStringLiteral("1")));
        s.selection->select(DomainId(QStringLiteral("99")));
        QCOMPARE(s.selection->selectedId(), std::optional<DomainId>(DomainId(QStringLiteral("1"))));
        QVERIFY(s.told.isEmpty());
        s.selection->select(DomainId(QStringLiteral("1")));
        QVERIFY(s.told.isEmpty());
        s.selection->select(DomainId(QStringLiteral("2")));
        QCOMPARE(s.selection->selectedUrl(), QStringLiteral("https://img.test/2.png"));
        s.selection->select(std::nullopt);
        // Two reports for four calls: the unknown id 99 and the repeated 1 left no entry.
        QCOMPARE(s.told, (QList<std::optional<DomainId>>{DomainId(QStringLiteral("2")), std::nullopt}));
        QCOMPARE(s.selection->selectedUrl(), QString());
    }

    // An upload waiting on the picker counts as busy, and the other actions then return without
    // effect instead of queueing.
    void busyActionsExcludeEachOther()
    {
        Selection s;
        s.loaded();
        s.make();
        // Marked before the upload starts, since marking is refused during it. Without this mark
        // the later delete of 3 would be refused for lack of a mark, and would prove nothing about
        // being busy.
        s.selection->toggleDeleteCandidate(DomainId(QStringLiteral("3")));
        auto uploading = s.selection->upload();
        QVERIFY(s.selection->uploading());
        QCOMPARE(s.held.calls, 1);

        // Refused while the upload runs: another upload, reorder, marking, delete.
        runTask(s.selection->upload());
        runTask(s.selection->reorder(DomainId(QStringLiteral("4")), DomainId(QStringLiteral("1"))));
        s.selection->toggleDeleteCandidate(DomainId(QStringLiteral("2")));
        runTask(s.selection->deleteIcon(DomainId(QStringLiteral("3"))));
        QCOMPARE(s.held.calls, 1);
        // Still 3: the attempt to mark 2 did not move the mark, and the refused delete did not use
        // it up.
        QCOMPARE(s.selection->deleteCandidate(), std::optional<DomainId>(DomainId(QStringLiteral("3"))));
        QVERIFY(!s.selection->reordering() && !s.selection->deleting());
        // Always allowed.
        s.selection->cancelDelete();
        QCOMPARE(s.selection->deleteCandidate(), std::nullopt);
        s.selection->select(DomainId(QStringLiteral("2")));
        QCOMPARE(s.selection->selectedId(), std::optional<DomainId>(DomainId(QStringLiteral("2"))));

        // No file means the user cancelled. The upload then ends without sending a request and
        // clears its busy flag.
        s.held.answer.complete(std::nullopt);
        runTask(std::move(uploading));
        QVERIFY(!s.selection->uploading());
        QVERIFY(s.service.requests().isEmpty());
    }

    void uploadChoosesTheNewIcon_data()
    {
        QTest::addColumn<int>("initial");
        QTest::addColumn<int>("replied");
        QTest::newRow("new id") << 1 << 9;
        // Choosing an already chosen id by hand is silent, but an upload that returns that id must
        // still be reported, because its picture is new.
        QTest::newRow("same id as chosen") << 2 << 2;
    }

    void uploadChoosesTheNewIcon()
    {
        QFETCH(int, initial);
        QFETCH(int, replied);
        Selection s;
        s.loaded();
        s.service.on("POST", QStringLiteral("/api/finance/icons"), FakeService::envelope(iconJson(replied)));
        s.make(DomainId(QString::number(initial)));
        auto uploading = s.selection->upload();
        // Completed after upload() has started, so the coroutine resumes from its wait and goes on
        // to send the file.
        s.held.answer.complete(PickedFile{QStringLiteral("new.png"), QByteArray("picture")});
        runTask(std::move(uploading));
        const DomainId made(QString::number(replied));
        QCOMPARE(s.told, (QList<std::optional<DomainId>>{made}));
        QCOMPARE(s.selection->selectedId(), std::optional<DomainId>(made));
        // The selection keeps the uploaded picture's bytes for as long as that icon remains the
        // choice.
        QCOMPARE(s.selection->uploadedBytes(), std::optional<QByteArray>("picture"));
        QCOMPARE(s.selection->actionError(), std::nullopt);
        QCOMPARE(idsOf(s.catalog.icons()).first(), made.value());
        // Another choice forgets the uploaded picture.
        s.selection->select(DomainId(QStringLiteral("4")));
        QCOMPARE(s.selection->uploadedBytes(), std::nullopt);
    }

    void uploadFailuresBecomeTheActionError_data()
    {
        QTest::addColumn<bool>("pickerRefuses");
        QTest::addColumn<bool>("cancelled");
        QTest::addColumn<QString>("error");
        QTest::newRow("cancelled") << false << true << QString();
        QTest::newRow("too large") << true << false << QStringLiteral("请选择不超过 5 MB 的 JPG 或 PNG 图片");
        QTest::newRow("service refuses") << false << false << QStringLiteral("图片格式不支持");
    }

    // The failure ends in actionError instead of escaping, so plain runTask is enough here. The
    // picker's text and the service's text differ, which shows where each error came from;
    // cancelling leaves no error.
    void uploadFailuresBecomeTheActionError()
    {
        QFETCH(bool, pickerRefuses);
        QFETCH(bool, cancelled);
        QFETCH(QString, error);
        Selection s;
        s.loaded();
        s.service.on("POST", QStringLiteral("/api/finance/icons"),
                     FakeService::failure(400, 40000, QStringLiteral("图片格式不支持")));
        s.make(DomainId(QStringLiteral("1")));
        auto uploading = s.selection->upload();
        if (pickerRefuses)
            s.held.answer.fail(ApiFailure(QStringLiteral("请选择不超过 5 MB 的 JPG 或 PNG 图片")));
        else
            s.held.answer.complete(cancelled ? std::nullopt
                                             : std::optional<PickedFile>(PickedFile{QStringLiteral("x.png"), "x"}));
        runTask(std::move(uploading));
        QCOMPARE(s.selection->actionError(), error.isEmpty() ? std::nullopt : std::optional<QString>(error));
        QVERIFY(s.told.isEmpty());
        QCOMPARE(s.selection->selectedId(), std::optional<DomainId>(DomainId(QStringLiteral("1"))));
        QCOMPARE(idsOf(s.catalog.icons()), (QStringList{"1", "2", "3", "4"}));
        QVERIFY(!s.selection->uploading());
    }

    // The selection is disposed from within the POST handler, after the file was sent and before
    // the reply is seen. The shared catalog still takes the new icon, while the selection keeps
    // its old choice, reports nothing and does not notify.
    void aSelectionEndedMidUploadTouchesNothing()
    {
        Selection s;
        s.loaded();
        s.make(DomainId(QStringLiteral("1")));
        s.service.on("POST", QStringLiteral("/api/finance/icons"), [&s](const RecordedRequest &) {
            s.selection->dispose();
            return FakeService::envelope(iconJson(9));
        });
        int notified = 0;
        connect(s.selection.get(), &ChangeNotifier::changed, s.selection.get(), [&] { ++notified; });
        auto uploading = s.selection->upload();
        // Forgets notifications from starting the upload, so the final count covers what happens
        // from the picker's answer on.
        notified = 0;
        s.held.answer.complete(PickedFile{QStringLiteral("x.png"), "x"});
        runTask(std::move(uploading));
        QCOMPARE(idsOf(s.catalog.icons()).first(), QStringLiteral("9"));
        QVERIFY(s.told.isEmpty());
        // Reading a disposed selection is valid here because dispose() does not delete it; the
        // fixture's unique_ptr still owns the object.
        QCOMPARE(s.selection->selectedId(), std::optional<DomainId>(DomainId(QStringLiteral("1"))));
        QCOMPARE(s.selection->uploadedBytes(), std::nullopt);
        QCOMPARE(notified, 0);
    }

    void withoutWriteOrPickerNothingUploads()
    {
        Selection s;
        s.loaded();
        s.make(std::nullopt, false);
        QVERIFY(!s.selection->canUpload());
        runTask(s.selection->upload());
        // Rebuilt with a picker, so that the missing write permission is the sole reason for the
        // second refusal.
        s.make();
        s.writable = false;
        runTask(s.selection->upload());
        // Zero calls: permission is checked before the picker opens, so no file is asked for in
        // vain.
        QCOMPARE(s.held.calls, 0);
        QVERIFY(!s.selection->uploading());
    }

    // The dragged icon ends at the index the target had. Moving 1 onto 4 takes 1 out, leaving
    // 2,3,4, and puts it in at index 3, so it lands after the target; moving 4 onto 1 puts it at
    // index 0, before the target.
    void reorderMovesOntoTheTarget_data()
    {
        QTest::addColumn<int>("dragged");
        QTest::addColumn<int>("target");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("4 onto 1") << 4 << 1 << QStringList{"4", "1", "2", "3"};
        QTest::newRow("1 onto 4") << 1 << 4 << QStringList{"2", "3", "4", "1"};
        QTest::newRow("2 onto 3") << 2 << 3 << QStringList{"1", "3", "2", "4"};
    }

    void reorderMovesOntoTheTarget()
    {
        QFETCH(int, dragged);
        QFETCH(int, target);
        QFETCH(QStringList, order);
        Selection s;
        s.loaded();
        s.service.on("PUT", QStringLiteral("/api/finance/icons/order"), FakeService::envelope());
        s.make();
        runTask(s.selection->reorder(DomainId(QString::number(dragged)), DomainId(QString::number(target))));
        QCOMPARE(idsOf(s.catalog.icons()), order);
        const QList<RecordedRequest> sent = s.service.takeRequests();
        // A successful reorder keeps the order already shown, so there is one PUT and no reload.
        QCOMPARE(sent.size(), 1);
        QCOMPARE(texts(sent.first().json()["ordered_ids"]), order);
        QCOMPARE(s.selection->actionError(), std::nullopt);
        QVERIFY(!s.selection->reordering());
    }

    // Each row is refused before the catalog is touched: a move onto itself, an id not in the
    // list, and a missing write permission.
    void reorderRefusals_data()
    {
        QTest::addColumn<int>("dragged");
        QTest::addColumn<int>("target");
        QTest::addColumn<bool>("writable");
        QTest::newRow("same icon") << 2 << 2 << true;
        QTest::newRow("unknown icon") << 7 << 1 << true;
        QTest::newRow("no write") << 4 << 1 << false;
    }

    void reorderRefusals()
    {
        QFETCH(int, dragged);
        QFETCH(int, target);
        QFETCH(bool, writable);
        Selection s;
        s.loaded();
        s.make();
        s.writable = writable;
        runTask(s.selection->reorder(DomainId(QString::number(dragged)), DomainId(QString::number(target))));
        QVERIFY(s.service.requests().isEmpty());
        QCOMPARE(idsOf(s.catalog.icons()), (QStringList{"1", "2", "3", "4"}));
    }

    void aFailedReorderSetsTheActionError()
    {
        Selection s;
        s.loaded();
        s.service.on("PUT", QStringLiteral("/api/finance/icons/order"),
                     FakeService::failure(409, 40900, QStringLiteral("图标顺序已变更")));
        s.make();
        runTask(s.selection->reorder(DomainId(QStringLiteral("4")), DomainId(QStringLiteral("1"))));
        QCOMPARE(s.selection->actionError(), std::optional<QString>("图标顺序已变更"));
        // The PUT and the list reload that a 409 brings. The selection awaits both and still shows
        // the service's message.
        QCOMPARE(s.service.takeRequests().size(), 2);
        QVERIFY(!s.selection->reordering());
    }

    // Deleting takes two steps, marking and then deleting. Marking the same icon twice takes the
    // mark off again.
    void markingForDeletion()
    {
        Selection s;
        s.loaded();
        s.used.insert(QStringLiteral("2"));
        s.make();
        const DomainId three(QStringLiteral("3"));
        s.selection->toggleDeleteCandidate(three);
        QCOMPARE(s.selection->deleteCandidate(), std::optional<DomainId>(three));
        s.selection->toggleDeleteCandidate(three);
        QCOMPARE(s.selection->deleteCandidate(), std::nullopt);

        s.selection->toggleDeleteCandidate(three);
        // Icon 2 is in use, so it cannot be marked. The attempt also drops the mark on 3 and sets
        // the error.
        s.selection->toggleDeleteCandidate(DomainId(QStringLiteral("2")));
        QCOMPARE(s.selection->deleteCandidate(), std::nullopt);
        QCOMPARE(s.selection->actionError(), std::optional<QString>(FinanceIconSelection::inUseMessage));

        // Nothing marked: no delete.
        runTask(s.selection->deleteIcon(three));
        QVERIFY(s.service.requests().isEmpty());
        // Choosing another icon clears a mark.
        s.selection->toggleDeleteCandidate(three);
        QCOMPARE(s.selection->actionError(), std::nullopt);
        s.selection->select(DomainId(QStringLiteral("1")));
        QCOMPARE(s.selection->deleteCandidate(), std::nullopt);
    }

    // Deleting the chosen icon empties the choice without calling the callback, so the owner must
    // not expect a report in this case.
    void deletingTheChosenIconClearsTheChoiceQuietly()
    {
        Selection s;
        s.loaded();
        s.service.on("DELETE", QStringLiteral("/api/finance/icons/3"), FakeService::envelope());
        const DomainId three(QStringLiteral("3"));
        s.make(three);
        // deleteIcon() acts on a marked icon; without this step no request would be sent and the
        // choice would stay.
        s.selection->toggleDeleteCandidate(three);
        runTask(s.selection->deleteIcon(three));
        QCOMPARE(s.selection->selectedId(), std::nullopt);
        QVERIFY(s.told.isEmpty());
        QCOMPARE(s.selection->deleteCandidate(), std::nullopt);
        QCOMPARE(idsOf(s.catalog.icons()), (QStringList{"1", "2", "4"}));
        QVERIFY(!s.selection->deleting());
    }

    // A refused delete leaves the choice alone but removes the mark, so another try has to mark
    // the icon again.
    void aFailedDeleteKeepsTheChoice()
    {
        Selection s;
        s.loaded();
        s.service.on("DELETE", QStringLiteral("/api/finance/icons/3"),
                     FakeService::failure(400, 40000, QStringLiteral("图标正在使用")));
        const DomainId three(QStringLiteral("3"));
        s.make(three);
        s.selection->toggleDeleteCandidate(three);
        runTask(s.selection->deleteIcon(three));
        QCOMPARE(s.selection->selectedId(), std::optional<DomainId>(three));
        QCOMPARE(s.selection->actionError(), std::optional<QString>("图标正在使用"));
        QCOMPARE(s.selection->deleteCandidate(), std::nullopt);
    }

    // A failed load is kept in loadError, apart from actionError, and the next successful load
    // clears it. The catalog is not loaded beforehand, as a ready one would send no request and
    // could not fail.
    void loadKeepsItsFailure()
    {
        Selection s;
        s.service.on("GET", QStringLiteral("/api/finance/icons"),
                     FakeService::failure(500, 50000, QStringLiteral("图标加载失败")));
        s.make();
        runTask(s.selection->load());
        QCOMPARE(s.selection->loadError(), std::optional<QString>("图标加载失败"));
        QVERIFY(!s.selection->loading());
        s.service.on("GET", QStringLiteral("/api/finance/icons"), FakeService::envelope(iconList({1})));
        runTask(s.selection->load());
        QCOMPARE(s.selection->loadError(), std::nullopt);
        QCOMPARE(s.selection->icons()->size(), 1);
        // Ready: no request without a refresh.
        s.service.takeRequests();
        runTask(s.selection->load());
        QVERIFY(s.service.requests().isEmpty());
    }
};

// Runs the test slots under a core application without a GUI. The moc include below has to follow
// the class, because a Q_OBJECT class defined in a .cpp file needs its generated code compiled in
// with it.
QTEST_GUILESS_MAIN(FinanceIconCatalogTest)
#include "tst_icon_catalog.moc"
