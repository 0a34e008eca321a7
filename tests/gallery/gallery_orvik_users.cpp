/*
 * Registers samples of the users screen for different rights, for a failed load and with a column
 * filter open. usersScreen() fills an in-memory repository, builds the list and balance models and
 * the view, and places the view in its own navigator. It then starts the load and runs the event
 * loop for a few rounds, so that the result is on screen when the widget is returned. A filter to
 * open is clicked later, from a timer.
 */
#include "gallery_registry.h"

#include "analytics/memory_orvik_users.h"
#include "analytics/models/orvik_ai_balance_view_model.h"
#include "analytics/models/orvik_users_view_model.h"
#include "analytics/orvik_replies.h"
#include "analytics/ui/users/column_filter.h"
#include "analytics/ui/users/orvik_users_view.h"
#include "foundation/async/task.h"
#include "foundation/ui/root_navigator.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

using namespace quorvine::analytics;
using namespace quorvine::foundation;
using namespace quorvine::testing;

namespace {

// Starts from a complete default row, so each sample row states only what differs from it.
Json user(const char *id, const std::function<void(Json &)> &change)
{
    Json row = orvikUser(id);
    change(row);
    return row;
}

//! Rows in every cell state: missing AI content, a KOL with and without a
//! rate, refunded and counted payments, no inviter, no visit, every progress colour.
UsersPage sampleUsers()
{
    Json rows = Json::array();
    // Left unchanged, so this row shows the defaults of orvikUser().
    rows.push_back(user("11", [](Json &) {}));
    rows.push_back(user("12", [](Json &u) {
        u["nickname"] = "一个名字很长很长很长的用户";
        u["has_missing_ai_content"] = false;
        u["is_kol"] = true;
        u["progress_percent"] = 95;
        u["progress_text"] = "已复购";
        Json refundedOrder = embeddedOrder("502");
        refundedOrder["status"] = "FULLY_REFUNDED";
        // Two orders are embedded but the count is 5, so the cell has three more to account for
        // than it was given.
        u["payment_records"] = Json::array({embeddedOrder("501"), refundedOrder});
        u["payment_record_count"] = 5;
    }));
    rows.push_back(user("13", [](Json &u) {
        u["has_missing_ai_content"] = false;
        u["is_kol"] = true;
        // A null rate on a KOL is the case without a rate, distinct from a rate of zero.
        u["commission_rate"] = nullptr;
        u["inviter_nickname"] = "";
        u["invited_count"] = 0;
        u["progress_percent"] = 12;
        u["gender"] = "FEMALE";
        u["marriage_status"] = "MARRIED";
    }));
    rows.push_back(user("14", [](Json &u) {
        u["has_missing_ai_content"] = false;
        u["avatar"] = nullptr;
        u["progress_percent"] = 70;
        u["payment_records"] = Json::array();
        u["payment_record_count"] = 0;
        u["last_visit_time"] = nullptr;
    }));
    return UsersPage::fromJson(orvikPage(std::move(rows), 48));
}

// Writer can read and write, Reader can only read, and Refused can do neither. Failed has read
// access like Reader, but its repository is left without data.
enum class Viewer { Writer, Reader, Refused, Failed };

//! The screen in a navigator of its own, so that its menus and dialogs open
//! over it; the view models go with it.
QWidget *usersScreen(Viewer viewer, const QString &openFilter = {})
{
    auto *box = new QWidget;
    box->resize(1280, 780);
    box->setMinimumSize(1280, 780);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    // Menus and dialogs need a navigator above the view; with one inside the box they become part
    // of the sample.
    auto *navigator = new RootNavigator(box);
    layout->addWidget(navigator);

    auto users = std::make_shared<MemoryOrvikUsers>();
    // For Failed, the page, overview and SKUs stay unset, which makes the load fail. Balances are
    // set below for every viewer, so that part does not depend on this case.
    if (viewer != Viewer::Failed) {
        users->usersPage = sampleUsers();
        users->usersOverview = UsersOverview::fromJson(usersOverview());
        users->skus = QList<PaymentSku>{PaymentSku::fromJson(paymentSku("Y", "年卡")),
                                        PaymentSku::fromJson(paymentSku("M", "月卡会员连续包月特惠套餐"))};
    }
    users->balances = QList<OrvikAiBalance>{OrvikAiBalance::fromJson(aiBalance("OPENAI"))};
    const bool canRead = viewer != Viewer::Refused;
    auto *list = new OrvikUsersViewModel(users, canRead, viewer == Viewer::Writer, {});
    OrvikAiBalanceArguments arguments;
    arguments.canRead = canRead;
    auto *balance = new OrvikAiBalanceViewModel(users, arguments);
    auto *view = new OrvikUsersView(list, balance, new QLabel(QStringLiteral("Orvik用户")));
    // Both models are disposed at once but deleted through the event loop, so work already queued
    // for them can still run against live objects. The list model is the context, so it must not
    // be deleted before the view.
    QObject::connect(view, &QObject::destroyed, list, [list, balance] {
        list->dispose();
        balance->dispose();
        list->deleteLater();
        balance->deleteLater();
    });
    navigator->setHome(view);
    // Started after the view is in place, so the screen goes through its normal load.
    detach(list->initialize(), "gallery project users");
    // Each round may queue more work for the next. The fixed limit of five keeps a load that never
    // ends from blocking the gallery.
    for (int round = 0; round < 5; ++round)
        QCoreApplication::processEvents();
    if (!openFilter.isEmpty()) {
        // Opened once the page has its place: moving the screen closes a menu.
        QTimer::singleShot(0, box, [box, openFilter] {
            // The filter is found by its object name. If none matches, nothing is clicked and the
            // sample shows the plain screen, so a renamed filter fails silently here. With the box
            // as context, the timer does nothing once the box is gone.
            if (auto *filter = box->findChild<ColumnFilter *>(openFilter))
                filter->click();
        });
    }
    return box;
}

} // namespace

QUORVINE_GALLERY_PAGE(orvik_users)
{
    page.add(QStringLiteral("orvik-users-screen"), QStringLiteral("writer"), [] { return usersScreen(Viewer::Writer); });
    page.add(QStringLiteral("orvik-users-screen"), QStringLiteral("reader"), [] { return usersScreen(Viewer::Reader); });
    page.add(QStringLiteral("orvik-users-screen"), QStringLiteral("without-read"),
             [] { return usersScreen(Viewer::Refused); });
    page.add(QStringLiteral("orvik-users-screen"), QStringLiteral("failed-load"),
             [] { return usersScreen(Viewer::Failed); });
    // Both filter samples use the writer's data and differ only in the object name, which must
    // match the one the view gives that filter.
    page.add(QStringLiteral("orvik-users-screen"), QStringLiteral("kol-filter-open"),
             [] { return usersScreen(Viewer::Writer, QStringLiteral("orvik-users-filter-kol-all")); });
    page.add(QStringLiteral("orvik-users-screen"), QStringLiteral("payment-filter-open"),
             [] { return usersScreen(Viewer::Writer, QStringLiteral("orvik-users-filter-payment-all")); });
}
