/*
 * Tests the KOL dialogs for changing a rate, viewing invitees and their orders, and adding a KOL.
 * Each of the three worlds sets up a window, a fake service with its routes and a view model,
 * opens its dialog as a detached task and waits until it is shown. Tests then act through widget
 * keys and check the widgets, the recorded requests and the outcome the task leaves in shared
 * state. Routes for later requests are added by the test before the action that needs them.
 */
#include "foundation/async/task.h"
#include "foundation/components/fields/app_text_field.h"
#include "marketing/models/marketing_view_model.h"
#include "foundation/components/table/management_table.h"
#include "foundation/components/table/table_value.h"
#include "marketing/models/marketing_detail_view_model.h"
#include "foundation/components/buttons/dialog_action_button.h"
#include "marketing/models/marketing_candidate_view_model.h"
#include "marketing/ui/kols/kol_add_dialog.h"
#include "marketing/ui/kols/kol_details_dialog.h"
#include "marketing/ui/kols/kol_rate_dialog.h"
#include "marketing_fixture.h"
#include "support/admin_password.h"
#include "support/screen_driver.h"
#include "support/screen_window.h"
#include "support/task_runner.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <memory>

using namespace quorvine;
using namespace quorvine::foundation;
using namespace quorvine::marketing;
using namespace quorvine::testing;

namespace {

// The result stays empty while the dialog is open and is written when it ends. It is shared
// because the detached task and the test both hold on to it.
QCoro::Task<> openRate(QWidget *context, MarketingViewModel *model, Kol kol, std::shared_ptr<std::optional<bool>> result)
{
    auto showing = showKolRateDialog(context, model, std::move(kol));
    *result = co_await std::move(showing);
}

//! The rate dialog of one KOL over a writer's KOL list.
struct RateWorld
{
    // The same changes go into the KOL handed to the dialog and into the listed one, so the two
    // agree.
    explicit RateWorld(const Json &kolChanges = Json::object())
        : kol(Kol::fromJson(kolJson("12", kolChanges)))
    {
        fixture.answer("GET", "/kols", pageJson(Json::array({kolJson("12", kolChanges)})));
        OrvikMarketingArguments arguments;
        arguments.canRead = true;
        arguments.canWrite = true;
        model = std::make_unique<MarketingViewModel>(fixture.repository, std::move(arguments));
        detach(openRate(window.home, model.get(), kol, result), "rate dialog");
        QTRY_VERIFY(dialog());
    }

    // Looked up again on each call, since the dialog comes and goes. field() and what builds on it
    // need the dialog to be open.
    KolRateDialog *dialog() const { return window.find<KolRateDialog>(QStringLiteral("kol-rate-dialog")); }
    AppTextField *field() const { return dialog()->rateField(); }
    void type(const QString &text) const
    {
        // The field starts with the KOL's rate, so typing "30" without clearing would add to the
        // "15" already there. An empty text just clears.
        field()->lineEdit()->clear();
        if (!text.isEmpty())
            typeText(field()->lineEdit(), text);
    }
    void save() const { clickKey(window, QStringLiteral("kol-rate-save")); }

    // Members are destroyed in reverse order: the model must go before the fixture, whose
    // repository it uses.
    ScreenWindow window;
    MarketingFixture fixture;
    Kol kol;
    std::unique_ptr<MarketingViewModel> model;
    std::shared_ptr<std::optional<bool>> result = std::make_shared<std::optional<bool>>();
};

// Changes are applied last, so they can replace a default, the id included, or add a field such as
// material_code.
Json inviteeJson(const char *id, const Json &changes = Json::object())
{
    Json invitee = Json::parse(R"({"nickname":"小六","created_at":"2026-01-05T00:03:09Z","order_count":2,
        "order_amount":99.9,"commission_amount":9.99})");
    invitee["user_id"] = id;
    for (const auto &[key, value] : changes.items())
        invitee[key] = value;
    return invitee;
}

//! The invitees dialog of KOL 12 as the screen opens it.
struct DetailsWorld
{
    explicit DetailsWorld(const Json &invitees)
    {
        // The total of 25 is larger than the rows sent, as for a list with further pages.
        fixture.answer("GET", "/kols/12/invitees", pageJson(invitees, 25));
        model = new MarketingDetailViewModel(fixture.repository, Kol::fromJson(kolJson("12")), true);
        detach(model->refresh(), "invitees load");
        detach(showKolDetails(window.home, model), "invitees dialog");
        // Waits for the rows as well as the dialog, so that tests can read cells straight away.
        QTRY_VERIFY(table() && !model->loading() && table()->options().rowCount == int(invitees.size()));
    }
    ~DetailsWorld() { endViewModel(model); }

    // Goes through the invitees dialog because the orders dialog has a table with the same key.
    // Gives null while the dialog is not shown.
    ManagementTable *table() const
    {
        QWidget *dialog = window.find(QStringLiteral("marketing-invitees-dialog"));
        return dialog ? byKey<ManagementTable>(dialog, QStringLiteral("marketing-details-table")) : nullptr;
    }
    // Takes the latest GET of any path and gives text such as "order_amount asc". At least one GET
    // must have been made.
    QString lastSort() const
    {
        const RecordedRequest last = requestsWith(fixture.service, "GET").last();
        return last.queryValue("sort_by") + QLatin1Char(' ') + last.queryValue("sort_order");
    }

    ScreenWindow window;
    MarketingFixture fixture;
    // Becomes null if the model is deleted elsewhere, so the destructor never passes on a dangling
    // pointer.
    QPointer<MarketingDetailViewModel> model;
};

// The arguments are taken by value so that they live in the coroutine's frame across the wait. If
// the model has gone before the start, the submission counts as not made.
QCoro::Task<bool> submitThrough(QPointer<MarketingCandidateViewModel> model, QString rate, AdminPassword password)
{
    if (!model)
        co_return false;
    auto submitting = model->submit(std::move(rate), std::move(password));
    co_return co_await std::move(submitting);
}

QCoro::Task<> openAdd(QWidget *context, MarketingCandidateViewModel *model, std::shared_ptr<bool> closed)
{
    const QPointer<MarketingCandidateViewModel> guard(model);
    // The lambda is not a coroutine itself. It passes copies to submitThrough(), so the running
    // task does not depend on the closure staying alive.
    KolSubmission submit = [guard](QString rate, AdminPassword password) {
        return submitThrough(guard, std::move(rate), std::move(password));
    };
    auto showing = showKolAdd(context, model, std::move(submit));
    co_await std::move(showing);
    *closed = true;
}

//! The add dialog over the candidates of a writer.
struct AddWorld
{
    AddWorld()
    {
        fixture.answer("GET", "/kols/candidates",
                       pageJson(Json::array({Json{{"user_id", "6"}, {"nickname", "小六"}}}), 25));
        model = new MarketingCandidateViewModel(fixture.repository, true);
        detach(model->refresh(), "candidates load");
        detach(openAdd(window.home, model, closed), "add dialog");
        // Waits for the dialog alone; the candidates may still be on their way, which is why
        // pickSix() waits for its row.
        QTRY_VERIFY(window.find("kol-add-dialog"));
    }
    ~AddWorld() { endViewModel(model); }

    DialogActionButton *add() const { return window.find<DialogActionButton>(QStringLiteral("create-kol-submit")); }
    AppTextField *rate() const { return window.find<AppTextField>(QStringLiteral("create-kol-rate")); }
    void pickSix() const
    {
        QTRY_VERIFY(window.find(QStringLiteral("candidate-6")));
        clickKey(window, QStringLiteral("candidate-6"));
    }

    ScreenWindow window;
    MarketingFixture fixture;
    QPointer<MarketingCandidateViewModel> model;
    std::shared_ptr<bool> closed = std::make_shared<bool>(false);
};

} // namespace

// Each test builds its own world, so no request or dialog carries over. Qt Test runs a test once
// for each row of the slot with the same name plus "_data".
class KolDialogsTest : public QObject
{
    Q_OBJECT

private slots:
    // The changes are JSON text merged into the invitee. No code at all means an invitation code;
    // a code without a name means the material is gone, and the code is still shown.
    void materialCells_data()
    {
        QTest::addColumn<QString>("changes");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("code");
        QTest::newRow("invitation code") << "{}" << "邀请码" << "";
        QTest::newRow("material gone") << R"({"material_code":"M7"})" << "素材已不可用" << "M7";
        QTest::newRow("material") << R"({"material_code":"M7","material_name":"春季海报"})" << "春季海报" << "M7";
    }

    void materialCells()
    {
        QFETCH(QString, changes);
        QFETCH(QString, title);
        QFETCH(QString, code);
        DetailsWorld world(Json::array({inviteeJson("7", Json::parse(changes.toStdString()))}));
        auto *cell = qobject_cast<TableValue *>(world.table()->cellWidget(0, 2));
        QVERIFY(cell);
        QCOMPARE(cell->primary()->fullText(), title);
        // A cell without a second line has no secondary label, which counts here as an empty code.
        QCOMPARE(cell->secondary() ? cell->secondary()->fullText() : QString(), code);
        // The invitee's time is 00:03:09 in UTC and is expected eight hours later.
        QCOMPARE(qobject_cast<TableValue *>(world.table()->cellWidget(0, 1))->primary()->fullText(),
                 QStringLiteral("2026-01-05 08:03:09"));
    }

    void inviteesSortByOrderAmountFirst()
    {
        DetailsWorld world(Json::array({inviteeJson("7")}));
        QVERIFY(world.window.find("invitee-nickname-search"));
        // Column 4 is the order amount, sorted in descending order before any click.
        QCOMPARE(world.table()->options().sortColumnIndex, std::optional<int>(4));
        QVERIFY(!world.table()->options().sortAscending);
        QStringList sorts;
        // A click on the sorted column turns its direction, so the first gives ascending and the
        // second descending again. Another column starts with descending instead of taking over
        // the direction.
        for (const char *header : {"table-sort-4", "table-sort-4", "table-sort-5"}) {
            QWidget *cell = byKey(world.window.find("marketing-invitees-dialog"), QString::fromLatin1(header));
            QVERIFY(cell);
            QTest::mouseClick(cell, Qt::LeftButton);
            // The load must be over before lastSort() is read and the next header is clicked.
            QTRY_VERIFY(!world.model->loading());
            QTRY_VERIFY(world.table());
            sorts.append(world.lastSort());
        }
        QCOMPARE(sorts, (QStringList{"order_amount asc", "order_amount desc", "commission_amount desc"}));
    }

    // The two orders differ in status: PARTIAL_REFUNDED has a label of its own, while the unknown
    // "ODD" is shown as it came.
    void anInviteesOrdersOpenOnTop()
    {
        DetailsWorld world(Json::array({inviteeJson("7")}));
        world.fixture.answer("GET", "/kols/12/invitees/7/orders",
                             pageJson(Json::array({Json::parse(R"({"order_id":"8","order_no":"N8","price":10,
                                 "status":"PARTIAL_REFUNDED","paid_amount":10,"refund_amount":2,
                                 "commission_amount":0.8,"created_at":"2026-01-05T00:03:09Z"})"),
                                                   Json::parse(R"({"order_id":"9","order_no":"N9","price":10,
                                 "status":"ODD","paid_amount":0,"refund_amount":0,"commission_amount":0,
                                 "created_at":"2026-01-05T00:03:09Z"})")})));
        clickKey(world.window, "invitee-orders-7");
        QTRY_VERIFY(world.window.find("marketing-orders-dialog"));
        QWidget *orders = world.window.find("marketing-orders-dialog");
        QVERIFY(!byKey(orders, "invitee-nickname-search"));
        // Searched for inside the orders dialog, as the invitees table underneath has the same
        // key.
        auto *table = byKey<ManagementTable>(orders, "marketing-details-table");
        QTRY_COMPARE(table->options().rowCount, 2);
        const auto text = [table](int row, int column) {
            return qobject_cast<TableValue *>(table->cellWidget(row, column))->primary()->fullText();
        };
        QCOMPARE(text(0, 5), QStringLiteral("部分退款"));
        QCOMPARE(text(1, 5), QStringLiteral("ODD"));
        QCOMPARE(text(1, 6), QString());
    }

    // Follows the button through its states: disabled without a choice, enabled after one,
    // disabled during a search and still disabled afterwards, because the choice is gone.
    void addNeedsASelectionAndNoLoad()
    {
        AddWorld world;
        QVERIFY(!world.add()->isEnabled());
        auto *loading = world.window.find<QLabel>("kol-candidates-loading");
        QCOMPARE(loading->text(), QStringLiteral("正在加载…"));
        world.pickSix();
        QVERIFY(world.add()->isEnabled());
        // A search drops the selection; while it loads the list shows the loading text.
        typeText(world.window.find<AppTextField>("kol-candidate-search")->lineEdit(), QStringLiteral("小"));
        clickKey(world.window, "kol-candidate-search-submit");
        // Checked without waiting: the click has to start the load at once, and the check has to
        // come before the reply is handled.
        QVERIFY(world.model->loading());
        QVERIFY(loading->isVisibleTo(world.window.find("kol-add-dialog")));
        QVERIFY(!world.add()->isEnabled());
        QTRY_VERIFY(!world.model->loading());
        QVERIFY(!world.add()->isEnabled());
    }

    // The value 101 is just above the range. The error must be there right after the click, and no
    // password is asked for.
    void aBadRateIsRefusedBeforeThePassword()
    {
        AddWorld world;
        world.pickSix();
        typeText(world.rate()->lineEdit(), QStringLiteral("101"));
        clickKey(world.window, "create-kol-submit");
        QCOMPARE(world.rate()->errorText(), std::optional<QString>(QStringLiteral("分成比例须为 0～100 的整数")));
        QVERIFY(!adminPasswordShown(world.window));
    }

    void aRefusedAddKeepsTheChoice_data()
    {
        QTest::addColumn<bool>("accepted");
        QTest::newRow("made") << true;
        QTest::newRow("refused") << false;
    }

    // The spaces in " 20 " do not stop the submission, and after a refusal the field still holds
    // them: the input is left exactly as typed.
    void aRefusedAddKeepsTheChoice()
    {
        QFETCH(bool, accepted);
        AddWorld world;
        world.fixture.answer("POST", "/kols",
                             accepted ? FakeService::envelope()
                                      : FakeService::failure(409, 40901, QStringLiteral("该用户已是 KOL")));
        world.pickSix();
        typeText(world.rate()->lineEdit(), QStringLiteral(" 20 "));
        clickKey(world.window, "create-kol-submit");
        answerAdminPassword(world.window);
        // The service records the request before its answer has reached the model, so both
        // branches go on waiting for the outcome.
        QTRY_COMPARE(world.fixture.countOf("POST", "/kols"), 1);
        if (accepted) {
            QTRY_VERIFY(*world.closed);
            // After success the dialog has ended; the checks below are about one that stays open.
            return;
        }
        QTRY_VERIFY(!world.model->saving());
        QTRY_COMPARE(world.window.toastTexts("error"), QStringList{QStringLiteral("该用户已是 KOL")});
        QVERIFY(world.window.find("kol-add-dialog"));
        QCOMPARE(world.rate()->text(), QStringLiteral(" 20 "));
        QVERIFY(world.model->selected());
        QVERIFY(world.add()->isEnabled());
    }

    // A missing rate must show as an empty field and not as 0, which is a valid rate.
    void rateStartsWithTheKolsRate_data()
    {
        QTest::addColumn<QString>("kolChanges");
        QTest::addColumn<QString>("shown");
        QTest::newRow("rated") << "{}" << "15";
        QTest::newRow("no rate") << R"({"commission_rate":null})" << "";
    }

    void rateStartsWithTheKolsRate()
    {
        QFETCH(QString, kolChanges);
        QFETCH(QString, shown);
        RateWorld world(Json::parse(kolChanges.toStdString()));
        QCOMPARE(world.field()->text(), shown);
    }

    // An empty field has its own message, different from the one for a number out of range.
    void aBadRateAsksForNoPassword_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("error");
        QTest::newRow("empty") << "" << "请填写分成比例";
        QTest::newRow("above") << "101" << "分成比例须为 0～100 的整数";
    }

    void aBadRateAsksForNoPassword()
    {
        QFETCH(QString, typed);
        QFETCH(QString, error);
        RateWorld world;
        world.type(typed);
        world.save();
        QCOMPARE(world.field()->errorText(), std::optional<QString>(error));
        QVERIFY(!adminPasswordShown(world.window));
    }

    // Giving up at the password is no failure: the dialog stays, without an error or a saving
    // state, and no PATCH is sent.
    void aClosedPasswordLeavesTheDialogAsItWas()
    {
        RateWorld world;
        world.type(QStringLiteral("30"));
        world.save();
        closeAdminPassword(world.window);
        QVERIFY(world.dialog());
        QVERIFY(!world.dialog()->saving());
        QCOMPARE(world.field()->errorText(), std::nullopt);
        QCOMPARE(requestsWith(world.fixture.service, "PATCH").size(), 0);
    }

    void aSaveSendsTheTrimmedRateAndTheCurrentStatus()
    {
        RateWorld world(Json{{"status", "DISABLED"}});
        world.fixture.answer("PATCH", "/kols/12", Json());
        world.type(QStringLiteral(" 30 "));
        world.save();
        answerAdminPassword(world.window);
        // The result arrives after the service has answered, so the request read below is sure to
        // be recorded.
        QTRY_COMPARE(*world.result, std::optional<bool>(true));
        const Json sent = requestsWith(world.fixture.service, "PATCH").at(0).json();
        // " 30 " must arrive as the number 30 and not as text. The KOL's own status goes with it,
        // so changing the rate of a disabled KOL keeps it disabled.
        QVERIFY(sent.at("commission_rate") == Json(30));
        QVERIFY(sent.at("status") == Json("DISABLED"));
    }

    // The service turns down the first save. The second has no status to send along and fails
    // before any request is made, though after the password.
    void aRefusedSaveShowsWhy_data()
    {
        QTest::addColumn<QString>("kolChanges");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<QString>("error");
        QTest::newRow("the service refuses") << "{}" << true << "分成比例已被修改";
        QTest::newRow("no status") << R"({"status":null})" << false << "无效的 KOL 状态";
    }

    void aRefusedSaveShowsWhy()
    {
        QFETCH(QString, kolChanges);
        QFETCH(bool, sent);
        QFETCH(QString, error);
        RateWorld world(Json::parse(kolChanges.toStdString()));
        // Registered for both rows; the one without a status never reaches it, as the count at the
        // end confirms.
        world.fixture.answer("PATCH", "/kols/12", FakeService::failure(409, 40901, QStringLiteral("分成比例已被修改")));
        world.type(QStringLiteral("30"));
        world.save();
        answerAdminPassword(world.window);
        QTRY_COMPARE(world.field()->errorText(), std::optional<QString>(error));
        QVERIFY(world.dialog());
        QVERIFY(!world.dialog()->saving());
        QCOMPARE(requestsWith(world.fixture.service, "PATCH").size(), sent ? 1 : 0);
    }
};

// The test class is defined in this source file, so the moc output has to be included here for its
// meta-object to be built.
QTEST_MAIN(KolDialogsTest)
#include "tst_kol_dialogs.moc"
