/*
 * Tests OrvikModelPriceModel, which loads the price versions of one model, holds the text of the
 * revision form, validates it into a request and sends revisions and cancellations. The model runs
 * on the remote repository against a FakeService and on a FakeClock, so rules about start times do
 * not depend on the day the tests run. The usual order is load(), startRevision(), edits to the
 * two texts, validate() and then revise(). Refusals surface in two ways: validate() throws
 * FieldFailures, while revise() and cancelSchedule() return false and leave a message on the
 * model.
 */
#include "foundation/admin_password.h"
#include "foundation/api_failure.h"
#include "foundation/http_api_client.h"
#include "projects/data/repositories/remote_orvik_configuration_repository.h"
#include "projects/models/orvik_model_price_model.h"
#include "support/fake_scheduler.h"
#include "support/fake_service.h"
#include "support/task_runner.h"

#include <QTest>

#include <memory>

using namespace quorvine::foundation;
using namespace quorvine::projects;
using namespace quorvine::testing;

namespace {

// The two paths differ by one letter: the plural lists the versions with GET, the singular takes a
// revision with POST. Tests compare recorded paths with them to tell the reload from the write.
const QString kPrices = QStringLiteral("/api/projects/orvik/models/3/prices");
const QString kRevise = QStringLiteral("/api/projects/orvik/models/3/price");

// The two capabilities reappear in the `when` part of the template expected by
// withoutACurrentPriceTheTemplateOpens, so the two places have to change together.
Json modelJson(const char *status = "ENABLED")
{
    return Json{{"id", "3"}, {"provider", "p"}, {"model_id", "m"}, {"capabilities", {"CHAT", "IMAGE_GENERATION"}},
                {"status", status}};
}

Json version(const char *id, const char *status, Json extra = Json::object())
{
    Json value = Json{{"id", id}, {"status", status}, {"timezone", "Asia/Shanghai"}};
    // Entries of `extra` are assigned by key, so they can add fields such as price_config or
    // replace the id, status and timezone set above.
    for (auto &[key, entry] : extra.items())
        value[key] = entry;
    return value;
}

// Builds a price configuration that passes validation as long as `unitPrice` does. It serves as
// the stored price and as the expected request, and texts are compared by dump(), so key order
// matters as well.
Json priced(const char *unitPrice)
{
    Json config = Json::parse(R"({"calendar_valid_through":null,"rules":[{"key":"standard","when":{},"schedule":null,
        "rates":[{"key":"input","cost_type":"INPUT","unit":"TOKEN","unit_size":"1000000","unit_price":"1"}]}]})");
    config["rules"][0]["rates"][0]["unit_price"] = unitPrice;
    return config;
}

// These digits are repeated as a literal in the bodies that the cancel and revise cases expect.
AdminPassword password()
{
    return AdminPassword(QStringLiteral("112233"));
}

// The model is declared last because it is built from the repository and the clock. It sits behind
// a pointer so that the constructor can register the replies before creating it.
struct PriceFixture
{
    FakeService service;
    HttpApiClient client{service.baseUrl()};
    RemoteOrvikConfigurationRepository repository{client};
    // 2026-03-01 10:00:30 in Beijing.
    FakeClock clock{QDateTime(QDate(2026, 3, 1), QTime(2, 0, 30), Qt::UTC)};
    // Starts with one closed version, 30, and one in force, 31, with a unit price of "2". Index 1
    // is therefore the active version, which theRequestNamesTheActiveVersion relies on.
    Json versions = Json::array({version("30", "DISABLED"), version("31", "ENABLED", Json{{"price_config", priced("2")}})});
    std::unique_ptr<OrvikModelPriceModel> model;

    explicit PriceFixture(Json item = modelJson(), bool writable = true)
    {
        // The reply is built from `versions` at the time of the request. A case can thus change
        // the list after the fixture exists, as long as it does so before load() or another
        // refresh.
        service.on("GET", kPrices, [this](const RecordedRequest &) { return FakeService::envelope(versions); });
        service.on("POST", QStringLiteral("/api/projects/orvik/*"), FakeService::envelope());
        model = std::make_unique<OrvikModelPriceModel>(repository, OrvikConfigurationItem::fromJson(item), writable,
                                                       clock);
    }

    // The destructor body runs before members are destroyed, so the model is disposed of while the
    // service, client and clock still exist.
    ~PriceFixture() { model->dispose(); }

    void load()
    {
        runTask(model->refresh());
        // Throws away the recorded GET of the first load, so a case that counts requests
        // afterwards sees just those it caused itself.
        service.takeRequests();
    }

    //! The field messages of validate(), or the request it built.
    FieldFailures::Fields failures(Json *request = nullptr) const
    {
        // An empty result means that validate() accepted the form. `request` is written in that
        // case alone and keeps its old value on a failure; exceptions other than FieldFailures
        // pass through.
        try {
            const Json built = model->validate();
            if (request)
                *request = built;
        } catch (const FieldFailures &failure) {
            return failure.fields();
        }
        return {};
    }
};

} // namespace

class ModelPriceTest : public QObject
{
    Q_OBJECT

private slots:
    void getters()
    {
        PriceFixture fixture;
        fixture.versions.push_back(version("32", "SCHEDULED"));
        fixture.versions.push_back(version("33", "DISABLED"));
        fixture.versions.push_back(version("34", "ENABLED"));
        // Before the first load no versions are known, and a revision is not open either.
        QVERIFY(!fixture.model->canRevise());
        fixture.load();
        QCOMPARE(fixture.model->versions().size(), 5);
        // 31 and 34 are both ENABLED; the first in the list is the current one.
        QCOMPARE(fixture.model->current()->id().value(), QStringLiteral("31"));
        QCOMPARE(fixture.model->scheduled()->id().value(), QStringLiteral("32"));
        // The history holds the DISABLED versions 30 and 33 in list order. The second ENABLED
        // version, 34, is not part of it, nor is the scheduled 32.
        QCOMPARE(fixture.model->history().size(), 2);
        QCOMPARE(fixture.model->history().at(1).id().value(), QStringLiteral("33"));
        // A scheduled version blocks a new revision until it is cancelled. startRevision() follows
        // the same rule by itself: the call below leaves the form closed and raises no failure.
        QVERIFY(!fixture.model->canRevise());
        QVERIFY(fixture.model->canCancelSchedule());
        fixture.model->startRevision();
        QVERIFY(!fixture.model->revising());
    }

    void aDeprecatedModelCannotBeRevisedButItsScheduleCancelled()
    {
        PriceFixture fixture(modelJson("DEPRECATED"));
        fixture.versions.push_back(version("32", "SCHEDULED"));
        fixture.load();
        QVERIFY(fixture.model->deprecated());
        QVERIFY(!fixture.model->canRevise());
        // A revision that is not allowed returns false without sending anything, so the rule does
        // not rest on a disabled button.
        QVERIFY(!runTask(fixture.model->revise(Json::object(), password())));
        QVERIFY(fixture.service.requests().isEmpty());
        QVERIFY(runTask(fixture.model->cancelSchedule(password())));
        const QList<RecordedRequest> sent = fixture.service.takeRequests();
        // A cancellation makes two requests: the POST to the path of the price version, then a GET
        // that reloads the list.
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent.at(0).path, QStringLiteral("/api/projects/orvik/prices/32/disable"));
        QCOMPARE(sent.at(0).body, QByteArray(R"({"configuration":{},"admin_password":"112233"})"));
        QCOMPARE(sent.at(1).path, kPrices);
    }

    void withoutWriteNothingIsOpen()
    {
        // The model is ENABLED and has a scheduled version, so the missing write permission is the
        // one thing that forbids the cancellation here.
        PriceFixture fixture(modelJson(), false);
        fixture.versions.push_back(version("32", "SCHEDULED"));
        fixture.load();
        QVERIFY(!fixture.model->canRevise());
        QVERIFY(!fixture.model->canCancelSchedule());
        QVERIFY(!runTask(fixture.model->cancelSchedule(password())));
        QVERIFY(fixture.service.requests().isEmpty());
    }

    void startRevisionWritesTheCurrentConfiguration()
    {
        PriceFixture fixture;
        fixture.load();
        // Leaves a text behind from before the form opens. startRevision() must clear it, or an
        // old start time would go into the new request.
        fixture.model->setEffectiveText(QStringLiteral("old"));
        fixture.model->startRevision();
        QVERIFY(fixture.model->revising());
        // The form shows the stored configuration indented by two spaces with its keys in stored
        // order, so the administrator edits the complete current price and not an empty form.
        QCOMPARE(fixture.model->priceText(), QString::fromStdString(priced("2").dump(2)));
        QVERIFY(fixture.model->priceText().startsWith(QStringLiteral("{\n  \"calendar_valid_through\": null,\n  \"rules\"")));
        QCOMPARE(fixture.model->effectiveText(), QString());
        fixture.model->stopRevision();
        QVERIFY(!fixture.model->revising());
    }

    void withoutACurrentPriceTheTemplateOpens()
    {
        PriceFixture fixture;
        // With no ENABLED version there is no configuration to copy, so the form starts from a
        // template.
        fixture.versions = Json::array({version("30", "DISABLED")});
        fixture.load();
        fixture.model->startRevision();
        // The template takes its capability list from the model and leaves all three unit prices
        // blank, so it cannot be submitted before they are filled in.
        const Json expected = Json::parse(R"({"calendar_valid_through":null,"rules":[{"key":"standard",
            "when":{"capability":["CHAT","IMAGE_GENERATION"],"service_tier":["STANDARD"]},"schedule":null,"rates":[
            {"key":"input","cost_type":"INPUT","unit":"TOKEN","modality":"ALL","unit_size":"1000000","unit_price":""},
            {"key":"cache_read","cost_type":"CACHE_READ","unit":"TOKEN","modality":"ALL","unit_size":"1000000","unit_price":""},
            {"key":"output","cost_type":"OUTPUT","unit":"TOKEN","modality":"ALL","unit_size":"1000000","unit_price":""}]}]})");
        QCOMPARE(fixture.model->priceText(), QString::fromStdString(expected.dump(2)));
        const FieldFailures::Fields fields = fixture.failures();
        // Three blank prices give one message and not three, since a field reports a single
        // problem. "0" is accepted below: a free price has to be written out.
        QCOMPARE(fields.size(), 1);
        QCOMPARE(fields.at(0).first, QStringLiteral("price"));
        QCOMPARE(fields.at(0).second, QStringLiteral("每项单价必须显式填写十进制字符串；免费请填写 \"0\""));

        Json request;
        fixture.model->setPriceText(QString::fromStdString(priced("0").dump()));
        QVERIFY(fixture.failures(&request).isEmpty());
        // Nothing is in force, so expected_active_price_id is sent as an explicit null. With no
        // start time entered, effective_from is left out altogether.
        QCOMPARE(request.dump(), (Json{{"timezone", "Asia/Shanghai"}, {"price_config", priced("0")},
                                       {"expected_active_price_id", nullptr}}.dump()));
    }

    // Values are JSON fragments, so the quotes belong to them: R"("12")" is the string "12", while
    // the bytes 12 are a number. Empty bytes mean that the key is removed.
    void unitPrices_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("valid");
        QTest::newRow("0") << QByteArray(R"("0")") << true;
        QTest::newRow("12") << QByteArray(R"("12")") << true;
        QTest::newRow("0.000001") << QByteArray(R"("0.000001")") << true;
        QTest::newRow("1000000.25") << QByteArray(R"("1000000.25")") << true;
        // Both limits at once, 16 digits before the point and 12 after it. The rows with 17 digits
        // and 13 decimals go one past each of them.
        QTest::newRow("16 digits, 12 decimals") << QByteArray(R"("1234567890123456.123456789012")") << true;
        // An accepted price is a plain decimal: no leading zeros, no sign, no exponent, and digits
        // on both sides of a point if there is one. Full-width digits are refused too.
        QTest::newRow("00") << QByteArray(R"("00")") << false;
        QTest::newRow("01") << QByteArray(R"("01")") << false;
        QTest::newRow("-1") << QByteArray(R"("-1")") << false;
        QTest::newRow("1.") << QByteArray(R"("1.")") << false;
        QTest::newRow(".5") << QByteArray(R"(".5")") << false;
        QTest::newRow("1e3") << QByteArray(R"("1e3")") << false;
        QTest::newRow("17 digits") << QByteArray(R"("12345678901234567")") << false;
        QTest::newRow("13 decimals") << QByteArray(R"("1.1234567890123")") << false;
        QTest::newRow("full-width") << QByteArray(R"("１２")") << false;
        // A bare number is refused even though its value would be fine, because prices must be
        // decimal strings; a JSON number could lose digits if it were read as a double.
        QTest::newRow("the number 12") << QByteArray("12") << false;
        QTest::newRow("absent") << QByteArray() << false;
    }

    void unitPrices()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, valid);
        PriceFixture fixture;
        fixture.load();
        fixture.model->startRevision();
        Json config = priced("1");
        // Starts from a configuration that is valid with the price "1" and changes that one value,
        // so the outcome depends on the price alone.
        if (value.isEmpty())
            config["rules"][0]["rates"][0].erase("unit_price");
        else
            config["rules"][0]["rates"][0]["unit_price"] = Json::parse(value.toStdString());
        fixture.model->setPriceText(QString::fromStdString(config.dump()));
        const FieldFailures::Fields fields = fixture.failures();
        QCOMPARE(fields.isEmpty(), valid);
    }

    void priceShapes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        const QString invalid = QStringLiteral("价格配置必须为合法的 JSON 对象");
        QTest::newRow("not JSON") << QStringLiteral("{rules:") << invalid;
        QTest::newRow("a list") << QStringLiteral("[]") << invalid;
        // The text is well-formed JSON: 600 nested lists inside an object make 601 levels. It is
        // refused for its depth and gets the same message as text that is no JSON.
        QTest::newRow("nested past 512 levels")
            << QStringLiteral("{\"rules\":") + QString(600, QLatin1Char('[')) + QString(600, QLatin1Char(']'))
                   + QStringLiteral("}")
            << invalid;
        // A missing list and an empty one are different problems: the first is a format error, the
        // second asks for at least one rule. The rates below are split in the same way.
        QTest::newRow("rules absent") << QStringLiteral("{}") << QStringLiteral("接口列表格式不正确");
        QTest::newRow("rules empty") << QStringLiteral(R"({"rules":[]})") << QStringLiteral("至少配置一条计价规则");
        QTest::newRow("a rule a number") << QStringLiteral(R"({"rules":[1]})") << QStringLiteral("接口对象格式不正确");
        QTest::newRow("rates absent") << QStringLiteral(R"({"rules":[{}]})") << QStringLiteral("接口列表格式不正确");
        QTest::newRow("rates empty") << QStringLiteral(R"({"rules":[{"rates":[]}]})")
                                     << QStringLiteral("每条规则至少需要一个费率");
        QTest::newRow("a rate a text") << QStringLiteral(R"({"rules":[{"rates":["x"]}]})")
                                       << QStringLiteral("接口对象格式不正确");
    }

    void priceShapes()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);
        PriceFixture fixture;
        fixture.load();
        // validate() reads the text whether or not the form was opened, so startRevision() is not
        // needed here. The start time is left empty, which is valid, so the price is the one field
        // that can fail.
        fixture.model->setPriceText(text);
        const FieldFailures::Fields fields = fixture.failures();
        QCOMPARE(fields.size(), 1);
        // The extra parentheses keep the comma inside the template arguments from splitting the
        // macro call.
        QCOMPARE(fields.at(0), (QPair<QString, QString>(QStringLiteral("price"), message)));
    }

    // An empty `message` marks a valid text. An empty `sent` on such a row means that the request
    // must not contain effective_from.
    void startTimes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("sent");
        const QString format = QStringLiteral("生效时间格式应为 2026-11-05 00:00");
        const QString noDate = QStringLiteral("生效时间不是有效的日期");
        const QString past = QStringLiteral("生效时间必须晚于当前时间");
        QTest::newRow("empty") << QString() << QString() << QString();
        QTest::newRow("blanks only") << QStringLiteral("   ") << QString() << QString();
        // The text is read as Beijing time, eight hours ahead of UTC, and sent as UTC: midnight on
        // 5 November becomes 16:00 on 4 November.
        QTest::newRow("beijing midnight") << QStringLiteral("2026-11-05 00:00") << QString()
                                          << QStringLiteral("2026-11-04T16:00:00.000Z");
        QTest::newRow("blanks around") << QStringLiteral("  2026-11-05 00:00 ") << QString()
                                       << QStringLiteral("2026-11-04T16:00:00.000Z");
        // The clock stands at 10:00:30 in Beijing, so 10:01 is 30 seconds ahead and accepted,
        // while 10:00 in the row for the current minute is already 30 seconds past.
        QTest::newRow("next minute") << QStringLiteral("2026-03-01 10:01") << QString()
                                     << QStringLiteral("2026-03-01T02:01:00.000Z");
        // These texts fit the pattern but name no real moment. They are refused rather than
        // carried over: 30 February does not become 2 March, nor 24:00 the next midnight.
        QTest::newRow("february 30") << QStringLiteral("2026-02-30 10:00") << noDate << QString();
        QTest::newRow("hour 24") << QStringLiteral("2026-11-05 24:00") << noDate << QString();
        QTest::newRow("minute 60") << QStringLiteral("2026-11-05 10:60") << noDate << QString();
        QTest::newRow("month 00") << QStringLiteral("2026-00-05 10:00") << noDate << QString();
        // Single digits, a T in place of the blank and full-width digits fail the pattern itself,
        // so they get the format message and not the one for an impossible date.
        QTest::newRow("short fields") << QStringLiteral("2026-2-3 10:00") << format << QString();
        QTest::newRow("with a T") << QStringLiteral("2026-02-03T10:00") << format << QString();
        QTest::newRow("full-width digits") << QStringLiteral("２０２６-11-05 00:00") << format << QString();
        QTest::newRow("the current minute") << QStringLiteral("2026-03-01 10:00") << past << QString();
        QTest::newRow("the past") << QStringLiteral("2025-12-31 23:59") << past << QString();
    }

    void startTimes()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);
        QFETCH(QString, sent);
        PriceFixture fixture;
        fixture.load();
        fixture.model->startRevision();
        fixture.model->setEffectiveText(text);
        Json request;
        const FieldFailures::Fields fields = fixture.failures(&request);
        if (message.isEmpty()) {
            QVERIFY(fields.isEmpty());
            // Presence is tested before the value is read: an empty start time must leave the key
            // out, not send an empty string or null.
            QCOMPARE(request.contains("effective_from"), !sent.isEmpty());
            if (!sent.isEmpty())
                QCOMPARE(QString::fromStdString(request["effective_from"].get<std::string>()), sent);
        } else {
            QCOMPARE(fields, (FieldFailures::Fields{{QStringLiteral("effectiveAt"), message}}));
        }
    }

    void bothWrongGiveBothMessagesPriceFirst()
    {
        PriceFixture fixture;
        fixture.load();
        fixture.model->setPriceText(QStringLiteral("nope"));
        fixture.model->setEffectiveText(QStringLiteral("tomorrow"));
        // Caught by hand instead of through failures(), because message() and offline() of the
        // exception are checked as well as its fields.
        try {
            fixture.model->validate();
            // Without this line the case would pass silently if validate() returned normally.
            QFAIL("validate accepted both wrong fields");
        } catch (const FieldFailures &failure) {
            // A wrong price does not stop the check of the start time, so both fields are reported
            // in one go. The price comes first, and its text is also the message of the failure as
            // a whole.
            QCOMPARE(failure.fields().size(), 2);
            QCOMPARE(failure.fields().at(0).first, QStringLiteral("price"));
            QCOMPARE(failure.fields().at(1).first, QStringLiteral("effectiveAt"));
            QCOMPARE(failure.message(), QStringLiteral("价格配置必须为合法的 JSON 对象"));
            QVERIFY(!failure.offline());
        }
    }

    void theRequestNamesTheActiveVersion_data()
    {
        QTest::addColumn<QByteArray>("effectiveTo");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("no end") << QByteArray() << QByteArray(R"("31")");
        QTest::newRow("end null") << QByteArray("null") << QByteArray(R"("31")");
        // If the active version already has an end, the request sends null although the model
        // still has a current price. An end that is null counts as no end, just like a missing
        // key.
        QTest::newRow("with an end") << QByteArray(R"("2026-04-01T00:00:00Z")") << QByteArray("null");
    }

    void theRequestNamesTheActiveVersion()
    {
        QFETCH(QByteArray, effectiveTo);
        QFETCH(QByteArray, expected);
        PriceFixture fixture;
        // Changes version 31 before load(), since the service answers from this list at the moment
        // of the request.
        if (!effectiveTo.isEmpty())
            fixture.versions[1]["effective_to"] = Json::parse(effectiveTo.toStdString());
        // The time zone of the current version is carried into the request, but it does not affect
        // how the start time is read. Midnight still gives 16:00 UTC, as in Beijing; midnight in
        // Berlin on that day would be 23:00 UTC.
        fixture.versions[1]["timezone"] = "Europe/Berlin";
        fixture.load();
        fixture.model->startRevision();
        fixture.model->setEffectiveText(QStringLiteral("2026-11-05 00:00"));
        const Json request = fixture.model->validate();
        QCOMPARE(request.dump(), (Json{{"timezone", "Europe/Berlin"}, {"price_config", priced("2")},
                                       {"expected_active_price_id", Json::parse(expected.toStdString())},
                                       {"effective_from", "2026-11-04T16:00:00.000Z"}}
                                      .dump()));
    }

    void aRefusedRevisionKeepsTheFormOpen()
    {
        PriceFixture fixture;
        fixture.load();
        fixture.model->startRevision();
        // Answers the revision alone with a refusal; the list still loads, so the reload after the
        // refusal succeeds.
        fixture.service.on("POST", kRevise, FakeService::failure(409, 40902, QStringLiteral("价格已被修改")));
        const Json request = fixture.model->validate();
        QVERIFY(!runTask(fixture.model->revise(request, password())));
        // A refused revision is kept apart from the general error(): the form stays open with its
        // message beside it, and the page does not count as failed.
        QCOMPARE(fixture.model->revisionError(), std::optional<QString>(QStringLiteral("价格已被修改")));
        QVERIFY(fixture.model->revising());
        QVERIFY(!fixture.model->error());
        const QList<RecordedRequest> sent = fixture.service.takeRequests();
        // The versions are reloaded after a refusal too. The conflict says that the price was
        // changed elsewhere, so the loaded list may be out of date.
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent.at(0).path, kRevise);
        QCOMPARE(sent.at(0).body, QByteArray::fromStdString(
                                      Json{{"configuration", request}, {"admin_password", "112233"}}.dump()));
        QCOMPARE(sent.at(1).path, kPrices);

        fixture.service.on("POST", kRevise, FakeService::envelope());
        // The same request may be sent again. Success closes the form and clears the earlier
        // refusal.
        QVERIFY(runTask(fixture.model->revise(request, password())));
        QVERIFY(!fixture.model->revising());
        QVERIFY(!fixture.model->revisionError());
    }

    void aMalformedPasswordIsHeldAsTheRefusal()
    {
        PriceFixture fixture;
        fixture.load();
        fixture.model->startRevision();
        // The repository refuses the password before sending, and the model holds that failure
        // just like a refusal by the service.
        QVERIFY(!runTask(fixture.model->revise(fixture.model->validate(), AdminPassword(QStringLiteral("1")))));
        QCOMPARE(fixture.model->revisionError(), std::optional<QString>(QStringLiteral("管理员密码格式无效")));
        const QList<RecordedRequest> sent = fixture.service.takeRequests();
        // The one request is the reload that follows a failed revision; no POST went out with the
        // malformed password.
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.at(0).path, kPrices);
    }

    void aFailedCancelKeepsTheVersions()
    {
        PriceFixture fixture;
        fixture.versions.push_back(version("32", "SCHEDULED"));
        fixture.load();
        fixture.service.on("POST", QStringLiteral("/api/projects/orvik/prices/32/disable"),
                           FakeService::failure(400, 40000, QStringLiteral("已生效")));
        QVERIFY(!runTask(fixture.model->cancelSchedule(password())));
        // A failed cancellation is reported through error(), unlike a refused revision, which has
        // a message of its own.
        QCOMPARE(fixture.model->error(), std::optional<QString>(QStringLiteral("已生效")));
        // The three versions loaded before stay available after the failure, so the list does not
        // go blank behind the error.
        QCOMPARE(fixture.model->versions().size(), 3);
    }
};

// The model is tested without its widgets, so an event loop without a GUI is enough.
QTEST_GUILESS_MAIN(ModelPriceTest)
#include "tst_model_price.moc"
