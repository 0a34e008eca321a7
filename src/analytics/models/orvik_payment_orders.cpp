/*
 * Walks one user's paged payment list until the pages cover the reported total, and answers a
 * single flat list, or none once the caller has lost interest. The first page fixes the total and
 * page size that later pages are held to. A page is checked as a whole before its rows are taken;
 * the rows then pass the duplicate check, the optional id filter and the comparison with the
 * embedded rows, in that order.
 */
#include "analytics/models/orvik_payment_orders.h"

#include "foundation/failure.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace quorvine::analytics {

using foundation::DomainId;
using foundation::FormatFailure;

QCoro::Task<std::optional<QList<UserOrder>>> readAllPaymentOrders(std::shared_ptr<OrvikUsersRepository> repository,
                                                                  DomainId user, QList<UserOrder> embedded,
                                                                  std::function<bool()> stillCurrent,
                                                                  std::optional<QSet<QString>> only)
{
    QHash<QString, qsizetype> embeddedById;
    embeddedById.reserve(embedded.size());
    for (qsizetype i = 0; i < embedded.size(); ++i)
        embeddedById.insert(embedded.at(i).id.value(), i);

    QList<UserOrder> orders;
    QSet<QString> seen;
    qint64 firstTotal = 0;
    qint64 firstSize = 0;
    for (qint64 page = 1;; ++page) {
        auto request = repository->paymentOrders(user, page);
        UserOrdersPage read = co_await std::move(request);
        // Asked before the page is checked, so an abandoned read ends quietly even when its last
        // page is malformed.
        if (!stillCurrent())
            co_return std::nullopt;
        const bool shaped = read.current == page && read.pageSize >= 1
                            && read.pageSize <= OrvikUsersApiService::fullPageSize && read.total >= 0
                            && read.total <= maximumPaymentOrders
                            && (page == 1 || (read.total == firstTotal && read.pageSize == firstSize));
        if (!shaped)
            throw FormatFailure(QStringLiteral("付款记录分页响应无效，请刷新后重试"));
        if (page == 1) {
            firstTotal = read.total;
            firstSize = read.pageSize;
            orders.reserve(only ? only->size() : qsizetype(read.total));
            seen.reserve(qsizetype(read.total));
        }
        // Both bounded above, so the product cannot overflow.
        const qint64 expected = std::min(read.pageSize, read.total - read.pageSize * (page - 1));
        // With a total of 250 and a page size of 100, page 3 must hold min(100, 250 - 200) = 50
        // rows; a total of 0 expects an empty page 1.
        if (read.items.size() != expected)
            throw FormatFailure(QStringLiteral("付款记录尚未读取完整，请刷新后重试"));
        // The page's rows are its own: they are moved, not copied.
        for (UserOrder &row : read.items) {
            const QString &id = row.id.value();
            // The set's growth shows whether the id was new. This runs before the filter, so a
            // repeated order fails the read even when `only` would drop it.
            const qsizetype before = seen.size();
            seen.insert(id);
            if (seen.size() == before)
                throw FormatFailure(QStringLiteral("付款记录分页重复，请刷新后重试"));
            if (only && !only->contains(id))
                continue;
            const auto known = embeddedById.constFind(id);
            if (!row.hasRefundFields && known != embeddedById.cend()) {
                const UserOrder &kept = embedded.at(*known);
                if (kept.status == row.status && kept.amountCent == row.amountCent
                    && kept.refundCent == row.refundCent) {
                    orders.append(kept);
                    continue;
                }
            }
            orders.append(std::move(row));
        }
        // The page size is at least 1, so the loop ends; a total of 0 ends it after page 1.
        if (page * read.pageSize >= read.total)
            co_return orders;
    }
}

} // namespace quorvine::analytics
