// Gallery page of the business-flow page: both cards with pending, refund
// and uncategorised rows and both footer states, over the fake service; and
// the flow filter dialog with a mixed group, a failed tree and no accounts.

#include "gallery_navigator.h"
#include "gallery_registry.h"

#include "finance/finance_screen_fixture.h"
#include "finance/models/categories/finance_icon_catalog.h"
#include "finance/models/flows/finance_detail_view_model.h"
#include "finance/models/flows/finance_flows_view_model.h"
#include "finance/models/flows/finance_view_model.h"
#include "finance/ui/flows/filter/flow_filter_dialog.h"
#include "finance/ui/overview/finance_view.h"
#include "finance/ui/show_finance_dialog.h"
#include "foundation/api_failure.h"
#include "foundation/async/task.h"
#include "foundation/components/feedback/app_toast_host.h"
#include "foundation/ui/root_navigator.h"
#include "support/keys.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

using namespace quorvine::finance;
using namespace quorvine::foundation;
using namespace quorvine::testing;

namespace {

QCoro::Task<> noWork()
{
    co_return;
}

// Builds one row of a card. A pending row has the invoice status PENDING and no reimbursement
// status; other rows have both settled. A null account leaves out the channel account.
Json row(const char *id, const char *side, const char *title, bool pending, bool refund, bool categorised,
         const char *account)
{
    // The title is Chinese text and has to be read as UTF-8; the id is plain digits, for which
    // Latin-1 is enough.
    Json flow = flowSummaryJson(QString::fromLatin1(id), side, QString::fromUtf8(title));
    flow["amount"] = 1234567;
    flow["payment_channel"] = "ALIPAY";
    flow["has_refund"] = refund;
    // An uncategorised row keeps whatever category keys the fixture gives it.
    if (categorised) {
        flow["category_id"] = "2";
        flow["category_code"] = "RENT";
        flow["category_name"] = "房租";
    }
    flow["invoice_status"] = pending ? "PENDING" : "COMPLETED";
    flow["reimbursement_status"] = pending ? "" : "NO_NEED";
    flow["tax_status"] = "COMPLETED";
    if (account)
        flow["channel_account"] = Json{{"id", "12"}, {"channel_type", "ALIPAY"}, {"short_name", account},
                                       {"account_name", "青藤科技"}, {"account_no", "2088"},
                                       {"updated_at", "2026-01-01T00:00:00Z"}, {"status", "ENABLED"}};
    return flow;
}

// Ten rows, the size of the page they are sent in: a pending uncategorised one, a refund and one
// with a long title, then seven everyday rows.
Json firstPage(const char *side)
{
    Json items = Json::array();
    items.push_back(row("1", side, "三月服务费", true, false, false, nullptr));
    items.push_back(row("2", side, "办公室租金退款", false, true, true, "支付宝主账号"));
    items.push_back(row("3", side, "年度软件订阅费用（含三年技术支持与升级服务）", false, false, true, "基本户"));
    // i % 3 == 0 makes rows 6 and 9 pending. The temporary byte array lives until row returns, and
    // row copies the id, so the pointer stays valid long enough.
    for (int i = 4; i <= 10; ++i)
        items.push_back(row(QByteArray::number(i).constData(), side, "日常流水", i % 3 == 0, false, true, "基本户"));
    return items;
}

//! The page's world, living as long as the sample window.
class GalleryFlows : public QObject
{
public:
    explicit GalleryFlows(QObject *parent)
        : QObject(parent)
    {
        world.answer("GET", QStringLiteral("/finance/overview"), overviewFixture());
        world.answer("GET", QStringLiteral("/finance/trends"), trendFixture());
        world.answer("GET", QStringLiteral("/finance/icons"), Json::array());
        // Both cards ask at this one path, so the handler tells them apart by the side and page
        // number in the query.
        world.service.on("GET", QStringLiteral("/api/finance/flows"), [](const RecordedRequest &request) {
            const QString side = request.queryValue(QStringLiteral("side"));
            // A missing or unreadable page number becomes 0 and is answered like the first page.
            const qint64 pageNo = request.queryValue(QStringLiteral("page_no")).toLongLong();
            const bool income = side == QLatin1String("INCOME");
            if (pageNo > 1) {
                // More income is on its way; the next expense page failed.
                if (income)
                    return FakeReply::never();
                return FakeService::failure(500, 50000, QStringLiteral("下一页加载失败"));
            }
            // Any side other than INCOME gets the expense rows.
            return FakeService::envelope(financePageJson(firstPage(income ? "INCOME" : "OUTCOME"), 30, 1, 10));
        });
        OperatingFinanceArguments arguments;
        arguments.canReadFlows = true;
        arguments.canWriteFlows = true;
        arguments.draftScope = QStringLiteral("3.8");
        arguments.drafts = &world.drafts;
        arguments.iconCatalog = &catalog;
        arguments.onChanged = [] { return noWork(); };
        FinanceServicesOptions options;
        options.clock = &world.clock;
        options.scheduler = &world.scheduler;
        model = new FinanceViewModel(world.repository, std::move(arguments), options);
    }

    // Ends and deletes the model in the destructor's body, while the catalog and world it points
    // into still exist.
    ~GalleryFlows() override
    {
        model->dispose();
        delete model;
    }

    FinanceScreenFixture world;
    // Built from world's repository, so it has to be declared after world.
    FinanceIconCatalog catalog{world.repository};
    FinanceViewModel *model = nullptr;
};

// Adds the toast host to the shared helper's window. The inner call is qualified because this
// function hides the helper of the same name.
QWidget *navigatorWindow(QSize size, QWidget **home, FakeScheduler &scheduler)
{
    QWidget *window = quorvine::testing::navigatorWindow(size, home);
    new AppToastHost(window, scheduler);
    return window;
}

void settle(const std::function<bool()> &done)
{
    settleSample(done, "a finance page state");
}

// Shows the whole page over its model and waits until both cards have the footer they are meant to
// show.
QWidget *pageSample()
{
    QWidget *home = nullptr;
    // The window needs the scheduler inside the state, yet the state should belong to the window.
    // The holder owns the state until the window exists and is then made its child.
    auto *holder = new QObject;
    auto *state = new GalleryFlows(holder);
    QWidget *window = navigatorWindow(QSize(1200, 1300), &home, state->world.scheduler);
    holder->setParent(window);
    auto *column = new QVBoxLayout(home);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new FinanceView(state->model, new QLabel(QStringLiteral("经营收支")), {},
                                      state->world.images.get()));
    window->show();
    detach(state->model->initialize(), "gallery finance page");
    FinanceViewModel *model = state->model;
    // The second page of income never answers and that of the expenses fails, so one footer stays
    // on loading and the other on its error. Waiting for only one could return before the other is
    // there.
    settle([model] { return model->income().loadingMore() && model->expense().loadMoreError().has_value(); });
    return window;
}

// A null parent makes a top-level category. Code and sort come from the id: "11" gives C11 and 11.
FinanceCategory category(const char *id, const char *parent, const char *name)
{
    FinanceCategory made{.id = DomainId(QString::fromLatin1(id))};
    if (parent)
        made.parentId = DomainId(QString::fromLatin1(parent));
    made.code = QStringLiteral("C") + QString::fromLatin1(id);
    made.name = QString::fromUtf8(name);
    made.sort = QString::fromLatin1(id).toLongLong();
    return made;
}

// Read when the loader runs, not when the dialog is built, so dialogSample sets it before anything
// else.
bool failTree = false;

QCoro::Task<FinanceCategoryTree> tree()
{
    // Thrown inside a coroutine, so the failure is kept in the task and reaches whoever awaits it.
    if (failTree)
        throw ApiFailure(QStringLiteral("分类接口失败"));
    // Only 10 has children, 11 and 12; 20 and 21 stand alone.
    co_return FinanceCategoryTree({category("10", nullptr, "办公"), category("11", "10", "纸张"),
                                   category("12", "10", "打印耗材"), category("20", nullptr, "差旅"),
                                   category("21", nullptr, "招待")});
}

bool noAccounts = false;

// With noAccounts set this still succeeds, with an empty list, unlike the tree, which fails.
QCoro::Task<QList<FinanceChannelFilterOption>> accounts()
{
    QList<FinanceChannelFilterOption> options;
    if (!noAccounts) {
        options.append(FinanceChannelFilterOption::fromJson(filterOptionJson("A", "ALIPAY", "青藤科技", "2088")));
        options.append(FinanceChannelFilterOption::fromJson(filterOptionJson("B", "BANK", "青藤科技", "6222")));
    }
    co_return options;
}

QWidget *dialogSample(bool failed)
{
    failTree = failed;
    noAccounts = failed;
    // On the heap because the toast host goes on using it after this function returns. It has no
    // parent; the connection to the window's destroyed signal below frees it.
    FakeScheduler *scheduler = new FakeScheduler;
    QWidget *home = nullptr;
    QWidget *window = navigatorWindow(QSize(620, 760), &home, *scheduler);
    FinanceQuery query;
    // Chooses 11 but not its sibling 12, so their parent 10 is only partly chosen. The label goes
    // along with the id, so the name is at hand even when the tree fails to load.
    query.categoryIds = {DomainId(QStringLiteral("11"))};
    query.categoryLabels = {QStringLiteral("纸张")};
    query.invoiceStatus = QStringLiteral("PENDING");
    auto *dialog = new FlowFilterDialog(query, [] { return tree(); }, [] { return accounts(); });
    detach(showFinanceDialog<FlowFilterResult>(home, dialog), "gallery filter dialog");
    window->show();
    QObject::connect(window, &QObject::destroyed, [scheduler] { delete scheduler; });
    settle([dialog] { return dialog->isVisible(); });
    // Opens the group of category 10 and that of ALIPAY to show their entries. The failed sample
    // has neither tree nor accounts to open.
    if (!failed) {
        if (auto *expand = visibleByKey<QAbstractButton>(window, QStringLiteral("finance-filter-category-10-expand")))
            expand->click();
        if (auto *expand = visibleByKey<QAbstractButton>(window, QStringLiteral("finance-filter-channel-ALIPAY-expand")))
            expand->click();
    }
    // Handles what the clicks have queued, so the window is returned with its groups open.
    QCoreApplication::processEvents();
    return window;
}

} // namespace

QUORVINE_GALLERY_PAGE(finance_flows)
{
    page.add("finance-page", "cards-with-footers", [] { return pageSample(); });
    page.add("finance-filter-dialog", "mixed-group", [] { return dialogSample(false); });
    page.add("finance-filter-dialog", "failed-tree-no-accounts", [] { return dialogSample(true); });
}
