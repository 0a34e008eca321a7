/*
 * Drives the model price section on a real window against a fake HTTP service and checks what
 * appears on screen, what is reported to the host and what reaches the service. The fixture serves
 * a canned version list, builds the section over a real client and repository, and records the two
 * callbacks the section makes. Tests then find widgets by key, click through the revision or
 * cancel flow, and answer or close the admin password prompt. Loading and submitting finish
 * through the event loop, so a test has to wait for the first keyed widget before it touches
 * anything else.
 */
#include "foundation/components/buttons/app_button.h"
#include "foundation/components/fields/app_text_field.h"
#include "foundation/components/panels/collapsible_section.h"
#include "foundation/async/refused.h"
#include "foundation/http_api_client.h"
#include "projects/data/repositories/remote_orvik_configuration_repository.h"
#include "projects/ui/configuration/orvik_form.h"
#include "projects/ui/configuration/orvik_model_price_section.h"
#include "support/admin_password.h"
#include "support/fake_scheduler.h"
#include "support/fake_service.h"
#include "support/screen_driver.h"
#include "support/screen_window.h"
#include "support/task_runner.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>

using namespace quorvine::foundation;
using namespace quorvine::projects;
using namespace quorvine::testing;

namespace {

// The 1 is the model id and has to match the id of the item built in the fixture, or the section's
// load would miss this route.
const QString pricesPath = QStringLiteral("/api/projects/orvik/models/1/prices");

// One rule with two kinds of rate: the first is qualified by a modality and the second by a tool
// code, so both label forms ("输入 · TEXT" and "SEARCH · web") come out of a single version. The
// null schedule is what the overview shows as 全天.
Json rules()
{
    return Json::parse(R"({"rules":[{"key":"standard","when":{"service_tier":["STANDARD"]},"schedule":null,
        "rates":[{"cost_type":"INPUT","modality":"TEXT","unit_price":"2","unit_size":"1000000","unit":"TOKEN"},
                 {"cost_type":"SEARCH","tool_code":"web","unit_price":"0.5","unit_size":"1","unit":"CALL"}]}]})");
}

// Both ends of the period are Json rather than strings so that a caller can pass nullptr for an
// open end. The name is derived from the id: "7" gives "v7".
Json version(const std::string &id, const std::string &status, Json from, Json to)
{
    return Json{{"id", id},        {"name", "v" + id},           {"status", status},
                {"price_config", rules()}, {"effective_from", std::move(from)}, {"effective_to", std::move(to)}};
}

// Member order matters here. The client takes its address from the service, and the section is
// built on the repository and clock; since members are destroyed in reverse, the window goes
// before the clock, repository, client and service.
struct Section
{
    explicit Section(Json versions, bool writable = true, std::string status = "ENABLED")
    {
        // Reads the reply member at request time instead of capturing a fixed answer, so a test
        // can assign a new reply and have the next load receive it.
        service.on("GET", pricesPath, [this](const RecordedRequest &) { return reply; });
        reply = FakeService::envelope(std::move(versions));
        // Accepts any submission by default; a test that needs a refusal registers the same
        // pattern again with a failure.
        service.on("POST", QStringLiteral("/api/projects/orvik/*"), FakeService::envelope());
        const OrvikConfigurationItem item = OrvikConfigurationItem::fromJson(
            Json{{"id", "1"}, {"provider", "p"}, {"model_id", "m"}, {"status", status}});
        section = new OrvikModelPriceSection(
            repository, item, writable,
            [this]() {
                // Lets a test tell an accepted revision (1) from a cancelled or refused one (0).
                ++changes;
                return nothingToDo();
            },
            [this](bool busy) { busyReports.append(busy); }, clock);
        window.home->setLayout(new QVBoxLayout);
        // Adding the widget to the layout gives it to the home widget as its parent, so the
        // section pointer kept by the fixture does not own it.
        window.home->layout()->addWidget(section);
    }

    // Searches afresh on each call. Tests read a null result as "not on screen", which is how the
    // absence of a button is checked.
    QWidget *find(const QString &key) const { return visibleByKey<QWidget>(window.root.get(), key); }

    FakeReply reply = FakeService::envelope(Json::array());
    FakeService service;
    HttpApiClient client{service.baseUrl()};
    RemoteOrvikConfigurationRepository repository{client};
    FakeClock clock;
    ScreenWindow window;
    OrvikModelPriceSection *section = nullptr;
    int changes = 0;
    // Keeps the whole sequence rather than the last value, so a repeated or missing report shows
    // up as well as a wrong final state.
    QList<bool> busyReports;
};

} // namespace

// Qt Test runs the private slots as tests and calls a slot's _data partner first to fill its rows.
// Apart from the label test, each test builds its own fixture, so no replies or counters carry
// over.
class ModelPriceSectionTest : public QObject
{
    Q_OBJECT

private slots:
    void instantLabels_data()
    {
        // The column holds raw JSON text, quotes included, so that null arrives as a JSON null and
        // not as the string "null".
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("label");
        QTest::newRow("null") << QByteArray("null") << "持续生效";
        // Labels are in UTC+8: 16:00 on the 4th plus eight hours is 00:00 on the 5th, so the date
        // changes too.
        QTest::newRow("utc midnight before") << QByteArray(R"("2026-11-04T16:00:00Z")") << "2026-11-05 00:00:00";
        // The value already carries +08:00, so its clock time must come out unchanged; adding
        // eight hours again would give 16:30:05.
        QTest::newRow("offset") << QByteArray(R"("2026-11-05T08:30:05+08:00")") << "2026-11-05 08:30:05";
    }

    void instantLabels()
    {
        QFETCH(QByteArray, value);
        QFETCH(QString, label);
        QCOMPARE(orvikInstantLabel(Json::parse(value.toStdString())), label);
    }

    void theOverviewShowsTheVersionsAndTheirRules()
    {
        // Version 6 ends at the instant version 7 begins, so one is current and the other is
        // history.
        Section section(Json::array({version("7", "ENABLED", "2026-11-04T16:00:00Z", nullptr),
                                     version("6", "DISABLED", "2026-01-01T00:00:00Z", "2026-11-04T16:00:00Z")}));
        QTRY_VERIFY(section.find(QStringLiteral("price-overview")));
        auto *period = qobject_cast<QLabel *>(section.find(QStringLiteral("price-version-7")));
        QCOMPARE(period->text(), QStringLiteral("v7\n2026-11-05 00:00:00 → 持续生效（北京时间）"));
        QVERIFY(section.find(QStringLiteral("price-rule-standard")));
        QStringList texts;
        // The labels inside a rule are matched by their text, which keeps the test independent of
        // their order and nesting.
        for (QLabel *label : section.find(QStringLiteral("price-rule-standard"))->findChildren<QLabel *>())
            texts.append(label->text());
        QVERIFY(texts.contains(QStringLiteral("适用条件：{\"service_tier\":[\"STANDARD\"]}\n适用时段：全天")));
        QVERIFY(texts.contains(QStringLiteral("输入 · TEXT")));
        QVERIFY(texts.contains(QStringLiteral("SEARCH · web")));
        QVERIFY(texts.contains(QStringLiteral("2 元 / 1000000 TOKEN")));
        auto *history = qobject_cast<CollapsibleSection *>(section.find(QStringLiteral("price-history")));
        QVERIFY(history);
        // The title is drawn by a label inside the button, so the text is read from that child.
        auto *historyTitle = history->titleButton()->findChild<QLabel *>();
        QVERIFY(historyTitle);
        // The count is 1 because only the disabled version 6 is history; the enabled version 7 is
        // not counted.
        QCOMPARE(historyTitle->text(), QStringLiteral("历史版本（1）"));
        QVERIFY(!history->expanded());
        QVERIFY(section.find(QStringLiteral("price-revise")));
        QCOMPARE(section.section->frame()->footnote(),
                 QStringLiteral("人民币计价。调价会新增一版并单独提交，已结算的调用不受影响。"));
    }

    void readersAndDeprecatedModels_data()
    {
        QTest::addColumn<bool>("writable");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("cancel");
        QTest::newRow("reader") << false << "ENABLED" << false;
        // A deprecated model still lets a writer cancel a pending schedule, although its prices
        // are otherwise read-only.
        QTest::newRow("deprecated writer") << true << "DEPRECATED" << true;
        QTest::newRow("writer") << true << "ENABLED" << true;
    }

    void readersAndDeprecatedModels()
    {
        QFETCH(bool, writable);
        QFETCH(QString, status);
        QFETCH(bool, cancel);
        Section section(Json::array({version("7", "ENABLED", nullptr, nullptr),
                                     version("8", "SCHEDULED", "2099-01-01T00:00:00Z", nullptr)}),
                        writable, status.toStdString());
        QTRY_VERIFY(section.find(QStringLiteral("price-overview")));
        // Holds for all three rows, but not for one reason: the plain writer is denied a revision
        // because version 8 is already scheduled, as the overview test offers the button when
        // nothing is pending.
        QVERIFY(!section.find(QStringLiteral("price-revise")));
        QCOMPARE(bool(section.find(QStringLiteral("price-cancel-schedule"))), cancel);
        const bool deprecated = status == QStringLiteral("DEPRECATED");
        // True for the plain writer row alone: the reader fails the first condition and the
        // deprecated writer the second.
        QCOMPARE(bool(section.find(QStringLiteral("price-scheduled-note"))), writable && !deprecated);
        if (deprecated)
            QCOMPARE(section.section->frame()->footnote(), QStringLiteral("已废弃模型的价格只读。"));
    }

    void aFailedLoadOffersARetry()
    {
        Section section(Json::array());
        section.reply = FakeService::failure(500, 50000, QStringLiteral("价格服务不可用"));
        // The fixture started with a good reply, so a second load is run by hand to meet the
        // failure set just above.
        runTask(section.section->model()->refresh());
        QTRY_VERIFY(section.find(QStringLiteral("price-retry")));
        QCOMPARE(qobject_cast<QLabel *>(section.find(QStringLiteral("price-load-error")))->text(),
                 QStringLiteral("价格服务不可用"));
        // Has to be set before the click, because the handler picks up the reply when the retry's
        // request arrives.
        section.reply = FakeService::envelope(Json::array());
        clickKey(section.window, QStringLiteral("price-retry"));
        QTRY_VERIFY(section.find(QStringLiteral("price-overview")));
        // An empty list counts as a successful load: the overview appears with its own "none"
        // marker instead of an error.
        QVERIFY(section.find(QStringLiteral("price-none")));
    }

    void revisions_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("toast");
        // An empty start means the price applies at once; a filled one books it for later, and the
        // success message differs accordingly.
        QTest::newRow("at once") << "" << "价格已更新";
        QTest::newRow("scheduled") << "2099-01-01 00:00" << "调价已预约";
    }

    void revisions()
    {
        QFETCH(QString, start);
        QFETCH(QString, toast);
        Section section(Json::array());
        QTRY_VERIFY(section.find(QStringLiteral("price-revise")));
        clickKey(section.window, QStringLiteral("price-revise"));
        QTRY_VERIFY(section.find(QStringLiteral("price-config-json")));
        auto *price = qobject_cast<AppTextField *>(section.find(QStringLiteral("price-config-json")));
        QVERIFY(price->multiline());
        // The template leaves every price to fill in.
        QString filled = price->text();
        filled.replace(QStringLiteral("\"unit_price\": \"\""), QStringLiteral("\"unit_price\": \"1\""));
        // Guards the replacement above, which depends on the template's exact spacing. Without a
        // match the text would stay unfilled and the later submit would fail for an unrelated
        // reason.
        QVERIFY(filled != price->text());
        // An invalid configuration is refused under the field without a prompt.
        price->plainTextEdit()->setPlainText(QStringLiteral("{"));
        clickKey(section.window, QStringLiteral("price-submit"));
        QVERIFY(section.section->fieldErrors().contains(QStringLiteral("price")));
        QVERIFY(price->errorText().has_value());
        QVERIFY(!adminPasswordShown(section.window));
        price->plainTextEdit()->setPlainText(filled);
        // Editing the text is enough to clear the field error; no second submit is needed.
        QVERIFY(!section.section->fieldErrors().contains(QStringLiteral("price")));
        typeText(qobject_cast<AppTextField *>(section.find(QStringLiteral("price-effective-at")))->lineEdit(), start);
        clickKey(section.window, QStringLiteral("price-submit"));
        QTRY_VERIFY(adminPasswordShown(section.window));
        // The busy state starts while the prompt is still open, before a password is given, and it
        // locks the way back out of the form.
        QVERIFY(section.section->busy());
        QCOMPARE(section.busyReports, QList<bool>{true});
        QVERIFY(!section.find(QStringLiteral("price-back"))->isEnabled());
        answerAdminPassword(section.window);
        QTRY_COMPARE(section.window.toastTexts(QStringLiteral("success")), QStringList{toast});
        QCOMPARE(section.changes, 1);
        // The extra parentheses are needed because the preprocessor would otherwise split the
        // macro's arguments at the comma inside the braces.
        QCOMPARE(section.busyReports, (QList<bool>{true, false}));
        QTRY_VERIFY(section.find(QStringLiteral("price-overview")));
    }

    void aClosedPromptOrARefusalEndsTheBusyState()
    {
        Section section(Json::array());
        QTRY_VERIFY(section.find(QStringLiteral("price-revise")));
        clickKey(section.window, QStringLiteral("price-revise"));
        QTRY_VERIFY(section.find(QStringLiteral("price-submit")));
        auto *price = qobject_cast<AppTextField *>(section.find(QStringLiteral("price-config-json")));
        QString filled = price->text();
        // A price of zero passes the form's own check, since the submit below gets as far as the
        // password prompt.
        filled.replace(QStringLiteral("\"unit_price\": \"\""), QStringLiteral("\"unit_price\": \"0\""));
        price->plainTextEdit()->setPlainText(filled);
        clickKey(section.window, QStringLiteral("price-submit"));
        closeAdminPassword(section.window);
        QCOMPARE(section.busyReports, (QList<bool>{true, false}));
        QVERIFY(section.service.requests().size() >= 1);
        section.service.on("POST", QStringLiteral("/api/projects/orvik/*"),
                           FakeService::failure(400, 40001, QStringLiteral("价格规则无效")));
        // Submits again without refilling anything, which works because closing the prompt left
        // the form and its text in place.
        clickKey(section.window, QStringLiteral("price-submit"));
        answerAdminPassword(section.window);
        // Two attempts give two complete true/false pairs: the first ended by closing the prompt,
        // the second by the service's refusal.
        QTRY_COMPARE(section.busyReports, (QList<bool>{true, false, true, false}));
        QTRY_VERIFY(section.find(QStringLiteral("price-revision-error")));
        QCOMPARE(qobject_cast<QLabel *>(section.find(QStringLiteral("price-revision-error")))->text(),
                 QStringLiteral("价格规则无效"));
        // After a refusal the form stays open with the service's message, so the input can be
        // corrected and sent again.
        QVERIFY(section.find(QStringLiteral("price-config-json")));
        QCOMPARE(section.changes, 0);
        QVERIFY(section.window.toastTexts(QStringLiteral("success")).isEmpty());
    }

    void cancellingTheSchedule()
    {
        Section section(Json::array({version("8", "SCHEDULED", "2099-01-01T00:00:00Z", nullptr)}));
        QTRY_VERIFY(section.find(QStringLiteral("price-cancel-schedule")));
        clickKey(section.window, QStringLiteral("price-cancel-schedule"));
        answerAdminPassword(section.window);
        QTRY_COMPARE(section.window.toastTexts(QStringLiteral("success")), QStringList{QStringLiteral("预约已取消")});
        bool sent = false;
        // The POST route accepts any matching path, so the success message alone would not show
        // that the right version was disabled. The path carries the version id 8, not the model id
        // 1.
        for (const RecordedRequest &request : section.service.requests())
            sent = sent || request.path == QStringLiteral("/api/projects/orvik/prices/8/disable");
        QVERIFY(sent);
    }
};

// Widgets need a full application object, which this macro creates. The moc file is included below
// because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(ModelPriceSectionTest)
#include "tst_model_price_section.moc"
