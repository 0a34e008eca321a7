/*
 * Checks a read that walks the order pages of user 11 and hands back one list, or fails.
 * answerPages serves prepared pages by number, rows builds orders with consecutive ids, and
 * readAllPaymentOrders runs against them with a callback that says whether the result is still
 * wanted. Three endings are told apart: a list, an exception with a message, and an empty optional
 * when the callback says no. Counting the requests shows where the read stopped. Further arguments
 * pass embedded orders to match and a set of ids to keep.
 */
#include "analytics/analytics_fixture.h"
#include "analytics/models/orvik_payment_orders.h"
#include "analytics/orvik_replies.h"
#include "analytics/record_reading.h"
#include "support/task_runner.h"

#include <QTest>

using namespace quorvine::analytics;
using namespace quorvine::foundation;
using namespace quorvine::testing;

namespace {

// Does not own the repository, only shares fixture.api, so the fixture must outlive the read.
std::shared_ptr<OrvikUsersRepository> repositoryOf(AnalyticsFixture &fixture)
{
    return std::shared_ptr<OrvikUsersRepository>(fixture.api, &fixture.repository);
}

//! Order rows `first` .. `first + count - 1`.
Json rows(int first, int count)
{
    Json list = Json::array();
    for (int i = first; i < first + count; ++i)
        list.push_back(recordOrder(std::to_string(i).c_str()));
    return list;
}

//! Answers page n with `pages[n - 1]`.
void answerPages(AnalyticsFixture &fixture, Json pages)
{
    // The handler keeps its own copy of the pages, as it is called after this function has
    // returned. A missing page_no reads as 0 and gets the 404, as does a page past the end, so
    // asking for one page too many shows up as a failure.
    fixture.service.on("GET", AnalyticsFixture::route(QStringLiteral("/users/11/orders")),
                       [pages](const RecordedRequest &request) {
                           const qsizetype page = request.queryValue(QStringLiteral("page_no")).toLongLong();
                           if (page < 1 || page > qsizetype(pages.size()))
                               return FakeService::failure(404, 404, QStringLiteral("no such page"));
                           return FakeService::envelope(pages.at(size_t(page - 1)));
                       });
}

QString idsOf(const QList<UserOrder> &orders)
{
    QStringList ids;
    for (const UserOrder &order : orders)
        ids << order.id.value();
    return ids.join(QLatin1Char(','));
}

} // namespace

class PaymentOrdersTest : public QObject
{
    Q_OBJECT

private slots:
    // requests is the number of pages asked for before the read ends, so a fault on page 1 must
    // stop it there.
    void readsEveryPageOrFails_data()
    {
        QTest::addColumn<QByteArray>("pages");
        QTest::addColumn<int>("requests");
        QTest::addColumn<QString>("outcome");

        const QString invalid = QStringLiteral("付款记录分页响应无效，请刷新后重试");
        const QString incomplete = QStringLiteral("付款记录尚未读取完整，请刷新后重试");
        const QString repeated = QStringLiteral("付款记录分页重复，请刷新后重试");
        const auto row = [](const char *name, const Json &pages, int requests, const QString &outcome) {
            QTest::newRow(name) << textOf(pages) << requests << outcome;
        };
        row("two pages", Json::array({orvikPage(rows(1, 100), 150, 1, 100), orvikPage(rows(101, 50), 150, 2, 100)}),
            2, QStringLiteral("150 orders"));
        // An empty list still takes one request, which is how the total becomes known.
        row("none", Json::array({orvikPage(Json::array(), 0, 1, 100)}), 1, QStringLiteral("0 orders"));
        // The size named in the reply counts: 3 orders at 2 per page make two pages.
        row("smaller pages", Json::array({orvikPage(rows(1, 2), 3, 1, 2), orvikPage(rows(3, 1), 3, 2, 2)}), 2,
            QStringLiteral("3 orders"));
        row("another page answered", Json::array({orvikPage(rows(1, 100), 150, 2, 100)}), 1, invalid);
        row("page size 0", Json::array({orvikPage(Json::array(), 0, 1, 0)}), 1, invalid);
        // The 101 rows match the total, so it is the size above 100 that is refused.
        row("page size 101", Json::array({orvikPage(rows(1, 101), 101, 1, 101)}), 1, invalid);
        row("negative total", Json::array({orvikPage(Json::array(), -1, 1, 100)}), 1, invalid);
        // Refused on the first page rather than followed through 1001 pages.
        row("a hostile total", Json::array({orvikPage(rows(1, 100), 100001, 1, 100)}), 1, invalid);
        // Later pages must repeat the total and the size of the first.
        row("second page of another total",
            Json::array({orvikPage(rows(1, 100), 150, 1, 100), orvikPage(rows(101, 50), 151, 2, 100)}), 2, invalid);
        row("second page of another size",
            Json::array({orvikPage(rows(1, 100), 150, 1, 100), orvikPage(rows(101, 50), 150, 2, 50)}), 2, invalid);
        // With 150 orders page 1 must be full; 99 rows end the read before page 2 is asked for.
        row("short page", Json::array({orvikPage(rows(1, 99), 150, 1, 100)}), 1, incomplete);
        // The last page must hold exactly the rest, 150 - 100 = 50, so 49 and 51 both fail.
        row("short last page",
            Json::array({orvikPage(rows(1, 100), 150, 1, 100), orvikPage(rows(101, 49), 150, 2, 100)}), 2,
            incomplete);
        row("long last page",
            Json::array({orvikPage(rows(1, 100), 150, 1, 100), orvikPage(rows(101, 51), 150, 2, 100)}), 2,
            incomplete);
        // Order 100 ends page 1 and starts page 2. The row counts are right, so the repeated id
        // alone gives it away.
        row("an order on two pages",
            Json::array({orvikPage(rows(1, 100), 150, 1, 100), orvikPage(rows(100, 50), 150, 2, 100)}), 2, repeated);
    }

    void readsEveryPageOrFails()
    {
        QFETCH(QByteArray, pages);
        QFETCH(int, requests);
        QFETCH(QString, outcome);
        AnalyticsFixture fixture;
        answerPages(fixture, Json::parse(pages.toStdString()));
        // A QCoro task keeps an exception until it is awaited, so the read can start outside the
        // try; a failure is thrown from runTask.
        auto read = readAllPaymentOrders(repositoryOf(fixture), orvikId("11"), {}, [] { return true; });
        QString result;
        try {
            const std::optional<QList<UserOrder>> orders = runTask(std::move(read));
            QVERIFY(orders);
            result = QStringLiteral("%1 orders").arg(orders->size());
        } catch (const FormatFailure &failure) {
            result = failure.message();
        }
        QCOMPARE(result, outcome);
        QCOMPARE(fixture.service.requests().size(), requests);
    }

    //! Keeping some rows still reads and checks every page.
    void keepsOnlyTheAskedRowsAfterCheckingEveryPage_data()
    {
        QTest::addColumn<QByteArray>("pages");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("kept in page order")
            << textOf(Json::array({orvikPage(rows(1, 100), 150, 1, 100), orvikPage(rows(101, 50), 150, 2, 100)}))
            << QStringLiteral("7,120");
        // Order 100 is not in the set to keep, yet its repetition still fails the read.
        QTest::newRow("an order not kept repeated")
            << textOf(Json::array({orvikPage(rows(1, 100), 150, 1, 100), orvikPage(rows(100, 50), 150, 2, 100)}))
            << QStringLiteral("付款记录分页重复，请刷新后重试");
        QTest::newRow("short last page")
            << textOf(Json::array({orvikPage(rows(1, 100), 150, 1, 100), orvikPage(rows(101, 49), 150, 2, 100)}))
            << QStringLiteral("付款记录尚未读取完整，请刷新后重试");
    }

    void keepsOnlyTheAskedRowsAfterCheckingEveryPage()
    {
        QFETCH(QByteArray, pages);
        QFETCH(QString, outcome);
        AnalyticsFixture fixture;
        answerPages(fixture, Json::parse(pages.toStdString()));
        // The order of the set plays no part, and 999, which is on no page, is left out without an
        // error.
        const QSet<QString> only{QStringLiteral("120"), QStringLiteral("7"), QStringLiteral("999")};
        QString result;
        try {
            const auto orders = runTask(
                readAllPaymentOrders(repositoryOf(fixture), orvikId("11"), {}, [] { return true; }, only));
            result = idsOf(*orders);
        } catch (const FormatFailure &failure) {
            result = failure.message();
        }
        QCOMPARE(result, outcome);
        QCOMPARE(fixture.service.requests().size(), 2);
    }

    void keepsAnEmbeddedRowOnlyWhereItAgrees_data()
    {
        QTest::addColumn<QByteArray>("embedded");
        QTest::addColumn<bool>("kept");
        // Status, amount and refund agree with the page's order 2; each later row changes one of
        // them.
        const Json embedded = with(with(embeddedOrder("2"), "payable_amount_cent", 9900), "refund_cent", 0);
        QTest::newRow("agrees") << textOf(embedded) << true;
        QTest::newRow("other status") << textOf(with(embedded, "status", "PARTIAL_REFUNDED")) << false;
        QTest::newRow("other amount") << textOf(with(embedded, "payable_amount_cent", 9800)) << false;
        QTest::newRow("other refund") << textOf(with(embedded, "refund_cent", 5)) << false;
    }

    void keepsAnEmbeddedRowOnlyWhereItAgrees()
    {
        QFETCH(QByteArray, embedded);
        QFETCH(bool, kept);
        AnalyticsFixture fixture;
        // Row 2 of the page carries no refund key; row 1 carries them all.
        Json page = rows(1, 2);
        for (const char *key : {"can_refund", "refund_pending", "refund_status", "refund_no",
                                "refund_unavailable_reason"})
            page[1].erase(key);
        // Marks the page's version, so the description tells which of the two was used.
        page[1]["description"] = "from the page";
        answerPages(fixture, Json::array({orvikPage(page, 2, 1, 100)}));
        const UserOrder mine = UserOrder::fromJson(Json::parse(embedded.toStdString()));
        const UserOrder other = UserOrder::fromJson(embeddedOrder("1"));
        const auto orders = runTask(
            readAllPaymentOrders(repositoryOf(fixture), orvikId("11"), {other, mine}, [] { return true; }));
        // The embedded orders stand in for rows of the page and add none.
        QCOMPARE(idsOf(*orders), QStringLiteral("1,2"));
        // A row with refund fields is always the page's own.
        QCOMPARE(orders->at(0).description, QStringLiteral("年卡 ×1"));
        QCOMPARE(orders->at(1).description, kept ? mine.description : QStringLiteral("from the page"));
    }

    void stopsWhenNoLongerCurrent()
    {
        AnalyticsFixture fixture;
        answerPages(fixture,
                    Json::array({orvikPage(rows(1, 100), 250, 1, 100), orvikPage(rows(101, 100), 250, 2, 100),
                                 orvikPage(rows(201, 50), 250, 3, 100)}));
        int asked = 0;
        // The callback says yes once and no the second time. Two of three requests are sent, so it
        // is asked after a page has arrived, and the rows read by then are not handed back.
        const auto orders = runTask(readAllPaymentOrders(repositoryOf(fixture), orvikId("11"), {},
                                                         [&asked] { return ++asked < 2; }));
        QVERIFY(!orders);
        QCOMPARE(fixture.service.requests().size(), 2);
    }

    // 100 and 101 lie on either side of a page boundary.
    void asksOnePagePerHundredOrders_data()
    {
        QTest::addColumn<int>("total");
        QTest::newRow("1") << 1;
        QTest::newRow("100") << 100;
        QTest::newRow("101") << 101;
        QTest::newRow("1000") << 1000;
    }

    void asksOnePagePerHundredOrders()
    {
        QFETCH(int, total);
        AnalyticsFixture fixture;
        Json pages = Json::array();
        // The last page gets what is left: for 101 the second page starts at 101 and holds
        // min(100, 1) = 1 row.
        for (int first = 1, page = 1; first <= total; first += 100, ++page)
            pages.push_back(orvikPage(rows(first, std::min(100, total - first + 1)), total, page, 100));
        answerPages(fixture, pages);
        const auto orders =
            runTask(readAllPaymentOrders(repositoryOf(fixture), orvikId("11"), {}, [] { return true; }));
        QCOMPARE(orders->size(), total);
        // Rounds up: 100 gives 1, 101 gives 2, 1000 gives 10.
        QCOMPARE(fixture.service.requests().size(), (total + 99) / 100);
    }
};

QTEST_GUILESS_MAIN(PaymentOrdersTest)
#include "tst_payment_orders.moc"
