#pragma once

#include "finance/data/finance_channel_filter_option.h"
#include "finance/data/finance_flow_summary.h"
#include "finance/data/finance_page.h"
#include "finance/data/finance_query.h"
#include "foundation/domain_id.h"
#include "foundation/json.h"
#include "foundation/view_models/dispose_guard.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace quorvine::finance {

class RemoteFinanceRepository;

//! The endlessly scrolled flows of one side (income or expense) of the
//! finance page. Rows come in pages of 10; a reload keeping the position asks
//! for everything held again, in pages of up to 100, so the list keeps its
//! depth. Consecutive pages must fit together (same total, no repeated id),
//! otherwise the list is reloaded from the top.
class FinanceFlowsViewModel final : public foundation::DisposeGuard
{
    Q_OBJECT

public:
    using Page = FinancePage<FinanceFlowSummary>;
    //! The owner's reload of the whole page from the top of both lists.
    using PageRefresh = std::function<QCoro::Task<>()>;
    //! Closes the page's open flow detail.
    using CloseDetail = std::function<void()>;
    //! The channel-account filter options of a side.
    using OptionsLoader = std::function<QCoro::Task<QList<FinanceChannelFilterOption>>(QString side)>;

    static constexpr qint64 pageSize = 10;
    //! The largest page a reload keeping the position asks for.
    static constexpr qint64 maxReloadPageSize = 100;

    //! `query` names the side, which stays fixed. `repository` must outlive
    //! the view model.
    FinanceFlowsViewModel(RemoteFinanceRepository &repository, FinanceQuery query, bool canRead,
                          PageRefresh refreshPage, CloseDetail closeDetail, QObject *parent = nullptr);

    const FinanceQuery &query() const { return _query; }
    //! The held rows, none before the first load and after the rows were dropped.
    const std::optional<Page> &page() const { return _page; }
    //! How many pages of 10 the held rows count as.
    qint64 pages() const { return _pages; }
    quint64 generation() const { return _generation; }
    //! Changes whenever the held rows were dropped; the list returns to its top then.
    quint64 positionVersion() const { return _positionVersion; }
    bool loading() const { return _loading; }
    bool loadingMore() const { return _loadingMore; }
    const std::optional<QString> &error() const { return _error; }
    const std::optional<QString> &loadMoreError() const { return _loadMoreError; }
    bool hasMore() const;

    //! Reloads the list. With `preservePosition` the held rows stay visible
    //! meanwhile and as many rows are asked for again. Never fails.
    QCoro::Task<> refresh(bool preservePosition = false);
    //! The next page of 10, while idle, readable, without a refresh error and
    //! with more rows to come.
    QCoro::Task<> loadMore();
    //! The footer's retry: the next page again, or after a failed refresh a
    //! refresh keeping the position.
    QCoro::Task<> retryLoadMore();
    //! Closes the open detail, then searches the trimmed `text`.
    QCoro::Task<> search(QString text);
    //! Closes the open detail, then applies the filters of the filter dialog.
    QCoro::Task<> filter(QList<foundation::DomainId> categoryIds, QStringList categoryLabels,
                         QList<FinanceChannelFilterOption> channelAccounts, std::optional<QString> invoiceStatus,
                         std::optional<QString> reimbursementStatus, std::optional<QString> taxStatus,
                         bool uncategorized);
    //! Takes the dates of `period`, drops the held rows and supersedes every
    //! running load. Neither notifies nor loads: the owner refreshes next.
    void setPeriod(const FinanceQuery &period);
    //! Keeps the channel-account filter valid after the account `accountId`
    //! (with `accountFields` "channel_type" and "account_no") was saved,
    //! possibly from `flow`, then reloads keeping the position.
    QCoro::Task<> refreshAfterAccountChange(OptionsLoader loadOptions, std::optional<FinanceFlowSummary> flow,
                                            std::optional<foundation::DomainId> accountId,
                                            std::optional<foundation::Json> accountFields);

    void dispose() override;

    //! Throws the FormatFailure "列表分页数据已变化，请重新加载" unless `reply`
    //! is page `pageNo` of `size` that continues `collected`: the same total
    //! as `expectedTotal` when one is known, room in its total for every row,
    //! at most `size` items, full or completing the total, and no id twice.
    //! `collected` passed this check before, so it repeats no id itself.
    static void validatePage(const Page &reply, qint64 pageNo, const QList<FinanceFlowSummary> &collected,
                             std::optional<qint64> expectedTotal, qint64 size = pageSize);

private:
    QCoro::Task<> runRefresh(bool preservePosition);
    QCoro::Task<> runLoadMore();
    QCoro::Task<> runAccountChange(OptionsLoader loadOptions, std::optional<FinanceFlowSummary> flow,
                                   std::optional<foundation::DomainId> accountId,
                                   std::optional<foundation::Json> accountFields);
    QList<FinanceChannelFilterOption> rebuiltAccounts(const QList<FinanceChannelFilterOption> &fresh,
                                                      const std::optional<FinanceFlowSummary> &flow,
                                                      const std::optional<foundation::DomainId> &accountId,
                                                      const std::optional<foundation::Json> &accountFields) const;
    bool current(quint64 generation) const { return !disposed() && generation == _generation; }

    RemoteFinanceRepository &_repository;
    FinanceQuery _query;
    const bool _canRead;
    PageRefresh _refreshPage;
    CloseDetail _closeDetail;

    std::optional<Page> _page;
    qint64 _pages = 0;
    quint64 _generation = 0;
    quint64 _positionVersion = 0;
    bool _loading = false;
    bool _loadingMore = false;
    std::optional<QString> _error;
    std::optional<QString> _loadMoreError;
};

} // namespace quorvine::finance
