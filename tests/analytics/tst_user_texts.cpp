/*
 * Feeds fixed inputs to the money, payment summary, overview and tooltip placement code and
 * compares the answers with literal values, so no window is opened. A slot whose name has a twin
 * ending in _data runs once per row of that twin and reads the cells by column name. The overview
 * cases turn a reply into metrics and check their texts by position. The slots share no state, so
 * one can be run alone.
 */
#include "analytics/data/user_order.h"
#include "analytics/orvik_replies.h"
#include "analytics/ui/users/orvik_user_texts.h"
#include "analytics/ui/users/overview_metrics.h"
#include "analytics/ui/users/tooltip_position.h"

#include <QTest>

#include <limits>

using namespace quorvine::analytics;
using namespace quorvine::testing;

namespace {

// Picks the formatter money() calls for a row. Value and Badge both go to amount(); its second
// argument lowers the shortening threshold from 10,000,000 cents to 1,000,000 and keeps two
// decimals instead of one.
enum class Form { Compact, Value, Badge, Detail, Tokens };

} // namespace

// QTest stores the cells of a column through Qt's meta-type system, so both types are declared to
// it, at global scope as the macro requires.
Q_DECLARE_METATYPE(Form)
Q_DECLARE_METATYPE(OrvikNumber)

class UserTextsTest : public QObject
{
    Q_OBJECT

private slots:
    // Money is counted in cents, and both W and 万 mean 10,000 yuan, which is 1,000,000 cents.
    // Zeros at the end of the decimals are dropped: 1250 reads ¥12.5 and 1200 reads ¥12.
    void money_data()
    {
        QTest::addColumn<Form>("form");
        QTest::addColumn<OrvikNumber>("number");
        QTest::addColumn<QString>("text");
        // The explicit qint64(...) in the rows settles which alternative OrvikNumber holds; the
        // token rows depend on it, since std::get<qint64> throws on another one.
        const auto row = [](const char *name, Form form, OrvikNumber number, const char *text) {
            QTest::newRow(name) << form << number << QString::fromUtf8(text);
        };
        row("compact 1250", Form::Compact, qint64(1250), "¥12.5");
        row("compact 1200", Form::Compact, qint64(1200), "¥12");
        row("compact 0", Form::Compact, qint64(0), "¥0");
        row("compact 5", Form::Compact, qint64(5), "¥0.05");
        row("compact 100000", Form::Compact, qint64(100000), "¥1000");
        // One cent below the threshold keeps plain yuan and both decimals; the threshold itself is
        // already shortened.
        row("value below the threshold", Form::Value, qint64(9'999'999), "¥99999.99");
        row("value at the threshold", Form::Value, qint64(10'000'000), "¥10W");
        // The threshold goes by magnitude, and the minus sign follows the currency sign.
        row("value negative", Form::Value, qint64(-20'000'000), "¥-20W");
        row("value rounded", Form::Value, qint64(123'456'789), "¥123.5W");
        row("value 2,000,000", Form::Value, qint64(2'000'000), "¥20000");
        // The lowest qint64 has no positive counterpart, so negating it as an integer would
        // overflow. Divided by 1,000,000 it is -9223372036854.775808, which rounds to .8.
        row("value of the lowest integer", Form::Value, std::numeric_limits<qint64>::min(),
            "¥-9223372036854.8W");
        row("badge below the threshold", Form::Badge, qint64(999'999), "¥9999.99");
        row("badge at the threshold", Form::Badge, qint64(1'000'000), "¥1万");
        // An exact tie: 1,005,000 cents are 1.005万 and must round up. The double nearest to 1.005
        // lies slightly below it, so rounding that double to two decimals would give 1.00.
        row("badge rounded up", Form::Badge, qint64(1'005'000), "¥1.01万");
        row("badge 123,456,789", Form::Badge, qint64(123'456'789), "¥123.46万");
        // Reals carry fractions of a cent: 250.5 cents are 2.505 yuan, a tie that rounds up to
        // 2.51.
        row("badge of a real", Form::Badge, 250.5, "¥2.51");
        row("real cents", Form::Value, 12345.5, "¥123.46");
        row("real tie", Form::Compact, 0.5, "¥0.01");
        // 1e294 yuan in ten-thousands: every digit, no exponent.
        QTest::newRow("hostile real") << Form::Value << OrvikNumber(1e300)
                                      << QStringLiteral("¥1") + QString(294, QLatin1Char('0')) + QStringLiteral("W");
        row("hostile negative real", Form::Badge, -1e7, "¥-10万");
        // The detail form never shortens in these rows; it groups the thousands, which the compact
        // form does not (¥1,000 against ¥1000).
        row("detail", Form::Detail, qint64(123'456'789), "¥1,234,567.89");
        row("detail small", Form::Detail, qint64(99'900), "¥999");
        row("detail thousand", Form::Detail, qint64(100'000), "¥1,000");
        row("detail negative", Form::Detail, qint64(-123'456'700), "¥-1,234,567");
        row("detail real", Form::Detail, 12345.5, "¥123.46");
        row("tokens 9999", Form::Tokens, qint64(9999), "9999");
        // Token counts keep their one decimal even when it is zero, unlike money.
        row("tokens 10000", Form::Tokens, qint64(10000), "1.0万");
        row("tokens 12345", Form::Tokens, qint64(12345), "1.2万");
        // Another tie, 1.15万, which goes up to 1.2.
        row("tokens 11500", Form::Tokens, qint64(11500), "1.2万");
    }

    void money()
    {
        QFETCH(Form, form);
        QFETCH(OrvikNumber, number);
        QFETCH(QString, text);
        QString shown;
        switch (form) {
        case Form::Compact: shown = compactMoney(number); break;
        case Form::Value: shown = amount(number); break;
        case Form::Badge: shown = amount(number, true); break;
        case Form::Detail: shown = detailAmount(number); break;
        case Form::Tokens: shown = tokenCount(std::get<qint64>(number)); break;
        }
        QCOMPARE(shown, text);
    }

    void noneReads()
    {
        // A missing amount gets a placeholder in both forms of amount(), but an empty text from
        // detailAmount().
        QCOMPARE(amount(std::nullopt), QStringLiteral("暂无数据"));
        QCOMPARE(amount(std::nullopt, true), QStringLiteral("暂无数据"));
        QCOMPARE(detailAmount(std::nullopt), QString());
    }

    // The price comes from the 9900 cents set in paymentSummaries(), hence ¥99 in each summary.
    void paymentSummaries_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("channel");
        QTest::addColumn<QString>("summary");
        QTest::newRow("single items lose their count")
            << QStringLiteral("礼包 ×1、月卡 ×12") << QStringLiteral("PAID") << QStringLiteral("ALIPAY")
            << QStringLiteral("礼包、月卡 ×12：¥99");
        QTest::newRow("last item single") << QStringLiteral("月卡 ×12、礼包 ×1") << QStringLiteral("PAID")
                                          << QStringLiteral("WXPAY") << QStringLiteral("月卡 ×12、礼包：¥99");
        // ×10 and ×12 also begin with ×1, so a count may be dropped only when it is exactly 1.
        QTest::newRow("count 10 stays") << QStringLiteral("礼包 ×10") << QStringLiteral("PAID")
                                        << QStringLiteral("WXPAY") << QStringLiteral("礼包 ×10：¥99");
        // A refund status adds a note in brackets that names the channel; PAID adds none.
        QTest::newRow("partly refunded by Alipay")
            << QStringLiteral("年卡 ×1") << QStringLiteral("PARTIAL_REFUNDED") << QStringLiteral("ALIPAY")
            << QStringLiteral("年卡：¥99（支付宝部分退款）");
        QTest::newRow("refunded by WeChat") << QStringLiteral("年卡 ×1") << QStringLiteral("FULLY_REFUNDED")
                                            << QStringLiteral("WECHAT") << QStringLiteral("年卡：¥99（微信已退款）");
        // For a channel without a known name, the note keeps the status alone.
        QTest::newRow("refunded by another channel")
            << QStringLiteral("年卡 ×1") << QStringLiteral("FULLY_REFUNDED") << QStringLiteral("BANK")
            << QStringLiteral("年卡：¥99（已退款）");
    }

    void paymentSummaries()
    {
        QFETCH(QString, description);
        QFETCH(QString, status);
        QFETCH(QString, channel);
        QFETCH(QString, summary);
        // Starts from a complete record so that the row needs to replace only the three fields
        // under test.
        UserOrder order = UserOrder::fromRecordJson(recordOrder("501", 9900));
        order.description = description;
        order.status = status;
        order.channel = channel;
        QCOMPARE(paymentSummary(order), summary);
    }

    void overviewTexts()
    {
        const QList<Metric> metrics = overviewMetrics(UsersOverview::fromJson(usersOverview()));
        // Checked first because the lines below index the list, and QList::at() requires a valid
        // index.
        QCOMPARE(metrics.size(), 6);
        QStringList shown;
        for (const Metric &metric : metrics)
            shown << (QStringList{metric.title, metric.value, metric.valueHint, metric.detail, metric.detailLabel,
                                  metric.detailHint})
                         .join(QLatin1Char('|'));
        // The replied figures are shown as they come, not recomputed: ¥990 less ¥53 would be ¥937,
        // yet the profit reads ¥70. The costs do add up, 10 + 3 + 40 = 53.
        const QStringList expected{
            QStringLiteral("推广用户|30|有推广权限的总用户数|占比25.50%|推广用户占比|累计120名用户中有推广权限的比例"),
            QStringLiteral("推广分成|¥10|所有推广用户可获得的分成金额|人均¥2.51|人均推广分成|"
                           "有分成金额的4位推广用户平均获得的分成金额"),
            QStringLiteral("技术成本|¥3|财务收支中 DEVELOPMENT 本级及全部子分类的累计支出|客均¥0.03|客均技术成本|"
                           "技术成本除以累计120名用户"),
            QStringLiteral("团队成本|¥40|参与该项目的5人共计120.5小时的协作服务费总额|客均¥0.33|客均团队成本|"
                           "该项目团队成本除以累计120名用户"),
            QStringLiteral("总毛利润|¥70|用户净付款金额¥990减去推广分成、技术成本和团队成本的总和¥53|月均¥50|"
                           "月均总毛利润|总毛利润除以从2024年5月1日上线运营至今的10个月"),
            QStringLiteral("团队分红|¥1|总毛利润减去项目所占公司公共成本的50%|人均¥0.01|团队人均分红|"
                           "团队分红除以参与该项目的5人"),
        };
        QCOMPARE(shown, expected);
        QCOMPARE(metrics.at(0).lightColor, QColor(0xEA4779));
        QCOMPARE(metrics.at(5).darkColor, QColor(0xFFA341));
        // A metric can name its icon as an svg or as an image; one of each is checked.
        QCOMPARE(metrics.at(2).svg, QStringLiteral("technology"));
        QCOMPARE(metrics.at(4).image, QStringLiteral("landing_maolirun"));
    }

    void anEmptyOverviewReadsNoData()
    {
        const QList<Metric> metrics = overviewMetrics(UsersOverview{});
        for (const Metric &metric : metrics)
            QCOMPARE(metric.value, QStringLiteral("暂无数据"));
        QCOMPARE(metrics.at(0).detail, QStringLiteral("暂无数据"));
        // Without a figure the hint switches to a wording with no number in it, so no gap or zero
        // shows up in the sentence.
        QCOMPARE(metrics.at(0).detailHint, QStringLiteral("累计用户中有推广权限的比例"));
        QCOMPARE(metrics.at(1).detailHint, QStringLiteral("推广分成除以有分成金额的推广用户数"));
        QCOMPARE(metrics.at(3).valueHint, QStringLiteral("参与该项目的团队成员的协作服务费总额"));
        QCOMPARE(metrics.at(4).valueHint, QStringLiteral("用户净付款金额减去推广分成、技术成本和团队成本的总和"));
        QCOMPARE(metrics.at(4).detailHint, QStringLiteral("总毛利润除以项目上线至今的运营月数"));
        QCOMPARE(metrics.at(5).detailHint, QStringLiteral("团队分红除以参与该项目的人数"));
    }

    // The sides are tried in the order right, left, below, above. The first row gives x = 200 + 8,
    // the anchor's right edge plus a gap, and y = 120 - 30, which centres the bubble on the
    // anchor.
    void tooltipPlaces_data()
    {
        QTest::addColumn<QRectF>("anchor");
        QTest::addColumn<QSizeF>("bubble");
        QTest::addColumn<QPointF>("topLeft");
        // A window of 1000 × 600.
        QTest::newRow("right") << QRectF(100, 100, 100, 40) << QSizeF(300, 60) << QPointF(208, 90);
        // On the right it would end at 908 + 300 = 1208, beyond 1000, so it goes left: 800 - 8 -
        // 300 = 492.
        QTest::newRow("left near the right edge") << QRectF(800, 100, 100, 40) << QSizeF(300, 60)
                                                  << QPointF(492, 90);
        QTest::newRow("below when no side fits") << QRectF(300, 100, 400, 40) << QSizeF(400, 60)
                                                 << QPointF(300, 148);
        // Below it would end at 548 + 60 = 608, past the height of 600, so it goes above: 500 - 8
        // - 60 = 432.
        QTest::newRow("above near the bottom") << QRectF(300, 500, 400, 40) << QSizeF(400, 60)
                                               << QPointF(300, 432);
        // Below the anchor, the bubble starts at the anchor's left edge: x is 0, where centring
        // would give 45.
        QTest::newRow("clamped into the window") << QRectF(0, 0, 990, 20) << QSizeF(900, 60) << QPointF(0, 28);
        // Starting at 400 it would end at 1100, so it moves back to 1000 - 700 - 12 = 288, leaving
        // a margin of 12.
        QTest::newRow("clamped from the right") << QRectF(400, 100, 590, 40) << QSizeF(700, 60)
                                                << QPointF(288, 148);
    }

    void tooltipPlaces()
    {
        QFETCH(QRectF, anchor);
        QFETCH(QSizeF, bubble);
        QFETCH(QPointF, topLeft);
        const QSizeF window(1000, 600);
        const TooltipPosition position = TooltipPosition::create(anchor, window.width(), std::nullopt);
        QCOMPARE(position.place(window, bubble), topLeft);
    }

    void tooltipFollowsThePointer()
    {
        const QSizeF window(1000, 600);
        // The last argument is the pointer's y in the window. The bubble centres on it, 250 - 30 =
        // 220, and stands 12 from the anchor instead of 8.
        const TooltipPosition position = TooltipPosition::create(QRectF(100, 100, 100, 200), 1000, 250);
        QVERIFY(qIsInf(position.sideWidth));
        QCOMPARE(position.place(window, QSizeF(300, 60)), QPointF(212, 220));
    }

    void tooltipWidthLimit_data()
    {
        QTest::addColumn<QRectF>("anchor");
        QTest::addColumn<qreal>("sideWidth");
        QTest::addColumn<bool>("wide");
        // A window 500 wide: the free side is the larger of left and right.
        QTest::newRow("free side 200") << QRectF(200, 0, 100, 40) << qreal(180) << false;
        // With only 100 free, the side limit is lifted to infinity, and the window's own limit of
        // 476 applies. With 200 free, the limit is 200 - 20 = 180.
        QTest::newRow("free side 100") << QRectF(100, 0, 300, 40) << qInf() << true;
        QTest::newRow("free side 240") << QRectF(10, 0, 250, 40) << qreal(220) << true;
    }

    void tooltipWidthLimit()
    {
        QFETCH(QRectF, anchor);
        QFETCH(qreal, sideWidth);
        QFETCH(bool, wide);
        const TooltipPosition position = TooltipPosition::create(anchor, 500, std::nullopt);
        QCOMPARE(position.sideWidth, sideWidth);
        QCOMPARE(position.wideForm(), wide);
        // The window allows 500 - 24 = 476, a margin of 12 on both sides; the smaller limit wins.
        QCOMPARE(position.maximumSize(QSizeF(500, 300)).width(), std::min<qreal>(476, sideWidth));
    }
};

// A core application is enough here, as no widget is created. The moc include below is needed
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(UserTextsTest)
#include "tst_user_texts.moc"
