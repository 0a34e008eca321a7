// Import progress events through the import view model with its dialog shown,
// against a subscriber that only reads the event's three fields, both measured
// in the same run. Reports "ratio" and the per-run milliseconds (target: the
// 10,000 events in at most 50 ms), and counts the dialog syncs of a repeated
// position (target: none).
#include "bench_server.h"
#include "finance/data/repositories/remote_finance_repository.h"
#include "finance/models/finance_import_view_model.h"
#include "finance/ui/finance_import_dialog.h"
#include "foundation/events/event_stream.h"
#include "foundation/http_api_client.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <chrono>
#include <memory>

using namespace quorvine::finance;
using quorvine::foundation::Json;
using quorvine::foundation::PickedFile;
using quorvine::foundation::SseEvent;

namespace {

// Rows of the plan, number of events and final position at once. The check that rowsDone() equals
// it after the last event relies on this.
constexpr int kEntries = 10000;

// An event stream without a connection: listen and cancel do nothing, and the benchmark emits
// eventReceived itself, so no network time enters the measurement.
class Events final : public quorvine::foundation::EventStream
{
public:
    void listen() override {}
    void cancel() override {}
};

//! Answers the import job calls of job 900 in the service's envelope: no
//! existing flows, the job running and never finishing.
class JobServer : public quorvine::bench::BenchServer
{
public:
    // Installs `answer` as the reply to requests without a route of their own. It is static and
    // keeps no state, so a reply depends on the request alone.
    JobServer() { otherwise(&answer); }

private:
    static Json answer(const quorvine::bench::BenchRequest &request)
    {
        if (request.path.endsWith("/flows/id"))
            return "900";
        if (request.path.endsWith("/import/check")) {
            Json data = Json::array();
            // The reply has one null for each row asked about, meaning that no flow exists for it
            // yet.
            for (std::size_t i = 0; i < Json::parse(request.body.toStdString()).at("rows").size(); ++i)
                data.push_back(nullptr);
            return data;
        }
        if (request.path.endsWith("/payload"))
            return nullptr;
        // Any other call gets the job's state: UPLOADING for a PUT, RUNNING otherwise. The
        // position stays 0, so only the emitted events can report progress.
        return Json{{"state", request.method == "PUT" ? "UPLOADING" : "RUNNING"}, {"position", 0}};
    }
};

//! Rows without trade numbers: no import keys, so no duplicate check.
QByteArray csvOfRows(int rows)
{
    QByteArray csv = "支付时间,类型,支付渠道,渠道交易号,金额(元),标题,付款方名称,收款方名称,收款方商户号\n";
    // The field after 微信 is the trade number and stays empty. The counter in the title is what
    // tells the rows apart.
    for (int i = 1; i <= rows; ++i)
        csv += "2026-01-05 08:30:00,收入,微信,,12.50,会费" + QByteArray::number(i) + ",会员,本公司,M1\n";
    return csv;
}

// Takes the place of the file picker and returns at once, so choosing a file needs no person.
QCoro::Task<QList<PickedFile>> pickedPlan()
{
    co_return QList<PickedFile>{{QStringLiteral("a.csv"), csvOfRows(kEntries)}};
}

QCoro::Task<> nothing(bool)
{
    co_return;
}

QCoro::Task<FinanceCategoryTree> noCategories(bool)
{
    co_return FinanceCategoryTree();
}

// Agrees immediately to whatever upload() asks before it goes on.
QCoro::Task<bool> yes(QList<qint64>)
{
    co_return true;
}

QCoro::Task<bool> saved(QString, QByteArray)
{
    co_return true;
}

// Replies and resumed coroutines arrive through the event loop, so waiting has to keep it turning.
// It gives up after 60 seconds, and the return value tells whether the condition was met.
bool settle(const std::function<bool()> &done)
{
    const QDeadlineTimer deadline(60000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

//! A view model whose job runs with a plan of kEntries rows, its dialog shown.
struct Running
{
    // The order of these members matters: the client needs the server's address and the repository
    // takes the client. Members are destroyed in reverse, so each goes before what it was built
    // from.
    JobServer server;
    quorvine::foundation::HttpApiClient client{server.baseUrl()};
    RemoteFinanceRepository repository{client, [](QString, QString) -> QCoro::Task<PickedFile> { co_return PickedFile{}; }};
    Events events;
    // Owned by this struct and deleted by hand in the destructor, once the dialog is gone.
    FinanceImportViewModel *model = nullptr;
    std::unique_ptr<FinanceImportDialog> dialog;

    Running()
    {
        FinanceImportServices services;
        services.repository = &repository;
        services.onUpdated = &nothing;
        services.canImport = [] { return true; };
        services.categories = &noCategories;
        services.pickFiles = &pickedPlan;
        services.saveFile = &saved;
        model = new FinanceImportViewModel(&events, std::move(services));
        dialog = std::make_unique<FinanceImportDialog>(model);
        dialog->show();
        // choose() runs detached, so the upload must wait until the stage is Selected. A timeout
        // is not reported here; the benchmark notices it when the stage is not Importing.
        quorvine::foundation::detach(model->choose(), "bench choose");
        settle([this] { return model->stage() == FinanceImportStage::Selected; });
        quorvine::foundation::detach(model->upload(&yes), "bench upload");
        settle([this] { return model->handedOver(); });
    }

    ~Running()
    {
        // The dialog was given the model's pointer, so it goes first. The event stream and the
        // repository are members and outlive the model, as they are destroyed after this body.
        dialog.reset();
        model->dispose();
        delete model;
    }
};

QList<SseEvent> progressEvents()
{
    QList<SseEvent> list;
    list.reserve(kEntries);
    // Positions rise from 1 to 10,000, so each event moves the progress on by one row.
    for (int position = 1; position <= kEntries; ++position)
        list.append(SseEvent(QStringLiteral("finance.import.progress"),
                             Json{{"jobId", "900"}, {"position", position}, {"total", kEntries}}));
    return list;
}

void BM_ImportProgressEvents(benchmark::State &state)
{
    const QList<SseEvent> list = progressEvents();
    double ours = 0;
    double baseline = 0;
    int runs = 0;
    // Stays at -1 if no iteration gets that far, so that an unmeasured run does not read as the
    // wanted 0.
    int repeatedSyncs = -1;
    bool ready = true;
    for (auto _ : state) {
        // Starting the server, the dialog and the upload takes far longer than the events and is
        // kept out of the benchmark's own time.
        state.PauseTiming();
        auto running = std::make_unique<Running>();
        ready = ready && running->model->stage() == FinanceImportStage::Importing;
        Events plain;
        qint64 seen = 0;
        QObject context;
        // The baseline reads the same three fields and adds them up so that the reads cannot be
        // dropped: the first event adds 1 + 10,000 + 3, the last being the length of "900".
        QObject::connect(&plain, &Events::eventReceived, &context, [&seen](const SseEvent &event) {
            const Json &data = event.data();
            seen += data.at("position").get<qint64>() + data.at("total").get<qint64>()
                    + qint64(data.at("jobId").get_ref<const std::string &>().size());
        });
        state.ResumeTiming();

        // Both loops go over the same prepared list, and no event loop is turned between the time
        // stamps, so what counts is the work done while each signal is emitted.
        const auto start = std::chrono::steady_clock::now();
        for (const SseEvent &event : list)
            emit running->events.eventReceived(event);
        const auto middle = std::chrono::steady_clock::now();
        for (const SseEvent &event : list)
            emit plain.eventReceived(event);
        const auto end = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(seen);

        state.PauseTiming();
        ours += std::chrono::duration<double>(middle - start).count();
        baseline += std::chrono::duration<double>(end - middle).count();
        ++runs;
        // Checked after the clock has stopped: if events had been ignored, the measured time would
        // be worthless. One failed run keeps `ready` false for good.
        ready = ready && running->model->rowsDone() == kEntries;
        // One position again and again moves nothing, so the dialog stays put.
        const int before = running->dialog->syncCount();
        for (int i = 0; i < kEntries; ++i)
            emit running->events.eventReceived(list.last());
        repeatedSyncs = running->dialog->syncCount() - before;
        // Torn down while timing is paused, so closing the dialog and the server does not count.
        running.reset();
        state.ResumeTiming();
    }
    if (!ready)
        state.SkipWithError("the import did not reach its running job");
    // The sums are in seconds over all runs: 0.09 s in three runs is reported as 30 ms.
    state.counters["ours_ms"] = 1000 * ours / runs;
    state.counters["baseline_ms"] = 1000 * baseline / runs;
    state.counters["ratio"] = baseline > 0 ? ours / baseline : 0;
    state.counters["limit_ms"] = 50;
    state.counters["repeated_syncs"] = repeatedSyncs;
}

} // namespace

BENCHMARK(BM_ImportProgressEvents)->Unit(benchmark::kMillisecond)->Iterations(3);
