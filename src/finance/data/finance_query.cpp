/*
 * Holds a flow filter as a plain value and turns it into request parameters. The dates alone serve
 * as one query, and the page query starts from them, adds the filters that are set and ends with
 * the page numbers. Changes are made on copies: one method replaces everything but the statuses,
 * the other only the statuses.
 */
#include "finance/data/finance_query.h"

#include "finance/finance_logging.h"
#include "foundation/app_time.h"

namespace quorvine::finance {

using namespace foundation;

FinanceQuery FinanceQuery::currentYear(const QDateTime &now)
{
    // The year is taken after conversion to display time: 31 December 16:30 UTC is already 1
    // January in Beijing and gives the next year. Padding keeps the year at four digits for
    // YYYY-MM-DD.
    const QString year = QString::number(AppTime::toDisplay(now).date().year()).rightJustified(4, QLatin1Char('0'));
    FinanceQuery query;
    query.startDate = year + QStringLiteral("-01-01");
    query.endDate = year + QStringLiteral("-12-31");
    return query;
}

Json FinanceQuery::dates() const
{
    Json dates = Json::object();
    dates["start_date"] = startDate.toStdString();
    dates["end_date"] = endDate.toStdString();
    return dates;
}

Json FinanceQuery::parameters(qint64 pageNo, qint64 pageSize) const
{
    Json query = dates();
    if (uncategorized)
        query["uncategorized"] = true;
    if (!categoryIds.isEmpty()) {
        QStringList ids;
        for (const DomainId &id : categoryIds)
            ids.append(id.value());
        // Ids "7" and "9" are sent as the single text "7,9".
        query["category_ids"] = ids.join(QLatin1Char(',')).toStdString();
    }
    if (!channelAccounts.isEmpty()) {
        // The service splits the joined keys at ",", so a key holding one
        // would ask for two accounts that were never chosen.
        QStringList keys;
        for (const FinanceChannelFilterOption &option : channelAccounts) {
            if (option.accountKey.contains(QLatin1Char(',')))
                qCWarning(lcFinance) << "GET /finance/flows: left out a channel account key holding \",\"";
            else
                keys.append(option.accountKey);
        }
        // With keys "a" and "b,c" only "a" is sent. If every key was dropped, the request carries
        // no account filter at all.
        if (!keys.isEmpty())
            query["channel_account_keys"] = keys.join(QLatin1Char(',')).toStdString();
    }
    if (!side.isEmpty())
        query["side"] = side.toStdString();
    if (!keyword.isEmpty())
        query["keyword"] = keyword.toStdString();
    // The status tests ask whether a value is set, not whether it is empty, so a set but empty
    // status is sent as "".
    if (taxStatus)
        query["tax_status"] = taxStatus->toStdString();
    if (invoiceStatus)
        query["invoice_status"] = invoiceStatus->toStdString();
    if (reimbursementStatus)
        query["reimbursement_status"] = reimbursementStatus->toStdString();
    query["page_no"] = pageNo;
    query["page_size"] = pageSize;
    return query;
}

FinanceQuery FinanceQuery::copyWith(const FinanceQueryChanges &changes) const
{
    FinanceQuery copy = *this;
    // An unset change keeps the old value, while a set but empty one clears it, as with an empty
    // keyword or list. Category ids and labels are replaced independently, so a caller changing
    // one must pass the other to keep the summary in step.
    copy.startDate = changes.startDate.value_or(startDate);
    copy.endDate = changes.endDate.value_or(endDate);
    copy.side = changes.side.value_or(side);
    copy.keyword = changes.keyword.value_or(keyword);
    copy.uncategorized = changes.uncategorized.value_or(uncategorized);
    copy.categoryIds = changes.categoryIds.value_or(categoryIds);
    copy.categoryLabels = changes.categoryLabels.value_or(categoryLabels);
    copy.channelAccounts = changes.channelAccounts.value_or(channelAccounts);
    return copy;
}

FinanceQuery FinanceQuery::withStatuses(std::optional<QString> invoice, std::optional<QString> reimbursement,
                                        std::optional<QString> tax) const
{
    // Here an unset argument clears its filter, unlike in copyWith, so callers pass all three each
    // time. They share one type and the compiler cannot catch a swapped order.
    FinanceQuery copy = *this;
    copy.invoiceStatus = std::move(invoice);
    copy.reimbursementStatus = std::move(reimbursement);
    copy.taxStatus = std::move(tax);
    return copy;
}

} // namespace quorvine::finance
