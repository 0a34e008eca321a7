/*
 * Drives the users screen end to end through real widgets, view models and a fake service that
 * answers and records requests. Tests build a `ScreenWorld`, whose constructor registers the
 * replies, wires the view to its two view models and starts the first load without waiting for it.
 * They then wait with `loaded()`, act by clicks, typed text or view model calls, and check widgets
 * by key, toasts by text and requests through `sent()`. Answers arrive through the event loop, so
 * checks that depend on one use the QTRY macros, and widgets are looked up again after a reload.
 */
#include "analytics/analytics_fixture.h"
#include "analytics/models/orvik_ai_balance_view_model.h"
#include "analytics/models/orvik_users_view_model.h"
#include "analytics/orvik_replies.h"
#include "analytics/ui/users/column_filter.h"
#include "analytics/ui/users/orvik_users_view.h"
#include "foundation/components/buttons/app_button.h"
#include "foundation/components/fields/app_text_field.h"
#include "foundation/components/indicators/app_progress_bar.h"
#include "foundation/components/pager/table_pagination.h"
#include "foundation/components/table/management_table.h"
#include "foundation/ui/anchored_popup.h"
#include "support/admin_password.h"
#include "support/picture_downloads.h"
#include "support/screen_driver.h"
#include "support/screen_window.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

using namespace quorvine::analytics;
using namespace quorvine::foundation;
using namespace quorvine::testing;

namespace {

// The full path, as the service records it. `fixture.answer` takes the short form such as
// `/overview` instead, while `service.on` and `sent()` need this routed one.
const QString usersPath = AnalyticsFixture::route(QStringLiteral("/users"));

// Copies the recorded requests for exactly this path, in the order the service holds them, so
// `last()` is the newest and `size()` counts the loads. Both `first()` and `last()` need a
// non-empty list, so callers first wait until a request must have gone out.
QList<RecordedRequest> sent(const FakeService &service, const QString &path)
{
    QList<RecordedRequest> found;
    for (const RecordedRequest &request : service.requests()) {
        if (request.path == path)
            found.append(request);
    }
    return found;
}

//! The users screen of an operator with `canRead` and `canWrite` over the
//! fake service, which answers `rows` as the one page of users.
struct ScreenWorld
{
    // With `sides` false the overview and the payment options are requested but stay unanswered,
    // which holds the screen in the state where the list is there and its side resources are not.
    // All replies are registered before `initialize()` at the end, since that call may already
    // send requests.
    explicit ScreenWorld(Json rows, bool canRead = true, bool canWrite = true, bool sides = true)
        : rows(std::move(rows))
    {
        // The handler captures `this` and reads `failList` and `rows` when it answers, not when it
        // is registered, so a test can change the outcome of the next load. The world must
        // therefore stay at its address while the service can call back. `this->rows` is the
        // member; the bare name would mean the constructor's parameter, which is not captured.
        fixture.service.on("GET", usersPath, [this](const RecordedRequest &) {
            if (failList)
                return FakeService::failure(500, 500, QStringLiteral("服务繁忙"));
            // The total equals the number of rows, so the pager sees a single complete page.
            return FakeService::envelope(orvikPage(this->rows, qint64(this->rows.size())));
        });
        if (sides) {
            fixture.answer("GET", QStringLiteral("/overview"), usersOverview());
            fixture.answer("GET", QStringLiteral("/payment-skus"),
                           Json::array({paymentSku("Y", "年卡"), paymentSku("M", "月卡")}));
        } else {
            fixture.answer("GET", QStringLiteral("/overview"), FakeReply::never());
            fixture.answer("GET", QStringLiteral("/payment-skus"), FakeReply::never());
        }
        // The aliasing constructor: the pointer refers to the fixture's own `repository` member
        // but shares ownership of `api`. It does not keep the repository itself alive, so both
        // view models must be gone before the fixture is.
        const std::shared_ptr<OrvikUsersRepository> repository(fixture.api, &fixture.repository);
        users = new OrvikUsersViewModel(repository, canRead, canWrite, {});
        balance = new OrvikAiBalanceViewModel(repository, OrvikAiBalanceArguments{});
        auto *layout = new QVBoxLayout(window.home);
        layout->setContentsMargins(0, 0, 0, 0);
        view = new OrvikUsersView(users, balance, new QLabel(QStringLiteral("Orvik用户")));
        layout->addWidget(view);
        // Starts the load and returns at once. A test that needs rows has to call `loaded()` or
        // wait in some other way before it looks at cells.
        detach(users->initialize(), "test users");
    }

    // Tears down from the user to the used: the view goes before the view models it was given, and
    // these are disposed before they are deleted. The layout made the view a child of
    // `window.home`, and deleting it here also takes it off that parent, so the window does not
    // delete it a second time. `fixture` and `window` are destroyed after this body has run.
    ~ScreenWorld()
    {
        delete view;
        users->dispose();
        balance->dispose();
        delete users;
        delete balance;
    }

    // Asked of the view anew on each call, because there may be no table: without the read
    // permission it stays null, and the helpers below check for that.
    ManagementTable *table() const { return view->table(); }
    template<typename T = QWidget>
    T *cell(int row, int column) const
    {
        QWidget *content = table() ? table()->cellWidget(row, column) : nullptr;
        return content ? qobject_cast<T *>(content) : nullptr;
    }
    //! The plain texts of the labels in a cell, top to bottom.
    QStringList texts(int row, int column) const
    {
        QStringList found;
        QWidget *content = table() ? table()->cellWidget(row, column) : nullptr;
        if (!content)
            return found;
        // `findChildren` returns descendants but not the widget itself, so a cell that is nothing
        // but a label needs its own branch; otherwise its text would be missing from the result.
        if (auto *label = qobject_cast<QLabel *>(content))
            return {label->text()};
        for (QLabel *label : content->findChildren<QLabel *>())
            found.append(label->text());
        return found;
    }
    // Waits until the table has as many rows as the fake service answers and no load is running.
    // The row count alone would not do after a filter or sort, because the old rows already match
    // it while the new request is still on its way.
    void loaded() const
    {
        QTRY_VERIFY(table() && table()->options().rowCount == int(rows.size()) && !users->loading());
    }

    ScreenWindow window;
    AnalyticsFixture fixture;
    Json rows;
    // Looked at on every list request: true turns the answer into a failure, and setting it back
    // lets a retry succeed.
    bool failList = false;
    // The view models have no Qt parent; this struct owns them and frees them in its destructor.
    OrvikUsersViewModel *users;
    OrvikAiBalanceViewModel *balance;
    OrvikUsersView *view;
};

// Applies one change to the default user, so that a data row spells out just the field it is about
// and takes the rest from `orvikUser`.
Json userWith(const char *id, const std::function<void(Json &)> &change)
{
    Json user = orvikUser(id);
    change(user);
    return user;
}

} // namespace

// Qt Test runs the private slots as test functions. One with a partner named `_data` runs once per
// row of that partner, and each run builds its own world, so no requests or toasts carry over.
class UsersScreenTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this by its name once, after the last test function, so it covers downloads
    // started by any of them.
    void cleanupTestCase() { QVERIFY(pictureDownloadsEnded()); }

    void withoutReadOnlyTheHeaderRowAndTheRefusal()
    {
        ScreenWorld world(Json::array({orvikUser()}), false);
        QVERIFY(world.window.find(QStringLiteral("module-USER_MANAGEMENT_ORVIK")));
        auto *refused = world.window.find<QLabel>(QStringLiteral("orvik-users-no-read"));
        QVERIFY(refused);
        QCOMPARE(refused->text(), QStringLiteral("当前角色没有Orvik用户查看权限"));
        QVERIFY(!world.window.find(QStringLiteral("orvik-users-overview-strip")));
        QVERIFY(!world.table());
        // One pass through the event loop gives a wrongly queued request the chance to reach the
        // service; without it the empty list could just mean that nothing had run yet.
        QTest::qWait(0);
        QVERIFY(world.fixture.service.requests().isEmpty());
    }

    void theTableHasThePagesColumnsAndRows()
    {
        ScreenWorld world(Json::array({orvikUser("11"), userWith("12", [](Json &user) {
                                           user["has_missing_ai_content"] = false;
                                       })}));
        world.loaded();
        QVERIFY(world.window.find(QStringLiteral("orvik-users-overview-strip")));
        const ManagementTableOptions &options = world.table()->options();
        QCOMPARE(options.headers, (QStringList{"用户", "邀请来源", "邀请记录", "进度", "全部付费记录", "推广权限",
                                               "最近访问时间", "操作"}));
        QVERIFY(!options.showIndex);
        QVERIFY(options.autoRowHeight);
        QCOMPARE(options.rowHeight, 68.0);
        QCOMPARE(options.headerHeight, 44.0);
        QCOMPARE(options.sortableColumns, QSet<int>{OrvikUsersView::LastVisit});
        QCOMPARE(options.columns.at(2).minWidth, 78.0);
        QCOMPARE(options.columns.at(0).flex, 2.0);
        // User 11 keeps the default flag for missing AI content and gets a faint red row, with
        // alpha 26 of 255, about a tenth. User 12 has the flag cleared and gets no colour at all,
        // which is an empty optional and not a transparent colour.
        QCOMPARE(options.rowColor(0), std::optional<QColor>(QColor(0xFF, 0x61, 0x61, 26)));
        QCOMPARE(options.rowColor(1), std::optional<QColor>());
        // With `autoRowHeight` on, 68 is the least height of a row, and taller content may exceed
        // it; hence no check for equality.
        QVERIFY(world.table()->rowWidget(0)->height() >= 68);
        auto *pager = world.window.find<TablePagination>(QStringLiteral("orvik-users-pager"));
        QVERIFY(pager);
    }

    void anEmptyPageShowsTheHeaderAndNoRows()
    {
        ScreenWorld world(Json::array());
        QTRY_VERIFY(world.table() && !world.users->loading());
        QCOMPARE(world.table()->options().rowCount, 0);
        QVERIFY(world.table()->builtRows().isEmpty());
        QVERIFY(world.window.find(QStringLiteral("management-table-header"))->isVisible());
        auto *pager = world.window.find(QStringLiteral("orvik-users-pager"));
        QVERIFY(pager);
        // The total is found by its text among all labels of the pager.
        bool total = false;
        for (QLabel *label : pager->findChildren<QLabel *>())
            total = total || label->text() == QStringLiteral("共 0 条");
        QVERIFY(total);
    }

    // The rows sit on both sides of the colour changes: 39 is amber and 40 blue, 89 is purple and
    // 90 green. The row with 120 shows the upper limit of the bar: 120 / 100 would be 1.2, but the
    // bar's value stops at 1.0.
    void progressFollowsThePercent_data()
    {
        QTest::addColumn<int>("percent");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<double>("value");
        QTest::newRow("39 amber") << 39 << QColor(0xF0, 0xB9, 0x00) << 0.39;
        QTest::newRow("40 blue") << 40 << QColor(0x40, 0xAE, 0xFF) << 0.40;
        QTest::newRow("89 purple") << 89 << QColor(0x9B, 0x79, 0xFF) << 0.89;
        QTest::newRow("90 green") << 90 << QColor(0x6F, 0xCB, 0x00) << 0.90;
        QTest::newRow("120 full") << 120 << QColor(0x6F, 0xCB, 0x00) << 1.0;
    }

    void progressFollowsThePercent()
    {
        QFETCH(int, percent);
        QFETCH(QColor, color);
        QFETCH(double, value);
        ScreenWorld world(Json::array({userWith("11", [percent](Json &user) { user["progress_percent"] = percent; })}));
        world.loaded();
        QWidget *content = world.table()->cellWidget(0, OrvikUsersView::Progress);
        auto *bar = content->findChild<AppProgressBar *>();
        QVERIFY(bar);
        QCOMPARE(bar->barColor(), color);
        QCOMPARE(bar->barHeight(), 5);
        QCOMPARE(*bar->value(), value);
        // The text keeps the percent as the service sent it, so 120 reads "120%" even though the
        // bar is merely full.
        QVERIFY(world.texts(0, OrvikUsersView::Progress).first().startsWith(QString::number(percent) + "% 已付费"));
    }

    void cellsShowTheirValues_data()
    {
        QTest::addColumn<Json>("user");
        QTest::addColumn<int>("column");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("no inviter") << userWith("11", [](Json &u) { u["inviter_nickname"] = ""; })
                                    << int(OrvikUsersView::Source) << QStringList{"无"};
        // Markup in a nickname must come out as the characters it consists of; the test also
        // checks the label's format for this.
        QTest::newRow("inviter as plain text") << userWith("11", [](Json &u) { u["inviter_nickname"] = "<b>王</b>"; })
                                               << int(OrvikUsersView::Source) << QStringList{"<b>王</b>"};
        QTest::newRow("no invites") << userWith("11", [](Json &u) { u["invited_count"] = 0; })
                                    << int(OrvikUsersView::Invites) << QStringList{"无"};
        QTest::newRow("invites") << orvikUser() << int(OrvikUsersView::Invites) << QStringList{"邀请新用户：3"};
        QTest::newRow("no payments") << userWith("11", [](Json &u) {
            u["payment_records"] = Json::array();
            u["payment_record_count"] = 0;
        }) << int(OrvikUsersView::Payments) << QStringList{"无"};
        // Two records are embedded but the count says 5, so a third line gives the total. In the
        // next row one record meets a count of 1, and that line is left out.
        QTest::newRow("2 of 5 payments") << userWith("11", [](Json &u) {
            u["payment_records"] = Json::array({embeddedOrder("501"), embeddedOrder("502")});
            u["payment_record_count"] = 5;
        }) << int(OrvikUsersView::Payments) << QStringList{"A、B ×2：¥99", "A、B ×2：¥99", "共 5 笔"};
        QTest::newRow("all payments") << userWith("11", [](Json &u) { u["payment_record_count"] = 1; })
                                      << int(OrvikUsersView::Payments) << QStringList{"A、B ×2：¥99"};
        QTest::newRow("not a KOL") << orvikUser() << int(OrvikUsersView::Promotion) << QStringList{"无"};
        // A null rate has its own wording and is not shown as 0%; the amount below it stays in
        // either case.
        QTest::newRow("KOL without rate") << userWith("11", [](Json &u) {
            u["is_kol"] = true;
            u["commission_rate"] = nullptr;
        }) << int(OrvikUsersView::Promotion) << QStringList{"KOL", "分成比例未设置", "¥12"};
        QTest::newRow("KOL with rate") << userWith("11", [](Json &u) { u["is_kol"] = true; })
                                       << int(OrvikUsersView::Promotion) << QStringList{"KOL", "15% 分成", "¥12"};
        QTest::newRow("last visit") << orvikUser() << int(OrvikUsersView::LastVisit)
                                    << QStringList{"2025-03-07 09:05", "共访问12次"};
        // The visit count comes from a separate field, so it is still shown when the time is null.
        QTest::newRow("never visited") << userWith("11", [](Json &u) { u["last_visit_time"] = nullptr; })
                                       << int(OrvikUsersView::LastVisit) << QStringList{"暂无记录", "共访问12次"};
    }

    void cellsShowTheirValues()
    {
        QFETCH(Json, user);
        QFETCH(int, column);
        QFETCH(QStringList, texts);
        ScreenWorld world(Json::array({user}));
        world.loaded();
        QCOMPARE(world.texts(0, column), texts);
        QWidget *content = world.table()->cellWidget(0, column);
        // A label left on Qt's automatic format would render a nickname such as `<b>王</b>` as bold
        // text, and `text()` would still return the same string. The format therefore has to be
        // checked apart from the texts, on nested labels and on the cell itself when it is a
        // label.
        for (QLabel *label : content->findChildren<QLabel *>())
            QCOMPARE(label->textFormat(), Qt::PlainText);
        if (auto *label = qobject_cast<QLabel *>(content))
            QCOMPARE(label->textFormat(), Qt::PlainText);
    }

    void paymentTooltipListsEveryRecordEscaped()
    {
        Json order = embeddedOrder("501");
        order["items"] = Json::parse(R"([{"sku_name": "<i>礼包</i>", "quantity": 1}])");
        ScreenWorld world(Json::array({userWith("11", [&order](Json &u) {
            u["payment_records"] = Json::array({order, embeddedOrder("502")});
        })}));
        world.loaded();
        QWidget *payments = world.table()->cellWidget(0, OrvikUsersView::Payments);
        // Tool tips have no plain text switch as labels do, and the `<br>` between the records
        // makes this one rich text, so names must be escaped before they are joined. The wording
        // also differs from the cell: a quantity of 1 is written out and the price has two
        // decimals, "A ×1、B ×2：¥99.00" against "A、B ×2：¥99".
        QCOMPARE(payments->toolTip(), QStringLiteral("&lt;i&gt;礼包&lt;/i&gt; ×1：¥99.00<br>A ×1、B ×2：¥99.00"));
    }

    void theDetailButtonTellsMissingAiContent_data()
    {
        QTest::addColumn<bool>("missing");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("name");
        // Besides the colour, the accessible name carries the warning, so it is not lost on
        // someone who cannot see the button.
        QTest::newRow("missing") << true << "danger" << "查看用户详情（AI 分析有异常）";
        QTest::newRow("complete") << false << "primary" << "查看用户详情";
    }

    void theDetailButtonTellsMissingAiContent()
    {
        QFETCH(bool, missing);
        QFETCH(QString, type);
        QFETCH(QString, name);
        ScreenWorld world(Json::array({userWith("11", [missing](Json &u) { u["has_missing_ai_content"] = missing; })}));
        world.loaded();
        auto *button = world.window.find<AppButton>(QStringLiteral("orvik-user-detail-11"));
        QVERIFY(button);
        QCOMPARE(button->type(), type);
        QCOMPARE(button->accessibleName(), name);
        QVERIFY(!button->icon().isNull());
    }

    void theKolFilterNamesItsChoice()
    {
        ScreenWorld world(Json::array({orvikUser()}));
        world.loaded();
        // The key ends in the current choice: `all` for none, `true` after KOL is picked. That
        // lets the test wait for the new key, and it is why the filter is looked up again below.
        auto *filter = world.window.find<ColumnFilter>(QStringLiteral("orvik-users-filter-kol-all"));
        QVERIFY(filter);
        QCOMPARE(filter->label(), QStringLiteral("推广权限"));
        QTest::mouseClick(filter, Qt::LeftButton);
        QTRY_VERIFY(filter->menuOpen());
        auto *menu = filter->popup()->content();
        QCOMPARE(menu->width(), filter->width() + 28);
        QVERIFY(menu->findChild<QWidget *>(QStringLiteral("orvik-users-filter-divider")));
        auto *all = byKey<QAbstractButton>(menu, QStringLiteral("orvik-users-filter-kol-option-all"));
        QVERIFY(all && all->isChecked());
        auto *kol = byKey<QAbstractButton>(menu, QStringLiteral("orvik-users-filter-kol-option-true"));
        QVERIFY(kol && !kol->isChecked());
        QCOMPARE(kol->text(), QStringLiteral("KOL"));
        QTest::mouseClick(kol, Qt::LeftButton);
        QTRY_VERIFY(world.window.find(QStringLiteral("orvik-users-filter-kol-true")));
        // The newest list request must carry the choice, which shows that filtering is done by the
        // service and not on the rows already loaded.
        QTRY_COMPARE(sent(world.fixture.service, usersPath).last().queryValue(QStringLiteral("is_kol")),
                     QStringLiteral("true"));
        world.loaded();
        QCOMPARE(world.window.find<ColumnFilter>(QStringLiteral("orvik-users-filter-kol-true"))->label(),
                 QStringLiteral("KOL"));
    }

    void aSecondClickClosesTheMenu()
    {
        ScreenWorld world(Json::array({orvikUser()}));
        world.loaded();
        // The payment options come from a request of their own, which `loaded()` does not wait
        // for, so the filter may appear later than the rows.
        QTRY_VERIFY(world.window.find(QStringLiteral("orvik-users-filter-payment-all")));
        auto *filter = world.window.find<ColumnFilter>(QStringLiteral("orvik-users-filter-payment-all"));
        QTest::mouseClick(filter, Qt::LeftButton);
        QTRY_VERIFY(filter->menuOpen());
        QWidget *menu = filter->popup()->content();
        // The payment menu has no divider and does not mark its null item.
        QVERIFY(!menu->findChild<QWidget *>(QStringLiteral("orvik-users-filter-divider")));
        QVERIFY(!byKey<QAbstractButton>(menu, QStringLiteral("orvik-users-filter-payment-option-all"))->isChecked());
        QVERIFY(byKey<QAbstractButton>(menu, QStringLiteral("orvik-users-filter-payment-option-Y")));
        // The header works as a toggle: the same click that opened the menu has to close it, with
        // no choice made.
        QTest::mouseClick(filter, Qt::LeftButton);
        QTRY_VERIFY(!filter->menuOpen());
    }

    void thePaymentHeaderWaitsForItsOptions()
    {
        ScreenWorld world(Json::array({orvikUser()}), true, true, false);
        world.loaded();
        auto *waiting = world.window.find<QLabel>(QStringLiteral("orvik-users-payment-loading"));
        QVERIFY(waiting);
        QCOMPARE(waiting->text(), QStringLiteral("商品加载中…"));
        // A code chosen elsewhere shows as itself while the options are missing.
        detach(world.users->payment(QStringLiteral("VIP-9")), "test payment");
        // Choosing a code reloads the list although the options never arrive; the label then falls
        // back to the code because no name is known for it.
        world.loaded();
        QTRY_VERIFY(world.window.find(QStringLiteral("orvik-users-filter-payment-VIP-9")));
        QCOMPARE(world.window.find<ColumnFilter>(QStringLiteral("orvik-users-filter-payment-VIP-9"))->label(),
                 QStringLiteral("VIP-9"));
    }

    void onlyTheLastVisitSortsThroughTheCycle()
    {
        ScreenWorld world(Json::array({orvikUser()}));
        world.loaded();
        // Each click moves one step on: newest first, then oldest first, then no order, where the
        // query value is empty.
        const QStringList expected{"desc", "asc", ""};
        for (const QString &order : expected) {
            // The key holds the column's index: counting from 0, the last visit is column 6 of the
            // eight. The header is looked up in every round, so the test does not hold on to one
            // that a reload may have replaced.
            QWidget *header = visibleByKey(world.table(), QStringLiteral("table-sort-6"));
            QVERIFY(header);
            QTest::mouseClick(header, Qt::LeftButton);
            QTRY_COMPARE(sent(world.fixture.service, usersPath).last().queryValue(QStringLiteral("sort_order")), order);
            world.loaded();
        }
        // One request from the first load plus one for each of the three clicks; a higher number
        // would mean that a click loads twice.
        QCOMPARE(sent(world.fixture.service, usersPath).size(), 4);
    }

    void searchSendsTheTextWhichSurvivesRebuilds()
    {
        ScreenWorld world(Json::array({orvikUser()}));
        world.loaded();
        auto *field = world.window.find<AppTextField>(QStringLiteral("orvik-user-search"));
        QVERIFY(field);
        auto *clear = world.window.find(QStringLiteral("orvik-user-search-clear"));
        typeText(field->lineEdit(), QStringLiteral("小明"));
        // Typing alone does not bring up the clear button. The lookup may also give null, which
        // counts as not shown.
        QVERIFY(!clear || !clear->isVisible());
        // Return is what submits the text; the wait below then looks for it in the newest request.
        QTest::keyClick(field->lineEdit(), Qt::Key_Return);
        QTRY_COMPARE(sent(world.fixture.service, usersPath).last().queryValue(QStringLiteral("nickname")),
                     QStringLiteral("小明"));
        world.loaded();
        // Page 1 is the page already shown, so this reloads the list without changing the filters,
        // and the field must still hold the text afterwards.
        detach(world.users->goToPage(1), "test page");
        world.loaded();
        QTRY_VERIFY(world.window.find<AppTextField>(QStringLiteral("orvik-user-search")));
        QCOMPARE(world.window.find<AppTextField>(QStringLiteral("orvik-user-search"))->lineEdit()->text(),
                 QStringLiteral("小明"));
    }

    void sideResourcesPassTheTableNothing()
    {
        ScreenWorld world(Json::array({orvikUser("11"), orvikUser("12")}));
        world.loaded();
        // Both side resources must have arrived before the count is taken, or a late answer could
        // notify in the middle of the comparison.
        QTRY_VERIFY(world.users->overview().data() && world.users->paymentItems().data());
        const int builds = world.view->cellBuilds();
        world.users->overview().notifyListeners();
        world.users->paymentItems().notifyListeners();
        QCOMPARE(world.view->cellBuilds(), builds);
        // A notify of the list passes the table its options once.
        world.users->notifyListeners();
        // Two rows of eight columns make 16 cells built. Passing the options twice would give 32.
        QCOMPARE(world.view->cellBuilds(), builds + 2 * 8);
    }

    void aFailedLoadOffersARetry()
    {
        ScreenWorld world(Json::array({orvikUser()}));
        // Set after the constructor has already started the load. It still takes effect because
        // the handler reads the flag when it answers, and that happens in the event loop, which
        // first runs in the wait below.
        world.failList = true;
        QTRY_VERIFY(world.window.find(QStringLiteral("orvik-users-retry"))
                    && world.window.find(QStringLiteral("orvik-users-retry"))->isVisible());
        QCOMPARE(world.window.find<QLabel>(QStringLiteral("orvik-users-error"))->text(), QStringLiteral("服务繁忙"));
        QTRY_COMPARE(world.window.toastTexts(QStringLiteral("error")), QStringList{QStringLiteral("服务繁忙")});
        world.failList = false;
        clickKey(world.window, QStringLiteral("orvik-users-retry"));
        world.loaded();
        // After a successful retry the button still exists and is merely hidden, so visibility is
        // checked here and not absence.
        QVERIFY(!world.window.find(QStringLiteral("orvik-users-retry"))->isVisible());
        QVERIFY(world.window.find(QStringLiteral("orvik-users-filter-kol-all")));
    }

    // The nickname goes into the message unchanged, outer spaces included. An empty one drops the
    // quotation marks as well, so the text never shows an empty pair.
    void deleteAsksTwiceThenSends_data()
    {
        QTest::addColumn<QString>("nickname");
        QTest::addColumn<QString>("message");
        QTest::newRow("named") << " 小明 " << "删除Orvik用户“ 小明 ”？该账号将无法继续登录，历史订单和记录会保留。";
        QTest::newRow("unnamed") << "" << "删除Orvik用户？该账号将无法继续登录，历史订单和记录会保留。";
    }

    // Calls the static function that builds the message, on a user parsed from JSON, so it needs
    // neither a window nor a service.
    void deleteAsksTwiceThenSends()
    {
        QFETCH(QString, nickname);
        QFETCH(QString, message);
        Json user = orvikUser("11");
        user["nickname"] = nickname.toStdString();
        QCOMPARE(OrvikUsersView::deleteMessage(OrvikUser::fromJson(user)), message);
    }

    void readersGetNoDeleteInTheDetail()
    {
        ScreenWorld world(Json::array({orvikUser()}), true, false);
        world.fixture.answer("GET", QStringLiteral("/users/11"), userDetail());
        world.fixture.answer("GET", QStringLiteral("/users/11/orders"), orvikPage(Json::array(), 0));
        world.loaded();
        clickKey(world.window, QStringLiteral("orvik-user-detail-11"));
        QTRY_VERIFY(world.window.find(QStringLiteral("orvik-user-detail-dialog")));
        // The delete button can be missing simply because the detail has not loaded. Waiting for
        // the body first makes its absence mean that the permission is lacking.
        QTRY_VERIFY(world.window.find(QStringLiteral("orvik-detail-body")));
        QVERIFY(!world.window.find(QStringLiteral("orvik-user-detail-delete")));
    }

    // `step` says how far the operator goes: 0 cancels the confirmation, 1 confirms but closes the
    // password dialog, 2 completes both.
    void deletingFromTheDetail_data()
    {
        QTest::addColumn<int>("step");
        QTest::newRow("confirmation cancelled") << 0;
        QTest::newRow("password closed") << 1;
        QTest::newRow("deleted") << 2;
    }

    void deletingFromTheDetail()
    {
        QFETCH(int, step);
        ScreenWorld world(Json::array({orvikUser()}));
        world.fixture.answer("GET", QStringLiteral("/users/11"), userDetail());
        world.fixture.answer("GET", QStringLiteral("/users/11/orders"), orvikPage(Json::array(), 0));
        world.fixture.answer("POST", QStringLiteral("/users/11/delete"), Json::parse(R"({"id":"11"})"));
        world.loaded();
        clickKey(world.window, QStringLiteral("orvik-user-detail-11"));
        QTRY_VERIFY(world.window.find(QStringLiteral("orvik-user-detail-delete")));
        clickKey(world.window, QStringLiteral("orvik-user-detail-delete"));
        QTRY_VERIFY(world.window.find(QStringLiteral("confirm-dialog")));
        answerConfirmation(world.window, step > 0);
        if (step == 1)
            closeAdminPassword(world.window);
        if (step == 2)
            answerAdminPassword(world.window);
        const QString deletePath = AnalyticsFixture::route(QStringLiteral("/users/11/delete"));
        // For both ways of backing out, nothing may reach the service and no toast may appear. The
        // early return keeps these rows away from the checks for a finished delete.
        if (step < 2) {
            QTRY_VERIFY(!world.window.find(QStringLiteral("confirm-dialog")));
            QVERIFY(sent(world.fixture.service, deletePath).isEmpty());
            QVERIFY(world.window.toasts.isEmpty());
            return;
        }
        QTRY_COMPARE(sent(world.fixture.service, deletePath).size(), 1);
        // A missing field yields the empty default and so fails the comparison instead of
        // throwing.
        QCOMPARE(sent(world.fixture.service, deletePath).first().json().value("admin_password", std::string()), std::string("123456"));
        QTRY_COMPARE(world.window.toastTexts(QStringLiteral("success")), QStringList{QStringLiteral("Orvik用户已删除")});
        QTRY_VERIFY(!world.window.find(QStringLiteral("orvik-user-detail-dialog")));
        QVERIFY(world.window.toastTexts(QStringLiteral("error")).isEmpty());
    }

    void aFailedDeleteIsToastedOnce()
    {
        ScreenWorld world(Json::array({orvikUser()}));
        world.fixture.answer("GET", QStringLiteral("/users/11"), userDetail());
        world.fixture.answer("GET", QStringLiteral("/users/11/orders"), orvikPage(Json::array(), 0));
        world.fixture.answer("POST", QStringLiteral("/users/11/delete"),
                             FakeService::failure(409, 409, QStringLiteral("用户有进行中的退款")));
        world.loaded();
        clickKey(world.window, QStringLiteral("orvik-user-detail-11"));
        QTRY_VERIFY(world.window.find(QStringLiteral("orvik-user-detail-delete")));
        clickKey(world.window, QStringLiteral("orvik-user-detail-delete"));
        QTRY_VERIFY(world.window.find(QStringLiteral("confirm-dialog")));
        answerConfirmation(world.window, true);
        answerAdminPassword(world.window);
        // The toast shows the message from the service's 409 answer, not a general text.
        QTRY_COMPARE(world.window.toastTexts(QStringLiteral("error")), QStringList{QStringLiteral("用户有进行中的退款")});
        QVERIFY(world.window.toastTexts(QStringLiteral("success")).isEmpty());
        QVERIFY(world.window.find(QStringLiteral("orvik-user-detail-dialog")));
        // The dialog stays open and its button becomes usable again, so the operator can retry.
        // This wait also lets the failed delete run to its end before the toasts are counted;
        // counting earlier could miss a second one.
        QTRY_VERIFY(world.window.find<AppButton>(QStringLiteral("orvik-user-detail-delete"))->isEnabled());
        QCOMPARE(world.window.toastTexts(QStringLiteral("error")).size(), 1);
    }
};

// Supplies `main` with the application object that widgets need. The include after it brings in
// the moc output, which a class with `Q_OBJECT` defined in a .cpp file requires.
QTEST_MAIN(UsersScreenTest)
#include "tst_users_screen.moc"
