/*
 * Checks how FinanceQuery holds a set of finance filters, turns them into request parameters and
 * copies itself with changes. Most cases start from the query for 2026, change a few fields, and
 * compare the compact JSON dump, so key order and value types count as much as the values. The
 * remaining cases follow the two ways of copying a query, which treat the status filters
 * differently.
 */
#include "finance/data/finance_query.h"

#include <QTest>

using namespace quorvine::finance;
using namespace quorvine::foundation;

namespace {

// The trailing Z makes the parsed time UTC. Text that does not parse gives an invalid QDateTime
// and no error, so a typing mistake in a row shows up only as a wrong year.
QDateTime utc(const char *iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODateWithMs);
}

// The key passes through Latin-1, so it must stay plain ASCII. The channel type is filled in but
// appears in no expected parameter text: only the key is sent.
FinanceChannelFilterOption accountOption(const char *key)
{
    FinanceChannelFilterOption option;
    option.accountKey = QString::fromLatin1(key);
    option.channelType = QStringLiteral("BANK");
    return option;
}

// The first of June is far from both ends of the year, so the shift to Beijing time cannot change
// the result. Each caller gets its own copy to alter.
FinanceQuery year2026()
{
    return FinanceQuery::currentYear(utc("2026-06-01T00:00:00.000Z"));
}

} // namespace

// QtTest runs each private slot as a test and pairs it with the slot of the same name ending in
// _data, which fills its rows. Renaming one of a pair without the other cuts the test off from its
// rows.
class FinanceQueryTest : public QObject
{
    Q_OBJECT

private slots:
    void currentYear_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("year");
        QTest::newRow("middle of the year") << utc("2026-06-01T00:00:00.000Z") << QStringLiteral("2026");
        // 16:00 UTC plus eight hours is midnight on 1 January 2026 in Beijing, so the year is
        // already 2026.
        QTest::newRow("new year in Beijing, still the old one in UTC") << utc("2025-12-31T16:00:00.000Z")
                                                                       << QStringLiteral("2026");
        // One millisecond before the previous row: 23:59:59.999 on 31 December 2025 in Beijing.
        QTest::newRow("last moment of the year in Beijing") << utc("2025-12-31T15:59:59.999Z") << QStringLiteral("2025");
    }

    void currentYear()
    {
        QFETCH(QDateTime, now);
        QFETCH(QString, year);
        const FinanceQuery query = FinanceQuery::currentYear(now);
        QCOMPARE(query.startDate, year + QStringLiteral("-01-01"));
        QCOMPARE(query.endDate, year + QStringLiteral("-12-31"));
        // Only the dates are copied into a default query, so any other filter set by currentYear()
        // makes the two differ.
        FinanceQuery expected;
        expected.startDate = query.startDate;
        expected.endDate = query.endDate;
        // Nothing else is filtered.
        QCOMPARE(query, expected);
        // Needed beside the comparison above, which would still pass if a default query itself
        // carried a filter.
        QVERIFY(query.side.isEmpty() && query.keyword.isEmpty() && !query.uncategorized);
        QVERIFY(!query.taxStatus && !query.invoiceStatus && !query.reimbursementStatus);
        QVERIFY(query.categoryIds.isEmpty() && query.categoryLabels.isEmpty() && query.channelAccounts.isEmpty());
    }

    void parameters_data()
    {
        QTest::addColumn<FinanceQuery>("query");
        // Values streamed into a row must have exactly the column's type, hence the qint64(...)
        // around the plain numbers below.
        QTest::addColumn<qint64>("pageNo");
        QTest::addColumn<qint64>("pageSize");
        QTest::addColumn<QByteArray>("expected");

        QTest::newRow("current year") << year2026() << qint64(1) << qint64(10)
                                      << QByteArray(R"({"start_date":"2026-01-01","end_date":"2026-12-31",)"
                                                    R"("page_no":1,"page_size":10})");

        FinanceQuery categories = year2026();
        // The second id is 2^63 - 1. It must come through digit for digit, which a detour through
        // a double would not allow.
        categories.categoryIds = {DomainId(QStringLiteral("5")), DomainId(QStringLiteral("9223372036854775807"))};
        categories.categoryLabels = {QStringLiteral("收入"), QStringLiteral("支出")};
        QTest::newRow("two categories, labels never sent")
            << categories << qint64(3) << qint64(50)
            << QByteArray(R"({"start_date":"2026-01-01","end_date":"2026-12-31",)"
                          R"("category_ids":"5,9223372036854775807","page_no":3,"page_size":50})");

        FinanceQuery everything = year2026();
        everything.side = QStringLiteral("OUTCOME");
        // The space, the ampersand and the Chinese text are expected unescaped: percent-encoding
        // is no part of parameters().
        everything.keyword = QStringLiteral("房租 A&B");
        everything.taxStatus = QStringLiteral("PENDING");
        everything.invoiceStatus = QStringLiteral("COMPLETED");
        everything.reimbursementStatus = QStringLiteral("NO_NEED");
        // Set after the statuses here, yet expected right after the dates: the key order comes
        // from parameters(), not from the order of assignment.
        everything.uncategorized = true;
        everything.categoryIds = {DomainId(QStringLiteral("5"))};
        everything.channelAccounts = {accountOption("ACCOUNT:12"), accountOption("PARTY:ab")};
        QTest::newRow("every filter in order")
            << everything << qint64(2) << qint64(20)
            << QByteArray(R"({"start_date":"2026-01-01","end_date":"2026-12-31","uncategorized":true,)"
                          R"("category_ids":"5","channel_account_keys":"ACCOUNT:12,PARTY:ab","side":"OUTCOME",)"
                          R"("keyword":"房租 A&B","tax_status":"PENDING","invoice_status":"COMPLETED",)"
                          R"("reimbursement_status":"NO_NEED","page_no":2,"page_size":20})");

        FinanceQuery commaKey = year2026();
        // Keys are joined with commas, so "PARTY:a,b" would read as the two keys "PARTY:a" and
        // "b". It is dropped while its neighbour is still sent.
        commaKey.channelAccounts = {accountOption("PARTY:a,b"), accountOption("ACCOUNT:12")};
        QTest::newRow("a key holding a comma is left out")
            << commaKey << qint64(1) << qint64(10)
            << QByteArray(R"({"start_date":"2026-01-01","end_date":"2026-12-31","channel_account_keys":"ACCOUNT:12",)"
                          R"("page_no":1,"page_size":10})");

        FinanceQuery onlyCommaKeys = year2026();
        // With its only key dropped, the parameter disappears altogether instead of being sent as
        // an empty text.
        onlyCommaKeys.channelAccounts = {accountOption("PARTY:a,b")};
        QTest::newRow("no key left, no key parameter")
            << onlyCommaKeys << qint64(1) << qint64(10)
            << QByteArray(R"({"start_date":"2026-01-01","end_date":"2026-12-31","page_no":1,"page_size":10})");

        FinanceQuery emptyStatus = year2026();
        // An optional holding an empty text is still set, unlike std::nullopt, so it is sent as
        // "". An empty side or keyword is left out, as the first row shows.
        emptyStatus.invoiceStatus = QString();
        QTest::newRow("a set filter is sent even when empty")
            << emptyStatus << qint64(1) << qint64(10)
            << QByteArray(R"({"start_date":"2026-01-01","end_date":"2026-12-31","invoice_status":"",)"
                          R"("page_no":1,"page_size":10})");
    }

    void parameters()
    {
        QFETCH(FinanceQuery, query);
        QFETCH(qint64, pageNo);
        QFETCH(qint64, pageSize);
        QFETCH(QByteArray, expected);
        // The dump shows key order and types: flags and page numbers are not text.
        QCOMPARE(QByteArray::fromStdString(query.parameters(pageNo, pageSize).dump()), expected);
    }

    // The same date range without paging: dates() takes no page numbers and adds none.
    void dates()
    {
        QCOMPARE(QByteArray::fromStdString(year2026().dates().dump()),
                 QByteArray(R"({"start_date":"2026-01-01","end_date":"2026-12-31"})"));
    }

    // copyWith() leaves the status filters alone, while withStatuses() replaces all three at once.
    void copyKeepsStatusFilters()
    {
        // The arguments run invoice, reimbursement, tax, which is not the order in parameters().
        // Their types are the same, so a swap would compile; the differing values here reveal it.
        const FinanceQuery filtered
            = year2026().withStatuses(QStringLiteral("COMPLETED"), std::nullopt, QStringLiteral("PENDING"));
        QCOMPARE(filtered.invoiceStatus, std::optional<QString>(QStringLiteral("COMPLETED")));
        QCOMPARE(filtered.reimbursementStatus, std::optional<QString>());
        QCOMPARE(filtered.taxStatus, std::optional<QString>(QStringLiteral("PENDING")));

        // Fields not named in the braces stay unset in the change set and keep their old value.
        const FinanceQuery searched = filtered.copyWith({.keyword = QStringLiteral("工资")});
        QCOMPARE(searched.keyword, QStringLiteral("工资"));
        QCOMPARE(searched.invoiceStatus, filtered.invoiceStatus);
        QCOMPARE(searched.taxStatus, filtered.taxStatus);
        QCOMPARE(searched.startDate, QStringLiteral("2026-01-01"));

        const QList<DomainId> ids{DomainId(QStringLiteral("7"))};
        // Designated initializers must follow the declaration order of the fields. The empty
        // keyword counts as given, so it clears "工资" instead of keeping it.
        const FinanceQuery replaced = searched.copyWith({.startDate = QStringLiteral("2026-03-01"),
                                                         .endDate = QStringLiteral("2026-03-31"),
                                                         .side = QStringLiteral("INCOME"),
                                                         .keyword = QString(),
                                                         .uncategorized = true,
                                                         .categoryIds = ids,
                                                         .categoryLabels = QStringList{QStringLiteral("收入")},
                                                         .channelAccounts = QList{accountOption("ACCOUNT:1")}});
        QCOMPARE(replaced.startDate, QStringLiteral("2026-03-01"));
        QCOMPARE(replaced.endDate, QStringLiteral("2026-03-31"));
        QCOMPARE(replaced.side, QStringLiteral("INCOME"));
        QCOMPARE(replaced.keyword, QString());
        QVERIFY(replaced.uncategorized);
        QCOMPARE(replaced.categoryIds, ids);
        QCOMPARE(replaced.categoryLabels, QStringList{QStringLiteral("收入")});
        QCOMPARE(replaced.channelAccounts.size(), 1);
        QCOMPARE(replaced.invoiceStatus, filtered.invoiceStatus);
        QCOMPARE(replaced.taxStatus, filtered.taxStatus);

        // An empty change set is a plain copy.
        QCOMPARE(replaced.copyWith({}), replaced);

        // Here std::nullopt means "no filter", not "keep": the invoice and tax statuses set
        // earlier are gone afterwards.
        const FinanceQuery cleared = replaced.withStatuses(std::nullopt, QStringLiteral("NO_NEED"), std::nullopt);
        QCOMPARE(cleared.invoiceStatus, std::optional<QString>());
        QCOMPARE(cleared.reimbursementStatus, std::optional<QString>(QStringLiteral("NO_NEED")));
        QCOMPARE(cleared.taxStatus, std::optional<QString>());
        // Giving a value for uncategorized does not touch the category ids.
        QCOMPARE(cleared.copyWith({.uncategorized = false}).categoryIds, ids);
    }
};

// Runs the tests under a QCoreApplication, without a GUI. The moc output is included below because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(FinanceQueryTest)
#include "tst_query.moc"
