// Gallery page of the flow details: the first load, a flow with every
// section, a failed load and the related-records menu open, over the fake
// service; and the raw channel data dialog of three records.

#include "gallery_navigator.h"
#include "gallery_registry.h"

#include "finance/finance_screen_fixture.h"
#include "finance/models/flows/finance_detail_view_model.h"
#include "finance/ui/flows/flow_detail_dialog.h"
#include "finance/ui/flows/raw_data_dialog.h"
#include "foundation/async/task.h"
#include "foundation/components/feedback/app_toast_host.h"
#include "foundation/ui/root_navigator.h"
#include "support/fake_scheduler.h"
#include "support/keys.h"
#include "support/task_runner.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

using namespace quorvine::finance;
using namespace quorvine::foundation;
using namespace quorvine::testing;

namespace {

// Fills the dialog's data by hand, with no service involved. The three records are equal, and each
// holds a string, a fraction, an empty string, a null and a list, so one record shows how each
// kind of value is written out.
FinanceChannelRawData threeRecords()
{
    FinanceChannelRawData raw;
    raw.channel = QStringLiteral("ALIPAY");
    raw.merchantId = QStringLiteral("2088 1020 3040");
    // Given in UTC, so the instant is the same whatever zone the machine is in.
    raw.capturedAt = QDateTime(QDate(2026, 3, 15), QTime(2, 0), Qt::UTC);
    raw.text = QStringLiteral("{}");
    for (int i = 1; i <= 3; ++i)
        raw.records.append(Json::parse(R"({"trade_no": "2026031522001", "amount": 12.5, "memo": "",
                                            "refund": null, "tags": ["月结", "线上"]})"));
    return raw;
}

// A flow with every section: category, channel account, both parties, a
// remark, statuses, proofs, people, related records and raw data.
Json fullFlow()
{
    // Starts from the fixture's flow and overwrites the keys listed below; keys not listed keep
    // the fixture's values. A listed key is replaced as a whole, so children holds just the two
    // refunds given here.
    Json flow = flowJson("41");
    flow.update(Json::parse(R"({
        "finance_type": "OUTCOME", "payment_channel": "ALIPAY", "title": "三月办公室租金（含物业费）",
        "category_id": "2", "category_code": "RENT", "category_name": "房租",
        "channel_trans_no": "2026031522001", "channel_refund_no": "",
        "payer_name": "青藤科技", "payer_account": "2088 0000 1234", "payee_name": "星河物业", "payee_account": "",
        "remark": "按季度结算，下季度起租金上调 3%。",
        "invoice_status": "PENDING", "reimbursement_status": "NO_NEED", "tax_status": "UNKNOWN",
        "invoice_asset_ids": ["301"], "payment_asset_ids": [], "reimbursement_asset_ids": ["301"],
        "operator_id": "8", "operator_nickname": "周小青", "operator_username": "zhou",
        "updated_by": "8", "updated_by_nickname": "", "updated_by_username": "",
        "channel_account": {"id": "12", "channel_type": "ALIPAY", "short_name": "支付宝主账号",
                            "account_name": "青藤科技", "account_no": "2088", "updated_at": "2026-01-01T00:00:00Z",
                            "status": "ENABLED"},
        "children": [{"id": "42", "title": "三月租金退款", "finance_type": "INCOME", "amount": 1250,
                      "paid_at": "2026-03-15T02:00:00Z"},
                     {"id": "43", "title": "物业押金退回（分两次）", "finance_type": "INCOME", "amount": 50000,
                      "paid_at": "2026-03-16T02:00:00Z"}],
        "channel_raw_data": {"channel": "ALIPAY", "merchant_id": "2088", "source": "API",
                             "captured_at": "2026-03-15T02:00:00Z",
                             "records": [{"trade_no": "2026031522001", "amount": 12.5}]}
    })"));
    return flow;
}

// Loaded and MenuOpen get the same reply and the same wait; MenuOpen only adds a click afterwards.
enum class DetailState { Loading, Loaded, Failed, MenuOpen };

//! The sample's world, living as long as the sample window.
class GalleryDetails : public QObject
{
public:
    // Sets the reply for flow 41 before the view model exists, so it is in place when detailSample
    // starts the load.
    GalleryDetails(DetailState state, QObject *parent)
        : QObject(parent)
    {
        const QString path = QStringLiteral("/finance/flows/41");
        // A reply that never comes keeps the load running, so the skeleton stays for as long as
        // the sample is shown.
        if (state == DetailState::Loading)
            world.answer("GET", path, FakeReply::never());
        else if (state == DetailState::Failed)
            world.answer("GET", path, FakeService::failure(500, 50000, QStringLiteral("服务暂时不可用")));
        else
            world.answer("GET", path, FakeService::envelope(fullFlow()));
        // The flow names asset 301 among its invoices; requests under this path stay unanswered in
        // every state.
        world.service.on("GET", QStringLiteral("/api/finance/flows/41/invoices/*"), FakeReply::never());
        detail = new FinanceDetailViewModel(world.repository, DomainId(QStringLiteral("41")), world.clock, this);
    }

    // Disposes the view model while the repository and clock it was built with still exist. The
    // members are destroyed after this body, and the view model itself, a child object, is deleted
    // later still by the QObject base.
    ~GalleryDetails() override { detail->dispose(); }

    FinanceScreenFixture world;
    FakeScheduler scheduler;
    FinanceDetailViewModel *detail = nullptr;
};

// Passes the condition on to settleSample with this page's own description of what is awaited.
void settle(const std::function<bool()> &done)
{
    settleSample(done, "a flow details state");
}

// Builds the window and its world, starts the load, opens the dialog and then waits for a widget
// or data that only the wanted state has. The caller gets the window, which owns the world.
QWidget *detailSample(DetailState state)
{
    QWidget *home = nullptr;
    // Fills in home, the widget the dialog is opened from.
    QWidget *window = navigatorWindow(QSize(820, 860), &home);
    auto *world = new GalleryDetails(state, window);
    new AppToastHost(window, world->scheduler);
    // What is known before the full flow arrives: the id and a title, shorter than the one in the
    // reply. The loading and failed samples have nothing more to go on.
    FinanceFlowSummary summary{.id = DomainId(QStringLiteral("41"))};
    summary.title = QStringLiteral("三月办公室租金");
    FlowDetailSettings settings;
    // Writing is allowed; the loaded states below wait for the finance-edit widget.
    settings.canWrite = [] { return true; };
    settings.viewer.images = world->world.images.get();
    settings.scheduler = &world->scheduler;
    // Detached and not awaited: in the loading state the reply never comes, so waiting for the
    // refresh would not end.
    detach(world->detail->refresh(), "gallery flow detail");
    // The dialog stays open in the finished sample, so its task is left running too and its result
    // is dropped.
    detach(dropped(showFinanceFlowDetail(home, world->detail, summary, settings)), "gallery flow details");
    // The waits below look for visible widgets, so the window has to be shown before them.
    window->show();
    FinanceDetailViewModel *detail = world->detail;
    if (state == DetailState::Loading) {
        settle([window] { return visibleByKey<QWidget>(window, QStringLiteral("finance-detail-skeleton")) != nullptr; });
        return window;
    }
    if (state == DetailState::Failed) {
        settle([window] { return visibleByKey<QWidget>(window, QStringLiteral("finance-detail-retry")) != nullptr; });
        return window;
    }
    // Checks the data and the button, since the data can be there before the widgets made from it
    // are visible.
    settle([window, detail] {
        return detail->loadedData() && visibleByKey<QWidget>(window, QStringLiteral("finance-edit")) != nullptr;
    });
    if (state == DetailState::MenuOpen) {
        // The gallery moves the sample into its frame, which closes an open
        // menu: open it once the frame is shown.
        QTimer::singleShot(0, window, [window] {
            // The window is the timer's context object, so this does not run once the window is
            // gone. If the button is not found, the sample stays as the plain loaded state.
            if (auto *related = visibleByKey<QAbstractButton>(window, QStringLiteral("finance-related-records")))
                QTest::mouseClick(related, Qt::LeftButton);
        });
    }
    return window;
}

} // namespace

QUORVINE_GALLERY_PAGE(finance_flow_details)
{
    page.add(QStringLiteral("finance-detail"), QStringLiteral("loading"),
             [] { return detailSample(DetailState::Loading); });
    page.add(QStringLiteral("finance-detail"), QStringLiteral("loaded-all-sections"),
             [] { return detailSample(DetailState::Loaded); });
    page.add(QStringLiteral("finance-detail"), QStringLiteral("failed"),
             [] { return detailSample(DetailState::Failed); });
    page.add(QStringLiteral("finance-detail"), QStringLiteral("related-menu-open"),
             [] { return detailSample(DetailState::MenuOpen); });
    // Needs no window, fake service or wait, because the dialog is given its records directly.
    page.add(QStringLiteral("finance-raw-data"), QStringLiteral("three-records"),
             [] { return static_cast<QWidget *>(new RawDataDialog(threeRecords())); });
}
