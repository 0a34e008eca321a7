/*
 * Registers samples of the users overview strip, metric tooltip, payment channel cell, refund
 * recovery dialogs and user detail dialog. The simple widgets are built straight from fixed
 * values, and larger data goes through the same fromJson() parsers that the types provide. The
 * detail dialog runs on a real view model over a fake repository, where a value that is not set
 * means a load that stays pending. That gate is completed when the dialog is destroyed, so no load
 * is left waiting.
 */
#include "gallery_registry.h"

#include "analytics/data/repositories/orvik_users_repository.h"
#include "analytics/data/users_overview.h"
#include "analytics/models/orvik_user_detail_view_model.h"
#include "analytics/ui/user_detail/orvik_user_detail_dialog.h"
#include "analytics/ui/user_detail/order_refund_flow.h"
#include "analytics/ui/user_detail/payment_channel_cell.h"
#include "analytics/ui/user_detail/refund_cell.h"
#include "analytics/ui/users/metric_tooltip.h"
#include "analytics/ui/users/orvik_users_overview.h"
#include "foundation/app_time.h"
#include "foundation/async/async_completion.h"
#include "foundation/failure.h"
#include "foundation/json.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QEnterEvent>
#include <QLabel>

#include <memory>

using namespace quorvine::analytics;
using namespace quorvine::foundation;

namespace {

UsersOverview sampleOverview()
{
    // The per-user figures follow from the totals: 3300000 / 12840 is about 257, 45000000 / 12840
    // about 3504.7, and 316 of 12840 users is 2.46%. The dividend is per team member: 20480000 / 5
    // = 4096000. Some cent values have a fraction on purpose of the data, so they must be read as
    // decimals, not integers.
    return UsersOverview::fromJson(Json::parse(R"({
        "total_users": 12840, "promotion_enabled_users": 316, "promotion_enabled_percent": 2.46,
        "promotion_commission_cent": 12345678, "commission_users": 41, "net_commission_per_user_cent": 301107.5,
        "ai_cost_cent": 10, "net_revenue_cent": 987654321, "monthly_gross_profit_cent": 5120000,
        "team_dividend_cent": 20480000, "team_dividend_per_user_cent": 4096000,
        "project_costs": {"technology_cost_cent": 3300000, "technology_cost_per_user_cent": 257,
            "team_cost_cent": 45000000, "team_cost_per_user_cent": 3504.7, "team_members": 5, "team_hours": 820.5,
            "gross_profit_cent": 61200000, "launch_date": "2024-05-01", "operating_months": 20}})"));
}

// Three cases come through one parameter: a filled overview, a default one for the empty state,
// and no value at all for loading.
QWidget *overviewOf(std::optional<UsersOverview> overview)
{
    auto *strip = new OrvikUsersOverview;
    strip->setMinimumWidth(1000);
    strip->setOverview(overview);
    return strip;
}

//! A metric with its bubble up, `left` from the edge of a window `width` wide.
QWidget *tooltipAt(int width, int left)
{
    auto *window = new QWidget;
    window->setMinimumSize(width, 180);
    window->resize(width, 180);
    auto *metric = new QLabel(QStringLiteral("¥123.5W"), window);
    // The label is 120 wide, so at 200 in a window of 360 it ends at 320, with only 40 left for
    // the bubble on its right. At 40 in a window of 700 there is plenty of room.
    metric->setGeometry(left, 60, 120, 36);
    MetricTooltip::attach(metric, QStringLiteral("推广分成"), QStringLiteral("所有推广用户可获得的分成金额"));
    // The three points are the position in the label, in the window and on the screen. With the
    // label at (left, 60), the local point (10, 10) is (left + 10, 70) in the window; for left =
    // 200 that is (210, 70). The screen point repeats the window one, as the window has no place
    // on screen yet.
    QEnterEvent enter(QPointF(10, 10), QPointF(left + 10, 70), QPointF(left + 10, 70));
    // sendEvent() delivers at once, so the event can live on the stack and the hover has been
    // handled before the window is returned. The tooltip must be attached before this.
    QCoreApplication::sendEvent(metric, &enter);
    return window;
}

// `state` and `label` are read as UTF-8 because callers pass both status codes and Chinese text.
// An empty label goes with a hidden button in the samples below.
RefundCell cellOf(const char *state, bool button, const char *label, bool problem, bool enabled, bool partly = false)
{
    RefundCell cell;
    cell.channel = QStringLiteral("支付宝");
    cell.paymentNumber = QStringLiteral("支付单号：2025030722001411");
    cell.stateText = QString::fromUtf8(state);
    cell.buttonShown = button;
    cell.buttonLabel = QString::fromUtf8(label);
    cell.problem = problem;
    cell.buttonEnabled = enabled;
    cell.partlyRefunded = partly;
    return cell;
}

QWidget *cellsSample()
{
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    // In order: refundable, button disabled, refunded, partly refunded with a button, partly
    // refunded while another refund runs, a problem shown on the button, and an outcome not yet
    // known.
    const QList<RefundCell> cells{
        cellOf("PAID", true, "退款", false, true),
        cellOf("PAID", true, "退款", false, false),
        cellOf("已退款", false, "", false, false),
        cellOf("PARTIAL_REFUNDED", true, "退款", false, true, true),
        cellOf("正在退款", false, "", false, false, true),
        cellOf("PAID", true, "渠道超时", true, true),
        cellOf("退款结果待确认", false, "", false, false),
    };
    // Seven cells get the ids 501 to 507, so each widget has its own.
    int id = 501;
    for (const RefundCell &cell : cells) {
        // The click handler does nothing, since the samples only show the cell's looks.
        auto *widget = new PaymentChannelCell(QString::number(id++), [] {}, column);
        widget->sync(cell);
        layout->addWidget(widget);
    }
    // Done after the cells are synced and added, because the height hint depends on their content.
    column->resize(320, column->sizeHint().height());
    return column;
}

OrvikRefundRecoveryPreview samplePreview()
{
    OrvikRefundRecoveryPreview preview{QStringLiteral("B-1"), QStringLiteral("R1"), DomainId(QStringLiteral("501"))};
    // The count and amount must match the items below: two of them, 9900 + 50 = 9950. The first
    // item repeats the payment and order id given at the top.
    preview.count = 2;
    preview.amountCent = 9950;
    preview.expiresAt = AppTime::fromWallTime(QDate(2025, 3, 7), QTime(10, 0));
    preview.items = {{DomainId(QStringLiteral("501")), QStringLiteral("R1"), 9900},
                     {DomainId(QStringLiteral("502")), QStringLiteral("R2"), 50}};
    return preview;
}


template<typename T>
QCoro::Task<T> unused()
{
    // As a coroutine, this reports the failure through the task. It needs a T that can be default
    // constructed, so the methods whose result type is not passed through here throw directly
    // instead.
    throw StateFailure(QStringLiteral("not shown in the gallery"));
    co_return T{};
}

template<typename T>
QCoro::Task<T> now(T value)
{
    co_return value;
}

// No co_return is needed, as co_await already makes this a coroutine. It never yields a T: once
// the gate is completed it fails, which lets T be a type without a default constructor.
template<typename T>
QCoro::Task<T> after(AsyncCompletion<void> gate)
{
    co_await gate.wait();
    throw StateFailure(QStringLiteral("gone"));
}

//! One user's detail from fixed data, or loads held until the sample goes.
class SampleDetail final : public OrvikUsersRepository
{
public:
    // Without a value, detail() stays pending and the dialog keeps its loading skeleton.
    std::optional<OrvikUserDetail> detailData;
    // No sample sets this, so a request for the payment orders stays pending until the dialog
    // goes.
    std::optional<UserOrdersPage> orders;
    AsyncCompletion<void> gate;

    QCoro::Task<qint64> missingAiContentUsers() override { return unused<qint64>(); }
    QCoro::Task<UsersPage> users(OrvikUsersQuery) override { return unused<UsersPage>(); }
    QCoro::Task<UsersOverview> overview() override { return unused<UsersOverview>(); }
    QCoro::Task<QList<PaymentSku>> paymentSkus() override { return unused<QList<PaymentSku>>(); }
    QCoro::Task<OrvikUserDetail> detail(DomainId) override
    {
        // Decided at the moment of the call, so the data must be in place before the model asks
        // for it; setting it later does not release a load that is already waiting.
        return detailData ? now(*detailData) : after<OrvikUserDetail>(gate);
    }
    QCoro::Task<UserOrdersPage> paymentOrders(DomainId, qint64) override
    {
        return orders ? now(*orders) : after<UserOrdersPage>(gate);
    }
    QCoro::Task<UserRecords<UserInvitee>> invitees(DomainId, qint64, qint64) override
    {
        return unused<UserRecords<UserInvitee>>();
    }
    QCoro::Task<OrvikOrderRefund> refundOrder(DomainId, DomainId, AdminPassword, std::optional<QString>) override
    {
        // Not a coroutine, so this leaves the call itself rather than the returned task. The same
        // holds for the other methods that throw in their own body.
        throw StateFailure(QStringLiteral("unused"));
    }
    QCoro::Task<OrvikRefundRecoveryPreview> previewRefundRecovery(DomainId, DomainId, AdminPassword) override
    {
        throw StateFailure(QStringLiteral("unused"));
    }
    QCoro::Task<> deleteUser(DomainId, AdminPassword) override { throw StateFailure(QStringLiteral("unused")); }
    QCoro::Task<OrvikAiAvatarsPage> aiAvatars(DomainId, qint64) override { return unused<OrvikAiAvatarsPage>(); }
    QCoro::Task<OrvikAiAvatarDetail> aiAvatarDetail(DomainId, DomainId) override
    {
        throw StateFailure(QStringLiteral("unused"));
    }
    QCoro::Task<std::optional<OrvikAiAvatarDetail>> latestAiAvatar(DomainId) override
    {
        return unused<std::optional<OrvikAiAvatarDetail>>();
    }
    QCoro::Task<OrvikAiTaskHistory> aiTaskHistory(DomainId, DomainId, DomainId) override
    {
        throw StateFailure(QStringLiteral("unused"));
    }
    QCoro::Task<OrvikAiTaskContent> aiTaskContent(DomainId, DomainId, DomainId) override
    {
        throw StateFailure(QStringLiteral("unused"));
    }
    QCoro::Task<OrvikAiRerunResult> rerunAiTask(DomainId, DomainId, AdminPassword) override
    {
        throw StateFailure(QStringLiteral("unused"));
    }
    QCoro::Task<QList<OrvikAiBalance>> aiBalances() override { return unused<QList<OrvikAiBalance>>(); }
};

Json sampleOrder(const char *id, Json items, qint64 cents, const char *status)
{
    // The channel, trade number and payment time are shared by all orders; the rest is filled in
    // per order.
    Json order = Json::parse(R"({"payment_channel": "ALIPAY", "third_trade_no": "2025030722001411",
        "paid_at": "2025-03-07T01:05:00Z"})");
    order["id"] = id;
    order["items"] = std::move(items);
    order["payable_amount_cent"] = cents;
    order["status"] = status;
    return order;
}

//! A user with three orders embedded, or `orders` counted but not embedded.
OrvikUserDetail sampleDetail(std::optional<qint64> countedOrders = std::nullopt)
{
    // The 4900 in refund_cent equals the amount of order 503, the fully refunded one. Usage and
    // cost figures include a fraction and values above a thousand, to show how they are formatted.
    Json detail = Json::parse(R"({
        "user": {"id": "11", "nickname": "小明同学", "gender": "MALE", "marriage_status": "SINGLE", "age": 30,
            "has_missing_ai_content": true, "invited_count": 3, "visit_count": 12, "is_kol": false,
            "avatar": null, "inviter_nickname": "老王", "progress_percent": 40, "progress_text": "已付费",
            "coupons": ["新人券"], "commission_rate": 15, "commission_amount_cent": 1200,
            "last_visit_time": "2025-03-07T01:05:00Z", "registered_at": "2025-01-02T03:04:00Z"},
        "inviter_id": "12", "inviter_nickname": "老王", "source_type": "KOL_INVITE", "invite_visitors": 8,
        "revenue_cent": 19800, "refund_cent": 4900, "ai_cost_cent": 12.5, "input_tokens": 12345,
        "output_tokens": 9999, "unpriced_calls": 0,
        "coupons": [{"name": "新人券", "available": 1, "used": 0}, {"name": "月卡折扣券", "available": 2, "used": 1}],
        "milestones": [{"label": "首次登录", "occurred_at": "2025-01-02T03:04:00Z"},
            {"label": "上传高清头像", "occurred_at": "2025-01-02T03:10:00Z"},
            {"label": "提交性别信息", "occurred_at": "2025-01-03T08:00:00Z"},
            {"label": "提交婚恋信息", "occurred_at": "2025-01-04T08:00:00Z"},
            {"label": "提交头像检查", "occurred_at": "2025-02-01T08:00:00Z"}]})");
    // An empty list with a count above zero tells the dialog that orders exist but were not sent
    // along. With 7, the user has seven orders and none embedded, so they have to be asked for
    // through paymentOrders().
    if (countedOrders) {
        detail["user"]["payment_records"] = Json::array();
        detail["user"]["payment_record_count"] = *countedOrders;
    } else {
        // The three orders cover a single item, two items with a quantity of 12, and a full
        // refund. The count below must equal the number embedded here, or the dialog would have
        // orders left to fetch.
        detail["user"]["payment_records"] = Json::array(
            {sampleOrder("501", Json::parse(R"([{"sku_name": "年卡", "quantity": 1}])"), 9900, "PAID"),
             sampleOrder("502", Json::parse(R"([{"sku_name": "礼包", "quantity": 1}, {"sku_name": "月卡", "quantity": 12}])"),
                         4900, "PAID"),
             sampleOrder("503", Json::parse(R"([{"sku_name": "月卡", "quantity": 2}])"), 4900, "FULLY_REFUNDED")});
        detail["user"]["payment_record_count"] = 3;
    }
    return OrvikUserDetail::fromJson(detail);
}

//! The dialog `width` wide over `users`; its view model goes with it.
QWidget *detailDialog(std::shared_ptr<SampleDetail> users, int width)
{
    auto *model = new OrvikUserDetailViewModel(users, DomainId(QStringLiteral("11")), true, true, {}, {});
    auto *dialog = new OrvikUserDetailDialog(model, [] { return now(false); });
    // The width picks the layout: 968 is registered as two columns and 690 as one, so the switch
    // lies between them.
    dialog->setFixedWidth(width);
    // The model shares ownership of the repository here, so the handler captures just the gate and
    // not the repository. Completing this copy also releases the loads that wait on theirs.
    AsyncCompletion<void> gate = users->gate;
    // `mutable` leaves the captured gate non-const for complete(). Disposal comes before the
    // release because released loads end in a thrown failure, which a live model could still try
    // to show.
    QObject::connect(dialog, &QObject::destroyed, model, [model, gate]() mutable {
        model->dispose();
        gate.complete();
        delete model;
    });
    return dialog;
}

QWidget *loadedDialog(int width)
{
    auto users = std::make_shared<SampleDetail>();
    // Set before detailDialog() builds the model, since no load is started explicitly in this
    // code.
    users->detailData = sampleDetail();
    return detailDialog(users, width);
}

} // namespace

QUORVINE_GALLERY_PAGE(orvik_user_detail)
{
    page.add(QStringLiteral("orvik-users-overview"), QStringLiteral("data"), [] { return overviewOf(sampleOverview()); });
    page.add(QStringLiteral("orvik-users-overview"), QStringLiteral("empty"), [] { return overviewOf(UsersOverview{}); });
    page.add(QStringLiteral("orvik-users-overview"), QStringLiteral("loading"), [] { return overviewOf(std::nullopt); });
    page.add(QStringLiteral("metric-tooltip"), QStringLiteral("wide"), [] { return tooltipAt(700, 40); });
    page.add(QStringLiteral("metric-tooltip"), QStringLiteral("narrow"), [] { return tooltipAt(360, 200); });
    page.add(QStringLiteral("payment-channel-cell"), QStringLiteral("states"), [] { return cellsSample(); });
    page.add(QStringLiteral("refund-recovery-dialog"), QStringLiteral("confirm"),
             [] { return OrderRefundFlow::recoveryDialog(QStringLiteral("渠道超时，请确认渠道侧结果")); });
    page.add(QStringLiteral("refund-recovery-batch-dialog"), QStringLiteral("batch"),
             [] { return OrderRefundFlow::batchDialog(samplePreview()); });
    page.add(QStringLiteral("orvik-user-detail-dialog"), QStringLiteral("two-columns"),
             [] { return loadedDialog(968); });
    page.add(QStringLiteral("orvik-user-detail-dialog"), QStringLiteral("one-column"),
             [] { return loadedDialog(690); });
    // A repository with nothing set holds the detail load itself, so the whole dialog stays a
    // skeleton.
    page.add(QStringLiteral("orvik-user-detail-dialog"), QStringLiteral("skeleton"),
             [] { return detailDialog(std::make_shared<SampleDetail>(), 968); });
    page.add(QStringLiteral("orvik-user-detail-dialog"), QStringLiteral("payments-loading"), [] {
        auto users = std::make_shared<SampleDetail>();
        // The detail is there but its seven orders are not, so only the payments part is left
        // loading.
        users->detailData = sampleDetail(7);
        return detailDialog(users, 968);
    });
}
