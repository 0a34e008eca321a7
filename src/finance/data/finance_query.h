#pragma once

#include "finance/data/finance_channel_filter_option.h"
#include "foundation/domain_id.h"
#include "foundation/json.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace quorvine::finance {

struct FinanceQueryChanges;

//! The filter of the flow list and the period of the dashboard.
struct FinanceQuery
{
    //! First and last day of the period (YYYY-MM-DD), both included.
    QString startDate{};
    QString endDate{};
    //! "INCOME", "OUTCOME", or empty for both.
    QString side{};
    QString keyword{};
    //! None means no filter.
    std::optional<QString> taxStatus{};
    std::optional<QString> invoiceStatus{};
    std::optional<QString> reimbursementStatus{};
    //! Only flows without a category.
    bool uncategorized = false;
    QList<foundation::DomainId> categoryIds{};
    //! The labels of the chosen categories, for the filter summary; never sent.
    QStringList categoryLabels{};
    QList<FinanceChannelFilterOption> channelAccounts{};

    //! The whole business year of `now` in Beijing time, no other filter.
    static FinanceQuery currentYear(const QDateTime &now);

    //! {"start_date", "end_date"}.
    foundation::Json dates() const;
    //! The query of one page of the flow list, keys in the order the service
    //! documents, flags and page numbers typed. An account key holding ","
    //! cannot be told apart in the joined "channel_account_keys" and is left
    //! out (logged); with no key left the parameter is not sent.
    foundation::Json parameters(qint64 pageNo, qint64 pageSize) const;
    //! A copy with the given values replaced; the status filters always stay.
    FinanceQuery copyWith(const FinanceQueryChanges &changes) const;
    //! A copy with all three status filters replaced.
    FinanceQuery withStatuses(std::optional<QString> invoice, std::optional<QString> reimbursement,
                              std::optional<QString> tax) const;

    friend bool operator==(const FinanceQuery &, const FinanceQuery &) = default;
};

//! The values FinanceQuery::copyWith may replace; unset ones are kept.
struct FinanceQueryChanges
{
    std::optional<QString> startDate{};
    std::optional<QString> endDate{};
    std::optional<QString> side{};
    std::optional<QString> keyword{};
    std::optional<bool> uncategorized{};
    std::optional<QList<foundation::DomainId>> categoryIds{};
    std::optional<QStringList> categoryLabels{};
    std::optional<QList<FinanceChannelFilterOption>> channelAccounts{};
};

} // namespace quorvine::finance
