// The user detail dialog over its view model, from the first load to the
// first painted frame, with 10,000 payment orders against 100 in the same
// run; then one refund status check that changes a single row, from the
// check to the repaint of what it invalidated, against that dialog's first
// paint.

#include "analytics/models/orvik_user_detail_view_model.h"
#include "analytics/ui/user_detail/orvik_user_detail_dialog.h"
#include "bench_support.h"
#include "orvik_memory_users.h"
#include "foundation/async/task.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>

#include <memory>
#include <stdexcept>

using namespace quorvine::analytics;
using namespace quorvine::bench;
using namespace quorvine::foundation;

namespace {

constexpr QSize windowSize(1200, 780);

QCoro::Task<bool> keep()
{
    co_return false;
}

void paint(QWidget &window)
{
    QCoreApplication::processEvents();
    QImage image(windowSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    window.render(&painter);
}

//! The dialog of a user with `repository`'s orders in a window, its first
//! frame painted. `changed` runs after that frame and answers the seconds of
//! its own work; the result is the seconds to the first frame, or those of
//! `changed` when it is given.
template<typename Changed = std::nullptr_t>
double openDetail(const std::shared_ptr<MemoryUsersRepository> &repository, Changed changed = nullptr)
{
    ManualScheduler scheduler;
    const double start = threadSeconds();
    auto *model = new OrvikUserDetailViewModel(repository, DomainId(QStringLiteral("11")), true, true, {}, {},
                                               scheduler);
    QWidget window;
    auto *dialog = new OrvikUserDetailDialog(model, [] { return keep(); }, &window);
    dialog->resize(windowSize);
    window.resize(windowSize);
    window.show();
    paint(window);
    double seconds = threadSeconds() - start;
    if (!model->data() || model->paymentsLoading() || model->paymentError())
        throw std::runtime_error("the detail did not load its orders");
    if constexpr (!std::is_same_v<Changed, std::nullptr_t>)
        seconds = changed(scheduler, window);
    delete dialog;
    model->dispose();
    delete model;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return seconds;
}

//! Counts the paint events of a widget and its children.
class PaintCounter final : public QObject
{
public:
    explicit PaintCounter(QWidget *widget)
    {
        widget->installEventFilter(this);
        for (QWidget *child : widget->findChildren<QWidget *>())
            child->installEventFilter(this);
    }

    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

//! The texts of a cell's labels, to tell that the shown row changed.
QStringList labelTexts(const QWidget &cell)
{
    QStringList texts;
    for (const QLabel *label : cell.findChildren<QLabel *>()) {
        if (label->isVisible())
            texts.append(label->text());
    }
    return texts;
}

//! Marks the first order with a refund in flight as refunded, then runs the
//! armed status check and lets the window repaint what it invalidated, as the
//! next frame of a shown window does (not a full render). Not timed: the
//! changed row's cell must show the refund and have been repainted.
double checkOneRow(const std::shared_ptr<MemoryUsersRepository> &repository, ManualScheduler &scheduler,
                   QWidget &window)
{
    const Json before = repository->row(0);
    Json row = before;
    row["refund_pending"] = false;
    row["refund_status"] = "SUCCESS";
    row["status"] = "FULLY_REFUNDED";
    row["refund_cent"] = row["amount_cent"];
    repository->changeRow(0, std::move(row));
    auto *cell = window.findChild<QWidget *>(QStringLiteral("payment-channel-") +
                                             QString::fromStdString(before["id"].get<std::string>()));
    if (!cell || !labelTexts(*cell).contains(QStringLiteral("正在退款")))
        throw std::runtime_error("the pending row is not shown");
    // Events left from the first frame are not the check's.
    QCoreApplication::processEvents();
    PaintCounter counter(cell);
    const double start = threadSeconds();
    scheduler.fire();
    QCoreApplication::processEvents();
    const double seconds = threadSeconds() - start;
    repository->restoreRow(0);
    if (!labelTexts(*cell).contains(QStringLiteral("已退款")) || counter.paints == 0)
        throw std::runtime_error("the changed row was not repainted");
    return seconds;
}

void BM_OrvikDetailOrders(benchmark::State &state)
{
    // Held pages: the first paint measures the dialog, not the building of its orders.
    auto hundred = std::make_shared<MemoryUsersRepository>(100, MemoryUsersRepository::Pages::Held);
    auto many = std::make_shared<MemoryUsersRepository>(10000, MemoryUsersRepository::Pages::Held);
    // Fonts, styles and glyph caches warm up over the first builds.
    for (int i = 0; i < 2; ++i) {
        openDetail(hundred);
        openDetail(many);
    }
    double small = 0;
    double large = 0;
    for (auto _ : state) {
        small += openDetail(hundred);
        large += openDetail(many);
    }
    const double runs = double(std::max<std::int64_t>(state.iterations(), 1));
    state.counters["ms_100_orders"] = small / runs * 1000;
    state.counters["ms_10000_orders"] = large / runs * 1000;
    state.counters["ratio"] = large / small;
    state.counters["limit"] = 2;
}
BENCHMARK(BM_OrvikDetailOrders)->Unit(benchmark::kMillisecond);

void BM_OrvikDetailRowChange(benchmark::State &state)
{
    auto repository = std::make_shared<MemoryUsersRepository>(100);
    openDetail(repository);
    double first = 0;
    double change = 0;
    for (auto _ : state) {
        first += openDetail(repository);
        change += openDetail(repository, [&](ManualScheduler &scheduler, QWidget &window) {
            return checkOneRow(repository, scheduler, window);
        });
    }
    state.counters["ratio"] = change / first;
    state.counters["limit"] = 0.1;
}
BENCHMARK(BM_OrvikDetailRowChange)->Unit(benchmark::kMillisecond);

} // namespace
