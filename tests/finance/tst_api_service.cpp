#include "finance/data/services/finance_api_service.h"
#include "finance/finance_service_fixture.h"
#include "foundation/api_failure.h"
#include "support/task_runner.h"

#include <QLoggingCategory>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>

using namespace quorvine::finance;
using namespace quorvine::foundation;
using namespace quorvine::testing;

namespace {

using Call = std::function<QCoro::Task<>(FinanceApiService &)>;

FinanceQuery period()
{
    FinanceQuery query;
    query.startDate = QStringLiteral("2026-01-01");
    query.endDate = QStringLiteral("2026-12-31");
    return query;
}

PickedFile file(const char *name, const char *bytes)
{
    return PickedFile{QString::fromUtf8(name), QByteArray(bytes)};
}

//! "name;file name or -;body" for every part of a multipart body.
QStringList partsOf(const RecordedRequest &request)
{
    QStringList parts;
    for (const MultipartPart &part : request.multipart()) {
        parts.append(part.name() + QLatin1Char(';') + part.fileName().value_or(QStringLiteral("-")) + QLatin1Char(';')
                     + QString::fromUtf8(part.body));
    }
    return parts;
}

QStringList capturedMessages;

void captureMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    capturedMessages.append(message);
}

QLoggingCategory::CategoryFilter otherFilter = nullptr;

//! Every level of the console's own categories, whatever the test environment asks.
void everyConsoleLevel(QLoggingCategory *category)
{
    if (qstrncmp(category->categoryName(), "quorvine.", 9) == 0) {
        for (const QtMsgType type : {QtDebugMsg, QtInfoMsg, QtWarningMsg, QtCriticalMsg})
            category->setEnabled(type, true);
    } else if (otherFilter) {
        otherFilter(category);
    }
}

struct Outcome
{
    bool done = false;
    QString failure;
};

QCoro::Task<> watch(QCoro::Task<> task, std::shared_ptr<Outcome> outcome)
{
    try {
        co_await std::move(task);
    } catch (const ApiFailure &failure) {
        outcome->failure = failure.message();
    }
    outcome->done = true;
}

} // namespace

Q_DECLARE_METATYPE(Call)

class FinanceApiServiceTest : public QObject
{
    Q_OBJECT

private slots:
    void sendsEachOperationAsTheServiceExpects_data()
    {
        QTest::addColumn<Call>("call");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("target"); // raw path and query
        QTest::addColumn<QByteArray>("body");   // empty: no body

        const auto row = [](const char *name, Call call, const char *method, const char *target, const char *body) {
            QTest::newRow(name) << call << QByteArray(method) << QByteArray(target) << QByteArray(body);
        };

        // Flows.
        row("flows", [](FinanceApiService &s) { return dropped(s.flows(period(), 2, 20)); }, "GET",
            "/api/finance/flows?start_date=2026-01-01&end_date=2026-12-31&page_no=2&page_size=20", "");
        row("detail", [](FinanceApiService &s) { return dropped(s.detail(id("101"))); }, "GET",
            "/api/finance/flows/101", "");
        row("submit without files is plain JSON",
            [](FinanceApiService &s) { return dropped(s.submitFlow(Json{{"title", "一月"}}, {})); }, "PUT",
            "/api/finance/flows/submissions", R"({"title":"一月"})");
        row("submit with only empty file lists is plain JSON",
            [](FinanceApiService &s) {
                return dropped(s.submitFlow(Json{{"title", "一月"}}, {{QStringLiteral("invoice_cert"), {}}}));
            },
            "PUT", "/api/finance/flows/submissions", R"({"title":"一月"})");
        row("update flow",
            [](FinanceApiService &s) {
                return dropped(s.updateFlow(id("101"), Json{{"remark", "x"}, {"expected_updated_at", "t"}}));
            },
            "PATCH", "/api/finance/flows/101", R"({"remark":"x","expected_updated_at":"t"})");
        row("new id", [](FinanceApiService &s) { return dropped(s.newId()); }, "POST", "/api/finance/flows/id", "");
        row("pending summary", [](FinanceApiService &s) { return dropped(s.pendingSummary()); }, "GET",
            "/api/finance/flows/pending-summary", "");
        row("related options keep an empty keyword",
            [](FinanceApiService &s) { return dropped(s.relatedFlowOptions(QString(), std::nullopt)); }, "GET",
            "/api/finance/flows/related-options?keyword=", "");
        row("related options with an excluded flow",
            [](FinanceApiService &s) { return dropped(s.relatedFlowOptions(QStringLiteral("a+b c"), id("7"))); },
            "GET", "/api/finance/flows/related-options?keyword=a%2Bb+c&exclude_id=7", "");
        row("flow channel account options",
            [](FinanceApiService &s) { return dropped(s.flowChannelAccountOptions(QStringLiteral("OUTCOME"))); },
            "GET", "/api/finance/flows/channel-account-options?side=OUTCOME", "");
        row("import matches",
            [](FinanceApiService &s) {
                return dropped(s.importMatches(Json::array({Json{{"dedupe_key", "k1"}}, Json{{"dedupe_key", "k2"}}})));
            },
            "POST", "/api/finance/flows/import/check", R"({"rows":[{"dedupe_key":"k1"},{"dedupe_key":"k2"}]})");
        row("alipay import accounts",
            [](FinanceApiService &s) {
                return dropped(s.alipayImportAccounts({QStringLiteral("a@pay.test"), QStringLiteral("138")}));
            },
            "POST", "/api/finance/flows/import/alipay-accounts", R"({"logins":["a@pay.test","138"]})");

        // Proof files.
        row("proof access without a flow",
            [](FinanceApiService &s) { return dropped(s.proofAccess(std::nullopt, id("88"))); }, "GET",
            "/api/assets/88/access", "");
        row("proof access of a stored flow uses the invoices path",
            [](FinanceApiService &s) { return dropped(s.proofAccess(id("101"), id("88"))); }, "GET",
            "/api/finance/flows/101/invoices/88", "");
        row("proof preview without a flow",
            [](FinanceApiService &s) { return dropped(s.proofPreview(std::nullopt, id("88"), 1, true)); }, "GET",
            "/api/finance/uploads/88/preview?page=1&thumbnail=true", "");
        row("proof preview of a stored flow",
            [](FinanceApiService &s) { return dropped(s.proofPreview(id("101"), id("88"), 3, false)); }, "GET",
            "/api/finance/flows/101/invoices/88/preview?page=3&thumbnail=false", "");

        // Saved payer and payee accounts.
        row("flow accounts without keyword or limit send no query",
            [](FinanceApiService &s) { return dropped(s.flowAccounts(QString(), std::nullopt)); }, "GET",
            "/api/finance/flow-accounts", "");
        row("flow accounts with keyword and limit",
            [](FinanceApiService &s) { return dropped(s.flowAccounts(QStringLiteral("青藤"), 8)); }, "GET",
            "/api/finance/flow-accounts?keyword=%E9%9D%92%E8%97%A4&limit=8", "");
        row("flow accounts with only a limit",
            [](FinanceApiService &s) { return dropped(s.flowAccounts(QString(), 5)); }, "GET",
            "/api/finance/flow-accounts?limit=5", "");
        row("save flow account",
            [](FinanceApiService &s) {
                return dropped(s.saveFlowAccount(QStringLiteral("客户"), QStringLiteral("6222")));
            },
            "POST", "/api/finance/flow-accounts", R"({"name":"客户","account":"6222"})");
        row("delete flow account", [](FinanceApiService &s) { return s.deleteFlowAccount(id("9")); }, "DELETE",
            "/api/finance/flow-accounts/9", "");

        // Icons and categories.
        row("icons", [](FinanceApiService &s) { return dropped(s.icons()); }, "GET", "/api/finance/icons", "");
        row("register icon asset", [](FinanceApiService &s) { return dropped(s.registerIconAsset(id("66"))); },
            "POST", "/api/finance/icons/from-asset", R"({"asset_id":"66"})");
        row("reorder icons",
            [](FinanceApiService &s) { return s.reorderIcons({id("1"), id("2")}, {id("2"), id("1")}); }, "PUT",
            "/api/finance/icons/order", R"({"previous_ids":["1","2"],"ordered_ids":["2","1"]})");
        row("delete icon", [](FinanceApiService &s) { return s.deleteIcon(id("66")); }, "DELETE",
            "/api/finance/icons/66", "");
        row("categories", [](FinanceApiService &s) { return dropped(s.categories()); }, "GET",
            "/api/finance/categories", "");
        row("category catalog", [](FinanceApiService &s) { return dropped(s.categoryCatalog()); }, "GET",
            "/api/finance/category-catalog", "");
        row("new top-level category sends null links and no id",
            [](FinanceApiService &s) {
                return dropped(s.saveCategory(QStringLiteral("SALARY"), QStringLiteral("工资")));
            },
            "PUT", "/api/finance/categories", R"({"code":"SALARY","name":"工资","parent_id":null,"icon_asset_id":null})");
        row("edited category sends its id last",
            [](FinanceApiService &s) {
                return dropped(s.saveCategory(QStringLiteral("RENT"), QStringLiteral("房租"),
                                              {.iconAssetId = id("66"), .id = id("31"), .parentId = id("30")}));
            },
            "PUT", "/api/finance/categories",
            R"({"code":"RENT","name":"房租","parent_id":"30","icon_asset_id":"66","id":"31"})");
        row("reorder top-level categories",
            [](FinanceApiService &s) { return s.reorderCategories(std::nullopt, {id("1"), id("2")}, {id("2"), id("1")}); },
            "PUT", "/api/finance/categories/order",
            R"({"parent_id":null,"previous_ids":["1","2"],"ordered_ids":["2","1"]})");
        row("reorder children",
            [](FinanceApiService &s) { return s.reorderCategories(id("30"), {id("31")}, {id("31")}); }, "PUT",
            "/api/finance/categories/order", R"({"parent_id":"30","previous_ids":["31"],"ordered_ids":["31"]})");
        row("delete category", [](FinanceApiService &s) { return s.deleteCategory(id("31")); }, "DELETE",
            "/api/finance/categories/31", "");

        // Channel accounts and bill synchronisation.
        row("channel accounts", [](FinanceApiService &s) { return dropped(s.channelAccounts()); }, "GET",
            "/api/finance/channel-accounts", "");
        row("channel account", [](FinanceApiService &s) { return dropped(s.channelAccount(id("12"))); }, "GET",
            "/api/finance/channel-accounts/12", "");
        row("create channel account",
            [](FinanceApiService &s) {
                return dropped(s.saveChannelAccount(std::nullopt, Json{{"channel_type", "BANK"}, {"status", "ENABLED"}}));
            },
            "POST", "/api/finance/channel-accounts", R"({"channel_type":"BANK","status":"ENABLED"})");
        row("update channel account",
            [](FinanceApiService &s) {
                return dropped(s.saveChannelAccount(id("12"), Json{{"short_name", "主"}, {"expected_updated_at", "t"}}));
            },
            "PUT", "/api/finance/channel-accounts/12", R"({"short_name":"主","expected_updated_at":"t"})");
        row("channel account status",
            [](FinanceApiService &s) {
                return s.setChannelAccountStatus(id("12"), Json{{"status", "DISABLED"}, {"expected_updated_at", "t"}});
            },
            "PATCH", "/api/finance/channel-accounts/12/status", R"({"status":"DISABLED","expected_updated_at":"t"})");
        row("payment account",
            [](FinanceApiService &s) {
                return dropped(s.setPaymentAccount(id("12"), Json{{"payment_account", true}, {"expected_updated_at", "t"}}));
            },
            "PATCH", "/api/finance/channel-accounts/12/payment-account",
            R"({"payment_account":true,"expected_updated_at":"t"})");
        row("channel account options", [](FinanceApiService &s) { return dropped(s.channelAccountOptions()); }, "GET",
            "/api/finance/channel-account-options", "");
        row("channel account prefill",
            [](FinanceApiService &s) { return dropped(s.channelAccountPrefill(id("12"))); }, "GET",
            "/api/finance/channel-account-options/12", "");
        row("alipay sync accounts",
            [](FinanceApiService &s) { return dropped(s.syncAccounts(QStringLiteral("ALIPAY"), id("12"))); }, "GET",
            "/api/finance/alipay-accounts?channel_account_id=12", "");
        row("wxpay sync accounts",
            [](FinanceApiService &s) { return dropped(s.syncAccounts(QStringLiteral("WXPAY"), id("13"))); }, "GET",
            "/api/finance/wxpay-accounts?channel_account_id=13", "");

        // Overview and trend.
        row("overview", [](FinanceApiService &s) { return dropped(s.overview(period())); }, "GET",
            "/api/finance/overview?start_date=2026-01-01&end_date=2026-12-31", "");
        row("trends", [](FinanceApiService &s) { return dropped(s.trends(period(), QStringLiteral("WEEK"))); }, "GET",
            "/api/finance/trends?start_date=2026-01-01&end_date=2026-12-31&granularity=WEEK", "");

        // Import jobs.
        row("open import job",
            [](FinanceApiService &s) { return dropped(s.importJob(QStringLiteral("PUT"), id("500"), Json{{"total", 3}})); },
            "PUT", "/api/finance/imports/500", R"({"total":3})");
        row("import job status",
            [](FinanceApiService &s) { return dropped(s.importJob(QStringLiteral("GET"), id("500"))); }, "GET",
            "/api/finance/imports/500", "");
        row("run import job",
            [](FinanceApiService &s) {
                return dropped(s.importJob(QStringLiteral("POST"), id("500"), std::nullopt, QStringLiteral("/run")));
            },
            "POST", "/api/finance/imports/500/run", "");
        row("cancel import job", [](FinanceApiService &s) { return dropped(s.cancelImport(id("500"))); }, "DELETE",
            "/api/finance/imports/500", "");
    }

    void sendsEachOperationAsTheServiceExpects()
    {
        QFETCH(Call, call);
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, target);
        QFETCH(QByteArray, body);

        FinanceServiceFixture fixture;
        fixture.answerEverything(FakeService::envelope(Json::object()));
        FinanceApiService service(fixture.client);

        runTask(call(service));

        const QList<RecordedRequest> sent = fixture.service.takeRequests();
        QCOMPARE(sent.size(), 1);
        const RecordedRequest &request = sent.at(0);
        QCOMPARE(request.method, method);
        QCOMPARE(request.target, target);
        QCOMPARE(request.body, body);
        QCOMPARE(request.header("Authorization"), QByteArray("Bearer t-finance"));
        if (!body.isEmpty())
            QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
    }

    void sendsFormsWithTheirPartsInOrder_data()
    {
        QTest::addColumn<Call>("call");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QStringList>("parts");

        QTest::newRow("submit with files: the flow first, then the files as passed")
            << Call([](FinanceApiService &s) {
                   return dropped(s.submitFlow(Json{{"title", "报销"}, {"amount", 100}},
                                               {{QStringLiteral("reimbursement_cert"),
                                                 {file("r1.png", "R1"), file("r2.pdf", "R2")}},
                                                {QStringLiteral("invoice_cert"), {file("i.ofd", "I")}}}));
               })
            << QByteArray("PUT") << QByteArray("/api/finance/flows/submissions")
            << QStringList{R"(flow;-;{"title":"报销","amount":100})", "reimbursement_cert;r1.png;R1",
                           "reimbursement_cert;r2.pdf;R2", "invoice_cert;i.ofd;I"};
        QTest::newRow("submit with one invoice")
            << Call([](FinanceApiService &s) {
                   return dropped(s.submitFlow(Json{{"title", "一月"}},
                                               {{QStringLiteral("invoice_cert"), {file("发票.pdf", "%PDF-")}}}));
               })
            << QByteArray("PUT") << QByteArray("/api/finance/flows/submissions")
            << QStringList{R"(flow;-;{"title":"一月"})", "invoice_cert;发票.pdf;%PDF-"};
        QTest::newRow("reimbursement proof goes under its kind, as part file")
            << Call([](FinanceApiService &s) {
                   return dropped(s.uploadProof(id("101"), QStringLiteral("reimbursement_cert"),
                                                QStringLiteral("票据.jpg"), QByteArray("JPG")));
               })
            << QByteArray("POST") << QByteArray("/api/finance/flows/101/proofs/reimbursement_cert")
            << QStringList{"file;票据.jpg;JPG"};
        QTest::newRow("a kind stays one path segment")
            << Call([](FinanceApiService &s) {
                   return dropped(
                       s.uploadProof(id("101"), QStringLiteral("../x?y"), QStringLiteral("a.png"), QByteArray("P")));
               })
            << QByteArray("POST") << QByteArray("/api/finance/flows/101/proofs/..%2Fx%3Fy")
            << QStringList{"file;a.png;P"};
        QTest::newRow("upload icon")
            << Call([](FinanceApiService &s) { return dropped(s.uploadIcon(file("icon.svg", "<svg/>"))); })
            << QByteArray("POST") << QByteArray("/api/finance/icons") << QStringList{"file;icon.svg;<svg/>"};
        QTest::newRow("bill-sync credentials: the account part, then the key files")
            << Call([](FinanceApiService &s) {
                   return s.saveSyncAccount(QStringLiteral("WXPAY"), id("12"),
                                            Json{{"serial_no", "S1"}, {"auto_sync", true}},
                                            {{QStringLiteral("private_key"), {file("apiclient_key.pem", "KEY")}}});
               })
            << QByteArray("PUT") << QByteArray("/api/finance/wxpay-accounts/channel/12")
            << QStringList{R"(account;-;{"serial_no":"S1","auto_sync":true})", "private_key;apiclient_key.pem;KEY"};
    }

    void sendsFormsWithTheirPartsInOrder()
    {
        QFETCH(Call, call);
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, target);
        QFETCH(QStringList, parts);

        FinanceServiceFixture fixture;
        fixture.answerEverything(FakeService::envelope(Json("1")));
        FinanceApiService service(fixture.client);

        runTask(call(service));

        const QList<RecordedRequest> sent = fixture.service.takeRequests();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.at(0).method, method);
        QCOMPARE(sent.at(0).target, target);
        QVERIFY(sent.at(0).header("Content-Type").startsWith("multipart/form-data"));
        QCOMPARE(partsOf(sent.at(0)), parts);
        if (parts.at(0).contains(QLatin1String(";-;")))
            QVERIFY(sent.at(0).multipart().at(0).contentType().startsWith("application/json"));
    }

    void answersTheReplyDataUndecoded_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("data");
        QTest::newRow("object") << FakeService::envelope(Json::parse(R"({"b":1,"a":[1.0,"x"]})"))
                                << R"({"b":1,"a":[1.0,"x"]})";
        QTest::newRow("text") << FakeService::envelope(Json("77")) << R"("77")";
        QTest::newRow("number") << FakeService::envelope(Json(77)) << "77";
        QTest::newRow("no data") << FakeService::envelope() << "null";
    }

    void answersTheReplyDataUndecoded()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QString, data);
        FinanceServiceFixture fixture;
        fixture.service.on("GET", QStringLiteral("/api/finance/flows/5"), reply);
        FinanceApiService service(fixture.client);

        const Json answer = runTask(service.detail(id("5")));

        QCOMPARE(QString::fromStdString(answer.dump()), data);
    }

    void passesServiceFailuresOnUnchanged()
    {
        FinanceServiceFixture fixture;
        fixture.service.on("PATCH", QStringLiteral("/api/finance/flows/5"),
                           FakeService::failure(409, 40901, QStringLiteral("流水已被他人修改")));
        FinanceApiService service(fixture.client);

        const auto failure = runTaskExpectingFailure<ApiFailure>(service.updateFlow(id("5"), Json{{"remark", "x"}}));

        QCOMPARE(failure.message(), QStringLiteral("流水已被他人修改"));
        QCOMPARE(failure.status(), std::optional<int>(409));
        QCOMPARE(failure.code(), std::optional<qint64>(40901));
    }

    void billSyncOfAnotherChannelFailsBeforeSending_data()
    {
        QTest::addColumn<Call>("call");
        QTest::newRow("bank accounts")
            << Call([](FinanceApiService &s) { return dropped(s.syncAccounts(QStringLiteral("BANK"), id("12"))); });
        QTest::newRow("lower-case code")
            << Call([](FinanceApiService &s) { return dropped(s.syncAccounts(QStringLiteral("alipay"), id("12"))); });
        QTest::newRow("bank credentials")
            << Call([](FinanceApiService &s) {
                   return s.saveSyncAccount(QStringLiteral("BANK"), id("12"), Json::object(),
                                            {{QStringLiteral("private_key"), {file("k.pem", "KEY")}}});
               });
    }

    void billSyncOfAnotherChannelFailsBeforeSending()
    {
        QFETCH(Call, call);
        FinanceServiceFixture fixture;
        fixture.answerEverything(FakeService::envelope(Json::array()));
        FinanceApiService service(fixture.client);

        const auto failure = runTaskExpectingFailure<ApiFailure>(call(service));

        QCOMPARE(failure.message(), QStringLiteral("该渠道不支持账单同步"));
        QVERIFY(!failure.offline());
        QVERIFY(!failure.status());
        QVERIFY(fixture.service.requests().isEmpty());
        QCOMPARE(fixture.client.activeTransferCount(), 0);
    }

    void keepsCredentialFilesOutOfTheLog_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::newRow("saved") << FakeService::envelope();
        QTest::newRow("refused") << FakeService::failure(400, 40001, QStringLiteral("证书无效"));
    }

    void keepsCredentialFilesOutOfTheLog()
    {
        QFETCH(FakeReply, reply);
        FinanceServiceFixture fixture;
        fixture.service.on("PUT", QStringLiteral("/api/finance/alipay-accounts/channel/12"), reply);
        FinanceApiService service(fixture.client);
        const QByteArray key("-----BEGIN PRIVATE KEY-----MIIEvQIBADAN-----END PRIVATE KEY-----");
        otherFilter = QLoggingCategory::installFilter(everyConsoleLevel);
        capturedMessages.clear();
        const QtMessageHandler previous = qInstallMessageHandler(captureMessage);

        try {
            runTask(service.saveSyncAccount(QStringLiteral("ALIPAY"), id("12"), Json{{"app_id", "2021000000000001"}},
                                            {{QStringLiteral("app_private_key"), {PickedFile{"key.pem", key}}}}));
        } catch (const ApiFailure &) {
        }

        qInstallMessageHandler(previous);
        QLoggingCategory::installFilter(otherFilter);
        QVERIFY(fixture.service.takeRequests().value(0).body.contains(key));
        QVERIFY(!capturedMessages.isEmpty()); // the request itself was logged
        for (const QString &message : std::as_const(capturedMessages)) {
            QVERIFY2(!message.contains(QLatin1String("PRIVATE KEY")) && !message.contains(QLatin1String("MIIE")),
                     qPrintable(message));
        }
        QCOMPARE(fixture.client.activeTransferCount(), 0);
    }

    void uploadsTheImportArchiveWithGrowingProgress()
    {
        FinanceServiceFixture fixture;
        fixture.service.on("PUT", QStringLiteral("/api/finance/imports/7/payload"), FakeService::envelope());
        FinanceApiService service(fixture.client);
        QByteArray pattern(251, '\0');
        for (int i = 0; i < pattern.size(); ++i)
            pattern[i] = char(i * 37 % 251);
        const QByteArray archive = pattern.repeated(2000);
        auto progress = std::make_shared<QList<qint64>>();

        runTask(service.uploadImport(id("7"), archive, [progress](qint64 sent) { progress->append(sent); }));

        const RecordedRequest sent = fixture.service.takeRequests().value(0);
        QCOMPARE(sent.method, QByteArray("PUT"));
        QCOMPARE(sent.header("Content-Type"), QByteArray("application/zip"));
        QVERIFY(sent.body == archive);
        QVERIFY(!progress->isEmpty());
        QVERIFY(std::is_sorted(progress->begin(), progress->end()));
        QCOMPARE(progress->last(), qint64(archive.size()));
    }

    void cancellingAnImportEndsItsUploadBeforeTheDelete()
    {
        FinanceServiceFixture fixture;
        fixture.service.on("PUT", QStringLiteral("/api/finance/imports/12/payload"), FakeReply::never());
        fixture.service.on("PUT", QStringLiteral("/api/finance/imports/123/payload"), FakeReply::never());
        auto ownUpload = std::make_shared<Outcome>();
        auto seenAtDelete = std::make_shared<Outcome>();
        fixture.service.on("DELETE", QStringLiteral("/api/finance/imports/12"),
                           [ownUpload, seenAtDelete](const RecordedRequest &) {
                               *seenAtDelete = *ownUpload;
                               return FakeService::envelope(Json{{"state", "STOPPING"}, {"position", 4}});
                           });
        FinanceApiService service(fixture.client);
        auto otherUpload = std::make_shared<Outcome>();
        watch(service.uploadImport(id("12"), QByteArray(32 * 1024, 'a')), ownUpload);
        watch(service.uploadImport(id("123"), QByteArray("zip")), otherUpload);
        QVERIFY(fixture.service.waitForRequests(2));

        const Json status = runTask(service.cancelImport(id("12")));

        QCOMPARE(QString::fromStdString(status.value("state", std::string())), QStringLiteral("STOPPING"));
        QVERIFY(seenAtDelete->done);
        QCOMPARE(seenAtDelete->failure, QStringLiteral("传输已终止"));
        QVERIFY(!otherUpload->done);
        QCOMPARE(fixture.client.activeTransferCount(), 1);

        fixture.client.cancelTransfersUnder(QStringLiteral("/finance/imports/123"));
        QTRY_VERIFY(otherUpload->done);
        QCOMPARE(otherUpload->failure, QStringLiteral("传输已终止"));
    }
};

QTEST_GUILESS_MAIN(FinanceApiServiceTest)
#include "tst_api_service.moc"
