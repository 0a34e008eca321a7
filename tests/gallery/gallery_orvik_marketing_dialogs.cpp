/*
 * Registers samples of the KOL details, rate, add, withdraw requests and withdrawal record
 * dialogs. One fake repository serves them all, with flags and fields that a builder sets before
 * the load that reads them starts. Each builder makes a repository, a view model over it and a
 * dialog over the model, then ties their lifetimes to the dialog. Most loads finish at once; a
 * held one waits on the repository's gate until the dialog goes.
 */
#include "gallery_registry.h"

#include "foundation/admin_password.h"
#include "foundation/api_failure.h"
#include "foundation/app_time.h"
#include "foundation/async/async_completion.h"
#include "foundation/async/task.h"
#include "foundation/components/fields/app_text_field.h"
#include "foundation/failure.h"
#include "marketing/data/repositories/marketing_repository.h"
#include "marketing/models/marketing_candidate_view_model.h"
#include "marketing/models/marketing_detail_view_model.h"
#include "marketing/models/marketing_view_model.h"
#include "marketing/models/marketing_withdraw_requests_view_model.h"
#include "marketing/ui/kols/kol_add_dialog.h"
#include "marketing/ui/kols/kol_details_dialog.h"
#include "marketing/ui/kols/kol_rate_dialog.h"
#include "marketing/ui/withdrawals/withdraw_requests_dialog.h"
#include "marketing/ui/withdrawals/withdrawal_record_dialog.h"

#include <memory>

using namespace quorvine::foundation;
using namespace quorvine::marketing;

namespace {

template<typename T>
QCoro::Task<T> unused()
{
    // Thrown inside a coroutine, this surfaces when the task is awaited. A dialog that began to
    // use such a call would show a failed load, not crash the gallery at the call.
    throw StateFailure(QStringLiteral("not shown in the gallery"));
    co_return T{};
}

// QCoro tasks start running when they are created, so this one is already finished when it is
// returned. add() builds on that when it looks at the model's data straight after refresh().
template<typename T>
QCoro::Task<T> now(T value)
{
    co_return value;
}

// Both parameters are taken by value because the coroutine outlives the call: the page passed in
// is a local of candidates().
template<typename T>
QCoro::Task<T> heldThen(AsyncCompletion<void> gate, T value)
{
    co_await gate.wait();
    co_return value;
}

// Gives the same task type as now(requests), so that withdrawRequests() can choose between the two
// in one conditional expression.
QCoro::Task<QList<KolWithdrawRequest>> refusedRequests()
{
    throw ApiFailure(QStringLiteral("服务暂时不可用，请稍后重试"));
    co_return QList<KolWithdrawRequest>{};
}

QCoro::Task<> nothing()
{
    co_return;
}

// Days fall in January 2026, and the minute and second are fixed: at(3, 9) is 09:03:09 on 3
// January, wall time.
QDateTime at(int day, int hour)
{
    return AppTime::fromWallTime(QDate(2026, 1, day), QTime(hour, 3, 9));
}

//! Marketing data from fixed values; `holdCandidates` keeps the candidate
//! load running until the sample goes.
class SampleMarketing final : public MarketingRepository
{
public:
    // Read when candidates() is called, so it must be set before the model's refresh().
    bool holdCandidates = false;
    // When set, withdrawRequests() fails and the list in `requests` is not looked at.
    bool refuseRequests = false;
    QList<KolWithdrawRequest> requests;
    KolWithdrawalDetail detail;
    // Only held candidate loads wait on this. The builders complete it for every sample all the
    // same, which does nothing where no load is waiting.
    AsyncCompletion<void> gate;

    QCoro::Task<qint64> withdrawTaskSummary() override { return unused<qint64>(); }
    QCoro::Task<MarketingPage<Kol>> list(int, int, QString, std::optional<KolSortField>, bool) override
    {
        return unused<MarketingPage<Kol>>();
    }
    QCoro::Task<MarketingPage<KolCandidate>> candidates(int, int, QString) override
    {
        MarketingPage<KolCandidate> page;
        // Three candidates stand for a total of 23, which at 10 a page gives three pages, so the
        // dialog has something to page through.
        page.items = {KolCandidate{DomainId(QStringLiteral("61")), QStringLiteral("小六")},
                      KolCandidate{DomainId(QStringLiteral("62")), QStringLiteral("阿七")},
                      KolCandidate{DomainId(QStringLiteral("63")), QStringLiteral("一位昵称很长很长的候选用户")}};
        page.total = 23;
        page.pageSize = 10;
        return holdCandidates ? heldThen(gate, page) : now(page);
    }
    QCoro::Task<MarketingPage<Invitee>> invitees(DomainId, int, int, QString, InviteeSortField, bool) override
    {
        MarketingPage<Invitee> page;
        // The second amount is 15% of the first, in line with the rate of 15 in sampleKol():
        // 1299.00 gives 194.85 and 99.00 gives 14.85. The last invitee has an empty nickname, zero
        // amounts and neither optional text, to show how blanks are drawn.
        page.items = {
            Invitee{DomainId(QStringLiteral("71")), QStringLiteral("小红"), QStringLiteral("1299.00"),
                    QStringLiteral("194.85"), QStringLiteral("M-2026-01"), QStringLiteral("春季海报"), at(3, 9), 4},
            Invitee{DomainId(QStringLiteral("72")), QStringLiteral("阿明"), QStringLiteral("99.00"),
                    QStringLiteral("14.85"), QStringLiteral("M-2025-12"), std::nullopt, at(4, 10), 1},
            Invitee{DomainId(QStringLiteral("73")), QString(), QStringLiteral("0.00"), QStringLiteral("0.00"),
                    std::nullopt, std::nullopt, at(5, 11), 0}};
        page.total = 3;
        page.pageSize = 10;
        return now(page);
    }
    QCoro::Task<MarketingPage<MarketingOrder>> orders(DomainId, DomainId, int, int) override
    {
        MarketingPage<MarketingOrder> page;
        // The first order also follows the 15% rate, after its refund: (998.00 - 100.00) * 0.15 =
        // 134.70. The second is unpaid, so its later amounts are zero and both times are absent.
        // Change the rate or an amount and these figures must change with it.
        page.items = {
            MarketingOrder{QStringLiteral("年度会员"), QStringLiteral("998.00"), QStringLiteral("PARTIAL_REFUNDED"),
                           QStringLiteral("998.00"), QStringLiteral("100.00"), QStringLiteral("134.70"), at(3, 9),
                           at(6, 12)},
            MarketingOrder{QStringLiteral("月度会员"), QStringLiteral("98.00"), QStringLiteral("UNPAID"),
                           QStringLiteral("0.00"), QStringLiteral("0.00"), QStringLiteral("0.00"), std::nullopt,
                           std::nullopt}};
        page.total = 2;
        page.pageSize = 10;
        return now(page);
    }
    // Writes succeed at once here, since no sample in this group shows one in progress.
    QCoro::Task<> create(DomainId, int, AdminPassword) override { return nothing(); }
    QCoro::Task<> edit(Kol, int, QString, AdminPassword) override { return nothing(); }
    QCoro::Task<> remove(DomainId, AdminPassword) override { return nothing(); }
    QCoro::Task<QList<KolWithdrawRequest>> withdrawRequests(DomainId) override
    {
        return refuseRequests ? refusedRequests() : now(requests);
    }
    QCoro::Task<> decideWithdrawal(DomainId, bool, AdminPassword, std::optional<QString>) override
    {
        return nothing();
    }
    QCoro::Task<KolWithdrawalDetail> withdrawalDetail(DomainId) override { return now(detail); }
};

// The same person heads the details, rate and withdrawal samples. The rate of 15 is the one the
// invitee and order amounts are worked out from.
Kol sampleKol()
{
    return Kol{DomainId(QStringLiteral("12")), QStringLiteral("小红书达人阿花"), QStringLiteral("1280.50"),
               QStringLiteral("800.00"), QStringLiteral("480.50"), 15, 36, QStringLiteral("ENABLED"), true, 2};
}

// Only the id, channel, account and status vary. Status defaults to Pending, so a sample names it
// just for requests that were already handled.
KolWithdrawRequest requestOf(const char *id, const char *channel, const char *account,
                             WithdrawRequestStatus status = WithdrawRequestStatus::Pending)
{
    KolWithdrawRequest request{DomainId(QString::fromLatin1(id)), QStringLiteral("88.50"), QString::fromLatin1(channel),
                               QStringLiteral("王小花"), QString::fromLatin1(account), QStringLiteral("花花"),
                               at(5, 8), status, QStringLiteral("财务小李")};
    return request;
}

//! Ends `model` and lets held loads finish once `widget` goes.
template<typename Model>
QWidget *ending(QWidget *widget, Model *model, std::shared_ptr<SampleMarketing> marketing)
{
    // The model is the context object, so the handler is dropped if the model goes first. It is
    // disposed before the gate lets a held load resume, and deleted after that. The captured
    // pointer keeps the repository alive throughout, since the models hold it by reference.
    QObject::connect(widget, &QObject::destroyed, model, [model, marketing]() mutable {
        model->dispose();
        marketing->gate.complete();
        delete model;
    });
    return widget;
}

// Shows either the invitee list or, with `orders`, the order list of one invitee. Both use the
// same dialog class; the model decides which list appears.
QWidget *details(bool orders)
{
    auto marketing = std::make_shared<SampleMarketing>();
    auto *model = new MarketingDetailViewModel(*marketing, sampleKol(), true);
    if (orders) {
        // orders() returns a separate model, and only that one goes to the dialog and to ending().
        // The first is therefore deleted here, before any load has been started on it. The
        // invitee's fields that are left as {} stay empty.
        MarketingDetailViewModel *ordersModel = model->orders(
            Invitee{DomainId(QStringLiteral("71")), QStringLiteral("小红"), {}, {}, {}, {}, {}, 4});
        delete model;
        model = ordersModel;
    }
    detach(model->refresh(), "gallery details");
    return ending(new KolDetailsDialog(model, QSize(1180, 760)), model, marketing);
}

// The model is never initialized, so the list call, which would fail in this repository, is not
// needed. The text must be set before save(), which is called directly in place of a click and
// leaves the dialog showing its error for 101.
QWidget *rateWithError()
{
    auto marketing = std::make_shared<SampleMarketing>();
    OrvikMarketingArguments arguments;
    arguments.canRead = true;
    arguments.canWrite = true;
    auto *model = new MarketingViewModel(*marketing, std::move(arguments));
    auto *dialog = new KolRateDialog(model, sampleKol());
    dialog->rateField()->setText(QStringLiteral("101"));
    dialog->save();
    return ending(dialog, model, marketing);
}

QWidget *add(bool loading)
{
    auto marketing = std::make_shared<SampleMarketing>();
    // Must come before refresh(), which makes the repository choose between a held and a finished
    // load.
    marketing->holdCandidates = loading;
    auto *model = new MarketingCandidateViewModel(*marketing, true);
    detach(model->refresh(), "gallery candidates");
    // With the load finished, the second of the three candidates, id 62, is picked. The check on
    // data() keeps this from reading a page that is not there.
    if (!loading && model->data())
        model->select(model->data()->items.at(1));
    // Stands in for the real submission: it reports false and touches no repository.
    KolSubmission submit = [](QString, AdminPassword) { return now(false); };
    auto *dialog = new KolAddDialog(model, std::move(submit), QSize(1180, 760));
    // The rate belongs to the dialog, not the model, so it can only be filled in once the dialog
    // exists.
    if (!loading)
        dialog->rateField()->setText(QStringLiteral("20"));
    return ending(dialog, model, marketing);
}

QWidget *requests(QList<KolWithdrawRequest> list, bool refused)
{
    auto marketing = std::make_shared<SampleMarketing>();
    marketing->requests = std::move(list);
    marketing->refuseRequests = refused;
    auto *model = new MarketingWithdrawRequestsViewModel(*marketing, sampleKol(), [] { return nothing(); }, nullptr);
    // The dialog ends its model; the repository goes with the dialog.
    auto *dialog = new WithdrawRequestsDialog(model, QSize(1180, 760));
    // Unlike the other builders, this one must not use ending(), which would delete the model a
    // second time. The signal comes from QObject's destructor, after the dialog's own destructor
    // has run, so the repository outlives the dialog's last use of it.
    QObject::connect(dialog, &QObject::destroyed, [marketing] { marketing->gate.complete(); });
    return dialog;
}

QWidget *record(bool screenshots)
{
    auto marketing = std::make_shared<SampleMarketing>();
    // These payment details are what withdrawalDetail() hands back, so they are set before the
    // model and dialog are built.
    marketing->detail.paidAt = at(6, 14);
    marketing->detail.payerName = QStringLiteral("公司支付宝");
    marketing->detail.payerAccount = QStringLiteral("pay@example.com");
    // Left empty otherwise, which gives the sample without screenshots. The host names end in the
    // reserved .invalid domain, which never resolves, so the pictures cannot load and the sample
    // does not depend on a network.
    if (screenshots)
        marketing->detail.screenshotUrls = {QStringLiteral("https://cdn.invalid/proof-1.png"),
                                            QStringLiteral("https://cdn.invalid/proof-2.png")};
    auto *model = new MarketingWithdrawRequestsViewModel(*marketing, sampleKol(), [] { return nothing(); }, nullptr);
    auto *dialog = new WithdrawalRecordDialog(
        model, requestOf("33", "ALIPAY", "13800138000", WithdrawRequestStatus::Withdrawn), WithdrawalRecordFiles{});
    // This dialog leaves its model to the caller, so ending() deletes it, in contrast to
    // requests().
    return ending(dialog, model, marketing);
}

} // namespace

QUORVINE_GALLERY_PAGE(orvik_marketing_dialogs)
{
    page.add(QStringLiteral("kol-details-dialog"), QStringLiteral("invitees"), [] { return details(false); });
    page.add(QStringLiteral("kol-details-dialog"), QStringLiteral("orders"), [] { return details(true); });
    page.add(QStringLiteral("kol-rate-dialog"), QStringLiteral("error"), [] { return rateWithError(); });
    page.add(QStringLiteral("kol-add-dialog"), QStringLiteral("selected"), [] { return add(false); });
    page.add(QStringLiteral("kol-add-dialog"), QStringLiteral("loading"), [] { return add(true); });
    page.add(QStringLiteral("withdraw-requests-dialog"), QStringLiteral("alipay"), [] {
        // One channel throughout, in three statuses: pending by default, withdrawn and rejected.
        return requests({requestOf("31", "ALIPAY", "13800138000"),
                         requestOf("33", "ALIPAY", "13900139000", WithdrawRequestStatus::Withdrawn),
                         requestOf("34", "ALIPAY", "13700137000", WithdrawRequestStatus::Rejected)},
                        false);
    });
    page.add(QStringLiteral("withdraw-requests-dialog"), QStringLiteral("mixed"), [] {
        // Three different channels, two of them pending and one failed.
        return requests({requestOf("31", "ALIPAY", "hua@example.com"), requestOf("32", "BANK", "6222 0000 1234"),
                         requestOf("35", "WXPAY", "wx-hua", WithdrawRequestStatus::Failed)},
                        false);
    });
    // The empty list is never returned, because the refused flag makes the load throw first.
    page.add(QStringLiteral("withdraw-requests-dialog"), QStringLiteral("failed"), [] { return requests({}, true); });
    page.add(QStringLiteral("withdrawal-record-dialog"), QStringLiteral("screenshots"), [] { return record(true); });
    page.add(QStringLiteral("withdrawal-record-dialog"), QStringLiteral("no-screenshots"),
             [] { return record(false); });
}
