/*
 * Puts the operating finance page over the real service implementation, whose four GET routes are
 * left unanswered, and checks which requests go out before any reply. It also checks that the host
 * and its view share one view model. At the end it deletes the host and watches the model through
 * a weak pointer, because disposal and destruction may come at different moments.
 */
#include "app/hosts/operating_finance_page.h"
#include "authorization/access_snapshot.h"
#include "finance/finance_screen_fixture.h"
#include "finance/finance_services_impl.h"
#include "finance/models/categories/finance_icon_catalog.h"
#include "finance/models/flows/finance_detail_view_model.h"
#include "finance/models/flows/finance_view_model.h"
#include "finance/ui/overview/finance_view.h"
#include "support/keys.h"

#include <QPointer>
#include <QTest>

using namespace quorvine;
using namespace quorvine::finance;
using namespace quorvine::foundation;
using namespace quorvine::testing;

namespace {

// A reader who is no administrator and holds just the flow read permission, so the page has to
// load its lists without any right to write.
authorization::AccessSnapshot readerSnapshot()
{
    Json context = Json::object();
    context["user_id"] = "7";
    context["tenant_id"] = "9";
    context["nickname"] = "周小青";
    context["tenant_name"] = "青藤科技";
    context["administrator"] = false;
    context["permissions"] = Json::array({"FINANCE_MANAGEMENT-BUSINESS_FLOW.READ"});
    return authorization::AccessSnapshot::fromJson(context, Json::array());
}

} // namespace

class FinancePageTest : public QObject
{
    Q_OBJECT

private slots:
    void theHostShowsTheFinancePageOverTheRealServices()
    {
        // Declared first so that it is destroyed last: the services, the catalog and the page all
        // use its repository, clock, scheduler, images or drafts.
        FinanceScreenFixture f;
        // Nothing answers, so whatever arrives was asked for before any reply.
        for (const char *path : {"/api/finance/overview", "/api/finance/trends", "/api/finance/flows",
                                 "/api/finance/icons"})
            f.service.on("GET", QString::fromLatin1(path), FakeReply::never());
        FinanceServicesOptions options;
        options.clock = &f.clock;
        options.scheduler = &f.scheduler;
        options.iconImages = f.images.get();
        FinanceServicesImpl services(f.repository, options, {});
        FinanceIconCatalog catalog(f.repository);
        QWidget root;
        auto *host = new app::OperatingFinancePage(services, &catalog, readerSnapshot(), &f.drafts, nullptr, nullptr,
                                                   {}, &root);
        auto *view = root.findChild<FinanceView *>();
        QVERIFY(view);
        QVERIFY(byKey(&root, QStringLiteral("finance-income-list")));
        QVERIFY(byKey(&root, QStringLiteral("finance-expense-list")));
        const QPointer<FinanceViewModel> model(qobject_cast<FinanceViewModel *>(host->model()));
        QVERIFY(model);
        QCOMPARE(view->viewModel(), model.data());

        // The two lists may ask in either order, so the sides are sorted before they are compared.
        const auto sides = [&f] {
            QStringList seen;
            for (const RecordedRequest &request : f.requestsTo("GET", QStringLiteral("/finance/flows")))
                seen.append(request.queryValue(QStringLiteral("side")));
            seen.sort();
            return seen;
        };
        QTRY_COMPARE(sides(), (QStringList{"INCOME", "OUTCOME"}));
        QTRY_COMPARE(f.requestsTo("GET", QStringLiteral("/finance/overview")).size(), 1);
        QTRY_COMPARE(f.requestsTo("GET", QStringLiteral("/finance/trends")).size(), 1);

        // Right after the delete the model may be gone or still waiting for the event loop, but a
        // surviving one must already be disposed. The retrying check then lets the loop run until
        // it is destroyed.
        delete host;
        QVERIFY(!model || model->disposed());
        QTRY_VERIFY(!model);
    }
};

QTEST_MAIN(FinancePageTest)
#include "tst_finance_page.moc"
