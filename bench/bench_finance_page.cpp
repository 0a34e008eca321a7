// The business-flow page against a baseline measured in the same run: the
// page over loaded data (15 trend buckets, 100 rows on each side, a catalog
// of 500 icons) built and painted for the first time, against the same page
// over empty lists (limit 2). And precaching 500 distinct 64 x 64 icons over
// TLS against 500 plain GETs of the same files run 4 at a time (limit 1.5),
// with the resident growth of the precache above the plain GETs' over the
// decoded bytes the cache keeps (limit 1.5).
#include "bench_server.h"
#include "bench_support.h"
#include "finance/data/repositories/remote_finance_repository.h"
#include "finance/models/categories/finance_icon_catalog.h"
#include "finance/models/flows/finance_detail_view_model.h"
#include "finance/models/flows/finance_flows_view_model.h"
#include "finance/models/flows/finance_view_model.h"
#include "finance/ui/overview/finance_view.h"
#include "foundation/http_api_client.h"
#include "foundation/network/image_cache.h"
#include "support/test_certificate.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPixmap>
#include <QSslConfiguration>
#include <QSslServer>
#include <QSslSocket>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <functional>

#include <memory>

using namespace quorvine::finance;
using quorvine::bench::BenchRequest;
using quorvine::bench::BenchServer;
using quorvine::foundation::Json;
using quorvine::foundation::PickedFile;

namespace {

//! Serves PNG bytes by path over TLS with the process's throw-away
//! certificate; connections are kept open between requests.
class IconServer : public QObject
{
public:
    // Draws and encodes the icons up front, so that answering a request costs a lookup and a write
    // while the benchmarks are timing.
    explicit IconServer(int count)
    {
        for (int i = 1; i <= count; ++i) {
            QImage image(64, 64, QImage::Format_ARGB32);
            // Hue, saturation and value repeat at different lengths, and the number is drawn on
            // top, so the files differ: icons 1 and 361 share hue 7 but have saturations 81 and
            // 101.
            image.fill(QColor::fromHsv(i * 7 % 360, 80 + i % 170, 120 + i % 130));
            QPainter painter(&image);
            painter.setPen(Qt::white);
            painter.drawText(image.rect(), Qt::AlignCenter, QString::number(i));
            // The painter must let go of the image before it is saved.
            painter.end();
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
            // The key is the request path as it stands in the request line, "/icons/1.png" for the
            // first icon, so a request needs no parsing beyond splitting that line.
            _files.insert("/icons/" + QByteArray::number(i) + ".png", bytes);
        }
        const auto &certificate = quorvine::testing::TestCertificate::shared();
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificate(certificate.certificate());
        configuration.setPrivateKey(certificate.key());
        // Set before listening, so that the first connection already finds the certificate and
        // key.
        _server.setSslConfiguration(configuration);
        // No port is given, so the system picks a free one; url() reads it back and is meaningful
        // from here on.
        _server.listen(QHostAddress::LocalHost);
        connect(&_server, &QSslServer::pendingConnectionAvailable, this, [this] {
            // One signal can stand for several waiting connections, so the loop takes them until
            // none is left.
            while (auto *socket = qobject_cast<QSslSocket *>(_server.nextPendingConnection())) {
                // Each connection has its own buffer, kept alive by the readyRead handler that
                // shares it. It carries the part of a request that has arrived so far from one
                // read to the next.
                auto buffer = std::make_shared<QByteArray>();
                connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
                connect(socket, &QSslSocket::readyRead, socket, [this, socket, buffer] {
                    *buffer += socket->readAll();
                    // A read may bring half a request or several at once. Each complete header
                    // block is answered and removed, and an unfinished tail waits for the next
                    // read. The blank line ends the request because a GET carries no body.
                    for (qsizetype end; (end = buffer->indexOf("\r\n\r\n")) >= 0;) {
                        const QByteArray line = buffer->left(buffer->indexOf("\r\n"));
                        buffer->remove(0, end + 4);
                        // "GET /icons/7.png HTTP/1.1" gives "/icons/7.png". A line without a
                        // second word gives an empty path, which is not among the files and so
                        // ends in the 404 below.
                        const QByteArray path = line.split(' ').value(1);
                        const auto found = _files.constFind(path);
                        if (found == _files.constEnd()) {
                            // The zero length tells the client that the answer is complete, so the
                            // connection can serve its next request.
                            socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
                            continue;
                        }
                        socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: "
                                      + QByteArray::number(found->size()) + "\r\n\r\n" + *found);
                    }
                });
            }
        });
    }

    QString url(int i) const
    {
        return QStringLiteral("https://127.0.0.1:%1/icons/%2.png").arg(_server.serverPort()).arg(i);
    }
    QSslCertificate certificate() const { return quorvine::testing::TestCertificate::shared().certificate(); }
    QByteArray certificatePem() const { return quorvine::testing::TestCertificate::shared().certificatePem(); }

private:
    QSslServer _server;
    QHash<QByteArray, QByteArray> _files;
};

// flowJson repeats this number as a literal for its icon ids; change the two together, or flows
// may name icons that the catalog lacks.
constexpr int iconCount = 500;

// Runs the event loop until `done` holds or 60 seconds have passed. It does not report which of
// the two happened, so callers look at the counts they waited for.
template<typename Done>
void spinUntil(Done done)
{
    const QDeadlineTimer deadline(60000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
}

// Trusts the icon server's own certificate, which the system's authorities do not vouch for. The
// four downloads at a time match the four chains in plainGets; with different numbers the two
// timings would no longer compare like with like.
quorvine::foundation::ImageCacheOptions trustingOptions(const IconServer &icons)
{
    quorvine::foundation::ImageCacheOptions options;
    options.maxConcurrentDownloads = 4;
    options.download.trustedCertificates = {icons.certificatePem()};
    return options;
}

Json flowJson(qint64 id, const char *side)
{
    Json flow = Json::object();
    flow["id"] = std::to_string(id);
    flow["category_id"] = "5";
    flow["finance_type"] = side;
    flow["category_code"] = "RENT";
    flow["category_name"] = "房租";
    flow["payment_channel"] = "ALIPAY";
    flow["title"] = "办公室房租 " + std::to_string(id);
    flow["reimbursement_status"] = "NO_NEED";
    flow["tax_status"] = "PENDING";
    flow["invoice_status"] = "COMPLETED";
    flow["amount"] = 1250000 + id;
    // Keeps the id between 1 and 500, the range the icon list serves: flow 1 asks for icon 2 and
    // flow 100 for icon 101.
    flow["icon_asset_id"] = std::to_string(1 + id % 500);
    flow["paid_at"] = "2026-03-01T02:00:00Z";
    flow["updated_at"] = "2026-03-02T02:00:00Z";
    return flow;
}

Json trendJson()
{
    Json points = Json::array();
    for (int month = 1; month <= 15; ++month) {
        // Carries months past December into the next year: month 12 gives 2025-12-01 and month 13
        // gives 2026-01-01. The fifteenth is 2026-03-01, inside the range stated below.
        const int year = 2025 + (month - 1) / 12;
        const int inYear = 1 + (month - 1) % 12;
        char date[32];
        std::snprintf(date, sizeof date, "%04d-%02d-01", year, inYear);
        points.push_back({{"bucket_date", date}, {"cash_in_cent", 100000 + month * 7919},
                          {"cash_out_cent", 60000 + month * 3301}, {"net_cashflow_cent", 40000},
                          {"movement_count", 3}});
    }
    return Json{{"start_date", "2025-01-01"}, {"end_date", "2026-03-31"}, {"granularity", "MONTH"},
                {"points", points}};
}

//! The finance service of one page: `rows` flows on each side.
struct World
{
    // Members are built in this order and destroyed in reverse. The client needs the server's
    // address, the repository the client, the catalog the repository, and the image cache the icon
    // server's certificate. The model comes last, so it goes before the things it refers to.
    BenchServer server;
    quorvine::foundation::HttpApiClient client{server.baseUrl()};
    RemoteFinanceRepository repository{client,
                                       [](QString, QString) -> QCoro::Task<PickedFile> { co_return PickedFile{}; }};
    FinanceIconCatalog catalog{repository};
    IconServer icons{iconCount};
    quorvine::foundation::ImageCache images{trustingOptions(icons)};
    std::unique_ptr<FinanceViewModel> model;

    // Registers the answers, then loads the model until both lists have their rows or 20 seconds
    // are over. A failed or late load does not throw, so the benchmark checks the row counts
    // itself.
    explicit World(int rows)
    {
        server.on("GET", QStringLiteral("/finance/overview"), [](const BenchRequest &) {
            return Json::parse(R"({"currency": "CNY", "start_date": "2026-01-01", "end_date": "2026-12-31",
                "cash_in_cent": 123456789, "cash_out_cent": 2345678, "net_cashflow_cent": 121111111})");
        });
        server.on("GET", QStringLiteral("/finance/trends"), [](const BenchRequest &) { return trendJson(); });
        // With no rows the loop ends at once and the catalog is empty as well, so the baseline
        // page has neither flows nor icons.
        server.on("GET", QStringLiteral("/finance/icons"), [this, rows](const BenchRequest &) {
            Json list = Json::array();
            for (int i = 1; rows > 0 && i <= iconCount; ++i)
                list.push_back({{"id", std::to_string(i)}, {"url", icons.url(i).toStdString()}});
            return list;
        });
        // Pages as asked: the reader checks the page's number and size
        // against its request and the rows against the total.
        server.on("GET", QStringLiteral("/finance/flows"), [rows](const BenchRequest &request) {
            const QByteArray side = request.queryValue("side");
            // A missing or unreadable number converts to 0 and is raised to 1, which keeps the
            // slice below valid.
            const qint64 pageNo = std::max<qint64>(1, request.queryValue("page_no").toLongLong());
            const qint64 pageSize = std::max<qint64>(1, request.queryValue("page_size").toLongLong());
            Json items = Json::array();
            // Cuts the asked page out of 1 to `rows`: page 2 of size 20 covers rows 21 to 40. The
            // upper bound stops at the total, so a page past the end comes back empty.
            for (qint64 i = (pageNo - 1) * pageSize + 1; i <= std::min<qint64>(rows, pageNo * pageSize); ++i)
                items.push_back(flowJson(i, side == "INCOME" ? "INCOME" : "OUTCOME"));
            Json page = Json::object();
            page["items"] = std::move(items);
            page["total"] = rows;
            page["page_no"] = pageNo;
            page["page_size"] = pageSize;
            return page;
        });
        server.otherwise([](const BenchRequest &) { return Json::array(); });
        OperatingFinanceArguments arguments;
        arguments.canReadFlows = true;
        arguments.canWriteFlows = true;
        arguments.draftScope = QStringLiteral("1.1");
        arguments.iconCatalog = &catalog;
        arguments.onChanged = []() -> QCoro::Task<> { co_return; };
        model = std::make_unique<FinanceViewModel>(repository, std::move(arguments), FinanceServicesOptions{});
        bool done = false;
        // Takes the model and the flag as parameters because a coroutine copies those into its
        // frame, while captures would stay in the lambda object. Exceptions are swallowed so that
        // the flag is set on failure too.
        const auto run = [](FinanceViewModel *model, bool *flag) -> QCoro::Task<> {
            try {
                co_await model->initialize();
            } catch (...) {
            }
            *flag = true;
        };
        run(model.get(), &done);
        const QDeadlineTimer deadline(20000);
        // The end of initialize() is not enough: both first pages must be there as well. After a
        // failed load this therefore waits until the deadline.
        while ((!done || model->loading() || !model->income().page() || !model->expense().page())
               && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
        // The lists show a page at first; the rest comes as a reader scrolls.
        for (FinanceFlowsViewModel *list : {&model->income(), &model->expense()}) {
            // Shares the 20 seconds with the first load, so a slow start leaves less time for the
            // further pages.
            while (list->page() && list->hasMore() && !deadline.hasExpired()) {
                const qsizetype before = list->page()->items.size();
                bool more = false;
                const auto next = [](FinanceFlowsViewModel *list, bool *flag) -> QCoro::Task<> {
                    try {
                        co_await list->loadMore();
                    } catch (...) {
                    }
                    *flag = true;
                };
                next(list, &more);
                while ((!more || list->loadingMore()) && !deadline.hasExpired())
                    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
                // If loadMore() brought no new rows, asking again could repeat until the deadline,
                // so this list is given up.
                if (list->page()->items.size() == before)
                    break;
            }
        }
    }

    ~World() { model->dispose(); }

    //! Shows the page once so that it precaches the catalog's icons at the
    //! size it draws them, and waits until the cache holds them all.
    void cacheIcons()
    {
        {
            // The inner block ends the view's life before the events below are handled. The
            // pictures stay, because the cache belongs to the World and not to the view.
            FinanceView view(model.get(), new QLabel(QStringLiteral("经营收支")), {}, &images);
            view.resize(1200, 900);
            view.show();
            // Waits for the entries and for both download counts to reach zero, so that no
            // transfer is still running during the paints timed later. The wait can time out; the
            // caller checks entryCount() afterwards.
            spinUntil([&] { return images.entryCount() >= iconCount && images.activeDownloads() == 0
                                   && images.queuedDownloads() == 0; });
        }
        QCoreApplication::processEvents();
    }

    //! Seconds from building the page to its first paint; taking it down
    //! afterwards is not part of it.
    double firstPaintSeconds()
    {
        // The clock starts before the view is constructed. grab() lays out and paints
        // synchronously without showing the window, so the time covers construction, layout and
        // painting, and it is read before the view is taken down.
        const auto start = quorvine::bench::Clock::now();
        auto view = std::make_unique<FinanceView>(model.get(), new QLabel(QStringLiteral("经营收支")),
                                                  FinanceViewEntries{}, &images);
        view->resize(1200, 900);
        const QPixmap shot = view->grab();
        const double seconds = std::chrono::duration<double>(quorvine::bench::Clock::now() - start).count();
        benchmark::DoNotOptimize(shot.cacheKey());
        view.reset();
        // Objects handed to deleteLater during the teardown are deleted here; left queued, they
        // could be deleted inside a later timed run.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return seconds;
    }
};

void BM_FinancePageFirstPaint(benchmark::State &state)
{
    World empty(0);
    World loaded(100);
    // A list without a page gives -1, which sets a failed load apart from a loaded list of no
    // rows.
    const auto rowsOf = [](FinanceFlowsViewModel &list) { return list.page() ? list.page()->items.size() : -1; };
    if (rowsOf(loaded.model->income()) != 100 || rowsOf(loaded.model->expense()) != 100) {
        qWarning("bench: page %d loading %d error %s", loaded.model->income().page().has_value(), loaded.model->loading(),
                 qPrintable(loaded.model->income().error().value_or(QStringLiteral("-"))));
        state.SkipWithError("the page's lists did not load");
        return;
    }
    // Done before any timing, so that the loaded page paints with its icons at hand and the
    // downloads stay out of the figures.
    loaded.cacheIcons();
    if (loaded.images.entryCount() < iconCount) {
        qWarning("bench: %d icons cached", loaded.images.entryCount());
        state.SkipWithError("the page's icons were not cached");
        return;
    }
    double baseline = std::numeric_limits<double>::max();
    // Ten runs, as many as the iterations registered below, so both minimums are drawn from
    // equally many tries.
    for (int i = 0; i < 10; ++i)
        baseline = std::min(baseline, empty.firstPaintSeconds());
    double fastest = std::numeric_limits<double>::max();
    // The ratio comes from the seconds the method returns. The benchmark's own time per iteration
    // also includes taking the view down.
    for (auto _ : state)
        fastest = std::min(fastest, loaded.firstPaintSeconds());
    state.counters["ratio"] = fastest / baseline;
    state.counters["limit"] = 2.0;
    state.counters["baseline_ms"] = baseline * 1000;
}
BENCHMARK(BM_FinancePageFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(10);

//! The 500 files fetched with plain GETs, 4 at a time, the bodies dropped.
//! Returns the count of bodies that arrived whole.
int plainGets(const IconServer &icons)
{
    // Local to the call, so each run opens its own connections and pays for its own TLS
    // handshakes.
    QNetworkAccessManager manager;
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.addCaCertificate(icons.certificate());
    int next = 1;
    int finished = 0;
    int received = 0;
    // Each finished reply starts the next request, so four first calls keep at most four in
    // flight. They take icons 1 to 4, the first to finish takes icon 5, and once `next` is 501 a
    // chain ends. It is a std::function so that the reply's handler can call it again.
    std::function<void()> start = [&] {
        if (next > iconCount)
            return;
        QNetworkRequest request(QUrl(icons.url(next++)));
        request.setSslConfiguration(configuration);
        QNetworkReply *reply = manager.get(request);
        QObject::connect(reply, &QNetworkReply::finished, reply, [&, reply] {
            // A failed or empty reply is left out of `received` but still counts as finished, so
            // the wait ends and the caller sees the shortfall. The body is read to test it and
            // then dropped.
            if (reply->error() == QNetworkReply::NoError && !reply->readAll().isEmpty())
                ++received;
            ++finished;
            // The reply is still emitting its signal here, so it must not be deleted directly.
            reply->deleteLater();
            start();
        });
    };
    for (int i = 0; i < 4; ++i)
        start();
    spinUntil([&] { return finished == iconCount; });
    return received;
}

//! The 500 files precached into `cache`; returns the count it holds.
int precacheAll(const IconServer &icons, quorvine::foundation::ImageCache &cache)
{
    for (int i = 1; i <= iconCount; ++i)
        cache.precache(icons.url(i), QSize(64, 64));
    // Idle downloads alone would not show that the pictures are stored, so the entry count must
    // match too. If an icon fails, the count stays short and the wait runs to its deadline.
    spinUntil([&] { return cache.activeDownloads() == 0 && cache.queuedDownloads() == 0
                           && cache.entryCount() == iconCount; });
    return cache.entryCount();
}

// Runs each side once untimed, which proves that the files arrive and takes first-use costs out of
// the timing. Then it times both against the same server, and last it compares their memory
// growth.
void BM_FinancePageIconPrecache(benchmark::State &state)
{
    IconServer icons(iconCount);
    if (plainGets(icons) != iconCount) {
        state.SkipWithError("the plain GETs did not all arrive");
        return;
    }
    {
        quorvine::foundation::ImageCache cache(trustingOptions(icons));
        if (precacheAll(icons, cache) != iconCount) {
            state.SkipWithError("the cache did not hold every icon");
            return;
        }
    }
    const double baseline = quorvine::bench::fastestSeconds([&] { benchmark::DoNotOptimize(plainGets(icons)); }, 5);
    quorvine::bench::measureAgainst(state, baseline, 1.5, [&] {
        // A new cache for each run; one that already held the icons would have nothing to
        // download.
        quorvine::foundation::ImageCache cache(trustingOptions(icons));
        benchmark::DoNotOptimize(precacheAll(icons, cache));
    });
    state.counters["baseline_ms"] = baseline * 1000;

    // Plain GETs of the same files show what the transfers themselves add to memory, which is
    // taken off the precache's growth below.
    const double plainGrowth = quorvine::bench::residentGrowthMegabytes([&] { plainGets(icons); });
    qint64 kept = 0;
    const double precacheGrowth = quorvine::bench::residentGrowthMegabytes([&] {
        quorvine::foundation::ImageCache cache(trustingOptions(icons));
        precacheAll(icons, cache);
        // Read while the cache still exists; it is gone when the lambda returns.
        kept = cache.currentBytes();
    });
    const double keptMegabytes = double(kept) / (1024 * 1024);
    state.counters["decoded_mb"] = keptMegabytes;
    // At four bytes a pixel, 500 icons of 64 x 64 come to 8,192,000 bytes, about 7.8 MB. A growth
    // of 12 MB against 2 MB for the plain GETs would then give 10 / 7.8, about 1.28, under the
    // limit.
    state.counters["growth_ratio"] = (precacheGrowth - plainGrowth) / keptMegabytes;
    state.counters["growth_limit"] = 1.5;
}
BENCHMARK(BM_FinancePageIconPrecache)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
