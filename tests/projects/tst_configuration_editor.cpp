/*
 * Tests the editor model behind the configuration forms, without widgets and against a fake HTTP
 * service. Two kinds are covered: a model definition and a route chain made of nodes. Each test
 * builds an EditorFixture, changes the editor's public text fields, and then calls validate(),
 * which either returns the JSON to send or throws FieldFailures with ordered pairs of key and
 * message. A chain checks its nodes against the list of models, so refresh() has to run before
 * validate() can pass. The later tests cover how that list is paged, shared through the cache and
 * reported when loading fails.
 */
#include "foundation/api_failure.h"
#include "foundation/change_notifier.h"
#include "foundation/failure.h"
#include "foundation/http_api_client.h"
#include "projects/data/repositories/remote_orvik_configuration_repository.h"
#include "projects/models/orvik_configuration_editor_model.h"
#include "projects/models/orvik_configuration_list_cache.h"
#include "support/fake_scheduler.h"
#include "support/fake_service.h"
#include "support/task_runner.h"

#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace quorvine::foundation;
using namespace quorvine::projects;
using namespace quorvine::testing;

namespace {

using Fields = FieldFailures::Fields;

const QString kModels = QStringLiteral("/api/projects/orvik/models");

// The id also forms the model id and the name, so model 3 is "m3" of provider "p". The defaults
// describe a model that a node from nodeJson() can use as it stands: enabled, able to chat, and
// content with reasoning and web search both off.
Json modelJson(int id, const char *status = "ENABLED", const char *reasoning = "OPTIONAL",
               const char *webSearch = "UNSUPPORTED")
{
    return Json{{"id", std::to_string(id)}, {"provider", "p"}, {"model_id", "m" + std::to_string(id)},
                {"model_name", "模型" + std::to_string(id)}, {"capabilities", {"CHAT"}}, {"reasoning", reasoning},
                {"web_search", webSearch}, {"status", status}};
}

// Points at the model that modelJson() builds for the same number, since both use provider "p" and
// "m" plus the number. The nulls stand for sampling values left blank, and with its defaults the
// node passes every check.
Json nodeJson(int model, int attempts = 1)
{
    return Json{{"provider", "p"}, {"model_id", "m" + std::to_string(model)}, {"attempts", attempts},
                {"reasoning", false}, {"web_search", false}, {"temperature", nullptr}, {"top_p", nullptr},
                {"max_output_tokens", 65535}};
}

Json chainJson(Json plan)
{
    return Json{{"id", "8"}, {"name", "主链"}, {"route_plan", std::move(plan)}, {"status", "ACTIVE"}};
}

// The total, page and page size are taken as given and not derived from the items, so a test can
// answer with a page that contradicts its own rows or the request.
Json pageOf(Json items, qint64 total, qint64 page, qint64 pageSize)
{
    return Json{{"items", std::move(items)}, {"total", total}, {"page", page}, {"page_size", pageSize},
                {"publishing_available", true}};
}

// Members are initialised in the order they are declared, and that order matters here: the client
// takes its address from the service, the repository uses the client, and the cache is given the
// clock's address. Editors refer to the repository and the cache, so they must not outlive the
// fixture.
struct EditorFixture
{
    FakeService service;
    HttpApiClient client{service.baseUrl()};
    RemoteOrvikConfigurationRepository repository{client};
    FakeClock clock;
    OrvikConfigurationListCache cache{&clock};
    //! Models 1-5, all enabled chat models; model 4 disabled, 5 must reason.
    Json models = Json::array({modelJson(1), modelJson(2), modelJson(3), modelJson(4, "DISABLED"),
                               modelJson(5, "ENABLED", "MUST")});

    // The handler captures this and reads models when a request arrives, not when it is
    // registered. A test can therefore replace fixture.models after construction, provided it does
    // so before the editor loads.
    EditorFixture()
    {
        // One page holding every model, whatever size was asked for.
        service.on("GET", kModels, [this](const RecordedRequest &request) {
            // The answered page size equals the number of rows, so one page covers the whole
            // total. The lower bound of 1 keeps the page size positive when a test empties the
            // list.
            const qint64 count = qint64(models.size());
            return FakeService::envelope(pageOf(models, count, request.queryValue(QStringLiteral("page")).toInt(),
                                                std::max<qint64>(count, 1)));
        });
    }

    // Builds an editor for a stored chain and loads the models before returning it, so a test can
    // validate at once. A change to fixture.models after this call does not reach the list already
    // loaded.
    std::unique_ptr<OrvikConfigurationEditorModel> chain(Json plan = Json::array({nodeJson(1)}))
    {
        auto model = std::make_unique<OrvikConfigurationEditorModel>(
            repository, OrvikConfigurationKind::RouteChains,
            OrvikConfigurationItem::fromJson(chainJson(std::move(plan))), &cache);
        runTask(model->refresh());
        return model;
    }

    // Builds an editor for a stored model. It gets no cache and no refresh, because validating a
    // definition does not need the list of models.
    std::unique_ptr<OrvikConfigurationEditorModel> definition(Json item = modelJson(1))
    {
        return std::make_unique<OrvikConfigurationEditorModel>(repository, OrvikConfigurationKind::Models,
                                                               OrvikConfigurationItem::fromJson(item));
    }
};

// Turns the two outcomes of validate() into one value: an empty list when it returns, and the
// failures when it throws. The built JSON is copied out on success alone, so after a failure the
// caller's variable keeps what it held.
Fields failuresOf(const OrvikConfigurationEditorModel &model, Json *configuration = nullptr)
{
    try {
        const Json built = model.validate();
        if (configuration)
            *configuration = built;
    } catch (const FieldFailures &failure) {
        // Checks on every failure that the overall message is the first field's message. It throws
        // because the QTest macros leave the function with a plain return, which does not fit one
        // that returns a value.
        if (failure.message() != failure.fields().value(0).second)
            throw std::runtime_error("the failure's message is not its first field message");
        return failure.fields();
    }
    return {};
}

// Keeps the order of the failures, so comparing the result with a list also checks the order in
// which the fields are reported.
QStringList keysOf(const Fields &fields)
{
    QStringList keys;
    for (const auto &field : fields)
        keys.append(field.first);
    return keys;
}

} // namespace

// QTest runs each private slot as a test of its own. A slot ending in _data fills the table for
// the slot of the same name, which then runs once per row, and the names and types given to QFETCH
// must match the columns declared there.
class ConfigurationEditorTest : public QObject
{
    Q_OBJECT

private slots:
    // Without a stored item the editor starts from its own defaults, including one node, so a new
    // chain is never shown without nodes. Nothing is loaded here.
    void defaults()
    {
        EditorFixture fixture;
        OrvikConfigurationEditorModel model(fixture.repository, OrvikConfigurationKind::RouteChains, std::nullopt,
                                            &fixture.cache);
        QCOMPARE(model.reasoning, QStringLiteral("OPTIONAL"));
        QCOMPARE(model.webSearch, QStringLiteral("UNSUPPORTED"));
        QCOMPARE(model.capabilities, QStringList{QStringLiteral("CHAT")});
        QCOMPARE(model.nodes().size(), 1);
        QCOMPARE(model.nodes().at(0)->attempts, QStringLiteral("1"));
        QCOMPARE(model.nodes().at(0)->maxOutputTokens, QStringLiteral("65535"));
        QVERIFY(model.name.isEmpty());

        // The stored item leaves out most keys on purpose. A repeated capability is kept once,
        // numbers become text for the fields, and a null limit becomes an empty string, not "0" or
        // "null".
        const auto stored = fixture.definition(Json{{"id", "3"}, {"model_name", "M"}, {"capabilities", {"CHAT", "CHAT", "VIDEO_GENERATION"}},
                                                    {"attachment", {{"FILE_TYPES", {"IMAGE"}}, {"MAX_FILE_COUNTS", 3},
                                                                    {"MAX_FILE_BYTES", nullptr}}}});
        QCOMPARE(stored->name, QStringLiteral("M"));
        QCOMPARE(stored->capabilities, (QStringList{QStringLiteral("CHAT"), QStringLiteral("VIDEO_GENERATION")}));
        QCOMPARE(stored->files, QStringList{QStringLiteral("IMAGE")});
        QCOMPARE(stored->count, QStringLiteral("3"));
        QCOMPARE(stored->bytes, QString());
        // An editor for a model has the default node as well, so code that reads the nodes need
        // not ask for the kind first.
        QCOMPARE(stored->nodes().size(), 1);
    }

    void aStoredNodeLackingARequiredKeyBuildsNothing_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("message");
        QTest::newRow("provider") << "provider" << QStringLiteral("接口字段 provider 必须为字符串");
        QTest::newRow("attempts") << "attempts" << QStringLiteral("接口字段 attempts 必须为整数");
        QTest::newRow("web_search") << "web_search" << QStringLiteral("接口字段 web_search 必须为布尔值");
        QTest::newRow("max_output_tokens") << "max_output_tokens"
                                           << QStringLiteral("接口字段 max_output_tokens 必须为整数");
    }

    // The broken node comes second, after a good one, which shows that the constructor reads the
    // whole stored plan. A missing key stops the editor from being built, so a default cannot slip
    // into the chain and be saved unnoticed.
    void aStoredNodeLackingARequiredKeyBuildsNothing()
    {
        QFETCH(QString, key);
        QFETCH(QString, message);
        EditorFixture fixture;
        Json broken = nodeJson(1);
        // Erasing the key differs from setting it to null: nodeJson() stores null for temperature
        // and top_p, and those are accepted.
        broken.erase(key.toStdString());
        try {
            OrvikConfigurationEditorModel model(fixture.repository, OrvikConfigurationKind::RouteChains,
                                                OrvikConfigurationItem::fromJson(chainJson({nodeJson(2), broken})),
                                                &fixture.cache);
            QFAIL("the editor was built");
        } catch (const FormatFailure &failure) {
            QCOMPARE(failure.message(), message);
        }
    }

    // Follows the list of nodes through its limits of 1 and 100. An operation that is refused
    // leaves the list alone and sends no change signal.
    void nodeOperations()
    {
        EditorFixture fixture;
        auto model = fixture.chain();
        QSignalSpy changes(model.get(), &ChangeNotifier::changed);
        // This is the sole node, so the removal is ignored.
        model->removeNode(model->nodes().at(0));
        QCOMPARE(model->nodes().size(), 1);
        QCOMPARE(changes.size(), 0);
        while (model->nodes().size() < 100)
            model->addNode();
        // Going from 1 node to 100 takes 99 additions with one signal each. The next addition is
        // refused, so both numbers stay the same.
        QCOMPARE(changes.size(), 99);
        model->addNode();
        QCOMPARE(model->nodes().size(), 100);
        QCOMPARE(changes.size(), 99);

        const auto first = model->nodes().at(0);
        // The second argument is the final index of the moved node, not a gap between nodes: 99 is
        // the last position in a list of 100.
        model->reorderNode(0, 99);
        QCOMPARE(model->nodes().at(99), first);
        model->removeNode(first);
        QCOMPARE(model->nodes().size(), 99);
        QVERIFY(!model->nodes().contains(first));

        const auto node = model->nodes().at(0);
        node->provider = QStringLiteral("p");
        node->modelId = QStringLiteral("m1");
        node->reasoning = true;
        node->webSearch = true;
        // Selecting the provider the node already has must change nothing, or reopening the
        // dropdown would lose the chosen model. A different provider clears the model and both
        // switches, since they belonged to the old model.
        model->selectNodeProvider(node, QStringLiteral("p"));
        QCOMPARE(node->modelId, QStringLiteral("m1"));
        model->selectNodeProvider(node, QStringLiteral("q"));
        QCOMPARE(node->provider, QStringLiteral("q"));
        QVERIFY(node->modelId.isEmpty());
        QVERIFY(!node->reasoning);
        QVERIFY(!node->webSearch);
    }

    // A model that must reason turns the switch on and one without support turns it off. An
    // optional one keeps what the user had, which is why that case needs a row for each starting
    // value.
    void selectNodeFollowsTheModelsReasoning_data()
    {
        QTest::addColumn<QByteArray>("support");
        QTest::addColumn<bool>("before");
        QTest::addColumn<bool>("after");
        QTest::newRow("must") << QByteArray("MUST") << false << true;
        QTest::newRow("unsupported") << QByteArray("UNSUPPORTED") << true << false;
        QTest::newRow("optional keeps on") << QByteArray("OPTIONAL") << true << true;
        QTest::newRow("optional keeps off") << QByteArray("OPTIONAL") << false << false;
    }

    void selectNodeFollowsTheModelsReasoning()
    {
        QFETCH(QByteArray, support);
        QFETCH(bool, before);
        QFETCH(bool, after);
        EditorFixture fixture;
        // The list has to be replaced before chain() loads it. The chain still stores a node for
        // "m1", which is missing from this list, and selecting another model works all the same.
        fixture.models = Json::array({modelJson(7, "ENABLED", support.constData())});
        auto model = fixture.chain();
        const auto node = model->nodes().at(0);
        node->reasoning = before;
        // The choice is passed as one string, the provider and the model id joined by a slash.
        model->selectNode(node, QStringLiteral("p/m7"));
        QCOMPARE(node->modelId, QStringLiteral("m7"));
        QCOMPARE(node->reasoning, after);
    }

    // A chain name may have up to 100 units and a model name up to 128, so each limit is tested at
    // its last allowed length and one past it. Blanks at the ends are removed before counting: 2 +
    // 100 + 2 characters pass as 100.
    void names_data()
    {
        QTest::addColumn<bool>("chain");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("valid");
        QTest::newRow("chain of 100") << true << QString(100, QChar(0x94fe)) << true;
        QTest::newRow("chain of 101") << true << QString(101, QLatin1Char('a')) << false;
        QTest::newRow("model of 128") << false << QString(128, QLatin1Char('a')) << true;
        QTest::newRow("model of 129") << false << QString(129, QLatin1Char('a')) << false;
        QTest::newRow("blanks") << true << QStringLiteral("   ") << false;
        QTest::newRow("blanks around 100") << true << QStringLiteral("  ") + QString(100, QLatin1Char('b')) + "  "
                                           << true;
        // 64 characters outside the basic plane are 128 UTF-16 units.
        QTest::newRow("surrogate pairs at 128 units") << false << QString::fromUcs4(U"😀").repeated(64) << true;
        // 51 emoji are 102 UTF-16 units, so they exceed 100 although fewer than 100 characters are
        // visible.
        QTest::newRow("surrogate pairs past 100 units") << true << QString::fromUcs4(U"😀").repeated(51) << false;
    }

    void names()
    {
        QFETCH(bool, chain);
        QFETCH(QString, name);
        QFETCH(bool, valid);
        EditorFixture fixture;
        auto model = chain ? fixture.chain() : fixture.definition();
        model->name = name;
        Json configuration;
        const Fields fields = failuresOf(*model, &configuration);
        QCOMPARE(fields.isEmpty(), valid);
        if (!valid) {
            QCOMPARE(fields, (Fields{{QStringLiteral("name"), QStringLiteral("名称为空或过长")}}));
            return;
        }
        // The two kinds place the name differently: a chain has it at the top level, a model
        // inside its definition. In both the trimmed text is sent.
        const Json sent = chain ? configuration["name"] : configuration["definition"]["model_name"];
        QCOMPARE(QString::fromStdString(sent.get<std::string>()), name.trimmed());
    }

    // The limits are typed as text. With no file type chosen they are ignored, and otherwise each
    // must be blank or a plain decimal number within range. The keys column lists the fields
    // expected to fail, in order.
    void modelLimits_data()
    {
        QTest::addColumn<bool>("filesOn");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("bytes");
        QTest::addColumn<QString>("allBytes");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QByteArray>("limits");
        // None of the three texts is a usable limit, yet the row passes because files are off. The
        // count is then sent as 0 and the other two as null.
        QTest::newRow("files off") << false << "x" << "-1" << "y" << QStringList()
                                   << QByteArray(R"({"MAX_FILE_COUNTS":0,"MAX_FILE_BYTES":null,"MAX_ALL_FILE_BYTES":null,"FILE_TYPES":[]})");
        // With files on, a count of 0 is accepted and sent as null, unlike the 0 sent when files
        // are off. Byte limits of blanks also become null.
        QTest::newRow("count 0, blanks") << true << "0" << "" << " " << QStringList()
                                         << QByteArray(R"({"MAX_FILE_COUNTS":null,"MAX_FILE_BYTES":null,"MAX_ALL_FILE_BYTES":null,"FILE_TYPES":["IMAGE"]})");
        // 2^53-1 is the largest value up to which a double holds every integer exactly. It passes
        // here, and the next row, one higher, is refused.
        QTest::newRow("limits at 2^53-1") << true << "3" << "9007199254740991" << "9007199254740991" << QStringList()
                                          << QByteArray(R"({"MAX_FILE_COUNTS":3,"MAX_FILE_BYTES":9007199254740991,"MAX_ALL_FILE_BYTES":9007199254740991,"FILE_TYPES":["IMAGE"]})");
        QTest::newRow("2^53") << true << "" << "9007199254740992" << "" << QStringList{"bytes"} << QByteArray();
        QTest::newRow("zero bytes") << true << "" << "0" << "" << QStringList{"bytes"} << QByteArray();
        QTest::newRow("negative all") << true << "" << "" << "-5" << QStringList{"allBytes"} << QByteArray();
        // Each number is valid alone, but one file could then exceed the total. The failure is put
        // under the single file limit and not repeated under the other field.
        QTest::newRow("single above all") << true << "" << "2048" << "1024" << QStringList{"bytes"} << QByteArray();
        // This row and the next three hold texts that a lenient number parser might accept. The
        // field takes ASCII digits without sign, prefix or exponent.
        QTest::newRow("plus sign") << true << "+1" << "" << "" << QStringList{"count"} << QByteArray();
        QTest::newRow("hexadecimal") << true << "0x10" << "" << "" << QStringList{"count"} << QByteArray();
        QTest::newRow("full-width") << true << "１" << "" << "" << QStringList{"count"} << QByteArray();
        QTest::newRow("1e400") << true << "" << "1e400" << "" << QStringList{"bytes"} << QByteArray();
        // All three fields are reported in one go, and the count comes last.
        QTest::newRow("all three wrong") << true << "-1" << "a" << "b" << QStringList{"bytes", "allBytes", "count"}
                                         << QByteArray();
    }

    void modelLimits()
    {
        QFETCH(bool, filesOn);
        QFETCH(QString, count);
        QFETCH(QString, bytes);
        QFETCH(QString, allBytes);
        QFETCH(QStringList, keys);
        QFETCH(QByteArray, limits);
        EditorFixture fixture;
        auto model = fixture.definition();
        model->files = filesOn ? QStringList{QStringLiteral("IMAGE")} : QStringList();
        model->count = count;
        model->bytes = bytes;
        model->allBytes = allBytes;
        Json configuration;
        const Fields fields = failuresOf(*model, &configuration);
        QCOMPARE(keysOf(fields), keys);
        // The dumped text is compared, so the order of the keys and the difference between 0 and
        // null both count.
        if (keys.isEmpty())
            QCOMPARE(QByteArray::fromStdString(configuration["definition"]["attachment"].dump()), limits);
        // The bytes text identifies the row: "2048" and "0" each occur in one row of that column.
        // The exact message is checked for those two.
        if (bytes == QStringLiteral("2048"))
            QCOMPARE(fields.at(0).second, QStringLiteral("单文件上限不能大于全部文件上限"));
        if (bytes == QStringLiteral("0"))
            QCOMPARE(fields.at(0).second, QStringLiteral("单文件字节上限必须为正整数"));
    }

    // Fixes the complete body sent for a model. The definition holds the edited values, while
    // expected_definition repeats the stored ones, so the edits must not leak into the second
    // part.
    void modelConfigurationObject()
    {
        EditorFixture fixture;
        auto model = fixture.definition();
        model->name = QStringLiteral("  新名  ");
        model->capabilities.clear();
        QCOMPARE(failuresOf(*model), (Fields{{QStringLiteral("capabilities"), QStringLiteral("至少选择一种调用能力")}}));
        model->capabilities = {QStringLiteral("CHAT"), QStringLiteral("IMAGE_GENERATION")};
        model->reasoning = QStringLiteral("MUST");
        Json configuration;
        QVERIFY(failuresOf(*model, &configuration).isEmpty());
        // The new name is sent without its blanks, and the expected name is still the stored one.
        // The stored item had no attachment, which gives null there, whereas the new definition
        // spells out an attachment with files off.
        QCOMPARE(configuration.dump(),
                 std::string(R"({"definition":{"provider":"p","model_id":"m1","model_name":"新名",)"
                             R"("capabilities":["CHAT","IMAGE_GENERATION"],"reasoning":"MUST","web_search":"UNSUPPORTED",)"
                             R"("status":"ENABLED","attachment":{"MAX_FILE_COUNTS":0,"MAX_FILE_BYTES":null,)"
                             R"("MAX_ALL_FILE_BYTES":null,"FILE_TYPES":[]}},"expected_definition":{"provider":"p",)"
                             R"("model_id":"m1","model_name":"模型1","capabilities":["CHAT"],"reasoning":"OPTIONAL",)"
                             R"("web_search":"UNSUPPORTED","attachment":null,"status":"ENABLED"}})"));
    }

    // Each row changes the single node of a chain and lists the failures expected for it. The keys
    // contain the node's index from zero, as in "node.0.topP", so the form can find the right
    // card.
    void nodeChecks_data()
    {
        QTest::addColumn<QString>("modelId");
        QTest::addColumn<QString>("attempts");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("temperature");
        QTest::addColumn<QString>("topP");
        QTest::addColumn<bool>("reasoning");
        QTest::addColumn<bool>("webSearch");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("valid") << "m1" << "1" << "65535" << "0.7" << "" << false << false << QStringList();
        // Attempts, output and temperature are all at their highest allowed values. Rows further
        // down go just past each of them.
        QTest::newRow("temperature 2") << "m1" << "100" << "100000" << "2" << "" << false << false << QStringList();
        // The blanks around 0.9 are ignored, as they are around names.
        QTest::newRow("top P alone") << "m1" << "1" << "1" << "" << " 0.9 " << false << false << QStringList();
        // Both values are in range, but a node may set just one of them. The failure goes to top
        // P, not to both fields.
        QTest::newRow("both sampling") << "m1" << "1" << "1" << "0.7" << "0.9" << false << false
                                       << QStringList{"node.0.topP"};
        QTest::newRow("top P 0") << "m1" << "1" << "1" << "" << "0" << false << false << QStringList{"node.0.topP"};
        QTest::newRow("temperature 2.01") << "m1" << "1" << "1" << "2.01" << "" << false << false
                                          << QStringList{"node.0.temperature"};
        // NaN compares false with any bound, so a check written as "below 0 or above 2" would let
        // it through. It has to be refused as not finite.
        QTest::newRow("temperature nan") << "m1" << "1" << "1" << "nan" << "" << false << false
                                         << QStringList{"node.0.temperature"};
        QTest::newRow("temperature inf") << "m1" << "1" << "1" << "inf" << "" << false << false
                                         << QStringList{"node.0.temperature"};
        QTest::newRow("temperature 1e400") << "m1" << "1" << "1" << "1e400" << "" << false << false
                                           << QStringList{"node.0.temperature"};
        QTest::newRow("negative top P") << "m1" << "1" << "1" << "" << "-0.1" << false << false
                                        << QStringList{"node.0.topP"};
        QTest::newRow("attempts 0") << "m1" << "0" << "1" << "" << "" << false << false
                                    << QStringList{"node.0.attempts"};
        QTest::newRow("attempts 101") << "m1" << "101" << "1" << "" << "" << false << false
                                      << QStringList{"node.0.attempts", "route"};
        QTest::newRow("attempts +1") << "m1" << "+1" << "1" << "" << "" << false << false
                                     << QStringList{"node.0.attempts", "route"};
        QTest::newRow("output 100001") << "m1" << "1" << "100001" << "" << "" << false << false
                                       << QStringList{"node.0.maxOutput"};
        QTest::newRow("output 0") << "m1" << "1" << "0" << "" << "" << false << false
                                  << QStringList{"node.0.maxOutput"};
        // The default model m1 does not support web search, so switching it on is an error even
        // though everything else is valid.
        QTest::newRow("web search on") << "m1" << "1" << "1" << "" << "" << false << true
                                       << QStringList{"node.0.webSearch"};
        // A disabled model and one that is not in the list fail under the same key.
        QTest::newRow("a disabled model") << "m4" << "1" << "1" << "" << "" << false << false
                                          << QStringList{"node.0.model"};
        QTest::newRow("an unknown model") << "m9" << "1" << "1" << "" << "" << false << false
                                          << QStringList{"node.0.model"};
        QTest::newRow("reasoning off for MUST") << "m5" << "1" << "1" << "" << "" << false << false
                                                << QStringList{"node.0.reasoning"};
        QTest::newRow("reasoning on for MUST") << "m5" << "1" << "1" << "" << "" << true << false << QStringList();
    }

    void nodeChecks()
    {
        QFETCH(QString, modelId);
        QFETCH(QString, attempts);
        QFETCH(QString, output);
        QFETCH(QString, temperature);
        QFETCH(QString, topP);
        QFETCH(bool, reasoning);
        QFETCH(bool, webSearch);
        QFETCH(QStringList, keys);
        EditorFixture fixture;
        auto model = fixture.chain();
        model->name = QStringLiteral("链");
        const auto node = model->nodes().at(0);
        node->modelId = modelId;
        node->attempts = attempts;
        node->maxOutputTokens = output;
        node->temperature = temperature;
        node->topP = topP;
        node->reasoning = reasoning;
        node->webSearch = webSearch;
        // The stored route plan is checked nowhere; a route without nodes fails.
        const Fields fields = failuresOf(*model);
        // The route key is dropped from both lists, so this comparison covers the node's own
        // fields. The total over the chain is checked in attemptsAddUpToAHundred.
        QStringList found = keysOf(fields);
        found.removeAll(QStringLiteral("route"));
        QStringList expected = keys;
        expected.removeAll(QStringLiteral("route"));
        QCOMPARE(found, expected);
    }

    // Each node is within its own limit of 100, so the sum decides: 40 + 40 + 20 = 100 passes and
    // 40 + 40 + 40 = 120 fails.
    void attemptsAddUpToAHundred_data()
    {
        QTest::addColumn<int>("third");
        QTest::addColumn<bool>("valid");
        QTest::newRow("40 40 20") << 20 << true;
        QTest::newRow("40 40 40") << 40 << false;
    }

    void attemptsAddUpToAHundred()
    {
        QFETCH(int, third);
        QFETCH(bool, valid);
        EditorFixture fixture;
        auto model = fixture.chain(Json::array({nodeJson(1, 40), nodeJson(2, 40), nodeJson(3, third)}));
        Json configuration;
        const Fields fields = failuresOf(*model, &configuration);
        if (valid) {
            QVERIFY(fields.isEmpty());
            QCOMPARE(configuration["route_plan"].size(), size_t(3));
            QCOMPARE(configuration["expected_name"].dump(), Json("主链").dump());
            // The plan as it was stored goes along with the new one, in the same way as the
            // expected name.
            QCOMPARE(configuration["expected_route_plan"].dump(),
                     Json::array({nodeJson(1, 40), nodeJson(2, 40), nodeJson(3, 20)}).dump());
            // An unedited node must come back exactly as it was stored. Its values pass through
            // text fields on the way, so this shows that "65535" turns into a number again and
            // blank sampling values turn into null.
            QCOMPARE(configuration["route_plan"][0].dump(), nodeJson(1, 40).dump());
        } else {
            QCOMPARE(fields, (Fields{{QStringLiteral("route"), QStringLiteral("降级链累计调用次数不能超过 100")}}));
        }
    }

    // With all three nodes the sum would be 60 + 40 + 40 = 140. The third has no readable number,
    // the other two make exactly 100, and so the sole failure is the bad field and not the route.
    void aNodeWithoutANumberIsLeftOutOfTheSum()
    {
        EditorFixture fixture;
        auto model = fixture.chain(Json::array({nodeJson(1, 60), nodeJson(2, 40), nodeJson(3, 40)}));
        model->nodes().at(2)->attempts = QStringLiteral("many");
        QCOMPARE(keysOf(failuresOf(*model)), QStringList{QStringLiteral("node.2.attempts")});
    }

    // Checks the largest chain against a long list. The nodes use models 500 down to 401, each
    // with one attempt, so the sum is exactly the allowed 100.
    void aHundredNodesOverFiveHundredModels()
    {
        EditorFixture fixture;
        fixture.models = Json::array();
        for (int id = 1; id <= 500; ++id)
            fixture.models.push_back(modelJson(id));
        Json plan = Json::array();
        for (int node = 0; node < 100; ++node)
            plan.push_back(nodeJson(500 - node));
        auto model = fixture.chain(plan);
        QVERIFY(model->data());
        QCOMPARE(model->data()->size(), 500);
        Json configuration;
        QVERIFY(failuresOf(*model, &configuration).isEmpty());
        QCOMPARE(configuration["route_plan"].size(), size_t(100));
    }

    // The editor asks for 100 rows but has to count pages by the size in the answer: 5 rows at 2
    // per page make three pages. Counting by the requested size would stop after the first.
    void modelsAreReadByTheAnsweredPageSize()
    {
        EditorFixture fixture;
        // A service that caps its pages at 2 rows: 5 models on three pages,
        // the second repeating an id of the first.
        fixture.service.on("GET", kModels, [](const RecordedRequest &request) {
            const int page = request.queryValue(QStringLiteral("page")).toInt();
            Json items = Json::array();
            if (page == 1)
                items = Json::array({modelJson(1), modelJson(2)});
            else if (page == 2)
                items = Json::array({modelJson(2), modelJson(3)});
            else if (page == 3)
                items = Json::array({modelJson(4)});
            return FakeService::envelope(pageOf(items, 5, page, 2));
        });
        auto first = std::make_unique<OrvikConfigurationEditorModel>(fixture.repository, OrvikConfigurationKind::RouteChains,
                                                                     std::nullopt, &fixture.cache);
        auto second = std::make_unique<OrvikConfigurationEditorModel>(
            fixture.repository, OrvikConfigurationKind::RouteChains, std::nullopt, &fixture.cache);
        // The first load is held and awaited last, so the second editor asks for the models while
        // the first load has not yet been awaited.
        auto loading = first->refresh();
        runTask(second->refresh());
        runTask(std::move(loading));
        QVERIFY(first->data() && second->data());
        const QList<OrvikConfigurationItem> loaded = *first->data();
        QStringList ids;
        for (const OrvikConfigurationItem &item : loaded)
            ids.append(item.id().value());
        // The pages hold five rows, but model 2 occurs twice and is kept once, at its first
        // position.
        QCOMPARE(ids, (QStringList{"1", "2", "3", "4"}));
        QCOMPARE(second->data()->size(), 4);
        const QList<RecordedRequest> sent = fixture.service.takeRequests();
        // Both editors share one read of three pages.
        QCOMPARE(sent.size(), 3);
        QCOMPARE(sent.at(0).rawQuery, QByteArray("page=1&page_size=100&keyword="));
        QCOMPARE(sent.at(2).queryValue(QStringLiteral("page")), QStringLiteral("3"));
    }

    // Calls readModels() directly, without an editor or a cache, so each call reads from the
    // service again. The total promises five pages, but the second is empty and ends the reading
    // after two requests.
    void readingStopsOnAnEmptyPageAndChecksTheEcho()
    {
        EditorFixture fixture;
        fixture.service.on("GET", kModels, [](const RecordedRequest &request) {
            const int page = request.queryValue(QStringLiteral("page")).toInt();
            return FakeService::envelope(pageOf(page == 1 ? Json::array({modelJson(1)}) : Json::array(), 500, page, 100));
        });
        QCOMPARE(runTask(OrvikConfigurationEditorModel::readModels(&fixture.repository)).size(), 1);
        QCOMPARE(fixture.service.takeRequests().size(), 2);

        // This fixed answer says page 1 whatever is asked. A total of 300 at 100 per page makes
        // the reader go on to page 2, where the wrong page number is noticed and refused.
        fixture.service.on("GET", kModels, FakeService::envelope(pageOf(Json::array({modelJson(1)}), 300, 1, 100)));
        QCOMPARE(runTaskExpectingFailure<FormatFailure>(OrvikConfigurationEditorModel::readModels(&fixture.repository))
                     .message(),
                 QStringLiteral("模型列表分页响应无效"));
    }

    // For a model, refresh() gives an empty list and sends no request. The list is present but
    // empty, which differs from one that has not been loaded.
    void aModelEditorLoadsNothing()
    {
        EditorFixture fixture;
        auto model = fixture.definition();
        runTask(model->refresh());
        QVERIFY(model->data() && model->data()->isEmpty());
        QVERIFY(fixture.service.requests().isEmpty());
    }

    // A failed load is kept in error() with the service's message. The stored node would be valid
    // otherwise, but without a list its model cannot be confirmed, so validation fails under the
    // model key.
    void aFailedLoadFailsEveryNode()
    {
        EditorFixture fixture;
        fixture.service.on("GET", kModels, FakeService::failure(500, 50000, QStringLiteral("模型服务异常")));
        auto model = fixture.chain();
        QCOMPARE(model->error(), std::optional<QString>(QStringLiteral("模型服务异常")));
        QCOMPARE(keysOf(failuresOf(*model)), QStringList{QStringLiteral("node.0.model")});
    }
};

// The guiless main starts a QCoreApplication, which is enough for signals and network access
// without widgets. The moc file is included below because the Q_OBJECT class is declared in this
// source file.
QTEST_GUILESS_MAIN(ConfigurationEditorTest)
#include "tst_configuration_editor.moc"
