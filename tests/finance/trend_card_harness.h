/*
 * Runs the finance view model against canned routes so that the trend card can be tested without a
 * real service. The constructor registers the routes and then builds the model; a test calls load
 * to refresh it and reads the recorded GET requests through asked. The trend and flow routes build
 * their answers from the query, while the overview and targets stay the same for every request.
 */
#pragma once

// The finance page's view model over the fake service for the trend card:
// its overview, a trend of whichever window is asked, empty flow lists and
// one day of targets, with the fixture's clock at 2026-03-15.

#include "finance/finance_screen_fixture.h"
#include "finance/models/categories/finance_icon_catalog.h"
#include "finance/models/flows/finance_detail_view_model.h"
#include "finance/models/flows/finance_view_model.h"
#include "finance/trend_targets_replies.h"

#include <QDate>

#include <memory>

namespace quorvine::testing {

namespace detail {
// A task that is already complete, for a callback that must return something to await.
inline QCoro::Task<> noWork()
{
    co_return;
}
} // namespace detail

//! A trend of the asked window with three buckets from its start, each
//! cash in 100 * (i + 1) and cash out 30.
inline FakeService::Handler trendsOfTheAskedWindow()
{
    return [](const RecordedRequest &request) {
        // The window and granularity are echoed from the query, so the answer fits whichever
        // period the card switches to.
        const QString start = request.queryValue(QStringLiteral("start_date"));
        foundation::Json trend = foundation::Json::object();
        trend["start_date"] = start.toStdString();
        trend["end_date"] = request.queryValue(QStringLiteral("end_date")).toStdString();
        trend["granularity"] = request.queryValue(QStringLiteral("granularity")).toStdString();
        trend["points"] = foundation::Json::array();
        // A start date that is missing or not in ISO form gives an invalid date, and the buckets
        // below then get empty dates.
        const QDate first = QDate::fromString(start, Qt::ISODate);
        // Buckets are consecutive days whatever the granularity, and are not cut off at end_date.
        for (int i = 0; i < 3; ++i) {
            foundation::Json point = foundation::Json::object();
            point["bucket_date"] = first.addDays(i).toString(Qt::ISODate).toStdString();
            point["cash_in_cent"] = 100 * (i + 1);
            point["cash_out_cent"] = 30;
            // Kept equal to cash in minus cash out: 70, 170 and 270 for the three buckets.
            point["net_cashflow_cent"] = 100 * (i + 1) - 30;
            point["movement_count"] = 1;
            trend["points"].push_back(point);
        }
        return FakeService::envelope(trend);
    };
}

struct TrendCardHarness : FinanceScreenFixture
{
    // Declared before `model`, which keeps a pointer to it: members are destroyed in reverse
    // order, so the catalog outlives the model.
    finance::FinanceIconCatalog catalog{repository};
    std::unique_ptr<finance::FinanceViewModel> model;

    explicit TrendCardHarness(bool canWrite = true)
    {
        // The routes are in place before the model exists, so its first request already finds an
        // answer.
        answer("GET", QStringLiteral("/finance/overview"), overviewFixture());
        service.on("GET", QStringLiteral("/api/finance/trends"), trendsOfTheAskedWindow());
        // Returns the asked page number and size with an empty list, so paging values match the
        // request.
        service.on("GET", QStringLiteral("/api/finance/flows"), [](const RecordedRequest &request) {
            return FakeService::envelope(financePageJson(foundation::Json::array(), 0,
                                                         request.queryValue(QStringLiteral("page_no")).toLongLong(),
                                                         request.queryValue(QStringLiteral("page_size")).toLongLong()));
        });
        service.on("GET", targetsPath,
                   FakeService::envelope(foundation::Json::array({targetJson("2026-03-02", 5000, 1000)})));
        finance::OperatingFinanceArguments arguments;
        arguments.canWriteFlows = canWrite;
        // Stays true when canWrite is false, which gives a user who may read flows but not change
        // them.
        arguments.canReadFlows = true;
        arguments.draftScope = QStringLiteral("3.8");
        arguments.drafts = &drafts;
        arguments.iconCatalog = &catalog;
        arguments.onChanged = [] { return detail::noWork(); };
        finance::FinanceServicesOptions options;
        options.clock = &clock;
        options.scheduler = &scheduler;
        model = std::make_unique<finance::FinanceViewModel>(repository, std::move(arguments), options);
    }

    // Disposes of the model while the catalog and the base fixture are still alive; the unique_ptr
    // deletes it afterwards.
    ~TrendCardHarness() { model->dispose(); }

    // The constructor does not refresh, so a test can adjust routes first and must call this
    // before it expects loaded data.
    void load() { runTask(model->refresh()); }
    QList<RecordedRequest> asked(const QString &path) const { return requestsTo("GET", path); }
};

} // namespace quorvine::testing
