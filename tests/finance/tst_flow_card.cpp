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
#include "foundation/components/panels/fixed_row_list.h"
#include "support/screen_driver.h"
#include "support/screen_window.h"
#include "support/tool_tips.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

Q_DECLARE_METATYPE(quorvine::finance::FinanceQuery)

using namespace quorvine::finance;
using namespace quorvine::foundation;
using namespace quorvine::testing;

namespace {

QCoro::Task<> noWork()
{
    co_return;
}

struct Permissions
{
    bool read = true;
    bool write = true;
};

//! The finance page over the fake service in a window of its own. Each side
//! has `total` flows whose ids run from 1; pages listed in `silent` never answer.
struct PageFixture : FinanceScreenFixture
{
    FinanceIconCatalog catalog{repository};
    FinanceViewModel *model = nullptr;
    std::unique_ptr<ScreenWindow> window;
    FinanceView *view = nullptr;
    QHash<QString, qint64> totals{{QStringLiteral("INCOME"), 3}, {QStringLiteral("OUTCOME"), 0}};
    QSet<qint64> silentIncomePages;
    std::optional<Json> incomeItems;

    PageFixture()
    {
        answer("GET", QStringLiteral("/finance/overview"), overviewFixture());
        answer("GET", QStringLiteral("/finance/trends"), trendFixture());
        answer("GET", QStringLiteral("/finance/icons"), iconsReply(QStringLiteral("https://cdn.test"), {}));
        answer("GET", QStringLiteral("/finance/categories"), categoriesReply());
        answer("GET", QStringLiteral("/finance/flows/channel-account-options"), Json::array());
        service.on("GET", QStringLiteral("/api/finance/flows"), [this](const RecordedRequest &request) {
            const QString side = request.queryValue(QStringLiteral("side"));
            const qint64 pageNo = request.queryValue(QStringLiteral("page_no")).toLongLong();
            const qint64 pageSize = request.queryValue(QStringLiteral("page_size")).toLongLong();
            if (side == QLatin1String("INCOME") && silentIncomePages.contains(pageNo))
                return FakeReply::never();
            if (side == QLatin1String("INCOME") && incomeItems)
                return FakeService::envelope(financePageJson(*incomeItems, qint64(incomeItems->size()), 1, pageSize));
            return flowPageReply(totals.value(side), pageNo, pageSize, side == QLatin1String("INCOME") ? "INCOME" : "OUTCOME");
        });
    }

    ~PageFixture()
    {
        window.reset();
        if (model) {
            model->dispose();
            delete model;
        }
    }

    void open(Permissions permissions = {}, QSize size = QSize(1100, 1000))
    {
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
        view = new FinanceView(model, new QLabel(QStringLiteral("经营收支")), {}, images.get());
        column->addWidget(view);
        detach(model->initialize(), "finance page test");
    }

    FixedRowList *list(const QString &side = QStringLiteral("income")) const
    {
        return window->find<FixedRowList>(QStringLiteral("finance-") + side + QStringLiteral("-scroll"));
    }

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
        QTRY_VERIFY(!model->loading() && model->income().page() && model->expense().page());
        QTRY_VERIFY(list() && list()->isVisible());
        QCoreApplication::processEvents();
    }

    int pagesAsked(qint64 pageNo) const
    {
        int count = 0;
        for (const RecordedRequest &request : incomePages())
            count += request.queryValue(QStringLiteral("page_no")).toLongLong() == pageNo ? 1 : 0;
        return count;
    }
};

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

} // namespace

class FlowCardTest : public QObject
{
    Q_OBJECT

private slots:
    void theFilterButtonSummarisesTheQuery_data()
    {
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
        QVERIFY(button->color() != card->searchColor());
        QTRY_VERIFY(f.model->income().page().has_value());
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
        typeText(line, QStringLiteral("  工资 "));
        QTest::keyClick(line, Qt::Key_Return);
        QTRY_COMPARE(f.incomePages().last().queryValue(QStringLiteral("keyword")), QStringLiteral("工资"));
    }

    void theFilterDialogsResultReachesTheQuery_data()
    {
        QTest::addColumn<QString>("closeKey");
        QTest::addColumn<QString>("categoryIds");
        QTest::addColumn<QString>("summary");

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
        clickKey(*f.window, QStringLiteral("finance-income-filter"));
        QTRY_VERIFY(visibleByKey(f.window->root.get(), QStringLiteral("finance-filter-category-1")));
        // Both option requests went out as the dialog opened.
        QCOMPARE(f.requestsTo("GET", QStringLiteral("/finance/categories")).size(), 1);
        QCOMPARE(f.requestsTo("GET", QStringLiteral("/finance/flows/channel-account-options")).size(), 1);
        clickKey(*f.window, QStringLiteral("finance-filter-category-1"));
        auto *dialog = f.window->find(QStringLiteral("finance-filter-dialog"));
        QVERIFY(dialog);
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
        f.totals[QStringLiteral("INCOME")] = 30;
        f.silentIncomePages = {2};
        f.open();
        f.settle();
        FixedRowList *list = f.list();
        QVERIFY(list->maxOffset() > 100);
        list->setOffset(list->maxOffset() - FlowCard::loadMoreDistance);
        list->setOffset(list->maxOffset() - FlowCard::loadMoreDistance - 20);
        QCOMPARE(f.pagesAsked(2), 0);
        list->setOffset(list->maxOffset() - FlowCard::loadMoreDistance + 1);
        QTRY_COMPARE(f.pagesAsked(2), 1);
        // The footer spins while the page is out; further scrolling asks nothing more.
        list->setOffset(list->maxOffset());
        QTRY_VERIFY(f.model->income().loadingMore());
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
        list->setOffset(100);
        QCOMPARE(list->offset(), 100);
        runTask(f.model->income().search(QStringLiteral("新")));
        QTRY_COMPARE(list->offset(), 0);
        QVERIFY(list->rowWidget(0));
        QCOMPARE(list->rowWidget(0)->objectName(), QStringLiteral("finance-flow-1"));
    }

    void theFadesShowOnlyPastHiddenRows()
    {
        PageFixture f;
        f.totals[QStringLiteral("INCOME")] = 10;
        f.open();
        f.settle();
        FixedRowList *list = f.list();
        QWidget *top = f.window->find(QStringLiteral("finance-income-scroll-fade-top"));
        QWidget *bottom = f.window->find(QStringLiteral("finance-income-scroll-fade-bottom"));
        QVERIFY(top && bottom);
        QVERIFY(top->testAttribute(Qt::WA_TransparentForMouseEvents));
        QCOMPARE(top->height(), 7);
        QVERIFY(!top->isVisible());
        QVERIFY(bottom->isVisible());
        QCOMPARE(bottom->geometry().bottom(), list->rect().bottom());
        list->setOffset(1);
        QVERIFY(top->isVisible());
        list->setOffset(list->maxOffset());
        QVERIFY(!bottom->isVisible());
    }

    void shortContentKeepsLoadingUntilItFills_data()
    {
        QTest::addColumn<qint64>("total");
        QTest::addColumn<int>("pages");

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
        QTRY_COMPARE(f.model->income().page() ? f.model->income().page()->items.size() : 0, total);
        QTRY_COMPARE(f.list()->rowCount(), int(total));
        QTRY_VERIFY(!f.model->income().hasMore());
        for (int page = 1; page <= pages; ++page)
            QCOMPARE(f.pagesAsked(page), 1);
        QCOMPARE(f.incomePages().size(), pages);
    }

    void theCardsStackBelowSevenHundredTwentyPixels_data()
    {
        QTest::addColumn<int>("listWidth");
        QTest::addColumn<int>("available");
        QTest::addColumn<bool>("sideBySide");
        QTest::addColumn<int>("height");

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
        for (int attempt = 0; attempt < 3; ++attempt) {
            const int dx = scroll->viewport()->width() - 40 - listWidth;
            const int dy = scroll->viewport()->height() - available;
            if (dx == 0 && dy == 0)
                break;
            size -= QSize(dx, dy);
            f.window->root->resize(size);
            QTRY_COMPARE(f.window->root->size(), size);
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
        f.open({false, true});
        auto *refusal = f.window->find<QLabel>(QStringLiteral("finance-no-read"));
        QVERIFY(refusal);
        QCOMPARE(refusal->text(), QStringLiteral("当前角色没有经营收支查看权限"));
        QVERIFY(f.window->find(FinanceView::panelKey));
        QVERIFY(!f.window->find(QStringLiteral("finance-income-list")));
        QVERIFY(!f.window->find(QStringLiteral("finance-period-year")));
        QVERIFY(f.requestsTo("GET", QStringLiteral("/finance/flows")).isEmpty());
    }

    void aRowShowsItsFlow()
    {
        PageFixture f;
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
        QCOMPARE(row->accessibleName(), QStringLiteral("收入流水 <b>服务费</b> 10.00 元，查看详情"));
        QVERIFY(visibleByKey(row, QStringLiteral("finance-uncategorized-7")));
        QVERIFY(!visibleByKey(f.window->root.get(), QStringLiteral("finance-uncategorized-8")));
        QStringList tags;
        QList<QColor> colours;
        for (QLabel *label : row->findChildren<QLabel *>()) {
            if (label->isVisibleTo(row) && label->text().startsWith(QLatin1Char('['))) {
                tags.append(label->text());
                colours.append(label->palette().color(QPalette::WindowText));
            }
        }
        QCOMPARE(tags, (QStringList{"[报销未知]", "[已入账]"}));
        QCOMPARE(colours, (QList<QColor>{QColor(0xD0, 0x30, 0x30), QColor(0x66, 0x66, 0x66)}));
        auto *account = byKey<QAbstractButton>(row, QStringLiteral("finance-flow-channel-7"));
        QVERIFY(account);
        QCOMPARE(account->accessibleName(), QStringLiteral("待设置"));
        QCOMPARE(shownToolTip(account->toolTip()), FlowRow::accountRefused);
        auto *paid = byKey<QLabel>(row, QStringLiteral("finance-paid-at-7"));
        QVERIFY(paid);
        QCOMPARE(paid->accessibleName(), QStringLiteral("交易时间 ") + paid->text());
        // Settled statuses show no tags at all.
        auto *other = f.window->find<FlowRow>(QStringLiteral("finance-flow-8"));
        for (QLabel *label : other->findChildren<QLabel *>())
            QVERIFY(!(label->isVisibleTo(other) && label->text().startsWith(QLatin1Char('['))));
        // The page passes no add action yet, so no add button shows.
        QVERIFY(!visibleByKey(f.window->root.get(), QStringLiteral("finance-income-add")));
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
        if (action)
            actions.onAdd = [&added] { ++added; };
        auto *card = new FlowCard(&f.model->expense(), f.model, nullptr, std::move(actions));
        f.window->home->layout()->addWidget(card);
        QTRY_VERIFY(card->isVisible());
        QTEST(visibleByKey(card, QStringLiteral("finance-expense-add")) != nullptr, "shown");
        if (auto *add = visibleByKey<QAbstractButton>(card, QStringLiteral("finance-expense-add"))) {
            QTest::mouseClick(add, Qt::LeftButton);
            QCOMPARE(added, 1);
        }
    }

    void aFailedFirstLoadOffersRetryAndToasts()
    {
        PageFixture f;
        f.service.on("GET", QStringLiteral("/api/finance/flows"), FakeService::failure(500, 50000, QStringLiteral("列表暂不可用")));
        f.open();
        QTRY_VERIFY(visibleByKey(f.window->root.get(), QStringLiteral("finance-income-retry")));
        QTRY_VERIFY(f.window->toastTexts(QStringLiteral("error")).contains(QStringLiteral("列表暂不可用")));
        // One toast per list, however often the lists notify.
        QCOMPARE(f.window->toastTexts(QStringLiteral("error")).count(QStringLiteral("列表暂不可用")), 2);
        f.service.on("GET", QStringLiteral("/api/finance/flows"), flowPageReply(3, 1, 10));
        clickKey(*f.window, QStringLiteral("finance-income-retry"));
        QTRY_VERIFY(visibleByKey(f.window->root.get(), QStringLiteral("finance-flow-1")));
    }
};

QTEST_MAIN(FlowCardTest)
#include "tst_flow_card.moc"
