/*
 * Drives RemoteOrvikConfigurationRepository through an HttpApiClient against a FakeService, then
 * checks either the request that was recorded or the value or failure that came back. A case that
 * talks to the service builds its own RepositoryFixture, so replies and recorded requests do not
 * leak between data rows. The repository methods are coroutines: runTask yields their result, and
 * runTaskExpectingFailure yields the exception they must end in. The last cases need no service
 * and read items straight from JSON text or look up display labels.
 */
#include "foundation/admin_password.h"
#include "foundation/api_failure.h"
#include "foundation/failure.h"
#include "foundation/http_api_client.h"
#include "projects/data/orvik_configuration_item.h"
#include "projects/data/orvik_configuration_page.h"
#include "projects/data/orvik_configuration_vocabulary.h"
#include "projects/data/repositories/remote_orvik_configuration_repository.h"
#include "support/fake_service.h"
#include "support/task_runner.h"

#include <QTest>

#include <functional>

using namespace quorvine::foundation;
using namespace quorvine::projects;
using namespace quorvine::testing;

namespace {

using Operation = std::function<QCoro::Task<>(OrvikConfigurationRepository &)>;

// Data rows hold just the part after this root, so "models/3/status" in a row stands for
// "/api/projects/orvik/models/3/status" in the recorded request.
const QString kPrefix = QStringLiteral("/api/projects/orvik/");

// Latin-1 is enough here because the ids passed in are plain ASCII decimal digits.
DomainId id(const char *text)
{
    return DomainId(QString::fromLatin1(text));
}

// The default digits reappear as literals in the bodies expected by sendsEachChange and in the
// message that echoes them in writesScreenTheirFailures. Changing them here means changing those
// rows too.
AdminPassword password(const char *digits = "246810")
{
    return AdminPassword(QString::fromLatin1(digits));
}

// One page answers both kinds of list: the first item has the keys of a model, the second those of
// a chain. That lets listQuery make the same checks on the result whichever path a row asks for.
Json pageJson()
{
    return Json::parse(R"({"items":[{"id":"3","provider":"openai","model_id":"gpt","model_name":"","name":"GPT",
        "capabilities":["CHAT"],"status":"ENABLED"},{"id":"4","name":"主链","route_plan":[],"status":"ACTIVE"}],
        "total":2,"page":1,"page_size":20,"publishing_available":true})");
}

// Member order matters. The client needs the base URL of a service that already exists, and the
// repository is built on the client; destruction then runs in the opposite order, so the service
// goes last.
struct RepositoryFixture
{
    FakeService service;
    HttpApiClient client{service.baseUrl()};
    RemoteOrvikConfigurationRepository repository{client};

    RepositoryFixture()
    {
        client.setToken(QStringLiteral("t-projects"));
        // The wildcard answers lists with pageJson(), while the path registered below it has its
        // own reply. readsModelPrices depends on that exact path being answered with the price
        // list, not with this page.
        service.on("GET", kPrefix + QStringLiteral("*"), FakeService::envelope(pageJson()));
        service.on("GET", kPrefix + QStringLiteral("models/3/prices"),
                   FakeService::envelope(Json::parse(R"([{"id":"30","price_config":{}},{"id":"31"}])")));
        service.on("POST", kPrefix + QStringLiteral("*"), FakeService::envelope());
        service.on("PUT", kPrefix + QStringLiteral("*"), FakeService::envelope());
    }

    // Wraps `data` in a successful envelope by joining bytes, without parsing it first. A value
    // such as 9223372036854775808 therefore reaches the client exactly as written. Status and code
    // are both 200, so a failure in these cases comes from reading the shape and not from the
    // service refusing. `data` has to be valid JSON by itself, or the whole envelope stops being
    // valid.
    void answerGet(const QString &path, const QByteArray &data)
    {
        service.on("GET", kPrefix + path, FakeReply::raw(200, R"({"code":200,"data":)" + data + "}", "application/json"));
    }
};

OrvikConfigurationItem itemOf(const char *json)
{
    return OrvikConfigurationItem::fromJson(Json::parse(json));
}

// Gives the message of the FormatFailure thrown by `read`, or an empty string if nothing is
// thrown. Comparing with a non-empty message thus also fails when the read unexpectedly succeeds.
// Exceptions of other types pass through and fail the test.
QString failureOf(const std::function<void()> &read)
{
    try {
        read();
    } catch (const FormatFailure &failure) {
        return failure.message();
    }
    return QString();
}

} // namespace

// The _data methods store these types in QVariant table cells, which needs them known to the
// meta-type system. The declarations stand outside the anonymous namespace because the macro
// specialises a Qt template at global scope.
Q_DECLARE_METATYPE(Operation)
Q_DECLARE_METATYPE(OrvikConfigurationKind)
Q_DECLARE_METATYPE(std::optional<bool>)
Q_DECLARE_METATYPE(std::optional<int>)
Q_DECLARE_METATYPE(std::optional<qint64>)

class ConfigurationRepositoryTest : public QObject
{
    Q_OBJECT

private slots:
    // `ascending` has three states: true, false and unset, where unset leaves the order to the
    // service.
    void listQuery_data()
    {
        QTest::addColumn<OrvikConfigurationKind>("kind");
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<std::optional<bool>>("ascending");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("query");
        // With no direction given, sort_by and sort_order are both left out, whereas keyword is
        // sent even when it is empty.
        QTest::newRow("models, service order") << OrvikConfigurationKind::Models << QString() << std::optional<bool>()
                                               << "models" << QByteArray("page=1&page_size=20&keyword=");
        // The caller gives a direction but no column. The column follows from the kind: provider
        // for models here, name for route chains in the next row.
        QTest::newRow("models ascending") << OrvikConfigurationKind::Models << QStringLiteral("gpt")
                                          << std::optional<bool>(true) << "models"
                                          << QByteArray("page=1&page_size=20&keyword=gpt&sort_by=provider&sort_order=asc");
        QTest::newRow("chains descending") << OrvikConfigurationKind::RouteChains << QString()
                                           << std::optional<bool>(false) << "route-chains"
                                           << QByteArray("page=1&page_size=20&keyword=&sort_by=name&sort_order=desc");
        // The keyword travels as percent-encoded UTF-8: the one character 主 is the three bytes E4
        // B8 BB, hence %E4%B8%BB.
        QTest::newRow("chains, service order") << OrvikConfigurationKind::RouteChains << QStringLiteral("主")
                                               << std::optional<bool>() << "route-chains"
                                               << QByteArray("page=1&page_size=20&keyword=%E4%B8%BB");
    }

    void listQuery()
    {
        QFETCH(OrvikConfigurationKind, kind);
        QFETCH(QString, keyword);
        QFETCH(std::optional<bool>, ascending);
        QFETCH(QString, path);
        QFETCH(QByteArray, query);
        RepositoryFixture fixture;
        const OrvikConfigurationPage page = runTask(fixture.repository.list(kind, 1, 20, keyword, ascending));
        QCOMPARE(page.items.size(), 2);
        QCOMPARE(page.items.at(0).id().value(), QStringLiteral("3"));
        QVERIFY(page.publishingAvailable);
        const QList<RecordedRequest> sent = fixture.service.takeRequests();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.at(0).path, kPrefix + path);
        // Comparing the raw query fixes the order of the parameters and their escaping as well as
        // their values.
        QCOMPARE(sent.at(0).rawQuery, query);
    }

    void keywordReachesTheServiceIntact()
    {
        RepositoryFixture fixture;
        // These characters have a meaning of their own in a URL: + may be read as a space, &
        // splits parameters, = splits a name from its value and # starts the fragment. The keyword
        // comes back whole only if they are escaped.
        const QString keyword = QStringLiteral("+&=# x");
        runTask(dropped(fixture.repository.list(OrvikConfigurationKind::Models, 2, 50, keyword, std::nullopt)));
        const QList<RecordedRequest> sent = fixture.service.takeRequests();
        QCOMPARE(sent.at(0).queryValue(QStringLiteral("keyword")), keyword);
        // The three are page, page_size and keyword. An & sent unescaped would cut the keyword in
        // two and change what the service reads.
        QCOMPARE(sent.at(0).query.size(), 3);
    }

    // Holding the call as a function in the table lets one test body cover methods with quite
    // different parameters.
    void sendsEachChange_data()
    {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");

        // Reordering is the one PUT in this table and the one body without admin_password. It
        // sends the ids of the page both as they stood and as they should become, here 1,2,3
        // turning into 3,1,2, together with the page, page size and keyword that produced that
        // list.
        QTest::newRow("reorder") << Operation([](OrvikConfigurationRepository &r) {
            return r.reorder(OrvikConfigurationKind::RouteChains, QStringLiteral("k"), 2, 20,
                             {id("1"), id("2"), id("3")}, {id("3"), id("1"), id("2")});
        }) << QByteArray("PUT") << "route-chains/order"
           << QByteArray(R"({"previous_ids":["1","2","3"],"ordered_ids":["3","1","2"],"page":2,"page_size":20,)"
                         R"("keyword":"k"})");
        // The argument order is easy to swap, since both are plain strings: the status being
        // replaced comes first and the new one second. ENABLED then DISABLED becomes
        // expected_status ENABLED and status DISABLED.
        QTest::newRow("status") << Operation([](OrvikConfigurationRepository &r) {
            return r.setStatus(OrvikConfigurationKind::Models, id("3"), password(), QStringLiteral("ENABLED"),
                               QStringLiteral("DISABLED"));
        }) << QByteArray("POST") << "models/3/status"
           << QByteArray(R"({"configuration":{"status":"DISABLED","expected_status":"ENABLED"},)"
                         R"("admin_password":"246810"})");
        // A delete has nothing to configure, yet the body still carries an empty configuration
        // object beside the password. Cancelling a price below does the same.
        QTest::newRow("delete") << Operation([](OrvikConfigurationRepository &r) {
            return r.remove(OrvikConfigurationKind::RouteChains, id("4"), password());
        }) << QByteArray("POST") << "route-chains/4/delete"
           << QByteArray(R"({"configuration":{},"admin_password":"246810"})");
        QTest::newRow("create a chain") << Operation([](OrvikConfigurationRepository &r) {
            return r.createChain(Json{{"name", "新链"}, {"route_plan", Json::array()}}, password());
        }) << QByteArray("POST") << "route-chains"
           << QByteArray(R"({"configuration":{"name":"新链","route_plan":[]},"admin_password":"246810"})");
        QTest::newRow("edit") << Operation([](OrvikConfigurationRepository &r) {
            return r.edit(OrvikConfigurationKind::Models, id("3"), Json{{"model_name", "G"}}, password());
        }) << QByteArray("POST") << "models/3/edit"
           << QByteArray(R"({"configuration":{"model_name":"G"},"admin_password":"246810"})");
        QTest::newRow("revise a price") << Operation([](OrvikConfigurationRepository &r) {
            return r.revisePrice(id("3"), Json{{"unit_price", "1"}}, password());
        }) << QByteArray("POST") << "models/3/price"
           << QByteArray(R"({"configuration":{"unit_price":"1"},"admin_password":"246810"})");
        // The id in this path is that of the price version, 31, and not that of the model, unlike
        // the revision in the row above.
        QTest::newRow("cancel a scheduled price") << Operation([](OrvikConfigurationRepository &r) {
            return r.cancelScheduledPrice(id("31"), password());
        }) << QByteArray("POST") << "prices/31/disable"
           << QByteArray(R"({"configuration":{},"admin_password":"246810"})");
    }

    void sendsEachChange()
    {
        QFETCH(Operation, operation);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        RepositoryFixture fixture;
        runTask(operation(fixture.repository));
        const QList<RecordedRequest> sent = fixture.service.takeRequests();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.at(0).method, method);
        QCOMPARE(sent.at(0).path, kPrefix + path);
        QCOMPARE(sent.at(0).body, body);
        QCOMPARE(sent.at(0).header("Authorization"), QByteArray("Bearer t-projects"));
    }

    void writesRefuseAMalformedPassword_data()
    {
        QTest::addColumn<QString>("digits");
        QTest::newRow("five digits") << QStringLiteral("12345");
        QTest::newRow("a letter among six") << QStringLiteral("12345a");
        // Full-width digits count as digits in Unicode, so a check built on QChar::isDigit would
        // let them through. The accepted form is six ASCII digits.
        QTest::newRow("full-width") << QStringLiteral("１２３４５６");
    }

    void writesRefuseAMalformedPassword()
    {
        QFETCH(QString, digits);
        RepositoryFixture fixture;
        const ApiFailure failure = runTaskExpectingFailure<ApiFailure>(fixture.repository.setStatus(
            OrvikConfigurationKind::Models, id("3"), AdminPassword(QString(digits)), QStringLiteral("ENABLED"),
            QStringLiteral("DISABLED")));
        QCOMPARE(failure.message(), QStringLiteral("管理员密码格式无效"));
        // With no HTTP status, no service code and no offline flag, the failure can be told apart
        // from a refusal by the service and from a lost connection. The empty request list below
        // confirms that the check runs before anything is sent.
        QVERIFY(!failure.status());
        QVERIFY(!failure.code());
        QVERIFY(!failure.offline());
        QVERIFY(fixture.service.requests().isEmpty());
    }

    // `shown` is what the caller may display. A message that repeats the password or names its
    // field is replaced by a general one and loses its code; other messages pass unchanged with
    // theirs.
    void writesScreenTheirFailures_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<std::optional<qint64>>("code");
        const QString unconfirmed = QStringLiteral("修改未完成，请刷新后再操作");
        QTest::newRow("echoes the digits") << QStringLiteral("密码 246810 不正确") << unconfirmed
                                           << std::optional<qint64>();
        // The spelling differs from the JSON key admin_password in both case and separator, so the
        // screening cannot be a plain search for that key.
        QTest::newRow("names the field") << QStringLiteral("Admin-Password mismatch") << unconfirmed
                                         << std::optional<qint64>();
        QTest::newRow("in use") << QStringLiteral("模型正被降级链使用") << QStringLiteral("模型正被降级链使用")
                                << std::optional<qint64>(10012);
    }

    void writesScreenTheirFailures()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QFETCH(std::optional<qint64>, code);
        RepositoryFixture fixture;
        // The reply puts the digits in its data in all rows, even the harmless one. That is why
        // data() must be empty for the message that is passed on as well, while the HTTP status
        // 409 survives in all three.
        fixture.service.on("POST", kPrefix + QStringLiteral("models/3/delete"),
                           FakeService::failure(409, 10012, message, Json{{"admin_password", "246810"}}));
        const ApiFailure failure = runTaskExpectingFailure<ApiFailure>(
            fixture.repository.remove(OrvikConfigurationKind::Models, id("3"), password()));
        QCOMPARE(failure.message(), shown);
        QCOMPARE(failure.status(), std::optional<int>(409));
        QCOMPARE(failure.code(), code);
        QVERIFY(!failure.data());
        QVERIFY(!failure.offline());
    }

    // Apart from the first two rows, each page is well formed except for one flaw, so the message
    // shows which check refused it.
    void refusesPagesOfTheWrongShape_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("failure");
        QTest::newRow("null") << QByteArray("null") << QStringLiteral("接口对象格式不正确");
        QTest::newRow("a list") << QByteArray("[]") << QStringLiteral("接口对象格式不正确");
        QTest::newRow("items null")
            << QByteArray(R"({"items":null,"total":0,"page":1,"page_size":20,"publishing_available":true})")
            << QStringLiteral("接口列表格式不正确");
        // Ids have to arrive as strings, "12" and not 12, so the number is refused although its
        // value would be a fine id.
        QTest::newRow("a numeric id")
            << QByteArray(R"({"items":[{"id":12}],"total":1,"page":1,"page_size":20,"publishing_available":true})")
            << QStringLiteral("后端 ID 必须字符串化");
        QTest::newRow("id 0")
            << QByteArray(R"({"items":[{"id":"0"}],"total":1,"page":1,"page_size":20,"publishing_available":true})")
            << QStringLiteral("ID 必须为正数 long 的十进制字符串");
        QTest::newRow("an item a text")
            << QByteArray(R"({"items":["3"],"total":1,"page":1,"page_size":20,"publishing_available":true})")
            << QStringLiteral("接口对象格式不正确");
        // One more than the largest signed 64-bit value, 9223372036854775807. It is a valid JSON
        // integer that does not fit, and it must be refused rather than wrap to a negative total.
        QTest::newRow("total 2^63")
            << QByteArray(R"({"items":[],"total":9223372036854775808,"page":1,"page_size":20,"publishing_available":true})")
            << QStringLiteral("接口字段 total 必须为整数");
        // An absent flag is an error and does not default to true or false, even on an empty page.
        QTest::newRow("without publishing_available")
            << QByteArray(R"({"items":[],"total":0,"page":1,"page_size":20})")
            << QStringLiteral("接口字段 publishing_available 必须为布尔值");
        QTest::newRow("page as text")
            << QByteArray(R"({"items":[],"total":0,"page":"1","page_size":20,"publishing_available":false})")
            << QStringLiteral("接口字段 page 必须为整数");
    }

    void refusesPagesOfTheWrongShape()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, failure);
        RepositoryFixture fixture;
        fixture.answerGet(QStringLiteral("models"), data);
        QCOMPARE(runTaskExpectingFailure<FormatFailure>(
                     fixture.repository.list(OrvikConfigurationKind::Models, 1, 20, QString(), std::nullopt))
                     .message(),
                 failure);
    }

    void readsModelPrices()
    {
        RepositoryFixture fixture;
        const QList<OrvikConfigurationItem> prices = runTask(fixture.repository.modelPrices(id("3")));
        QCOMPARE(prices.size(), 2);
        QCOMPARE(prices.at(1).id().value(), QStringLiteral("31"));
        // The dump equals the object as it was sent, so reading adds no defaults and drops
        // nothing.
        QCOMPARE(prices.at(0).raw().dump(), std::string(R"({"id":"30","price_config":{}})"));

        // Registering the same path again replaces its reply, so one fixture can serve several
        // answers in turn. Prices come as a bare list; the items wrapper that a page uses is
        // refused here.
        fixture.answerGet(QStringLiteral("models/3/prices"), R"({"items":[]})");
        QCOMPARE(runTaskExpectingFailure<FormatFailure>(fixture.repository.modelPrices(id("3"))).message(),
                 QStringLiteral("接口列表格式不正确"));
        // One bad entry fails the whole read; the good price 30 is not returned on its own.
        fixture.answerGet(QStringLiteral("models/3/prices"), R"([{"id":"30"},7])");
        QCOMPARE(runTaskExpectingFailure<FormatFailure>(fixture.repository.modelPrices(id("3"))).message(),
                 QStringLiteral("接口对象格式不正确"));
    }

    void itemKeepsItsObjectWhole()
    {
        // Building the item succeeds although capabilities is a string and route_plan an object.
        // The object is kept as received, unknown keys such as extra included, and values are
        // checked by the accessor that reads them.
        const OrvikConfigurationItem item =
            itemOf(R"({"id":"3","provider":"openai","model_id":"gpt-4","model_name":"","name":"A","extra":[1,{"b":2}],
                "status":"ENABLED","capabilities":"CHAT","route_plan":{}})");
        QCOMPARE(item.raw().dump(),
                 std::string(R"({"id":"3","provider":"openai","model_id":"gpt-4","model_name":"","name":"A",)"
                             R"("extra":[1,{"b":2}],"status":"ENABLED","capabilities":"CHAT","route_plan":{}})"));
        // model_name is present but empty, so the name falls back to "A".
        QCOMPARE(item.name(), QStringLiteral("A"));
        QCOMPARE(item.modelKey(), QStringLiteral("openai/gpt-4"));
        QCOMPARE(item.status(), QStringLiteral("ENABLED"));
        // The malformed values fail only when read.
        QCOMPARE(failureOf([&] { item.capabilities(); }), QStringLiteral("接口列表格式不正确"));
        QCOMPARE(failureOf([&] { item.nodes(); }), QStringLiteral("接口列表格式不正确"));
        QCOMPARE(failureOf([&] { item.text("extra"); }), QStringLiteral("接口字段 extra 必须为字符串"));

        // The remaining fallbacks: with neither key the name is an empty string and no failure, a
        // filled model_name wins over name, and a null model_name counts as absent.
        QCOMPARE(itemOf(R"({"id":"5"})").name(), QString());
        QCOMPARE(itemOf(R"({"id":"5","model_name":"M","name":"N"})").name(), QStringLiteral("M"));
        QCOMPARE(itemOf(R"({"id":"5","model_name":null,"name":"N"})").name(), QStringLiteral("N"));
        // Entries are checked one by one, so a single number among the strings fails the read
        // instead of being skipped. nodes() does the same below with the 2 that follows an empty
        // object.
        QCOMPARE(failureOf([] { itemOf(R"({"id":"5","capabilities":["CHAT",1]})").capabilities(); }),
                 QStringLiteral("接口字段 capabilities 必须为字符串"));
        QCOMPARE(itemOf(R"({"id":"5","capabilities":["CHAT","VIDEO_GENERATION"]})").capabilities(),
                 (QStringList{QStringLiteral("CHAT"), QStringLiteral("VIDEO_GENERATION")}));
        QCOMPARE(failureOf([] { itemOf(R"({"id":"5","route_plan":[{},2]})").nodes(); }),
                 QStringLiteral("接口对象格式不正确"));
        const QList<Json> nodes = itemOf(R"({"id":"5","route_plan":[{"provider":"a"},{"provider":"b"}]})").nodes();
        QCOMPARE(nodes.size(), 2);
        QCOMPARE(nodes.at(1).dump(), std::string(R"({"provider":"b"})"));
    }

    void definitionHoldsItsEightKeys()
    {
        const OrvikConfigurationItem item = itemOf(
            R"({"status":"ENABLED","id":"3","model_id":"gpt","provider":"openai","reasoning":"MUST","other":1})");
        // The definition has a fixed set of keys in a fixed order, whatever order the item had
        // them in: status comes first in the input and last here. Missing keys become null, and
        // keys outside the set, such as id and other, are left out.
        QCOMPARE(item.definition().dump(),
                 std::string(R"({"provider":"openai","model_id":"gpt","model_name":null,"capabilities":null,)"
                             R"("reasoning":"MUST","web_search":null,"attachment":null,"status":"ENABLED"})"));
    }

    void vocabularyLabels()
    {
        QCOMPARE(orvikCapabilityLabel(QStringLiteral("IMAGE_GENERATION")), QStringLiteral("图片生成"));
        QCOMPARE(orvikSupportLabel(QStringLiteral("OPTIONAL")), QStringLiteral("可选"));
        QCOMPARE(orvikFileTypeLabel(QStringLiteral("AUDIO")), QStringLiteral("音频"));
        QCOMPARE(orvikModelStatusLabel(QStringLiteral("DEPRECATED")), QStringLiteral("已废弃"));
        QCOMPARE(orvikChainStatusLabel(QStringLiteral("ACTIVE")), QStringLiteral("启用"));
        // ENABLED belongs to the vocabulary of models and not to that of chains, so it comes back
        // untranslated. A code without a label is returned as it is, which keeps a value unknown
        // to the program visible.
        QCOMPARE(orvikChainStatusLabel(QStringLiteral("ENABLED")), QStringLiteral("ENABLED"));
        QCOMPARE(orvikCapabilityLabel(QStringLiteral("AUDIO_GENERATION")), QStringLiteral("AUDIO_GENERATION"));
    }
};

// No widgets are involved, so an application object without a GUI is enough to run the event loop.
// The .moc include that follows is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(ConfigurationRepositoryTest)
#include "tst_configuration_repository.moc"
