/*
 * Checks which pages a paged list model requests, where it ends up and when it refuses to move.
 * RowsViewModel stands in for the service: it records each fetch as a Request and answers from
 * `totals`, or leaves the load open until the test completes it through `loads`. A test usually
 * brings the model to a known page with openPage, triggers one operation and compares the recorded
 * requests. In manual mode a load must be completed before its task is handed to runTask, which
 * would otherwise wait for an answer that never comes.
 */
#include "foundation/api_failure.h"
#include "foundation/async/async_completion.h"
#include "foundation/async/task.h"
#include "foundation/view_models/paged_resource_view_model.h"
#include "support/task_runner.h"

#include <QSignalSpy>
#include <QTest>

#include <limits>

using namespace quorvine::foundation;
using namespace quorvine::testing;

namespace {

// In automatic mode `page` repeats the page that was requested, so a test can tell which load the
// model's data came from. The correction depends on `total`, read through totalOf().
struct RowsPage
{
    qint64 page = 1;
    int pageSize = 10;
    qint64 total = 0;
};

// The defaulted comparison lets QCOMPARE check the number, order, page and size of all loads in
// one go.
struct Request
{
    qint64 page;
    int pageSize;
    bool operator==(const Request &other) const = default;
};

// A list whose service answers at once with the next of `totals` (the last one
// repeats), or, with `manual`, waits for the test to end each load.
class RowsViewModel final : public PagedResourceViewModel<RowsPage>
{
public:
    // The size is set before any load. A size that is not accepted leaves 10 in place, as the row
    // with 15 shows.
    explicit RowsViewModel(int initialPageSize = 10) { setInitialPageSize(initialPageSize); }

    // Must hold at least one entry, because fetch() reads first(). With {50, 25, 25} the first two
    // loads use up 50 and 25, and all later ones read the 25 that is left.
    QList<qint64> totals{0};
    bool manual = false;
    bool readable = true;
    QList<Request> requests;
    // One entry per fetch, oldest first. Entries share their state with the completion that
    // fetch() waits on, so completing one here ends that load.
    QList<AsyncCompletion<RowsPage>> loads;
    int pageChanges = 0;

protected:
    QCoro::Task<RowsPage> fetch() override
    {
        // Page and size are read when the load starts, so the record shows what the model held at
        // that moment.
        requests.append({page(), pageSize()});
        AsyncCompletion<RowsPage> load;
        loads.append(load);
        if (!manual) {
            const qint64 total = totals.size() > 1 ? totals.takeFirst() : totals.first();
            load.complete(RowsPage{page(), pageSize(), total});
        }
        return load.wait();
    }

    qint64 totalOf(const RowsPage &rows) const override { return rows.total; }
    void onPageChanged() override { ++pageChanges; }
    bool canRead() const override { return readable; }
};

// Loads a list of 100 rows and moves to `page`.
void openPage(RowsViewModel &model, qint64 page, qint64 total = 100)
{
    // The refresh has to come first: goToPage refuses to move while nothing is loaded.
    model.totals = {total};
    runTask(model.refresh());
    runTask(model.goToPage(page));
    // On a mismatch QCOMPARE returns from this helper only, and the calling test runs on. For page
    // 1 the move above is refused as the current page, and the check still holds.
    QCOMPARE(model.page(), page);
    // Cleared last, so that the records cover just what the test does next and loads[0] is its
    // first load.
    model.requests.clear();
    model.loads.clear();
    model.pageChanges = 0;
}

QCoro::Task<> doneWrite()
{
    co_return;
}

} // namespace

class PagedResourceViewModelTest : public QObject
{
    Q_OBJECT

private slots:
    void lastPage_data()
    {
        QTest::addColumn<qint64>("total");
        QTest::addColumn<int>("pageSize");
        QTest::addColumn<qint64>("last");
        // 2147483648 is one more than a signed 32-bit int can hold, hence the 64-bit shift.
        constexpr qint64 maxPage = qint64(1) << 31;
        // A list without rows still has page 1, so the last page is never below 1.
        QTest::newRow("empty list") << qint64(0) << 10 << qint64(1);
        QTest::newRow("negative total") << qint64(-5) << 10 << qint64(1);
        QTest::newRow("one row") << qint64(1) << 10 << qint64(1);
        QTest::newRow("exactly one page") << qint64(10) << 10 << qint64(1);
        // A partly filled page counts as a page: 11 rows at 10 per page need 2.
        QTest::newRow("one row over") << qint64(11) << 10 << qint64(2);
        QTest::newRow("95 rows") << qint64(95) << 10 << qint64(10);
        // These rows fill exactly maxPage pages. One more row would need page maxPage + 1, which
        // is cut back to maxPage.
        QTest::newRow("at the clamp") << maxPage * 100 << 100 << maxPage;
        QTest::newRow("just beyond the clamp") << maxPage * 100 + 1 << 100 << maxPage;
        // Rounding up through total + pageSize - 1 would overflow with this total.
        QTest::newRow("largest total") << std::numeric_limits<qint64>::max() << 10 << maxPage;
    }

    void lastPage()
    {
        QFETCH(qint64, total);
        QFETCH(int, pageSize);
        QFETCH(qint64, last);
        QCOMPARE(RowsViewModel::lastPageFor(total, pageSize), last);
    }

    void pagesBeyondTheClampOfA32BitPageAreReachable()
    {
        RowsViewModel model;
        const qint64 maxPage = qint64(1) << 31;
        openPage(model, maxPage, std::numeric_limits<qint64>::max());
        QCOMPARE(model.page(), maxPage);
        // A target past the clamp is refused, and the model stays where it is.
        runTask(model.goToPage(maxPage + 1));
        QCOMPARE(model.page(), maxPage);
    }

    void refreshCorrectsThePageOfAShrunkList_data()
    {
        QTest::addColumn<qint64>("startPage");
        QTest::addColumn<QList<qint64>>("totals");
        QTest::addColumn<QList<qint64>>("loadedPages");

        // The start is page 10 of 100 rows. With 95 rows there are still 10 pages, so one load is
        // enough.
        QTest::newRow("page still there") << qint64(10) << QList<qint64>{95} << QList<qint64>{10};
        QTest::newRow("delete empties the last page") << qint64(10) << QList<qint64>{90} << QList<qint64>{10, 9};
        QTest::newRow("list emptied") << qint64(10) << QList<qint64>{0} << QList<qint64>{10, 1};
        // Page 10 answers 50 rows, so page 5 is loaded. That answers 25, so page 3 follows, and
        // with 25 rows again page 3 exists and the loading stops.
        QTest::newRow("list keeps shrinking")
            << qint64(10) << QList<qint64>{50, 25, 25} << QList<qint64>{10, 5, 3};
    }

    void refreshCorrectsThePageOfAShrunkList()
    {
        QFETCH(qint64, startPage);
        QFETCH(QList<qint64>, totals);
        QFETCH(QList<qint64>, loadedPages);
        RowsViewModel model;
        openPage(model, startPage);

        model.totals = totals;
        // One refresh includes all the follow-up loads, so its task ends only when the page fits
        // the total.
        runTask(model.refresh());
        QList<qint64> pages;
        for (const Request &request : model.requests)
            pages.append(request.page);
        QCOMPARE(pages, loadedPages);
        QCOMPARE(model.page(), loadedPages.last());
        QCOMPARE(model.data()->page, loadedPages.last());
        QVERIFY(!model.loading());
    }

    void aWriteReloadsWithThePageCorrection()
    {
        RowsViewModel model;
        openPage(model, 10, 95);
        // The write takes the list from 95 to 90 rows. Page 10 is reloaded first, turns out to be
        // past the end, and page 9 follows.
        model.totals = {90};
        QCOMPARE(runTask(model.mutate(doneWrite)), true);
        QCOMPARE(model.requests, (QList<Request>{{10, 10}, {9, 10}}));
        QCOMPARE(model.page(), 9);
        QVERIFY(!model.saving());
    }

    void failedLoadIsNotCorrected()
    {
        RowsViewModel model;
        openPage(model, 10);
        model.manual = true;
        // refresh() reaches fetch() before it returns, so the load it started is already in
        // `loads`.
        auto load = model.refresh();
        model.loads.last().fail(ApiFailure(QStringLiteral("网络不可用")));
        runTask(std::move(load));
        // A failure brings no new total to derive a last page from, so there is no second request
        // and the page stays.
        QCOMPARE(model.requests.size(), 1);
        QCOMPARE(model.page(), 10);
        QCOMPARE(model.error(), std::optional<QString>(QStringLiteral("网络不可用")));
    }

    void aNewerPagedRefreshStopsTheCorrectionOfAnOlderOne()
    {
        RowsViewModel model;
        openPage(model, 10);
        model.manual = true;
        auto older = model.refresh();
        // A listener reacting to the older answer starts a newer paged refresh
        // before the older one can look at the loaded page.
        QObject context;
        bool restarted = false;
        connect(&model, &ChangeNotifier::changed, &context, [&] {
            // The flag keeps the listener from starting a refresh on later notices too. The
            // loading check skips the notices sent while a load is still running.
            if (!restarted && !model.loading()) {
                restarted = true;
                detach(model.refresh(), "newer refresh");
            }
        });
        // 50 rows end at page 5, so the older refresh would go on to load page 5 if no newer one
        // had replaced it.
        model.loads[0].complete(RowsPage{10, 10, 50});
        runTask(std::move(older));
        QVERIFY(restarted);
        // Only the newer refresh loads: still page 10, since it has no answer yet.
        QCOMPARE(model.requests, (QList<Request>{{10, 10}, {10, 10}}));
        // Now the newer refresh learns of the 50 rows, moves to page 5 and starts the third load.
        // This happens within complete(), so the checks can follow at once.
        model.loads[1].complete(RowsPage{10, 10, 50});
        QCOMPARE(model.page(), 5);
        QCOMPARE(model.requests.size(), 3);
        model.loads[2].complete(RowsPage{5, 10, 50});
        QVERIFY(!model.loading());
    }

    void goToPageMovesAndLoads()
    {
        RowsViewModel model;
        openPage(model, 1, 95);
        runTask(model.goToPage(10));
        QCOMPARE(model.page(), 10);
        // One move gives one page notice and one load. 95 rows have 10 pages, so page 10 is the
        // last allowed target.
        QCOMPARE(model.pageChanges, 1);
        QCOMPARE(model.requests, (QList<Request>{{10, 10}}));
    }

    void goToPageRefusals_data()
    {
        QTest::addColumn<qint64>("total");
        QTest::addColumn<QString>("state");
        QTest::addColumn<qint64>("target");

        // Each row has one reason for refusal. With 95 rows the pages 1 to 10 exist, so 0 and 11
        // lie just outside, while page 2 would be accepted if the state did not forbid it.
        QTest::newRow("empty list has one page") << qint64(0) << "" << qint64(2);
        QTest::newRow("page zero") << qint64(95) << "" << qint64(0);
        QTest::newRow("beyond the last page") << qint64(95) << "" << qint64(11);
        QTest::newRow("current page") << qint64(95) << "" << qint64(1);
        QTest::newRow("while saving") << qint64(95) << "saving" << qint64(2);
        QTest::newRow("while loading") << qint64(95) << "loading" << qint64(2);
        QTest::newRow("without read permission") << qint64(95) << "unreadable" << qint64(2);
        QTest::newRow("nothing loaded") << qint64(95) << "unloaded" << qint64(2);
        QTest::newRow("disposed") << qint64(95) << "disposed" << qint64(2);
    }

    void goToPageRefusals()
    {
        QFETCH(qint64, total);
        QFETCH(QString, state);
        QFETCH(qint64, target);
        RowsViewModel model;
        model.totals = {total};
        if (state != QLatin1String("unloaded"))
            runTask(model.refresh());
        model.requests.clear();

        AsyncCompletion<void> write;
        // Filled only for their own state. They keep the open write or load alive until it is
        // ended after the checks.
        std::optional<QCoro::Task<bool>> saving;
        std::optional<QCoro::Task<>> loading;
        if (state == QLatin1String("saving"))
            saving.emplace(model.mutate([write] { return write.wait(); }, false));
        if (state == QLatin1String("loading")) {
            // Manual mode starts only now, because the first refresh above had to be answered at
            // once. The second refresh records a request of its own, which is cleared again so
            // that the list shows only what goToPage does.
            model.manual = true;
            loading.emplace(model.refresh());
            model.requests.clear();
        }
        if (state == QLatin1String("unreadable"))
            model.readable = false;
        if (state == QLatin1String("disposed"))
            model.dispose();

        runTask(model.goToPage(target));
        QCOMPARE(model.page(), 1);
        QCOMPARE(model.pageChanges, 0);
        QVERIFY(model.requests.isEmpty());

        // Ended only after the checks, so the model is still saving or loading while goToPage
        // runs. Page 1 fits any total, so a single answer finishes the open load.
        write.complete();
        if (saving)
            runTask(std::move(*saving));
        if (loading) {
            model.loads.last().complete(RowsPage{1, 10, total});
            runTask(std::move(*loading));
        }
    }

    void changePageSize_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("changes");
        QTest::newRow("a pager size") << 50 << true;
        QTest::newRow("largest pager size") << 100 << true;
        QTest::newRow("not a pager size") << 25 << false;
        QTest::newRow("zero") << 0 << false;
        QTest::newRow("the current size") << 10 << false;
    }

    void changePageSize()
    {
        QFETCH(int, size);
        QFETCH(bool, changes);
        RowsViewModel model;
        // Starting at page 5 makes the return to page 1 visible.
        openPage(model, 5);
        runTask(model.changePageSize(size));
        if (changes) {
            QCOMPARE(model.pageSize(), size);
            QCOMPARE(model.page(), 1);
            QCOMPARE(model.pageChanges, 1);
            // Size and page change together, so there is one load with both new values and not one
            // for each.
            QCOMPARE(model.requests, (QList<Request>{{1, size}}));
        } else {
            QCOMPARE(model.pageSize(), 10);
            QCOMPARE(model.page(), 5);
            QCOMPARE(model.pageChanges, 0);
            QVERIFY(model.requests.isEmpty());
        }
    }

    void changePageSizeWhileSavingDoesNothing()
    {
        RowsViewModel model;
        openPage(model, 5);
        AsyncCompletion<void> write;
        auto saving = model.mutate([write] { return write.wait(); }, false);
        // This task ends while the write is still open, so the refused change does not wait for
        // the save.
        runTask(model.changePageSize(50));
        QCOMPARE(model.pageSize(), 10);
        QCOMPARE(model.page(), 5);
        write.complete();
        QCOMPARE(runTask(std::move(saving)), true);
    }

    void constructorMayStartAtAnotherPagerSize_data()
    {
        QTest::addColumn<int>("initial");
        QTest::addColumn<int>("pageSize");
        QTest::newRow("twenty") << 20 << 20;
        QTest::newRow("thirty") << 30 << 30;
        QTest::newRow("not a pager size") << 15 << 10;
    }

    void constructorMayStartAtAnotherPagerSize()
    {
        QFETCH(int, initial);
        QFETCH(int, pageSize);
        RowsViewModel model(initial);
        QCOMPARE(model.pageSize(), pageSize);
        // The very first load already uses the starting size.
        runTask(model.refresh());
        QCOMPARE(model.requests, (QList<Request>{{1, pageSize}}));
    }

    void disposeDuringTheCorrectionStopsIt()
    {
        RowsViewModel model;
        openPage(model, 10);
        model.manual = true;
        // Created after openPage, so the notices of the setup are not counted.
        QSignalSpy spy(&model, &ChangeNotifier::changed);
        auto load = model.refresh();
        model.dispose();
        // 20 rows end at page 2, so a live model would load again. After dispose the late answer
        // causes neither a request nor a notice, yet the refresh task still ends.
        model.loads.last().complete(RowsPage{10, 10, 20});
        runTask(std::move(load));
        QCOMPARE(model.requests.size(), 1);
        QCOMPARE(model.page(), 10);
        QCOMPARE(spy.count(), 1); // only the loading notice before dispose
    }
};

// No widgets are involved, so an application object without a GUI is enough.
QTEST_GUILESS_MAIN(PagedResourceViewModelTest)
#include "tst_paged_resource_view_model.moc"
