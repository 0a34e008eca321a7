// The project users screen over a page of 100 users with 10 embedded orders
// each and avatars (that fail locally), from loaded data to the first painted
// frame, against the same rows as plain table values in a table that also
// grows its rows with their content, measured in the same run; then one
// notify of a changed overview, with the repaint of what it invalidated,
// against that first paint.

#include "analytics/memory_orvik_users.h"
#include "analytics/models/orvik_ai_balance_view_model.h"
#include "analytics/models/orvik_users_view_model.h"
#include "analytics/orvik_replies.h"
#include "analytics/ui/users/orvik_user_texts.h"
#include "analytics/ui/users/orvik_users_view.h"
#include "bench_support.h"
#include "foundation/async/task.h"
#include "foundation/components/table/management_table.h"
#include "foundation/components/table/table_value.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <string>

using namespace quorvine;
using namespace quorvine::analytics;
using namespace quorvine::foundation;

namespace {

constexpr QSize windowSize(1400, 900);
constexpr int userCount = 100;
constexpr int ordersEach = 10;

UsersPage sampleUsers()
{
    Json rows = Json::array();
    for (int i = 0; i < userCount; ++i) {
        Json orders = Json::array();
        for (int j = 0; j < ordersEach; ++j) {
            Json order = Json::object();
            order["id"] = std::to_string(10000 + i * ordersEach + j);
            order["payable_amount_cent"] = 9900 + j;
            order["payment_channel"] = "WXPAY";
            order["items"] = Json::array({Json{{"sku_name", "会员月卡连续包月特惠套餐第" + std::to_string(j) + "期"},
                                               {"quantity", 1 + j % 3}}});
            order["status"] = j % 4 == 0 ? "FULLY_REFUNDED" : "PAID";
            order["third_trade_no"] = "T" + std::to_string(j);
            order["paid_at"] = "2025-03-07T01:05:00Z";
            orders.push_back(std::move(order));
        }
        Json user = Json::object();
        user["id"] = std::to_string(1000 + i);
        user["nickname"] = "用户" + std::to_string(i);
        // Nothing listens there: the image fails at once and the fallback shows.
        user["avatar"] = "https://127.0.0.1:9/avatar-" + std::to_string(i) + ".png";
        user["gender"] = i % 2 ? "MALE" : "FEMALE";
        user["marriage_status"] = "SINGLE";
        user["is_kol"] = i % 3 == 0;
        user["has_missing_ai_content"] = i % 5 == 0;
        user["inviter_nickname"] = "邀请人" + std::to_string(i);
        user["invited_count"] = i % 7;
        user["visit_count"] = i;
        user["progress_percent"] = i;
        user["progress_text"] = "已付费";
        user["payment_record_count"] = ordersEach + 2;
        user["payment_records"] = std::move(orders);
        user["coupons"] = Json::array();
        user["last_visit_time"] = "2025-03-07T01:05:00Z";
        user["registered_at"] = nullptr;
        user["age"] = 30;
        user["commission_rate"] = 15;
        user["commission_amount_cent"] = 1200;
        rows.push_back(std::move(user));
    }
    Json page = Json::object();
    page["total"] = userCount;
    page["current"] = 1;
    page["page_size"] = userCount;
    page["data"] = std::move(rows);
    return UsersPage::fromJson(page);
}

std::shared_ptr<testing::MemoryOrvikUsers> memoryUsers()
{
    auto users = std::make_shared<testing::MemoryOrvikUsers>();
    users->usersPage = sampleUsers();
    users->usersOverview = UsersOverview::fromJson(testing::usersOverview());
    users->skus = QList<PaymentSku>{};
    return users;
}

double paintFirstFrame(QWidget &window, double start)
{
    window.resize(windowSize);
    window.show();
    QCoreApplication::processEvents();
    QImage image(windowSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    window.render(&painter);
    painter.end();
    return bench::threadSeconds() - start;
}

struct Seconds
{
    double firstPaint = -1;
    double overviewNotify = -1;
};

//! Counts the paint events of the widgets inside `area`.
class PaintCounter final : public QObject
{
public:
    explicit PaintCounter(QWidget *area)
        : _area(area)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~PaintCounter() override { QCoreApplication::instance()->removeEventFilter(this); }

    int paints = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()
            && (watched == _area || _area->isAncestorOf(static_cast<QWidget *>(watched))))
            ++paints;
        return false;
    }

private:
    QWidget *_area;
};

//! Whether a shown label inside `area` reads `text`.
bool showsText(const QWidget &area, const QString &text)
{
    const QList<QLabel *> labels = area.findChildren<QLabel *>();
    return std::any_of(labels.cbegin(), labels.cend(), [&text](const QLabel *label) {
        return label->isVisible() && label->text() == text;
    });
}

Seconds buildScreen(const std::shared_ptr<testing::MemoryOrvikUsers> &users)
{
    Seconds seconds;
    OrvikUsersViewModel model(users, true, true, {});
    OrvikAiBalanceViewModel balance(users, OrvikAiBalanceArguments{});
    // The repository answers at once: the data is loaded before the clock starts.
    detach(model.initialize(), "bench project users");
    if (!model.data() || model.data()->items.size() != userCount)
        return seconds;
    const double start = bench::threadSeconds();
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *view = new OrvikUsersView(&model, &balance, nullptr);
    layout->addWidget(view);
    seconds.firstPaint = paintFirstFrame(window, start);

    // A changed overview, its notify and the repaint Qt makes of what that
    // invalidated, as the next frame of a shown window (not a full render).
    // Not timed: the strip must show the new figure and have been repainted.
    auto *strip = view->findChild<QWidget *>(QStringLiteral("orvik-users-overview-strip"));
    const UsersOverview before = *users->usersOverview;
    users->usersOverview->promotionEnabledUsers = before.promotionEnabledUsers.value_or(0) + 1;
    const QString changed = QString::number(*users->usersOverview->promotionEnabledUsers);
    // Events left from the first frame are not the notify's.
    QCoreApplication::processEvents();
    if (!strip || showsText(*strip, changed))
        return seconds;
    {
        PaintCounter counter(strip);
        const double notified = bench::threadSeconds();
        detach(model.overview().refresh(), "bench users overview");
        QCoreApplication::processEvents();
        const double notify = bench::threadSeconds() - notified;
        if (showsText(*strip, changed) && counter.paints > 0)
            seconds.overviewNotify = notify;
    }
    users->usersOverview = before;
    delete view;
    model.dispose();
    balance.dispose();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return seconds;
}

//! The same rows as plain values: name, inviter, invites, progress, the
//! payment lines, KOL, last visit and an action text, in a table whose rows
//! grow with their content as the screen's do.
double buildPlainTable(const UsersPage &page)
{
    const QList<OrvikUser> rows = page.items;
    const double start = bench::threadSeconds();
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *table = new ManagementTable;
    ManagementTableOptions options;
    options.headers = {QStringLiteral("用户"), QStringLiteral("邀请来源"), QStringLiteral("邀请记录"),
                       QStringLiteral("进度"), QStringLiteral("全部付费记录"), QStringLiteral("推广权限"),
                       QStringLiteral("最近访问时间"), QStringLiteral("操作")};
    options.columns = {TableColumn::flexible(174), TableColumn::flexible(112), TableColumn::fixed(78),
                       TableColumn::flexible(150), TableColumn::flexible(150), TableColumn::fixed(105),
                       TableColumn::fixed(134), TableColumn::fixed(54)};
    options.rowCount = int(rows.size());
    options.rowHeight = 68;
    options.autoRowHeight = true;
    options.cellBuilder = [rows](int row, int column) -> QWidget * {
        const OrvikUser &user = rows.at(row);
        switch (column) {
        case 0: return new TableValue(user.nickname);
        case 1: return new TableValue(user.inviterNickname);
        case 2: return new TableValue(QString::number(user.invitedCount));
        case 3: return new TableValue(QString::number(user.progressPercent), user.progressText);
        case 4: {
            QStringList lines;
            for (const UserOrder &order : user.paymentRecords)
                lines.append(paymentSummary(order));
            return new TableValue(lines.join(QLatin1Char('\n')));
        }
        case 5: return new TableValue(user.isKol ? QStringLiteral("KOL") : QStringLiteral("无"));
        case 6: return new TableValue(QStringLiteral("2025-03-07 09:05"), QString::number(user.visitCount));
        default: return new TableValue(QStringLiteral("详情"));
        }
    };
    table->setOptions(std::move(options));
    layout->addWidget(table);
    const double seconds = paintFirstFrame(window, start);
    delete table;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return seconds;
}

} // namespace

static void BM_OrvikUsersScreen(benchmark::State &state)
{
    auto users = memoryUsers();
    // Fonts, styles and glyph caches warm up over the first builds.
    for (int i = 0; i < 3; ++i) {
        buildPlainTable(*users->usersPage);
        buildScreen(users);
    }
    double plain = 0;
    double screen = 0;
    double notify = 0;
    for (auto _ : state) {
        const double baseline = buildPlainTable(*users->usersPage);
        const Seconds one = buildScreen(users);
        if (one.firstPaint < 0) {
            state.SkipWithError("the users did not load");
            return;
        }
        if (one.overviewNotify < 0) {
            state.SkipWithError("the changed overview was not repainted");
            return;
        }
        plain += baseline;
        screen += one.firstPaint;
        notify += one.overviewNotify;
    }
    const double runs = double(std::max<std::int64_t>(state.iterations(), 1));
    state.counters["ms_users_screen"] = screen / runs * 1000;
    state.counters["ms_plain_table"] = plain / runs * 1000;
    state.counters["ratio"] = screen / plain;
    state.counters["limit"] = 3;
    state.counters["overview_ratio"] = notify / screen;
    state.counters["overview_limit"] = 0.05;
}
BENCHMARK(BM_OrvikUsersScreen)->Unit(benchmark::kMillisecond);
