/*
 * Runs a period and a stubbed HTTP reply through the analytics data layer and checks what comes
 * out: a filled OrvikDashboard, or a failure with an exact message. The parsing tests hand a
 * changed copy of the reply straight to OrvikDashboard::fromJson, while the loading tests go
 * through a fixture that chains a fake service, an HTTP client and the repository. In the loading
 * tests a reply has to be registered for the path before the load starts, since the load runs to
 * its end inside the call. Qt Test runs a slot once for each row that its _data slot adds.
 */
#include "analytics/data/dashboard_data.h"
#include "analytics/data/dashboard_period.h"
#include "analytics/data/orvik_dashboard.h"
#include "foundation/api_failure.h"
#include "foundation/failure.h"
#include "foundation/failure_message.h"
#include "foundation/http_api_client.h"
#include "dashboard_replies.h"
#include "support/fake_service.h"
#include "support/task_runner.h"

#include <QTest>

#include <initializer_list>
#include <optional>

using namespace quorvine::analytics;
using namespace quorvine::foundation;
using namespace quorvine::testing;

namespace {

// Used both to register the stubbed route and to check the recorded request, so the two can't
// drift apart.
const QString kPath = QStringLiteral("/api/data-analysis/orvik/dashboard");

//! `reply` with the value at `pointer` replaced, or removed when `value` is none.
Json changed(const QString &pointer, const std::optional<Json> &value)
{
    Json reply = wholeReply();
    // A JSON pointer names a value by its path from the root, and a non-empty one has to start
    // with a slash or parsing it throws.
    const Json::json_pointer at(pointer.toStdString());
    if (value) {
        reply[at] = *value;
    } else {
        // Removal goes through the parent because a value can't erase itself:
        // "/kpi/range_paid_amount" erases the key "range_paid_amount" from the object at "/kpi".
        // For a one-step pointer such as "/conversion_funnel" the parent pointer is empty and
        // means the whole reply.
        Json &parent = reply[at.parent_pointer()];
        parent.erase(at.back());
    }
    return reply;
}

// Turns the parser's outcome into one comparable string: the message of a FormatFailure, or an
// empty string when the reply was accepted. An exception of another type isn't caught here and
// fails the calling test.
QString formatMessage(const Json &reply)
{
    try {
        OrvikDashboard::fromJson(reply);
    } catch (const FormatFailure &failure) {
        return failure.message();
    }
    return QString();
}

// One service, client and data layer per test or row, so no route or recorded request carries
// over. The order of the members matters: the client needs the address of a running service and
// the data layer needs the client, and destruction runs the other way round.
struct DashboardFixture
{
    FakeService service;
    HttpApiClient client{service.baseUrl()};
    DashboardData data{client};

    // Blocks until the task is done and hands back its result; a failure of the task comes out of
    // this call as an exception.
    OrvikDashboard load(DashboardPeriod period) { return runTask(data.repository().load(period)); }
};

} // namespace

// Qt Test keeps row values by meta type, so these optionals have to be declared before a column
// can hold them. The macro has to stand at global scope, outside the unnamed namespace above.
Q_DECLARE_METATYPE(std::optional<int>)
Q_DECLARE_METATYPE(std::optional<Json>)

class DashboardTest : public QObject
{
    Q_OBJECT

private slots:
    void periodValidity_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<std::optional<int>>("month");
        QTest::addColumn<std::optional<int>>("day");
        QTest::addColumn<bool>("valid");
        // A typed empty optional, because the type streamed into a row has to match its column
        // exactly and std::nullopt has a type of its own.
        const std::optional<int> none;
        // 2000 is divisible by 400 and so a leap year, which makes February 29 valid at the very
        // start of the range; 2001 below refuses the same day.
        QTest::newRow("leap day of 2000") << 2000 << std::optional(2) << std::optional(29) << true;
        QTest::newRow("first year, whole") << 2000 << none << none << true;
        QTest::newRow("last year, december 31") << 2099 << std::optional(12) << std::optional(31) << true;
        QTest::newRow("whole month") << 2026 << std::optional(3) << none << true;
        QTest::newRow("february 29 of 2001") << 2001 << std::optional(2) << std::optional(29) << false;
        QTest::newRow("april 31") << 2026 << std::optional(4) << std::optional(31) << false;
        QTest::newRow("day 0") << 2026 << std::optional(4) << std::optional(0) << false;
        QTest::newRow("a day without a month") << 2026 << none << std::optional(1) << false;
        // This row and the next sit one year outside either end of the range, 2000 to 2099.
        QTest::newRow("1999") << 1999 << none << none << false;
        QTest::newRow("2100") << 2100 << none << none << false;
        QTest::newRow("month 0") << 2026 << std::optional(0) << none << false;
        QTest::newRow("month 13") << 2026 << std::optional(13) << none << false;
    }

    void periodValidity()
    {
        QFETCH(int, year);
        QFETCH(std::optional<int>, month);
        QFETCH(std::optional<int>, day);
        QFETCH(bool, valid);
        try {
            const DashboardPeriod period(year, month, day);
            // Reached when the constructor accepted the values, so a row marked invalid fails
            // here. The handler below makes the opposite check, which means neither outcome can
            // pass unnoticed.
            QVERIFY(valid);
            QCOMPARE(period.year(), year);
            QCOMPARE(period.month(), month);
            QCOMPARE(period.day(), day);
        } catch (const ArgumentFailure &failure) {
            QVERIFY(!valid);
            // One message covers each kind of refusal: a bad year, month or day, and a day given
            // without a month.
            QCOMPARE(failure.message(), QStringLiteral("请选择 2000\u20132099 年内的有效日期"));
        }
    }

    void periodTexts_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<std::optional<int>>("month");
        QTest::addColumn<std::optional<int>>("day");
        QTest::addColumn<QByteArray>("query");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("days");
        const std::optional<int> none;
        // A period without a month has no month length to report, so daysInMonth() gives 0. The
        // query leaves out month and day instead of sending them as null.
        QTest::newRow("year") << 2026 << none << none << QByteArray(R"({"year":2026})")
                              << QStringLiteral("2026 年 · 全年") << 0;
        QTest::newRow("month") << 2026 << std::optional(3) << none << QByteArray(R"({"year":2026,"month":3})")
                               << QStringLiteral("2026 年 3 月") << 31;
        // The last column is the length of the month that holds the day, so March 8 still expects
        // 31.
        QTest::newRow("day") << 2026 << std::optional(3) << std::optional(8)
                             << QByteArray(R"({"year":2026,"month":3,"day":8})") << QStringLiteral("2026 年 3 月 8 日")
                             << 31;
        QTest::newRow("december") << 2026 << std::optional(12) << none << QByteArray(R"({"year":2026,"month":12})")
                                  << QStringLiteral("2026 年 12 月") << 31;
        // 2024 is a leap year by the rule of four, while 2000 further down needs the rule of 400;
        // 2026 gives the ordinary 28.
        QTest::newRow("february of a leap year") << 2024 << std::optional(2) << none
                                                 << QByteArray(R"({"year":2024,"month":2})")
                                                 << QStringLiteral("2024 年 2 月") << 29;
        QTest::newRow("february") << 2026 << std::optional(2) << none << QByteArray(R"({"year":2026,"month":2})")
                                  << QStringLiteral("2026 年 2 月") << 28;
        QTest::newRow("february of 2000")
            << 2000 << std::optional(2) << none << QByteArray(R"({"year":2000,"month":2})")
            << QStringLiteral("2000 年 2 月") << 29;
    }

    void periodTexts()
    {
        QFETCH(int, year);
        QFETCH(std::optional<int>, month);
        QFETCH(std::optional<int>, day);
        QFETCH(QByteArray, query);
        QFETCH(QString, label);
        QFETCH(int, days);
        const DashboardPeriod period(year, month, day);
        // The dumped text is compared byte for byte, so the order year, month, day and the absence
        // of spaces are part of what is checked.
        QCOMPARE(QByteArray::fromStdString(period.toQuery().dump()), query);
        QCOMPARE(period.label(), label);
        QCOMPARE(period.daysInMonth(), days);
    }

    void loadsThePeriodsDashboard_data()
    {
        QTest::addColumn<std::optional<int>>("month");
        QTest::addColumn<std::optional<int>>("day");
        QTest::addColumn<QByteArray>("query");
        QTest::newRow("year") << std::optional<int>() << std::optional<int>() << QByteArray("year=2026");
        QTest::newRow("day") << std::optional(3) << std::optional(8) << QByteArray("year=2026&month=3&day=8");
    }

    void loadsThePeriodsDashboard()
    {
        QFETCH(std::optional<int>, month);
        QFETCH(std::optional<int>, day);
        QFETCH(QByteArray, query);
        DashboardFixture fixture;
        // The route has to exist before the load, which sends its request and waits for the answer
        // within one call.
        fixture.service.on("GET", kPath, FakeService::envelope(wholeReply()));

        const OrvikDashboard dashboard = fixture.load(DashboardPeriod(2026, month, day));

        const QList<RecordedRequest> sent = fixture.service.takeRequests();
        // A failed comparison leaves the test function, so checking the count first keeps at(0)
        // within the list. It also proves that one load sends one request.
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.at(0).method, QByteArray("GET"));
        QCOMPARE(sent.at(0).path, kPath);
        // The raw query is compared, so the order of the parameters counts as well; for a whole
        // year it is just "year=2026".
        QCOMPARE(sent.at(0).rawQuery, query);
        QCOMPARE(dashboard.kpi.totalUsers, 1200);
        QCOMPARE(dashboard.kpi.totalDailyAverageNewUsers, 12.0);
        QCOMPARE(dashboard.kpi.rangePaidAmount, 1999.99);
        QCOMPARE(dashboard.kpi.rangePaidAmountPerUser, 222.22);
        // The counts of the generated reply run from 1 in reading order, each
        // share a quarter above the next count.
        QCOMPARE(dashboard.userProfile.genderDistribution.maleUsersPercentage, 2.25);
        // The three gender counts are 1, 2 and 3, so the count after the unknown users is 4 and
        // their share is 4.25. The run goes on across the groups: 4 known marital statuses, 8
        // married, share 9.25, then 9 known ages. A field read from a neighbouring key would show
        // another number.
        QCOMPARE(dashboard.userProfile.genderDistribution.unknownUsersPercentage, 4.25);
        QCOMPARE(dashboard.userProfile.marriedDistribution.knownUsers, 4);
        QCOMPARE(dashboard.userProfile.marriedDistribution.marriedUsers, 8);
        QCOMPARE(dashboard.userProfile.marriedDistribution.marriedUsersPercentage, 9.25);
        QCOMPARE(dashboard.userProfile.ageDistribution.knownUsers, 9);
        QCOMPARE(dashboard.userProfile.ageDistribution.over50Users, 16);
        // The 50 here, the 60 login users and the index 2.0 below stand outside the running
        // counts.
        QCOMPARE(dashboard.userOriginAndPayment.rangeVisitUsers, 50);
        QCOMPARE(dashboard.userOriginAndPayment.visitOrigin.rangeSpontaneousUsers, 17);
        QCOMPARE(dashboard.userOriginAndPayment.payment.rangeUnpaidUsersPercentage, 27.25);
        QCOMPARE(dashboard.userOriginAndPayment.virusIndex.rangeVirusIndex, 2.0);
        QCOMPARE(dashboard.conversionFunnel.rangeLoginUsers, 60);
        QCOMPARE(dashboard.conversionFunnel.homePagePart.rangeLoginUsers, 27);
        QCOMPARE(dashboard.conversionFunnel.homePagePart.rangeUploadHdAvatarUsers, 28);
        QCOMPARE(dashboard.conversionFunnel.improveAvatarPart.rangeInviteForBargainUsers, 42);
        QCOMPARE(dashboard.conversionFunnel.improveAvatarPart.rangeInviteForBargainUsersPercentage, 43.25);
    }

    void refusesBadValues_data()
    {
        QTest::addColumn<QString>("pointer");
        QTest::addColumn<std::optional<Json>>("value");
        QTest::addColumn<QString>("message");
        // The placeholder takes the bare key, not the path to it: "range_paid_amount" rather than
        // "/kpi/range_paid_amount".
        const QString decimal = QStringLiteral("接口字段 %1 必须为有限数值");
        const QString integer = QStringLiteral("接口字段 %1 必须为整数");
        const QString object = QStringLiteral("接口对象格式不正确");

        // An empty message marks a value that has to be accepted. Whole numbers, zero and
        // negatives all pass for a decimal field.
        QTest::newRow("decimal 0") << "/kpi/range_paid_amount" << std::optional<Json>(0) << QString();
        QTest::newRow("decimal 12") << "/kpi/range_paid_amount" << std::optional<Json>(12) << QString();
        QTest::newRow("decimal negative real") << "/kpi/range_paid_amount" << std::optional<Json>(-0.5) << QString();
        QTest::newRow("decimal as text")
            << "/kpi/range_paid_amount" << std::optional<Json>("12.5") << decimal.arg("range_paid_amount");
        QTest::newRow("decimal null")
            << "/kpi/range_paid_amount" << std::optional<Json>(nullptr) << decimal.arg("range_paid_amount");
        QTest::newRow("decimal true")
            << "/kpi/range_paid_amount" << std::optional<Json>(true) << decimal.arg("range_paid_amount");
        QTest::newRow("decimal absent") << "/kpi/range_paid_amount" << std::optional<Json>() << decimal.arg("range_paid_amount");
        // A count has to be written as an integer in the JSON: 12.0 is refused although its value
        // is whole.
        QTest::newRow("integer 12.0")
            << "/kpi/total_users" << std::optional<Json>(12.0) << integer.arg("total_users");
        QTest::newRow("integer 12.5")
            << "/kpi/total_users" << std::optional<Json>(12.5) << integer.arg("total_users");
        // 2^63 is 9223372036854775808, one more than a signed 64-bit integer can hold, so it is
        // refused instead of wrapping to a negative count.
        QTest::newRow("integer 2^63")
            << "/kpi/total_users" << std::optional<Json>(std::uint64_t(1) << 63) << integer.arg("total_users");
        QTest::newRow("integer as text")
            << "/user_profile/age_distribution/over50_users" << std::optional<Json>("3")
            << integer.arg("over50_users");
        QTest::newRow("dropped count still required")
            << "/user_profile/gender_distribution/male_users" << std::optional<Json>() << integer.arg("male_users");
        QTest::newRow("dropped count of the wrong type")
            << "/user_profile/gender_distribution/female_users" << std::optional<Json>(1.5)
            << integer.arg("female_users");
        QTest::newRow("dropped stage share still required")
            << "/conversion_funnel/home_page_part/range_login_users_percentage" << std::optional<Json>()
            << decimal.arg("range_login_users_percentage");
        // A wrong or absent nested object gives a message that names no key, unlike the messages
        // for single fields.
        QTest::newRow("nested list") << "/user_profile/age_distribution" << std::optional<Json>(Json::array())
                                     << object;
        QTest::newRow("nested null") << "/user_origin_and_payment/virus_index" << std::optional<Json>(nullptr)
                                     << object;
        QTest::newRow("nested absent") << "/conversion_funnel" << std::optional<Json>() << object;
    }

    void refusesBadValues()
    {
        QFETCH(QString, pointer);
        QFETCH(std::optional<Json>, value);
        QFETCH(QString, message);
        Json reply = changed(pointer, value);
        // A later bad key must not win; on a valid reply it is the one that fails.
        const Json::json_pointer late("/conversion_funnel/improve_avatar_part/range_invite_for_bargain_users_percentage");
        const QString lateMessage = QStringLiteral("接口字段 range_invite_for_bargain_users_percentage 必须为有限数值");
        // In the row that removes the whole funnel this key is gone. Writing through the pointer
        // would then create the missing objects again and undo what the row sets up.
        if (reply.contains(late))
            reply[late] = "late";
        // With two bad keys in the reply, the message has to belong to the earlier one. For an
        // accepted value the late key is the sole bad one, so its message proves that parsing got
        // past the value under test.
        QCOMPARE(formatMessage(reply), message.isEmpty() ? lateMessage : message);
        if (message.isEmpty()) {
            // With the late key valid again, the same reply has to parse to its end, which
            // formatMessage reports as an empty string.
            reply[late] = 1;
            QCOMPARE(formatMessage(reply), QString());
        }
    }

    void refusesDataThatIsNoObject_data()
    {
        QTest::addColumn<QByteArray>("body");
        // Each body carries code 200, so the refusal comes from the shape of `data` and not from a
        // failed call.
        QTest::newRow("null") << QByteArray(R"({"code":200,"data":null})");
        QTest::newRow("absent") << QByteArray(R"({"code":200})");
        QTest::newRow("list") << QByteArray(R"({"code":200,"data":[]})");
        QTest::newRow("text") << QByteArray(R"({"code":200,"data":"kpi"})");
    }

    void refusesDataThatIsNoObject()
    {
        QFETCH(QByteArray, body);
        DashboardFixture fixture;
        fixture.service.on("GET", kPath, FakeReply::raw(200, body, "application/json"));
        const auto failure =
            runTaskExpectingFailure<FormatFailure>(fixture.data.repository().load(DashboardPeriod(2026)));
        QCOMPARE(failure.message(), QStringLiteral("接口对象格式不正确"));
    }

    void aNumberPastDoubleFailsAsUnreadable()
    {
        DashboardFixture fixture;
        QByteArray body = QByteArray::fromStdString(Json{{"code", 200}, {"data", wholeReply()}}.dump());
        // The replacement works on the dumped text because 1e400 is beyond the largest double,
        // about 1.8e308, and so can't be put into a Json number. It relies on the dump writing no
        // space after the colon.
        body.replace("\"range_paid_amount\":1999.99", "\"range_paid_amount\":1e400");
        // A replacement that finds no match leaves the body as it was, so this confirms that the
        // large number is really in it.
        QVERIFY(body.contains("1e400"));
        fixture.service.on("GET", kPath, FakeReply::raw(200, body, "application/json"));
        std::exception_ptr failure;
        try {
            fixture.load(DashboardPeriod(2026));
        } catch (const std::exception &) {
            // Keeps the exception alive after the handler ends, so that failureMessage can turn it
            // into text. Its exact type is left open; the text shown to the user is what counts.
            failure = std::current_exception();
        }
        QVERIFY(failure);
        QCOMPARE(failureMessage(failure), QStringLiteral("请联系管理员"));
    }

    void serviceFailuresPassUnchanged()
    {
        DashboardFixture fixture;
        fixture.service.on("GET", kPath, FakeService::failure(403, 40300, QStringLiteral("没有看板权限")));
        // The failure has to arrive as an ApiFailure with the service's own text, HTTP status and
        // code, not reworded on its way through the repository.
        const auto failure = runTaskExpectingFailure<ApiFailure>(fixture.data.repository().load(DashboardPeriod(2026)));
        QCOMPARE(failure.message(), QStringLiteral("没有看板权限"));
        QCOMPARE(failure.status(), std::optional<int>(403));
        QCOMPARE(failure.code(), std::optional<qint64>(40300));
    }
};

// Starts a QCoreApplication, which supplies an event loop without needing a display. The moc
// include that follows is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(DashboardTest)
#include "tst_dashboard.moc"
