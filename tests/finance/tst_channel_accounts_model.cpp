/*
 * Checks the view model behind the finance channel accounts by running its coroutines against
 * scripted HTTP replies and comparing the requests that went out. Each test builds its own
 * Accounts fixture, which registers the usual replies, creates the model and collects what the
 * afterLinked callback receives. A test may then replace a reply, run a model task to its end with
 * runTask, and read the recorded requests together with the model's data, error and loading state.
 * Since takeRequests also empties the record, where it is called decides which requests a later
 * count includes. The main subjects are the detail cache, version checks on writes, access rights
 * and the two ways to save.
 */
#include "finance/data/payment_sync_channel.h"
#include "finance/data/repositories/remote_finance_repository.h"
#include "finance/models/accounts/finance_channel_accounts_view_model.h"
#include "finance/models/accounts/payment_sync_changes.h"
#include "finance_service_fixture.h"
#include "foundation/api_failure.h"
#include "foundation/failure.h"
#include "foundation/failure_message.h"
#include "support/fake_scheduler.h"
#include "support/task_runner.h"

#include <QTest>

#include <chrono>
#include <memory>

using namespace quorvine::finance;
using namespace quorvine::foundation;
using namespace quorvine::testing;
using Model = FinanceChannelAccountsViewModel;

namespace {

// Serves as the repository's download function and completes at once with an empty file. The
// co_return is what makes it a coroutine, so the result arrives as a task like that of a real
// download.
QCoro::Task<PickedFile> noDownload(QString, QString)
{
    co_return PickedFile{};
}

// The id is built into other fields: "1" gives account_no "20881" and updated_at
// "2026-01-01T00:00:00Z". Expected versions and merchant ids further down rely on both, and an id
// has to stay a single digit from 1 to 9 for the date to be valid.
Json accountJson(const char *id, const char *type = "ALIPAY", const char *status = "ENABLED", bool admin = false)
{
    return Json{{"id", id},
                {"channel_type", type},
                {"short_name", "收款"},
                {"account_name", "青藤科技"},
                {"account_no", std::string("2088") + id},
                {"status", status},
                {"admin_payment_config", admin},
                {"updated_at", std::string("2026-01-0") + id + "T00:00:00Z"}};
}

// The merchant is a parameter because syncConfig accepts an entry only when it belongs to the
// account asked for: for account "1" that means id "1" and merchant "20881", the account_no from
// accountJson.
Json syncJson(const char *id, const std::string &merchant)
{
    return Json{{"id", id},
                {"merchant_id", merchant},
                {"merchant_name", "青藤科技"},
                {"app_id", "2021"},
                {"credential_status", Json::object()},
                {"auto_sync", true},
                {"updated_at", "2026-02-01T00:00:00Z"}};
}

FinanceChannelAccount account(const char *id, const char *type = "ALIPAY", const char *status = "ENABLED",
                              bool admin = false)
{
    return FinanceChannelAccount::fromJson(accountJson(id, type, status, admin));
}

// Reduces requests to "METHOD path" in the order they were sent, so one comparison checks the
// count, the order and the targets. Bodies and query values are left out and need their own
// checks.
QStringList paths(const QList<RecordedRequest> &requests)
{
    QStringList out;
    for (const RecordedRequest &request : requests)
        out.append(QString::fromLatin1(request.method) + QLatin1Char(' ') + request.path);
    return out;
}

QString dumped(const Json &value)
{
    return QString::fromStdString(value.dump());
}

//! A bill-sync editor with fixed answers.
struct SyncChanges final : PaymentSyncChanges
{
    const PaymentSyncChannel *channelValue = &PaymentSyncChannel::alipay();
    std::optional<QString> loaded;
    QList<QPair<QString, PickedFile>> files;

    const PaymentSyncChannel *channel() const override { return channelValue; }
    // Both switches come from the model's Save, not from this object. An unset one becomes false,
    // which is why a save with only autoSync set is expected to send auto_receipt as false.
    Json payload(std::optional<bool> autoReceipt, std::optional<bool> autoSync) const override
    {
        Json fields = Json::object();
        fields["app_id"] = "2021";
        fields["auto_sync"] = autoSync.value_or(false);
        fields["auto_receipt"] = autoReceipt.value_or(false);
        return fields;
    }
    // Left unset, the model has to fall back to the account's own updated_at for the version it
    // sends.
    std::optional<QString> loadedUpdatedAt() const override { return loaded; }
    QList<QPair<QString, PickedFile>> pickedFiles() const override { return files; }
};

const QString listPath = QStringLiteral("/api/finance/channel-accounts");

// Holds the model and everything it depends on for one test. The arguments choose the user's
// rights and whether afterLinked exists. The callback captures this, so the fixture must stay
// where it was built.
struct Accounts : FinanceServiceFixture
{
    RemoteFinanceRepository repository{client, &noDownload};
    FakeClock clock;
    QList<QString> linked;
    // Declared last so that it is destroyed first, before the repository it was built on and the
    // clock and list that its options point to.
    std::unique_ptr<Model> model;

    explicit Accounts(bool canWrite = true, bool canReadSync = true, bool canEditSync = true, bool withLinked = true)
    {
        service.on("GET", listPath, FakeService::envelope(Json::array({accountJson("1"), accountJson("2", "BANK")})));
        service.on("GET", listPath + QStringLiteral("/1"), FakeService::envelope(accountJson("1")));
        // A create answers with just the new id as a JSON string. The "flow" row of savePaths
        // expects this 77 to reach afterLinked.
        service.on("POST", listPath, FakeService::envelope(Json("77")));
        service.on("PUT", listPath + QStringLiteral("/1"), FakeService::envelope());
        service.on("PUT", QStringLiteral("/api/finance/alipay-accounts/channel/1"), FakeService::envelope());
        Model::Options options;
        options.canWrite = canWrite;
        options.canReadSync = canReadSync;
        options.canEditSync = canEditSync;
        options.clock = &clock;
        if (withLinked)
            options.afterLinked = [this](FinanceFlowSummary flow, DomainId id, Json payload) {
                return tell(this, std::move(flow), std::move(id), std::move(payload));
            };
        model = std::make_unique<Model>(repository, std::move(options));
    }

    // A static coroutine with by-value parameters keeps the flow, id and payload in its own frame.
    // A lambda that was itself a coroutine would read its captures through the lambda object,
    // which may be gone by the time it resumes. The entry has the form "500>77 {...}": flow id,
    // new account id, payload.
    static QCoro::Task<> tell(Accounts *self, FinanceFlowSummary flow, DomainId id, Json payload)
    {
        self->linked.append(flow.id.value() + QLatin1Char('>') + id.value() + QLatin1Char(' ') + dumped(payload));
        co_return;
    }

    // Loads the list and then clears the record, so a test sees only the requests it causes
    // itself. A failing QVERIFY returns from this helper only; the calling test goes on.
    void loaded()
    {
        runTask(model->refresh());
        QVERIFY(model->data());
        service.takeRequests();
    }
};

// The updated_at has milliseconds on purpose: savePaths expects "2026-03-02T01:02:03.456Z" back
// unchanged as expected_updated_at, so a version that was parsed and reformatted with less
// precision would show up.
FinanceFlowSummary flowSummary()
{
    Json flow = Json::parse(R"({"id":"500","finance_type":"INCOME","title":"货款","amount":100,
        "paid_at":"2026-03-01T00:00:00Z","updated_at":"2026-03-02T01:02:03.456Z","payment_channel":"ALIPAY"})");
    return FinanceFlowSummary::fromJson(flow);
}

} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data fills the table for
// the slot of the same name, which then runs once per row and reads the columns with QFETCH.
class FinanceChannelAccountsModelTest : public QObject
{
    Q_OBJECT

private slots:
    void detailsComeFromTheCacheUntilTheListReloads()
    {
        Accounts a;
        a.loaded();
        const DomainId one(QStringLiteral("1"));
        // Both tasks are created before either is run to its end. The single GET expected below
        // shows that the second call joins the request in flight, and that the third call, made
        // after both, is answered from the cache.
        auto first = a.model->detail(one);
        auto joined = a.model->detail(one);
        QCOMPARE(runTask(std::move(first)).id, one);
        QCOMPARE(runTask(std::move(joined)).id, one);
        runTask(a.model->detail(one));
        QCOMPARE(paths(a.service.takeRequests()), QStringList{"GET " + listPath + "/1"});

        // A list reload empties the detail cache, so the same detail is fetched again although no
        // time has passed.
        runTask(a.model->refresh());
        runTask(a.model->detail(one));
        QCOMPARE(paths(a.service.takeRequests()), (QStringList{"GET " + listPath, "GET " + listPath + "/1"}));

        // Kept for five minutes.
        a.clock.advance(std::chrono::seconds(299));
        runTask(a.model->detail(one));
        QVERIFY(a.service.takeRequests().isEmpty());
        // That makes 299 + 2 = 301 seconds since the fetch, past the limit of 300. The read at 299
        // seconds must not have restarted the period, or the detail would still count as fresh
        // here.
        a.clock.advance(std::chrono::seconds(2));
        runTask(a.model->detail(one));
        QCOMPARE(a.service.takeRequests().size(), 1);
    }

    void aFailedDetailIsNotKept()
    {
        Accounts a;
        a.service.on("GET", listPath + QStringLiteral("/1"), FakeService::failure(500, 1, QStringLiteral("失败")));
        runTaskExpectingFailure<ApiFailure>(a.model->detail(DomainId(QStringLiteral("1"))));
        a.service.on("GET", listPath + QStringLiteral("/1"), FakeService::envelope(accountJson("1")));
        runTask(a.model->detail(DomainId(QStringLiteral("1"))));
        // One failed and one successful GET. Had the failure been cached, the second call would
        // have sent nothing.
        QCOMPARE(a.service.takeRequests().size(), 2);
    }

    void setEnabledSendsOnlyRealChanges_data()
    {
        QTest::addColumn<bool>("canWrite");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("sends");
        QTest::newRow("switch off") << true << false << true;
        QTest::newRow("unchanged") << true << true << false;
        // Switching an enabled account off is a real change, so only the missing write right can
        // be what stops this row.
        QTest::newRow("no write") << false << false << false;
    }

    void setEnabledSendsOnlyRealChanges()
    {
        QFETCH(bool, canWrite);
        QFETCH(bool, enabled);
        QFETCH(bool, sends);
        Accounts a(canWrite);
        a.loaded();
        a.service.on("PATCH", listPath + QStringLiteral("/1/status"), FakeService::envelope());
        runTask(a.model->setEnabled(account("1"), enabled));
        const QList<RecordedRequest> sent = a.service.takeRequests();
        if (!sends) {
            QVERIFY(sent.isEmpty());
            return;
        }
        // A successful change is followed by a list reload, so the rows and their versions come
        // from the service and are not patched locally.
        QCOMPARE(paths(sent), (QStringList{"PATCH " + listPath + "/1/status", "GET " + listPath}));
        QCOMPARE(dumped(sent.first().json()),
                 QStringLiteral(R"({"status":"DISABLED","expected_updated_at":"2026-01-01T00:00:00Z"})"));
    }

    // The call made during a load is dropped, not queued: setEnabled finishes without a PATCH, and
    // the only request on record is the list GET that was already under way.
    void setEnabledWaitsWhileTheListLoads()
    {
        Accounts a;
        a.loaded();
        auto loading = a.model->refresh();
        QVERIFY(a.model->loading());
        runTask(a.model->setEnabled(account("1"), false));
        runTask(std::move(loading));
        QCOMPARE(paths(a.service.takeRequests()), QStringList{"GET " + listPath});
    }

    void aConflictRefreshesBeforeTheErrorShows_data()
    {
        QTest::addColumn<bool>("paymentAccount");
        QTest::newRow("status") << false;
        QTest::newRow("payment account") << true;
    }

    void aConflictRefreshesBeforeTheErrorShows()
    {
        QFETCH(bool, paymentAccount);
        Accounts a;
        a.loaded();
        const QString path = listPath + (paymentAccount ? "/1/payment-account" : "/1/status");
        a.service.on("PATCH", path, FakeService::failure(409, 40900, QStringLiteral("渠道账号已被修改")));
        // The first load gave two rows and this reply has one, so a row count of 1 identifies the
        // reloaded data in the listener below.
        a.service.on("GET", listPath, FakeService::envelope(Json::array({accountJson("1", "ALIPAY", "DISABLED")})));
        // The error arrives with the fresh rows already there.
        bool freshRowsWithTheError = false;
        // Looks at the state at each change notification, because the end state alone cannot show
        // the order. If the error were announced before the reload, listeners would pair it with
        // the old two rows. The test needs at least one notification where the error and the
        // single new row are present together.
        connect(a.model.get(), &ChangeNotifier::changed, a.model.get(), [&] {
            if (a.model->error() && a.model->data() && a.model->data()->size() == 1)
                freshRowsWithTheError = true;
        });
        if (paymentAccount) {
            QCOMPARE(runTask(a.model->setPaymentAccount(DomainId(QStringLiteral("1")), true, QStringLiteral("v1"))),
                     std::nullopt);
        } else {
            runTask(a.model->setEnabled(account("1"), false));
        }
        QCOMPARE(a.model->error(), std::optional<QString>("渠道账号已被修改"));
        QVERIFY(freshRowsWithTheError);
        QCOMPARE(paths(a.service.takeRequests()), (QStringList{"PATCH " + path, "GET " + listPath}));
    }

    void setPaymentAccountAnswersTheRecord()
    {
        Accounts a;
        a.loaded();
        runTask(a.model->detail(DomainId(QStringLiteral("1"))));
        a.service.takeRequests();
        a.service.on("PATCH", listPath + QStringLiteral("/1/payment-account"),
                     FakeService::envelope(Json{{"payment_account", true}, {"updated_at", "2026-05-05T00:00:00Z"}}));
        // The version "v1" is passed in by the caller and sent as it is; the model does not
        // replace it with the version from its list. The answer carries the new updated_at, which
        // a caller needs for its next write.
        const auto state = runTask(a.model->setPaymentAccount(DomainId(QStringLiteral("1")), true, QStringLiteral("v1")));
        QCOMPARE(state, std::optional<Model::PaymentAccountState>({true, QStringLiteral("2026-05-05T00:00:00Z")}));
        const QList<RecordedRequest> sent = a.service.takeRequests();
        QCOMPARE(dumped(sent.first().json()), QStringLiteral(R"({"payment_account":true,"expected_updated_at":"v1"})"));
        // The cache was emptied: the detail is asked again.
        runTask(a.model->detail(DomainId(QStringLiteral("1"))));
        QCOMPARE(a.service.takeRequests().size(), 1);
    }

    // A missing right and a failed request give the same empty result. They differ in what is left
    // behind: without the right nothing is sent, while a failure sets error().
    void setPaymentAccountAnswersNoneWhenRefusedOrFailed()
    {
        Accounts reader(false);
        QCOMPARE(runTask(reader.model->setPaymentAccount(DomainId(QStringLiteral("1")), true, QString())),
                 std::nullopt);
        QVERIFY(reader.service.requests().isEmpty());

        Accounts a;
        a.service.on("PATCH", listPath + QStringLiteral("/1/payment-account"),
                     FakeService::failure(500, 1, QStringLiteral("设置失败")));
        QCOMPARE(runTask(a.model->setPaymentAccount(DomainId(QStringLiteral("1")), true, QString())), std::nullopt);
        QCOMPARE(a.model->error(), std::optional<QString>("设置失败"));
        // Not a conflict: no reload.
        QCOMPARE(a.service.takeRequests().size(), 1);
    }

    // The columns give the kind of save, the write right, the expected result of save, the
    // requests in order and the first request's body. An empty body means that no body is
    // compared.
    void savePaths_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<bool>("canWrite");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QString>("body");
        const QString bodyOnly = QStringLiteral(R"({"short_name":"新"})");
        QTest::newRow("body without write") << "update" << false << false << QStringList() << QString();
        // With neither a body nor a sync there is nothing to send, and this counts as success,
        // unlike the refused rows, which also send nothing but answer false.
        QTest::newRow("nothing to save") << "nothing" << true << true << QStringList() << QString();
        QTest::newRow("create") << "create" << true << true << QStringList{"POST " + listPath, "GET " + listPath}
                                << bodyOnly;
        QTest::newRow("update with the account's version")
            << "update" << true << true << QStringList{"PUT " + listPath + "/1", "GET " + listPath}
            << QStringLiteral(R"({"short_name":"新","expected_updated_at":"2026-01-01T00:00:00Z"})");
        // The version the editor saw takes precedence over the account's updated_at, so "seen" is
        // sent in place of "2026-01-01T00:00:00Z".
        QTest::newRow("update with the editor's version")
            << "update seen" << true << true << QStringList{"PUT " + listPath + "/1", "GET " + listPath}
            << QStringLiteral(R"({"short_name":"新","expected_updated_at":"seen"})");
        // Creating from a flow adds the flow's id and version to the body. The list is not
        // reloaded by the model here; the new account goes to afterLinked instead.
        QTest::newRow("from a flow")
            << "flow" << true << true << QStringList{"POST " + listPath}
            << QStringLiteral(R"({"short_name":"新","source_flow_id":"500","expected_updated_at":"2026-03-02T01:02:03.456Z"})");
        // A flow can only lead to a new account, so combining it with an existing one is refused
        // before anything is sent.
        QTest::newRow("from a flow onto an account") << "flow update" << true << false << QStringList() << QString();
        QTest::newRow("sync of another channel") << "sync bank" << true << false << QStringList() << QString();
        // The sync endpoint is addressed by the account's id, which a new account does not have
        // yet. The body is not sent by itself either: the save is refused as a whole.
        QTest::newRow("sync without an account") << "sync new" << true << false << QStringList() << QString();
    }

    void savePaths()
    {
        QFETCH(QString, what);
        QFETCH(bool, canWrite);
        QFETCH(bool, answer);
        QFETCH(QStringList, sent);
        QFETCH(QString, body);
        Accounts a(canWrite);
        Model::Save save;
        save.body = Json{{"short_name", "新"}};
        SyncChanges sync;
        if (what == QLatin1String("nothing"))
            save.body.reset();
        if (what.startsWith(QLatin1String("update")) || what == QLatin1String("flow update"))
            save.initial = account("1");
        if (what == QLatin1String("update seen"))
            save.channelVersion = QStringLiteral("seen");
        if (what.startsWith(QLatin1String("flow")))
            save.flow = flowSummary();
        if (what == QLatin1String("sync bank")) {
            save.initial = account("2", "BANK");
            save.sync = &sync;
        }
        if (what == QLatin1String("sync new"))
            save.sync = &sync;
        QCOMPARE(runTask(a.model->save(save)), answer);
        const QList<RecordedRequest> requests = a.service.takeRequests();
        QCOMPARE(paths(requests), sent);
        // Parsing and dumping the expected text removes differences in spacing and escaping, so
        // only the content is compared.
        if (!body.isEmpty())
            QCOMPARE(dumped(requests.first().json()), QString::fromStdString(Json::parse(body.toStdString()).dump()));
        // The callback gets the body as the editor gave it, without the source_flow_id and
        // expected_updated_at that were added for the request.
        if (what == QLatin1String("flow"))
            QCOMPARE(a.linked, QStringList{QStringLiteral(R"(500>77 {"short_name":"新"})")});
        else
            QVERIFY(a.linked.isEmpty());
    }

    // Without the callback nobody could be told about the new account, so the save is refused
    // before the POST and no unlinked account is left on the service.
    void aFlowWithoutAfterLinkedCannotCreate()
    {
        Accounts a(true, false, false, false);
        Model::Save save;
        save.body = Json{{"short_name", "新"}};
        save.flow = flowSummary();
        QVERIFY(!runTask(a.model->save(save)));
        QVERIFY(a.service.requests().isEmpty());
    }

    // The rows cover the order in which expected_updated_at is chosen: the editor's channelVersion
    // first, then the version loaded with the sync settings, then the account's updated_at. In the
    // first row "seen" wins over "sync-version" and appears twice, inside channel and at the top
    // level.
    void aSyncSaveIsOneMultipartRequest_data()
    {
        QTest::addColumn<bool>("withBody");
        QTest::addColumn<QString>("channelVersion");
        QTest::addColumn<QString>("loaded");
        QTest::addColumn<QString>("fields");
        QTest::newRow("account and sync together")
            << true << QStringLiteral("seen") << QStringLiteral("sync-version")
            << QStringLiteral(R"({"channel":{"short_name":"新","expected_updated_at":"seen"},"app_id":"2021",)"
                              R"("auto_sync":true,"auto_receipt":false,"expected_updated_at":"seen"})");
        QTest::newRow("sync only, loaded version")
            << false << QString() << QStringLiteral("sync-version")
            << QStringLiteral(R"({"app_id":"2021","auto_sync":true,"auto_receipt":false,)"
                              R"("expected_updated_at":"sync-version"})");
        QTest::newRow("sync only, account version")
            << false << QString() << QString()
            << QStringLiteral(R"({"app_id":"2021","auto_sync":true,"auto_receipt":false,)"
                              R"("expected_updated_at":"2026-01-01T00:00:00Z"})");
    }

    void aSyncSaveIsOneMultipartRequest()
    {
        QFETCH(bool, withBody);
        QFETCH(QString, channelVersion);
        QFETCH(QString, loaded);
        QFETCH(QString, fields);
        Accounts a;
        SyncChanges sync;
        // An empty column stands for "no version", so the optional stays unset. Assigning an empty
        // string would give it a value and keep the next fallback from being used.
        if (!loaded.isEmpty())
            sync.loaded = loaded;
        sync.files = {{QStringLiteral("app_private_key"), PickedFile{QStringLiteral("key.pem"), "KEY"}},
                      {QStringLiteral("alipay_root_certificate"), PickedFile{QStringLiteral("root.crt"), "ROOT"}}};
        Model::Save save;
        save.initial = account("1");
        if (withBody)
            save.body = Json{{"short_name", "新"}};
        if (!channelVersion.isEmpty())
            save.channelVersion = channelVersion;
        save.autoSync = true;
        save.sync = &sync;
        QVERIFY(runTask(a.model->save(save)));
        const QList<RecordedRequest> sent = a.service.takeRequests();
        // The account's own fields travel inside the sync request under "channel". There is no
        // separate PUT to the channel account, so one half cannot be saved while the other fails.
        QCOMPARE(paths(sent),
                 (QStringList{"PUT /api/finance/alipay-accounts/channel/1", "GET " + listPath}));
        const QList<MultipartPart> parts = sent.first().multipart();
        // One JSON part named "account" comes first, followed by the two picked files in their
        // given order, each named after its credential field.
        QCOMPARE(parts.size(), 3);
        QCOMPARE(parts[0].name(), QStringLiteral("account"));
        QVERIFY(parts[0].contentType().startsWith("application/json"));
        QCOMPARE(QString::fromStdString(Json::parse(parts[0].body.toStdString()).dump()),
                 QString::fromStdString(Json::parse(fields.toStdString()).dump()));
        QCOMPARE(parts[1].name(), QStringLiteral("app_private_key"));
        QCOMPARE(parts[1].fileName(), std::optional<QString>("key.pem"));
        QCOMPARE(parts[1].body, QByteArray("KEY"));
        QCOMPARE(parts[2].name(), QStringLiteral("alipay_root_certificate"));
    }

    void aSyncSaveNeedsTheRightToEdit_data()
    {
        QTest::addColumn<bool>("canReadSync");
        QTest::addColumn<bool>("canEditSync");
        QTest::addColumn<bool>("admin");
        QTest::addColumn<bool>("saves");
        QTest::newRow("both rights") << true << true << false << true;
        QTest::newRow("read only") << true << false << false << false;
        // An account with admin_payment_config set can be saved even though the user has neither
        // sync right.
        QTest::newRow("account admin") << false << false << true << true;
    }

    void aSyncSaveNeedsTheRightToEdit()
    {
        QFETCH(bool, canReadSync);
        QFETCH(bool, canEditSync);
        QFETCH(bool, admin);
        QFETCH(bool, saves);
        Accounts a(true, canReadSync, canEditSync);
        SyncChanges sync;
        Model::Save save;
        save.initial = account("1", "ALIPAY", "ENABLED", admin);
        save.sync = &sync;
        QCOMPARE(runTask(a.model->save(save)), saves);
        // A refused save must also send nothing, so the record is empty exactly when saves is
        // false.
        QCOMPARE(a.service.requests().isEmpty(), !saves);
    }

    // Neither a body nor a sync is set, so save sends no request. The two requests counted at the
    // end are therefore both detail GETs.
    void aSaveDropsTheAccountFromTheCache()
    {
        Accounts a;
        runTask(a.model->detail(DomainId(QStringLiteral("1"))));
        Model::Save save;
        save.initial = account("1");
        // Nothing sent, yet the kept detail is gone.
        QVERIFY(runTask(a.model->save(save)));
        runTask(a.model->detail(DomainId(QStringLiteral("1"))));
        QCOMPARE(a.service.takeRequests().size(), 2);
    }

    void aFailedSaveBecomesTheError()
    {
        Accounts a;
        a.service.on("POST", listPath, FakeService::failure(422, 1, QStringLiteral("简称已存在")));
        Model::Save save;
        save.body = Json{{"short_name", "新"}};
        QVERIFY(!runTask(a.model->save(save)));
        QCOMPARE(a.model->error(), std::optional<QString>("简称已存在"));
    }

    // The reply must be an array with at most one entry. An empty one means no sync is configured,
    // which is a result and not a failure. A single entry whose id or merchant differs means the
    // account has changed, while two entries or a wrong shape are reported as a case for the
    // administrator. In rows that expect a failure, found is not checked.
    void syncConfig_data()
    {
        QTest::addColumn<bool>("canReadSync");
        QTest::addColumn<bool>("admin");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<bool>("found");
        const QByteArray matching = QByteArray::fromStdString(Json::array({syncJson("1", "20881")}).dump());
        QTest::newRow("no right") << false << false << QByteArray("[]") << QStringLiteral("无权查看同步配置") << false;
        QTest::newRow("account admin") << false << true << matching << QString() << true;
        QTest::newRow("none configured") << true << false << QByteArray("[]") << QString() << false;
        QTest::newRow("found") << true << false << matching << QString() << true;
        QTest::newRow("other merchant")
            << true << false << QByteArray::fromStdString(Json::array({syncJson("1", "other")}).dump())
            << QStringLiteral("渠道账号已变更，请刷新后重试") << false;
        QTest::newRow("other account")
            << true << false << QByteArray::fromStdString(Json::array({syncJson("3", "20881")}).dump())
            << QStringLiteral("渠道账号已变更，请刷新后重试") << false;
        QTest::newRow("two entries")
            << true << false
            << QByteArray::fromStdString(Json::array({syncJson("1", "20881"), syncJson("1", "20881")}).dump())
            << QStringLiteral("请联系管理员") << false;
        QTest::newRow("wrong shape") << true << false << QByteArray(R"({"id":"1"})") << QStringLiteral("请联系管理员")
                                     << false;
        QTest::newRow("entry of the wrong shape")
            << true << false << QByteArray(R"([{"id":"1","merchant_id":"20881"}])") << QStringLiteral("请联系管理员")
            << false;
    }

    void syncConfig()
    {
        QFETCH(bool, canReadSync);
        QFETCH(bool, admin);
        QFETCH(QByteArray, reply);
        QFETCH(QString, failure);
        QFETCH(bool, found);
        Accounts a(true, canReadSync, false);
        a.service.on("GET", QStringLiteral("/api/finance/alipay-accounts"),
                     FakeService::envelope(Json::parse(reply.toStdString())));
        auto reading = a.model->syncConfig(account("1", "ALIPAY", "ENABLED", admin));
        try {
            const std::optional<PaymentSyncAccount> config = runTask(std::move(reading));
            QVERIFY2(failure.isEmpty(), "a failure was expected");
            QCOMPARE(config.has_value(), found);
        } catch (...) {
            QCOMPARE(failureMessage(std::current_exception()), failure);
        }
        const QList<RecordedRequest> sent = a.service.takeRequests();
        // Only the missing right is decided before sending. The other failures come from examining
        // the reply, so exactly one request, filtered by the account's id, must have gone out.
        if (failure == Model::syncForbiddenMessage) {
            QVERIFY(sent.isEmpty());
        } else {
            QCOMPARE(sent.size(), 1);
            QCOMPARE(sent.first().queryValue(QStringLiteral("channel_account_id")), QStringLiteral("1"));
        }
    }

    // The exception text holds the precise reason, while syncConfig above sees only the general
    // message that failureMessage makes of a format failure.
    void twoEntriesAreAFormatFailure()
    {
        Accounts a;
        a.service.on("GET", QStringLiteral("/api/finance/alipay-accounts"),
                     FakeService::envelope(Json::array({syncJson("1", "20881"), syncJson("1", "20881")})));
        const FormatFailure failure = runTaskExpectingFailure<FormatFailure>(a.model->syncConfig(account("1")));
        QCOMPARE(QString::fromUtf8(failure.what()), Model::syncCountMessage);
    }

    // The model raises this ApiFailure itself: the channel is checked first, and no request is
    // sent.
    void aBankAccountHasNoBillSync()
    {
        Accounts a;
        const ApiFailure failure = runTaskExpectingFailure<ApiFailure>(a.model->syncConfig(account("2", "BANK")));
        QCOMPARE(QString::fromUtf8(failure.what()), QStringLiteral("该渠道不支持账单同步"));
        QVERIFY(a.service.requests().isEmpty());
    }

    // The task still runs to its end after dispose, but its result is thrown away: data stays
    // empty and loading stays true, because the model no longer updates its state.
    void aLateListAfterDisposeChangesNothing()
    {
        Accounts a;
        auto loading = a.model->refresh();
        a.model->dispose();
        runTask(std::move(loading));
        QVERIFY(!a.model->data());
        QVERIFY(a.model->loading());
    }
};

// The model needs an event loop but no widgets, so a QCoreApplication is enough and the test runs
// without a display.
QTEST_GUILESS_MAIN(FinanceChannelAccountsModelTest)
#include "tst_channel_accounts_model.moc"
