/*
 * Registers four samples of the marketing screen: three with different read and write rights, and
 * one with a write still running. A fake repository answers the list at once from fixed rows,
 * while its writes wait on a gate. screenOf() fills that repository, starts the model's load,
 * builds the view and, if asked, starts a write. Destroying the view takes the rest down with it,
 * so a sample needs no other cleanup.
 */
#include "gallery_registry.h"

#include "foundation/admin_password.h"
#include "foundation/async/async_completion.h"
#include "foundation/async/task.h"
#include "foundation/failure.h"
#include "marketing/data/repositories/marketing_repository.h"
#include "marketing/models/marketing_view_model.h"
#include "marketing/ui/kols/marketing_view.h"

#include <QLabel>

#include <memory>

using namespace quorvine::foundation;
using namespace quorvine::marketing;

namespace {

template<typename T>
QCoro::Task<T> unused()
{
    // The co_return below makes this a coroutine, so the exception is kept in the task and reaches
    // whoever awaits it instead of leaving the call. T must be default constructible.
    throw StateFailure(QStringLiteral("not shown in the gallery"));
    co_return T{};
}

QCoro::Task<MarketingPage<Kol>> pageNow(MarketingPage<Kol> page)
{
    co_return page;
}

// The gate is taken by value, so the coroutine frame holds its own handle while it is suspended.
QCoro::Task<> heldUntil(AsyncCompletion<void> gate)
{
    co_await gate.wait();
}

//! KOLs from fixed data, and writes that last as long as the sample.
class SampleMarketing final : public MarketingRepository
{
public:
    MarketingPage<Kol> page;
    AsyncCompletion<void> gate;

    QCoro::Task<qint64> withdrawTaskSummary() override { return unused<qint64>(); }
    QCoro::Task<MarketingPage<Kol>> list(int, int, QString, std::optional<KolSortField>, bool) override
    {
        return pageNow(page);
    }
    QCoro::Task<MarketingPage<KolCandidate>> candidates(int, int, QString) override
    {
        return unused<MarketingPage<KolCandidate>>();
    }
    QCoro::Task<MarketingPage<Invitee>> invitees(DomainId, int, int, QString, InviteeSortField, bool) override
    {
        return unused<MarketingPage<Invitee>>();
    }
    QCoro::Task<MarketingPage<MarketingOrder>> orders(DomainId, DomainId, int, int) override
    {
        return unused<MarketingPage<MarketingOrder>>();
    }
    QCoro::Task<> create(DomainId, int, AdminPassword) override { return heldUntil(gate); }
    QCoro::Task<> edit(Kol, int, QString, AdminPassword) override { return heldUntil(gate); }
    QCoro::Task<> remove(DomainId, AdminPassword) override { return heldUntil(gate); }
    QCoro::Task<QList<KolWithdrawRequest>> withdrawRequests(DomainId) override
    {
        return unused<QList<KolWithdrawRequest>>();
    }
    QCoro::Task<> decideWithdrawal(DomainId, bool, AdminPassword, std::optional<QString>) override
    {
        return heldUntil(gate);
    }
    QCoro::Task<KolWithdrawalDetail> withdrawalDetail(DomainId) override { return unused<KolWithdrawalDetail>(); }
};

Kol kolOf(const char *id, const char *nickname, std::optional<qint64> rate, std::optional<QString> status,
          bool accountPresent, qint64 pending)
{
    // The three amounts are the same for every row and add up: 800.00 + 480.50 = 1280.50. Only the
    // parameters differ between rows.
    Kol kol{DomainId(QString::fromLatin1(id)), QString::fromUtf8(nickname), QStringLiteral("1280.50"),
            QStringLiteral("800.00"), QStringLiteral("480.50"), rate, 36, std::move(status), accountPresent, pending};
    return kol;
}

MarketingPage<Kol> samplePage()
{
    MarketingPage<Kol> page;
    // Each row shows another state: a normal KOL, one disabled without a rate, one whose account
    // is gone, and one with a long nickname and no status. The total of 42 at 10 a page makes five
    // pages, though only four rows are supplied.
    page.items = {kolOf("12", "小红书达人阿花", 15, QStringLiteral("ENABLED"), true, 3),
                  kolOf("13", "阿明", std::nullopt, QStringLiteral("DISABLED"), true, 0),
                  kolOf("14", "账户已注销的达人", 20, QStringLiteral("ENABLED"), false, 1),
                  kolOf("15", "一位昵称很长很长很长很长的 KOL", 8, std::nullopt, true, 0)};
    page.total = 42;
    page.pageNo = 1;
    page.pageSize = 10;
    return page;
}

QWidget *screenOf(bool read, bool write, bool writing)
{
    // The model gets only a reference to the repository, so the shared pointer captured by the
    // destroyed handler below is what keeps it alive after this function returns.
    auto marketing = std::make_shared<SampleMarketing>();
    marketing->page = samplePage();
    OrvikMarketingArguments arguments;
    arguments.canRead = read;
    arguments.canWrite = write;
    auto *model = new MarketingViewModel(*marketing, std::move(arguments));
    detach(model->initialize(), "gallery marketing load");
    auto *header = new QLabel(QStringLiteral("KOL 营销"));
    auto *view = new MarketingView(model, header, MarketingDialogs{});
    view->resize(1180, 560);
    view->setMinimumSize(1180, 560);
    // The row comes from the fixed page, not from the model, so this does not depend on the load
    // having finished. Create, edit and remove all wait on the gate, so the write stays in
    // progress while the sample is shown.
    if (writing)
        detach(model->toggle(marketing->page.items.at(0), AdminPassword(QStringLiteral("123456"))),
               "gallery marketing write");
    // As the page host does once the picture is taken: the held write ends,
    // the model is disposed, then deleted with the repository it reads.
    QObject::connect(view, &QObject::destroyed, model, [model, marketing]() mutable {
        // The model has no parent here, so this handler is its only owner. It goes last, so that a
        // write released by the gate does not find it already deleted.
        model->dispose();
        marketing->gate.complete();
        delete model;
    });
    return view;
}

} // namespace

// The "writing" sample has the same rights as "reader-writer", so the two differ only by the
// running write.
QUORVINE_GALLERY_PAGE(orvik_marketing)
{
    page.add(QStringLiteral("marketing-view"), QStringLiteral("reader"), [] { return screenOf(true, false, false); });
    page.add(QStringLiteral("marketing-view"), QStringLiteral("writer"), [] { return screenOf(false, true, false); });
    page.add(QStringLiteral("marketing-view"), QStringLiteral("reader-writer"),
             [] { return screenOf(true, true, false); });
    page.add(QStringLiteral("marketing-view"), QStringLiteral("writing"), [] { return screenOf(true, true, true); });
}
