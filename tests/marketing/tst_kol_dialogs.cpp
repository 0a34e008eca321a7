#include "foundation/async/task.h"
#include "foundation/components/fields/app_text_field.h"
#include "marketing/models/marketing_view_model.h"
#include "marketing/ui/kols/kol_rate_dialog.h"
#include "marketing_fixture.h"
#include "support/admin_password.h"
#include "support/screen_driver.h"
#include "support/screen_window.h"
#include "support/task_runner.h"

#include <QLineEdit>
#include <QTest>

#include <memory>

using namespace quorvine;
using namespace quorvine::foundation;
using namespace quorvine::marketing;
using namespace quorvine::testing;

namespace {

QCoro::Task<> openRate(QWidget *context, MarketingViewModel *model, Kol kol, std::shared_ptr<std::optional<bool>> result)
{
    auto showing = showKolRateDialog(context, model, std::move(kol));
    *result = co_await std::move(showing);
}

//! The rate dialog of one KOL over a writer's KOL list.
struct RateWorld
{
    explicit RateWorld(const Json &kolChanges = Json::object())
        : kol(Kol::fromJson(kolJson("12", kolChanges)))
    {
        fixture.answer("GET", "/kols", pageJson(Json::array({kolJson("12", kolChanges)})));
        OrvikMarketingArguments arguments;
        arguments.canRead = true;
        arguments.canWrite = true;
        model = std::make_unique<MarketingViewModel>(fixture.repository, std::move(arguments));
        detach(openRate(window.home, model.get(), kol, result), "rate dialog");
        QTRY_VERIFY(dialog());
    }

    KolRateDialog *dialog() const { return window.find<KolRateDialog>(QStringLiteral("kol-rate-dialog")); }
    AppTextField *field() const { return dialog()->rateField(); }
    void type(const QString &text) const
    {
        field()->lineEdit()->clear();
        if (!text.isEmpty())
            typeText(field()->lineEdit(), text);
    }
    void save() const { clickKey(window, QStringLiteral("kol-rate-save")); }

    ScreenWindow window;
    MarketingFixture fixture;
    Kol kol;
    std::unique_ptr<MarketingViewModel> model;
    std::shared_ptr<std::optional<bool>> result = std::make_shared<std::optional<bool>>();
};

} // namespace

class KolDialogsTest : public QObject
{
    Q_OBJECT

private slots:
    void rateStartsWithTheKolsRate_data()
    {
        QTest::addColumn<QString>("kolChanges");
        QTest::addColumn<QString>("shown");
        QTest::newRow("rated") << "{}" << "15";
        QTest::newRow("no rate") << R"({"commission_rate":null})" << "";
    }

    void rateStartsWithTheKolsRate()
    {
        QFETCH(QString, kolChanges);
        QFETCH(QString, shown);
        RateWorld world(Json::parse(kolChanges.toStdString()));
        QCOMPARE(world.field()->text(), shown);
    }

    void aBadRateAsksForNoPassword_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("error");
        QTest::newRow("empty") << "" << "请填写分成比例";
        QTest::newRow("above") << "101" << "分成比例须为 0～100 的整数";
    }

    void aBadRateAsksForNoPassword()
    {
        QFETCH(QString, typed);
        QFETCH(QString, error);
        RateWorld world;
        world.type(typed);
        world.save();
        QCOMPARE(world.field()->errorText(), std::optional<QString>(error));
        QVERIFY(!adminPasswordShown(world.window));
    }

    void aClosedPasswordLeavesTheDialogAsItWas()
    {
        RateWorld world;
        world.type(QStringLiteral("30"));
        world.save();
        closeAdminPassword(world.window);
        QVERIFY(world.dialog());
        QVERIFY(!world.dialog()->saving());
        QCOMPARE(world.field()->errorText(), std::nullopt);
        QCOMPARE(requestsWith(world.fixture.service, "PATCH").size(), 0);
    }

    void aSaveSendsTheTrimmedRateAndTheCurrentStatus()
    {
        RateWorld world(Json{{"status", "DISABLED"}});
        world.fixture.answer("PATCH", "/kols/12", Json());
        world.type(QStringLiteral(" 30 "));
        world.save();
        answerAdminPassword(world.window);
        QTRY_COMPARE(*world.result, std::optional<bool>(true));
        const Json sent = requestsWith(world.fixture.service, "PATCH").at(0).json();
        QVERIFY(sent.at("commission_rate") == Json(30));
        QVERIFY(sent.at("status") == Json("DISABLED"));
    }

    void aRefusedSaveShowsWhy_data()
    {
        QTest::addColumn<QString>("kolChanges");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<QString>("error");
        QTest::newRow("the service refuses") << "{}" << true << "分成比例已被修改";
        QTest::newRow("no status") << R"({"status":null})" << false << "无效的 KOL 状态";
    }

    void aRefusedSaveShowsWhy()
    {
        QFETCH(QString, kolChanges);
        QFETCH(bool, sent);
        QFETCH(QString, error);
        RateWorld world(Json::parse(kolChanges.toStdString()));
        world.fixture.answer("PATCH", "/kols/12", FakeService::failure(409, 40901, QStringLiteral("分成比例已被修改")));
        world.type(QStringLiteral("30"));
        world.save();
        answerAdminPassword(world.window);
        QTRY_COMPARE(world.field()->errorText(), std::optional<QString>(error));
        QVERIFY(world.dialog());
        QVERIFY(!world.dialog()->saving());
        QCOMPARE(requestsWith(world.fixture.service, "PATCH").size(), sent ? 1 : 0);
    }
};

QTEST_MAIN(KolDialogsTest)
#include "tst_kol_dialogs.moc"
