/*
 * Clicks through the finance overview page over a fake service and checks the account drawer, the
 * precaching of icons and the removal of the page while something it started is still open. The
 * fixture sets the common routes; a test adds its own, calls serveIcons() and then open(), which
 * builds model, window and page, and calls settle() before it clicks on a row. The model outlives
 * the page, so the removal tests delete the page first, end the dialogs or downloads afterwards
 * and then look at the model, the requests and the toasts.
 */
#include "finance/finance_screen_fixture.h"
#include "finance/models/accounts/finance_channel_accounts_view_model.h"
#include "finance/models/categories/finance_icon_catalog.h"
#include "finance/models/flows/finance_detail_view_model.h"
#include "finance/models/flows/finance_flows_view_model.h"
#include "finance/models/flows/finance_view_model.h"
#include "finance/ui/accounts/account_drawer.h"
#include "finance/ui/accounts/account_editor.h"
#include "finance/ui/flows/flow_card.h"
#include "finance/ui/flow_icon.h"
#include "finance/ui/flows/flow_detail_dialog.h"
#include "finance/ui/flows/flow_dialog.h"
#include "finance/ui/overview/finance_view.h"
#include "foundation/async/task.h"
#include "foundation/components/panels/end_drawer_host.h"
#include "support/keys.h"
#include "support/screen_window.h"
#include "support/test_images.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

using namespace quorvine::finance;
using namespace quorvine::foundation;
using namespace quorvine::testing;

namespace {

// A task that completes without suspending, for a callback that has to return one.
QCoro::Task<> noWork()
{
    co_return;
}

//! The business-flow page over the fake service in a window of its own,
//! with three income flows without an own account ("待设置") and a catalog
//! of icons served by the fake itself.
struct OverviewFixture : FinanceScreenFixture
{
    FinanceIconCatalog catalog{repository};
    // Owned by the fixture although it is a raw pointer: open() creates it and the destructor
    // deletes it. It stays null until open() is called.
    FinanceViewModel *model = nullptr;
    std::unique_ptr<ScreenWindow> window;
    // The page belongs to the window through its layout, and some tests delete it early, so this
    // pointer has to become null by itself.
    QPointer<FinanceView> view;

    OverviewFixture()
    {
        answer("GET", QStringLiteral("/finance/overview"), overviewFixture());
        answer("GET", QStringLiteral("/finance/trends"), trendFixture());
        answer("GET", QStringLiteral("/finance/categories"), categoriesReply());
        answer("GET", QStringLiteral("/finance/flows/channel-account-options"), Json::array());
        // Both lists use one path and differ only in `side`, so the reply is made for each
        // request: three flows for INCOME and none otherwise. The page size asked for is passed on
        // to the reply.
        service.on("GET", QStringLiteral("/api/finance/flows"), [](const RecordedRequest &request) {
            const QString side = request.queryValue(QStringLiteral("side"));
            const qint64 pageSize = request.queryValue(QStringLiteral("page_size")).toLongLong();
            const bool income = side == QLatin1String("INCOME");
            return flowPageReply(income ? 3 : 0, 1, pageSize, income ? "INCOME" : "OUTCOME");
        });
    }

    ~OverviewFixture()
    {
        // The window goes first, because its widgets still use the model while they are torn down.
        // The model is then disposed of before it is deleted.
        window.reset();
        if (model) {
            model->dispose();
            delete model;
        }
    }

    //! The catalog lists `paths` (below the fake's address) in order; an
    //! empty path is an icon without an address.
    void serveIcons(const QStringList &paths)
    {
        Json list = Json::array();
        int id = 1;
        for (const QString &path : paths) {
            // The full address on the fake brings the icon downloads into the same record that
            // iconRequests() searches. Ids count on over icons without an address, so an id is the
            // icon's place in the list, starting at 1.
            const QString url = path.isEmpty() ? QString() : service.baseUrl() + path;
            list.push_back({{"id", QString::number(id++).toStdString()}, {"url", url.toStdString()}});
        }
        answer("GET", QStringLiteral("/finance/icons"), FakeService::envelope(list));
    }

    void open(bool accountWrite)
    {
        // Flows may always be read and written here, so `accountWrite` alone decides whether the
        // page gets its drawer and account creator.
        OperatingFinanceArguments arguments;
        arguments.canReadFlows = true;
        arguments.canWriteFlows = true;
        arguments.canWriteChannelAccounts = accountWrite;
        // The scope is part of the key under which drafts are stored, as in 3.8.new-OUTCOME, so a
        // test that stores a draft has to use the same one.
        arguments.draftScope = QStringLiteral("3.8");
        arguments.drafts = &drafts;
        arguments.iconCatalog = &catalog;
        arguments.onChanged = [] { return noWork(); };
        FinanceServicesOptions options;
        options.clock = &clock;
        options.scheduler = &scheduler;
        model = new FinanceViewModel(repository, std::move(arguments), options);
        window = std::make_unique<ScreenWindow>(QSize(1100, 1000));
        auto *column = new QVBoxLayout(window->home);
        column->setContentsMargins(0, 0, 0, 0);
        view = new FinanceView(model, new QLabel(QStringLiteral("经营收支")), {}, images.get());
        // The layout makes the page a child of window->home, so the window deletes it unless a
        // test has done so before.
        column->addWidget(view);
        // Loading goes on after open() returns, so a test that needs the rows has to call settle()
        // next.
        detach(model->initialize(), "finance overview test");
    }

    void settle()
    {
        QTRY_VERIFY(!model->loading() && model->income().page() && model->expense().page());
        // Loaded lists do not mean that their rows are on screen yet. Waiting for the first row's
        // label makes sure that there is a widget to click.
        QTRY_VERIFY(unsetAccount(QStringLiteral("1")));
    }

    //! The "待设置" of income flow `flowId`, while shown.
    QWidget *unsetAccount(const QString &flowId) const
    {
        return visibleByKey(window->root.get(), QStringLiteral("finance-flow-channel-") + flowId);
    }

    QList<RecordedRequest> iconRequests() const
    {
        // requests() leaves the record as it is, so the count runs from the start of the test. The
        // prefix leaves out the request for the catalog itself, whose path only ends in /icons.
        QList<RecordedRequest> found;
        for (const RecordedRequest &request : service.requests()) {
            if (request.path.startsWith(QStringLiteral("/icons/")))
                found.append(request);
        }
        return found;
    }
};

//! A new Alipay expense the editor restores: everything a save asks for.
const char *rentDraft = R"({"form":{"title":"房租","amount":"12.50","paid_at":"2026-03-01 10:00",
    "record_type":"OUTCOME","category":"RENT","channel":"ALIPAY","payer_id":"2088001","payee_name":"房东"}})";

QString iconPath(int index)
{
    return QStringLiteral("/icons/") + QString::number(index) + QStringLiteral(".png");
}

} // namespace

class FinanceOverviewPageTest : public QObject
{
    Q_OBJECT

private slots:
    void theAccountDrawerOpensOverTheRowsFlowAndStaysBoundToIt()
    {
        OverviewFixture f;
        f.serveIcons({});
        f.open(true);
        f.settle();
        EndDrawerHost *host = f.view->drawerHost();
        QVERIFY(host);
        QVERIFY(!host->isOpen());
        QVERIFY(!f.view->drawerFlow());

        QTest::mouseClick(f.unsetAccount(QStringLiteral("2")), Qt::LeftButton);
        QTRY_VERIFY(host->isOpen());
        QCOMPARE(host->openKey(), FinanceView::accountDrawerKey);
        auto *drawer = qobject_cast<AccountDrawer *>(host->content());
        QVERIFY(drawer);
        auto *title = byKey<QLabel>(drawer, AccountDrawer::titleKey);
        QVERIFY(title);
        QCOMPARE(title->text(), QStringLiteral("新增渠道账号"));
        auto *editor = qobject_cast<AccountEditor *>(drawer->content());
        QVERIFY(editor);
        // The editor works on the model's own account creator and not on a view model made for the
        // drawer.
        QCOMPARE(editor->viewModel(), f.model->accountCreator());
        QVERIFY(f.view->drawerFlow());
        QCOMPARE(f.view->drawerFlow()->id, DomainId(QStringLiteral("2")));

        // Closed, the drawer keeps its flow; another row's flow replaces it.
        f.view->closeAccount();
        QVERIFY(!host->isOpen());
        QCOMPARE(f.view->drawerFlow()->id, DomainId(QStringLiteral("2")));
        QTest::mouseClick(f.unsetAccount(QStringLiteral("3")), Qt::LeftButton);
        QTRY_VERIFY(host->isOpen());
        QCOMPARE(f.view->drawerFlow()->id, DomainId(QStringLiteral("3")));
        QVERIFY(qobject_cast<AccountDrawer *>(host->content()));
    }

    void withoutChannelAccountWriteThereIsNoDrawerNorAccountAction()
    {
        OverviewFixture f;
        f.serveIcons({});
        f.open(false);
        f.settle();
        QVERIFY(!f.model->accountCreator());
        QVERIFY(!f.view->drawerHost());
        QVERIFY(!f.view->findChild<EndDrawerHost *>());
        // The label is still shown without the permission, but a click on it must do nothing. An
        // absence cannot be waited for, so pending events are processed once before looking.
        QTest::mouseClick(f.unsetAccount(QStringLiteral("1")), Qt::LeftButton);
        QCoreApplication::processEvents();
        QVERIFY(!f.view->findChild<EndDrawerHost *>());
        QVERIFY(!f.view->drawerFlow());
        QVERIFY(!f.view->findChild<AccountEditor *>());
    }

    void iconsArePrecachedOnceEachAtMostFourAtATime_data()
    {
        QTest::addColumn<QList<int>>("catalog"); // 0 is an icon without address
        QTest::addColumn<int>("distinct");
        // Without the two zeros and the repeated 1 and 2, the addresses 1 to 6 remain.
        QTest::newRow("ten icons, six addresses") << QList<int>{1, 2, 0, 3, 1, 4, 5, 0, 6, 2} << 6;
        QTest::newRow("fewer addresses than workers") << QList<int>{7, 0, 7, 8} << 2;
        QList<int> many;
        // Multiples of 7 are blank and the others give 1 + i % 97. All 97 addresses still occur: i
        // = 7 is blank, but i = 104 gives 1 + 104 % 97 = 8, the address that 7 would have had.
        for (int i = 0; i < 500; ++i)
            many.append(i % 7 == 0 ? 0 : 1 + i % 97);
        QTest::newRow("five hundred, repeated and empty") << many << 97;
    }

    void iconsArePrecachedOnceEachAtMostFourAtATime()
    {
        QFETCH(QList<int>, catalog);
        QFETCH(int, distinct);
        OverviewFixture f;
        QStringList paths;
        for (int index : catalog)
            paths.append(index ? iconPath(index) : QString());
        f.serveIcons(paths);
        // Each icon answers only when the test ends its stream.
        for (int index : catalog) {
            if (index)
                f.service.on("GET", iconPath(index), FakeReply::stream(200, "image/png"));
        }
        f.open(false);

        const QByteArray png = pngBytes(64, 64, Qt::blue);
        // With six addresses all four workers are busy at once; with two addresses only two of
        // them have work.
        const int expectedAtOnce = std::min(FinanceView::precacheWorkers, distinct);
        int peak = 0;
        int finished = 0;
        while (finished < distinct) {
            // Ending one stream frees its worker for the next address, so the loop takes one round
            // for each distinct address. A repeated download would be left over and show in the
            // counts below.
            FakeStream *stream = f.service.waitForStream(10000);
            QVERIFY2(stream, "a precache never asked");
            // Let any further worker ask before counting what runs.
            int open = 0;
            for (FakeStream *each : f.service.streams())
                open += each->clientConnected() ? 1 : 0;
            // Takes the larger of the connections open at the fake and the page's own count, so
            // one too many on either side fails the comparison after the loop.
            peak = std::max({peak, open, f.view->activePrecaches()});
            QVERIFY(f.view->activePrecaches() <= FinanceView::precacheWorkers);
            // Only before the first stream ends are all the workers sure to be busy; later the
            // number falls as the addresses run out.
            if (finished == 0)
                QTRY_COMPARE(f.view->activePrecaches(), expectedAtOnce);
            stream->write(png);
            stream->finish();
            ++finished;
        }
        QTRY_COMPARE(f.view->activePrecaches(), 0);
        QCOMPARE(peak, expectedAtOnce);
        // The pixel size the page uses for its icons has to agree with the one FlowIcon works out
        // for the same widget.
        QCOMPARE(f.view->iconPixels(), FlowIcon::cachePixels(f.view));

        QSet<QString> asked;
        for (const RecordedRequest &request : f.iconRequests())
            asked.insert(request.path);
        // The size of the list shows how many requests were made and the size of the set that they
        // differ, so together no address was asked for twice or left out.
        QCOMPARE(f.iconRequests().size(), distinct);
        QCOMPARE(asked.size(), distinct);

        // A notification with the same list starts nothing.
        const int before = int(f.service.requests().size());
        detach(f.model->selectMonth(3), "finance overview test month");
        QTRY_VERIFY(!f.model->loading());
        // loading() is also false before a load has begun, so the grown record is what proves that
        // the month was really fetched.
        QTRY_VERIFY(int(f.service.requests().size()) > before);
        QCOMPARE(f.iconRequests().size(), distinct);
        QCOMPARE(f.view->activePrecaches(), 0);
    }

    void thePageRemovedWithTheDrawerOpenAndPrecachesRunningEndsCleanly()
    {
        OverviewFixture f;
        QStringList paths;
        for (int i = 1; i <= 6; ++i) {
            paths.append(iconPath(i));
            f.service.on("GET", iconPath(i), FakeReply::stream(200, "image/png"));
        }
        f.serveIcons(paths);
        f.open(true);
        f.settle();
        // Four requests hang on open streams while two of the six addresses are still unasked.
        // Those two are what a worker would fetch if it carried on without the page.
        QTRY_COMPARE(f.iconRequests().size(), 4);
        QTest::mouseClick(f.unsetAccount(QStringLiteral("1")), Qt::LeftButton);
        QTRY_VERIFY(f.view->drawerHost()->isOpen());
        const QPointer<AccountEditor> editor = f.view->findChild<AccountEditor *>();
        QVERIFY(editor);

        // The editor sits in the page's drawer and is deleted with it, while the model, the window
        // and the image loader remain.
        delete f.view.data();
        QVERIFY(!editor);
        // The hanging loads end now; the workers find the page gone and ask for nothing more.
        const QByteArray png = pngBytes(64, 64, Qt::green);
        for (FakeStream *stream : f.service.streams()) {
            stream->write(png);
            stream->finish();
        }
        // The workers go on only when their downloads end, so a fifth request could not show up
        // before this point.
        QTRY_COMPARE(f.images->activeDownloads(), 0);
        QCoreApplication::processEvents();
        QCOMPARE(f.iconRequests().size(), 4);
        QVERIFY(f.window->toasts.isEmpty());
    }

    void thePageRemovedWithTheDetailsOpenEndsCleanly()
    {
        OverviewFixture f;
        f.serveIcons({});
        // The detail never finishes loading, so the page is removed while its request is still
        // open.
        f.answer("GET", QStringLiteral("/finance/flows/2"), FakeReply::never());
        f.open(true);
        f.settle();
        QTest::mouseClick(visibleByKey(f.window->root.get(), QStringLiteral("finance-flow-2")), Qt::LeftButton);
        QTRY_VERIFY(f.model->detail());
        QTRY_VERIFY(f.window->root->findChild<FlowDetailDialog *>());
        const QPointer<FlowDetailDialog> dialog = f.window->root->findChild<FlowDetailDialog *>();

        delete f.view.data();
        // The dialog belongs to the navigator; once it ends, the page's clean-up
        // closes the detail without the page.
        f.window.reset();
        QTRY_VERIFY(!dialog);
        QTRY_VERIFY(!f.model->detail());
        // The clean-up may clear the detail but not dispose of the model, which belongs to the
        // fixture.
        QVERIFY(!f.model->disposed());
    }

    void thePageRemovedWithTheEditorOrTheImportOpenEndsCleanly_data()
    {
        QTest::addColumn<bool>("import");
        QTest::addColumn<bool>("save");
        QTest::newRow("editor saved after") << false << true;
        QTest::newRow("editor closed after") << false << false;
        // `save` is false here because this case first closes the import and then the editor,
        // without saving.
        QTest::newRow("import over the editor") << true << false;
    }

    void thePageRemovedWithTheEditorOrTheImportOpenEndsCleanly()
    {
        QFETCH(bool, import);
        QFETCH(bool, save);
        OverviewFixture f;
        f.serveIcons({});
        const QString submissions = QStringLiteral("/finance/flows/submissions");
        f.answer("PUT", submissions, flowJson("900"));
        const QString draftKey = f.draftPreference(QStringLiteral("3.8.new-OUTCOME"));
        // Stored before the editor opens, which then restores a complete form that a single click
        // can save.
        f.preferences.set(draftKey, QString::fromUtf8(rentDraft));
        f.open(true);
        f.settle();
        QAbstractButton *add = nullptr;
        // QTRY_VERIFY evaluates its expression again on each try, so the assignment inside it
        // picks up the button as soon as it appears.
        QTRY_VERIFY((add = visibleByKey<QAbstractButton>(f.window->root.get(), QStringLiteral("finance-expense-add"))));
        QTest::mouseClick(add, Qt::LeftButton);
        QPointer<FlowDialog> editor;
        QTRY_VERIFY((editor = f.window->root->findChild<FlowDialog *>()));
        QTRY_VERIFY(visibleByKey<QWidget>(editor, QStringLiteral("finance-form-save")));
        QPointer<QWidget> importDialog;
        if (import) {
            QTest::mouseClick(visibleByKey<QAbstractButton>(editor, QStringLiteral("finance-import")), Qt::LeftButton);
            QTRY_VERIFY((importDialog = visibleByKey<QWidget>(f.window->root.get(),
                                                              QStringLiteral("finance-import-dialog"))));
        }
        // Counted before the page goes, so that a higher number later on comes from the save and
        // not from the first load.
        const qsizetype listLoads = f.requestsTo("GET", QStringLiteral("/finance/flows")).size();

        delete f.view.data();
        // The dialogs belong to the window's navigator and outlive the page;
        // what they end with must not reach it.
        if (importDialog) {
            QTest::mouseClick(visibleByKey<QWidget>(importDialog, QStringLiteral("finance-import-close")), Qt::LeftButton);
            QTRY_VERIFY(!importDialog);
        }
        // Neither the removal of the page nor the closing of the import above it may take the
        // editor along.
        QVERIFY(editor);
        if (save) {
            QTest::mouseClick(visibleByKey<QWidget>(editor, QStringLiteral("finance-form-save")), Qt::LeftButton);
            QTRY_VERIFY(!editor);
            QCOMPARE(f.requestsTo("PUT", submissions).size(), 1);
            // The lists still reload for whoever shows them next; the saved
            // flow's draft is gone.
            QTRY_VERIFY(f.requestsTo("GET", QStringLiteral("/finance/flows")).size() > listLoads);
            QTRY_VERIFY(!f.preferences.contains(draftKey));
        } else {
            QTest::mouseClick(visibleByKey<QWidget>(editor, QStringLiteral("app-dialog-close")), Qt::LeftButton);
            QTRY_VERIFY(!editor);
            // Closing without a save sends nothing and keeps the draft, so the same form can be
            // restored later.
            QVERIFY(f.requestsTo("PUT", submissions).isEmpty());
            QVERIFY(f.preferences.contains(draftKey));
        }
        // Lets queued work run first, so that a late toast would be seen by the check below.
        QCoreApplication::processEvents();
        QVERIFY(f.window->toasts.isEmpty());
        QVERIFY(!f.model->disposed());
    }
};

// The page is built from widgets, so the tests need the application object with GUI support that
// this macro sets up.
QTEST_MAIN(FinanceOverviewPageTest)
#include "tst_finance_overview_page.moc"
