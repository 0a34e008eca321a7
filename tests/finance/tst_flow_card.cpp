/*
 * Drives the income and expense cards of the finance page, with their rows, filter button, search
 * field and scrolling, against a fake HTTP service. PageFixture answers the requests, builds the
 * view model and window, and starts loading; tests then act on widgets found by key and compare
 * what is shown with the requests recorded. Loading runs through the event loop, so tests wait for
 * a state before they act on it. Row tests need no page: they bind a summary to a FlowRow and
 * inspect its labels, colours and pixels. Some tests leave the page view out and place a card of
 * their own in the window.
 */
#include "finance/finance_screen_fixture.h"
#include "finance/models/categories/finance_icon_catalog.h"
#include "finance/models/flows/finance_flows_view_model.h"
#include "finance/models/flows/finance_detail_view_model.h"
#include "finance/models/flows/finance_view_model.h"
#include "finance/ui/flows/flow_card.h"
#include "finance/ui/flows/flow_filter_button.h"
#include "finance/ui/flows/flow_row.h"
#include "finance/ui/flows/flow_status.h"
#include "finance/ui/overview/finance_view.h"
#include "foundation/async/task.h"
#include "foundation/components/indicators/app_spinner.h"
#include "foundation/components/panels/fixed_row_list.h"
#include "foundation/ui/app_palette.h"
#include "foundation/ui/workspace_appearance.h"
#include "support/screen_driver.h"
#include "support/screen_window.h"
#include "support/tool_tips.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

// Lets the filter queries travel through a test table as a column.
Q_DECLARE_METATYPE(quorvine::finance::FinanceQuery)

using namespace quorvine::finance;
using namespace quorvine::foundation;
using namespace quorvine::testing;

namespace {

// A task that ends without doing anything, for callbacks that must hand back something to await.
QCoro::Task<> noWork()
{
    co_return;
}

// Both rights are granted unless a test takes one away. open() passes them to the view model.
struct Permissions
{
    bool read = true;
    bool write = true;
};

//! The finance page over the fake service in a window of its own. Each side
//! has `total` flows whose ids run from 1; pages listed in `silent` never answer.
struct PageFixture : FinanceScreenFixture
{
    // Built from the repository of the base class, which is complete before this member is
    // initialised.
    FinanceIconCatalog catalog{repository};
    // Owned by the fixture and null until open(). The window's widgets use it, so it has to
    // outlive them.
    FinanceViewModel *model = nullptr;
    std::unique_ptr<ScreenWindow> window;
    FinanceView *view = nullptr;
    // Flows per side. The route handler reads this at each request, so a test sets it before
    // open() to shape the first load.
    QHash<QString, qint64> totals{{QStringLiteral("INCOME"), 3}, {QStringLiteral("OUTCOME"), 0}};
    QSet<qint64> silentIncomePages;
    // When set, these exact flows replace the generated ones of the income side.
    std::optional<Json> incomeItems;

    PageFixture()
    {
        answer("GET", QStringLiteral("/finance/overview"), overviewFixture());
        answer("GET", QStringLiteral("/finance/trends"), trendFixture());
        answer("GET", QStringLiteral("/finance/icons"), iconsReply(QStringLiteral("https://cdn.test"), {}));
        answer("GET", QStringLiteral("/finance/categories"), categoriesReply());
        answer("GET", QStringLiteral("/finance/flows/channel-account-options"), Json::array());
        // The handler captures the fixture itself and looks up its fields anew each time. Silence
        // is checked first, then explicit items, then generated flows, so a silent page stays
        // unanswered whatever else is set.
        service.on("GET", QStringLiteral("/api/finance/flows"), [this](const RecordedRequest &request) {
            const QString side = request.queryValue(QStringLiteral("side"));
            const qint64 pageNo = request.queryValue(QStringLiteral("page_no")).toLongLong();
            const qint64 pageSize = request.queryValue(QStringLiteral("page_size")).toLongLong();
            if (side == QLatin1String("INCOME") && silentIncomePages.contains(pageNo))
                return FakeReply::never();
            // The explicit items always come back as one complete page: the total equals their
            // number and the page number is 1, whichever page was asked for.
            if (side == QLatin1String("INCOME") && incomeItems)
                return FakeService::envelope(financePageJson(*incomeItems, qint64(incomeItems->size()), 1, pageSize));
            return flowPageReply(totals.value(side), pageNo, pageSize, side == QLatin1String("INCOME") ? "INCOME" : "OUTCOME");
        });
    }

    ~PageFixture()
    {
        // The window goes first, because its widgets still point to the model. The model is then
        // disposed before it is deleted.
        window.reset();
        if (model) {
            model->dispose();
            delete model;
        }
    }

    //! Without `withView` the window stays empty for a card of the test's own.
    void open(Permissions permissions = {}, QSize size = QSize(1100, 1000), bool withView = true)
    {
        // Call this once per fixture: it creates the model, the window and, by default, the page
        // view, then starts loading without waiting. A test that needs data must wait for it,
        // through settle() or a retrying check.
        OperatingFinanceArguments arguments;
        arguments.canReadFlows = permissions.read;
        arguments.canWriteFlows = permissions.write;
        arguments.draftScope = QStringLiteral("3.8");
        arguments.drafts = &drafts;
        arguments.iconCatalog = &catalog;
        arguments.onChanged = [] { return noWork(); };
        FinanceServicesOptions options;
        options.clock = &clock;
        options.scheduler = &scheduler;
        model = new FinanceViewModel(repository, std::move(arguments), options);
        window = std::make_unique<ScreenWindow>(size);
        auto *column = new QVBoxLayout(window->home);
        column->setContentsMargins(0, 0, 0, 0);
        if (withView) {
            // The view is attached before initialize() runs, so it sees the load from its
            // beginning.
            view = new FinanceView(model, new QLabel(QStringLiteral("经营收支")), {}, images.get());
            column->addWidget(view);
        }
        detach(model->initialize(), "finance page test");
    }

    FixedRowList *list(const QString &side = QStringLiteral("income")) const
    {
        // The key is put together from the side, for example "finance-income-scroll".
        return window->find<FixedRowList>(QStringLiteral("finance-") + side + QStringLiteral("-scroll"));
    }

    // Both sides share one route, so the income requests are picked out by their side parameter.
    // Tests read the last entry as the newest search.
    QList<RecordedRequest> incomePages() const
    {
        QList<RecordedRequest> pages;
        for (const RecordedRequest &request : requestsTo("GET", QStringLiteral("/finance/flows"))) {
            if (request.queryValue(QStringLiteral("side")) == QLatin1String("INCOME"))
                pages.append(request);
        }
        return pages;
    }

    //! Both lists and the dashboard loaded, and the cards have acted on it.
    void settle()
    {
        // The data has to be in before the list can show it. The final round of events lets the
        // cards handle notifications that were still queued.
        QTRY_VERIFY(!model->loading() && model->income().page() && model->expense().page());
        QTRY_VERIFY(list() && list()->isVisible());
        QCoreApplication::processEvents();
    }

    // Counts the requests for one income page, which exposes a page that was asked for twice.
    int pagesAsked(qint64 pageNo) const
    {
        int count = 0;
        for (const RecordedRequest &request : incomePages())
            count += request.queryValue(QStringLiteral("page_no")).toLongLong() == pageNo ? 1 : 0;
        return count;
    }
};

// An absent status means no filter, whereas an empty string is a filter of its own for flows whose
// status was not filled in. Labels are numbered from 0, so a single one is "分类0".
FinanceQuery queryWith(std::optional<QString> invoice, std::optional<QString> reimbursement, std::optional<QString> tax,
                       int labels, int accounts)
{
    FinanceQuery query;
    query.invoiceStatus = invoice;
    query.reimbursementStatus = reimbursement;
    query.taxStatus = tax;
    for (int i = 0; i < labels; ++i)
        query.categoryLabels.append(QStringLiteral("分类") + QString::number(i));
    for (int i = 0; i < accounts; ++i)
        query.channelAccounts.append(FinanceChannelFilterOption::fromJson(filterOptionFixture()));
    return query;
}

//! A card of the test's own over the income list, placed in the window.
FlowCard *ownCard(PageFixture &f, FlowCard::Actions actions = {}, FinanceFlowsViewModel *flows = nullptr)
{
    // Takes the income list unless the test brings another. Adding the card to the layout makes
    // the window its parent, so the window deletes it unless the test has already done so.
    auto *card = new FlowCard(flows ? flows : &f.model->income(), f.model, nullptr, std::move(actions));
    card->setCardHeight(400);
    f.window->home->layout()->addWidget(card);
    return card;
}

//! A summary whose statuses and category are all set unless asked otherwise.
FinanceFlowSummary summaryOf(bool pending, bool refund, qint64 cents = 1000)
{
    // The three statuses cover three looks: completed, waiting, and not needed, which draws no
    // tag. The flow counts as pending when the category is left unset. The account name contains
    // markup so that tests notice if it is ever rendered as rich text. The amount is in cents, so
    // 1000 stands for 10.00.
    Json flow = flowSummaryJson(QStringLiteral("5"), "INCOME", QStringLiteral("服务费"));
    if (!pending) {
        flow["category_id"] = "2";
        flow["category_code"] = "RENT";
        flow["category_name"] = "房租";
    }
    flow["invoice_status"] = "COMPLETED";
    flow["reimbursement_status"] = "PENDING";
    flow["tax_status"] = "NO_NEED";
    flow["has_refund"] = refund;
    flow["amount"] = cents;
    flow["account_short_name"] = "<b>店</b>";
    return FinanceFlowSummary::fromJson(flow);
}

FlowRow::Label labelOf(const FlowRow *row, FlowRow::Role role)
{
    // A role without a label gives an empty one, so a comparison fails with a readable message
    // instead of the test reading from an empty list.
    const QList<FlowRow::Label> found = row->labels(role);
    return found.isEmpty() ? FlowRow::Label{} : found.first();
}

//! The names assistive tools read among the row's children.
QStringList accessibleNamesIn(FlowRow *row)
{
    // Without an accessible interface the result is empty, and missing children are skipped.
    QStringList names;
    QAccessibleInterface *shown = QAccessible::queryAccessibleInterface(row);
    for (int index = 0; shown && index < shown->childCount(); ++index) {
        if (QAccessibleInterface *child = shown->child(index))
            names.append(child->text(QAccessible::Name));
    }
    return names;
}

} // namespace

class FlowCardTest : public QObject
{
    Q_OBJECT

private slots:
    void theFilterButtonSummarisesTheQuery_data()
    {
        // The summary counts kinds of filter, not values: two labels and one account make two
        // layers. With one kind, it names the single value or counts several. A status that is set
        // but empty still counts as active, and an unknown code is shown as it is.
        QTest::addColumn<FinanceQuery>("query");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("active");

        const std::optional<QString> none;
        QTest::newRow("invoice pending") << queryWith(QStringLiteral("PENDING"), none, none, 0, 0)
                                         << QStringLiteral("待开票") << true;
        QTest::newRow("two statuses") << queryWith(none, QString(), QStringLiteral("NO_NEED"), 0, 0)
                                      << QStringLiteral("2层筛选") << true;
        QTest::newRow("labels and an account") << queryWith(none, none, none, 2, 1) << QStringLiteral("2层筛选")
                                               << true;
        QTest::newRow("two labels") << queryWith(none, none, none, 2, 0) << QStringLiteral("2个分类") << true;
        QTest::newRow("one label") << queryWith(none, none, none, 1, 0) << QStringLiteral("分类0") << true;
        QTest::newRow("two accounts") << queryWith(none, none, none, 0, 2) << QStringLiteral("2个账号") << true;
        QTest::newRow("nothing") << queryWith(none, none, none, 0, 0) << QStringLiteral("全部") << false;
        QTest::newRow("invoice not filled in") << queryWith(QString(), none, none, 0, 0)
                                               << QStringLiteral("开票未填写") << true;
        QTest::newRow("unknown status") << queryWith(QStringLiteral("LATER"), none, none, 0, 0)
                                        << QStringLiteral("LATER") << true;
    }

    void theFilterButtonSummarisesTheQuery()
    {
        QFETCH(FinanceQuery, query);
        const FlowFilterSummary summary = FlowFilterSummary::of(query);
        QTEST(summary.text, "text");
        QTEST(summary.active, "active");
    }

    void theButtonDrawsActiveSummariesInTheSearchColour()
    {
        PageFixture f;
        f.open();
        auto *button = f.window->find<FlowFilterButton>(QStringLiteral("finance-income-filter"));
        QVERIFY(button);
        QCOMPARE(button->text(), QStringLiteral("全部"));
        auto *card = f.view->incomeCard();
        // With no filter the button must differ from the search colour, or the comparison at the
        // end would prove nothing.
        QVERIFY(button->color() != card->searchColor());
        QTRY_VERIFY(f.model->income().page().has_value());
        // Only the invoice status is set, and runTask finishes the filter before the button is
        // read.
        runTask(f.model->income().filter({}, {}, {}, QStringLiteral("PENDING"), std::nullopt, std::nullopt, false));
        QCOMPARE(button->text(), QStringLiteral("待开票"));
        QCOMPARE(button->color(), card->searchColor());
    }

    void searchSendsTheTrimmedKeyword()
    {
        PageFixture f;
        f.open();
        QTRY_VERIFY(f.model->income().page().has_value());
        auto *line = f.window->find<QLineEdit>(QStringLiteral("finance-income-search"));
        QVERIFY(line);
        // Spaces are typed on both sides to show that the request carries the bare word.
        typeText(line, QStringLiteral("  工资 "));
        QTest::keyClick(line, Qt::Key_Return);
        QTRY_COMPARE(f.incomePages().last().queryValue(QStringLiteral("keyword")), QStringLiteral("工资"));
    }

    void theFilterDialogsResultReachesTheQuery_data()
    {
        QTest::addColumn<QString>("closeKey");
        QTest::addColumn<QString>("categoryIds");
        QTest::addColumn<QString>("summary");

        // Both rows tick the same category. Applying sends id 1 and names the label on the button,
        // while closing must throw the choice away.
        QTest::newRow("apply") << QStringLiteral("finance-filter-apply") << QStringLiteral("1")
                               << QStringLiteral("工资");
        QTest::newRow("close") << QStringLiteral("app-dialog-close") << QString() << QStringLiteral("全部");
    }

    void theFilterDialogsResultReachesTheQuery()
    {
        QFETCH(QString, closeKey);
        PageFixture f;
        f.open();
        QTRY_VERIFY(f.model->income().page().has_value());
        // Opening the dialog starts loading its options, so the category can be clicked only after
        // its key becomes visible.
        clickKey(*f.window, QStringLiteral("finance-income-filter"));
        QTRY_VERIFY(visibleByKey(f.window->root.get(), QStringLiteral("finance-filter-category-1")));
        // Both option requests went out as the dialog opened.
        QCOMPARE(f.requestsTo("GET", QStringLiteral("/finance/categories")).size(), 1);
        QCOMPARE(f.requestsTo("GET", QStringLiteral("/finance/flows/channel-account-options")).size(), 1);
        clickKey(*f.window, QStringLiteral("finance-filter-category-1"));
        auto *dialog = f.window->find(QStringLiteral("finance-filter-dialog"));
        QVERIFY(dialog);
        // The button is looked up inside the dialog, so an equal key elsewhere in the window
        // cannot be hit.
        auto *close = byKey<QAbstractButton>(dialog, closeKey);
        QVERIFY(close);
        QTest::mouseClick(close, Qt::LeftButton);
        QTRY_VERIFY(!visibleByKey(f.window->root.get(), QStringLiteral("finance-filter-dialog")));
        // A search afterwards shows what the query holds.
        typeText(f.window->find<QLineEdit>(QStringLiteral("finance-income-search")), QStringLiteral("房"));
        QTest::keyClick(f.window->find<QLineEdit>(QStringLiteral("finance-income-search")), Qt::Key_Return);
        QTRY_COMPARE(f.incomePages().last().queryValue(QStringLiteral("keyword")), QStringLiteral("房"));
        QTEST(f.incomePages().last().queryValue(QStringLiteral("category_ids")), "categoryIds");
        QTEST(f.window->find<FlowFilterButton>(QStringLiteral("finance-income-filter"))->text(), "summary");
    }

    void scrollingWithinEightyPixelsAsksOnce()
    {
        PageFixture f;
        // 30 flows in pages of ten leave more to load. Page 2 never answers, so the list stays in
        // its loading state while the test scrolls on.
        f.totals[QStringLiteral("INCOME")] = 30;
        f.silentIncomePages = {2};
        f.open();
        f.settle();
        FixedRowList *list = f.list();
        QVERIFY(list->maxOffset() > 100);
        // The limit is exclusive. Exactly loadMoreDistance from the end, or 20 pixels farther
        // away, asks for nothing; one pixel nearer does. The far positions have to be tried first,
        // because the request stays open once it is sent.
        list->setOffset(list->maxOffset() - FlowCard::loadMoreDistance);
        list->setOffset(list->maxOffset() - FlowCard::loadMoreDistance - 20);
        QCOMPARE(f.pagesAsked(2), 0);
        list->setOffset(list->maxOffset() - FlowCard::loadMoreDistance + 1);
        QTRY_COMPARE(f.pagesAsked(2), 1);
        // The footer spins while the page is out; further scrolling asks nothing more.
        list->setOffset(list->maxOffset());
        QTRY_VERIFY(f.model->income().loadingMore());
        // Ten flows and the footer row.
        QTRY_COMPARE(list->rowCount(), 11);
        list->setOffset(list->maxOffset());
        list->setOffset(list->maxOffset() - 5);
        QCOMPARE(f.pagesAsked(2), 1);
    }

    void aNewPositionReturnsTheListToTheTop()
    {
        PageFixture f;
        f.totals[QStringLiteral("INCOME")] = 30;
        f.open();
        f.settle();
        FixedRowList *list = f.list();
        QVERIFY(list->maxOffset() > 100);
        // The list has to be away from the top before the search, otherwise the return to 0 could
        // not be seen.
        list->setOffset(100);
        QCOMPARE(list->offset(), 100);
        runTask(f.model->income().search(QStringLiteral("新")));
        // New search results begin at the first row. A list that kept its offset would open in the
        // middle of other flows.
        QTRY_COMPARE(list->offset(), 0);
        QVERIFY(list->rowWidget(0));
        QCOMPARE(list->rowWidget(0)->objectName(), QStringLiteral("finance-flow-1"));
    }

    void theFadesShowOnlyPastHiddenRows()
    {
        PageFixture f;
        // Ten flows fill exactly one page, so no footer row or later load changes the list's end
        // during the checks.
        f.totals[QStringLiteral("INCOME")] = 10;
        f.open();
        f.settle();
        FixedRowList *list = f.list();
        QWidget *top = f.window->find(QStringLiteral("finance-income-scroll-fade-top"));
        QWidget *bottom = f.window->find(QStringLiteral("finance-income-scroll-fade-bottom"));
        QVERIFY(top && bottom);
        // The fade lies over the rows, so it has to let clicks through to them.
        QVERIFY(top->testAttribute(Qt::WA_TransparentForMouseEvents));
        QCOMPARE(top->height(), 7);
        QVERIFY(!top->isVisible());
        QVERIFY(bottom->isVisible());
        QCOMPARE(bottom->geometry().bottom(), list->rect().bottom());
        // A single hidden pixel is enough to bring up the upper fade; at the very end the lower
        // one goes.
        list->setOffset(1);
        QVERIFY(top->isVisible());
        list->setOffset(list->maxOffset());
        QVERIFY(!bottom->isVisible());
    }

    void shortContentKeepsLoadingUntilItFills_data()
    {
        QTest::addColumn<qint64>("total");
        QTest::addColumn<int>("pages");

        // With ten flows a page, 25 flows take three requests (10, 10 and 5), and three flows take
        // one.
        QTest::newRow("three flows") << qint64(3) << 1;
        QTest::newRow("twenty-five flows") << qint64(25) << 3;
    }

    void shortContentKeepsLoadingUntilItFills()
    {
        QFETCH(qint64, total);
        QFETCH(int, pages);
        PageFixture f;
        f.totals[QStringLiteral("INCOME")] = total;
        // A tall page: each card is H - 498 high, so ten rows leave room.
        f.open({}, QSize(1100, 1700));
        // Nothing scrolls in this test. The card has to keep asking by itself, since a list that
        // does not fill its height gives the user nothing to scroll.
        QTRY_COMPARE(f.model->income().page() ? f.model->income().page()->items.size() : 0, total);
        // The row count equals the flow count, so the footer row is gone once the last page is in.
        QTRY_COMPARE(f.list()->rowCount(), int(total));
        QTRY_VERIFY(!f.model->income().hasMore());
        for (int page = 1; page <= pages; ++page)
            QCOMPARE(f.pagesAsked(page), 1);
        // Together with the check on each page, this shows that no request was repeated and none
        // went past the last page.
        QCOMPARE(f.incomePages().size(), pages);
    }

    void theCardsStackBelowSevenHundredTwentyPixels_data()
    {
        QTest::addColumn<int>("listWidth");
        QTest::addColumn<int>("available");
        QTest::addColumn<bool>("sideBySide");
        QTest::addColumn<int>("height");

        // From 720 pixels on, the cards sit side by side with the available height less 498, but
        // at least 352: 1000 gives 502, while 800 would give 302 and is raised to 352. Stacked
        // cards have 352 even with 1000 pixels available.
        QTest::newRow("719 wide") << 719 << 1000 << false << 352;
        QTest::newRow("720 wide, 1000 high") << 720 << 1000 << true << 502;
        QTest::newRow("720 wide, 800 high") << 720 << 800 << true << 352;
    }

    void theCardsStackBelowSevenHundredTwentyPixels()
    {
        QFETCH(int, listWidth);
        QFETCH(int, available);
        PageFixture f;
        f.open();
        auto *scroll = f.window->find<QScrollArea>(QStringLiteral("finance-scroll"));
        QVERIFY(scroll);
        // The window's frame around the scroll area, measured once.
        QSize size = f.window->root->size();
        // Each pass measures how far the viewport is from the wanted size and takes that off the
        // window. A viewport 30 pixels too wide shrinks the window by 30. The 40 pixels are the
        // margins beside the lists. Two checks after the loop confirm that the size was reached.
        for (int attempt = 0; attempt < 3; ++attempt) {
            const int dx = scroll->viewport()->width() - 40 - listWidth;
            const int dy = scroll->viewport()->height() - available;
            if (dx == 0 && dy == 0)
                break;
            size -= QSize(dx, dy);
            f.window->root->resize(size);
            QTRY_COMPARE(f.window->root->size(), size);
            // Layout requests still in the queue are delivered now, so the next pass measures the
            // finished layout.
            QCoreApplication::sendPostedEvents();
        }
        QCOMPARE(scroll->viewport()->width() - 40, listWidth);
        QCOMPARE(scroll->viewport()->height(), available);
        FlowCard *income = f.window->find<FlowCard>(QStringLiteral("finance-income-list"));
        FlowCard *expense = f.window->find<FlowCard>(QStringLiteral("finance-expense-list"));
        QVERIFY(income && expense);
        QTRY_VERIFY(income->height() > 0);
        QTEST(income->height(), "height");
        QTEST(expense->height(), "height");
        QFETCH(bool, sideBySide);
        if (sideBySide) {
            QTRY_COMPARE(expense->y(), income->y());
            // QRect::right() is the last pixel inside the card, hence the extra 1. The gap is 20
            // pixels, which leaves each card 350 of 720.
            QCOMPARE(expense->x() - income->geometry().right() - 1, 20);
            QCOMPARE(income->width(), expense->width());
        } else {
            QTRY_COMPARE(expense->x(), income->x());
            QCOMPARE(expense->y() - income->geometry().bottom() - 1, 20);
            QCOMPARE(income->width(), listWidth);
        }
    }

    void aReaderWithoutReadSeesOnlyTheRefusal()
    {
        PageFixture f;
        // Write permission without read permission must not open the lists.
        f.open({false, true});
        auto *refusal = f.window->find<QLabel>(QStringLiteral("finance-no-read"));
        QVERIFY(refusal);
        QCOMPARE(refusal->text(), QStringLiteral("当前角色没有经营收支查看权限"));
        QVERIFY(f.window->find(FinanceView::panelKey));
        QVERIFY(!f.window->find(QStringLiteral("finance-income-list")));
        QVERIFY(!f.window->find(QStringLiteral("finance-period-year")));
        // The refusal is more than a matter of display: the flows are never requested.
        QVERIFY(f.requestsTo("GET", QStringLiteral("/finance/flows")).isEmpty());
    }

    void aRowShowsItsFlow()
    {
        PageFixture f;
        // Covers the mixed case: no category, an invoice that is not needed, an empty
        // reimbursement status and a completed booking. The title contains markup that has to
        // appear as plain characters.
        Json pending = flowSummaryJson(QStringLiteral("7"), "INCOME", QStringLiteral("<b>服务费</b>"));
        pending["invoice_status"] = "NO_NEED";
        pending["reimbursement_status"] = "";
        pending["tax_status"] = "COMPLETED";
        pending["has_refund"] = true;
        Json settled = flowSummaryJson(QStringLiteral("8"), "INCOME", QStringLiteral("房租"));
        settled["category_id"] = "2";
        settled["category_code"] = "RENT";
        settled["category_name"] = "房租";
        settled["invoice_status"] = "NO_NEED";
        settled["reimbursement_status"] = "NO_NEED";
        settled["tax_status"] = "NO_NEED";
        f.incomeItems = Json::array({pending, settled});
        f.open();
        QTRY_VERIFY(visibleByKey(f.window->root.get(), QStringLiteral("finance-flow-7")));
        auto *row = f.window->find<FlowRow>(QStringLiteral("finance-flow-7"));
        // The accessible name joins the side, the unchanged title, the amount and the hint to open
        // the details.
        QCOMPARE(row->accessibleName(), QStringLiteral("收入流水 <b>服务费</b> 10.00 元，查看详情"));
        QVERIFY(row->label(QStringLiteral("finance-uncategorized-7")));
        QCOMPARE(labelOf(row, FlowRow::Role::uncategorized).shown, QStringLiteral("【未分类】"));
        QStringList tags;
        QList<QColor> colours;
        for (const FlowRow::Label &label : row->labels(FlowRow::Role::tag)) {
            tags.append(label.shown);
            colours.append(label.color);
        }
        // "NO_NEED" gives no tag, so three statuses make two. The empty status is marked as
        // unknown in red, and the completed one is grey.
        QCOMPARE(tags, (QStringList{"[报销未知]", "[已入账]"}));
        QCOMPARE(colours, (QList<QColor>{QColor(0xD0, 0x30, 0x30), QColor(0x66, 0x66, 0x66)}));
        auto *account = byKey<QAbstractButton>(row, QStringLiteral("finance-flow-channel-7"));
        QVERIFY(account);
        QCOMPARE(account->accessibleName(), QStringLiteral("待设置"));
        // The account button stays in place without an action behind it, and its tooltip gives the
        // refusal text.
        QCOMPARE(shownToolTip(account->toolTip()), FlowRow::accountRefused);
        const FlowRow::Label *paid = row->label(QStringLiteral("finance-paid-at-7"));
        QVERIFY(paid);
        QVERIFY(!paid->text.isEmpty());
        QCOMPARE(paid->accessibleName, QStringLiteral("交易时间 ") + paid->text);
        // Assistive tools read the drawn texts as the row's children.
        const QStringList names = accessibleNamesIn(row);
        QVERIFY2(names.contains(paid->accessibleName), qPrintable(names.join(u'|')));
        QVERIFY(names.contains(QStringLiteral("待设置")));
        QVERIFY(names.contains(QStringLiteral("[报销未知]")));
        // Settled statuses show no tags at all, and a categorised flow no mark.
        auto *other = f.window->find<FlowRow>(QStringLiteral("finance-flow-8"));
        QVERIFY(other->labels(FlowRow::Role::tag).isEmpty());
        QVERIFY(other->labels(FlowRow::Role::uncategorized).isEmpty());
        QVERIFY(!other->label(QStringLiteral("finance-uncategorized-8")));
        // The page gives both cards their add action; this one may write.
        QVERIFY(visibleByKey(f.window->root.get(), QStringLiteral("finance-income-add")));
        QVERIFY(visibleByKey(f.window->root.get(), QStringLiteral("finance-expense-add")));
    }

    void theAddButtonNeedsWriteAndAnAction_data()
    {
        QTest::addColumn<bool>("write");
        QTest::addColumn<bool>("action");
        QTest::addColumn<bool>("shown");

        QTest::newRow("write and action") << true << true << true;
        QTest::newRow("no write") << false << true << false;
        QTest::newRow("no action") << true << false << false;
    }

    void theAddButtonNeedsWriteAndAnAction()
    {
        QFETCH(bool, write);
        QFETCH(bool, action);
        PageFixture f;
        f.open({true, write});
        int added = 0;
        FlowCard::Actions actions;
        // When the test wants no action, the callback stays empty, and the card must treat that
        // like a missing permission.
        if (action)
            actions.onAdd = [&added] { ++added; };
        auto *card = new FlowCard(&f.model->expense(), f.model, nullptr, std::move(actions));
        f.window->home->layout()->addWidget(card);
        QTRY_VERIFY(card->isVisible());
        // The page's own expense card uses the same key, so the search is limited to the card
        // under test.
        QTEST(visibleByKey(card, QStringLiteral("finance-expense-add")) != nullptr, "shown");
        if (auto *add = visibleByKey<QAbstractButton>(card, QStringLiteral("finance-expense-add"))) {
            QTest::mouseClick(add, Qt::LeftButton);
            QCOMPARE(added, 1);
        }
    }

    void aFailedFirstLoadOffersRetryAndToasts()
    {
        PageFixture f;
        // Registered before open(), so the first load of both sides fails.
        f.service.on("GET", QStringLiteral("/api/finance/flows"), FakeService::failure(500, 50000, QStringLiteral("列表暂不可用")));
        f.open();
        QTRY_VERIFY(visibleByKey(f.window->root.get(), QStringLiteral("finance-income-retry")));
        QTRY_VERIFY(f.window->toastTexts(QStringLiteral("error")).contains(QStringLiteral("列表暂不可用")));
        // One toast per list, however often the lists notify.
        QTRY_COMPARE(f.window->toastTexts(QStringLiteral("error")).count(QStringLiteral("列表暂不可用")), 2);
        // From here on the route answers with three flows. The income retry must recover without
        // the page being rebuilt.
        f.service.on("GET", QStringLiteral("/api/finance/flows"), flowPageReply(3, 1, 10));
        clickKey(*f.window, QStringLiteral("finance-income-retry"));
        QTRY_VERIFY(visibleByKey(f.window->root.get(), QStringLiteral("finance-flow-1")));
    }

    void rowColoursFollowThePendingFlagAndTheTheme_data()
    {
        QTest::addColumn<bool>("light");
        QTest::addColumn<bool>("pending");
        QTest::addColumn<QColor>("title");
        QTest::addColumn<QColor>("attention");
        QTest::addColumn<QColor>("completed");
        QTest::addColumn<QColor>("waiting");

        const QColor dark(0x22, 0x22, 0x22);
        const QColor red(0xD0, 0x30, 0x30);
        const QColor grey(0x66, 0x66, 0x66);
        const QColor attention(0xA5, 0x00, 0x03);
        // A pending row keeps the same colours in both themes, because its pink background does
        // not change either. A settled row follows the theme, and its attention and status colours
        // become lighter on dark.
        QTest::newRow("pending, light") << true << true << dark << attention << grey << red;
        QTest::newRow("pending, dark") << false << true << dark << attention << grey << red;
        QTest::newRow("settled, light") << true << false << AppPalette::textColor(false) << attention << grey << red;
        QTest::newRow("settled, dark") << false << false << AppPalette::textColor(true) << QColor(0xFF, 0x8A, 0x8A)
                                       << QColor(0xB3, 0xB3, 0xB3) << QColor(0xFF, 0x8A, 0x8A);
    }

    void rowColoursFollowThePendingFlagAndTheTheme()
    {
        QFETCH(bool, light);
        QFETCH(bool, pending);
        QWidget host;
        // Attached to the host before the row is created, so the row finds its theme from the
        // start.
        new WorkspaceAppearance(&host, light);
        FlowRow::Context context;
        context.sideText = QStringLiteral("收入");
        auto *row = new FlowRow(&context, &host);
        row->bindFlow(summaryOf(pending, true));
        // No list manages this row, so the test gives it the height that its content needs at 480
        // pixels.
        row->resize(480, FlowRow::heightFor(*row->flow(), 480));
        host.resize(row->size());
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));

        QCOMPARE(row->flow()->pending(), pending);
        // Read as an implication: a pending row must have its uncategorized mark. A settled one is
        // not tested for it here.
        QVERIFY(row->label(QStringLiteral("finance-uncategorized-5")) || !pending);
        QFETCH(QColor, title);
        const FlowRow::Label titleText = labelOf(row, FlowRow::Role::title);
        QCOMPARE(titleText.shown, QStringLiteral("服务费"));
        QCOMPARE(titleText.color, title);
        // A refund draws "已退款" and the amount in the attention colour.
        QTEST(labelOf(row, FlowRow::Role::amount).color, "attention");
        const FlowRow::Label refund = labelOf(row, FlowRow::Role::refund);
        QCOMPARE(refund.shown, QStringLiteral("已退款"));
        QTEST(refund.color, "attention");
        // [已开票] grey, [待报销] red; the booking's "NO_NEED" has no tag.
        const QList<FlowRow::Label> tags = row->labels(FlowRow::Role::tag);
        // The tags follow a fixed order, invoice before reimbursement, so the index checks below
        // depend on it.
        QCOMPARE(tags.size(), 2);
        QCOMPARE(tags.at(0).shown, QStringLiteral("[已开票]"));
        QCOMPARE(tags.at(1).shown, QStringLiteral("[待报销]"));
        QTEST(tags.at(0).color, "completed");
        QTEST(tags.at(1).color, "waiting");
        // Only a pending row is filled, and in the same pink whatever the theme.
        const QImage image = row->grab().toImage();
        // The pixel near the corner lies clear of the texts and shows the background. Comparing
        // with the flag tests both directions: pink when pending, and not pink otherwise.
        QCOMPARE(image.pixelColor(2, 2) == QColor(0xFF, 0xEF, 0xEF), pending);
    }

    void aReusedRowDrawsWhatItShowsNow()
    {
        QWidget host;
        auto *appearance = new WorkspaceAppearance(&host, true);
        FlowRow::Context context;
        auto *row = new FlowRow(&context, &host);
        row->bindFlow(summaryOf(true, false));
        row->resize(480, FlowRow::heightFor(*row->flow(), 480));
        host.resize(row->size());
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        const QColor pink(0xFF, 0xEF, 0xEF);
        // Shows that the first flow was really drawn in pink, so its absence later is a change and
        // not the starting state.
        QCOMPARE(row->grab().toImage().pixelColor(2, 2), pink);

        // The pooled row takes another flow: no pink, the new title.
        FinanceFlowSummary settled = summaryOf(false, false);
        settled.title = QStringLiteral("新的标题");
        row->bindFlow(settled);
        QVERIFY(row->grab().toImage().pixelColor(2, 2) != pink);
        const QRect title = labelOf(row, FlowRow::Role::title).rect;
        QCOMPARE(labelOf(row, FlowRow::Role::title).shown, QStringLiteral("新的标题"));
        // Keeps the title as drawn in the light theme, as the reference for the switch to dark and
        // back.
        const QImage light = row->grab(title).toImage();

        // A new theme draws the same texts in its own colours.
        appearance->setLight(false);
        // The row may learn of the new theme through the event loop, so the colour is waited for
        // before the picture is compared.
        QTRY_COMPARE(labelOf(row, FlowRow::Role::title).color, AppPalette::textColor(true));
        QVERIFY(row->grab(title).toImage() != light);
        appearance->setLight(true);
        // Going back must give the very same pixels. Text that is stored once drawn must therefore
        // not survive a change of theme.
        QTRY_COMPARE(row->grab(title).toImage(), light);
    }

    void thePaymentInfoTakesItsShareOfTheLine_data()
    {
        QTest::addColumn<bool>("refund");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("limit");

        // A refund leaves the payment info three quarters of the width: 300 of 400. A plain row
        // gets 65 per cent, 260 of 400, but no less than 205, as 300 would give 195. The cap of
        // three quarters wins over that minimum: 200 gives 150, not 205.
        QTest::newRow("refund, 400") << true << 400 << 300;
        QTest::newRow("refund, 200") << true << 200 << 150;
        QTest::newRow("plain, 400") << false << 400 << 260;
        QTest::newRow("plain, 300: at least 205") << false << 300 << 205;
        QTest::newRow("plain, 200: at most three quarters") << false << 200 << 150;
    }

    void thePaymentInfoTakesItsShareOfTheLine()
    {
        QFETCH(bool, refund);
        QFETCH(int, width);
        QTEST(FlowRow::paymentInfoLimit(refund, width), "limit");
    }

    void aLongAmountIsCutAndShownWholeInItsTooltip()
    {
        FlowRow::Context context;
        FlowRow row(&context);
        // Fifteen digits in cents, far too wide for a row of 260 pixels, so the amount has to be
        // cut.
        row.bindFlow(summaryOf(false, false, 123456789012345));
        row.resize(260, FlowRow::heightFor(*row.flow(), 260));
        row.show();
        QVERIFY(QTest::qWaitForWindowExposed(&row));
        const FlowRow::Label amount = labelOf(&row, FlowRow::Role::amount);
        // The block (channel badge and figure) keeps to 0.55 of the content width.
        const int left = FlowRow::horizontalInset + FlowRow::iconSize + 12;
        // What remains of the width after the icon, its gap of 12 and the inset on both sides.
        const int content = 260 - left - FlowRow::horizontalInset;
        const FlowRow::Label *badge = row.label(QStringLiteral("finance-channel-5"));
        QVERIFY(badge);
        QCOMPARE(badge->accessibleName, QStringLiteral("银行"));
        // The amount ends exactly at the right edge of the content. QRect::right() is the last
        // pixel inside, hence the 1.
        QCOMPARE(amount.rect.right() + 1, left + content);
        QVERIFY(badge->rect.x() >= left + content - int(0.55 * content));
        QVERIFY(amount.elided());
        QVERIFY(amount.shown.endsWith(QStringLiteral("…")));
        // The tooltip depends on the position: over the cut amount it gives the whole figure, and
        // over a title that fits it gives nothing.
        QCOMPARE(shownToolTip(row.toolTipAt(amount.rect.center())), QStringLiteral("¥1234567890123.45"));
        // The title fits: no tooltip of its own.
        QVERIFY(row.toolTipAt(labelOf(&row, FlowRow::Role::title).rect.center()).isEmpty());
        // The short name is plain text, and so is its tooltip.
        auto *account = byKey<QAbstractButton>(&row, QStringLiteral("finance-flow-channel-5"));
        QVERIFY(account);
        QCOMPARE(shownToolTip(account->toolTip()), QStringLiteral("<b>店</b>"));
    }

    void tapsReachTheCardsActions_data()
    {
        QTest::addColumn<bool>("actions");

        QTest::newRow("with actions") << true;
        QTest::newRow("without actions") << false;
    }

    void tapsReachTheCardsActions()
    {
        QFETCH(bool, actions);
        PageFixture f;
        Json unset = flowSummaryJson(QStringLiteral("7"), "INCOME", QStringLiteral("服务费"));
        f.incomeItems = Json::array({unset});
        // The page view is left out, so the keys belong to the test's own card alone.
        f.open({}, QSize(900, 700), false);
        QStringList taps;
        FlowCard::Actions given;
        if (actions) {
            given.onDetail = [&taps](const FinanceFlowSummary &flow) { taps.append("detail " + flow.id.value()); };
            given.onAccount = [&taps](const FinanceFlowSummary &flow) { taps.append("account " + flow.id.value()); };
        }
        FlowCard *card = ownCard(f, std::move(given));
        QTRY_VERIFY(visibleByKey(card, QStringLiteral("finance-flow-7")));
        auto *row = visibleByKey<FlowRow>(card, QStringLiteral("finance-flow-7"));
        // Without a detail action the row does nothing, so it must not take the keyboard focus
        // either.
        QCOMPARE(row->focusPolicy() != Qt::NoFocus, actions);
        // Four pixels below the upper edge the click lands on the row itself and not on the
        // account button.
        QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(row->width() / 2, 4));
        auto *account = visibleByKey<QAbstractButton>(row, QStringLiteral("finance-flow-channel-7"));
        QVERIFY(account);
        QCOMPARE(account->accessibleName(), QStringLiteral("待设置"));
        QCOMPARE(shownToolTip(account->toolTip()), actions ? QString() : FlowRow::accountRefused);
        QTest::mouseClick(account, Qt::LeftButton);
        // Exactly two entries: a click on the account must not open the details as well. Without
        // actions both clicks pass without effect.
        QCOMPARE(taps, actions ? (QStringList{"detail 7", "account 7"}) : QStringList{});
    }

    void theSearchFieldIsCompactAndBounded()
    {
        PageFixture f;
        f.open({}, QSize(900, 700), false);
        FlowCard *card = ownCard(f);
        QTRY_VERIFY(f.model->income().page().has_value());
        auto *line = byKey<QLineEdit>(card, QStringLiteral("finance-income-search"));
        QVERIFY(line);
        QCOMPARE(line->placeholderText(), QStringLiteral("项目 明细 收付方 金额"));
        typeText(line, QString(130, QLatin1Char('x')));
        // Typing 130 characters leaves 120, so the field itself enforces the limit.
        QCOMPARE(line->text().size(), 120);
        line->clear();
        // The clear button shows up only when there is text to clear.
        QVERIFY(!visibleByKey(card, QStringLiteral("finance-income-search-clear")));
        auto *submit = visibleByKey<QAbstractButton>(card, QStringLiteral("finance-income-search-submit"));
        QVERIFY(submit);
        QCOMPARE(shownToolTip(submit->toolTip()), QStringLiteral("搜索收入"));
        typeText(line, QStringLiteral(" 租金"));
        // The submit button takes the same path as the Return key, including the trimming of the
        // leading space.
        QTest::mouseClick(submit, Qt::LeftButton);
        QTRY_COMPARE(f.incomePages().last().queryValue(QStringLiteral("keyword")), QStringLiteral("租金"));
    }

    void aSideOtherThanIncomeDrawsTheExpenseLook_data()
    {
        QTest::addColumn<QString>("side");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QColor>("accent");
        QTest::addColumn<QString>("filterLabel");
        QTest::addColumn<QString>("addLabel");

        QTest::newRow("income") << QStringLiteral("INCOME") << QStringLiteral("finance-income")
                                << QColor(0xD2, 0xFF, 0x7D) << QStringLiteral("筛选收入") << QStringLiteral("新增收入");
        QTest::newRow("expense") << QStringLiteral("OUTCOME") << QStringLiteral("finance-expense")
                                 << QColor(0xCC, 0xF7, 0xFD) << QStringLiteral("筛选支出") << QStringLiteral("新增支出");
        // A side the card does not know falls back to the expense look, and to the expense keys
        // and labels too. Just INCOME gets the income look.
        QTest::newRow("unknown side") << QStringLiteral("TRANSFER") << QStringLiteral("finance-expense")
                                      << QColor(0xCC, 0xF7, 0xFD) << QStringLiteral("筛选支出")
                                      << QStringLiteral("新增支出");
    }

    void aSideOtherThanIncomeDrawsTheExpenseLook()
    {
        QFETCH(QString, side);
        QFETCH(QString, prefix);
        PageFixture f;
        f.open({}, QSize(900, 700), false);
        FinanceQuery query;
        query.side = side;
        // A view model of the test's own, because the page's model offers just its two known
        // sides.
        FinanceFlowsViewModel flows(f.repository, query, true, [] { return noWork(); }, [] {});
        FlowCard::Actions actions;
        actions.onAdd = [] {};
        FlowCard *card = ownCard(f, std::move(actions), &flows);
        QCOMPARE(card->prefix(), prefix);
        QTEST(card->accent(), "accent");
        // Every part of the card builds its key from the same prefix, so a fallback that reached
        // just some of them would show here.
        for (const char *suffix : {"-search", "-filter", "-add", "-scroll", "-scroll-fade-top", "-scroll-fade-bottom"})
            QVERIFY2(byKey<QWidget>(card, prefix + suffix), qPrintable(prefix + suffix));
        QTEST(byKey<QWidget>(card, prefix + "-filter")->accessibleName(), "filterLabel");
        QTEST(byKey<QWidget>(card, prefix + "-add")->accessibleName(), "addLabel");
        // The card points to the local view model, so it has to go first. Leaving it to the
        // fixture would let the card outlive that model.
        delete card;
        flows.dispose();
    }

    void anEmptyResultShowsAnEmptyList()
    {
        PageFixture f;
        f.open();
        f.settle();
        FixedRowList *list = f.list(QStringLiteral("expense"));
        QTRY_VERIFY(list->isVisible());
        QCOMPARE(list->rowCount(), 0);
        FlowCard *card = f.view->expenseCard();
        // An empty list shows no message. isVisibleTo() asks whether a label would be visible
        // within the card, whatever the state of the window around it.
        for (QLabel *label : card->findChildren<QLabel *>())
            QVERIFY2(!label->isVisibleTo(card) || label->text().isEmpty(), qPrintable(label->text()));
        QVERIFY(!visibleByKey(card, QStringLiteral("finance-expense-retry")));
        QVERIFY(!card->findChild<AppSpinner *>() || !card->findChild<AppSpinner *>()->isVisibleTo(card));
    }

    void aFailedLoadMoreOffersRetryInTheFooter()
    {
        PageFixture f;
        f.totals[QStringLiteral("INCOME")] = 30;
        // The handler reads this flag by reference, so clearing it later makes the same route
        // succeed without being registered again.
        bool failing = true;
        f.service.on("GET", QStringLiteral("/api/finance/flows"), [&](const RecordedRequest &request) {
            const qint64 pageNo = request.queryValue(QStringLiteral("page_no")).toLongLong();
            const QString side = request.queryValue(QStringLiteral("side"));
            if (side == QLatin1String("INCOME") && pageNo == 2 && failing)
                return FakeService::failure(500, 50000, QStringLiteral("下一页暂不可用"));
            return flowPageReply(side == QLatin1String("INCOME") ? 30 : 0, pageNo,
                                 request.queryValue(QStringLiteral("page_size")).toLongLong(),
                                 side == QLatin1String("INCOME") ? "INCOME" : "OUTCOME");
        });
        f.open();
        f.settle();
        FixedRowList *list = f.list();
        list->setOffset(list->maxOffset());
        QTRY_VERIFY(f.model->income().loadMoreError().has_value());
        // The footer stays as row 11 after the failure, since it now holds the retry button.
        QTRY_COMPARE(list->rowCount(), 11);
        // The added footer row moved the end of the list farther down, so the test scrolls once
        // more to bring it into view.
        list->setOffset(list->maxOffset());
        QTRY_VERIFY(visibleByKey(list, QStringLiteral("finance-income-load-more-retry")));
        QTRY_VERIFY(f.window->toastTexts(QStringLiteral("error")).contains(QStringLiteral("下一页暂不可用")));
        // Scrolling does not retry by itself.
        list->setOffset(0);
        list->setOffset(list->maxOffset());
        QCoreApplication::processEvents();
        // After a failure the automatic loading stops. Otherwise each scroll to the end would
        // repeat a request that had just failed.
        QCOMPARE(f.pagesAsked(2), 1);
        QTRY_VERIFY(visibleByKey(list, QStringLiteral("finance-income-load-more-retry")));
        failing = false;
        clickKey(*f.window, QStringLiteral("finance-income-load-more-retry"));
        QTRY_COMPARE(f.pagesAsked(2), 2);
        // The ten flows of page 2 are added to those already shown and do not replace them.
        QTRY_COMPARE(f.model->income().page()->items.size(), 20);
        QTRY_VERIFY(!visibleByKey(list, QStringLiteral("finance-income-load-more-retry")));
    }

    void theFooterSpinsWhileMoreRowsLoad()
    {
        PageFixture f;
        f.totals[QStringLiteral("INCOME")] = 30;
        // Without an answer the loading state lasts as long as the test needs to look at it.
        f.silentIncomePages = {2};
        f.open();
        f.settle();
        FixedRowList *list = f.list();
        list->setOffset(list->maxOffset());
        QTRY_VERIFY(f.model->income().loadingMore());
        QTRY_COMPARE(list->rowCount(), 11);
        // Scrolled again because the footer row has just made the list longer.
        list->setOffset(list->maxOffset());
        AppSpinner *spinner = nullptr;
        // The search runs anew at each try, as the list may create or replace the footer widget in
        // the meantime. Hidden spinners are passed over.
        QTRY_VERIFY((spinner = [&]() -> AppSpinner * {
            for (AppSpinner *found : list->findChildren<AppSpinner *>()) {
                if (found->isVisible())
                    return found;
            }
            return nullptr;
        }()));
        QCOMPARE(spinner->size(), QSize(18, 18));
    }

    void reloadedRowsTakeTheirNewHeights()
    {
        // A long account name pushes the time onto a line of its own: the
        // reloaded row is taller, and the list's places must follow it.
        PageFixture f;
        Json flow = flowSummaryJson(QStringLiteral("7"), "INCOME", QStringLiteral("服务费"));
        flow["account_short_name"] = "店";
        f.incomeItems = Json::array({flow, flowSummaryJson(QStringLiteral("8"), "INCOME", QStringLiteral("房租"))});
        f.open();
        f.settle();
        FixedRowList *list = f.list();
        QTRY_VERIFY(list->rowWidget(0) && list->rowWidget(1));
        // The top of the second row equals the height of the first, so this is the old height of
        // the row about to grow.
        const int before = list->rowTop(1);

        flow["account_short_name"] = "青藤科技有限公司招商银行基本户青藤科技有限公司招商银行基本户";
        (*f.incomeItems)[0] = flow;
        // Started without waiting, since the check below looks for the moment when the new name
        // arrives.
        detach(f.model->income().refresh(), "flow card test reload");
        auto *row = static_cast<FlowRow *>(list->rowWidget(0));
        // The widget is fetched again at each try, because the list may give the place to another
        // one. More than ten characters can only be the new name, as the old one had one.
        QTRY_VERIFY((row = static_cast<FlowRow *>(list->rowWidget(0))) && row->flow()
                    && row->flow()->accountShortName.value_or(QString()).size() > 10);
        const int after = FlowRow::heightFor(*row->flow(), row->width());
        QVERIFY2(after > before, qPrintable(QStringLiteral("%1 %2").arg(before).arg(after)));
        // Both must follow: the row's own height and the place of the row below. If just one did,
        // the rows would overlap or leave a gap.
        QCOMPARE(list->rowTop(1), after);
        QCOMPARE(row->height(), after);
    }

    void rowTextsAreMeasuredInTheCurrentFont()
    {
        // Texts that recur from row to row are measured once per font: a
        // changed console font gives them their new widths.
        PageFixture f;
        f.open();
        f.settle();
        FlowRow *row = nullptr;
        QTRY_VERIFY((row = static_cast<FlowRow *>(f.list()->rowWidget(0))) && row->flow());
        // Copied, so that the measurements do not depend on what the list does with the row while
        // the font changes.
        const FinanceFlowSummary flow = *row->flow();
        const FlowRow::Widths before = FlowRow::widthsOf(flow);
        const QFont original = QApplication::font();
        QFont spaced = original;
        // Wider letter spacing lengthens each text while family and size stay the same, so stored
        // widths must take the whole font into account.
        spaced.setLetterSpacing(QFont::AbsoluteSpacing, 4);
        QApplication::setFont(spaced);
        const FlowRow::Widths after = FlowRow::widthsOf(flow);
        // Put back before the checks, so that a failing one does not leave the changed font to
        // later tests.
        QApplication::setFont(original);
        QVERIFY2(after.account > before.account, qPrintable(QStringLiteral("%1 %2").arg(before.account).arg(after.account)));
        QVERIFY(!before.tags.isEmpty());
        QCOMPARE(after.tags.size(), before.tags.size());
        for (qsizetype i = 0; i < before.tags.size(); ++i)
            QVERIFY2(after.tags.at(i) > before.tags.at(i), qPrintable(QString::number(i)));
        // With the first font back, the first width must return as well.
        QCOMPARE(FlowRow::widthsOf(flow).account, before.account);
    }

    void aFilterResultAfterTheCardWentIsDropped()
    {
        PageFixture f;
        f.open({}, QSize(900, 700), false);
        // A weak pointer, so the test can confirm that the card is gone while its dialog may still
        // be open.
        QPointer<FlowCard> card = ownCard(f);
        QTRY_VERIFY(f.model->income().page().has_value());
        clickKey(*f.window, QStringLiteral("finance-income-filter"));
        QTRY_VERIFY(visibleByKey(f.window->root.get(), QStringLiteral("finance-filter-category-1")));
        clickKey(*f.window, QStringLiteral("finance-filter-category-1"));
        // Counted after the dialog opened and before the card goes, so a request added by its late
        // result would show.
        const qsizetype asked = f.incomePages().size();
        delete card.data();
        QVERIFY(!card);
        // The dialog may close together with the card or stay open, and both are accepted. If it
        // is still there, applying it must neither crash nor change the query.
        if (visibleByKey(f.window->root.get(), QStringLiteral("finance-filter-apply")))
            clickKey(*f.window, QStringLiteral("finance-filter-apply"));
        QTRY_VERIFY(!visibleByKey(f.window->root.get(), QStringLiteral("finance-filter-dialog")));
        QCoreApplication::processEvents();
        // The ticked category never reached the query, although the view model itself is still
        // alive.
        QVERIFY(f.model->income().query().categoryIds.isEmpty());
        QCOMPARE(f.incomePages().size(), asked);
    }
};

// These tests show widgets, so they need the full application object.
QTEST_MAIN(FlowCardTest)
#include "tst_flow_card.moc"
