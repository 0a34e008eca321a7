#include "gallery_registry.h"

#include "analytics/data/users_overview.h"
#include "analytics/ui/user_detail/order_refund_flow.h"
#include "analytics/ui/user_detail/payment_channel_cell.h"
#include "analytics/ui/user_detail/refund_cell.h"
#include "analytics/ui/users/metric_tooltip.h"
#include "analytics/ui/users/orvik_users_overview.h"
#include "foundation/app_time.h"
#include "foundation/json.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QEnterEvent>
#include <QLabel>

using namespace quorvine::analytics;
using namespace quorvine::foundation;

namespace {

UsersOverview sampleOverview()
{
    return UsersOverview::fromJson(Json::parse(R"({
        "total_users": 12840, "promotion_enabled_users": 316, "promotion_enabled_percent": 2.46,
        "promotion_commission_cent": 12345678, "commission_users": 41, "net_commission_per_user_cent": 301107.5,
        "ai_cost_cent": 10, "net_revenue_cent": 987654321, "monthly_gross_profit_cent": 5120000,
        "team_dividend_cent": 20480000, "team_dividend_per_user_cent": 4096000,
        "project_costs": {"technology_cost_cent": 3300000, "technology_cost_per_user_cent": 257,
            "team_cost_cent": 45000000, "team_cost_per_user_cent": 3504.7, "team_members": 5, "team_hours": 820.5,
            "gross_profit_cent": 61200000, "launch_date": "2024-05-01", "operating_months": 20}})"));
}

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
    metric->setGeometry(left, 60, 120, 36);
    MetricTooltip::attach(metric, QStringLiteral("推广分成"), QStringLiteral("所有推广用户可获得的分成金额"));
    QEnterEvent enter(QPointF(10, 10), QPointF(left + 10, 70), QPointF(left + 10, 70));
    QCoreApplication::sendEvent(metric, &enter);
    return window;
}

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
    const QList<RefundCell> cells{
        cellOf("PAID", true, "退款", false, true),
        cellOf("PAID", true, "退款", false, false),
        cellOf("已退款", false, "", false, false),
        cellOf("PARTIAL_REFUNDED", true, "退款", false, true, true),
        cellOf("正在退款", false, "", false, false, true),
        cellOf("PAID", true, "渠道超时", true, true),
        cellOf("退款结果待确认", false, "", false, false),
    };
    int id = 501;
    for (const RefundCell &cell : cells) {
        auto *widget = new PaymentChannelCell(QString::number(id++), [] {}, column);
        widget->sync(cell);
        layout->addWidget(widget);
    }
    column->resize(320, column->sizeHint().height());
    return column;
}

OrvikRefundRecoveryPreview samplePreview()
{
    OrvikRefundRecoveryPreview preview{QStringLiteral("B-1"), QStringLiteral("R1"), DomainId(QStringLiteral("501"))};
    preview.count = 2;
    preview.amountCent = 9950;
    preview.expiresAt = AppTime::fromWallTime(QDate(2025, 3, 7), QTime(10, 0));
    preview.items = {{DomainId(QStringLiteral("501")), QStringLiteral("R1"), 9900},
                     {DomainId(QStringLiteral("502")), QStringLiteral("R2"), 50}};
    return preview;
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
}
