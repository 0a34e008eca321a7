// A new flow with ten proof files of 30 MiB sent in its one submission,
// against HttpApiClient::putBytes of the same 300 MiB, both to the bench
// server, which counts the bodies without keeping them. Reports "ratio" of
// the times (limit 1.2) and "growth_ratio": the peak resident growth counted
// from before the files exist, over the files' bytes (limit 1.3).
#include "bench_server.h"
#include "bench_support.h"
#include "finance/data/repositories/remote_finance_repository.h"
#include "finance/models/flows/finance_flow_editor.h"
#include "foundation/http_api_client.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <algorithm>
#include <limits>
#include <memory>

using namespace quorvine::finance;
using quorvine::bench::BenchRequest;
using quorvine::bench::BenchServer;
using quorvine::foundation::Json;
using quorvine::foundation::PickedFile;

namespace {

// 30 MiB is 31,457,280 bytes. Ten files make 314,572,800, which is also the size of the single
// baseline body.
constexpr qsizetype kFileBytes = 30 * 1024 * 1024;
constexpr int kFiles = 10;

// Answers every submission with the same stored flow, whatever was sent. Its values follow the
// draft from expense(), for instance amount 1250 for "12.50".
Json savedFlow(const BenchRequest &)
{
    return Json::parse(R"({
        "id": "900", "tenant_id": "3", "finance_type": "OUTCOME", "category_code": "RENT", "payment_channel": "ALIPAY",
        "title": "房租", "amount": 1250, "payer_id": "2088001", "payee_name": "房东",
        "reimbursement_status": "", "tax_status": "", "invoice_status": "",
        "paid_at": "2026-03-01T02:00:00Z", "updated_at": "2026-03-01T02:00:00Z", "created_at": "2026-03-01T02:00:00Z",
        "payment_asset_ids": [], "invoice_asset_ids": [], "reimbursement_asset_ids": []
    })");
}

Json nothing(const BenchRequest &)
{
    return nullptr;
}

// Pumps the event loop until the task ends or ten minutes have passed. Exceptions are swallowed,
// so success has to be read from the editor, through saved().
template<typename T>
void settle(QCoro::Task<T> task)
{
    auto done = std::make_shared<bool>(false);
    const auto finish = [](QCoro::Task<T> running, std::shared_ptr<bool> flag) -> QCoro::Task<> {
        try {
            co_await std::move(running);
        } catch (...) {
        }
        *flag = true;
    };
    finish(std::move(task), done);
    const QDeadlineTimer deadline(600000);
    while (!*done && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
}

// Allocates a separate buffer for each file and fills it with its own letter, 'a' for the first
// and 'j' for the tenth, so the files share no memory and really take up 300 MiB.
QList<PickedFile> proofFiles()
{
    QList<PickedFile> files;
    for (int i = 0; i < kFiles; ++i)
        files.append(PickedFile{QStringLiteral("凭证%1.pdf").arg(i + 1), QByteArray(kFileBytes, char('a' + i))});
    return files;
}

// Holds the list through its own shared pointer. The returned copy is cheap, because QList and
// QByteArray share their data until one side changes it.
QCoro::Task<QList<PickedFile>> picked(std::shared_ptr<QList<PickedFile>> files)
{
    co_return *files;
}

QCoro::Task<> savedNothing()
{
    co_return;
}

FinanceFlowDraft expense()
{
    FinanceFlowDraft draft;
    draft.recordType = QStringLiteral("OUTCOME");
    draft.category = QStringLiteral("RENT");
    draft.channel = QStringLiteral("ALIPAY");
    draft.title = QStringLiteral("房租");
    draft.amount = QStringLiteral("12.50");
    draft.paidAt = QStringLiteral("2026-03-01 10:00:00");
    draft.payerId = QStringLiteral("2088001");
    draft.payeeName = QStringLiteral("房东");
    return draft;
}

// The server is declared first, then the client that needs its address, then the repository that
// is given the client.
struct Service
{
    BenchServer server;
    quorvine::foundation::HttpApiClient client{server.baseUrl()};
    RemoteFinanceRepository repository{client,
                                       [](QString, QString) -> QCoro::Task<PickedFile> { co_return PickedFile{}; }};

    Service()
    {
        server.countBodies("PUT", QStringLiteral("/finance/flows/submissions"), &savedFlow);
        server.countBodies("PUT", QStringLiteral("/bench/bytes"), &nothing);
    }

    //! A new flow's editor holding `files` as pending payment proofs.
    std::unique_ptr<FinanceFlowEditor> editorWith(QList<PickedFile> files)
    {
        // Kept behind a shared pointer so that the picker callback can be copied and still refer
        // to the same list after this function has returned.
        auto shared = std::make_shared<QList<PickedFile>>(std::move(files));
        FinanceFlowEditorOptions options;
        options.repository = &repository;
        options.onSaved = &savedNothing;
        options.canWrite = [] { return true; };
        options.recordType = QStringLiteral("OUTCOME");
        options.pickAttachments = [shared] { return picked(shared); };
        auto editor = std::make_unique<FinanceFlowEditor>(std::move(options));
        // Waits until the picker's files have been taken in, so the caller gets an editor that is
        // ready to submit.
        settle(editor->uploadProof(FinanceProofKind::payment));
        return editor;
    }
};

void BM_FlowSubmissionOf300MiB(benchmark::State &state)
{
    Service service;
    double baseline = std::numeric_limits<double>::max();
    {
        // Lives only in this block, so the 300 MiB of the baseline body are released before any
        // proof files are created.
        const QByteArray bytes(kFileBytes * kFiles, 'z');
        for (int run = 0; run < 3; ++run) {
            const auto start = quorvine::bench::Clock::now();
            settle(service.client.putBytes(QStringLiteral("/bench/bytes"), bytes));
            baseline = std::min(baseline,
                                std::chrono::duration<double>(quorvine::bench::Clock::now() - start).count());
        }
    }

    double fastest = std::numeric_limits<double>::max();
    bool sent = true;
    for (auto _ : state) {
        state.PauseTiming();
        // The files and the editor are prepared while the timer is paused. The clock that feeds
        // the ratio starts later, just before the submission.
        auto editor = service.editorWith(proofFiles());
        state.ResumeTiming();
        const auto start = quorvine::bench::Clock::now();
        settle(editor->submit(expense()));
        fastest = std::min(fastest, std::chrono::duration<double>(quorvine::bench::Clock::now() - start).count());
        if (!editor->saved()) {
            // Picks one message to print: the request error if there is one, then the form error,
            // then the first field error, or an empty text if none is set.
            const QString why = editor->requestError().value_or(editor->formError().value_or(
                editor->fieldErrors().isEmpty() ? QString() : editor->fieldErrors().first()));
            qWarning("flow not saved: %s", qPrintable(why));
        }
        // Remembers a failure from any iteration, since a submission that ended early would
        // otherwise supply the fastest time.
        sent = sent && editor->saved();
        state.PauseTiming();
        editor->dispose();
        editor.reset();
        state.ResumeTiming();
    }

    bool grownSent = false;
    // The files are created inside the measured call, so their own 300 MiB count as growth. A
    // ratio near 1 therefore means that sending needed hardly any memory beyond the files.
    const double growth = quorvine::bench::residentGrowthMegabytes([&] {
        auto editor = service.editorWith(proofFiles());
        settle(editor->submit(expense()));
        grownSent = editor->saved();
        editor->dispose();
    });
    if (!sent || !grownSent)
        state.SkipWithError("the flow was not saved");
    state.counters["ratio"] = fastest / baseline;
    state.counters["limit"] = 1.2;
    // Divides megabytes by megabytes: the files come to 300, so a growth of 360 gives 1.2, and the
    // limit of 1.3 allows 390.
    state.counters["growth_ratio"] = growth / (double(kFileBytes) * kFiles / (1024.0 * 1024.0));
    state.counters["growth_limit"] = 1.3;
}

} // namespace

BENCHMARK(BM_FlowSubmissionOf300MiB)->Unit(benchmark::kMillisecond)->Iterations(3);
